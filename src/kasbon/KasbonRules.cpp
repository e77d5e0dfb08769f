/*
 * Reads the server's kasbon rows into one record shape and derives from it the lists, totals,
 * customer groups and labels, and what became of each write. recordFromRow makes the records;
 * factsOf reads each once, and filtering, summing and grouping loop over those facts. Repayments
 * go onto a record through applyRepayment or holdRepayment and come off through undoRepayment.
 * mergeFetched joins a fresh server list with the cached one, where unanswered writes live as
 * entries marked pending. Nothing is remembered between calls: all state is in the JSON passed in
 * and returned.
 */
#include "KasbonRules.h"
#include "KasbonWaiting.h"
#include "ApiResult.h"
#include "Format.h"
#include "Json.h"
#include "UserRecord.h"

#include <QLocale>

#include <QHash>
#include <algorithm>

namespace kasbon {

namespace {

// A customer text field: text as it is, a number as its digits; anything else cannot be read.
std::optional<QString> customerText(const QJsonValue &v, const QString &fallback)
{
    // An absent field takes the fallback, while a present one of the wrong kind gives nullopt,
    // which makes recordFromRow refuse the whole row.
    if (!json::isPresent(v))
        return fallback;
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return json::text(v);
    return std::nullopt;
}

QString ref(const QJsonObject &o)
{
    // Empty text means the entry carries no reference; undoRepayment, mergeFetched and
    // unsentWrites test for that, since two entries without one must not be taken for the same
    // write.
    return json::text(o.value(kClientRef));
}

QString derivedStatus(Money remaining, Money paid)
{
    // What is left decides before what was paid, so a note of zero is "paid" even with no payment.
    // With 75,000 left, 25,000 paid gives "partial" and 0 paid gives "unpaid".
    if (!remaining.isPositive())
        return QStringLiteral("paid");
    return paid.isPositive() ? QStringLiteral("partial") : QStringLiteral("unpaid");
}

// The calendar day a time text starts with ("yyyy-MM-dd..."), read without parsing the whole
// time: zone offsets run from -12 to +14 hours, so the instant's local day here lies within two
// days of it. Lists of thousands are redrawn on every keystroke; zone lookups are slow.
std::optional<QDate> leadingDay(QStringView text)
{
    text = text.trimmed();
    // The length is tested first because the fixed positions below are indexed without further
    // checks.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit())
            return std::nullopt;
    const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Digits in the right places can still name no day, such as 2024-02-31; that gives nullopt and
    // leaves the text to the caller's full parse.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// "yyyy-MM-ddTHH:mm:ss[.zzz][Z|±HH:mm]", the form the server and this cache write, read by
// hand: QDateTime's parser costs microseconds a row. Anything else is left to it (nullopt).
// Holds the day as written and, with a zone, the instant in ms since the epoch.
struct QuickTime
{
    // The day exactly as written, not moved to the local zone; it decides only when the text names
    // no zone.
    QDate day;
    // Empty when the text ends without a zone, in which case the time is taken as local and
    // compared by its day.
    std::optional<qint64> utcMs;
};

std::optional<QuickTime> quickIsoTime(QStringView t)
{
    // Gives -1 for a non-digit or a position past the end, so callers can read first and check the
    // sign afterwards.
    const auto digits = [&](qsizetype at, qsizetype n) -> int {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
                return -1;
            v = v * 10 + (t[i].unicode() - '0');
        }
        return v;
    };
    if (t.size() < 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2), mi = digits(14, 2),
              sec = digits(17, 2);
    // Values out of range are not corrected here; a second of 60, for instance, goes to the slower
    // parser.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    const QDate day(y, mo, d);
    if (!day.isValid())
        return std::nullopt;
    qsizetype at = 19;
    int ms = 0;
    if (at < t.size() && t[at] == u'.') {
        ms = digits(at + 1, 3);
        // Exactly three fraction digits are read as milliseconds. ".12" or ".1234" would need
        // scaling, so either is handed over.
        if (ms < 0 || (at + 4 < t.size() && t[at + 4].isDigit()))
            return std::nullopt;
        // Steps past the point and its three digits, to where a zone may begin.
        at += 4;
    }
    // The text ended without a zone, so no instant can be told without a zone lookup; only the day
    // is given.
    if (at == t.size())
        return QuickTime{day, std::nullopt};
    qint64 offsetMin = 0;
    if (t[at] == u'Z' && at + 1 == t.size()) {
        // A "Z" counts only as the last character; anything after it falls through to the refusal
        // below.
        offsetMin = 0;
    } else if ((t[at] == u'+' || t[at] == u'-') && at + 6 == t.size() && t[at + 3] == u':') {
        const int oh = digits(at + 1, 2), om = digits(at + 4, 2);
        if (oh < 0 || om < 0 || oh > 14 || om > 59)
            return std::nullopt;
        // The minutes take the sign of the whole offset: "+07:00" gives 420 and "-03:30" gives
        // -210.
        offsetMin = (t[at] == u'-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    // Counts the written time as if it were UTC and then takes the offset off. For
    // 1970-01-02T07:00:00+07:00 that is 1 day and 7 hours, 111,600,000 ms, less 25,200,000, which
    // leaves 86,400,000: one day after the epoch.
    const qint64 epochDays = day.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const qint64 local = ((epochDays * 24 + h) * 60 + mi) * 60'000LL + sec * 1000LL + ms;
    return QuickTime{day, local - offsetMin * 60'000LL};
}

// json::text with a fallback made only when needed: local times cost a zone lookup each.
template <typename Fallback>
QString textOr(const QJsonValue &v, Fallback fallback)
{
    // The kinds that json::text is asked to read are listed here, so null, an array or an object
    // reaches the fallback.
    if (v.isString() || v.isDouble() || v.isBool())
        return json::text(v);
    return fallback();
}

} // namespace

QString isoLocal(const QDateTime &t)
{
    // The text names no zone, so parseIsoTime reads it back as local time, and quickIsoTime gives
    // its day without an instant.
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Milliseconds are tried first and the plain ISO form second. Text without a zone becomes
    // local time, which overdueAt and summarise rely on.
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QJsonObject> recordFromRow(const QJsonValue &rowValue, const QDateTime &now)
{
    // A row is refused whole when it is no object, when its name, phone or avatar is of an
    // unreadable kind, or when its goods are not a list of objects. Other missing fields get
    // defaults instead.
    if (!rowValue.isObject())
        return std::nullopt;
    const QJsonObject row = rowValue.toObject();
    // A missing contact becomes an empty object, so each lookup below falls through to the flat
    // fields.
    const QJsonObject contact = row.value(QLatin1String("contact")).toObject();
    const auto fromContact = [&](const char *key, std::initializer_list<const char *> keys) {
        const QJsonValue c = contact.value(QLatin1String(key));
        // The nested contact wins over the row's own fields, whose names are tried in the order
        // given.
        return json::isPresent(c) ? c : json::first(row, keys);
    };

    const auto name = customerText(fromContact("name", {"customer_name", "contact_name", "name"}),
                                   QStringLiteral("Pelanggan Kasbon"));
    const auto phone = customerText(fromContact("phone", {"customer_phone", "contact_phone", "phone"}), QStringLiteral("-"));
    const QJsonValue avatar = fromContact("avatar", {"customer_avatar", "contact_avatar", "avatar"});
    if (!name || !phone || (json::isPresent(avatar) && !avatar.isString()))
        return std::nullopt;

    QJsonArray items;
    const QJsonValue itemsValue = json::first(row, {"items", "order_items"});
    if (json::isPresent(itemsValue)) {
        // One unreadable item refuses the whole row; skipping it would show a note whose goods do
        // not add up to its total.
        if (!itemsValue.isArray())
            return std::nullopt;
        for (const QJsonValue &iv : itemsValue.toArray()) {
            if (!iv.isObject())
                return std::nullopt;
            const QJsonObject i = iv.toObject();
            // The quantity is kept as the JSON value it came as and becomes 1 when absent;
            // readGoodsLine turns it into a number later.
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
    // The difference is used as it is when the row names no remaining amount: a total of 50,000
    // with 20,000 paid leaves 30,000.
    Money remaining = total - paid;
    if (json::isPresent(remainingValue)) {
        // A remaining amount the server gives wins over the difference, even if the two disagree.
        // One that is present but unreadable falls back to the difference, not below zero.
        const auto read = json::moneyOpt(remainingValue);
        remaining = read ? *read : Money::max(remaining, Money());
    }
    const QJsonValue statusValue = row.value(QLatin1String("status"));
    const QJsonValue idValue = row.value(QLatin1String("id"));
    const QJsonValue invoice = json::first(row, {"kasbon_number", "invoice_no", "order_number"});
    const QJsonValue contactId = row.value(QLatin1String("contact_id"));
    const QJsonValue repayments = json::first(row, {"repayments", "payments"});

    // From here on the record has one set of keys, whichever names the row used. The server's
    // status is kept when given and derived otherwise; a missing creation time becomes `now`, and
    // a missing due date seven days after it.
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
    // An echoed reference is what lets mergeFetched settle the waiting write for certain instead
    // of by likeness.
    if (const QString r = ref(row); !r.isEmpty())
        record.insert(kClientRef, r);
    // Defaults above fill in notes and due date, so afterwards nobody could tell them from the
    // server's words. This list names the ones the row really gave, and createLooksLike compares
    // only those.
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
    // The stored figure, with repayments that are held beside the figures not taken off.
    return amountOf(record, QStringLiteral("remaining_amount"));
}

namespace {

bool overdueAt(Money remaining, const QString &dueText, const QDateTime &now)
{
    // A note with nothing left is never overdue, whatever its date.
    if (!remaining.isPositive())
        return false;
    // Days clearly before or after today decide without the zone.
    if (const auto day = leadingDay(dueText)) {
        // Positive when the due day lies before today. With today 10 June, a due day of 7 June
        // gives 3 and is overdue, 13 June gives -3 and is not, and the days between go on to the
        // exact comparison.
        const qint64 days = day->daysTo(now.date());
        if (days >= 3)
            return true;
        if (days <= -3)
            return false;
    }
    const auto due = parseIsoTime(dueText);
    // A due text that cannot be read counts as not overdue.
    return due && *due < now;
}

bool passes(const RecordFacts &f, const QString &search, const QString &filter, const QDateTime &now)
{
    // The search matches any part of the name, phone or invoice number, without regard to case; an
    // empty search lets each record through to the filter.
    if (!search.isEmpty() && !f.name.contains(search, Qt::CaseInsensitive)
        && !f.phone.contains(search, Qt::CaseInsensitive) && !f.invoice.contains(search, Qt::CaseInsensitive))
        return false;
    const bool left = f.remaining.isPositive();
    // What is left is checked along with the status, so a note still called "unpaid" with nothing
    // left appears under "paid" and not here.
    if (filter == QLatin1String("unpaid"))
        return left && f.status == QLatin1String("unpaid");
    if (filter == QLatin1String("partial"))
        return left && f.status == QLatin1String("partial");
    if (filter == QLatin1String("paid"))
        return !left || f.status == QLatin1String("paid");
    if (filter == QLatin1String("overdue"))
        return overdueAt(f.remaining, f.due, now);
    // A filter name not known here, the empty one included, passes the record.
    return true;
}

} // namespace

RecordFacts factsOf(const QJsonObject &record)
{
    RecordFacts f;
    const QJsonValue name = record.value(QLatin1String("customer_name"));
    f.name = json::text(name);
    // Tells a name that is missing or of the wrong kind from one that is truly empty;
    // groupByCustomer gives only the former its default name.
    f.nameReadable = name.isString() || name.isDouble() || name.isBool();
    f.phone = json::text(record.value(QLatin1String("customer_phone")));
    f.invoice = json::text(record.value(QLatin1String("invoice_no")));
    // Lower case, because passes compares it with lower-case words; a record without a status is
    // taken as unpaid.
    f.status = json::text(record.value(QLatin1String("status")), QStringLiteral("unpaid")).toLower();
    f.due = json::text(record.value(QLatin1String("due_date")));
    f.total = amountOf(record, QStringLiteral("total_amount"));
    f.paid = amountOf(record, QStringLiteral("paid_amount"));
    f.remaining = remainingOf(record);
    f.sample = record.value(kIsSample).toBool();
    f.pending = isPending(record);
    f.unsure = isUnsure(record);
    // Set by the record's own state only. A held repayment does not hide its note, while a pending
    // or unsure one does mark it, as the loop below shows.
    f.held = isHeld(record);
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray()) {
        if (!p.isObject())
            continue;
        const QJsonObject e = p.toObject();
        f.pending = f.pending || isPending(e);
        f.unsure = f.unsure || isUnsure(e);
        // Such an amount is not yet in the paid and remaining figures. It is also kept out of
        // `repayments`, so summarise does not count it as taken today.
        if (!countedInFigures(e)) {
            f.waiting += json::money(e.value(QLatin1String("amount"))); // beside the figures until settled
            continue;
        }
        f.repayments.append({json::text(e.value(QLatin1String("created_at"))), json::money(e.value(QLatin1String("amount")))});
    }
    return f;
}

QList<RecordFacts> factsOf(const QJsonArray &records)
{
    QList<RecordFacts> out;
    out.reserve(records.size());
    // A value that is no object still adds an entry, which keeps each position equal to its
    // record's; matchingRecords and groupByCustomer index by it.
    for (const QJsonValue &v : records)
        out.append(factsOf(v.toObject()));
    return out;
}

bool isOverdue(const QJsonObject &record, const QDateTime &now)
{
    return overdueAt(remainingOf(record), json::text(record.value(QLatin1String("due_date"))), now);
}

bool passesFilter(const QJsonObject &record, const QString &search, const QString &filter, const QDateTime &now)
{
    // Looks only at search and filter; leaving out held records is the work of matchingRecords.
    return passes(factsOf(record), search, filter, now);
}

QList<qsizetype> matchingRecords(const QList<RecordFacts> &facts, const QString &search, const QString &filter,
                                 const QDateTime &now)
{
    // The result holds positions in `facts`, in the same order, so callers can pick from the
    // parallel record array.
    QList<qsizetype> out;
    for (qsizetype i = 0; i < facts.size(); ++i)
        if (!facts.at(i).held && passes(facts.at(i), search, filter, now))
            out.append(i);
    return out;
}

QJsonArray filterRecords(const QJsonArray &records, const QString &search, const QString &filter, const QDateTime &now)
{
    QJsonArray out;
    for (const qsizetype i : matchingRecords(factsOf(records), search, filter, now))
        out.append(records.at(i));
    return out;
}

Summary summarise(const QJsonArray &records, const QDate &today)
{
    return summarise(factsOf(records), today);
}

Summary summarise(const QList<RecordFacts> &records, const QDate &today)
{
    Summary s;
    QSet<QString> debtors;
    // Today as instants, found once: a local time is compared by its date, a zoned one by the
    // instant, so no entry needs a zone lookup of its own.
    const qint64 dayStart = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
    // The start of the next local day is excluded. Asking for it by date rather than adding 24
    // hours keeps days right when the clocks change.
    const qint64 dayEnd = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    const auto onToday = [&](const QDateTime &at) {
        if (at.timeSpec() == Qt::LocalTime)
            return at.date() == today;
        const qint64 ms = at.toMSecsSinceEpoch();
        return ms >= dayStart && ms < dayEnd;
    };
    for (const RecordFacts &r : records) {
        // A held record may be the same debt as a row the server already lists, so counting it
        // could count that debt twice.
        if (r.held)
            continue;
        // Debtors are counted by name, notes one by one: two open notes of 30,000 and 20,000 under
        // the name Budi add 2 to unpaidCount, 50,000 to totalDebt and 1 to debtorCount. A note
        // without a name adds to the first two only.
        if (r.remaining.isPositive()) {
            ++s.unpaidCount;
            s.totalDebt += r.remaining;
            if (!r.name.isEmpty())
                debtors.insert(r.name);
        }
        // This runs for paid-off notes as well, since the payment that closed one may have been
        // taken today.
        for (const RecordFacts::Repayment &p : r.repayments) {
            if (const auto day = leadingDay(p.at); day && qAbs(day->daysTo(today)) > 2)
                continue; // not today in any zone
            bool counts = false;
            // The quick reader handles the usual form and the full parser gets the rest; a time
            // neither can read is not counted.
            if (const auto quick = quickIsoTime(QStringView(p.at).trimmed()))
                counts = quick->utcMs ? (*quick->utcMs >= dayStart && *quick->utcMs < dayEnd) : quick->day == today;
            else if (const auto at = parseIsoTime(p.at))
                counts = onToday(*at);
            if (counts)
                s.todayRepayments += p.amount;
        }
    }
    s.debtorCount = int(debtors.size());
    return s;
}

bool isPending(const QJsonObject &entry)
{
    // The state is read from this entry alone; a record with a pending repayment is not pending by
    // that.
    return entry.value(kSyncStatus).toString() == kPending;
}

bool hasPendingRepayment(const QJsonObject &record)
{
    // Refused and settled repayments are passed over; one pending entry is enough.
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (isPending(p.toObject()))
            return true;
    return false;
}

bool isUnsure(const QJsonObject &entry)
{
    // Pending and already sent, so the server may or may not have it. A pending write that never
    // went out is certain to be missing there.
    return isPending(entry) && entry.value(kWentOut).toBool();
}

bool isHeld(const QJsonObject &entry)
{
    // Look-alikes count only on a write that went out. Such an entry stays out of lists, groups
    // and totals until the matter is decided.
    return isUnsure(entry) && json::whole(entry.value(kLookAlikes)) > 0;
}

QString pendingLabel(const QJsonObject &entry)
{
    // Anything not pending, refused entries included, gets empty text, which callers take as
    // nothing to show.
    if (!isPending(entry))
        return QString();
    return isUnsure(entry) ? QStringLiteral("BELUM PASTI") : QStringLiteral("BELUM TERKIRIM");
}

QString recordPendingLabel(const QJsonObject &record)
{
    QString label = pendingLabel(record);
    // The record's own label is the start; a repayment's replaces it when there is none yet or
    // when that repayment is unsure. So a note with one unsent and one unsure repayment reads
    // "BELUM PASTI" in either order.
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QString l = pendingLabel(p.toObject()); !l.isEmpty() && (label.isEmpty() || isUnsure(p.toObject())))
            label = l; // "BELUM PASTI" says more than "BELUM TERKIRIM"
    return label;
}

namespace {

// A name (or notes) as people type it: case and runs of spaces do not tell two apart.
QString nameKey(const QJsonValue &v)
{
    // " Budi  Santoso" and "budi santoso" both become "budi santoso".
    return json::text(v).simplified().toCaseFolded();
}

// A phone by its digits ("0812-1" and "08121" are one number); "-" is none.
QString phoneKey(const QJsonValue &v)
{
    QString digits;
    for (const QChar c : json::text(v))
        if (c.isDigit())
            digits.append(c);
    return digits;
}

QSet<QString> textSet(const QJsonValue &v)
{
    // A missing or non-array value gives an empty set, so a write that recorded nothing seen
    // before has no row excluded on that account.
    QSet<QString> out;
    for (const QJsonValue &x : v.toArray())
        out.insert(json::text(x));
    return out;
}

// One payment of a listed note, told apart from the others by its id, else by what it says.
QString paymentKey(const QJsonObject &p)
{
    // Without an id the key is amount, method and creation time joined by bars, so two such
    // payments alike in all three share one key.
    const QString id = json::text(p.value(QLatin1String("id")));
    if (!id.isEmpty())
        return id;
    return json::money(p.value(QLatin1String("amount"))).toPlainText() + u'|' + json::text(p.value(QLatin1String("payment_method")))
           + u'|' + json::text(p.value(QLatin1String("created_at")));
}

} // namespace

bool createLooksLike(const QJsonObject &pending, const QJsonObject &row)
{
    // The total has to match to the cent before anything else is considered.
    if (amountOf(pending, QStringLiteral("total_amount")) != amountOf(row, QStringLiteral("total_amount")))
        return false;
    const QJsonValue ownContact = pending.value(QLatin1String("contact_id"));
    const QJsonValue rowContact = row.value(QLatin1String("contact_id"));
    // Contact ids decide only if both sides have one, and are compared as text. Otherwise name and
    // phone must both agree, and a row with the same name but another number is no match.
    if (json::isPresent(ownContact) && json::isPresent(rowContact)) {
        if (json::text(ownContact) != json::text(rowContact))
            return false;
    } else if (nameKey(pending.value(QLatin1String("customer_name"))) != nameKey(row.value(QLatin1String("customer_name")))
               || phoneKey(pending.value(QLatin1String("customer_phone"))) != phoneKey(row.value(QLatin1String("customer_phone")))) {
        return false;
    }
    // What was sent, where the row says it. Whether it is new is told by the list read before
    // the send, never by its day: the server's clock and zone are not the till's.
    const QJsonArray carried = row.value(kCarried).toArray();
    if (carried.contains(QJsonValue(QStringLiteral("notes")))
        && nameKey(row.value(QLatin1String("notes"))) != nameKey(pending.value(QLatin1String("notes"))))
        return false;
    if (carried.contains(QJsonValue(QStringLiteral("due_date")))) {
        // By its day, a day either way: a server in another zone may keep midnight as the day before.
        const auto theirs = leadingDay(json::text(row.value(QLatin1String("due_date"))));
        const auto ours = leadingDay(json::text(pending.value(QLatin1String("due_date"))));
        // A due date sent as 2024-05-02 and listed as 2024-05-01T17:00:00Z is one day apart by its
        // written days and still matches; two days apart does not. If either day is unreadable,
        // the date is not held against the row.
        if (theirs && ours && qAbs(theirs->daysTo(*ours)) > 1)
            return false;
    }
    return true;
}

QJsonArray lookAlikeIds(const QJsonArray &records, const QJsonObject &pending)
{
    QJsonArray ids;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        // Pending records are this machine's own waiting writes and samples are no real debt, so
        // neither can be the server's copy of `pending`.
        if (!isPending(r) && !r.value(kIsSample).toBool() && createLooksLike(pending, r))
            ids.append(json::text(r.value(QLatin1String("id"))));
    }
    return ids;
}

QJsonArray listedPaymentKeys(const QJsonObject &record)
{
    // The keys are bare, without the note's id, which is the form paymentCandidates compares
    // kSeenBefore with. Pending repayments are left out because the server has not listed them.
    QJsonArray keys;
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (p.isObject() && !isPending(p.toObject()))
            keys.append(paymentKey(p.toObject()));
    return keys;
}

Money serverPaid(const QJsonObject &record)
{
    // Begins with the stored paid amount and takes off pending repayments that were counted into
    // it. Those held beside the figures were never added, so subtracting them would make the sum
    // too small.
    Money paid = amountOf(record, QStringLiteral("paid_amount"));
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QJsonObject e = p.toObject(); isPending(e) && countedInFigures(e))
            paid -= json::money(e.value(QLatin1String("amount")));
    return paid;
}

Money listedPaid(const QJsonObject &record, const QJsonArray &keys)
{
    // Here the keys do carry the note's id, as paymentCandidates writes them, so payments of other
    // notes in `keys` add nothing. The "/paid" marks name no listed payment and so match by key
    // only if a payment has that very id.
    const QString prefix = json::text(record.value(QLatin1String("id"))) + u'/';
    Money sum;
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QJsonObject e = p.toObject(); p.isObject() && !isPending(e) && keys.contains(QJsonValue(prefix + paymentKey(e))))
            sum += json::money(e.value(QLatin1String("amount")));
    return sum;
}

QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QDateTime &now)
{
    return groupByCustomer(records, factsOf(records), now);
}

QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QList<RecordFacts> &facts, const QDateTime &now)
{
    // Facts are matched to records by position. Lists of different length cannot be trusted to
    // line up, so the facts are read again from the records.
    if (facts.size() != records.size())
        return groupByCustomer(records, now);
    QList<CustomerGroup> groups;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const RecordFacts &f = facts.at(i);
        if (f.held)
            continue;
        const QString phone = f.phone.trimmed();
        const QString name = (f.nameReadable ? f.name : QStringLiteral("Pelanggan Kasbon")).trimmed();
        // The phone is the key when there is one, else the name in lower case. "Budi" and "budi"
        // without phones form one group, while a "Budi" with a number gets a group of his own.
        const QString key = (!phone.isEmpty() && phone != QLatin1String("-")) ? phone : name.toLower();
        auto at = index.constFind(key);
        if (at == index.cend()) {
            // The first record met gives the group its name, phone and avatar; later ones add only
            // to figures, flags and invoices.
            CustomerGroup g;
            g.key = key;
            g.customerName = name;
            g.customerPhone = phone.isEmpty() ? QStringLiteral("-") : phone;
            g.customerAvatar = records.at(i).toObject().value(QLatin1String("customer_avatar"));
            // A position is stored rather than a pointer, because appending to `groups` can move
            // its elements.
            at = index.insert(key, groups.size());
            groups.append(g);
        }
        CustomerGroup &g = groups[*at];
        // Waiting amounts are summed apart from paid and remaining, so the totals stay what the
        // records say until the writes settle.
        g.totalDebt += f.total;
        g.totalPaid += f.paid;
        g.totalRemaining += f.remaining;
        g.totalWaiting += f.waiting;
        ++g.kasbonCount;
        if (f.remaining.isPositive())
            ++g.unpaidCount;
        g.hasOverdue = g.hasOverdue || overdueAt(f.remaining, f.due, now);
        g.isSample = g.isSample || f.sample;
        g.hasPending = g.hasPending || f.pending;
        g.hasUnsure = g.hasUnsure || f.unsure;
        // The whole record goes in, in list order; payTarget gives an index into this array.
        g.invoices.append(records.at(i));
    }
    return groups;
}

double paidFraction(const CustomerGroup &g)
{
    // Guards the division for a group whose notes total zero.
    if (!g.totalDebt.isPositive())
        return 0;
    // The limits matter when more was paid than owed, or when the paid sum is negative: the result
    // stays between 0 and 1.
    return std::clamp(double(g.totalPaid.cents()) / double(g.totalDebt.cents()), 0.0, 1.0);
}

int paidPercent(const CustomerGroup &g)
{
    const qint64 debt = g.totalDebt.cents();
    if (debt <= 0)
        return 0;
    const qint64 paid = std::clamp<qint64>(g.totalPaid.cents(), 0, debt);
    // Adding half the divisor rounds to the nearest percent, halves upward. 1 paid of 8 gives (200
    // + 8) / 16 = 13, and 1 of 3 gives (200 + 3) / 6 = 33.
    return int((200 * paid + debt) / (2 * debt)); // whole cents: no binary fraction near a half
}

Badge statusBadge(const CustomerGroup &g)
{
    // The first match wins: nothing left outranks overdue, and overdue outranks partly paid, so a
    // late group with instalments shows "JATUH TEMPO" and no percentage.
    if (!g.totalRemaining.isPositive())
        return {QStringLiteral("LUNAS"), QColor(0x38, 0x8E, 0x3C)};
    if (g.hasOverdue)
        return {QStringLiteral("JATUH TEMPO"), QColor(0xD3, 0x2F, 0x2F)};
    if (g.totalPaid.isPositive())
        return {QStringLiteral("CICILAN (") + QString::number(paidPercent(g)) + QStringLiteral("%)"), QColor(0xEF, 0x6C, 0x00)};
    return {QStringLiteral("BELUM LUNAS (") + QString::number(g.unpaidCount) + QStringLiteral(" NOTA)"),
            QColor(0xE5, 0x39, 0x35)};
}

int payTarget(const CustomerGroup &g)
{
    // Takes the first invoice in list order that can still be paid, and -1 means there is none.
    // The conditions mirror canPayRecord on the page, so the two should change together.
    for (int i = 0; i < g.invoices.size(); ++i) {
        const QJsonObject r = g.invoices.at(i).toObject();
        if (owedAfterWaiting(r).isPositive() && !r.value(kIsSample).toBool() && !isPending(r))
            return i;
    }
    return -1;
}

QString filterName(const QString &filter)
{
    if (filter == QLatin1String("unpaid"))
        return QStringLiteral("Belum Lunas");
    if (filter == QLatin1String("partial"))
        return QStringLiteral("Cicilan");
    if (filter == QLatin1String("overdue"))
        return QStringLiteral("Jatuh Tempo");
    if (filter == QLatin1String("paid"))
        return QStringLiteral("Lunas");
    // Any other filter name reads as "all", just as passes lets each record through for it.
    return QStringLiteral("Semua");
}

QString cashierName(const QJsonObject &user)
{
    // The employee's full name comes first, then the account's name, then its username; a user
    // with none of them gets "Kasir", so a receipt line is never blank.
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
    // Text that is no time is shown as it came rather than lost.
    if (!t)
        return text;
    // A zoned time is moved to the local zone first, so its day can differ from the one written;
    // dueDay keeps the written day instead.
    return t->toLocalTime().date().toString(QStringLiteral("d/M/yyyy"));
}

WriteOutcome classifyWrite(const ApiResult &r)
{
    // Without an answer from the server nothing is known about the write, so it stays pending.
    // Calling it refused could lead to a second entry for a debt that was in fact stored.
    if (r.kind != ApiResult::Kind::Answered && r.kind != ApiResult::Kind::NotJson)
        return WriteOutcome::Pending;
    // 201 is acceptance by itself, even when the body is not JSON; 200 needs a readable body whose
    // status flag says which way it went.
    if (r.status == 201)
        return WriteOutcome::Accepted;
    if (r.status == 200 && r.answered() && r.statusTrue())
        return WriteOutcome::Accepted;
    if (r.status == 200 && r.answered() && r.statusFalse())
        return WriteOutcome::Refused;
    // 401, 408 and 429 are about the login, the time taken or the number of requests, not about
    // this write, so they leave it pending.
    if (r.status >= 400 && r.status < 500 && r.status != 401 && r.status != 408 && r.status != 429)
        return WriteOutcome::Refused;
    // Server errors, redirects and a 200 without a clear flag end here, as none proves whether the
    // write was stored.
    return WriteOutcome::Pending;
}

bool wentOut(const ApiResult &r)
{
    // Only a network error counts as not having reached the server; each other kind of failure
    // leaves open that it did.
    return r.kind != ApiResult::Kind::NetworkError;
}

QString refusalMessage(const ApiResult &r)
{
    // The server's own words are used only from a readable answer; an empty message gets the
    // general one.
    const QString m = r.answered() ? r.message() : QString();
    return m.isEmpty() ? QStringLiteral("Gagal memproses transaksi.") : m;
}

WaitState waitStateOf(const QJsonArray &records, const QString &clientRef)
{
    const auto stateOf = [](const QJsonObject &e) {
        // A held entry is unsure as well, so it must be tested before isUnsure or look-alikes
        // would never be reported.
        if (!isPending(e))
            return WaitState::Settled;
        if (isHeld(e))
            return WaitState::LookAlikes;
        return isUnsure(e) ? WaitState::Unsure : WaitState::NotSent;
    };
    // The reference may belong to a note or to a repayment on one, so both are searched and the
    // first match decides.
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        if (ref(rec) == clientRef)
            return stateOf(rec);
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (ref(p.toObject()) == clientRef)
                return stateOf(p.toObject());
    }
    return WaitState::Settled; // the server's row stands for it
}

QString pendingWriteMessage(bool create, const QString &customer, Money amount, WaitState state)
{
    // The type of write, the customer and the amount are put in each message, so the cashier can
    // tell which of several writes is meant.
    const QString what = (create ? QStringLiteral("Kasbon ") : QStringLiteral("Pembayaran kasbon ")) + customer
                         + QStringLiteral(" (Rp ") + formatRupiah(amount) + u')';
    switch (state) {
    case WaitState::Settled:
        return what + QStringLiteral(" sudah tercatat di server.");
    case WaitState::LookAlikes:
        return QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, dan server mencatat catatan serupa. ")
               + what + QStringLiteral(" ditandai \"BELUM PASTI\" dan tidak dihitung sampai Anda memilih \"Sudah Tercatat\" "
                                       "atau \"Kirim Ulang\" di daftar Kas Bon.");
    case WaitState::Unsure:
        return QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih memprosesnya. ") + what
               + QStringLiteral(" ditandai \"BELUM PASTI\" di daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang.");
    case WaitState::NotSent:
        break;
    }
    // Reached only for a write that never left, which is why this text tells the cashier to resend
    // while the one for Unsure warns against recording it again.
    return QStringLiteral("Belum terkirim ke server: ") + what
           + QStringLiteral(" disimpan di perangkat ini. Tekan \"Kirim Ulang\" di daftar Kas Bon.");
}

QJsonObject applyRepayment(QJsonObject record, const QJsonObject &entry)
{
    // A pending repayment changes neither figures nor status. It therefore has no earlier status
    // to return to, and a leftover one is dropped.
    if (isPending(entry)) {
        QJsonObject waiting = entry;
        waiting.remove(kStatusBefore);
        return holdRepayment(record, waiting);
    }
    // With 50,000 left and 10,000 paid, a repayment of 20,000 gives 30,000 left, 30,000 paid and
    // "partial". One that covers the rest gives "paid".
    const Money amount = json::money(entry.value(QLatin1String("amount")));
    const Money left = remainingOf(record) - amount;
    const Money paid = amountOf(record, QStringLiteral("paid_amount")) + amount;
    QJsonObject e = entry;
    // The status before the change is kept on the entry for undoRepayment; one already there is
    // not overwritten.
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

QJsonObject undoRepayment(QJsonObject record, const QString &clientRef)
{
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    for (qsizetype i = 0; i < repayments.size(); ++i) {
        const QJsonObject e = repayments.at(i).toObject();
        // An empty reference matches nothing; otherwise it would equal that of the first repayment
        // without one and remove the wrong payment.
        if (clientRef.isEmpty() || ref(e) != clientRef)
            continue;
        repayments.removeAt(i);
        record.insert(QStringLiteral("repayments"), repayments);
        if (!countedInFigures(e))
            break; // it never changed the figures
        // The reverse of applyRepayment: undoing 20,000 on a note with 30,000 left and 30,000 paid
        // gives back 50,000 and 10,000.
        const Money amount = json::money(e.value(QLatin1String("amount")));
        const Money left = remainingOf(record) + amount;
        const Money paid = amountOf(record, QStringLiteral("paid_amount")) - amount;
        record.insert(QStringLiteral("paid_amount"), paid.toJson());
        record.insert(QStringLiteral("remaining_amount"), left.toJson());
        // The status kept by applyRepayment is restored as it was; only an entry without one has
        // its status worked out from the figures.
        record.insert(QStringLiteral("status"), json::isPresent(e.value(kStatusBefore)) ? e.value(kStatusBefore)
                                                                                        : QJsonValue(derivedStatus(left, paid)));
        break;
    }
    return record;
}

QJsonObject holdRepayment(QJsonObject record, const QJsonObject &entry)
{
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    // The newest entry goes first, the same order applyRepayment keeps and mergeFetched depends
    // on.
    repayments.prepend(entry);
    record.insert(QStringLiteral("repayments"), repayments);
    return record;
}

namespace {

// A write made here that the list may settle, and what in the list might be it.
struct Claim {
    QString ref;
    QStringList candidates; // row ids, or note id + payment (or "paid" for the note's grown total)
};

// The listed payments of `row` that may be `entry`: same amount and method on a day it went out
// on, not listed before it. When the note lists no new payment at all, its paid amount grown by
// exactly the amount stands for it; grown by more, it may or may not hold it (two candidates).
// The till's own payments (`own`, "<note id>/<payment>") are never among them.
QStringList paymentCandidates(const QJsonObject &row, const QJsonObject &entry, const QSet<QString> &own)
{
    const QString rowId = json::text(row.value(QLatin1String("id")));
    const Money amount = json::money(entry.value(QLatin1String("amount")));
    const QString method = json::text(entry.value(QLatin1String("payment_method"))).trimmed().toCaseFolded();
    // Bare payment keys, compared without the note's id, whereas `own` holds them with the id in
    // front.
    const QSet<QString> seen = textSet(entry.value(kSeenBefore));
    QStringList out;
    bool newListed = false;
    for (const QJsonValue &v : row.value(QLatin1String("repayments")).toArray()) {
        const QJsonObject p = v.toObject();
        if (isPending(p) || seen.contains(paymentKey(p)) || own.contains(rowId + u'/' + paymentKey(p)))
            continue;
        // Set before the comparison on purpose: any new payment, matching or not, may explain why
        // the paid total grew, so the total then proves nothing about this entry.
        newListed = true;
        const QString theirs = json::text(p.value(QLatin1String("payment_method"))).trimmed().toCaseFolded();
        const QJsonValue theirNotes = p.value(QLatin1String("notes"));
        // Amount and method must both agree, and an entry without a method matches nothing. Notes
        // are compared only where the server gives them.
        if (json::money(p.value(QLatin1String("amount"))) == amount && !method.isEmpty() && theirs == method
            && (!json::isPresent(theirNotes) || nameKey(theirNotes) == nameKey(entry.value(QLatin1String("notes")))))
            out.append(rowId + u'/' + paymentKey(p));
    }
    // The total is consulted only when no new payment is listed and the paid amount before the
    // send is known.
    if (!out.isEmpty() || newListed || !json::isPresent(entry.value(kPaidBefore)))
        return out;
    // With 10,000 paid before and an entry of 20,000, a total of 30,000 gives one candidate,
    // 45,000 gives two because others may have paid as well, and 25,000 gives none.
    const Money grown = amountOf(row, QStringLiteral("paid_amount")) - json::money(entry.value(kPaidBefore));
    if (grown == amount)
        out.append(rowId + QStringLiteral("/paid"));
    else if (grown > amount)
        out << rowId + QStringLiteral("/paid") << rowId + QStringLiteral("/paid+");
    return out;
}

} // namespace

QJsonArray mergeFetched(const QJsonArray &server, const QJsonArray &cache, const QSet<QString> &recent, QStringList *settledOut,
                        const QSet<QString> &own)
{
    // Covers pending writes and those accepted so recently that this list may have been read
    // before them. Entries without a reference cannot be followed, and the server's row replaces
    // them.
    const auto unconfirmed = [&](const QJsonObject &e) {
        const QString r = ref(e);
        return !r.isEmpty() && (isPending(e) || recent.contains(r));
    };
    // The first pass indexes the server's list. References of notes and of payments share one set,
    // because either kind proves that its write arrived.
    QSet<QString> serverRefs, serverIds;
    QHash<QString, QString> idByRef; // a row echoing a new kasbon's reference: its id there
    QHash<QString, QJsonObject> rowById;
    for (const QJsonValue &v : server) {
        const QJsonObject row = v.toObject();
        const QString id = json::text(row.value(QLatin1String("id")));
        serverIds.insert(id);
        rowById.insert(id, row);
        if (const QString r = ref(row); !r.isEmpty()) {
            serverRefs.insert(r);
            idByRef.insert(r, id);
        }
        for (const QJsonValue &p : row.value(QLatin1String("repayments")).toArray())
            if (const QString r = ref(p.toObject()); !r.isEmpty())
                serverRefs.insert(r);
    }

    // What each write that went out (or is on its way) may be in the list, by its reference.
    QHash<QString, QStringList> candidates;
    const auto claim = [&](const QString &r, const QStringList &c) { candidates.insert(r, c); };
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        QString id = json::text(rec.value(QLatin1String("id")));
        if (unconfirmed(rec) && !serverRefs.contains(ref(rec))) {
            // A note that went out without an answer is compared with the rows; one not yet sent
            // has nothing there to find, and an accepted one is known by its id.
            if (!isUnsure(rec))
                continue; // never left, or taken by the server already
            QStringList c;
            const QSet<QString> seen = textSet(rec.value(kSeenBefore));
            for (const QJsonValue &s : server) {
                const QJsonObject row = s.toObject();
                const QString rowId = json::text(row.value(QLatin1String("id")));
                // Rows seen before the send, or known as this till's own other notes, cannot be
                // this write and are left out.
                if (!seen.contains(rowId) && !own.contains(rowId) && createLooksLike(rec, row))
                    c.append(rowId);
            }
            claim(ref(rec), c);
            continue;
        }
        // A note made here may have another id on the server, so payments on it are looked up
        // under the id of the row that echoed its reference.
        if (unconfirmed(rec))
            id = idByRef.value(ref(rec), id);
        const auto row = rowById.constFind(id);
        if (row == rowById.cend())
            continue;
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray()) {
            const QJsonObject e = p.toObject();
            // Accepted payments are compared too, not only unsure ones: a match tells the next
            // pass that the list already includes them.
            if (unconfirmed(e) && !serverRefs.contains(ref(e)) && (isUnsure(e) || !isPending(e)))
                claim(ref(e), paymentCandidates(*row, e, own));
        }
    }
    const auto lookAlikes = [&](const QString &r) { return int(candidates.value(r).size()); };
    // A waiting write after this list: what it was seen beside, and whether it counts.
    const auto stillWaiting = [&](QJsonObject e) {
        if (!isPending(e))
            return e;
        // Marks are set anew from each list, so look-alikes noted on an earlier fetch disappear
        // when this one has none, and the entry is no longer held.
        if (const int n = lookAlikes(ref(e)); n > 0) {
            e.insert(kLookAlikes, n);
            e.insert(kLookAlikeKeys, QJsonArray::fromStringList(candidates.value(ref(e))));
        } else {
            e.remove(kLookAlikes);
            e.remove(kLookAlikeKeys);
        }
        return e;
    };

    QJsonArray merged;
    // Payments to put back onto server rows, gathered per note so that each row is rebuilt once.
    QHash<QString, QList<QJsonObject>> repaymentsById; // newest first, as held
    QHash<QString, Money> settledPaidById;            // payments this list settled, by note
    QList<QString> order;
    QHash<QString, QJsonObject> holders;
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        QString id = json::text(rec.value(QLatin1String("id")));
        if (unconfirmed(rec)) {
            const bool echoed = serverRefs.contains(ref(rec));
            // The waiting note has arrived, so it is dropped in favour of the server's row and its
            // reference is reported to the caller if asked for.
            if (echoed && isPending(rec)) {
                if (settledOut)
                    settledOut->append(ref(rec));
                continue; // the server's row stands for it
            }
            // An accepted note counts as present by its reference or its id. Until the list shows
            // either, the cached record is kept whole, or it would vanish from the page after
            // being accepted.
            const bool confirmedThere = echoed || (!isPending(rec) && serverIds.contains(id));
            if (!confirmedThere) {
                merged.append(stillWaiting(rec)); // with whatever waits on it
                continue;
            }
            // The server's row stands for it now; a payment taken on it meanwhile goes onto that row.
            id = idByRef.value(ref(rec), id);
        }
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray()) {
            const QJsonObject e = p.toObject();
            if (!unconfirmed(e))
                continue;
            // A pending payment is settled only by its reference; likeness merely holds it for the
            // cashier. An accepted one is known to exist, so a look-alike is enough to stop it
            // being added twice.
            const bool listed = serverRefs.contains(ref(e))
                                || (!isPending(e) && lookAlikes(ref(e)) > 0);
            if (listed) {
                if (isPending(e)) {
                    if (settledOut)
                        settledOut->append(ref(e));
                    // Remembered because the server's paid total now includes this amount, which
                    // matters to other payments still waiting on the same note.
                    settledPaidById[id] += json::money(e.value(QLatin1String("amount")));
                }
                continue;
            }
            if (!repaymentsById.contains(id)) {
                // The cached record is kept aside in case the server's list has no row to carry
                // its payments.
                order.append(id);
                holders.insert(id, rec);
            }
            repaymentsById[id].append(e);
        }
    }
    for (const QJsonValue &v : server) {
        QJsonObject row = v.toObject();
        const QString id = json::text(row.value(QLatin1String("id")));
        const auto held = repaymentsById.take(id);
        // Each entry is put at the front, so going from oldest to newest keeps the order: held as
        // C, B, they are applied as B, then C, and end as C, B above the server's own.
        for (auto it = held.crbegin(); it != held.crend(); ++it) {
            QJsonObject e = stillWaiting(*it);
            e.remove(kStatusBefore); // the server's row is what a refusal goes back to
            // Moves the starting point up by what has just settled. If 10,000 was paid before and
            // a payment of 20,000 settled, it becomes 30,000; otherwise the next fetch would take
            // that growth for the payment still waiting.
            if (isPending(e) && json::isPresent(e.value(kPaidBefore)) && settledPaidById.contains(id))
                e.insert(kPaidBefore, (json::money(e.value(kPaidBefore)) + settledPaidById.value(id)).toJson());
            // A held payment stays beside the figures. An accepted one missing from the list
            // changes them, since this row's totals do not include it yet.
            row = isHeld(e) ? holdRepayment(row, e) : applyRepayment(row, e);
        }
        merged.append(row);
    }
    // A record the server no longer lists keeps the payment that waits for it.
    for (const QString &id : order)
        if (repaymentsById.contains(id))
            merged.append(holders.value(id));
    return merged;
}

QList<UnsentWrite> unsentWrites(const QJsonArray &records)
{
    QList<UnsentWrite> out;
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        const QString customer = json::text(rec.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan"));
        const QString invoice = json::text(rec.value(QLatin1String("invoice_no")));
        // One reader serves notes and repayments, which differ only in the key of their amount;
        // customer and invoice always come from the note. A pending entry without a reference is
        // left out, as nothing could name it for a resend.
        const auto add = [&](const QJsonObject &e, bool create, const QString &amountKey) {
            if (isPending(e) && !ref(e).isEmpty())
                out.append({ref(e), create, customer, invoice, json::money(e.value(amountKey)),
                            json::text(e.value(QLatin1String("created_at"))), json::whole(e.value(kQueuedAt)),
                            isUnsure(e), int(json::whole(e.value(kLookAlikes)))});
        };
        add(rec, true, QStringLiteral("total_amount"));
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            add(p.toObject(), false, QStringLiteral("amount"));
    }
    // Oldest in the queue first. The sort is stable, so writes queued at the same moment keep list
    // order, with a note ahead of the repayments on it.
    std::stable_sort(out.begin(), out.end(), [](const UnsentWrite &a, const UnsentWrite &b) { return a.queuedAt < b.queuedAt; });
    return out;
}

GoodsLine readGoodsLine(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    GoodsLine line;
    // Both the record's own keys and the server's names are accepted, so an item can be read
    // before or after recordFromRow has reshaped it.
    line.name = json::text(json::first(o, {"name", "item_name", "product_name"}), QStringLiteral("Barang"));
    const auto qty = json::numberOpt(json::first(o, {"qty", "quantity"}));
    // A quantity that is missing or no number counts as one piece, so the line still shows its
    // price.
    line.qty = qty ? *qty : 1;
    line.unitPrice = json::money(json::first(o, {"price", "unit_price"}));
    // The amount is always worked out from price and quantity: 12,500 times 3 gives 37,500.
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

qint64 quickAmount(Money remaining, double share)
{
    // Hundredths of the cents are whole rupiah: one exact rounding.
    return Money::fromCents(remaining.cents()).share(share, 100).cents();
}

RepaymentEstimate estimateAfter(Money remaining, const QString &typed)
{
    // Text that cannot be read as an amount counts as zero, so the estimate stays at the full
    // remainder while nothing usable is typed.
    const Money amount = parseTypedRupiah(typed).value_or(Money());
    // With 50,000 left, typing 50,000 or more gives true and zero, and 20,000 gives false and
    // 30,000. A note with nothing left never gives true.
    if (amount >= remaining && remaining.isPositive())
        return {true, Money()};
    return {false, Money::max(Money(), remaining - amount)};
}

Money settledAmount(Money amount, Money remaining)
{
    // Forgives an excess of less than one rupiah, which arises when cents are owed and whole
    // rupiah are paid: 10,001 against 10,000.40 becomes 10,000.40. An excess of a rupiah or more
    // is returned unchanged, for the caller to judge.
    if (amount > remaining && amount - remaining < Money::fromRupiah(1))
        return remaining;
    return amount;
}

QString dueDateLabel(const QDate &day)
{
    // The locale is named outright, so day and month names are Indonesian whatever language the
    // system is set to.
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(day, QStringLiteral("dddd, dd MMMM yyyy"));
}

QDateTime defaultDueDate(const QDateTime &openedAt)
{
    // Seven days after opening, with the time carried along rather than set to midnight.
    return openedAt.addSecs(7 * 24 * 3600);
}

std::optional<QDate> dueDay(const QJsonObject &record)
{
    const QString text = json::text(record.value(QLatin1String("due_date")));
    // The whole text must be a readable time, not just its first ten characters.
    // "2024-05-02T00:00:00Z" then gives 2 May even where local time is still 1 May.
    if (!parseIsoTime(text))
        return std::nullopt;
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate); // the date as written, not moved by a zone
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString lookAlikeNote(int count, bool wasMissing)
{
    // A count of zero or less is worded as one, so the note never speaks of zero similar entries.
    const bool one = count <= 1;
    QString note = QStringLiteral("Server mencatat ") + QString::number(std::max(count, 1))
                   + (one ? QStringLiteral(" catatan serupa; mungkin itu catatan ini, mungkin catatan kasir lain.")
                          : QStringLiteral(" catatan serupa; mungkin salah satunya catatan ini, mungkin semuanya catatan "
                                           "kasir lain."));
    // Added when an earlier look found nothing: the similar entry turned up later, so it may be
    // this write stored late, and the cashier should know that before resending.
    if (wasMissing)
        note += one ? QStringLiteral(" Catatan serupa itu baru muncul setelah pemeriksaan sebelumnya tidak menemukannya: "
                                     "bisa jadi catatan ini tersimpan terlambat, atau catatan lain.")
                    : QStringLiteral(" Catatan-catatan serupa itu baru muncul setelah pemeriksaan sebelumnya tidak "
                                     "menemukannya: bisa jadi salah satunya catatan ini yang tersimpan terlambat, atau "
                                     "semuanya catatan lain.");
    return note + (one ? QStringLiteral(" Pilih \"Sudah Tercatat\" bila benar, \"Kirim Ulang\" bila bukan.")
                       : QStringLiteral(" Pilih \"Sudah Tercatat\" bila salah satunya benar, \"Kirim Ulang\" bila "
                                        "bukan."));
}

} // namespace kasbon
