/*
 * Drives the main window from the login form to the launcher and the pages behind it, against a
 * fake business server. The server is started and filled once for the whole class, while each test
 * has its own store and window, so what one test sends to the server is not undone before the
 * next. Pages are found by object name and judged by their visible texts, the page stack's depth
 * and the store's keys. The last test also follows a single SessionContext object, and the branch
 * chosen in it, from page to page.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "HomeScreen.h"
#include "Json.h"
#include "LoginScreen.h"
#include "NuvHomeScreen.h"
#include "PosTerminalScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShiftManagementScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QJsonArray>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

class TestLoginFlowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
    }
    void init()
    {
        timing() = stretchedTiming();
        // The base URL is set through a free function and not kept in the test's own store, so a
        // server picked by an earlier test has to be cleared here.
        setCurrentApiBaseUrl(QString());
        // The texts checked later depend on this time: 09:15 gives the greeting "Selamat Pagi".
        // The payslip test sets an evening hour of its own.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void cashierLogsInUsesTheLauncherAndLogsOut();
    void formMessagesAndServerRefusal();
    void employeeOpensThePayslip();
    void loginLauncherHubAndTheirPagesShareOneSession();

private:
    // Counts the pages on the stack: 1 is the root page alone, 2 a page opened above it. Without a
    // stack it returns -1, which no expected depth matches.
    int stackDepth(UiHarness &ui) const
    {
        QObject *stack = ui.findObject(QStringLiteral("pageStack"));
        return stack ? stack->property("depth").toInt() : -1;
    }

    // Waits for the end of a page transition. A page can be found by name while it is still
    // sliding in, and a click aimed at it then may miss. Returns false when there is no stack or
    // it stays busy for 3 seconds.
    static bool waitIdle(UiHarness &ui)
    {
        QObject *stack = ui.findObject(QStringLiteral("pageStack"));
        return stack && UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 3000);
    }

    FakeBusinessServer server;
};

void TestLoginFlowUi::cashierLogsInUsesTheLauncherAndLogsOut()
{
    TestStore store;
    // Printer settings are stored before the login so that the end of the test can show they
    // outlive a logout.
    store->setString(SessionKeys::printerWifiIp, QStringLiteral("192.168.1.50"));
    store->setString(SessionKeys::selectedPrinter, QStringLiteral("wifi"));
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    // The host field belongs to the self-hosted mode and appears only after the click on
    // tileOffline below.
    QVERIFY(!ui.isShown(QStringLiteral("hostField")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("login-online"));

    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    QQuickItem *host = ui.find(QStringLiteral("hostField"));
    QVERIFY(host);
    ui.type(host, server.host());
    // The form shows the API address derived from the typed host before anything is sent.
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("URL API: ") + server.apiBase()));
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("kasir@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("kasir123"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("login-offline"));

    // Enter in a field does not submit: a login would be running now, and is not.
    auto *login = ui.find(QStringLiteral("loginView"))->findChild<LoginScreen *>();
    QVERIFY(login);
    ui.key(Qt::Key_Return);
    // Lets anything the key press has queued run first, so that a login started that way would
    // show in loading().
    QCoreApplication::processEvents();
    QVERIFY(!login->loading());
    QVERIFY(waitClientIdle());
    // The count is taken on the shared server. QTest runs slots in the order they are declared, so
    // this test comes before the others that log in and can expect 0 here and 1 after the button.
    QCOMPARE(server.count("POST", QStringLiteral("/login")), 0);

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));
    QCOMPARE(server.count("POST", QStringLiteral("/login")), 1);
    // The launcher is found while the login page may still be leaving, so the depth is read only
    // after that. A depth of 1 shows that the launcher replaced the login and was not pushed on
    // top of it, so Back cannot lead to the form.
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("loginView")); }, 3000));
    QCOMPARE(stackDepth(ui), 1);

    const QStringList texts = visibleTexts(ui.window());
    QVERIFY2(texts.contains(QStringLiteral("Selamat Pagi, Sari Wulandari \U0001F44B")), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains(QStringLiteral("Cabang Utama")));
    QVERIFY(texts.contains(QStringLiteral("Kasir (Point of Sale)")));
    QVERIFY(texts.contains(QStringLiteral("Mode Local")));
    QVERIFY(ui.find(QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("moduleCard_attendance")));
    // The demo cashier is an employee of the one demo business: the payslip is hers to read.
    QVERIFY(ui.find(QStringLiteral("moduleCard_payslip")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-cashier"));

    // A wrapped screen above the launcher hears F2 while its text field has the cursor.
    QQuickItem *probe = uisteps::pushKeyProbe(ui);
    QQuickItem *field = ui.find(QStringLiteral("probeField"));
    QVERIFY(probe && field);
    uisteps::settle(); // the page slides in
    ui.click(field);
    ui.type(field, QStringLiteral("es teh"));
    QVERIFY(field->hasActiveFocus());
    ui.key(Qt::Key_F2);
    QCOMPARE(QQmlProperty::read(probe, QStringLiteral("f2Presses")).toInt(), 1);
    QCOMPARE(field->property("text").toString(), QStringLiteral("es teh"));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("keyProbe")); }, 3000));

    // The POS card opens the cashier hub above the launcher; its back arrow returns.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    // Launcher and hub make 2. The probe page must have left the stack for this to hold, not just
    // have become hidden.
    QCOMPARE(stackDepth(ui), 2);
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-pos-hub"));
    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("homeView")); }, 3000));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_attendance")));
    QVERIFY(ui.find(QStringLiteral("attendanceHomeView"), 3000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-attendance"));
    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("attendanceHomeView")); }, 3000));

    // "Batal" leaves everything as it was.
    QVERIFY(ui.click(QStringLiteral("navExit")));
    QVERIFY(ui.find(QStringLiteral("logoutCancel")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-exit-dialog"));
    QVERIFY(ui.click(QStringLiteral("logoutCancel")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("logoutDialogContent")); }, 2000));
    // The token is the stored sign of a login: still there after "Batal", it shows that opening
    // the dialog alone ends nothing.
    QVERIFY(store->contains(SessionKeys::token));
    QVERIFY(ui.isShown(QStringLiteral("nuvHomeView")));

    QVERIFY(ui.click(QStringLiteral("navExit")));
    QVERIFY(ui.click(QStringLiteral("logoutConfirm")));
    QVERIFY(ui.find(QStringLiteral("loginView"), 5000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("nuvHomeView")); }, 3000));
    // Again a single page: the login has taken the launcher's place, so the signed-out user cannot
    // go back to it.
    QCOMPARE(stackDepth(ui), 1);
    QStringList keys = store->keys();
    keys.sort();
    // The complete list of what may remain after a logout: the printer and server settings. An
    // exact comparison also catches a token, user or branch left behind, and any new key that a
    // logout should keep has to be added here in sorted order.
    QCOMPARE(keys, (QStringList{"api_url", "printer_wifi_ip", "selected_printer", "server_ip", "server_mode",
                                "server_static_base"}));
    // The login form comes back on the self-hosted server that was used.
    QVERIFY(ui.find(QStringLiteral("hostField")));
    QCOMPARE(ui.find(QStringLiteral("hostField"))->property("text").toString(), server.host());
}

void TestLoginFlowUi::formMessagesAndServerRefusal()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    // Submitted with the three fields empty. The messages must appear together, so the check may
    // not stop at the first empty field.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("emailError")));
    const QStringList texts = visibleTexts(ui.window());
    QVERIFY(texts.contains(QStringLiteral("Email wajib diisi")));
    QVERIFY(texts.contains(QStringLiteral("Kata sandi tidak boleh kosong")));
    QVERIFY(texts.contains(QStringLiteral("IP Address server wajib diisi")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("login-validation"));

    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("kasir@velko.test"));
    // Another password than the one this account logs in with in the other tests, so the form is
    // complete and the refusal comes from the server.
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("salah"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("passwordToggle")));
    QCOMPARE(ui.find(QStringLiteral("passwordField"))->property("echoMode").toInt(), 0); // shown as typed
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    // The refusal arrives some time after the click, so the text is polled for instead of being
    // read once.
    QVERIFY(UiHarness::waitFor([&] {
        return visibleTexts(ui.window()).contains(QStringLiteral("Email atau kata sandi salah"));
    }, 5000));
    QVERIFY(ui.isShown(QStringLiteral("loginView")));
    QVERIFY(!store->contains(SessionKeys::token));
    uisteps::settle();
    ui.screenshot(QStringLiteral("login-refused"));
}

void TestLoginFlowUi::employeeOpensThePayslip()
{
    TestStore store;
    // Replaces the 09:15 of init() and has to come before the window is loaded. 19:40 turns the
    // greeting into "Selamat Malam"; the date stays in March, which the payslip shows as "Maret
    // 2024".
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(19, 40)));
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("pegawai@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("pegawai123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));

    const QStringList texts = visibleTexts(ui.window());
    QVERIFY2(texts.contains(QStringLiteral("Selamat Malam, Andi Pratama \U0001F44B")), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains(QStringLiteral("Pegawai Operasional")));
    // isShown() looks at the present state, so this check counts only because the launcher's texts
    // are already up; the find() calls after it confirm that the other cards are there.
    QVERIFY(!ui.isShown(QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("moduleCard_attendance")));
    QVERIFY(ui.find(QStringLiteral("moduleCard_payslip")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-employee"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_payslip")));
    QVERIFY(ui.find(QStringLiteral("payslipView"), 3000));
    QVERIFY(ui.find(QStringLiteral("payslipContent"), 5000)); // this month's draft
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Maret 2024")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("launcher-payslip"));
}

// One session from the login down the pages the launcher and the hub open, each by its button.
void TestLoginFlowUi::loginLauncherHubAndTheirPagesShareOneSession()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QQuickItem *loginView = ui.find(QStringLiteral("loginView"));
    QVERIFY(loginView);
    auto *login = loginView->findChild<LoginScreen *>();
    QVERIFY(login);
    // A spy records only what is emitted after it was made, so it must exist before the login
    // button is clicked.
    QSignalSpy loggedIn(login, &LoginScreen::loggedIn);

    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("kasir@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("kasir123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(loggedIn.wait(testwait::ms(8000)));
    // The second argument of loggedIn is the session. QPointer turns null if the object is
    // deleted, so a session replaced on the way would fail the comparisons below instead of
    // leaving a dangling pointer.
    const QPointer<SessionContext> session = loggedIn.first().at(1).value<SessionContext *>();
    QVERIFY(session);

    QQuickItem *launcherView = ui.find(QStringLiteral("nuvHomeView"), 8000);
    QVERIFY(launcherView);
    QVERIFY(waitIdle(ui));
    // Compares pointers: the launcher must hold the very object the login handed out, not an equal
    // copy.
    QCOMPARE(launcherView->findChild<NuvHomeScreen *>()->session(), session.data());

    uisteps::settle(); // the cards are in place
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QQuickItem *hubView = ui.find(QStringLiteral("homeView"), 3000);
    QVERIFY(hubView);
    QVERIFY(waitIdle(ui));
    QCOMPARE(hubView->findChild<HomeScreen *>()->session(), session.data());

    // The hub's shift button opens the shift page, where the branch to work in is chosen...
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
    QQuickItem *shiftPage = ui.find(QStringLiteral("shiftManagementView"), 3000);
    QVERIFY(shiftPage);
    QVERIFY(waitIdle(ui));
    // The page holds its screen in a property. The cast gives null when the property is missing or
    // of another type, which the next check catches.
    auto *shifts = qvariant_cast<ShiftManagementScreen *>(shiftPage->property("screen"));
    QVERIFY(shifts);
    QCOMPARE(shiftPage->property("session").value<SessionContext *>(), session.data());
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Manajemen Shift Kasir")));
    // The page makes its own branch current once the server's list is in; the choice comes after.
    QVERIFY(UiHarness::waitFor([&] { return shifts->branchOptionList().size() == 2 && shifts->selectedBranchIndex() >= 0; }));
    ui.screenshot(QStringLiteral("session-chain-shift-page"));
    // The branch the page does not show yet, chosen in its drop-down.
    const QVariantMap other = shifts->branchOptionList().at(1 - shifts->selectedBranchIndex()).toMap();
    const qint64 chosen = other.value(QStringLiteral("value")).toLongLong();
    // The new branch must differ from the current one, or the later comparisons would pass without
    // any change having happened. A session without a branch counts as 0, which no valid choice
    // equals.
    QVERIFY(chosen > 0 && chosen != session->branchId().value_or(0));
    QVERIFY(uisteps::chooseInDropDown(ui, QStringLiteral("branchPicker"), other.value(QStringLiteral("label")).toString()));
    QCOMPARE(session->branchId(), std::optional<qint64>(chosen));

    // ...a shift opened there (a supervisor's PIN where the branch asks for one) brings the
    // terminal, which works in it...
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    // Either outcome is accepted, as a branch may or may not ask for a PIN; the wait ends with
    // whichever comes first.
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("pinField")) || ui.isShown(QStringLiteral("posTerminalView")); },
                               8000));
    if (ui.isShown(QStringLiteral("pinField"))) {
        ui.type(ui.find(QStringLiteral("pinField")), QStringLiteral("velko1"));
        ui.key(Qt::Key_Return);
    }
    QQuickItem *terminalView = ui.find(QStringLiteral("posTerminalView"), 8000);
    QVERIFY(terminalView);
    QVERIFY(waitIdle(ui));
    auto *terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(terminal);
    QCOMPARE(terminal->session(), session.data());
    QCOMPARE(session->branchId(), std::optional<qint64>(chosen));
    // The shift just opened is the last in the server's list, so this shows that the chosen branch
    // reached the server and not only the session.
    QCOMPARE(server.demoShifts().last().toObject().value("branch_id").toInteger(), chosen);

    // ...and so does the terminal the hub's own button opens, as does the store.
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("posTerminalView")); }, 3000));
    QVERIFY(ui.find(QStringLiteral("openTerminalButton"), 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openTerminalButton")));
    // Looked up again because the first terminal page was closed; the old pointers must not be
    // used for the new one.
    terminalView = ui.find(QStringLiteral("posTerminalView"), 8000);
    QVERIFY(terminalView);
    QVERIFY(waitIdle(ui));
    terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(terminal);
    QCOMPARE(terminal->session(), session.data());
    QCOMPARE(terminal->session()->branchId(), std::optional<qint64>(chosen));
    // The session keeps the branch in two places, as branchId() and inside the user's map, and
    // both must have changed. The name shows that the rest of the user came through the change.
    QCOMPARE(terminal->session()->userMap().value(QStringLiteral("branch_id")).toLongLong(), chosen);
    QCOMPARE(terminal->session()->userMap().value(QStringLiteral("name")).toString(), QStringLiteral("Sari Wulandari"));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("POS Cashier Terminal")));
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(chosen));
    // The store has the branch twice as well: as a number of its own and inside the user, saved as
    // JSON text.
    QCOMPARE(json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject().value("branch_id").toInteger(), chosen);
    // The launcher below follows the shared user too.
    QCOMPARE(launcherView->findChild<NuvHomeScreen *>()->user().value("branch_id").toInteger(), chosen);
    ui.screenshot(QStringLiteral("session-chain-terminal"));
}

VELKO_TEST_MAIN(TestLoginFlowUi)
#include "tst_login_flow_ui.moc"
