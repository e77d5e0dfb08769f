/*
 * Runs the order and shift history screens against a fake server that the test class owns,
 * checking what the user would see as well as what went over the wire. Before each test the server
 * is refilled with demo data and a login yields the token, which goes into the session the screens
 * use. Most tests then call open(), which builds a screen, starts it and returns once its first
 * page has settled. From there a test swaps single routes with server.on(), calls the screen's
 * public methods and compares signals, rows and recorded requests. Waiting is done by polling or
 * by signal spies, so a spy has to exist before the call whose signal it counts.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "Json.h"
#include "LocalStore.h"
#include "OrderHistoryScreen.h"
#include "PrintWorkflowSheet.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShiftHistoryScreen.h"
#include "ShortDeadline.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoroTask>
#include <optional>

// The order history and the shift history against the fake server: paging, failures, the newest
// fetch winning, the detail and receipt of a stored sale, printing and the image exports.
namespace {

// Each row carries the fields of a sale and of a shift together, so one list can answer both
// routes. `from` shifts ids and invoice numbers: rows(3, 900) gives INV/900 to INV/902, which
// can't be mistaken for the default INV/1 onwards.
QJsonArray rows(int count, int from = 1)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", from + i}, {"invoice_no", QStringLiteral("INV/%1").arg(from + i)},
                               {"created_at", "2024-06-10 10:00:00"}, {"total", 1000}, {"status", "open"},
                               {"opened_at", "2024-06-10 08:00:00"}});
    return out;
}

// `key` names the array inside the answer, "orders" or "shifts", and must match the route it is
// served on.
FakeResponse page(const char *key, const QJsonArray &list)
{
    return FakeResponse::ok(QJsonObject{{QLatin1String(key), list}});
}

// A real, decodable image. The result is compared with a second call further down, so the drawing
// has to stay the same on each call.
QByteArray logoPng()
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which therefore has to be declared first and
    // outlive it.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

// One server serves the whole run, while the store and the session are made anew for each test.
// Screens are locals of the test functions, so they are gone before cleanup() drops the session
// they were handed as a raw pointer.
class TestHistoryScreens : public QObject
{
    Q_OBJECT
private slots:
    // Runs once. The shortened printer pauses stay in force for the whole run; a server that
    // doesn't start fails here and Qt Test then skips the test functions.
    void initTestCase()
    {
        QVERIFY(server.start());
        timing().printerChunkPause = 1;
        timing().printerSettle = 1;
    }
    // Runs before each test function and each data row. The server outlives the tests, so it is
    // reset first and filled afterwards, and every test starts from the same demo data.
    void init()
    {
        store = std::make_unique<TestStore>();
        server.reset();
        server.loadDemoData();
        // Set again for each test, so that the full deadline applies whatever an earlier test did
        // to it.
        timing().request = 10000;
        const QJsonObject body{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
        const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, body));
        token = json::text(json::at(r.body, {"data", "token"}));
        // Without a token each later request would fail for the wrong reason; a failure in init()
        // makes Qt Test skip the test it belongs to.
        QVERIFY(!token.isEmpty());
        session = std::make_unique<SessionContext>(SessionContext::Values{token, QJsonObject{{"id", 2}}, {}, std::nullopt, server.apiBase()});
    }
    // Also runs after a failed test. Tests that pin the clock don't release it themselves, so the
    // null QDateTime here replaces their fixed time.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        session.reset();
        store.reset();
    }

    void ordersPageByPageFromTheDemo();
    void ordersSearchAndRange();
    void typingSendsNothingUntilEnter();
    void listFailureKeepsRows_data();
    void listFailureKeepsRows();
    void aFirstPageThatFailedIsNoEmptyHistory_data();
    void aFirstPageThatFailedIsNoEmptyHistory();
    void overtakenFetchIsDropped();
    void closingMidRequestShowsNothing();
    void saleTopsTheHistoryAndItsShift();
    void orderDetailRefusals_data();
    void orderDetailRefusals();
    void shiftDetailSpinnerClosesOnce();
    void shortShiftReport();
    void printedTextsReachThePrinter();
    void noImageBytesFallBackToTheNetworkLogo();
    void exportsReplaceEarlierFiles();

private:
    // Returns a started screen whose first fetch has ended, whether it succeeded or failed. It
    // relies on loading() being true by the time start() returns, otherwise the wait would end at
    // once with no rows.
    template <typename Screen>
    std::unique_ptr<Screen> open()
    {
        auto s = std::make_unique<Screen>();
        s->setSession(session.get());
        s->start();
        // A time-out isn't reported here: QVERIFY returns without a value and can't be used in a
        // function that returns a screen. The caller's first check on the rows shows it instead.
        [[maybe_unused]] const bool ok = QTest::qWaitFor([&] { return !s->loading(); }, testwait::ms(10000));
        return s;
    }

    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<SessionContext> session;
    // Kept beside the session for requests a test posts itself, without a screen.
    QString token;
};

void TestHistoryScreens::ordersPageByPageFromTheDemo()
{
    auto s = open<OrderHistoryScreen>();
    QCOMPARE(s->orderRows().count(), 20);
    // page() is the page to ask for next, not the one last read: with page 1 in, it is 2.
    QCOMPARE(s->page(), 2);
    QVERIFY(s->hasMore());
    const auto first = server.requests("GET", "/orders").first();
    // The query is cut off before the path is compared, since fullPath includes it.
    QCOMPARE(first.fullPath.section(u'?', 0, 0).endsWith(QLatin1String("/orders")), true);
    QCOMPARE(first.queryValue("limit"), QStringLiteral("20"));
    QCOMPARE(first.queryValue("page"), QStringLiteral("1"));
    // Null means the parameter is absent, empty means it was sent without text. The first fetch
    // sends an empty search.
    QVERIFY(!first.queryValue("search").isNull());
    // Newest first.
    QVERIFY(s->orderRows().at(0).createdAt > s->orderRows().at(19).createdAt);

    s->loadMore();
    QTRY_VERIFY(!s->loading());
    // The second page is appended to the first: 20 + 20 rows.
    QCOMPARE(s->orderRows().count(), 40);
    QCOMPARE(s->page(), 3);
    QCOMPARE(server.requests("GET", "/orders").last().queryValue("page"), QStringLiteral("2"));
}

void TestHistoryScreens::ordersSearchAndRange()
{
    auto s = open<OrderHistoryScreen>();
    const QString invoice = s->orderRows().at(3).invoiceNo;
    // Blanks around the term are typed on purpose; the term kept and searched for is the trimmed
    // one.
    s->submitSearch(QStringLiteral("  ") + invoice + QStringLiteral(" "));
    QTRY_VERIFY(!s->loading());
    QCOMPARE(s->searchTerm(), invoice);
    QCOMPARE(s->orderRows().count(), 1);
    QCOMPARE(s->orderRows().at(0).invoiceNo, invoice);
    // One row where 20 were asked for is a short page, and that ends the paging.
    QVERIFY(!s->hasMore());

    s->clearSearch();
    QTRY_VERIFY(!s->loading());
    QCOMPARE(s->orderRows().count(), 20);

    // A one-day range: every row of that day, none of another.
    const QDate day = QDate::currentDate().addDays(-2);
    // Both ends are the same day, so the range is inclusive: with an exclusive end it would hold
    // nothing.
    s->setRange(day, day);
    QTRY_VERIFY(!s->loading());
    const auto last = server.requests("GET", "/orders").last();
    QCOMPARE(last.queryValue("start_date"), day.toString(Qt::ISODate));
    QCOMPARE(last.queryValue("date"), day.toString(Qt::ISODate));
    QCOMPARE(last.queryValue("end_date"), day.toString(Qt::ISODate));
    // Keeps the loop below from passing on an empty list.
    QVERIFY(s->orderRows().count() >= 2);
    for (const OrderRow &r : s->orderRows().rows())
        QVERIFY(r.createdAt.startsWith(day.toString(Qt::ISODate)));
    QCOMPARE(s->rangeText(), day.toString(QStringLiteral("dd/MM/yyyy")) + " - " + day.toString(QStringLiteral("dd/MM/yyyy")));
    s->clearRange();
    QTRY_VERIFY(!s->loading());
    QCOMPARE(s->rangeText(), QStringLiteral("Filter Tanggal"));
    // With the range cleared the parameter is left out altogether, not sent empty.
    QVERIFY(server.requests("GET", "/orders").last().queryValue("start_date").isNull());
}

void TestHistoryScreens::typingSendsNothingUntilEnter()
{
    // The search term changes only on submit; the screen has no per-keystroke entry at all.
    auto s = open<OrderHistoryScreen>();
    // Taken after open(), so the first page's own request is already counted.
    const int before = server.count("GET", "/orders");
    QCOMPARE(s->searchTerm(), QString());
    QCOMPARE(server.count("GET", "/orders"), before);
    // Plus, blank, ampersand and hash each have a meaning in a URL. Unless the screen encodes
    // them, the server would read a blank for the plus or cut the term short.
    s->submitSearch(QStringLiteral("a+b &#"));
    QTRY_COMPARE(server.count("GET", "/orders"), before + 1);
    const auto r = server.requests("GET", "/orders").last();
    QCOMPARE(r.queryValue("search"), QStringLiteral("a+b &#"));
}

// `kind` picks the answer in the switch of the test below, so the numbers in both places must
// agree. A refusal shows the server's own message, or the screen's fixed text when there is none;
// an answer that can't be read, or none at all, gives the connection text. Five kinds for two
// screens make ten rows.
void TestHistoryScreens::listFailureKeepsRows_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    for (const bool shifts : {false, true}) {
        const QString refused = shifts ? "Gagal mengambil riwayat shift." : "Gagal mengambil riwayat transaksi.";
        const QString broken = shifts ? "Kesalahan koneksi saat mengambil riwayat shift." : "Kesalahan jaringan saat mengambil data.";
        const char *name = shifts ? "shifts" : "orders";
        QTest::addRow("%s refused with message", name) << shifts << 0 << "Akses ditolak";
        QTest::addRow("%s refused without message", name) << shifts << 1 << refused;
        QTest::addRow("%s html 500", name) << shifts << 2 << broken;
        QTest::addRow("%s time-out", name) << shifts << 3 << broken;
        QTest::addRow("%s not json", name) << shifts << 4 << broken;
    }
}

void TestHistoryScreens::listFailureKeepsRows()
{
    QFETCH(bool, shifts);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const QString path = shifts ? "/shifts" : "/orders";
    const char *key = shifts ? "shifts" : "orders";
    // Page 1 succeeds and later pages fail, so there are rows to lose. The handler captures `kind`
    // and `key` by reference and may only run while this function does.
    server.on("GET", path, [&](const RecordedRequest &r) {
        if (r.queryValue("page") == QLatin1String("1"))
            return page(key, rows(20));
        switch (kind) {
        case 0: return FakeResponse::fail(403, QStringLiteral("Akses ditolak"));
        // A 200 whose body says false, with a JSON null as message: the refusal is read from the
        // body, not from the HTTP status, and null counts as no message.
        case 1: return FakeResponse::json(200, QJsonObject{{"status", false}, {"message", QJsonValue()}});
        case 2: return FakeResponse::html(500);
        case 3: return FakeResponse::hanging();
        default: return FakeResponse::bytes(200, "not json", "text/plain");
        }
    });
    std::unique_ptr<HistoryScreenBase> s;
    // The two screens name their rows differently and are held here through their common base, so
    // these wrappers give the checks below a single form.
    std::function<int()> count, pageNo;
    std::function<bool()> loading, hasMore;
    std::function<void()> more;
    if (shifts) {
        auto sh = open<ShiftHistoryScreen>();
        // The raw pointer stays valid after the move into `s`: moving a unique_ptr passes on
        // ownership and leaves the screen where it is.
        auto *p = sh.get();
        count = [p] { return p->shiftRows().count(); };
        pageNo = [p] { return p->page(); };
        loading = [p] { return p->loading(); };
        hasMore = [p] { return p->hasMore(); };
        more = [p] { p->loadMore(); };
        s = std::move(sh);
    } else {
        auto o = open<OrderHistoryScreen>();
        auto *p = o.get();
        count = [p] { return p->orderRows().count(); };
        pageNo = [p] { return p->page(); };
        loading = [p] { return p->loading(); };
        hasMore = [p] { return p->hasMore(); };
        more = [p] { p->loadMore(); };
        s = std::move(o);
    }
    QCOMPARE(count(), 20);
    // Only the two asks for page 2 meant to hang give up soon; page 1 was read with the full deadline.
    std::optional<ShortDeadline> lost;
    if (kind == 3)
        lost.emplace(server, &Timing::request, 400, "GET", path, 2);
    // Created after the first page, so it counts only what the failing page reports.
    QSignalSpy errors(s.get(), &HistoryScreenBase::errorShown);
    more();
    QTRY_VERIFY_WITH_TIMEOUT(!loading(), 5000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), message);
    QCOMPARE(count(), 20);
    QCOMPARE(s->listError(), QString()); // the rows read stand
    // The page number moves only on success. If the failure had advanced it to 3, the retry below
    // would skip rows 21 to 40.
    QCOMPARE(pageNo(), 2);
    QVERIFY(hasMore());
    // Reaching the end again asks for the same page again.
    more();
    QTRY_VERIFY_WITH_TIMEOUT(!loading(), 5000);
    QCOMPARE(server.requests("GET", path).last().queryValue("page"), QStringLiteral("2"));
}

// The answered-empty rows are the counterpart to the refused ones: both leave an empty list, and
// only listError() tells them apart.
void TestHistoryScreens::aFirstPageThatFailedIsNoEmptyHistory_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<bool>("fails");
    for (const bool shifts : {false, true}) {
        QTest::addRow("%s, answered empty", shifts ? "shifts" : "orders") << shifts << false;
        QTest::addRow("%s, refused", shifts ? "shifts" : "orders") << shifts << true;
    }
}

// An empty list whose read failed says why, never "none"; read again, it is what the server holds.
void TestHistoryScreens::aFirstPageThatFailedIsNoEmptyHistory()
{
    QFETCH(bool, shifts);
    QFETCH(bool, fails);
    const QString path = shifts ? "/shifts" : "/orders";
    server.on("GET", path, fails ? FakeResponse::fail(503, QStringLiteral("Server sibuk")) : page(shifts ? "shifts" : "orders", {}));
    std::unique_ptr<HistoryScreenBase> s;
    if (shifts)
        s = open<ShiftHistoryScreen>();
    else
        s = open<OrderHistoryScreen>();
    // The server's own message is kept as the reason, and a successful empty answer leaves it
    // blank.
    QCOMPARE(s->listError(), fails ? QStringLiteral("Server sibuk") : QString());
    if (!fails)
        return;
    // Replaces the failing route, so the next fetch succeeds and has to clear the old reason.
    server.on("GET", path, page(shifts ? "shifts" : "orders", rows(3)));
    if (auto *o = qobject_cast<OrderHistoryScreen *>(s.get()))
        o->fetchOrders(false);
    else
        static_cast<ShiftHistoryScreen *>(s.get())->fetchShifts(false);
    QTRY_COMPARE(s->listError(), QString());
}

void TestHistoryScreens::overtakenFetchIsDropped()
{
    // The first page answers late; a search overtakes it. The late rows never reach the list
    // and move no page; a late failure says nothing.
    for (const bool lateFails : {false, true}) {
        // The two requests are told apart by their search text: the first has none and is held
        // back 300 ms, the search is answered at once.
        server.on("GET", "/orders", [lateFails](const RecordedRequest &r) {
            if (r.queryValue("search").isEmpty())
                return lateFails ? FakeResponse::fail(500, QStringLiteral("Lama")).delayed(300)
                                 : page("orders", rows(20)).delayed(300);
            return page("orders", rows(3, 900));
        });
        // Built by hand because open() would wait for the first page, and then nothing could
        // overtake it.
        OrderHistoryScreen s;
        s.setSession(session.get());
        QSignalSpy errors(&s, &HistoryScreenBase::errorShown);
        QSignalSpy served(&server, &FakeBusinessServer::requestServed);
        s.start();
        s.submitSearch(QStringLiteral("INV/9"));
        // The checks wait until the server has counted both requests as served, the slow one
        // included; sooner, they would pass before the late answer had a chance to do harm.
        QTRY_COMPARE(served.size(), 2);
        QCOMPARE(s.orderRows().count(), 3);
        QCOMPARE(s.orderRows().at(0).invoiceNo, QStringLiteral("INV/900"));
        QVERIFY(!s.hasMore());
        // A short page doesn't advance the number. If the late 20 rows had been taken in, this
        // would be 2, with hasMore() true.
        QCOMPARE(s.page(), 1);
        QVERIFY(errors.isEmpty());
    }
}

void TestHistoryScreens::closingMidRequestShowsNothing()
{
    server.on("GET", "/shifts", page("shifts", rows(5)).delayed(300));
    // The detail would end in an error, so a callback that outlived the screen would have
    // something to show.
    server.on("GET", "/orders/*", FakeResponse::fail(500, QStringLiteral("x")).delayed(300));
    auto s = std::make_unique<ShiftHistoryScreen>();
    s->setSession(session.get());
    s->start();
    s->showOrderDetail(5);
    QVERIFY(s->detailBusy());
    // The request must have reached the server before the screen goes, otherwise nothing would be
    // in flight to give up.
    QTRY_COMPARE(server.count("GET", "/orders/5"), 1);
    QCOMPARE(server.count("GET", "/shifts"), 1);
    // The screen goes with both requests on the wire: they are given up and nothing of the
    // screen runs afterwards (the sanitizers watch for a late touch).
    s.reset();
    // Checked with no event loop in between: destroying the screen has to end its requests right
    // then. The wait after it lets the client finish its own clean-up.
    QVERIFY(!clientRunning());
    QVERIFY(waitClientIdle());
}

void TestHistoryScreens::saleTopsTheHistoryAndItsShift()
{
    // The shift is opened before the sale is posted, because the sale has to count towards it. The
    // figures below follow from this one sale: 2 x 20.000 makes 40.000, and 50.000 paid leaves
    // 10.000 change.
    const QJsonObject shift = server.openDemoShift(QStringLiteral("kasir@velko.test"));
    const QJsonObject body{{"items", QJsonArray{QJsonObject{{"product_name", "Americano"}, {"variant_name", "Iced"},
                                                            {"qty", 2}, {"price", 20000}}}},
                           {"discount", 0}, {"tax", 0},
                           {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 50000}}}};
    // Posted straight to the API, so the history screens learn of the sale only by fetching it.
    const ApiResult sold = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/orders", token, body));
    QCOMPARE(sold.status, 201);
    const QString invoice = json::text(json::at(sold.body, {"data", "invoice_no"}));

    auto orders = open<OrderHistoryScreen>();
    QCOMPARE(orders->orderRows().at(0).invoiceNo, invoice);

    auto shifts = open<ShiftHistoryScreen>();
    QCOMPARE(shifts->shiftRows().at(0).id, shift.value("id").toInteger());
    QVERIFY(shifts->shiftRows().at(0).open);
    QCOMPARE(shifts->shiftRows().at(0).totalSales, Money::fromRupiah(40000));
    QSignalSpy sheet(shifts.get(), &ShiftHistoryScreen::detailSheetRequested);
    shifts->showShiftDetail(shifts->shiftIdAt(0));
    QTRY_COMPARE(sheet.size(), 1);
    QCOMPARE(shifts->shownDetail().orders.size(), 1);
    QCOMPARE(shifts->shownDetail().orders.at(0).invoiceNo, invoice);
    // 40.000 of this is the cash sale; the other 500.000 comes with the demo shift. The 10.000
    // change is not part of it.
    QCOMPARE(shifts->shownDetail().expectedCash, Money::fromRupiah(540000));
    QCOMPARE(shifts->shownDetail().products.size(), 1);
    QCOMPARE(shifts->shownDetail().products.at(0).qty, 2);

    // Its receipt from the shift's sale.
    QSignalSpy invoiceSheet(shifts.get(), &HistoryScreenBase::invoiceSheetRequested);
    // detailOrderIdAt() reads the shift detail loaded above, so the shift has to be shown first.
    shifts->showOrderDetail(shifts->detailOrderIdAt(0));
    QTRY_COMPARE(invoiceSheet.size(), 1);
    const QString text = shifts->receiptText();
    // Receipt lines are 32 characters wide with the amount pushed to the right: 16 for the name
    // with its variant, 7 blanks, 9 for "Rp 40.000". The shop name is centred in the same width,
    // 12 blanks on each side.
    QVERIFY(text.contains(QStringLiteral("Americano (Iced)       Rp 40.000\n")));
    QVERIFY(text.contains(QStringLiteral("Kembali:               Rp 10.000\n")));
    QVERIFY(text.startsWith(QStringLiteral("            KOPI NUV            \n")));
}

// `kind` is the index into the answers list of the test below; a new row needs its answer at the
// same position.
void TestHistoryScreens::orderDetailRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("status text true") << 0 << "Gagal memuat detail transaksi.";
    QTest::newRow("status text true with message") << 1 << "Tidak boleh";
    QTest::newRow("html 500") << 2 << "Kesalahan jaringan saat memuat detail.";
    QTest::newRow("data not an object") << 3 << "Kesalahan jaringan saat memuat detail.";
    QTest::newRow("message not text") << 4 << "Kesalahan jaringan saat memuat detail.";
    QTest::newRow("404 with message") << 5 << "Transaksi tidak ditemukan.";
}

void TestHistoryScreens::orderDetailRefusals()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    // The text "true" is not the boolean true, so the first two are refusals despite their 200 and
    // their data. Data that is an array, or a message that is a number, makes the answer
    // unreadable and gives the connection text instead.
    const QList<FakeResponse> answers{
        FakeResponse::json(200, QJsonObject{{"status", "true"}, {"data", QJsonObject{{"id", 1}}}}),
        FakeResponse::json(200, QJsonObject{{"status", "true"}, {"message", "Tidak boleh"}, {"data", QJsonObject{}}}),
        FakeResponse::html(500),
        FakeResponse::json(200, QJsonObject{{"status", true}, {"data", QJsonArray{}}}),
        FakeResponse::json(422, QJsonObject{{"status", false}, {"message", 12}}),
        FakeResponse::fail(404, QStringLiteral("Transaksi tidak ditemukan."))};
    // The pattern covers single orders only; the list still comes from the demo data and supplies
    // the id used below.
    server.on("GET", "/orders/*", answers.at(kind));
    auto s = open<OrderHistoryScreen>();
    QSignalSpy errors(s.get(), &HistoryScreenBase::errorShown);
    QSignalSpy sheet(s.get(), &HistoryScreenBase::invoiceSheetRequested);
    s->showOrderDetail(s->orderIdAt(0));
    // Busy is set before showOrderDetail() returns, and by the time the error has been seen it
    // must be off again.
    QVERIFY(s->detailBusy());
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY(!s->detailBusy());
    QCOMPARE(errors.first().first().toString(), message);
    QVERIFY(sheet.isEmpty());
}

void TestHistoryScreens::shiftDetailSpinnerClosesOnce()
{
    // Only the detail route is broken, so the list opens normally and its 20 rows must still be
    // there at the end.
    server.on("GET", "/shifts/*", FakeResponse::bytes(500, "<html>oops</html>", "text/html"));
    auto s = open<ShiftHistoryScreen>();
    QSignalSpy spinner(s.get(), &ShiftHistoryScreen::detailLoadingChanged);
    QSignalSpy errors(s.get(), &HistoryScreenBase::errorShown);
    QSignalSpy sheet(s.get(), &ShiftHistoryScreen::detailSheetRequested);
    s->showShiftDetail(s->shiftIdAt(0));
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(spinner.size(), 2); // opened, closed: once
    QVERIFY(!s->detailLoading());
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Gagal menghubungkan ke server untuk memuat detail."));
    QVERIFY(sheet.isEmpty());
    QCOMPARE(s->shiftRows().count(), 20);
}

void TestHistoryScreens::shortShiftReport()
{
    // Pins the hour but keeps today's date, so the search for the shift of three days ago still
    // matches the demo data, which was loaded before.
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(18, 0)));
    auto s = open<ShiftHistoryScreen>();
    // The demo's short shift: three days ago, 20.000 short.
    int row = -1;
    for (int i = 0; i < s->shiftRows().count(); ++i)
        if (s->shiftRows().at(i).openedAt.startsWith(QDate::currentDate().addDays(-3).toString(Qt::ISODate)))
            row = i;
    // Guards the index: with no match `row` stays -1.
    QVERIFY(row >= 0);
    QSignalSpy sheet(s.get(), &ShiftHistoryScreen::detailSheetRequested);
    s->showShiftDetail(s->shiftIdAt(row));
    QTRY_COMPARE(sheet.size(), 1);
    const QVariantMap detail = s->detail();
    // The minus sign stands after the currency, and the report must print the amount in the same
    // form.
    QCOMPARE(detail.value("difference").toString(), QStringLiteral("Rp -20.000"));
    QVERIFY(detail.value("differenceShort").toBool());
    const QString text = s->reportText();
    QVERIFY(text.contains(QStringLiteral("Selisih:              Rp -20.000\n")));
    // Centred in the 32 columns: 14 characters with 9 blanks on each side. The report map further
    // down holds the same verdict without the padding.
    QVERIFY(text.contains(QStringLiteral("         (MINUS/KURANG)         \n")));
    QVERIFY(text.contains(QStringLiteral("Catatan:\n")));
    QVERIFY(text.contains(QStringLiteral("        PENJUALAN PRODUK        \n")));
    QCOMPARE(s->report().value("verdict").toString(), QStringLiteral("(MINUS/KURANG)"));
}

void TestHistoryScreens::printedTextsReachThePrinter()
{
    FakePrinter printer;
    QVERIFY(printer.start());
    // Printer and logo are stored before the screen and the sheets are opened, which is where they
    // are picked up. The logo is kept as Base64 text and comes back from the screen as the raw
    // bytes.
    LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());
    LocalStore::instance().setString(QStringLiteral("selected_printer"), QStringLiteral("Printer Wi-Fi (") + printer.host() + u')');
    LocalStore::instance().setString(SessionKeys::businessLogo, QString::fromLatin1(logoPng().toBase64()));
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(18, 0)));

    auto s = open<ShiftHistoryScreen>();
    QCOMPARE(s->logoBytes(), logoPng());
    QSignalSpy detail(s.get(), &ShiftHistoryScreen::detailSheetRequested);
    // The shift comes first, since the sale whose receipt is wanted is taken from its loaded
    // detail.
    s->showShiftDetail(s->shiftIdAt(0));
    QTRY_COMPARE(detail.size(), 1);
    QSignalSpy receipt(s.get(), &HistoryScreenBase::invoiceSheetRequested);
    s->showOrderDetail(s->detailOrderIdAt(0));
    QTRY_COMPARE(receipt.size(), 1);

    // One sheet per text, run to the end before the next begins. That fixes the order of the jobs,
    // report and then receipt, which the decoding loop relies on.
    for (const QString &text : {s->reportText(), s->receiptText()}) {
        PrintWorkflowSheet sheet;
        sheet.setScanDelayMs(0);
        sheet.setHistoryStyle(true);
        sheet.setText(text);
        sheet.open();
        QCoro::waitFor(sheet.loadPrinterAndScanTask());
        // Must come before runPrintTask(), or the job would carry no raster image.
        sheet.setLogoBytes(s->logoBytes());
        QCoro::waitFor(sheet.runPrintTask());
        QCOMPARE(sheet.step(), int(PrintWorkflowSheet::Done));
    }
    QVERIFY(printer.waitForJobs(2));
    for (int i = 0; i < 2; ++i) {
        const EscPosDocument doc = decodeEscPos(printer.jobs().at(i));
        QCOMPARE(doc.count(EscPosEvent::Raster), 1);
        const QString expected = i == 0 ? s->reportText() : s->receiptText();
        QStringList lines = expected.split(u'\n');
        // Each text ends in a line feed, so split() leaves an empty last entry: "a\nb\n" gives
        // "a", "b" and "". The decoded job has no such line.
        lines.removeLast();
        // The logo's own line feed, then the text.
        QCOMPARE(doc.lines().first(), QString());
        QCOMPARE(doc.lines().mid(1), lines);
        // The logo comes first.
        QVERIFY(doc.kinds().indexOf(EscPosEvent::Raster) < doc.kinds().indexOf(EscPosEvent::Text));
    }
}

void TestHistoryScreens::noImageBytesFallBackToTheNetworkLogo()
{
    LocalStore::instance().setString(SessionKeys::businessLogo, QString::fromLatin1(QByteArray("not an image").toBase64()));
    auto s = open<OrderHistoryScreen>();
    // The stored bytes are handed on unchecked; whether they are an image is decided only when the
    // receipt view is built.
    QCOMPARE(s->logoBytes(), QByteArray("not an image"));
    QSignalSpy sheet(s.get(), &HistoryScreenBase::invoiceSheetRequested);
    s->showOrderDetail(s->orderIdAt(0));
    QTRY_COMPARE(sheet.size(), 1);
    const QVariantMap view = s->receipt();
    QCOMPARE(view.value("logoData").toString(), QString());
    // Exactly one of the two logo fields is filled: the address when the bytes can't be used, the
    // inline data when they can.
    QCOMPARE(view.value("logoUrl").toString(), QStringLiteral("http://") + server.host() + QStringLiteral("/uploads/logo.png"));

    // With bytes that are an image, those are drawn and nothing is fetched.
    LocalStore::instance().setString(SessionKeys::businessLogo, QString::fromLatin1(logoPng().toBase64()));
    auto t = open<OrderHistoryScreen>();
    QSignalSpy sheet2(t.get(), &HistoryScreenBase::invoiceSheetRequested);
    t->showOrderDetail(t->orderIdAt(0));
    QTRY_COMPARE(sheet2.size(), 1);
    QVERIFY(t->receipt().value("logoData").toString().startsWith(QStringLiteral("data:image/png;base64,")));
    QCOMPARE(t->receipt().value("logoUrl").toString(), QString());
}

void TestHistoryScreens::exportsReplaceEarlierFiles()
{
    // The exports go to the Downloads folder below USERPROFILE, so pointing that at a temporary
    // folder keeps them out of the real one. The folder is deleted with this object at the end of
    // the test.
    QTemporaryDir home;
    qputenv("USERPROFILE", home.path().toLocal8Bit());
    // Fixed answers, because the invoice number and the shift id end up in the file names.
    server.on("GET", "/orders/*", FakeResponse::ok(QJsonObject{{"id", 1}, {"invoice_no", "INV/2024/1"}, {"total", 5000}}));
    server.on("GET", "/shifts/*", FakeResponse::ok(QJsonObject{{"id", 42}, {"status", "closed"}}));
    auto s = open<ShiftHistoryScreen>();
    QSignalSpy toasts(s.get(), &HistoryScreenBase::toastShown);
    QSignalSpy receipt(s.get(), &HistoryScreenBase::invoiceSheetRequested);
    QSignalSpy detail(s.get(), &ShiftHistoryScreen::detailSheetRequested);
    // Both details have to be loaded before saving, as each export takes its file name from the
    // one shown.
    s->showOrderDetail(1);
    QTRY_COMPARE(receipt.size(), 1);
    s->showShiftDetail(42);
    QTRY_COMPARE(detail.size(), 1);

    // The sizes differ so that the file on disk shows which save it came from: 90 x 180 can only
    // be the second.
    QImage first(30, 60, QImage::Format_RGB32);
    first.fill(Qt::white);
    QImage second(90, 180, QImage::Format_RGB32);
    second.fill(Qt::white);
    const QString dir = home.path() + QStringLiteral("/Downloads/");
    for (const QImage &img : {first, second}) {
        QVERIFY(s->saveReceiptImage(img));
        QVERIFY(s->saveReportImage(img));
    }
    // The slashes of INV/2024/1 become underscores; left in, they would be read as folders.
    QCOMPARE(QImage(dir + QStringLiteral("struk_INV_2024_1.png")).size(), second.size());
    QCOMPARE(QImage(dir + QStringLiteral("laporan_shift_42.png")).size(), second.size());
    // Two images, each saved as receipt and as report, give four toasts: replacing a file is
    // announced like a first save.
    QCOMPARE(toasts.size(), 4);
    QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("Struk berhasil diunduh sebagai gambar"));
    QCOMPARE(toasts.at(1).at(0).toString(), QStringLiteral("Laporan berhasil diunduh sebagai gambar"));

    qunsetenv("USERPROFILE");
}

// The class is declared in this .cpp, so its generated moc code has to be included here, after the
// full declaration.
VELKO_TEST_MAIN(TestHistoryScreens)
#include "tst_historyscreens.moc"
