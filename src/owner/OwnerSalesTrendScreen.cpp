/*
 * Loads the sales trend for a period and a branch and derives the texts and numbers the view draws
 * from it. Choosing a period or branch starts a load; the newest request alone may change the
 * screen, and changed tells the view to read again. Cards, chart, highlights, day rows and tooltip
 * are computed on demand from the one stored trend, so they agree with each other. They rely on
 * the index of a day being the same in its JSON list and in the amounts read from it.
 */
#include "OwnerSalesTrendScreen.h"
#include "ChartGeometry.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "OwnerPalette.h"

#include <QVariantMap>
#include <algorithm>

namespace {
const QString kNoConnection = QStringLiteral("Tidak dapat terhubung ke server.");

QJsonObject dayAt(const QJsonArray &days, qsizetype i)
{
    // The index must lie within the list. An entry that is not an object becomes an empty one, so
    // it shows as a day without label and sales and does not shift the others.
    return days.at(i).toObject();
}

QString dayLabel(const QJsonObject &day, const QString &missing)
{
    const QJsonValue v = day.value(QLatin1String("label"));
    return json::isPresent(v) ? json::text(v) : missing;
}
} // namespace

OwnerSalesTrendScreen::OwnerSalesTrendScreen(QObject *parent) : SessionScreen(parent) {}

QString OwnerSalesTrendScreen::chipText(const QString &name)
{
    // Exactly 12 characters stay whole; a name of 13 keeps its first 12 and gains the ellipsis.
    return name.size() > 12 ? name.left(12) + QStringLiteral("…") : name;
}

void OwnerSalesTrendScreen::setBranchId(int id)
{
    // This only stores the branch and tells the view; no load starts here, unlike in chooseBranch.
    m_branchId = id > 0 ? id : 0;
    emit changed();
}

QString OwnerSalesTrendScreen::state() const
{
    // The order matters: a failed load keeps the previous days, so the error has to be asked for
    // before the content. Loading hides both.
    if (m_loading)
        return QStringLiteral("loading");
    if (!m_error.isEmpty())
        return QStringLiteral("error");
    return m_trend.days.isEmpty() ? QStringLiteral("empty") : QStringLiteral("content");
}

QString OwnerSalesTrendScreen::selectedBranchName() const
{
    return owner::branchNameIn(QJsonArray::fromVariantList(m_branches), m_branchId, QStringLiteral("Semua Cabang"),
                               QStringLiteral("Cabang"));
}

QVariantList OwnerSalesTrendScreen::branchRows() const
{
    QVariantList out{QVariantMap{{QStringLiteral("label"), QStringLiteral("Semua Cabang")},
                                 {QStringLiteral("city"), QString()},
                                 {QStringLiteral("value"), 0},
                                 {QStringLiteral("selected"), m_branchId == 0}}};
    for (const QVariant &v : m_branches) {
        const owner::BranchInfo b = owner::BranchInfo::fromJson(QJsonValue::fromVariant(v));
        // The value sent back on a choice and the selected mark are worked out separately: an
        // entry without a readable id carries 0, yet it is not marked when all branches are
        // chosen.
        out.append(QVariantMap{{QStringLiteral("label"), b.hasName ? b.name : QStringLiteral("-")},
                               {QStringLiteral("city"), b.hasCity ? b.city : QStringLiteral("-")},
                               {QStringLiteral("value"), owner::branchOrAll(b.id)},
                               {QStringLiteral("selected"), b.id && *b.id == m_branchId}});
    }
    return out;
}

void OwnerSalesTrendScreen::fetch()
{
    load();
}

void OwnerSalesTrendScreen::choosePeriod(int days)
{
    // Choosing the current period again asks nothing, and a number other than 7, 14 or 30 leaves
    // the filter as it is.
    if (days == m_period || (days != 7 && days != 14 && days != 30))
        return;
    m_period = days;
    fetch();
}

void OwnerSalesTrendScreen::chooseBranch(int value)
{
    // Here the same branch may be chosen again, and that loads anew.
    m_branchId = value > 0 ? value : 0;
    fetch();
}

QCoro::Task<void> OwnerSalesTrendScreen::load()
{
    // The token is taken before the wait and compared after it. When 7 days and then 30 are chosen
    // quickly, a late answer for 7 finds its token outdated and is dropped.
    const auto token = m_requests.start();
    m_loading = true;
    m_error.clear();
    emit changed();
    QueryItems query{{QStringLiteral("period"), QString::number(m_period)}};
    // Branch 3 over 14 days asks with period=14 and branch_id=3; for all branches only the period
    // goes out.
    query += owner::branchQuery(m_branchId);
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/sales-trend"),
                                                                         owner::tokenOf(session()), query,
                                                                         timing().ownerReports, this));
    // Leaving without touching m_loading or m_error is deliberate, as both now belong to the newer
    // request, which will end the loading itself.
    if (!m_requests.isCurrent(token))
        co_return; // a newer filter or refresh has started
    bool good = false;
    if (!r.answered()) {
        m_error = kNoConnection;
    } else if (r.ok()) {
        if (auto trend = owner::parseSalesTrend(r.data())) {
            // The stored trend is replaced only by one that reads.
            m_trend = *trend;
            good = true;
        } else {
            m_error = kNoConnection;
        }
    } else {
        m_error = owner::refusalText(r, QStringLiteral("Gagal mengambil data."));
    }
    // Loading must be off before changed goes out, or the view would read the state as "loading"
    // and stay there.
    m_loading = false;
    // The entrance starts before the view takes the new days (its cards, rows and chart are
    // rebuilt in that same turn), so that work runs inside the 900 ms rather than before them.
    if (good)
        emit entranceRestarted();
    emit changed();
    emit loadFinished();
}

QList<Money> OwnerSalesTrendScreen::daySales() const
{
    // One amount per day in the same order, unreadable ones as 0 and none skipped; highlights and
    // dayRows use an index from here to find the day in m_trend.days.
    QList<Money> out;
    for (const QJsonValue &d : m_trend.days)
        out.append(owner::readMoney(d.toObject().value(QLatin1String("sales"))));
    return out;
}

QVariantList OwnerSalesTrendScreen::summaryCards() const
{
    // The caption is read as UTF-8, as that is how text with signs beyond ASCII is held, while the
    // icon is a plain ASCII name.
    const auto card = [](const char *caption, const QString &value, const char *icon, QColor colour) {
        return QVariantMap{{QStringLiteral("caption"), QString::fromUtf8(caption)},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("color"), colour}};
    };
    return {card("Total Omzet", formatRpFull(m_trend.totalSales), "payments", palette::rising()),
            card("Total Transaksi", QString::number(m_trend.totalTx) + QStringLiteral(" Trx"), "receipt", palette::accent()),
            card("Rata2 / Hari", formatRpCompact(m_trend.avgDaily), "trendUp", palette::amber())};
}

QList<double> OwnerSalesTrendScreen::chartValues() const
{
    QList<double> out;
    for (Money m : daySales())
        out.append(m.toDouble());
    return out;
}

QStringList OwnerSalesTrendScreen::chartLabels() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_trend.days.size(); ++i)
        out.append(dayLabel(dayAt(m_trend.days, i), QString()));
    return out;
}

QList<int> OwnerSalesTrendScreen::chartLabelIndexes() const
{
    // The first argument is the last valid index, not the count: 7 days pass 6 and an empty trend
    // passes -1. The spacing follows the chosen period, not the number of days that came.
    return chart::labelIndexes(int(m_trend.days.size()) - 1, chart::trendLabelInterval(m_period));
}

double OwnerSalesTrendScreen::chartMaxY() const
{
    return chart::trendMaxY(chartValues());
}

QVariantList OwnerSalesTrendScreen::leftLabels() const
{
    QVariantList out;
    // The levels derive from the same maximum as the chart's axis, so each text belongs to a
    // height the chart really has.
    for (double level : chart::trendLevels(chartMaxY()))
        out.append(QVariantMap{{QStringLiteral("value"), level}, {QStringLiteral("text"), formatRpCompact(level)}});
    return out;
}

double OwnerSalesTrendScreen::bestSales() const
{
    const QList<Money> sales = daySales();
    // -1 means there are no days; 0 could not say that, since it is a real best when nothing was
    // sold.
    return sales.isEmpty() ? -1 : std::max_element(sales.begin(), sales.end())->toDouble();
}

QVariantList OwnerSalesTrendScreen::highlights() const
{
    const QList<Money> sales = daySales();
    if (sales.isEmpty())
        return {};
    // max_element and min_element return the first of equals: the earlier day wins.
    const auto best = std::max_element(sales.begin(), sales.end()) - sales.begin();
    const auto low = std::min_element(sales.begin(), sales.end()) - sales.begin();
    // The position serves both the label and the amount. With a single day, or with equal sales on
    // all days, both cards show the same day.
    const auto card = [&](const char *title, qsizetype i, QColor colour) {
        return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("label"), dayLabel(dayAt(m_trend.days, i), QStringLiteral("-"))},
                           {QStringLiteral("amount"), formatRpFull(sales.at(i))},
                           {QStringLiteral("color"), colour}};
    };
    return {card("🏆 Hari Terbaik", best, palette::rising()), card("📉 Hari Terendah", low, palette::falling())};
}

QVariantList OwnerSalesTrendScreen::dayRows() const
{
    const QList<Money> sales = daySales();
    QList<double> values;
    for (Money m : sales)
        values.append(m.toDouble());
    // All days are measured against one reference, so the bars can be compared with each other.
    const double reference = chart::trendMaxSales(values);
    QVariantList out;
    // The list is walked from its end, so the last day sent stands on top: A, B, C gives C, B, A.
    // The index still counts in the original order, which keeps label, fill and amount on the same
    // day.
    for (qsizetype i = sales.size() - 1; i >= 0; --i) {
        const QJsonObject day = dayAt(m_trend.days, i);
        out.append(QVariantMap{
            {QStringLiteral("label"), dayLabel(day, QStringLiteral("-"))},
            {QStringLiteral("fill"), chart::dayFill(values.at(i), reference)},
            {QStringLiteral("positive"), sales.at(i).isPositive()},
            {QStringLiteral("amount"), formatRpCompact(sales.at(i))},
            {QStringLiteral("transactions"),
             QString::number(owner::readCount(day.value(QLatin1String("transactions")))) + QStringLiteral(" trx")}});
    }
    return out;
}

QStringList OwnerSalesTrendScreen::tooltipLines(int index, double growth) const
{
    // An index outside the days, such as -1 or one left from a longer period, gives no lines.
    if (index < 0 || index >= m_trend.days.size())
        return {};
    const QJsonObject day = dayAt(m_trend.days, index);
    // The amount grows with the chart's entrance: sales of 200000 at growth 0.5 read as 100000.
    // Clamping keeps an overshoot of 1.2 from showing more than was sold. The transactions are not
    // scaled.
    const Money drawn = owner::readMoney(day.value(QLatin1String("sales"))).times(std::clamp(growth, 0.0, 1.0));
    const QJsonValue tx = day.value(QLatin1String("transactions"));
    return {dayLabel(day, QStringLiteral("-")), formatRpFull(drawn),
            (json::isPresent(tx) ? json::text(tx) : QStringLiteral("0")) + QStringLiteral(" transaksi")};
}
