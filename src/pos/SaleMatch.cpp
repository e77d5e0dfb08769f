/*
 * Decides whether a record stored by the server is the sale the till sent. ExpectedSale holds what
 * was sent and can be saved as JSON; saleCandidates sifts rows with rowFit, and judgeSale also
 * compares lines, reference, customer and payment. Fields a server may rewrite go through asSent,
 * and SaleEchoes tells whether a difference there rules the order out or only raises a doubt.
 * echoesShown draws that knowledge from a stored order and the sale it came from, and learn merges
 * it. Apart from the id, a field the record lacks is not held against it.
 */
#include "SaleMatch.h"
#include "WriteNotices.h"

#include "Json.h"

namespace pos {

namespace {

QString trimmedText(const QJsonValue &v)
{
    return json::text(v).trimmed();
}

// A present amount that differs from `expected`; an unreadable one differs.
bool otherAmount(const QJsonValue &v, const std::optional<Money> &expected)
{
    if (!expected || !json::isPresent(v))
        return false;
    const auto m = json::moneyOpt(v);
    return !m || !sameAmount(*m, *expected);
}

// Same id when the stored value carries one; none sent against a stored id differs.
bool otherId(const QJsonValue &stored, const QJsonValue &sent)
{
    return json::isPresent(stored) && json::wholeOpt(stored) != json::wholeOpt(sent);
}

// Pairs addons in any order. An absent list is not judged, and a list of another length differs.
// `used` lets each sent addon serve one stored addon: stored 3, 3 against sent 3, 5 fails, because
// the second 3 finds its partner taken.
bool sameAddons(const QJsonValue &storedValue, const QJsonArray &sent)
{
    if (!json::isPresent(storedValue))
        return true; // not carried
    if (!storedValue.isArray())
        return false;
    const QJsonArray stored = storedValue.toArray();
    if (stored.size() != sent.size())
        return false;
    QList<bool> used(sent.size(), false);
    for (const QJsonValue &sv : stored) {
        const QJsonObject s = sv.toObject();
        const QJsonValue id = json::first(s, {"addon_id", "id"});
        bool matched = false;
        for (qsizetype i = 0; i < sent.size() && !matched; ++i) {
            const QJsonObject t = sent.at(i).toObject();
            // The stored addon decides the key: with an id only ids are compared, and names count
            // only when it carries none.
            const bool same = json::isPresent(id)
                                  ? json::wholeOpt(id) == json::wholeOpt(json::first(t, {"addon_id", "id"}))
                                  : trimmedText(json::first(s, {"addon_name", "name"}))
                                        == trimmedText(json::first(t, {"addon_name", "name"}));
            if (!used.at(i) && same) {
                used[i] = true;
                matched = true;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// Null, "" and 0 all say "no variant".
bool noVariantValue(const QJsonValue &v)
{
    if (!json::isPresent(v))
        return true;
    if (v.isString())
        return v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
    return json::wholeOpt(v) == 0;
}

// Settles first whether there is a variant at all, then compares ids, then names. Stored id 0 with
// an empty name equals a sent null, while stored id 5 against no variant differs. With ids on both
// sides the names are ignored, so a renamed variant still fits.
bool sameVariant(const QJsonObject &stored, const QJsonObject &sent)
{
    const bool carried = stored.contains(QLatin1String("variant_id")) || stored.contains(QLatin1String("variant_name"));
    if (!carried)
        return true; // not judged
    const QJsonValue storedId = stored.value(QLatin1String("variant_id"));
    const QJsonValue storedName = stored.value(QLatin1String("variant_name"));
    const QJsonValue sentId = sent.value(QLatin1String("variant_id"));
    const QJsonValue sentName = sent.value(QLatin1String("variant_name"));
    const bool storedNone = noVariantValue(storedId) && noVariantValue(storedName);
    const bool sentNone = noVariantValue(sentId) && noVariantValue(sentName);
    if (storedNone || sentNone)
        return storedNone == sentNone;
    if (!noVariantValue(storedId) && !noVariantValue(sentId))
        return json::wholeOpt(storedId) == json::wholeOpt(sentId);
    if (!noVariantValue(storedName) && !noVariantValue(sentName))
        return trimmedText(storedName) == trimmedText(sentName);
    return true; // one side names it by id, the other by name: not comparable, not judged
}

// The product id decides when the stored line has one, and the product name is read only without
// it. Variant, quantity, price and addons must then agree as far as the stored line carries them.
bool sameLine(const QJsonObject &stored, const QJsonObject &sent)
{
    const QJsonValue productId = stored.value(QLatin1String("product_id"));
    if (json::isPresent(productId)) {
        if (otherId(productId, sent.value(QLatin1String("product_id"))))
            return false;
    } else if (json::isPresent(stored.value(QLatin1String("product_name")))
               && trimmedText(stored.value(QLatin1String("product_name")))
                      != trimmedText(sent.value(QLatin1String("product_name")))) {
        return false;
    }
    if (!sameVariant(stored, sent))
        return false;
    const QJsonValue qty = stored.value(QLatin1String("qty"));
    // A stored quantity that cannot be read differs outright; otherwise two unreadable quantities
    // would compare as two empty optionals and pass as equal.
    if (json::isPresent(qty) && (!json::wholeOpt(qty) || json::wholeOpt(qty) != json::wholeOpt(sent.value(QLatin1String("qty")))))
        return false;
    if (otherAmount(stored.value(QLatin1String("price")), json::moneyOpt(sent.value(QLatin1String("price")))))
        return false;
    return sameAddons(stored.value(QLatin1String("addons")), sent.value(QLatin1String("addons")).toArray());
}

// The record's total ("total", "grand_total": the chain of a full record, the only key of a
// shift's row) differs from `expected`: every one it carries differs.
bool otherTotal(const QJsonObject &o, const std::optional<Money> &expected)
{
    bool carried = false;
    for (const char *key : {"total", "grand_total"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!json::isPresent(v))
            continue;
        carried = true;
        // One agreeing total is enough: total 50000 with grand_total 55000 fits an expected 55000.
        // A record with neither key is not ruled out here.
        if (!otherAmount(v, expected))
            return false;
    }
    return carried;
}

// The record names another holder than `expected` under one of `keys`.
bool otherHolder(const QJsonObject &o, std::initializer_list<const char *> keys, const std::optional<qint64> &expected)
{
    if (!expected)
        return false;
    for (const char *key : keys) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (json::isPresent(v) && json::wholeOpt(v) != expected)
            return true;
    }
    return false;
}

// Branch and shift: a record naming another rules itself out.
bool otherPlace(const QJsonObject &o, const ExpectedSale &e)
{
    return otherHolder(o, {"branch_id"}, e.branchId) || otherHolder(o, {"shift_id"}, e.shiftId);
}

// A field a server may keep in its own form, as a record carries it.
struct FormField {
    const char *name;   // its name in SaleEchoes
    const char *label;  // as a cashier reads it
    // Returns the value as the record holds it. asSent picks the rule by `name`, and a name it
    // does not test for is compared as a cashier id.
    QJsonValue (*read)(const QJsonObject &order);
};

QJsonValue cashierOf(const QJsonObject &o)
{
    const QJsonValue c = o.value(QLatin1String("cashier"));
    return c.isObject() ? c.toObject().value(QLatin1String("id")) : QJsonValue(QJsonValue::Undefined);
}

// The member: "contact_id", else "contact" (an object with its "id", or null for none).
// Undefined when the record carries neither.
QJsonValue contactOf(const QJsonObject &o)
{
    if (o.contains(QLatin1String("contact_id")))
        return o.value(QLatin1String("contact_id"));
    if (!o.contains(QLatin1String("contact")))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue c = o.value(QLatin1String("contact"));
    return c.isObject() ? c.toObject().value(QLatin1String("id")) : QJsonValue(QJsonValue::Null);
}

QJsonValue methodOf(const QJsonObject &o)
{
    const QJsonValue m = o.value(QLatin1String("payment")).toObject().value(QLatin1String("method"));
    return json::isPresent(m) ? m : o.value(QLatin1String("payment_method"));
}

QJsonValue paidOf(const QJsonObject &o)
{
    const QJsonValue p = o.value(QLatin1String("payment")).toObject().value(QLatin1String("paid_amount"));
    return json::isPresent(p) ? p : json::first(o, {"paid_amount", "payment_amount"});
}

const FormField kCashierFields[] = {
    {"user_id", "kasir", [](const QJsonObject &o) { return o.value(QLatin1String("user_id")); }},
    {"cashier_id", "kasir", [](const QJsonObject &o) { return o.value(QLatin1String("cashier_id")); }},
    {"cashier.id", "kasir", cashierOf},
};
const FormField kContactField{"contact", "pelanggan", contactOf};
const FormField kMethodField{"method", "metode pembayaran", methodOf};
const FormField kPaidField{"paid", "jumlah dibayar", paidOf};

// How a carried form field stands against what was sent: none when the record does not carry
// it or the write did not fix it; true when it is as sent.
std::optional<bool> asSent(const FormField &f, const QJsonObject &o, const ExpectedSale &e)
{
    const QJsonValue v = f.read(o);
    const QString name = QLatin1String(f.name);
    // The member is handled before the presence test below because a null contact has a meaning:
    // no member. Only an undefined value says the record does not carry it.
    if (name == QLatin1String("contact")) {
        if (!e.customerFixed || v.isUndefined())
            return std::nullopt;
        // A string that is not a number is a member in a form the till cannot read.
        const bool readable = !v.isString() || v.toString().trimmed().isEmpty() || json::wholeOpt(v).has_value();
        // Id 0 and no id both mean a walk-in, so both sides are brought to an empty optional
        // first: a stored null equals a sent 0.
        return readable && memberIdOf(v) == (e.contactId && *e.contactId != 0 ? e.contactId : std::nullopt);
    }
    if (!json::isPresent(v))
        return std::nullopt;
    if (name == QLatin1String("method")) {
        if (e.method.isEmpty())
            return std::nullopt;
        return trimmedText(v).compare(e.method.trimmed(), Qt::CaseInsensitive) == 0;
    }
    if (name == QLatin1String("paid")) {
        if (!e.paid)
            return std::nullopt;
        return !otherAmount(v, e.paid);
    }
    if (!e.cashierId)
        return std::nullopt;
    return json::wholeOpt(v) == e.cashierId;
}

// Another cashier's, where this server is known to echo the cashier: ruled out. Cashier fields
// that differ but are not known echoed are doubts, unless an echoed one shows the cashier.
struct CashierFit {
    bool other = false;
    bool doubt = false;
};
// Judges the cashier fields together. For cashier 7, with user_id 3, cashier_id 7 and only
// cashier_id known as echoed, the first raises a doubt and the second clears it. If user_id is
// known as echoed too, the order is ruled out, since `shown` clears only the doubt.
CashierFit cashierFit(const QJsonObject &o, const ExpectedSale &e, const SaleEchoes &echoes)
{
    CashierFit out;
    bool shown = false;
    for (const FormField &f : kCashierFields) {
        const auto same = asSent(f, o, e);
        if (!same)
            continue;
        const bool echoed = echoes.rulesOut(QLatin1String(f.name), e);
        if (!*same && echoed)
            out.other = true;
        else if (!*same)
            out.doubt = true;
        else if (echoed)
            shown = true;
    }
    if (shown)
        out.doubt = false;
    return out;
}

QJsonValue idOf(const QJsonObject &row)
{
    return row.value(QLatin1String("id"));
}

// Null keeps an unset id apart from a stored 0.
QJsonValue optionalId(const std::optional<qint64> &id)
{
    return id ? QJsonValue(*id) : QJsonValue();
}

QJsonValue moneyJson(const std::optional<Money> &m)
{
    return m ? m->toJson() : QJsonValue();
}

} // namespace

bool sameAmount(Money a, Money b)
{
    // The gap is taken without its sign and must be under one whole rupiah: 10000 and 10001
    // differ, while amounts a fraction apart are the same.
    const Money gap = a - b;
    return Money::max(gap, -gap) < Money::fromRupiah(1);
}

// Times are written in UTC with milliseconds, an invalid one as empty text, and unset ids and
// amounts as null. `within`, which rowFit also reads, is not written, so a restored sale needs it
// set again where it matters.
QJsonObject ExpectedSale::toJson() const
{
    QJsonArray knownIds;
    for (qint64 id : known)
        knownIds.append(id);
    return {{QStringLiteral("lines"), lines},
            {QStringLiteral("total"), moneyJson(total)},
            {QStringLiteral("method"), method},
            {QStringLiteral("paid"), moneyJson(paid)},
            {QStringLiteral("reference_no"), referenceNo},
            {QStringLiteral("reference_fixed"), referenceFixed},
            {QStringLiteral("customer_fixed"), customerFixed},
            {QStringLiteral("contact_id"), contactId ? QJsonValue(*contactId) : QJsonValue()},
            {QStringLiteral("walkin_name"), walkinName},
            {QStringLiteral("sent_at"), sentAt.isValid() ? sentAt.toUTC().toString(Qt::ISODateWithMs) : QString()},
            {QStringLiteral("sent_local"), sentLocal.isValid() ? sentLocal.toUTC().toString(Qt::ISODateWithMs) : QString()},
            {QStringLiteral("known"), knownIds},
            {QStringLiteral("known_read"), knownRead},
            {QStringLiteral("list_from"), listFrom},
            {QStringLiteral("cashier_id"), optionalId(cashierId)},
            {QStringLiteral("branch_id"), optionalId(branchId)},
            {QStringLiteral("shift_id"), optionalId(shiftId)}};
}

// Reads the keys toJson writes. A missing key gives empty text, false or an unset value instead of
// an error, an unreadable time stays invalid, and an unreadable known id is left out.
ExpectedSale ExpectedSale::fromJson(const QJsonObject &o)
{
    ExpectedSale e;
    e.lines = o.value(QLatin1String("lines")).toArray();
    e.total = json::moneyOpt(o.value(QLatin1String("total")));
    e.method = o.value(QLatin1String("method")).toString();
    e.paid = json::moneyOpt(o.value(QLatin1String("paid")));
    e.referenceNo = o.value(QLatin1String("reference_no")).toString();
    e.referenceFixed = o.value(QLatin1String("reference_fixed")).toBool();
    e.customerFixed = o.value(QLatin1String("customer_fixed")).toBool();
    e.contactId = json::wholeOpt(o.value(QLatin1String("contact_id")));
    e.walkinName = o.value(QLatin1String("walkin_name")).toString();
    const QDateTime at = QDateTime::fromString(o.value(QLatin1String("sent_at")).toString(), Qt::ISODateWithMs);
    e.sentAt = at.isValid() ? at.toUTC() : QDateTime();
    const QDateTime local = QDateTime::fromString(o.value(QLatin1String("sent_local")).toString(), Qt::ISODateWithMs);
    e.sentLocal = local.isValid() ? local.toUTC() : QDateTime();
    for (const QJsonValue &v : o.value(QLatin1String("known")).toArray())
        if (const auto id = json::wholeOpt(v))
            e.known.insert(*id);
    e.knownRead = o.value(QLatin1String("known_read")).toBool();
    e.listFrom = o.value(QLatin1String("list_from")).toString();
    e.cashierId = json::wholeOpt(o.value(QLatin1String("cashier_id")));
    e.branchId = json::wholeOpt(o.value(QLatin1String("branch_id")));
    e.shiftId = json::wholeOpt(o.value(QLatin1String("shift_id")));
    return e;
}

// The reference is fixed only when the payment carries its key, while the customer is always
// fixed, so an order with a member differs from a walk-in sale. Cashier, branch, shift and known
// ids are not filled here, and while unset they rule nothing out.
ExpectedSale expectedCartSale(const QJsonObject &body, Money total)
{
    ExpectedSale e;
    e.lines = body.value(QLatin1String("items")).toArray();
    e.total = total;
    const QJsonObject payment = body.value(QLatin1String("payment")).toObject();
    e.method = json::text(payment.value(QLatin1String("method")));
    e.paid = json::moneyOpt(payment.value(QLatin1String("paid_amount")));
    e.referenceFixed = payment.contains(QLatin1String("reference_no"));
    e.referenceNo = json::text(payment.value(QLatin1String("reference_no")));
    e.customerFixed = true;
    e.contactId = memberIdOf(body.value(QLatin1String("contact_id")));
    e.walkinName = trimmedText(body.value(QLatin1String("walkin_name")));
    return e;
}

std::optional<qint64> memberIdOf(const QJsonValue &v)
{
    const auto id = json::wholeOpt(v);
    return id && *id != 0 ? id : std::nullopt;
}

// Method and cashier facts are kept per value sent, such as method#cash or user_id#7, so seeing
// cash echoed says nothing about another method. Paid and contact have one key for all values, the
// same bare name that rulesOut tests for a difference.
QString SaleEchoes::keyOf(const QString &field, const ExpectedSale &e)
{
    if (field == QLatin1String("method"))
        return field + u'#' + e.method.trimmed().toLower();
    if (field == QLatin1String("paid") || field == QLatin1String("contact"))
        return field;
    return field + u'#' + (e.cashierId ? QString::number(*e.cashierId) : QString());
}

bool SaleEchoes::rulesOut(const QString &field, const ExpectedSale &e) const
{
    // Shown in another form once: a difference there proves nothing on this server.
    if (known.contains(field) && !known.value(field))
        return false;
    // A fact not yet seen counts as not echoed, so on an unfamiliar server a difference becomes a
    // doubt and not a refusal.
    return known.value(keyOf(field, e), false);
}

// Merges by logical and: a key once false stays false whatever later records show. A key new to
// `known` starts as true and so takes the shown value.
void SaleEchoes::learn(const SaleEchoes &shown)
{
    for (auto it = shown.known.cbegin(); it != shown.known.cend(); ++it) {
        const bool before = known.value(it.key(), true);
        known.insert(it.key(), before && it.value());
    }
}

QJsonObject SaleEchoes::toJson() const
{
    QJsonObject o;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

SaleEchoes SaleEchoes::fromJson(const QJsonObject &o)
{
    SaleEchoes e;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isBool())
            e.known.insert(it.key(), it.value().toBool());
    return e;
}

namespace {

// Every id the record carries at its top level and in its objects ("id", "..._id"), but for
// the cashier field `except` itself.
QList<qint64> otherIds(const QJsonObject &o, const QString &except)
{
    QList<qint64> out;
    const auto isId = [](const QString &key) { return key == QLatin1String("id") || key.endsWith(QLatin1String("_id")); };
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isObject()) {
            const QJsonObject inner = it.value().toObject();
            // Goes one level into objects and joins the names with a dot, the form of cashier.id
            // in kCashierFields, so `except` can name a nested field. Arrays are not searched.
            for (auto in = inner.begin(); in != inner.end(); ++in)
                if (isId(in.key()) && it.key() + u'.' + in.key() != except)
                    if (const auto id = json::wholeOpt(in.value()))
                        out.append(*id);
        } else if (isId(it.key()) && it.key() != except) {
            if (const auto id = json::wholeOpt(it.value()))
                out.append(*id);
        }
    }
    return out;
}

} // namespace

// Notes what each field of a stored order proves about the server. A difference goes under the
// bare field name, which stops that field from ruling out orders for every value sent. A match
// goes under keyOf, and only when the tests below find it telling.
SaleEchoes echoesShown(const QJsonObject &stored, const ExpectedSale &sent)
{
    SaleEchoes out;
    const auto take = [&](const FormField &f) {
        const auto same = asSent(f, stored, sent);
        if (!same)
            return;
        const QString name = QLatin1String(f.name);
        if (!*same) {
            out.known.insert(name, false);
            return;
        }
        // As sent, but only where another form would have shown otherwise.
        if (name == QLatin1String("contact") && !(sent.contactId && *sent.contactId != 0))
            return; // a walk-in stored as a walk-in
        // With 50000 paid on a total of 45000, a stored 50000 shows that the paid amount is
        // echoed; with 45000 paid it shows nothing. sent.paid is set here, since asSent gives no
        // answer without it.
        if (name == QLatin1String("paid") && (!sent.total || sameAmount(*sent.paid, *sent.total)))
            return; // a server keeping the amount applied shows the same
        if (name == QLatin1String("method") && sent.method.trimmed().isEmpty())
            return;
        const bool cashier = name != QLatin1String("contact") && name != QLatin1String("paid") && name != QLatin1String("method");
        // If cashier 7 works at branch 7, a user_id of 7 does not prove that the field holds the
        // cashier. cashierId is set here, because asSent answers for a cashier field only then.
        if (cashier && otherIds(stored, name).contains(*sent.cashierId))
            return; // the user's id is also another id here: it may be that one
        out.known.insert(SaleEchoes::keyOf(name, sent), true);
    };
    for (const FormField &f : kCashierFields)
        take(f);
    take(kContactField);
    take(kMethodField);
    take(kPaidField);
    return out;
}

// Sifts by id, place, cashier and total. Ids in `known`, or outside `within` when that is set, are
// out. A row without a readable id can still be ruled out by the other tests; if it passes them it
// is Unreadable, as it may be the sale but has no id to return.
RowFit rowFit(const QJsonObject &row, const ExpectedSale &e, const SaleEchoes &echoes)
{
    const auto id = json::wholeOpt(idOf(row));
    if (id && (e.known.contains(*id) || (e.within && !e.within->contains(*id))))
        return RowFit::No;
    if (otherPlace(row, e) || cashierFit(row, e, echoes).other)
        return RowFit::No;
    if (otherTotal(row, e.total))
        return RowFit::No;
    return id ? RowFit::May : RowFit::Unreadable;
}

QList<qint64> saleCandidates(const QJsonArray &rows, const ExpectedSale &e, bool *unreadable, const SaleEchoes &echoes)
{
    QList<qint64> ids;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        switch (rowFit(row, e, echoes)) {
        case RowFit::May:
            // May comes only with a readable id, so the optional holds a value here. A row listed
            // twice gives one candidate.
            if (const qint64 id = *json::wholeOpt(idOf(row)); !ids.contains(id))
                ids.append(id);
            break;
        case RowFit::Unreadable:
            // Only ever set to true, so the caller has to start it as false; a null pointer is
            // accepted.
            if (unreadable)
                *unreadable = true;
            break;
        case RowFit::No:
            break;
        }
    }
    return ids;
}

// Rules out first and collects doubts after. An early return leaves `fit` as constructed; only an
// order that passes the tests becomes Same or, with doubts, Doubtful. Doubts already collected
// stay in the verdict when a later field rules the order out, so `fit` has to be read first.
SaleVerdict judgeSale(const QJsonObject &order, const ExpectedSale &e, const SaleEchoes &echoes)
{
    SaleVerdict v;
    if (rowFit(order, e, echoes) != RowFit::May)
        return v;
    const QJsonValue items = order.value(QLatin1String("items"));
    // Lines are compared only when both sides have them: a record without items passes, but items
    // that are not an array do not.
    if (!e.lines.isEmpty() && json::isPresent(items) && (!items.isArray() || !sameSaleLines(items.toArray(), e.lines)))
        return v;
    const QJsonObject payment = order.value(QLatin1String("payment")).toObject();
    const QJsonValue reference = json::isPresent(payment.value(QLatin1String("reference_no")))
                                     ? payment.value(QLatin1String("reference_no"))
                                     : order.value(QLatin1String("reference_no"));
    if (e.referenceFixed && json::isPresent(reference) && trimmedText(reference) != e.referenceNo)
        return v;
    if (e.customerFixed) {
        const QJsonValue walkin = order.value(QLatin1String("walkin_name"));
        if (json::isPresent(walkin) && trimmedText(walkin) != e.walkinName)
            return v;
    }

    if (cashierFit(order, e, echoes).doubt)
        v.doubts.append(QStringLiteral("kasir"));
    for (const FormField *f : {&kContactField, &kMethodField, &kPaidField}) {
        const auto same = asSent(*f, order, e);
        if (!same || *same)
            continue;
        // One difference has two outcomes: when cash is sent and method#cash is known as echoed,
        // another stored method refuses the order; without that knowledge its label joins the
        // doubts.
        if (echoes.rulesOut(QLatin1String(f->name), e))
            return v;
        v.doubts.append(QLatin1String(f->label));
    }
    v.fit = v.doubts.isEmpty() ? SaleVerdict::Fit::Same : SaleVerdict::Fit::Doubtful;
    return v;
}

// Doubtful counts as no match, so a caller that wants to offer doubtful orders has to use
// judgeSale.
bool saleMatches(const QJsonObject &order, const ExpectedSale &e, const SaleEchoes &echoes)
{
    return judgeSale(order, e, echoes).fit == SaleVerdict::Fit::Same;
}

QString doubtReason(const QStringList &doubts, qsizetype rows)
{
    QStringList names = doubts;
    // Repeated labels are dropped before joining: kasir, pelanggan, kasir becomes "kasir dan
    // pelanggan", and three different labels read "kasir, pelanggan dan metode pembayaran".
    names.removeDuplicates();
    QString list = names.value(0);
    if (names.size() > 1)
        list = QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" dan ") + names.last();
    return QStringLiteral("Ada transaksi tersimpan yang sama dengan transaksi ini, kecuali %1 yang tercatat berbeda. "
                          "Server ini mungkin mencatat %1 dalam bentuknya sendiri, jadi bisa jadi %2. ")
               .arg(list, rows == 1 ? QStringLiteral("itu transaksi ini, atau transaksi lain")
                                    : QStringLiteral("salah satunya transaksi ini, atau semuanya transaksi lain"))
           + choosePrompt(rows);
}

// Pairs lines in any order, each sent line once, so two equal sent lines need two stored ones. An
// empty stored list is no match even against an empty sent one, which is why judgeSale asks only
// when lines were sent.
bool sameSaleLines(const QJsonArray &stored, const QJsonArray &sent)
{
    if (stored.size() != sent.size() || stored.isEmpty())
        return false;
    QList<bool> used(sent.size(), false);
    for (const QJsonValue &s : stored) {
        bool matched = false;
        for (qsizetype i = 0; i < sent.size() && !matched; ++i) {
            if (!used.at(i) && sameLine(s.toObject(), sent.at(i).toObject())) {
                used[i] = true;
                matched = true;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

} // namespace pos
