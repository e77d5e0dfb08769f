/*
 * Drives the owner's screens, tabs and profit dialog against an in-process fake HTTP server and
 * checks the requests they send and the texts and flags they show. Pure rules such as names,
 * tiles, grid sizes and card texts are called directly, with rows from the matching _data slot.
 * The loading tests share one pattern: register an answer on the server, attach a signal spy to
 * loadFinished, start the load, wait, then compare. The server, the timing() values and the
 * current API base are shared by all tests, so init() puts them back before each row. The spies
 * must exist before the load begins, or an emission could be missed.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "OwnerDashboardScreen.h"
#include "OwnerKinerjaTab.h"
#include "OwnerLaporanTab.h"
#include "OwnerMainScreen.h"
#include "ProfitRatioDialog.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QScopeGuard>
#include <QSignalSpy>

namespace {

QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

QJsonArray array(const char *text)
{
    return json::parse(QByteArray(text)).toArray();
}

// Comes back as "Bearer 1|owner" in the authorization header that dashboardQueryFollowsTheBranch
// compares.
const char kToken[] = "1|owner";

// The values are positional: the token comes first and the API base last, with an empty object, an
// empty array and no optional value between them.
SessionContext::Values ownerSession(const QString &apiBase)
{
    return {QString::fromLatin1(kToken), QJsonObject(), QJsonArray(), std::nullopt, apiBase};
}

// A dashboard "data" with a few figures and two branches.
QJsonObject dashboardData(qint64 salesToday)
{
    // One id is a number and the other a string on purpose: both branches must be read, which the
    // tests see as a list of 2.
    return QJsonObject{{"branches", array(R"([{"id":1,"name":"Cabang Utama"},{"id":"2","name":"Cabang Kemang"}])")},
                       {"sales_today", salesToday},
                       {"total_sales", 5000000},
                       {"total_purchases", 1000000},
                       {"net_profit", 4000000},
                       {"total_stock", 120},
                       {"low_stock_count", 3}};
}

// Gives each parameter as "key=value" in the order the recorded query holds them, so a comparison
// pins the order and the absence of extra parameters as well as the values.
QStringList queryKeys(const RecordedRequest &r)
{
    QStringList keys;
    for (const auto &[k, v] : r.query)
        keys.append(k + u'=' + v);
    return keys;
}

} // namespace

// Lets a FakeResponse be a test data column, as the two FailedReadIsNoAnswer tests need; the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeResponse)

class TestOwnerScreens : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test; if the server cannot start, Qt Test runs none of the
    // others.
    void initTestCase() { QVERIFY(server.start()); }
    // Qt Test calls this before every data row, not just every test function, so a row cannot
    // inherit the answers or recorded requests of the one before.
    void init()
    {
        server.reset();
        // dashboardFailuresKeepFigures shortens the request time-out to 300 ms; without this reset
        // the tests after it would run with that limit.
        timing() = Timing{};
        setCurrentApiBaseUrl(server.apiBase());
    }

    void badge_data();
    void badge();
    void names_data();
    void names();
    void businessCaption_data();
    void businessCaption();
    void tiles_data();
    void tiles();
    void menuGridShowsEveryTileWhole_data();
    void menuGridShowsEveryTileWhole();

    void dashboardQueryFollowsTheBranch();
    void dashboardFailuresKeepFigures_data();
    void dashboardFailuresKeepFigures();
    void dashboardCardsRules();
    void dashboardFailedReadIsNoAnswer_data();
    void dashboardFailedReadIsNoAnswer();

    void reportTabQueryAndBranchChange();
    void reportTabFailedReadIsNoAnswer_data();
    void reportTabFailedReadIsNoAnswer();
    void reportTabNewestAnswerWins();
    void reportTabMarginAndDonut();

    void rankingKeepsServerOrder();
    void profitDialogTexts_data();
    void profitDialogTexts();

private:
    // One instance serves the whole run, so request counts are meaningful only because init()
    // resets it.
    FakeBusinessServer server;
};

// A stored mode decides by itself, whatever the address; with no mode stored, the address counts
// as cloud when it contains "cloud" in any letter case.
void TestOwnerScreens::badge_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("cloud");
    // The https address does not make this cloud: the stored "offline" wins, so the badge stays
    // local.
    QTest::newRow("offline over https") << "offline" << "https://x.example/api/v1" << false;
    QTest::newRow("online over http") << "online" << "http://10.0.0.5/velko/public/api/v1" << true;
    QTest::newRow("none, cloud in the base") << "" << "http://My-CLOUD.local/api" << true;
    QTest::newRow("none, self-hosted") << "" << "http://10.0.0.5/velko/public/api/v1" << false;
}

void TestOwnerScreens::badge()
{
    QFETCH(QString, mode);
    QFETCH(QString, base);
    QFETCH(bool, cloud);
    TestStore store;
    // An empty mode is not written at all, so the "none" rows test a missing key rather than a
    // stored empty string.
    if (!mode.isEmpty())
        store->setString(SessionKeys::serverMode, mode);
    setCurrentApiBaseUrl(base);
    OwnerMainScreen screen;
    QCOMPARE(screen.serverBadge(), QStringLiteral("Mode Local")); // until the check has run
    // The mode is worked out here, not in the constructor, so the store and the API base must both
    // be set before this call.
    screen.open();
    QCOMPARE(screen.isCloudMode(), cloud);
    QCOMPARE(screen.serverBadge(), cloud ? QStringLiteral("Mode Cloud") : QStringLiteral("Mode Local"));
}

void TestOwnerScreens::names_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    // The name keeps the case it was stored in, while the initial is made a capital: "budi
    // Santoso" gives "B".
    QTest::newRow("employee names") << QByteArray(R"({"employee":{"first_name":"budi","last_name":"Santoso"},"username":"x"})")
                                    << "budi Santoso" << "B";
    // A first name of one space counts as empty, so the username is used instead of a blank
    // caption.
    QTest::newRow("empty names fall back") << QByteArray(R"({"employee":{"first_name":" ","last_name":""},"username":"owner1"})")
                                           << "owner1" << "O";
    // The username arrives as a JSON number and still has to become the text "12345", with "1" as
    // its initial.
    QTest::newRow("numeric username") << QByteArray(R"({"username":12345})") << "12345" << "1";
    QTest::newRow("nothing") << QByteArray(R"({})") << "Owner" << "O";
}

void TestOwnerScreens::names()
{
    QFETCH(QByteArray, user);
    QFETCH(QString, name);
    QFETCH(QString, initial);
    // The initial is taken from the name as displayed, so the fallbacks to the username and to
    // "Owner" carry over to it.
    const QString shown = OwnerMainScreen::displayNameOf(json::parse(user).toObject());
    QCOMPARE(shown, name);
    QCOMPARE(OwnerMainScreen::initialOf(shown), initial);
}

// The search goes from the user's own business to the assignments in order, and ends with the
// fixed "Velko Business" when neither gives a name.
void TestOwnerScreens::businessCaption_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<QString>("caption");
    QTest::newRow("user's business") << QByteArray(R"({"business":{"name":"Kopi Nuv"}})") << QByteArray("[]") << "Kopi Nuv";
    // The plain string "kasir" is not an object and is stepped over, and so is the empty
    // business_name; the third entry supplies the caption.
    QTest::newRow("empty name, assignment's") << QByteArray(R"({"business":{"name":""}})")
                                              << QByteArray(R"(["kasir",{"business_name":""},{"business_name":"Toko B"}])")
                                              << "Toko B";
    // A nested business object ends the search even when its name is empty, so the caption is
    // empty and "Toko C" is never reached. A flat empty business_name, as in the row above, does
    // not stop it.
    QTest::newRow("nested empty name stops") << QByteArray("{}")
                                             << QByteArray(R"([{"business":{"name":""}},{"business_name":"Toko C"}])") << "";
    QTest::newRow("nothing") << QByteArray("{}") << QByteArray("[]") << "Velko Business";
}

void TestOwnerScreens::businessCaption()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, assignments);
    QFETCH(QString, caption);
    QCOMPARE(OwnerMainScreen::businessNameOf(json::parse(user).toObject(), json::parse(assignments).toArray()), caption);
}

// The monitor, pos and pin tiles appear in all three rows; attendance and payroll depend on the
// role or the permissions.
void TestOwnerScreens::tiles_data()
{
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("owner") << QByteArray(R"([{"role":"owner"}])") << QByteArray("{}")
                           << QStringList{"monitor", "pos", "attendance", "pin", "payroll"};
    // One permission opens one tile: payroll is added, while attendance stays away.
    QTest::newRow("payroll only") << QByteArray(R"([{"permissions":["hr.payroll.view"]}])") << QByteArray("{}")
                                  << QStringList{"monitor", "pos", "pin", "payroll"};
    // With no assignments at all, the permissions on the user object still count.
    QTest::newRow("attendance from the user") << QByteArray("[]") << QByteArray(R"({"permissions":["absensi"]})")
                                              << QStringList{"monitor", "pos", "attendance", "pin"};
}

void TestOwnerScreens::tiles()
{
    QFETCH(QByteArray, assignments);
    QFETCH(QByteArray, user);
    QFETCH(QStringList, keys);
    QStringList shown;
    for (const OwnerTile &t : OwnerMainScreen::tilesFor(json::parse(assignments).toArray(), json::parse(user).toObject()))
        shown.append(t.key);
    // Compares the order too, since the keys are listed in the order the tiles are shown.
    QCOMPARE(shown, keys);
}

void TestOwnerScreens::menuGridShowsEveryTileWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cellWidth");
    // The tiles' room on the owner's page at the window's opening size and on a 1366x768 screen:
    // one row of five across the page, not two narrow columns with the last row cut.
    QTest::newRow("1280x720, five") << 5 << 1232.0 << 290.0 << 5 << (1232.0 - 4 * 14) / 5;
    // The four gaps take 56, so each cell is (1318 - 56) / 5 = 252.4 wide and about 229.5 high,
    // which fits in 338.
    QTest::newRow("1366x768, five") << 5 << 1318.0 << 338.0 << 5 << (1318.0 - 4 * 14) / 5;
    // Sharing the width would give (1232 - 42) / 4 = 297.5, so the expected 280 is the upper limit
    // on a tile's width.
    QTest::newRow("four") << 5 - 1 << 1232.0 << 290.0 << 4 << 280.0; // no wider than a tile needs
    // Two columns give (400 - 14) / 2 = 193. One column would be held to about 185.7 by the height
    // of five rows, and three columns to 124 by the width, so two make the largest tile.
    QTest::newRow("narrow and tall: two columns") << 5 << 400.0 << 900.0 << 2 << 193.0;
    // The width would allow 235.2, but one row may be no higher than 150, and 150 * 1.1 = 165.
    QTest::newRow("low: one row, bounded by the height") << 5 << 1232.0 << 150.0 << 5 << 165.0;
    // Three rows in a height of 60 would leave tiles about 12 wide, so the minimum of 120 takes
    // over. Two such columns need 254 of the 300; three would need 388.
    QTest::newRow("no room: the least tile, the page scrolls") << 5 << 300.0 << 60.0 << 2 << 120.0;
}

void TestOwnerScreens::menuGridShowsEveryTileWhole()
{
    QFETCH(int, count);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, columns);
    QFETCH(double, cellWidth);
    const TileGrid g = OwnerMainScreen::menuGrid(count, width, height, 14);
    QCOMPARE(g.columns, columns);
    QVERIFY2(qAbs(g.cellWidth - cellWidth) < 0.01, qPrintable(QString::number(g.cellWidth)));
    // Tiles are 1.1 times as wide as they are high, whichever side set the limit.
    QCOMPARE(g.cellHeight, g.cellWidth / 1.1);
    // Whole: every row and column inside the room, unless the least tile does not fit at all.
    const int rows = (count + g.columns - 1) / g.columns;
    // At the minimum width the grid may be higher than the room, so the fit is checked for larger
    // tiles alone.
    if (g.cellWidth > 120) {
        // Five cells of 235.2 and four gaps add up to exactly 1232, so the 0.01 absorbs
        // floating-point rounding.
        QVERIFY(g.columns * g.cellWidth + (g.columns - 1) * 14 <= width + 0.01);
        QVERIFY(rows * g.cellHeight + (rows - 1) * 14 <= height + 0.01);
    }
}

// Checks a full session of loads: the first for all branches, then one for each choice of branch,
// with the signals and the query of each.
void TestOwnerScreens::dashboardQueryFollowsTheBranch()
{
    server.on("GET", "/owner/dashboard", FakeResponse::ok(dashboardData(250000)));
    TestStore store;
    SessionContext session(ownerSession(server.apiBase()));
    OwnerDashboardScreen screen;
    screen.setSession(&session);
    QSignalSpy branches(&screen, &OwnerDashboardScreen::branchesLoaded);
    QSignalSpy figures(&screen, &OwnerDashboardScreen::dataLoaded);
    QSignalSpy done(&screen, &OwnerDashboardScreen::loadFinished);
    // Separate spies cannot tell which of two signals came first, so both handlers write to one
    // list. The branches are expected before the figures.
    QStringList order;
    connect(&screen, &OwnerDashboardScreen::branchesLoaded, this, [&] { order << "branches"; });
    connect(&screen, &OwnerDashboardScreen::dataLoaded, this, [&] { order << "data"; });
    screen.start();
    // The loading state must be set by start() itself, before the event loop runs in the wait
    // below and an answer can be handled.
    QVERIFY(screen.isLoading());
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(order, (QStringList{"branches", "data"}));
    QCOMPARE(branches.first().first().toList().size(), 2);
    const QVariantMap headline = figures.first().first().toMap();
    QCOMPARE(headline.keys().size(), 8);
    QCOMPARE(headline.value("sales_today").toDouble(), 250000.0);
    QCOMPARE(headline.value("low_stock_count").toLongLong(), 3);

    QSignalSpy selected(&screen, &OwnerDashboardScreen::branchSelected);
    // Both 0 and -1 stand for all branches and must leave branch_id out of the query, not send it
    // as a number.
    for (int id : {2, 0, -1}) {
        screen.selectBranch(id);
        // Waits for the load of this id before choosing the next, so that each choice leaves one
        // finished request to compare.
        QVERIFY(done.wait(testwait::ms()));
    }
    QCOMPARE(selected.size(), 3);
    QCOMPARE(selected.at(0).first().toInt(), 2);
    QCOMPARE(selected.at(1).first().toInt(), 0);
    const auto requests = server.requests("GET", "/owner/dashboard");
    // The load from start() plus one for each of the three ids.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(queryKeys(requests[0]), QStringList());
    QCOMPARE(queryKeys(requests[1]), QStringList{"branch_id=2"});
    QCOMPARE(queryKeys(requests[2]), QStringList());
    QCOMPARE(queryKeys(requests[3]), QStringList());
    QCOMPARE(requests[0].header("authorization"), QByteArray("Bearer 1|owner"));
}

// The kind is an index into the failures array of the test, so the rows and that array must keep
// the same order.
void TestOwnerScreens::dashboardFailuresKeepFigures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("html 500") << 0 << "Kesalahan jaringan. Gagal memuat dashboard.";
    // A message in the server's JSON is shown as it is; the other rows fall back to fixed texts,
    // which differ between an unusable answer and a refusal without a message.
    QTest::newRow("json 500 with message") << 1 << "Server sibuk";
    QTest::newRow("status false without message") << 2 << "Gagal memuat data dashboard.";
    // The branches are a string where a list belongs, so the whole answer is rejected, including
    // its readable sales_today of 1.
    QTest::newRow("success with a bad list") << 3 << "Kesalahan jaringan. Gagal memuat dashboard.";
    QTest::newRow("time-out") << 4 << "Kesalahan jaringan. Gagal memuat dashboard.";
}

void TestOwnerScreens::dashboardFailuresKeepFigures()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    server.on("GET", "/owner/dashboard", FakeResponse::ok(dashboardData(250000)));
    TestStore store;
    OwnerDashboardScreen screen;
    QSignalSpy done(&screen, &OwnerDashboardScreen::loadFinished);
    QSignalSpy errors(&screen, &OwnerDashboardScreen::errorShown);
    QSignalSpy figures(&screen, &OwnerDashboardScreen::dataLoaded);
    screen.start();
    QVERIFY(done.wait(testwait::ms()));

    const FakeResponse failures[] = {
        FakeResponse::html(500), FakeResponse::fail(500, "Server sibuk"),
        FakeResponse::json(200, object(R"({"status":false})")),
        FakeResponse::ok(object(R"({"branches":"none","sales_today":1})")), FakeResponse::hanging()};
    // Shortened after the first load has finished, so that load keeps the normal limit and just
    // the hanging answer has to run into the 300 ms.
    timing().request = 300;
    server.on("GET", "/owner/dashboard", failures[kind]);
    screen.selectBranch(1);
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), message);
    QVERIFY(!screen.isLoading());
    // Still the one emission from the first load: a failed load reports an error and sends no
    // figures.
    QCOMPARE(figures.size(), 1);
    // The card values stay from the first load although another branch was chosen. Whether they
    // may be shown for that branch is what hasFigures() tells, as dashboardFailedReadIsNoAnswer
    // checks.
    QCOMPARE(screen.cards().value("salesToday").toString(), QStringLiteral("Rp 250.000"));
    // The two branches and one more entry for all of them.
    QCOMPARE(screen.branchOptions().size(), 3);
}

// Feeds parsed summaries straight to cardsFor, with no server or screen, to pin the rules for odd
// and missing values.
void TestOwnerScreens::dashboardCardsRules()
{
    auto s = owner::parseDashboardSummary(object(R"({
        "sales_today": 100000, "sales_yesterday": 0, "sales_change_percent": 0,
        "week_change_percent": -12.34, "transactions_today": 0,
        "kasbon_active_count": 0, "kasbon_outstanding": 90000,
        "branch_performance": [{"name": "A", "sales_today": 5, "low_stock": 2}],
        "top_selling_products": [{"item_name": "Kopi", "total_qty": 0.5}],
        "alerts": [{"type": "stock", "message": "Stok"}, {"type": "x"}],
        "recent_transactions": [{"invoice_no": "INV-1", "payment_method": "QRIS"}]})"));
    // A failed check returns from the function, so the summary is not dereferenced when parsing
    // gave nothing.
    QVERIFY(s);
    QVariantMap c = OwnerDashboardScreen::cardsFor(*s, 0);
    // A change of zero that was sent is shown with a plus sign; the empty summary at the end,
    // which has no such value, shows no change line.
    QCOMPARE(c.value("changeText").toString(), QStringLiteral("+0.0% vs kemarin"));
    QVERIFY(c.value("showChange").toBool());
    // With no transactions today there is nothing to divide the sales by, so the average is
    // hidden.
    QVERIFY(!c.value("showAverage").toBool());
    // The count decides, not the amount: 0 active entries hide the card even with 90000
    // outstanding.
    QVERIFY(!c.value("showKasbon").toBool());
    const QVariantMap week = c.value("comparison").toList().at(1).toMap();
    // The badge drops the sign and rounds, so -12.34 becomes "12.3%"; the direction is carried by
    // the "up" flag alone.
    QCOMPARE(week.value("badge").toString(), QStringLiteral("12.3%"));
    QVERIFY(!week.value("up").toBool());
    QVERIFY(c.value("showBranchStatus").toBool());
    // The same summary shows the branch status for all branches (0) but not once a single branch
    // (2) is chosen.
    QVERIFY(!OwnerDashboardScreen::cardsFor(*s, 2).value("showBranchStatus").toBool());
    // This is the best seller, yet its bar is not full: 0.5 is measured against at least 1, not
    // against itself.
    QCOMPARE(c.value("topProducts").toList().first().toMap().value("fill").toDouble(), 0.5);
    // The quantity is rounded to a whole number for display, so 0.5 reads as 1.
    QCOMPARE(c.value("topProducts").toList().first().toMap().value("qty").toString(), QStringLiteral("1 pcs"));
    const QVariantList alerts = c.value("alerts").toList();
    QVERIFY(!alerts.at(0).toMap().value("opensStock").toBool()); // no low-stock items to show
    // An alert of an unknown type and without a message is kept, with the general icon.
    QCOMPARE(alerts.at(1).toMap().value("icon").toString(), QStringLiteral("info"));
    const QVariantMap recent = c.value("recent").toList().first().toMap();
    QCOMPARE(recent.value("method").toString(), QStringLiteral("Digital"));
    // A transaction without an id gets 0, and the missing parts of its line are filled with
    // "Pelanggan Umum" and "-".
    QCOMPARE(recent.value("id").toLongLong(), 0);
    QCOMPARE(recent.value("line").toString(), QStringLiteral("Pelanggan Umum • -"));

    // After a failed first load: zeros, a grey bar and the single cash legend entry.
    const QVariantMap empty = OwnerDashboardScreen::cardsFor(owner::DashboardSummary(), 0);
    QVERIFY(empty.value("paymentSegments").toList().isEmpty());
    QCOMPARE(empty.value("paymentLegend").toList().size(), 1);
    QCOMPARE(empty.value("paymentLegend").toList().first().toMap().value("text").toString(),
             QStringLiteral("Tunai: Rp 0 (0%)"));
    QVERIFY(!empty.value("showChange").toBool());
}

// A failed load never shows zeros as the business's figures: none read for the branch chosen,
// the cards give way to what could not be read; a failed reload keeps them and says since
// when; reading again (the view's "Muat Ulang", its button, F5 and the pull) reads.
void TestOwnerScreens::dashboardFailedReadIsNoAnswer_data()
{
    QTest::addColumn<FakeResponse>("failure");
    QTest::addColumn<int>("change"); // 0: the first load; 1: loaded again; 2: branch 2 chosen
    // Indexed by the change column, so the names must stay in the order of the numbers given
    // there.
    const char *changes[] = {"first load", "loaded again", "branch 2 chosen"};
    for (int change = 0; change < 3; ++change) {
        // A dropped connection gives no HTTP answer at all, while the next row gives a proper
        // error answer; both must leave the screen in the same state.
        QTest::addRow("dropped, %s", changes[change]) << FakeResponse::dropped() << change;
        QTest::addRow("500, %s", changes[change]) << FakeResponse::fail(500, QStringLiteral("Server error")) << change;
    }
}

void TestOwnerScreens::dashboardFailedReadIsNoAnswer()
{
    QFETCH(FakeResponse, failure);
    QFETCH(int, change);
    TestStore store;
    // Fixes the time of the first read, so that the "read at" text can be compared as 09:41.
    Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 41)));
    // A failing QVERIFY or QCOMPARE leaves the function at once; the guard resets the clock on
    // that path too, so later tests are not left with the fixed time.
    auto unfix = qScopeGuard([] { Clock::setFixed(QDateTime()); });
    server.on("GET", "/owner/dashboard", change == 0 ? failure : FakeResponse::ok(dashboardData(250000)));
    OwnerDashboardScreen screen;
    QSignalSpy done(&screen, &OwnerDashboardScreen::loadFinished);
    screen.start();
    QVERIFY(done.wait(testwait::ms()));
    if (change > 0) {
        QVERIFY(screen.hasFigures());
        server.on("GET", "/owner/dashboard", failure);
        if (change == 1)
            screen.fetchDashboardData();
        else
            screen.selectBranch(2);
        QVERIFY(done.wait(testwait::ms()));
    }
    // Old figures may stay just when the same branch was loaded again; after a first load there
    // are none, and after a change of branch they belong to another one.
    const bool kept = change == 1;
    QCOMPARE(screen.hasFigures(), kept);
    QVERIFY(!screen.property("readError").toString().isEmpty());
    QCOMPARE(screen.staleText().contains(QStringLiteral("terbaca pukul 09:41")), kept);
    QVERIFY(!screen.isLoading());

    server.on("GET", "/owner/dashboard", FakeResponse::ok(dashboardData(300000)));
    // Counted just before the retry, so the check below proves that it sent exactly one request.
    const qsizetype asked = server.requests("GET", "/owner/dashboard").size();
    screen.fetchDashboardData();
    QVERIFY(done.wait(testwait::ms()));
    const auto requests = server.requests("GET", "/owner/dashboard");
    QCOMPARE(requests.size(), asked + 1);
    // The choice of branch 2 outlives its failed load: the retry asks for it again, while the
    // other two cases send no branch_id.
    QCOMPARE(requests.last().queryValue("branch_id").isNull(), change != 2);
    QVERIFY(screen.hasFigures());
    QVERIFY(screen.property("readError").toString().isEmpty());
    QVERIFY(screen.staleText().isEmpty());
    QCOMPARE(screen.cards().value("salesToday").toString(), QStringLiteral("Rp 300.000"));
}

// Follows the query through a change of branch, a change of period and a return to all branches;
// each choice must survive a change of the other.
void TestOwnerScreens::reportTabQueryAndBranchChange()
{
    server.on("GET", "/owner/sales-trend", FakeResponse::ok(object(R"({"days":[],"total_tx":12})")));
    SessionContext session(ownerSession(server.apiBase()));
    OwnerLaporanTab tab;
    tab.setSession(&session);
    tab.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&tab, &OwnerLaporanTab::loadFinished);
    // No QML engine creates the tab here, so the test makes this call itself. It starts the first
    // load, so the session and the API base have to be set before it.
    tab.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    tab.setBranchId(3);
    QVERIFY(done.wait(testwait::ms()));
    // The argument is a position in the list of periods, not a number of days: 1 gives 14 days
    // here, and 2 gives 7 in the failure test below.
    tab.choosePeriod(1);
    QVERIFY(done.wait(testwait::ms()));
    tab.setBranchId(3); // the same branch: no load
    tab.setBranchId(0);
    QVERIFY(done.wait(testwait::ms()));
    const auto requests = server.requests("GET", "/owner/sales-trend");
    // Four loads for five calls after setup: the repeated setBranchId(3) must not add a request.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(queryKeys(requests[0]), QStringList{"period=30"});
    QCOMPARE(queryKeys(requests[1]), (QStringList{"period=30", "branch_id=3"}));
    QCOMPARE(queryKeys(requests[2]), (QStringList{"period=14", "branch_id=3"}));
    // Going back to branch 0 removes branch_id but keeps the 14 days chosen before.
    QCOMPARE(queryKeys(requests[3]), QStringList{"period=14"});
    QCOMPARE(tab.transactionsText(), QStringLiteral("12 Transaksi"));
}

// What a failed read leaves: figures only where they were read for the period and branch shown
// (a reload of the same), never the old period's or branch's under the new name, not even
// while the new one is read; "-" and no cost split otherwise; the read again reads.
void TestOwnerScreens::reportTabFailedReadIsNoAnswer_data()
{
    QTest::addColumn<FakeResponse>("failure");
    QTest::addColumn<int>("change"); // 0: the first read; 1: read again; 2: another period; 3: another branch
    // The names follow the numbers of the change column; with two failures for each of the four,
    // the loop makes eight rows.
    const char *changes[] = {"first read", "read again", "7 days chosen", "branch 2 chosen"};
    for (int change = 0; change < 4; ++change) {
        QTest::addRow("dropped, %s", changes[change]) << FakeResponse::dropped() << change;
        QTest::addRow("500, %s", changes[change]) << FakeResponse::fail(500, QStringLiteral("Server error")) << change;
    }
}

void TestOwnerScreens::reportTabFailedReadIsNoAnswer()
{
    QFETCH(FakeResponse, failure);
    QFETCH(int, change);
    // The figures give a margin of (1000 - 300 - 50) / 1000 = 65.0%, and the single day gives one
    // chart value.
    const FakeResponse figures = FakeResponse::ok(object(R"({"days":[{"sales":100}],"total_sales":1000,"total_tx":4,
                                                              "total_purchases":300,"total_expenses":50})"));
    server.on("GET", "/owner/sales-trend", change == 0 ? failure : figures);
    OwnerLaporanTab tab;
    tab.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&tab, &OwnerLaporanTab::loadFinished);
    tab.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    if (change > 0) {
        QVERIFY(tab.hasFigures());
        server.on("GET", "/owner/sales-trend", failure);
        if (change == 1)
            tab.fetchTrendData();
        else if (change == 2)
            tab.choosePeriod(2);
        else
            tab.setBranchId(2);
        // While it reads, the old period's (or branch's) totals are not shown under the new name.
        QCOMPARE(tab.totalSalesText(), change == 1 ? QStringLiteral("Rp 1.000") : QStringLiteral("-"));
        QVERIFY(tab.loading());
        QVERIFY(done.wait(testwait::ms()));
    }
    // Reading the same period and branch again is the one case where the old figures still answer
    // the question asked.
    const bool kept = change == 1;
    QCOMPARE(tab.hasFigures(), kept);
    QCOMPARE(tab.totalSalesText(), kept ? QStringLiteral("Rp 1.000") : QStringLiteral("-"));
    QCOMPARE(tab.marginText(), kept ? QStringLiteral("65.0%") : QStringLiteral("-"));
    // Without figures this text is empty, unlike the sales and the margin, which show "-".
    QCOMPARE(tab.transactionsText(), kept ? QStringLiteral("4 Transaksi") : QString());
    // No cost split and no "none": the view shows neither without figures.
    QCOMPARE(tab.hasCosts(), kept);
    QCOMPARE(tab.chartValues().size(), kept ? 1 : 0);
    QVERIFY(!tab.readProblem().isEmpty());
    QCOMPARE(tab.period(), change == 2 ? 7 : 30); // the choice stands
    QVERIFY(!tab.loading());

    // Read again (the view's "Muat Ulang"): the period and branch chosen, now answered.
    server.on("GET", "/owner/sales-trend", FakeResponse::ok(object(R"({"total_sales":2000})")));
    const qsizetype asked = server.requests("GET", "/owner/sales-trend").size();
    tab.fetchTrendData();
    QVERIFY(done.wait(testwait::ms()));
    const auto requests = server.requests("GET", "/owner/sales-trend");
    QCOMPARE(requests.size(), asked + 1);
    // The retry must use the period chosen before the failure, 7 days when that was the change,
    // and not fall back to 30.
    QCOMPARE(requests.last().queryValue("period"), change == 2 ? QStringLiteral("7") : QStringLiteral("30"));
    QCOMPARE(requests.last().queryValue("branch_id").isNull(), change != 3);
    QVERIFY(tab.hasFigures());
    QCOMPARE(tab.totalSalesText(), QStringLiteral("Rp 2.000"));
    QVERIFY(tab.readProblem().isEmpty());
}

// Two loads overlap and their answers come back in reverse order; the tab has to keep the one for
// the latest choice.
void TestOwnerScreens::reportTabNewestAnswerWins()
{
    OwnerLaporanTab tab;
    tab.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&tab, &OwnerLaporanTab::loadFinished);
    // The first (all branches) answers late; the second (branch 2) at once.
    server.on("GET", "/owner/sales-trend", [](const RecordedRequest &r) {
        return r.queryValue("branch_id").isNull() ? FakeResponse::ok(object(R"({"total_sales":111})")).delayed(600)
                                                  : FakeResponse::ok(object(R"({"total_sales":222})"));
    });
    // Counts answers on the server's side, because the tab gives no signal for an answer it
    // ignores.
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    tab.componentComplete();
    // There is no wait before this call on purpose: the first request must still be open when the
    // branch changes.
    tab.setBranchId(2);
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(tab.totalSalesText(), QStringLiteral("Rp 222"));
    QTRY_COMPARE_WITH_TIMEOUT(served.size(), 2, 3000); // the older answer arrives ...
    // Served by the server does not yet mean handled by the client, so the check waits until the
    // client has nothing left to process.
    QVERIFY(waitClientIdle());
    QCOMPARE(tab.totalSalesText(), QStringLiteral("Rp 222")); // ... and changes nothing
    // The late answer must not emit loadFinished either, or the view would take it for the end of
    // a load.
    QCOMPARE(done.size(), 1);
}

// Costs exceed sales here: 1000000 - 800000 - 400000 = -200000, a margin of -20.0%. The expenses
// come as a string and must still be counted.
void TestOwnerScreens::reportTabMarginAndDonut()
{
    server.on("GET", "/owner/sales-trend",
              FakeResponse::ok(object(R"({"total_sales":1000000,"total_purchases":800000,"total_expenses":"400000"})")));
    OwnerLaporanTab tab;
    tab.setProperty("apiBase", server.apiBase());
    QSignalSpy done(&tab, &OwnerLaporanTab::loadFinished);
    tab.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(tab.marginText(), QStringLiteral("-20.0%"));
    QVERIFY(tab.marginNegative());
    QCOMPARE(tab.netProfitText(), QStringLiteral("Rp -200.000"));
    QCOMPARE(tab.totalCostText(), QStringLiteral("Rp 1.200.000"));
    // Purchases are 800000 of 1200000 in costs, 66.7%, rounded to a whole percent.
    QCOMPARE(tab.costSlices().first().toMap().value("label").toString(), QStringLiteral("67%"));
    // With a zero second amount the result is 0.0, where a plain division would give no usable
    // number.
    QCOMPARE(OwnerLaporanTab::marginPercent(Money::fromRupiah(-5), Money()), 0.0);
}

// The sales 10, 5000, none and "1000" are not in order, and the rows must stay as sent: rank and
// medal follow the position in the list, not the amount.
void TestOwnerScreens::rankingKeepsServerOrder()
{
    const QVariantList rows = OwnerKinerjaTab::rowsFor(
        array(R"([{"name":"A","sales_month":10},{"sales_month":5000},{"name":"C"},{"name":"D","sales_month":"1000"}])"),
        Money::fromRupiah(1000));
    QStringList labels;
    for (const QVariant &r : rows)
        labels.append(r.toMap().value("rank").toString() + "  " + r.toMap().value("name").toString());
    // The second entry has no name and gets "Cabang"; medals end after the third place.
    QCOMPARE(labels, (QStringList{"🥇 #1  A", "🥈 #2  Cabang", "🥉 #3  C", "#4  D"}));
    // 10 of 1000 would be 0.01, so the bar is raised to a minimum of 0.05.
    QCOMPARE(rows[0].toMap().value("fill").toDouble(), 0.05);
    // 5000 against the reference of 1000 would be 5.0, so the bar is capped at full length.
    QCOMPARE(rows[1].toMap().value("fill").toDouble(), 1.0);
    // Third and fourth place share one colour, although the third still has a medal.
    QCOMPARE(rows[2].toMap().value("color").value<QColor>(), rows[3].toMap().value("color").value<QColor>());
    // With a reference of zero there is nothing to divide by, and the bar gets 0.1 instead.
    for (const QVariant &r : OwnerKinerjaTab::rowsFor(array(R"([{"sales_month":10}])"), Money()))
        QCOMPARE(r.toMap().value("fill").toDouble(), 0.1);
}

// The kind is an index into the answers array of the test. An empty error marks a successful load,
// and just those rows compare the margin.
void TestOwnerScreens::profitDialogTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("marginToday");
    QTest::newRow("success") << 0 << "" << "Rp -5.000";
    // A success with no data object counts as zero figures, not as an error.
    QTest::newRow("success without data") << 1 << "" << "Rp 0";
    QTest::newRow("refused") << 2 << "Akses ditolak" << "";
    QTest::newRow("refused without message") << 3 << "Gagal memuat data." << "";
    QTest::newRow("not json") << 4 << "Koneksi bermasalah. Coba lagi." << "";
    // An empty message is treated like a missing one, so the user gets the fixed text and not a
    // blank error; the next row checks the same for an HTTP 500.
    QTest::newRow("status false, empty message") << 5 << "Gagal memuat data." << "";
    QTest::newRow("refused, empty message") << 6 << "Gagal memuat data." << "";
}

void TestOwnerScreens::profitDialogTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, error);
    QFETCH(QString, marginToday);
    const FakeResponse answers[] = {FakeResponse::ok(object(R"({"net_profit_today":-5000,"sales_today":"10000"})")),
                                    FakeResponse::json(200, object(R"({"status":true})")),
                                    FakeResponse::fail(403, "Akses ditolak"),
                                    FakeResponse::json(200, object(R"({"status":false})")),
                                    FakeResponse::html(200),
                                    FakeResponse::json(200, object(R"({"status":false,"message":""})")),
                                    FakeResponse::fail(500, "")};
    server.on("GET", "/owner/dashboard", answers[kind]);
    ProfitRatioDialog dialog;
    dialog.setProperty("apiBase", server.apiBase());
    // One id is a string and the other branch has no name, so the options below test the
    // conversion to 7 and the "-" label.
    dialog.setProperty("branches", array(R"([{"id":"7","name":"Tujuh"},{"id":5}])").toVariantList());
    // Set before componentComplete, which starts the first load, so that the first request already
    // asks for branch 5.
    dialog.setInitialBranchId(5);
    QSignalSpy done(&dialog, &ProfitRatioDialog::loadFinished);
    dialog.componentComplete();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(dialog.errorMessage(), error);
    // Entry 0 stands for all branches, which puts id 7 at 1 and id 5 at 2.
    QCOMPARE(dialog.branchIndex(), 2);
    QCOMPARE(dialog.branchOptions().at(1).toMap().value("value").toLongLong(), 7);
    QCOMPARE(dialog.branchOptions().at(2).toMap().value("label").toString(), QStringLiteral("-"));
    QCOMPARE(queryKeys(server.requests("GET", "/owner/dashboard").first()), QStringList{"branch_id=5"});
    if (error.isEmpty()) {
        const QVariantMap margin = dialog.rows().at(2).toMap();
        QCOMPARE(margin.value("amount").toString(), marginToday);
        // The red must appear exactly when the amount is negative: "Rp -5.000" has it and "Rp 0"
        // does not.
        QCOMPARE(margin.value("color").value<QColor>() == QColor(0xF8, 0x71, 0x71), marginToday.contains('-'));
    }
    // Runs for every kind, so after a refused load too, choosing the first entry must send a new
    // request without branch_id.
    dialog.selectBranch(0);
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(queryKeys(server.requests("GET", "/owner/dashboard").last()), QStringList());
}

// The test class is declared in a .cpp, so its moc code has to be included at the end, after the
// class; without it the slots and the meta-object would be undefined at link time.
VELKO_TEST_MAIN(TestOwnerScreens)
#include "tst_ownerscreens.moc"
