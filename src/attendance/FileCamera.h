#pragma once
// A camera that hands out pictures from files, for demos and tests without a webcam. A script
// lists the cameras ("cameras: none", "rear" or "front,rear") and then one step per still: an
// image path (relative to the script), "busy" or "fail". After the last step the script starts
// over when it loops, else the last step repeats.
#include "AttendanceDevices.h"

#include <QStringList>

struct FileCameraScript {
    QList<CameraInfo> cameras;
    QStringList steps;
    bool loop = false;

    // "cameras:" line, steps; none when the file cannot be read.
    static std::optional<FileCameraScript> fromFile(const QString &path);
    static QList<CameraInfo> camerasFrom(const QString &list);
};

class FileCamera : public CameraDevice
{
    Q_OBJECT
public:
    explicit FileCamera(FileCameraScript script, QObject *parent = nullptr);

    QList<CameraInfo> cameras() override { return m_script.cameras; }
    QCoro::Task<QString> open(CameraInfo camera) override;
    bool isReady() const override { return m_open; }
    QCoro::Task<StillResult> takeStill(QString path) override;
    void close() override { m_open = false; }
    QUrl previewImage() const override { return m_preview; }

    int stillsTaken() const { return m_next; }

private:
    FileCameraScript m_script;
    bool m_open = false;
    int m_next = 0;
    QUrl m_preview;
};
