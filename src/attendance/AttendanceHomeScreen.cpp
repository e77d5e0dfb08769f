#include "AttendanceHomeScreen.h"
#include "ApiService.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "Session.h"
#include "core/Guarded.h"
#include "core/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QJsonDocument>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#include <utility>

using namespace attendance;

namespace {

const QString kFacePhotoKey = QStringLiteral("face_photo");
const QString kFaceStillUnknown =
    QStringLiteral("Status perekaman wajah belum dapat dipastikan. Tekan tombol muat ulang untuk memeriksa.");

QString &photoFolderOverride()
{
    static QString path;
    return path;
}

// A photo file that goes when the step that took it ends, however it ends: an error, a closed
// page or the screen destroyed mid-wait (the guarded await unwinds through here).
class PhotoFile
{
public:
    explicit PhotoFile(QString path) : m_path(std::move(path)) {}
    ~PhotoFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    PhotoFile(const PhotoFile &) = delete;
    PhotoFile &operator=(const PhotoFile &) = delete;
    QString keep() { return std::exchange(m_path, QString()); }

private:
    QString m_path;
};

// Photos of clockings not settled yet, kept for sending the same one again: a subfolder, which
// the page's emptying of its own files leaves alone.
QString unsettledFolder()
{
    const QString path = AttendanceHomeScreen::photoFolder() + QStringLiteral("/unsettled");
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

AttendanceHomeScreen::AttendanceHomeScreen(QObject *parent)
    : SessionScreen(parent),
      m_faceAnalyzer(AttendanceDevices::factory().analyzer()),
      m_position(AttendanceDevices::factory().position())
{
    m_now = Clock::now();
    // Every label the view shows changes with `changed`: the guards time each change.
    connect(this, &AttendanceHomeScreen::changed, this, [this] {
        m_actionGuard.shown(actionLabel());
        m_unsettledGuard.shown(unsettledButtonsLabel());
    });
    m_clockTimer.setInterval(timing().attendanceClock);
    connect(&m_clockTimer, &QTimer::timeout, this, [this] {
        m_now = Clock::now();
        emit changed();
    });
    // Children by name, so a test can see that no tick or fallback is still to come.
    m_detectionTimer.setParent(this);
    m_detectionTimer.setObjectName(QStringLiteral("faceDetection"));
    m_fallbackTimer.setParent(this);
    m_fallbackTimer.setObjectName(QStringLiteral("faceFallback"));
    m_lookTimer.setParent(this);
    m_lookTimer.setObjectName(QStringLiteral("clockLook"));
    connect(&m_lookTimer, &DueTimer::timeout, this, [this] { lookForClock(); });
    m_detectionTimer.setInterval(timing().faceDetectTick);
    connect(&m_detectionTimer, &QTimer::timeout, this, [this] { detectionTick(); });
    m_fallbackTimer.setSingleShot(true);
    m_fallbackTimer.setInterval(timing().faceFallback);
    connect(&m_fallbackTimer, &QTimer::timeout, this, [this] {
        if (shown() && !m_blink.faceDetected) {
            m_showFallback = true;
            emit changed();
        }
    });
}

AttendanceHomeScreen::~AttendanceHomeScreen()
{
    close();
}

QString AttendanceHomeScreen::photoFolder()
{
    if (!photoFolderOverride().isEmpty())
        return photoFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/attendance-photos");
}

void AttendanceHomeScreen::setPhotoFolder(const QString &path)
{
    photoFolderOverride() = path;
}

void AttendanceHomeScreen::emptyPhotoFolder()
{
    QDir dir(photoFolder());
    if (!dir.exists()) {
        dir.mkpath(QStringLiteral("."));
    } else {
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    QFile::setPermissions(dir.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString AttendanceHomeScreen::newPhotoPath(const char *kind)
{
    return photoFolder() + u'/' + QLatin1String(kind) + u'-' + QString::number(++m_photoCounter) + QStringLiteral(".jpg");
}

void AttendanceHomeScreen::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    emptyPhotoFolder();
    m_now = Clock::now();
    m_clockTimer.start();
    restoreClockWrite();
    initAll();
}

void AttendanceHomeScreen::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_clockTimer.stop();
    m_detectionTimer.stop();
    m_fallbackTimer.stop();
    m_lookTimer.stop();
    if (m_camera) {
        m_camera->close();
        m_camera.release()->deleteLater();
    }
    m_faceAnalyzer.reset();
    m_selfiePath.clear();
    if (m_started)
        emptyPhotoFolder();
}

void AttendanceHomeScreen::refresh()
{
    if (m_closed)
        return;
    m_isLoading = true;
    emit changed();
    initAll();
}

void AttendanceHomeScreen::refreshGps()
{
    if (!m_closed)
        getCurrentGps();
}

void AttendanceHomeScreen::pressAction()
{
    if (!m_closed)
        handleClockAction();
}

void AttendanceHomeScreen::showSnack(const QString &message, bool isError)
{
    if (shown())
        emit snack(message, isError);
}

// ---- loads ----------------------------------------------------------------------------------

QCoro::Task<void> AttendanceHomeScreen::initAll()
{
    if (const auto stored = LocalStore::instance().getString(kFacePhotoKey))
        setFacePhoto(*stored);
    else
        setFacePhoto(QString());
    emit changed();
    // A clocking of unknown outcome: today's status is its look.
    if (m_clockWrite.active())
        co_await lookForClock();
    else
        co_await loadTodayStatus();
    if (m_closed)
        co_return;
    co_await loadBranchLocation();
    if (m_closed)
        co_return;
    co_await getCurrentGps();
}

QCoro::Task<bool> AttendanceHomeScreen::loadTodayStatus()
{
    const TodayResult r = co_await guarded(this, m_service.getToday());
    if (m_closed)
        co_return false;
    m_isLoading = false;
    if (!r.success) {
        emit changed();
        co_return false;
    }
    const QString face = json::text(r.values.value(kFacePhotoKey));
    m_attendance = r.attendance;
    m_shift = r.shift;
    setFacePhoto(face);
    emit changed();
    if (!face.isEmpty())
        LocalStore::instance().setString(kFacePhotoKey, face);
    else
        LocalStore::instance().remove(kFacePhotoKey);
    co_return true;
}

void AttendanceHomeScreen::setFacePhoto(const QString &ref)
{
    m_facePhoto = ref;
    // A refused registration photo has no use once a face counts as registered.
    if (faceRegistered() && m_selfieForRegistration)
        dropHeldPhoto();
}

QCoro::Task<void> AttendanceHomeScreen::loadBranchLocation()
{
    const auto location = co_await guarded(this, m_service.getBranchLocation());
    if (m_closed)
        co_return;
    m_branchLocation = location;
    emit changed();
}

QCoro::Task<void> AttendanceHomeScreen::getCurrentGps()
{
    if (!m_position)
        co_return;
    const PositionFix fix = co_await guarded(this, m_position->current());
    if (m_closed)
        co_return;
    if (!fix.ok()) {
        qCInfo(lcAttendance).noquote() << "[GPS] no fix:" << fix.error;
        m_isWithinRadius = false;
        emit changed();
        co_return;
    }
    m_deviceLocation = fix;
    emit changed();
    if (!validateGps(fix.latitude, fix.longitude)) {
        m_isWithinRadius = false;
        emit changed();
    }
}

bool AttendanceHomeScreen::validateGps(double lat, double lng)
{
    const GeofenceCheck c = checkGeofence(m_branchLocation, lat, lng);
    if (c.failed)
        return false;
    m_distance = c.distance;
    m_isWithinRadius = c.withinRadius;
    emit changed();
    return true;
}

std::optional<QString> AttendanceHomeScreen::restrictionReason() const
{
    return clockRestrictionReason(m_shift, clockedIn(), m_now);
}

// ---- clocking -------------------------------------------------------------------------------

QCoro::Task<void> AttendanceHomeScreen::handleClockAction()
{
    // While the last clocking is unsettled nothing new starts: it may still be recorded.
    if (m_isProcessing || m_clockWrite.active())
        co_return;
    const bool wasClockedIn = clockedIn();
    if (!m_isWithinRadius && geofenceActive(m_branchLocation)) {
        showSnack(outsideAreaMessage(m_distance, m_branchLocation->gpsRadius), true);
        co_return;
    }
    if (!holdsClockSelfie()) {
        m_now = Clock::now();
        if (const auto reason = restrictionReason()) {
            showSnack(QString(*reason).replace(u'\n', u' '), true);
            co_return;
        }
        // A camera opened for clocking never ends in a registration.
        m_isRegisteringFace = false;
        if (m_selfieForRegistration)
            dropHeldPhoto();
        co_await startCamera();
        co_return;
    }

    // The write is kept (with its photo beside it) before it leaves: until it is settled, a
    // reopened page or a restart looks for it, and only the same photo and key go again.
    const QString selfie = m_selfiePath;
    QString kept = unsettledFolder() + QStringLiteral("/selfie-") + QString::number(QDateTime::currentMSecsSinceEpoch())
                   + QStringLiteral(".jpg");
    if (!QFile::rename(selfie, kept))
        kept = selfie;
    m_selfiePath = kept; // on show while it is sent
    PendingWrite w;
    w.scope = writeOwner().scope();
    w.body = QJsonObject{{QStringLiteral("write"), wasClockedIn ? QStringLiteral("clock_out") : QStringLiteral("clock_in")},
                         {QStringLiteral("lat"), m_deviceLocation ? m_deviceLocation->latitude : 0.0},
                         {QStringLiteral("lng"), m_deviceLocation ? m_deviceLocation->longitude : 0.0},
                         {QStringLiteral("device_info"), QStringLiteral("Unknown Device")}};
    w.sentAt = Clock::now().toUTC();
    w.context = QJsonObject{{QStringLiteral("selfie"), kept}};
    w.what = wasClockedIn ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
    if (!m_clockWrite.begin(w)) {
        QFile::remove(kept);
        emit changed();
        showSnack(QStringLiteral("Absensi tidak dikirim: perangkat gagal mencatatnya lebih dulu. Silakan coba lagi."), true);
        co_return;
    }
    co_await sendClock(false);
}

QCoro::Task<void> AttendanceHomeScreen::sendClock(bool again)
{
    const bool out = clockWriteIsOut();
    const QJsonObject body = m_clockWrite.body().toObject();
    const QString selfie = clockWriteSelfie();
    const QString device = body.value(QLatin1String("device_info")).toString();
    const double lat = body.value(QLatin1String("lat")).toDouble();
    const double lng = body.value(QLatin1String("lng")).toDouble();
    const QByteArray key = again ? m_clockWrite.resendKey() : m_clockWrite.key();
    m_lookTimer.stop();
    m_look = Look::None;
    m_missedSinceSend = false;
    m_isProcessing = true;
    m_sendingText = out ? QStringLiteral("Mengirim absen pulang (Clock Out) beserta foto selfie...")
                        : QStringLiteral("Mengirim absen masuk (Clock In) beserta foto selfie...");
    emit changed();
    AttendanceResult r;
    // Not a conditional expression: GCC 12 mishandles co_await inside one.
    if (out)
        r = co_await guarded(this, m_service.clockOut(selfie, lat, lng, key));
    else
        r = co_await guarded(this, m_service.clockIn(device, selfie, lat, lng, key));
    // Settled or not whether or not the page is still shown: a closed page's answer counts too.
    if (r.outcomeUnknown) {
        ApiResult unknown;
        unknown.kind = ApiResult::Kind::OutcomeUnknown;
        m_clockWrite.settle(unknown);
    } else {
        finishClockWrite();
    }
    if (m_closed)
        co_return;
    m_sendingText.clear();
    m_isProcessing = false;
    if (m_selfiePath == selfie)
        m_selfiePath.clear();
    if (r.success) {
        showSnack(r.message.isEmpty() ? QStringLiteral("Berhasil!") : r.message);
        m_isLoading = true;
        emit changed();
        co_await loadTodayStatus();
    } else if (r.outcomeUnknown) {
        // The server may hold the clocking: today's record says; nothing goes again by itself.
        showSnack(r.message, true);
        emit changed();
        co_await lookForClock();
    } else {
        showSnack(r.message.isEmpty() ? QStringLiteral("Gagal.") : r.message, true);
        emit changed();
        // A refused second send: what the first one did shows in today's record.
        if (again)
            co_await loadTodayStatus();
    }
}

QCoro::Task<void> AttendanceHomeScreen::lookForClock()
{
    if (!m_clockWrite.active() || m_look == Look::Looking || m_isProcessing)
        co_return;
    m_lookTimer.stop();
    if (clockWriteOfEarlierDay()) {
        letGoEarlierDay();
        co_return;
    }
    const bool out = clockWriteIsOut();
    m_look = Look::Looking;
    emit changed();
    // Taken before the read: only a read begun late enough after the send is a verdict.
    const Clock::Moment start = Clock::moment();
    const bool read = co_await loadTodayStatus();
    if (m_closed || !m_clockWrite.active())
        co_return;
    // Midnight passed while reading: the record read is another day's.
    if (clockWriteOfEarlierDay()) {
        letGoEarlierDay();
        co_return;
    }
    if (!read) {
        m_look = Look::Failed;
        scheduleLook();
        emit changed();
        co_return;
    }
    if (out ? clockedOut() : clockedIn()) {
        // Today's record is the employee's own, one a day: whoever's it was, sending again
        // could only make a second one. One seen only after a look since the latest send
        // found nothing is said so.
        const bool late = m_missedSinceSend;
        finishClockWrite();
        emit changed();
        const QString what = out ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
        showSnack(late ? what + QStringLiteral(" tercatat di server. Pemeriksaan sebelumnya belum menemukannya: "
                                               "server mencatatnya terlambat.")
                       : what + QStringLiteral(" sudah tercatat."));
        co_return;
    }
    m_clockWrite.lookFoundNothing(start);
    m_missedSinceSend = true;
    m_look = m_clockWrite.mayResend() ? Look::NotRecorded : Look::Waiting;
    scheduleLook();
    emit changed();
}

void AttendanceHomeScreen::scheduleLook()
{
    const qint64 due = m_clockWrite.gate().msUntilDue(Clock::moment());
    // After a failed read past the due time the employee looks again: no loop of reads.
    if (m_look == Look::Waiting || (m_look == Look::Failed && due > 0))
        m_lookTimer.start([this] { return m_clockWrite.gate().msUntilDue(Clock::moment()); });
}

void AttendanceHomeScreen::finishClockWrite()
{
    if (!m_clockWrite.active())
        return;
    const QString selfie = clockWriteSelfie();
    if (!selfie.isEmpty())
        QFile::remove(selfie);
    m_clockWrite.finish();
    m_look = Look::None;
    m_lookTimer.stop();
}

void AttendanceHomeScreen::restoreClockWrite()
{
    // Photos no kept clocking names any more (its entry gone with the store) are not kept.
    QSet<QString> named;
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(m_clockWrite.road()))
        named.insert(QFileInfo(w.context.value(QLatin1String("selfie")).toString()).fileName());
    QDir unsettled(unsettledFolder());
    for (const QString &name : unsettled.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!named.contains(name))
            unsettled.remove(name);
    const WriteOwner owner = writeOwner();
    if (!owner.complete())
        return;
    const QList<PendingWrite> kept = m_clockWrite.keptFor(owner);
    if (!kept.isEmpty()) {
        m_clockWrite.restore(kept.first());
        // Kept from an earlier opening: a look then may have missed it since its latest send.
        m_missedSinceSend = m_clockWrite.gate().wasMissing() && m_clockWrite.gate().missingAt() >= m_clockWrite.gate().sentAt();
        if (clockWriteOfEarlierDay())
            letGoEarlierDay();
    }
}

void AttendanceHomeScreen::letGoEarlierDay()
{
    const QDateTime sent = m_clockWrite.kept().sentAt.toLocalTime();
    const QString what = clockWriteIsOut() ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk");
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    m_letGoNotice = what + QStringLiteral(" Anda pada ") + id.toString(sent.date(), QStringLiteral("dddd, dd/MM/yyyy"))
                    + QStringLiteral(" pukul ") + sent.toString(QStringLiteral("HH:mm"))
                    + QStringLiteral(" tidak dapat dipastikan tercatat. Status hari ini tidak menunjukkan absensi hari "
                                     "lain, dan bila dikirim sekarang akan tercatat untuk hari ini, jadi tidak dikirim "
                                     "ulang. Tanyakan ke atasan Anda bila absensi hari itu perlu dibetulkan.");
    qCInfo(lcAttendance).noquote() << "A clocking of an earlier day was let go:" << m_clockWrite.kept().description();
    finishClockWrite();
    emit changed();
}

void AttendanceHomeScreen::dismissLetGoNotice()
{
    if (m_letGoNotice.isEmpty())
        return;
    m_letGoNotice.clear();
    emit changed();
}

WriteOwner AttendanceHomeScreen::writeOwner() const
{
    QJsonObject user;
    if (session())
        user = session()->userRecord();
    else if (const auto stored = LocalStore::instance().getString(SessionKeys::user))
        user = userRecordFrom(QJsonDocument::fromJson(stored->toUtf8()).object());
    // Attendance belongs to no cash shift.
    return WriteOwner{ApiService::getBaseUrl(), WriteOwner::userOf(user), 0};
}

bool AttendanceHomeScreen::clockWriteIsOut() const
{
    return m_clockWrite.body().toObject().value(QLatin1String("write")).toString() == QLatin1String("clock_out");
}

QString AttendanceHomeScreen::clockWriteSelfie() const
{
    return m_clockWrite.active() ? m_clockWrite.kept().context.value(QLatin1String("selfie")).toString() : QString();
}

void AttendanceHomeScreen::lookAgain()
{
    if (!m_closed && (m_look == Look::Waiting || m_look == Look::Failed))
        lookForClock();
}

void AttendanceHomeScreen::resendClock()
{
    if (!m_closed && canResend())
        lookThenResend();
}

QCoro::Task<void> AttendanceHomeScreen::lookThenResend()
{
    // The record may have come since the last look (a slow server, or the clocking taken by
    // hand): a resend then could only make a second one.
    co_await lookForClock();
    if (m_closed || !m_clockWrite.active())
        co_return; // settled by the look, or let go as another day's
    if (m_look == Look::Failed) {
        showSnack(QStringLiteral("Status absensi hari ini belum dapat dibaca, jadi absensi tidak dikirim ulang. "
                                 "Tekan \"Periksa Lagi\" untuk membaca ulang."),
                  true);
        co_return;
    }
    if (canResend())
        co_await sendClock(true);
}

QString AttendanceHomeScreen::unsettledButtonsLabel() const
{
    const QString phase = unsettledPhase();
    if (phase == QLatin1String("waiting") || phase == QLatin1String("lookFailed"))
        return QStringLiteral("Periksa Lagi");
    if (phase == QLatin1String("notRecorded"))
        return QStringLiteral("Batalkan / Kirim Ulang");
    return {};
}

bool AttendanceHomeScreen::pressWasALook()
{
    if (m_unsettledGuard.pressed() != QLatin1String("Periksa Lagi"))
        return false;
    if (!m_closed && m_look == Look::NotRecorded && !m_isProcessing)
        lookForClock();
    return true;
}

void AttendanceHomeScreen::pressResend()
{
    if (!pressWasALook())
        resendClock();
}

void AttendanceHomeScreen::pressCancel()
{
    if (!pressWasALook())
        cancelClock();
}

void AttendanceHomeScreen::pressActionButton()
{
    // Aimed at the label before ("Memproses...", or "Scan Wajah" before a held photo made it
    // "Konfirmasi"): pressed again once read.
    if (m_actionGuard.pressed() == actionLabel())
        pressAction();
}

void AttendanceHomeScreen::cancelClock()
{
    // Only once a late-enough look found nothing: before, the first may still be recorded.
    if (m_closed || m_look != Look::NotRecorded || !m_clockWrite.mayResend() || m_isProcessing)
        return;
    qCInfo(lcAttendance) << "A clocking no look found was let go by the employee";
    finishClockWrite();
    emit changed();
}

void AttendanceHomeScreen::holdPhoto(const QString &path, bool forRegistration)
{
    if (!m_selfiePath.isEmpty() && m_selfiePath != path && m_selfiePath != clockWriteSelfie())
        QFile::remove(m_selfiePath);
    m_selfiePath = path;
    m_selfieForRegistration = forRegistration;
}

void AttendanceHomeScreen::dropHeldPhoto()
{
    // The photo of a clocking not settled yet stays with it.
    if (!m_selfiePath.isEmpty() && m_selfiePath != clockWriteSelfie())
        QFile::remove(m_selfiePath);
    m_selfiePath.clear();
    m_selfieForRegistration = false;
}

void AttendanceHomeScreen::dropSelfie()
{
    if (m_closed)
        return;
    dropHeldPhoto();
    emit changed();
}

// ---- camera ---------------------------------------------------------------------------------

void AttendanceHomeScreen::startRegistration()
{
    if (m_closed)
        return;
    m_isRegisteringFace = true;
    emit changed();
    startCamera();
}

QCoro::Task<void> AttendanceHomeScreen::startCamera()
{
    if (m_camera) // already open or opening
        co_return;
    m_camera = AttendanceDevices::factory().camera();
    connect(m_camera.get(), &CameraDevice::previewImageChanged, this, &AttendanceHomeScreen::changed);
    if (m_preview)
        m_camera->setPreview(m_preview);
    m_cameras = m_camera->cameras();
    const int chosen = chooseCamera(m_cameras);
    QPointer<CameraDevice> camera(m_camera.get());
    QString error = QStringLiteral("tidak ada kamera yang terpasang");
    if (chosen >= 0)
        error = co_await guarded(this, m_camera->open(m_cameras.at(chosen)));
    if (m_closed)
        co_return;
    if (!camera || camera != m_camera.get())
        co_return;
    if (!error.isEmpty()) {
        m_camera->close();
        m_camera.release()->deleteLater();
        showSnack(QStringLiteral("Gagal membuka kamera: ") + error, true);
        emit changed();
        co_return;
    }
    m_isCameraActive = true;
    ++m_cameraRun;
    m_blink = {};
    m_showFallback = false;
    emit changed();
    startPeriodicFaceDetection();
    m_fallbackTimer.start(timing().faceFallback);
}

void AttendanceHomeScreen::startPeriodicFaceDetection()
{
    m_detectionTimer.start(timing().faceDetectTick);
}

QCoro::Task<void> AttendanceHomeScreen::detectionTick()
{
    if (!shown() || !m_isCameraActive || m_isProcessing || m_isDetecting || !m_camera || !m_camera->isReady()
        || !m_faceAnalyzer)
        co_return;
    m_isDetecting = true;
    const quint64 run = m_cameraRun;
    std::optional<FaceAnalysis> analysis;
    StillResult taken;
    {
        const QString still = newPhotoPath("still");
        const PhotoFile stillFile(still);
        taken = co_await guarded(this, m_camera->takeStill(still));
        if (taken.ok() && shown() && m_isCameraActive && m_faceAnalyzer)
            analysis = co_await guarded(this, m_faceAnalyzer->analyze(still));
    }
    m_isDetecting = false;
    // A camera closed (or closed and opened again) meanwhile: this still is not of it.
    if (!shown() || !m_isCameraActive || run != m_cameraRun)
        co_return;
    const QString error = !taken.ok() ? taken.error : analysis ? analysis->error : QString();
    if (!error.isEmpty() || !analysis) {
        qCInfo(lcAttendance).noquote() << "[FaceDetect] Periodic detect error: " + error;
        co_return;
    }
    if (analysis->faces.isEmpty()) {
        qCInfo(lcAttendance) << "[FaceDetect] No face in photo";
    } else {
        const Face &f = analysis->faces.first();
        qCInfo(lcAttendance).noquote() << QStringLiteral("[FaceDetect] Face found. LeftEye=%1 RightEye=%2")
                                              .arg(f.leftEyeOpen.value_or(1.0))
                                              .arg(f.rightEyeOpen.value_or(1.0));
    }
    m_blink = applyBlink(m_blink, analysis->faces);
    emit changed();
    if (m_blink.faceDetected && m_blink.blinkDetected && !m_isProcessing) {
        m_detectionTimer.stop();
        captureSelfie(false);
    }
}

void AttendanceHomeScreen::pressCapture()
{
    if (m_closed || m_isProcessing)
        return;
    if (!m_blink.faceDetected) {
        showSnack(QStringLiteral("Posisikan wajah Anda di dalam frame terlebih dahulu."), true);
        return;
    }
    if (!m_blink.blinkDetected) {
        showSnack(QStringLiteral("Harap kedipkan mata Anda terlebih dahulu untuk memverifikasi keaktifan wajah."), true);
        return;
    }
    captureSelfie(false);
}

void AttendanceHomeScreen::pressFallback()
{
    if (!m_closed && m_showFallback && !m_isProcessing)
        captureSelfie(true);
}

QCoro::Task<void> AttendanceHomeScreen::captureSelfie(bool fallback)
{
    if (!m_camera || !m_isCameraActive || !m_faceAnalyzer)
        co_return;
    const QString failure = fallback ? QStringLiteral("Gagal mendeteksi wajah pada foto: ")
                                     : QStringLiteral("Gagal mendeteksi wajah: ");
    // What the camera was opened for, fixed for this capture.
    const bool registering = m_isRegisteringFace;
    const quint64 run = m_cameraRun;
    // "Batal" while the photo is taken or checked: the capture ends there and sends nothing.
    const auto cancelled = [this, run] { return !shown() || run != m_cameraRun; };
    m_isProcessing = true;
    emit changed();
    const QString photo = newPhotoPath(registering ? "face" : "selfie");
    PhotoFile photoFile(photo);
    const StillResult taken = co_await guarded(this, m_camera->takeStill(photo));
    if (cancelled())
        co_return;
    std::optional<FaceAnalysis> analysis;
    if (taken.ok() && m_faceAnalyzer)
        analysis = co_await guarded(this, m_faceAnalyzer->analyze(photo));
    if (cancelled())
        co_return;
    const QString error = !taken.ok() ? taken.error : analysis ? analysis->error : QStringLiteral("kamera ditutup");
    if (!error.isEmpty()) {
        m_isProcessing = false;
        emit changed();
        showSnack(failure + error, true);
        co_return;
    }
    if (analysis->faces.isEmpty()) {
        m_isProcessing = false;
        emit changed();
        if (fallback) {
            showSnack(QStringLiteral("Wajah tidak terdeteksi pada foto! Pastikan wajah tegak lurus di depan kamera "
                                     "dengan pencahayaan terang."),
                      true);
            startPeriodicFaceDetection();
        } else {
            showSnack(QStringLiteral("Wajah tidak terdeteksi! Silakan posisikan wajah di dalam frame dengan "
                                     "pencahayaan yang cukup."),
                      true);
        }
        co_return;
    }
    holdPhoto(photoFile.keep(), registering);
    m_blink.faceDetected = true;
    if (fallback)
        m_blink.blinkDetected = true;
    m_isProcessing = false;
    emit changed();
    stopCamera(false);
    if (registering)
        co_await registerFaceToServer(photo);
    else
        co_await handleClockAction();
}

void AttendanceHomeScreen::stopCamera(bool clearSelfie)
{
    ++m_cameraRun; // a capture or tick still under way belongs to a closed camera
    m_fallbackTimer.stop();
    m_detectionTimer.stop();
    if (m_camera) {
        m_camera->close();
        m_camera.release()->deleteLater();
    }
    if (!shown())
        return;
    m_isCameraActive = false;
    m_blink = {};
    m_showFallback = false;
    if (clearSelfie)
        dropHeldPhoto();
    emit changed();
}

void AttendanceHomeScreen::cancelCamera()
{
    if (m_closed)
        return;
    m_isRegisteringFace = false;
    // While the camera is open only a capture is processing; the cancelled one sends nothing.
    if (m_isCameraActive)
        m_isProcessing = false;
    stopCamera();
}

void AttendanceHomeScreen::setPreview(QObject *videoOutput)
{
    m_preview = videoOutput;
    if (m_camera)
        m_camera->setPreview(videoOutput);
}

QCoro::Task<void> AttendanceHomeScreen::registerFaceToServer(QString path)
{
    m_isProcessing = true;
    m_sendingText = QStringLiteral("Mengirim foto wajah master...");
    emit changed();
    const AttendanceResult r = co_await guarded(this, m_service.registerFace(path, ApiRequest::newIdempotencyKey()));
    if (m_closed)
        co_return;
    m_sendingText.clear();
    m_isProcessing = false;
    if (r.outcomeUnknown) {
        // The face may be stored: today's status carries its reference, nothing is sent again.
        emit changed();
        showSnack(r.message, true);
        const bool read = co_await loadTodayStatus();
        if (m_closed)
            co_return;
        if (!read) {
            showSnack(kFaceStillUnknown, true);
        } else if (faceRegistered()) {
            m_isRegisteringFace = false;
            emit changed();
            showSnack(QStringLiteral("Wajah sudah terekam. Silakan lakukan absensi."));
        } else {
            // As after a refusal: the photo stays on show, the register card stays.
            showSnack(QStringLiteral("Wajah belum terekam. Silakan rekam ulang."), true);
        }
        co_return;
    }
    if (!r.success) {
        // The refused photo stays on show; it is never sent as a selfie.
        emit changed();
        showSnack(r.message.isEmpty() ? QStringLiteral("Gagal mendaftarkan wajah.") : r.message, true);
        co_return;
    }
    const QString face = json::text(r.values.value(kFacePhotoKey));
    m_isRegisteringFace = false;
    dropHeldPhoto();
    setFacePhoto(face);
    emit changed();
    if (!face.isEmpty())
        LocalStore::instance().setString(kFacePhotoKey, face);
    showSnack(QStringLiteral("Perekaman wajah berhasil! Silakan lakukan absensi."));
    co_await loadTodayStatus();
}

// ---- what the view shows --------------------------------------------------------------------

QString AttendanceHomeScreen::clockText() const { return attendance::clockText(m_now); }
QString AttendanceHomeScreen::dateText() const { return attendance::dateText(m_now); }

QString AttendanceHomeScreen::distanceText() const
{
    return m_distance ? distanceLine(*m_distance, m_branchLocation ? m_branchLocation->gpsRadius : 100) : QString();
}

QString AttendanceHomeScreen::shiftLine() const
{
    return m_shift ? attendance::shiftLine(*m_shift) : QString();
}

QString AttendanceHomeScreen::statusKind() const
{
    if (!clockedIn())
        return QStringLiteral("none");
    return m_attendance->status == QLatin1String("late") ? QStringLiteral("late") : QStringLiteral("present");
}

QString AttendanceHomeScreen::statusTitle() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("late"))
        return QStringLiteral("Terlambat");
    return kind == QLatin1String("present") ? QStringLiteral("Hadir") : QStringLiteral("Belum Absen");
}

QString AttendanceHomeScreen::clockInText() const
{
    return chipTime(m_attendance ? m_attendance->clockIn : std::nullopt);
}

QString AttendanceHomeScreen::clockOutText() const
{
    return chipTime(m_attendance ? m_attendance->clockOut : std::nullopt);
}

QUrl AttendanceHomeScreen::selfieUrl() const
{
    return m_selfiePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_selfiePath);
}

QString AttendanceHomeScreen::actionArea() const
{
    if (clockUnsettled())
        return QStringLiteral("unsettled");
    if (clockedOut())
        return QStringLiteral("none");
    if (!faceRegistered())
        return QStringLiteral("register");
    return restrictionReason() ? QStringLiteral("locked") : QStringLiteral("button");
}

QString AttendanceHomeScreen::lockedTitle() const
{
    return clockedIn() ? QStringLiteral("Absen Pulang Belum Dibuka") : QStringLiteral("Absen Masuk Belum Dibuka");
}

QString AttendanceHomeScreen::lockedReason() const
{
    return restrictionReason().value_or(QString());
}

bool AttendanceHomeScreen::actionEnabled() const
{
    return (m_isWithinRadius || !geofenceActive(m_branchLocation)) && !m_isProcessing;
}

QString AttendanceHomeScreen::actionLabel() const
{
    if (m_isProcessing)
        return QStringLiteral("Memproses...");
    const QString what = clockedIn() ? QStringLiteral("Clock Out") : QStringLiteral("Clock In");
    return holdsClockSelfie() ? QStringLiteral("Konfirmasi ") + what : what + QStringLiteral(" — Scan Wajah");
}

QString AttendanceHomeScreen::cameraStatusLine() const
{
    return attendance::cameraStatusLine(m_isProcessing, m_blink, m_isRegisteringFace);
}

QString AttendanceHomeScreen::faceFrameText() const
{
    return attendance::faceFrameText(m_blink, m_isRegisteringFace);
}

int AttendanceHomeScreen::pulsePeriod() const
{
    return timing().attendancePulse;
}

QString AttendanceHomeScreen::unsettledPhase() const
{
    switch (clockUnsettled() ? m_look : Look::None) {
    case Look::Looking: return QStringLiteral("looking");
    case Look::Waiting: return QStringLiteral("waiting");
    case Look::Failed: return QStringLiteral("lookFailed");
    case Look::NotRecorded: return QStringLiteral("notRecorded");
    case Look::None: break;
    }
    return clockUnsettled() ? QStringLiteral("sending") : QString();
}

QString AttendanceHomeScreen::unsettledTitle() const
{
    const QString what = clockWriteIsOut() ? QStringLiteral("Absensi Pulang") : QStringLiteral("Absensi Masuk");
    switch (m_look) {
    case Look::Looking: return QStringLiteral("Memeriksa ") + what;
    case Look::NotRecorded: return what + QStringLiteral(" Tidak Tercatat");
    default: return what + QStringLiteral(" Belum Pasti");
    }
}

QString AttendanceHomeScreen::unsettledText() const
{
    const QString what = clockWriteIsOut() ? QStringLiteral("absensi pulang") : QStringLiteral("absensi masuk");
    const qint64 ms = m_clockWrite.gate().msUntilDue(Clock::moment());
    const QString countdown = ms > 0 ? QStringLiteral("Diperiksa lagi otomatis dalam %1 detik.").arg((ms + 999) / 1000)
                                     : QStringLiteral("Sebentar lagi diperiksa.");
    switch (m_look) {
    case Look::Looking:
        return QStringLiteral("Status absensi hari ini sedang dibaca dari server...");
    case Look::Waiting:
        return QStringLiteral("Server belum menunjukkan %1 Anda, tetapi mungkin masih memprosesnya. Jangan absen "
                              "ulang dulu. ").arg(what) + countdown;
    case Look::Failed:
        return QStringLiteral("Status absensi hari ini belum dapat dibaca; %1 Anda mungkin sudah tercatat. ").arg(what)
               + (ms > 0 ? countdown : QStringLiteral("Tekan \"Periksa Lagi\" untuk membaca ulang."));
    case Look::NotRecorded:
        if (clockWriteOfEarlierDay())
            return QStringLiteral("%1 yang dikirim %2 tidak terlihat di status hari ini dan tidak dikirim ulang. "
                                  "Batalkan, lalu tanyakan ke atasan Anda bila perlu.")
                .arg(clockWriteIsOut() ? QStringLiteral("Absensi pulang") : QStringLiteral("Absensi masuk"),
                     m_clockWrite.kept().sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        return canResend() ? QStringLiteral("Server tidak mencatat %1 Anda. Kirim ulang dengan foto yang sama, atau "
                                            "batalkan lalu absen lagi.").arg(what)
                           : QStringLiteral("Server tidak mencatat %1 Anda. Batalkan lalu absen lagi dengan foto baru.")
                                 .arg(what);
    case Look::None:
        break;
    }
    return QString();
}

bool AttendanceHomeScreen::canResend() const
{
    return m_look == Look::NotRecorded && m_clockWrite.mayResend() && !m_isProcessing && !clockWriteOfEarlierDay()
           && QFile::exists(clockWriteSelfie());
}

bool AttendanceHomeScreen::clockWriteOfEarlierDay() const
{
    // Today's status cannot show an earlier day's clocking, and sent now it would count today.
    const QDateTime sent = m_clockWrite.kept().sentAt;
    return m_clockWrite.active() && sent.isValid() && sent.toLocalTime().date() < Clock::now().date();
}
