/*
 * Checks where a start of the app leads when the stored session is confirmed, refused or left
 * unanswered, and where the main window is placed. The startup tests fill a TestStore, run
 * AppStartupWrapper::checkSession() and wait for finished() before reading the destination, the
 * session and the stored keys. One fake server serves them all; init() resets it before each row.
 * The window test calls AppSetup::windowPlacement() directly and needs neither store nor server.
 */
#include "AppSetup.h"
#include "AppStartupWrapper.h"
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {
const QJsonArray kOwnerAssignments = {QJsonObject{{"role", "owner"}, {"business_name", "Kopi Nuv"}}};
const QJsonArray kCashierAssignments = {
    QJsonObject{{"branch_id", 1}, {"permissions", QJsonArray{"pos.sell"}}}};
const QJsonArray kEmployeeAssignments = {
    QJsonObject{{"branch_id", 1}, {"permissions", QJsonArray{"attendance.clock"}}}};
// The length is explicit: 8 bytes up to the last newline escape plus 9 for fake-logo make 17. If
// the text changes the count must follow, or the array is cut short or reads past the literal.
const QByteArray kLogoBytes("\x89PNG\r\n\x1a\nfake-logo", 17);
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    // Timings and the base URL live outside the test object, so the 600 ms and the kept.example
    // address set further down would otherwise leak into whichever test runs next.
    void init()
    {
        server.reset();
        timing() = Timing{};
        timing().startupCheck = 400;
        timing().logoDownload = 400;
        setCurrentApiBaseUrl(QString());
    }
    void profileCheck_data();
    void profileCheck();
    void silentServerWaitsForTheDeadline();
    void emptyApiUrlLeavesTheBaseAlone();
    void windowOpensWithinTheScreen_data();
    void windowOpensWithinTheScreen();

private:
    FakeBusinessServer server;
};

void TestStartup::profileCheck_data()
{
    QTest::addColumn<QString>("stored");      // owner, cashier, employee, token-only, user-null
    QTest::addColumn<int>("answer");          // index into the answers below
    QTest::addColumn<Pages::Page>("destination");
    QTest::addColumn<bool>("sessionKept");
    QTest::addColumn<int>("profileRequests");

    // 0 ok, 1 401, 2 403, 3 500 {"status":false}, 4 500 HTML, 5 200 {"status":false}, 6 dropped,
    // 7 200 with a null user
    QTest::newRow("401 ends the session") << "owner" << 1 << Pages::Login << false << 1;
    QTest::newRow("403 ends the session") << "cashier" << 2 << Pages::Login << false << 1;
    // The body matters as well as the code: this 500 says status false and ends the session, while
    // the same code with an HTML page keeps it, as does a dropped connection.
    QTest::newRow("500 with status false ends it") << "owner" << 3 << Pages::Login << false << 1;
    QTest::newRow("500 with an html page keeps it") << "owner" << 4 << Pages::OwnerMain << true << 1;
    QTest::newRow("200 with status false ends it") << "cashier" << 5 << Pages::Login << false << 1;
    QTest::newRow("dropped connection starts offline") << "cashier" << 6 << Pages::NuvHome << true << 1;
    QTest::newRow("success, owner") << "owner" << 0 << Pages::OwnerMain << true << 1;
    QTest::newRow("success, cashier") << "cashier" << 0 << Pages::NuvHome << true << 1;
    // Answer 0 is scripted but never fetched: with zero profile requests expected, the stored
    // assignments alone end this session.
    QTest::newRow("employee-only session is cleared unasked") << "employee" << 0 << Pages::Login << false << 0;
    // The page is Login yet the token stays, so sessionKept speaks of the stored token and not of
    // where the user lands.
    QTest::newRow("token without user") << "token-only" << 0 << Pages::Login << true << 0;
    QTest::newRow("null user in the answer") << "cashier" << 7 << Pages::NuvHome << true << 1;
}

void TestStartup::profileCheck()
{
    QFETCH(QString, stored);
    QFETCH(int, answer);
    QFETCH(Pages::Page, destination);
    QFETCH(bool, sessionKept);
    QFETCH(int, profileRequests);

    TestStore store;
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::printerWifiIp, QStringLiteral("192.168.1.50"));
    store->setString(SessionKeys::token, QStringLiteral("stored-token"));
    store->setInt(SessionKeys::branchId, 1);
    const QJsonObject storedUser{{"name", "Lama"}};
    if (stored != QLatin1String("token-only"))
        store->setString(SessionKeys::user, QString::fromUtf8(json::compact(storedUser)));
    const QJsonArray assignments = stored == QLatin1String("owner")     ? kOwnerAssignments
                                   : stored == QLatin1String("employee") ? kEmployeeAssignments
                                                                         : kCashierAssignments;
    store->setString(SessionKeys::assignments, QString::fromUtf8(json::compact(assignments)));

    const QJsonObject freshUser{{"name", "Baru"}, {"business", QJsonObject{{"name", "Kopi Nuv"}, {"logo", "uploads/logo.png"}}}};
    // Positions must match the answer numbers in profileCheck_data(): 4 picks the HTML page, 6 the
    // dropped connection. An entry inserted in the middle shifts those after it.
    const QList<FakeResponse> answers = {
        FakeResponse::ok(QJsonObject{{"user", freshUser}}),
        FakeResponse::fail(401, QStringLiteral("Unauthenticated")),
        FakeResponse::fail(403, QStringLiteral("Forbidden")),
        FakeResponse::fail(500, QStringLiteral("Server error")),
        FakeResponse::html(500),
        FakeResponse::fail(200, QStringLiteral("Token kedaluwarsa")),
        FakeResponse::dropped(),
        FakeResponse::ok(QJsonObject{{"user", QJsonValue::Null}}),
    };
    server.on("GET", QStringLiteral("/users/get-profile"), answers.at(answer));
    server.onStatic(QStringLiteral("/uploads/logo.png"), FakeResponse::bytes(200, kLogoBytes, "image/png"));

    AppStartupWrapper wrapper;
    QSignalSpy finished(&wrapper, &AppStartupWrapper::finished);
    QVERIFY(wrapper.checking());
    wrapper.checkSession();
    // wait() only sees signals emitted after it starts. A row decided without a request may finish
    // inside checkSession(), and then the count is what proves it.
    QVERIFY(finished.wait(testwait::ms(3000)) || finished.count() == 1);
    QVERIFY(!wrapper.checking());
    QCOMPARE(wrapper.destination(), destination);
    // init() cleared the base, so this shows that the stored api_url was adopted, even in the rows
    // that end at Login.
    QCOMPARE(currentApiBaseUrl(), server.apiBase());

    const auto profile = server.requests("GET", QStringLiteral("/users/get-profile"));
    // A dropped GET may be sent again once by the network layer (a stale kept-alive connection);
    // that is the only resend allowed.
    if (profileRequests)
        QVERIFY(profile.size() >= 1 && profile.size() <= 2);
    else
        QCOMPARE(profile.size(), 0);
    if (profileRequests) {
        QCOMPARE(profile.first().header("authorization"), QByteArray("Bearer stored-token"));
        QCOMPARE(profile.first().header("content-type"), QByteArray("application/json"));
    }

    QCOMPARE(store->contains(SessionKeys::token), sessionKept);
    // Server and printer settings survive every ending.
    QCOMPARE(store->getString(SessionKeys::apiUrl), std::optional<QString>(server.apiBase()));
    QCOMPARE(store->getString(SessionKeys::printerWifiIp), std::optional<QString>(QStringLiteral("192.168.1.50")));
    // Comparing the whole key list catches leftovers: the user, assignments and branch id must go
    // along with the token.
    if (!sessionKept)
        QCOMPARE(store->keys(), (QStringList{"api_url", "printer_wifi_ip"}));

    // The request count is tested too, because the employee and token-only rows also carry answer
    // 0 without fetching it.
    if (answer == 0 && profileRequests) {
        // The stored user is rewritten and the logo cached from the served bytes, fetched bare.
        QCOMPARE(json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject(), freshUser);
        QCOMPARE(wrapper.session()->userRecord(), freshUser);
        QCOMPARE(store->getString(SessionKeys::businessLogo), std::optional<QString>(QString::fromLatin1(kLogoBytes.toBase64())));
        const auto logo = server.requests("GET", QStringLiteral("static:/uploads/logo.png"));
        QCOMPARE(logo.size(), 1);
        QVERIFY(logo.first().header("authorization").isEmpty());
    } else if (answer == 7) {
        // A null user is stored as an empty object, so the old name is not kept, and without a
        // business record no logo is cached.
        QCOMPARE(store->getString(SessionKeys::user), std::optional<QString>(QStringLiteral("{}")));
        QVERIFY(!store->contains(SessionKeys::businessLogo));
    } else if (sessionKept && profileRequests) {
        // Reached by the HTML and dropped rows: with no usable profile received, the old record
        // named Lama stays both in the session and in the store.
        QCOMPARE(wrapper.session()->userRecord(), storedUser);
        QCOMPARE(json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject(), storedUser);
    }
    if (destination != Pages::Login) {
        QVERIFY(wrapper.session());
        QCOMPARE(wrapper.session()->token(), QStringLiteral("stored-token"));
        QCOMPARE(wrapper.session()->assignments(), assignments);
        QCOMPARE(wrapper.session()->branchId(), std::optional<qint64>(1));
        QCOMPARE(wrapper.session()->apiBase(), server.apiBase());
    } else {
        QVERIFY(!wrapper.session());
    }
}

void TestStartup::silentServerWaitsForTheDeadline()
{
    TestStore store;
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, QStringLiteral("t"));
    store->setString(SessionKeys::user, QStringLiteral("{\"name\":\"Pemilik\"}"));
    store->setString(SessionKeys::assignments, QString::fromUtf8(json::compact(kOwnerAssignments)));
    server.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::hanging());
    timing().startupCheck = 600;

    AppStartupWrapper wrapper;
    QSignalSpy finished(&wrapper, &AppStartupWrapper::finished);
    QElapsedTimer clock;
    // Started before checkSession(), so the measured time covers the whole wait and can be held
    // against the deadline.
    clock.start();
    wrapper.checkSession();
    // Still checking once the question has reached the silent server...
    QTRY_COMPARE(server.count("GET", QStringLiteral("/users/get-profile")), 1);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(wrapper.checking());
    // ...until the deadline, not before it; then the owner's console, unverified.
    QVERIFY(finished.wait(testwait::ms(5000)));
    QVERIFY2(clock.elapsed() >= timing().startupCheck, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(wrapper.destination(), Pages::OwnerMain);
    QVERIFY(store->contains(SessionKeys::token));
}

void TestStartup::emptyApiUrlLeavesTheBaseAlone()
{
    TestStore store;
    store->setString(SessionKeys::apiUrl, QString());
    // The address differs from the server's on purpose: finding it unchanged shows that the empty
    // setting was skipped. With no token stored, the check ends at Login.
    setCurrentApiBaseUrl(QStringLiteral("http://kept.example/api/v1"));
    AppStartupWrapper wrapper;
    QSignalSpy finished(&wrapper, &AppStartupWrapper::finished);
    wrapper.checkSession();
    QVERIFY(finished.count() == 1 || finished.wait(testwait::ms(2000)));
    QCOMPARE(wrapper.destination(), Pages::Login);
    QCOMPARE(currentApiBaseUrl(), QStringLiteral("http://kept.example/api/v1"));
}

// A full-size window is 1280 by 800 and centred: on 1920x1040, x is (1920 - 1280) / 2 = 320 and y
// is (1040 - 800) / 2 = 120. On short screens the height is what is available less 48, 24 above
// and below: 728 gives 680.
void TestStartup::windowOpensWithinTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1040) << QRect(320, 120, 1280, 800) << false;
    QTest::newRow("1366x768 less a task bar") << QRect(0, 0, 1366, 728) << QRect(43, 24, 1280, 680) << true;
    QTest::newRow("1366x768, no task bar") << QRect(0, 0, 1366, 768) << QRect(43, 24, 1280, 720) << true;
    // Centring counts from the screen's own origin: 1920 + (1440 - 1280) / 2 = 2000.
    QTest::newRow("second screen") << QRect(1920, 0, 1440, 900) << QRect(2000, 50, 1280, 800) << false;
    // 847 - 48 = 799, one pixel less than the full height, is enough to ask for a maximised
    // window.
    QTest::newRow("just too short") << QRect(0, 0, 1440, 847) << QRect(80, 24, 1280, 799) << true;
}

void TestStartup::windowOpensWithinTheScreen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximised);
    const AppSetup::WindowPlacement p = AppSetup::windowPlacement(available);
    QCOMPARE(p.geometry, geometry);
    QCOMPARE(p.maximised, maximised);
    QVERIFY(available.contains(p.geometry));
}

VELKO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
