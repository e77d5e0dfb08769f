#include "HaarFaceAnalyzer.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include <QCoroFuture>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace {

constexpr double kOpen = 0.95;
constexpr double kClosed = 0.05;

QString cascadePath(const QString &name)
{
    for (const QString &dir : {QStringLiteral("/usr/share/opencv4/haarcascades"),
                               QStringLiteral("/usr/share/opencv/haarcascades"),
                               QStringLiteral("/usr/local/share/opencv4/haarcascades")}) {
        const QString p = dir + u'/' + name;
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

struct Cascades {
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;
    bool loaded = false;
};

// Loaded once per process; detectMultiScale is called under the mutex only.
Cascades &cascades(QString *error)
{
    static Cascades c;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const QString face = cascadePath(QStringLiteral("haarcascade_frontalface_default.xml"));
        const QString eye = cascadePath(QStringLiteral("haarcascade_eye.xml"));
        c.loaded = !face.isEmpty() && !eye.isEmpty() && c.face.load(face.toStdString()) && c.eye.load(eye.toStdString());
    }
    if (!c.loaded && error)
        *error = QStringLiteral("detektor wajah tidak tersedia");
    return c;
}

QMutex &cascadeMutex()
{
    static QMutex m;
    return m;
}

} // namespace

HaarFaceAnalyzer::HaarFaceAnalyzer()
{
    m_pool.setMaxThreadCount(1);
}

HaarFaceAnalyzer::~HaarFaceAnalyzer()
{
    m_pool.waitForDone();
}

FaceAnalysis HaarFaceAnalyzer::analyzeNow(const QString &imagePath)
{
    FaceAnalysis out;
    const cv::Mat image = cv::imread(QFile::encodeName(imagePath).toStdString(), cv::IMREAD_COLOR);
    if (image.empty()) {
        out.error = QStringLiteral("gambar tidak dapat dibaca");
        return out;
    }
    QMutexLocker lock(&cascadeMutex());
    Cascades &c = cascades(&out.error);
    if (!c.loaded)
        return out;

    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(grey, grey);
    const int minFace = std::max(24, image.cols / 10); // a face at least a tenth of the width
    std::vector<cv::Rect> faces;
    c.face.detectMultiScale(grey, faces, 1.1, 5, 0, cv::Size(minFace, minFace));
    std::sort(faces.begin(), faces.end(), [](const cv::Rect &a, const cv::Rect &b) { return a.area() > b.area(); });

    for (const cv::Rect &f : faces) {
        // Eyes sit in the upper part of the face; the subject's left eye shows on the image's right.
        const cv::Rect band(f.x, f.y + f.height / 6, f.width, f.height * 2 / 5);
        std::vector<cv::Rect> eyes;
        const int minEye = std::max(8, f.width / 8);
        c.eye.detectMultiScale(grey(band), eyes, 1.1, 3, 0, cv::Size(minEye, minEye), cv::Size(f.width / 2, f.height / 2));
        bool left = false, right = false;
        for (const cv::Rect &e : eyes) {
            const int centre = e.x + e.width / 2;
            (centre >= f.width / 2 ? left : right) = true;
        }
        out.faces.append({left ? kOpen : kClosed, right ? kOpen : kClosed});
    }
    return out;
}

QCoro::Task<FaceAnalysis> HaarFaceAnalyzer::analyze(QString imagePath)
{
    // Nothing of `this` is touched after the wait: the analyzer may be gone by then. The future
    // is a named local: GCC 12 destroys a temporary lambda twice in `co_return co_await`.
    QFuture<FaceAnalysis> future = QtConcurrent::run(&m_pool, &HaarFaceAnalyzer::analyzeNow, imagePath);
    FaceAnalysis result = co_await future;
    co_return result;
}
