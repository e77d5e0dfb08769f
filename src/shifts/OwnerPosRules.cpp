/*
 * Turns the server's JSON for shifts, users, daily figures and PINs into the decisions and display
 * values of the owner's pages. Nothing is kept between calls except the constant table of rights,
 * and the functions that change a user record return an altered copy. shiftBranchToStore decides
 * whether a shift names a usable branch, and userWithShiftBranch follows its answer. readPinRow
 * builds the rows that newActivePins and pinStillActive later search, so both depend on the
 * status, code and text it settled.
 */
#include "OwnerPosRules.h"

#include <algorithm>

#include "Json.h"
#include "RoleRules.h"
#include "ShiftRules.h"

bool isShiftOwnerActive(const std::optional<QJsonObject> &shift, const QJsonObject &user)
{
    if (!shift)
        return false;
    const ShiftRecord s = ShiftRecord::from(*shift);
    // Lowercased, so "CLOSED" ends here too; every other word goes on to the owner checks below.
    const QString status = json::text(shift->value(QLatin1String("status")), QStringLiteral("open")).toLower();
    if (status == QLatin1String("closed"))
        return false;
    // The owner flag decides before any ids are compared, so it holds even when the user record
    // has no id.
    if (s.openedByOwner)
        return true;
    const QString userId = json::text(json::first(user, {"id", "user_id"}));
    if (userId.isEmpty())
        return false;
    return !s.openedBy.isEmpty() && s.openedBy == userId;
}

std::optional<qint64> shiftBranchToStore(const QJsonObject &shift)
{
    const std::optional<qint64> id = ShiftRecord::from(shift).branchId;
    // An id of 0 counts as no branch, so callers can store whatever comes back without testing for
    // it.
    if (!id || *id == 0)
        return std::nullopt;
    return id;
}

QString ownerRestoModeKey(const QJsonObject &shift)
{
    // Each shift id has its own key, so a mode stored for shift 42 is not picked up by shift 43.
    return QStringLiteral("active_resto_mode_") + json::text(shift.value(QLatin1String("id")));
}

int ownerPosMode(std::optional<qint64> storedMode, const QJsonObject &shift)
{
    return terminalModeFor(storedMode, isRestoShift(shift));
}

QJsonObject userCopyForShiftScreen(const QJsonObject &user, const QJsonArray &assignments)
{
    QJsonObject copy = user;
    // Either list is enough to leave the copy alone: a user with only "roles" gets no assignments
    // added.
    if (!json::isPresent(user.value(QLatin1String("assignments"))) && !json::isPresent(user.value(QLatin1String("roles")))
        && !assignments.isEmpty())
        copy.insert(QStringLiteral("assignments"), assignments);
    return copy;
}

QJsonObject userWithShiftBranch(const QJsonObject &user, const QJsonObject &shift)
{
    const std::optional<qint64> id = shiftBranchToStore(shift);
    if (!id)
        return user;
    QJsonObject copy = user;
    copy.insert(QStringLiteral("branch_id"), *id);
    // Only an object is copied over; a null or missing "branch" leaves the user's own entry in
    // place.
    const QJsonValue branch = shift.value(QLatin1String("branch"));
    if (branch.isObject())
        copy.insert(QStringLiteral("branch"), branch);
    return copy;
}

bool ownerShowsKasbon(const QJsonArray &assignments, const QJsonObject &user)
{
    // A list that is not empty decides alone; the user record is not asked even when the list
    // grants nothing.
    return assignments.isEmpty() ? hasKasbonPermission(user) : hasKasbonPermission(assignments);
}

OwnerSummary readOwnerSummary(const QJsonObject &d)
{
    const auto amount = [&d](const char *key) { return json::money(d.value(QLatin1String(key))); };
    OwnerSummary s;
    s.sales = amount("sales_today");
    // Read through text, and toLongLong gives 0 on failure, so "12" is 12 while "12.5" or an empty
    // text is 0.
    s.transactions = json::text(d.value(QLatin1String("transactions_today"))).trimmed().toLongLong();
    s.avgInvoice = amount("avg_invoice_today");
    s.cash = amount("cash_payments_today");
    s.digital = amount("digital_payments_today");
    s.kasbon = amount("kasbon_payments_today");
    return s;
}

const QList<PinPermission> &pinPermissions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is the order of the drop-down.
    static const QList<PinPermission> all{
        {QStringLiteral("pos.open_session"), QStringLiteral("Buka Shift Kasir"),
         QStringLiteral("Otorisasi membuka sesi/shift kasir baru"), QStringLiteral("cashRegister")},
        {QStringLiteral("pos.void"), QStringLiteral("Batalkan Transaksi (Void)"),
         QStringLiteral("Otorisasi pembatalan transaksi berjalan"), QStringLiteral("cart")},
        {QStringLiteral("pos.discount"), QStringLiteral("Otorisasi Diskon POS"),
         QStringLiteral("Otorisasi pemberian diskon khusus kasir"), QStringLiteral("payments")},
        {QStringLiteral("pos.refund"), QStringLiteral("Proses Refund POS"),
         QStringLiteral("Otorisasi pengembalian dana transaksi"), QStringLiteral("history")},
        {QStringLiteral("inventory.adjust"), QStringLiteral("Penyesuaian Stok Darurat"),
         QStringLiteral("Otorisasi koreksi stok produk langsung"), QStringLiteral("inventory")},
    };
    return all;
}

QString getPermissionName(const QString &code)
{
    // The match is exact and case-sensitive: "pos.void" gives its label, "POS.void" comes back
    // unchanged.
    for (const PinPermission &p : pinPermissions())
        if (p.code == code)
            return p.name.isEmpty() ? code : p.name;
    return code;
}

QList<qsizetype> newActivePins(const QList<PinRow> &rows, const QSet<qint64> &idsBefore, const QString &code)
{
    QList<qsizetype> out;
    // The indexes fit only the list passed in. With ids 4 and 5 known before and rows 6, 5, 4 all
    // active for the code, the result is [0].
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).active() && rows.at(i).permissionCode == code && !idsBefore.contains(rows.at(i).id))
            out.append(i);
    return out;
}

bool pinStillActive(const QList<PinRow> &rows, const QString &pin)
{
    // The active test matters because other rows carry a mask instead of their PIN. An empty list
    // gives false.
    return std::any_of(rows.cbegin(), rows.cend(), [&](const PinRow &r) { return r.active() && r.pinText == pin; });
}

PinRow readPinRow(const QJsonObject &row)
{
    PinRow r;
    r.id = json::text(row.value(QLatin1String("id"))).toLongLong();
    const QString status = json::text(row.value(QLatin1String("status")), QStringLiteral("expired")).toLower();
    // Any status other than the two known ones becomes "expired", so "revoked" is shown as
    // "Kadaluwarsa". This must come before the active() test below, which reads r.status.
    r.status = status == QLatin1String("active") || status == QLatin1String("used") ? status : QStringLiteral("expired");
    const QString dash = QStringLiteral("-");
    if (r.active()) {
        r.pinText = json::text(row.value(QLatin1String("pin_code")), QStringLiteral("------"));
        r.statusLabel = QStringLiteral("Aktif");
        r.detailLine = QStringLiteral("Berlaku s/d: ") + json::text(row.value(QLatin1String("expires_at")), dash);
    } else {
        // Six bullet characters; the "pin_code" of a row that is not active is never read, even if
        // the server sent one.
        r.pinText = QString(6, QChar(0x2022));
        r.statusLabel = r.status == QLatin1String("used") ? QStringLiteral("Terpakai") : QStringLiteral("Kadaluwarsa");
        const QString usedBy = json::text(row.value(QLatin1String("used_by_name")));
        // Otherwise the detail line stays empty, as for an expired row or a used one that names
        // nobody.
        if (r.status == QLatin1String("used") && !usedBy.isEmpty())
            r.detailLine = QStringLiteral("Digunakan oleh: ") + usedBy;
    }
    r.permissionCode = json::text(row.value(QLatin1String("permission_code")));
    r.permissionName = getPermissionName(r.permissionCode);
    r.creatorLine = QStringLiteral("Dibuat oleh: ") + json::text(row.value(QLatin1String("creator_name")), dash);
    r.creatorId = json::wholeOpt(json::first(row, {"created_by", "creator_id", "user_id"}));
    return r;
}
