/*
 * Holds the search text and date range of the order list and reloads from page 1 when either is
 * set or cleared. A change is stored, announced with filterChanged and then fetched, in that
 * order, so the request is built from the new filters. Search and range do not reset each other
 * and go out together. The page counter, the dropping of old rows and the error texts are handled
 * in fetchPage.
 */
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
    // Testing the start is enough, because setRange and clearRange set or clear both ends
    // together.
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

QCoro::Task<void> OrderHistoryScreen::fetchTask(bool loadMore)
{
    // The filters in force when the request is built. Not a coroutine itself: the values are
    // named here and moved into the one coroutine frame.
    const QString search = m_search;
    const auto start = m_start, end = m_end;
    std::function<QueryItems(int)> query = [search, start, end](int page) { return orderListQuery(page, search, start, end); };
    PageTexts texts{QStringLiteral("orders"), QStringLiteral("Gagal mengambil riwayat transaksi."),
                    QStringLiteral("Kesalahan jaringan saat mengambil data.")};
    return fetchPage(m_orders, QStringLiteral("/orders"), std::move(query), std::move(texts), loadMore);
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
    // Ends picked in reverse are put in order: 9 May then 2 May is kept as 2 May to 9 May.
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
    // 0 stands for no such row, the same value a row holds when its id is unreadable.
    return row >= 0 && row < m_orders.count() ? m_orders.at(row).id : 0;
}
