#include "AttendanceHomeScreen.h"
#include "AttendancePhotos.h"
#include "ApiService.h"
#include "Clock.h"
#include "LocalStore.h"
#include "Session.h"
#include "core/Guarded.h"
#include "core/Logging.h"

#include <QFile>
#include <QJsonDocument>

using namespace attendance;

namespace {

const QString kFaceStillUnknown =
    QStringLiteral("Status perekaman wajah belum dapat dipastikan. Tekan tombol muat ulang untuk memeriksa.");

} // namespace

AttendanceHomeScreen::AttendanceHomeScreen(QObject *parent)
    : SessionScreen(parent)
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
    connect(&m_clock, &AttendanceClockWrite::changed, this, &AttendanceHomeScreen::changed);
    connect(&m_clock, &AttendanceClockWrite::snack, this, &AttendanceHomeScreen::showSnack);
    connect(&m_place, &AttendancePosition::changed, this, &AttendanceHomeScreen::changed);
    connect(&m_cam, &AttendanceCamera::changed, this, &AttendanceHomeScreen::changed);
    connect(&m_cam, &AttendanceCamera::failed, this, [this](const QString &message) { showSnack(message, true); });
    connect(&m_cam, &AttendanceCamera::blinkSeen, this, [this] { captureSelfie(false); });
}

AttendanceHomeScreen::~AttendanceHomeScreen()
{
    close();
}

QString AttendanceHomeScreen::photoFolder()
{
    return photos::folder();
}

void AttendanceHomeScreen::setPhotoFolder(const QString &path)
{
    photos::setFolder(path);
}

void AttendanceHomeScreen::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    photos::emptyFolder();
    m_now = Clock::now();
    m_clockTimer.start();
    m_clock.restore(writeOwner());
    initAll();
}

void AttendanceHomeScreen::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_clockTimer.stop();
    m_cam.shut();
    m_clock.close();
    m_place.close();
    m_day.close();
    m_selfiePath.clear();
    if (m_started)
        photos::emptyFolder();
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
        m_place.locate();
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
    setFacePhoto(AttendanceDay::storedFace());
    emit changed();
    // A clocking of unknown outcome: today's status is its look.
    if (m_clock.active())
        co_await m_clock.lookForIt();
    else
        co_await loadTodayStatus();
    if (m_closed)
        co_return;
    co_await m_place.loadBranch();
    if (m_closed)
        co_return;
    co_await m_place.locate();
}

QCoro::Task<bool> AttendanceHomeScreen::loadTodayStatus()
{
    const bool read = co_await m_day.read();
    if (m_closed)
        co_return false;
    m_isLoading = false;
    if (read)
        setFacePhoto(m_day.face());
    emit changed();
    if (read)
        m_day.keepFace(true);
    co_return read;
}

void AttendanceHomeScreen::setFacePhoto(const QString &ref)
{
    m_day.setFace(ref);
    // A refused registration photo has no use once a face counts as registered.
    if (faceRegistered() && m_selfieForRegistration)
        dropHeldPhoto();
}

std::optional<QString> AttendanceHomeScreen::restrictionReason() const
{
    return m_day.restrictionReason(m_now);
}

// ---- clocking -------------------------------------------------------------------------------

QCoro::Task<void> AttendanceHomeScreen::handleClockAction()
{
    // While the last clocking is unsettled nothing new starts: it may still be recorded.
    if (m_isProcessing || m_clock.active())
        co_return;
    const bool wasClockedIn = clockedIn();
    if (!m_place.allowsClocking()) {
        showSnack(m_place.outsideText(), true);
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
        co_await m_cam.open();
        co_return;
    }

    // The write is kept (with its photo beside it) before it leaves: until it is settled, a
    // reopened page or a restart looks for it, and only the same photo and key go again.
    const QString kept = AttendanceClockWrite::keepPhoto(m_selfiePath);
    m_selfiePath = kept; // on show while it is sent
    if (!m_clock.begin(writeOwner(), wasClockedIn, kept, m_place.latitude(), m_place.longitude())) {
        emit changed();
        showSnack(QStringLiteral("Absensi tidak dikirim: perangkat gagal mencatatnya lebih dulu. Silakan coba lagi."), true);
        co_return;
    }
    co_await sendClock(false);
}

QCoro::Task<void> AttendanceHomeScreen::sendClock(bool again)
{
    const bool out = m_clock.isOut();
    const QJsonObject body = m_clock.body();
    const QString selfie = m_clock.photo();
    const QString device = body.value(QLatin1String("device_info")).toString();
    const double lat = body.value(QLatin1String("lat")).toDouble();
    const double lng = body.value(QLatin1String("lng")).toDouble();
    const QByteArray key = m_clock.key(again);
    m_clock.sending();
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
    m_clock.settle(r.outcomeUnknown);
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
        co_await m_clock.lookForIt();
    } else {
        showSnack(r.message.isEmpty() ? QStringLiteral("Gagal.") : r.message, true);
        emit changed();
        // A refused second send: what the first one did shows in today's record.
        if (again)
            co_await loadTodayStatus();
    }
}

void AttendanceHomeScreen::dismissLetGoNotice()
{
    m_clock.dismissLetGoNotice();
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

void AttendanceHomeScreen::lookAgain()
{
    if (!m_closed)
        m_clock.lookAgain();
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
    co_await m_clock.lookForIt();
    if (m_closed || !m_clock.active())
        co_return; // settled by the look, or let go as another day's
    if (m_clock.look() == AttendanceClockWrite::Look::Failed) {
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
    if (!m_closed && m_clock.look() == AttendanceClockWrite::Look::NotRecorded && !m_isProcessing)
        m_clock.lookForIt();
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
    if (!m_closed)
        m_clock.cancel();
}

void AttendanceHomeScreen::holdPhoto(const QString &path, bool forRegistration)
{
    if (!m_selfiePath.isEmpty() && m_selfiePath != path && m_selfiePath != m_clock.photo())
        QFile::remove(m_selfiePath);
    m_selfiePath = path;
    m_selfieForRegistration = forRegistration;
}

void AttendanceHomeScreen::dropHeldPhoto()
{
    // The photo of a clocking not settled yet stays with it.
    if (!m_selfiePath.isEmpty() && m_selfiePath != m_clock.photo())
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
    m_cam.open();
}

void AttendanceHomeScreen::pressCapture()
{
    if (m_closed || m_isProcessing)
        return;
    if (!faceDetected()) {
        showSnack(QStringLiteral("Posisikan wajah Anda di dalam frame terlebih dahulu."), true);
        return;
    }
    if (!blinkDetected()) {
        showSnack(QStringLiteral("Harap kedipkan mata Anda terlebih dahulu untuk memverifikasi keaktifan wajah."), true);
        return;
    }
    captureSelfie(false);
}

void AttendanceHomeScreen::pressFallback()
{
    if (!m_closed && m_cam.showFallback() && !m_isProcessing)
        captureSelfie(true);
}

QCoro::Task<void> AttendanceHomeScreen::captureSelfie(bool fallback)
{
    if (!m_cam.canSnap())
        co_return;
    const QString failure = fallback ? QStringLiteral("Gagal mendeteksi wajah pada foto: ")
                                     : QStringLiteral("Gagal mendeteksi wajah: ");
    // What the camera was opened for, fixed for this capture.
    const bool registering = m_isRegisteringFace;
    m_isProcessing = true;
    emit changed();
    const QString photo = m_cam.newPhotoPath(registering ? "face" : "selfie");
    photos::PhotoFile photoFile(photo);
    // "Batal" while the photo is taken or checked: the capture ends there and sends nothing.
    const AttendanceCamera::Shot shot = co_await m_cam.snap(photo);
    if (shot.cancelled)
        co_return;
    if (!shot.error.isEmpty()) {
        m_isProcessing = false;
        emit changed();
        showSnack(failure + shot.error, true);
        co_return;
    }
    if (!shot.face) {
        m_isProcessing = false;
        emit changed();
        if (fallback) {
            showSnack(QStringLiteral("Wajah tidak terdeteksi pada foto! Pastikan wajah tegak lurus di depan kamera "
                                     "dengan pencahayaan terang."),
                      true);
            m_cam.resumeDetection();
        } else {
            showSnack(QStringLiteral("Wajah tidak terdeteksi! Silakan posisikan wajah di dalam frame dengan "
                                     "pencahayaan yang cukup."),
                      true);
        }
        co_return;
    }
    holdPhoto(photoFile.keep(), registering);
    m_cam.captured(fallback);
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
    m_cam.stop();
    if (!shown())
        return;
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
    if (m_cam.isActive())
        m_isProcessing = false;
    stopCamera();
}

void AttendanceHomeScreen::setPreview(QObject *videoOutput)
{
    m_cam.setPreview(videoOutput);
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
    m_isRegisteringFace = false;
    dropHeldPhoto();
    setFacePhoto(AttendanceDay::faceIn(r.values));
    emit changed();
    m_day.keepFace(false);
    showSnack(QStringLiteral("Perekaman wajah berhasil! Silakan lakukan absensi."));
    co_await loadTodayStatus();
}

// ---- what the view shows --------------------------------------------------------------------

QString AttendanceHomeScreen::clockText() const { return attendance::clockText(m_now); }
QString AttendanceHomeScreen::dateText() const { return attendance::dateText(m_now); }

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
    return m_place.allowsClocking() && !m_isProcessing;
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
    return attendance::cameraStatusLine(m_isProcessing, m_cam.blink(), m_isRegisteringFace);
}

QString AttendanceHomeScreen::faceFrameText() const
{
    return attendance::faceFrameText(m_cam.blink(), m_isRegisteringFace);
}

int AttendanceHomeScreen::pulsePeriod() const
{
    return timing().attendancePulse;
}

