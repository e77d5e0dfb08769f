#include "ApiClient.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoHub.h"
#include "HomeScreen.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "LogoutKeeps.h"
#include "OwnRecords.h"
#include "Json.h"
#include "PendingWrites.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

Q_DECLARE_METATYPE(FakeResponse)

namespace {

QVariantList assignmentsAt(int branch)
{
    return QJsonArray{QJsonObject{{"branch_id", branch}, {"permissions", QJsonArray{"pos.sell", "pos.kasbon"}}}}
        .toVariantList();
}

} // namespace

// The cashier hub against the fake server.
class TestHub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        timing() = Timing{};
        timing().hubRefresh = 60 * 1000; // ticks only where a test asks for them
        setCurrentApiBaseUrl(server.apiBase());
        server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(QJsonObject{{"total_sales", 0}}));
    }

    void restaurantShiftIsMarked_data();
    void restaurantShiftIsMarked();
    void shiftWithoutWholeIdIsNotMarked();
    void terminalMode_data();
    void terminalMode();
    void shiftCardAndSummary();
    void failedLoadKeepsWhatWasShown();
    void failedReadIsNoAnswer_data();
    void failedReadIsNoAnswer();
    void ticksLoadOnlyOnTheHomeTab();
    void slowServerIsAskedOnceAtATime();
    void loadDuringAReadReadsAgain();
    void closingEndsTicksAndLoads();
    void branchIsStoredOnOpening();
    void shiftPageGetsTheShift();
    void strayWritesAreShown();
    void kasbonWritesAreShown();
    void setAsideWritesAreListedAtOnce();
    void letGoNoticeIsToldUntilRead_data();
    void letGoNoticeIsToldUntilRead();
    void closedShiftsListsGo_data();
    void closedShiftsListsGo();

private:
    std::unique_ptr<HomeScreen> openHub(const QVariantList &assignments = assignmentsAt(1))
    {
        auto hub = std::make_unique<HomeScreen>();
        hub->setSession(session(assignments, QJsonObject{{"id", 2}, {"branch_id", 1}}));
        QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
        hub->open();
        if (!loaded.wait(testwait::ms(5000)))
            qWarning("the hub's first load did not end");
        return hub;
    }
    // A session that lives as long as the test function's hubs.
    SessionContext *session(const QVariantList &assignments, const QJsonObject &user = {})
    {
        sessions.emplace_back(std::make_unique<SessionContext>(SessionContext::Values{
            QStringLiteral("1|token"), user, QJsonArray::fromVariantList(assignments), std::nullopt, server.apiBase()}));
        return sessions.back().get();
    }
    void serveShift(const std::optional<QJsonObject> &shift)
    {
        server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(shift));
    }

    FakeBusinessServer server;
    std::vector<std::unique_ptr<SessionContext>> sessions;
};

void TestHub::restaurantShiftIsMarked_data()
{
    QTest::addColumn<QJsonValue>("restoMode");
    QTest::addColumn<bool>("marked");
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("1") << QJsonValue(1) << true;
    QTest::newRow("text 1") << QJsonValue("1") << true;
    QTest::newRow("text true") << QJsonValue("true") << true;
    QTest::newRow("TRUE is not") << QJsonValue("TRUE") << false;
    QTest::newRow("0") << QJsonValue(0) << false;
}

void TestHub::restaurantShiftIsMarked()
{
    QFETCH(QJsonValue, restoMode);
    QFETCH(bool, marked);
    TestStore store;
    store->setInt(QStringLiteral("active_resto_mode_42"), 0); // the terminal chose walk-in
    serveShift(fakehub::shift(42, restoMode));
    auto hub = openHub();
    QVERIFY(hub->hasShift());
    QCOMPARE(hub->restoShift(), marked);
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_42")), std::optional<qint64>(marked ? 1 : 0));

    if (!marked)
        return;
    // Every successful load marks again, the silent ones too.
    hub.reset();
    timing().hubRefresh = 40;
    hub = openHub();
    store->setInt(QStringLiteral("active_resto_mode_42"), 0);
    QSignalSpy shiftChanged(hub.get(), &HomeScreen::shiftChanged);
    QVERIFY(shiftChanged.wait(testwait::ms(5000)));
    QVERIFY(!hub->isLoadingShift());
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_42")), std::optional<qint64>(1));
}

void TestHub::shiftWithoutWholeIdIsNotMarked()
{
    TestStore store;
    store->setInt(QStringLiteral("active_resto_mode_SH-42"), 2);
    serveShift(fakehub::shift(QStringLiteral("SH-42"), true));
    auto hub = openHub();
    QVERIFY(hub->restoShift());
    QStringList marks = store->keys().filter(QStringLiteral("active_resto_mode_"));
    QCOMPARE(marks, QStringList{QStringLiteral("active_resto_mode_SH-42")});

    QSignalSpy pages(hub.get(), &HomeScreen::pageRequested);
    hub->openTerminal();
    QCOMPARE(pages.size(), 1);
    const QVariantMap props = pages.at(0).at(1).toMap();
    QCOMPARE(props.value("shiftId").toLongLong(), 0);
    QCOMPARE(props.value("mode").toInt(), 1); // the shift's own flag, not the text key's 2
}

void TestHub::terminalMode_data()
{
    QTest::addColumn<QJsonValue>("restoMode");
    QTest::addColumn<int>("stored"); // -99: nothing stored
    QTest::addColumn<int>("mode");
    QTest::newRow("walk-in, nothing stored") << QJsonValue(0) << -99 << 0;
    QTest::newRow("walk-in, 2 stored") << QJsonValue(0) << 2 << 2;
    QTest::newRow("walk-in, -1 stored") << QJsonValue(0) << -1 << 0;
    QTest::newRow("resto, 0 stored: marked again") << QJsonValue("true") << 0 << 1;
}

void TestHub::terminalMode()
{
    QFETCH(QJsonValue, restoMode);
    QFETCH(int, stored);
    QFETCH(int, mode);
    TestStore store;
    if (stored != -99)
        store->setInt(QStringLiteral("active_resto_mode_42"), stored);
    serveShift(fakehub::shift(QStringLiteral("42"), restoMode));
    auto hub = openHub();
    QSignalSpy pages(hub.get(), &HomeScreen::pageRequested);
    hub->openTerminal();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.at(0).at(0).value<Pages::Page>(), Pages::PosTerminal);
    const QVariantMap props = pages.at(0).at(1).toMap();
    QCOMPARE(props.value("shiftId").toLongLong(), 42);
    QCOMPARE(props.value("mode").toInt(), mode);
}

void TestHub::shiftCardAndSummary()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    server.on("GET", QStringLiteral("/orders/summary"),
              FakeResponse::ok(QJsonObject{{"total_revenue", 150000}, {"total_orders", "4"},
                                           {"total_cash_in", "100000.4"}, {"total_qris_in", 50000}}));
    auto hub = openHub();
    QCOMPARE(hub->shiftStartedAt(), QStringLiteral("2024-03-05 08:00:00"));
    QCOMPARE(hub->shiftOpeningCash(), QStringLiteral("Rp 500.000"));
    QCOMPARE(hub->shiftOrders(), QStringLiteral("3 Transaksi"));
    QCOMPARE(hub->shiftSales(), QStringLiteral("Rp 86.000"));
    QVERIFY(hub->hasSummary());
    QCOMPARE(hub->summarySales(), QStringLiteral("Rp 150.000"));
    QCOMPARE(hub->summaryOrders(), QStringLiteral("4 Transaksi"));
    QCOMPARE(hub->summaryCashIn(), QStringLiteral("Rp 100.000"));
    QCOMPARE(hub->summaryQrisIn(), QStringLiteral("Rp 50.000"));
    QVERIFY(!hub->isLoading());
    // Both plain GETs with the bearer token and no branch.
    const RecordedRequest shiftRequest = server.requests("GET", QStringLiteral("/shifts/active")).value(0);
    QCOMPARE(shiftRequest.header("authorization"), QByteArray("Bearer 1|token"));
    QVERIFY(shiftRequest.query.isEmpty());
    QVERIFY(shiftRequest.header("x-branch-id").isEmpty());

    // The server says no shift is open: the card goes back to "Shift Belum Dibuka".
    serveShift(std::nullopt);
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(QJsonValue()));
    QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
    hub->loadDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(!hub->hasShift());
    QVERIFY(!hub->hasSummary());
    QCOMPARE(hub->summarySales(), QStringLiteral("Rp 0"));
    QCOMPARE(hub->summaryOrders(), QStringLiteral("0 Transaksi"));
}

void TestHub::failedLoadKeepsWhatWasShown()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(QJsonObject{{"total_sales", 5000}}));
    auto hub = openHub();
    QVERIFY(hub->hasShift());

    const FakeResponse wrongShape = FakeResponse::ok(QJsonObject{{"has_active_shift", true}, {"shift", "42"}});
    const QList<std::pair<FakeResponse, FakeResponse>> failures = {
        {FakeResponse::fail(500, QStringLiteral("Server error")), FakeResponse::fail(500, QStringLiteral("Server error"))},
        {FakeResponse::json(200, QJsonObject{{"status", false}}), FakeResponse::json(200, QJsonObject{{"status", false}})},
        {FakeResponse::html(200), FakeResponse::html(200)},
        {FakeResponse::dropped(), FakeResponse::dropped()},
        {wrongShape, FakeResponse::ok(QStringLiteral("5000"))},
    };
    for (const auto &[shiftFailure, summaryFailure] : failures) {
        server.on("GET", QStringLiteral("/shifts/active"), shiftFailure);
        server.on("GET", QStringLiteral("/orders/summary"), summaryFailure);
        QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
        hub->loadDashboardData();
        QVERIFY(hub->isLoadingShift());
        QVERIFY(loaded.wait(testwait::ms(5000)));
        QVERIFY(!hub->isLoadingShift());
        QVERIFY(!hub->isLoadingSummary());
        QVERIFY(hub->hasShift());
        QCOMPARE(hub->summarySales(), QStringLiteral("Rp 5.000"));
        // Kept, and said to be what was last read.
        QCOMPARE(hub->shiftState(), QStringLiteral("open"));
        QVERIFY2(hub->shiftReadNote().contains(QStringLiteral("Ditampilkan shift terakhir yang terbaca pukul ")),
                 qPrintable(hub->shiftReadNote()));
        QVERIFY2(hub->summaryReadNote().contains(QStringLiteral("Ditampilkan angka terakhir yang terbaca pukul ")),
                 qPrintable(hub->summaryReadNote()));
    }
}

void TestHub::failedReadIsNoAnswer_data()
{
    QTest::addColumn<FakeResponse>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("500") << FakeResponse::fail(500, QStringLiteral("Server error")) << QStringLiteral("Server error");
    QTest::newRow("dropped") << FakeResponse::dropped() << QStringLiteral("Server tidak dapat dihubungi.");
    QTest::newRow("html") << FakeResponse::html(200) << QStringLiteral("Jawaban server tidak dapat dibaca.");
    QTest::newRow("status false") << FakeResponse::json(200, QJsonObject{{"status", false}})
                                  << QStringLiteral("Server menolak permintaan ini.");
}

// A read that failed is never "no shift" nor Rp 0: the hub opened on a failing server says it
// could not read (never offering to open a shift), shows "-", and reads again when asked; one
// that had answered "no shift" before says it does not know any more.
void TestHub::failedReadIsNoAnswer()
{
    QFETCH(FakeResponse, failure);
    QFETCH(QString, reason);
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/active"), failure);
    server.on("GET", QStringLiteral("/orders/summary"), failure);
    auto hub = openHub();
    QCOMPARE(hub->shiftState(), QStringLiteral("unread"));
    QCOMPARE(hub->shiftTitle(), QStringLiteral("Status Shift Belum Diketahui"));
    QVERIFY(!hub->hasShift());
    QCOMPARE(hub->shiftReadNote(), QStringLiteral("Status shift tidak dapat dimuat: ") + reason
                                       + QStringLiteral(" Jadi belum diketahui apakah ada shift yang terbuka."));
    QCOMPARE(hub->summarySales(), QStringLiteral("-"));
    QCOMPARE(hub->summaryOrders(), QStringLiteral("-"));
    QCOMPARE(hub->summaryReadNote(), QStringLiteral("Ringkasan hari ini tidak dapat dimuat: ") + reason);

    // Read again: the open shift and today's figures, the notes gone.
    serveShift(fakehub::shift(42));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(QJsonObject{{"total_sales", 5000}}));
    QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
    hub->loadDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(hub->shiftState(), QStringLiteral("open"));
    QCOMPARE(hub->shiftReadNote(), QString());
    QCOMPARE(hub->summarySales(), QStringLiteral("Rp 5.000"));
    QCOMPARE(hub->summaryReadNote(), QString());

    // "No shift" read, then a failed read: unknown again, not "Shift Belum Dibuka".
    serveShift(std::nullopt);
    hub->loadDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(hub->shiftState(), QStringLiteral("none"));
    QCOMPARE(hub->shiftTitle(), QStringLiteral("Shift Belum Dibuka"));
    server.on("GET", QStringLiteral("/shifts/active"), failure);
    hub->loadDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(hub->shiftState(), QStringLiteral("unread"));
}

void TestHub::ticksLoadOnlyOnTheHomeTab()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    timing().hubRefresh = 100;
    auto hub = openHub();
    QVERIFY(hub->refreshRunning());
    QSignalSpy ticks(hub.get(), &HomeScreen::refreshTicked);

    // On the home tab each tick asks for both (more ticks may come before the reads are seen).
    server.clearRequests();
    QVERIFY(ticks.wait(testwait::ms(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", QStringLiteral("/shifts/active")) >= 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", QStringLiteral("/orders/summary")) >= 1, 5000);
    QVERIFY(!hub->isLoadingShift()); // silently

    // On the other tabs a tick asks for nothing.
    for (int tab : {1, 2}) {
        hub->selectTab(tab);
        QCOMPARE(hub->selectedTab(), tab);
        ticks.clear();
        QVERIFY(ticks.wait(testwait::ms(5000)));
        server.clearRequests(); // what the home tab's last tick may still have had under way
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 4, 5000);
        QCOMPARE(server.requests().size(), 0);
    }

    // Tapping "Beranda" loads at once, with the indicator.
    hub->selectTab(0);
    QVERIFY(hub->isLoadingShift());
    QVERIFY(hub->isLoadingSummary());
    QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
    QVERIFY(loaded.wait(testwait::ms(5000)));
}

void TestHub::slowServerIsAskedOnceAtATime()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    timing().hubRefresh = 20;
    auto hub = openHub();
    // The server stops answering: the read on its way is not asked again at every tick.
    server.on("GET", QStringLiteral("/shifts/active"), FakeResponse::hanging());
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::hanging());
    server.clearRequests();
    QTRY_COMPARE_WITH_TIMEOUT(server.count("GET", QStringLiteral("/shifts/active")), 1, 5000);
    QSignalSpy ticks(hub.get(), &HomeScreen::refreshTicked);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 6, 5000);
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/active")), 1);
    QCOMPARE(server.count("GET", QStringLiteral("/orders/summary")), 1);
    QVERIFY(hub->hasShift()); // what was shown stays
}

void TestHub::loadDuringAReadReadsAgain()
{
    TestStore store;
    serveShift(std::nullopt);
    timing().hubRefresh = 20;
    auto hub = openHub();
    QVERIFY(!hub->hasShift());
    // A tick's read is on its way when the shift page above opens a shift and the hub reloads:
    // the answer on its way tells what was before and is not shown; a read after it is.
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(std::nullopt).delayed(300));
    server.clearRequests();
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", QStringLiteral("/shifts/active")) >= 1, 5000);
    serveShift(fakehub::shift(42));
    QList<bool> shown;
    connect(hub.get(), &HomeScreen::shiftChanged, this, [&] { shown << hub->hasShift(); });
    QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
    hub->loadDashboardData();
    QVERIFY(hub->isLoadingShift());
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(hub->hasShift());
    QVERIFY(!hub->isLoadingShift());
    // Every read asked has ended (the ticks stopped on another tab).
    hub->selectTab(1);
    QVERIFY(waitClientIdle(QStringLiteral("/shifts/active")));
    QVERIFY2(!shown.contains(false), "the answer read before the reload was shown");
    QVERIFY(hub->hasShift());
}

void TestHub::closingEndsTicksAndLoads()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    timing().hubRefresh = 40;
    auto hub = openHub();
    // A load hangs; the hub closes under it.
    server.on("GET", QStringLiteral("/shifts/active"), FakeResponse::hanging());
    QSignalSpy recorded(&server, &FakeBusinessServer::requestRecorded);
    hub->loadDashboardData();
    QVERIFY(recorded.wait(testwait::ms(5000)));
    hub.reset();
    // The same period passes several times over: nothing more is asked. (What was already on
    // its way when the hub closed arrives within the first.)
    QTimer period;
    period.start(40);
    QSignalSpy periods(&period, &QTimer::timeout);
    QVERIFY(periods.wait(testwait::ms(5000)));
    server.clearRequests();
    QTRY_VERIFY_WITH_TIMEOUT(periods.size() >= 5, 5000);
    QCOMPARE(server.requests().size(), 0);
}

void TestHub::branchIsStoredOnOpening()
{
    TestStore store;
    serveShift(std::nullopt);
    auto hub = openHub(QJsonArray{QJsonObject{{"branch_id", "x"}, {"permissions", QJsonArray{"pos.sell"}}},
                                  QJsonObject{{"branch_id", 7}, {"permissions", QJsonArray{"POS.SELL"}}}}
                           .toVariantList());
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(7));

    // Neither an assignment nor the user names one: the stored value stays.
    hub.reset();
    auto other = std::make_unique<HomeScreen>();
    other->setSession(session(QJsonArray{QJsonObject{{"permissions", QJsonArray{"attendance.clock"}}}}.toVariantList()));
    other->open();
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(7));
    QVERIFY(!other->showsKasbon());
}

void TestHub::shiftPageGetsTheShift()
{
    TestStore store;
    serveShift(fakehub::shift(42));
    auto hub = openHub();
    QVERIFY(hub->showsKasbon());
    QSignalSpy pages(hub.get(), &HomeScreen::pageRequested);
    hub->openShiftPage();
    hub->openKasbon();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).at(0).value<Pages::Page>(), Pages::ShiftManagement);
    QCOMPARE(pages.at(0).at(1).toMap().value("activeShift").toMap().value("id").toInt(), 42);
    QCOMPARE(pages.at(1).at(0).value<Pages::Page>(), Pages::KasbonHome);

    serveShift(std::nullopt);
    QSignalSpy loaded(hub.get(), &HomeScreen::loaded);
    hub->loadDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    hub->openShiftPage();
    QVERIFY(!pages.last().at(1).toMap().value("activeShift").isValid());
}


// Unsettled writes no terminal takes up are shown on the hub with what is known of them: one
// that cannot be read (whoever's), and this cashier's of a shift no longer open. The open
// shift's, another cashier's and another server's are not. One is let go only by the
// cashier; the sales an older run saw go.
void TestHub::strayWritesAreShown()
{
    TestStore store;
    PendingWrites pending(*store);
    const auto sale = [](const WriteOwner &owner, const QByteArray &key) {
        PendingWrite w;
        w.road = QStringLiteral("cart_sale");
        w.scope = owner.scope();
        w.key = key;
        w.body = QJsonObject{{"items", QJsonArray{}}};
        w.sentAt = QDateTime(QDate(2026, 12, 14), QTime(19, 30), Qt::LocalTime).toUTC();
        w.what = QStringLiteral("Penjualan kasir");
        w.amount = Money::fromRupiah(52500);
        return w;
    };
    QVERIFY(pending.save(sale({server.apiBase(), "2", 41}, "398782da-5b0e-4c4c-9d1f-2f0a3b1c9e77")));
    QVERIFY(pending.save(sale({server.apiBase(), "2", 42}, "open-shift-key")));
    QVERIFY(pending.save(sale({server.apiBase(), "5", 40}, "other-cashier-key")));
    QVERIFY(pending.save(sale({"http://lokal.test/api", "2", 41}, "other-server-key")));
    QVERIFY(store->setString(QStringLiteral("pending_write:table_pay|broken"), QStringLiteral("{broken")));
    for (qint64 shift : {39, 42})
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), shift)).add({shift * 10}));
    QVERIFY(SeenRecords(*store, QStringLiteral("shift:39")).add({390})); // an older run's
    serveShift(fakehub::shift(42, false));
    auto hub = openHub();
    const QVariantList shown = hub->strayWrites();
    QCOMPARE(shown.size(), 2);
    const QVariantMap closed = shown.at(0).toMap(), broken = shown.at(1).toMap();
    QCOMPARE(closed.value("title").toString(), QStringLiteral("Penjualan kasir, Rp 52.500, 14/12/2026 19:30"));
    QVERIFY(closed.value("detail").toString().contains(QStringLiteral("Shift #41")));
    // A short reference, never the raw key.
    QCOMPARE(closed.value("detail").toString(),
             QStringLiteral("Shift #41 sudah tidak aktif, jadi tidak diperiksa lagi di halaman kasir. Ref. 398782da"));
    QCOMPARE(broken.value("title").toString(), QStringLiteral("Catatan transaksi tidak terbaca (Pembayaran meja)"));
    // An older run's seen sales go; a shift's stay until it is closed on this till (another
    // cashier's may still be open).
    QVERIFY(SeenRecords(*store, QStringLiteral("shift:39")).ids().isEmpty());
    QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 39)).contains(390));
    QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 42)).contains(420));

    QSignalSpy pages(hub.get(), &HomeScreen::pageRequested);
    hub->checkStrayWrite();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().first().value<Pages::Page>(), Pages::OrderHistory);

    // Let go after the confirmation: gone for good; a key not listed is never removed this way.
    QVERIFY(!hub->letGoStrayWrite(QStringLiteral("auth_user")));
    QVERIFY(hub->letGoStrayWrite(broken.value("storeKey").toString()));
    QVERIFY(!store->contains(QStringLiteral("pending_write:table_pay|broken")));
    QCOMPARE(hub->strayWrites().size(), 1);
    QCOMPARE(pending.all().size(), 4);
}

// A write set aside in the terminal (a table payment, a cart sale) is on the hub from the press
// on, saying from when the terminal takes it up again; once that time has passed, that it is due.
// Another cashier's is not this hub's.
void TestHub::setAsideWritesAreListedAtOnce()
{
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    TestStore store;
    PendingWrites pending(*store);
    const auto aside = [&](const QString &road, const QString &user, const QByteArray &key, const QString &place) {
        PendingWrite w;
        w.road = road;
        w.key = key;
        w.scope = WriteOwner{server.apiBase(), user, 42}.scopeAt(place + PendingWrite::asidePlace(key));
        w.body = QJsonObject{{"path", "/pos/table-order/7/pay"}};
        // Sent and set aside just now: with its send known, its return is a fixed time, never
        // "a whole wait from whenever it is read".
        const Clock::Moment now = Clock::moment();
        w.sentAt = now.wall.toUTC();
        w.gate.sent(now);
        w.aside.sent(now); // "Sisihkan" pressed
        w.what = road == QLatin1String("cart_sale") ? QStringLiteral("Penjualan kasir") : QStringLiteral("Pembayaran meja");
        w.amount = Money::fromRupiah(33300);
        return pending.save(w) ? std::optional(w) : std::nullopt;
    };
    const auto table = aside(QStringLiteral("table_pay"), "2", "5b1d0c7e-table-pay", QStringLiteral("table:1/"));
    const auto sale = aside(QStringLiteral("cart_sale"), "2", "a51de0c4-cart-sale", QString());
    QVERIFY(table && sale && aside(QStringLiteral("table_pay"), "5", "dewis-own", QStringLiteral("table:2/")));
    serveShift(fakehub::shift(42, false));
    auto hub = openHub();
    const auto details = [&] {
        QStringList out;
        for (const QVariant &v : hub->strayWrites())
            out << v.toMap().value("detail").toString();
        out.sort();
        return out;
    };
    const auto at = [](const PendingWrite &w) { return w.backAt().toLocalTime().toString(QStringLiteral("HH:mm:ss")); };
    QCOMPARE(details(), (QStringList{
                            "Disisihkan di kasir; diperiksa lagi di halaman kasir mulai pukul " + at(*table) + ". Ref. 5b1d0c7e",
                            "Disisihkan di kasir; diperiksa lagi di halaman kasir mulai pukul " + at(*sale) + ". Ref. a51de0c4"}));
    QVERIFY(hub->strayWrites().first().toMap().value("letGoQuestion").toString().contains(
        QStringLiteral("tidak akan muncul lagi di halaman kasir")));

    Clock::setFixed(table->backAt().toLocalTime().addSecs(5));
    hub->reloadStrayWrites();
    QCOMPARE(details(), (QStringList{"Disisihkan di kasir; saatnya diperiksa lagi di halaman kasir. Ref. 5b1d0c7e",
                                     "Disisihkan di kasir; saatnya diperiksa lagi di halaman kasir. Ref. a51de0c4"}));
}

void TestHub::letGoNoticeIsToldUntilRead_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("said");
    QTest::newRow("stored") << int(LetGoNotice::Found::Stored)
                            << "diselesaikan oleh Dewi pada 17/12/2026 10:20: pemeriksaannya menemukan transaksi itu "
                               "sudah tercatat di server.";
    QTest::newRow("not seen") << int(LetGoNotice::Found::NotSeen)
                              << "dilepaskan oleh Dewi pada 17/12/2026 10:20: pemeriksaannya belum menemukan transaksi "
                                 "itu tercatat di server.";
    QTest::newRow("not read") << int(LetGoNotice::Found::NotRead)
                              << "dilepaskan oleh Dewi pada 17/12/2026 10:20: pesanan meja tidak dapat diperiksa";
    QTest::newRow("not looked") << int(LetGoNotice::Found::NotLooked)
                                << "dilepaskan oleh Dewi pada 17/12/2026 10:20 tanpa diperiksa";
}

// Sari's table payment was ended by Dewi on this till: after the program starts again (and a
// logout), Sari's hub tells her which write, who, when and what Dewi's look found; nobody
// else's hub does. "Sudah Dibaca" ends it for good, across the next start too. A payment whose
// sale is only not known yet is never listed as a stray write.
void TestHub::letGoNoticeIsToldUntilRead()
{
    QFETCH(int, found);
    QFETCH(QString, said);
    TestStore store;
    LetGoNotice n;
    n.key = "5b1d0c7e-table-pay";
    n.owner = {server.apiBase(), "2", 42};
    n.description = QStringLiteral("Pembayaran meja, T1, Rp 33.300, 17/12/2026 10:01");
    n.by = QStringLiteral("Dewi");
    n.at = QDateTime(QDate(2026, 12, 17), QTime(10, 20), Qt::LocalTime).toUTC();
    n.found = LetGoNotice::Found(found);
    QVERIFY(LetGoNotices(*store).add(n));
    LetGoNotice elsewhere = n;
    elsewhere.key = "other-server";
    elsewhere.owner.server = QStringLiteral("http://lokal.test/api");
    QVERIFY(LetGoNotices(*store).add(elsewhere));
    LetGoNotice dewis = n;
    dewis.key = "dewis-own";
    dewis.owner.user = QStringLiteral("5");
    QVERIFY(LetGoNotices(*store).add(dewis));
    PendingWrite weighed;
    weighed.road = PendingWrites::saleUnknownRoad();
    weighed.scope = WriteOwner{server.apiBase(), "2", 41}.scopeAt(QStringLiteral("table:1/sale:k"));
    weighed.key = "k";
    weighed.sentAt = n.at;
    QVERIFY(PendingWrites(*store).save(weighed));
    // Kept past a logout.
    QVERIFY(LogoutKeeps::keys().contains(QStringLiteral("let_go_notice:5b1d0c7e-table-pay")));

    serveShift(fakehub::shift(42, false));
    const auto restarted = [&] {
        auto again = std::make_unique<LocalStore>(store->path());
        LocalStore::setInstance(again.get());
        return again;
    };
    auto run = restarted();
    auto hub = openHub();
    QCOMPARE(hub->strayWrites().size(), 0);
    QCOMPARE(hub->letGoNotices().size(), 1);
    const QString text = hub->letGoNotices().first().toMap().value("text").toString();
    QVERIFY2(text.startsWith(n.description + u' ') && text.contains(said), qPrintable(text));

    QSignalSpy changed(hub.get(), &HomeScreen::letGoNoticesChanged);
    hub->acknowledgeLetGo(QStringLiteral("5b1d0c7e-table-pay"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(hub->letGoNotices().isEmpty());
    hub.reset();
    QVERIFY(waitClientIdle());
    run = restarted();
    hub = openHub();
    QVERIFY(hub->letGoNotices().isEmpty());
    QCOMPARE(LetGoNotices(LocalStore::instance()).of(server.apiBase(), "5").size(), 1);
    hub.reset();
    QVERIFY(waitClientIdle());
    LocalStore::setInstance(&*store);
}

// A kasbon write belongs to no shift and no terminal takes it up: the hub lists this cashier's
// whatever shift is open, and points to the kasbon page.
void TestHub::kasbonWritesAreShown()
{
    TestStore store;
    PendingWrites pending(*store);
    for (const QString user : {QStringLiteral("2"), QStringLiteral("5")}) {
        PendingWrite w;
        w.road = QStringLiteral("kasbon_create");
        w.scope = WriteOwner{server.apiBase(), user, 0}.scopeAt(QStringLiteral("kasbon:ref-") + user);
        w.key = "ref-" + user.toLatin1();
        w.body = QJsonObject{{"payment_method", "kasbon"}};
        w.sentAt = QDateTime(QDate(2026, 12, 14), QTime(19, 30), Qt::LocalTime).toUTC();
        w.what = QStringLiteral("Kasbon baru");
        w.place = QStringLiteral("Budi");
        w.amount = Money::fromRupiah(5000);
        QVERIFY(pending.save(w));
    }
    serveShift(fakehub::shift(42, false));
    auto hub = openHub();
    const QVariantList shown = hub->strayWrites();
    QCOMPARE(shown.size(), 1); // the other cashier's is not this hub's
    const QVariantMap kasbon = shown.at(0).toMap();
    QCOMPARE(kasbon.value("title").toString(), QStringLiteral("Kasbon baru, Budi, Rp 5.000, 14/12/2026 19:30"));
    QVERIFY(kasbon.value("detail").toString().startsWith(QStringLiteral("Diperiksa di halaman Kas Bon.")));
    QVERIFY(!kasbon.value("detail").toString().contains(QStringLiteral("Shift #")));
}

void TestHub::closedShiftsListsGo_data()
{
    QTest::addColumn<QString>("read");   // what the read of shift 30 answers
    QTest::addColumn<bool>("writeKept"); // a write of shift 30 is still unsettled
    QTest::addColumn<bool>("gone");
    // A table payment of shift 30 shown done, its sale not known: weighed until the shift closes.
    QTest::addColumn<bool>("saleUnknown");
    // The till kept none of shift 30's sales as its own (only a sale let go or not known is of it).
    QTest::addColumn<bool>("noOwnList");
    QTest::newRow("closed") << QStringLiteral("closed") << false << true << false << false;
    QTest::newRow("closed, a write of it kept") << QStringLiteral("closed") << true << false << false << false;
    QTest::newRow("still open (another device's)") << QStringLiteral("open") << false << false << false << false;
    QTest::newRow("read failed") << QStringLiteral("500") << false << false << false << false;
    QTest::newRow("closed, a payment's sale not known") << QStringLiteral("closed") << false << true << true << false;
    QTest::newRow("still open, a payment's sale not known") << QStringLiteral("open") << false << false << true << false;
    QTest::newRow("closed, a sale not known, no own list") << QStringLiteral("closed") << false << true << true << true;
    QTest::newRow("still open, a sale not known, no own list") << QStringLiteral("open") << false << false << true << true;
}

// The till's own sales lists of shifts closed since, on another device too, go once a read shows
// the shift closed with nothing of it kept: the open shift's and another server's stay.
void TestHub::closedShiftsListsGo()
{
    QFETCH(QString, read);
    QFETCH(bool, writeKept);
    QFETCH(bool, gone);
    QFETCH(bool, saleUnknown);
    QFETCH(bool, noOwnList);
    TestStore store;
    const QString other = QStringLiteral("http://lokal.test/api");
    if (saleUnknown) {
        PendingWrite w;
        w.road = PendingWrites::saleUnknownRoad();
        w.scope = WriteOwner{server.apiBase(), "2", 30}.scopeAt(QStringLiteral("table:1/sale:done-key"));
        w.key = "done-key";
        w.sentAt = Clock::now().toUTC();
        w.context = QJsonObject{{"road", QJsonObject{{"expected", QJsonObject{{"total", 33300}}}}}};
        QVERIFY(PendingWrites(*store).save(w));
    }
    for (qint64 shift : {30, 42})
        if (shift != 30 || !noOwnList)
            QVERIFY(OwnRecords::shiftSales(*store, server.apiBase(), shift).add(shift * 10));
    QVERIFY(OwnRecords::shiftSales(*store, other, 30).add(300));
    QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 30)).add({301}));
    if (writeKept) {
        PendingWrite w;
        w.road = QStringLiteral("cart_sale");
        w.scope = WriteOwner{server.apiBase(), "2", 30}.scope();
        w.key = "kept-key";
        w.body = QJsonObject{{"items", QJsonArray{}}};
        w.sentAt = Clock::now().toUTC();
        QVERIFY(PendingWrites(*store).save(w));
    }
    server.on("GET", QStringLiteral("/shifts/30"),
              read == QStringLiteral("500") ? FakeResponse::fail(500, QStringLiteral("Server error"))
                                            : FakeResponse::ok(QJsonObject{{"id", 30}, {"status", read}}));
    serveShift(fakehub::shift(42, false));
    auto hub = openHub();
    QVERIFY(waitClientIdle());
    QCOMPARE(OwnRecords::shiftSales(*store, server.apiBase(), 30).ids().isEmpty(), gone || noOwnList);
    QCOMPARE(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 30)).ids().isEmpty(), gone);
    QVERIFY(OwnRecords::shiftSales(*store, server.apiBase(), 42).contains(420));
    QVERIFY(OwnRecords::shiftSales(*store, other, 30).contains(300));
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/42")), 0);
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/30")), writeKept ? 0 : 1);
    QCOMPARE(PendingWrites(*store).all(PendingWrites::saleUnknownRoad()).size(), saleUnknown && !gone ? 1 : 0);
    // Once per hub: the silent refresh reads nothing more.
    QSignalSpy changed(hub.get(), &HomeScreen::shiftChanged);
    hub->loadDashboardData();
    QVERIFY(changed.wait(testwait::ms(5000)));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/30")), writeKept ? 0 : 1);
}

VELKO_TEST_MAIN(TestHub)
#include "tst_hub.moc"
