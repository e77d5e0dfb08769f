#pragma once
// The signed-in employee's own payslip, one month at a time: the month bar steps with year
// carry and no bounds; each step loads that month. When loads overlap only the answer for the
// month still selected is applied, and the spinner stays until it arrives.
#include "AttendanceService.h"
#include "PayrollRules.h"
#include "SessionScreen.h"

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

class PayslipScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(QString monthCaption READ monthCaption NOTIFY changed)
    // The payslip is shown (else the empty state, once loaded).
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString netSalaryText READ netSalaryText NOTIFY changed)
    Q_PROPERTY(QString paidAtText READ paidAtText NOTIFY changed) // empty: no line
    // [{label, amount, color}] for the breakdown card.
    Q_PROPERTY(QVariantList salaryRows READ salaryRowList NOTIFY changed)
    Q_PROPERTY(bool hasAttendanceStats READ hasAttendanceStats NOTIFY changed)
    // [{label, count, color}] for the attendance card.
    Q_PROPERTY(QVariantList statDots READ statDotList NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Why the month's read failed (empty once it answers): then neither the payslip nor "belum
    // tersedia" is shown, but that it could not be read, with "Muat Ulang".
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString printMessage READ printMessage NOTIFY changed)
public:
    explicit PayslipScreen(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    int month() const { return m_at.month; }
    int year() const { return m_at.year; }
    QString monthCaption() const { return payroll::monthCaption(m_at.month, m_at.year); }
    bool hasContent() const { return m_hasPayslip && m_payslip.has_value(); }
    QString statusLabel() const;
    QColor statusColor() const;
    QString netSalaryText() const;
    QString paidAtText() const;
    QVariantList salaryRowList() const;
    bool hasAttendanceStats() const { return hasContent() && m_payslip->attendanceStats.has_value(); }
    QVariantList statDotList() const;
    QString emptyText() const;
    QString printMessage() const;

    // The first load; the view starts it once it is complete.
    Q_INVOKABLE void start();
    Q_INVOKABLE void changeMonth(int delta);
    // "Muat Ulang": the month shown, read again.
    Q_INVOKABLE void reload() { loadPayslip(); }
    QString loadError() const { return m_loadError; }

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void changed();

private:
    QCoro::Task<> loadPayslip();

    AttendanceService m_service;
    payroll::MonthYear m_at;
    bool m_started = false;
    bool m_loading = true;
    bool m_hasPayslip = false;
    std::optional<Payslip> m_payslip;
    QString m_loadError;
};
