#pragma once
// Rules of the payslip and of the owner's team attendance and payroll reports: month names and
// stepping, status labels and colours, money lines, selfie addresses and branch entries.
#include "AttendanceRecords.h"
#include "Money.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace payroll {

// "Januari" … "Desember"; empty outside 1 to 12.
QString monthName(int month);
// "Maret 2025".
QString monthCaption(int month, int year);

struct MonthYear {
    int month = 1;
    int year = 1970;
    bool operator==(const MonthYear &) const = default;
};
// One month on or back, carrying into the year; no bounds.
MonthYear stepMonth(MonthYear at, int delta);

// A status as shown: its label, the colour of its text and the colour its pill is tinted with.
struct Tone {
    QString label;
    QColor text;
    QColor badge;
};

// The employee's own payslip status, matched exactly (a "Paid" is its own text, in grey).
Tone payslipStatus(const QString &status);
// "Dibayar: " and the first ten characters of the payment time; none without one.
std::optional<QString> paidAtLine(const std::optional<QString> &paidAt);

struct SalaryRow {
    QString label;
    Money amount; // deductions held negated
    QColor colour;
};
QList<SalaryRow> salaryRows(const Payslip &p);
// The row's amount without its sign: the colour tells what is added and what is taken off.
QString salaryRowText(const SalaryRow &row);
// A payslip figure as money text.
QString payslipMoney(Money amount);

// A log row's status badge: lower-cased, "present" when missing, any unknown text "Alpa".
Tone attendanceBadge(const QJsonValue &status);
// A payroll row's status badge: lower-cased, "paid" and "approved" known, else "Draft".
Tone payrollBadge(const QJsonValue &status);

// Where a selfie is loaded from: empty for none, an "http…" value unchanged, else the API base
// as given (its "/api/v1" kept) + "/uploads/" + the value.
QString getFullUrl(const QString &value, const QString &apiBase);

// One choice of the branch dropdown.
struct BranchEntry {
    qint64 id = 0;
    QString name;
    bool operator==(const BranchEntry &) const = default;
};
// The entries of a branch list (assignments or a report's "branches"): "id"/"name" or
// "branch_id"/"branch_name"; entries without an id of 1 or more are left out (they would only
// repeat "Semua Cabang"), as are repeated ids. A missing name reads "Cabang".
QList<BranchEntry> branchEntries(const QJsonArray &list);

// A count as sent ("0" when missing) and as a whole number for sums (0 when unreadable).
QString countText(const QJsonValue &v);
qint64 countOf(const QJsonValue &v);
// A report amount read leniently ("1500000", 1500000.5; 0 when missing or unreadable) as text.
QString amountText(const QJsonValue &v);
// The avatar letter: the first character upper-cased, "P" for an empty name.
QString avatarLetter(const QString &name);

} // namespace payroll
