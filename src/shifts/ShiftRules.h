#pragma once
// Rules over a cashier shift as the server sends it (the active-shift call, the shift list).
#include <QJsonObject>
#include <QString>
#include <optional>

// A restaurant shift: "resto_mode" or "restoMode" is the boolean true, or its text form is
// exactly "1" or "true" (so 1 and "1" count, "TRUE" does not).
bool isRestoShift(const QJsonObject &shift);

// The shift's "id" when it is a whole number (42, 42.0, "42"); none otherwise.
std::optional<qint64> shiftIdOf(const QJsonObject &shift);

// The store key holding the POS mode chosen for a shift: "active_resto_mode_42".
QString restoModeKey(qint64 shiftId);
