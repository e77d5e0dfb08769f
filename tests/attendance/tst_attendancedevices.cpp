// The attendance page's facilities on real files: OpenCV on small portraits, the NMEA replay
// through Qt Positioning, and the file camera's script.
#include "AttendanceRules.h"
#include "FileCamera.h"
#include "HaarFaceAnalyzer.h"
#include "QtPositionProvider.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QTemporaryDir>

static QString fixture(const QString &name)
{
    return QStringLiteral(VELKO_FIXTURES_DIR "/") + name;
}

class TestAttendanceDevices : public QObject
{
    Q_OBJECT
private slots:
    void faceAnalyzer_data();
    void faceAnalyzer();
    void nmeaReplay();
    void chooseCamera_data();
    void chooseCamera();
    void fileCameraScript();
};

// "error" and "none" differ: a file that can't be read makes the analysis itself fail, while a
// readable picture without a face succeeds with an empty list.
void TestAttendanceDevices::faceAnalyzer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // "open", "closed", "none", "error"
    QTest::newRow("portrait") << "faces/portrait-open.jpg" << "open";
    QTest::newRow("eyes painted over") << "faces/portrait-eyes-closed.jpg" << "closed";
    QTest::newRow("faceless") << "faces/faceless.jpg" << "none";
    QTest::newRow("unreadable") << "faces/unreadable.jpg" << "error";
    QTest::newRow("missing file") << "faces/none.jpg" << "error";
}

void TestAttendanceDevices::faceAnalyzer()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    HaarFaceAnalyzer analyzer;
    // waitFor() runs an event loop until the coroutine finishes, which lets asynchronous code be
    // tested in a plain function.
    const FaceAnalysis a = QCoro::waitFor(analyzer.analyze(fixture(file)));
    if (expected == "error") {
        QVERIFY(!a.ok());
        return;
    }
    QVERIFY2(a.ok(), qPrintable(a.error));
    if (expected == "none") {
        QVERIFY(a.faces.isEmpty());
        return;
    }
    QCOMPARE(a.faces.size(), 1);
    const attendance::Face f = a.faces.first();
    // Checks that both probabilities are present, not that the eyes are open: a closed eye at 0.0
    // still passes. The dereferences below rely on it.
    QVERIFY(f.leftEyeOpen && f.rightEyeOpen);
    if (expected == "open") {
        // Same limits as the blink rules: above 0.65 counts as open, below 0.35 as closed, so a
        // value in between fails either portrait.
        QVERIFY(*f.leftEyeOpen > 0.65 && *f.rightEyeOpen > 0.65);
    } else {
        QVERIFY(*f.leftEyeOpen < 0.35 && *f.rightEyeOpen < 0.35);
    }
}

void TestAttendanceDevices::nmeaReplay()
{
    // Qt Positioning hides plugins not marked "Testable" (nmea among them) while this is set.
    qunsetenv("QT_QTESTLIB_RUNNING");
    QtPositionProvider position(fixture(QStringLiteral("demo-branch.nmea")));
    const PositionFix fix = QCoro::waitFor(position.current());
    QVERIFY2(fix.ok(), qPrintable(fix.error));
    // Compared at five decimals, about a metre, so that tiny floating-point differences in the
    // parsed position can't fail the test: -6.20005 becomes -620005.
    QCOMPARE(qRound(fix.latitude * 1e5), -620005);
    QCOMPARE(qRound(fix.longitude * 1e5), 10681660);
    // The demo position lies inside the demo branch's 100 m.
    QVERIFY(attendance::haversineMeters(-6.2, 106.8166, fix.latitude, fix.longitude) < 100);

    QtPositionProvider missing(fixture(QStringLiteral("none.nmea")));
    QVERIFY(!QCoro::waitFor(missing.current()).ok());
}

// The result is an index into the list: with "rear,front" the front camera sits at 1, and -1 means
// there is no camera.
void TestAttendanceDevices::chooseCamera_data()
{
    QTest::addColumn<QString>("cameras");
    QTest::addColumn<int>("chosen");
    QTest::newRow("none") << "" << -1;
    QTest::newRow("rear only") << "rear" << 0;
    QTest::newRow("front after rear") << "rear,front" << 1;
    QTest::newRow("front first") << "front,rear" << 0;
}

void TestAttendanceDevices::chooseCamera()
{
    QFETCH(QString, cameras);
    // The leading :: is needed because the test slot of the same name hides the free function.
    QTEST(::chooseCamera(FileCameraScript::camerasFrom(cameras)), "chosen");
}

void TestAttendanceDevices::fileCameraScript()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("camera.txt"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A comment, the camera list, then one step per still: a picture to deliver, a busy answer and
    // a failure.
    f.write("# test\ncameras: rear\n" + QFile::encodeName(fixture("faces/portrait-open.jpg")) + "\nbusy\nfail\n");
    f.close();
    const auto parsed = FileCameraScript::fromFile(script);
    QVERIFY(parsed);
    QCOMPARE(parsed->cameras.size(), 1);
    QVERIFY(!parsed->cameras.first().front);

    FileCamera camera(*parsed);
    const QString still = dir.filePath(QStringLiteral("still.jpg"));
    // Refused before open(), and the refusal uses up no step: the first still after opening is the
    // portrait.
    QVERIFY(!QCoro::waitFor(camera.takeStill(still)).ok()); // not open yet
    // open() returns an error text, so empty means success.
    QVERIFY(QCoro::waitFor(camera.open(parsed->cameras.first())).isEmpty());
    QVERIFY(QCoro::waitFor(camera.takeStill(still)).ok());
    QCOMPARE(QFileInfo(still).size(), QFileInfo(fixture("faces/portrait-open.jpg")).size());
    // A still shows someone's face, so neither the group nor others may read the file.
    QCOMPARE(QFile::permissions(still) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QCOMPARE(QCoro::waitFor(camera.takeStill(still)).error, QStringLiteral("kamera sedang sibuk"));
    QCOMPARE(QCoro::waitFor(camera.takeStill(still)).error, QStringLiteral("kamera gagal mengambil foto"));
    QVERIFY(QCoro::waitFor(camera.takeStill(still)).ok()); // the script loops
    QVERIFY(!FileCameraScript::fromFile(dir.filePath(QStringLiteral("none.txt"))));
}

VELKO_TEST_MAIN(TestAttendanceDevices)
#include "tst_attendancedevices.moc"
