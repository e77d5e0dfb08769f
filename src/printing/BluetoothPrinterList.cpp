/*
 * Holds the installed list as a bare pointer, so whoever installed it must call
 * setInstance(nullptr) before destroying it.
 */
#include "BluetoothPrinterList.h"

namespace {
BluetoothPrinterList *g_installed = nullptr;
}

BluetoothPrinterList &BluetoothPrinterList::instance()
{
    static DesktopBluetoothPrinterList desktop;
    return g_installed ? *g_installed : desktop;
}

void BluetoothPrinterList::setInstance(BluetoothPrinterList *list)
{
    g_installed = list;
}

QCoro::Task<BluetoothScan> DesktopBluetoothPrinterList::pairedPrinters()
{
    co_return BluetoothScan{};
}
