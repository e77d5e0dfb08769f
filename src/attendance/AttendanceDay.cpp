/*
 * Holds today's record, the shift and the face reference, and words them for the page. A
 * successful read() replaces all three together, and the text methods work from them without
 * asking the server. The face also lives in the device's store: storedFace() gives it before a
 * read, and keepFace() writes it back when the page asks.
 */
#include "AttendanceDay.h"
#include "AttendanceRules.h"
#include "Json.h"
#include "LocalStore.h"
#include "core/Guarded.h"

namespace {
// The same key names the face in the server's answer and in the device's store.
const QString kFacePhotoKey = QStringLiteral("face_photo");
}

AttendanceDay::AttendanceDay(const AttendanceService &service, QObject *parent) : QObject(parent), m_service(service)
{
}

QCoro::Task<bool> AttendanceDay::read()
{
    const TodayResult r = co_await guarded(this, m_service.getToday());
    if (m_closed || !r.success)
        co_return false;
    m_record = r.attendance;
    m_shift = r.shift;
    m_face = faceIn(r.values);
    co_return true;
}

QString AttendanceDay::storedFace()
{
    return LocalStore::instance().getString(kFacePhotoKey).value_or(QString());
}

QString AttendanceDay::faceIn(const QJsonObject &values)
{
    return json::text(values.value(kFacePhotoKey));
}

void AttendanceDay::keepFace(bool andNone)
{
    // The page passes true after a successful read, where no face is the server's word, and false
    // after a registration, where an empty reference leaves the stored one alone.
    if (!m_face.isEmpty())
        LocalStore::instance().setString(kFacePhotoKey, m_face);
    else if (andNone)
        LocalStore::instance().remove(kFacePhotoKey);
}

QString AttendanceDay::shiftLine() const
{
    return m_shift ? attendance::shiftLine(*m_shift) : QString();
}

QString AttendanceDay::statusKind() const
{
    if (!clockedIn())
        return QStringLiteral("none");
    // Any status other than "late" counts as present once there is a clock-in.
    return m_record->status == QLatin1String("late") ? QStringLiteral("late") : QStringLiteral("present");
}

QString AttendanceDay::statusTitle() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("late"))
        return QStringLiteral("Terlambat");
    return kind == QLatin1String("present") ? QStringLiteral("Hadir") : QStringLiteral("Belum Absen");
}

QString AttendanceDay::clockInText() const
{
    return attendance::chipTime(m_record ? m_record->clockIn : std::nullopt);
}

QString AttendanceDay::clockOutText() const
{
    return attendance::chipTime(m_record ? m_record->clockOut : std::nullopt);
}

std::optional<QString> AttendanceDay::restrictionReason(const QDateTime &now) const
{
    return attendance::clockRestrictionReason(m_shift, clockedIn(), now);
}
