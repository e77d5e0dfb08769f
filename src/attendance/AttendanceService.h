#pragma once
// The client of the attendance and payroll endpoints over ApiService (stored base and token).
// Stateless; every operation completes with an ordinary result, never an error. Reads have no
// deadline; the three uploads have the request deadline, past which their outcome is unknown.
// Nothing is aborted when the caller goes away: callers drop late results.
#include "AttendanceRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include <QCoroTask>

struct AttendanceResult {
    bool success = false;
    QString message;
    // The keys an operation passes on as sent ("clock_in", "face_photo", "data" ...).
    QJsonObject values;
    // An upload went out and no answer says what the server did (none came, or a 5xx, 408, 429,
    // or a success status with a body that cannot be read): the server may have recorded it
    // (the message says so). Only today's status can tell; the upload is never sent again by itself.
    bool outcomeUnknown = false;
};

struct TodayResult : AttendanceResult {
    std::optional<AttendanceRecord> attendance;
    std::optional<ShiftSchedule> shift;
};

struct PayslipResult : AttendanceResult {
    bool hasPayslip = false;
    std::optional<Payslip> payslip;
};

class AttendanceService
{
public:
    QCoro::Task<TodayResult> getToday() const;
    QCoro::Task<std::optional<BranchLocation>> getBranchLocation() const;
    // A non-empty key goes as "Idempotency-Key".
    QCoro::Task<AttendanceResult> clockIn(QString deviceInfo, QString selfiePath, double lat, double lng,
                                          QByteArray idempotencyKey = {}) const;
    // Without a path no file part is sent.
    QCoro::Task<AttendanceResult> clockOut(std::optional<QString> selfiePath, double lat, double lng,
                                           QByteArray idempotencyKey = {}) const;
    QCoro::Task<AttendanceResult> registerFace(QString facePhotoPath, QByteArray idempotencyKey = {}) const;
    QCoro::Task<PayslipResult> getPayslip(int month, int year) const;
    QCoro::Task<AttendanceResult> getOwnerPayrollReport(std::optional<int> branchId, int month, int year) const;
    QCoro::Task<AttendanceResult> getOwnerAttendanceReport(std::optional<int> branchId, int month, int year) const;
};

// The shortest decimal text that reads back as the same number, with at least one digit after
// the point (-6.2, 0.0).
QString coordinateText(double v);
