/*
 * Loads one sales trend for a period and branch and derives the tab's texts, chart series and cost
 * split from it on demand. Changing the branch or the period emits figuresChanged() before the new
 * load, so figures read for another choice disappear at once. load() stores each good answer with
 * the pair it was asked for, and shown() hands out those figures only while that pair is still the
 * chosen one. The derived getters read through shown() and so get an empty trend otherwise.
 */
#include "OwnerLaporanTab.h"
#include "OwnerRecords.h"
#include "ChartGeometry.h"
#include "Clock.h"
#include "Json.h"
#include "OwnerPalette.h"

#include "Guarded.h"
#include <QVariantMap>

namespace {
// Positions match periodLabels(), and choosePeriod() and periodIndex() both assume three entries,
// so all of these change together.
const int kPeriods[] = {30, 14, 7};
}

OwnerLaporanTab::OwnerLaporanTab(QObject *parent) : SessionScreen(parent) {}

double OwnerLaporanTab::marginPercent(Money netProfit, Money totalSales)
{
    return totalSales.isPositive() ? double(netProfit.cents()) / double(totalSales.cents()) * 100 : 0.0;
}

void OwnerLaporanTab::componentComplete()
{
    // Until this is set, setBranchId() only stores the id, so a branch bound during creation does
    // not start a load of its own before this one.
    m_started = true;
    fetchTrendData();
}

void OwnerLaporanTab::setBranchId(int id)
{
    // Zero and negative ids all become 0, so going from 0 to -1 counts as no change and loads
    // nothing.
    const qint64 next = id > 0 ? id : 0;
    if (next == m_branchId)
        return;
    m_branchId = next;
    emit givenChanged();
    emit figuresChanged(); // the figures on screen were another branch's
    if (m_started)
        fetchTrendData();
}

int OwnerLaporanTab::periodIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (kPeriods[i] == m_period)
            return i;
    return 0;
}

QStringList OwnerLaporanTab::periodLabels() const
{
    return {QStringLiteral("Bulan Ini (30 Hari)"), QStringLiteral("14 Hari Terakhir"), QStringLiteral("7 Hari Terakhir")};
}

void OwnerLaporanTab::choosePeriod(int index)
{
    if (index < 0 || index > 2)
        return;
    // Index 1 selects 14 days. Picking the period already chosen is not filtered out, so it loads
    // again.
    m_period = kPeriods[index];
    emit figuresChanged();
    fetchTrendData();
}

void OwnerLaporanTab::fetchTrendData()
{
    load();
}

QCoro::Task<void> OwnerLaporanTab::load()
{
    const auto token = m_requests.start();
    // Copied before the wait, because both members can change while the request is under way; the
    // figures must be filed under what the query asked for.
    const std::pair<int, qint64> asked{m_period, m_branchId};
    m_loading = true;
    emit loadingChanged();
    QueryItems query{{QStringLiteral("period"), QString::number(m_period)}};
    query += owner::branchQuery(m_branchId);
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/sales-trend"), owner::tokenOf(session()), query,
                                                           timing().request, this));
    // A superseded answer leaves everything alone, including the loading flag and loadFinished(),
    // which belong to the newer request.
    if (!m_requests.isCurrent(token))
        co_return;
    m_readFailed = false;
    if (auto trend = owner::readTrendAnswer(r)) {
        // The figures and their pair are replaced together, since hasFigures() judges the figures
        // by that pair alone.
        m_figures = *trend;
        m_shownFor = asked;
    } else {
        // The figures stay, shown only under their own period and branch.
        m_readFailed = true;
    }
    m_loading = false;
    emit figuresChanged();
    emit loadingChanged();
    emit loadFinished();
}

QString OwnerLaporanTab::readProblem() const
{
    if (!m_readFailed)
        return {};
    // A failed reload of the same choice still has figures to point to; a failed first read of a
    // choice has none.
    return hasFigures() ? QStringLiteral("Laporan tidak dapat dimuat ulang; angka di bawah ini yang terakhir terbaca.")
                        : QStringLiteral("Laporan tidak dapat dimuat, jadi belum diketahui angkanya.");
}

const owner::SalesTrend &OwnerLaporanTab::shown() const
{
    // Static, so the returned reference stays valid and callers can read totals and days without
    // checking hasFigures() first.
    static const owner::SalesTrend none;
    return hasFigures() ? m_figures : none;
}

QString OwnerLaporanTab::transactionsText() const
{
    if (!hasFigures())
        return {};
    return QString::number(shown().totalTx) + QStringLiteral(" Transaksi");
}

QString OwnerLaporanTab::marginText() const
{
    // Keeps an unknown margin apart from a real 0, which marginPercent() would return for the
    // empty trend.
    if (!hasFigures())
        return QStringLiteral("-");
    return owner::percentText(marginPercent(netProfit(), shown().totalSales)) + u'%';
}

// One value per day in the order of the days array. dayTexts() walks the same array, so an index
// means the same day in values, labels and dates.
QList<double> OwnerLaporanTab::chartValues() const
{
    QList<double> out;
    for (const QJsonValue &d : shown().days)
        out.append(owner::readMoney(d.toObject().value(QLatin1String("sales"))).toDouble());
    return out;
}

QString OwnerLaporanTab::moneyText(int index) const
{
    // Without figures the days are empty, so every index ends here and gives a zero amount.
    if (index < 0 || index >= shown().days.size())
        return owner::rupiah(Money());
    return owner::rupiah(owner::readMoney(shown().days.at(index).toObject().value(QLatin1String("sales"))));
}

QStringList OwnerLaporanTab::dayTexts(const char *key) const
{
    QStringList out;
    for (const QJsonValue &d : shown().days)
        out.append(json::text(d.toObject().value(QLatin1String(key))));
    return out;
}

QList<int> OwnerLaporanTab::chartLabelIndexes() const
{
    const int n = int(shown().days.size());
    // With no days the chart helpers are not asked for an interval and no labels are drawn.
    return n ? chart::labelIndexes(chart::reportMaxX(n), chart::reportLabelInterval(n)) : QList<int>();
}

double OwnerLaporanTab::chartMaxX() const
{
    return chart::reportMaxX(int(shown().days.size()));
}

double OwnerLaporanTab::chartMaxY() const
{
    return chart::reportMaxY(chartValues());
}

QVariantList OwnerLaporanTab::costSlices() const
{
    const auto slices = chart::costSlices(shown().totalPurchases, shown().totalExpenses);
    // Colours, legends and amounts are matched to the slices by index, purchases at 0 and expenses
    // at 1, so reordering one means reordering the others.
    const QColor colours[] = {palette::falling(), palette::amber()};
    const QString legends[] = {QStringLiteral("Pembelian Stok Barang"), QStringLiteral("Biaya Operasional")};
    const Money amounts[] = {shown().totalPurchases, shown().totalExpenses};
    QVariantList out;
    for (int i = 0; i < 2; ++i)
        out.append(QVariantMap{{QStringLiteral("label"), slices[i].label},
                               {QStringLiteral("weight"), slices[i].weight},
                               {QStringLiteral("color"), colours[i]},
                               {QStringLiteral("legend"), legends[i]},
                               {QStringLiteral("amount"), owner::rupiah(amounts[i])}});
    return out;
}

QVariantList OwnerLaporanTab::reportCards() const
{
    return {palette::entryCard("sales", "Laporan Penjualan", "Seluruh transaksi & struk penjualan",
                 "Lihat detail transaksi, filter tanggal, dan cetak struk pembelian pelanggan.", "trendUp", palette::blue()),
            palette::entryCard("productSales", "Laporan Penjualan Per Produk", "Kuantitas & omzet per barang/jasa",
                 "Performa penjualan setiap produk, jumlah item terjual, retur, dan total pendapatan.", "bag",
                 palette::rising()),
            palette::entryCard("employeeSales", "Laporan Penjualan Per Sales", "Rekap omzet & transaksi per pegawai",
                 "Pantau kontribusi penjualan, komisi, dan total item yang dijual oleh masing-masing sales.", "badge",
                 QColor(0x8B, 0x5C, 0xF6)),
            palette::entryCard("expenses", "Laporan Pengeluaran", "Pantau dana & biaya operasional",
                 "Monitor semua pengeluaran bisnis dan biaya operasional antar cabang.", "payments", palette::falling())};
}
