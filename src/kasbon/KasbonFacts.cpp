/*
 * Reduces each cached record to a RecordFacts once, then searches, filters, tests for overdue and
 * sums up from those facts instead of the JSON. The overloads taking JSON build what they need and
 * share the same inner tests, so list and summary judge a record alike. Held records are left out
 * of both. Where a date is far enough from today, the day alone decides, and full time parsing is
 * kept for the close cases.
 */
#include "KasbonFacts.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "Json.h"

#include <QSet>

namespace kasbon {

namespace {

// "yyyy-MM-ddTHH:mm:ss[.zzz][Z|±HH:mm]", the form the server and this cache write, read by
// hand: QDateTime's parser costs microseconds a row. Anything else is left to it (nullopt).
// Holds the day as written and, with a zone, the instant in ms since the epoch.
struct QuickTime
{
    QDate day;
    std::optional<qint64> utcMs;
};

std::optional<QuickTime> quickIsoTime(QStringView t)
{
    // Gives -1 for a non-digit or a position past the end, so callers test for a negative value
    // and need no length check of their own.
    const auto digits = [&](qsizetype at, qsizetype n) -> int {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
                return -1;
            v = v * 10 + (t[i].unicode() - '0');
        }
        return v;
    };
    // The shortest accepted form, such as "2024-03-12T09:30:00", has 19 characters; checking
    // length and separators first makes the fixed positions below valid.
    if (t.size() < 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2), mi = digits(14, 2),
              sec = digits(17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    const QDate day(y, mo, d);
    if (!day.isValid())
        return std::nullopt;
    qsizetype at = 19;
    int ms = 0;
    if (at < t.size() && t[at] == u'.') {
        // Exactly three fraction digits are taken: ".250" gives 250 ms, while ".5" or ".123456"
        // returns nullopt and is left to the full parser.
        ms = digits(at + 1, 3);
        if (ms < 0 || (at + 4 < t.size() && t[at + 4].isDigit()))
            return std::nullopt;
        at += 4;
    }
    // Without a zone no instant can be given, so the caller has to compare the day as written.
    if (at == t.size())
        return QuickTime{day, std::nullopt};
    qint64 offsetMin = 0;
    if (t[at] == u'Z' && at + 1 == t.size()) {
        offsetMin = 0;
    } else if ((t[at] == u'+' || t[at] == u'-') && at + 6 == t.size() && t[at + 3] == u':') {
        // Offsets are taken only as sign, two digits, colon, two digits at the very end; "+0700"
        // falls through to nullopt.
        const int oh = digits(at + 1, 2), om = digits(at + 4, 2);
        if (oh < 0 || om < 0 || oh > 14 || om > 59)
            return std::nullopt;
        offsetMin = (t[at] == u'-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    const qint64 epochDays = day.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const qint64 local = ((epochDays * 24 + h) * 60 + mi) * 60'000LL + sec * 1000LL + ms;
    // The offset is subtracted to reach UTC: "2024-03-12T01:30:00+07:00" is 01:30 less 420
    // minutes, so 18:30 UTC on 11 March, while the day kept beside it stays 12 March.
    return QuickTime{day, local - offsetMin * 60'000LL};
}

bool overdueAt(Money remaining, const QString &dueText, const QDateTime &now)
{
    // A record with nothing left to pay is never overdue, however old its due date.
    if (!remaining.isPositive())
        return false;
    // Days clearly before or after today decide without the zone.
    if (const auto day = leadingDay(dueText)) {
        // Positive when the due day has passed: due on 10 March and now 13 March gives 3, which is
        // overdue at once. A zone cannot shift a date by that much, so only differences from -2 to
        // 2 need the exact instant below.
        const qint64 days = day->daysTo(now.date());
        if (days >= 3)
            return true;
        if (days <= -3)
            return false;
    }
    const auto due = parseIsoTime(dueText);
    return due && *due < now;
}

bool passes(const RecordFacts &f, const QString &search, const QString &filter, const QDateTime &now)
{
    // An empty search lets everything through; otherwise one hit in name, phone or invoice is
    // enough, ignoring case.
    if (!search.isEmpty() && !f.name.contains(search, Qt::CaseInsensitive)
        && !f.phone.contains(search, Qt::CaseInsensitive) && !f.invoice.contains(search, Qt::CaseInsensitive))
        return false;
    const bool left = f.remaining.isPositive();
    if (filter == QLatin1String("unpaid"))
        return left && f.status == QLatin1String("unpaid");
    if (filter == QLatin1String("partial"))
        return left && f.status == QLatin1String("partial");
    // Having nothing left outweighs the status: a record still marked "unpaid" with 0 remaining is
    // listed here and not under "unpaid".
    if (filter == QLatin1String("paid"))
        return !left || f.status == QLatin1String("paid");
    if (filter == QLatin1String("overdue"))
        return overdueAt(f.remaining, f.due, now);
    // "all" ends here, as does any filter text not named above.
    return true;
}

} // namespace

RecordFacts factsOf(const QJsonObject &record, const MarkBook &marks)
{
    RecordFacts f;
    const QJsonValue name = record.value(QLatin1String("customer_name"));
    f.name = json::text(name);
    f.nameReadable = name.isString() || name.isDouble() || name.isBool();
    f.phone = json::text(record.value(QLatin1String("customer_phone")));
    f.invoice = json::text(record.value(QLatin1String("invoice_no")));
    f.status = json::text(record.value(QLatin1String("status")), QStringLiteral("unpaid")).toLower();
    f.due = json::text(record.value(QLatin1String("due_date")));
    f.total = amountOf(record, QStringLiteral("total_amount"));
    f.paid = amountOf(record, QStringLiteral("paid_amount"));
    f.remaining = remainingOf(record);
    f.sample = record.value(kIsSample).toBool();
    f.pending = isPending(record);
    f.unsure = isUnsure(record);
    f.held = isHeld(record, marks);
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray()) {
        if (!p.isObject())
            continue;
        const QJsonObject e = p.toObject();
        // A single waiting repayment marks the whole record as pending, and one unsure repayment
        // marks it as unsure.
        f.pending = f.pending || isPending(e);
        f.unsure = f.unsure || isUnsure(e);
        // An uncounted repayment of 50,000 adds 50,000 to `waiting` and is not appended to
        // `repayments`, so the summary's total for today leaves it out too. The remaining amount
        // is read from the record and not adjusted here.
        if (!countedInFigures(e, marks)) {
            f.waiting += json::money(e.value(QLatin1String("amount"))); // beside the figures until settled
            continue;
        }
        f.repayments.append({json::text(e.value(QLatin1String("created_at"))), json::money(e.value(QLatin1String("amount")))});
    }
    return f;
}

QList<RecordFacts> factsOf(const QJsonArray &records, const MarkBook &marks)
{
    QList<RecordFacts> out;
    out.reserve(records.size());
    // One entry is added per element, even for one that is not an object, so a position in the
    // facts is the same position in `records`; filterRecords relies on this.
    for (const QJsonValue &v : records)
        out.append(factsOf(v.toObject(), marks));
    return out;
}

bool isOverdue(const QJsonObject &record, const QDateTime &now)
{
    return overdueAt(remainingOf(record), json::text(record.value(QLatin1String("due_date"))), now);
}

bool isOverdue(const RecordFacts &facts, const QDateTime &now)
{
    return overdueAt(facts.remaining, facts.due, now);
}

// Judges by search and filter alone and does not look at `held`; matchingRecords is where held
// records drop out of the list.
bool passesFilter(const QJsonObject &record, const QString &search, const QString &filter, const QDateTime &now,
                  const MarkBook &marks)
{
    return passes(factsOf(record, marks), search, filter, now);
}

QList<qsizetype> matchingRecords(const QList<RecordFacts> &facts, const QString &search, const QString &filter,
                                 const QDateTime &now)
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < facts.size(); ++i)
        if (!facts.at(i).held && passes(facts.at(i), search, filter, now))
            out.append(i);
    return out;
}

QJsonArray filterRecords(const QJsonArray &records, const QString &search, const QString &filter, const QDateTime &now,
                         const MarkBook &marks)
{
    QJsonArray out;
    for (const qsizetype i : matchingRecords(factsOf(records, marks), search, filter, now))
        out.append(records.at(i));
    return out;
}

Summary summarise(const QJsonArray &records, const QDate &today, const MarkBook &marks)
{
    return summarise(factsOf(records, marks), today);
}

Summary summarise(const QList<RecordFacts> &records, const QDate &today)
{
    Summary s;
    QSet<QString> debtors;
    // Today as instants, found once: a local time is compared by its date, a zoned one by the
    // instant, so no entry needs a zone lookup of its own.
    const qint64 dayStart = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
    // The end is the next day's midnight and is itself excluded, so a day that is not 24 hours
    // long is still covered exactly.
    const qint64 dayEnd = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    const auto onToday = [&](const QDateTime &at) {
        if (at.timeSpec() == Qt::LocalTime)
            return at.date() == today;
        const qint64 ms = at.toMSecsSinceEpoch();
        return ms >= dayStart && ms < dayEnd;
    };
    for (const RecordFacts &r : records) {
        if (r.held)
            continue;
        if (r.remaining.isPositive()) {
            ++s.unpaidCount;
            s.totalDebt += r.remaining;
            // Debtors are counted by distinct name, exactly as written: two unpaid records under
            // one name add 2 to the unpaid count but 1 to the debtors. A nameless record adds to
            // the debt and the unpaid count only.
            if (!r.name.isEmpty())
                debtors.insert(r.name);
        }
        for (const RecordFacts::Repayment &p : r.repayments) {
            if (const auto day = leadingDay(p.at); day && qAbs(day->daysTo(today)) > 2)
                continue; // not today in any zone
            bool counts = false;
            // The quick reader goes first and parseIsoTime runs only on what it refuses; a time
            // neither can read counts for no day. On a till at UTC+7, "2024-03-11T18:30:00Z" falls
            // within 12 March, as its instant is compared and not its written date.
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

} // namespace kasbon
