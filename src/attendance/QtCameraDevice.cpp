/*
 * Runs one camera at a time: open() builds the session, camera and capture objects, takeStill()
 * saves a JPEG through them, and close() tears all three down. The two coroutines suspend on a
 * SignalLatch until the first deciding signal, so close() or the destructor can run in between.
 * Deleting the Qt objects releases those latches, which ends the waits. Results are error texts,
 * where an empty string means success.
 */
#include "QtCameraDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <climits>
#include <cstdlib>

#include "SignalLatch.h"

namespace {

// The format closest to 640×480 (the medium preset of phone cameras).
QCameraFormat mediumFormat(const QCameraDevice &device)
{
    QCameraFormat best;
    int bestScore = INT_MAX;
    // The score is the sum of both distances: 1280×720 gives 640 + 240 = 880 and 320×240 gives 320
    // + 240 = 560, so the smaller one wins. On a tie the first listed stays. With no formats the
    // result is null, and open() then leaves the camera's default.
    for (const QCameraFormat &f : device.videoFormats()) {
        const int score = std::abs(f.resolution().width() - 640) + std::abs(f.resolution().height() - 480);
        if (score < bestScore) {
            best = f;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

QtCameraDevice::QtCameraDevice(QObject *parent) : CameraDevice(parent) {}

QtCameraDevice::~QtCameraDevice()
{
    close();
}

QList<CameraInfo> QtCameraDevice::cameras()
{
    QList<CameraInfo> out;
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        out.append({QString::fromLatin1(d.id()), d.description(), d.position() == QCameraDevice::FrontFace});
    return out;
}

QCoro::Task<QString> QtCameraDevice::open(CameraInfo camera)
{
    close();
    QCameraDevice device;
    for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
        // Must convert the id exactly as cameras() does, or no choice would match.
        if (QString::fromLatin1(d.id()) == camera.id)
            device = d;
    }
    if (device.isNull())
        co_return QStringLiteral("kamera tidak ditemukan");

    m_session = new QMediaCaptureSession(this);
    m_camera = new QCamera(device, this);
    const QCameraFormat format = mediumFormat(device);
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_capture = new QImageCapture(this);
    m_capture->setFileFormat(QImageCapture::JPEG);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    if (m_preview)
        m_session->setVideoOutput(m_preview);

    // This object and the camera may both be deleted during the wait below; members may be read
    // again only after these guards are checked.
    QPointer<QtCameraDevice> self(this);
    QPointer<QCamera> cam(m_camera);
    SignalLatch latch;
    QObject::connect(cam, &QCamera::activeChanged, latch.context(), [&latch] { latch.release(); });
    QObject::connect(cam, &QCamera::errorOccurred, latch.context(), [&latch] { latch.release(); });
    QObject::connect(cam, &QObject::destroyed, latch.context(), [&latch] { latch.release(); });
    // Started after the connections, so a signal raised inside start() still reaches the latch. If
    // the camera is already active or failed, there is nothing to wait for.
    cam->start();
    if (!cam->isActive() && cam->error() == QCamera::NoError)
        co_await latch.wait();
    if (!self || !cam)
        co_return QStringLiteral("kamera ditutup");
    if (cam->error() != QCamera::NoError || !cam->isActive()) {
        // The text is copied before close() deletes the camera it comes from.
        const QString error = cam->errorString().isEmpty() ? QStringLiteral("kamera tidak dapat dibuka") : cam->errorString();
        close();
        co_return error;
    }
    co_return QString();
}

bool QtCameraDevice::isReady() const
{
    return m_camera && m_camera->isActive() && m_capture && m_capture->isReadyForCapture();
}

QCoro::Task<StillResult> QtCameraDevice::takeStill(QString path)
{
    if (!m_capture || !m_capture->isReadyForCapture())
        co_return StillResult{QStringLiteral("kamera sedang sibuk")};
    QPointer<QImageCapture> capture(m_capture);
    const int id = capture->captureToFile(path);
    if (id < 0)
        co_return StillResult{capture->errorString()};
    // One of the two answers for this id; a camera closed meanwhile ends the wait as a failure.
    SignalLatch latch;
    // Preset to the closed-camera failure, so the destroyed handler needs only to release.
    QString error = QStringLiteral("kamera ditutup");
    QObject::connect(capture, &QImageCapture::imageSaved, latch.context(), [&, id](int got, const QString &) {
        if (got == id) {
            error.clear();
            latch.release();
        }
    });
    QObject::connect(capture, &QImageCapture::errorOccurred, latch.context(),
                     [&, id](int got, QImageCapture::Error, const QString &text) {
                         if (got == id) {
                             // An empty text would read as success, hence the fallback.
                             error = text.isEmpty() ? QStringLiteral("foto gagal") : text;
                             latch.release();
                         }
                     });
    QObject::connect(capture, &QObject::destroyed, latch.context(), [&latch] { latch.release(); });
    co_await latch.wait();
    co_return StillResult{error};
}

void QtCameraDevice::close()
{
    // Also fine when nothing is open. m_preview is kept, so the next open() attaches it again.
    if (m_camera)
        m_camera->stop();
    delete m_capture;
    delete m_camera;
    delete m_session;
    m_capture = nullptr;
    m_camera = nullptr;
    m_session = nullptr;
}

void QtCameraDevice::setPreview(QObject *videoOutput)
{
    m_preview = videoOutput;
    if (m_session)
        m_session->setVideoOutput(videoOutput);
}
