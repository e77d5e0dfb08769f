#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "FakeDemoHub.h"
#include "Json.h"
#include "OwnerPosDashboardScreen.h"
#include "OwnerPosPinScreen.h"
#include "PendingWrites.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShortDeadline.h"
#include "ShiftManagementScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "WallClockStep.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QCoroTask>
#include <optional>

namespace {

QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

QJsonObject ownerSummaryData()
{
    return object(R"({"sales_today":150000,"transactions_today":3,"avg_invoice_today":50000,
                      "cash_payments_today":100000,"digital_payments_today":30000,"kasbon_payments_today":20000})");
}

// What a look late enough that found no new PIN says.
const QString kNotMade =
    QStringLiteral("PIN belum dibuat oleh server. Tekan \"Generate PIN Otorisasi\" untuk membuat PIN.");

FakeResponse pinList(const QJsonArray &rows)
{
    return FakeResponse::ok(QJsonObject{{"pins", rows}});
}

QJsonObject activePin(qint64 id, const char *code)
{
    return QJsonObject{{"id", id}, {"pin_code", code}, {"status", "active"}, {"permission_code", "pos.void"}};
}

} // namespace

Q_DECLARE_METATYPE(FakeResponse)

class TestOwnerPosScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        server.setKeyMemory(false);
        timing() = Timing{};
        sessions.clear();
    }

    void branchIsLearntFromTheShift();
    void ownShiftInAnotherBranchIsFound_data();
    void ownShiftInAnotherBranchIsFound();
    void summaryFailuresKeepFigures_data();
    void summaryFailuresKeepFigures();
    void olderLoadArrivingLastIsDropped();
    void aFailedReadIsNeverAnAnswer_data();
    void aFailedReadIsNeverAnAnswer();
    void kelolaPosOpensTheTerminal();
    void shiftPageGetsAUserCopy();

    void generationPostsTheRight();
    void generationOutcomes_data();
    void generationOutcomes();
    void revokeSendsDeleteAndReloads();
    void revokeFailures_data();
    void revokeFailures();
    void listFailuresKeepRows_data();
    void listFailuresKeepRows();
    void theListsPlaceNeverSaysNoneUnread_data();
    void theListsPlaceNeverSaysNoneUnread();
    void olderListArrivingLastIsDropped();

    void ownerPinOpensACashierShiftOnce();
    void pinWritesWithoutAnswerHappenOnce_data();
    void pinWritesWithoutAnswerHappenOnce();
    void aRevocationRunsOnce();
    void aSettledGenerationsKeyIsNeverSentAgain_data();
    void aSettledGenerationsKeyIsNeverSentAgain();
    void aLostGenerationOutlivesItsPage_data();
    void aLostGenerationOutlivesItsPage();
    void aNewPinIsTakenAloneOnlyByAFairLook_data();
    void aNewPinIsTakenAloneOnlyByAFairLook();
    void clockStepNeverHastensNorStallsTheVerdict_data();
    void clockStepNeverHastensNorStallsTheVerdict();
    void generationHeldPastTheDeadlineMakesOnePin();
    void aFailedLookNamesTheKeptGeneration_data();
    void aFailedLookNamesTheKeptGeneration();
    void theResultCardFollowsTheList_data();
    void theResultCardFollowsTheList();

private:
    SessionContext *session(const QJsonObject &user, const QJsonArray &assignments = {},
                            const QString &token = QStringLiteral("1|owner"))
    {
        sessions.emplace_back(std::make_unique<SessionContext>(
            SessionContext::Values{token, user, assignments, std::nullopt, server.apiBase()}));
        return sessions.back().get();
    }
    std::unique_ptr<OwnerPosDashboardScreen> openDashboard(SessionContext *s)
    {
        auto page = std::make_unique<OwnerPosDashboardScreen>();
        page->setSession(s);
        QSignalSpy loaded(page.get(), &OwnerPosDashboardScreen::loaded);
        page->start();
        if (!loaded.wait(testwait::ms(8000)))
            qWarning("the first load did not end");
        return page;
    }
    std::unique_ptr<OwnerPosPinScreen> openPins(SessionContext *s)
    {
        auto page = std::make_unique<OwnerPosPinScreen>();
        page->setSession(s);
        QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
        page->start();
        if (!loaded.wait(testwait::ms(8000)))
            qWarning("the first list did not load");
        return page;
    }
    // The page, with a generation sent whose answer never came (the server's route is set by the
    // test) and the list read after it; none when it did not come to that.
    std::unique_ptr<OwnerPosPinScreen> pinsWithGenerationLost(SessionContext *s)
    {
        auto page = openPins(s);
        QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
        // Only the generation gives up soon; the list read after it has the full deadline.
        ShortDeadline lost(server, &Timing::ownerReports, testwait::ms(400), "POST", QStringLiteral("/owner/pos-pins/generate"));
        page->generatePin();
        if (!ended.wait(testwait::ms(5000))
            || !QTest::qWaitFor([&] { return !page->isLoading(); }, testwait::ms(5000)) || !page->generationUnknown())
            return nullptr;
        return page;
    }
    // The page made again over the same store, as after a restart, with its spies: its first list
    // read leaves the kept generation of unknown outcome unsettled.
    void restartPins(SessionContext *s, std::unique_ptr<OwnerPosPinScreen> &page, std::unique_ptr<QSignalSpy> &notices,
                     std::unique_ptr<QSignalSpy> &ended)
    {
        page.reset();
        ResendGate::forgetRun();
        page = std::make_unique<OwnerPosPinScreen>();
        page->setSession(s);
        notices = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::noticeShown);
        ended = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::generationEnded);
        QSignalSpy listed(page.get(), &OwnerPosPinScreen::pinsLoaded);
        page->start();
        QVERIFY(listed.wait(testwait::ms(8000)));
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->generationUnknown());
    }
    QString login(const char *email, const char *password)
    {
        auto t = ApiClient::instance().postJson(server.apiBase(), QStringLiteral("/login"), {},
                                                QJsonObject{{"email", email}, {"password", password}});
        const ApiResult r = QCoro::waitFor(std::move(t));
        return r.object().value("data").toObject().value("token").toString();
    }

    FakeBusinessServer server;
    std::vector<std::unique_ptr<SessionContext>> sessions;
};

void TestOwnerPosScreens::ownShiftInAnotherBranchIsFound_data()
{
    QTest::addColumn<int>("openIn"); // the branch of the owner's open shift; 0: none open
    QTest::newRow("open in Cabang Kemang") << 2;
    QTest::newRow("open in the stored branch") << 1;
    QTest::newRow("none open") << 0;
}

// Signed in again, the store names his home branch; the demo answers "/shifts/active" by branch.
// The owner's own open shift is found wherever it is, and its branch becomes the stored one.
void TestOwnerPosScreens::ownShiftInAnotherBranchIsFound()
{
    QFETCH(int, openIn);
    TestStore store;
    server.loadDemoData();
    const QJsonObject login{{"email", "owner@velko.test"}, {"password", "owner123"}};
    const ApiResult signedIn = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, login));
    const QJsonObject data = signedIn.object().value("data").toObject();
    const QString token = data.value("token").toString();
    QVERIFY(!token.isEmpty());
    if (openIn > 0) {
        ApiRequest open;
        open.method = "POST";
        open.base = server.apiBase();
        open.path = QStringLiteral("/shifts/open");
        open.token = token;
        open.query = {{QStringLiteral("branch_id"), QString::number(openIn)}};
        open.headers = {{"X-Branch-Id", QByteArray::number(openIn)}};
        open.json = QJsonObject{{"open_cash", 100000}, {"resto_mode", 0}};
        QCOMPARE(QCoro::waitFor(ApiClient::instance().send(open)).status, 201);
    }
    QVERIFY(store->setInt(QStringLiteral("branch_id"), 1));
    QVERIFY(store->setInt(QStringLiteral("active_branch_id"), 1));
    auto page = openDashboard(session(data.value("user").toObject(), {}, token));
    QCOMPARE(page->isShiftOwnerActive(), openIn > 0);
    QCOMPARE(store->getInt(QStringLiteral("branch_id")), std::optional<qint64>(openIn > 0 ? openIn : 1));
    if (openIn == 2)
        QCOMPARE(page->branchLabel(), QStringLiteral("Cabang Kemang"));
    // Asked by branch first; without one only when that hid his own shift.
    const QList<RecordedRequest> asked = server.requests("GET", QStringLiteral("/shifts/active"));
    QCOMPARE(asked.first().queryValue("branch_id"), QStringLiteral("1"));
    QCOMPARE(asked.size(), openIn == 1 ? 1 : 2);
}

void TestOwnerPosScreens::branchIsLearntFromTheShift()
{
    TestStore store;
    QJsonObject shift = fakehub::shift(42);
    shift.insert("branch_id", 7);
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(shift));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(ownerSummaryData()));
    auto page = openDashboard(session(QJsonObject{{"id", 1}}));
    for (const char *path : {"/shifts/active", "/orders/summary"}) {
        const RecordedRequest r = server.requests("GET", QString::fromLatin1(path)).value(0);
        QVERIFY2(r.query.isEmpty(), path);
        QVERIFY2(!r.headers.contains("x-branch-id"), path);
    }
    QCOMPARE(store->getInt(QStringLiteral("branch_id")), std::optional<qint64>(7));
    QCOMPARE(store->getInt(QStringLiteral("active_branch_id")), std::optional<qint64>(7));
    QCOMPARE(page->salesToday(), QStringLiteral("Rp 150.000"));
    QCOMPARE(page->transactionsToday(), QStringLiteral("3 Transaksi"));
    // A cashier's shift: the card offers the opening, the branch is kept all the same.
    QVERIFY(!page->isShiftOwnerActive());

    server.clearRequests();
    QSignalSpy loaded(page.get(), &OwnerPosDashboardScreen::loaded);
    page->loadPosDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    for (const char *path : {"/shifts/active", "/orders/summary"}) {
        const RecordedRequest r = server.requests("GET", QString::fromLatin1(path)).value(0);
        QCOMPARE(r.queryValue("branch_id"), QStringLiteral("7"));
        QCOMPARE(r.header("x-branch-id"), QByteArray("7"));
    }
}

void TestOwnerPosScreens::summaryFailuresKeepFigures_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("sales"); // after the second load
    QTest::newRow("500") << FakeResponse::fail(500, "Server error") << "Rp 150.000";
    QTest::newRow("html") << FakeResponse::html(200) << "Rp 150.000";
    QTest::newRow("time-out") << FakeResponse::hanging() << "Rp 150.000";
    QTest::newRow("status false") << FakeResponse::json(200, QJsonObject{{"status", false}}) << "Rp 150.000";
    QTest::newRow("no data zeroes") << FakeResponse::json(200, QJsonObject{{"status", true}}) << "Rp 0";
}

void TestOwnerPosScreens::summaryFailuresKeepFigures()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, sales);
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(std::nullopt));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(ownerSummaryData()));
    auto page = openDashboard(session(QJsonObject{{"id", 1}}));
    QCOMPARE(page->salesToday(), QStringLiteral("Rp 150.000"));

    server.on("GET", QStringLiteral("/orders/summary"), answer);
    std::optional<ShortDeadline> lost; // only the summary meant to hang gives up soon
    if (answer.hang)
        lost.emplace(server, &Timing::request, testwait::ms(400), "GET", QStringLiteral("/orders/summary"));
    QSignalSpy loaded(page.get(), &OwnerPosDashboardScreen::loaded);
    page->loadPosDashboardData();
    QVERIFY(page->isLoading());
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(!page->isLoading());
    QCOMPARE(page->salesToday(), sales);
    QCOMPARE(page->cashPaymentsToday(), sales == QLatin1String("Rp 0") ? QStringLiteral("Rp 0") : QStringLiteral("Rp 100.000"));
}

void TestOwnerPosScreens::olderLoadArrivingLastIsDropped()
{
    TestStore store;
    // The first load's answers come late: a branch 9 shift and an unfiltered summary.
    int calls = 0;
    server.on("GET", QStringLiteral("/shifts/active"), [&calls](const RecordedRequest &) {
        QJsonObject late = fakehub::shift(42);
        late.insert("branch_id", 9);
        return ++calls == 1 ? fakehub::activeShift(late).delayed(testwait::ms(600)) : fakehub::activeShift(std::nullopt);
    });
    int summaries = 0;
    server.on("GET", QStringLiteral("/orders/summary"), [&summaries](const RecordedRequest &) {
        return ++summaries == 1 ? FakeResponse::ok(QJsonObject{{"sales_today", 999}}).delayed(testwait::ms(600))
                                : FakeResponse::ok(QJsonObject{{"sales_today", 5000}});
    });
    auto page = std::make_unique<OwnerPosDashboardScreen>();
    page->setSession(session(QJsonObject{{"id", 1}}));
    QSignalSpy loaded(page.get(), &OwnerPosDashboardScreen::loaded);
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    page->start();
    page->loadPosDashboardData();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QTRY_COMPARE_WITH_TIMEOUT(served.size(), 4, 5000);
    QVERIFY(waitClientIdle()); // the late answers have reached the page
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(page->activeShift(), std::nullopt);
    QCOMPARE(page->salesToday(), QStringLiteral("Rp 5.000"));
    QCOMPARE(store->getInt(QStringLiteral("branch_id")), std::nullopt);
}

void TestOwnerPosScreens::aFailedReadIsNeverAnAnswer_data()
{
    QTest::addColumn<FakeResponse>("failure");
    QTest::addColumn<int>("when"); // 0: the first load; 1: after his open shift was read; 2: the
                                   // branch answered none, the read without a branch failed
    const char *whens[] = {"first load", "after his shift was read", "only the read without a branch"};
    for (int when = 0; when < 3; ++when) {
        QTest::addRow("dropped, %s", whens[when]) << FakeResponse::dropped() << when;
        QTest::addRow("500, %s", whens[when]) << FakeResponse::fail(500, QStringLiteral("Server error")) << when;
    }
}

// The shift card never says "no shift" and never offers to open one on a read that failed: the
// shift last read stays with a word of the failure; figures never read show "-"; reading again
// reads and clears the word.
void TestOwnerPosScreens::aFailedReadIsNeverAnAnswer()
{
    QFETCH(FakeResponse, failure);
    QFETCH(int, when);
    TestStore store;
    QJsonObject own = fakehub::shift(42);
    own.insert("is_owner", true);
    own.insert("branch_name", "Cabang Utama");
    if (when == 2)
        QVERIFY(store->setInt(QStringLiteral("branch_id"), 1));
    // Failing: every read, or (when 2) only the one without a branch.
    const auto shiftRoute = [&](bool failing, std::optional<QJsonObject> open) {
        server.on("GET", QStringLiteral("/shifts/active"), [=](const RecordedRequest &r) {
            if (failing && (when != 2 || r.queryValue("branch_id").isNull()))
                return failure;
            return fakehub::activeShift(open);
        });
    };
    shiftRoute(when != 1, when == 1 ? std::optional(own) : std::nullopt);
    server.on("GET", QStringLiteral("/orders/summary"), when == 1 ? FakeResponse::ok(ownerSummaryData()) : failure);
    auto page = std::make_unique<OwnerPosDashboardScreen>();
    page->setSession(session(QJsonObject{{"id", 1}}));
    QSignalSpy loaded(page.get(), &OwnerPosDashboardScreen::loaded);
    page->start();
    // Before any answer: neither a shift nor an offer.
    QVERIFY(!page->offersOpenShift());
    QCOMPARE(page->salesToday(), QStringLiteral("-"));
    QVERIFY(loaded.wait(testwait::ms(8000)));
    if (when == 1) {
        QVERIFY(page->isShiftOwnerActive());
        server.on("GET", QStringLiteral("/shifts/active"), failure);
        server.on("GET", QStringLiteral("/orders/summary"), failure);
        page->loadPosDashboardData();
        QVERIFY(loaded.wait(testwait::ms(8000)));
    }
    QCOMPARE(page->isShiftOwnerActive(), when == 1); // the shift last read stays
    QCOMPARE(page->branchLabel(), when == 1 ? QStringLiteral("Cabang Utama") : QString());
    QVERIFY(!page->offersOpenShift());
    QCOMPARE(page->shiftStatus(), when == 1 ? QStringLiteral("SHIFT OWNER AKTIF") : QStringLiteral("STATUS SHIFT TIDAK TERBACA"));
    QVERIFY(!page->shiftProblem().isEmpty());
    QVERIFY(!page->summaryProblem().isEmpty());
    QCOMPARE(page->salesToday(), when == 1 ? QStringLiteral("Rp 150.000") : QStringLiteral("-"));
    QCOMPARE(page->transactionsToday(), when == 1 ? QStringLiteral("3 Transaksi") : QStringLiteral("-"));
    QCOMPARE(page->cashPaymentsToday(), when == 1 ? QStringLiteral("Rp 100.000") : QStringLiteral("-"));
    QSignalSpy requested(page.get(), &OwnerPosDashboardScreen::pageRequested);
    page->openNewShiftForm();
    QVERIFY(requested.isEmpty());

    // Read again (the card's "Muat Ulang"), the server answering: none of his is open now.
    shiftRoute(false, std::nullopt);
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(ownerSummaryData()));
    const int asked = server.count("GET", QStringLiteral("/shifts/active"));
    page->loadPosDashboardData();
    QVERIFY(loaded.wait(testwait::ms(8000)));
    QVERIFY(server.count("GET", QStringLiteral("/shifts/active")) > asked);
    QVERIFY(page->shiftProblem().isEmpty());
    QVERIFY(page->summaryProblem().isEmpty());
    QCOMPARE(page->shiftStatus(), QStringLiteral("SHIFT BELUM DIBUKA"));
    QVERIFY(page->offersOpenShift());
    QCOMPARE(page->salesToday(), QStringLiteral("Rp 150.000"));
}

void TestOwnerPosScreens::kelolaPosOpensTheTerminal()
{
    TestStore store;
    store->setInt(QStringLiteral("active_resto_mode_42"), 2);
    store->setString(SessionKeys::user, QStringLiteral(R"({"id":15,"name":"Budi"})"));
    QJsonObject shift = fakehub::shift(42, true);
    shift.insert("branch_id", "3");
    shift.insert("branch", QJsonObject{{"id", 3}, {"name", "Cabang Kemang"}});
    shift.insert("opened_by", 15);
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(shift));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(ownerSummaryData()));
    auto page = openDashboard(session(QJsonObject{{"id", 15}, {"name", "Budi"}}));
    QVERIFY(page->isShiftOwnerActive());
    QCOMPARE(page->branchLabel(), QStringLiteral("Cabang Kemang"));
    store->remove(QStringLiteral("branch_id"));

    QSignalSpy requested(page.get(), &OwnerPosDashboardScreen::pageRequested);
    page->openPosTerminalScreen();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().at(0).value<Pages::Page>(), Pages::PosTerminal);
    const QVariantMap props = requested.first().at(1).toMap();
    QCOMPARE(props.value("shiftId").toLongLong(), 42);
    QCOMPARE(props.value("mode").toInt(), 2);
    QVERIFY(requested.first().at(2).toBool()); // reloads on return
    auto *copy = props.value("session").value<SessionContext *>();
    QVERIFY(copy && copy != sessions.back().get());
    QCOMPARE(copy->userRecord().value("branch_id").toInteger(), 3);
    QCOMPARE(copy->userRecord().value("branch").toObject().value("name").toString(), QStringLiteral("Cabang Kemang"));
    QCOMPARE(copy->branchId(), std::optional<qint64>(3));
    QVERIFY(!sessions.back()->userRecord().contains("branch")); // the page's own user is untouched
    QCOMPARE(store->getInt(QStringLiteral("branch_id")), std::optional<qint64>(3));
    QCOMPARE(store->getInt(QStringLiteral("active_branch_id")), std::optional<qint64>(3));
    const QJsonObject stored = json::parse(store->getString(SessionKeys::user).value_or(QString()).toUtf8()).toObject();
    QCOMPARE(stored.value("branch_id").toInteger(), 3);
    QCOMPARE(stored.value("name").toString(), QStringLiteral("Budi"));
    QCOMPARE(stored.value("branch").toObject().value("id").toInt(), 3);

    // Nothing stored for the shift: its resto flag decides.
    store->remove(QStringLiteral("active_resto_mode_42"));
    page->openPosTerminalScreen();
    QCOMPARE(requested.last().at(1).toMap().value("mode").toInt(), 1);
}

void TestOwnerPosScreens::shiftPageGetsAUserCopy()
{
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(std::nullopt));
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::ok(ownerSummaryData()));
    const QJsonArray assignments{QJsonObject{{"role", "owner"}, {"branch_id", 1}}};
    SessionContext *own = session(QJsonObject{{"id", 1}}, assignments);
    auto page = openDashboard(own);
    QVERIFY(!page->isShiftOwnerActive());
    QSignalSpy requested(page.get(), &OwnerPosDashboardScreen::pageRequested);
    page->openNewShiftForm();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().at(0).value<Pages::Page>(), Pages::ShiftManagement);
    const QVariantMap props = requested.first().at(1).toMap();
    QVERIFY(!props.value("activeShift").isValid());
    auto *copy = props.value("session").value<SessionContext *>();
    QVERIFY(copy);
    QCOMPARE(copy->userRecord().value("assignments").toArray(), assignments);
    QVERIFY(!own->userRecord().contains("assignments"));
    QVERIFY(requested.first().at(2).toBool());

    // A user with "roles" goes unchanged.
    auto withRoles = openDashboard(session(QJsonObject{{"id", 1}, {"roles", QJsonArray{"owner"}}}, assignments));
    QSignalSpy rolesRequested(withRoles.get(), &OwnerPosDashboardScreen::pageRequested);
    withRoles->openShiftManagementScreen();
    auto *rolesCopy = rolesRequested.first().at(1).toMap().value("session").value<SessionContext *>();
    QVERIFY(!rolesCopy->userRecord().contains("assignments"));
}

void TestOwnerPosScreens::generationPostsTheRight()
{
    TestStore store;
    int lists = 0;
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&lists](const RecordedRequest &) {
        return ++lists == 1 ? pinList({}) : pinList({activePin(5, "AB12CD")});
    });
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"),
              FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"pin", "AB12CD"}}}}));
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QVERIFY(page->pins().isEmpty());
    QCOMPARE(page->selectedPermissionCode(), QStringLiteral("pos.open_session"));
    page->setSelectedPermissionCode(page->permissionOptions().at(1).toMap().value("code").toString());
    QCOMPARE(page->getPermissionName(page->selectedPermissionCode()), QStringLiteral("Batalkan Transaksi (Void)"));

    QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
    QSignalSpy success(page.get(), &OwnerPosPinScreen::successShown);
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    page->generatePin();
    QVERIFY(page->isGenerating());
    QVERIFY(ended.wait(testwait::ms(5000)));
    QCOMPARE(server.requests("POST", QStringLiteral("/owner/pos-pins/generate")).first().json,
             QJsonValue(QJsonObject{{"permission_code", "pos.void"}}));
    QCOMPARE(page->generatedPin(), QStringLiteral("AB12CD"));
    QCOMPARE(success.first().first().toString(), QStringLiteral("PIN Otorisasi Berhasil Dibuat!"));
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(page->pins().size(), 1);
    QCOMPARE(page->selectedPermissionCode(), QStringLiteral("pos.void")); // kept for the next one

    page->copyGeneratedPin();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AB12CD"));
    QCOMPARE(success.last().first().toString(), QStringLiteral("PIN berhasil disalin ke clipboard!"));
}

void TestOwnerPosScreens::generationOutcomes_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("error");     // empty: none
    QTest::addColumn<bool>("success");
    const QString network = QStringLiteral("Kesalahan jaringan. Gagal memproses data.");
    QTest::newRow("200 with status true") << FakeResponse::ok(QJsonObject{{"pin", "AB12CD"}}, "OK") << "OK" << false;
    QTest::newRow("200 without message")
        << FakeResponse::json(200, QJsonObject{{"status", true}, {"data", QJsonObject{{"pin", "X"}}}}) << "Gagal membuat PIN." << false;
    QTest::newRow("201 without data") << FakeResponse::json(201, QJsonObject{{"status", true}}) << network << false;
    QTest::newRow("201 without pin") << FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{}}}) << "" << true;
    QTest::newRow("201 status false") << FakeResponse::json(201, QJsonObject{{"status", false}, {"message", "Kuota habis"}})
                                      << "Kuota habis" << false;
    QTest::newRow("html") << FakeResponse::html(400) << network << false;
    // Sent, and no answer before the deadline: the list shows whether the PIN exists.
    QTest::newRow("time-out") << FakeResponse::hanging()
                              << "Jawaban server tidak diterima. PIN mungkin sudah dibuat; daftar PIN dimuat ulang." << false;
    // A proxy's error page or the server's 500: no refusal, the list decides as for a lost answer.
    QTest::newRow("502 page") << FakeResponse::html(502)
                              << "Jawaban server tidak diterima. PIN mungkin sudah dibuat; daftar PIN dimuat ulang." << false;
    QTest::newRow("500") << FakeResponse::fail(500, "Server Error")
                         << "Jawaban server tidak diterima. PIN mungkin sudah dibuat; daftar PIN dimuat ulang." << false;
}

void TestOwnerPosScreens::generationOutcomes()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, error);
    QFETCH(bool, success);
    TestStore store;
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({}));
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"), answer);
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    // Only a generation meant to hang gives up soon; the list read after it has the full deadline.
    std::optional<ShortDeadline> lost;
    if (answer.hang)
        lost.emplace(server, &Timing::ownerReports, testwait::ms(400), "POST", QStringLiteral("/owner/pos-pins/generate"));
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
    QSignalSpy errors(page.get(), &OwnerPosPinScreen::errorShown);
    QSignalSpy successes(page.get(), &OwnerPosPinScreen::successShown);
    page->generatePin();
    QVERIFY(ended.wait(testwait::ms(5000)));
    QVERIFY(!page->isGenerating());
    QCOMPARE(page->generatedPin(), QString()); // no result card in any of these
    QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(errors.first().first().toString(), error);
    QCOMPARE(successes.size(), success ? 1 : 0);
    const bool unknown = error.startsWith(QStringLiteral("Jawaban server tidak diterima"));
    QTRY_COMPARE_WITH_TIMEOUT(server.count("GET", QStringLiteral("/owner/pos-pins")), success || unknown ? 2 : 1, 5000);
}

void TestOwnerPosScreens::revokeSendsDeleteAndReloads()
{
    TestStore store;
    int lists = 0;
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&lists](const RecordedRequest &) {
        QJsonObject row = activePin(5, "AB12CD");
        if (++lists > 1)
            row.insert("status", "revoked");
        return pinList({row});
    });
    server.on("DELETE", QStringLiteral("/owner/pos-pins/5/revoke"), FakeResponse::ok(QJsonValue()));
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QVERIFY(page->pins().first().active());
    QSignalSpy notice(page.get(), &OwnerPosPinScreen::noticeShown);
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    const QVariantMap before = page->pinList().first().toMap();
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::revocationEnded);
    page->revokePin(page->pins().first().id);
    QVERIFY(ended.wait(testwait::ms(5000)));
    // The reload after it keeps the rows on screen: no spinner in their place.
    QVERIFY(page->isLoading());
    QVERIFY(!page->listLoading());
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(server.count("DELETE", QStringLiteral("/owner/pos-pins/5/revoke")), 1);
    QCOMPARE(notice.first().first().toString(), QStringLiteral("PIN Berhasil Dinonaktifkan."));
    QVERIFY(!page->pins().first().active());
    // Shown as it was, greyed "Dicabut" with the PIN masked, until a reload by hand.
    QVariantMap shown = page->pinList().first().toMap();
    QCOMPARE(shown.value("revoked").toBool(), true);
    QCOMPARE(shown.value("active").toBool(), false);
    QCOMPARE(shown.value("statusLabel").toString(), QStringLiteral("Dicabut"));
    QCOMPARE(shown.value("pinText").toString(), QString(6, QChar(0x2022)));
    QCOMPARE(shown.value("detailLine"), before.value("detailLine"));
    page->fetchPins();
    QVERIFY(page->listLoading());
    QVERIFY(loaded.wait(testwait::ms(5000)));
    shown = page->pinList().first().toMap();
    QCOMPARE(shown.value("revoked").toBool(), false);
    QCOMPARE(shown.value("statusLabel").toString(), QStringLiteral("Kadaluwarsa"));
}

void TestOwnerPosScreens::revokeFailures_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused with message") << FakeResponse::fail(422, "PIN sudah tidak aktif.") << "PIN sudah tidak aktif.";
    QTest::newRow("refused without") << FakeResponse::json(200, QJsonObject{{"status", false}}) << "Gagal menonaktifkan PIN.";
    QTest::newRow("html") << FakeResponse::html(400) << "Kesalahan jaringan. Gagal memproses data.";
    QTest::newRow("time-out") << FakeResponse::hanging()
                              << "Jawaban server tidak diterima. PIN mungkin sudah dinonaktifkan; daftar PIN dimuat ulang.";
}

void TestOwnerPosScreens::revokeFailures()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, error);
    TestStore store;
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({activePin(5, "AB12CD")}));
    server.on("DELETE", QStringLiteral("/owner/pos-pins/5/revoke"), answer);
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    std::optional<ShortDeadline> lost; // the list read after it has the full deadline
    if (answer.hang)
        lost.emplace(server, &Timing::ownerReports, testwait::ms(400), "DELETE", QStringLiteral("/owner/pos-pins/5/revoke"));
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::revocationEnded);
    QSignalSpy errors(page.get(), &OwnerPosPinScreen::errorShown);
    page->revokePin(5);
    QVERIFY(ended.wait(testwait::ms(5000)));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), error);
    // Without an answer the list is read again to show what the server holds.
    const bool unknown = error.startsWith(QStringLiteral("Jawaban server tidak diterima"));
    QTRY_COMPARE_WITH_TIMEOUT(server.count("GET", QStringLiteral("/owner/pos-pins")), unknown ? 2 : 1, 5000);
    QVERIFY(waitClientIdle());
    QVERIFY(page->pins().first().active());
}

void TestOwnerPosScreens::listFailuresKeepRows_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("error");
    const QString network = QStringLiteral("Kesalahan jaringan. Gagal mengambil data.");
    QTest::newRow("refused with message") << FakeResponse::fail(403, "Akses ditolak") << "Akses ditolak";
    QTest::newRow("refused without") << FakeResponse::json(500, QJsonObject{{"status", false}}) << "Gagal mengambil daftar PIN.";
    QTest::newRow("success without data") << FakeResponse::json(200, QJsonObject{{"status", true}}) << network;
    QTest::newRow("html") << FakeResponse::html(200) << network;
    QTest::newRow("time-out") << FakeResponse::hanging() << network;
}

void TestOwnerPosScreens::listFailuresKeepRows()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, error);
    TestStore store;
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({activePin(5, "AB12CD"), activePin(6, "ZZ99ZZ")}));
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QCOMPARE(page->pins().size(), 2);
    QCOMPARE(page->listText(), QString());
    server.on("GET", QStringLiteral("/owner/pos-pins"), answer);
    std::optional<ShortDeadline> lost; // the first list, read above, had the full deadline
    if (answer.hang)
        lost.emplace(server, &Timing::ownerReports, testwait::ms(400), "GET", QStringLiteral("/owner/pos-pins"));
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    QSignalSpy errors(page.get(), &OwnerPosPinScreen::errorShown);
    page->fetchPins();
    QVERIFY(page->isLoading());
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(!page->isLoading());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), error);
    QCOMPARE(page->pins().size(), 2);
    // The rows stay, said to be the last read.
    QCOMPARE(page->listText(), QStringLiteral("Daftar PIN tidak dapat dimuat ulang; di bawah ini daftar yang terakhir terbaca."));
}

void TestOwnerPosScreens::theListsPlaceNeverSaysNoneUnread_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("text");
    const QString unread = QStringLiteral("Daftar PIN tidak dapat dimuat, jadi belum diketahui PIN apa saja yang ada di "
                                          "server. Tekan \"Perbarui Daftar PIN\" untuk mencoba lagi.");
    QTest::newRow("read, none made") << pinList({}) << QStringLiteral("Belum ada PIN otorisasi yang dibuat.");
    QTest::newRow("time-out") << FakeResponse::hanging() << unread;
    QTest::newRow("refused") << FakeResponse::json(500, QJsonObject{{"status", false}}) << unread;
    QTest::newRow("html") << FakeResponse::html(200) << unread;
}

// The place of the rows says "none" only of a list read empty; a list never read says so.
void TestOwnerPosScreens::theListsPlaceNeverSaysNoneUnread()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, text);
    TestStore store;
    std::optional<ShortDeadline> lost; // the list that is read has the full deadline
    if (answer.hang)
        lost.emplace(server, &Timing::ownerReports, testwait::ms(400), "GET", QStringLiteral("/owner/pos-pins"));
    server.on("GET", QStringLiteral("/owner/pos-pins"), answer);
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QVERIFY(!page->isLoading());
    QCOMPARE(page->listText(), text);
    QCOMPARE(page->generationUnknownText(), QString());
}

void TestOwnerPosScreens::olderListArrivingLastIsDropped()
{
    TestStore store;
    int lists = 0;
    // The list fetched before a revocation comes last: it must not show the PIN active again.
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&lists](const RecordedRequest &) {
        if (++lists == 1)
            return pinList({activePin(5, "AB12CD")}).delayed(testwait::ms(600));
        QJsonObject revoked = activePin(5, "AB12CD");
        revoked.insert("status", "revoked");
        return pinList({revoked});
    });
    auto page = std::make_unique<OwnerPosPinScreen>();
    page->setSession(session(QJsonObject{{"id", 1}}));
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    page->start();
    page->fetchPins();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QTRY_COMPARE_WITH_TIMEOUT(served.size(), 2, 5000);
    QVERIFY(waitClientIdle()); // the older list has reached the page
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(page->pins().size(), 1);
    QVERIFY(!page->pins().first().active());
    QVERIFY(!page->isLoading());
}

void TestOwnerPosScreens::ownerPinOpensACashierShiftOnce()
{
    TestStore store;
    server.loadDemoData();
    const QString ownerToken = login("owner@velko.test", "owner123");
    const QString cashierToken = login("kasir@velko.test", "kasir123");
    QVERIFY(!ownerToken.isEmpty() && !cashierToken.isEmpty());

    auto pins = openPins(session(QJsonObject{{"id", 1}}, {}, ownerToken));
    QSignalSpy ended(pins.get(), &OwnerPosPinScreen::generationEnded);
    QCOMPARE(pins->selectedPermissionCode(), QStringLiteral("pos.open_session"));
    pins->generatePin();
    QVERIFY(ended.wait(testwait::ms(5000)));
    const QString pin = pins->generatedPin();
    QCOMPARE(pin.size(), 6);

    const QJsonObject cashier =
        FakeBusinessServer::demoData().value("users").toArray().at(1).toObject().value("user").toObject();
    const auto openWith = [&](const QString &typed) {
        auto page = std::make_unique<ShiftManagementScreen>();
        page->setSession(session(cashier, cashier["assignments"].toArray(), cashierToken));
        page->start();
        (void)QTest::qWaitFor([&] { return page->selectedBranchId() == std::optional<qint64>(1); }, testwait::ms(5000));
        QSignalSpy asked(page.get(), &ShiftManagementScreen::pinDialogRequested);
        page->openShiftNow();
        if (!asked.wait(testwait::ms(5000)))
            qWarning("no approval asked");
        page->submitPin(typed);
        (void)QTest::qWaitFor([&] { return !page->pinSubmitting(); }, testwait::ms(5000));
        return page;
    };
    auto first = openWith(pin);
    QCOMPARE(first->pinError(), QString());
    QCOMPARE(server.demoShifts().last()["status"].toString(), QStringLiteral("open"));

    QSignalSpy loaded(pins.get(), &OwnerPosPinScreen::pinsLoaded);
    pins->fetchPins();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    const PinRow used = pins->pins().first();
    QCOMPARE(used.statusLabel, QStringLiteral("Terpakai"));
    QCOMPARE(used.detailLine, QStringLiteral("Digunakan oleh: Sari Wulandari"));

    // Closed again, the same PIN does not open a second shift.
    const QString closePath = QStringLiteral("/shifts/") + QString::number(server.demoShifts().last()["id"].toInteger())
                              + QStringLiteral("/close");
    QCOMPARE(QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), closePath, cashierToken,
                                                           QJsonObject{{"close_cash", 100000}})).status, 200);
    auto second = openWith(pin);
    QCOMPARE(second->pinError(), QStringLiteral("PIN otorisasi tidak valid atau sudah digunakan."));
    // Nor does the seeded expired one, nor a revoked one.
    QCOMPARE(openWith(QStringLiteral("H4ZP9C"))->pinError(), QStringLiteral("PIN otorisasi tidak valid atau sudah digunakan."));
    pins->generatePin();
    QVERIFY(ended.wait(testwait::ms(5000)));
    const QString revoked = pins->generatedPin();
    QVERIFY(loaded.wait(testwait::ms(5000))); // the list after the generation, newest first
    QCOMPARE(pins->pins().first().pinText, revoked);
    QSignalSpy revocation(pins.get(), &OwnerPosPinScreen::revocationEnded);
    pins->revokePin(pins->pins().first().id);
    QVERIFY(revocation.wait(testwait::ms(5000)));
    QCOMPARE(openWith(revoked)->pinError(), QStringLiteral("PIN otorisasi tidak valid atau sudah digunakan."));
}

void TestOwnerPosScreens::pinWritesWithoutAnswerHappenOnce_data()
{
    QTest::addColumn<bool>("revoke"); // else a generation
    QTest::addColumn<bool>("late");   // else the answer is lost after the work
    QTest::newRow("generation, answer lost") << false << false;
    QTest::newRow("generation, answer after the deadline") << false << true;
    QTest::newRow("revocation, answer lost") << true << false;
    QTest::newRow("revocation, answer after the deadline") << true << true;
}

// The server did the work, its answer never came: the page says so, reads the list and shows
// what the server holds; nothing is sent a second time.
void TestOwnerPosScreens::pinWritesWithoutAnswerHappenOnce()
{
    QFETCH(bool, revoke);
    QFETCH(bool, late);
    TestStore store;
    server.loadDemoData();
    auto page = openPins(session(QJsonObject{{"id", 1}}, {}, login("owner@velko.test", "owner123")));
    qint64 revoked = 0;
    if (revoke) {
        QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
        QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
        page->generatePin();
        QVERIFY(ended.wait(testwait::ms(5000)));
        QVERIFY(loaded.wait(testwait::ms(5000)));
        revoked = page->pins().first().id;
    }
    const int pinsBefore = server.demoPosPins().size();
    const QByteArray method = revoke ? "DELETE" : "POST";
    const QString path = revoke ? QStringLiteral("/owner/pos-pins/%1/revoke").arg(revoked)
                                : QStringLiteral("/owner/pos-pins/generate");
    if (late)
        server.answerLateAfterWork(method, path, testwait::ms(900));
    else
        server.dropAnswersAfterWork(method, path);
    ShortDeadline lost(server, &Timing::ownerReports, testwait::ms(400), method, path); // the list after it: full
    QSignalSpy errors(page.get(), &OwnerPosPinScreen::errorShown);
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    if (revoke)
        page->revokePin(revoked);
    else
        page->generatePin();
    QVERIFY(loaded.wait(testwait::ms(8000)));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(),
             revoke ? QStringLiteral("Jawaban server tidak diterima. PIN mungkin sudah dinonaktifkan; daftar PIN dimuat ulang.")
                    : QStringLiteral("Jawaban server tidak diterima. PIN mungkin sudah dibuat; daftar PIN dimuat ulang."));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count(method, path), 1);
    QCOMPARE(server.handled(method, path), 1);
    if (revoke) {
        QCOMPARE(server.demoPosPins().size(), pinsBefore);
        QCOMPARE(page->pins().first().id, revoked);
        QVERIFY(!page->pins().first().active());
        QCOMPARE(page->generatedPin(), QString()); // the card follows the list
    } else {
        // One PIN made, and the list shows it as the one new PIN for that right: the generation
        // is settled and its PIN offered.
        QCOMPARE(server.demoPosPins().size(), pinsBefore + 1);
        const QString made = server.demoPosPins().last()["pin_code"].toString();
        QCOMPARE(page->pins().first().pinText, made);
        QVERIFY(page->pins().first().active());
        QCOMPARE(page->generatedPin(), made);
        QVERIFY(!page->generationUnknown());
    }
}

// A second tap on a PIN's revoke button while its DELETE runs sends nothing.
void TestOwnerPosScreens::aRevocationRunsOnce()
{
    TestStore store;
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({activePin(5, "AB12CD"), activePin(6, "ZZ99ZZ")}));
    server.on("DELETE", QStringLiteral("/owner/pos-pins/5/revoke"), FakeResponse::ok(QJsonValue()).delayed(testwait::ms(300)));
    server.on("DELETE", QStringLiteral("/owner/pos-pins/6/revoke"), FakeResponse::ok(QJsonValue()));
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::revocationEnded);
    page->revokePin(5);
    QVERIFY(page->isRevoking(5));
    QCOMPARE(page->revokingIds(), QVariantList{qint64(5)});
    page->revokePin(5);
    page->revokePin(6); // another PIN is not held by it
    QTRY_COMPARE(ended.size(), 2);
    QVERIFY(!page->isRevoking(5));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("DELETE", QStringLiteral("/owner/pos-pins/5/revoke")), 1);
    QCOMPARE(server.count("DELETE", QStringLiteral("/owner/pos-pins/6/revoke")), 1);
}

void TestOwnerPosScreens::aSettledGenerationsKeyIsNeverSentAgain_data()
{
    QTest::addColumn<int>("newRows"); // new active PINs for the right in the list read afterwards
    QTest::addColumn<QString>("card");
    QTest::newRow("made") << 1 << "NEW111";
    QTest::newRow("not made") << 0 << "";
    QTest::newRow("two look-alikes") << 2 << "";
}

// A generation whose answer was lost, on a server that ignores the key: a press while it is
// unknown only reads the list, which settles it (one new PIN for that right: made, shown;
// several: the list shows them; none, read late enough: not made). None read too early is no
// verdict: the server may still make it. The next deliberate generation is a new write with a
// new key; the lost one's body never goes out again by itself.
void TestOwnerPosScreens::aSettledGenerationsKeyIsNeverSentAgain()
{
    QFETCH(int, newRows);
    QFETCH(QString, card);
    TestStore store;
    server.setKeyMemory(false);
    int lists = 0;
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&lists, newRows](const RecordedRequest &) {
        ++lists;
        if (lists == 2)
            return FakeResponse::fail(503, "Server sibuk");
        QJsonArray rows{QJsonObject{{"id", 1}, {"pin_code", "OLD000"}, {"status", "active"}, {"permission_code", "pos.open_session"}},
                        activePin(2, "VOID22")}; // another right
        if (lists > 2)
            for (int i = 0; i < newRows; ++i)
                rows.append(QJsonObject{{"id", 10 + i}, {"pin_code", i == 0 ? "NEW111" : "NEW222"}, {"status", "active"},
                                        {"permission_code", "pos.open_session"}});
        return pinList(rows);
    });
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"), FakeResponse::hanging());
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    QSignalSpy notices(page.get(), &OwnerPosPinScreen::noticeShown);
    ShortDeadline lost(server, &Timing::ownerReports, testwait::ms(400), "POST", QStringLiteral("/owner/pos-pins/generate"));
    page->generatePin();
    QVERIFY(ended.wait(testwait::ms(5000)));
    QTRY_COMPARE(loaded.size(), 1); // the read after it failed: still unknown
    QVERIFY(page->generationUnknown());
    // Pressed again: the list is read, nothing is sent.
    page->generatePin();
    QTRY_COMPARE(ended.size(), 2);
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(page->generationUnknown(), newRows == 0);
    QCOMPARE(page->generatedPin(), card);
    const auto sent = server.requests("POST", QStringLiteral("/owner/pos-pins/generate"));
    QCOMPARE(sent.size(), 1);
    if (newRows == 0) {
        QVERIFY(!notices.isEmpty());
        QVERIFY2(notices.last().first().toString().startsWith(QStringLiteral("PIN baru belum tercatat di server")),
                 qPrintable(notices.last().first().toString()));
        // Read again once a look may tell: not made, settled; still nothing sent.
        Clock::setFixed(QDateTime::currentDateTime().addMSecs(timing().resendAfter + 1000));
        page->generatePin();
        QTRY_COMPARE(ended.size(), 3);
        Clock::setFixed({});
        QVERIFY(!page->generationUnknown());
        QCOMPARE(notices.last().first().toString(),
                 QStringLiteral("PIN belum dibuat oleh server. Tekan \"Generate PIN Otorisasi\" untuk membuat PIN."));
        QCOMPARE(server.count("POST", QStringLiteral("/owner/pos-pins/generate")), 1);
    }

    server.on("POST", QStringLiteral("/owner/pos-pins/generate"),
              FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"pin", "NEW333"}}}}));
    const int before = ended.size();
    page->generatePin();
    QTRY_COMPARE(ended.size(), before + 1);
    const auto again = server.requests("POST", QStringLiteral("/owner/pos-pins/generate"));
    QCOMPARE(again.size(), 2);
    QVERIFY(again.last().header("Idempotency-Key") != sent.first().header("Idempotency-Key"));
    QCOMPARE(again.last().json, sent.first().json);
    // The list read after it ends here: read during the next row, it would count as that row's.
    QVERIFY(waitClientIdle(QStringLiteral("/owner/pos-pins")));
}

void TestOwnerPosScreens::aLostGenerationOutlivesItsPage_data()
{
    QTest::addColumn<bool>("made"); // the server made the PIN after all, listed on the next page
    QTest::newRow("made") << true;
    QTest::newRow("not made") << false;
}

// A generation whose answer never came outlives its page: the page opened again (as after a
// restart) settles it from its first list, with the PINs listed before the send kept with it,
// and its press only reads until a look begun late enough found nothing. No second PIN is asked
// for with a new key before then.
void TestOwnerPosScreens::aLostGenerationOutlivesItsPage()
{
    QFETCH(bool, made);
    TestStore store;
    server.setKeyMemory(false);
    bool listNew = false;
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&listNew](const RecordedRequest &) {
        QJsonArray rows{QJsonObject{{"id", 1}, {"pin_code", "OLD000"}, {"status", "active"}, {"permission_code", "pos.open_session"}}};
        if (listNew)
            rows.prepend(QJsonObject{{"id", 9}, {"pin_code", "NEW999"}, {"status", "active"}, {"permission_code", "pos.open_session"}});
        return pinList(rows);
    });
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"), FakeResponse::hanging());
    SessionContext *owner = session(QJsonObject{{"id", 1}});
    auto page = pinsWithGenerationLost(owner);
    QVERIFY(page);
    const QList<PendingWrite> kept = PendingWrites(*store).all(QStringLiteral("pin_generate"));
    QCOMPARE(kept.size(), 1);
    page.reset();

    listNew = made;
    // The page settles the kept generation from its first list: heard from its start.
    page = std::make_unique<OwnerPosPinScreen>();
    page->setSession(owner);
    QSignalSpy notices(page.get(), &OwnerPosPinScreen::noticeShown);
    QSignalSpy again(page.get(), &OwnerPosPinScreen::generationEnded);
    QSignalSpy listed(page.get(), &OwnerPosPinScreen::pinsLoaded);
    page->start();
    QVERIFY(listed.wait(testwait::ms(8000)));
    QTRY_VERIFY(!page->isLoading());
    if (made) {
        // A look since the send found it missing: the new PIN is named, not taken alone.
        QVERIFY(!page->generationUnknown());
        QCOMPARE(page->generatedPin(), QString());
        QVERIFY2(notices.last().first().toString().startsWith(QStringLiteral("PIN baru NEW999 untuk hak ini ada di daftar")),
                 qPrintable(notices.last().first().toString()));
    } else {
        QVERIFY(page->generationUnknown());
        page->generatePin(); // too early: a read, nothing sent
        QTRY_COMPARE(again.size(), 1);
        QVERIFY(page->generationUnknown());
        Clock::setFixed(kept.first().sentAt.toLocalTime().addMSecs(timing().resendAfter + 1000));
        page->generatePin();
        QTRY_COMPARE(again.size(), 2);
        Clock::setFixed({});
        QVERIFY(!page->generationUnknown());
        QCOMPARE(notices.last().first().toString(), kNotMade);
    }
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/owner/pos-pins/generate")), 1);
    QVERIFY(PendingWrites(*store).all().isEmpty());
}

void TestOwnerPosScreens::aNewPinIsTakenAloneOnlyByAFairLook_data()
{
    QTest::addColumn<QString>("how");    // "lost" after the work, "slow" store, "other": another's PIN
    QTest::addColumn<int>("maker");      // the new row's "created_by"; 0: none given
    QTest::addColumn<bool>("restart");   // the program restarted between the send and the look
    QTest::addColumn<QString>("reason"); // why the owner is asked; empty: taken alone
    const QString missed = QStringLiteral("pemeriksaan sebelumnya belum menemukannya");
    QTest::newRow("lost after the work") << "lost" << 0 << false << "";
    QTest::newRow("lost after the work, made by this owner") << "lost" << 1 << false << "";
    QTest::newRow("lost after the work, made by another user") << "lost" << 7 << false << "tercatat dibuat oleh pengguna lain";
    for (const bool restart : {false, true}) {
        const char *when = restart ? "restart before the look" : "same run";
        QTest::addRow("slow store, %s", when) << "slow" << 0 << restart << missed;
        QTest::addRow("another's PIN after a look found none, %s", when) << "other" << 0 << restart << missed;
    }
}

// A new PIN of the right asked for, listed after a generation whose answer never came, is taken
// as its PIN alone only when the list before the send was read, no look since found it missing
// and it names no other maker; else the owner is shown it to check. A restart between the send
// and the look changes none of it. Never a second generation, on a server that keeps no key.
void TestOwnerPosScreens::aNewPinIsTakenAloneOnlyByAFairLook()
{
    QFETCH(QString, how);
    QFETCH(int, maker);
    QFETCH(bool, restart);
    QFETCH(QString, reason);
    TestStore store;
    server.setKeyMemory(false);
    bool listNew = false;
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&listNew, maker](const RecordedRequest &) {
        QJsonArray rows{QJsonObject{{"id", 1}, {"pin_code", "OLD000"}, {"status", "active"}, {"permission_code", "pos.open_session"}}};
        QJsonObject made{{"id", 9}, {"pin_code", "NEW999"}, {"status", "active"}, {"permission_code", "pos.open_session"}};
        if (maker)
            made.insert("created_by", maker);
        if (listNew)
            rows.prepend(made);
        return pinList(rows);
    });
    const QString path = QStringLiteral("/owner/pos-pins/generate");
    if (how == "other") {
        server.on("POST", path, FakeResponse::hanging());
    } else {
        server.on("POST", path, [&listNew](const RecordedRequest &) {
            listNew = true;
            return FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"pin", "NEW999"}}}});
        });
    }
    if (how == "lost")
        server.dropAnswersAfterWork("POST", path);
    else if (how == "slow")
        server.holdThenWork("POST", path, testwait::ms(2500));
    SessionContext *owner = session(QJsonObject{{"id", 1}});
    auto page = openPins(owner);
    auto notices = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::noticeShown);
    auto ended = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::generationEnded);
    ShortDeadline lost(server, &Timing::ownerReports, testwait::ms(400), "POST", path); // the lists: full
    page->generatePin();
    QVERIFY(ended->wait(testwait::ms(5000)));
    QTRY_VERIFY(!page->isLoading()); // the list read after the lost answer
    if (how != "lost") {
        QVERIFY(page->generationUnknown()); // read before the server was done: no verdict
        if (restart) {
            restartPins(owner, page, notices, ended);
            if (QTest::currentTestFailed())
                return;
        }
        if (how == "slow")
            QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, testwait::ms(8000));
        else
            listNew = true;
        page->generatePin(); // a read
        QVERIFY(ended->wait(testwait::ms(5000)));
    }
    QVERIFY(waitClientIdle(QStringLiteral("/owner/pos-pins")));
    QCOMPARE(server.count("POST", path), 1);
    QVERIFY(!page->generationUnknown());
    QVERIFY(PendingWrites(*store).all().isEmpty());
    if (reason.isEmpty()) {
        QCOMPARE(page->generatedPin(), QStringLiteral("NEW999"));
        return;
    }
    QCOMPARE(page->generatedPin(), QString());
    QVERIFY(!notices->isEmpty());
    const QString said = notices->last().first().toString();
    QVERIFY2(said.startsWith(QStringLiteral("PIN baru NEW999 untuk hak ini ada di daftar")) && said.contains(reason),
             qPrintable(said));
}

void TestOwnerPosScreens::clockStepNeverHastensNorStallsTheVerdict_data()
{
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("duringLook"); // stepped while the due list is on its way
    QTest::addColumn<bool>("restart");    // the page made again over the same store after the step
    for (const WallClockStep::Case &c : WallClockStep::cases())
        for (const bool restart : {false, true})
            QTest::addRow("%s%s", c.name, restart ? ", restart" : "") << c.ms << c.duringLook << restart;
}

// The wall clock steps after a generation whose answer never came went out: a press at once only
// reads the list and says the server may still be at work, however far forward it went; once the
// wait has passed on the clock that does not step, the list read then tells that no PIN was made,
// however far back it went. A restart of the same boot changes none of it. Never a second
// generation.
void TestOwnerPosScreens::clockStepNeverHastensNorStallsTheVerdict()
{
    QFETCH(qint64, stepMs);
    QFETCH(bool, duringLook);
    QFETCH(bool, restart);
    TestStore store;
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList(QJsonArray{activePin(1, "OLD000")}));
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"), FakeResponse::hanging());
    SessionContext *owner = session(QJsonObject{{"id", 1}});
    auto page = openPins(owner);
    auto ended = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::generationEnded);
    auto notices = std::make_unique<QSignalSpy>(page.get(), &OwnerPosPinScreen::noticeShown);
    ShortDeadline lost(server, &Timing::ownerReports, 400, "POST", QStringLiteral("/owner/pos-pins/generate"));
    page->generatePin();
    QVERIFY(ended->wait(testwait::ms(5000)));
    QTRY_VERIFY(!page->isLoading());
    QVERIFY(page->generationUnknown());

    WallClockStep step(server, stepMs);
    if (!duringLook)
        step.now();
    if (restart) {
        restartPins(owner, page, notices, ended); // its first list is no verdict either
        if (QTest::currentTestFailed())
            return;
    }
    const int pressed = int(ended->size()); // the presses before, on this page
    notices->clear();
    page->generatePin(); // at once: a read, nothing sent
    QTRY_COMPARE(ended->size(), pressed + 1);
    QTRY_VERIFY(!page->isLoading());
    QVERIFY(page->generationUnknown());
    QVERIFY(!notices->isEmpty());
    QVERIFY2(notices->last().first().toString().startsWith(QStringLiteral("PIN baru belum tercatat di server")),
             qPrintable(notices->last().first().toString()));

    WallClockStep::letTheWaitPass();
    if (duringLook)
        step.onNextRequest("GET", QStringLiteral("/owner/pos-pins"));
    page->generatePin();
    QTRY_COMPARE(ended->size(), pressed + 2);
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(step.steps(), 1);
    QVERIFY(!page->generationUnknown());
    QCOMPARE(notices->last().first().toString(), kNotMade);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/owner/pos-pins/generate")), 1);
    QVERIFY(PendingWrites(*store).all().isEmpty());
}

// A slow server holds the generation past the page's deadline and makes the PIN only then: the
// list read at once shows none, yet no second PIN is asked for however often the owner presses
// before a look may tell; once made, the list gives it. One PIN.
void TestOwnerPosScreens::generationHeldPastTheDeadlineMakesOnePin()
{
    TestStore store;
    server.loadDemoData();
    server.setKeyMemory(false);
    auto page = openPins(session(QJsonObject{{"id", 1}}, {}, login("owner@velko.test", "owner123")));
    const int pinsBefore = server.demoPosPins().size();
    const QString path = QStringLiteral("/owner/pos-pins/generate");
    server.holdThenWork("POST", path, testwait::ms(1500));
    ShortDeadline lost(server, &Timing::ownerReports, testwait::ms(400), "POST", path); // the lists: full
    QSignalSpy ended(page.get(), &OwnerPosPinScreen::generationEnded);
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    QSignalSpy notices(page.get(), &OwnerPosPinScreen::noticeShown);
    page->generatePin();
    QVERIFY(ended.wait(testwait::ms(5000)));
    QTRY_COMPARE(loaded.size(), 1);
    QVERIFY(page->generationUnknown());
    QVERIFY(notices.last().first().toString().startsWith(QStringLiteral("PIN baru belum tercatat di server")));
    page->generatePin(); // before the server is done: a read, nothing sent
    QTRY_COMPARE(ended.size(), 2);
    QVERIFY(page->generationUnknown());
    QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, 5000); // the held generation lands
    page->generatePin();
    QTRY_COMPARE(ended.size(), 3);
    QVERIFY(!page->generationUnknown());
    const QString made = server.demoPosPins().last()["pin_code"].toString();
    // Listed only after looks found it missing: named for the owner to check, not taken alone.
    QCOMPARE(page->generatedPin(), QString());
    QVERIFY(notices.last().first().toString().startsWith(QStringLiteral("PIN baru ") + made));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(server.demoPosPins().size(), pinsBefore + 1);
}

void TestOwnerPosScreens::aFailedLookNamesTheKeptGeneration_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("head");
    QTest::newRow("time-out") << FakeResponse::hanging() << QStringLiteral("Kesalahan jaringan. Gagal mengambil data.");
    QTest::newRow("refused") << FakeResponse::json(500, QJsonObject{{"status", false}})
                             << QStringLiteral("Gagal mengambil daftar PIN.");
}

// A list that cannot be read while a generation of unknown outcome is kept (the page reopened, as
// after a restart): the page names that generation and what happens next, and its press still
// only reads.
void TestOwnerPosScreens::aFailedLookNamesTheKeptGeneration()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, head);
    const QString path = QStringLiteral("/owner/pos-pins/generate");
    server.on("POST", path, FakeResponse::hanging());
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({activePin(5, "AB12CD")}));
    TestStore store;
    SessionContext *owner = session(QJsonObject{{"id", 1}});
    auto page = pinsWithGenerationLost(owner);
    QVERIFY(page);
    const PendingWrite kept = PendingWrites(*store).all(QStringLiteral("pin_generate")).value(0);
    QVERIFY(!kept.what.isEmpty());
    page.reset();

    server.on("GET", QStringLiteral("/owner/pos-pins"), answer);
    // The two lists meant to hang give up soon; the one read late enough has the full deadline.
    std::optional<ShortDeadline> lost;
    if (answer.hang)
        lost.emplace(server, &Timing::ownerReports, testwait::ms(400), "GET", QStringLiteral("/owner/pos-pins"), 2);
    page = std::make_unique<OwnerPosPinScreen>();
    page->setSession(owner);
    QSignalSpy errors(page.get(), &OwnerPosPinScreen::errorShown);
    QSignalSpy listed(page.get(), &OwnerPosPinScreen::pinsLoaded);
    page->start();
    QVERIFY(listed.wait(testwait::ms(8000)));
    QVERIFY(page->generationUnknown());
    // On the page itself, past the snack bar: the list was not read (never "no PIN yet"), and
    // which request may have made a PIN, asked when.
    const QString asked = QStringLiteral("Permintaan ") + kept.what + QStringLiteral(" yang dikirim pukul ")
                          + kept.sentAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    QVERIFY2(page->listText().startsWith(QStringLiteral("Daftar PIN tidak dapat dimuat,")), qPrintable(page->listText()));
    QVERIFY2(page->generationUnknownText().startsWith(asked + QStringLiteral(" belum pasti")),
             qPrintable(page->generationUnknownText()));
    QVERIFY(page->generationUnknownText().contains(QStringLiteral("PIN itu mungkin sudah dibuat")));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(),
             head + QStringLiteral(" Permintaan ") + kept.what + QStringLiteral(" yang dikirim pukul ")
                 + kept.sentAt.toLocalTime().toString(QStringLiteral("HH:mm"))
                 + QStringLiteral(" belum pasti: PIN itu mungkin sudah dibuat. Tidak ada PIN baru yang dibuat sebelum "
                                  "daftar PIN terbaca; tekan \"Perbarui Daftar PIN\" atau \"Generate PIN Otorisasi\" "
                                  "untuk memeriksanya lagi."));
    QSignalSpy again(page.get(), &OwnerPosPinScreen::generationEnded);
    page->generatePin(); // a read that fails again: nothing sent
    QVERIFY(again.wait(testwait::ms(5000)));
    QCOMPARE(errors.size(), 2);
    QVERIFY(page->generationUnknown());
    QVERIFY(page->generationUnknownText().startsWith(asked));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(PendingWrites(*store).all().size(), 1);

    // A list read late enough without a new PIN settles it: named no more.
    server.on("GET", QStringLiteral("/owner/pos-pins"), pinList({activePin(5, "AB12CD")}));
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    Clock::setFixed(kept.sentAt.toLocalTime().addMSecs(timing().resendAfter + 1000));
    page->fetchPins();
    QVERIFY(listed.wait(testwait::ms(5000)));
    QVERIFY(!page->generationUnknown());
    QCOMPARE(page->generationUnknownText(), QString());
    QCOMPARE(page->listText(), QString());
    QVERIFY(PendingWrites(*store).all().isEmpty());
}

void TestOwnerPosScreens::theResultCardFollowsTheList_data()
{
    QTest::addColumn<QString>("after"); // what the list shows of the generated PIN afterwards
    QTest::newRow("revoked here") << "revoke";
    QTest::newRow("used") << "used";
    QTest::newRow("gone") << "gone";
    QTest::newRow("still active") << "active";
}

// The green card offers the generated PIN only while the list shows it active.
void TestOwnerPosScreens::theResultCardFollowsTheList()
{
    QFETCH(QString, after);
    TestStore store;
    QString state = QStringLiteral("none");
    server.on("GET", QStringLiteral("/owner/pos-pins"), [&state](const RecordedRequest &) {
        if (state == QLatin1String("none"))
            return pinList({});
        QJsonObject row = activePin(5, "AB12CD");
        if (state == QLatin1String("gone"))
            return pinList({activePin(6, "ZZ99ZZ")});
        if (state != QLatin1String("active"))
            row.insert("status", state == QLatin1String("revoke") ? "revoked" : "used");
        return pinList({row});
    });
    server.on("POST", QStringLiteral("/owner/pos-pins/generate"),
              FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"pin", "AB12CD"}}}}));
    server.on("DELETE", QStringLiteral("/owner/pos-pins/5/revoke"), FakeResponse::ok(QJsonValue()));
    auto page = openPins(session(QJsonObject{{"id", 1}}));
    QSignalSpy loaded(page.get(), &OwnerPosPinScreen::pinsLoaded);
    state = QStringLiteral("active");
    page->generatePin();
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(page->generatedPin(), QStringLiteral("AB12CD"));
    state = after;
    QSignalSpy revoked(page.get(), &OwnerPosPinScreen::revocationEnded);
    if (after == QLatin1String("revoke")) {
        page->revokePin(5);
        QVERIFY(revoked.wait(testwait::ms(5000)));
        // At once, not only after the reload: the card stays greyed with nothing to copy.
        QVERIFY(page->generatedRevoked());
        QSignalSpy copied(page.get(), &OwnerPosPinScreen::successShown);
        page->copyGeneratedPin();
        QCOMPARE(copied.size(), 0);
        QVERIFY(loaded.wait(testwait::ms(5000)));
        QVERIFY(page->generatedRevoked());
        page->fetchPins(); // by hand
    } else {
        page->fetchPins();
    }
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QCOMPARE(page->generatedPin(), after == QLatin1String("active") ? QStringLiteral("AB12CD") : QString());
}

VELKO_TEST_MAIN(TestOwnerPosScreens)
#include "tst_ownerposscreens.moc"
