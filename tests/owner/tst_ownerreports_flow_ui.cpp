// The demo owner reads the sales report (a search, a range of days, a sale's receipt saved as
// an image and printed), the employee breakdown over the on-device fallback (sorted, its
// summary printed), the product breakdown (a chip, a product's detail, the image), the expense
// report, and a dashboard sale's receipt in "Rp ".
#include "ApiClient.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QDir>
#include <algorithm>
#include <QImageReader>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QTemporaryDir>

// Walks one logged-in owner through the real main window by clicks and keys, against a fake HTTP
// server and a fake network printer that live as long as the test object. A single slot carries
// the whole journey; its two helper methods start from the report tab and have to return there,
// because the step after them clicks another report card. Requests, page changes, popups and print
// jobs finish on their own time, so steps poll for a state before they act on it. The request log,
// the list of print jobs and a temporary user profile are shared along the way, which is why
// counts are taken relative to a cleared log or a remembered number.
class TestOwnerReportsFlowUi : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the slot. Both fakes must be listening first, since the test later types
    // the server's host into the login form and saves the printer's host as a setting.
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
        QVERIFY(printer.start());
    }
    void init()
    {
        // The whole timing record is replaced first and one field changed after; the other way
        // round the replacement would overwrite the zero printer wait.
        timing() = stretchedTiming();
        timing().printerSettle = 0;
        setCurrentApiBaseUrl(QString());
        // The expected dates hang on this day: the employee breakdown's default period must read
        // 14/03 to 20/03, seven days counting both ends, the last being this one.
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(15, 30)));
    }
    // Qt Test calls cleanup even after a failed check, so the fixed day does not outlast the test
    // function.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void ownerReadsTheReports();

private:
    // Private methods that are not slots, so Qt Test does not run them by themselves; they need
    // the window, login and open report tab that the main slot has prepared.
    void employeeBreakdown(UiHarness &ui, const QDir &downloads);
    void productBreakdown(UiHarness &ui, const QDir &downloads);
    // Takes a new snapshot on every call. A wait must call it again in each round, as a stored
    // list would not change with the screen.
    QStringList texts(UiHarness &ui) const { return visibleTexts(ui.window()); }
    // Tells whether a popup is fully open. The timeout of 0 looks once without waiting, so this
    // can be polled inside waitFor; a popup that does not exist yet and one still animating both
    // count as not open.
    bool popupOpen(UiHarness &ui, const QString &name) const
    {
        QObject *o = ui.findObject(name, 0);
        return o && o->property("opened").toBool();
    }

    FakeBusinessServer server;
    // Its job list grows over the whole run, so a print step remembers the count beforehand and
    // waits for one more.
    FakePrinter printer;
};

// The steps build on each other in one window: each leaves the page where the next expects it, so
// moving or dropping one means checking the page, the open popups and the request log for those
// after it.
void TestOwnerReportsFlowUi::ownerReadsTheReports()
{
    TestStore store;
    QTemporaryDir profile;
    // Images are saved below the user profile's Downloads folder. Pointing the variable at a
    // temporary directory keeps them out of the real one and guarantees that the folder starts
    // with no matching files.
    qputenv("USERPROFILE", profile.path().toUtf8());
    // Saved before the window loads; the print sheets opened later must show this host in their
    // "Printer Wi-Fi (...)" line.
    PrinterHelper::savePrinterIp(printer.host());
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("owner@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("owner123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    // The owner's page appears after the login request has been answered, hence the longer limit
    // than for things already on screen.
    QVERIFY(ui.find(QStringLiteral("ownerMainView"), 8000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    // Its "busy" property is read after page changes as the sign that one is still running.
    // Clicking during the slide could hit a place the target has already left.
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));

    // A recent sale on the dashboard opens its receipt with "Rp " amounts.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("recentSale_0")));
    // The sheet needs the sale's details first, so this wait covers a request as well as the
    // opening animation.
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("ownerInvoiceSheet")); }, 8000));
    uisteps::settle();
    QVERIFY2(texts(ui).contains(QStringLiteral("TOTAL:")), qPrintable(texts(ui).join(" | ")));
    // Kept in a variable because cbegin() and cend() must belong to the same list; two calls of
    // texts() would give iterators into two different temporaries.
    const QStringList shown = texts(ui);
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QString &t) { return t.startsWith("Rp "); }));
    ui.screenshot(QStringLiteral("owner-dashboard-receipt"));
    QVERIFY(ui.click(QStringLiteral("invoiceClose")));
    // Waits until the object itself is gone, not merely closed. A sheet of the same name is opened
    // later for another sale, and a leftover would be taken for it.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("ownerInvoiceSheet"), 0); }));

    QVERIFY(ui.click(QStringLiteral("navReports")));
    QVERIFY(ui.find(QStringLiteral("ownerLaporanView")));
    uisteps::settle();
    // Drops what login and dashboard have requested, so the counts below start from the report's
    // own first fetch.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportCard_sales")));
    QVERIFY(ui.find(QStringLiteral("ownerSalesReportView")));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
    QVERIFY(ui.find(QStringLiteral("saleRow_0"), 8000));
    // Exactly one: opening the page fetches the list once, without a second request after the
    // slide.
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/sales")).size(), 1);
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-report"));

    // A search applies on Enter only.
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find(QStringLiteral("reportSearch")), QStringLiteral("-2-")));
    // Still 1 after three typed characters, which shows that typing alone sent nothing.
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/sales")).size(), 1);
    // Sent to the window, which passes it to the item with keyboard focus, the search field just
    // typed into.
    QTest::keyClick(ui.window(), Qt::Key_Return);
    QVERIFY(UiHarness::waitFor([&] { return server.requests("GET", QStringLiteral("/owner/sales")).size() == 2; }));
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/sales")).last().queryValue(QStringLiteral("search")),
             QStringLiteral("-2-"));
    QVERIFY(ui.find(QStringLiteral("saleRow_0"), 8000));
    // Either badge will do, because the test does not fix how the matching demo sales were paid.
    QVERIFY(texts(ui).contains(QStringLiteral("Digital")) || texts(ui).contains(QStringLiteral("Tunai")));

    // A range of days: the 18th to the 19th of March.
    QVERIFY(ui.click(QStringLiteral("reportDateButton")));
    // The dialog has to be fully open before its buttons are clicked; during the animation they
    // may still be moving.
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("dateKindDialog")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-date-kind"));
    QVERIFY(ui.click(QStringLiteral("dateKindRange")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("ownerDatePicker")); }));
    uisteps::settle();
    // The day cells are named by their ISO date. The first click sets the start of the range, the
    // second its end, and nothing is requested for them until the apply button.
    QVERIFY(ui.click(QStringLiteral("pickerDay_2024-03-18")));
    QVERIFY(ui.click(QStringLiteral("pickerDay_2024-03-19")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-date-range"));
    QVERIFY(ui.click(QStringLiteral("pickerApply")));
    // last() can be read at once, since the log already holds the two earlier requests. The wait
    // ends when the newest one carries both dates in ISO form; the button text checked below shows
    // the same days as dd/MM/yyyy.
    QVERIFY(UiHarness::waitFor([&] {
        const RecordedRequest r = server.requests("GET", QStringLiteral("/owner/sales")).last();
        return r.queryValue(QStringLiteral("start_date")) == QStringLiteral("2024-03-18")
            && r.queryValue(QStringLiteral("end_date")) == QStringLiteral("2024-03-19");
    }));
    QVERIFY(ui.find(QStringLiteral("saleRow_0"), 8000));
    QVERIFY(texts(ui).contains(QStringLiteral("18/03/2024 - 19/03/2024")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-filtered"));

    // The first sale's receipt, saved and printed.
    QVERIFY(ui.click(QStringLiteral("saleRow_0")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("ownerInvoiceSheet")); }, 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-receipt"));
    QQuickItem *receiptView = ui.find(QStringLiteral("ownerReceiptView"));
    // Stops here if the receipt is not found, since its width and height are read further down.
    QVERIFY(receiptView);
    QVERIFY(ui.click(QStringLiteral("invoiceSavePng")));
    const QDir downloads(profile.path() + QStringLiteral("/Downloads"));
    // Listing a folder that does not exist gives an empty list, so polling works even before the
    // app has created Downloads.
    QVERIFY(UiHarness::waitFor([&] { return downloads.entryList({QStringLiteral("Invoice-*.png")}).size() == 1; }));
    const QString png = downloads.filePath(downloads.entryList({QStringLiteral("Invoice-*.png")}).first());
    // The image is three times the item's size, each side rounded after the multiplication: a
    // width of 300.5 gives 901.5 and so 902 pixels. The reader takes the size from the file
    // itself, which also shows it is a readable image.
    QCOMPARE(QImageReader(png).size(), QSize(qRound(receiptView->width() * 3), qRound(receiptView->height() * 3)));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Struk berhasil disimpan.")); }));

    const int jobs = int(printer.jobs().size());
    QVERIFY(ui.click(QStringLiteral("invoicePrint")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("printSetupSheet")); }));
    // The sheet must name the saved printer before printing starts, otherwise the job could go
    // nowhere the test is listening.
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Printer Wi-Fi (") + printer.host() + u')'); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-print-sheet"));
    // The saved-image message sits over the sheet's button until it goes.
    QVERIFY(UiHarness::waitFor([&] { return !texts(ui).contains(QStringLiteral("Struk berhasil disimpan.")); }, 8000));
    QVERIFY(ui.click(QStringLiteral("printSetupStart")));
    // Counted from the number before the click: with 0 jobs so far it waits for the first.
    QVERIFY(printer.waitForJobs(jobs + 1));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Cetak berhasil!")); }));
    // The raw printer bytes are turned back into text lines. contains() on the list compares whole
    // lines, so a heading with anything else beside it would not match.
    const QStringList printed = decodeEscPos(printer.lastJob()).lines();
    QVERIFY(printed.contains(QStringLiteral("KOPI NUV")));
    QVERIFY(printed.contains(QStringLiteral("TERIMA KASIH")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-print-done"));
    QVERIFY(ui.click(QStringLiteral("printSetupDone")));
    // The print sheet lies over the receipt sheet, so it has to be gone before the receipt's own
    // close button is clicked.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("printSetupSheet"), 0); }));
    QVERIFY(ui.click(QStringLiteral("invoiceClose")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("ownerInvoiceSheet"), 0); }));
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerSalesReportView")); }));
    // Leaving takes two waits: the report is no longer shown, and the page change has ended. The
    // helper below then clicks a card on the tab underneath.
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));

    employeeBreakdown(ui, downloads);
    productBreakdown(ui, downloads);

    // "Laporan Pengeluaran" opens from the report tab.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportCard_expenses")));
    QVERIFY(ui.find(QStringLiteral("ownerExpenseReportView")));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
    QVERIFY(ui.find(QStringLiteral("expenseRow_0"), 8000));
    uisteps::settle(); // the list fills after the page has slid in
    // On a busy machine the first row found may be one the list is still replacing: wait until
    // the row of that name is the one a person sees at its place.
    QVERIFY(UiHarness::waitFor([&] {
        // Looked up afresh in every round, because a pointer kept from an earlier round may belong
        // to a row the list has since replaced.
        QQuickItem *row = ui.find(QStringLiteral("expenseRow_0"), 0);
        return row && ui.coverAt(row).isEmpty();
    }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("expenseRow_0")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("expenseDetailDialog")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-expense-detail"));
    QVERIFY(ui.click(QStringLiteral("expenseDetailClose")));
    QVERIFY(UiHarness::waitFor([&] { return !popupOpen(ui, QStringLiteral("expenseDetailDialog")); }));
    // "opened" is already false while the closing animation runs; "visible" follows at its end,
    // when the back button is uncovered. This dialog stays as an object after closing, so its
    // state is asked for instead of waiting for it to disappear.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("expenseDetailDialog"), 0)->property("visible").toBool(); }));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerExpenseReportView")); }));

    qunsetenv("USERPROFILE");
}

// "Per Sales" with the dedicated report and the employee list failing: the orders fallback,
// a sort, then the printed summary.
void TestOwnerReportsFlowUi::employeeBreakdown(UiHarness &ui, const QDir &)
{
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));
    // The two sources fail in different ways, one with a JSON error and one with an HTML page, so
    // the fallback has to cope with both kinds of answer.
    server.on("GET", QStringLiteral("/owner/reports/employee-sales"), FakeResponse::fail(500, QStringLiteral("x")));
    server.on("GET", QStringLiteral("/owner/employee-sales"), FakeResponse::html(502));
    // Cleared before the page opens, so the counts of 1 below belong to this page alone.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportCard_employeeSales")));
    QVERIFY(ui.find(QStringLiteral("ownerEmployeeSalesReportView")));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
    QVERIFY(ui.find(QStringLiteral("employeeCard_0"), 8000));
    // One request each: a failed source is not tried again before the page moves on to the next.
    QCOMPARE(server.count("GET", QStringLiteral("/owner/reports/employee-sales")), 1);
    QCOMPARE(server.count("GET", QStringLiteral("/owner/employee-sales")), 1);
    // The limit of 300 marks the request as the fallback's, which builds the employee figures from
    // the orders themselves.
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/sales")).last().queryValue(QStringLiteral("limit")), QStringLiteral("300"));
    QVERIFY(texts(ui).contains(QStringLiteral("Periode: 14/03/2024 - 20/03/2024")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-employee-sales"));

    QVERIFY(ui.click(QStringLiteral("sortButton")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("sortMenu")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-employee-sort-menu"));
    QVERIFY(ui.click(QStringLiteral("sort_name_asc")));
    QVERIFY(UiHarness::waitFor([&] { return !popupOpen(ui, QStringLiteral("sortMenu")); }));
    // The object behind the view. Its properties give the sort key, the search text and the
    // loading state, which the visible texts do not reveal.
    QObject *screen = ui.findObject(QStringLiteral("ownerEmployeeSalesReportView"))->property("screen").value<QObject *>();
    QCOMPARE(screen->property("sortBy").toString(), QStringLiteral("name_asc"));
    // The cards may be rebuilt after sorting, so the first one is waited for again before the
    // names are read.
    QVERIFY(UiHarness::waitFor([&] { return ui.find(QStringLiteral("employeeCard_0"), 0); }));
    QVERIFY(texts(ui).contains(QStringLiteral("Andi Pratama"))); // first by name among the demo cashiers
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-employee-sorted"));
    // The search keeps the keyboard while the list filters under it, after each key too.
    QQuickItem *breakdownSearch = ui.find(QStringLiteral("breakdownSearch"));
    // Each key's search is read again once its short wait is over.
    const auto *debounce = screen->findChild<QTimer *>(QStringLiteral("searchDebounce"));
    // The lambda below reads the timer through this pointer, so a missing one must stop the test
    // here.
    QVERIFY(debounce);
    // True when a typed text has been fully dealt with: the screen holds it, the wait after the
    // key is over and loading has ended. No part suffices alone; after "an", for instance, loading
    // is still false while the timer runs and the list has not been read again.
    const auto searched = [&](const QString &typed) {
        return screen->property("searchQuery").toString() == typed && !debounce->isActive()
               && !screen->property("loading").toBool();
    };
    QVERIFY(uisteps::typeWordSlowly(ui, breakdownSearch, QStringLiteral("andi"), searched));
    QVERIFY(uisteps::settleLoaded());
    // Had the reload rebuilt or covered the field, the focus would be lost and the next key would
    // go elsewhere.
    QVERIFY(breakdownSearch->hasActiveFocus());
    QVERIFY(texts(ui).contains(QStringLiteral("Andi Pratama")));
    QVERIFY(ui.click(QStringLiteral("breakdownSearchClear")));
    // A null QString equals an empty one in this comparison, so this waits for the cleared search
    // to be read.
    QVERIFY(UiHarness::waitFor([&] { return searched(QString()); }));
    QVERIFY(uisteps::settleLoaded());

    // The receipt printed earlier is already in the list, so the next wait is for a number above
    // the present one, not for a first job.
    const int jobs = int(printer.jobs().size());
    QVERIFY(ui.click(QStringLiteral("reportExport")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("breakdownExportSheet")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-employee-export-sheet"));
    // It promises the network printer it prints on, not Bluetooth, which this build lacks.
    QVERIFY(texts(ui).contains(QStringLiteral("Cetak lewat printer POS Wi-Fi")));
    // Every visible text is checked by itself, so a failure prints the one that named it.
    for (const QString &shown : texts(ui))
        QVERIFY2(!shown.contains(QLatin1String("Bluetooth")), qPrintable(shown));
    QVERIFY(ui.click(QStringLiteral("exportPrint")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("printSetupSheet")); }));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Printer Wi-Fi (") + printer.host() + u')'); }));
    QVERIFY(ui.click(QStringLiteral("printSetupStart")));
    QVERIFY(printer.waitForJobs(jobs + 1));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Cetak berhasil!")); }));
    const QStringList printed = decodeEscPos(printer.lastJob()).lines();
    QVERIFY2(printed.contains(QStringLiteral("LAPORAN PENJUALAN PER SALES")), qPrintable(printed.join(u'|')));
    QVERIFY(printed.contains(QStringLiteral("REKAP OMZET SALES:")));
    // The printed list is numbered, and its first entry is the cashier who also stands first in
    // the name order chosen above.
    QVERIFY(printed.contains(QStringLiteral("1. Andi Pratama")));
    QVERIFY(printed.contains(QStringLiteral("Dicetak via Velko POS App")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-employee-printed"));
    QVERIFY(ui.click(QStringLiteral("printSetupDone")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("printSetupSheet"), 0); }));
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerEmployeeSalesReportView")); }));
    // Ends as it began, on the report tab with no page change running, ready for the product card.
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
}

// "Per Produk": a category chip, a product's detail sheet, then the page saved as an image.
void TestOwnerReportsFlowUi::productBreakdown(UiHarness &ui, const QDir &downloads)
{
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportCard_productSales")));
    QVERIFY(ui.find(QStringLiteral("ownerProductSalesReportView")));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
    QVERIFY(ui.find(QStringLiteral("productCard_0"), 8000));
    QObject *screen = ui.findObject(QStringLiteral("ownerProductSalesReportView"))->property("screen").value<QObject *>();
    const QStringList categories = screen->property("categories").toStringList();
    // Stops on a short list before at(1) reads its second entry, and prints the categories found.
    QVERIFY2(categories.size() >= 3, qPrintable(categories.join(u',')));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-product-sales"));

    const QString category = categories.at(1);
    // The chip's object name is made from the category text, so the name and the selected category
    // can be compared directly.
    QVERIFY(ui.click(QStringLiteral("chip_") + category));
    QVERIFY(UiHarness::waitFor([&] { return screen->property("selectedCategory").toString() == category; }));
    // Read after the selection has changed, so this is the filtered number; the page must show the
    // same number before " Item".
    const int shown = screen->property("productCount").toInt();
    QVERIFY(shown >= 1);
    QVERIFY(texts(ui).contains(QString::number(shown) + QStringLiteral(" Item")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-product-chip"));

    QVERIFY(ui.click(QStringLiteral("productCard_0")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("productDetailSheet")); }));
    uisteps::settle();
    QVERIFY(texts(ui).contains(QStringLiteral("Kontribusi Terhadap Total Omzet")));
    QVERIFY(texts(ui).contains(QStringLiteral("Tutup Rincian")));
    ui.screenshot(QStringLiteral("owner-product-detail"));
    QVERIFY(ui.click(QStringLiteral("detailClose")));
    // The detail sheet must be gone before the page beneath it is measured and exported.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("productDetailSheet"), 0); }));

    QQuickItem *capture = ui.find(QStringLiteral("reportCapture"));
    // As drawn when exported: the page makes room for the message that follows.
    const QSize captured(qRound(capture->width() * 2), qRound(capture->height() * 2));
    QVERIFY(ui.click(QStringLiteral("reportExport")));
    QVERIFY(UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("breakdownExportSheet")); }));
    uisteps::settle();
    QVERIFY(ui.click(QStringLiteral("exportImage")));
    // Part of the file name varies, hence the wildcard. The receipt image saved in the same folder
    // begins differently and is not counted.
    const QStringList pattern{QStringLiteral("laporan_penjualan_produk_*.png")};
    QVERIFY(UiHarness::waitFor([&] { return downloads.entryList(pattern).size() == 1; }));
    const QString png = downloads.filePath(downloads.entryList(pattern).first());
    QCOMPARE(QImageReader(png).size(), captured);
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Laporan berhasil disimpan sebagai gambar")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-product-saved"));
    // The message can lie over the page's controls, so the back button is clicked after it has
    // gone.
    uisteps::waitSnackGone(ui);
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerProductSalesReportView")); }));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
}

// The .moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VELKO_TEST_MAIN(TestOwnerReportsFlowUi)
#include "tst_ownerreports_flow_ui.moc"
