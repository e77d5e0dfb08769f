/*
 * Loads the stock list of the selected branch and hands it to the list model, which does the
 * searching without a request. Opening the screen, refreshing and choosing a branch all end in one
 * coroutine, which takes a token before it waits and gives up afterwards if a newer load has
 * begun. The branch of the held items is remembered apart from the selected one, so a failed load
 * can tell whether the old items may stay.
 */
#include "StockMonitoringScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"

#include <QJsonObject>

StockMonitoringScreen::StockMonitoringScreen(QObject *parent) : SessionScreen(parent), m_model(this) {}

QVariant StockMonitoringScreen::branchId() const
{
    return m_branchId ? QVariant(*m_branchId) : QVariant();
}

void StockMonitoringScreen::setBranchId(const QVariant &v)
{
    // open() copies this into the selection once; a value set after that changes bare(), but
    // neither the selection nor the list.
    m_branchId = json::wholeOpt(QJsonValue::fromVariant(v));
    emit givenChanged();
}

void StockMonitoringScreen::setBranches(const QVariantList &v)
{
    m_branches = v;
    emit givenChanged();
    // branchIndex() looks the selection up in this list, so a new list can move the chosen entry
    // while the selected id stays the same.
    emit branchChanged();
}

void StockMonitoringScreen::setEmbedded(bool v)
{
    m_embedded = v;
    emit givenChanged();
}

bool StockMonitoringScreen::bare() const
{
    return m_embedded || (!m_branchId && m_branches.isEmpty());
}

QStringList StockMonitoringScreen::branchLabels() const
{
    QStringList labels{QStringLiteral("Semua Cabang (Konsolidasi)")};
    for (const QVariant &b : m_branches) {
        const QJsonObject o = QJsonValue::fromVariant(b).toObject();
        labels.append(json::text(o.value(QLatin1String("name")), QStringLiteral("Cabang")));
    }
    return labels;
}

int StockMonitoringScreen::branchIndex() const
{
    if (!m_selectedBranch)
        return 0;
    for (int i = 0; i < m_branches.size(); ++i) {
        const QJsonObject o = QJsonValue::fromVariant(m_branches.at(i)).toObject();
        if (json::wholeOpt(o.value(QLatin1String("id"))) == m_selectedBranch)
            return i + 1;
    }
    return -1;
}

void StockMonitoringScreen::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_selectedBranch = m_branchId;
    emit branchChanged();
    fetchStockData();
}

void StockMonitoringScreen::chooseBranch(int index)
{
    // The upper bound is included because entry 0 is "every branch": with 3 branches, 0 to 3 are
    // valid and 3 means m_branches.at(2).
    if (index < 0 || index > m_branches.size())
        return;
    if (index == 0) {
        m_selectedBranch.reset();
    } else {
        const QJsonObject o = QJsonValue::fromVariant(m_branches.at(index - 1)).toObject();
        m_selectedBranch = json::wholeOpt(o.value(QLatin1String("id")));
    }
    emit branchChanged();
    fetchStockData();
}

void StockMonitoringScreen::filterStocks(const QString &text)
{
    const QString query = text.trimmed().toLower();
    m_model.setQuery(query);
    if (query != m_query) {
        m_query = query;
        emit searchChanged();
    }
}

void StockMonitoringScreen::fetchStockData()
{
    load();
}

QCoro::Task<void> StockMonitoringScreen::load()
{
    const LatestOnly::Token load = m_loads.start();
    setLoading(true);
    QueryItems query;
    if (m_selectedBranch && *m_selectedBranch > 0)
        query.append({QStringLiteral("branch_id"), QString::number(*m_selectedBranch)});
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = sessionApiBase(), bearer = session() ? session()->token() : QString();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/inventory/stocks"),
                                                                         bearer, query, timing().stockList, this));
    if (!m_loads.isCurrent(load))
        co_return; // a newer load (refresh, another branch) decides what is shown
    // Another branch's items never stand under this branch's name.
    if (!(r.ok() && r.data().isObject()) && m_itemsBranch != m_selectedBranch)
        m_model.setItems({});
    // A 200 with a true status but no object as its data counts as a network failure, like no
    // answer at all; a refusal is worded further down, with the server's message if it has one.
    if (!r.answered() || (r.status == 200 && r.statusTrue() && !r.data().isObject())) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal memuat data stok."));
        co_return;
    }
    if (!r.ok()) {
        showError(r.message().isEmpty() ? QStringLiteral("Gagal mengambil data monitoring stok.") : r.message());
        co_return;
    }
    m_model.setItems(parseStockItems(r.data().toObject().value(QLatin1String("stocks")).toArray()));
    // Set only when items have arrived. With branch 1 held, a failed load of 2 finds 1 != 2 and
    // empties the list, while a failed reload of 1 keeps its items.
    m_itemsBranch = m_selectedBranch;
    m_loadError.clear();
    setLoading(false);
}

void StockMonitoringScreen::showError(const QString &message)
{
    m_loadError = message;
    setLoading(false);
    // loadError is notified by this signal too, and setLoading() is silent when its flag does not
    // change, so the signal is sent here in either case.
    emit loadingChanged();
    emit errorShown(message);
}

void StockMonitoringScreen::setLoading(bool v)
{
    if (v == m_loading)
        return;
    m_loading = v;
    emit loadingChanged();
}
