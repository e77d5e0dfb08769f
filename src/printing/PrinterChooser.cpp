/*
 * Mirrors the stored printer address and label in two members; choosing or saving writes the
 * store, then one changed() signal refreshes the bound properties.
 */
#include "PrinterChooser.h"

#include "PrinterHelper.h"

PrinterChooser::PrinterChooser(QObject *parent) : QObject(parent)
{
    reload();
}

QString PrinterChooser::wifiLabel() const
{
    return PrinterLabel::wifi(m_address);
}

QString PrinterChooser::dialogInitialText() const
{
    return hasWifi() ? m_address : QStringLiteral("192.168.1.100");
}

void PrinterChooser::reload()
{
    // A missing key becomes an empty string, which hasWifi() takes as no network printer.
    m_address = PrinterHelper::getPrinterIp().value_or(QString());
    m_selected = PrinterHelper::getSelectedPrinter().value_or(QString());
    emit changed();
}

QString PrinterChooser::chooseWifi()
{
    if (!hasWifi())
        return QString();
    m_selected = wifiLabel();
    PrinterHelper::saveSelectedPrinter(m_selected);
    emit changed();
    return QStringLiteral("Printer POS diatur ke: ") + m_selected;
}

bool PrinterChooser::saveIpDialog(const QString &typed)
{
    const QString value = typed.trimmed();
    if (value.isEmpty())
        return false;
    PrinterHelper::savePrinterIp(value);
    // Built from the same trimmed value as the address, so wifiSelected() finds the labels equal
    // after reload().
    PrinterHelper::saveSelectedPrinter(PrinterLabel::wifi(value));
    reload();
    return true;
}
