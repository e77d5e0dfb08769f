/*
 * Runs the attendance camera from opening to closing and looks for a face and a blink in it.
 * open() gets a device and starts a timer; each tick takes a still, has it analysed and adds the
 * faces to m_blink, until face and blink are both seen and blinkSeen() goes out. snap() takes the
 * photo proper and checks it for a face. Since these coroutines can outlast the camera they began
 * with, open() and stop() raise m_run, and a tick or snap whose remembered number no longer
 * matches drops its result.
 */
#include "AttendanceCamera.h"
#include "AttendancePhotos.h"
#include "Clock.h"
#include "core/Guarded.h"
#include "core/Logging.h"

#include <optional>

using namespace attendance;

AttendanceCamera::AttendanceCamera(std::function<bool()> busy, QObject *parent)
    : QObject(parent), m_busy(std::move(busy)), m_faceAnalyzer(AttendanceDevices::factory().analyzer())
{
    // Children by name, so a test can see that no tick or fallback is still to come.
    m_detectionTimer.setParent(this);
    m_detectionTimer.setObjectName(QStringLiteral("faceDetection"));
    // A member may have this object as its parent: it is destroyed before the QObject base deletes
    // its children, and takes itself off that list.
    m_fallbackTimer.setParent(this);
    m_fallbackTimer.setObjectName(QStringLiteral("faceFallback"));
    m_detectionTimer.setInterval(timing().faceDetectTick);
    connect(&m_detectionTimer, &QTimer::timeout, this, [this] { detectionTick(); });
    m_fallbackTimer.setSingleShot(true);
    m_fallbackTimer.setInterval(timing().faceFallback);
    connect(&m_fallbackTimer, &QTimer::timeout, this, [this] {
        if (!m_closed && !m_blink.faceDetected) {
            m_showFallback = true;
            emit changed();
        }
    });
}

AttendanceCamera::~AttendanceCamera()
{
    shut();
}

// Ownership is given up at once, so m_camera is null on return, but the device lives on until the
// event loop deletes it; a call or signal of its own may still be running.
void AttendanceCamera::release()
{
    if (m_camera) {
        m_camera->close();
        m_camera.release()->deleteLater();
    }
}

void AttendanceCamera::shut()
{
    // Again from the destructor after the page closed: nothing is left to end then.
    m_closed = true;
    m_detectionTimer.stop();
    m_fallbackTimer.stop();
    release();
    m_faceAnalyzer.reset();
}

// One counter serves all kinds and rises before use, so no two calls on this object share a path:
// after 4, "still" gives still-5.jpg.
QString AttendanceCamera::newPhotoPath(const char *kind)
{
    return photos::folder() + u'/' + QLatin1String(kind) + u'-' + QString::number(++m_photoCounter)
           + QStringLiteral(".jpg");
}

QCoro::Task<void> AttendanceCamera::open()
{
    if (m_camera) // already open or opening
        co_return;
    m_camera = AttendanceDevices::factory().camera();
    connect(m_camera.get(), &CameraDevice::previewImageChanged, this, &AttendanceCamera::changed);
    if (m_preview)
        m_camera->setPreview(m_preview);
    m_cameras = m_camera->cameras();
    const int chosen = chooseCamera(m_cameras);
    // Remembers which device this call opened, as stop() may release it during the wait and
    // another open() may put a new one in its place.
    QPointer<CameraDevice> camera(m_camera.get());
    // Stays as the error when chooseCamera() finds none and gives a negative index.
    QString error = QStringLiteral("tidak ada kamera yang terpasang");
    if (chosen >= 0)
        error = co_await guarded(this, m_camera->open(m_cameras.at(chosen)));
    if (m_closed)
        co_return;
    // The null test is needed as well: after a stop() both pointers can be null and would compare
    // equal.
    if (!camera || camera != m_camera.get())
        co_return;
    if (!error.isEmpty()) {
        // Without the release, the check at the top would turn away every later attempt to open.
        release();
        emit failed(QStringLiteral("Gagal membuka kamera: ") + error);
        emit changed();
        co_return;
    }
    m_isActive = true;
    ++m_run;
    m_blink = {};
    m_showFallback = false;
    emit changed();
    resumeDetection();
    m_fallbackTimer.start(timing().faceFallback);
}

// Also starts the ticks again after blinkSeen(), before which the timer was stopped.
void AttendanceCamera::resumeDetection()
{
    m_detectionTimer.start(timing().faceDetectTick);
}

QCoro::Task<void> AttendanceCamera::detectionTick()
{
    // m_isDetecting keeps ticks from overlapping when a still and its analysis take longer than
    // the interval; such ticks are skipped, not queued.
    if (m_closed || !m_isActive || m_busy() || m_isDetecting || !m_camera || !m_camera->isReady() || !m_faceAnalyzer)
        co_return;
    m_isDetecting = true;
    const quint64 run = m_run;
    std::optional<FaceAnalysis> analysis;
    StillResult taken;
    {
        const QString still = newPhotoPath("still");
        const photos::PhotoFile stillFile(still);
        taken = co_await guarded(this, m_camera->takeStill(still));
        if (taken.ok() && !m_closed && m_isActive && m_faceAnalyzer)
            analysis = co_await guarded(this, m_faceAnalyzer->analyze(still));
    }
    // Cleared before the returns below, or a tick that ends early would block all later ones.
    m_isDetecting = false;
    // A camera closed (or closed and opened again) meanwhile: this still is not of it.
    if (m_closed || !m_isActive || run != m_run)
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
        // An eye without a value is logged as 1.0; the faces passed to applyBlink() are unchanged.
        qCInfo(lcAttendance).noquote() << QStringLiteral("[FaceDetect] Face found. LeftEye=%1 RightEye=%2")
                                              .arg(f.leftEyeOpen.value_or(1.0))
                                              .arg(f.rightEyeOpen.value_or(1.0));
    }
    m_blink = applyBlink(m_blink, analysis->faces);
    emit changed();
    // m_busy() is asked again because a capture may have begun during the waits. The timer stops
    // before the signal, so a handler that calls resumeDetection() is not undone.
    if (m_blink.faceDetected && m_blink.blinkDetected && !m_busy()) {
        m_detectionTimer.stop();
        emit blinkSeen();
    }
}

// Needs an open camera. The path is taken by value so that it lives in the coroutine across its
// waits. A cancelled shot carries neither error nor face; otherwise an empty error with no face
// means the analysis ran and found none.
QCoro::Task<AttendanceCamera::Shot> AttendanceCamera::snap(QString path)
{
    const quint64 run = m_run;
    // "Batal" while the photo is taken or checked: the capture ends there.
    const auto cancelled = [this, run] { return m_closed || run != m_run; };
    const StillResult taken = co_await guarded(this, m_camera->takeStill(path));
    if (cancelled())
        co_return Shot{true, {}, false};
    std::optional<FaceAnalysis> analysis;
    if (taken.ok() && m_faceAnalyzer)
        analysis = co_await guarded(this, m_faceAnalyzer->analyze(path));
    if (cancelled())
        co_return Shot{true, {}, false};
    const QString error = !taken.ok() ? taken.error : analysis ? analysis->error : QStringLiteral("kamera ditutup");
    co_return Shot{false, error, analysis && !analysis->faces.isEmpty()};
}

void AttendanceCamera::captured(bool direct)
{
    // Counts as a detected face, so a fallback timer still running will not show the fallback.
    m_blink.faceDetected = true;
    if (direct)
        m_blink.blinkDetected = true;
}

void AttendanceCamera::stop()
{
    ++m_run; // a capture or tick still under way belongs to a closed camera
    m_fallbackTimer.stop();
    m_detectionTimer.stop();
    release();
    // After shut() only the device and timers matter; the state the page reads is left as it was.
    // Otherwise it is reset without emitting changed() here.
    if (m_closed)
        return;
    m_isActive = false;
    m_blink = {};
    m_showFallback = false;
}

void AttendanceCamera::setPreview(QObject *videoOutput)
{
    // Kept even with no camera open, so that open() can hand it to the next device.
    m_preview = videoOutput;
    if (m_camera)
        m_camera->setPreview(videoOutput);
}
