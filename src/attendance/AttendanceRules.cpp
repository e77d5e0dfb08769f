/*
 * Decides whether a person may clock in or out, and words the answer for the screen. Each function
 * works from its arguments alone, so the caller keeps the state, above all the BlinkState that
 * goes into `applyBlink` and comes back changed. The geofence check measures with
 * `haversineMeters`, and the clock window is worked out on the calendar day of the `now` passed
 * in.
 */
#include "AttendanceRules.h"

#include <QStringList>
#include <cmath>
#include <numbers>
#include "core/Logging.h"


namespace attendance {

double haversineMeters(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double R = 6378137.0;
    constexpr double rad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLng = (lng2 - lng1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can lift the root a hair above 1 for points on opposite sides of the globe, and
    // asin would then give NaN; the cap prevents that.
    return 2 * R * std::asin(std::min(1.0, std::sqrt(a)));
}

bool geofenceActive(const std::optional<BranchLocation> &branch)
{
    return branch && branch->gpsEnabled;
}

// Three outcomes: no active geofence gives inside without a distance, a branch without coordinates
// gives failed and not inside, and otherwise the distance is measured and compared. Test `failed`
// before reading `withinRadius` as "too far away".
GeofenceCheck checkGeofence(const std::optional<BranchLocation> &branch, double lat, double lng)
{
    GeofenceCheck c;
    if (!geofenceActive(branch)) {
        c.withinRadius = true;
        return c;
    }
    if (!branch->latitude || !branch->longitude) {
        c.failed = true;
        return c;
    }
    c.distance = haversineMeters(*branch->latitude, *branch->longitude, lat, lng);
    // The edge belongs to the area: with a radius of 100, a distance of 100.0 is inside and 100.4
    // is outside. The comparison takes the unrounded distance; only the texts round it.
    c.withinRadius = *c.distance <= branch->gpsRadius;
    return c;
}

std::optional<QString> clockRestrictionReason(const std::optional<ShiftSchedule> &shift, bool clockedIn,
                                              const QDateTime &now)
{
    if (!shift)
        return std::nullopt;
    // Someone already clocked in is waiting to clock out, so the end time and its limit apply;
    // otherwise the start time and its limit.
    const QString time = clockedIn ? shift->endTime : shift->startTime;
    const int limit = clockedIn ? shift->postClockLimit : shift->preClockLimit;
    const QStringList parts = time.split(u':');
    if (parts.size() < 2)
        return std::nullopt;
    bool hourOk = false, minuteOk = false;
    const int hour = parts.at(0).toInt(&hourOk);
    const int minute = parts.at(1).toInt(&minuteOk);
    const QTime at(hour, minute);
    // `toInt` gives 0 on failure, so "xx:30" would pass as 00:30 without the two flags. The
    // validity check catches numbers out of range, such as 25:00.
    if (!hourOk || !minuteOk || !at.isValid()) {
        qCWarning(lcAttendance).noquote() << "Error checking clock restriction: unreadable time" << time;
        return std::nullopt;
    }
    // A start of 08:00:00 with a limit of 30 opens at 07:30:00: 07:29:59 still gets the text,
    // 07:30:00 gets none. Widening to 64 bits before multiplying keeps a huge limit from
    // overflowing.
    const QDateTime opening = QDateTime(now.date(), at).addSecs(-qint64(limit) * 60);
    if (now >= opening)
        return std::nullopt;
    const QString openingText = opening.toString(QStringLiteral("HH:mm"));
    if (clockedIn)
        return QStringLiteral("Absen pulang dibuka pukul %1\n(%2 menit sebelum shift berakhir %3).")
            .arg(openingText, QString::number(limit), shift->endTimeFormatted());
    return QStringLiteral("Absen masuk dibuka pukul %1\n(%2 menit sebelum shift %3).")
        .arg(openingText, QString::number(limit), shift->startTimeFormatted());
}

QString outsideAreaMessage(std::optional<double> distance, int radius)
{
    QString m = QStringLiteral("Anda di luar area cabang");
    if (distance)
        m += QStringLiteral(" (%1m)").arg(qRound64(*distance));
    return m + QStringLiteral(". Harap berada dalam radius %1m.").arg(radius);
}

QString distanceLine(double distance, int radius)
{
    return QStringLiteral("Jarak: %1m · Radius: %2m").arg(qRound64(distance)).arg(radius);
}

QString shiftLine(const ShiftSchedule &shift)
{
    return shift.startTimeFormatted() + QStringLiteral(" – ") + shift.endTimeFormatted()
           + QStringLiteral(" · Toleransi ") + QString::number(shift.lateTolerance) + u'm';
}

QString chipTime(const std::optional<QString> &time)
{
    return time ? shortTime(*time) : QStringLiteral("--:--");
}

QString clockText(const QDateTime &now)
{
    return now.toString(QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDateTime &now)
{
    const QDate d = now.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Feed each result into the next tick. Readings for both eyes of 0.9, 0.2, 0.5, 0.8 run open,
// closed, unchanged, blink. Nothing here resets `blinkDetected`, so it outlasts a lost face until
// the caller starts with a new state.
BlinkState applyBlink(BlinkState state, const QList<Face> &faces)
{
    if (faces.isEmpty()) {
        state.faceDetected = false;
        state.eyesClosed = false;
        return state;
    }
    state.faceDetected = true;
    // A missing probability counts as fully open, so a detector that reports none never yields a
    // blink.
    const double left = faces.first().leftEyeOpen.value_or(1.0);
    const double right = faces.first().rightEyeOpen.value_or(1.0);
    // The gap between 0.35 and 0.65 keeps a reading that wavers around one threshold from passing
    // as a blink.
    if (left < 0.35 && right < 0.35) {
        state.eyesClosed = true;
    } else if (state.eyesClosed && left > 0.65 && right > 0.65) {
        state.blinkDetected = true;
        state.eyesClosed = false;
    }
    return state;
}

// The order sets the priority: work in progress hides the rest, and a lost face asks for the face
// again even after a blink was seen.
QString cameraStatusLine(bool processing, const BlinkState &s, bool registering)
{
    if (processing)
        return QStringLiteral("🔍 Memverifikasi Wajah...");
    if (!s.faceDetected)
        return QStringLiteral("📸 Posisikan Wajah Anda");
    if (!s.blinkDetected)
        return QStringLiteral("😉 Silakan Berkedip");
    return registering ? QStringLiteral("✅ Perekaman Wajah Siap") : QStringLiteral("✅ Absensi Siap Dilakukan");
}

QString faceFrameText(const BlinkState &s, bool registering)
{
    if (!s.faceDetected)
        return QStringLiteral("Posisikan wajah\ndi dalam frame");
    if (!s.blinkDetected)
        return QStringLiteral("Silakan berkedip");
    return registering ? QStringLiteral("✅ Siap Rekam") : QStringLiteral("✅ Foto Siap");
}

} // namespace attendance
