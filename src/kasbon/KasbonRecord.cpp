/*
 * Turns loosely shaped server rows into records with one fixed set of keys, then reads and changes
 * those records. recordFromRow builds the object, and the amount, label, goods and date readers
 * work from its keys. A repayment enters through applyRepayment, which moves the figures or, for a
 * pending entry, hands it to holdRepayment; undoRepayment takes it out again by its reference. The
 * functions that change a record work on their own copy and return it, so the caller has to store
 * the result. Marks of waiting writes come in as an argument and are only read.
 */
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "Json.h"
#include "UserRecord.h"

#include <QJsonArray>

namespace kasbon {

namespace {

// A customer text field: text as it is, a number as its digits; anything else cannot be read.
std::optional<QString> customerText(const QJsonValue &v, const QString &fallback)
{
    if (!json::isPresent(v))
        return fallback;
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return json::text(v);
    // A present boolean, list or object ends here, and recordFromRow then refuses the whole row
    // instead of using the fallback.
    return std::nullopt;
}

QString derivedStatus(Money remaining, Money paid)
{
    // What remains decides first, so a record of total 0 is "paid" although nothing was paid. With
    // 30000 left, a paid sum of 20000 gives "partial" and a paid sum of 0 gives "unpaid".
    if (!remaining.isPositive())
        return QStringLiteral("paid");
    return paid.isPositive() ? QStringLiteral("partial") : QStringLiteral("unpaid");
}

// json::text with a fallback made only when needed: local times cost a zone lookup each.
template <typename Fallback>
QString textOr(const QJsonValue &v, Fallback fallback)
{
    // An empty string counts as a value here, so it does not bring in the fallback; null, a
    // missing key, a list or an object does.
    if (v.isString() || v.isDouble() || v.isBool())
        return json::text(v);
    return fallback();
}

} // namespace

QString refOf(const QJsonObject &o)
{
    return json::text(o.value(kClientRef));
}

// Lists of thousands are redrawn on every keystroke; zone lookups are slow.
std::optional<QDate> leadingDay(QStringView text)
{
    text = text.trimmed();
    // The length has to be tested before the dashes, because the view is indexed at 4 and 7 and
    // later up to 9.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // The eight digit places of "yyyy-MM-dd". Testing each one keeps out signs, which toInt would
    // accept: "+3" as a month would read as 3.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit())
            return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Eight digits can still name no day: "2024-02-30" passes the tests above and is refused here.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString isoLocal(const QDateTime &t)
{
    // The text carries no zone, and parseIsoTime reads such a text as local time, so the two agree
    // as long as the machine's zone stays the same.
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The form with milliseconds, which isoLocal writes, is tried first; the plain ISO form is the
    // second attempt.
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QJsonObject> recordFromRow(const QJsonValue &rowValue, const QDateTime &now)
{
    if (!rowValue.isObject())
        return std::nullopt;
    const QJsonObject row = rowValue.toObject();
    const QJsonObject contact = row.value(QLatin1String("contact")).toObject();
    // A value in the nested contact wins over the flat keys: contact.name "Budi" beside
    // customer_name "Andi" gives "Budi". A contact that is no object reads as an empty one, so the
    // flat keys are used then.
    const auto fromContact = [&](const char *key, std::initializer_list<const char *> keys) {
        const QJsonValue c = contact.value(QLatin1String(key));
        return json::isPresent(c) ? c : json::first(row, keys);
    };

    const auto name = customerText(fromContact("name", {"customer_name", "contact_name", "name"}),
                                   QStringLiteral("Pelanggan Kasbon"));
    const auto phone = customerText(fromContact("phone", {"customer_phone", "contact_phone", "phone"}), QStringLiteral("-"));
    const QJsonValue avatar = fromContact("avatar", {"customer_avatar", "contact_avatar", "avatar"});
    // One unreadable customer field refuses the row. The avatar stays a JSON value up to here
    // because a missing one is stored as null, not as a fallback text.
    if (!name || !phone || (json::isPresent(avatar) && !avatar.isString()))
        return std::nullopt;

    QJsonArray items;
    const QJsonValue itemsValue = json::first(row, {"items", "order_items"});
    if (json::isPresent(itemsValue)) {
        // A missing list leaves the record with no items, but a present value of another type
        // refuses the row, as does a single item that is no object.
        if (!itemsValue.isArray())
            return std::nullopt;
        for (const QJsonValue &iv : itemsValue.toArray()) {
            if (!iv.isObject())
                return std::nullopt;
            const QJsonObject i = iv.toObject();
            // The quantity is stored as the row gave it, without conversion; readGoodsLine turns
            // it into a number later and takes 1 when it cannot. Only a missing quantity becomes 1
            // already here.
            const QJsonValue qty = json::first(i, {"quantity", "qty"});
            items.append(QJsonObject{
                {QStringLiteral("name"), json::text(json::first(i, {"item_name", "name", "product_name"}), QStringLiteral("Barang"))},
                {QStringLiteral("qty"), json::isPresent(qty) ? qty : QJsonValue(1)},
                {QStringLiteral("price"), json::money(json::first(i, {"unit_price", "price"})).toJson()}});
        }
    }

    const Money total = json::money(json::first(row, {"amount", "total_amount", "total", "grand_total"}));
    const Money paid = json::money(json::first(row, {"paid_amount", "total_paid", "amount_paid"}));
    const QJsonValue remainingValue = json::first(row, {"remaining", "remaining_amount", "total_remaining"});
    Money remaining = total - paid;
    // A readable remaining sum from the row is taken as it stands, even if it differs from total
    // minus paid. Without one, total 50000 and paid 20000 give 30000. One that is present but
    // unreadable also falls back to the difference, floored at zero.
    if (json::isPresent(remainingValue)) {
        const auto read = json::moneyOpt(remainingValue);
        remaining = read ? *read : Money::max(remaining, Money());
    }
    const QJsonValue statusValue = row.value(QLatin1String("status"));
    const QJsonValue idValue = row.value(QLatin1String("id"));
    const QJsonValue invoice = json::first(row, {"kasbon_number", "invoice_no", "order_number"});
    const QJsonValue contactId = row.value(QLatin1String("contact_id"));
    const QJsonValue repayments = json::first(row, {"repayments", "payments"});

    // Each key in this list is written whatever the row held, with null for a missing contact or
    // avatar, so readers meet one shape. Missing dates are made from `now`: on 5 March the default
    // due date is 12 March.
    QJsonObject record{
        {QStringLiteral("id"), json::isPresent(idValue) ? json::text(idValue)
                                                        : QStringLiteral("KB-") + QString::number(now.toMSecsSinceEpoch())},
        {QStringLiteral("invoice_no"), json::isPresent(invoice) ? invoice : QJsonValue(QStringLiteral("INV-KASBON"))},
        {QStringLiteral("contact_id"), json::isPresent(contactId) ? contactId : QJsonValue()},
        {QStringLiteral("customer_name"), *name},
        {QStringLiteral("customer_phone"), *phone},
        {QStringLiteral("customer_avatar"), json::isPresent(avatar) ? avatar : QJsonValue()},
        {QStringLiteral("total_amount"), total.toJson()},
        {QStringLiteral("paid_amount"), paid.toJson()},
        {QStringLiteral("remaining_amount"), remaining.toJson()},
        {QStringLiteral("status"), json::isPresent(statusValue) ? json::text(statusValue) : derivedStatus(remaining, paid)},
        {QStringLiteral("created_at"), textOr(json::first(row, {"kasbon_date", "created_at"}), [&] { return isoLocal(now); })},
        {QStringLiteral("due_date"), textOr(row.value(QLatin1String("due_date")), [&] { return isoLocal(now.addDays(7)); })},
        {QStringLiteral("notes"), json::text(json::first(row, {"notes", "remark"}), QString())},
        {QStringLiteral("items"), items},
        {QStringLiteral("repayments"), repayments.isArray() ? repayments : QJsonArray()}};
    if (const QString r = refOf(row); !r.isEmpty())
        record.insert(kClientRef, r);
    // The record has notes and a due date in any case by now, so this list is the only trace of
    // which ones came from the row. A "remark" counts as notes, and the key is left out when
    // neither was there.
    QJsonArray carried;
    if (json::isPresent(json::first(row, {"notes", "remark"})))
        carried.append(QStringLiteral("notes"));
    if (json::isPresent(row.value(QLatin1String("due_date"))))
        carried.append(QStringLiteral("due_date"));
    if (!carried.isEmpty())
        record.insert(kCarried, carried);
    return record;
}

Money amountOf(const QJsonObject &record, const QString &key)
{
    return json::money(record.value(key));
}

Money remainingOf(const QJsonObject &record)
{
    return amountOf(record, QStringLiteral("remaining_amount"));
}

bool isPending(const QJsonObject &entry)
{
    return entry.value(kSyncStatus).toString() == kPending;
}

bool hasPendingRepayment(const QJsonObject &record)
{
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (isPending(p.toObject()))
            return true;
    return false;
}

bool isUnsure(const QJsonObject &entry)
{
    // The sent flag alone is not enough: an entry that keeps it after its status is no longer
    // pending is not unsure.
    return isPending(entry) && entry.value(kWentOut).toBool();
}

QJsonValue markOf(const MarkBook &marks, const QJsonObject &entry, const QString &key)
{
    const QString ref = refOf(entry);
    // An entry without a reference, a reference without marks and marks without this key all give
    // undefined, so callers need to handle one answer only.
    if (ref.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const auto m = marks.constFind(ref);
    return m == marks.cend() ? QJsonValue(QJsonValue::Undefined) : m->value(key);
}

bool isHeld(const QJsonObject &entry, const MarkBook &marks)
{
    // A pending write that went out is held once its look-alike mark is above zero: a mark of 2
    // holds it, a mark of 0 does not. A write that never left is not held, whatever its marks say.
    return isUnsure(entry) && json::whole(markOf(marks, entry, kLookAlikes)) > 0;
}

QString pendingLabel(const QJsonObject &entry)
{
    if (!isPending(entry))
        return QString();
    return isUnsure(entry) ? QStringLiteral("BELUM PASTI") : QStringLiteral("BELUM TERKIRIM");
}

QString recordPendingLabel(const QJsonObject &record)
{
    QString label = pendingLabel(record);
    // The first label found stays unless a later repayment is unsure. A record labelled "BELUM
    // TERKIRIM" with one unsure repayment ends as "BELUM PASTI", and a repayment that is merely
    // unsent cannot turn it back.
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QString l = pendingLabel(p.toObject()); !l.isEmpty() && (label.isEmpty() || isUnsure(p.toObject())))
            label = l; // "BELUM PASTI" says more than "BELUM TERKIRIM"
    return label;
}

QJsonObject applyRepayment(QJsonObject record, const QJsonObject &entry)
{
    // A pending entry leaves the figures and the status alone. Its status_before is dropped
    // because an entry that already has one keeps it below; without it, a later settled
    // application notes the status it finds then.
    if (isPending(entry)) {
        QJsonObject waiting = entry;
        waiting.remove(kStatusBefore);
        return holdRepayment(record, waiting);
    }
    const Money amount = json::money(entry.value(QLatin1String("amount")));
    // With 30000 remaining and 20000 paid, an amount of 10000 gives 20000 and 30000 and the status
    // "partial"; an amount of 30000 leaves 0 and gives "paid".
    const Money left = remainingOf(record) - amount;
    const Money paid = amountOf(record, QStringLiteral("paid_amount")) + amount;
    QJsonObject e = entry;
    // This has to run before the status is overwritten further down, since undoRepayment restores
    // the record's status from here.
    if (!e.contains(kStatusBefore))
        e.insert(kStatusBefore, record.value(QLatin1String("status")));
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    repayments.prepend(e);
    record.insert(QStringLiteral("paid_amount"), paid.toJson());
    record.insert(QStringLiteral("remaining_amount"), left.toJson());
    record.insert(QStringLiteral("status"), left.isPositive() ? QStringLiteral("partial") : QStringLiteral("paid"));
    record.insert(QStringLiteral("repayments"), repayments);
    return record;
}

QJsonObject undoRepayment(QJsonObject record, const QString &clientRef, const MarkBook &marks)
{
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    for (qsizetype i = 0; i < repayments.size(); ++i) {
        const QJsonObject e = repayments.at(i).toObject();
        // Entries without a reference read as "", so an empty clientRef is made to match nothing;
        // otherwise it would remove the first of them.
        if (clientRef.isEmpty() || refOf(e) != clientRef)
            continue;
        // The entry leaves the list whether or not it counted in the figures. Removing inside the
        // loop does not upset the index, because both ways on from here end the loop; only the
        // first match is undone.
        repayments.removeAt(i);
        record.insert(QStringLiteral("repayments"), repayments);
        if (!countedInFigures(e, marks))
            break; // it never changed the figures
        const Money amount = json::money(e.value(QLatin1String("amount")));
        // The reverse of applyRepayment: 20000 remaining and 30000 paid go back to 30000 and 20000
        // for an amount of 10000. The status returns to the one noted on the entry, or is derived
        // from the restored figures, here "partial".
        const Money left = remainingOf(record) + amount;
        const Money paid = amountOf(record, QStringLiteral("paid_amount")) - amount;
        record.insert(QStringLiteral("paid_amount"), paid.toJson());
        record.insert(QStringLiteral("remaining_amount"), left.toJson());
        record.insert(QStringLiteral("status"), json::isPresent(e.value(kStatusBefore)) ? e.value(kStatusBefore)
                                                                                        : QJsonValue(derivedStatus(left, paid)));
        break;
    }
    return record;
}

QJsonObject holdRepayment(QJsonObject record, const QJsonObject &entry)
{
    // Neither the amounts nor the status are touched, and the list is not searched for an entry
    // with the same reference.
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    repayments.prepend(entry);
    record.insert(QStringLiteral("repayments"), repayments);
    return record;
}

GoodsLine readGoodsLine(const QJsonValue &value)
{
    // A value that is no object reads as an empty one and still gives a line, named "Barang" with
    // quantity 1. The amount is computed, not read from the item: 2.5 at 4000 gives 10000.
    const QJsonObject o = value.toObject();
    GoodsLine line;
    line.name = json::text(json::first(o, {"name", "item_name", "product_name"}), QStringLiteral("Barang"));
    const auto qty = json::numberOpt(json::first(o, {"qty", "quantity"}));
    line.qty = qty ? *qty : 1;
    line.unitPrice = json::money(json::first(o, {"price", "unit_price"}));
    line.amount = line.unitPrice.times(line.qty);
    return line;
}

QList<GoodsLine> goodsLines(const QJsonObject &record)
{
    QList<GoodsLine> lines;
    for (const QJsonValue &v : record.value(QLatin1String("items")).toArray())
        lines.append(readGoodsLine(v));
    return lines;
}

QString qtyText(double qty)
{
    return json::numberText(qty);
}

QString cashierName(const QJsonObject &user)
{
    // An empty text counts as missing at each step, so the next source is tried until one has
    // something to show.
    if (const QString full = employeeFullName(user); !full.isEmpty())
        return full;
    for (const char *key : {"name", "username"})
        if (const QString t = json::text(user.value(QLatin1String(key))); !t.isEmpty())
            return t;
    return QStringLiteral("Kasir");
}

QString formatDate(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("-");
    const auto t = parseIsoTime(text);
    if (!t)
        return text;
    // The move to local time comes before the date is taken: "2024-03-05T20:00:00Z" shows as
    // 6/3/2024 on a till at UTC+7.
    return t->toLocalTime().date().toString(QStringLiteral("d/M/yyyy"));
}

std::optional<QDate> dueDay(const QJsonObject &record)
{
    const QString text = json::text(record.value(QLatin1String("due_date")));
    // The whole text has to read as a time before its first ten characters are used.
    // "2024-03-05T20:00:00Z" stays 5 March here in any zone, while formatDate may show the 6th.
    if (!parseIsoTime(text))
        return std::nullopt;
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate); // the date as written, not moved by a zone
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace kasbon
