/*
 * Checks the stock screen against a fake server that lists six demo items unless a test replaces
 * the answer. openStock() sets session and branch, opens the screen and waits for the first load;
 * from there a test filters locally, picks another branch or fetches again. Searching works on the
 * list already loaded, while a branch change or fetchStockData() makes a new request. All tests
 * share one session, and init() restores the deadlines and the default answer before each run.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoHub.h"
#include "Json.h"
#include "SessionContext.h"
#include "ShortDeadline.h"
#include "StockMonitoringScreen.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <optional>

// Lets the rows of errors_data() carry a whole FakeResponse as a column.
Q_DECLARE_METATYPE(FakeResponse)

// The stock screen against the fake server.
class TestStock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        // The address is known only once the server runs, so the session is constructed with an
        // empty one and completed here.
        session.setApiBase(server.apiBase());
    }
    void init()
    {
        server.reset();
        // The deadlines are shared by the whole program; a shortened one must not reach the next
        // test.
        timing() = Timing{};
        server.on("GET", QStringLiteral("/inventory/stocks"),
                  FakeResponse::ok(QJsonObject{{"stocks", fakehub::demoStocks()}}));
    }

    void branchQuery_data();
    void branchQuery();
    void searchAtEveryKeystroke();
    void searchSurvivesReloadAndBranchChange();
    void errors_data();
    void errors();
    void cardsAndFolding();
    void closingDuringLoad();

private:
    // The branch is set before open() so that the first request already carries it; branchQuery()
    // relies on exactly one request. A load that doesn't finish only warns, because QVERIFY can't
    // be used in a function that returns a value, and the caller's own checks then fail.
    std::unique_ptr<StockMonitoringScreen> openStock(const QVariant &branchId = {}, const QVariantList &branches = {})
    {
        auto screen = std::make_unique<StockMonitoringScreen>();
        screen->setSession(&session);
        screen->setBranchId(branchId);
        screen->setBranches(branches);
        screen->open();
        if (!QTest::qWaitFor([&] { return !screen->isLoading(); }, testwait::ms(5000)))
            qWarning("the stock list did not load");
        return screen;
    }
    // Names of the rows visible under the current search, in display order.
    static QStringList names(StockMonitoringScreen &s)
    {
        QStringList out;
        for (int i = 0; i < s.stocks()->rowCount(); ++i)
            out.append(s.stocks()->shown(i).name);
        return out;
    }

    FakeBusinessServer server;
    SessionContext session{SessionContext::Values{QStringLiteral("1|token"), QJsonObject{}, {}, std::nullopt, QString()}};
};

// Zero and negative ids mean no branch, the same as no id at all, and an id given as text works
// like the number.
void TestStock::branchQuery_data()
{
    QTest::addColumn<QVariant>("branchId");
    QTest::addColumn<QString>("query"); // null: no branch_id
    QTest::newRow("none") << QVariant() << QString();
    QTest::newRow("zero") << QVariant(0) << QString();
    QTest::newRow("negative") << QVariant(-1) << QString();
    QTest::newRow("two") << QVariant(2) << QStringLiteral("2");
    QTest::newRow("numeric text") << QVariant(QStringLiteral("2")) << QStringLiteral("2");
}

void TestStock::branchQuery()
{
    QFETCH(QVariant, branchId);
    QFETCH(QString, query);
    auto screen = openStock(branchId);
    QCOMPARE(server.count("GET", QStringLiteral("/inventory/stocks")), 1);
    const RecordedRequest r = server.requests().first();
    QCOMPARE(r.queryValue(QStringLiteral("branch_id")), query);
    // QString treats null and empty as equal, so the line above would also pass for an empty
    // branch_id parameter. Counting the parameters rules that out.
    QCOMPARE(r.query.size(), query.isNull() ? 0 : 1);
    QCOMPARE(r.header("authorization"), QByteArray("Bearer 1|token"));
    // With only a branch id, the screen draws its own page.
    QCOMPARE(screen->bare(), !branchId.isValid());
}

void TestStock::searchAtEveryKeystroke()
{
    auto screen = openStock();
    QCOMPARE(screen->stocks()->rowCount(), 6);
    // Drops the opening request, so the zero at the end proves that no keystroke reached the
    // server.
    server.clearRequests();
    screen->filterStocks(QStringLiteral("  KOPI "));
    QCOMPARE(screen->searchQuery(), QStringLiteral("kopi"));
    QCOMPARE(names(*screen), QStringList{QStringLiteral("Biji Kopi Arabika")});
    // The digits aren't part of the item's name, so the search has to look at more than names.
    screen->filterStocks(QStringLiteral("8991"));
    QCOMPARE(names(*screen), QStringList{QStringLiteral("Air Mineral 600ml")});
    screen->filterStocks(QStringLiteral("zzz"));
    QCOMPARE(screen->stocks()->rowCount(), 0);
    // Only blanks: every item, and no clear button.
    screen->filterStocks(QStringLiteral("   "));
    QCOMPARE(screen->stocks()->rowCount(), 6);
    QVERIFY(screen->searchQuery().isEmpty());
    QCOMPARE(server.requests().size(), 0);
}

void TestStock::searchSurvivesReloadAndBranchChange()
{
    // The ids vary in kind: a number, a number as text and plain text without a name. The integer
    // 2 passed to openStock() must find the entry with "2". Its list position is 1, but the label
    // for all branches goes in front, so branchIndex() is 2.
    const QVariantList branches = QJsonArray{QJsonObject{{"id", 1}, {"name", "Cabang Utama"}},
                                             QJsonObject{{"id", "2"}, {"name", "Cabang Kemang"}},
                                             QJsonObject{{"id", "pusat"}}}
                                      .toVariantList();
    auto screen = openStock(2, branches);
    QCOMPARE(screen->branchLabels(), (QStringList{"Semua Cabang (Konsolidasi)", "Cabang Utama", "Cabang Kemang", "Cabang"}));
    QCOMPARE(screen->branchIndex(), 2);
    QVERIFY(!screen->bare());
    screen->filterStocks(QStringLiteral("gula"));
    QCOMPARE(names(*screen), QStringList{QStringLiteral("Gula Aren Cair")});

    // Both items are new, but only one contains "gula", so the result shows that the filter is
    // applied again to the fresh list.
    server.on("GET", QStringLiteral("/inventory/stocks"),
              FakeResponse::ok(QJsonObject{{"stocks", QJsonArray{QJsonObject{{"item_name", "Gula Pasir"}},
                                                                 QJsonObject{{"item_name", "Teh"}}}}}));
    screen->fetchStockData();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 5000);
    QCOMPARE(names(*screen), QStringList{QStringLiteral("Gula Pasir")});

    server.clearRequests();
    screen->chooseBranch(0); // every branch
    QVERIFY(!screen->selectedBranchId());
    // Relies on chooseBranch() having started the load before it returns. Otherwise this would
    // pass at once and first() below could meet an empty request list.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 5000);
    QCOMPARE(server.requests().first().query.size(), 0);
    QCOMPARE(names(*screen), QStringList{QStringLiteral("Gula Pasir")});

    // An entry whose id is no number shows every branch; nothing of the list matches it.
    screen->chooseBranch(3);
    QVERIFY(!screen->selectedBranchId());
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 5000);
    QCOMPARE(screen->branchIndex(), 0);
}

// Three outcomes: the server's message if it sent one, the refusal text for a JSON object without
// one, whatever the HTTP status, and the network text when no usable answer comes.
void TestStock::errors_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("message");
    const QString network = QStringLiteral("Kesalahan jaringan. Gagal memuat data stok.");
    const QString refused = QStringLiteral("Gagal mengambil data monitoring stok.");
    QTest::newRow("refusal with message") << FakeResponse::fail(403, QStringLiteral("Akses ditolak")) << "Akses ditolak";
    QTest::newRow("status false, no message") << FakeResponse::json(200, QJsonObject{{"status", false}}) << refused;
    QTest::newRow("500, empty JSON object") << FakeResponse::json(500, QJsonObject{}) << refused;
    QTest::newRow("not JSON") << FakeResponse::html(500) << network;
    // A success whose data is an array can't hold the stocks key and counts as unreadable, unlike
    // an empty stocks list, which is a valid answer.
    QTest::newRow("data not an object") << FakeResponse::ok(QJsonArray{}) << network;
    QTest::newRow("dropped") << FakeResponse::dropped() << network;
    QTest::newRow("past the deadline") << FakeResponse::hanging() << network;
}

void TestStock::errors()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, message);
    // Loaded with the good answer first, so there are six rows that the failing read could wrongly
    // clear.
    auto screen = openStock();
    QCOMPARE(screen->stocks()->rowCount(), 6);
    server.on("GET", QStringLiteral("/inventory/stocks"), answer);
    // Only the list meant to hang gives up soon; the reads before and after it are answered.
    std::optional<ShortDeadline> lost;
    // The optional is declared outside this block so that the short deadline stays in force until
    // the test ends, not just until the closing of the if.
    if (answer.hang)
        lost.emplace(server, &Timing::stockList, 300, "GET", QStringLiteral("/inventory/stocks"));
    QSignalSpy errors(screen.get(), &StockMonitoringScreen::errorShown);
    screen->fetchStockData();
    QVERIFY(screen->isLoading());
    QVERIFY(errors.wait(testwait::ms(5000)));
    QCOMPARE(errors.first().first().toString(), message);
    QVERIFY(!screen->isLoading());
    QCOMPARE(screen->stocks()->rowCount(), 6); // the previous list stays
    // ...said to be the last read, never an answer of none.
    QCOMPARE(screen->loadError(), message);
    // An empty list is a real answer: it replaces the six old rows and clears the error.
    server.on("GET", QStringLiteral("/inventory/stocks"), FakeResponse::ok(QJsonObject{{"stocks", QJsonArray{}}}));
    screen->fetchStockData();
    QTRY_VERIFY(!screen->isLoading());
    QCOMPARE(screen->loadError(), QString());
    QCOMPARE(screen->stocks()->rowCount(), 0);
}

void TestStock::cardsAndFolding()
{
    // The quantities sit around the limit for low stock: 10 still reads "Minim", 10.5 reads
    // "Aman", and a missing quantity counts as 0 and reads "Habis".
    server.on("GET", QStringLiteral("/inventory/stocks"),
              FakeResponse::ok(QJsonObject{{"stocks", json::parse(R"([
        {"item_name":"Kopi","item_sku":"K1","item_type":"raw_material","total_qty":10,"unit_name":"kg",
         "warehouse_stocks":[{"warehouse_name":"Gudang A","qty":7.5},{"warehouse_name":"Gudang B","qty":2.5}]},
        {"item_name":"Gula","total_qty":10.5,"unit_name":""},
        {"item_name":"Teh"}
    ])")}}));
    auto screen = openStock();
    StockListModel *m = screen->stocks();
    QCOMPARE(m->rowCount(), 3);
    // Takes the visible row at the time of the call, so row 0 means another item once a search is
    // active.
    const auto at = [m](int row, int role) { return m->data(m->index(row), role); };
    // Whole quantities show no decimals, others show two: 10 gives "10" and 10.5 gives "10.50".
    QCOMPARE(at(0, StockListModel::QtyTextRole).toString(), QStringLiteral("10 kg"));
    QCOMPARE(at(0, StockListModel::StatusTextRole).toString(), QStringLiteral("Minim"));
    QCOMPARE(at(0, StockListModel::TypeLabelRole).toString(), QStringLiteral("Bahan Baku"));
    QCOMPARE(at(1, StockListModel::QtyTextRole).toString(), QStringLiteral("10.50 ")); // the blank stays
    QCOMPARE(at(1, StockListModel::StatusTextRole).toString(), QStringLiteral("Aman"));
    QCOMPARE(at(2, StockListModel::QtyTextRole).toString(), QStringLiteral("0 "));
    QCOMPARE(at(2, StockListModel::StatusTextRole).toString(), QStringLiteral("Habis"));
    QCOMPARE(at(2, StockListModel::TypeLabelRole).toString(), QStringLiteral("Lainnya"));
    QVERIFY(at(2, StockListModel::WarehousesRole).toList().isEmpty());

    QVERIFY(!at(0, StockListModel::ExpandedRole).toBool());
    m->toggleExpanded(0);
    QVERIFY(at(0, StockListModel::ExpandedRole).toBool());
    const QVariantList rows = at(0, StockListModel::WarehousesRole).toList();
    QCOMPARE(rows.size(), 2);
    // The warehouse entry has no unit of its own; "kg" comes from the item.
    QCOMPARE(rows.at(1).toMap().value("qtyText").toString(), QStringLiteral("2.50 kg"));
    // The fold follows the item through a search.
    screen->filterStocks(QStringLiteral("k1"));
    QVERIFY(at(0, StockListModel::ExpandedRole).toBool());
    screen->filterStocks(QStringLiteral("teh"));
    // Row 0 is now "Teh", which was not unfolded. A fold remembered by row number would show it
    // open.
    QVERIFY(!at(0, StockListModel::ExpandedRole).toBool());
}

void TestStock::closingDuringLoad()
{
    server.on("GET", QStringLiteral("/inventory/stocks"), FakeResponse::hanging());
    // Built by hand because openStock() waits for the load to end, which this answer prevents.
    auto screen = std::make_unique<StockMonitoringScreen>();
    screen->setSession(&session);
    QSignalSpy recorded(&server, &FakeBusinessServer::requestRecorded);
    screen->open();
    // The request has to be under way before the screen goes, or nothing would be left to drop.
    QVERIFY(recorded.wait(testwait::ms(5000)));
    screen.reset(); // the answer that never comes is dropped with the screen
    // Runs whatever is still queued. There is no value to compare: the test passes if nothing
    // touches the destroyed screen.
    QCoreApplication::processEvents();
}

VELKO_TEST_MAIN(TestStock)
#include "tst_stock.moc"
