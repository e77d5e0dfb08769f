#pragma once
// Face and eye detection with OpenCV's Haar cascades (opencv-data), one image at a time on a
// worker thread of its own. An eye found in its half of the face counts as open (0.95), none as
// closed (0.05).
#include "AttendanceDevices.h"

#include <QThreadPool>

class HaarFaceAnalyzer : public FaceAnalyzer
{
public:
    HaarFaceAnalyzer();
    ~HaarFaceAnalyzer() override;
    QCoro::Task<FaceAnalysis> analyze(QString imagePath) override;

    // The same analysis, on the calling thread (benchmarks).
    static FaceAnalysis analyzeNow(const QString &imagePath);

private:
    QThreadPool m_pool; // one thread: the cascades are used by one caller at a time
};
