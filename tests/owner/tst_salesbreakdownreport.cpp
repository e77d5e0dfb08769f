// The employee and product sales reports against the fake server: sources falling through in
// turn, next pages, the search debounce, the newest fetch winning (over a next page too),
// failures, the partial fallback, a closed page, and a dedicated report that agrees with the
// on-device fallback over the same seeded orders.
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "SalesBreakdownReport.h"
#include "SessionContext.h"
#include "ShortDeadline.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <optional>

using namespace breakdown;

// Lets a FakeResponse travel inside a QVariant, which QTest::addColumn() and QFETCH need to hand
// whole server answers to the data-driven tests.
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// The employee report asks kDedicated, then kList, then kSales; the product report asks
// kDashboard, then kByProduct, then kSales. Raw orders from kSales are the last resort of both.
const QString kDedicated = QStringLiteral("/owner/reports/employee-sales");
const QString kList = QStringLiteral("/owner/employee-sales");
const QString kSales = QStringLiteral("/owner/sales");
const QString kDashboard = QStringLiteral("/owner/dashboard/products");
const QString kByProduct = QStringLiteral("/owner/sales-by-product");

// Revenue rises with the index (E0 has 1000, E24 has 25000). A different prefix keeps the names of
// a second page apart from those of the first.
QJsonArray employees(int n, const QString &prefix = QStringLiteral("E"))
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"employee_name", prefix + QString::number(i)}, {"total_revenue", 1000 * (i + 1)}, {"total_transactions", 1}});
    return out;
}

// Even indexes go to Andi and odd ones to Sari, so orders(3) makes two employee rows: Andi with
// two orders, Sari with one. Each order is worth 1000, so n orders total n * 1000.
QJsonArray orders(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"cashier_name", i % 2 ? "Sari" : "Andi"}, {"total", 1000},
                               {"items", QJsonArray{QJsonObject{{"product_name", "Kopi"}, {"qty", 1}, {"price", 1000}}}}});
    return out;
}

// What a row shows, without the role (the dedicated report names every role alike).
QStringList employeeRows(const OwnerEmployeeSalesReportScreen &s)
{
    QStringList out;
    for (const EmployeeReportRow &r : s.view().rows) {
        QStringList items;
        for (const EmployeeProductEntry &e : r.products)
            items.append(e.name + u'=' + QString::number(e.qtyMilli) + u'/' + e.revenue.toPlainText());
        // Product order inside a row is not part of the comparison, but the order of the rows
        // themselves is: they are appended as the screen holds them.
        items.sort();
        out.append(r.employeeName + u' ' + r.totalRevenue.toPlainText() + u' ' + QString::number(r.totalTransactions) + u' '
                   + r.averageTransaction.toPlainText() + u' ' + items.join(u','));
    }
    return out;
}

// One line per product: name, category, SKU, quantity in thousandths, revenue, average price. A
// single piece therefore reads 1000.
QStringList productRows(const OwnerProductSalesReportScreen &s)
{
    QStringList out;
    for (const ProductReportRow &r : s.view().rows)
        out.append(r.productName + u' ' + r.category + u' ' + r.sku + u' ' + QString::number(r.qtyMilli) + u' '
                   + r.totalRevenue.toPlainText() + u' ' + r.averagePrice.toPlainText());
    return out;
}

} // namespace

// Runs both report screens against one fake server that lives as long as the test object, while
// the demo data, store, login and session are made anew for each test. A test overrides chosen
// paths with server.on(), drives a screen through a load, then checks the screen's figures and the
// requests the server recorded. Screens only borrow the session, so they must be gone before
// cleanup() drops it; each is local to its test function for that reason.
class TestSalesBreakdownReport : public QObject
{
    Q_OBJECT
private slots:
    // A failure here stops the whole run, since no test can do anything without the server.
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        // The fixed day gives the default date range known ends: 2024-02-28 to 2024-03-05, seven
        // days counting both ends and the leap day.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(20, 0)));
        // The timings and the debounce are shared by all screens and outlive a test, so a value
        // shortened by one test has to be put back before the next.
        timing() = Timing{};
        SalesBreakdownReport::searchDebounceMs = 400;
        server.reset();
        server.loadDemoData();
        store = std::make_unique<TestStore>();
        // waitFor() runs an event loop until the login coroutine ends, so init() can stay an
        // ordinary slot and still have the token in hand.
        const ApiResult login = QCoro::waitFor(ApiClient::instance().postJson(
            server.apiBase(), QStringLiteral("/login"), QString(),
            QJsonObject{{"email", "owner@velko.test"}, {"password", "owner123"}}));
        // If the login fails, Qt Test does not run the test function, so no test starts without a
        // session.
        QVERIFY(login.ok());
        session = std::make_unique<SessionContext>(SessionContext::Values{
            login.data().toObject().value("token").toString(), QJsonObject(), QJsonArray(), std::nullopt,
            server.apiBase()});
        // Forgets the login call, so that requests().first() and the request counts in the tests
        // concern the report alone.
        server.clearRequests();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init(): the session goes before the store that was
        // there first.
        session.reset();
        store.reset();
        Clock::setFixed({});
    }

    void employeeSourcesFallThrough_data();
    void employeeSourcesFallThrough();
    void productSourcesFallThrough();
    void nextPagesComeFromTheDedicatedReport();
    void threeKeystrokesSendOneRequest();
    void newestFetchWins();
    void newFetchBeatsPendingNextPage();
    void failedLoadEmptiesFiguresAndStopsPaging_data();
    void failedLoadEmptiesFiguresAndStopsPaging();
    void fullFallbackIsMarkedPartial();
    void breakdownShowsSixOfNine();
    void dedicatedReportAgreesWithFallback();
    void productReportAgreesWithFallback();
    void pageClosedDuringLoadShowsNothing();
    void imageSavedInDownloads();
    void unnamedBranchesReadTheirId_data();
    void unnamedBranchesReadTheirId();

private:
    // Builds a screen as the app would set it up, with session, server address and branch, but
    // leaves the loading to the test. The session pointer is borrowed and not owned by the screen.
    template<typename Screen>
    std::unique_ptr<Screen> screen(int branchId = 0)
    {
        auto s = std::make_unique<Screen>();
        s->setSession(session.get());
        s->setProperty("apiBase", server.apiBase());
        s->setBranchId(branchId);
        return s;
    }
    // Loads once and waits for the end. The spy must exist before fetchData(), and wait() only
    // counts a signal that arrives while it is waiting, so loadFinished has to come after
    // fetchData() has returned. It is expected after a failed load too. A time-out marks the test
    // as failed but returns only from this helper, not from the calling test.
    template<typename Screen>
    void load(Screen &s)
    {
        QSignalSpy done(&s, &SalesBreakdownReport::loadFinished);
        s.fetchData();
        QVERIFY(done.wait(testwait::ms(5000)));
    }

    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<SessionContext> session;
};

void TestSalesBreakdownReport::employeeSourcesFallThrough_data()
{
    // The first two columns are what the dedicated report and the list answer; the orders source
    // is the same in every row. "asked" holds the paths expected, in order.
    QTest::addColumn<FakeResponse>("dedicated");
    QTest::addColumn<FakeResponse>("list");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasMore");
    const FakeResponse orderAnswer = FakeResponse::ok(QJsonObject{{"orders", orders(3)}});
    // An empty employee_recap is still a valid answer: the report has no rows and the list, which
    // would fail here, is not asked.
    QTest::newRow("recap answers alone")
        << FakeResponse::ok(QJsonObject{{"employee_recap", QJsonArray()}}) << FakeResponse::fail(500, "x")
        << QStringList{kDedicated} << 0 << false;
    // An object without a recap does not count as a report, so the list is tried. Its 25 rows fill
    // a page, which is why more are expected.
    QTest::newRow("no recap: the list")
        << FakeResponse::ok(QJsonObject{{"summary", 1}}) << FakeResponse::ok(QJsonObject{{"employees", employees(25)}})
        << QStringList{kDedicated, kList} << 25 << true;
    // An empty list falls through just as an error does. The three orders then give two cashiers,
    // and the orders source offers no next page.
    QTest::newRow("both fail: the orders")
        << FakeResponse::html(500) << FakeResponse::ok(QJsonArray())
        << QStringList{kDedicated, kList, kSales} << 2 << false;
    // A source that never answers is left behind once its deadline passes, and a 403 is treated
    // like any other failure as long as another source remains.
    QTest::newRow("time-out and refusal: the orders")
        << FakeResponse::hanging() << FakeResponse::fail(403, "Tidak boleh")
        << QStringList{kDedicated, kList, kSales} << 2 << false;
}

void TestSalesBreakdownReport::employeeSourcesFallThrough()
{
    QFETCH(FakeResponse, dedicated);
    QFETCH(FakeResponse, list);
    QFETCH(QStringList, asked);
    QFETCH(int, rows);
    QFETCH(bool, hasMore);
    // Only a report meant to hang gives up soon; the sources after it are read.
    std::optional<ShortDeadline> lost;
    if (dedicated.hang)
        lost.emplace(server, &Timing::ownerReports, 300, "GET", kDedicated);
    server.on("GET", kDedicated, dedicated);
    server.on("GET", kList, list);
    server.on("GET", kSales, FakeResponse::ok(QJsonObject{{"orders", orders(3)}}));
    auto s = screen<OwnerEmployeeSalesReportScreen>(2);
    QSignalSpy errors(s.get(), &SalesBreakdownReport::errorShown);
    load(*s);
    QStringList paths;
    for (const RecordedRequest &r : server.requests())
        paths.append(r.path);
    // Compares the whole sequence, so a source asked twice, left out or asked out of turn fails as
    // well.
    QCOMPARE(paths, asked);
    QCOMPARE(s->employeeCount(), rows);
    QCOMPARE(s->hasMore(), hasMore);
    // Falling through is silent: the user sees no error while a later source can still answer.
    QCOMPARE(errors.size(), 0);
    QVERIFY(!s->loading());
    const RecordedRequest first = server.requests().first();
    QCOMPARE(first.queryValue("branch_id"), QStringLiteral("2"));
    // Seven days ending on the fixed day: 28 and 29 February, then 1 to 5 March.
    QCOMPARE(first.queryValue("start_date"), QStringLiteral("2024-02-28"));
    QCOMPARE(first.queryValue("end_date"), QStringLiteral("2024-03-05"));
    // Three paths mean the orders were reached. That request must carry the same branch and the
    // cap of 300 orders.
    if (asked.size() == 3) {
        QCOMPARE(server.requests().last().queryValue("limit"), QStringLiteral("300"));
        QCOMPARE(server.requests().last().queryValue("branch_id"), QStringLiteral("2"));
    }
}

void TestSalesBreakdownReport::productSourcesFallThrough()
{
    // Unlike an empty employee_recap, an empty product list is no final answer, either wrapped in
    // an object or as a bare array. The orders are not overridden here, so the demo data answers
    // them.
    server.on("GET", kDashboard, FakeResponse::ok(QJsonObject{{"products", QJsonArray()}}));
    server.on("GET", kByProduct, FakeResponse::ok(QJsonArray()));
    auto s = screen<OwnerProductSalesReportScreen>();
    load(*s);
    QStringList paths;
    for (const RecordedRequest &r : server.requests())
        paths.append(r.path);
    QCOMPARE(paths, (QStringList{kDashboard, kByProduct, kSales}));
    // Branch 0 is sent as branch_id=0 to the dashboard, while the by-product request leaves the
    // parameter out.
    QCOMPARE(server.requests().at(0).queryValue("branch_id"), QStringLiteral("0"));
    QVERIFY(server.requests().at(1).queryValue("branch_id").isNull());
    QVERIFY(s->productCount() > 0);
    QVERIFY(!s->hasMore());
}

void TestSalesBreakdownReport::nextPagesComeFromTheDedicatedReport()
{
    // The list served the first page; the next page is asked of the dedicated report.
    server.on("GET", kDedicated, [](const RecordedRequest &r) {
        // The first request carries no page number, and failing it sends page 1 to the list. Page
        // 2 is full with 25 rows, and page 3 is an empty recap.
        if (r.queryValue("page").isEmpty())
            return FakeResponse::fail(500, "x");
        if (r.queryValue("page") == QLatin1String("2"))
            return FakeResponse::ok(employees(25, "EP2-"));
        return FakeResponse::ok(QJsonObject{{"employee_recap", QJsonArray()}});
    });
    server.on("GET", kList, FakeResponse::ok(employees(25)));
    auto s = screen<OwnerEmployeeSalesReportScreen>();
    // Every generated name contains an E, so the search term can be checked in the request without
    // lowering the expected counts of 25 and 50.
    s->typeSearch(QStringLiteral("e"));
    load(*s);
    QVERIFY(s->hasMore());
    QSignalSpy done(s.get(), &SalesBreakdownReport::loadFinished);
    // This scroll is close enough to the end to start the next page; the page after it is asked
    // for with fetchMoreData() directly.
    s->onScroll(1000, 1100);
    QVERIFY(done.wait(testwait::ms()));
    const RecordedRequest page2 = server.requests().last();
    QCOMPARE(page2.path, kDedicated);
    // The next page goes out with the same search and branch as the first, otherwise rows of
    // another selection would be added to the list.
    QCOMPARE(page2.queryValue("page"), QStringLiteral("2"));
    QCOMPARE(page2.queryValue("limit"), QStringLiteral("25"));
    QCOMPARE(page2.queryValue("search"), QStringLiteral("e"));
    QCOMPARE(page2.queryValue("branch_id"), QStringLiteral("0"));
    QCOMPARE(s->employeeCount(), 50);
    QCOMPARE(s->currentPage(), 2);
    QVERIFY(s->hasMore());
    s->fetchMoreData();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(s->employeeCount(), 50);
    QVERIFY(!s->hasMore()); // a recap-only answer ends the report
    const int asked = int(server.requests().size());
    s->fetchMoreData();
    QCOMPARE(int(server.requests().size()), asked);
}

void TestSalesBreakdownReport::threeKeystrokesSendOneRequest()
{
    // Set before the screen is made and short enough to keep the test quick; init() puts 400 back
    // for the next test.
    SalesBreakdownReport::searchDebounceMs = 80;
    server.on("GET", kDedicated, FakeResponse::ok(employees(2)));
    auto s = screen<OwnerEmployeeSalesReportScreen>();
    QSignalSpy done(s.get(), &SalesBreakdownReport::loadFinished);
    s->typeSearch(QStringLiteral("s"));
    s->typeSearch(QStringLiteral("sa"));
    s->typeSearch(QStringLiteral("sar"));
    QCOMPARE(server.requests().size(), 0);
    QVERIFY(done.wait(testwait::ms()));
    // Each keystroke restarts the wait, so only the pause after "sar" leads to a request.
    QCOMPARE(server.count("GET", kDedicated), 1);
    // Nothing more is to come: no search waits and no request runs.
    auto *debounce = s->findChild<QTimer *>(QStringLiteral("searchDebounce"));
    // The timer is looked up by its object name, so renaming it in the screen makes this check
    // fail instead of the next line using a null pointer.
    QVERIFY(debounce);
    QVERIFY(!debounce->isActive());
    QVERIFY(waitClientIdle());
    // Counted again once the client is idle, to catch a second load that would come after the
    // first has finished.
    QCOMPARE(done.size(), 1);
    QCOMPARE(server.count("GET", kDedicated), 1);
}

void TestSalesBreakdownReport::newestFetchWins()
{
    server.on("GET", kDashboard, [](const RecordedRequest &r) {
        // The first search is answered 400 ms late, so its answer is still on the way when the
        // second one is complete.
        const bool slow = r.queryValue("search") == QLatin1String("o");
        const FakeResponse answer = FakeResponse::ok(QJsonArray{QJsonObject{{"item_name", slow ? "OLD" : "NEW"}, {"total_qty", 1}}});
        return slow ? answer.delayed(400) : answer;
    });
    auto s = screen<OwnerProductSalesReportScreen>();
    QSignalSpy done(s.get(), &SalesBreakdownReport::loadFinished);
    s->typeSearch(QStringLiteral("o")); // finds OLD
    s->fetchData();
    s->typeSearch(QStringLiteral("e")); // finds NEW
    s->fetchData();
    QVERIFY(done.wait(testwait::ms()));
    // The answer has only a name and a quantity of 1. The rest are defaults: category "Umum", SKU
    // "-", and zero for revenue and average price.
    QCOMPARE(productRows(*s).join(u'|'), QStringLiteral("NEW Umum - 1000 0 0"));
    QVERIFY(waitClientIdle()); // the slow answer lands (or was given up) and changes nothing
    // The overtaken fetch must not report loadFinished either; otherwise a listener would take it
    // for the end of a newer load.
    QCOMPARE(done.size(), 1);
    QCOMPARE(s->productCount(), 1);
    QCOMPARE(s->view().rows.at(0).productName, QStringLiteral("NEW"));
}

void TestSalesBreakdownReport::newFetchBeatsPendingNextPage()
{
    server.on("GET", kDedicated, [](const RecordedRequest &r) {
        // Page 2 is held back for 400 ms so that it is still pending when the new fetch starts.
        // Its rows carry the prefix "Late".
        if (r.queryValue("page") == QLatin1String("2"))
            return FakeResponse::ok(employees(5, "Late")).delayed(400);
        return FakeResponse::ok(employees(25));
    });
    auto s = screen<OwnerEmployeeSalesReportScreen>();
    load(*s);
    s->fetchMoreData();
    QVERIFY(s->loadingMore());
    QSignalSpy done(s.get(), &SalesBreakdownReport::loadFinished);
    s->fetchData();
    // The new fetch clears the flag at once, without waiting for the page it replaces; if the flag
    // stayed set, it would describe a page that no longer matters.
    QVERIFY(!s->loadingMore());
    QVERIFY(done.wait(testwait::ms()));
    QVERIFY(waitClientIdle());
    QCOMPARE(done.size(), 1);
    // Were the late page added, there would be 30 rows and the current page would be 2.
    QCOMPARE(s->employeeCount(), 25); // page 2 of the earlier fetch never lands
    QCOMPARE(s->currentPage(), 1);
    QVERIFY(!s->loadingMore());
}

void TestSalesBreakdownReport::failedLoadEmptiesFiguresAndStopsPaging_data()
{
    // The last source decides the message: a JSON refusal shows the server's own text, or a
    // general one if it has none. An HTML page, a time-out or a dropped connection reads as a
    // network error.
    QTest::addColumn<FakeResponse>("fallback");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << FakeResponse::fail(403, "Akses ditolak.") << "Akses ditolak.";
    QTest::newRow("refused without message") << FakeResponse::json(500, QJsonObject{{"status", false}})
                                             << "Gagal mengambil data transaksi.";
    QTest::newRow("html 500") << FakeResponse::html(500) << "Kesalahan jaringan saat memuat data laporan.";
    QTest::newRow("time-out") << FakeResponse::hanging() << "Kesalahan jaringan saat memuat data laporan.";
    QTest::newRow("dropped") << FakeResponse::dropped() << "Kesalahan jaringan saat memuat data laporan.";
}

void TestSalesBreakdownReport::failedLoadEmptiesFiguresAndStopsPaging()
{
    QFETCH(FakeResponse, fallback);
    QFETCH(QString, message);
    // A good first load fills the figures, so that the failed one has something to empty.
    server.on("GET", kDashboard, FakeResponse::ok(QJsonArray{QJsonObject{{"item_name", "Kopi"}, {"category_name", "Minuman"},
                                                                      {"total_qty", 3}, {"total_revenue", 9000}}}));
    auto s = screen<OwnerProductSalesReportScreen>();
    load(*s);
    // Choosing a category matters for the end of the test: after the failure "Minuman" is no
    // longer in the list, so the choice has to return to "Semua".
    s->chooseCategory(QStringLiteral("Minuman"));
    QCOMPARE(s->totalRevenueText(), QStringLiteral("Rp 9.000"));
    // "Semua" plus the one category of the answer.
    QCOMPARE(s->categories().size(), 2);
    // From here on every source fails, the last one in the way the data row says.
    server.on("GET", kDashboard, FakeResponse::fail(500, "x"));
    server.on("GET", kByProduct, FakeResponse::fail(500, "x"));
    server.on("GET", kSales, fallback);
    std::optional<ShortDeadline> lost; // the first load, above, had the full deadline
    if (fallback.hang)
        lost.emplace(server, &Timing::ownerReports, 300, "GET", kSales);
    QSignalSpy errors(s.get(), &SalesBreakdownReport::errorShown);
    load(*s);
    // Three sources failed, yet only one error is shown, and it is that of the last source.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(s->productCount(), 0);
    QCOMPARE(s->totalRevenueText(), QStringLiteral("Rp 0"));
    QCOMPARE(s->totalQtyText(), QStringLiteral("0 pcs"));
    QCOMPARE(s->topProduct(), QStringLiteral("-"));
    QCOMPARE(s->categories(), QStringList{QStringLiteral("Semua")});
    QCOMPARE(s->selectedCategory(), QStringLiteral("Semua"));
    QVERIFY(!s->hasMore());
    const int asked = int(server.requests().size());
    s->onScroll(0, 0);
    QCOMPARE(int(server.requests().size()), asked); // no page 2 of a missing page 1
}

void TestSalesBreakdownReport::fullFallbackIsMarkedPartial()
{
    server.on("GET", kDedicated, FakeResponse::fail(500, "x"));
    server.on("GET", kList, FakeResponse::fail(500, "x"));
    // As many orders as the limit allows may mean that more exist, so the report counts as
    // partial. 300 orders of 1000 make Rp 300.000.
    server.on("GET", kSales, FakeResponse::ok(QJsonObject{{"orders", orders(kFallbackLimit)}}));
    auto s = screen<OwnerEmployeeSalesReportScreen>();
    load(*s);
    QVERIFY(s->partial());
    QCOMPARE(s->totalRevenueText(), QStringLiteral("Rp 300.000"));
    // The line breaks on both sides check that the note stands on a line of its own in the printed
    // text.
    QVERIFY(s->thermalText().contains(QStringLiteral("\nData sebagian (maks 300 trx)\n")));
    // One order below the limit shows that the answer is complete. The delay leaves time to look
    // at the screen while the second load is still running.
    server.on("GET", kSales, FakeResponse::ok(QJsonObject{{"orders", orders(kFallbackLimit - 1)}}).delayed(200));
    QSignalSpy done(s.get(), &SalesBreakdownReport::loadFinished);
    s->fetchData();
    QVERIFY(!s->partial()); // the mark leaves with the rows it described
    QVERIFY(!s->thermalText().contains(QStringLiteral("Data sebagian")));
    QVERIFY(done.wait(testwait::ms(5000)));
    QVERIFY(!s->partial());
    QVERIFY(!s->thermalText().contains(QStringLiteral("Data sebagian")));
}

void TestSalesBreakdownReport::breakdownShowsSixOfNine()
{
    QJsonArray products;
    // Revenues run from 100 down to 92, and no quantity is given.
    for (int i = 0; i < 9; ++i)
        products.append(QJsonObject{{"name", QStringLiteral("Item %1").arg(i)}, {"revenue", 100 - i}});
    server.on("GET", kDedicated, FakeResponse::ok(QJsonArray{QJsonObject{{"employee_name", "Sari"}, {"products", products}},
                                                             QJsonObject{{"employee_name", "Andi"}}}));
    auto s = screen<OwnerEmployeeSalesReportScreen>();
    load(*s);
    RowListModelBase *rows = s->rowModel();
    const QHash<int, QByteArray> roles = rows->roleNames();
    // Finds a role's number from its name, so the test does not depend on how the model numbers
    // its roles.
    const auto role = [&](const char *name) { return roles.key(name); };
    // itemCount tells of all nine products although "items" lists only six, so a view can say how
    // many are left out.
    QCOMPARE(rows->data(rows->index(0), role("itemCount")).toInt(), 9);
    const QVariantList shown = rows->data(rows->index(0), role("items")).toList();
    QCOMPARE(shown.size(), 6);
    // A product without a quantity counts as one piece.
    QCOMPARE(shown.at(0).toMap().value("qty").toString(), QStringLiteral("1 x"));
    QCOMPARE(rows->data(rows->index(1), role("itemCount")).toInt(), 0);
    // Andi came without revenue or products; the share must still be a plain zero.
    QCOMPARE(rows->data(rows->index(1), role("shareText")).toString(), QStringLiteral("0.0%"));
}

void TestSalesBreakdownReport::dedicatedReportAgreesWithFallback()
{
    // The report for "Hari Ini" needs the real current day, not the fixed March one. 23:59 puts
    // the whole of that day before the clock.
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(23, 59)));
    auto dedicated = screen<OwnerEmployeeSalesReportScreen>(1);
    dedicated->setPresetDate(QStringLiteral("Hari Ini"));
    load(*dedicated);
    // A single request shows that the dedicated report answered by itself, so the comparison below
    // really has two different sources.
    QCOMPARE(server.requests().size(), 1);
    // At least two employees, or agreement on rows and their order would prove little.
    QVERIFY(dedicated->employeeCount() >= 2);

    // The same orders aggregated on the device.
    server.on("GET", kDedicated, FakeResponse::fail(500, "x"));
    server.on("GET", kList, FakeResponse::fail(500, "x"));
    server.clearRequests();
    auto fallback = screen<OwnerEmployeeSalesReportScreen>(1);
    fallback->setPresetDate(QStringLiteral("Hari Ini"));
    load(*fallback);
    QCOMPARE(server.requests().last().path, kSales);
    // The orders must all fit under the limit: a cut answer could not add up to the same totals.
    QVERIFY(!fallback->partial());
    // Compares names, money, counts, averages and products, and the order of the rows too.
    QCOMPARE(employeeRows(*fallback), employeeRows(*dedicated));
    QCOMPARE(fallback->totalRevenueText(), dedicated->totalRevenueText());
    QCOMPARE(fallback->topEmployee(), dedicated->topEmployee());
}

void TestSalesBreakdownReport::productReportAgreesWithFallback()
{
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(23, 59)));
    auto dashboard = screen<OwnerProductSalesReportScreen>();
    dashboard->setPresetDate(QStringLiteral("Hari Ini"));
    load(*dashboard);
    QCOMPARE(server.requests().last().path, kDashboard);

    // The sources are switched off one after another, so each new screen is served by the next
    // one. Screens loaded earlier keep their rows for the comparison.
    server.on("GET", kDashboard, FakeResponse::fail(500, "x"));
    auto byProduct = screen<OwnerProductSalesReportScreen>();
    byProduct->setPresetDate(QStringLiteral("Hari Ini"));
    load(*byProduct);
    QCOMPARE(server.requests().last().path, kByProduct);
    QVERIFY(byProduct->productCount() >= 2);

    server.on("GET", kByProduct, FakeResponse::fail(500, "x"));
    auto fallback = screen<OwnerProductSalesReportScreen>();
    fallback->setPresetDate(QStringLiteral("Hari Ini"));
    load(*fallback);
    QCOMPARE(server.requests().last().path, kSales);
    // The by-product report and the on-device totals must agree in row order as well; the
    // dashboard is compared only after sorting.
    QCOMPARE(productRows(*fallback), productRows(*byProduct));
    QCOMPARE(fallback->categories(), byProduct->categories());
    // Today's rows, not the month's; equal quantities may come in another order.
    QStringList fromDashboard = productRows(*dashboard), fromByProduct = productRows(*byProduct);
    fromDashboard.sort();
    fromByProduct.sort();
    QCOMPARE(fromDashboard, fromByProduct);
}

void TestSalesBreakdownReport::pageClosedDuringLoadShowsNothing()
{
    // The delay keeps the first source unanswered while the page is closed. The other two would
    // fail and lead to an error if they were still asked.
    server.on("GET", kDedicated, FakeResponse::fail(500, "x").delayed(100));
    server.on("GET", kList, FakeResponse::fail(500, "x"));
    server.on("GET", kSales, FakeResponse::fail(403, "Ditolak"));
    // Declared outside the inner block, because the handlers write to it and it is read after the
    // screen is gone.
    int shown = 0;
    {
        auto s = screen<OwnerEmployeeSalesReportScreen>();
        connect(s.get(), &SalesBreakdownReport::errorShown, this, [&shown] { ++shown; });
        connect(s.get(), &SalesBreakdownReport::loadFinished, this, [&shown] { ++shown; });
        s->fetchData();
        // Waits until the request has reached the server; closing the page earlier would test a
        // load that had not begun.
        QTRY_COMPARE(server.count("GET", kDedicated), 1);
    }
    QVERIFY(waitClientIdle()); // the answer came, or was given up with the page
    QCOMPARE(shown, 0);
    // Closing the page also ends the fall-through: the failed first source is not followed by the
    // list.
    QCOMPARE(server.count("GET", kList), 0);
}

void TestSalesBreakdownReport::imageSavedInDownloads()
{
    QTemporaryDir profile;
    // The saved image goes below the profile folder named by this variable. Pointing it at a
    // temporary folder keeps the test out of the user's own Downloads.
    const QByteArray old = qgetenv("USERPROFILE");
    qputenv("USERPROFILE", profile.path().toUtf8());
    auto s = screen<OwnerProductSalesReportScreen>();
    QSignalSpy saved(s.get(), &SalesBreakdownReport::imageSaved);
    QVERIFY(!s->saveImage(QImage())); // nothing grabbed: silent
    QCOMPARE(saved.size(), 0);
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QVERIFY(s->saveImage(image));
    // The signal carries the full path of the saved file, which the next checks take apart.
    const QString path = saved.at(0).at(0).toString();
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("laporan_penjualan_produk_")));
    QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("Downloads"));
    // Reads the file back, so the image must be written in a readable format and at its full size.
    QCOMPARE(QImageReader(path).size(), QSize(200, 120));
    // A profile "folder" that is a file: no Downloads can be made there.
    QFile blocker(profile.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be created below a plain file, so saving has to fail, with an error shown
    // and false returned.
    qputenv("USERPROFILE", blocker.fileName().toUtf8());
    QSignalSpy errors(s.get(), &SalesBreakdownReport::errorShown);
    QVERIFY(!s->saveImage(image));
    QVERIFY(errors.at(0).at(0).toString().startsWith(QStringLiteral("Gagal menyimpan gambar: ")));
    // qgetenv() gives an empty value for an unset variable as well, so an empty one is removed
    // rather than set to nothing.
    if (old.isEmpty())
        qunsetenv("USERPROFILE");
    else
        qputenv("USERPROFILE", old);
}


void TestSalesBreakdownReport::unnamedBranchesReadTheirId_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("value");
    // The same four cases for both reports, eight rows in all, since each has to build its branch
    // list by the same rule.
    for (const bool products : {false, true}) {
        const char *report = products ? "product" : "employee";
        QTest::addRow("%s, named", report) << products << R"({"id":4,"name":"Kemang"})" << "Kemang" << qint64(4);
        // A missing or null name is replaced by "Cabang" and the id, and an id sent as text still
        // becomes a number. An empty name is kept as it is: the label is then empty, not "Cabang
        // 5".
        QTest::addRow("%s, no name", report) << products << R"({"id":4})" << "Cabang 4" << qint64(4);
        QTest::addRow("%s, null name, id as text", report) << products << R"({"id":"9","name":null})" << "Cabang 9" << qint64(9);
        QTest::addRow("%s, empty name", report) << products << R"({"id":5,"name":""})" << "" << qint64(5);
    }
}

void TestSalesBreakdownReport::unnamedBranchesReadTheirId()
{
    QFETCH(bool, products);
    QFETCH(QString, branch);
    QFETCH(QString, label);
    QFETCH(qint64, value);
    // Held by the base class, as the branch options belong to both reports. No session or server
    // address is set because nothing is fetched.
    std::unique_ptr<SalesBreakdownReport> report;
    if (products)
        report = std::make_unique<OwnerProductSalesReportScreen>();
    else
        report = std::make_unique<OwnerEmployeeSalesReportScreen>();
    // Parsing real JSON keeps a null name different from a missing or an empty one, as in a
    // server's answer.
    report->setProperty("branches", QVariantList{json::parse(branch.toUtf8()).toObject().toVariantMap()});
    const QVariantList options = report->branchOptions();
    // The entry for all branches comes first, followed by the one branch given.
    QCOMPARE(options.size(), 2);
    QCOMPARE(options.at(0).toMap().value("label").toString(), QStringLiteral("Semua Cabang"));
    QCOMPARE(options.at(1).toMap().value("label").toString(), label);
    QCOMPARE(options.at(1).toMap().value("value").toLongLong(), value);
}

// The test class with Q_OBJECT is declared in this .cpp, so the moc file has to be included after
// it; without that its slots have no meta-object and the test does not link.
VELKO_TEST_MAIN(TestSalesBreakdownReport)
#include "tst_salesbreakdownreport.moc"
