// The performance tab's pages: the sales trend, the branch ranking and the all-product sheet,
// their rules and their requests against the fake server.
#include "AllProductSalesSheet.h"
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "OwnerBranchPerformanceScreen.h"
#include "OwnerPalette.h"
#include "OwnerSalesTrendScreen.h"
#include "SessionContext.h"
#include "ShortDeadline.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTimer>
#include <optional>

namespace {

// toObject() turns a JSON value of another kind into an empty object, so a literal with the wrong
// outer bracket shows up as missing fields further on.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// The same for lists: text that holds no JSON array gives an empty one.
QJsonArray array(const char *text)
{
    return json::parse(QByteArray(text)).toArray();
}

// Joins each recorded query pair as "key=value" and keeps the recorded order. Comparing whole
// lists therefore also catches a parameter that should have been left out, such as branch_id when
// all branches are meant.
QStringList queryKeys(const RecordedRequest &r)
{
    QStringList keys;
    for (const auto &[k, v] : r.query)
        keys.append(k + u'=' + v);
    return keys;
}

// `count` days of sales; the day at index i sold sales[i] (0 past the list).
QJsonObject trendData(int count, const QList<int> &sales = {})
{
    // Day i is labelled D(i+1) and has i+1 transactions, so index 10 reads "D11" with 11
    // transactions and a wrong offset is easy to spot.
    QJsonArray days;
    for (int i = 0; i < count; ++i)
        days.append(QJsonObject{{"label", QStringLiteral("D%1").arg(i + 1)},
                                {"sales", i < sales.size() ? sales[i] : 0},
                                {"transactions", i + 1}});
    // The totals are fixed and do not follow the sales list. A summary card that added up the days
    // instead of reading the totals would show another figure.
    return QJsonObject{{"days", days}, {"total_sales", 1500000}, {"total_tx", 42}, {"avg_daily", 50000}};
}

// Numbering starts at `from`, so products(21, 5) carries on where a page of products(1, 20) ended.
// Quantity and revenue are the same in each row.
QJsonArray products(int from, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"item_name", QStringLiteral("Produk %1").arg(from + i)},
                               {"item_sku", QStringLiteral("SKU-%1").arg(from + i)},
                               {"total_qty", 10},
                               {"total_revenue", 100000}});
    return out;
}

// Collects one field of each row as text, which lets a whole column be compared at once. A bool
// reads "true" or "false", and a missing key reads as an empty string, not as an error.
QStringList texts(const QVariantList &list, const char *key)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.toMap().value(QLatin1String(key)).toString());
    return out;
}

} // namespace

// QtTest runs the private slots as tests, and init() before each test and each of its data rows.
// The tests share one server, so what one of them changes there or in timing() has to be undone
// before the next.
class TestOwnerReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        // timing() is shared by the whole program. The lost-connection test shortens ownerReports
        // to 300 ms, and without this line that deadline would carry over into later tests.
        timing() = Timing{};
    }

    // QtTest pairs a data slot with its test by name alone: the test's name plus "_data". Rename
    // both together, or the QFETCH calls find no data.
    void trendChipName_data();
    void trendChipName();
    void trendFiltersAndQuery();
    void trendFailures_data();
    void trendFailures();
    void trendChartAndCards();
    void trendFlatDays();
    void trendNewestAnswerWins();

    void rankingCards();
    void rankingTenBranchColours();
    void rankingFailures_data();
    void rankingFailures();
    void rankingLostConnectionKeepsTheLastRanking();

    void sheetRows_data();
    void sheetRows();
    void sheetPagesAndRetry();
    void sheetSearchWaitsForTheLastKeystroke();
    void sheetSearchBackToTheShownTextSendsNothing();
    void sheetDropsPagesOfAReplacedSearch();

private:
    // Builds a screen that has not asked for anything yet; the tests call componentComplete() to
    // start the first load, after their spies are in place. The branch ids come as a number, as
    // numeric text and as text that is no number, to cover the forms the picker has to read.
    // Branch 0 stands for all branches.
    std::unique_ptr<OwnerSalesTrendScreen> trendScreen(int branchId = 0)
    {
        auto s = std::make_unique<OwnerSalesTrendScreen>();
        s->setProperty("apiBase", server.apiBase());
        s->setProperty("branches", array(R"([{"id":1,"name":"Cabang Utama","city":"Jakarta"},
                                             {"id":"2","name":"Cabang Kemang"},{"id":"x","name":"Gudang"}])")
                                       .toVariantList());
        s->setBranchId(branchId);
        return s;
    }

    // Started once in initTestCase() and reset before each test. A later on() for the same path
    // takes the place of the earlier answer, which is how the tests let a server recover.
    FakeBusinessServer server;
};

// The limit is 12 characters. "123456789012" has exactly 12 and stays whole, while a longer name
// keeps its first 12 and gets an ellipsis: "Cabang Kemang Raya 01" becomes "Cabang Keman…".
void TestOwnerReports::trendChipName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chip");
    QTest::newRow("short") << "Cabang Utama" << "Cabang Utama";
    QTest::newRow("twelve") << "123456789012" << "123456789012";
    QTest::newRow("twenty") << "Cabang Kemang Raya 01" << "Cabang Keman…";
}

void TestOwnerReports::trendChipName()
{
    QFETCH(QString, name);
    QFETCH(QString, chip);
    QCOMPARE(OwnerSalesTrendScreen::chipText(name), chip);
}

void TestOwnerReports::trendFiltersAndQuery()
{
    // The answer is the same 7 days whatever is asked, since this test looks at the queries and
    // the picker, not at the chart.
    server.on("GET", "/owner/sales-trend", FakeResponse::ok(trendData(7)));
    auto screen = trendScreen(2);
    QSignalSpy done(screen.get(), &OwnerSalesTrendScreen::loadFinished);
    // "Cabang Kemang" has 13 characters, one over the limit, so even its last letter is cut. It
    // also shows that the textual id "2" was matched to branch 2.
    QCOMPARE(screen->branchChip(), QStringLiteral("Cabang Keman…"));
    screen->componentComplete();
    // The state changes inside componentComplete(), before the event loop runs, so the page has no
    // moment without a state.
    QCOMPARE(screen->state(), QStringLiteral("loading"));
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen->state(), QStringLiteral("content"));

    // Nothing is waited for here. Had this call sent a request, the count of 4 at the end would be
    // off.
    screen->choosePeriod(7); // the current chip: nothing
    screen->choosePeriod(30);
    QVERIFY(done.wait(testwait::ms()));
    screen->chooseBranch(2); // the selected branch again: fetches all the same
    QVERIFY(done.wait(testwait::ms()));
    // The picker: "Semua Cabang" first, then the branches; an id that is no number means all.
    const QVariantList rows = screen->branchRows();
    // A missing city shows as a dash, but the row for all branches has an empty one because it is
    // not a branch.
    QCOMPARE(texts(rows, "label"), (QStringList{"Semua Cabang", "Cabang Utama", "Cabang Kemang", "Gudang"}));
    QCOMPARE(texts(rows, "city"), (QStringList{"", "Jakarta", "-", "-"}));
    QCOMPARE(texts(rows, "selected"), (QStringList{"false", "false", "true", "false"}));
    // The "Gudang" row has the id "x", so its value reads as 0. Choosing it selects all branches,
    // and the chip then says "Semua Cabang".
    screen->chooseBranch(rows.at(3).toMap().value("value").toInt());
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen->branchChip(), QStringLiteral("Semua Cabang"));

    const auto requests = server.requests("GET", "/owner/sales-trend");
    // The four are the first load, the change to 30 days, the repeated branch and the change to
    // all branches.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(queryKeys(requests[0]), (QStringList{"period=7", "branch_id=2"}));
    QCOMPARE(queryKeys(requests[1]), (QStringList{"period=30", "branch_id=2"}));
    QCOMPARE(queryKeys(requests[2]), (QStringList{"period=30", "branch_id=2"}));
    // For all branches the parameter is left out; it is not sent as branch_id=0.
    QCOMPARE(queryKeys(requests[3]), QStringList{"period=30"});
}

// Two fallback texts are told apart. An answer that says status false or refuses shows its own
// message, or "Gagal mengambil data." when that is missing, null, empty or blank. An answer that
// cannot be used, or none at all, shows "Tidak dapat terhubung ke server."
void TestOwnerReports::trendFailures_data()
{
    // `kind` is the index into the failures array of trendFailures(), so a new row needs its
    // answer at the same position there.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("status false, no message") << 0 << "Gagal mengambil data.";
    QTest::newRow("refused with a message") << 1 << "Token tidak valid";
    QTest::newRow("html 500") << 2 << "Tidak dapat terhubung ke server.";
    QTest::newRow("days not a list") << 3 << "Tidak dapat terhubung ke server.";
    QTest::newRow("no data object") << 4 << "Tidak dapat terhubung ke server.";
    QTest::newRow("time-out") << 5 << "Tidak dapat terhubung ke server.";
    QTest::newRow("status false, empty message") << 6 << "Gagal mengambil data.";
    QTest::newRow("refused, blank message") << 7 << "Gagal mengambil data.";
    QTest::newRow("status false, message null") << 8 << "Gagal mengambil data.";
}

void TestOwnerReports::trendFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    // The order is that of the `kind` column in trendFailures_data().
    const FakeResponse failures[] = {FakeResponse::json(200, object(R"({"status":false})")),
                                     FakeResponse::fail(401, "Token tidak valid"), FakeResponse::html(500),
                                     FakeResponse::ok(object(R"({"days":"none"})")),
                                     FakeResponse::json(200, object(R"({"status":true})")), FakeResponse::hanging(),
                                     FakeResponse::json(200, object(R"({"status":false,"message":""})")),
                                     FakeResponse::fail(500, "  "),
                                     FakeResponse::json(200, object(R"({"status":false,"message":null})"))};
    // Only a trend meant to hang gives up soon; "Coba Lagi" after it has the full deadline.
    std::optional<ShortDeadline> lost;
    // Keyed on the answer's own hang flag and not on the row number, so a further hanging answer
    // gets the short deadline too. In the other rows `lost` stays empty.
    if (failures[kind].hang)
        lost.emplace(server, &Timing::ownerReports, 300, "GET", QStringLiteral("/owner/sales-trend"));
    server.on("GET", "/owner/sales-trend", failures[kind]);
    auto screen = trendScreen();
    QSignalSpy done(screen.get(), &OwnerSalesTrendScreen::loadFinished);
    QSignalSpy entrance(screen.get(), &OwnerSalesTrendScreen::entranceRestarted);
    screen->componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen->state(), QStringLiteral("error"));
    QCOMPARE(screen->errorText(), message);
    // A failed load must not replay the entrance animation. The same spy counts exactly one
    // restart after the retry succeeds.
    QCOMPARE(entrance.size(), 0);

    // "Coba Lagi" once the server answers again.
    server.on("GET", "/owner/sales-trend", FakeResponse::ok(trendData(7, {5})));
    // A retry drops the old error text and shows "loading" at once, before the new answer is
    // there.
    screen->fetch();
    QCOMPARE(screen->state(), QStringLiteral("loading"));
    QVERIFY(screen->errorText().isEmpty());
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen->state(), QStringLiteral("content"));
    QCOMPARE(entrance.size(), 1);
}

void TestOwnerReports::trendChartAndCards()
{
    // Most days stay at 0, so the lowest day is a tie as well: the earliest of them, D1, is
    // expected among the highlights.
    QList<int> sales(30, 0);
    sales[3] = 400000;
    sales[10] = 900000;
    sales[20] = 900000; // a tie: the earlier day is the best
    sales[29] = 1500;
    QJsonObject data = trendData(30, sales);
    data["total_tx"] = 12.0; // the program's count reader: 12.0 is 12
    data.remove("avg_daily");
    // The average comes as numeric text with a fraction, and the card must still read it:
    // 2500000.5 becomes "Rp 2.5Jt".
    data["avg_daily"] = "2500000.5";
    server.on("GET", "/owner/sales-trend", FakeResponse::ok(data));
    auto screen = trendScreen();
    QSignalSpy done(screen.get(), &OwnerSalesTrendScreen::loadFinished);
    screen->componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    screen->choosePeriod(30);
    QVERIFY(done.wait(testwait::ms()));

    // The daily sales add up to 2,201,500, yet the first card shows 1,500,000: it takes
    // total_sales from the answer.
    QCOMPARE(texts(screen->summaryCards(), "value"), (QStringList{"Rp 1.500.000", "12 Trx", "Rp 2.5Jt"}));
    // Every fourth day is labelled, and the last day as well although 29 is not a multiple of 4.
    QCOMPARE(screen->chartLabelIndexes(), (QList<int>{0, 4, 8, 12, 16, 20, 24, 28, 29}));
    // The x axis counts from 0, so 30 days end at 29.
    QCOMPARE(screen->chartMaxX(), 29.0);
    // The top of the chart is a quarter above the best day: 900000 * 1.25 = 1125000.
    QCOMPARE(screen->chartMaxY(), 1125000.0);
    // The labels sit at the quarters of the top value: 281250, 562500, 843750 and 1125000.
    // Thousands are rounded to whole "rb", millions keep one decimal in "Jt".
    QCOMPARE(texts(screen->leftLabels(), "text"), (QStringList{"Rp 281rb", "Rp 563rb", "Rp 844rb", "Rp 1.1Jt"}));
    QCOMPARE(screen->bestSales(), 900000.0);
    const QVariantList highlights = screen->highlights();
    // Best day first, then the lowest. Index 10 is "D11", and it wins the tie with index 20.
    QCOMPARE(texts(highlights, "label"), (QStringList{"D11", "D1"}));
    QCOMPARE(texts(highlights, "amount"), (QStringList{"Rp 900.000", "Rp 0"}));

    const QVariantList days = screen->dayRows();
    QCOMPARE(days.size(), 30);
    QCOMPARE(days.first().toMap().value("label").toString(), QStringLiteral("D30")); // the last day first
    // The short form rounds halves up: 1500 is 1.5 thousand and reads "Rp 2rb".
    QCOMPARE(days.first().toMap().value("amount").toString(), QStringLiteral("Rp 2rb"));
    QCOMPARE(days.first().toMap().value("transactions").toString(), QStringLiteral("30 trx"));
    // The rows run backwards, so row 19 is day index 29 - 19 = 10, the best day, and its bar is
    // full.
    QCOMPARE(days.at(19).toMap().value("fill").toDouble(), 1.0);
    // Row 1 is day index 28, which sold nothing.
    QVERIFY(!days.at(1).toMap().value("positive").toBool());

    // The tooltip follows the drawn height while the chart grows.
    QCOMPARE(screen->tooltipLines(10, 0.5), (QStringList{"D11", "Rp 450.000", "11 transaksi"}));
    QCOMPARE(screen->tooltipLines(10, 1), (QStringList{"D11", "Rp 900.000", "11 transaksi"}));
    // 30 is one past the last index. It gives no lines and must not read beyond the list.
    QVERIFY(screen->tooltipLines(30, 1).isEmpty());
}

// Covers days that all sold nothing and a day without a label, then an answer with no days at all.
void TestOwnerReports::trendFlatDays()
{
    server.on("GET", "/owner/sales-trend",
              FakeResponse::ok(object(R"({"days":[{"sales":0},{"label":"Sel","sales":"0"}],"total_sales":0})")));
    auto screen = trendScreen();
    QSignalSpy done(screen.get(), &OwnerSalesTrendScreen::loadFinished);
    screen->componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    // The axis must not collapse to a height of 0 when nothing was sold; its top is then 1250.
    QCOMPARE(screen->chartMaxY(), 1250.0);
    // The quarters of 1250 are 312.5, 625, 937.5 and 1250. Amounts below a thousand are rounded to
    // whole rupiah, and from a thousand on the "rb" form applies.
    QCOMPARE(texts(screen->leftLabels(), "text"), (QStringList{"Rp 313", "Rp 625", "Rp 938", "Rp 1rb"}));
    QCOMPARE(screen->bestSales(), 0.0); // every dot lights up
    // On the axis a missing label stays blank, while the day rows and the tooltip show a dash for
    // it.
    QCOMPARE(screen->chartLabels(), (QStringList{"", "Sel"}));
    QCOMPARE(texts(screen->highlights(), "label"), (QStringList{"-", "-"}));
    QCOMPARE(texts(screen->dayRows(), "label"), (QStringList{"Sel", "-"}));
    QCOMPARE(screen->tooltipLines(0, 1), (QStringList{"-", "Rp 0", "0 transaksi"}));

    server.on("GET", "/owner/sales-trend", FakeResponse::ok(object(R"({"days":[],"total_sales":5000})")));
    screen->fetch();
    QVERIFY(done.wait(testwait::ms()));
    // The number of days decides between "empty" and "content"; a total of 5000 does not make the
    // page count as filled.
    QCOMPARE(screen->state(), QStringLiteral("empty"));
}

// Changing the period while a load is still running must leave only the newest request able to
// change the page.
void TestOwnerReports::trendNewestAnswerWins()
{
    server.on("GET", "/owner/sales-trend", [](const RecordedRequest &r) {
        // The answer for 7 days is held back 500 ms, so it comes after the one for 14 days
        // although it was asked for first. The differing lengths, 7 and 14, tell which answer the
        // chart holds.
        return r.queryValue("period") == "7" ? FakeResponse::ok(trendData(7, {111})).delayed(500)
                                             : FakeResponse::ok(trendData(14, {222}));
    });
    // Counts the answers on the server's side. The screen's own signal cannot tell when the
    // dropped answer has gone out.
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    auto screen = trendScreen();
    QSignalSpy done(screen.get(), &OwnerSalesTrendScreen::loadFinished);
    screen->componentComplete();
    screen->choosePeriod(14);
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen->chartValues().size(), 14);
    QTRY_COMPARE_WITH_TIMEOUT(served.size(), 2, 3000); // the older answer arrives ...
    // Served does not mean handled. Without this wait the checks below could pass before the
    // client has even read the late answer.
    QVERIFY(waitClientIdle());
    QCOMPARE(screen->chartValues().size(), 14); // ... and changes nothing
    QCOMPARE(screen->period(), 14);
    // The dropped answer does not emit loadFinished either, so a listener sees one end for the two
    // requests.
    QCOMPARE(done.size(), 1);
}

void TestOwnerReports::rankingCards()
{
    // Parsed directly, without the server. The second branch lacks most fields and outsells
    // max_sales_month, and the first has a loss and a purchase sum sent as text.
    const auto ranking = owner::parseBranchPerformance(object(R"({
        "month": "Maret 2024", "max_sales_month": 1000000,
        "branches": [
            {"name": "Utama", "city": "Jakarta", "sales_month": 1000000, "tx_month": 40, "margin_month": -250000,
             "purchases_month": "300000", "sales_today": 50000, "tx_today": 3, "avg_invoice": 25000,
             "low_stock": 2, "employees": 5},
            {"sales_month": 1500000, "tx_month": 12.0},
            {"name": "Kecil", "sales_month": 4000}]})"));
    QVERIFY(ranking);
    const QVariantList cards = OwnerBranchPerformanceScreen::cardsFor(*ranking);
    // The rank is the position in the answer. "Utama" stays #1 although the second branch sold
    // more, so the cards are not sorted again here.
    QCOMPARE(texts(cards, "badge"), (QStringList{"#1", "#2", "#3"}));
    QCOMPARE(texts(cards, "name"), (QStringList{"Utama", "-", "Kecil"}));
    QCOMPARE(texts(cards, "city"), (QStringList{"Jakarta", "-", "-"}));
    QCOMPARE(texts(cards, "sales"), (QStringList{"Rp 1.0Jt", "Rp 1.5Jt", "Rp 4rb"}));
    QCOMPARE(texts(cards, "transactions"), (QStringList{"40 transaksi", "12 transaksi", "0 transaksi"}));
    // The share is the month's sales over max_sales_month and is not capped: 1500000 / 1000000
    // gives 150%. For 4000 it is 0.4%, which rounds to 0%.
    QCOMPARE(texts(cards, "shareText"), (QStringList{"100%", "150%", "0%"}));
    QCOMPARE(cards.at(1).toMap().value("share").toDouble(), 1.5);
    QVERIFY(cards.at(0).toMap().value("first").toBool());
    QVERIFY(!cards.at(1).toMap().value("first").toBool());

    const QVariantList first = cards.at(0).toMap().value("cells").toList();
    QCOMPARE(texts(first, "caption"), (QStringList{"Omzet Bulan", "Pembelian", "Margin Bersih", "Omzet Hari Ini",
                                                    "Transaksi Hari Ini", "Avg Invoice", "Stok Minim", "Karyawan"}));
    QCOMPARE(texts(first, "value"), (QStringList{"Rp 1.000.000", "Rp 300.000", "Rp -250.000", "Rp 50.000", "3 Trx",
                                                  "Rp 25.000", "2 Item", "5 Orang"}));
    // Cell 2 is the net margin, here negative, and takes the falling colour.
    QCOMPARE(first.at(2).toMap().value("color").value<QColor>(), palette::falling());
    // Cell 6 is the low stock count. For it a number above 0 is the bad case, unlike the money
    // cells.
    QCOMPARE(first.at(6).toMap().value("color").value<QColor>(), palette::falling());
    const QVariantList second = cards.at(1).toMap().value("cells").toList();
    QCOMPARE(second.at(2).toMap().value("color").value<QColor>(), palette::rising()); // a margin of 0
    QCOMPARE(second.at(6).toMap().value("value").toString(), QStringLiteral("0 Item"));
    QCOMPARE(second.at(6).toMap().value("color").value<QColor>(), palette::rising());

    // The header adds up the branches: 1000000 + 1500000 + 4000 in sales and 40 + 12 + 0
    // transactions. Missing counts add 0.
    QCOMPARE(texts(OwnerBranchPerformanceScreen::headerStatsFor(*ranking), "value"),
             (QStringList{"Rp 2.504.000", "52 Trx", "3 Cabang"}));

    // Without a best month every share is 0.
    auto flat = *ranking;
    // A zero maximum would be the divisor of each share, so it has to be caught before dividing.
    flat.maxSalesMonth = Money();
    QCOMPARE(texts(OwnerBranchPerformanceScreen::cardsFor(flat), "shareText"), (QStringList{"0%", "0%", "0%"}));
}

void TestOwnerReports::rankingTenBranchColours()
{
    owner::BranchPerformance ranking;
    for (int i = 0; i < 10; ++i)
        ranking.branches.append(QJsonObject{{"name", QStringLiteral("C%1").arg(i + 1)}});
    QList<QColor> colours;
    for (const QVariant &c : OwnerBranchPerformanceScreen::cardsFor(ranking))
        colours.append(c.toMap().value("color").value<QColor>());
    const QColor pink(0xF4, 0x72, 0xB6);
    // Ranks 1 to 3 take the medal colours and ranks 4 to 6 one colour each. From rank 7 on all
    // share the last colour, so a long list cannot run past the palette.
    QCOMPARE(colours.mid(0, 3), (QList<QColor>{palette::gold(), palette::silver(), palette::bronze()}));
    QCOMPARE(colours.at(3), QColor(0xFF, 0x91, 0x00));
    QCOMPARE(colours.at(4), QColor(0x10, 0xB9, 0x81));
    QCOMPARE(colours.at(5), QColor(0xA7, 0x8B, 0xFA));
    QCOMPARE(colours.mid(6), (QList<QColor>{pink, pink, pink, pink}));
    // The eighth to tenth cards enter together in the last 240 ms.
    OwnerBranchPerformanceScreen screen;
    // The arguments are the card's index and the progress of the whole animation. At 0.8 the
    // eighth card has not begun to appear.
    QCOMPARE(screen.entrance(7, 0.8), 0.0);
    // The start is not delayed further after index 7. If it were, the tenth card would still be on
    // its way when the animation ends.
    QCOMPARE(screen.entrance(9, 0.9), screen.entrance(7, 0.9));
    QCOMPARE(screen.entrance(9, 1.0), 1.0);
}

// `kind` is the position in the answers array of rankingFailures(). A missing branches key counts
// as an empty ranking, but a branches value of the wrong type is an error.
void TestOwnerReports::rankingFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("status false with message") << 0 << "error" << "Sesi habis";
    QTest::newRow("status false, no message") << 1 << "error" << "Gagal mengambil data.";
    QTest::newRow("no network, no ranking yet") << 2 << "error" << "Tidak dapat terhubung ke server.";
    QTest::newRow("not json, no ranking yet") << 3 << "error" << "Tidak dapat terhubung ke server.";
    QTest::newRow("branches not a list") << 4 << "error" << "Tidak dapat terhubung ke server.";
    QTest::newRow("empty ranking") << 5 << "empty" << "";
    QTest::newRow("status false, empty message") << 6 << "error" << "Gagal mengambil data.";
    QTest::newRow("refused, empty message") << 7 << "error" << "Gagal mengambil data.";
}

void TestOwnerReports::rankingFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, state);
    QFETCH(QString, message);
    // In the order of the `kind` column of rankingFailures_data().
    const FakeResponse answers[] = {FakeResponse::json(200, object(R"({"status":false,"message":"Sesi habis"})")),
                                    FakeResponse::json(200, object(R"({"status":false})")),
                                    FakeResponse::dropped(), FakeResponse::html(200),
                                    FakeResponse::ok(object(R"({"branches":{}})")),
                                    FakeResponse::ok(object(R"({"month":"Maret 2024"})")),
                                    FakeResponse::json(200, object(R"({"status":false,"message":""})")),
                                    FakeResponse::fail(403, "")};
    server.on("GET", "/owner/branch-performance", answers[kind]);
    OwnerBranchPerformanceScreen screen;
    screen.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&screen, &OwnerBranchPerformanceScreen::loadFinished);
    screen.componentComplete();
    QCOMPARE(screen.state(), QStringLiteral("loading"));
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen.state(), state);
    QCOMPARE(screen.errorText(), message);
    // The ranking takes no filters, so its request carries no query at all.
    QVERIFY(server.requests("GET", "/owner/branch-performance").first().query.isEmpty());

    // "Coba Lagi".
    server.on("GET", "/owner/branch-performance",
              FakeResponse::ok(object(R"({"branches":[{"name":"A","sales_month":10}],"max_sales_month":10})")));
    // Works from the error rows and from the empty one alike: a later good answer replaces either
    // state.
    screen.fetch();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen.state(), QStringLiteral("content"));
    QCOMPARE(screen.cards().size(), 1);
}

void TestOwnerReports::rankingLostConnectionKeepsTheLastRanking()
{
    server.on("GET", "/owner/branch-performance",
              FakeResponse::ok(object(R"({"branches":[{"name":"A"},{"name":"B"}],"month":"Maret 2024"})")));
    OwnerBranchPerformanceScreen screen;
    screen.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&screen, &OwnerBranchPerformanceScreen::loadFinished);
    QSignalSpy entrance(&screen, &OwnerBranchPerformanceScreen::entranceRestarted);
    screen.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(screen.headerTitle(), QStringLiteral("Ranking Cabang · Maret 2024"));
    QCOMPARE(entrance.size(), 1);
    // Shortened only after the first load, so that load still has the normal deadline. init() puts
    // the old value back for the next test.
    timing().ownerReports = 300;
    server.on("GET", "/owner/branch-performance", FakeResponse::hanging());
    screen.fetch();
    QVERIFY(done.wait(testwait::ms()));
    // With no ranking yet, a lost connection shows the error page, as rankingFailures() checks.
    // Here one is already on screen, so it stays and no error text is set.
    QCOMPARE(screen.state(), QStringLiteral("content"));
    QVERIFY(screen.errorText().isEmpty());
    QCOMPARE(texts(screen.cards(), "name"), (QStringList{"A", "B"}));
    // Still the one restart from the first load: keeping the old cards must not animate them
    // again.
    QCOMPARE(entrance.size(), 1);
}

void TestOwnerReports::sheetRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("sku");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("name");
    // The quantity comes as text and is shown without a fraction: "2.5" cup reads "3 cup".
    QTest::newRow("full") << QByteArray(R"({"item_name":"Kopi","item_sku":"K-1","total_qty":"2.5","unit_code":"cup"})")
                          << "K-1" << "3 cup" << "Kopi";
    QTest::newRow("no sku, no unit") << QByteArray(R"({"item_name":"Teh","total_qty":4})") << "No SKU" << "4 pcs" << "Teh";
    // A null name is not replaced by product_name, nor a missing total_qty by qty. The row falls
    // back to "Produk" and 0, and an empty SKU is treated like a missing one.
    QTest::newRow("empty sku, other name keys")
        << QByteArray(R"({"item_name":null,"product_name":"Roti","item_sku":"","qty":9})") << "No SKU" << "0 pcs"
        << "Produk";
}

void TestOwnerReports::sheetRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, sku);
    QFETCH(QString, quantity);
    QFETCH(QString, name);
    // Goes through the real parser first, so the defaults for missing fields are tested together
    // with the text helpers.
    const owner::ProductSale p = owner::ProductSale::fromJson(json::parse(row));
    QCOMPARE(AllProductSalesSheet::skuText(p.sku), sku);
    QCOMPARE(AllProductSalesSheet::quantityText(p), quantity);
    QCOMPARE(p.name, name);
}

void TestOwnerReports::sheetPagesAndRetry()
{
    // Page 1 is full, page 2 fails once, then holds 5 rows.
    int secondPageAsks = 0;
    // The handler counts only requests for later pages, so the first ask for page 2 fails and the
    // retry succeeds.
    server.on("GET", "/owner/dashboard/products", [&](const RecordedRequest &r) {
        if (r.queryValue("page") == "1")
            return FakeResponse::ok(QJsonObject{{"products", products(1, 20)}});
        return ++secondPageAsks == 1 ? FakeResponse::html(500) : FakeResponse::ok(QJsonObject{{"products", products(21, 5)}});
    });
    AllProductSalesSheet sheet;
    sheet.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&sheet, &AllProductSalesSheet::loadFinished);
    sheet.componentComplete();
    QVERIFY(sheet.loading());
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(sheet.rows()->count(), 20);
    // 20 rows are as many as the limit asked for, so the sheet has to assume a further page.
    QVERIFY(sheet.hasMore());
    QCOMPARE(queryKeys(server.requests("GET", "/owner/dashboard/products").first()),
             (QStringList{"branch_id=0", "search=", "page=1", "limit=20"}));

    sheet.onScroll(100, 1000); // far from the end
    // The count is checked at once, but the total of 3 at the end would also reveal a request that
    // arrived later.
    QCOMPARE(server.count("GET", "/owner/dashboard/products"), 1);
    sheet.onScroll(800, 1000);
    // The next page is asked for before the very end is reached: with 200 of 1000 left, loading
    // has already begun.
    QVERIFY(sheet.loadingMore());
    sheet.onScroll(1000, 1000); // already loading
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(sheet.rows()->count(), 20);
    // The page number moves on only when a page has arrived. After the failure it is still 1 and
    // hasMore() still holds, so the next scroll asks for page 2 and no rows are skipped.
    QCOMPARE(sheet.page(), 1);
    QVERIFY(sheet.hasMore());
    sheet.onScroll(900, 1000); // the same page again
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(sheet.rows()->count(), 25);
    QCOMPARE(sheet.page(), 2);
    // 5 rows are fewer than the limit of 20, which marks the last page.
    QVERIFY(!sheet.hasMore());
    sheet.onScroll(1000, 1000); // nothing more to ask
    const auto requests = server.requests("GET", "/owner/dashboard/products");
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[1].queryValue("page"), QStringLiteral("2"));
    QCOMPARE(requests[2].queryValue("page"), QStringLiteral("2"));

    // Rank 21 is the first row of page 2, in the plain style.
    const QModelIndex r21 = sheet.rows()->index(20);
    // Looks a role number up by its name, as QML would. A name the model does not have gives role
    // 0, so a renamed role fails in the comparisons below.
    const auto role = [&](const char *name) { return sheet.rows()->roleNames().key(name); };
    QCOMPARE(r21.data(role("badge")).toString(), QStringLiteral("#21"));
    // Outside the medal ranks the colour is an invalid QColor, which stands for no medal.
    QVERIFY(!r21.data(role("medal")).value<QColor>().isValid());
    QCOMPARE(sheet.rows()->index(2).data(role("medal")).value<QColor>(), palette::bronze());
    QCOMPARE(r21.data(role("revenue")).toString(), QStringLiteral("Rp 100.000"));
}

void TestOwnerReports::sheetSearchWaitsForTheLastKeystroke()
{
    server.on("GET", "/owner/dashboard/products", [](const RecordedRequest &r) {
        // 19 rows without a search and 2 with one, so the row count tells which list is shown.
        return FakeResponse::ok(QJsonObject{{"products", r.queryValue("search").isEmpty() ? products(1, 19) : products(1, 2)}});
    });
    AllProductSalesSheet sheet;
    sheet.setProperty("apiBase", server.apiBase());
    sheet.setProperty("branchId", 2);
    QSignalSpy done(&sheet, &AllProductSalesSheet::loadFinished);
    sheet.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    QVERIFY(!sheet.hasMore()); // 19 rows: no further page
    // Must send nothing, because the short page already ended the list. The total of 3 requests
    // below confirms it.
    sheet.onScroll(1000, 1000);

    // All five changes come before the event loop runs again, so the timer cannot fire in between.
    // Only the last text is searched, with its outer spaces removed.
    for (const QString &typed : {"k", "ko", "kop", "kopi", " kopi "})
        sheet.fieldChanged(typed);
    // This wait has to cover the pause after the last keystroke as well as the request.
    QVERIFY(done.wait(testwait::ms(3000)));
    QCOMPARE(sheet.search(), QStringLiteral("kopi"));
    QCOMPARE(sheet.rows()->count(), 2);
    QVERIFY(!sheet.hasMore());
    // The clear button: all products again from page 1.
    sheet.fieldChanged(QString());
    QVERIFY(done.wait(testwait::ms(3000)));
    QCOMPARE(sheet.rows()->count(), 19);
    const auto requests = server.requests("GET", "/owner/dashboard/products");
    QCOMPARE(requests.size(), 3);
    QCOMPARE(queryKeys(requests[1]), (QStringList{"branch_id=2", "search=kopi", "page=1", "limit=20"}));
    QCOMPARE(queryKeys(requests[2]), (QStringList{"branch_id=2", "search=", "page=1", "limit=20"}));
}

void TestOwnerReports::sheetSearchBackToTheShownTextSendsNothing()
{
    server.on("GET", "/owner/dashboard/products", FakeResponse::ok(QJsonObject{{"products", products(1, 3)}}));
    AllProductSalesSheet sheet;
    sheet.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&sheet, &AllProductSalesSheet::loadFinished);
    sheet.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    // "a" typed and deleted at once, then only spaces: the field ends where the list is.
    sheet.fieldChanged(QStringLiteral("a"));
    sheet.fieldChanged(QString());
    // Spaces are trimmed to an empty text, which equals the search already shown, so it must not
    // start the timer again.
    sheet.fieldChanged(QStringLiteral("   "));
    // No search is left to run, and none went out.
    auto *debounce = sheet.findChild<QTimer *>(QStringLiteral("searchDebounce"));
    QVERIFY(debounce);
    QVERIFY(!debounce->isActive());
    QVERIFY(waitClientIdle());
    // Only the first load ended, and only its request reached the server.
    QCOMPARE(done.size(), 1);
    QCOMPARE(server.count("GET", "/owner/dashboard/products"), 1);
    QCOMPARE(sheet.search(), QString());
}

// The search counterpart of trendNewestAnswerWins(): a slow page for an older text must not end up
// in the list of the newer one.
void TestOwnerReports::sheetDropsPagesOfAReplacedSearch()
{
    server.on("GET", "/owner/dashboard/products", [](const RecordedRequest &r) {
        // 4 rows for "a" and 1 for all other texts, so a late page that was wrongly taken in would
        // change the row count.
        const FakeResponse page = FakeResponse::ok(QJsonObject{{"products", products(1, r.queryValue("search") == "a" ? 4 : 1)}});
        return r.queryValue("search") == "a" ? page.delayed(700) : page;
    });
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    AllProductSalesSheet sheet;
    sheet.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&sheet, &AllProductSalesSheet::loadFinished);
    sheet.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    sheet.fieldChanged(QStringLiteral("a"));
    // search() turns to "a" when the pause is over and the search starts. Typing "ab" earlier
    // would only replace the pending text, and no request for "a" would be there to be dropped.
    QTRY_VERIFY_WITH_TIMEOUT(sheet.search() == QStringLiteral("a"), 3000);
    sheet.fieldChanged(QStringLiteral("ab"));
    QVERIFY(done.wait(testwait::ms(3000)));
    QCOMPARE(sheet.search(), QStringLiteral("ab"));
    QCOMPARE(sheet.rows()->count(), 1);
    // The three are the first load, "a" and "ab". The one for "a" was held back 700 ms, so it is
    // normally the last.
    QTRY_COMPARE_WITH_TIMEOUT(served.size(), 3, 3000); // the page for "a" comes late ...
    QVERIFY(waitClientIdle());
    QCOMPARE(sheet.rows()->count(), 1); // ... and is dropped
    // The dropped page must not leave the sheet marked as loading, or it would refuse to fetch on
    // the next scroll.
    QVERIFY(!sheet.loading());
}

// The test class is declared in a .cpp file, so the generated moc code has to be included here,
// after the class; QtTest finds the test slots through it.
VELKO_TEST_MAIN(TestOwnerReports)
#include "tst_ownerreports.moc"
