// The print sheet's rules, driven without its view: start selection, the job's outcomes, the
// address dialog and the Bluetooth list; and the printer chooser's choice and dialog.
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakePrinter.h"
#include "PrintWorkflowSheet.h"
#include "PrinterChooser.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <QCoroTask>

namespace {

// A row's role read by name, as a view reads it.
QVariant role(const QAbstractItemModel *model, int row, const QByteArray &name)
{
    // The -1 default matters: without it an unknown role name would become 0, which is
    // Qt::DisplayRole, and the view's mistake could pass for a real value.
    return model->data(model->index(row, 0), model->roleNames().key(name, -1));
}

// The tests write these two keys directly and expect the sheet and the chooser to read and write
// the same ones. The address and the chosen label are separate entries, and several tests set just
// one of them.
const QString kStoredIp = QStringLiteral("printer_wifi_ip");
const QString kStoredLabel = QStringLiteral("selected_printer");

// The whole message is spelled out so that tests compare every word, with the address and the
// socket's own error text as the variable parts.
QString wifiFailure(const QString &address, const QString &detail)
{
    return QStringLiteral("Gagal menghubungkan ke printer Wi-Fi di IP ") + address
         + QStringLiteral(".\n\nDetail: ") + detail
         + QStringLiteral("\n\nPastikan HP dan printer terhubung ke Wi-Fi yang sama.");
}

QString bluetoothFailure(const QString &detail)
{
    return QStringLiteral("Gagal menghubungkan ke printer Bluetooth.\n\nDetail: ") + detail
         + QStringLiteral("\n\nPastikan Bluetooth perangkat aktif dan printer dinyalakan.");
}

// Makes its own connection to the same host and port and returns the error Qt reports for it. The
// expected detail then matches the platform's wording instead of a fixed string. Blocks for up to
// five seconds.
QString refusedText(const QString &host)
{
    QTcpSocket s;
    s.connectToHost(host, PrinterHelper::port());
    s.waitForConnected(5000);
    return s.errorString();
}

// A small solid black picture, encoded in memory. The buffer writes into the local array, so it
// has to be open before the image is saved.
QByteArray logoPng()
{
    QImage img(16, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

// Each test fills the store first, then opens a sheet or builds a chooser that reads it, and
// finally checks both the object's state and what was written back. Printing goes over a real
// socket to a fake printer; paired devices come from a fake list.
class TestPrintWorkflowSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestStore> m_store;

    // The first dereference goes through the pointer, the second through TestStore to its
    // LocalStore. Valid only between init() and cleanup().
    LocalStore &store() { return **m_store; }

    // A sheet opened and scanned, as a view does when it is first shown.
    std::unique_ptr<PrintWorkflowSheet> openedSheet(const QString &text = QStringLiteral("Struk\n"))
    {
        // Whatever the scan should find has to be stored or faked before this call, because the
        // scan has already finished when it returns. The sheet comes back on the heap so that a
        // test can destroy it in the middle of a job or replace it.
        auto sheet = std::make_unique<PrintWorkflowSheet>();
        sheet->setScanDelayMs(0);
        sheet->setText(text);
        sheet->open();
        QCoro::waitFor(sheet->loadPrinterAndScanTask());
        return sheet;
    }

private slots:
    void initTestCase()
    {
        // timing() is shared by the whole process, so setting it once here shortens the pauses for
        // every test that prints.
        timing().printerChunkPause = 1;
        timing().printerSettle = 1;
    }
    // A new store for each test, and for each data row, keeps one case's address or label from
    // deciding the next one's selection.
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void opensSearching()
    {
        // No scan is started here, so the sheet has to stay in its first step, with nothing to
        // print to.
        PrintWorkflowSheet sheet;
        sheet.open();
        QCOMPARE(sheet.step(), int(PrintWorkflowSheet::Searching));
        QCOMPARE(sheet.title(), QStringLiteral("Mencari Printer..."));
        QVERIFY(!sheet.canStart());
    }

    void startSelection_data()
    {
        QTest::addColumn<QString>("ip");        // "<none>": not stored
        QTest::addColumn<QString>("label");     // "<none>": not stored
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("wifiSelected");
        QTest::addColumn<int>("selectedDevice"); // index of the marked Bluetooth card, -1 none
        // The marker keeps "never stored" apart from "stored but empty", which an empty string
        // alone could not do. The third row depends on that difference.
        const QString none = QStringLiteral("<none>");
        QTest::newRow("nothing stored") << none << none << "" << false << -1;
        QTest::newRow("address only: Wi-Fi chosen") << "192.168.1.87" << none << "Printer Wi-Fi (192.168.1.87)" << true << -1;
        QTest::newRow("empty label counts as none") << "192.168.1.87" << "" << "Printer Wi-Fi (192.168.1.87)" << true << -1;
        QTest::newRow("stored label wins") << "192.168.1.87" << "Printer Wi-Fi (10.0.0.1)" << "Printer Wi-Fi (10.0.0.1)" << true << -1;
        // This label equals the one built for the second paired device, so the card at index 1 is
        // marked, and the stored Wi-Fi address does not compete with it.
        QTest::newRow("listed Bluetooth device marked") << "192.168.1.87" << "Bluetooth:RPP02N (66:22:A1:B2:C3:D4)"
                                                        << "Bluetooth:RPP02N (66:22:A1:B2:C3:D4)" << false << 1;
        // A printer missing from the scan stays chosen, so printing can still be started although
        // no card carries the mark.
        QTest::newRow("unlisted Bluetooth label kept") << none << "Bluetooth:Kasir (00:11:22:33:44:55)"
                                                       << "Bluetooth:Kasir (00:11:22:33:44:55)" << false << -1;
    }
    void startSelection()
    {
        QFETCH(QString, ip);
        QFETCH(QString, label);
        QFETCH(QString, selected);
        QFETCH(bool, wifiSelected);
        QFETCH(int, selectedDevice);
        if (ip != QLatin1String("<none>"))
            store().setString(kStoredIp, ip);
        if (label != QLatin1String("<none>"))
            store().setString(kStoredLabel, label);
        // The fake is not handed to the sheet; it works by existing, so it has to be created
        // before the scan and live through it. The first device has no name, which exercises the
        // fallback texts.
        FakeBluetoothPrinters paired({{std::nullopt, QStringLiteral("AA:BB:CC:DD:EE:FF")},
                                      {QStringLiteral("RPP02N"), QStringLiteral("66:22:A1:B2:C3:D4")}});

        auto sheet = openedSheet();
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Choosing));
        QCOMPARE(sheet->title(), QStringLiteral("Pilih Printer POS"));
        QCOMPARE(sheet->selectedLabel(), selected);
        // Whether printing can start follows from having a label at all, not from the label
        // matching a listed card.
        QCOMPARE(sheet->canStart(), !selected.isEmpty());
        QCOMPARE(sheet->wifiSelected(), wifiSelected);

        QAbstractItemModel *cards = sheet->pairedPrinters();
        QCOMPARE(cards->rowCount(), 2);
        QCOMPARE(sheet->pairedPrinters()->count(), 2);
        QCOMPARE(role(cards, 0, "name").toString(), QStringLiteral("Bluetooth Printer"));
        QCOMPARE(role(cards, 0, "address").toString(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        // The fallback differs by place: the card shows "Bluetooth Printer", while the label uses
        // just "Printer" after its "Bluetooth:" prefix.
        QCOMPARE(role(cards, 0, "label").toString(), QStringLiteral("Bluetooth:Printer (AA:BB:CC:DD:EE:FF)"));
        QCOMPARE(role(cards, 1, "name").toString(), QStringLiteral("RPP02N"));
        // With -1 no index matches, so the loop then demands that both cards are unmarked.
        for (int i = 0; i < cards->rowCount(); ++i)
            QCOMPARE(role(cards, i, "selected").toBool(), i == selectedDevice);
    }

    void wifiCardTexts()
    {
        auto sheet = openedSheet();
        QCOMPARE(sheet->wifiCardTitle(), QStringLiteral("Atur IP Printer Wi-Fi"));
        QCOMPARE(sheet->wifiCardSubtitle(), QStringLiteral("Ketuk untuk mengatur alamat IP printer Wi-Fi"));
        QCOMPARE(sheet->dialogInitialText(), QStringLiteral("192.168.1.100"));
        store().setString(kStoredIp, QStringLiteral("10.1.1.9"));
        // The new sheet is needed because the address is stored after the first one was scanned.
        // Assigning it destroys the first sheet.
        sheet = openedSheet();
        QCOMPARE(sheet->wifiCardTitle(), QStringLiteral("Printer Wi-Fi (10.1.1.9)"));
        QCOMPARE(sheet->wifiCardSubtitle(), QStringLiteral("Hubungkan via TCP Socket Port 9100"));
        QCOMPARE(sheet->dialogInitialText(), QStringLiteral("10.1.1.9"));
    }

    void failedBluetoothScanLeavesEmptyList()
    {
        // The list holds a device and the second argument makes the scan fail anyway, so an empty
        // result shows that the failure won.
        FakeBluetoothPrinters failing({{QStringLiteral("X"), QStringLiteral("11:22")}}, QStringLiteral("adapter mati"));
        // Has to be announced before the scan runs. Qt Test also fails the test if the message
        // does not arrive, so this checks the logging too.
        QTest::ignoreMessage(QtDebugMsg, "Gagal memindai bluetooth: adapter mati");
        auto sheet = openedSheet();
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Choosing));
        QCOMPARE(sheet->pairedPrinters()->count(), 0);
        QVERIFY(sheet->showBluetoothEmpty());
    }

    void bluetoothSectionByStyle_data()
    {
        // The caption disappears only in history style with no device; the empty card appears only
        // in point of sale style with no device.
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<bool>("emptyCard");
        QTest::newRow("point of sale, none paired") << false << false << true << true;
        QTest::newRow("point of sale, one paired") << false << true << true << false;
        QTest::newRow("history, none paired: nothing below Wi-Fi") << true << false << false << false;
        QTest::newRow("history, one paired") << true << true << true << false;
    }
    void bluetoothSectionByStyle()
    {
        QFETCH(bool, history);
        QFETCH(bool, withDevice);
        QFETCH(bool, caption);
        QFETCH(bool, emptyCard);
        // Both branches name the list type because the conditional operator cannot deduce one from
        // bare braces.
        FakeBluetoothPrinters paired(withDevice ? QList<BluetoothPrinter>{{QStringLiteral("P"), QStringLiteral("1:2")}}
                                                : QList<BluetoothPrinter>{});
        // Built by hand instead of through openedSheet(), so that the style is set before the
        // sheet opens.
        PrintWorkflowSheet sheet;
        sheet.setScanDelayMs(0);
        sheet.setHistoryStyle(history);
        sheet.open();
        QCoro::waitFor(sheet.loadPrinterAndScanTask());
        QCOMPARE(sheet.showBluetoothCaption(), caption);
        QCOMPARE(sheet.showBluetoothEmpty(), emptyCard);
    }

    void successfulJob()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        // Only the host is stored. The port comes from the printing code, so the fake has to be
        // listening on the port that code uses.
        store().setString(kStoredIp, printer.host());
        auto sheet = openedSheet(QStringLiteral("Halo\n"));
        // The logo is read when the job starts, not when the sheet opened.
        sheet->setLogoBytes(logoPng());

        // The task runs at once up to its first suspension, so the Printing step and its message
        // can be checked before the event loop turns. waitFor() below then lets the job go on.
        auto job = sheet->runPrintTask();
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Printing));
        QCOMPARE(sheet->title(), QStringLiteral("Sedang Mencetak..."));
        QCOMPARE(sheet->printingMessage(),
                 QStringLiteral("Mengirim data struk ke Printer Wi-Fi (") + printer.host() + QStringLiteral(")..."));
        QCoro::waitFor(job);

        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Done));
        QCOMPARE(sheet->title(), QStringLiteral("Pencetakan Berhasil"));
        // The sheet being done means its side has finished sending. Waiting for the fake to have
        // received the job comes before decoding it.
        QVERIFY(printer.waitForJobs(1));
        const EscPosDocument doc = decodeEscPos(printer.lastJob());
        // The one raster image can only be the logo, which was set after the scan, so this also
        // proves when the logo is read.
        QCOMPARE(doc.count(EscPosEvent::Raster), 1);
        QVERIFY(doc.lines().contains(QStringLiteral("Halo")));
    }

    void refusedJobThenChangeAddressAndRetry()
    {
        const QString refusing = FakePrinter::refusingHost();
        store().setString(kStoredIp, refusing);
        // Stored as well as the address, so that the check after the dialog can tell a label left
        // alone from one rewritten with the new address.
        store().setString(kStoredLabel, QStringLiteral("Printer Wi-Fi (") + refusing + u')');
        auto sheet = openedSheet();

        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Failed));
        QCOMPARE(sheet->title(), QStringLiteral("Pencetakan Gagal"));
        QVERIFY(sheet->failed());
        QCOMPARE(sheet->errorMessage(), wifiFailure(refusing, refusedText(refusing)));

        // "Coba Lagi" runs one more job and fails the same way.
        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Failed));

        // "Ubah IP": a working address brings back step 1 with the network printer chosen.
        FakePrinter printer;
        QVERIFY(printer.start());
        // The spy has to be connected before the request, since it records only the signals sent
        // after its creation.
        QSignalSpy dialog(sheet.get(), &PrintWorkflowSheet::ipDialogRequested);
        sheet->showIpDialog();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(sheet->dialogInitialText(), refusing);
        // The surrounding spaces must be trimmed: the checks below expect the bare host both in
        // the label and in the store.
        sheet->saveIpDialog(QStringLiteral("  ") + printer.host() + QStringLiteral(" "));
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Choosing));
        // The sheet's own selection moves to the new address, while the stored label still names
        // the refusing host. The next job follows the sheet's selection.
        QCOMPARE(sheet->selectedLabel(), PrinterLabel::wifi(printer.host()));
        QCOMPARE(store().getString(kStoredIp), printer.host());
        // The dialog does not change the stored choice.
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Printer Wi-Fi (") + refusing + u')');

        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Done));
        // The text left by the two failed attempts must not survive a successful job.
        QVERIFY(sheet->errorMessage().isEmpty());
        QVERIFY(printer.waitForJobs(1));
    }

    void bluetoothLabels_data()
    {
        // Both rows run on a desktop. The one without an address gets the format error and not the
        // platform one, so the address is checked before the platform.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("detail");
        QTest::newRow("desktop refuses Bluetooth") << "Bluetooth:RPP02N (66:22:A1:B2:C3:D4)"
                                                   << "Exception: Printer bluetooth hanya didukung pada perangkat Android.";
        QTest::newRow("no address in the label") << "Bluetooth:RPP02N"
                                                 << "Exception: Format alamat MAC printer tidak valid.";
    }
    void bluetoothLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, detail);
        // No paired device is faked here; the stored label alone is enough to choose the printer
        // and start the job.
        store().setString(kStoredLabel, label);
        auto sheet = openedSheet();
        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Failed));
        QCOMPARE(sheet->errorMessage(), bluetoothFailure(detail));
    }

    // Neither a network nor a Bluetooth choice: never "printed" without printing.
    void unknownLabelFailsWithoutPrinting()
    {
        // A working printer with its address stored is what gives the last check its meaning: a
        // job wrongly falling back to Wi-Fi would connect here and be counted.
        FakePrinter printer;
        QVERIFY(printer.start());
        store().setString(kStoredIp, printer.host());
        store().setString(kStoredLabel, QStringLiteral("Kasir Depan"));
        auto sheet = openedSheet();
        // The start button accepts any label, so it is the job itself that has to turn this one
        // down.
        QVERIFY(sheet->canStart());
        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Failed));
        QVERIFY(sheet->errorMessage().startsWith(QStringLiteral("Belum ada printer yang dipilih.")));
        QCoreApplication::processEvents(); // the job is over: a connection it made would be taken now
        QCOMPARE(printer.connectionCount(), 0);
    }

    void wifiLabelWithoutAddressFails()
    {
        // The label contains an address, but the address entry is absent. The job has to take the
        // address from that entry and not parse it out of the label.
        store().setString(kStoredLabel, QStringLiteral("Printer Wi-Fi (192.168.1.20)"));
        auto sheet = openedSheet();
        QVERIFY(sheet->canStart());
        QCoro::waitFor(sheet->runPrintTask());
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Failed));
        QVERIFY(sheet->errorMessage().startsWith(QStringLiteral("Alamat IP printer Wi-Fi belum diatur.")));
        // "Ubah IP" recovers.
        sheet->saveIpDialog(QStringLiteral("192.168.1.20"));
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Choosing));
    }

    void closedDuringPrintingDropsTheOutcome()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        store().setString(kStoredIp, printer.host());
        auto sheet = openedSheet();
        // Held in a variable so that the test can still wait for the job after closing the sheet.
        auto job = sheet->runPrintTask();
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Printing));
        sheet->close();
        QCoro::waitFor(job);
        // The job ran to its end; the sheet shows nothing of it.
        QVERIFY(printer.waitForJobs(1));
        // Still Printing: closing neither stops the job nor resets the step, and the job's result
        // must not move it to Done.
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Printing));
    }

    void destroyedDuringPrintingIsSafe()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        store().setString(kStoredIp, printer.host());
        auto sheet = openedSheet();
        // Here the test holds no task, so nothing but the job itself keeps it going once the sheet
        // is destroyed. The receipt still has to reach the printer.
        sheet->runPrint();
        sheet.reset();
        QVERIFY(printer.waitForJobs(1));
    }

    void destroyedDuringTheScanIsSafe()
    {
        store().setString(kStoredIp, QStringLiteral("10.0.0.2"));
        auto sheet = std::make_unique<PrintWorkflowSheet>();
        // Long enough for the sheet to be destroyed while the scan is still in its pause; with
        // zero delay the order would be less certain.
        sheet->setScanDelayMs(50);
        sheet->open();
        // The task object outlives the sheet, which lets the test see that the scan finishes
        // instead of hanging.
        auto scan = sheet->loadPrinterAndScanTask();
        sheet.reset();
        // The scan's pause ends with nobody to resume into; the task unwinds (ASan watches).
        QTRY_VERIFY(scan.isReady());
    }

    void anEarlierOpeningsScanIsDropped()
    {
        store().setString(kStoredIp, QStringLiteral("10.0.0.2"));
        FakeBluetoothPrinters paired;
        PrintWorkflowSheet sheet;
        sheet.setScanDelayMs(0);
        sheet.open();
        bool firstDone = false;
        // Not waited for, because the sheet has to be reopened while this scan is pending. The
        // callback only records that the scan ended.
        QCoro::connect(sheet.loadPrinterAndScanTask(), this, [&] { firstDone = true; });
        // Reopened before the first scan ended: only the newest opening shows its result.
        sheet.open();
        // A different address for each opening makes it visible in the final label which scan was
        // used.
        store().setString(kStoredIp, QStringLiteral("10.0.0.3"));
        // The second scan answers only once the first has been seen to end: a timed one could
        // end in the same pass of the event loop on a busy machine.
        paired.hold();
        auto second = sheet.loadPrinterAndScanTask();
        QTRY_VERIFY(firstDone);
        // The first scan has ended and the second is held back. Any step but Searching would mean
        // that the outdated scan had changed the sheet.
        QCOMPARE(sheet.step(), int(PrintWorkflowSheet::Searching));
        paired.release();
        QCoro::waitFor(second);
        QCOMPARE(sheet.step(), int(PrintWorkflowSheet::Choosing));
        QCOMPARE(sheet.selectedLabel(), QStringLiteral("Printer Wi-Fi (10.0.0.3)"));
    }

    void reopeningStartsAfresh()
    {
        store().setString(kStoredIp, QStringLiteral("10.0.0.2"));
        auto sheet = openedSheet();
        QCOMPARE(sheet->selectedLabel(), QStringLiteral("Printer Wi-Fi (10.0.0.2)"));
        sheet->close();
        // Changed while the sheet is closed, so a selection kept from the first opening would show
        // the old Wi-Fi label.
        store().setString(kStoredLabel, QStringLiteral("Bluetooth:X (1:2)"));
        sheet->open();
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Searching));
        // Opening clears the old selection at once; the stored one appears only after the new
        // scan.
        QVERIFY(sheet->selectedLabel().isEmpty());
        QCoro::waitFor(sheet->loadPrinterAndScanTask());
        QCOMPARE(sheet->selectedLabel(), QStringLiteral("Bluetooth:X (1:2)"));
    }

    void cardTaps()
    {
        FakeBluetoothPrinters paired({{QStringLiteral("RPP02N"), QStringLiteral("66:22")}});
        auto sheet = openedSheet();
        QSignalSpy dialog(sheet.get(), &PrintWorkflowSheet::ipDialogRequested);
        // Both spies are made after the scan, so the signals from first filling the list are not
        // counted.
        QSignalSpy rowsRead(sheet->pairedPrinters(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(sheet->pairedPrinters(), &QAbstractItemModel::modelReset);

        // Without an address the Wi-Fi card asks for the dialog and selects nothing.
        sheet->tapWifiCard();
        QCOMPARE(dialog.count(), 1);
        QVERIFY(!sheet->canStart());

        sheet->tapBluetoothPrinter(0);
        QCOMPARE(sheet->selectedLabel(), QStringLiteral("Bluetooth:RPP02N (66:22)"));
        // The card's mark follows the choice without rebuilding the list.
        QVERIFY(role(sheet->pairedPrinters(), 0, "selected").toBool());
        QVERIFY(!rowsRead.isEmpty());
        QCOMPARE(reset.count(), 0);
        // A tap stores the choice immediately, without waiting for a print job.
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Bluetooth:RPP02N (66:22)"));
        sheet->tapBluetoothPrinter(5); // no such card
        QCOMPARE(sheet->selectedLabel(), QStringLiteral("Bluetooth:RPP02N (66:22)"));

        // An empty address saves nothing.
        sheet->saveIpDialog(QStringLiteral("   "));
        // nullopt means that the key was never written, which is stricter than finding an empty
        // address.
        QCOMPARE(store().getString(kStoredIp), std::nullopt);

        sheet->saveIpDialog(QStringLiteral("10.0.0.5"));
        // The same tap as at the start, but now an address exists: the dialog count stays at 1 and
        // the Wi-Fi label is selected and stored.
        sheet->tapWifiCard();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Printer Wi-Fi (10.0.0.5)"));
        QVERIFY(sheet->wifiSelected());
        // Only one choice can be marked, so selecting Wi-Fi has to take the mark off the Bluetooth
        // card.
        QVERIFY(!role(sheet->pairedPrinters(), 0, "selected").toBool());
    }

    void chooserShowsStoredChoice()
    {
        PrinterChooser empty;
        QVERIFY(!empty.hasWifi());
        QCOMPARE(empty.dialogInitialText(), QStringLiteral("192.168.1.100"));

        store().setString(kStoredIp, QStringLiteral("192.168.1.31"));
        store().setString(kStoredLabel, QStringLiteral("Printer Wi-Fi (192.168.1.31)"));
        // A second chooser, because the first was built while the store was empty.
        PrinterChooser chooser;
        QVERIFY(chooser.hasWifi());
        QCOMPARE(chooser.wifiLabel(), QStringLiteral("Printer Wi-Fi (192.168.1.31)"));
        QVERIFY(chooser.wifiSelected());

        store().setString(kStoredLabel, QStringLiteral("Bluetooth:X (1:2)"));
        // The store was changed behind the chooser's back; reload() makes it take up the new
        // label.
        chooser.reload();
        QVERIFY(!chooser.wifiSelected());
        // Choosing returns the notice to show to the user and also writes the label, replacing the
        // Bluetooth one.
        QCOMPARE(chooser.chooseWifi(), QStringLiteral("Printer POS diatur ke: Printer Wi-Fi (192.168.1.31)"));
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Printer Wi-Fi (192.168.1.31)"));
    }

    void chooserDialogSavesAddressAndLabel()
    {
        PrinterChooser chooser;
        QVERIFY(!chooser.saveIpDialog(QStringLiteral("  ")));
        // Stricter than checking the two printer keys: a rejected address must leave the store
        // with no entries.
        QVERIFY(store().keys().isEmpty());
        // The field's default, saved as it is.
        QVERIFY(chooser.saveIpDialog(chooser.dialogInitialText()));
        QCOMPARE(store().getString(kStoredIp), QStringLiteral("192.168.1.100"));
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Printer Wi-Fi (192.168.1.100)"));
        // Unlike the sheet's dialog, this one stores the label together with the address, so the
        // two entries agree after each save.
        QVERIFY(chooser.saveIpDialog(QStringLiteral(" 10.0.0.8 ")));
        QCOMPARE(store().getString(kStoredIp), QStringLiteral("10.0.0.8"));
        QCOMPARE(store().getString(kStoredLabel), QStringLiteral("Printer Wi-Fi (10.0.0.8)"));
        QVERIFY(chooser.wifiSelected());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VELKO_TEST_MAIN(TestPrintWorkflowSheet)
#include "tst_printworkflowsheet.moc"
