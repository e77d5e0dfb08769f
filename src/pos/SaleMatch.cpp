#include "SaleMatch.h"

#include "Json.h"
#include "ServerClock.h"

namespace pos {

namespace {

QString trimmedText(const QJsonValue &v)
{
    return json::text(v).trimmed();
}

// The stored time is before the write went out. Both are cut to the second first: the server
// stamps whole seconds, and the send time is an estimate never later than the true one.
bool madeBefore(const QJsonValue &createdAt, const QDateTime &sentAt, std::optional<int> zone)
{
    if (!sentAt.isValid())
        return false;
    const QDateTime at = ServerClock::parseRecordTime(createdAt, zone);
    if (!at.isValid())
        return false;
    const qint64 sentSec = sentAt.toSecsSinceEpoch();
    return at.toSecsSinceEpoch() < sentSec;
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
    const QJsonValue variantId = stored.value(QLatin1String("variant_id"));
    const QJsonValue variantName = stored.value(QLatin1String("variant_name"));
    if (json::isPresent(variantId)) {
        if (otherId(variantId, sent.value(QLatin1String("variant_id"))))
            return false;
    } else if (json::isPresent(variantName)) {
        const QJsonValue sentName = sent.value(QLatin1String("variant_name"));
        if (!json::isPresent(sentName) || trimmedText(variantName) != trimmedText(sentName))
            return false;
    }
    const QJsonValue qty = stored.value(QLatin1String("qty"));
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
        if (!otherAmount(v, expected))
            return false;
    }
    return carried;
}

QJsonValue idOf(const QJsonObject &row)
{
    return row.value(QLatin1String("id"));
}

QJsonValue moneyJson(const std::optional<Money> &m)
{
    return m ? m->toJson() : QJsonValue();
}

} // namespace

bool sameAmount(Money a, Money b)
{
    const Money gap = a - b;
    return Money::max(gap, -gap) < Money::fromRupiah(1);
}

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
            {QStringLiteral("known"), knownIds}};
}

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
    return e;
}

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
    e.contactId = json::wholeOpt(body.value(QLatin1String("contact_id")));
    e.walkinName = trimmedText(body.value(QLatin1String("walkin_name")));
    return e;
}

RowFit rowFit(const QJsonObject &row, const ExpectedSale &e)
{
    const auto id = json::wholeOpt(idOf(row));
    if (id && e.known.contains(*id))
        return RowFit::No;
    if (madeBefore(row.value(QLatin1String("created_at")), e.sentAt, e.recordZone))
        return RowFit::No;
    if (otherTotal(row, e.total))
        return RowFit::No;
    return id ? RowFit::May : RowFit::Unreadable;
}

QList<qint64> saleCandidates(const QJsonArray &rows, const ExpectedSale &e, bool *unreadable)
{
    QList<qint64> ids;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        switch (rowFit(row, e)) {
        case RowFit::May:
            if (const qint64 id = *json::wholeOpt(idOf(row)); !ids.contains(id))
                ids.append(id);
            break;
        case RowFit::Unreadable:
            if (unreadable)
                *unreadable = true;
            break;
        case RowFit::No:
            break;
        }
    }
    return ids;
}

bool saleMatches(const QJsonObject &order, const ExpectedSale &e)
{
    if (rowFit(order, e) != RowFit::May)
        return false;
    const QJsonValue items = order.value(QLatin1String("items"));
    if (!e.lines.isEmpty() && json::isPresent(items) && (!items.isArray() || !sameSaleLines(items.toArray(), e.lines)))
        return false;

    const QJsonObject payment = order.value(QLatin1String("payment")).toObject();
    const QJsonValue method = json::first(payment, {"method"});
    const QJsonValue storedMethod = json::isPresent(method) ? method : order.value(QLatin1String("payment_method"));
    if (!e.method.isEmpty() && json::isPresent(storedMethod)
        && trimmedText(storedMethod).compare(e.method, Qt::CaseInsensitive) != 0)
        return false;
    QJsonValue paid = payment.value(QLatin1String("paid_amount"));
    if (!json::isPresent(paid))
        paid = json::first(order, {"paid_amount", "payment_amount"});
    if (otherAmount(paid, e.paid))
        return false;
    const QJsonValue reference = json::isPresent(payment.value(QLatin1String("reference_no")))
                                     ? payment.value(QLatin1String("reference_no"))
                                     : order.value(QLatin1String("reference_no"));
    if (e.referenceFixed && json::isPresent(reference) && trimmedText(reference) != e.referenceNo)
        return false;

    if (e.customerFixed) {
        QJsonValue contact = order.value(QLatin1String("contact_id"));
        if (!json::isPresent(contact))
            contact = order.value(QLatin1String("contact")).toObject().value(QLatin1String("id"));
        if (json::isPresent(contact) && json::wholeOpt(contact) != e.contactId)
            return false;
        const QJsonValue walkin = order.value(QLatin1String("walkin_name"));
        if (json::isPresent(walkin) && trimmedText(walkin) != e.walkinName)
            return false;
    }
    return true;
}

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
