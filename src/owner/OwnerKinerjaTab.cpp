/*
 * Reads the branch ranking once the component completes and turns it into display rows each time
 * QML asks for them. load() stores the raw branch array and the highest sales figure only from an
 * answer that parses, so rows() goes on giving the previous ranking after a failure. Nothing is
 * sorted here: rank, medal and colour follow from a branch's position in the array.
 */
#include "OwnerKinerjaTab.h"
#include "ChartGeometry.h"
#include "Clock.h"
#include "Json.h"
#include "OwnerPalette.h"
#include "OwnerRecords.h"

#include "Guarded.h"
#include <QVariantMap>

OwnerKinerjaTab::OwnerKinerjaTab(QObject *parent) : SessionScreen(parent) {}

// Takes a zero-based position, so index 3 gives "#4"; the first three get a medal as well.
QString OwnerKinerjaTab::rankLabel(int index)
{
    switch (index) {
    case 0: return QStringLiteral("🥇 #1");
    case 1: return QStringLiteral("🥈 #2");
    case 2: return QStringLiteral("🥉 #3");
    default: return u'#' + QString::number(index + 1);
    }
}

// Sales are measured against highest, which must come from the same answer as the rows for the
// fills to be comparable.
QVariantList OwnerKinerjaTab::rowsFor(const QJsonArray &branches, Money highest)
{
    QVariantList out;
    for (qsizetype i = 0; i < branches.size(); ++i) {
        const QJsonObject o = branches.at(i).toObject();
        const Money sales = owner::readMoney(o.value(QLatin1String("sales_month")));
        out.append(QVariantMap{
            {QStringLiteral("rank"), rankLabel(int(i))},
            {QStringLiteral("name"), json::text(o.value(QLatin1String("name")), QStringLiteral("Cabang"))},
            {QStringLiteral("amount"), owner::rupiah(sales)},
            {QStringLiteral("fill"), chart::rankingFill(sales, highest)},
            {QStringLiteral("color"), i == 0 ? palette::gold() : i == 1 ? palette::slate() : palette::accent()}});
    }
    return out;
}

void OwnerKinerjaTab::fetchKinerjaData()
{
    load();
}

QCoro::Task<void> OwnerKinerjaTab::load()
{
    m_loading = true;
    emit changed();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/branch-performance"), owner::tokenOf(session()),
                                                           {}, timing().request, this));
    // Failure is assumed first, so a refused request and an answer that does not parse both leave
    // the flag set. QML hears of it only at the changed() below, once the outcome is settled.
    m_readFailed = true;
    if (r.ok()) {
        if (auto ranking = owner::parseBranchPerformance(r.data())) {
            m_rows = ranking->branches;
            m_highest = ranking->maxSalesMonth;
            m_readFailed = false;
        }
    }
    m_loading = false;
    emit changed();
    emit loadFinished();
}

QVariantList OwnerKinerjaTab::analysisCards() const
{
    return {palette::entryCard("branchPerformance", "Kinerja Antar Cabang", "Ranking & perbandingan omzet cabang",
                 "Lihat ranking semua cabang berdasarkan omzet, margin, transaksi, dan karyawan bulan ini.",
                 "leaderboard", palette::gold()),
            palette::entryCard("profitRatio", "Rasio Keuntungan", "Total omzet vs pembelian",
                 "Lihat analisis margin keuntungan harian dan bulanan untuk cabang terpilih.", "pie", palette::amber()),
            palette::entryCard("salesTrend", "Tren Penjualan", "Grafik omzet harian 7–30 hari",
                 "Visualisasi naik/turun omzet harian, hari terbaik, dan rata-rata per hari.", "lineChart",
                 QColor(0x63, 0x66, 0xF1))};
}
