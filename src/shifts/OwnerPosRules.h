#pragma once
// Rules of the owner's point-of-sale pages, free of any screen: whose shift is open, the branch
// and mode the terminal gets, the user copies the pages hand on, today's owner figures and the
// authorisation PIN rows.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "Money.h"

// The open shift is the owner's own: not "closed" (any case; a missing status counts as open),
// and "is_owner" or "opened_by_is_owner" is the boolean true, or the opener (first present of
// "opened_by", "user_id", "cashier_id", "created_by") equals the user's "id", else "user_id",
// as text. An empty user id never matches.
bool isShiftOwnerActive(const std::optional<QJsonObject> &shift, const QJsonObject &user);

// The branch a shift makes current: "branch_id", else (when it reads as no whole number)
// "branch"."id"; none when neither reads or the id is 0.
std::optional<qint64> shiftBranchToStore(const QJsonObject &shift);

// The store key of a shift's POS mode, made from its "id" as sent ("active_resto_mode_42").
QString ownerRestoModeKey(const QJsonObject &shift);
// The mode the terminal opens in: the stored one, else 1 for a restaurant shift, else 0.
int ownerPosMode(std::optional<qint64> storedMode, const QJsonObject &shift);

// The user the shift page is given: the page's assignments added when the user carries neither
// "assignments" nor "roles" (null counts as missing) and the list is not empty.
QJsonObject userCopyForShiftScreen(const QJsonObject &user, const QJsonArray &assignments);
// The user with the shift's branch: "branch_id" set to it and, when the shift has a "branch"
// object, "branch" too; unchanged when the shift makes no branch current. Used for the
// terminal's copy and for the stored "auth_user".
QJsonObject userWithShiftBranch(const QJsonObject &user, const QJsonObject &shift);

// Whether the kasbon card shows: by the assignments when there are any, else by the user.
bool ownerShowsKasbon(const QJsonArray &assignments, const QJsonObject &user);

// Today's figures of the owner family of "/orders/summary".
struct OwnerSummary {
    Money sales;            // "sales_today"
    qint64 transactions = 0; // "transactions_today", a whole number as text
    Money avgInvoice;       // "avg_invoice_today"
    Money cash;             // "cash_payments_today"
    Money digital;          // "digital_payments_today"
    Money kasbon;           // "kasbon_payments_today"
    bool operator==(const OwnerSummary &) const = default;
};
OwnerSummary readOwnerSummary(const QJsonObject &data);

// One right a PIN can authorise.
struct PinPermission {
    QString code, name, desc, icon;
};
// The five rights, in the order the drop-down lists them.
const QList<PinPermission> &pinPermissions();
// The display name of a right; the code itself when it is not in the catalogue.
QString getPermissionName(const QString &code);

// One PIN row as the list shows it.
struct PinRow {
    qint64 id = 0;       // "id" as a whole number text, 0 when unreadable
    QString status;      // "active", "used" or "expired"
    QString pinText;     // the PIN for an active row ("------" when missing), else masked
    QString statusLabel; // "Aktif", "Terpakai", "Kadaluwarsa"
    QString permissionName;
    QString creatorLine; // "Dibuat oleh: ..."
    QString detailLine;  // "Berlaku s/d: ..." or "Digunakan oleh: ..."; empty when none
    QString permissionCode; // as sent
    // Who made it, when the row names them by id ("created_by", "creator_id", "user_id").
    std::optional<qint64> creatorId;
    bool active() const { return status == QLatin1String("active"); }
    bool operator==(const PinRow &) const = default;
};
PinRow readPinRow(const QJsonObject &row);
// After a generation whose answer was lost: the active rows for `code` whose id was not listed
// before it went out (their indexes).
QList<qsizetype> newActivePins(const QList<PinRow> &rows, const QSet<qint64> &idsBefore, const QString &code);
// Whether the list still shows `pin` as an active PIN (the result card follows the list).
bool pinStillActive(const QList<PinRow> &rows, const QString &pin);
