/*
 * Turns the JSON of a month's payroll report into totals, status chips, list lines and a payslip
 * sheet. request passes on the service's task; apply stores the answer in m_summary and m_rows,
 * and the text getters read m_summary afresh on each call. reportLines gives each payroll line its
 * index into m_rows as source, and showPayslipDetailModal uses such an index to pick the row for
 * m_sheet. Lines and m_rows must therefore be replaced together, as apply does.
 */
#include "OwnerPayrollReportScreen.h"
#include "Json.h"

#include <QColor>
#include <QJsonArray>

namespace {

QString payrollName(const QJsonObject &row)
{
    return json::text(row.value(QLatin1String("employee_name")), QStringLiteral("Pegawai"));
}

QString branchOf(const QJsonObject &row)
{
    return json::text(row.value(QLatin1String("branch_name")), QStringLiteral("Cabang"));
}

// Builds one label, figure and colour map. The key names the figure's entry, because the hero
// columns and sheet rows are read under "amount" but the status chips under "value"; a changed key
// must match the property's documented shape.
QVariantMap figure(const char *label, const QString &amount, QColor colour, const char *key = "amount")
{
    return {{QStringLiteral("label"), QString::fromUtf8(label)},
            {QString::fromLatin1(key), amount},
            {QStringLiteral("color"), colour}};
}

} // namespace

OwnerPayrollReportScreen::OwnerPayrollReportScreen(QObject *parent) : TeamReportScreen(parent) {}

QString OwnerPayrollReportScreen::totalPayrollText() const
{
    return payroll::amountText(m_summary.value(QLatin1String("total_payroll")));
}

QVariantList OwnerPayrollReportScreen::heroColumns() const
{
    // Before the first answer, m_summary is an empty object, so each lookup yields an undefined
    // value and amountText supplies the text.
    const auto amount = [this](const char *key) { return payroll::amountText(m_summary.value(QLatin1String(key))); };
    return {figure("Gaji Pokok", amount("total_basic_salary"), QColor(0xFF, 0xFF, 0xFF)),
            figure("Tunjangan", amount("total_allowances"), QColor(0x34, 0xD3, 0x99)),
            figure("Potongan Kasbon", amount("total_deductions"), QColor(0xF8, 0x71, 0x71))};
}

QVariantList OwnerPayrollReportScreen::statusChips() const
{
    const auto count = [this](const char *key) { return payroll::countText(m_summary.value(QLatin1String(key))); };
    return {figure("Sudah Dibayar", count("paid_count"), QColor(0x10, 0xB9, 0x81), "value"),
            figure("Disetujui", count("approved_count"), QColor(0x3B, 0x82, 0xF6), "value"),
            figure("Draft/Pending", count("draft_count"), QColor(0xF5, 0x9E, 0x0B), "value")};
}

QList<ReportLine> OwnerPayrollReportScreen::reportLines(const QList<QJsonObject> &rows)
{
    QList<ReportLine> out;
    // Room for the rows plus the caption and a possible empty-state line, hence the 2.
    out.reserve(rows.size() + 2);
    out.append({QStringLiteral("caption"), QStringLiteral("Rincian Slip Gaji Seluruh Pegawai")});
    if (rows.isEmpty())
        out.append({QStringLiteral("empty"), QStringLiteral("Belum ada data penggajian untuk periode bulan ini.")});
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        ReportLine line{QStringLiteral("payroll"), payrollName(row)};
        line.subtitle = branchOf(row) + QStringLiteral("  •  Take-home Pay:");
        line.amount = payroll::amountText(row.value(QLatin1String("net_salary")));
        line.badge = payroll::payrollBadge(row.value(QLatin1String("status")));
        line.letter = payroll::avatarLetter(line.title);
        // The index into the rows given, kept so that a tapped line can be traced back to its full
        // JSON object; the line itself holds just the figures of the list.
        line.source = i;
        out.append(line);
    }
    return out;
}

QVariantMap OwnerPayrollReportScreen::payslipSheet(const QJsonObject &row)
{
    const payroll::Tone badge = payroll::payrollBadge(row.value(QLatin1String("status")));
    const auto amount = [&row](const char *key) { return payroll::amountText(row.value(QLatin1String(key))); };
    // Resolved once so that the title and the export message name the employee alike, fallback
    // included.
    const QString name = payrollName(row);
    return {{QStringLiteral("title"), name},
            {QStringLiteral("subtitle"), json::text(row.value(QLatin1String("employee_number")), QStringLiteral("-"))
                                             + QStringLiteral("  •  ") + branchOf(row)},
            {QStringLiteral("badgeLabel"), badge.label},
            {QStringLiteral("badgeText"), badge.text},
            {QStringLiteral("badgeTone"), badge.badge},
            {QStringLiteral("rows"), QVariantList{figure("Gaji Pokok", amount("basic_salary"), QColor(0x42, 0x42, 0x42)),
                                                  figure("Tunjangan (+)", amount("allowances_total"), QColor(0x10, 0xB9, 0x81)),
                                                  figure("Potongan Kasbon/BPJS (-)", amount("deductions_total"),
                                                         QColor(0xEF, 0x44, 0x44))}},
            {QStringLiteral("net"), amount("net_salary")},
            {QStringLiteral("exportMessage"),
             QStringLiteral("Menyiapkan rincian slip gaji ") + name + QStringLiteral(" untuk dicetak / PDF...")}};
}

void OwnerPayrollReportScreen::showPayslipDetailModal(int row)
{
    // Guards the lookup below against an index from an earlier, longer list. With 3 rows, 0 to 2
    // are accepted; -1 or 3 keeps the current sheet and emits nothing.
    if (row < 0 || row >= m_rows.size())
        return;
    m_sheet = payslipSheet(m_rows.at(row));
    emit sheetChanged();
}

QCoro::Task<AttendanceResult> OwnerPayrollReportScreen::request(std::optional<int> branchId, int month, int year)
{
    return m_service.getOwnerPayrollReport(branchId, month, year);
}

QList<ReportLine> OwnerPayrollReportScreen::apply(const QJsonObject &data)
{
    // A missing or non-object summary becomes an empty object, which replaces the totals of the
    // month shown before.
    m_summary = data.value(QLatin1String("summary")).toObject();
    m_rows.clear();
    const QJsonArray rows = data.value(QLatin1String("payrolls")).toArray();
    m_rows.reserve(rows.size());
    // Non-object elements are kept as empty objects, so m_rows has as many entries as the array
    // and the payslip shows fallback texts for them.
    for (const QJsonValue &v : rows)
        m_rows.append(v.toObject());
    // Called after m_rows is refilled, since currentLines builds the lines and their source
    // indexes from it.
    return currentLines();
}
