/*
 * Makes the camera, face analyzer and position source for the attendance page, and picks a camera
 * from a list. factory() hands out one shared set of makers, filled from defaultFactory() on first
 * use. setFactory() replaces that set for whatever is made afterwards.
 */
#include "AttendanceDevices.h"
#include "FileCamera.h"
#include "HaarFaceAnalyzer.h"
#include "QtCameraDevice.h"
#include "QtPositionProvider.h"

#include "core/Logging.h"


int chooseCamera(const QList<CameraInfo> &cameras)
{
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        if (cameras.at(i).front)
            return int(i);
    }
    return cameras.isEmpty() ? -1 : 0;
}

namespace AttendanceDevices {

Factory defaultFactory()
{
    Factory f;
    f.camera = []() -> std::unique_ptr<CameraDevice> {
        // Read each time a camera is made, not when the factory is built. An unreadable script
        // logs a warning and falls through to the real camera.
        const QString script = qEnvironmentVariable("VELKO_DEMO_CAMERA");
        if (!script.isEmpty()) {
            if (auto s = FileCameraScript::fromFile(script))
                return std::make_unique<FileCamera>(*s);
            qCWarning(lcAttendance) << "demo camera script cannot be read:" << script;
        }
        return std::make_unique<QtCameraDevice>();
    };
    f.analyzer = [] { return std::make_unique<HaarFaceAnalyzer>(); };
    f.position = []() -> std::unique_ptr<PositionProvider> {
        const QString nmea = qEnvironmentVariable("VELKO_DEMO_POSITION");
        if (!nmea.isEmpty())
            return std::make_unique<QtPositionProvider>(nmea);
        return std::make_unique<QtPositionProvider>();
    };
    return f;
}

Factory &factory()
{
    static Factory f = defaultFactory();
    return f;
}

void setFactory(Factory f)
{
    // Gaps are filled from the defaults, not from the current set: replacing only the camera also
    // undoes an earlier replacement of the analyzer.
    Factory d = defaultFactory();
    factory() = Factory{f.camera ? f.camera : d.camera, f.analyzer ? f.analyzer : d.analyzer,
                        f.position ? f.position : d.position};
}

} // namespace AttendanceDevices
