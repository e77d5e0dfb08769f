#include "OrderHistoryScreen.h"

#include <QJsonArray>

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"

OrderHistoryScreen::OrderHistoryScreen(QObject *parent)
    : HistoryScreenBase(parent),
      m_orders({{"invoiceNo", [](const OrderRow &r) { return r.invoiceNo; }},
                {"createdAt", [](const OrderRow &r) { return r.createdAt; }},
                {"totalText", [](const OrderRow &r) { return formatRpFull(r.total); }}},
               this)
{
}

QString OrderHistoryScreen::rangeText() const
{
    if (!m_start)
        return QStringLiteral("Filter Tanggal");
    return formatDateStr(m_start) + QStringLiteral(" - ") + formatDateStr(m_end);
}

void OrderHistoryScreen::start()
{
    HistoryScreenBase::start();
    fetchOrders(false);
}

void OrderHistoryScreen::fetchOrders(bool loadMore)
{
    fetchTask(loadMore);
}

void OrderHistoryScreen::loadMore()
{
    if (m_paging.wantsMore())
        fetchOrders(true);
}

QCoro::Task<void> OrderHistoryScreen::fetchTask(bool loadMore)
{
    const auto token = m_paging.begin(loadMore);
    if (!loadMore)
        m_orders.clear();
    emit pagingChanged();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(
        sessionApiBase(), QStringLiteral("/orders"), this->token(),
        orderListQuery(m_paging.page(), m_search, m_start, m_end), timing().request, this));
    const auto outcome = listPageOutcome(r, QStringLiteral("orders"), QStringLiteral("Gagal mengambil riwayat transaksi."),
                                         QStringLiteral("Kesalahan jaringan saat mengambil data."));
    if (const auto *message = std::get_if<QString>(&outcome)) {
        if (!m_paging.failed(token))
            co_return; // overtaken by a newer fetch: its own answer speaks
        emit pagingChanged();
        emit errorShown(*message);
        co_return;
    }
    const QJsonArray rows = std::get<QJsonArray>(outcome);
    if (!m_paging.succeeded(token, rows.size()))
        co_return;
    QList<OrderRow> added;
    added.reserve(rows.size());
    for (const QJsonValue &v : rows)
        added.append(OrderRow::from(v));
    m_orders.append(std::move(added));
    emit pagingChanged();
    emit pageLoaded();
}

void OrderHistoryScreen::submitSearch(const QString &typed)
{
    m_search = typed.trimmed();
    emit filterChanged();
    fetchOrders(false);
}

void OrderHistoryScreen::clearSearch()
{
    m_search.clear();
    emit filterChanged();
    fetchOrders(false);
}

void OrderHistoryScreen::setRange(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid())
        return;
    m_start = std::min(start, end);
    m_end = std::max(start, end);
    emit filterChanged();
    fetchOrders(false);
}

void OrderHistoryScreen::clearRange()
{
    m_start.reset();
    m_end.reset();
    emit filterChanged();
    fetchOrders(false);
}

qint64 OrderHistoryScreen::orderIdAt(int row) const
{
    return row >= 0 && row < m_orders.count() ? m_orders.at(row).id : 0;
}
