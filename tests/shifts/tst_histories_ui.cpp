// The histories in the real window: the cashier opens "Transaksi" in the hub, unfolds a shift,
// reads the short shift's detail and report, saves and prints the report, prints a sale's
// receipt, then searches the order history, picks a date range, scrolls to page 2 and reads a
// search again after its read failed.
#include "ClickSound.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "LocalStore.h"
#include "OrderHistoryScreen.h"
#include "ShiftHistoryScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

// The walk is one test slot because its steps depend on each other: each part starts from the
// window, sheets and lists that the part before it left behind.
class TestHistoriesUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
        server.loadDemoData();
        QVERIFY(home.isValid());
        // Saved reports go to Downloads under this directory, which is where the test looks for
        // them, so the real home directory stays untouched. It is set before the window is loaded.
        qputenv("USERPROFILE", home.path().toUtf8());
        // Shortens the printer's pauses, which would otherwise add up over the two print jobs.
        timing().printerChunkPause = 1;
        timing().printerSettle = 1;
    }

    void cashierReadsTheHistories();

private:
    // Prints through the open print sheet and gives the printed lines.
    QStringList printThroughTheSheet(UiHarness &ui, FakePrinter &printer, int jobs)
    {
        // `jobs` is the number of jobs the printer has received since it started, not the number
        // for this call: the first print passes 1 and the second 2. An empty list is the answer
        // when the button stays disabled or the job does not arrive, and the callers' checks fail
        // on it.
        QQuickItem *start = ui.find(QStringLiteral("startPrintButton"), 8000);
        if (!start || !UiHarness::waitFor([&] { return start->isEnabled(); }, 8000))
            return {};
        ui.click(start);
        if (!printer.waitForJobs(jobs))
            return {};
        // Clicked after the job has arrived, so that the sheet is finished with before the caller
        // goes on with the one below it.
        QQuickItem *finish = ui.find(QStringLiteral("finishPrintButton"), 8000);
        if (finish)
            ui.click(finish);
        // The demo business has a logo: it prints first, with its own line end.
        const EscPosDocument job = decodeEscPos(printer.lastJob());
        QStringList lines = job.lines();
        // The raster leaves an empty line at the top that the plain text does not have. It is
        // removed only if a raster was printed and that line really is empty, so a missing first
        // line of text would still show up.
        if (!job.rasters().isEmpty() && lines.value(0).isEmpty())
            lines.removeFirst();
        return lines;
    }
    static QStringList linesOf(const QString &text)
    {
        // Expects text that ends in a line break: "a\nb\n" splits into "a", "b" and an empty
        // piece, and the last one is dropped.
        QStringList lines = text.split(u'\n');
        lines.removeLast();
        return lines;
    }
    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestHistoriesUi::cashierReadsTheHistories()
{
    TestStore store;
    FakePrinter printer;
    QVERIFY(printer.start());
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("kasir@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("kasir123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    // Written straight to the store instead of through a settings page. It has to be there before
    // the first print.
    LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());
    uisteps::settle(); // the login's snack bar covers the bottom tabs
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab1")));

    // The shift list; the third card is the short shift of three days ago.
    QQuickItem *view = ui.find(QStringLiteral("shiftHistoryView"), 5000);
    QVERIFY(view);
    // The view hands out its C++ screen object, so what is saved and printed can be compared with
    // the screen's own text.
    auto *shifts = qvariant_cast<ShiftHistoryScreen *>(view->property("screen"));
    QVERIFY(shifts);
    // Cards are numbered from 0, so this is the third one. Waiting for it makes sure the list has
    // arrived before a header is clicked.
    QVERIFY(ui.find(QStringLiteral("shiftCard2"), 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftCardHeader0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftCardHeader2")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-shift-list"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftDetailButton2")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("shiftDetailSheet")));
    // An open sheet may still be waiting for its data, so the wait is for a text of the detail
    // itself: the short shift's difference of -20000.
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Rp -20.000")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-shift-detail"));

    // Its report: saved at three times its size, then printed.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("detailReport")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("shiftReportSheet")));
    // The verdict printed for a negative difference, here the same -20000.
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("(MINUS/KURANG)")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-shift-report"));
    QQuickItem *report = ui.find(QStringLiteral("shiftReportView"));
    QVERIFY(report);
    // The id comes from the detail on screen, so the file name does not depend on how the demo
    // data is numbered.
    const QString reportFile = QDir(home.path()).filePath(QStringLiteral("Downloads/laporan_shift_") + shifts->shownDetail().idText + QStringLiteral(".png"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportDownload")));
    QVERIFY(UiHarness::waitFor([&] { return QFile::exists(reportFile); }));
    const QImage reportPng(reportFile);
    // Rounded because an item's size may be fractional: a width of 320.5 would give 961.5 and so a
    // picture 962 wide.
    QCOMPARE(reportPng.width(), qRound(report->width() * 3));
    QCOMPARE(reportPng.height(), qRound(report->height() * 3));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportPrint")));
    const QStringList reportLines = printThroughTheSheet(ui, printer, 1);
    // The helper's answer for a failed print is an empty list, so this is checked before lines are
    // cut off.
    QVERIFY(!reportLines.isEmpty());
    // The last four lines are left out because the time of printing is among them, and it could
    // differ between the printed text and the one asked for here.
    QCOMPARE(reportLines.mid(0, reportLines.size() - 4), linesOf(shifts->reportText()).mid(0, reportLines.size() - 4));
    // Escape closes the topmost sheet. The shift detail stays open below it, and the next click
    // needs it.
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftReportSheet")));

    // A sale of the shift: its receipt, printed.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("detailOrder0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("storedReceiptSheet")));
    // This is the last line of the receipt text, so the receipt has been drawn to its end.
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Generated by VELKO POS")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-receipt"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("receiptPrint")));
    // The receipt carries no time of printing, so it is compared whole.
    QCOMPARE(printThroughTheSheet(ui, printer, 2), linesOf(shifts->receiptText()));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("storedReceiptSheet")));
    // The second Escape closes the shift detail, which would otherwise cover the search box
    // clicked next.
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftDetailSheet")));

    // The order history: search an invoice on Enter.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderSearchBox")));
    QQuickItem *ordersView = ui.find(QStringLiteral("orderHistoryView"), 5000);
    QVERIFY(ordersView);
    auto *orders = qvariant_cast<OrderHistoryScreen *>(ordersView->property("screen"));
    QVERIFY(orders);
    // A full page has 20 rows. Rows alone are not enough, because old ones can still be there
    // while a new read is running.
    QVERIFY(UiHarness::waitFor([&] { return orders->orderRows().count() >= 20 && !orders->loading(); }, 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-orders"));
    // Taken from a loaded row, so the search has a hit whatever the demo data holds.
    const QString invoice = orders->orderRows().at(5).invoiceNo;
    const int before = server.count("GET", "/orders");
    // Typed key by key, so a request sent on a key press would change the count compared below.
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find(QStringLiteral("orderSearchField")), invoice));
    QCOMPARE(server.count("GET", "/orders"), before); // typing alone sends nothing
    ui.key(Qt::Key_Return);
    QVERIFY(UiHarness::waitFor([&] { return orders->orderRows().count() == 1 && !orders->loading(); }));
    QCOMPARE(orders->orderRows().at(0).invoiceNo, invoice);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderSearchClear")));
    QVERIFY(UiHarness::waitFor([&] { return orders->orderRows().count() >= 20 && !orders->loading(); }));

    // A date range: the last eight days.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderDateChip")));
    QQuickItem *picker = ui.find(QStringLiteral("pickerGrid"), 5000);
    QVERIFY(picker);
    const QDate from = QDate::currentDate().addDays(-8), to = QDate::currentDate();
    // Month and day carry no leading zero: 1 June 2024 gives day_2024_6_1.
    const auto dayName = [](const QDate &d) { return QStringLiteral("day_%1_%2_%3").arg(d.year()).arg(d.month()).arg(d.day()); };
    // Eight days back crosses at most one month boundary, so one step back, and one forward for
    // the end day, is enough.
    if (from.month() != to.month())
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pickerPrev")));
    QVERIFY(uisteps::clickVisible(ui, dayName(from)));
    if (from.month() != to.month())
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pickerNext")));
    QVERIFY(uisteps::clickVisible(ui, dayName(to)));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-range-picker"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pickerSave")));
    QVERIFY(UiHarness::waitFor([&] { return orders->hasRange() && !orders->loading(); }));
    // The last request is the one that the save sent, with dates such as 2024-06-01.
    QCOMPARE(server.requests("GET", "/orders").last().queryValue("start_date"), from.toString(Qt::ISODate));
    QCOMPARE(server.requests("GET", "/orders").last().queryValue("end_date"), to.toString(Qt::ISODate));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(orders->rangeText()); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-orders-range"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderDateClear")));
    QVERIFY(UiHarness::waitFor([&] { return !orders->hasRange() && !orders->loading() && orders->orderRows().count() >= 20; }));

    // Scrolling to the end loads page 2.
    QQuickItem *list = ui.find(QStringLiteral("orderList"));
    QVERIFY(list);
    // Compared with the value before the scroll rather than with a fixed page number.
    const int pagesBefore = orders->page();
    QVERIFY(uisteps::wheelToEnd(ui, list));
    QVERIFY(UiHarness::waitFor([&] { return orders->page() > pagesBefore && !orders->loading(); }, 8000));
    // Page 2 is added to page 1 instead of replacing it: 20 + 20 rows.
    QVERIFY(orders->orderRows().count() >= 40);

    // A search whose read fails says so; its "Muat Ulang", clicked where drawn, reads again.
    server.failAnswersAfterWork("GET", QStringLiteral("/orders"), 500);
    ui.type(ui.find(QStringLiteral("orderSearchField")), invoice);
    ui.key(Qt::Key_Return);
    QVERIFY(ui.find(QStringLiteral("ordersUnread"), 8000));
    // A failed read must not look like a search without hits.
    QVERIFY(!ui.isShown(QStringLiteral("ordersEmpty")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("histories-orders-unread"));
    // Counted after the failure, so that the one request made by the button can be told apart.
    const int asked = server.count("GET", "/orders");
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ordersUnreadRetry")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", "/orders") == asked + 1; }));
    QVERIFY(UiHarness::waitFor([&] { return orders->orderRows().count() == 1 && !orders->loading(); }));
    // The retry repeats the search that failed, so the same invoice comes back.
    QCOMPARE(orders->orderRows().at(0).invoiceNo, invoice);
    QVERIFY(!ui.isShown(QStringLiteral("ordersUnread")));
}

VELKO_TEST_MAIN(TestHistoriesUi)
#include "tst_histories_ui.moc"
