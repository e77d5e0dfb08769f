// In the real window: the demo employee reads this month's draft payslip, steps back to last
// month's paid one and on to a month without any; the demo owner reads the team attendance
// report of a branch with a selfie sheet, then the team payroll report with a payslip sheet.
// The clock stands in March 2025.
#include "ApiClient.h"
#include "AttendanceService.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>

// Drives the app's window against a fake business server, checking the texts on screen, the popups
// that open and the requests the server recorded. One server serves the whole run; init resets it,
// along with the timing and the clock, before each test, and every test builds its own TestStore
// and UiHarness. After signIn a test repeats one cycle: act, wait until the page or popup has
// finished moving, check, settle, take a screenshot. Steps within a test can't be reordered, since
// each click starts from the page the step before left open.
class TestPayrollFlowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
    }
    // Qt Test runs this before each test function. The reset comes ahead of loadDemoData, so every
    // test begins with the demo data and not with what an earlier one added.
    void init()
    {
        timing() = stretchedTiming();
        // This is set through a free function, so its value outlives a single test; emptying it
        // keeps the address used by one test from reaching the next.
        setCurrentApiBaseUrl(QString());
        // The month names expected below follow from this date: March is "Maret 2025", one step
        // back is "Februari 2025", two steps back "Januari 2025".
        Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
        server.reset();
        server.loadDemoData();
    }
    // Runs after a failed test too, so the March date doesn't stay behind.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void employeeStepsThroughPayslips();
    void ownerReadsTheTeamReports();
    void missingSelfieShowsTheBrokenImage();

private:
    void signIn(UiHarness &ui, const QString &email, const QString &password, const QString &home);
    // A page can be found while the stack is still sliding it in, and a click would then aim at a
    // moving item. Waits up to three seconds for the transition to end; false at once when there
    // is no stack.
    bool stackIdle(UiHarness &ui) const
    {
        QObject *stack = ui.findObject(QStringLiteral("pageStack"));
        return stack && UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 3000);
    }
    // A popup is not a QQuickItem, hence findObject. "opened" turns true only when the enter
    // transition is over, so the sheet stands still for the clicks and screenshots that follow.
    bool popupOpen(UiHarness &ui, const QString &name) const
    {
        QObject *popup = ui.findObject(name);
        return popup && UiHarness::waitFor([&] { return popup->property("opened").toBool(); }, 3000);
    }

    FakeBusinessServer server;
};

// QVERIFY leaves with a plain return, which is why this helper returns void. The store must hold
// no session beforehand: the first thing expected is the login page.
void TestPayrollFlowUi::signIn(UiHarness &ui, const QString &email, const QString &password, const QString &home)
{
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), email);
    ui.type(ui.find(QStringLiteral("passwordField")), password);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(home, 8000));
    QVERIFY(stackIdle(ui));
}

void TestPayrollFlowUi::employeeStepsThroughPayslips()
{
    TestStore store;
    UiHarness ui;
    signIn(ui, QStringLiteral("pegawai@velko.test"), QStringLiteral("pegawai123"), QStringLiteral("nuvHomeView"));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_payslip")));
    QVERIFY(ui.find(QStringLiteral("payslipContent"), 5000));
    QVERIFY(stackIdle(ui));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Maret 2025")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Draft")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 5.000.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("payslip-draft"));

    QVERIFY(ui.click(QStringLiteral("payslipPrevMonth")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Februari 2025")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Sudah Dibayar")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Dibayar: 2025-03-01")));
    // A single reading without waiting, so it comes after the showsText calls have seen February's
    // slip. The list's contains compares whole strings: "-Rp 250.000" would not match.
    const QStringList paid = visibleTexts(ui.window());
    QVERIFY2(paid.contains(QStringLiteral("Rp 250.000")), qPrintable(paid.join(" | "))); // "Potongan", no sign
    QVERIFY(paid.contains(QStringLiteral("Rekap Kehadiran Bulan Ini")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("payslip-paid"));
    // The paid slip opens whole: every attendance figure with its name above the pinned button.
    QQuickItem *print = ui.find(QStringLiteral("payslipPrint"));
    QVERIFY(print);
    // Being inside the window is not enough, because the print button is pinned and could cover a
    // figure; hence the overlap test. The name doubles as the failure message, so "Telat" alone
    // tells which figure failed.
    for (const char *stat : {"Hadir", "Telat", "Sakit", "Izin", "Absen"}) {
        QQuickItem *figure = ui.find(QStringLiteral("payslipStat_") + QLatin1String(stat));
        QVERIFY2(figure && uisteps::fullyOnScreen(figure) && !uisteps::overlap(figure, print), stat);
    }

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payslipPrint")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Menyiapkan dokumen Slip Gaji Februari 2025 (PDF/PNG)...")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("payslip-print-message"));

    QVERIFY(ui.click(QStringLiteral("payslipPrevMonth")));
    QVERIFY(ui.find(QStringLiteral("payslipEmpty"), 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Slip gaji belum tersedia\nuntuk Januari 2025")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Hubungi admin jika ada pertanyaan")));
    uisteps::settle(); // the snack bar leaves
    ui.screenshot(QStringLiteral("payslip-empty"));
}

void TestPayrollFlowUi::ownerReadsTheTeamReports()
{
    TestStore store;
    // The demo employee clocks in first, with a selfie, through the attendance client.
    const ApiResult employee = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), QStringLiteral("/login"), QString(),
        QJsonObject{{"email", "pegawai@velko.test"}, {"password", "pegawai123"}}));
    QVERIFY(employee.ok());
    // The attendance service is handed neither address nor token, so both go into the store before
    // it is used.
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, employee.data().toObject().value("token").toString());
    const QString portrait = QStringLiteral(VELKO_FIXTURES_DIR "/faces/portrait-open.jpg");
    const AttendanceService attendance;
    // The face is registered before the clock-in, with the same portrait. The coordinates passed
    // to clockIn come back later in the sheet as "GPS Masuk: -6.2, 106.8166".
    QVERIFY(QCoro::waitFor(attendance.registerFace(portrait)).success);
    QVERIFY(QCoro::waitFor(attendance.clockIn(QStringLiteral("ui test"), portrait, -6.2, 106.8166)).success);
    // Without this the employee's token would still be stored when the window loads, while signIn
    // expects the login page.
    store->remove(SessionKeys::token);

    UiHarness ui;
    signIn(ui, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"), QStringLiteral("ownerMainView"));
    uisteps::settle();
    // Drops the requests made so far, so the checks below count only what the owner's pages ask
    // for.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_attendance")));
    QVERIFY(ui.find(QStringLiteral("ownerAttendanceReportView"), 3000));
    QVERIFY(ui.find(QStringLiteral("reportList"), 5000));
    QVERIFY(stackIdle(ui));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Kehadiran Hari Ini")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rekap Kehadiran (Maret)")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Dewi Lestari")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-attendance"));

    // The branch dropdown: down one from "Semua Cabang" to "Cabang Utama".
    QVERIFY(ui.click(QStringLiteral("reportBranch")));
    // Keys go out only once the dropdown's list is open, so that Down moves within it and Return
    // picks the entry.
    QVERIFY(UiHarness::waitFor([&] {
        const auto *popup = ui.find(QStringLiteral("reportBranch"))->property("popup").value<QObject *>();
        return popup && popup->property("opened").toBool();
    }, 3000));
    ui.key(Qt::Key_Down);
    ui.key(Qt::Key_Return);
    // Looks at the latest request, since opening the page already asked for the report once. The
    // isEmpty test comes first because last() must not be called on an empty list.
    QVERIFY(UiHarness::waitFor([&] {
        const auto asked = server.requests("GET", QStringLiteral("/owner/attendance-report"));
        return !asked.isEmpty() && asked.last().queryValue("branch_id") == QLatin1String("1");
    }));
    QVERIFY(ui.find(QStringLiteral("reportList"), 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Andi Pratama")));
    // Checked only after the list and Andi Pratama are on screen; on a page still loading, her
    // absence would prove nothing. She was visible before the branch was chosen.
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Dewi Lestari")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-attendance-branch"));

    // The newest log row is the clock-in made above.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("logRow_0")));
    QVERIFY(popupOpen(ui, QStringLiteral("selfieSheet")));
    QQuickItem *photo = ui.find(QStringLiteral("selfieImage_in"), 5000);
    QVERIFY(photo);
    const QList<RecordedRequest> selfie = server.requests("GET", QStringLiteral("/uploads/selfies/1.jpg"));
    // The photo is fetched exactly once, and without the authorization header. Reading the log
    // after the image is found ensures the request has been made.
    QCOMPARE(selfie.size(), 1);
    QVERIFY(!selfie.first().headers.contains("authorization"));
    // Only a clock-in was made, so the row has no leaving time.
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Belum Pulang")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("GPS Masuk: -6.2, 106.8166")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-attendance-selfie"));
    // A tap outside the sheet closes it.
    QVERIFY(ui.clickOutside(QStringLiteral("selfieSheet"), ui.find(QStringLiteral("ownerAttendanceReportView"))->mapToScene(QPointF(40, 200))));
    QObject *sheet = ui.findObject(QStringLiteral("selfieSheet"));
    // "visible" stays true until the exit transition ends, so waiting for it to clear keeps the
    // sheet from covering the back button.
    QVERIFY(UiHarness::waitFor([&] { return !sheet->property("visible").toBool(); }));

    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(stackIdle(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_payroll")));
    QVERIFY(ui.find(QStringLiteral("ownerPayrollReportView"), 3000));
    QVERIFY(ui.find(QStringLiteral("reportList"), 5000));
    QVERIFY(stackIdle(ui));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 14.000.000")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("TOTAL PAYROLL BULAN INI")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-payroll"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payrollRow_1")));
    QVERIFY(popupOpen(ui, QStringLiteral("payslipSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("EMP-003  •  Cabang Utama")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("GAJI BERSIH (TAKE HOME PAY)")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-payroll-sheet"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payslipExport")));
    QObject *payslip = ui.findObject(QStringLiteral("payslipSheet"));
    // Export closes the sheet by itself; the message is looked for after that, on the report page.
    QVERIFY(UiHarness::waitFor([&] { return !payslip->property("visible").toBool(); }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Menyiapkan rincian slip gaji Andi Pratama untuk dicetak / PDF...")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-payroll-export"));
}

void TestPayrollFlowUi::missingSelfieShowsTheBrokenImage()
{
    // Registered after init has loaded the demo data and before signing in, so the page's first
    // request gets this answer. Its single row becomes logRow_0, with no clock-out and no
    // coordinates.
    server.on("GET", QStringLiteral("/owner/attendance-report"),
              FakeResponse::ok(QJsonObject{{"attendances", QJsonArray{QJsonObject{
                                   {"employee_name", "Andi Pratama"}, {"date", "2025-03-10"}, {"clock_in", "08:02:00"},
                                   {"status", "present"}, {"selfie_in", "selfies/7.jpg"}}}}}));
    TestStore store;
    UiHarness ui;
    signIn(ui, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"), QStringLiteral("ownerMainView"));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_attendance")));
    QVERIFY(ui.find(QStringLiteral("logRow_0"), 5000));
    QVERIFY(stackIdle(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("logRow_0")));
    QVERIFY(popupOpen(ui, QStringLiteral("selfieSheet")));
    QVERIFY(ui.find(QStringLiteral("selfieBroken_in"), 5000));
    // The row's "selfies/7.jpg" is requested as "/uploads/selfies/7.jpg". One request means the
    // failed image was not asked for again by this point.
    const QList<RecordedRequest> asked = server.requests("GET", QStringLiteral("/uploads/selfies/7.jpg"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(!asked.first().headers.contains("authorization"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Belum Pulang")));
    // isShown is asked after the sheet's text has appeared, so the missing GPS part is not merely
    // late.
    QVERIFY(!ui.isShown(QStringLiteral("selfieGps")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("team-attendance-broken-selfie"));
}

// The class is declared in a .cpp, so its moc output has to be included below; otherwise the
// Q_OBJECT members would have no definitions.
VELKO_TEST_MAIN(TestPayrollFlowUi)
#include "tst_payroll_flow_ui.moc"
