/*
 * Takes a print sheet through its numbered steps. Component completion reads the stored printer
 * and address and moves it from step 0 to 1; runPrint then enters step 2 and ends in 3, or in 4
 * through fail(). The job token taken at the start is compared after the network call, so the
 * outcome of a job that is no longer current changes no step and emits no signal.
 */
#include "PrintSetupSheet.h"
#include "Guarded.h"
#include "PrinterHelper.h"

PrintSetupSheet::PrintSetupSheet(QObject *parent) : QObject(parent) {}

QString PrintSetupSheet::title() const
{
    switch (m_step) {
    case 0: return QStringLiteral("Mencari Printer...");
    case 1: return QStringLiteral("Pilih Printer POS");
    case 2: return QStringLiteral("Sedang Mencetak...");
    case 3: return QStringLiteral("Pencetakan Berhasil");
    default: return QStringLiteral("Pencetakan Gagal");
    }
}

void PrintSetupSheet::loadPrintConfigAndScan()
{
    // Both settings are needed: the stored label decides the kind of printer, while a Wi-Fi print
    // connects to this address. The label is built from the address only when none is stored.
    m_address = PrinterHelper::getPrinterIp().value_or(QString()).trimmed();
    const QString stored = PrinterHelper::getSelectedPrinter().value_or(QString());
    if (!stored.isEmpty())
        m_chosen = stored;
    else if (!m_address.isEmpty())
        m_chosen = PrinterLabel::wifi(m_address);
    else
        m_chosen.clear();
    m_step = 1;
    emit changed();
}

void PrintSetupSheet::runPrint()
{
    runPrintTask();
}

QCoro::Task<> PrintSetupSheet::runPrintTask()
{
    // Step 0 has no settings yet and step 2 is already printing. Steps 1, 3 and 4 pass, so a
    // receipt can be printed again after success or failure.
    if (m_step == 0 || m_step == 2)
        co_return;
    co_await print();
}

void PrintSetupSheet::fail(const QString &message)
{
    m_step = 4;
    m_error = message;
    emit changed();
    emit finished(false);
}

QCoro::Task<void> PrintSetupSheet::print()
{
    const auto job = m_jobs.start();
    m_step = 2;
    m_error.clear();
    emit changed();
    // Only a network printer can be reached from this build; anything else is said plainly.
    if (PrinterLabel::isBluetooth(m_chosen)) {
        fail(QStringLiteral("Printer bluetooth hanya didukung pada perangkat Android."));
        co_return;
    }
    if (!PrinterLabel::isWifi(m_chosen)) {
        fail(QStringLiteral("Belum ada printer yang dipilih."));
        co_return;
    }
    if (m_address.isEmpty()) {
        fail(QStringLiteral("Alamat IP printer Wi-Fi belum diatur."));
        co_return;
    }
    // Copied because the settings can be read again while the print is awaited; the failure
    // message must name the address that was tried.
    const QString address = m_address;
    const PrintResult r = co_await guarded(this, PrinterHelper::printToWifi(address, m_text, m_logoBytes));
    if (!m_jobs.isCurrent(job))
        co_return;
    if (r.ok) {
        m_step = 3;
        emit changed();
        emit finished(true);
        co_return;
    }
    fail(QStringLiteral("Gagal menghubungkan ke printer Wi-Fi di IP ") + address + QStringLiteral(".\n\nDetail: ")
         + r.error);
}
