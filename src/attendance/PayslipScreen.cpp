#include "PayslipScreen.h"
#include "Clock.h"

#include <QLocale>

PayslipScreen::PayslipScreen(QObject *parent) : SessionScreen(parent)
{
    const QDate today = Clock::now().date();
    m_month = today.month();
    m_year = today.year();
}

QString PayslipScreen::periodLabel() const
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return QStringLiteral("Periode ") + indonesian.standaloneMonthName(m_month, QLocale::LongFormat) + u' '
           + QString::number(m_year);
}
