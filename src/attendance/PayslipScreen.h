#pragma once
// The signed-in employee's own payslip for the current month. Without a session given it works
// from the stored one through ApiService. Loading the payslip is not part of this version.
#include "SessionScreen.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PayslipScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString apiBase READ apiBase NOTIFY sessionChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY sessionChanged)
    Q_PROPERTY(int month READ month CONSTANT)
    Q_PROPERTY(int year READ year CONSTANT)
    // "Periode " + month name and year in Indonesian ("Periode Maret 2024").
    Q_PROPERTY(QString periodLabel READ periodLabel CONSTANT)
public:
    explicit PayslipScreen(QObject *parent = nullptr);

    QString apiBase() const { return sessionApiBase(); }
    bool signedIn() const { return sessionHasToken(); }
    int month() const { return m_month; }
    int year() const { return m_year; }
    QString periodLabel() const;

private:
    int m_month = 1;
    int m_year = 1970;
};
