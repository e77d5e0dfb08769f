#pragma once
// The stored session and the operations around it: logout, the business logo cache.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "ApiService.h"
#include "LocalStore.h"
#include <optional>

namespace SessionKeys {
inline const QString &token = LocalStore::kTokenKey;
inline const QString user = QStringLiteral("auth_user");
inline const QString assignments = QStringLiteral("auth_assignments");
inline const QString apiUrl = QStringLiteral("api_url");
inline const QString serverMode = QStringLiteral("server_mode");
inline const QString serverIp = QStringLiteral("server_ip");
inline const QString serverStaticBase = QStringLiteral("server_static_base");
inline const QString attendanceApiUrl = QStringLiteral("attendance_api_url");
inline const QString branchId = QStringLiteral("branch_id");
inline const QString activeBranchId = QStringLiteral("active_branch_id");
inline const QString businessLogo = QStringLiteral("business_logo_base64");
inline const QString printerWifiIp = QStringLiteral("printer_wifi_ip");
inline const QString selectedPrinter = QStringLiteral("selected_printer");
// What a logout keeps: the server and printer settings.
inline const QStringList keptOnLogout = {apiUrl, serverMode, serverIp, serverStaticBase,
                                         printerWifiIp, selectedPrinter};
} // namespace SessionKeys

struct StoredSession {
    QString token;
    QJsonObject user;
    QJsonArray assignments;
};

// The session as stored: present when a token is given and a user is stored. A user stored as
// JSON null (or unreadable) reads as an empty user; missing assignments as an empty list.
std::optional<StoredSession> readStoredSession(const std::optional<QString> &token = ApiService::getToken());

// A JSON value as a user record: an object as it is, anything else (null too) as empty.
QJsonObject userRecordFrom(const QJsonValue &v);

// The server badge as the stored "server_mode" and the current API base decide it.
bool storedCloudMode();

// Logout: empties the store but keeps the server and printer settings that were set, and
// removes the token from the keychain in the background. False when the store refused (then
// nothing was removed from it).
bool clearUserSession();

class SessionContext;
// Logout from a page: the session (when given) ends and the stored session is cleared.
bool endSession(SessionContext *session);

// Replaces "business_logo_base64" with the business's "logo_base64" or its downloaded "logo".
// Never fails towards the caller.
QCoro::Task<void> cacheBusinessLogo(QJsonValue business, QString apiBase);
