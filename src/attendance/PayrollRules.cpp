/*
 * Maps raw payslip and report values to the labels, colours and texts the screens show. The
 * functions keep no state between calls; each result depends on the arguments and on constant
 * tables. Payslip statuses and report statuses have separate mappings with different matching and
 * colours, so a new status may need adding in more than one place. Salary rows work as a pair:
 * salaryRows negates the deductions and salaryRowText drops the sign again for display.
 */
#include "PayrollRules.h"
#include "Format.h"
#include "Json.h"

#include <QJsonObject>
#include <QSet>
#include <array>

namespace payroll {

namespace {
// Shared by several mappings: kGreen also colours the allowances row, and kRed the deductions row
// and the "Alpa" pill, so a changed shade shows in all of these.
const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kOrange(0xFF, 0x91, 0x00);
const QColor kDarkOrange(0xF5, 0x7C, 0x00);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kGrey(0x9E, 0x9E, 0x9E);
} // namespace

QString monthName(int month)
{
    static const std::array<const char *, 12> names = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                                       "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    // The range test must precede the lookup, since names is indexed from 0: month 3 reads
    // names[2], "Maret", and month 0 would read before the array.
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

QString monthCaption(int month, int year)
{
    return monthName(month) + u' ' + QString::number(year);
}

// Carries at most one year, so delta is expected to be 1 or -1. December 2024 plus 1 becomes month
// 13, then January 2025; January 2025 minus 1 becomes month 0, then December 2024.
MonthYear stepMonth(MonthYear at, int delta)
{
    at.month += delta;
    if (at.month > 12) {
        at.month = 1;
        ++at.year;
    } else if (at.month < 1) {
        at.month = 12;
        --at.year;
    }
    return at;
}

Tone payslipStatus(const QString &status)
{
    if (status == QLatin1String("paid"))
        return {QStringLiteral("Sudah Dibayar"), kGreen, kGreen};
    if (status == QLatin1String("approved"))
        return {QStringLiteral("Disetujui"), kOrange, kOrange};
    if (status == QLatin1String("draft"))
        return {QStringLiteral("Draft"), kDarkOrange, kDarkOrange};
    if (status == QLatin1String("cancelled"))
        return {QStringLiteral("Dibatalkan"), kRed, kRed};
    return {status, kGrey, kGrey};
}

std::optional<QString> paidAtLine(const std::optional<QString> &paidAt)
{
    if (!paidAt)
        return std::nullopt;
    // Cuts the time off a timestamp that starts with a ten-character date: "2025-03-28T09:15:00"
    // gives "Dibayar: 2025-03-28". Shorter text is kept whole.
    return QStringLiteral("Dibayar: ") + paidAt->left(10);
}

QString payslipMoney(Money amount)
{
    return formatRpFull(amount);
}

QList<SalaryRow> salaryRows(const Payslip &p)
{
    return {{QStringLiteral("Gaji Pokok"), p.basicSalary, QColor(0x1F, 0x29, 0x37)},
            {QStringLiteral("Tunjangan"), p.allowances, kGreen},
            {QStringLiteral("Potongan"), -p.deductions, kRed}};
}

QString salaryRowText(const SalaryRow &row)
{
    // Deductions of 250000 arrive here as -250000 and are formatted as 250000.
    return formatRpFull(row.amount.isNegative() ? -row.amount : row.amount);
}

Tone attendanceBadge(const QJsonValue &status)
{
    const QString s = json::text(status, QStringLiteral("present")).toLower();
    if (s == QLatin1String("present"))
        return {QStringLiteral("Hadir"), kGreen, kGreen};
    if (s == QLatin1String("late"))
        return {QStringLiteral("Terlambat"), QColor(0xD9, 0x77, 0x06), QColor(0xF5, 0x9E, 0x0B)};
    if (s == QLatin1String("sick"))
        return {QStringLiteral("Sakit"), QColor(0x25, 0x63, 0xEB), QColor(0x3B, 0x82, 0xF6)};
    if (s == QLatin1String("leave"))
        return {QStringLiteral("Izin/Cuti"), QColor(0x7C, 0x3A, 0xED), QColor(0x8B, 0x5C, 0xF6)};
    // "absent" has no test of its own and ends here together with unknown texts.
    return {QStringLiteral("Alpa"), QColor(0xDC, 0x26, 0x26), kRed};
}

Tone payrollBadge(const QJsonValue &status)
{
    const QString s = json::text(status, QStringLiteral("draft")).toLower();
    if (s == QLatin1String("paid"))
        return {QStringLiteral("Sudah Dibayar"), kGreen, kGreen};
    if (s == QLatin1String("approved"))
        return {QStringLiteral("Disetujui"), QColor(0x25, 0x63, 0xEB), QColor(0x3B, 0x82, 0xF6)};
    return {QStringLiteral("Draft"), QColor(0xD9, 0x77, 0x06), QColor(0xF5, 0x9E, 0x0B)};
}

QString getFullUrl(const QString &value, const QString &apiBase)
{
    if (value.isEmpty())
        return {};
    if (value.startsWith(QLatin1String("http")))
        return value;
    // Slashes are not adjusted: "a.jpg" gives the base followed by "/uploads/a.jpg", so the base
    // should not end in a slash, nor the value begin with one.
    return apiBase + QStringLiteral("/uploads/") + value;
}

QList<BranchEntry> branchEntries(const QJsonArray &list)
{
    QList<BranchEntry> out;
    QSet<qint64> seen;
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const auto id = json::wholeOpt(json::first(o, {"id", "branch_id"}));
        // The first entry with an id wins and the list order is kept: ids 3, 0, 3, 5 give 3 and 5.
        if (!id || *id < 1 || seen.contains(*id))
            continue;
        seen.insert(*id);
        out.append({*id, json::text(json::first(o, {"name", "branch_name"}), QStringLiteral("Cabang"))});
    }
    return out;
}

QString countText(const QJsonValue &v)
{
    return json::text(v, QStringLiteral("0"));
}

qint64 countOf(const QJsonValue &v)
{
    return json::whole(v, 0);
}

QString amountText(const QJsonValue &v)
{
    return formatRpFull(json::money(v));
}

QString avatarLetter(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("P") : name.left(1).toUpper();
}

} // namespace payroll
