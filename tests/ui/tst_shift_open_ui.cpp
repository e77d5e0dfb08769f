// The shift page's open form in the real window: the prefilled opening cash is typed over (by a
// click and by Tab) with the amount shown as read beside it, and after an opening whose answer
// was lost the page follows the shift the hub then reads open; an opening with a PIN whose answer
// was lost asks for the PIN again before it goes out again.
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Clock.h"
#include "ShiftManagementScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <algorithm>
#include <memory>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

class TestShiftOpenUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        timing() = stretchedTiming();
        server.reset();
        server.loadDemoData();
    }

    void openingCashTypedOver_data() { uisteps::addWindowSizes(); }
    void openingCashTypedOver();
    void pageFollowsTheHubAfterAnUnsureOpening();
    void pinAskedAgainBeforeTheSameOpening_data() { uisteps::addWindowSizes(); }
    void pinAskedAgainBeforeTheSameOpening();

private:
    // The demo cashier on the shift page's open form; its screen.
    ShiftManagementScreen *toOpenForm(UiHarness &ui, QSize size = QSize(1366, 768))
    {
        if (!uisteps::startSignedIn(ui, size, server.host(), QStringLiteral("kasir@velko.test"),
                                    QStringLiteral("kasir123")))
            return nullptr;
        if (!uisteps::toShiftOpenForm(ui))
            return nullptr;
        QQuickItem *page = ui.find(QStringLiteral("shiftManagementView"));
        auto *screen = page ? qvariant_cast<ShiftManagementScreen *>(page->property("screen")) : nullptr;
        if (screen && !UiHarness::waitFor([&] { return screen->selectedBranchIndex() == 0; }, 5000))
            return nullptr;
        uisteps::settle();
        return screen;
    }
    static QString echoOf(UiHarness &ui, const QString &field)
    {
        QQuickItem *echo = ui.find(field + QStringLiteral("Echo"), 0);
        return echo && echo->isVisible() ? echo->property("text").toString() : QString();
    }

    FakeBusinessServer server;
};

// "100000" clicked into and typed over is 200000, not 100000200000; reached by Tab it is replaced
// as well. The amount as read stands beside the field while it is typed.
void TestShiftOpenUi::openingCashTypedOver()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    ShiftManagementScreen *screen = toOpenForm(ui, size);
    QVERIFY(screen);
    QQuickItem *cash = ui.find(QStringLiteral("openCashField"));
    QCOMPARE(cash->property("text").toString(), QStringLiteral("100000"));
    QCOMPARE(echoOf(ui, QStringLiteral("openCashField")), QStringLiteral("Rp 100.000"));

    // A click in the middle of the prefilled amount, then the new amount.
    ui.click(cash);
    QVERIFY(cash->hasActiveFocus());
    for (const char c : QByteArray("200000"))
        QTest::keyClick(ui.window(), c);
    QCOMPARE(cash->property("text").toString(), QStringLiteral("200000"));
    QCOMPARE(screen->openCash(), QStringLiteral("200000"));
    QCOMPARE(echoOf(ui, QStringLiteral("openCashField")), QStringLiteral("Rp 200.000"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-open-cash-typed-over-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("openCashFieldEcho"))));

    // The echo follows each key: one zero too many shows at once.
    QTest::keyClick(ui.window(), '0');
    QCOMPARE(echoOf(ui, QStringLiteral("openCashField")), QStringLiteral("Rp 2.000.000"));
    QTest::keyClick(ui.window(), Qt::Key_Backspace);

    // Away with Tab and back with Shift+Tab: the whole amount is selected again.
    ui.key(Qt::Key_Tab);
    QVERIFY(!cash->hasActiveFocus());
    ui.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(cash->hasActiveFocus());
    for (const char c : QByteArray("350000"))
        QTest::keyClick(ui.window(), c);
    QCOMPARE(screen->openCash(), QStringLiteral("350000"));
    QCOMPARE(echoOf(ui, QStringLiteral("openCashField")), QStringLiteral("Rp 350.000"));

    // A letter is refused, and the field says why.
    QTest::keyClick(ui.window(), 'x');
    QCOMPARE(screen->openCash(), QStringLiteral("350000"));
    QCOMPARE(echoOf(ui, QStringLiteral("openCashField")), QStringLiteral("Hanya angka"));
}

// The opening (with the demo's supervisor PIN) reaches the server but its answer is lost, and the
// page's own look at the open shift fails: the dialog says the outcome is not known. The hub's
// next refresh reads the shift open, and the page under the dialog follows it: the dialog goes,
// the page shows the open shift, and nothing more is sent.
void TestShiftOpenUi::pageFollowsTheHubAfterAnUnsureOpening()
{
    TestStore store;
    server.setKeyMemory(false);
    timing().hubRefresh = 1000;
    UiHarness ui;
    ShiftManagementScreen *screen = toOpenForm(ui);
    QVERIFY(screen);

    // The page asks for its branch's shift and is refused; the hub asks for the cashier's, and is
    // refused too until the test has seen the unsure opening (its refresh would end it at once).
    const auto hubReads = std::make_shared<bool>(false); // the route may outlive this function
    server.on("GET", QStringLiteral("/shifts/active"), [this, hubReads](const RecordedRequest &r) {
        if (!*hubReads || !r.queryValue(QStringLiteral("branch_id")).isEmpty())
            return FakeResponse::fail(503, QStringLiteral("Server sibuk"));
        QJsonValue open;
        for (const QJsonValue &s : server.demoShifts())
            if (s["status"].toString() == QLatin1String("open"))
                open = QJsonObject{{"id", s["id"]}, {"status", "open"}, {"branch_id", s["branch_id"]},
                                   {"opened_at", s["opened_at"]}};
        return FakeResponse::ok(QJsonObject{{"has_active_shift", open.isObject()}, {"shift", open}});
    });
    const int openBefore = [this] {
        int n = 0;
        for (const QJsonValue &s : server.demoShifts())
            n += s["status"].toString() == QLatin1String("open");
        return n;
    }();
    QCOMPARE(openBefore, 0);

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QQuickItem *pin = ui.find(QStringLiteral("pinField"), 5000);
    QVERIFY(pin);
    // The opening with the PIN is done by the server; its answer never comes.
    server.dropAnswersAfterWork("POST", QStringLiteral("/shifts/open"));
    ui.type(pin, QStringLiteral("VELKO1"));
    ui.key(Qt::Key_Return);
    // The opening's own deadline runs out first, then the look after it.
    QVERIFY(UiHarness::waitFor([&] { return screen->openUnknown() && !screen->writing(); }, timing().request + 10000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Status pembukaan shift belum dapat dipastikan. Periksa koneksi lalu "
                                                  "coba lagi; shift akan diperiksa dulu sebelum dikirim ulang.")));
    QVERIFY(ui.isShown(QStringLiteral("shiftOpenForm")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-open-unsure"));

    // The hub's refresh reads the shift open. Its message shows for a few seconds: a busy machine
    // may look after they are over.
    const auto found = uisteps::messageWitness(ui, QStringLiteral("Shift sudah dibuka."));
    *hubReads = true;
    QQuickItem *active = ui.find(QStringLiteral("activeShiftView"), 8000);
    QVERIFY(active);
    QVERIFY(UiHarness::waitFor([&] { return !uisteps::popupOpen(ui, QStringLiteral("pinDialog")); }, 5000));
    QVERIFY(!ui.isShown(QStringLiteral("shiftOpenForm")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("SHIFT AKTIF")));
    const QJsonObject opened = server.demoShifts().last().toObject();
    QCOMPARE(opened["status"].toString(), QStringLiteral("open"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("ID: ") + QString::number(opened["id"].toInteger())));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Shift Belum Dibuka")));
    QVERIFY(found->wait());
    // The settled opening is no longer said to be unsure.
    const QStringList shown = visibleTexts(ui.window());
    QVERIFY2(std::none_of(shown.cbegin(), shown.cend(),
                          [](const QString &t) { return t.startsWith(QStringLiteral("Pembukaan shift sebelumnya")); }),
             qPrintable(shown.join(u'|')));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-page-follows-hub"));
    // The first asked for the PIN; the second, with it, opened the shift.
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 2);
    QVERIFY(!screen->openUnknown());
}

// The opening with the supervisor's PIN never reached the work and its answer never came; the
// PIN is not kept. Once the wait has passed, "Buka Shift Sekarang" finds no shift and opens the
// PIN dialog saying why the PIN is asked for again; with it, the same opening goes out with its
// first key. One shift opened.
void TestShiftOpenUi::pinAskedAgainBeforeTheSameOpening()
{
    QFETCH(QSize, size);
    TestStore store;
    server.setKeyMemory(false);
    UiHarness ui;
    ShiftManagementScreen *screen = toOpenForm(ui, size);
    QVERIFY(screen);
    timing().request = 1500; // for the opening; the sign-in and the form's reads had the whole wait
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QQuickItem *pin = ui.find(QStringLiteral("pinField"), 5000);
    QVERIFY(pin);
    server.hangBeforeWork("POST", QStringLiteral("/shifts/open"));
    ui.type(pin, QStringLiteral("VELKO1"));
    ui.key(Qt::Key_Return);
    QVERIFY(UiHarness::waitFor([&] { return screen->openUnknown() && !screen->pinSubmitting(); }, 10000));
    // Only the lost opening had the short deadline: the look before the resend, and the resend,
    // take what a busy machine needs.
    timing().request = stretchedTiming().request;
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pinCancel")));
    // Gone, its closing fade and dimmed overlay too, so the next click reaches the form.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("pinDialog"))->property("visible").toBool(); }, 5000));
    uisteps::settle();
    const QList<RecordedRequest> before = server.requests("POST", QStringLiteral("/shifts/open"));
    QCOMPARE(before.size(), 2);

    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter + 1000));
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    QSignalSpy errors(screen, &ShiftManagementScreen::errorShown);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QVERIFY2(UiHarness::waitFor([&] { return uisteps::popupOpen(ui, QStringLiteral("pinDialog")); }, 8000),
             qPrintable(screen->pinError() + u'|' + (errors.isEmpty() ? QString() : errors.last().first().toString())
                        + QStringLiteral("|posts %1 looks %2 loading %3 pin %4 unknown %5")
                              .arg(server.count("POST", QStringLiteral("/shifts/open")))
                              .arg(server.count("GET", QStringLiteral("/shifts/active")))
                              .arg(screen->isLoading()).arg(screen->pinSubmitting()).arg(screen->openUnknown()) + screen->openCandidateText()));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembukaan shift sebelumnya dikirim dengan PIN supervisor, dan PIN tidak "
                                                  "disimpan di perangkat ini. Masukkan PIN supervisor lagi untuk mengirim "
                                                  "ulang pembukaan yang sama.")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("pinError"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("pinVerify"))));
    QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 2);
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-open-pin-asked-again-") + QString::fromLatin1(QTest::currentDataTag()));

    pin = ui.find(QStringLiteral("pinField"), 5000);
    QVERIFY(pin);
    ui.type(pin, QStringLiteral("VELKO1"));
    ui.key(Qt::Key_Return);
    // Opened, the page hands over to the terminal: only the server is asked from here.
    const auto openShifts = [this] {
        int open = 0;
        for (const QJsonValue &s : server.demoShifts())
            open += s["status"].toString() == QLatin1String("open");
        return open;
    };
    QVERIFY(UiHarness::waitFor([&] { return openShifts() == 1; }, 10000));
    // Only the opening's own requests: the terminal behind it goes on loading.
    QVERIFY(waitClientIdle(QStringLiteral("/shifts/open")));
    const QList<RecordedRequest> posts = server.requests("POST", QStringLiteral("/shifts/open"));
    QCOMPARE(posts.size(), 3);
    QCOMPARE(posts.last().header("idempotency-key"), before.last().header("idempotency-key"));
    QCOMPARE(posts.last().json, before.last().json);
    QCOMPARE(openShifts(), 1);
}

VELKO_TEST_MAIN(TestShiftOpenUi)
#include "tst_shift_open_ui.moc"
