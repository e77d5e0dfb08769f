/*
 * Loads the payslip of the month in m_at and derives the display texts from it. Both start and
 * changeMonth lead to loadPayslip, which stores the answer and emits changed, the one signal
 * behind all the properties. The getters compute their values on each read and check hasContent or
 * hasAttendanceStats before they dereference the optionals.
 */
#include "PayslipScreen.h"
#include "Clock.h"
#include "Guarded.h"

#include <QVariantMap>

PayslipScreen::PayslipScreen(QObject *parent) : SessionScreen(parent)
{
    // Month and year come from one reading of the clock, so they belong to the same day even
    // around midnight at the turn of a year.
    const QDate today = Clock::now().date();
    m_at = {today.month(), today.year()};
}

QString PayslipScreen::statusLabel() const
{
    return hasContent() ? payroll::payslipStatus(m_payslip->status).label : QString();
}

QColor PayslipScreen::statusColor() const
{
    // Without a payslip the empty status matches no known one, which gives grey.
    return payroll::payslipStatus(hasContent() ? m_payslip->status : QString()).text;
}

QString PayslipScreen::netSalaryText() const
{
    return payroll::payslipMoney(hasContent() ? m_payslip->netSalary : Money());
}

QString PayslipScreen::paidAtText() const
{
    return hasContent() ? payroll::paidAtLine(m_payslip->paidAt).value_or(QString()) : QString();
}

QVariantList PayslipScreen::salaryRowList() const
{
    QVariantList out;
    if (!hasContent())
        return out;
    for (const payroll::SalaryRow &row : payroll::salaryRows(*m_payslip))
        out.append(QVariantMap{{QStringLiteral("label"), row.label},
                               {QStringLiteral("amount"), payroll::salaryRowText(row)},
                               {QStringLiteral("color"), row.colour}});
    return out;
}

QVariantList PayslipScreen::statDotList() const
{
    if (!hasAttendanceStats())
        return {};
    const AttendanceSummary &s = *m_payslip->attendanceStats;
    const auto dot = [](const char *label, int count, QColor colour) {
        return QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("count"), QString::number(count)},
                           {QStringLiteral("color"), colour}};
    };
    return {dot("Hadir", s.present, QColor(0x10, 0xB9, 0x81)), dot("Telat", s.late, QColor(0xFF, 0x91, 0x00)),
            dot("Sakit", s.sick, QColor(0x02, 0x84, 0xC7)), dot("Izin", s.leave, QColor(0x8B, 0x5C, 0xF6)),
            dot("Absen", s.absent, QColor(0xEF, 0x44, 0x44))};
}

QString PayslipScreen::emptyText() const
{
    return QStringLiteral("Slip gaji belum tersedia\nuntuk ") + monthCaption();
}

QString PayslipScreen::printMessage() const
{
    return QStringLiteral("Menyiapkan dokumen Slip Gaji ") + monthCaption() + QStringLiteral(" (PDF/PNG)...");
}

void PayslipScreen::start()
{
    // componentComplete and a direct call from QML can both get here; the flag, set before
    // loading, lets just the first one load.
    if (m_started)
        return;
    m_started = true;
    loadPayslip();
}

void PayslipScreen::changeMonth(int delta)
{
    m_at = payroll::stepMonth(m_at, delta);
    // Announces the new month; loadPayslip then emits again with the loading state set.
    emit changed();
    loadPayslip();
}

QCoro::Task<> PayslipScreen::loadPayslip()
{
    // A copy, because m_at can change while the answer is awaited. If March is asked and the user
    // steps to April, the March answer fails the comparison below and leaves m_loading set for
    // April's load to clear.
    const payroll::MonthYear asked = m_at;
    m_loading = true;
    emit changed();
    const PayslipResult r = co_await guarded(this, m_service.getPayslip(asked.month, asked.year));
    if (!(m_at == asked))
        co_return; // another month is selected now; its own load applies
    m_loading = false;
    // These fields are replaced on failure too, so a failed read does not leave the previous
    // month's payslip under the new caption.
    m_hasPayslip = r.hasPayslip;
    m_payslip = r.payslip;
    m_loadError = r.success ? QString() : r.message;
    emit changed();
}
