/*
 * Runs the receipt print sheet, from finding a printer to the printed or failed result. open()
 * clears the sheet and starts a new opening; loadPrinterAndScan, called after it, reads the stored
 * choice, scans for paired devices and moves to Choosing. The cards and the address dialog change
 * the selected label, and runPrint uses the form of that label to pick Wi-Fi or Bluetooth. Both
 * tasks note the opening they began in and check it after waiting, so a late result does not land
 * in a later one.
 */
#include "PrintWorkflowSheet.h"

#include <QDebug>
#include <QVariantMap>

#include <QCoroTimer>

#include <chrono>

#include "Guarded.h"
#include "core/Logging.h"

namespace {
// Only prefills the address dialog; it becomes the printer's address once the cashier saves it
// there.
const QString kDefaultAddress = QStringLiteral("192.168.1.100");
}

namespace {
QString shownName(const BluetoothPrinter &p)
{
    return p.name.value_or(QStringLiteral("Bluetooth Printer"));
}
} // namespace

PrintWorkflowSheet::PrintWorkflowSheet(QObject *parent)
    : QObject(parent),
      m_paired({{"name", [](const BluetoothPrinter &p) { return shownName(p); }},
                {"address", [](const BluetoothPrinter &p) { return p.address; }},
                {"label", [](const BluetoothPrinter &p) { return PrinterLabel::bluetooth(p.name, p.address); }},
                {"selected",
                 [this](const BluetoothPrinter &p) {
                     // Worked out from m_selected rather than stored in the row, which is why
                     // setSelected refreshes the list after changing it.
                     return PrinterLabel::bluetooth(p.name, p.address) == m_selected;
                 }}},
               this)
{
}

QString PrintWorkflowSheet::title() const
{
    switch (m_step) {
    case Searching: return QStringLiteral("Mencari Printer...");
    case Choosing: return QStringLiteral("Pilih Printer POS");
    case Printing: return QStringLiteral("Sedang Mencetak...");
    case Done: return QStringLiteral("Pencetakan Berhasil");
    case Failed: return QStringLiteral("Pencetakan Gagal");
    }
    // With no default in the switch, a compiler that checks enum switches can point out a step
    // added without a title.
    return QString();
}

void PrintWorkflowSheet::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void PrintWorkflowSheet::setLogoBytes(const QByteArray &bytes)
{
    if (bytes == m_logoBytes)
        return;
    m_logoBytes = bytes;
    emit logoBytesChanged();
}

void PrintWorkflowSheet::setHistoryStyle(bool on)
{
    if (on == m_historyStyle)
        return;
    m_historyStyle = on;
    emit changed();
}

void PrintWorkflowSheet::setScanDelayMs(int ms)
{
    if (ms == m_scanDelayMs)
        return;
    m_scanDelayMs = ms;
    emit changed();
}

QString PrintWorkflowSheet::wifiCardTitle() const
{
    return hasAddress() ? PrinterLabel::wifi(m_address) : QStringLiteral("Atur IP Printer Wi-Fi");
}

QString PrintWorkflowSheet::wifiCardSubtitle() const
{
    return hasAddress() ? QStringLiteral("Hubungkan via TCP Socket Port 9100")
                        : QStringLiteral("Ketuk untuk mengatur alamat IP printer Wi-Fi");
}

QString PrintWorkflowSheet::printingMessage() const
{
    return QStringLiteral("Mengirim data struk ke ") + m_selected + QStringLiteral("...");
}

QString PrintWorkflowSheet::dialogInitialText() const
{
    return hasAddress() ? m_address : kDefaultAddress;
}

void PrintWorkflowSheet::setStep(Step s)
{
    m_step = s;
    emit changed();
}

// Does not emit changed(): callers do so once they have finished their other updates.
void PrintWorkflowSheet::setSelected(const QString &label)
{
    m_selected = label;
    m_paired.refresh();
}

void PrintWorkflowSheet::fail(const QString &message)
{
    m_error = message;
    setStep(Failed);
}

// Must come before loadPrinterAndScan, which takes the newest opening as its own. Choices of the
// previous opening are dropped, while the text and logo set by the caller stay.
void PrintWorkflowSheet::open()
{
    m_openings.start();
    m_shown = true;
    m_step = Searching;
    m_selected.clear();
    m_address.clear();
    m_error.clear();
    m_paired.clear();
    emit changed();
}

// Only hides the sheet: a print under way is not stopped, and the step and choice stay until the
// next open().
void PrintWorkflowSheet::close()
{
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

void PrintWorkflowSheet::loadPrinterAndScan()
{
    loadPrinterAndScanTask();
}

QCoro::Task<> PrintWorkflowSheet::loadPrinterAndScanTask()
{
    const auto opening = m_openings.newest();
    // The settings wait in locals until the opening has been checked, so a scan that ends late
    // cannot overwrite the choice made in a newer opening.
    const QString address = PrinterHelper::getPrinterIp().value_or(QString());
    const QString stored = PrinterHelper::getSelectedPrinter().value_or(QString());

    BluetoothScan scan = co_await guarded(this, BluetoothPrinterList::instance().pairedPrinters());
    // A failed scan is only logged and counts as no paired printers, so the sheet still reaches
    // Choosing and Wi-Fi remains usable.
    if (!scan.error.isEmpty()) {
        qCDebug(lcPrinting).noquote() << "Gagal memindai bluetooth: " + scan.error;
        scan.printers.clear();
    }
    // The delay comes on top of the scan's own time: with 300 the sheet searches for at least 300
    // ms after the scan answers. A negative setting counts as 0.
    co_await guarded(this, QCoro::sleepFor(std::chrono::milliseconds(qMax(0, m_scanDelayMs))));
    if (!current(opening))
        co_return;

    m_address = address;
    // A stored choice wins over the Wi-Fi address. It is settled before the list is filled, since
    // each row compares its own label with m_selected.
    if (!stored.isEmpty())
        m_selected = stored;
    else if (!address.isEmpty())
        m_selected = PrinterLabel::wifi(address);
    else
        m_selected.clear();
    m_paired.reset(scan.printers);
    setStep(Choosing);
}

void PrintWorkflowSheet::runPrint()
{
    runPrintTask();
}

QCoro::Task<> PrintWorkflowSheet::runPrintTask()
{
    // No buttons are offered while a job runs; this keeps it so for any caller.
    if (m_shown && m_step == Printing)
        co_return;
    const auto opening = m_openings.newest();
    // A job started while the sheet is not shown still prints, but does not move the step to
    // Printing.
    if (m_shown) {
        m_error.clear();
        setStep(Printing);
    }
    // Label, address, logo and text are all copied before the first wait. The cards, the dialog
    // and the setters can change the members meanwhile, and the job and its failure message must
    // keep to what it started with.
    const QString label = m_selected;
    const QString address = m_address;
    // The caller's logo as it is when the job starts.
    const QByteArray logo = m_logoBytes;
    const QString text = m_text;

    if (PrinterLabel::isWifi(label)) {
        // A Wi-Fi label can be present without an address, because the two are stored separately.
        if (address.isEmpty()) {
            if (current(opening))
                fail(QStringLiteral("Alamat IP printer Wi-Fi belum diatur.\n\n"
                                    "Ketuk \"Ubah IP\" untuk memasukkan alamat printer."));
            co_return;
        }
        const PrintResult r = co_await guarded(this, PrinterHelper::printToWifi(address, text, logo));
        if (!current(opening))
            co_return;
        if (r.ok)
            setStep(Done);
        else
            fail(QStringLiteral("Gagal menghubungkan ke printer Wi-Fi di IP ") + address
                 + QStringLiteral(".\n\nDetail: ") + r.error
                 + QStringLiteral("\n\nPastikan HP dan printer terhubung ke Wi-Fi yang sama."));
        co_return;
    }

    if (PrinterLabel::isBluetooth(label)) {
        PrintResult r;
        // A label that yields no device address becomes a failed result instead of returning here,
        // so it takes the same opening check and failure message as a print that went wrong.
        if (const auto device = PrinterLabel::bluetoothAddress(label)) {
            r = co_await guarded(this, PrinterHelper::printToBluetooth(*device, text, logo));
        } else {
            r = PrintResult::raised(QStringLiteral("Format alamat MAC printer tidak valid."));
        }
        if (!current(opening))
            co_return;
        if (r.ok)
            setStep(Done);
        else
            fail(QStringLiteral("Gagal menghubungkan ke printer Bluetooth.\n\nDetail: ") + r.error
                 + QStringLiteral("\n\nPastikan Bluetooth perangkat aktif dan printer dinyalakan."));
        co_return;
    }

    // A label of no known form names no printer: never report a receipt as printed.
    if (current(opening))
        fail(QStringLiteral("Belum ada printer yang dipilih.\n\n"
                            "Pilih printer Wi-Fi atau Bluetooth, lalu coba lagi."));
}

void PrintWorkflowSheet::tapWifiCard()
{
    // Without an address there is nothing to select, so the tap asks for one and leaves the stored
    // choice alone.
    if (!hasAddress()) {
        showIpDialog();
        return;
    }
    setSelected(PrinterLabel::wifi(m_address));
    PrinterHelper::saveSelectedPrinter(m_selected);
    emit changed();
}

void PrintWorkflowSheet::tapBluetoothPrinter(int index)
{
    // The index comes from the view, so one outside the current list is ignored.
    if (index < 0 || index >= m_paired.count())
        return;
    const BluetoothPrinter &p = m_paired.at(index);
    // The label is complete before setSelected refreshes the list, so `p` is not read after the
    // refresh.
    setSelected(PrinterLabel::bluetooth(p.name, p.address));
    PrinterHelper::saveSelectedPrinter(m_selected);
    emit changed();
}

void PrintWorkflowSheet::showIpDialog()
{
    emit ipDialogRequested();
}

void PrintWorkflowSheet::saveIpDialog(const QString &typed)
{
    const QString value = typed.trimmed();
    if (value.isEmpty())
        return;
    // Stored even if the sheet was closed while the dialog was open; only the sheet's own state is
    // skipped then.
    PrinterHelper::savePrinterIp(value);
    if (!m_shown)
        return;
    // The choice holds for this sheet only: "selected_printer" changes when a card is tapped.
    m_address = value;
    setSelected(PrinterLabel::wifi(value));
    // A new address lifts the sheet out of Failed so that printing can be tried again; other steps
    // stay. The step is set directly because the changed() below covers address, choice and step
    // together.
    if (m_step == Failed)
        m_step = Choosing;
    emit changed();
}
