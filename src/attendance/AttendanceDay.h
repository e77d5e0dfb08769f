#pragma once
// The employee's day as the server has it: today's attendance record, the shift, and the
// master face's reference (kept on the device too, so the page knows it before the read).
#include "AttendanceService.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoroTask>

class AttendanceDay : public QObject
{
    Q_OBJECT
public:
    explicit AttendanceDay(const AttendanceService &service, QObject *parent = nullptr);

    // Today's status read: false when the read failed (nothing changes then) or the page closed.
    QCoro::Task<bool> read();
    void close() { m_closed = true; }

    // The face as the device kept it.
    static QString storedFace();
    // The face in a server's answer.
    static QString faceIn(const QJsonObject &values);
    void setFace(const QString &ref) { m_face = ref; }
    // Kept on the device: the face, or none when `andNone`.
    void keepFace(bool andNone);

    bool faceRegistered() const { return !m_face.isEmpty(); }
    QString face() const { return m_face; }
    bool clockedIn() const { return m_record && m_record->clockIn; }
    bool clockedOut() const { return m_record && m_record->clockOut; }
    bool hasShift() const { return m_shift.has_value(); }
    QString shiftName() const { return m_shift ? m_shift->shiftName : QString(); }
    QString shiftLine() const;
    // "late", "present", "none"
    QString statusKind() const;
    QString statusTitle() const;
    QString clockInText() const;
    QString clockOutText() const;
    // Why the next clocking cannot be made at `now`, if it cannot.
    std::optional<QString> restrictionReason(const QDateTime &now) const;

private:
    const AttendanceService &m_service;
    bool m_closed = false;
    std::optional<AttendanceRecord> m_record;
    std::optional<ShiftSchedule> m_shift;
    QString m_face;
};
