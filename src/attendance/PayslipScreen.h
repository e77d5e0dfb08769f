#pragma once
// The signed-in employee's own payslip for the current month. It takes no values: the session
// comes from the store through ApiService. Loading the payslip is not part of this version.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PayslipScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString apiBase READ apiBase CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT)
    Q_PROPERTY(int month READ month CONSTANT)
    Q_PROPERTY(int year READ year CONSTANT)
    // "Periode " + month name and year in Indonesian ("Periode Maret 2024").
    Q_PROPERTY(QString periodLabel READ periodLabel CONSTANT)
public:
    explicit PayslipScreen(QObject *parent = nullptr);

    QString apiBase() const { return m_apiBase; }
    bool signedIn() const { return m_signedIn; }
    int month() const { return m_month; }
    int year() const { return m_year; }
    QString periodLabel() const;

private:
    QString m_apiBase;
    bool m_signedIn = false;
    int m_month = 1;
    int m_year = 1970;
};
