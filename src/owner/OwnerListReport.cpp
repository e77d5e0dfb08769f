/*
 * Builds the address of a filtered list, fetches it and hands the decoded rows to the subclass
 * through setRows(). Each filter change stores its value, emits filtersChanged() or goes through
 * setBranchId(), and then calls fetch(), which starts the load() coroutine. load() sends the
 * request, has readListAnswer() decode the body on a worker and returns to the page's thread with
 * the rows and a light envelope. A token from m_requests is checked after each wait, so an
 * overtaken load changes nothing on the page.
 */
#include "OwnerListReport.h"
#include "Format.h"
#include "Guarded.h"
#include "WorkerDecode.h"
#include "OwnerRecords.h"

#include <QUrl>
#include <utility>

namespace owner {

// The search parameter is always present, even when empty, so every later part can start with "&".
// Base "B", path "/x", search "a b" and branch 3 without dates give
// "B/x?search=a%20b&branch_id=3".
QString listReportUrl(const QString &base, const QString &path, const QString &search, qint64 branchId,
                      const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    QString url = base + path + QStringLiteral("?search=") + QString::fromLatin1(QUrl::toPercentEncoding(search));
    if (branchId > 0)
        url += QStringLiteral("&branch_id=") + QString::number(branchId);
    if (start)
        url += QStringLiteral("&start_date=") + start->toString(QStringLiteral("yyyy-MM-dd"));
    if (end)
        url += QStringLiteral("&end_date=") + end->toString(QStringLiteral("yyyy-MM-dd"));
    return url;
}

QString dateFilterText(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    // The start date decides whether a filter is shown at all; an end without a start is ignored.
    if (!start)
        return QStringLiteral("Filter Tanggal");
    if (!end || *end == *start)
        return formatDateStr(start);
    return formatDateStr(start) + QStringLiteral(" - ") + formatDateStr(end);
}

} // namespace owner

namespace {

// What a list page takes of an answer: the envelope (status, message) and its rows.
struct ListAnswer {
    ApiResult result;        // decoded, without "data" and the raw body
    bool wrongShape = false; // "data" is no object, or its list is no list
    QList<QJsonObject> rows;
};

// Read off the page's thread, where the rest of the document is also freed: a year of orders
// is tens of MB of JSON.
ListAnswer readListAnswer(ApiResult raw, const QString &rowsKey)
{
    ListAnswer a;
    a.result = decodedAnswer(std::move(raw));
    const QJsonValue data = a.result.data();
    const QJsonValue list = data.toObject().value(rowsKey);
    // Only a successful answer is judged by its shape. A missing or null list counts as an empty
    // one, so "data": {} gives no rows and no error, while "data": [] is a wrong shape.
    a.wrongShape = a.result.ok() && (!data.isObject() || !(list.isArray() || list.isUndefined() || list.isNull()));
    if (a.result.ok() && !a.wrongShape) {
        const QJsonArray rows = list.toArray();
        a.rows.reserve(rows.size());
        // An element that is no object becomes an empty row, so the row count stays that of the
        // array.
        for (const QJsonValue &v : rows)
            a.rows.append(v.toObject());
    }
    // The rows are taken before this point. Dropping "data" and the raw text here leaves the
    // page's thread only the small envelope, which is still needed for a refusal's message.
    QJsonObject envelope = a.result.object();
    envelope.remove(QLatin1String("data"));
    a.result.body = envelope;
    a.result.raw.clear();
    return a;
}

} // namespace

OwnerListReport::OwnerListReport(QObject *parent) : OwnerReportScreen(false, parent) {}

QString OwnerListReport::startDate() const
{
    return m_start ? m_start->toString(Qt::ISODate) : QString();
}

QString OwnerListReport::endDate() const
{
    return m_end ? m_end->toString(Qt::ISODate) : QString();
}

QStringList OwnerListReport::pickerDays(bool range) const
{
    if (range)
        return {startDate(), endDate()};
    const QString day = m_start ? startDate() : today();
    return {day, day};
}

QString OwnerListReport::currentUrl() const
{
    return owner::listReportUrl(m_apiBase, path(), m_search, m_branchId, m_start, m_end);
}

void OwnerListReport::fetch()
{
    load();
}

void OwnerListReport::submitSearch(const QString &text)
{
    m_search = text.trimmed();
    emit filtersChanged();
    fetch();
}

void OwnerListReport::chooseBranch(int value)
{
    setBranchId(value);
    fetch();
}

void OwnerListReport::setSingleDate(const QString &day)
{
    setRange(day, day);
}

void OwnerListReport::setRange(const QString &from, const QString &to)
{
    QDate a = QDate::fromString(from, Qt::ISODate), b = QDate::fromString(to, Qt::ISODate);
    // One unreadable day leaves the old filter in place and starts no load.
    if (!a.isValid() || !b.isValid())
        return;
    // Days picked in reverse are put in order: from 2024-05-10 to 2024-05-03 is stored as 3 to 10
    // May, so m_start is never after m_end.
    if (b < a)
        std::swap(a, b);
    m_start = a;
    m_end = b;
    emit filtersChanged();
    fetch();
}

void OwnerListReport::clearDates()
{
    m_start.reset();
    m_end.reset();
    emit filtersChanged();
    fetch();
}

QCoro::Task<void> OwnerListReport::load()
{
    // Each load empties the list; only the newest one fills it.
    const auto token = m_requests.start();
    m_loading = true;
    m_loadError.clear();
    // The list is emptied before loadingChanged() is emitted, so a page reacting to the signal
    // sees no rows of the previous filter. The same signal announces the cleared m_loadError.
    setRows({});
    emit loadingChanged();
    ApiRequest req;
    req.base = m_apiBase;
    req.path = currentUrl();
    req.token = owner::tokenOf(session());
    req.timeoutMs = timeoutMs();
    req.decodeJson = false; // a long range is decoded off the page's thread
    ApiResult raw = co_await guarded(this, ApiClient::instance().send(req, this));
    // An overtaken load leaves m_loading and m_loadError alone, because they now belong to the
    // newer load, which resets them itself.
    if (!m_requests.isCurrent(token))
        co_return;
    // Named, not a temporary in the co_await: GCC 12 mishandles a capturing lambda there.
    auto read = [raw = std::move(raw), key = rowsKey()]() mutable { return readListAnswer(std::move(raw), key); };
    QCoro::Task<ListAnswer> reading = onWorker(std::move(read));
    ListAnswer a = co_await guarded(this, std::move(reading));
    // Checked again, since a filter may have changed during the decoding. The unused rows go to a
    // worker to be freed, as a long list would hold up the page's thread.
    if (!m_requests.isCurrent(token)) {
        releaseOnWorker(std::move(a.rows));
        co_return;
    }
    const ApiResult &r = a.result;
    // wrongShape is set only on answers that are ok(), so it must be tested before the success
    // branch, which would otherwise show an empty list as if it were true.
    if (!r.answered() || a.wrongShape) {
        m_loadError = QStringLiteral("Kesalahan jaringan saat mengambil data.");
        emit errorShown(m_loadError);
    } else if (!r.ok()) {
        m_loadError = owner::refusalText(r, refusedText());
        emit errorShown(m_loadError);
    } else {
        setRows(std::move(a.rows));
    }
    // Cleared last, so that loadingChanged() finds the rows or the error text already in place.
    m_loading = false;
    emit loadingChanged();
    emit loadFinished();
}
