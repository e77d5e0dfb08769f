/*
 * Turns server JSON and typed text into the values and messages the shift screens use, through
 * free functions that keep no state. Shift objects become ShiftRecord or ShiftDetail, with a
 * fallback where a field may be missing; typed cash becomes an amount or the message to show. The
 * branch functions work on the user's assignments: they list the branches, choose one, and put the
 * chosen one first. The last functions word a failed request or a refused opening and read the
 * open shift out of an answer.
 */
#include "ShiftRules.h"
#include "ApiClient.h"
#include "Format.h"
#include "Json.h"
#include "RoleRules.h"

namespace {

QString textOr(const QJsonValue &v, const QString &fallback)
{
    return json::isPresent(v) ? json::text(v) : fallback;
}

QString lowerText(const QJsonObject &o, const char *key)
{
    return json::text(o.value(QLatin1String(key))).toLower();
}

// Matches parts of words, so "administrator" counts as "admin". The words must be lower case,
// because the texts compared come from lowerText.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char *w) { return text.contains(QLatin1String(w)); });
}

} // namespace

bool isRestoValue(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (!json::isPresent(v))
        return false;
    // Apart from a real boolean, just the texts "1" and "true" count, in this exact case; "TRUE"
    // or "yes" reads as false.
    const QString t = json::text(v);
    return t == QLatin1String("1") || t == QLatin1String("true");
}

bool isRestoShift(const QJsonObject &shift)
{
    // Either spelling is enough: a false resto_mode beside a true restoMode still makes a resto
    // shift.
    return isRestoValue(shift.value(QLatin1String("resto_mode"))) || isRestoValue(shift.value(QLatin1String("restoMode")));
}

std::optional<qint64> shiftIdOf(const QJsonObject &shift)
{
    return json::wholeOpt(shift.value(QLatin1String("id")));
}

QString restoModeKey(qint64 shiftId)
{
    return QStringLiteral("active_resto_mode_") + QString::number(shiftId);
}

int terminalModeFor(std::optional<qint64> storedMode, bool restoShift)
{
    // A stored -1 stands for no choice, and any other stored value wins over the shift itself.
    // With a resto shift, stored 0 gives 0, while -1 or nothing stored gives 1.
    if (storedMode && *storedMode != -1)
        return static_cast<int>(*storedMode);
    return restoShift ? 1 : 0;
}

ShiftRecord ShiftRecord::from(const QJsonObject &s)
{
    ShiftRecord r;
    r.raw = s;
    r.id = shiftIdOf(s);
    r.idText = json::text(s.value(QLatin1String("id")));
    r.status = json::text(s.value(QLatin1String("status")));
    const QJsonObject branch = s.value(QLatin1String("branch")).toObject();
    r.branchId = json::wholeOpt(s.value(QLatin1String("branch_id")));
    if (!r.branchId)
        r.branchId = json::wholeOpt(branch.value(QLatin1String("id")));
    const QJsonValue rawBranchId = s.value(QLatin1String("branch_id"));
    // The name is taken from branch_name, then from the nested branch, then built from the flat
    // branch_id, as "Cabang 7". A shift that carries its id only in the nested branch gets a
    // branchId but no built name.
    r.branchName = textOr(json::first(s, {"branch_name"}),
                          textOr(branch.value(QLatin1String("name")),
                                 json::isPresent(rawBranchId) ? QStringLiteral("Cabang ") + json::text(rawBranchId)
                                                              : QString()));
    // Both times read the same two fields in opposite order, so a shift with only one of them
    // shows it in both places.
    r.startedAt = textOr(json::first(s, {"started_at", "opened_at"}), QStringLiteral("-"));
    r.openedAt = textOr(json::first(s, {"opened_at", "started_at"}), QStringLiteral("-"));
    r.startingCash = json::money(json::first(s, {"starting_cash", "open_cash"}));
    r.openCash = json::money(s.value(QLatin1String("open_cash")));
    r.closeCash = json::money(s.value(QLatin1String("close_cash")));
    r.totalOrders = textOr(s.value(QLatin1String("total_orders")), QStringLiteral("0"));
    r.totalSales = json::money(s.value(QLatin1String("total_sales")));
    r.resto = isRestoShift(s);
    // Stricter than isRestoValue: only a JSON boolean counts here, not 1 or "true".
    const auto isTrue = [&](const char *key) {
        const QJsonValue v = s.value(QLatin1String(key));
        return v.isBool() && v.toBool();
    };
    r.openedByOwner = isTrue("is_owner") || isTrue("opened_by_is_owner");
    r.openedBy = json::text(json::first(s, {"opened_by", "user_id", "cashier_id", "created_by"}));
    return r;
}

ShiftDetail ShiftDetail::from(const QJsonObject &d)
{
    ShiftDetail r;
    r.raw = d;
    r.idText = json::text(d.value(QLatin1String("id")));
    r.status = json::text(d.value(QLatin1String("status")));
    const QString dash = QStringLiteral("-");
    r.openedAt = textOr(d.value(QLatin1String("opened_at")), dash);
    r.closedAt = textOr(d.value(QLatin1String("closed_at")), dash);
    r.username = textOr(d.value(QLatin1String("username")), dash);
    r.openCash = json::money(d.value(QLatin1String("open_cash")));
    r.closeCash = json::money(d.value(QLatin1String("close_cash")));
    r.totalRevenue = json::money(d.value(QLatin1String("total_revenue")));
    r.expectedCash = json::money(d.value(QLatin1String("expected_cash")));
    r.difference = json::money(d.value(QLatin1String("difference")));
    // toArray() gives an empty array for a missing or wrongly typed field, so each of the three
    // lists then stays empty instead of failing.
    for (const QJsonValue &v : d.value(QLatin1String("orders")).toArray()) {
        const QJsonObject o = v.toObject();
        r.orders.append({json::wholeOpt(o.value(QLatin1String("id"))).value_or(0),
                         json::text(o.value(QLatin1String("invoice_no"))),
                         json::text(o.value(QLatin1String("created_at"))),
                         json::money(o.value(QLatin1String("grand_total")))});
    }
    for (const QJsonValue &v : d.value(QLatin1String("payments")).toArray()) {
        const QJsonObject o = v.toObject();
        r.payments.append({textOr(o.value(QLatin1String("method")), dash).toUpper(),
                           json::money(o.value(QLatin1String("amount")))});
    }
    for (const QJsonValue &v : d.value(QLatin1String("products")).toArray()) {
        const QJsonObject o = v.toObject();
        // Whether a variant was given is kept beside its text, so the reader need not infer it
        // from an empty string.
        const QJsonValue variant = o.value(QLatin1String("variant_name"));
        r.products.append({textOr(o.value(QLatin1String("product_name")), dash), json::text(variant),
                           json::isPresent(variant),
                           json::wholeOpt(o.value(QLatin1String("total_qty"))).value_or(0)});
    }
    r.notes = json::text(d.value(QLatin1String("notes"))).trimmed();
    // Kept as the raw JSON value, so that a missing mode stays distinct from a false one.
    r.restoMode = d.value(QLatin1String("resto_mode"));
    r.businessName = textOr(d.value(QLatin1String("business_name")), QStringLiteral("VELKO POS")).toUpper();
    r.businessLogo = json::text(d.value(QLatin1String("business_logo")));
    r.branchName = textOr(d.value(QLatin1String("branch_name")), QStringLiteral("Cabang Kasir Utama"));
    r.branchAddress = json::text(d.value(QLatin1String("branch_address")));
    r.branchPhone = json::text(d.value(QLatin1String("branch_phone")));
    return r;
}

bool isRestoHeader(const std::optional<QJsonObject> &detail, const QJsonObject &shift)
{
    // The detail decides whenever it has the field, even with false: detail false and shift true
    // gives false. The Undefined value lets a missing detail take the same path as a detail
    // without the field.
    QJsonValue v = detail ? detail->value(QLatin1String("resto_mode")) : QJsonValue(QJsonValue::Undefined);
    if (!json::isPresent(v))
        v = json::first(shift, {"resto_mode", "restoMode"});
    return isRestoValue(v);
}

QString shiftStartText(const std::optional<QJsonObject> &detail, const QJsonObject &shift)
{
    if (detail) {
        const QJsonValue v = detail->value(QLatin1String("opened_at"));
        if (json::isPresent(v))
            return json::text(v);
    }
    // Going through ShiftRecord brings its fallbacks along: opened_at, then started_at, then "-".
    return ShiftRecord::from(shift).openedAt;
}

bool isUserOwner(const QJsonObject &user)
{
    // "admin" and "manager" count in role alone; in user_type and type only the two owner words
    // do. When none of these fields match, the assignments decide, and a user without an
    // assignment array is no owner.
    if (containsAny(lowerText(user, "role"), {"owner", "pemilik", "admin", "manager"})
        || containsAny(lowerText(user, "user_type"), {"owner", "pemilik"})
        || containsAny(lowerText(user, "type"), {"owner", "pemilik"}))
        return true;
    const QJsonValue list = userAssignments(user);
    return list.isArray() && isOwnerRole(list.toArray());
}

TypedCash readTypedCash(const QString &typed, const QString &negative, const QString &invalid, const QString &blank)
{
    const QString t = typed.trimmed();
    // A blank field is an error, never an amount of 0; a caller without a message of its own for
    // it gets the invalid one.
    if (t.isEmpty())
        return blank.isEmpty() ? invalid : blank;
    // The minus sign is tested before the amount is parsed, and only a readable amount after it
    // earns the negative message. "-5000" is told it is below 0, while "-abc" is told it is
    // invalid.
    if (t.startsWith(u'-') && parseTypedRupiah(t.mid(1)))
        return negative;
    if (const auto amount = parseTypedRupiah(t))
        return *amount;
    return invalid;
}

TypedCash readOpeningCash(const QString &typed)
{
    return readTypedCash(typed, QStringLiteral("Jumlah kas awal tidak boleh kurang dari 0."),
                         QStringLiteral("Jumlah kas awal tidak valid."));
}

TypedCash readClosingCash(const QString &typed)
{
    return readTypedCash(typed, QStringLiteral("Jumlah kas akhir tidak boleh kurang dari 0."),
                         QStringLiteral("Jumlah kas akhir tidak valid."),
                         QStringLiteral("Masukkan jumlah kas akhir di laci."));
}

std::optional<QString> normalisedPin(const QString &typed)
{
    // The length is checked after trimming and upper-casing, so " ab12cd " passes as "AB12CD".
    // Letters are accepted as well as digits.
    const QString pin = typed.trimmed().toUpper();
    if (pin.size() != 6)
        return std::nullopt;
    return pin;
}

QJsonValue userAssignments(const QJsonObject &user)
{
    return json::first(user, {"assignments", "roles"});
}

QJsonArray branchesFromAssignments(const QJsonValue &assignments)
{
    QJsonArray out;
    QList<qint64> seen;
    for (const QJsonValue &v : assignments.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject a = v.toObject();
        const auto id = json::wholeOpt(a.value(QLatin1String("branch_id")));
        // One user may hold several assignments in the same branch. The first one names it and the
        // order is kept: branch ids 3, 5, 3 give 3 and 5.
        if (!id || seen.contains(*id))
            continue;
        seen.append(*id);
        const QString name = textOr(a.value(QLatin1String("branch_name")),
                                    textOr(json::at(a, {"branch", "name"}), QStringLiteral("Cabang ") + QString::number(*id)));
        out.append(QJsonObject{{QStringLiteral("id"), *id}, {QStringLiteral("name"), name}});
    }
    return out;
}

QList<BranchOption> branchOptions(const QJsonArray &branches)
{
    QList<BranchOption> out;
    for (const QJsonValue &v : branches) {
        const QJsonObject b = v.toObject();
        BranchOption o;
        // Each entry yields one option, so positions match the input array; an entry without a
        // whole id gets the value 0.
        o.value = json::wholeOpt(b.value(QLatin1String("id"))).value_or(0);
        o.label = textOr(json::first(b, {"name", "branch_name"}), QStringLiteral("Cabang ") + QString::number(o.value));
        out.append(o);
    }
    return out;
}

std::optional<qint64> branchChoice(const QJsonArray &branches, std::optional<qint64> current,
                                   std::optional<qint64> fallback)
{
    // With no list to check against, the current choice stands, even when it is none.
    if (branches.isEmpty())
        return current;
    // A current choice survives only if the list has it; then comes the fallback, taken as given,
    // then the first branch. For branches 3 and 5 with current 7, fallback 5 gives 5, and no
    // fallback gives 3.
    if (current) {
        for (const QJsonValue &v : branches)
            if (json::wholeOpt(v.toObject().value(QLatin1String("id"))) == current)
                return current;
    }
    if (fallback)
        return fallback;
    return json::wholeOpt(branches.first().toObject().value(QLatin1String("id")));
}

// Makes the first assignment name `branchId` and returns the changed copy; none means there is
// nothing to store. An existing assignment for the branch is moved to the front with the rest in
// order, so 3, 5, 7 asked for 5 becomes 5, 3, 7. Only when no assignment names the branch does the
// first one get its branch_id overwritten, its other fields staying as they were.
std::optional<QJsonArray> assignmentsForBranch(const QJsonArray &assignments, qint64 branchId)
{
    if (assignments.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        const QJsonValue v = assignments.at(i);
        if (!v.isObject() || json::wholeOpt(v.toObject().value(QLatin1String("branch_id"))) != branchId)
            continue;
        if (i == 0)
            return std::nullopt;
        QJsonArray moved = assignments;
        moved.removeAt(i);
        moved.prepend(v);
        return moved;
    }
    if (!assignments.first().isObject())
        return std::nullopt; // a bare word names no branch to rewrite
    QJsonObject first = assignments.first().toObject();
    first.insert(QStringLiteral("branch_id"), branchId);
    QJsonArray rewritten = assignments;
    rewritten.replace(0, first);
    return rewritten;
}

QString failureText(const ApiResult &r)
{
    switch (r.kind) {
    case ApiResult::Kind::TimedOut:
        return QStringLiteral("Waktu koneksi habis. Periksa jaringan lalu coba lagi.");
    case ApiResult::Kind::OutcomeUnknown:
        // Worded apart from the other failures because the request may have taken effect, so the
        // text does not invite another try.
        return QStringLiteral("Jawaban server tidak diterima; permintaan mungkin sudah tercatat.");
    case ApiResult::Kind::NotJson:
        return QStringLiteral("Jawaban server tidak dapat dibaca.");
    case ApiResult::Kind::Cancelled:
        return QStringLiteral("Permintaan dibatalkan.");
    case ApiResult::Kind::NetworkError:
    case ApiResult::Kind::Answered:
        break;
    }
    return QStringLiteral("Tidak dapat terhubung ke server. Periksa jaringan lalu coba lagi.");
}

QString openRefusalText(const QJsonObject &body)
{
    const QJsonValue message = body.value(QLatin1String("message"));
    if (json::isPresent(message) && !json::text(message).isEmpty())
        return json::text(message);
    QJsonValue general = json::at(body, {"errors", "general"});
    // first() on an empty array gives Undefined, which fails the check below and leads to the
    // general text.
    if (general.isArray()) // a list of messages: the first
        general = general.toArray().first();
    if (json::isPresent(general) && !json::text(general).isEmpty())
        return json::text(general);
    return QStringLiteral("Gagal membuka shift.");
}

std::optional<std::optional<QJsonObject>> readActiveShift(const ApiResult &r)
{
    if (!r.ok())
        return std::nullopt;
    const QJsonObject data = r.data().toObject();
    const QJsonValue has = data.value(QLatin1String("has_active_shift"));
    // Returning a typed empty optional fills the outer level and leaves the inner one empty, which
    // means the server answered that no shift is open. A plain nullopt would mean that nothing
    // could be read.
    if (!(has.isBool() && has.toBool()))
        return std::optional<QJsonObject>();
    const QJsonValue shift = data.value(QLatin1String("shift"));
    // A shift announced but not delivered as an object counts as unreadable, so that a caller does
    // not take it for no open shift.
    if (!shift.isObject())
        return std::nullopt;
    return std::optional<QJsonObject>(shift.toObject());
}
