// The demo employee registers a face and clocks in, in the real window: the file camera shows
// the demo portraits (eyes open, then closed, then open), OpenCV analyses them, and the
// position is replayed from an NMEA file inside the demo branch.
#include "ApiClient.h"
#include "AttendanceHomeScreen.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

class TestAttendanceFlowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void registerFaceThenClockIn();
    void sendingHoldsThePage_data() { uisteps::addWindowSizes(); }
    void sendingHoldsThePage();
    void clockInUnknownThenSettled_data() { uisteps::addWindowSizes(); }
    void clockInUnknownThenSettled();

private:
    // Signs the demo employee in at a window of `size` and opens "Absensi".
    bool openAttendance(UiHarness &ui, QSize size)
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(size);
        if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("pegawai@velko.test"), QStringLiteral("pegawai123")))
            return false;
        QObject *stack = ui.findObject(QStringLiteral("pageStack"));
        if (!stack || !UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 3000))
            return false;
        return uisteps::clickVisible(ui, QStringLiteral("moduleCard_attendance"))
               && ui.find(QStringLiteral("attendanceHomeView"), 3000);
    }
    QString statusLine(UiHarness &ui) const
    {
        QQuickItem *line = ui.find(QStringLiteral("cameraStatusLine"), 100);
        return line ? line->property("text").toString() : QString();
    }

    FakeBusinessServer server;
    QTemporaryDir dir;
};

void TestAttendanceFlowUi::initTestCase()
{
    QVERIFY(server.start());
    server.loadDemoData();
    // Qt Positioning hides the nmea plugin from test programs unless this is unset.
    qunsetenv("QT_QTESTLIB_RUNNING");
    const QString faces = QStringLiteral(VELKO_FIXTURES_DIR "/faces/");
    QFile script(dir.filePath(QStringLiteral("camera.txt")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    QByteArray text = "cameras: front\n";
    for (int i = 0; i < 8; ++i)
        text += QFile::encodeName(faces) + "portrait-open.jpg\n";
    text += QFile::encodeName(faces) + "portrait-eyes-closed.jpg\n";
    text += QFile::encodeName(faces) + "portrait-open.jpg\n";
    script.write(text);
    script.close();
    qputenv("VELKO_DEMO_CAMERA", QFile::encodeName(script.fileName()));
    qputenv("VELKO_DEMO_POSITION", VELKO_FIXTURES_DIR "/demo-branch.nmea");
    AttendanceHomeScreen::setPhotoFolder(dir.filePath(QStringLiteral("photos")));
    timing().faceDetectTick = 150;
    timing().attendanceClock = 100;
}

void TestAttendanceFlowUi::cleanupTestCase()
{
    Clock::setFixed(QDateTime());
    qunsetenv("VELKO_DEMO_CAMERA");
    qunsetenv("VELKO_DEMO_POSITION");
}

void TestAttendanceFlowUi::registerFaceThenClockIn()
{
    TestStore store;
    const QDate today = QDate::currentDate();
    Clock::setFixed(QDateTime(today, QTime(7, 0)));
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("pegawai@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("pegawai123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));
    // The launcher slides in from below: click its card once it stands still.
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));
    QVERIFY(stack && UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 3000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_attendance")));
    QVERIFY(ui.find(QStringLiteral("attendanceHomeView"), 3000));

    // No face yet: the register card, inside the branch (the run's first page: its reads and the
    // location's first fix are the slowest on a busy machine).
    QVERIFY(ui.find(QStringLiteral("registerFaceButton"), 10000));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Dalam Radius Cabang")); }, 10000));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Wajah Belum Terdaftar")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("attendance-register-face"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("registerFaceButton")));
    QVERIFY(ui.find(QStringLiteral("cameraView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return statusLine(ui) == QStringLiteral("😉 Silakan Berkedip"); }, 15000)); // face detection under the sanitizers on a busy machine
    ui.screenshot(QStringLiteral("attendance-camera-blink"));

    // The blink ends in the registration; at 07:00 clocking in is not open yet.
    QVERIFY(ui.find(QStringLiteral("lockedCard"), 15000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("attendanceLoading")); }, 5000));
    QCOMPARE(server.count("POST", "/attendance/register-face"), 1);
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("snackBar")); }, 3000)); // the server's word on it
    const QStringList locked = visibleTexts(ui.window());
    QVERIFY2(locked.contains(QStringLiteral("Absen Masuk Belum Dibuka")), qPrintable(locked.join(" | ")));
    QVERIFY(locked.contains(QStringLiteral("Absen masuk dibuka pukul 07:30\n(30 menit sebelum shift 08:00).")));
    QVERIFY(uisteps::waitSnackGone(ui));
    ui.screenshot(QStringLiteral("attendance-locked"));

    // At 08:20 the button comes within a tick; the blink takes the selfie and clocks in late.
    // Pressed twice in one gesture, as a hurried hand does: one camera, one clock-in.
    Clock::setFixed(QDateTime(today, QTime(8, 20)));
    QQuickItem *clockButton = ui.find(QStringLiteral("clockActionButton"), 3000);
    QVERIFY(clockButton);
    uisteps::settle();
    QVERIFY(ui.doubleClick(clockButton, [&] { UiHarness::nextFrame(ui.window()); }));
    QVERIFY(ui.find(QStringLiteral("cameraView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return server.count("POST", "/attendance/clock-in") == 1; }, 15000));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Terlambat")); }, 5000));
    uisteps::settle();
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 1);
    const QStringList done = visibleTexts(ui.window());
    QVERIFY(done.contains(QStringLiteral("08:20")));
    QVERIFY(done.contains(QStringLiteral("Absen Pulang Belum Dibuka")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("attendance-clocked-in"));
}

// While a face registration and then a clock-in go unanswered, the page stays: back and
// refresh are off, what is sent is said, and the photo with "Foto siap" and "Memproses..." are
// on screen at the window the program opens on a 1366x768 screen and at the whole screen.
void TestAttendanceFlowUi::sendingHoldsThePage()
{
    QFETCH(QSize, size);
    server.reset();
    server.loadDemoData();
    TestStore store;
    const QDate today = QDate::currentDate();
    Clock::setFixed(QDateTime(today, QTime(8, 20)));
    UiHarness ui;
    QVERIFY(openAttendance(ui, size));
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));
    QQuickItem *page = ui.find(QStringLiteral("attendanceHomeView"), 3000);
    QVERIFY(page);
    QQuickItem *back = ui.find(QStringLiteral("pageBack"));
    QVERIFY(back);

    // The face, answered late: held meanwhile.
    server.answerLateAfterWork("POST", QStringLiteral("/attendance/register-face"), 1500);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("registerFaceButton")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("attendanceSending")); }, 20000));
    QQuickItem *sending = ui.find(QStringLiteral("attendanceSendingText"));
    QCOMPARE(sending->property("text").toString(), QStringLiteral("Mengirim foto wajah master..."));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(sending));
    QVERIFY(!back->isEnabled());
    QVERIFY(!ui.find(QStringLiteral("attendanceRefresh"))->isEnabled());
    ui.screenshot(QStringLiteral("attendance-sending-face-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("attendanceSending")); }, 8000));
    QVERIFY(back->isEnabled());
    QVERIFY(ui.find(QStringLiteral("clockActionButton"), 8000));
    QVERIFY(uisteps::waitSnackGone(ui));

    // The clock-in, never answered: the page stays with the photo and "Memproses..." in sight.
    server.hangBeforeWork("POST", QStringLiteral("/attendance/clock-in"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("clockActionButton")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("attendanceSending")); }, 20000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("attendance-sending-clock-in-") + QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(ui.find(QStringLiteral("attendanceSendingText"))->property("text").toString(),
             QStringLiteral("Mengirim absen masuk (Clock In) beserta foto selfie..."));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockActionButton"))));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Memproses...")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("selfieReady"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("attendanceSendingText"))));
    QVERIFY(!back->isEnabled());
    ui.click(back);
    QCOMPARE(stack->property("depth").toInt(), 2); // still on the attendance page
    QVERIFY(ui.isShown(QStringLiteral("attendanceHomeView")));
}

// A clock-in whose answer never comes, against a server without the once-a-day rule that keeps
// no keys: the page says it may still be recorded and counts down, "Periksa Lagi" reads at once
// (a failed read said so, an early one still waits), a late-enough look finds nothing, "Kirim
// Ulang" sends the same photo again, the server stores it and answers with a proxy's error page,
// and today's record settles it. No server page reaches the screen.
void TestAttendanceFlowUi::clockInUnknownThenSettled()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    server.reset();
    server.loadDemoData();
    server.setKeyMemory(false);
    fakedemo::setAttendanceOncePerDay(server, false);
    TestStore store;
    TimingOverride t;
    t->labelSettle = 0; // the employee reads every label before pressing
    const QDate today = QDate::currentDate();
    Clock::setFixed(QDateTime(today, QTime(8, 20)));
    UiHarness ui;
    QVERIFY(openAttendance(ui, size));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("registerFaceButton")));
    QVERIFY(ui.find(QStringLiteral("clockActionButton"), 20000));
    QVERIFY(uisteps::waitSnackGone(ui));
    const auto noServerPage = [&] {
        for (const QString &text : visibleTexts(ui.window()))
            if (text.contains(u'<') || text.contains(QStringLiteral("Respon:")))
                return false;
        return true;
    };

    // The clock-in goes and no answer comes before the deadline.
    t->request = 1500;
    server.hangBeforeWork("POST", QStringLiteral("/attendance/clock-in"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("clockActionButton")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("clockLookAgain")); }, 25000));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    const QStringList waiting = visibleTexts(ui.window());
    QVERIFY2(waiting.contains(QStringLiteral("Absensi Masuk Belum Pasti")), qPrintable(waiting.join(" | ")));
    QVERIFY(waiting.contains(QStringLiteral("Belum Absen")));
    QVERIFY(!ui.isShown(QStringLiteral("clockActionButton")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockUnsettledText"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockLookAgain"))));
    ui.screenshot(QStringLiteral("attendance-clock-unknown-") + tag);
    // Only the lost clock-in has the short deadline: on a busy machine the looks below may take
    // longer than it.
    t->request = stretchedTiming().request;

    // "Periksa Lagi" half a minute on, before the look is due: the read goes at the press. It
    // fails (the server's error page in place of today's status) and the page says it could not
    // read, never that nothing was recorded; pressed again with the server back, the read finds
    // nothing yet, too early to tell, and the page still waits.
    const QString todayPath = QStringLiteral("/attendance/today");
    const auto unsettledText = [&] { return ui.find(QStringLiteral("clockUnsettledText"))->property("text").toString(); };
    const int looks = server.count("GET", todayPath);
    Clock::setFixed(QDateTime(today, QTime(8, 20, 30)));
    server.failAnswersAfterWork("GET", todayPath, 500);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("clockLookAgain")));
    QVERIFY(UiHarness::waitFor([&] { return unsettledText().startsWith(QStringLiteral("Status absensi hari ini belum dapat dibaca")); }, 8000));
    QCOMPARE(server.count("GET", todayPath), looks + 1);
    uisteps::settle();
    const QStringList failed = visibleTexts(ui.window());
    QVERIFY2(failed.contains(QStringLiteral("Absensi Masuk Belum Pasti")), qPrintable(failed.join(" | ")));
    QVERIFY(!failed.contains(QStringLiteral("Absensi Masuk Tidak Tercatat")));
    // The look still due a minute after the send: the clock's move counted, not waited.
    QVERIFY2(unsettledText().endsWith(QStringLiteral("Diperiksa lagi otomatis dalam 30 detik.")), qPrintable(unsettledText()));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockLookAgain"))));
    QVERIFY(noServerPage());
    ui.screenshot(QStringLiteral("attendance-clock-look-failed-") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("clockLookAgain")));
    QVERIFY(UiHarness::waitFor([&] { return unsettledText().startsWith(QStringLiteral("Server belum menunjukkan absensi masuk")); }, 8000));
    QCOMPARE(server.count("GET", todayPath), looks + 2);
    QVERIFY(ui.isShown(QStringLiteral("clockLookAgain")));
    QVERIFY(!ui.isShown(QStringLiteral("clockResend")));
    ui.screenshot(QStringLiteral("attendance-clock-looked-early-") + tag);

    // A minute on, the look made by itself when due finds nothing: it may go again.
    Clock::setFixed(QDateTime(today, QTime(8, 21, 1)));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("clockResend")); }, 8000));
    uisteps::settle();
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Absensi Masuk Tidak Tercatat")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockResend"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("clockCancel"))));
    ui.screenshot(QStringLiteral("attendance-clock-not-recorded-") + tag);

    // Sent again: stored, then a proxy's page in place of the answer; today's record settles it.
    server.failAnswersAfterWork("POST", QStringLiteral("/attendance/clock-in"), 502);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("clockResend")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("snackBar")); }, 8000));
    QVERIFY(noServerPage());
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Terlambat")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Absensi masuk sudah tercatat.")); }, 8000));
    uisteps::settle();
    QVERIFY(noServerPage());
    QVERIFY(!ui.isShown(QStringLiteral("clockUnsettledCard")));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("08:21")));
    ui.screenshot(QStringLiteral("attendance-clock-settled-") + tag);
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 2);
    QCOMPARE(server.handled("POST", "/attendance/clock-in"), 1);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
}

VELKO_TEST_MAIN(TestAttendanceFlowUi)
#include "tst_attendance_flow_ui.moc"
