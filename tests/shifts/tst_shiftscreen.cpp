#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "HomeScreen.h"
#include "KasbonCache.h"
#include "KasbonRecord.h"
#include "KasbonWrites.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShiftManagementScreen.h"
#include "PendingWrites.h"
#include "ResendGate.h"
#include "ShortDeadline.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "WallClockStep.h"

#include <QSignalSpy>
#include <QTimer>

// The shift page against the fake server: opening (with and without a supervisor PIN), the
// active shift's refresh and the blind close.
class TestShiftScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        // Every write here must be right without the server's help.
        server.setKeyMemory(false);
        timing() = Timing{};
        timing().hubRefresh = 60 * 1000; // ticks only where a test asks for them
        setCurrentApiBaseUrl(server.apiBase());
        server.on("GET", QStringLiteral("/owner/dashboard"), FakeResponse::fail(403, QStringLiteral("Forbidden")));
    }
    void cleanup() { sessions.clear(); }

    void openingLandsInTheTerminal();
    void approvalAsksForThePin();
    void refusalIsShown_data();
    void refusalIsShown();
    void badCashSendsNothing_data();
    void badCashSendsNothing();
    void openingWithoutAnswerOpensOnce_data();
    void openingWithoutAnswerOpensOnce();
    void openingLostBeforeTheWorkIsSentAgainOnlyWhenAsked();
    void historyAndBackWaitForTheWrite();
    void ownerIsNotAskedForAPin();
    void branchesFromTheServer();
    void sessionAssignmentsWhenTheRecordHasNone();
    void closeIsBlindAndPostsTheCount();
    void closeRefusals_data();
    void closeRefusals();
    void closeWithoutAnswerClosesOnce_data();
    void closeWithoutAnswerClosesOnce();
    void closeLookFailsThenFindsItClosed();
    void closeLookAsksTheShiftsBranch_data();
    void closeLookAsksTheShiftsBranch();
    void heldPastTheDeadlineHappensOnce_data();
    void heldPastTheDeadlineHappensOnce();
    void closeWaitsForUnsettledWrites();
    void closeSeesKasbonWrites_data();
    void closeSeesKasbonWrites();
    void closeSeesKasbonWritesNeverSent_data();
    void closeSeesKasbonWritesNeverSent();
    void writeKeptAcrossPages_data();
    void writeKeptAcrossPages();
    void clockStepNeverHastensNorStallsTheResend_data();
    void clockStepNeverHastensNorStallsTheResend();
    void openingWithAPinKeepsNoPin_data();
    void openingWithAPinKeepsNoPin();
    void openShiftUnlikeTheOpeningIsAskedAbout_data();
    void openShiftUnlikeTheOpeningIsAskedAbout();
    void branchWriteChangesOnlyBranchId_data();
    void branchWriteChangesOnlyBranchId();
    void staleRefreshIsDropped();
    void pageFollowsTheShiftTheHubRead_data();
    void pageFollowsTheShiftTheHubRead();
    void nothingLeavesAfterThePageIsGone();

private:
    SessionContext *session(const QJsonObject &user, const QJsonArray &assignments = {})
    {
        sessions.emplace_back(std::make_unique<SessionContext>(SessionContext::Values{
            QStringLiteral("1|token"), user, assignments, std::nullopt, server.apiBase()}));
        return sessions.back().get();
    }
    std::unique_ptr<ShiftManagementScreen> openPage(SessionContext *s, const QVariant &shift = {})
    {
        auto page = std::make_unique<ShiftManagementScreen>();
        page->setSession(s);
        page->setActiveShift(shift);
        QSignalSpy served(&server, &FakeBusinessServer::requestServed);
        page->start();
        // The branch list has been asked for (and, with a shift, its detail).
        const int expected = shift.isValid() ? 2 : 1;
        if (!QTest::qWaitFor([&] { return served.size() >= expected; }, testwait::ms(5000)))
            qWarning("the page's first loads did not end");
        if (!QTest::qWaitFor([&] { return !page->isLoading(); }, testwait::ms(5000)))
            qWarning("the page's spinner stayed");
        return page;
    }
    struct ClosePress {
        std::unique_ptr<ShiftManagementScreen> page;
        std::unique_ptr<QSignalSpy> closed;
    };
    // The cashier presses the close of shift 12 with 100 counted; the client is idle after.
    ClosePress pressCloseOf12()
    {
        ClosePress p{openPage(session(cashier()), QVariantMap{{"id", 12}}), nullptr};
        p.closed = std::make_unique<QSignalSpy>(p.page.get(), &ShiftManagementScreen::pageCloseRequested);
        p.page->setCloseCash(QStringLiteral("100"));
        p.page->closeShift();
        if (!waitClientIdle())
            qWarning("the client did not go idle");
        return p;
    }
    // The page closed, the close sent once (it may have closed while the client went idle).
    bool closedOnce(const ClosePress &p)
    {
        return QTest::qWaitFor([&] { return p.closed->count() == 1; }, testwait::ms(5000))
               && server.count("POST", QStringLiteral("/shifts/12/close")) == 1;
    }
    static QJsonObject cashier()
    {
        return QJsonObject{{"id", 2}, {"username", "kasir"}, {"role", "kasir"},
                           {"assignments", QJsonArray{QJsonObject{{"branch_id", 3}, {"branch_name", "Kemang"}}}}};
    }
    RecordedRequest lastOpen() const { return server.requests("POST", QStringLiteral("/shifts/open")).last(); }
    // The demo's cashier signed in, working in branch 3 (no supervisor asked there).
    SessionContext *demoCashier()
    {
        server.loadDemoData();
        server.on("GET", QStringLiteral("/owner/dashboard"), FakeResponse::fail(403, QStringLiteral("Forbidden")));
        auto t = ApiClient::instance().postJson(server.apiBase(), QStringLiteral("/login"), {},
                                                QJsonObject{{"email", "kasir@velko.test"}, {"password", "kasir123"}});
        const ApiResult r = QCoro::waitFor(std::move(t));
        sessions.emplace_back(std::make_unique<SessionContext>(SessionContext::Values{
            r.data().toObject().value("token").toString(), cashier(), {}, std::nullopt, server.apiBase()}));
        return sessions.back().get();
    }
    int openDemoShifts() const
    {
        int open = 0;
        for (const QJsonValue &s : server.demoShifts())
            open += s["status"].toString() == QLatin1String("open");
        return open;
    }
    // The demo cashier's opening, or the close of a demo shift opened for it: the shift handed
    // to the page (none for the opening) and the write's path.
    struct DemoWrite {
        QVariant given;
        QString path;
    };
    DemoWrite demoWrite(bool closing)
    {
        if (!closing)
            return {QVariant(), QStringLiteral("/shifts/open")};
        const QJsonObject shift = server.openDemoShift(QStringLiteral("kasir@velko.test"));
        return {QVariant(shift.toVariantMap()),
                QStringLiteral("/shifts/") + QString::number(shift["id"].toInteger()) + QStringLiteral("/close")};
    }
    // "Buka Shift Sekarang", or "Tutup Shift Sekarang" with a count typed.
    static void pressWrite(ShiftManagementScreen &page, bool closing)
    {
        if (closing) {
            page.setCloseCash(QStringLiteral("250000"));
            page.closeShift();
        } else {
            page.openShiftNow();
        }
    }
    static FakeResponse activeAnswer(const QJsonValue &shift)
    {
        return FakeResponse::ok(QJsonObject{{"has_active_shift", shift.isObject()}, {"shift", shift}});
    }

    FakeBusinessServer server;
    std::vector<std::unique_ptr<SessionContext>> sessions;
};

void TestShiftScreen::openingLandsInTheTerminal()
{
    TestStore store;
    store->setString(SessionKeys::user, QString::fromUtf8(json::compact(cashier())));
    SessionContext *s = session(cashier(), QJsonArray{QJsonObject{{"branch_id", 1}}, QJsonObject{{"branch_id", 3}}});
    server.on("POST", QStringLiteral("/shifts/open"),
              FakeResponse::json(201, QJsonObject{{"status", false}, {"data", QJsonObject{{"id", "77"}, {"resto_mode", "1"}}}}));
    auto page = openPage(s);
    QCOMPARE(page->selectedBranchId(), std::optional<qint64>(3));
    QCOMPARE(page->branchOptionList().size(), 1);

    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    QSignalSpy success(page.get(), &ShiftManagementScreen::successShown);
    page->setOpenCash(QStringLiteral("1.500.000"));
    page->openShiftNow();
    QVERIFY(page->isLoading());
    QVERIFY(terminal.wait(testwait::ms(5000)));
    QCOMPARE(terminal.first().at(0).toLongLong(), 77);
    QCOMPARE(terminal.first().at(1).toInt(), 1); // the server's resto flag wins over the form
    QCOMPARE(done.size(), 1);
    QCOMPARE(success.size(), 1);
    QCOMPARE(success.first().first().toString(), QStringLiteral("Shift berhasil dibuka."));
    QVERIFY(!page->isLoading());

    const RecordedRequest r = lastOpen();
    QCOMPARE(r.queryValue("branch_id"), QStringLiteral("3"));
    QCOMPARE(r.header("x-branch-id"), QByteArray("3"));
    QCOMPARE(r.header("branch_id"), QByteArray("3"));
    QCOMPARE(r.header("authorization"), QByteArray("Bearer 1|token"));
    QVERIFY(!r.header("idempotency-key").isEmpty());
    const QJsonObject body = r.json.toObject();
    QCOMPARE(body, (QJsonObject{{"open_cash", 1500000}, {"resto_mode", 0}, {"branch_id", 3}, {"branchId", 3}}));

    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_77")), std::optional<qint64>(1));
    // The branch is the working one everywhere: the session, the store and the stored user.
    QCOMPARE(s->branchId(), std::optional<qint64>(3));
    QCOMPARE(s->userRecord().value("branch_id").toInteger(), 3);
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(3));
    QCOMPARE(store->getInt(SessionKeys::activeBranchId), std::optional<qint64>(3));
    QCOMPARE(json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject().value("branch_id").toInteger(), 3);
    // The assignment of the chosen branch moved first, in memory and in the store.
    QCOMPARE(s->assignments().first().toObject().value("branch_id").toInteger(), 3);
    QCOMPARE(json::parse(store->getString(SessionKeys::assignments)->toUtf8()).toArray().first()["branch_id"].toInteger(), 3);
}

void TestShiftScreen::approvalAsksForThePin()
{
    TestStore store;
    server.on("POST", QStringLiteral("/shifts/open"), [](const RecordedRequest &r) {
        const QJsonValue pin = r.json.toObject().value("supervisor_pin");
        if (pin.isUndefined())
            return FakeResponse::ok(QJsonObject{{"requires_approval", true}});
        if (pin.toString() != QLatin1String("ABC12X"))
            return FakeResponse::fail(422, QStringLiteral("PIN otorisasi tidak valid."));
        return FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", 8}, {"resto_mode", 0}}}});
    });
    auto page = openPage(session(cashier()));
    page->setRestoMode(1);
    QSignalSpy asked(page.get(), &ShiftManagementScreen::pinDialogRequested);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pinDialogClosed);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    page->openShiftNow();
    QVERIFY(asked.wait(testwait::ms(5000)));
    QVERIFY(!page->isLoading());
    QCOMPARE(done.size(), 0);

    // Refused locally: nothing leaves.
    page->submitPin(QStringLiteral("abc12 "));
    QCOMPARE(page->pinError(), QStringLiteral("PIN harus terdiri dari 6 karakter."));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);

    // The server's refusal stays in the dialog.
    page->submitPin(QStringLiteral("zzzzzz"));
    QVERIFY(page->pinSubmitting());
    QTRY_VERIFY_WITH_TIMEOUT(!page->pinSubmitting(), 5000);
    QCOMPARE(page->pinError(), QStringLiteral("PIN otorisasi tidak valid."));
    QCOMPARE(closed.size(), 0);

    page->submitPin(QStringLiteral(" abc12x"));
    QVERIFY(terminal.wait(testwait::ms(5000)));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(terminal.first().at(0).toLongLong(), 8);
    QCOMPARE(terminal.first().at(1).toInt(), 1); // the form's choice
    QCOMPARE(done.size(), 1);
    const QList<RecordedRequest> posts = server.requests("POST", QStringLiteral("/shifts/open"));
    QCOMPARE(posts.size(), 3);
    QCOMPARE(posts.last().json.toObject().value("supervisor_pin").toString(), QStringLiteral("ABC12X"));
    // Each attempt is a write of its own: a repeat of the first would get its "approval" answer.
    QVERIFY(posts.at(0).header("idempotency-key") != posts.at(2).header("idempotency-key"));
    QVERIFY(posts.at(1).header("idempotency-key") != posts.at(2).header("idempotency-key"));
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_8")), std::optional<qint64>(1));
}

void TestShiftScreen::refusalIsShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("200 status false") << 200 << QByteArray(R"({"status":false,"message":"Shift masih terbuka"})")
                                      << "Shift masih terbuka";
    QTest::newRow("errors general") << 422 << QByteArray(R"({"status":false,"errors":{"general":"Cabang ditutup"}})")
                                    << "Cabang ditutup";
    // A 5xx is no refusal: the outcome is unknown (tested with the lost answers).
    QTest::newRow("nothing said") << 422 << QByteArray("{}") << "Gagal membuka shift.";
    QTest::newRow("not JSON") << 400 << QByteArray("<html>Bad request</html>") << "Jawaban server tidak dapat dibaca.";
    QTest::newRow("data not an object") << 201 << QByteArray(R"({"status":true,"data":[1]})")
                                        << "Kesalahan jaringan saat membuka shift.";
}

void TestShiftScreen::refusalIsShown()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    TestStore store;
    server.on("POST", QStringLiteral("/shifts/open"), FakeResponse::bytes(status, body, "application/json"));
    auto page = openPage(session(cashier()));
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    page->openShiftNow();
    QVERIFY(errors.wait(testwait::ms(5000)));
    QCOMPARE(errors.first().first().toString(), shown);
    QVERIFY(!page->isLoading());
    QCOMPARE(terminal.size(), 0);
    QCOMPARE(done.size(), 0);
}

void TestShiftScreen::badCashSendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("negative") << "-5" << "Jumlah kas awal tidak boleh kurang dari 0.";
    QTest::newRow("blank") << "" << "Jumlah kas awal tidak valid.";
    QTest::newRow("letters") << "abc" << "Jumlah kas awal tidak valid.";
}

void TestShiftScreen::badCashSendsNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestStore store;
    auto page = openPage(session(cashier()));
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    page->setOpenCash(typed);
    page->openShiftNow();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), shown);
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 0);

    // Without any branch there is nothing to open in.
    auto lost = openPage(session(QJsonObject{{"id", 5}}));
    QSignalSpy lostErrors(lost.get(), &ShiftManagementScreen::errorShown);
    lost->openShiftNow();
    QCOMPARE(lostErrors.size(), 1);
    QCOMPARE(lostErrors.first().first().toString(), QStringLiteral("Silakan pilih cabang toko terlebih dahulu."));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 0);
}

// A write the server did, whose answer is lost, late, or an error page (the server's own 500 or
// a proxy's 502/504 after the work: no refusal either).
static void answersLostAfterTheWork()
{
    QTest::addColumn<bool>("late"); // else the answer is lost after the work
    QTest::addColumn<int>("status"); // an error answer after the work; 0: none
    QTest::newRow("answer lost") << false << 0;
    QTest::newRow("answer after the deadline") << true << 0;
    QTest::newRow("500 after the work") << false << 500;
    QTest::newRow("502 after the work") << false << 502;
    QTest::newRow("504 after the work") << false << 504;
}

void TestShiftScreen::openingWithoutAnswerOpensOnce_data()
{
    answersLostAfterTheWork();
}

// The server opened the shift but its answer never came: the page says so, reads the open shift
// and hands over to the terminal for it. One shift, one opening sent.
void TestShiftScreen::openingWithoutAnswerOpensOnce()
{
    QFETCH(bool, late);
    QFETCH(int, status);
    TestStore store;
    auto page = openPage(demoCashier());
    // Only the opening gives up soon; the look after it has the full deadline.
    ShortDeadline lost(server, &Timing::request, 400, "POST", QStringLiteral("/shifts/open"));
    if (status)
        server.failAnswersAfterWork("POST", QStringLiteral("/shifts/open"), status);
    else if (late)
        server.answerLateAfterWork("POST", QStringLiteral("/shifts/open"), 900);
    else
        server.dropAnswersAfterWork("POST", QStringLiteral("/shifts/open"));
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy successes(page.get(), &ShiftManagementScreen::successShown);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    // While the look runs the spinner says so itself: no error message over it.
    QStringList waiting;
    connect(page.get(), &ShiftManagementScreen::loadingChanged, this, [&] {
        if (!page->waitingText().isEmpty() && waiting.value(waiting.size() - 1) != page->waitingText())
            waiting << page->waitingText();
    });
    page->openShiftNow();
    QVERIFY(page->writing());
    QVERIFY(terminal.wait(testwait::ms(8000)));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting, QStringList{QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah dibuka, sedang "
                                                 "memeriksa shift aktif...")});
    QCOMPARE(page->waitingText(), QString());
    QCOMPARE(successes.size(), 1);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("Shift sudah dibuka."));
    QCOMPARE(done.size(), 1);
    QVERIFY(!page->writing());
    QVERIFY(!page->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);
    QCOMPARE(server.handled("POST", QStringLiteral("/shifts/open")), 1);
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/active")), 1);
    QCOMPARE(openDemoShifts(), 1);
    const qint64 id = server.demoShifts().last()["id"].toInteger();
    QCOMPARE(terminal.first().at(0).toLongLong(), id);
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_") + QString::number(id)), std::optional<qint64>(0));
}

// Lost before the server did anything: the look finds no shift, and nothing more is sent until
// the cashier presses again; then the server is looked at first, and the same opening goes out
// with the same key only once a look begun late enough found no shift.
void TestShiftScreen::openingLostBeforeTheWorkIsSentAgainOnlyWhenAsked()
{
    TestStore store;
    int reads = 0;
    int opens = 0;
    server.on("GET", QStringLiteral("/shifts/active"), [&reads](const RecordedRequest &) {
        return ++reads == 1 ? FakeResponse::fail(503, QStringLiteral("Server sibuk")) : activeAnswer(QJsonValue());
    });
    server.on("POST", QStringLiteral("/shifts/open"), [&opens](const RecordedRequest &) {
        if (++opens == 1)
            return FakeResponse::dropped();
        return FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", 31}}}});
    });
    auto page = openPage(session(cashier()));
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    page->openShiftNow();
    QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
    QStringList shown;
    for (const auto &e : errors)
        shown << e.first().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("Status pembukaan shift belum dapat dipastikan. Periksa koneksi lalu "
                                                "coba lagi; shift akan diperiksa dulu sebelum dikirim ulang.")}));
    QVERIFY(page->openUnknown());
    QVERIFY(!page->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);
    QCOMPARE(terminal.size(), 0);

    // Pressed at once: no shift yet, but the server may still be at work: nothing is sent.
    page->openShiftNow();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 2, 5000);
    QVERIFY2(errors.last().first().toString().startsWith(QStringLiteral("Pembukaan shift belum tercatat di server")),
             qPrintable(errors.last().first().toString()));
    QVERIFY(page->openUnknown());
    QTRY_VERIFY(!page->writing());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);

    Clock::setFixed(QDateTime::currentDateTime().addMSecs(timing().resendAfter + 1000));
    page->openShiftNow();
    QVERIFY(terminal.wait(testwait::ms(5000)));
    Clock::setFixed({});
    QCOMPARE(terminal.first().at(0).toLongLong(), 31);
    QStringList order;
    for (const RecordedRequest &r : server.requests())
        if (r.path != QLatin1String("/owner/dashboard"))
            order << QString::fromLatin1(r.method) + u' ' + r.path;
    QCOMPARE(order, (QStringList{"POST /shifts/open", "GET /shifts/active", "GET /shifts/active", "GET /shifts/active",
                                 "POST /shifts/open"}));
    const QList<RecordedRequest> posts = server.requests("POST", QStringLiteral("/shifts/open"));
    QCOMPARE(posts.at(1).header("idempotency-key"), posts.at(0).header("idempotency-key"));
    QCOMPARE(posts.at(1).json, posts.at(0).json);
    QVERIFY(!page->openUnknown());
}

// While an opening is on its way the page cannot be covered: its answer must land on it.
void TestShiftScreen::historyAndBackWaitForTheWrite()
{
    TestStore store;
    server.on("POST", QStringLiteral("/shifts/open"),
              FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", 9}}}}).delayed(300));
    auto page = openPage(session(cashier()));
    QSignalSpy history(page.get(), &ShiftManagementScreen::historyRequested);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QVERIFY(!page->writing());
    page->openShiftNow();
    QVERIFY(page->writing());
    page->openHistory();
    QCOMPARE(history.size(), 0);
    QVERIFY(terminal.wait(testwait::ms(5000)));
    QVERIFY(!page->writing());
    page->openHistory();
    QCOMPARE(history.size(), 1);
}

void TestShiftScreen::ownerIsNotAskedForAPin()
{
    TestStore store;
    server.on("POST", QStringLiteral("/shifts/open"),
              FakeResponse::ok(QJsonObject{{"requires_approval", true}, {"id", 5}}));
    auto page = openPage(session(QJsonObject{{"id", 1}, {"role", "owner"}, {"branch_id", 3}}));
    QVERIFY(page->showsBranchPicker()); // an owner sees the picker, empty as it is
    QSignalSpy asked(page.get(), &ShiftManagementScreen::pinDialogRequested);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    // A stored branch alone is no choice.
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    page->openShiftNow();
    QCOMPARE(errors.size(), 1);
    page->chooseBranchAt(0); // nothing listed: no choice made
    QCOMPARE(page->selectedBranchId(), std::nullopt);

    auto listed = openPage(session(QJsonObject{{"id", 1}, {"role", "owner"},
                                               {"assignments", QJsonArray{QJsonObject{{"branch_id", 3}}}}}));
    QSignalSpy listedTerminal(listed.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy listedAsked(listed.get(), &ShiftManagementScreen::pinDialogRequested);
    listed->openShiftNow();
    QVERIFY(listedTerminal.wait(testwait::ms(5000)));
    QCOMPARE(listedAsked.size(), 0);
    QCOMPARE(listedTerminal.first().at(0).toLongLong(), 5);
    QCOMPARE(lastOpen().json.toObject().value("is_owner"), QJsonValue(true));
}

void TestShiftScreen::branchesFromTheServer()
{
    TestStore store;
    store->setInt(SessionKeys::branchId, 7);
    server.on("GET", QStringLiteral("/owner/dashboard"),
              FakeResponse::ok(QJsonObject{{"branches", QJsonArray{QJsonObject{{"id", "1"}, {"name", "Sudirman"}},
                                                                    QJsonObject{{"id", 2}, {"branch_name", "Kemang"}}}}}));
    SessionContext *s = session(cashier());
    auto page = openPage(s);
    QTRY_COMPARE_WITH_TIMEOUT(page->branchOptionList().size(), 2, 5000);
    QCOMPARE(page->branchOptionList().at(1).toMap().value("label").toString(), QStringLiteral("Kemang"));
    // The stored branch stays chosen though the server does not list it; the picker shows none.
    QCOMPARE(page->selectedBranchId(), std::optional<qint64>(7));
    QCOMPARE(page->selectedBranchIndex(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(s->branchId(), std::optional<qint64>(7), 5000);

    page->chooseBranchAt(1);
    QCOMPARE(page->selectedBranchIndex(), 1);
    QCOMPARE(s->branchId(), std::optional<qint64>(2));
    QCOMPARE(store->getInt(SessionKeys::activeBranchId), std::optional<qint64>(2));
}

void TestShiftScreen::sessionAssignmentsWhenTheRecordHasNone()
{
    TestStore store;
    auto page = openPage(session(QJsonObject{{"id", 2}}, QJsonArray{QJsonObject{{"branch_id", 4}, {"branch_name", "Blok M"}}}));
    QCOMPARE(page->branchOptionList().size(), 1);
    QCOMPARE(page->selectedBranchId(), std::optional<qint64>(4));
}

void TestShiftScreen::closeIsBlindAndPostsTheCount()
{
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/12"),
              FakeResponse::ok(QJsonObject{{"id", 12}, {"opened_at", "08:00"}, {"resto_mode", false}, {"expected_cash", 900000}}));
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::ok(QJsonObject{{"id", 12}}));
    auto page = openPage(session(cashier()), QVariantMap{{"id", "12"}, {"restoMode", true}, {"started_at", "07:00"}});
    QVERIFY(page->hasActiveShift());
    QCOMPARE(page->startText(), QStringLiteral("08:00"));
    QVERIFY(!page->restoHeader()); // the detail's false comes first
    QCOMPARE(page->cashierName(), QStringLiteral("kasir"));
    QVERIFY(page->refreshRunning());

    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    QSignalSpy success(page.get(), &ShiftManagementScreen::successShown);
    page->setCloseCash(QStringLiteral("   "));
    page->closeShift();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Masukkan jumlah kas akhir di laci."));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 0);

    page->setCloseCash(QStringLiteral("1.250.000"));
    page->closeShift();
    QVERIFY(closed.wait(testwait::ms(5000)));
    QCOMPARE(done.size(), 1);
    QCOMPARE(success.first().first().toString(), QStringLiteral("Shift berhasil ditutup."));
    const RecordedRequest r = server.requests("POST", QStringLiteral("/shifts/12/close")).last();
    QCOMPARE(r.json.toObject(), (QJsonObject{{"close_cash", 1250000}}));
    QVERIFY(!r.header("idempotency-key").isEmpty());
    QVERIFY(!page->refreshRunning());
}

void TestShiftScreen::closeRefusals_data()
{
    QTest::addColumn<QString>("shiftId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status"); // 0: dropped
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("posts");
    QTest::newRow("negative") << "12" << "-1" << 200 << QByteArray() << "Jumlah kas akhir tidak boleh kurang dari 0." << 0;
    QTest::newRow("unreadable") << "12" << "12,5" << 200 << QByteArray() << "Jumlah kas akhir tidak valid." << 0;
    QTest::newRow("unreadable id") << "SH-12" << "100" << 200 << QByteArray() << "ID shift tidak terbaca. Muat ulang halaman shift."
                                   << 0;
    QTest::newRow("refused") << "12" << "100" << 422 << QByteArray(R"({"status":false,"message":"Shift sudah ditutup."})")
                             << "Shift sudah ditutup." << 1;
    QTest::newRow("refused, no message") << "12" << "100" << 422 << QByteArray(R"({"status":false})") << "Gagal menutup shift."
                                         << 1;
    QTest::newRow("message not text") << "12" << "100" << 422 << QByteArray(R"({"message":{"a":1}})")
                                      << "Kesalahan jaringan saat menutup shift." << 1;
    QTest::newRow("not JSON") << "12" << "100" << 400 << QByteArray("<html/>") << "Kesalahan jaringan saat menutup shift." << 1;
}

void TestShiftScreen::closeRefusals()
{
    QFETCH(QString, shiftId);
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(int, posts);
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}}));
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::bytes(status, body, "application/json"));
    auto page = openPage(session(cashier()), QVariantMap{{"id", shiftId}});
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    page->setCloseCash(typed);
    page->closeShift();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
    QCOMPARE(errors.first().first().toString(), shown);
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), posts);
    QVERIFY(!page->isLoading());
    QCOMPARE(closed.size(), 0);
    QCOMPARE(page->closeCash(), typed); // kept as typed
}

void TestShiftScreen::closeWithoutAnswerClosesOnce_data()
{
    answersLostAfterTheWork();
}

void TestShiftScreen::closeWithoutAnswerClosesOnce()
{
    QFETCH(bool, late);
    QFETCH(int, status);
    TestStore store;
    SessionContext *s = demoCashier();
    const QJsonObject shift = server.openDemoShift(QStringLiteral("kasir@velko.test"));
    const QString path = QStringLiteral("/shifts/") + QString::number(shift["id"].toInteger()) + QStringLiteral("/close");
    auto page = openPage(s, shift.toVariantMap());
    ShortDeadline lost(server, &Timing::request, 400, "POST", path); // the look after it: full
    if (status)
        server.failAnswersAfterWork("POST", path, status);
    else if (late)
        server.answerLateAfterWork("POST", path, 900);
    else
        server.dropAnswersAfterWork("POST", path);
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy successes(page.get(), &ShiftManagementScreen::successShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    page->setCloseCash(QStringLiteral("250000"));
    QStringList waiting;
    connect(page.get(), &ShiftManagementScreen::loadingChanged, this, [&] {
        if (!page->waitingText().isEmpty() && waiting.value(waiting.size() - 1) != page->waitingText())
            waiting << page->waitingText();
    });
    page->closeShift();
    QVERIFY(page->writing());
    QVERIFY(closed.wait(testwait::ms(8000)));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting, QStringList{QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah ditutup, sedang "
                                                 "memeriksa status shift...")});
    QCOMPARE(successes.size(), 1);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("Shift sudah ditutup."));
    QCOMPARE(done.size(), 1);
    QVERIFY(!page->writing());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(server.handled("POST", path), 1);
    const QJsonObject after = server.demoShifts().last().toObject();
    QCOMPARE(after["status"].toString(), QStringLiteral("closed"));
    QCOMPARE(after["close_cash"].toDouble(), 250000.0);
    QVERIFY(!page->refreshRunning());
}

// The look after a lost answer fails too: the page stays, says it cannot tell, and sends
// nothing; pressed again, it looks first and finds the shift closed, so no second close leaves.
void TestShiftScreen::closeLookFailsThenFindsItClosed()
{
    TestStore store;
    int reads = 0;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}}));
    server.on("GET", QStringLiteral("/shifts/active"), [&reads](const RecordedRequest &) {
        return ++reads == 1 ? FakeResponse::html(502) : activeAnswer(QJsonValue());
    });
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::dropped());
    auto page = openPage(session(cashier()), QVariantMap{{"id", 12}});
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy successes(page.get(), &ShiftManagementScreen::successShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    page->setCloseCash(QStringLiteral("100"));
    page->closeShift();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
    QCOMPARE(errors.at(0).first().toString(),
             QStringLiteral("Status penutupan shift belum dapat dipastikan. Periksa koneksi lalu tekan \"Tutup Shift "
                            "Sekarang\" untuk memeriksa lagi."));
    QVERIFY(page->closeUnknown());
    QVERIFY(!page->isLoading());
    QVERIFY(!page->writing());
    QCOMPARE(closed.size(), 0);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 1);

    page->closeShift();
    QVERIFY(closed.wait(testwait::ms(5000)));
    QCOMPARE(successes.first().first().toString(), QStringLiteral("Shift sudah ditutup."));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 1);
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/active")), 2);
}

void TestShiftScreen::closeLookAsksTheShiftsBranch_data()
{
    QTest::addColumn<QJsonValue>("active"); // what "/shifts/active" lists in the shift's branch
    QTest::addColumn<int>("detailStatus");
    QTest::addColumn<QString>("status");    // the shift's own "status" when it is read
    QTest::addColumn<QString>("outcome");   // "closed", or the page's error
    const QJsonObject other{{"id", 15}, {"status", "open"}, {"branch_id", 3}};
    QTest::newRow("none open there") << QJsonValue() << 200 << "" << "closed";
    // Still open right after the send says nothing yet: the server may still be closing it.
    const QString wait = QStringLiteral("Penutupan shift belum tercatat di server, tetapi server mungkin masih "
                                        "memprosesnya. Tunggu sekitar 60 detik");
    QTest::newRow("this one still open") << QJsonValue(QJsonObject{{"id", 12}, {"status", "open"}}) << 200 << "" << wait;
    // Another shift open says nothing of this one: it is read itself.
    QTest::newRow("another open, this one closed") << QJsonValue(other) << 200 << "closed" << "closed";
    QTest::newRow("another open, this one open") << QJsonValue(other) << 200 << "open" << wait;
    QTest::newRow("another open, this one unreadable")
        << QJsonValue(other) << 500 << "" << "Status penutupan shift belum dapat dipastikan. Periksa koneksi lalu tekan "
                                             "\"Tutup Shift Sekarang\" untuk memeriksa lagi.";
}

// The close's answer is lost: the look asks for the open shift of this shift's own branch.
void TestShiftScreen::closeLookAsksTheShiftsBranch()
{
    QFETCH(QJsonValue, active);
    QFETCH(int, detailStatus);
    QFETCH(QString, status);
    QFETCH(QString, outcome);
    TestStore store;
    bool closing = false;
    server.on("GET", QStringLiteral("/shifts/12"), [&](const RecordedRequest &) {
        if (!closing)
            return FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "open"}});
        if (detailStatus != 200)
            return FakeResponse::fail(detailStatus, QStringLiteral("Server sibuk"));
        return FakeResponse::ok(QJsonObject{{"id", 12}, {"status", status}});
    });
    server.on("GET", QStringLiteral("/shifts/active"), activeAnswer(active));
    server.setKeyMemory(false);
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::dropped());
    auto page = openPage(session(cashier()), QVariantMap{{"id", 12}, {"status", "open"}, {"branch_id", 3}});
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy successes(page.get(), &ShiftManagementScreen::successShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    QVERIFY(waitClientIdle());
    server.clearRequests();
    closing = true;
    page->setCloseCash(QStringLiteral("100"));
    page->closeShift();
    QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
    QVERIFY(waitClientIdle());
    const auto asked = server.requests("GET", QStringLiteral("/shifts/active"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryValue(QStringLiteral("branch_id")), QStringLiteral("3"));
    if (outcome == QLatin1String("closed")) {
        QCOMPARE(closed.size(), 1);
        QCOMPARE(successes.first().first().toString(), QStringLiteral("Shift sudah ditutup."));
    } else {
        QCOMPARE(closed.size(), 0);
        QVERIFY2(errors.last().first().toString().startsWith(outcome), qPrintable(errors.last().first().toString()));
    }
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 1);
}

void TestShiftScreen::heldPastTheDeadlineHappensOnce_data()
{
    QTest::addColumn<bool>("closing"); // else the opening
    QTest::addColumn<bool>("restart"); // the program restarted between the early look and the next
    for (const bool closing : {false, true})
        for (const bool restart : {false, true})
            QTest::addRow("%s, %s", closing ? "close" : "opening", restart ? "restart before the next look" : "same run")
                << closing << restart;
}

// A slow server holds the opening or the close past the page's deadline and does the work only
// then: the look at once finds nothing done, yet however often the cashier presses before a
// look begun late enough, nothing more is sent, in the same run or after a restart; once the
// work is done the look finds it. One shift opened, or closed once.
void TestShiftScreen::heldPastTheDeadlineHappensOnce()
{
    QFETCH(bool, closing);
    QFETCH(bool, restart);
    TestStore store;
    server.setKeyMemory(false);
    SessionContext *s = demoCashier();
    const DemoWrite write = demoWrite(closing);
    const QString path = write.path;
    auto page = openPage(s, write.given);
    server.holdThenWork("POST", path, testwait::ms(2500));
    ShortDeadline lost(server, &Timing::request, 400, "POST", path); // the looks after it: full
    auto errors = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::errorShown);
    auto done = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::shiftDone);
    auto successes = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::successShown);
    const auto press = [&] { pressWrite(*page, closing); };
    const QString waitText = closing ? QStringLiteral("Penutupan shift belum tercatat di server")
                                     : QStringLiteral("Pembukaan shift belum tercatat di server");
    press();
    QTRY_VERIFY_WITH_TIMEOUT(!errors->isEmpty() && errors->last().first().toString().startsWith(waitText), 5000);
    QTRY_VERIFY(!page->writing());
    if (restart) {
        page.reset();
        ResendGate::forgetRun();
        page = openPage(s, write.given);
        QVERIFY(closing ? page->closeUnknown() : page->openUnknown());
        errors = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::errorShown);
        done = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::shiftDone);
        successes = std::make_unique<QSignalSpy>(page.get(), &ShiftManagementScreen::successShown);
    }
    const int shown = errors->size();
    press(); // before the server is done: a look, nothing sent
    QTRY_COMPARE_WITH_TIMEOUT(errors->size(), shown + 1, 5000);
    QVERIFY(errors->last().first().toString().startsWith(waitText));
    QTRY_VERIFY(!page->writing());
    QCOMPARE(server.count("POST", path), 1);

    QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, testwait::ms(8000)); // the held write is done
    press();
    if (!closing) {
        // Open only after looks found none: the cashier says it is this opening.
        QTRY_VERIFY_WITH_TIMEOUT(!page->openCandidateText().isEmpty(), 5000);
        page->acceptOpenCandidate();
    }
    QTRY_COMPARE_WITH_TIMEOUT(done->size(), 1, 5000);
    if (closing) {
        // Found closed only after a look found it open: said so, with where to see the count.
        QVERIFY2(successes->last().first().toString().contains(QStringLiteral("tercatat terlambat atau shift ditutup dari "
                                                                              "perangkat lain")),
                 qPrintable(successes->last().first().toString()));
    }
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    if (closing) {
        QCOMPARE(server.demoShifts().last()["status"].toString(), QStringLiteral("closed"));
    } else {
        QCOMPARE(openDemoShifts(), 1);
        QCOMPARE(server.demoShifts().size(), 1);
    }
}

// A write of the shift whose answer never came keeps the shift open until it is settled, a
// table payment as well as a sale, whoever sent it on this till; the refusal names it. Writes of
// other shifts, or of the same shift id on another server, do not.
void TestShiftScreen::closeWaitsForUnsettledWrites()
{
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "open"}}));
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "closed"}}));
    // As the table checkout files its payment: its road, and its table under the shift.
    PendingWrite w;
    w.road = TableWrite::storeRoad(QStringLiteral("pay"));
    w.scope = WriteOwner{server.apiBase(), QStringLiteral("9"), 12}.scopeAt(QStringLiteral("table:3"));
    w.key = "k";
    w.body = QJsonObject{{"path", "/pos/table-order/41/pay"}, {"body", QJsonObject{{"amount_paid", 5000}}}};
    w.sentAt = QDateTime(QDate(2026, 12, 15), QTime(20, 5), Qt::LocalTime).toUTC();
    w.what = QStringLiteral("Pembayaran meja");
    w.place = QStringLiteral("Meja 3");
    w.amount = Money::fromRupiah(5000);
    PendingWrites pending(*store);
    QVERIFY(pending.save(w));
    // This cashier's sale, filed under the server's address as typed with a trailing "/".
    PendingWrite mine = w;
    mine.road = QStringLiteral("cart_sale");
    mine.scope = QStringLiteral("server:") + QString::fromLatin1(QUrl::toPercentEncoding(server.apiBase() + u'/'))
                 + QStringLiteral("/user:2/shift:12");
    mine.key = "398782da-5b0e-4c4c-9d1f-2f0a3b1c9e77";
    mine.what = QStringLiteral("Penjualan kasir");
    mine.place.clear();
    QVERIFY(pending.save(mine));
    PendingWrite other = w;
    other.scope = WriteOwner{server.apiBase(), QStringLiteral("9"), 120}.scope();
    QVERIFY(pending.save(other));
    other.scope = WriteOwner{QStringLiteral("http://lokal.test/api"), QStringLiteral("9"), 12}.scope();
    QVERIFY(pending.save(other));
    QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 12)).add({55}));
    auto page = openPage(session(cashier()), QVariantMap{{"id", 12}});
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy closed(page.get(), &ShiftManagementScreen::pageCloseRequested);
    page->setCloseCash(QStringLiteral("100"));
    page->closeShift();
    QVERIFY(waitClientIdle());
    // No passing snack bar: the refusal stays, each write named with whose it is, until read.
    QCOMPARE(errors.size(), 0);
    QStringList said;
    for (const QVariant &b : page->closeBlockers())
        said << b.toMap().value("title").toString() + u'|' + b.toMap().value("detail").toString();
    said.sort();
    QCOMPARE(said, (QStringList{"Pembayaran meja, Meja 3, Rp 5.000, 15/12/2026 20:05|Milik kasir lain (ID pengguna 9) · Ref. k",
                                "Penjualan kasir, Rp 5.000, 15/12/2026 20:05|Milik Anda · Ref. 398782da"}));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 0);
    QVERIFY(!page->writing());
    page->dismissCloseBlockers();
    QVERIFY(page->closeBlockers().isEmpty());

    // Settled: the shift closes, and the sales it saw go with it.
    QVERIFY(pending.remove(w.road, w.scope));
    page->closeShift();
    QCOMPARE(page->closeBlockers().size(), 1);
    QVERIFY(pending.remove(mine.road, WriteOwner{server.apiBase(), QStringLiteral("2"), 12}.scope()));
    page->closeShift();
    QVERIFY(closed.wait(testwait::ms(5000)));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 1);
    QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(server.apiBase(), 12)).ids().isEmpty());
    QCOMPARE(pending.all().size(), 2); // the other shift's and the other server's stay
}

void TestShiftScreen::closeSeesKasbonWrites_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("method"); // a repayment's, as its body says
    QTest::addColumn<QString>("user");   // who sent it
    QTest::addColumn<bool>("otherServer");
    QTest::addColumn<QString>("gate");   // "holds", "named" (goes on once seen) or "none"
    QTest::newRow("cash repayment") << "kasbon_repay" << "cash" << "2" << false << "holds";
    QTest::newRow("cash repayment, method written in capitals") << "kasbon_repay" << " CASH" << "2" << false << "holds";
    QTest::newRow("QRIS repayment") << "kasbon_repay" << "qris" << "2" << false << "named";
    QTest::newRow("EDC repayment") << "kasbon_repay" << "edc" << "2" << false << "named";
    QTest::newRow("new kasbon") << "kasbon_create" << "" << "2" << false << "named";
    QTest::newRow("another cashier's cash repayment") << "kasbon_repay" << "cash" << "9" << false << "none";
    QTest::newRow("a cash repayment on another server") << "kasbon_repay" << "cash" << "2" << true << "none";
}

// The close sees every kasbon write of unknown outcome of the closing cashier's: a cash repayment
// holds it as a sale does (its cash is in the counted drawer); a new kasbon or another repayment
// is named, whose and how much, and the close goes on only once the cashier has seen it.
void TestShiftScreen::closeSeesKasbonWrites()
{
    QFETCH(QString, road);
    QFETCH(QString, method);
    QFETCH(QString, user);
    QFETCH(bool, otherServer);
    QFETCH(QString, gate);
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "open"}}));
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "closed"}}));
    // As the kasbon page files a write whose answer never came: under no shift.
    PendingWrite w;
    w.road = road;
    w.scope = WriteOwner{otherServer ? QStringLiteral("http://lokal.test/api") : server.apiBase(), user, 0}
                  .scopeAt(QStringLiteral("kasbon:5f0c2a9e"));
    w.key = "5f0c2a9e-1111-4c4c-9d1f-2f0a3b1c9e77";
    w.body = road == "kasbon_repay" ? QJsonObject{{"amount", 50000}, {"payment_method", method}}
                                    : QJsonObject{{"payment_method", "kasbon"}, {"total_amount", 50000}};
    w.sentAt = QDateTime(QDate(2026, 12, 15), QTime(20, 5), Qt::LocalTime).toUTC();
    w.what = road == "kasbon_repay" ? QStringLiteral("Pembayaran kasbon") : QStringLiteral("Kasbon baru");
    w.place = QStringLiteral("Budi");
    w.amount = Money::fromRupiah(50000);
    PendingWrites pending(*store);
    QVERIFY(pending.save(w));
    const ClosePress press = pressCloseOf12();
    ShiftManagementScreen *page = press.page.get();
    if (gate == "none") {
        QVERIFY(closedOnce(press));
        return;
    }
    // Named, whose and how much, and nothing sent.
    QCOMPARE(page->closeBlockers().size(), 1);
    const QVariantMap row = page->closeBlockers().first().toMap();
    QCOMPARE(row.value("title").toString(), w.what + QStringLiteral(", Budi, Rp 50.000, 15/12/2026 20:05"));
    QCOMPARE(row.value("detail").toString(), QStringLiteral("Milik Anda · Ref. 5f0c2a9e"));
    QCOMPARE(page->closeNoticesOnly(), gate == "named");
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 0);
    // Dismissed unseen, a press shows it again.
    page->dismissCloseBlockers();
    page->closeShift();
    QCOMPARE(page->closeBlockers().size(), 1);
    page->continueClose(); // "Lanjut Tutup Shift": only where it is only to be seen
    if (gate == "holds") {
        QCOMPARE(page->closeBlockers().size(), 1);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 0);
        return;
    }
    QVERIFY(closedOnce(press));
    QCOMPARE(pending.all().size(), 1); // the kasbon write still waits, on the kasbon page
}

void TestShiftScreen::closeSeesKasbonWritesNeverSent_data()
{
    QTest::addColumn<QString>("write"); // "create" or a repayment's method
    QTest::addColumn<QString>("send");  // "kept" (never sent) or "lost" (sent, no answer, never stored)
    QTest::addColumn<bool>("otherServer");
    QTest::addColumn<QString>("gate");  // "holds", "named" or "none"
    QTest::addColumn<QString>("title"); // how the row begins
    const QString repayNeverSent = QStringLiteral("Pembayaran kasbon (belum terkirim), Budi (KB/7), Rp 30.000");
    QTest::newRow("cash repayment never sent") << "cash" << "kept" << false << "holds" << repayNeverSent;
    QTest::newRow("QRIS repayment never sent") << "qris" << "kept" << false << "named" << repayNeverSent;
    QTest::newRow("new kasbon never sent") << "create" << "kept" << false << "named"
                                           << "Kasbon baru (belum terkirim), Sari, Rp 25.000";
    QTest::newRow("a never-sent cash repayment of another server") << "cash" << "kept" << true << "none" << "";
    QTest::newRow("cash repayment of unknown outcome") << "cash" << "lost" << false << "holds"
                                                       << "Pembayaran kasbon, Budi (KB/7), Rp 30.000";
    QTest::newRow("new kasbon of unknown outcome") << "create" << "lost" << false << "named" << "Kasbon baru, Sari, Rp 25.000";
}

// A kasbon write that never left lives in the kasbon cache alone, not in the store of unsettled
// writes; the close sees it as it sees one of unknown outcome: a cash repayment holds it (its cash
// is in the counted drawer, unknown to the server), a new kasbon or a QRIS repayment is named.
void TestShiftScreen::closeSeesKasbonWritesNeverSent()
{
    QFETCH(QString, write);
    QFETCH(QString, send);
    QFETCH(bool, otherServer);
    QFETCH(QString, gate);
    QFETCH(QString, title);
    TestStore store;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "open"}}));
    server.on("POST", QStringLiteral("/shifts/12/close"), FakeResponse::ok(QJsonObject{{"id", 12}, {"status", "closed"}}));
    const QJsonObject note{{"id", 7}, {"kasbon_number", "KB/7"}, {"customer_name", "Budi"}, {"customer_phone", "0811"}, {"amount", 50000},
                           {"paid_amount", 0}, {"remaining", 50000}, {"due_date", "2026-12-20"}};
    FakeKasbonLedger::installPlain(server, QJsonArray{note});
    const QString kasbonServer = otherServer ? QStringLiteral("http://lokal.test/api") : server.apiBase();
    KasbonCache(kasbonServer, cashier()).keep(QJsonArray{*kasbon::recordFromRow(note, Clock::now())});
    // "kept": no token to send it with, as when the session had none; "lost": the server never
    // answers and never stores it.
    const QString token = send == "kept" ? QString() : QStringLiteral("1|token");
    if (send == "lost")
        server.hangBeforeWork("POST", write == "create" ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments"));
    const QJsonObject r = write == "create"
                              ? QCoro::waitFor(kasbon::createKasbon(kasbonServer, "Dewi", "Sari", "0812", Clock::now(), {},
                                                                           Money::fromRupiah(25000), token, cashier()))
                              : QCoro::waitFor(kasbon::repayKasbon(kasbonServer, "Dewi", "7", "", write, token,
                                                                               Money::fromRupiah(30000), cashier()));
    QVERIFY2(r.value("pending").toBool(), qPrintable(json::compact(r)));
    QVERIFY(waitClientIdle());
    // Only a write that went out is in the store of unsettled writes.
    QCOMPARE(PendingWrites(*store).all().size(), send == "lost" ? 1 : 0);
    const ClosePress press = pressCloseOf12();
    if (gate == "none") {
        QVERIFY(closedOnce(press));
        return;
    }
    QCOMPARE(press.page->closeBlockers().size(), 1);
    const QVariantMap row = press.page->closeBlockers().first().toMap();
    QVERIFY2(row.value("title").toString().startsWith(title), qPrintable(row.value("title").toString()));
    QVERIFY(row.value("detail").toString().startsWith(QStringLiteral("Milik Anda · Ref. ")));
    QCOMPARE(press.page->closeNoticesOnly(), gate == "named");
    press.page->continueClose();
    QVERIFY(waitClientIdle());
    if (gate == "holds") {
        QCOMPARE(press.page->closeBlockers().size(), 1);
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/12/close")), 0);
        return;
    }
    QVERIFY(closedOnce(press));
    QVERIFY(KasbonCache(kasbonServer, cashier()).holdsWaitingWrites()); // it still waits, on the kasbon page
}

void TestShiftScreen::writeKeptAcrossPages_data()
{
    QTest::addColumn<bool>("closing"); // else the opening
    QTest::newRow("opening") << false;
    QTest::newRow("close") << true;
}

// An opening or close whose answer never came (the server never did it) outlives its page: a
// page opened again (as after a restart) takes it back, and its press only looks until a look
// begun late enough found nothing; then the same body goes with the same key. One shift opened,
// or closed once, on a server that ignores the key.
void TestShiftScreen::writeKeptAcrossPages()
{
    QFETCH(bool, closing);
    TestStore store;
    SessionContext *s = demoCashier();
    const DemoWrite write = demoWrite(closing);
    const QVariant given = write.given;
    const QString path = write.path;
    server.hangBeforeWork("POST", path);
    auto page = openPage(s, given);
    ShortDeadline lost(server, &Timing::request, 400, "POST", path); // the looks and the resend: full
    const auto press = [&] { pressWrite(*page, closing); };
    const auto unknown = [&] { return closing ? page->closeUnknown() : page->openUnknown(); };
    press();
    QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
    QVERIFY(unknown());
    const QList<PendingWrite> kept = PendingWrites(*store).all(closing ? QStringLiteral("shift_close")
                                                                        : QStringLiteral("shift_open"));
    QCOMPARE(kept.size(), 1);
    QVERIFY(PendingWrites(*store).strays(server.apiBase(), QStringLiteral("2"), 0).isEmpty());
    const QDateTime sentAt = kept.first().sentAt.toLocalTime();

    page.reset();
    page = openPage(s, given);
    QVERIFY(unknown());
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    press(); // at once: a look, nothing sent
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
    QVERIFY2(errors.last().first().toString().contains(QStringLiteral("belum tercatat di server")),
             qPrintable(errors.last().first().toString()));
    QTRY_VERIFY(!page->writing());
    QCOMPARE(server.count("POST", path), 1);

    Clock::setFixed(sentAt.addMSecs(timing().resendAfter + 1000));
    press();
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    Clock::setFixed({});
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> posts = server.requests("POST", path);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).header("idempotency-key"), kept.first().key);
    QCOMPARE(posts.at(1).json, posts.at(0).json);
    QVERIFY(PendingWrites(*store).all().isEmpty());
    if (closing)
        QCOMPARE(server.demoShifts().last()["status"].toString(), QStringLiteral("closed"));
    else
        QCOMPARE(openDemoShifts(), 1);
}

void TestShiftScreen::clockStepNeverHastensNorStallsTheResend_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("duringLook"); // stepped while the due look's read is on its way
    for (const bool closing : {false, true})
        for (const WallClockStep::Case &c : WallClockStep::cases())
            QTest::addRow("%s, %s", closing ? "close" : "opening", c.name) << closing << c.ms << c.duringLook;
}

// The wall clock steps (a time sync) after an opening or close whose answer never came went
// out: a press at once still only looks, however far forward it went; once the wait has passed
// on the clock that does not step, the same body goes with the same key, however far back it
// went or whether it stepped while the due look was reading. One shift opened, or closed once.
void TestShiftScreen::clockStepNeverHastensNorStallsTheResend()
{
    QFETCH(bool, closing);
    QFETCH(qint64, stepMs);
    QFETCH(bool, duringLook);
    TestStore store;
    SessionContext *s = demoCashier();
    const DemoWrite write = demoWrite(closing);
    server.hangBeforeWork("POST", write.path);
    auto page = openPage(s, write.given);
    ShortDeadline lost(server, &Timing::request, 400, "POST", write.path); // the looks and the resend: full
    const auto unknown = [&] { return closing ? page->closeUnknown() : page->openUnknown(); };
    QSignalSpy errors(page.get(), &ShiftManagementScreen::errorShown);
    QSignalSpy done(page.get(), &ShiftManagementScreen::shiftDone);
    pressWrite(*page, closing);
    QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
    QVERIFY(unknown());
    QCOMPARE(server.count("POST", write.path), 1);
    const QByteArray key = server.requests("POST", write.path).first().header("idempotency-key");

    WallClockStep step(server, stepMs);
    if (!duringLook)
        step.now();
    errors.clear();
    pressWrite(*page, closing); // at once: a look, nothing sent
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
    QVERIFY2(errors.last().first().toString().contains(QStringLiteral("belum tercatat di server")),
             qPrintable(errors.last().first().toString()));
    QTRY_VERIFY(!page->writing());
    QCOMPARE(server.count("POST", write.path), 1);

    WallClockStep::letTheWaitPass();
    if (duringLook)
        step.onNextRequest("GET", QStringLiteral("/shifts/active"));
    pressWrite(*page, closing);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
    QCOMPARE(step.steps(), 1);
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> posts = server.requests("POST", write.path);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).header("idempotency-key"), key);
    QCOMPARE(posts.at(1).json, posts.at(0).json);
    QVERIFY(PendingWrites(*store).all().isEmpty());
    if (closing)
        QCOMPARE(server.demoShifts().last()["status"].toString(), QStringLiteral("closed"));
    else
        QCOMPARE(openDemoShifts(), 1);
}

void TestShiftScreen::openingWithAPinKeepsNoPin_data()
{
    QTest::addColumn<bool>("olderRunKeptThePin"); // the entry as an older run filed it, PIN and all
    QTest::newRow("kept by this version") << false;
    QTest::newRow("kept with its PIN by an older run") << true;
}

// The opening a supervisor approved goes out with the PIN; its answer is lost. What is kept for a
// resend never holds the PIN: after a restart the look finds no shift, the PIN is asked for
// again, and the same opening goes out once more with its first key. One shift opened.
void TestShiftScreen::openingWithAPinKeepsNoPin()
{
    QFETCH(bool, olderRunKeptThePin);
    TestStore store;
    const QString pin = QStringLiteral("ABC12X");
    int withPin = 0;
    server.on("GET", QStringLiteral("/shifts/active"), activeAnswer(QJsonValue()));
    server.on("POST", QStringLiteral("/shifts/open"), [&](const RecordedRequest &r) {
        const QJsonValue sent = r.json.toObject().value("supervisor_pin");
        if (sent.isUndefined())
            return FakeResponse::ok(QJsonObject{{"requires_approval", true}});
        if (sent.toString() != pin)
            return FakeResponse::fail(422, QStringLiteral("PIN otorisasi tidak valid."));
        if (++withPin == 1)
            return FakeResponse::dropped(); // lost before the server did anything
        return FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", 41}}}});
    });
    SessionContext *s = session(cashier());
    auto page = openPage(s);
    // Short up to the opening with the PIN that is lost; the looks and the resend have the full one.
    ShortDeadline lostOpening(server, &Timing::request, 400, "POST", QStringLiteral("/shifts/open"), 2);
    QSignalSpy asked(page.get(), &ShiftManagementScreen::pinDialogRequested);
    page->openShiftNow();
    QVERIFY(asked.wait(testwait::ms(5000)));
    page->submitPin(pin.toLower());
    QTRY_VERIFY_WITH_TIMEOUT(!page->pinSubmitting(), 5000);
    QVERIFY(page->openUnknown());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 2);
    const RecordedRequest lost = server.requests("POST", QStringLiteral("/shifts/open")).last();
    QCOMPARE(lost.json.toObject().value("supervisor_pin").toString(), pin);

    // Nothing the store holds names the PIN.
    const auto storedText = [&] {
        QString all;
        for (const QString &k : store->keysWithPrefix(QString()))
            all += k + u'=' + store->getString(k).value_or(QString()) + u'\n';
        return all;
    };
    const QStringList entries = store->keysWithPrefix(QStringLiteral("pending_write:"));
    QCOMPARE(entries.size(), 1);
    QVERIFY2(!storedText().contains(pin) && !storedText().contains(QStringLiteral("supervisor_pin")), qPrintable(storedText()));
    if (olderRunKeptThePin) {
        QJsonObject entry = json::parse(store->getString(entries.first())->toUtf8()).toObject();
        QJsonObject body = entry.value("body").toObject();
        body.insert("supervisor_pin", pin);
        entry.insert("body", body);
        QVERIFY(store->setString(entries.first(), QString::fromUtf8(json::compact(entry))));
    }

    // A restart, once the wait has passed.
    page.reset();
    ResendGate::forgetRun();
    WallClockStep::letTheWaitPass();
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    page = openPage(s);
    QVERIFY(page->openUnknown());
    QVERIFY2(!storedText().contains(pin), qPrintable(storedText()));
    // Nor do the file's freed pages or its journal.
    for (const QString &file : {QStringLiteral("/settings.db"), QStringLiteral("/settings.db-wal")}) {
        QFile raw(store.dir() + file);
        QVERIFY(!raw.open(QIODevice::ReadOnly) || !raw.readAll().contains(pin.toUtf8()));
    }
    QVERIFY2(page->pendingNotice().contains(QStringLiteral("PIN supervisor diminta lagi")), qPrintable(page->pendingNotice()));
    QSignalSpy askedAgain(page.get(), &ShiftManagementScreen::pinDialogRequested);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    page->openShiftNow();
    QVERIFY(askedAgain.wait(testwait::ms(5000)));
    QCOMPARE(page->pinError(),
             QStringLiteral("Pembukaan shift sebelumnya dikirim dengan PIN supervisor, dan PIN tidak disimpan di perangkat "
                            "ini. Masukkan PIN supervisor lagi untuk mengirim ulang pembukaan yang sama."));
    QVERIFY(!page->isLoading());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 2);

    page->submitPin(pin);
    QVERIFY(terminal.wait(testwait::ms(5000)));
    QCOMPARE(terminal.first().at(0).toLongLong(), 41);
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> posts = server.requests("POST", QStringLiteral("/shifts/open"));
    QCOMPARE(posts.size(), 3);
    QCOMPARE(posts.last().header("idempotency-key"), lost.header("idempotency-key"));
    QCOMPARE(posts.last().json, lost.json);
    QVERIFY(PendingWrites(*store).all().isEmpty());
}

void TestShiftScreen::openShiftUnlikeTheOpeningIsAskedAbout_data()
{
    QTest::addColumn<QJsonObject>("shown");  // the open shift the look finds
    QTest::addColumn<bool>("asked");
    QTest::newRow("as sent") << QJsonObject{{"id", 51}, {"branch_id", 3}, {"open_cash", 100000}} << false;
    QTest::newRow("without the fields") << QJsonObject{{"id", 51}} << false;
    QTest::newRow("other cash") << QJsonObject{{"id", 51}, {"branch_id", 3}, {"open_cash", "250000"}} << true;
    QTest::newRow("other branch") << QJsonObject{{"id", 51}, {"branch_id", 4}, {"starting_cash", 100000}} << true;
    QTest::newRow("opened by this cashier") << QJsonObject{{"id", 51}, {"branch_id", 3}, {"open_cash", 100000}, {"user_id", 2}}
                                            << false;
    QTest::newRow("opened by another cashier")
        << QJsonObject{{"id", 51}, {"branch_id", 3}, {"open_cash", 100000}, {"user_id", "9"}, {"opened_by", 9}} << true;
    QTest::newRow("opener given by name") << QJsonObject{{"id", 51}, {"branch_id", 3}, {"open_cash", 100000}, {"opened_by", "kasir"}}
                                          << false;
}

// An opening whose answer never came, and an open shift on the server: taken alone only when it
// agrees with what was sent; otherwise the cashier says whether it is this opening. "Bukan"
// keeps the opening unsettled; "Ya, Shift Ini" hands over to the terminal for it.
void TestShiftScreen::openShiftUnlikeTheOpeningIsAskedAbout()
{
    QFETCH(QJsonObject, shown);
    QFETCH(bool, asked);
    for (const bool accept : {false, true}) {
        TestStore store;
        server.reset();
        server.setKeyMemory(false);
        server.on("GET", QStringLiteral("/owner/dashboard"), FakeResponse::fail(403, QStringLiteral("Forbidden")));
        server.on("POST", QStringLiteral("/shifts/open"), FakeResponse::dropped());
        server.on("GET", QStringLiteral("/shifts/active"), activeAnswer(shown));
        auto page = openPage(session(cashier()));
        QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
        page->openShiftNow();
        QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);
        if (!asked) {
            QCOMPARE(terminal.size(), 1);
            QCOMPARE(terminal.first().first().toLongLong(), 51);
            QVERIFY(page->openCandidateText().isEmpty());
            QVERIFY(!page->openUnknown());
            return;
        }
        QCOMPARE(terminal.size(), 0);
        QVERIFY2(page->openCandidateText().contains(QStringLiteral("Shift #51")), qPrintable(page->openCandidateText()));
        QVERIFY(page->openUnknown());
        if (accept) {
            page->acceptOpenCandidate();
            QCOMPARE(terminal.size(), 1);
            QCOMPARE(terminal.first().first().toLongLong(), 51);
            QVERIFY(!page->openUnknown());
            QVERIFY(PendingWrites(*store).all().isEmpty());
        } else {
            page->rejectOpenCandidate();
            QVERIFY(page->openCandidateText().isEmpty());
            QVERIFY(page->openUnknown());
            QCOMPARE(PendingWrites(*store).all().size(), 1);
            QCOMPARE(terminal.size(), 0);
        }
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);
    }
}

void TestShiftScreen::branchWriteChangesOnlyBranchId_data()
{
    QTest::addColumn<QString>("stored");   // "auth_user" before; empty: none stored
    QTest::addColumn<QString>("expected"); // after choosing branch 4
    QTest::newRow("the owner's till wrote a branch")
        << R"({"id":2,"username":"kasir","branch_id":3,"branch":{"id":3,"name":"Kemang"}})"
        << R"({"id":2,"username":"kasir","branch_id":4,"branch":{"id":3,"name":"Kemang"}})";
    QTest::newRow("stored without assignments") << R"({"id":2,"username":"kasir"})" << R"({"id":2,"username":"kasir","branch_id":4})";
    QTest::newRow("none stored") << "" << "";
    QTest::newRow("unreadable") << "{not json" << "{not json";
}

// Choosing a branch changes "branch_id" of the stored user and nothing else of it; the record in
// memory (with its assignments) is never written over it.
void TestShiftScreen::branchWriteChangesOnlyBranchId()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestStore store;
    if (!stored.isEmpty())
        store->setString(SessionKeys::user, stored);
    QJsonObject user = cashier();
    user.insert("assignments", QJsonArray{QJsonObject{{"branch_id", 3}, {"branch_name", "Kemang"}},
                                          QJsonObject{{"branch_id", 4}, {"branch_name", "Blok M"}}});
    SessionContext *s = session(user);
    auto page = openPage(s);
    QCOMPARE(page->branchOptionList().size(), 2);
    page->chooseBranchAt(1);

    const std::optional<QString> after = store->getString(SessionKeys::user);
    if (expected.isEmpty())
        QVERIFY(!after);
    else if (expected.startsWith(u'{') && json::parse(expected.toUtf8()).isObject())
        QCOMPARE(json::parse(after.value_or(QString()).toUtf8()).toObject(), json::parse(expected.toUtf8()).toObject());
    else
        QCOMPARE(after, std::optional<QString>(expected));
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(4));
    QCOMPARE(store->getInt(SessionKeys::activeBranchId), std::optional<qint64>(4));
    user.insert("branch_id", 4);
    QCOMPARE(s->userRecord(), user);
}

void TestShiftScreen::staleRefreshIsDropped()
{
    TestStore store;
    int calls = 0;
    server.on("GET", QStringLiteral("/shifts/12"), [&calls](const RecordedRequest &) {
        ++calls;
        if (calls == 2) // the older of two refreshes answers last
            return FakeResponse::ok(QJsonObject{{"id", 12}, {"resto_mode", true}, {"opened_at", "old"}}).delayed(400);
        return FakeResponse::ok(QJsonObject{{"id", 12}, {"resto_mode", false}, {"opened_at", "new"}});
    });
    auto page = openPage(session(cashier()), QVariantMap{{"id", 12}});
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    page->fetchShiftDetailSilent();
    page->fetchShiftDetailSilent();
    QVERIFY(QTest::qWaitFor([&] { return served.size() >= 2; }, testwait::ms(5000)));
    QCOMPARE(page->startText(), QStringLiteral("new"));
    QVERIFY(!page->restoHeader());
}

void TestShiftScreen::pageFollowsTheShiftTheHubRead_data()
{
    QTest::addColumn<bool>("ownOpening"); // the page's opening lost its answer; else opened elsewhere
    QTest::newRow("own opening whose answer was lost") << true;
    QTest::newRow("opened on another till") << false;
}

// The open form gives way to the shift the hub's own read found open: the page shows that shift
// with its detail and refresh, sends nothing more, and hands over to no terminal by itself. Its
// own lost opening is taken as done, with the mode chosen in the form.
void TestShiftScreen::pageFollowsTheShiftTheHubRead()
{
    QFETCH(bool, ownOpening);
    TestStore store;
    const QJsonObject opened{{"id", 41}, {"status", "open"}, {"branch_id", 3}, {"opened_at", "2026-12-16 08:00:00"}};
    // The page's own look fails; every later read finds the shift.
    int reads = 0;
    server.on("GET", QStringLiteral("/shifts/active"), [&](const RecordedRequest &) {
        const bool shown = ownOpening ? ++reads > 1 : true;
        return shown ? activeAnswer(opened) : FakeResponse::fail(503, QStringLiteral("Server sibuk"));
    });
    server.on("POST", QStringLiteral("/shifts/open"), FakeResponse::dropped());
    server.on("GET", QStringLiteral("/shifts/41"),
              FakeResponse::ok(QJsonObject{{"id", 41}, {"opened_at", "2026-12-16 08:00:05"}, {"resto_mode", 1}}));
    SessionContext *s = session(cashier());
    auto page = openPage(s);
    page->setRestoMode(1);
    QSignalSpy successes(page.get(), &ShiftManagementScreen::successShown);
    QSignalSpy terminal(page.get(), &ShiftManagementScreen::terminalRequested);
    QSignalSpy pinClosed(page.get(), &ShiftManagementScreen::pinDialogClosed);
    if (ownOpening) {
        page->openShiftNow();
        QTRY_VERIFY_WITH_TIMEOUT(!page->writing(), 5000);
        QVERIFY(page->openUnknown());
    }
    QVERIFY(!page->hasActiveShift());

    HomeScreen hub;
    hub.setSession(s);
    hub.open();
    QTRY_VERIFY_WITH_TIMEOUT(page->hasActiveShift(), 5000);
    QCOMPARE(page->shiftIdText(), QStringLiteral("41"));
    QTRY_COMPARE_WITH_TIMEOUT(page->startText(), QStringLiteral("2026-12-16 08:00:05"), 5000);
    QVERIFY(page->restoHeader());
    QVERIFY(page->refreshRunning());
    QVERIFY(!page->openUnknown());
    QCOMPARE(pinClosed.size(), 1);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), ownOpening ? 1 : 0);
    QCOMPARE(terminal.size(), 0);
    if (ownOpening) {
        QCOMPARE(successes.size(), 1);
        QCOMPARE(successes.first().first().toString(), QStringLiteral("Shift sudah dibuka."));
        QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_41")), std::optional<qint64>(1));
    } else {
        QCOMPARE(successes.size(), 0);
        QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_41")), std::nullopt);
    }
}

void TestShiftScreen::nothingLeavesAfterThePageIsGone()
{
    TestStore store;
    timing().hubRefresh = 40;
    server.on("GET", QStringLiteral("/shifts/12"), FakeResponse::ok(QJsonObject{{"id", 12}}));
    auto page = openPage(session(cashier()), QVariantMap{{"id", 12}});
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", QStringLiteral("/shifts/12")) >= 3, 5000); // it ticks
    page.reset();
    // A request already on the wire may still reach the server: count from a period later.
    QTimer settleTimer;
    settleTimer.setSingleShot(true);
    QSignalSpy settled(&settleTimer, &QTimer::timeout);
    settleTimer.start(3 * timing().hubRefresh);
    QVERIFY(settled.wait(testwait::ms(5000)));
    const int seen = server.count("GET", QStringLiteral("/shifts/12"));
    // Several periods later nothing more has been asked.
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy elapsed(&later, &QTimer::timeout);
    later.start(10 * timing().hubRefresh);
    QVERIFY(elapsed.wait(testwait::ms(5000)));
    QCOMPARE(server.count("GET", QStringLiteral("/shifts/12")), seen);
}

VELKO_TEST_MAIN(TestShiftScreen)
#include "tst_shiftscreen.moc"
