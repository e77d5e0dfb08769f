/*
 * Loads the month's branch ranking and turns its JSON rows into display-ready maps for QML.
 * componentComplete calls fetch, load awaits the server's answer and stores a ranking or an error
 * text, and the changed signal makes QML read the getters again. Those getters rebuild header and
 * cards from m_ranking on each read, through cardsFor and headerStatsFor, which depend on nothing
 * but their argument. A token from m_requests lets only the newest load write its result.
 */
#include "OwnerBranchPerformanceScreen.h"
#include "ChartGeometry.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "OwnerPalette.h"

#include <QVariantMap>
#include <cmath>

OwnerBranchPerformanceScreen::OwnerBranchPerformanceScreen(QObject *parent) : SessionScreen(parent) {}

QString OwnerBranchPerformanceScreen::state() const
{
    // Loading wins over an error, and an error over rows, so a refusal hides a ranking that
    // m_ranking still holds.
    if (m_loading)
        return QStringLiteral("loading");
    if (!m_error.isEmpty())
        return QStringLiteral("error");
    return m_ranking.branches.isEmpty() ? QStringLiteral("empty") : QStringLiteral("content");
}

QVariantList OwnerBranchPerformanceScreen::headerStatsFor(const owner::BranchPerformance &ranking)
{
    // The header totals are summed from the same sales_month and tx_month fields the cards show,
    // so both agree.
    Money sales;
    qint64 tx = 0;
    for (const QJsonValue &v : ranking.branches) {
        const QJsonObject o = v.toObject();
        sales += owner::readMoney(o.value(QLatin1String("sales_month")));
        tx += owner::readCount(o.value(QLatin1String("tx_month")));
    }
    const auto stat = [](const char *caption, const QString &value) {
        return QVariantMap{{QStringLiteral("caption"), QString::fromUtf8(caption)}, {QStringLiteral("value"), value}};
    };
    return {stat("Total Omzet", formatRpFull(sales)), stat("Total Transaksi", QString::number(tx) + QStringLiteral(" Trx")),
            stat("Jumlah Cabang", QString::number(ranking.branches.size()) + QStringLiteral(" Cabang"))};
}

QVariantList OwnerBranchPerformanceScreen::cardsFor(const owner::BranchPerformance &ranking)
{
    QVariantList out;
    for (qsizetype i = 0; i < ranking.branches.size(); ++i) {
        const QJsonObject o = ranking.branches.at(i).toObject();
        // These readers capture the row by reference, so they must not outlive this pass of the
        // loop.
        const auto money = [&o](const char *key) { return owner::readMoney(o.value(QLatin1String(key))); };
        const auto count = [&o](const char *key) { return QString::number(owner::readCount(o.value(QLatin1String(key)))); };
        const auto text = [&o](const char *key) {
            const QJsonValue v = o.value(QLatin1String(key));
            return json::isPresent(v) ? json::text(v) : QStringLiteral("-");
        };
        // The place comes from the row's position, so the order received is the ranking; nothing
        // is sorted here.
        const int place = int(i) + 1;
        const Money sales = money("sales_month");
        // Measured against the ranking's own maximum and not limited to 1. Sales of 45 against a
        // maximum of 60 give 0.75, shown as 75%.
        const double share = chart::share(sales, ranking.maxSalesMonth);
        const Money margin = money("margin_month");
        const qint64 lowStock = owner::readCount(o.value(QLatin1String("low_stock")));
        const auto cell = [](const char *caption, const QString &value, QColor colour) {
            return QVariantMap{{QStringLiteral("caption"), QString::fromUtf8(caption)},
                               {QStringLiteral("value"), value},
                               {QStringLiteral("color"), colour}};
        };
        // Colour depends on the figure in two cells: a negative margin, or one or more low-stock
        // items, switches to the falling colour. A margin of 0 still counts as rising.
        const QVariantList cells{
            cell("Omzet Bulan", formatRpFull(sales), palette::rising()),
            cell("Pembelian", formatRpFull(money("purchases_month")), palette::falling()),
            cell("Margin Bersih", formatRpFull(margin), margin.isNegative() ? palette::falling() : palette::rising()),
            cell("Omzet Hari Ini", formatRpFull(money("sales_today")), palette::accent()),
            cell("Transaksi Hari Ini", count("tx_today") + QStringLiteral(" Trx"), QColor(0xA7, 0x8B, 0xFA)),
            cell("Avg Invoice", formatRpFull(money("avg_invoice")), palette::amber()),
            cell("Stok Minim", QString::number(lowStock) + QStringLiteral(" Item"),
                 lowStock >= 1 ? palette::falling() : palette::rising()),
            cell("Karyawan", count("employees") + QStringLiteral(" Orang"), palette::rising())};
        out.append(QVariantMap{{QStringLiteral("badge"), u'#' + QString::number(place)},
                               {QStringLiteral("color"), palette::rank(place)},
                               {QStringLiteral("name"), text("name")},
                               {QStringLiteral("city"), text("city")},
                               {QStringLiteral("sales"), formatRpCompact(sales)},
                               {QStringLiteral("transactions"), count("tx_month") + QStringLiteral(" transaksi")},
                               {QStringLiteral("share"), share},
                               {QStringLiteral("shareText"), QString::number(std::llround(share * 100)) + u'%'},
                               {QStringLiteral("first"), i == 0},
                               {QStringLiteral("cells"), cells}});
    }
    return out;
}

double OwnerBranchPerformanceScreen::entrance(int index, double t) const
{
    // In the 1200 ms run, card 3 starts at 0.36 (432 ms) and ends at 0.86 (1032 ms).
    return chart::staggerValue(index, t);
}

void OwnerBranchPerformanceScreen::fetch()
{
    load();
}

QCoro::Task<void> OwnerBranchPerformanceScreen::load()
{
    const auto token = m_requests.start();
    m_loading = true;
    m_error.clear();
    emit changed();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/branch-performance"),
                                                                         owner::tokenOf(session()), {},
                                                                         timing().ownerReports, this));
    // Checked before the answer touches any member: a superseded load leaves m_loading and the
    // closing signals to the newer one.
    if (!m_requests.isCurrent(token))
        co_return; // a newer refresh has started
    bool good = false;
    // A refusal is reported even when an older ranking exists. An answer that cannot be parsed is
    // handled like a lost connection: an older ranking stays without an error text.
    if (r.answered() && !r.ok()) {
        m_error = owner::refusalText(r, QStringLiteral("Gagal mengambil data."));
    } else if (auto ranking = r.answered() ? owner::parseBranchPerformance(r.data()) : std::nullopt) {
        m_ranking = *ranking;
        m_hasRanking = good = true;
    } else if (!m_hasRanking) {
        // Nothing to fall back on: say so instead of "no branches".
        m_error = QStringLiteral("Tidak dapat terhubung ke server.");
    }
    m_loading = false;
    // Goes out before entranceRestarted, so the cards are already the new ones when their entrance
    // starts.
    emit changed();
    if (good)
        emit entranceRestarted();
    emit loadFinished();
}
