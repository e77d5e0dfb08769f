#pragma once
// The webcam through Qt Multimedia: a capture session near 640×480 without audio, stills into
// files, the live picture into a QML VideoOutput.
#include "AttendanceDevices.h"

#include <QPointer>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

class QtCameraDevice : public CameraDevice
{
    Q_OBJECT
public:
    explicit QtCameraDevice(QObject *parent = nullptr);
    ~QtCameraDevice() override;

    QList<CameraInfo> cameras() override;
    QCoro::Task<QString> open(CameraInfo camera) override;
    bool isReady() const override;
    QCoro::Task<StillResult> takeStill(QString path) override;
    void close() override;
    void setPreview(QObject *videoOutput) override;
    bool hasLivePreview() const override { return true; }

private:
    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_capture = nullptr;
    QPointer<QObject> m_preview;
};
