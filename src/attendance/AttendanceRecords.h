#pragma once
// Records of the attendance and payroll endpoints. Each `fromJson` gives none when a text key
// holds another JSON type: the caller treats that like an unreadable body.
#include "Money.h"

#include <QJsonObject>
#include <QString>
#include <optional>

struct ShiftSchedule {
    QString shiftName = QStringLiteral("Shift");
    QString startTime = QStringLiteral("08:00:00");
    QString endTime = QStringLiteral("17:00:00");
    int lateTolerance = 15;   // minutes
    int preClockLimit = 30;   // minutes before the start from which clocking in is open
    int postClockLimit = 30;  // minutes before the end from which clocking out is open

    QString startTimeFormatted() const;
    QString endTimeFormatted() const;
    static std::optional<ShiftSchedule> fromJson(const QJsonObject &o);
};

struct AttendanceRecord {
    std::optional<QString> clockIn;  // "HH:MM:SS" as sent
    std::optional<QString> clockOut;
    QString status = QStringLiteral("absent");

    static std::optional<AttendanceRecord> fromJson(const QJsonObject &o);
};

struct BranchLocation {
    QString address;
    std::optional<double> latitude;
    std::optional<double> longitude;
    int gpsRadius = 100; // metres
    bool gpsEnabled = false;

    static std::optional<BranchLocation> fromJson(const QJsonObject &o);
};

struct AttendanceSummary {
    int present = 0;
    int late = 0;
    int sick = 0;
    int leave = 0;
    int absent = 0;

    static AttendanceSummary fromJson(const QJsonObject &o);
};

struct Payslip {
    // Exact amounts: a payslip may carry sen.
    Money basicSalary;
    Money allowances;
    Money deductions;
    Money netSalary;
    QString status = QStringLiteral("draft");
    std::optional<QString> paidAt;
    std::optional<AttendanceSummary> attendanceStats;

    static std::optional<Payslip> fromJson(const QJsonObject &o);
};

// The first five characters of a "HH:MM:SS" time, shorter texts unchanged.
QString shortTime(const QString &time);
