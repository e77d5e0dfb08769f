#pragma once
// Who may keep a session, log in, and use which module: pure tests over the assignment list the
// server returned at login and, for some rules, the user record. No state, no store, no requests.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// Owners by group, role text or business (user), or by role texts of the assignments.
bool isOwnerRole(const QJsonArray &assignments, const std::optional<QJsonObject> &user = std::nullopt);

// Some assignment holds a permission beginning with "pos.".
bool isCashierRole(const QJsonArray &assignments);

// Some assignment holds an "attendance." permission or is tied to a branch.
bool isEmployeeRole(const QJsonArray &assignments);

// The launcher's POS card: owners, or "*", "all" or a "pos." permission.
bool hasPosPermission(const QJsonArray &assignments);

bool hasPayrollPermission(const QJsonArray &assignments, const std::optional<QJsonObject> &user = std::nullopt);
bool hasAttendancePermission(const QJsonArray &assignments, const std::optional<QJsonObject> &user = std::nullopt);

// `source` is an assignment list or a user object (its "assignments", "roles" or "permissions").
bool hasKasbonPermission(const QJsonValue &source);

// The gates, one rule each, shared by the start-up check and the login screen.
// Keep a stored session at start-up.
bool passesStartupGate(const QJsonArray &assignments);
// Admit an account at login; `user` is none when the answer's user is not an object.
bool passesLoginGate1(const QJsonArray &assignments, const std::optional<QJsonObject> &user);
// Route an admitted account (an account admitted only through its user record stops here).
bool passesLoginGate2(const QJsonArray &assignments);
// After start-up or gate 2: the owner's console, else the employee launcher.
bool routesToOwner(const QJsonArray &assignments);
