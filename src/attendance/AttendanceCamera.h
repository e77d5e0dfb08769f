#pragma once
// The camera of the attendance page: opened for a selfie or a master face, a still taken and
// looked at on every tick until a face and a blink are seen, a way to take the photo directly
// when none is seen for a while, and the photo taken and checked for a face.
#include "AttendanceDevices.h"
#include "AttendanceRules.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include <QCoroTask>

class AttendanceCamera : public QObject
{
    Q_OBJECT
public:
    // `busy`: the page is capturing or sending; no tick looks then.
    AttendanceCamera(std::function<bool()> busy, QObject *parent);
    ~AttendanceCamera() override;

    QCoro::Task<void> open();
    // Closed; a capture or tick still under way belongs to a closed camera. Says nothing.
    void stop();
    // The page closes: camera and analyzer go, late answers are dropped.
    void shut();
    void setPreview(QObject *videoOutput);
    // Ticks again after a photo with no face.
    void resumeDetection();

    struct Shot {
        bool cancelled = false; // closed (or closed and opened again) meanwhile
        QString error;
        bool face = false;
    };
    // The photo at `path`, taken and checked for a face.
    QCoro::Task<Shot> snap(QString path);
    // A photo with a face was taken (directly: the blink counts as seen).
    void captured(bool direct);
    QString newPhotoPath(const char *kind);

    bool isOpen() const { return m_camera != nullptr; }
    bool canSnap() const { return m_camera && m_isActive && m_faceAnalyzer; }
    bool isActive() const { return m_isActive; }
    const attendance::BlinkState &blink() const { return m_blink; }
    bool showFallback() const { return m_showFallback; }
    bool livePreview() const { return m_camera && m_camera->hasLivePreview(); }
    QUrl previewImage() const { return m_camera ? m_camera->previewImage() : QUrl(); }

signals:
    void changed();
    void failed(const QString &message);
    // A face and a blink seen: the photo is to be taken.
    void blinkSeen();

private:
    QCoro::Task<void> detectionTick();
    void release();

    std::function<bool()> m_busy;
    bool m_closed = false;
    bool m_isActive = false;
    quint64 m_run = 0; // one per opening and closing of the camera
    attendance::BlinkState m_blink;
    bool m_showFallback = false;
    bool m_isDetecting = false;
    QTimer m_detectionTimer;
    QTimer m_fallbackTimer;
    QList<CameraInfo> m_cameras;
    std::unique_ptr<CameraDevice> m_camera;
    std::unique_ptr<FaceAnalyzer> m_faceAnalyzer;
    QPointer<QObject> m_preview;
    int m_photoCounter = 0;
};
