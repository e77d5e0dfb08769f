/*
 * Turns decoded JSON objects into typed records. The `fromJson` functions share three small
 * readers, so a missing or null key leaves the member's default standing. Text is strict: one key
 * of another type makes the whole record none. Integers are lenient and fall back instead, which
 * is why the summary, made of integers only, has no failure case.
 */
#include "AttendanceRecords.h"
#include "Json.h"

#include <climits>

namespace {

// A text field: absent or null keeps the default; another JSON type makes the record unreadable.
bool readText(const QJsonObject &o, const char *key, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readOptionalText(const QJsonObject &o, const char *key, std::optional<QString> &out)
{
    QString s;
    const QJsonValue v = o.value(QLatin1String(key));
    if (!readText(o, key, s))
        return false;
    // Left unset for an absent or null key, so "not sent" stays distinct from an empty text that
    // was sent.
    if (v.isString())
        out = s;
    return true;
}

// A value outside the range of int gives the fallback too, so the cast can't change the number.
int readInt(const QJsonObject &o, const char *key, int fallback)
{
    const auto v = json::wholeOpt(o.value(QLatin1String(key)));
    return v && *v >= INT_MIN && *v <= INT_MAX ? int(*v) : fallback;
}

} // namespace

QString shortTime(const QString &time)
{
    return time.size() >= 5 ? time.left(5) : time;
}

QString ShiftSchedule::startTimeFormatted() const { return shortTime(startTime); }
QString ShiftSchedule::endTimeFormatted() const { return shortTime(endTime); }

std::optional<ShiftSchedule> ShiftSchedule::fromJson(const QJsonObject &o)
{
    ShiftSchedule s;
    if (!readText(o, "shift_name", s.shiftName) || !readText(o, "start_time", s.startTime)
        || !readText(o, "end_time", s.endTime))
        return std::nullopt;
    // These fallbacks repeat the member defaults in the header; change both together.
    s.lateTolerance = readInt(o, "late_tolerance", 15);
    s.preClockLimit = readInt(o, "pre_clock_limit", 30);
    s.postClockLimit = readInt(o, "post_clock_limit", 30);
    return s;
}

std::optional<AttendanceRecord> AttendanceRecord::fromJson(const QJsonObject &o)
{
    AttendanceRecord r;
    if (!readOptionalText(o, "clock_in", r.clockIn) || !readOptionalText(o, "clock_out", r.clockOut)
        || !readText(o, "status", r.status))
        return std::nullopt;
    return r;
}

std::optional<BranchLocation> BranchLocation::fromJson(const QJsonObject &o)
{
    BranchLocation b;
    if (!readText(o, "address", b.address))
        return std::nullopt;
    // Missing coordinates don't spoil the record. They stay none, and `checkGeofence` reports that
    // as failed when the geofence is on.
    b.latitude = json::numberOpt(o.value(QLatin1String("lat")));
    b.longitude = json::numberOpt(o.value(QLatin1String("lng")));
    b.gpsRadius = readInt(o, "gps_radius", 100);
    const QJsonValue enabled = o.value(QLatin1String("gps_enabled"));
    // Only a JSON true switches the geofence on; the number 1 or the text "true" leaves it off.
    b.gpsEnabled = enabled.isBool() && enabled.toBool();
    return b;
}

AttendanceSummary AttendanceSummary::fromJson(const QJsonObject &o)
{
    AttendanceSummary s;
    s.present = readInt(o, "present", 0);
    s.late = readInt(o, "late", 0);
    s.sick = readInt(o, "sick", 0);
    s.leave = readInt(o, "leave", 0);
    s.absent = readInt(o, "absent", 0);
    return s;
}

std::optional<Payslip> Payslip::fromJson(const QJsonObject &o)
{
    Payslip p;
    if (!readText(o, "status", p.status) || !readOptionalText(o, "paid_at", p.paidAt))
        return std::nullopt;
    p.basicSalary = json::money(o.value(QLatin1String("basic_salary")));
    p.allowances = json::money(o.value(QLatin1String("allowances")));
    p.deductions = json::money(o.value(QLatin1String("deductions")));
    p.netSalary = json::money(o.value(QLatin1String("net_salary")));
    const QJsonValue stats = o.value(QLatin1String("attendance_stats"));
    // Statistics that are no object are left out without failing the payslip.
    if (stats.isObject())
        p.attendanceStats = AttendanceSummary::fromJson(stats.toObject());
    return p;
}
