/*
 * Checks how the owner's JSON answers become records and how the charts turn amounts into
 * positions, labels and shares. It calls the functions directly, without a window or a server.
 * Table-driven tests take their rows from the function of the same name ending in _data, which
 * runs first, and the rest hold their input themselves. Two themes recur: a bad single value falls
 * back to a default while a list of the wrong type refuses the whole record, and empty or zero
 * input must still give finite numbers.
 */
#include "ChartGeometry.h"
#include "Json.h"
#include "OwnerRecords.h"
#include "TestMain.h"

#include <cmath>

namespace {

// Anything that is not an object comes back as an empty one, so a typing slip in a literal looks
// like {} and not like an error.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// True for an empty list, which the case of zero days relies on.
bool allFinite(const QList<QPointF> &pts)
{
    return std::all_of(pts.begin(), pts.end(),
                       [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

} // namespace

// Qt Test pairs the functions by name, so a test and its _data function must be renamed together.
// Each QFETCH must repeat the name and type of its column.
class TestOwnerRecords : public QObject
{
    Q_OBJECT
private slots:
    void dashboardParse_data();
    void dashboardParse();
    void dashboardListsMustBeLists();
    void branchNamesAndOptions();
    void trendAndRankingParse();
    void productSaleFirstKeysOnly();

    void labelIndexes_data();
    void labelIndexes();
    void axisLabelsNeverOverlap_data();
    void axisLabelsNeverOverlap();
    void trendScaleForFlatDays();
    void geometryForDayCounts_data();
    void geometryForDayCounts();
    void nearestPoint_data();
    void nearestPoint();
    void fills_data();
    void fills();
    void staggerForTenBranches();
    void paymentParts_data();
    void paymentParts();
    void costSlices_data();
    void costSlices();
    void percentText_data();
    void percentText();
};

void TestOwnerRecords::dashboardParse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("transactions");
    QTest::addColumn<qint64>("salesTodayCents");
    QTest::addColumn<bool>("attendanceKept");

    // Money is compared in cents: 250000 rupiah are 25000000.
    QTest::newRow("numbers") << QByteArray(R"({"transactions_today":15,"sales_today":250000})") << qint64(15)
                             << qint64(25000000) << false;
    // Numbers sent as text count too, and the half rupiah survives as 50 cents.
    QTest::newRow("texts") << QByteArray(R"({"transactions_today":"15","sales_today":"250000.5"})") << qint64(15)
                           << qint64(25000050) << false;
    QTest::newRow("whole with a point") << QByteArray(R"({"transactions_today":15.0})") << qint64(15) << qint64(0)
                                        << false;
    // Text that is only partly a number gives 0, not its leading 15, and the summary as a whole is
    // still accepted.
    QTest::newRow("unreadable") << QByteArray(R"({"transactions_today":"15x","sales_today":"banyak"})")
                                << qint64(0) << qint64(0) << false;
    // Only an object is kept as attendance; a list or null leaves it empty without refusing the
    // summary.
    QTest::newRow("attendance as a list") << QByteArray(R"({"attendance_summary":[1,2]})") << qint64(0)
                                          << qint64(0) << false;
    QTest::newRow("attendance null") << QByteArray(R"({"attendance_summary":null})") << qint64(0) << qint64(0)
                                     << false;
    QTest::newRow("attendance object") << QByteArray(R"({"attendance_summary":{"present":3}})") << qint64(0)
                                       << qint64(0) << true;
}

void TestOwnerRecords::dashboardParse()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, transactions);
    QFETCH(qint64, salesTodayCents);
    QFETCH(bool, attendanceKept);
    const auto s = owner::parseDashboardSummary(json::parse(data).toObject());
    // The result is empty for a refused answer, so it is checked before its fields are read.
    QVERIFY(s);
    QCOMPARE(s->transactionsToday, transactions);
    QCOMPARE(s->salesToday.cents(), salesTodayCents);
    QCOMPARE(!s->attendanceSummary.isEmpty(), attendanceKept);
    // No row sends branches, so a missing list must read as an empty one.
    QVERIFY(s->branches.isEmpty());
}

void TestOwnerRecords::dashboardListsMustBeLists()
{
    // Null counts as no list and is accepted. An object or a text in a list's place refuses the
    // whole summary, so that it cannot pass for "no branches".
    QVERIFY(owner::parseDashboardSummary(object(R"({"branches":null,"alerts":[]})")));
    QVERIFY(!owner::parseDashboardSummary(object(R"({"branches":{"id":1}})")));
    QVERIFY(!owner::parseDashboardSummary(object(R"({"recent_transactions":"none"})")));
    // Money sums stay exact where doubles drift.
    const auto s = owner::parseDashboardSummary(object(R"({"total_sales":"1000.15","net_profit":0.1})"));
    // 100015 cents plus 10 cents, one sent as text and the other as a number.
    QCOMPARE((s->totalSales + s->netProfit).cents(), 100025);
}

void TestOwnerRecords::branchNamesAndOptions()
{
    const QJsonArray branches = json::parse(R"([{"id":"7","name":"Kemang"},{"id":3},{"id":"x","name":"Aneh"}])").toArray();
    // Id 0 stands for all branches. Branch 3 has no name and 9 is not in the list, so both get the
    // fallback.
    QCOMPARE(owner::branchNameIn(branches, 0, "Semua", "Cabang"), QStringLiteral("Semua"));
    QCOMPARE(owner::branchNameIn(branches, 7, "Semua", "Cabang"), QStringLiteral("Kemang"));
    QCOMPARE(owner::branchNameIn(branches, 3, "Semua", "Cabang"), QStringLiteral("Cabang"));
    QCOMPARE(owner::branchNameIn(branches, 9, "Semua", "Cabang"), QStringLiteral("Cabang"));

    const QVariantList options = owner::branchOptions(branches, "Semua Cabang (Konsolidasi)", "Cabang");
    // The entry for all branches comes first, followed by one for each of the three branches, even
    // the one whose id cannot be read.
    QCOMPARE(options.size(), 4);
    QCOMPARE(options[0].toMap().value("value").toLongLong(), 0);
    QCOMPARE(options[1].toMap().value("value").toLongLong(), 7);
    QCOMPARE(options[2].toMap().value("label").toString(), QStringLiteral("Cabang"));
    QCOMPARE(options[3].toMap().value("value").toLongLong(), 0); // an unreadable id means all branches

    // Zero and negative ids add no filter to the request; a positive one becomes its text.
    QCOMPARE(owner::branchQuery(0), QueryItems());
    QCOMPARE(owner::branchQuery(-2), QueryItems());
    QCOMPARE(owner::branchQuery(5), (QueryItems{{"branch_id", "5"}}));
}

void TestOwnerRecords::trendAndRankingParse()
{
    auto t = owner::parseSalesTrend(object(R"({"days":[{"sales":"10"}],"total_tx":12.0,"total_sales":"99.5"})"));
    QVERIFY(t);
    QCOMPARE(t->days.size(), 1);
    QCOMPARE(t->totalTx, 12);
    QCOMPARE(t->totalSales.cents(), 9950);
    // An answer without days is an empty trend; days of the wrong type, or no object at all, is a
    // failed read.
    QVERIFY(owner::parseSalesTrend(object(R"({})"))->days.isEmpty());
    QVERIFY(!owner::parseSalesTrend(object(R"({"days":{}})")));
    QVERIFY(!owner::parseSalesTrend(QJsonValue()));

    auto p = owner::parseBranchPerformance(object(R"({"month":"Maret 2024"})"));
    QVERIFY(p);
    // A missing ranking is empty with a highest of zero, which the bar lengths must then cope
    // with; see the "no highest" row in fills_data.
    QVERIFY(p->branches.isEmpty());
    QVERIFY(p->maxSalesMonth.isZero());
    QVERIFY(!owner::parseBranchPerformance(object(R"({"branches":7})")));
}

void TestOwnerRecords::productSaleFirstKeysOnly()
{
    // The first key that is present decides, even when its value is null: item_name gives the
    // default name and product_name is not consulted. The missing unit and sku take their own
    // defaults.
    const auto p = owner::ProductSale::fromJson(object(R"({"item_name":null,"product_name":"Kopi","total_qty":"2.5"})"));
    QCOMPARE(p.name, QStringLiteral("Produk"));
    QCOMPARE(p.unit, QStringLiteral("pcs"));
    QCOMPARE(p.qty, 2.5);
    QVERIFY(p.sku.isEmpty());
}

void TestOwnerRecords::labelIndexes_data()
{
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("expected");
    // Steps of 6 reach 24, and the last index, 29, is added although it is off the step.
    QTest::newRow("report 30 days") << chart::reportMaxX(30) << chart::reportLabelInterval(30)
                                    << QList<int>{0, 6, 12, 18, 24, 29};
    QTest::newRow("report 7 days") << chart::reportMaxX(7) << chart::reportLabelInterval(7) << QList<int>{0, 2, 4, 6};
    QTest::newRow("report 1 day") << chart::reportMaxX(1) << chart::reportLabelInterval(1) << QList<int>{0};
    // No days still gives one label at 0, the same as a single day.
    QTest::newRow("report no days") << chart::reportMaxX(0) << chart::reportLabelInterval(0) << QList<int>{0};
    // The axis ends at index 100 however many days there are, so the labels run in steps of 30 to
    // 90 and then close with 100.
    QTest::newRow("report 150 days") << chart::reportMaxX(150) << chart::reportLabelInterval(150)
                                     << QList<int>{0, 30, 60, 90, 100};
    // Both 28 and 29 are listed here although they are neighbours; dropping the one that does not
    // fit is left to spacedLabels.
    QTest::newRow("trend 30 days") << 29 << chart::trendLabelInterval(30)
                                   << QList<int>{0, 4, 8, 12, 16, 20, 24, 28, 29};
    QTest::newRow("trend 7 days") << 6 << chart::trendLabelInterval(7) << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("trend none") << -1 << 1 << QList<int>{};
}

void TestOwnerRecords::labelIndexes()
{
    QFETCH(int, lastIndex);
    QFETCH(int, interval);
    QFETCH(QList<int>, expected);
    QCOMPARE(chart::labelIndexes(lastIndex, interval), expected);
}

void TestOwnerRecords::axisLabelsNeverOverlap_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("plotWidth");
    QTest::addColumn<QList<int>>("expected"); // empty: only the rules are checked
    // 1100 px over 29 steps is about 38 px a day, less than the gap of 44, so 28 and 29 cannot
    // both stay.
    QTest::newRow("30 days, wide: the last beats the 28th") << 30 << 1100.0 << QList<int>{0, 4, 8, 12, 16, 20, 24, 29};
    QTest::newRow("7 days, wide: all") << 7 << 1100.0 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    // Fifteen more rows without an expected list, from very narrow to wide plots.
    for (const int days : {7, 14, 30})
        for (const double width : {120.0, 260.0, 480.0, 700.0, 1300.0})
            QTest::addRow("%d days at %.0f px", days, width) << days << width << QList<int>{};
}

void TestOwnerRecords::axisLabelsNeverOverlap()
{
    QFETCH(int, days);
    QFETCH(double, plotWidth);
    QFETCH(QList<int>, expected);
    const double gap = 44;
    // Goes the way of a drawn axis: choose the days, turn them into pixels, then thin them out by
    // distance.
    const QList<int> indexes = chart::labelIndexes(days - 1, chart::trendLabelInterval(days));
    QList<double> xs;
    for (int i : indexes)
        xs.append(chart::toPixels(QPointF(i, 0), QRectF(0, 0, plotWidth, 100), days - 1, 1).x());
    // The result holds positions in xs, not day numbers, which is why they are looked up in
    // indexes further down.
    const QList<int> kept = chart::spacedLabels(xs, gap);
    QVERIFY(!kept.isEmpty());
    QCOMPARE(kept.first(), 0);
    for (int k = 1; k < kept.size(); ++k)
        QVERIFY2(xs.at(kept.at(k)) - xs.at(kept.at(k - 1)) >= gap, qPrintable(QString::number(k)));
    // The last day keeps its label whenever it fits beside the first.
    if (xs.last() - xs.first() >= gap)
        QCOMPARE(kept.last(), int(xs.size() - 1));
    if (!expected.isEmpty()) {
        QList<int> shown;
        for (int k : kept)
            shown.append(indexes.at(k));
        QCOMPARE(shown, expected);
    }
}

void TestOwnerRecords::trendScaleForFlatDays()
{
    const QList<double> zeros(7, 0.0);
    // With no sales, or no days at all, the scale keeps a fixed top, so nothing is divided by
    // zero. The levels are its quarters: the top is included, zero is not.
    QCOMPARE(chart::trendMaxY(zeros), 1250.0);
    QCOMPARE(chart::trendMaxY({}), 1250.0);
    QStringList labels;
    for (double level : chart::trendLevels(chart::trendMaxY(zeros)))
        labels.append(QString::number(level));
    QCOMPARE(labels, (QStringList{"312.5", "625", "937.5", "1250"}));
    // 40 plus 15 % would be 46, yet the top is 115, which is 100 plus 15 %: low sales get a
    // minimum scale. 1000 is above it and gives 1150.
    QCOMPARE(chart::reportMaxY({10, 40}), 115.0);
    QCOMPARE(chart::reportMaxY({1000}), 1150.0);
}

void TestOwnerRecords::geometryForDayCounts_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("7") << 7;
    QTest::newRow("30") << 30;
}

void TestOwnerRecords::geometryForDayCounts()
{
    QFETCH(int, days);
    // The plot starts away from the origin, so a conversion that forgot the offset would land
    // outside it.
    const QRectF plot(46, 10, 600, 200);
    QList<QPointF> values;
    QList<double> sales;
    for (int i = 0; i < days; ++i) {
        // Seven days give 0, 1000, 2000, 0, 4000, 5000, 0: steep falls to zero, where a plain
        // smooth curve would swing below the axis.
        const double y = i % 3 == 0 ? 0 : 1000.0 * i; // zero days between peaks
        values.append(QPointF(i, y));
        sales.append(y);
    }
    const QList<QPointF> curve = chart::smoothCurve(values);
    QVERIFY(allFinite(curve));
    QCOMPARE(curve.isEmpty(), days == 0);
    const double top = chart::trendMaxSales(sales);
    for (QPointF p : curve) // monotone: never below zero nor above the highest day
        QVERIFY2(p.y() >= -1e-9 && p.y() <= top + 1e-9, qPrintable(QString::number(p.y())));
    // first() and last() need a non-empty list, so zero days skip this. The curve must start and
    // end exactly on the data.
    if (!values.isEmpty()) {
        QCOMPARE(curve.first(), values.first());
        QCOMPARE(curve.last(), values.last());
    }
    QList<QPointF> pixels;
    // One day has no width to divide by, so the conversion must still give finite pixels inside
    // the plot; the margin of 0.01 px allows for rounding.
    for (QPointF v : values)
        pixels.append(chart::toPixels(v, plot, chart::reportMaxX(days), chart::reportMaxY(sales)));
    QVERIFY(allFinite(pixels));
    for (QPointF p : pixels)
        QVERIFY(plot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p));
    // Pointing exactly at the last day must pick it. Thirty days lie about 20 px apart here, so no
    // neighbour competes.
    if (days > 0)
        QCOMPARE(chart::nearestPoint(pixels, pixels.last()), int(days - 1));
}

void TestOwnerRecords::nearestPoint_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("expected");
    QTest::newRow("on a point") << QPointF(100, 50) << 1;
    // 6 px off in both directions is about 8.5 px away, inside the radius of 10.
    QTest::newRow("within 10") << QPointF(94, 56) << 1;
    // 11 px to the left of the point, so nothing is picked.
    QTest::newRow("just beyond") << QPointF(89, 50) << -1;
    // 5 px from the second point but 3 from the third.
    QTest::newRow("between, nearer the right") << QPointF(105, 50) << 2;
    // 4 across and 3 down from both points, so 5 px each; the lower index wins.
    QTest::newRow("equal distance takes the first") << QPointF(104, 53) << 1;
}

void TestOwnerRecords::nearestPoint()
{
    QFETCH(QPointF, at);
    QFETCH(int, expected);
    const QList<QPointF> pixels{{0, 0}, {100, 50}, {108, 50}};
    QCOMPARE(chart::nearestPoint(pixels, at, 10), expected);
}

void TestOwnerRecords::fills_data()
{
    QTest::addColumn<qint64>("sales");
    QTest::addColumn<qint64>("highest");
    QTest::addColumn<double>("ranking");
    QTest::addColumn<double>("shareValue");
    // Without a highest value the ranking bar still gets a short stub, while the plain share is 0.
    QTest::newRow("no highest") << qint64(500) << qint64(0) << 0.1 << 0.0;
    // The ranking bar is raised to 5 % so that it stays visible; the share keeps the true 1 %.
    QTest::newRow("one per cent") << qint64(10) << qint64(1000) << 0.05 << 0.01;
    QTest::newRow("half") << qint64(500) << qint64(1000) << 0.5 << 0.5;
    // The bar stops at full length, but the share itself is not capped.
    QTest::newRow("above the highest") << qint64(1500) << qint64(1000) << 1.0 << 1.5;
    QTest::newRow("zero sales") << qint64(0) << qint64(1000) << 0.05 << 0.0;
}

void TestOwnerRecords::fills()
{
    QFETCH(qint64, sales);
    QFETCH(qint64, highest);
    QFETCH(double, ranking);
    QFETCH(double, shareValue);
    QCOMPARE(chart::rankingFill(Money::fromRupiah(sales), Money::fromRupiah(highest)), ranking);
    QCOMPARE(chart::share(Money::fromRupiah(sales), Money::fromRupiah(highest)), shareValue);
    // The day's bar follows the share, capped at 1 but without the ranking's minimum length, and
    // is 0 when there is no highest.
    QCOMPARE(chart::dayFill(double(sales), double(highest)), highest > 0 ? std::min(shareValue, 1.0) : 0.0);
}

void TestOwnerRecords::staggerForTenBranches()
{
    QList<double> begins;
    for (int i = 0; i < 10; ++i)
        begins.append(chart::staggerBegin(i));
    // Each card starts 0.12 after the one before. The eighth would come to 0.84 and is held at
    // 0.8, so that late cards still have time to finish.
    QCOMPARE(begins[1], 0.12);
    QCOMPARE(begins[7], 0.8);
    QCOMPARE(begins[9], 0.8);
    QCOMPARE(chart::staggerValue(0, 0.5), 1.0);     // the first card is in after 600 of 1200 ms
    QCOMPARE(chart::staggerValue(9, 0.79), 0.0);     // the eighth and later wait until 960 ms
    // Only the start is checked here, so the shape of the movement may change without breaking the
    // test.
    QVERIFY(chart::staggerValue(9, 0.9) > 0);
    QCOMPARE(chart::staggerValue(9, 1.0), 1.0);
    QCOMPARE(chart::staggerValue(7, 0.9), chart::staggerValue(9, 0.9));
}

void TestOwnerRecords::paymentParts_data()
{
    QTest::addColumn<qint64>("cash");
    QTest::addColumn<qint64>("digital");
    QTest::addColumn<qint64>("kasbon");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<QList<bool>>("legend");
    // The weights lift a small part to 1 so that it stays visible and may add up to more than 100;
    // the percentages are simply rounded.
    QTest::newRow("99.7/0.2/0.1") << qint64(997) << qint64(2) << qint64(1) << QList<int>{100, 1, 1}
                                  << QList<int>{100, 0, 0} << QList<bool>{true, true, true};
    QTest::newRow("kasbon only") << qint64(0) << qint64(0) << qint64(50000) << QList<int>{0, 0, 100}
                                 << QList<int>{0, 0, 100} << QList<bool>{false, false, true};
    // With nothing paid, cash alone stays in the legend, so that it is not empty. Otherwise a part
    // is listed only when it has an amount.
    QTest::newRow("all zero") << qint64(0) << qint64(0) << qint64(0) << QList<int>{0, 0, 0} << QList<int>{0, 0, 0}
                              << QList<bool>{true, false, false};
    QTest::newRow("60 %") << qint64(150000) << qint64(100000) << qint64(0) << QList<int>{60, 40, 0}
                          << QList<int>{60, 40, 0} << QList<bool>{true, true, false};
}

void TestOwnerRecords::paymentParts()
{
    QFETCH(qint64, cash);
    QFETCH(qint64, digital);
    QFETCH(qint64, kasbon);
    QFETCH(QList<int>, weights);
    QFETCH(QList<int>, percents);
    QFETCH(QList<bool>, legend);
    const auto parts = chart::paymentParts(Money::fromRupiah(cash), Money::fromRupiah(digital), Money::fromRupiah(kasbon));
    QList<int> w, p;
    QList<bool> l;
    // The parts come in the order of the arguments: cash, digital, kasbon.
    for (const auto &part : parts) {
        w.append(part.weight);
        p.append(part.percent);
        l.append(part.inLegend);
    }
    QCOMPARE(w, weights);
    QCOMPARE(p, percents);
    QCOMPARE(l, legend);
}

void TestOwnerRecords::costSlices_data()
{
    QTest::addColumn<qint64>("purchases");
    QTest::addColumn<qint64>("expenses");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("weights");
    // Dividing by 12000, a hundredth of the total, gives the percentage: 66.67 and 33.33. The
    // label is rounded, the weight is not.
    QTest::newRow("split") << qint64(800000) << qint64(400000) << QStringList{"67%", "33%"}
                           << QList<double>{800000.0 / 12000, 400000.0 / 12000};
    // A 0 % slice stays out of the ring; its legend entry remains.
    QTest::newRow("no purchases") << qint64(0) << qint64(5000) << QStringList{"0%", "100%"}
                                  << QList<double>{0, 100};
    // A total of zero must give zeros and not a division by zero.
    QTest::newRow("nothing") << qint64(0) << qint64(0) << QStringList{"0%", "0%"} << QList<double>{0, 0};
}

void TestOwnerRecords::costSlices()
{
    QFETCH(qint64, purchases);
    QFETCH(qint64, expenses);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, weights);
    const auto slices = chart::costSlices(Money::fromRupiah(purchases), Money::fromRupiah(expenses));
    // Both slices are always there, even at 0 %, and the loop below indexes them.
    QCOMPARE(slices.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(slices[i].label, labels[i]);
        // A fixed tolerance also works for an expected weight of 0, where QCOMPARE's relative
        // comparison of doubles would reject the smallest rounding error.
        QVERIFY(qAbs(slices[i].weight - weights[i]) < 1e-9);
    }
}

void TestOwnerRecords::percentText_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("expected");
    // One decimal is kept even for whole numbers, with a point whatever the amounts on the page
    // use.
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative") << -12.34 << "-12.3";
    QTest::newRow("margin") << -20.0 << "-20.0";
    // A margin computed from no sales can be NaN, which must not be shown as such.
    QTest::newRow("nan") << std::nan("") << "0.0";
}

void TestOwnerRecords::percentText()
{
    QFETCH(double, percent);
    QFETCH(QString, expected);
    QCOMPARE(owner::percentText(percent), expected);
}

VELKO_TEST_MAIN(TestOwnerRecords)
#include "tst_ownerrecords.moc"
