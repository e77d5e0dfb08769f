// Records read from server JSON and the pure rules of the attendance page.
#include "AttendanceRecords.h"
#include "AttendanceRules.h"
#include "AttendanceService.h"
#include "TestMain.h"

#include <QJsonDocument>

using namespace attendance;

class TestAttendanceRules : public QObject
{
    Q_OBJECT
private slots:
    void shiftReader_data();
    void shiftReader();
    void branchReader_data();
    void branchReader();
    void textKeyOfAnotherTypeRefusesTheRecord();
    void payslipAndSummary();
    void coordinates_data();
    void coordinates();
    void geofence_data();
    void geofence();
    void clockWindow_data();
    void clockWindow();
    void messages();
    void blink_data();
    void blink();
    void cameraTexts();
};

// Text that is not a valid JSON object yields an empty object, so a typo in a row would quietly
// test the defaults.
static QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Numbers are read leniently: 15.0 and the text "15.0" both give 15. A fraction such as 12.5,
// other text or null leaves the default, 15 for the tolerance and 30 for either limit.
void TestAttendanceRules::shiftReader_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("pre");
    QTest::addColumn<int>("post");
    QTest::addColumn<QString>("start");
    QTest::newRow("defaults") << "{}" << 15 << 30 << 30 << "08:00";
    // A limit of 0 is a real setting and must not be mistaken for an absent one.
    QTest::newRow("numbers") << R"({"late_tolerance":10,"pre_clock_limit":45,"post_clock_limit":0})" << 10 << 45 << 0 << "08:00";
    QTest::newRow("whole as decimal and text") << R"({"late_tolerance":15.0,"pre_clock_limit":"15.0","post_clock_limit":"20"})" << 15 << 15 << 20 << "08:00";
    QTest::newRow("unreadable keeps default") << R"({"late_tolerance":"abc","pre_clock_limit":12.5,"post_clock_limit":null})" << 15 << 30 << 30 << "08:00";
    // A missing start falls back to 08:00, but a short one is passed on unpadded and an empty one
    // stays empty.
    QTest::newRow("short start") << R"({"start_time":"8:00"})" << 15 << 30 << 30 << "8:00";
    QTest::newRow("empty start") << R"({"start_time":""})" << 15 << 30 << 30 << "";
}

void TestAttendanceRules::shiftReader()
{
    QFETCH(QString, json);
    const auto s = ShiftSchedule::fromJson(obj(json.toUtf8()));
    QVERIFY(s);
    QTEST(s->lateTolerance, "tolerance");
    QTEST(s->preClockLimit, "pre");
    QTEST(s->postClockLimit, "post");
    QTEST(s->startTimeFormatted(), "start");
}

// Radius and latitude may come as text, yet gps_enabled turns on only for a JSON true: 1 and the
// text "true" both leave it off. An unusable radius such as 150.5 falls back to 100, and an empty
// latitude stays unset.
void TestAttendanceRules::branchReader_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("lat"); // "none" or the value
    QTest::newRow("text radius") << R"({"gps_radius":"150","gps_enabled":true,"lat":-6.2})" << 150 << true << "-6.2";
    QTest::newRow("fraction radius") << R"({"gps_radius":150.5})" << 100 << false << "none";
    QTest::newRow("enabled as 1") << R"({"gps_enabled":1})" << 100 << false << "none";
    QTest::newRow("enabled as text") << R"({"gps_enabled":"true"})" << 100 << false << "none";
    QTest::newRow("empty lat") << R"({"lat":""})" << 100 << false << "none";
    QTest::newRow("text lat") << R"({"lat":"-6.2"})" << 100 << false << "-6.2";
}

void TestAttendanceRules::branchReader()
{
    QFETCH(QString, json);
    const auto b = BranchLocation::fromJson(obj(json.toUtf8()));
    QVERIFY(b);
    QTEST(b->gpsRadius, "radius");
    QTEST(b->gpsEnabled, "enabled");
    QTEST(b->latitude ? QString::number(*b->latitude) : QStringLiteral("none"), "lat");
}

// Text fields are stricter than numbers: a wrong type gives up the whole record, where an
// unreadable number merely takes its default.
void TestAttendanceRules::textKeyOfAnotherTypeRefusesTheRecord()
{
    QVERIFY(!ShiftSchedule::fromJson(obj(R"({"shift_name":5})")));
    QVERIFY(!AttendanceRecord::fromJson(obj(R"({"clock_in":["07:00"]})")));
    QVERIFY(!BranchLocation::fromJson(obj(R"({"address":{}})")));
    QVERIFY(!Payslip::fromJson(obj(R"({"status":true})")));
    // null is the default, not a wrong type
    const auto r = AttendanceRecord::fromJson(obj(R"({"clock_in":"07:58:12","clock_out":null})"));
    QVERIFY(r);
    QCOMPARE(*r->clockIn, QStringLiteral("07:58:12"));
    QVERIFY(!r->clockOut);
    QCOMPARE(r->status, QStringLiteral("absent"));
}

void TestAttendanceRules::payslipAndSummary()
{
    const auto p = Payslip::fromJson(obj(R"({"basic_salary":"4500000","attendance_stats":null})"));
    QVERIFY(p);
    QCOMPARE(p->basicSalary, Money::fromRupiah(4500000));
    QCOMPARE(p->status, QStringLiteral("draft"));
    QVERIFY(!p->attendanceStats);
    // Returned as a plain value, not an optional: a count that can't be read becomes 0 and the
    // others survive.
    const AttendanceSummary s = AttendanceSummary::fromJson(obj(R"({"present":3.0,"late":"2","sick":"x"})"));
    QCOMPARE(s.present, 3);
    QCOMPARE(s.late, 2);
    QCOMPARE(s.sick, 0);
}

// Whole values keep one decimal, and the others get the fewest digits that read back as the same
// double, so -6.199101236 is not cut to six significant digits.
void TestAttendanceRules::coordinates_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("minus 6.2") << -6.2 << "-6.2";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("whole") << 106.0 << "106.0";
    QTest::newRow("many digits") << 106.8166 << "106.8166";
    QTest::newRow("shortest round trip") << -6.199101236 << "-6.199101236";
}

void TestAttendanceRules::coordinates()
{
    QFETCH(double, value);
    QTEST(coordinateText(value), "text");
}

void TestAttendanceRules::geofence_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<double>("lat");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("failed");
    const char *on = R"({"lat":-6.2,"lng":106.8166,"gps_radius":100,"gps_enabled":true})";
    // 100.05 m on R = 6378137 m; a mean Earth radius would call it 99.9 m and inside.
    QTest::newRow("100.05 m is outside") << on << -6.199101236 << false << false;
    // Turns 100 m due north into degrees, 100 / 6378137 * 180 / pi, about 0.000898, which puts the
    // point at the limit itself. The longitude is the same, so latitude makes up the whole
    // distance.
    QTest::newRow("100.0 m is inside") << on << -6.2 + 100.0 / 6378137.0 * 180.0 / M_PI << true << false;
    QTest::newRow("same place") << on << -6.2 << true << false;
    // An active geofence without a full branch position is a failure of its own, reported apart
    // from being outside.
    QTest::newRow("no lng") << R"({"lat":-6.2,"gps_radius":100,"gps_enabled":true})" << -6.2 << false << true;
    // Latitude 10 is far beyond any radius used here, so a result of inside shows that no distance
    // was considered.
    QTest::newRow("geofence off") << R"({"lat":-6.2,"lng":106.8166,"gps_enabled":false})" << 10.0 << true << false;
    QTest::newRow("no branch") << "" << 10.0 << true << false;
}

void TestAttendanceRules::geofence()
{
    QFETCH(QString, branch);
    QFETCH(double, lat);
    const std::optional<BranchLocation> b = branch.isEmpty() ? std::nullopt : BranchLocation::fromJson(obj(branch.toUtf8()));
    const GeofenceCheck c = checkGeofence(b, lat, 106.8166);
    QTEST(c.failed, "failed");
    if (!c.failed)
        QTEST(c.withinRadius, "inside");
    // A distance exists exactly when the fence is active and the check succeeded; callers must not
    // expect one with the geofence off.
    QCOMPARE(c.distance.has_value(), geofenceActive(b) && !c.failed);
}

// Clock-in opens pre_clock_limit minutes before the start, 08:00 - 30 = 07:30, and clock-out opens
// post_clock_limit minutes before the end, 17:00 - 30 = 16:30. The opening moment itself is
// allowed, and clock-in stays open even after the shift has ended.
void TestAttendanceRules::clockWindow_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<bool>("clockedIn");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("reason"); // empty: open
    const char *standard = R"({"start_time":"08:00:00","end_time":"17:00:00"})";
    QTest::newRow("07:29:59 locked") << standard << false << QTime(7, 29, 59)
                                     << "Absen masuk dibuka pukul 07:30\n(30 menit sebelum shift 08:00).";
    QTest::newRow("07:30:00 open") << standard << false << QTime(7, 30) << "";
    QTest::newRow("after the shift still open") << standard << false << QTime(23, 0) << "";
    QTest::newRow("clock-out 16:29") << standard << true << QTime(16, 29)
                                     << "Absen pulang dibuka pukul 16:30\n(30 menit sebelum shift berakhir 17:00).";
    QTest::newRow("post limit 0 at 16:59:59") << R"({"end_time":"17:00:00","post_clock_limit":0})" << true
                                              << QTime(16, 59, 59)
                                              << "Absen pulang dibuka pukul 17:00\n(0 menit sebelum shift berakhir 17:00).";
    QTest::newRow("post limit 0 at 17:00") << R"({"end_time":"17:00:00","post_clock_limit":0})" << true << QTime(17, 0) << "";
    // A start that can't be parsed, or no shift at all, must not lock anyone out. One minute past
    // midnight would be refused under the standard shift, so an open result shows that the rule
    // was skipped.
    QTest::newRow("no colon") << R"({"start_time":"0800"})" << false << QTime(0, 1) << "";
    QTest::newRow("bad hour") << R"({"start_time":"xx:00:00"})" << false << QTime(0, 1) << "";
    QTest::newRow("no shift") << "" << false << QTime(0, 1) << "";
}

void TestAttendanceRules::clockWindow()
{
    QFETCH(QString, shift);
    QFETCH(bool, clockedIn);
    QFETCH(QTime, now);
    QFETCH(QString, reason);
    const std::optional<ShiftSchedule> s = shift.isEmpty() ? std::nullopt : ShiftSchedule::fromJson(obj(shift.toUtf8()));
    const auto got = clockRestrictionReason(s, clockedIn, QDateTime(QDate(2025, 3, 5), now));
    QCOMPARE(got.value_or(QString()), reason);
}

void TestAttendanceRules::messages()
{
    QCOMPARE(outsideAreaMessage(120.4, 100), QStringLiteral("Anda di luar area cabang (120m). Harap berada dalam radius 100m."));
    QCOMPARE(outsideAreaMessage(std::nullopt, 100), QStringLiteral("Anda di luar area cabang. Harap berada dalam radius 100m."));
    // Display only: 100.4 m rounds to 100m and looks equal to the radius although it lies beyond
    // it.
    QCOMPARE(distanceLine(100.4, 100), QStringLiteral("Jarak: 100m · Radius: 100m"));
    ShiftSchedule s;
    QCOMPARE(shiftLine(s), QStringLiteral("08:00 – 17:00 · Toleransi 15m"));
    QCOMPARE(chipTime(QStringLiteral("07:58:12")), QStringLiteral("07:58"));
    // Too short to cut down to hours and minutes, so it is shown as it came.
    QCOMPARE(chipTime(QStringLiteral("7:5")), QStringLiteral("7:5"));
    QCOMPARE(chipTime(std::nullopt), QStringLiteral("--:--"));
    const QDateTime t(QDate(2025, 3, 5), QTime(7, 5, 9));
    QCOMPARE(clockText(t), QStringLiteral("07:05:09"));
    QCOMPARE(dateText(t), QStringLiteral("5/3/2025"));
}

using Tick = std::optional<std::pair<double, double>>; // none: no face
// The alias keeps the comma of std::pair out of the macro argument, where the preprocessor would
// split it. The declaration has to stand at global scope, before addColumn() uses the type.
Q_DECLARE_METATYPE(QList<Tick>)

void TestAttendanceRules::blink_data()
{
    QTest::addColumn<QList<Tick>>("ticks");
    QTest::addColumn<bool>("blink");
    QTest::addColumn<bool>("closed");
    const auto t = [](double l, double r) { return Tick(std::make_pair(l, r)); };
    // Both eyes below 0.35 count as closed; both above 0.65 afterwards turn that into a blink and
    // clear the closed state. Here (0.2, 0.3) closes and (0.9, 0.8) completes.
    QTest::newRow("open closed open") << QList<Tick>{t(0.9, 0.9), t(0.2, 0.3), t(0.9, 0.8)} << true << false;
    QTest::newRow("one eye half closed") << QList<Tick>{t(0.2, 0.5)} << false << false;
    QTest::newRow("0.35 is not closed") << QList<Tick>{t(0.35, 0.1)} << false << false;
    QTest::newRow("0.6 is not yet open") << QList<Tick>{t(0.2, 0.2), t(0.7, 0.6)} << false << true;
    QTest::newRow("0.65 is not open") << QList<Tick>{t(0.2, 0.2), t(0.65, 0.9)} << false << true;
    // 0.5 is neither open nor closed, so the closed state is kept and the blink can still
    // complete.
    QTest::newRow("slow blink") << QList<Tick>{t(0.2, 0.2), t(0.5, 0.5), t(0.7, 0.7)} << true << false;
    // Losing the face drops the remembered closed eyes; otherwise two different faces could add up
    // to one blink.
    QTest::newRow("no face forgets closed eyes") << QList<Tick>{t(0.2, 0.2), Tick(), t(0.9, 0.9)} << false << false;
    QTest::newRow("open first is no blink") << QList<Tick>{t(0.9, 0.9), t(0.9, 0.9)} << false << false;
}

void TestAttendanceRules::blink()
{
    QFETCH(QList<Tick>, ticks);
    BlinkState s;
    // Feeds each result into the next call, since closed eyes must be carried over from one tick
    // to another.
    for (const Tick &tick : ticks)
        s = applyBlink(s, tick ? QList<Face>{{tick->first, tick->second}} : QList<Face>{});
    QTEST(s.blinkDetected, "blink");
    QTEST(s.eyesClosed, "closed");

    // No probabilities at all: open, so never a blink. A blink lasts past a face leaving.
    BlinkState none;
    for (int i = 0; i < 3; ++i)
        none = applyBlink(none, {Face{}});
    QVERIFY(none.faceDetected && !none.blinkDetected);
    // The members are positional: face detected, eyes closed, blink detected.
    BlinkState seen{true, false, true};
    seen = applyBlink(seen, {});
    QVERIFY(!seen.faceDetected && seen.blinkDetected);
}

void TestAttendanceRules::cameraTexts()
{
    const BlinkState none{}, face{true, false, false}, ready{true, false, true};
    // Verification outranks the rest: its text shows even when a blink is already recorded. The
    // last argument picks the registration wording over the attendance one.
    QCOMPARE(cameraStatusLine(true, ready, false), QStringLiteral("🔍 Memverifikasi Wajah..."));
    QCOMPARE(cameraStatusLine(false, none, false), QStringLiteral("📸 Posisikan Wajah Anda"));
    QCOMPARE(cameraStatusLine(false, face, true), QStringLiteral("😉 Silakan Berkedip"));
    QCOMPARE(cameraStatusLine(false, ready, true), QStringLiteral("✅ Perekaman Wajah Siap"));
    QCOMPARE(cameraStatusLine(false, ready, false), QStringLiteral("✅ Absensi Siap Dilakukan"));
    QCOMPARE(faceFrameText(none, false), QStringLiteral("Posisikan wajah\ndi dalam frame"));
    QCOMPARE(faceFrameText(ready, true), QStringLiteral("✅ Siap Rekam"));
    QCOMPARE(faceFrameText(ready, false), QStringLiteral("✅ Foto Siap"));
}

VELKO_TEST_MAIN(TestAttendanceRules)
#include "tst_attendancerules.moc"
