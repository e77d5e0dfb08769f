// The owner screens' print sheet: which printer it offers, where the job goes, and that it
// never reports a print that did not happen.
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakePrinter.h"
#include "PrintSetupSheet.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Four lines, each ended by an LF, so splitting at LF gives five parts with an empty one at the
// end.
const QString kText = QStringLiteral("KOPI NUV\nCabang Utama\n--------------------------------\nTOTAL:  30.000\n");

QString refusedText(const QString &host)
{
    QTcpSocket s;
    s.connectToHost(host, PrinterHelper::port());
    s.waitForConnected(5000);
    return s.errorString();
}

} // namespace

// Each test stores a label and an address, loads them into a fresh sheet and starts the print. The
// outcome is read from the sheet's step and its finished signal: 1 is choosing, 2 printing, 3
// done, 4 failed. One FakePrinter serves all tests, so its connections and jobs add up. Qt Test
// runs the slots in the order declared, and nothingPrintedIsNeverASuccess expects no connection so
// far, so it has to stay before the tests that print.
class TestPrintSetupSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(printer.start()); }
    void init()
    {
        // Puts all timings back to their defaults first, so a value changed by one test cannot
        // reach the next.
        timing() = Timing{};
        timing().printerSettle = 0;
        store = std::make_unique<TestStore>();
    }
    void cleanup() { store.reset(); }

    void offeredPrinter_data();
    void offeredPrinter();
    void nothingPrintedIsNeverASuccess_data();
    void nothingPrintedIsNeverASuccess();
    void printsTheTextToTheStoredAddress();
    void refusedPortNamesTheAddress();
    void dismissedWhilePrinting();

private:
    // A null string means "not stored at all", an empty one is stored as empty. The rows tell them
    // apart: QString() is null, while "" gives an empty string that is not null.
    void stored(const QString &label, const QString &ip)
    {
        if (!label.isNull())
            PrinterHelper::saveSelectedPrinter(label);
        if (!ip.isNull())
            PrinterHelper::savePrinterIp(ip);
    }

    FakePrinter printer;
    std::unique_ptr<TestStore> store;
};

void TestPrintSetupSheet::offeredPrinter_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasPrinter");
    QTest::newRow("only an address") << QString() << "10.0.0.9" << "Printer Wi-Fi (10.0.0.9)" << true;
    QTest::newRow("label wins") << "Printer Wi-Fi (10.0.0.1)" << "10.0.0.9" << "Printer Wi-Fi (10.0.0.1)" << true;
    // An empty label counts as no choice, so the address decides as if no label had been stored.
    QTest::newRow("empty label, address") << "" << "10.0.0.9" << "Printer Wi-Fi (10.0.0.9)" << true;
    QTest::newRow("empty label alone") << "" << QString() << "Belum ada printer dipilih" << false;
    QTest::newRow("nothing") << QString() << QString() << "Belum ada printer dipilih" << false;
}

void TestPrintSetupSheet::offeredPrinter()
{
    QFETCH(QString, label);
    QFETCH(QString, ip);
    QFETCH(QString, title);
    QFETCH(bool, hasPrinter);
    stored(label, ip);
    PrintSetupSheet sheet;
    QCOMPARE(sheet.step(), 0);
    // Step 1 is checked right after this call, with no event loop in between, so the sheet must be
    // ready to choose when it returns.
    sheet.loadPrintConfigAndScan();
    QCOMPARE(sheet.step(), 1);
    QCOMPARE(sheet.title(), QStringLiteral("Pilih Printer POS"));
    QCOMPARE(sheet.printerTitle(), title);
    QCOMPARE(sheet.hasPrinter(), hasPrinter);
}

void TestPrintSetupSheet::nothingPrintedIsNeverASuccess_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("message");
    QTest::newRow("bluetooth") << "Bluetooth:RPP02N (66:22:11:00:AA:BB)" << "10.0.0.9"
                               << "Printer bluetooth hanya didukung pada perangkat Android.";
    // A label that is neither Wi-Fi nor Bluetooth must not fall back to the stored address, or the
    // receipt would come out of a printer nobody chose.
    QTest::newRow("other label") << "Printer Dapur" << "10.0.0.9" << "Belum ada printer yang dipilih.";
    QTest::newRow("none") << QString() << QString() << "Belum ada printer yang dipilih.";
    // The address written in the label is not used for connecting; without a stored one the print
    // fails.
    QTest::newRow("wifi without address") << "Printer Wi-Fi (10.0.0.1)" << QString()
                                          << "Alamat IP printer Wi-Fi belum diatur.";
}

void TestPrintSetupSheet::nothingPrintedIsNeverASuccess()
{
    QFETCH(QString, label);
    QFETCH(QString, ip);
    QFETCH(QString, message);
    stored(label, ip);
    PrintSetupSheet sheet;
    QSignalSpy finished(&sheet, &PrintSetupSheet::finished);
    sheet.loadPrintConfigAndScan();
    sheet.runPrint();
    // No waiting here: with nothing to connect to, the failure is complete when runPrint returns.
    QCOMPARE(sheet.step(), 4);
    QCOMPARE(sheet.title(), QStringLiteral("Pencetakan Gagal"));
    QCOMPARE(sheet.errorMessage(), message);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // Shows that no job was even tried, including in the rows where an address is stored.
    QCOMPARE(printer.connectionCount(), 0);
}

void TestPrintSetupSheet::printsTheTextToTheStoredAddress()
{
    // The label names another address on purpose. The job must go to the stored one, so it arrives
    // at the FakePrinter.
    stored(QStringLiteral("Printer Wi-Fi (10.9.9.9)"), printer.host());
    // Jobs of earlier tests are still in the list, so the test waits for one more than before.
    const int before = int(printer.jobs().size());
    PrintSetupSheet sheet;
    sheet.setProperty("text", kText);
    QSignalSpy finished(&sheet, &PrintSetupSheet::finished);
    sheet.loadPrintConfigAndScan();
    sheet.runPrint();
    // runPrint returns while the job is still under way; the result comes later through finished.
    QCOMPARE(sheet.step(), 2);
    QVERIFY(finished.wait(testwait::ms()));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(sheet.step(), 3);
    QVERIFY(printer.waitForJobs(before + 1));
    const EscPosDocument doc = decodeEscPos(printer.lastJob());
    // mid(0, 4) drops the empty part behind the last LF, as the decoder gives only the four
    // printed lines.
    QCOMPARE(doc.lines(), kText.split(u'\n').mid(0, 4));
    QCOMPARE(doc.count(EscPosEvent::Cut), 1);
}

void TestPrintSetupSheet::refusedPortNamesTheAddress()
{
    const QString host = FakePrinter::refusingHost();
    stored(QString(), host);
    PrintSetupSheet sheet;
    sheet.setProperty("text", kText);
    QSignalSpy finished(&sheet, &PrintSetupSheet::finished);
    sheet.loadPrintConfigAndScan();
    sheet.runPrint();
    QVERIFY(finished.wait(testwait::ms()));
    QCOMPARE(sheet.step(), 4);
    // The sheet names the address it tried and adds the system's own text as the detail.
    QCOMPARE(sheet.errorMessage(), QStringLiteral("Gagal menghubungkan ke printer Wi-Fi di IP ") + host
                                       + QStringLiteral(".\n\nDetail: ") + refusedText(host));
    // "Coba Lagi" tries the same address again.
    sheet.runPrint();
    // wait returns only on a new signal, so this proves that a second attempt really ran from the
    // failed state.
    QVERIFY(finished.wait(testwait::ms()));
    QCOMPARE(sheet.step(), 4);
}

void TestPrintSetupSheet::dismissedWhilePrinting()
{
    stored(QString(), printer.host());
    const int before = int(printer.jobs().size());
    PrintSetupSheet sheet;
    sheet.setProperty("text", kText);
    QSignalSpy finished(&sheet, &PrintSetupSheet::finished);
    sheet.loadPrintConfigAndScan();
    // Uses the task instead of runPrint so that the test can wait for the job's end, which no
    // signal announces after a dismissal. The sheet must live until then.
    auto job = sheet.runPrintTask();
    sheet.dismiss();
    QCoro::waitFor(job);
    QVERIFY(printer.waitForJobs(before + 1)); // the job still went out
    // A dismissed sheet stays silent: no finished signal, and the step remains 2 although the job
    // succeeded.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(sheet.step(), 2);
}

VELKO_TEST_MAIN(TestPrintSetupSheet)
#include "tst_printsetupsheet.moc"
