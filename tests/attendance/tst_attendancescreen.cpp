// The attendance page with a file camera, a scripted face analyzer and fed positions, against
// the fake server's demo employee; short timers and a fixed clock.
#include "ApiClient.h"
#include "AttendanceHomeScreen.h"
#include "AttendanceStandIns.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "PendingWrites.h"
#include "Session.h"
#include "ShortDeadline.h"
#include "TestMain.h"
#include "TestStore.h"
#include "WallClockStep.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <optional>

namespace {
const QString kPortrait = QStringLiteral(VELKO_FIXTURES_DIR "/faces/portrait-open.jpg");
const PositionFix kInside{QString(), -6.20005, 106.8166};
const PositionFix kOutside{QString(), -6.1990, 106.8166}; // about 111 m north
using SFA = ScriptedFaceAnalyzer;
} // namespace

class TestAttendanceScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startUpLoadsInOrder();
    void emptyFacePhotoRemovesTheStoredOne();
    void blinkTakesTheSelfieAndClocksIn();
    void refusedClockInDropsTheSelfie();
    void outsideTheGeofenceNothingIsSent();
    void fallbackOnlyWithoutAFace_data();
    void fallbackOnlyWithoutAFace();
    void automaticSelfieWithoutAFaceKeepsTheCamera();
    void cancelDuringRegistrationUploadsNothing();
    void cancelDuringTheFaceCheckSendsNothing_data();
    void cancelDuringTheFaceCheckSendsNothing();
    void clockingWithoutAnswerIsRecordedOnce_data();
    void clockingWithoutAnswerIsRecordedOnce();
    void nothingFoundWaitsThenTheSamePhotoGoesAgain_data();
    void nothingFoundWaitsThenTheSamePhotoGoesAgain();
    void theLookRunsByItselfWhenDue();
    void aPressActsOnTheLabelThatCouldBeRead_data();
    void aPressActsOnTheLabelThatCouldBeRead();
    void clockStepNeverHastensNorStallsTheResend_data();
    void clockStepNeverHastensNorStallsTheResend();
    void recordSeenAfterALookWithoutItIsSaidSo();
    void kirimUlangLooksRightBefore_data();
    void kirimUlangLooksRightBefore();
    void unsettledClockingOutlivesThePage();
    void slowStoreSettlesTheClockingOnce_data();
    void slowStoreSettlesTheClockingOnce();
    void anEarlierDaysClockingIsOnlyLetGo_data();
    void anEarlierDaysClockingIsOnlyLetGo();
    void registrationWithoutAnswerIsReadBack();
    void refusedRegistrationIsNeverSentAsASelfie();
    void noCamera();
    void noFaceImageIsLeftBehind();
    void answersAfterClosingChangeNothing();

private:
    std::unique_ptr<AttendanceHomeScreen> open();
    void registerFace(AttendanceHomeScreen &s);
    // Registers the face, and for a clock-out clocks in and moves to 17:05.
    void readyToClock(AttendanceHomeScreen &s, bool clockOut);
    void takeSelfie(AttendanceHomeScreen &s);
    // A page whose clocking went out and was never worked on nor answered: it found nothing
    // and waits. None when it did not come to that.
    std::unique_ptr<AttendanceHomeScreen> openWithClockingUnseen(bool clockOut);
    QStringList photos() const;
    QStringList errors() const;

    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<AttendanceStandIns> devices;
    QTemporaryDir photoDir;
    QList<std::pair<QString, bool>> snacks;
    Timing saved;
};

void TestAttendanceScreen::initTestCase()
{
    QVERIFY(server.start());
    saved = timing();
    AttendanceHomeScreen::setPhotoFolder(photoDir.filePath(QStringLiteral("photos")));
}

void TestAttendanceScreen::init()
{
    server.reset();
    server.loadDemoData();
    // A server that honours no key and has no once-a-day rule: a second post is a second record.
    server.setKeyMemory(false);
    fakedemo::setAttendanceOncePerDay(server, false);
    store = std::make_unique<TestStore>();
    const ApiResult login = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), QStringLiteral("/login"), QString(),
        QJsonObject{{"email", "pegawai@velko.test"}, {"password", "pegawai123"}}));
    QVERIFY(login.ok());
    (*store)->setString(SessionKeys::apiUrl, server.apiBase());
    (*store)->setString(SessionKeys::token, login.data().toObject().value("token").toString());
    (*store)->setString(SessionKeys::user,
                        QString::fromUtf8(QJsonDocument(login.data().toObject().value("user").toObject()).toJson()));
    server.clearRequests();
    devices = std::make_unique<AttendanceStandIns>();
    devices->camera.steps = {kPortrait};
    devices->fixes->append(kInside);
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(8, 20)));
    timing().faceDetectTick = 15;
    timing().faceFallback = 400;
    timing().attendanceClock = 50;
    snacks.clear();
}

void TestAttendanceScreen::cleanup()
{
    devices.reset();
    store.reset();
    Clock::setFixed({});
    timing() = saved;
}

std::unique_ptr<AttendanceHomeScreen> TestAttendanceScreen::open()
{
    auto s = std::make_unique<AttendanceHomeScreen>();
    connect(s.get(), &AttendanceHomeScreen::snack, this,
            [this](const QString &m, bool isError) { snacks.append({m, isError}); });
    s->start();
    return s;
}

QStringList TestAttendanceScreen::photos() const
{
    return QDir(AttendanceHomeScreen::photoFolder()).entryList(QDir::Files);
}

QStringList TestAttendanceScreen::errors() const
{
    QStringList out;
    for (const auto &[m, isError] : snacks) {
        if (isError)
            out << m;
    }
    return out;
}

// Registers the demo employee's face through the page: open, closed, open.
void TestAttendanceScreen::registerFace(AttendanceHomeScreen &s)
{
    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    s.startRegistration();
    QTRY_VERIFY(s.faceRegistered());
    QTRY_VERIFY(!s.isLoading());
}

void TestAttendanceScreen::startUpLoadsInOrder()
{
    auto s = open();
    QVERIFY(s->isLoading());
    QTRY_VERIFY(!s->locating());
    QStringList paths;
    for (const RecordedRequest &r : server.requests())
        paths << r.path;
    QCOMPARE(paths, (QStringList{"/attendance/today", "/attendance/branch-location"}));
    QVERIFY(!s->isLoading());
    QVERIFY(s->isWithinRadius());
    QCOMPARE(s->distanceText(), QStringLiteral("Jarak: 6m · Radius: 100m"));
    QCOMPARE(s->shiftLine(), QStringLiteral("08:00 – 17:00 · Toleransi 15m"));
    QCOMPARE(s->statusTitle(), QStringLiteral("Belum Absen"));
    QCOMPARE(s->actionArea(), QStringLiteral("register"));
    QCOMPARE(s->clockText(), QStringLiteral("08:20:00"));
}

void TestAttendanceScreen::emptyFacePhotoRemovesTheStoredOne()
{
    (*store)->setString(QStringLiteral("face_photo"), QStringLiteral("uploads/faces/old.jpg"));
    auto s = open();
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(!(*store)->getString(QStringLiteral("face_photo")));
    QCOMPARE(s->actionArea(), QStringLiteral("register"));
}

void TestAttendanceScreen::blinkTakesTheSelfieAndClocksIn()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    registerFace(*s);
    QCOMPARE(*(*store)->getString(QStringLiteral("face_photo")), QStringLiteral("uploads/faces/3.jpg"));
    QCOMPARE(s->actionArea(), QStringLiteral("button"));
    QCOMPARE(s->actionLabel(), QStringLiteral("Clock In — Scan Wajah"));

    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.2, 0.3), SFA::eyes(0.9, 0.8), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    s->pressAction();
    QTRY_VERIFY(s->isCameraActive());
    QVERIFY(!s->isRegisteringFace());
    QTRY_COMPARE(server.count("POST", "/attendance/clock-in"), 1);
    // Three ticks, then the selfie itself: no tick after the blink.
    QCOMPARE(devices->analyzer->calls, 4);
    const RecordedRequest in = server.requests("POST", "/attendance/clock-in").first();
    QStringList names;
    for (const RecordedPart &p : in.parts)
        names << p.name;
    QCOMPARE(names, (QStringList{"lat", "lng", "device_info", "selfie"}));
    QCOMPARE(in.part("lat")->bytes, QByteArray("-6.20005"));
    QCOMPARE(in.part("device_info")->bytes, QByteArray("Unknown Device"));
    QFile portrait(kPortrait);
    QVERIFY(portrait.open(QIODevice::ReadOnly));
    QCOMPARE(in.part("selfie")->bytes, portrait.readAll());

    QTRY_COMPARE(s->statusTitle(), QStringLiteral("Terlambat"));
    QCOMPARE(s->clockInText(), QStringLiteral("08:20"));
    QVERIFY(!s->isCameraActive());
    QVERIFY(s->selfiePath().isEmpty());
    QVERIFY(photos().isEmpty());
    QCOMPARE(snacks.last(), (std::pair<QString, bool>{"Absensi masuk berhasil dicatat.", false}));
    // Clocking out is locked until 16:30.
    QCOMPARE(s->actionArea(), QStringLiteral("locked"));
    QCOMPARE(s->lockedTitle(), QStringLiteral("Absen Pulang Belum Dibuka"));
}

void TestAttendanceScreen::refusedClockInDropsTheSelfie()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    registerFace(*s);
    server.on("POST", "/attendance/clock-in", FakeResponse::fail(422, QStringLiteral("Anda sudah absen masuk hari ini.")));
    devices->analyzer->script = {SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    s->pressAction();
    QTRY_COMPARE(errors().value(0), QStringLiteral("Anda sudah absen masuk hari ini."));
    QVERIFY(s->selfiePath().isEmpty());
    QVERIFY(photos().isEmpty());
    QVERIFY(!s->isProcessing());
    // The next press takes a new selfie.
    s->pressAction();
    QTRY_VERIFY(s->isCameraActive());
}

void TestAttendanceScreen::outsideTheGeofenceNothingIsSent()
{
    devices->fixes->clear();
    devices->fixes->append(kOutside);
    auto s = open();
    QTRY_VERIFY(!s->locating());
    QVERIFY(!s->isWithinRadius());
    QVERIFY(!s->actionEnabled());
    s->pressAction();
    QCOMPARE(errors(), (QStringList{"Anda di luar area cabang (111m). Harap berada dalam radius 100m."}));
    QVERIFY(!s->isCameraActive());
    QCOMPARE(devices->camerasMade, 0);
}

void TestAttendanceScreen::fallbackOnlyWithoutAFace_data()
{
    QTest::addColumn<bool>("faceInView");
    QTest::newRow("no face at the mark") << false;
    QTest::newRow("a face without eyes") << true;
}

void TestAttendanceScreen::fallbackOnlyWithoutAFace()
{
    QFETCH(bool, faceInView);
    auto s = open();
    QTRY_VERIFY(!s->locating());
    registerFace(*s);
    devices->analyzer->script = {faceInView ? SFA::faceWithoutEyes() : SFA::noFace()};
    devices->analyzer->calls = 0;
    QElapsedTimer opened;
    s->pressAction();
    QTRY_VERIFY(s->isCameraActive());
    opened.start();
    if (!faceInView) {
        QTRY_VERIFY(s->showFallback());
        QVERIFY(opened.elapsed() >= timing().faceFallback - 50);
        // A direct photo with a face is accepted without a blink.
        devices->analyzer->script = {SFA::faceWithoutEyes()};
        devices->analyzer->calls = 0;
        s->pressFallback();
        QTRY_COMPARE(server.count("POST", "/attendance/clock-in"), 1);
    } else {
        // The fallback's moment passes with a face in view.
        auto *fallback = s->findChild<QTimer *>(QStringLiteral("faceFallback"));
        QVERIFY(fallback);
        QSignalSpy due(fallback, &QTimer::timeout);
        QVERIFY(!fallback->isActive() || due.wait(testwait::ms(5000)));
        QCoreApplication::processEvents();
        QVERIFY(s->faceDetected());
        QVERIFY(!s->showFallback());
        QVERIFY(!s->blinkDetected());
        s->pressCapture();
        QCOMPARE(errors().last(),
                 QStringLiteral("Harap kedipkan mata Anda terlebih dahulu untuk memverifikasi keaktifan wajah."));
    }
}

void TestAttendanceScreen::automaticSelfieWithoutAFaceKeepsTheCamera()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    registerFace(*s);
    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.2, 0.2), SFA::eyes(0.9, 0.9), SFA::noFace()};
    devices->analyzer->calls = 0;
    s->pressAction();
    QTRY_COMPARE(errors().value(0), QStringLiteral("Wajah tidak terdeteksi! Silakan posisikan wajah di dalam frame "
                                                   "dengan pencahayaan yang cukup."));
    QVERIFY(s->isCameraActive());
    QVERIFY(!s->isProcessing());
    const int calls = devices->analyzer->calls;
    // Detection stays stopped: no tick is to come.
    auto *detection = s->findChild<QTimer *>(QStringLiteral("faceDetection"));
    QVERIFY(detection);
    QVERIFY(!detection->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(devices->analyzer->calls, calls);
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 0);
    // The capture button takes the next attempt.
    devices->analyzer->script = {SFA::eyes(0.9, 0.9)};
    s->pressCapture();
    QTRY_COMPARE(server.count("POST", "/attendance/clock-in"), 1);
}

void TestAttendanceScreen::cancelDuringRegistrationUploadsNothing()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    devices->analyzer->script = {SFA::faceWithoutEyes()};
    s->startRegistration();
    QTRY_VERIFY(s->isCameraActive());
    QTRY_VERIFY(s->faceDetected());
    QCOMPARE(s->cameraStatusLine(), QStringLiteral("😉 Silakan Berkedip"));
    s->cancelCamera();
    QVERIFY(!s->isCameraActive());
    QVERIFY(!s->isRegisteringFace());
    QCOMPARE(s->actionArea(), QStringLiteral("register"));
    QCOMPARE(server.count("POST", "/attendance/register-face"), 0);
    QTRY_VERIFY(photos().isEmpty());
}

void TestAttendanceScreen::cancelDuringTheFaceCheckSendsNothing_data()
{
    QTest::addColumn<bool>("registering");
    QTest::newRow("face registration") << true;
    QTest::newRow("clock-in selfie") << false;
}

// "Batal" while the photo taken after the blink is still being checked: the capture ends there,
// so neither a registration nor a clock-in leaves (a registration photo never goes out as a
// clock-in past the clock window).
void TestAttendanceScreen::cancelDuringTheFaceCheckSendsNothing()
{
    QFETCH(bool, registering);
    auto s = open();
    QTRY_VERIFY(!s->locating());
    if (!registering)
        registerFace(*s);
    const int registrations = server.count("POST", "/attendance/register-face");
    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    devices->analyzer->holdFrom = 3; // the capture's own check
    if (registering)
        s->startRegistration();
    else
        s->pressAction();
    QTRY_COMPARE(devices->analyzer->waiting, 1);
    QVERIFY(s->isProcessing());
    QCOMPARE(s->cameraStatusLine(), QStringLiteral("🔍 Memverifikasi Wajah..."));

    s->cancelCamera();
    QVERIFY(!s->isCameraActive());
    QVERIFY(!s->isProcessing());
    devices->analyzer->holdFrom = -1;
    devices->analyzer->release->release();
    QTRY_COMPARE(devices->analyzer->waiting, 0);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/attendance/register-face"), registrations);
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 0);
    QVERIFY(s->selfiePath().isEmpty());
    QVERIFY(!s->isRegisteringFace());
    QVERIFY(errors().isEmpty());
    QTRY_VERIFY(photos().isEmpty());

    // The page works on: the next attempt opens the camera afresh.
    devices->analyzer->script = {SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    if (registering)
        s->startRegistration();
    else
        s->pressAction();
    QTRY_VERIFY(s->isCameraActive());
    QTRY_COMPARE(server.count("POST", registering ? "/attendance/register-face" : "/attendance/clock-in"),
                 registering ? registrations + 1 : 1);
}

void TestAttendanceScreen::takeSelfie(AttendanceHomeScreen &s)
{
    devices->analyzer->script = {SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    s.pressAction();
}

void TestAttendanceScreen::readyToClock(AttendanceHomeScreen &s, bool clockOut)
{
    QTRY_VERIFY(!s.locating());
    registerFace(s);
    if (!clockOut)
        return;
    takeSelfie(s);
    QTRY_COMPARE(s.statusTitle(), QStringLiteral("Terlambat"));
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(17, 5)));
    QTRY_COMPARE(s.actionArea(), QStringLiteral("button"));
}

std::unique_ptr<AttendanceHomeScreen> TestAttendanceScreen::openWithClockingUnseen(bool clockOut)
{
    auto s = open();
    readyToClock(*s, clockOut);
    const QString path = clockOut ? QStringLiteral("/attendance/clock-out") : QStringLiteral("/attendance/clock-in");
    server.hangBeforeWork("POST", path);
    ShortDeadline lost(server, &Timing::request, testwait::ms(300), "POST", path); // the looks after it: full
    takeSelfie(*s);
    if (!QTest::qWaitFor([&] { return s->unsettledPhase() == QLatin1String("waiting"); }, testwait::ms(8000)) || !waitClientIdle())
        return nullptr;
    return s;
}

void TestAttendanceScreen::clockingWithoutAnswerIsRecordedOnce_data()
{
    QTest::addColumn<bool>("clockOut");
    QTest::addColumn<QString>("answer");
    const QString unknownIn = QStringLiteral("Server tidak memberi jawaban yang jelas. Absensi masuk mungkin sudah "
                                             "tercatat; status hari ini diperiksa.");
    for (const bool out : {false, true}) {
        for (const char *answer : {"lost", "500", "502", "408", "429", "deadline", "late answer"}) {
            const QByteArray name = QByteArray(out ? "clock-out, " : "clock-in, ") + answer;
            QTest::newRow(name.constData()) << out << QString::fromLatin1(answer);
        }
    }
}

// A server that keeps no idempotency keys and no once-a-day rule (a second post is a second
// record) stores the clocking and then loses, refuses to say or is late with its answer: one
// record, the unknown state said, then what today's record shows; nothing goes again.
void TestAttendanceScreen::clockingWithoutAnswerIsRecordedOnce()
{
    QFETCH(bool, clockOut);
    QFETCH(QString, answer);
    auto s = open();
    readyToClock(*s, clockOut);
    const QString path = clockOut ? QStringLiteral("/attendance/clock-out") : QStringLiteral("/attendance/clock-in");
    const QString what = clockOut ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
    std::optional<ShortDeadline> lost; // the look after it has the full deadline
    if (answer == "lost")
        server.dropAnswersAfterWork("POST", path);
    else if (answer == "deadline") {
        lost.emplace(server, &Timing::request, 300, "POST", path);
        server.answerLateAfterWork("POST", path, 3000);
    } else if (answer == "late answer") {
        server.answerLateAfterWork("POST", path, 400);
    } else {
        server.failAnswersAfterWork("POST", path, answer.toInt());
    }
    snacks.clear();
    takeSelfie(*s);
    // A late answer inside the deadline is waited for.
    const QList<std::pair<QString, bool>> shown =
        answer == "late answer"
            ? QList<std::pair<QString, bool>>{{what + QStringLiteral(" berhasil dicatat."), false}}
            : QList<std::pair<QString, bool>>{
                  {QStringLiteral("Server tidak memberi jawaban yang jelas. ") + what
                       + QStringLiteral(" mungkin sudah tercatat; status hari ini diperiksa."),
                   true},
                  {what + QStringLiteral(" sudah tercatat."), false}};
    QTRY_COMPARE_WITH_TIMEOUT(snacks.size(), shown.size(), 8000);
    QVERIFY(waitClientIdle());
    QCOMPARE(snacks, shown);
    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(server.handled("POST", path), 1);
    QVERIFY(!server.requests("POST", path).first().header("idempotency-key").isEmpty());
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
    if (clockOut) {
        QVERIFY(s->clockedOut());
        QCOMPARE(s->clockOutText(), QStringLiteral("17:05"));
        QCOMPARE(s->actionArea(), QStringLiteral("none"));
    } else {
        QCOMPARE(s->statusTitle(), QStringLiteral("Terlambat"));
        QCOMPARE(s->clockInText(), QStringLiteral("08:20"));
        QCOMPARE(s->actionArea(), QStringLiteral("locked"));
    }
    QVERIFY(!s->clockUnsettled());
    QVERIFY(!s->isLoading());
    QVERIFY(!s->isProcessing());
    QVERIFY(s->selfiePath().isEmpty());
    QVERIFY(photos().isEmpty());
    QCOMPARE(QDir(AttendanceHomeScreen::photoFolder() + QStringLiteral("/unsettled")).entryList(QDir::Files), QStringList());
    QVERIFY(PendingWrites(**store).all().isEmpty());
}

void TestAttendanceScreen::nothingFoundWaitsThenTheSamePhotoGoesAgain_data()
{
    QTest::addColumn<bool>("clockOut");
    QTest::newRow("clock-in") << false;
    QTest::newRow("clock-out") << true;
}

// The clocking never reached the work: the look right after finds nothing, which proves nothing
// while the server may still hold it. Nothing goes out until a look begun `resendAfter` after
// the send finds nothing; then the same photo, fields and key go once more.
void TestAttendanceScreen::nothingFoundWaitsThenTheSamePhotoGoesAgain()
{
    QFETCH(bool, clockOut);
    auto s = openWithClockingUnseen(clockOut);
    QVERIFY(s);
    const QString path = clockOut ? QStringLiteral("/attendance/clock-out") : QStringLiteral("/attendance/clock-in");
    const QDateTime sentAt = Clock::now(); // fixed
    QCOMPARE(s->actionArea(), QStringLiteral("unsettled"));
    QCOMPARE(s->unsettledTitle(), clockOut ? QStringLiteral("Absensi Pulang Belum Pasti") : QStringLiteral("Absensi Masuk Belum Pasti"));
    QVERIFY2(s->unsettledText().endsWith(QStringLiteral("Diperiksa lagi otomatis dalam 60 detik.")), qPrintable(s->unsettledText()));
    QCOMPARE(s->statusTitle(), clockOut ? QStringLiteral("Terlambat") : QStringLiteral("Belum Absen"));
    // The look is due at the send plus the wait, on this till's clock.
    auto *due = s->findChild<DueTimer *>(QStringLiteral("clockLook"));
    QVERIFY(due && due->isActive());
    QVERIFY(due->remainingTime() > 50000);

    // No second clocking in the meantime: no camera, no resend, and an early look is no verdict.
    const int cameras = devices->camerasMade;
    s->pressAction();
    s->resendClock();
    s->cancelClock();
    QCOMPARE(devices->camerasMade, cameras);
    Clock::setFixed(sentAt.addMSecs(timing().resendAfter - 1000));
    const int reads = server.count("GET", "/attendance/today");
    s->lookAgain();
    QTRY_COMPARE(server.count("GET", "/attendance/today"), reads + 1);
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("waiting"));
    QVERIFY(!s->canResend());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);

    // A look begun late enough finds nothing: the same photo may go again, with the same key.
    Clock::setFixed(sentAt.addMSecs(timing().resendAfter));
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QVERIFY(s->canResend());
    QVERIFY(!due->isActive());
    snacks.clear();
    s->resendClock();
    QTRY_VERIFY(!s->clockUnsettled());
    QTRY_VERIFY(clockOut ? s->clockedOut() : s->clockedIn());
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> posts = server.requests("POST", path);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(server.handled("POST", path), 1);
    QCOMPARE(posts.at(1).header("idempotency-key"), posts.at(0).header("idempotency-key"));
    QCOMPARE(posts.at(1).part("selfie")->bytes, posts.at(0).part("selfie")->bytes);
    QCOMPARE(posts.at(1).part("lat")->bytes, posts.at(0).part("lat")->bytes);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
    QCOMPARE(snacks.value(0).second, false);
    QVERIFY(PendingWrites(**store).all().isEmpty());
    QCOMPARE(QDir(AttendanceHomeScreen::photoFolder() + QStringLiteral("/unsettled")).entryList(QDir::Files), QStringList());
}

// The page reads today's status by itself once the wait is over; nothing is pressed.
void TestAttendanceScreen::theLookRunsByItselfWhenDue()
{
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);
    const int reads = server.count("GET", "/attendance/today");
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QVERIFY(server.count("GET", "/attendance/today") > reads);
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 1);
    QVERIFY(!s->findChild<DueTimer *>(QStringLiteral("clockLook"))->isActive());

    // Let go instead: the action is back and the next clocking is a new one, with a new key.
    s->cancelClock();
    QCOMPARE(s->actionArea(), QStringLiteral("button"));
    QVERIFY(PendingWrites(**store).all().isEmpty());
    takeSelfie(*s);
    QTRY_VERIFY(s->clockedIn());
    const QList<RecordedRequest> posts = server.requests("POST", "/attendance/clock-in");
    QCOMPARE(posts.size(), 2);
    QVERIFY(posts.at(1).header("idempotency-key") != posts.at(0).header("idempotency-key"));
}

void TestAttendanceScreen::aPressActsOnTheLabelThatCouldBeRead_data()
{
    QTest::addColumn<bool>("resend"); // else "Batalkan"
    QTest::newRow("Kirim Ulang") << true;
    QTest::newRow("Batalkan") << false;
}

// "Kirim Ulang" and "Batalkan" take the place of "Periksa Lagi" when the due look ends "not
// recorded": pressed before the new label could be read, they only look. The action button's
// new label, just shown, is not acted on either.
void TestAttendanceScreen::aPressActsOnTheLabelThatCouldBeRead()
{
    QFETCH(bool, resend);
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);
    QCOMPARE(s->unsettledPhase(), QStringLiteral("waiting"));
    timing().labelSettle = 60000; // every press below comes sooner than a label can be read
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QVERIFY(s->canResend());
    const int reads = server.count("GET", "/attendance/today");
    const auto press = [&] { resend ? s->pressResend() : s->pressCancel(); };
    press();
    QTRY_COMPARE(server.count("GET", "/attendance/today"), reads + 1);
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 1);
    QCOMPARE(PendingWrites(**store).all().size(), 1);

    timing().labelSettle = 0; // read now
    press();
    if (!resend) {
        QVERIFY(!s->clockUnsettled());
        QVERIFY(PendingWrites(**store).all().isEmpty());
        return;
    }
    QTRY_VERIFY(s->clockedIn());
    QVERIFY(!s->clockUnsettled());
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 2);
    QCOMPARE(s->actionLabel(), QStringLiteral("Clock Out — Scan Wajah"));
    // Pressed, the action opens the camera or says why it may not yet (a clock-out this early).
    const auto acted = [&] { return devices->camerasMade + int(snacks.size()); };
    const int before = acted();
    timing().labelSettle = 60000;
    s->pressActionButton(); // "Memproses..." was there a moment ago
    QCOMPARE(acted(), before);
    timing().labelSettle = 0;
    s->pressActionButton();
    QTRY_COMPARE(acted(), before + 1);
}

void TestAttendanceScreen::clockStepNeverHastensNorStallsTheResend_data()
{
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("duringLook"); // stepped while the due read of today's status is on its way
    for (const WallClockStep::Case &c : WallClockStep::cases())
        QTest::newRow(c.name) << c.ms << c.duringLook;
}

// The wall clock steps (a time sync) after a clock-in the server never got went out: a look at
// once is no verdict, however far forward it went; once the wait has passed on the clock that
// does not step, a look finds it not recorded and the same photo goes with the same key, however
// far back it went or whether it stepped while that look was reading. One clock-in.
void TestAttendanceScreen::clockStepNeverHastensNorStallsTheResend()
{
    QFETCH(qint64, stepMs);
    QFETCH(bool, duringLook);
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);
    const QString path = QStringLiteral("/attendance/clock-in");
    WallClockStep step(server, stepMs);
    if (!duringLook)
        step.now();
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("waiting"));
    QVERIFY(!s->canResend());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);

    WallClockStep::letTheWaitPass();
    if (duringLook)
        step.onNextRequest("GET", QStringLiteral("/attendance/today"));
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QCOMPARE(step.steps(), 1);
    QVERIFY(s->canResend());
    s->resendClock();
    QTRY_VERIFY(!s->clockUnsettled());
    QTRY_VERIFY(s->clockedIn());
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> posts = server.requests("POST", path);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).header("idempotency-key"), posts.at(0).header("idempotency-key"));
    QCOMPARE(posts.at(1).part("selfie")->bytes, posts.at(0).part("selfie")->bytes);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
    QVERIFY(PendingWrites(**store).all().isEmpty());
}

// A clock-in that shows up only after a look did not find it (stored late, or from another
// device of the same employee) is today's record all the same: it settles the clocking, since
// a second post could only make a second record, and the page says it came late.
void TestAttendanceScreen::recordSeenAfterALookWithoutItIsSaidSo()
{
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);

    // The clock-in lands now, by another way.
    AttendanceService service;
    QVERIFY(QCoro::waitFor(service.clockIn(QStringLiteral("other"), kPortrait, kInside.latitude, kInside.longitude)).success);
    snacks.clear();
    s->lookAgain();
    QTRY_VERIFY(!s->clockUnsettled());
    QCOMPARE(snacks, (QList<std::pair<QString, bool>>{
                         {QStringLiteral("Absensi masuk tercatat di server. Pemeriksaan sebelumnya belum menemukannya: "
                                         "server mencatatnya terlambat."),
                          false}}));
    QCOMPARE(s->statusTitle(), QStringLiteral("Terlambat"));
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 2);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
}

void TestAttendanceScreen::kirimUlangLooksRightBefore_data()
{
    QTest::addColumn<bool>("clockOut");
    QTest::addColumn<QString>("between"); // what happens between the look that found nothing and the press
    for (const bool out : {false, true}) {
        const char *what = out ? "clock-out" : "clock-in";
        QTest::addRow("%s, recorded by another way", what) << out << "recorded";
        QTest::addRow("%s, today's status unreadable", what) << out << "unreadable";
    }
}

// "Kirim Ulang" offered after a late-enough look found nothing reads today's record again
// right before it sends: a record come meanwhile settles the clocking and nothing is posted; a
// read that fails sends nothing and says so, and once a read shows nothing the same photo goes
// with the same key. On a server that keeps no key and has no once-a-day rule.
void TestAttendanceScreen::kirimUlangLooksRightBefore()
{
    QFETCH(bool, clockOut);
    QFETCH(QString, between);
    auto s = openWithClockingUnseen(clockOut);
    QVERIFY(s);
    const QString path = clockOut ? QStringLiteral("/attendance/clock-out") : QStringLiteral("/attendance/clock-in");
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    QVERIFY(s->canResend());
    const QByteArray key = server.requests("POST", path).first().header("idempotency-key");
    const auto tillPosts = [&] {
        int n = 0;
        for (const RecordedRequest &r : server.requests("POST", path))
            n += r.header("idempotency-key") == key;
        return n;
    };
    if (between == "recorded") {
        AttendanceService other;
        const AttendanceResult r =
            clockOut ? QCoro::waitFor(other.clockOut(kPortrait, kInside.latitude, kInside.longitude))
                     : QCoro::waitFor(other.clockIn(QStringLiteral("other"), kPortrait, kInside.latitude, kInside.longitude));
        QVERIFY(r.success);
    } else {
        server.failAnswersAfterWork("GET", QStringLiteral("/attendance/today"), 500);
    }
    const int reads = server.count("GET", "/attendance/today");
    snacks.clear();
    s->resendClock();
    QTRY_COMPARE(server.count("GET", "/attendance/today"), reads + 1);
    QTRY_VERIFY(!s->isProcessing() && s->unsettledPhase() != QLatin1String("looking"));
    QVERIFY(waitClientIdle());
    QCOMPARE(tillPosts(), 1);
    if (between == "recorded") {
        QVERIFY(!s->clockUnsettled());
        QVERIFY(clockOut ? s->clockedOut() : s->clockedIn());
        QCOMPARE(server.handled("POST", path), 1); // the other way's only
        QVERIFY2(!snacks.isEmpty() && snacks.last().first.contains(QStringLiteral("tercatat di server")),
                 qPrintable(snacks.isEmpty() ? QString() : snacks.last().first));
        QVERIFY(PendingWrites(**store).all().isEmpty());
        return;
    }
    QCOMPARE(s->unsettledPhase(), QStringLiteral("lookFailed"));
    QVERIFY(s->clockUnsettled());
    QCOMPARE(snacks.size(), 1);
    QVERIFY(snacks.first().second);
    QVERIFY2(snacks.first().first.contains(QStringLiteral("tidak dikirim ulang")), qPrintable(snacks.first().first));
    QCOMPARE(PendingWrites(**store).all().size(), 1);

    // Read again and still nothing: then it goes, the same photo with the same key.
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    s->resendClock();
    QTRY_VERIFY(clockOut ? s->clockedOut() : s->clockedIn());
    QVERIFY(waitClientIdle());
    QCOMPARE(tillPosts(), 2);
    QCOMPARE(server.handled("POST", path), 1);
    QVERIFY(!s->clockUnsettled());
    QVERIFY(PendingWrites(**store).all().isEmpty());
}

// The page closed (or the program ended) with a clocking unsettled: the next opening looks
// for it first and keeps the action away until it is settled. The hub never lists it.
void TestAttendanceScreen::unsettledClockingOutlivesThePage()
{
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);
    const QDateTime sentAt = Clock::now(); // fixed
    s.reset();
    const QList<PendingWrite> kept = PendingWrites(**store).all(QStringLiteral("attendance_clock"));
    QCOMPARE(kept.size(), 1);
    QVERIFY(PendingWrites(**store).strays(server.apiBase(), QStringLiteral("3"), 7).isEmpty());

    server.clearRequests();
    s = open();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("waiting"));
    QCOMPARE(server.requests().value(0).path, QStringLiteral("/attendance/today"));
    QCOMPARE(s->actionArea(), QStringLiteral("unsettled"));
    const int cameras = devices->camerasMade;
    s->pressAction();
    QCOMPARE(devices->camerasMade, cameras);

    // Late enough: nothing found, then sent again with the kept photo and key.
    Clock::setFixed(sentAt.addMSecs(timing().resendAfter + 5000));
    s->lookAgain();
    QTRY_COMPARE(s->unsettledPhase(), QStringLiteral("notRecorded"));
    s->resendClock();
    QTRY_VERIFY(s->clockedIn());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 1);
    QCOMPARE(server.requests("POST", "/attendance/clock-in").first().header("idempotency-key"), kept.first().key);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
    QVERIFY(PendingWrites(**store).all().isEmpty());
}

void TestAttendanceScreen::slowStoreSettlesTheClockingOnce_data()
{
    QTest::addColumn<bool>("clockOut");
    QTest::addColumn<bool>("restart"); // the program restarted between the send and the next look
    for (const bool out : {false, true})
        for (const bool restart : {false, true})
            QTest::addRow("%s, %s", out ? "clock-out" : "clock-in", restart ? "restart before the look" : "same run")
                << out << restart;
}

// A slow server stores the clocking only well after the deadline: the look at once finds
// nothing, and neither the action nor "Kirim Ulang" sends anything before a look begun late
// enough found nothing, in the same run or after a restart. Once stored, the next look finds it
// and says it came late. One clocking, one post, on a server that keeps no key.
void TestAttendanceScreen::slowStoreSettlesTheClockingOnce()
{
    QFETCH(bool, clockOut);
    QFETCH(bool, restart);
    auto s = open();
    readyToClock(*s, clockOut);
    const QString path = clockOut ? QStringLiteral("/attendance/clock-out") : QStringLiteral("/attendance/clock-in");
    const QString what = clockOut ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
    server.holdThenWork("POST", path, testwait::ms(2500));
    ShortDeadline lost(server, &Timing::request, testwait::ms(300), "POST", path); // the looks after it: full
    takeSelfie(*s);
    QTRY_COMPARE_WITH_TIMEOUT(s->unsettledPhase(), QStringLiteral("waiting"), testwait::ms(8000));
    QCOMPARE(server.handled("POST", path), 0); // the look began before the work was done
    QVERIFY(!s->canResend());
    s->resendClock();
    s->pressAction();
    if (restart) {
        s.reset();
        ResendGate::forgetRun();
        s = open();
        QTRY_COMPARE_WITH_TIMEOUT(s->unsettledPhase(), QStringLiteral("waiting"), testwait::ms(8000));
        QVERIFY(!s->canResend());
        s->resendClock();
    }
    QCOMPARE(server.count("POST", path), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, testwait::ms(8000));
    snacks.clear();
    s->lookAgain();
    QTRY_VERIFY(!s->clockUnsettled());
    QVERIFY(clockOut ? s->clockedOut() : s->clockedIn());
    QVERIFY2(!snacks.isEmpty() && snacks.last().first.startsWith(what + QStringLiteral(" tercatat di server. Pemeriksaan "
                                                                                       "sebelumnya belum menemukannya")),
             qPrintable(snacks.isEmpty() ? QString() : snacks.last().first));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(fakedemo::clockInsToday(server, 3), 1);
    QVERIFY(PendingWrites(**store).all().isEmpty());
}

void TestAttendanceScreen::anEarlierDaysClockingIsOnlyLetGo_data()
{
    QTest::addColumn<bool>("todaySameKind"); // today's record holds a clock-in already
    QTest::newRow("today has a clock-in") << true;
    QTest::newRow("today has none") << false;
}

// Opened the next day: today's status cannot show yesterday's clocking and a resend would count
// today, so it is let go at once, its photo with it, and the page names its day; a clock-in in
// today's record never makes it "sudah tercatat".
void TestAttendanceScreen::anEarlierDaysClockingIsOnlyLetGo()
{
    QFETCH(bool, todaySameKind);
    auto s = openWithClockingUnseen(false);
    QVERIFY(s);
    const QDateTime sentAt = PendingWrites(**store).all(QStringLiteral("attendance_clock")).value(0).sentAt;
    QVERIFY(sentAt.isValid());
    s.reset();
    QCOMPARE(QDir(AttendanceHomeScreen::photoFolder() + QStringLiteral("/unsettled")).entryList(QDir::Files).size(), 1);
    Clock::setFixed(QDateTime(QDate::currentDate().addDays(1), QTime(8, 0)));
    if (todaySameKind)
        server.on("GET", "/attendance/today",
                  FakeResponse::ok(QJsonObject{{"attendance", QJsonObject{{"clock_in", "07:58:00"}, {"status", "present"}}},
                                               {"shift", QJsonObject{{"start_time", "08:00:00"}}},
                                               {"face_photo", "uploads/faces/3.jpg"}}));
    server.clearRequests();
    snacks.clear();
    s = open();
    QVERIFY(!s->clockUnsettled());
    const QString day = QLocale(QLocale::Indonesian, QLocale::Indonesia)
                            .toString(sentAt.toLocalTime().date(), QStringLiteral("dddd, dd/MM/yyyy"));
    QVERIFY2(s->letGoNotice().startsWith(QStringLiteral("Absensi masuk Anda pada ") + day + QStringLiteral(" pukul ")),
             qPrintable(s->letGoNotice()));
    QVERIFY(s->letGoNotice().contains(QStringLiteral("tidak dikirim ulang")));
    QVERIFY(PendingWrites(**store).all().isEmpty());
    QCOMPARE(QDir(AttendanceHomeScreen::photoFolder() + QStringLiteral("/unsettled")).entryList(QDir::Files), QStringList());
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    for (const auto &[m, isError] : snacks)
        QVERIFY2(!m.contains(QStringLiteral("tercatat")), qPrintable(m));
    QCOMPARE(s->actionArea(), todaySameKind ? QStringLiteral("locked") : QStringLiteral("button"));
    QCOMPARE(server.count("POST", "/attendance/clock-in"), 0);
    s->dismissLetGoNotice();
    QVERIFY(s->letGoNotice().isEmpty());
}

void TestAttendanceScreen::registrationWithoutAnswerIsReadBack()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    server.dropAnswersAfterWork("POST", "/attendance/register-face");
    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    s->startRegistration();
    QTRY_COMPARE_WITH_TIMEOUT(snacks.size(), 2, 8000);
    QCOMPARE(snacks.at(0), (std::pair<QString, bool>{QStringLiteral("Server tidak memberi jawaban yang jelas. Wajah "
                                                                     "mungkin sudah terekam; status wajah diperiksa."),
                                                      true}));
    QCOMPARE(snacks.at(1), (std::pair<QString, bool>{QStringLiteral("Wajah sudah terekam. Silakan lakukan absensi."), false}));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/attendance/register-face"), 1);
    QVERIFY(s->faceRegistered());
    QVERIFY(!s->isRegisteringFace());
    QVERIFY(s->selfiePath().isEmpty());
    QCOMPARE(s->actionArea(), QStringLiteral("button"));
    QCOMPARE(*(*store)->getString(QStringLiteral("face_photo")), QStringLiteral("uploads/faces/3.jpg"));
}

void TestAttendanceScreen::refusedRegistrationIsNeverSentAsASelfie()
{
    auto s = open();
    QTRY_VERIFY(!s->locating());
    // The server keeps the face but refuses with a page that is not JSON.
    server.on("POST", "/attendance/register-face", [this](const RecordedRequest &) {
        server.on("GET", "/attendance/today",
                  FakeResponse::ok(QJsonObject{{"attendance", QJsonValue()},
                                               {"shift", QJsonObject{{"start_time", "08:00:00"}}},
                                               {"face_photo", "uploads/faces/3.jpg"}}));
        return FakeResponse::html(403);
    });
    devices->analyzer->script = {SFA::eyes(0.9, 0.9), SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    s->startRegistration();
    QTRY_COMPARE(errors().value(0), QStringLiteral("Format respon salah (bukan JSON). Status: 403."));
    QVERIFY(s->isRegisteringFace());
    QVERIFY(!s->selfiePath().isEmpty()); // the refused photo stays on show
    QVERIFY(!s->holdsClockSelfie());
    QCOMPARE(s->actionArea(), QStringLiteral("register"));

    // A reload finds the face registered: the refused photo goes, the action button comes.
    s->refresh();
    QTRY_VERIFY(s->faceRegistered());
    QVERIFY(s->selfiePath().isEmpty());
    QCOMPARE(s->actionLabel(), QStringLiteral("Clock In — Scan Wajah"));

    // Clocking opens the camera for a selfie, not a registration.
    devices->analyzer->script = {SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    s->pressAction();
    QTRY_VERIFY(s->isCameraActive());
    QVERIFY(!s->isRegisteringFace());
    QCOMPARE(s->cameraStatusLine(), QStringLiteral("📸 Posisikan Wajah Anda"));
    QTRY_COMPARE(server.count("POST", "/attendance/clock-in"), 1);
    QCOMPARE(server.count("POST", "/attendance/register-face"), 1);
    const RecordedRequest in = server.requests("POST", "/attendance/clock-in").first();
    QVERIFY(in.part("selfie")->filename.startsWith(QStringLiteral("selfie-")));
}

void TestAttendanceScreen::noCamera()
{
    devices->camera.cameras = {};
    auto s = open();
    QTRY_VERIFY(!s->isLoading());
    s->startRegistration();
    QTRY_COMPARE(errors().size(), 1);
    QVERIFY(errors().first().startsWith(QStringLiteral("Gagal membuka kamera: ")));
    QVERIFY(!s->isCameraActive());

    // Only a rear camera: it is used.
    devices->camera.cameras = FileCameraScript::camerasFrom(QStringLiteral("rear"));
    s->startRegistration();
    QTRY_VERIFY(s->isCameraActive());
}

void TestAttendanceScreen::noFaceImageIsLeftBehind()
{
    QDir().mkpath(AttendanceHomeScreen::photoFolder());
    QFile stale(AttendanceHomeScreen::photoFolder() + QStringLiteral("/still-99.jpg"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto s = open();
    QVERIFY(photos().isEmpty()); // emptied when the page opens
    QCOMPARE(QFile::permissions(AttendanceHomeScreen::photoFolder()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    QTRY_VERIFY(!s->isLoading());
    devices->analyzer->script = {SFA::eyes(0.9, 0.9)};
    s->startRegistration();
    QTRY_VERIFY(devices->analyzer->calls >= 5);
    for (const QString &path : devices->analyzer->analysed) {
        QVERIFY2(!path.startsWith(QStringLiteral("missing:")), qPrintable(path));
        QVERIFY2(!QFile::exists(path), qPrintable(path)); // each still goes once analysed
    }
    QVERIFY(photos().size() <= 1); // at most the still of a running tick

    // A refused registration photo is held; closing the page removes it too.
    server.on("POST", "/attendance/register-face", FakeResponse::fail(422, QStringLiteral("Wajah tidak jelas.")));
    devices->analyzer->script = {SFA::eyes(0.1, 0.1), SFA::eyes(0.9, 0.9)};
    devices->analyzer->calls = 0;
    QTRY_COMPARE(errors().value(0), QStringLiteral("Wajah tidak jelas."));
    QCOMPARE(photos().size(), 1);
    s->close();
    QVERIFY(photos().isEmpty());
}

void TestAttendanceScreen::answersAfterClosingChangeNothing()
{
    (*store)->setString(QStringLiteral("face_photo"), QStringLiteral("uploads/faces/3.jpg"));
    server.on("GET", "/attendance/today", FakeResponse::ok(QJsonObject{{"face_photo", ""}}).delayed(200));
    auto s = open();
    QSignalSpy changed(s.get(), &AttendanceHomeScreen::changed);
    s->close();
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    QVERIFY(served.wait(testwait::ms(3000)));
    QVERIFY(waitClientIdle()); // the answer has reached the closed page
    QCOMPARE(changed.count(), 0);
    QVERIFY(s->isLoading());
    QCOMPARE(*(*store)->getString(QStringLiteral("face_photo")), QStringLiteral("uploads/faces/3.jpg"));
    QCOMPARE(server.count("GET", "/attendance/branch-location"), 0);

    // A page destroyed while its request runs: the answer finds nothing to change.
    auto t = open();
    t.reset();
    QVERIFY(served.wait(testwait::ms(3000)));
    QVERIFY(waitClientIdle());
}

VELKO_TEST_MAIN(TestAttendanceScreen)
#include "tst_attendancescreen.moc"
