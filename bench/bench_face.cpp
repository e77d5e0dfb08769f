// Face and eye detection time per still, as the attendance page's 600 ms tick runs it: the demo
// portrait enlarged to 640×480 and to 1280×720 (letterboxed), read from a JPEG file each time.
// The baseline is reading the same file without detection.
#include "HaarFaceAnalyzer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper of the two middle values: with 30 runs it is index
    // 15, the 16th smallest, not an average. The list must not be empty.
    return v[v.size() / 2];
}

double percentile90(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With 30 runs the index is 30 * 9 / 10 = 27, the 28th smallest, so two runs sort above it.
    return v[std::min(v.size() - 1, v.size() * 9 / 10)];
}

template<typename F>
std::vector<double> timeRuns(int runs, F f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString portrait = QStringLiteral(VELKO_FIXTURES_DIR "/faces/portrait-open.jpg");
    const cv::Mat source = cv::imread(QFile::encodeName(portrait).toStdString());
    if (source.empty()) {
        std::fprintf(stderr, "portrait not found: %s\n", qPrintable(portrait));
        return 1;
    }
    QTemporaryDir dir;
    const int runs = 30;
    HaarFaceAnalyzer::analyzeNow(portrait); // loads the cascades once, outside the figures

    std::printf("face detection per still, %d runs each (ms; ratio = detection / reading the file)\n", runs);
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)}) {
        // The smaller ratio keeps the whole portrait inside the frame. A 600x800 source in
        // 1280x720 gives min(2.13, 0.9) = 0.9, so 540x720 with 370 black columns on each side.
        const double scale = std::min(double(size.width) / source.cols, double(size.height) / source.rows);
        cv::Mat scaled;
        cv::resize(source, scaled, cv::Size(), scale, scale, cv::INTER_CUBIC);
        cv::Mat frame(size, source.type(), cv::Scalar(0, 0, 0));
        // The rectangle is a view onto the frame's own pixels, so the copy lands in the frame. Its
        // size and type must match the scaled image, or copyTo would allocate a new buffer and
        // leave the frame black.
        scaled.copyTo(frame(cv::Rect((size.width - scaled.cols) / 2, (size.height - scaled.rows) / 2, scaled.cols, scaled.rows)));
        const QString path = dir.filePath(QStringLiteral("still-%1.jpg").arg(size.width));
        cv::imwrite(QFile::encodeName(path).toStdString(), frame);

        int faces = 0;
        // The count is overwritten on each run, so the printed number of faces is that of the last
        // one.
        const auto detect = timeRuns(runs, [&] { faces = int(HaarFaceAnalyzer::analyzeNow(path).faces.size()); });
        const auto read = timeRuns(runs, [&] { (void)cv::imread(QFile::encodeName(path).toStdString()); });
        std::printf("%4dx%-4d  median %7.1f  p90 %7.1f  read %5.1f  ratio %5.1f  faces %d  (tick 600 ms: %s)\n",
                    size.width, size.height, median(detect), percentile90(detect), median(read),
                    median(detect) / std::max(0.01, median(read)), faces,
                    median(detect) < 600 ? "fits" : "too slow");
    }
    return 0;
}
