#pragma once
// The paired Bluetooth printers the platform reports. This desktop build has no Bluetooth
// printing: its list is always empty. Tests install a list of their own.
#include <QList>
#include <QString>
#include <optional>

#include <QCoroTask>

struct BluetoothPrinter {
    std::optional<QString> name; // may be missing
    QString address;
};

struct BluetoothScan {
    QList<BluetoothPrinter> printers;
    QString error; // not empty when the platform call failed (the list is then empty)
};

class BluetoothPrinterList
{
public:
    virtual ~BluetoothPrinterList() = default;
    virtual QCoro::Task<BluetoothScan> pairedPrinters() = 0;

    // The process-wide list: the desktop one unless another was installed.
    static BluetoothPrinterList &instance();
    // Installs `list` (not owned); nullptr goes back to the desktop list.
    static void setInstance(BluetoothPrinterList *list);
};

// Desktop: no paired printers, never an error.
class DesktopBluetoothPrinterList : public BluetoothPrinterList
{
public:
    QCoro::Task<BluetoothScan> pairedPrinters() override;
};
