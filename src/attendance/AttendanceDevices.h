#pragma once
// The three facilities the attendance screen needs of the machine: a camera taking stills, a
// face analyzer and a position source. Each has its real implementation and a stand-in; the
// screen asks the factory, which tests replace.
#include "AttendanceRules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include <QCoroTask>

struct CameraInfo {
    QString id;
    QString description;
    bool front = false; // the lens faces the user
};

// The first camera facing the user, else the first listed; -1 for none.
int chooseCamera(const QList<CameraInfo> &cameras);

struct StillResult {
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

class CameraDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<CameraInfo> cameras() = 0;
    // Opens the camera near 640×480 without audio; completes once it is ready (empty) or with
    // the error's description.
    virtual QCoro::Task<QString> open(CameraInfo camera) = 0;
    virtual bool isReady() const = 0;
    // Writes one still to `path`.
    virtual QCoro::Task<StillResult> takeStill(QString path) = 0;
    virtual void close() = 0;
    // Where the live preview goes: a VideoOutput item for a real camera.
    virtual void setPreview(QObject *videoOutput) { Q_UNUSED(videoOutput) }
    virtual bool hasLivePreview() const { return false; }
    // A picture standing for the live preview when there is none (the file camera's last still).
    virtual QUrl previewImage() const { return {}; }

signals:
    void previewImageChanged();
};

struct FaceAnalysis {
    QString error;                 // empty when the image was analysed
    QList<attendance::Face> faces; // largest first
    bool ok() const { return error.isEmpty(); }
};

// Analyses one image file at a time, off the user-interface thread.
class FaceAnalyzer
{
public:
    virtual ~FaceAnalyzer() = default;
    virtual QCoro::Task<FaceAnalysis> analyze(QString imagePath) = 0;
};

struct PositionFix {
    QString error; // empty when a fix arrived
    double latitude = 0;
    double longitude = 0;
    bool ok() const { return error.isEmpty(); }
};

class PositionProvider
{
public:
    virtual ~PositionProvider() = default;
    virtual QCoro::Task<PositionFix> current() = 0;
};

namespace AttendanceDevices {
struct Factory {
    std::function<std::unique_ptr<CameraDevice>()> camera;
    std::function<std::unique_ptr<FaceAnalyzer>()> analyzer;
    std::function<std::unique_ptr<PositionProvider>()> position;
};
// The program's own: Qt Multimedia, OpenCV, Qt Positioning. VELKO_DEMO_CAMERA (a file camera
// script) and VELKO_DEMO_POSITION (an NMEA file) stand in for the devices of a demo machine.
Factory defaultFactory();
Factory &factory();
void setFactory(Factory f); // an empty member keeps the default one
} // namespace AttendanceDevices
