// The print sheet and the printer chooser in a real Material window: each step is clicked
// through and photographed into $VELKO_SCREENSHOTS.
#include "Clock.h"
#include "FakePrinter.h"
#include "PrintWorkflowSheet.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>



// Each test opens a sheet or the chooser with a button of PrintingProbe.qml, then goes on by
// clicking items found by name. Three sources are checked against each other: the texts visible in
// the window, the step of the PrintWorkflowSheet behind the view, and the values in the store.
// Clicks and pictures first wait for transitions to settle, while steps are awaited through the
// event loop, since scanning and printing go on in the background.
class TestPrintingUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestStore> m_store;
    // Declared after the store, so it is also destroyed before it if cleanup never runs.
    std::unique_ptr<UiHarness> m_ui;
    // Borrowed from the harness and valid only between init and cleanup.
    QQuickWindow *m_window = nullptr;

    // Finds an item and lets its popup's enter transition end.
    QQuickItem *appeared(const QString &name)
    {
        // A missing item comes back as null, so callers wrap the call in QVERIFY.
        QQuickItem *item = m_ui->find(name);
        uisteps::settle();
        return item;
    }

    // Read afresh from the window on each call. Tests that check several texts of one stage keep
    // the list, so all the checks look at the same moment.
    QStringList texts() const { return visibleTexts(m_window); }

    bool click(const QString &name)
    {
        // A missing item makes the click fail instead of being skipped, so QVERIFY(click(...))
        // also proves that the control exists.
        QQuickItem *item = m_ui->find(name);
        if (!item)
            return false;
        // Let enter transitions finish so the item sits where it is drawn.
        uisteps::settle();
        return m_ui->click(item);
    }

    void shot(const QString &name)
    {
        // Without this the picture could catch a popup halfway through its transition.
        uisteps::settle();
        m_ui->screenshot(name);
    }

    PrintWorkflowSheet *sheetOf(const char *view)
    {
        // The view is looked up by objectName and hands out its sheet through a property. The
        // result is null if there is no such view or its property holds another type.
        QObject *v = m_window->findChild<QObject *>(QString::fromLatin1(view));
        return v ? v->property("sheet").value<PrintWorkflowSheet *>() : nullptr;
    }

    bool waitForStep(PrintWorkflowSheet *sheet, PrintWorkflowSheet::Step step)
    {
        // Runs the event loop while it polls, which lets the scan and the job advance. Because it
        // polls, a step that passes quickly can be missed, so a test that wants to see Printing
        // must make that step last.
        return QTest::qWaitFor([&] { return sheet->step() == step; }, testwait::ms(30000));
    }

private slots:
    void initTestCase()
    {
        // Set once for all tests here; init doesn't put these values back, so a test that changes
        // one has to restore it.
        timing().printerChunkPause = 1;
        timing().printerSettle = 1;
    }

    void init()
    {
        // The store is in place before the QML loads, and cleanup takes it away only after the
        // harness is gone, so the UI never runs without it.
        m_store = std::make_unique<TestStore>();
        m_ui = std::make_unique<UiHarness>();
        QVERIFY(m_ui->loadFile(QUrl::fromLocalFile(QFINDTESTDATA("PrintingProbe.qml"))));
        m_window = m_ui->window();
    }

    void cleanup()
    {
        // Cleared first because the next line destroys the harness the window came from.
        m_window = nullptr;
        m_ui.reset();
        m_store.reset();
    }

    void sheetStepsToSuccess()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        (*m_store)->setString(QStringLiteral("printer_wifi_ip"), printer.host());
        // The second device has no name and must show up under the fallback "Bluetooth Printer",
        // checked below.
        FakeBluetoothPrinters paired({{QStringLiteral("RPP02N"), QStringLiteral("66:22:A1:B2:C3:D4")},
                                      {std::nullopt, QStringLiteral("00:11:22:33:44:55")}});
        PrintWorkflowSheet *sheet = sheetOf("posSheetView");
        QVERIFY(sheet);
        // The scan answers only once the scanning stage has been looked at: a timed scan may end
        // before a busy machine (or a display still caching its fonts) gets to look.
        paired.hold();
        sheet->setScanDelayMs(0); // reach: the scan's delay is a knob of tests; no control sets it

        QVERIFY(click(QStringLiteral("openPosSheet"))); // its own button, as a screen has
        QVERIFY(appeared(QStringLiteral("printSheetTitle")));
        // The scan is still held back, so the sheet cannot leave this step while its text is
        // checked and photographed.
        QCOMPARE(sheet->step(), int(PrintWorkflowSheet::Searching));
        QVERIFY2(texts().contains(QStringLiteral("Memindai perangkat Bluetooth & Wi-Fi terdekat...")),
                 qPrintable(texts().join(u'|') + QStringLiteral(" step ") + QString::number(int(sheet->step()))));
        shot(QStringLiteral("print-sheet-0-searching"));
        // From here the scan may answer, and the sheet moves on to Choosing by itself.
        paired.release();

        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Choosing));
        const QStringList choosing = texts();
        QVERIFY(choosing.contains(QStringLiteral("Pilih Printer POS")));
        QVERIFY(choosing.contains(PrinterLabel::wifi(printer.host())));
        QVERIFY(choosing.contains(QStringLiteral("Hubungkan via TCP Socket Port 9100")));
        QVERIFY(choosing.contains(QStringLiteral("PRINTER BLUETOOTH TERPAUT")));
        QVERIFY(choosing.contains(QStringLiteral("RPP02N")));
        QVERIFY(choosing.contains(QStringLiteral("Bluetooth Printer")));
        shot(QStringLiteral("print-sheet-1-choose"));

        // A card's mark follows the choice, in both directions.
        QQuickItem *device = m_ui->find(QStringLiteral("bluetoothPrinterCard0"));
        QQuickItem *wifi = m_ui->find(QStringLiteral("wifiPrinterCard"));
        QVERIFY(device && wifi);
        // The stored Wi-Fi address must not leave a Bluetooth card marked at the start.
        QVERIFY(!device->property("selected").toBool());
        QVERIFY(click(QStringLiteral("bluetoothPrinterCard0")));
        // Waits for the property, since the mark reaches the card through a QML binding. The other
        // card is then checked at once: both marks follow one choice, so two marked cards would be
        // an error.
        QTRY_VERIFY(device->property("selected").toBool());
        QVERIFY(!wifi->property("selected").toBool());
        shot(QStringLiteral("print-sheet-1-bluetooth-chosen"));
        QVERIFY(click(QStringLiteral("wifiPrinterCard")));
        QTRY_VERIFY(wifi->property("selected").toBool());
        QVERIFY(!device->property("selected").toBool());

        // The job waits before closing long enough to be seen printing.
        timing().printerSettle = 600;
        // The Wi-Fi card was chosen last, so the job goes to the FakePrinter.
        QVERIFY(click(QStringLiteral("startPrintButton")));
        // Works only because of the longer settle time set above; with 1 the step could be over
        // before the poll sees it.
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Printing));
        QVERIFY(texts().contains(QStringLiteral("Mengirim data struk ke ") + PrinterLabel::wifi(printer.host())
                                 + QStringLiteral("...")));
        shot(QStringLiteral("print-sheet-2-printing"));
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Done));
        // Back to the value of initTestCase, so the later tests don't wait 600 at the end of their
        // jobs.
        timing().printerSettle = 1;
        QVERIFY(texts().contains(QStringLiteral("Struk Berhasil Dicetak!")));
        shot(QStringLiteral("print-sheet-3-done"));
        QVERIFY(printer.waitForJobs(1));

        QVERIFY(click(QStringLiteral("finishPrintButton")));
        // Finishing starts the closing, and shown may turn false a little later, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return !sheet->shown(); }, testwait::ms(3000)));
    }

    void sheetFailureAndNewAddress()
    {
        // An address where the connection is refused, so the first attempt fails quickly and
        // without a deadline running out.
        const QString refusing = FakePrinter::refusingHost();
        (*m_store)->setString(QStringLiteral("printer_wifi_ip"), refusing);
        PrintWorkflowSheet *sheet = sheetOf("posSheetView");
        sheet->setScanDelayMs(0); // reach: the scan's delay is a knob of tests; no control sets it
        QVERIFY(click(QStringLiteral("openPosSheet")));
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Choosing));
        // No FakeBluetoothPrinters is set up in this test, so the scan finds nothing and the hint
        // takes the place of the device list.
        QVERIFY(texts().contains(QStringLiteral("Tidak ada printer Bluetooth terpaut. Pastikan Bluetooth aktif dan "
                                                "printer sudah dipasangkan (paired) di pengaturan HP Anda.")));
        shot(QStringLiteral("print-sheet-1-no-bluetooth"));

        QVERIFY(click(QStringLiteral("startPrintButton")));
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Failed));
        const QStringList failed = texts();
        QVERIFY(failed.contains(QStringLiteral("Pencetakan Gagal")));
        QVERIFY(failed.contains(QStringLiteral("Koneksi Printer Gagal")));
        QVERIFY(failed.contains(QStringLiteral("Ubah IP")));
        QVERIFY(failed.contains(QStringLiteral("Coba Lagi")));
        // The view must show the sheet's own message in full, not a general text in its place.
        QVERIFY(failed.contains(sheet->errorMessage()));
        shot(QStringLiteral("print-sheet-4-failed"));

        // A second address is needed, as only the host can be changed: the port is fixed in
        // PrinterHelper.
        FakePrinter printer;
        QVERIFY(printer.start());
        QVERIFY(click(QStringLiteral("changeIpButton")));
        QQuickItem *field = m_ui->find(QStringLiteral("wifiIpField"));
        QVERIFY(field);
        // The dialog starts with the address that just failed, so a small typing error can be
        // corrected without entering it all again.
        QCOMPARE(field->property("text").toString(), refusing);
        shot(QStringLiteral("print-sheet-ip-dialog"));
        // Typed over the address shown, spaces around it as a hasty hand leaves them.
        m_ui->click(field);
        // Selects the old address so that typing replaces it; otherwise the new one would be added
        // to it.
        m_ui->key(Qt::Key_A, Qt::ControlModifier);
        m_ui->type(field, QStringLiteral(" ") + printer.host() + QStringLiteral(" "));
        // The field keeps the blanks as typed. They must be gone in the label checked below, which
        // shows that trimming happens on saving.
        QCOMPARE(field->property("text").toString(), QStringLiteral(" ") + printer.host() + QStringLiteral(" "));
        QVERIFY(click(QStringLiteral("wifiIpSave")));
        // Saving a new address leads from Failed back to Choosing and does not print by itself, so
        // the start button is clicked again.
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Choosing));
        QCOMPARE(sheet->selectedLabel(), PrinterLabel::wifi(printer.host()));

        QVERIFY(click(QStringLiteral("startPrintButton")));
        QVERIFY2(waitForStep(sheet, PrintWorkflowSheet::Done),
                 qPrintable(QStringLiteral("step %1: %2").arg(int(sheet->step())).arg(sheet->errorMessage())));
        QVERIFY(printer.waitForJobs(1));
    }

    void historySheetWithoutBluetooth()
    {
        (*m_store)->setString(QStringLiteral("selected_printer"), QStringLiteral("Bluetooth:RPP02N (66:22:A1:B2:C3:D4)"));
        // The stored choice is a Bluetooth printer, but this view offers no Bluetooth section.
        PrintWorkflowSheet *sheet = sheetOf("historySheetView");
        sheet->setScanDelayMs(0); // reach: the scan's delay is a knob of tests; no control sets it
        QVERIFY(click(QStringLiteral("openHistorySheet")));
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Choosing));
        const QStringList shown = texts();
        // No Wi-Fi address is stored here, so the card invites setting one instead of naming a
        // printer.
        QVERIFY(shown.contains(QStringLiteral("Atur IP Printer Wi-Fi")));
        QVERIFY(!shown.contains(QStringLiteral("PRINTER BLUETOOTH TERPAUT")));
        shot(QStringLiteral("print-sheet-history-choose"));
        // No card is clicked before this, so the job follows the stored Bluetooth label and must
        // end in Failed, not in a silent success.
        QVERIFY(click(QStringLiteral("startPrintButton")));
        QVERIFY(waitForStep(sheet, PrintWorkflowSheet::Failed));
        // Only part of the message is compared, which leaves room for words the sheet puts around
        // the error.
        QVERIFY(sheet->errorMessage().contains(
            QStringLiteral("Exception: Printer bluetooth hanya didukung pada perangkat Android.")));
        shot(QStringLiteral("print-sheet-4-bluetooth"));
    }

    void chooserFlow()
    {
        // The store is empty at this point, so both halves of the chooser show their "nothing
        // here" texts.
        QVERIFY(click(QStringLiteral("openChooser")));
        QVERIFY(appeared(QStringLiteral("printerChooserPanel")));
        QStringList shown = texts();
        QVERIFY(shown.contains(QStringLiteral("Pilih Printer POS")));
        QVERIFY(shown.contains(QStringLiteral("Belum ada printer Wi-Fi yang diatur.")));
        QVERIFY(shown.contains(QStringLiteral("Tidak ada printer bluetooth terpaut")));
        shot(QStringLiteral("printer-chooser-empty"));

        // "Atur IP Wi-Fi": the dialog starts with the example address; saving it reopens the
        // chooser with that printer chosen.
        QVERIFY(click(QStringLiteral("chooserSetIpButton")));
        QQuickItem *field = m_ui->find(QStringLiteral("wifiIpField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("192.168.1.100"));
        QVERIFY(click(QStringLiteral("wifiIpSave")));
        // Finding the row means that the chooser has opened again after the dialog.
        QVERIFY(appeared(QStringLiteral("chooserWifiRow")));
        // Saving the dialog writes two values: the bare address and the label that makes this
        // printer the chosen one. Writing only the first would leave the choice unset.
        QCOMPARE((*m_store)->getString(QStringLiteral("printer_wifi_ip")), QStringLiteral("192.168.1.100"));
        QCOMPARE((*m_store)->getString(QStringLiteral("selected_printer")), QStringLiteral("Printer Wi-Fi (192.168.1.100)"));
        QVERIFY(texts().contains(QStringLiteral("Printer Wi-Fi (192.168.1.100)")));
        shot(QStringLiteral("printer-chooser-chosen"));

        // Picking the row that is already chosen still confirms the choice with a message.
        QVERIFY(click(QStringLiteral("chooserWifiRow")));
        QVERIFY(appeared(QStringLiteral("printerChooserMessage")));
        QVERIFY(texts().contains(QStringLiteral("Printer POS diatur ke: Printer Wi-Fi (192.168.1.100)")));
        shot(QStringLiteral("printer-chooser-message"));
    }
};

VELKO_TEST_MAIN(TestPrintingUi)
#include "tst_printing_ui.moc"
