#pragma once
// The owner's monthly payroll report: the month's totals, the payslips per status and one row
// per employee's payslip, each opening a payslip sheet. Amounts are shown as sent (read
// leniently); the take-home pay is never recomputed.
#include "TeamReportScreen.h"

#include <QJsonObject>
#include <QList>
#include <QVariantList>
#include <QVariantMap>

class OwnerPayrollReportScreen : public TeamReportScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString totalPayrollText READ totalPayrollText NOTIFY reportChanged)
    // [{label, amount, color}]: "Gaji Pokok", "Tunjangan", "Potongan Kasbon".
    Q_PROPERTY(QVariantList heroColumns READ heroColumns NOTIFY reportChanged)
    // [{label, value, color}]: "Sudah Dibayar", "Disetujui", "Draft/Pending".
    Q_PROPERTY(QVariantList statusChips READ statusChips NOTIFY reportChanged)
    // The payslip last opened: {title, subtitle, badgeLabel, badgeText, badgeTone, rows:
    // [{label, amount, color}], net, exportMessage}.
    Q_PROPERTY(QVariant sheet READ sheetValue NOTIFY sheetChanged)
public:
    explicit OwnerPayrollReportScreen(QObject *parent = nullptr);

    QString totalPayrollText() const;
    QVariantList heroColumns() const;
    QVariantList statusChips() const;
    QVariantMap sheet() const { return m_sheet; }
    QVariant sheetValue() const { return m_sheet; }
    const QList<QJsonObject> &payrollRows() const { return m_rows; }

    Q_INVOKABLE void showPayslipDetailModal(int row);

    static QVariantMap payslipSheet(const QJsonObject &row);
    static QList<ReportLine> reportLines(const QList<QJsonObject> &rows);

signals:
    void sheetChanged();

protected:
    QCoro::Task<AttendanceResult> request(std::optional<int> branchId, int month, int year) override;
    QList<ReportLine> apply(const QJsonObject &data) override;
    QList<ReportLine> currentLines() const override { return reportLines(m_rows); }
    QString failureText() const override { return QStringLiteral("Gagal memuat laporan payroll."); }

private:
    QJsonObject m_summary; // empty: no summary
    QList<QJsonObject> m_rows;
    QVariantMap m_sheet;
};
