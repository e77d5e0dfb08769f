// Attendance routes of the demo business: the employee's shift (08:00–17:00), the main branch's
// geofence, face registration and clocking in and out. State lives as long as the server.
#include "AttendanceRules.h"
#include "Clock.h"
#include "FakeBusinessServer.h"

#include <QHash>
#include <QLocale>
#include <memory>

namespace {

struct DemoAttendance {
    QString date; // the day the record belongs to
    QString clockIn, clockOut, status;
    QString facePhoto;
};

struct DemoAttendanceState {
    QHash<qint64, DemoAttendance> byUser; // demo user id → today
    QList<std::pair<qint64, QByteArray>> selfies; // kept for the owner's attendance report
};

const double kBranchLat = -6.2;
const double kBranchLng = 106.8166;
const int kRadius = 100;
const QTime kShiftStart(8, 0);
const int kLateTolerance = 15;

QJsonObject shiftJson()
{
    return {{"shift_name", "Shift Pagi"}, {"start_time", "08:00:00"}, {"end_time", "17:00:00"},
            {"late_tolerance", kLateTolerance}, {"pre_clock_limit", 30}, {"post_clock_limit", 30}};
}

QJsonObject branchJson()
{
    return {{"address", "Jl. Sudirman No. 10, Jakarta Pusat"}, {"lat", kBranchLat}, {"lng", kBranchLng},
            {"gps_radius", kRadius}, {"gps_enabled", true}};
}

// Today's record, forgotten when the day has changed.
DemoAttendance &today(DemoAttendanceState &s, qint64 user)
{
    DemoAttendance &a = s.byUser[user];
    const QString date = Clock::now().date().toString(Qt::ISODate);
    if (a.date != date) {
        a.date = date;
        a.clockIn.clear();
        a.clockOut.clear();
        a.status.clear();
    }
    return a;
}

QJsonValue recordJson(const DemoAttendance &a)
{
    if (a.clockIn.isEmpty())
        return QJsonValue();
    return QJsonObject{{"clock_in", a.clockIn},
                       {"clock_out", a.clockOut.isEmpty() ? QJsonValue() : QJsonValue(a.clockOut)},
                       {"status", a.status}};
}

// The refusal of a clocking sent from outside the radius; none when inside.
std::optional<FakeResponse> outsideRadius(const RecordedRequest &r)
{
    const RecordedPart *lat = r.part(QStringLiteral("lat"));
    const RecordedPart *lng = r.part(QStringLiteral("lng"));
    bool latOk = false, lngOk = false;
    const double la = lat ? lat->bytes.toDouble(&latOk) : 0;
    const double lo = lng ? lng->bytes.toDouble(&lngOk) : 0;
    if (!latOk || !lngOk)
        return FakeResponse::fail(422, QStringLiteral("Lokasi tidak valid."));
    const double d = attendance::haversineMeters(kBranchLat, kBranchLng, la, lo);
    if (d <= kRadius)
        return std::nullopt;
    return FakeResponse::json(422, QJsonObject{{"status", false},
                                               {"message", QStringLiteral("Anda berada di luar radius cabang (%1m).").arg(qRound(d))},
                                               {"data", QJsonObject{{"distance", qRound(d)}, {"radius", kRadius}}}});
}

} // namespace

void FakeBusinessServer::loadDemoAttendance()
{
    auto state = std::make_shared<DemoAttendanceState>();
    const auto userId = [this](const RecordedRequest &r) -> std::optional<qint64> {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return std::nullopt;
        return entry->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInteger();
    };
    const auto signedOut = [] {
        return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
    };

    on("GET", QStringLiteral("/attendance/today"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        const DemoAttendance &a = today(*state, *id);
        const QDate d = Clock::now().date();
        return FakeResponse::ok(QJsonObject{{"attendance", recordJson(a)},
                                            {"shift", shiftJson()},
                                            {"face_photo", a.facePhoto},
                                            {"date", d.toString(Qt::ISODate)},
                                            {"day", QLocale(QLocale::Indonesian).dayName(d.dayOfWeek())}});
    });
    on("GET", QStringLiteral("/attendance/branch-location"), [=](const RecordedRequest &r) {
        return userId(r) ? FakeResponse::ok(branchJson()) : signedOut();
    });
    on("POST", QStringLiteral("/attendance/register-face"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        const RecordedPart *face = r.part(QStringLiteral("face"));
        if (!face || face->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto wajah wajib diunggah."));
        DemoAttendance &a = today(*state, *id);
        a.facePhoto = QStringLiteral("uploads/faces/%1.jpg").arg(*id);
        return FakeResponse::ok(QJsonObject{{"face_photo", a.facePhoto}}, QStringLiteral("Wajah berhasil direkam."));
    });
    on("POST", QStringLiteral("/attendance/clock-in"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        DemoAttendance &a = today(*state, *id);
        const RecordedPart *selfie = r.part(QStringLiteral("selfie"));
        if (a.facePhoto.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Wajah belum terdaftar."));
        if (!selfie || selfie->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto selfie wajib diunggah."));
        if (!a.clockIn.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Anda sudah absen masuk hari ini."));
        if (const auto refused = outsideRadius(r))
            return *refused;
        const QDateTime now = Clock::now();
        a.clockIn = now.time().toString(QStringLiteral("HH:mm:ss"));
        a.status = now.time() > kShiftStart.addSecs(kLateTolerance * 60) ? QStringLiteral("late") : QStringLiteral("present");
        state->selfies.append({*id, selfie->bytes});
        return FakeResponse::ok(QJsonObject{{"clock_in", a.clockIn}, {"status", a.status}},
                                QStringLiteral("Absensi masuk berhasil dicatat."));
    });
    on("POST", QStringLiteral("/attendance/clock-out"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        DemoAttendance &a = today(*state, *id);
        if (a.clockIn.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Anda belum absen masuk hari ini."));
        if (!a.clockOut.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Anda sudah absen pulang hari ini."));
        if (const auto refused = outsideRadius(r))
            return *refused;
        const QTime now = Clock::now().time();
        a.clockOut = now.toString(QStringLiteral("HH:mm:ss"));
        if (const RecordedPart *selfie = r.part(QStringLiteral("selfie")))
            state->selfies.append({*id, selfie->bytes});
        const int minutes = QTime::fromString(a.clockIn, QStringLiteral("HH:mm:ss")).secsTo(now) / 60;
        return FakeResponse::ok(QJsonObject{{"clock_out", a.clockOut}, {"duration_minutes", minutes}},
                                QStringLiteral("Absensi pulang berhasil dicatat."));
    });
}
