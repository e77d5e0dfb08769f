#include "OwnerListReport.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "WorkerDecode.h"
#include "OwnerRecords.h"

#include <QUrl>
#include <utility>

namespace owner {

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
    if (!start)
        return QStringLiteral("Filter Tanggal");
    if (!end || *end == *start)
        return formatDateStr(start);
    return formatDateStr(start) + QStringLiteral(" - ") + formatDateStr(end);
}

} // namespace owner

OwnerListReport::OwnerListReport(QObject *parent) : SessionScreen(parent) {}

QString OwnerListReport::startDate() const
{
    return m_start ? m_start->toString(Qt::ISODate) : QString();
}

QString OwnerListReport::endDate() const
{
    return m_end ? m_end->toString(Qt::ISODate) : QString();
}

QVariantList OwnerListReport::branchOptions() const
{
    return owner::branchOptions(QJsonArray::fromVariantList(m_branches), QStringLiteral("Semua Cabang"),
                                QStringLiteral("Cabang"));
}

int OwnerListReport::branchIndex() const
{
    const QVariantList options = branchOptions();
    for (int i = 0; i < options.size(); ++i)
        if (options.at(i).toMap().value(QStringLiteral("value")).toLongLong() == m_branchId)
            return i;
    return 0;
}

QString OwnerListReport::today()
{
    return Clock::now().date().toString(Qt::ISODate);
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
    if (!a.isValid() || !b.isValid())
        return;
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
    setRows({});
    emit loadingChanged();
    ApiRequest req;
    req.base = m_apiBase;
    req.path = currentUrl();
    req.token = owner::tokenOf(session());
    req.timeoutMs = timeoutMs();
    req.decodeJson = false; // a long range is decoded off the page's thread
    const ApiResult raw = co_await guarded(this, ApiClient::instance().send(req, this));
    if (!m_requests.isCurrent(token))
        co_return;
    const ApiResult r = co_await guarded(this, decodeOnWorker(raw));
    if (!m_requests.isCurrent(token))
        co_return;
    const QJsonValue list = r.data().toObject().value(rowsKey());
    if (!r.answered() || (r.ok() && (!r.data().isObject() || !(list.isArray() || list.isUndefined() || list.isNull())))) {
        emit errorShown(QStringLiteral("Kesalahan jaringan saat mengambil data."));
    } else if (!r.ok()) {
        emit errorShown(owner::refusalText(r, refusedText()));
    } else {
        setRows(list.toArray());
    }
    m_loading = false;
    emit loadingChanged();
    emit loadFinished();
}
