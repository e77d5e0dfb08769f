#pragma once
// Stand-ins for the attendance screen's face analyzer and position source, and a factory that
// installs them together with a file camera.
#include "AttendanceDevices.h"
#include "FileCamera.h"
#include "SignalLatch.h"

#include <QFile>
#include <QPointer>
#include <QStringList>
#include <memory>

// Answers analyses from a script, one entry per call; the last entry repeats. Notes each path
// and whether the file existed when it was analysed. From call `holdFrom` on, an analysis waits
// until `release` is let go (a face check still running).
class ScriptedFaceAnalyzer : public FaceAnalyzer
{
public:
    struct Shared {
        QList<FaceAnalysis> script;
        QStringList analysed;
        int calls = 0;
        int holdFrom = -1; // none held
        int waiting = 0;   // analyses held now
        std::unique_ptr<SignalLatch> release = std::make_unique<SignalLatch>(); // release() lets them answer
    };
    explicit ScriptedFaceAnalyzer(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    QCoro::Task<FaceAnalysis> analyze(QString imagePath) override
    {
        auto s = m_shared;
        s->analysed.append(QFile::exists(imagePath) ? imagePath : QStringLiteral("missing:") + imagePath);
        const int i = s->calls++;
        if (s->holdFrom >= 0 && i >= s->holdFrom) {
            ++s->waiting;
            co_await s->release->wait();
            --s->waiting;
        }
        if (s->script.isEmpty())
            co_return FaceAnalysis{};
        co_return s->script.at(std::min<qsizetype>(i, s->script.size() - 1));
    }

    // Shorthands for script entries.
    static FaceAnalysis eyes(double left, double right) { return FaceAnalysis{{}, {{left, right}}}; }
    static FaceAnalysis faceWithoutEyes() { return FaceAnalysis{{}, {attendance::Face{}}}; }
    static FaceAnalysis noFace() { return FaceAnalysis{}; }
    static FaceAnalysis failure() { return FaceAnalysis{QStringLiteral("detektor gagal"), {}}; }

private:
    std::shared_ptr<Shared> m_shared;
};

// Hands out the fixes it was fed, one per call; the last repeats. None fed: an error.
class FedPositionProvider : public PositionProvider
{
public:
    explicit FedPositionProvider(std::shared_ptr<QList<PositionFix>> fixes) : m_fixes(std::move(fixes)) {}
    QCoro::Task<PositionFix> current() override
    {
        auto fixes = m_fixes;
        if (fixes->isEmpty())
            co_return PositionFix{QStringLiteral("tidak ada posisi")};
        co_return fixes->size() > 1 ? fixes->takeFirst() : fixes->first();
    }

private:
    std::shared_ptr<QList<PositionFix>> m_fixes;
};

// Installs the stand-ins while alive; the default facilities come back afterwards.
struct AttendanceStandIns {
    FileCameraScript camera;
    std::shared_ptr<ScriptedFaceAnalyzer::Shared> analyzer = std::make_shared<ScriptedFaceAnalyzer::Shared>();
    std::shared_ptr<QList<PositionFix>> fixes = std::make_shared<QList<PositionFix>>();
    QPointer<FileCamera> lastCamera;
    int camerasMade = 0;

    AttendanceStandIns()
    {
        camera.cameras = FileCameraScript::camerasFrom(QStringLiteral("front,rear"));
        AttendanceDevices::Factory f;
        f.camera = [this]() -> std::unique_ptr<CameraDevice> {
            auto c = std::make_unique<FileCamera>(camera);
            lastCamera = c.get();
            ++camerasMade;
            return c;
        };
        f.analyzer = [this] { return std::make_unique<ScriptedFaceAnalyzer>(analyzer); };
        f.position = [this] { return std::make_unique<FedPositionProvider>(fixes); };
        AttendanceDevices::setFactory(f);
    }
    ~AttendanceStandIns() { AttendanceDevices::setFactory({}); }
    AttendanceStandIns(const AttendanceStandIns &) = delete;
    AttendanceStandIns &operator=(const AttendanceStandIns &) = delete;
};
