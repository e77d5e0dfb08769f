// The restaurant road in the real window: a cashier in a Resto shift seats a table, orders for
// it, sends the tickets to the kitchen and the bar, splits one guest's part off, pays the rest and
// is back on a free table grid.
#include "ApiClient.h"
#include "ClickSound.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "Theme.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "Witness.h"
#include "../ui/UiSteps.h"
#include "RestoSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoroTask>

#include <utility>

class TestRestoUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
        timing().printerChunkPause = 1;
        timing().printerSettle = 1;
        timing().resendAfter = 300; // a read soon after a lost write is late enough here
    }
    // Each case on the demo as it starts, the cashier's Resto shift open: no case leans on what
    // an earlier one left, so any share of them passes alone.
    void init()
    {
        server.reset();
        server.loadDemoData();
        server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
    }
    void cleanup() { Clock::setFixed({}); }

    void cashierServesATable();
    void aTablePaymentWaitedOut();
    void lastSplitPartFreesTheTable_data() { uisteps::addWindowSizes(); }
    void lastSplitPartFreesTheTable();
    void tablePageShowsEveryLine_data();
    void tablePageShowsEveryLine();
    void splitSheetShowsEveryLine_data() { uisteps::addWindowSizes(); }
    void splitSheetShowsEveryLine();
    void tablePayDoublePressKeepsTheReceipt_data() { uisteps::addWindowSizes(); }
    void tablePayDoublePressKeepsTheReceipt();
    void tableConfirmStageNamesTheRecord_data();
    void tableConfirmStageNamesTheRecord();
    void discountedTableAddsUp_data() { uisteps::addWindowSizes(); }
    void discountedTableAddsUp();
    void discountedCartBecomesTheTable_data() { uisteps::addWindowSizes(); }
    void discountedCartBecomesTheTable();

private:
    PosTerminalScreen *openTables(UiHarness &ui, QSize size = {}) { return restosteps::openTables(ui, server, size); }
    static bool orderOnTable(UiHarness &ui, PosTerminalScreen *t, const QString &table)
    {
        return restosteps::orderOnTable(ui, t, table);
    }
    // The page of `table` on the grid, its order read.
    static bool openTablePage(UiHarness &ui, PosTerminalScreen *t, const QString &table)
    {
        return uisteps::clickVisible(ui, QStringLiteral("table_") + table) && uisteps::shown(ui, QStringLiteral("tableOrderPage"))
            && UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000);
    }
    // Prints the ticket sheet's text and gives the printed lines beside the sheet's own.
    bool printTicket(UiHarness &ui, FakePrinter &printer, int jobs, const QString &shotName)
    {
        if (!uisteps::sheetOpen(ui, QStringLiteral("ticketPrintSheet")))
            return false;
        QStringList expected = ui.findObject(QStringLiteral("ticketPrintSheet"))->property("text").toString().split(u'\n');
        expected.removeLast();
        QQuickItem *start = ui.find(QStringLiteral("startPrintButton"), 8000);
        if (!start || !UiHarness::waitFor([&] { return start->isEnabled(); }, 8000))
            return false;
        uisteps::settle();
        ui.screenshot(shotName);
        ui.click(start);
        if (!printer.waitForJobs(jobs))
            return false;
        if (QQuickItem *finish = ui.find(QStringLiteral("finishPrintButton"), 8000))
            ui.click(finish);
        if (decodeEscPos(printer.lastJob()).lines() != expected) {
            qWarning() << decodeEscPos(printer.lastJob()).lines() << expected;
            return false;
        }
        return uisteps::sheetClosed(ui, QStringLiteral("ticketPrintSheet"));
    }
    // F2, Ctrl+Enter and F1 do nothing on the table grid and a table's page.
    static bool noShortcutActs(UiHarness &ui, PosTerminalScreen *t)
    {
        QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
        QSignalSpy checkout(t->checkout(), &CartCheckout::showRequested);
        ui.key(Qt::Key_F2);
        ui.key(Qt::Key_Return, Qt::ControlModifier);
        ui.key(Qt::Key_F1);
        uisteps::settle();
        const bool quiet = snacks.isEmpty() && checkout.isEmpty() && !ui.isShown(QStringLiteral("shortcutGuideContent"));
        if (!quiet)
            qWarning() << "a shortcut acted:" << snacks << checkout.size();
        return quiet;
    }
    // Accessibility tools hear `control` of the page on screen and nothing of what lies hidden
    // beneath it.
    static bool readsOnlyWhatShows(UiHarness &ui, const QString &control)
    {
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(ui.find(control));
        if (!shown || shown->state().invisible) {
            qWarning() << control << "is not read out";
            return false;
        }
        const QStringList faults = uisteps::accessibleFaults(ui.window());
        if (!faults.isEmpty())
            qWarning().noquote() << faults.join(u'\n');
        return faults.isEmpty();
    }
    // T2's order of `lines` lines, placed at another till: its id (0 when it was not placed) and
    // that till's token.
    std::pair<qint64, QString> placeT2Order(int lines)
    {
        const QJsonObject login{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
        const ApiResult signedIn = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, login));
        const QString token = signedIn.body.toObject().value("data").toObject().value("token").toString();
        QJsonArray items;
        for (int i = 0; i < lines; ++i)
            items.append(QJsonObject{{"item_id", 1 + i % 6}, {"qty", 1 + i}, {"unit_price", 18000}, {"tax_id", QJsonValue()}, {"tax_amount", 0}});
        const ApiResult placed = QCoro::waitFor(ApiClient::instance().postJson(
            server.apiBase(), "/pos/place-table-order", token,
            QJsonObject{{"table_id", 2}, {"notes", "Pesanan T2"}, {"discount", 0}, {"contact_id", QJsonValue()},
                        {"customer_name_manual", "Rombongan"}, {"items", items}}));
        const qint64 orderId = placed.status == 200 ? placed.body.toObject().value("data").toObject().value("id").toInteger() : 0;
        if (token.isEmpty() || orderId == 0)
            qWarning() << "T2's order was not placed" << placed.status;
        return {token.isEmpty() ? 0 : orderId, token};
    }
    // T2's order of `lines` lines, placed at another till; cancelled again when the guard goes.
    auto placeOnT2(int lines)
    {
        const auto placed = placeT2Order(lines);
        const qint64 orderId = placed.first;
        const QString token = placed.second;
        return qScopeGuard([this, token, orderId] {
            if (orderId > 0)
                QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), QStringLiteral("/pos/table-order/%1/cancel").arg(orderId), token, {}));
        });
    }
    // The product tiles of `grid` drawn in part only, cut by its lower edge: what a bar below it
    // would seem to lie over.
    static QStringList tilesCutAtTheEnd(QQuickItem *grid, QQuickItem *under = nullptr)
    {
        QStringList out;
        const QRectF shown = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
        const QList<QQuickItem *> children = (under ? under : grid)->childItems();
        for (QQuickItem *c : children) {
            if (!c->isVisible())
                continue;
            const QRectF whole = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
            const QRectF drawn = whole & shown;
            if (c->objectName().startsWith(QLatin1String("tile_")) && drawn.height() > 0.5
                && whole.bottom() > shown.bottom() + 0.5)
                out << QStringLiteral("%1 (%2 of %3 drawn)").arg(c->objectName()).arg(drawn.height()).arg(whole.height());
            out << tilesCutAtTheEnd(grid, c);
        }
        return out;
    }
    // The item named `name` under `under`: a list's row, once the list has made it.
    static QQuickItem *rowOf(QQuickItem *under, const QString &name)
    {
        const QList<QQuickItem *> children = under->childItems();
        for (QQuickItem *c : children) {
            if (c->objectName() == name)
                return c;
            if (QQuickItem *hit = rowOf(c, name))
                return hit;
        }
        return nullptr;
    }
    // How many of the first `count` rows (named `row` + index) of `list` show whole, clear of
    // `cover` when given.
    static int wholeRows(QQuickItem *list, const QString &row, int count, QQuickItem *cover = nullptr)
    {
        int whole = 0;
        for (int i = 0; i < count; ++i) {
            QQuickItem *r = rowOf(list, row + QString::number(i));
            whole += r && r->isVisible() && uisteps::fullyOnScreen(r) && !(cover && uisteps::overlap(cover, r)) ? 1 : 0;
        }
        return whole;
    }
    // Turns the wheel over `list` until its last row (`row` + index) shows whole; that row, or null.
    static QQuickItem *wheelToLastRow(UiHarness &ui, QQuickItem *list, const QString &row, int count)
    {
        QQuickItem *last = nullptr;
        UiHarness::waitFor([&] {
            uisteps::wheel(ui, list, QPointF(list->width() / 2, list->height() / 2));
            last = rowOf(list, row + QString::number(count - 1));
            return last && uisteps::fullyOnScreen(last);
        });
        return last && uisteps::fullyOnScreen(last) ? last : nullptr;
    }

    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestRestoUi::cashierServesATable()
{
    TestStore store;
    TimingOverride timings;
    // The cashier reads every label before pressing: on a busy machine "Tidak Jadi" may be
    // pressed within the settle after the look's labels gave way to it.
    timings->labelSettle = 0;
    FakePrinter printer;
    QVERIFY(printer.start());
    LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui);
    QVERIFY(t);
    QCOMPARE(t->currentRestoMode(), 1);
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-tables"));
    QVERIFY(noShortcutActs(ui, t));

    // A free table: its catalog, two dishes, ordered for the table.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T1")));
    QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Air Mineral 600ml")));
    QTRY_COMPARE(t->cart()->lineCount(), 2);
    // Resto keeps the catalog whole on a wide window: the cart waits behind the bottom bar.
    QVERIFY(!ui.isShown(QStringLiteral("cartSidePanel")));
    QVERIFY(uisteps::waitSnackGone(ui)); // the "ditambahkan" snack bar lies over the cart bar
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), 1);
    QVERIFY(UiHarness::waitFor([&] { return pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-tables-occupied"));

    // The occupied table's page.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T1")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-table-order"));
    QVERIFY(noShortcutActs(ui, t));

    // "Kirim Dapur" opens the ticket's print sheet (its printing is covered by tst_tables).
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("sendKitchen")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("ticketPrintSheet")));
    QVERIFY(ui.findObject(QStringLiteral("ticketPrintSheet"))->property("text").toString().contains(QStringLiteral("Croissant Butter")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-kitchen-ticket"));
    // Closed by a tap above it, over the page.
    QVERIFY(ui.clickOutside(QStringLiteral("ticketPrintSheet"), QPointF(ui.window()->width() / 2.0, 40)));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("ticketPrintSheet")));

    // One croissant split off and paid alone.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openSplit")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitTick_0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitMinus_0")));
    QCOMPARE(t->splitBill()->view().value("totalText").toString(), QStringLiteral("Rp 18.000"));
    // The table's snack stays above the sheet: the pay button is in reach.
    QQuickItem *snack = uisteps::showSnack(ui, QStringLiteral("Pesanan meja berhasil disimpan."));
    QVERIFY(snack);
    uisteps::settle();
    QVERIFY(!uisteps::overlap(snack, ui.find(QStringLiteral("splitPay"))));
    ui.screenshot(QStringLiteral("resto-split"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->orderLines().size() == 2; }, 5000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(UiHarness::waitFor([&] { return !t->successOpen(); }, 5000));
    QCOMPARE(t->tables()->view(), QStringLiteral("detail"));

    // The rest paid whole; the receipt closes onto the free tables.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
    uisteps::settle();
    // Both buttons in reach at once, below the scrolling form.
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tablePayConfirm"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tablePayPreview"))));
    ui.screenshot(QStringLiteral("resto-table-checkout"));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tablePayConfirm")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-receipt"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return !pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    QCOMPARE(server.takenOrders().size(), 2);
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-tables-free"));

    // T2 seated, then its cancel is lost before the server did anything: the window says the
    // outcome is unknown, reads the order back and, finding it still open, lets the cashier send
    // again or drop it; dropped, the order stays as the server holds it.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T2")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(UiHarness::waitFor([&] { return pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T2")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));
    const QString cancelPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/cancel";
    server.setKeyMemory(false);
    server.on("POST", cancelPath, FakeResponse::dropped());
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cancelTableOrder")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cancelYes")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteResend")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembatalan pesanan tidak ditemukan di server. Kirim ulang, atau tidak jadi?")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-cancel-unknown"));
    QCOMPARE(server.count("POST", cancelPath), 1);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableWriteDiscard")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog"), 5000));
    // Dropped: the table is read again before anything else of it.
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder(); }, 5000));
    QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
    QCOMPARE(server.count("POST", cancelPath), 1);
}

// T2's payment answered too late, then its read lost too: the sheet stays open and locked, the
// table page beneath cannot be left or cancelled, Esc and a click outside change nothing; the
// window says the outcome is unknown until a read shows the table paid, and the receipt is the
// stored sale's. Before that, a click on the table's page reaches nothing beneath it.
void TestRestoUi::aTablePaymentWaitedOut()
{
    QVERIFY(placeT2Order(1).first > 0); // T2 seated at another till
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui);
    QVERIFY(t);
    uisteps::settle();
    QVERIFY(pos::isTableOccupied(t->tables()->list().at(1)));
    QVERIFY(openTablePage(ui, t, QStringLiteral("T2")));
    uisteps::settle();

    // The page lies over the catalog's grid: its totals card and its empty space take the clicks.
    QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
    QQuickItem *total = ui.find(QStringLiteral("tableOrderTotal"));
    QVERIFY(total);
    QQuickItem *page = ui.find(QStringLiteral("tableOrderPage"));
    QVERIFY(ui.click(page, page->mapFromItem(total, QPointF(total->width() / 2, total->height() / 2))));
    ui.click(page, QPointF(page->width() / 2, page->height() * 0.45));
    ui.click(page, QPointF(40, page->height() * 0.3));
    uisteps::settle();
    QCOMPARE(t->cart()->lineCount(), 0);
    QVERIFY(snacks.isEmpty());

    const QString payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";
    const int taken = int(server.takenOrders().size());
    server.setKeyMemory(false);
    // The payment's deadline is the table's reads' too, the one asked for below as well: on the
    // tests' scale, so a busy machine's read is not taken for a lost one; the answer comes later.
    const int lostAfterMs = 2500;
    TimingOverride lost;
    lost->request = testwait::ms(lostAfterMs);
    server.answerLateAfterWork("POST", payPath, testwait::ms(6000));
    server.hangBeforeWork("GET", QStringLiteral("/pos/table-order/2"), 1);
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tablePayConfirm")));
    QVERIFY(UiHarness::waitFor([&] { return t->tablePayment()->write()->sending(); }, 3000));
    // Held: the sheet stays through Esc and a click outside it; back and cancel wait beneath.
    ui.key(Qt::Key_Escape);
    QVERIFY(ui.clickOutside(QStringLiteral("tableCheckoutSheet"), page->mapToScene(QPointF(page->width() / 2, 20))));
    uisteps::settle();
    QVERIFY(ui.findObject(QStringLiteral("tableCheckoutSheet"))->property("opened").toBool());
    QVERIFY(!ui.find(QStringLiteral("tableOrderBack"))->isEnabled());
    QVERIFY(!ui.find(QStringLiteral("cancelTableOrder"))->isEnabled());
    QVERIFY(!ui.find(QStringLiteral("tablePayClose"))->isEnabled());
    // The disabled ✕ looks it: its icon greyed, unlike a working one.
    int greyed = 0;
    for (QQuickItem *child : ui.find(QStringLiteral("tablePayClose"))->findChildren<QQuickItem *>())
        if (QByteArray(child->metaObject()->className()).startsWith("AppIcon"))
            greyed += child->opacity() < 1 ? 1 : 0;
    QCOMPARE(greyed, 1);
    QVERIFY(!ui.find(QStringLiteral("tablePayConfirm"))->isEnabled());
    ui.screenshot(QStringLiteral("resto-pay-held"));

    // The answer is late and the read of the table gets none either: the window says so.
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteCheck"), 2 * lostAfterMs + 8000)); // the payment, then the read
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembayaran meja mungkin sudah tercatat, tetapi pesanan meja tidak dapat diperiksa. "
                                                  "Periksa lagi sebelum melanjutkan.")));
    QVERIFY(ui.findObject(QStringLiteral("tableCheckoutSheet"))->property("opened").toBool());
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-pay-unknown"));
    QCOMPARE(server.count("POST", payPath), 1);
    // The program's other reads from here on have the usual time.
    lost->request = stretchedTiming().request;

    // Read again: the table is paid; the receipt is the stored sale's.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableWriteCheck")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet"), 10000));
    QCOMPARE(int(server.takenOrders().size()), taken + 1);
    const QString invoice = server.takenOrders().last().toObject().value("invoice_no").toString();
    QCOMPARE(t->successData().value("invoice_no").toString(), invoice);
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-pay-settled"));
    QCOMPARE(server.count("POST", payPath), 1);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(!t->tableBusy());
}

// T3's whole order paid as one split part: its receipt closes onto the free tables, as a whole
// payment's does. On the table's page the window's messages lie below the page, off "Batalkan
// Semua Pesanan", and the page stays still to the pixel while they show. Accessibility tools hear
// the table grid and the table's page, never the catalog beneath them.
void TestRestoUi::lastSplitPartFreesTheTable()
{
    QFETCH(QSize, size);
    TestStore store;
    uisteps::ScreenReaderOn reader;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t);
    uisteps::settle();
    QVERIFY(readsOnlyWhatShows(ui, QStringLiteral("tablesPageBack")));
    QVERIFY(restosteps::oneInTableCart(ui, t, QStringLiteral("T3")));
    // The cart bar has come up under the catalog: the grid, unscrolled, ends above it with whole
    // rows, no tile under the bar or cut by its edge.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QQuickItem *bar = ui.find(QStringLiteral("cartBar"));
    QQuickItem *grid = ui.find(QStringLiteral("productGrid"));
    QVERIFY(bar && grid);
    uisteps::settle();
    QCOMPARE(grid->property("contentY").toReal(), grid->property("originY").toReal());
    QVERIFY(grid->mapToScene(QPointF(0, grid->height())).y() <= bar->mapToScene(QPointF(0, 0)).y() + 0.5);
    const QStringList cut = tilesCutAtTheEnd(grid);
    ui.screenshot(QStringLiteral("resto-catalog-cart-bar-") + tag);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u' ')));
    QVERIFY(restosteps::orderTableCart(ui));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T3")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));

    uisteps::settle();
    QVERIFY(readsOnlyWhatShows(ui, QStringLiteral("tableOrderBack")));

    // The table's own messages lie below the page, and the page stays as it was: every item
    // where it was, the rows of its list too, to the pixel.
    QQuickItem *cancel = ui.find(QStringLiteral("cancelTableOrder"));
    QQuickItem *page = ui.find(QStringLiteral("tableOrderPage"));
    QVERIFY(cancel && page);
    QVERIFY(ui.find(QStringLiteral("tableOrderLines"))->property("count").toInt() >= 1);
    const QList<QRectF> before = uisteps::placesUnder(page);
    ui.screenshot(QStringLiteral("resto-table-before-message-") + tag);
    const QImage still = ui.window()->grabWindow();
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    const int pageBottom = int(stack->mapToScene(QPointF(0, stack->height())).y());
    for (const QString &text : {QStringLiteral("Pesanan meja berhasil disimpan."), QStringLiteral("Menu berhasil ditambahkan ke pesanan.")}) {
        QQuickItem *snack = uisteps::showSnack(ui, text);
        uisteps::settle();
        QVERIFY(uisteps::fullyOnScreen(cancel));
        QVERIFY(!uisteps::overlap(snack, cancel));
        QVERIFY(snack->mapToScene(QPointF(0, 0)).y() >= pageBottom);
        QCOMPARE(uisteps::placesUnder(page), before);
        const QImage shown = ui.window()->grabWindow();
        QCOMPARE(shown.copy(0, 0, shown.width(), pageBottom), still.copy(0, 0, still.width(), pageBottom));
    }
    ui.screenshot(QStringLiteral("resto-table-message-") + tag);
    QVERIFY(uisteps::waitSnackGone(ui));

    // The whole order as one part.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openSplit")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitTick_0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(UiHarness::waitFor([&] { return !t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));
    uisteps::settle();
    // The part's receipt opens with its total and payment in view, under the status card.
    const QStringList hidden = uisteps::receiptFootHidden(ui);
    ui.screenshot(QStringLiteral("resto-last-part-receipt-") + tag);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
    QVERIFY(UiHarness::waitFor([&] {
        for (const QJsonValue &table : t->tables()->list())
            if (table.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("T3"))
                return !pos::hasActiveTableOrders(QJsonArray{table});
        return false;
    }, 5000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-last-part-tables-") + tag);
}

void TestRestoUi::tablePageShowsEveryLine_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("lines");
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768)}) {
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + ", four lines") << size << 4;
        QTest::newRow(name + ", fourteen lines") << size << 14;
    }
}

// A table's page shows every line of its order with a message up: all of them whole, or, when
// they do not fit, a scroll bar and "N item lagi di bawah" counting those not whole, until the
// list's end brings the last one into view. The buttons stay whole and clear of the message.
void TestRestoUi::tablePageShowsEveryLine()
{
    QFETCH(QSize, size);
    QFETCH(int, lines);
    const auto cancel = placeOnT2(lines);
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t && openTablePage(ui, t, QStringLiteral("T2")));
    QQuickItem *list = ui.find(QStringLiteral("tableOrderLines"));
    QVERIFY(UiHarness::waitFor([&] { return list->property("count").toInt() == lines; }));
    QQuickItem *snack = uisteps::showSnack(ui, QStringLiteral("Menu berhasil ditambahkan ke pesanan."));
    uisteps::settle();
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-');
    ui.screenshot(QStringLiteral("resto-table-lines-") + tag);
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("(%1 item)").arg(lines)));
    for (const char *button : {"cancelTableOrder", "payTable", "addMore", "openSplit", "sendKitchen", "sendBarista"}) {
        QQuickItem *b = ui.find(QString::fromLatin1(button));
        QVERIFY2(uisteps::fullyOnScreen(b) && !uisteps::overlap(snack, b), button);
    }

    // Looked up shown or not: the sign is hidden when every line shows whole.
    auto *more = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("tableOrderMoreBelow")));
    auto *bar = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("tableOrderLinesBar")));
    QVERIFY(more && bar);
    const int whole = wholeRows(list, QStringLiteral("tableOrderLine"), lines, snack);
    if (whole == lines) {
        QVERIFY(!more->isVisible());
    } else {
        // Not all of them: the sign says how many lie below, and the list's end shows the last.
        QVERIFY(bar->isVisible());
        QVERIFY(more->isVisible());
        const QString said = ui.find(QStringLiteral("tableOrderMoreBelowText"))->property("text").toString();
        QVERIFY2(said == QStringLiteral("▼ %1 item lagi di bawah").arg(lines - whole), qPrintable(said));
        QVERIFY(wheelToLastRow(ui, list, QStringLiteral("tableOrderLine"), lines));
        QVERIFY(UiHarness::waitFor([&] { return !more->isVisible(); }));
        uisteps::settle();
        ui.screenshot(QStringLiteral("resto-table-lines-end-") + tag);
    }
    // Four lines show whole at both sizes.
    if (lines == 4)
        QCOMPARE(whole, 4);
}

void TestRestoUi::tableConfirmStageNamesTheRecord_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("table"); // a free one
    QTest::newRow("1280x720") << QSize(1280, 720) << QStringLiteral("Meja VIP");
    QTest::newRow("1366x768") << QSize(1366, 768) << QStringLiteral("T3");
}

// A new table order whose answer was lost, not on the table at the first read but there at the
// due one: the cashier confirms it seeing what was sent beside the order the read shows, by its
// invoice, time and amount.
void TestRestoUi::tableConfirmStageNamesTheRecord()
{
    QFETCH(QSize, size);
    QFETCH(QString, table);
    TestStore store;
    TimingOverride timings;
    timings->resendAfter = Timing().resendAfter; // the shipped wait, which the clock moves past
    timings->labelSettle = 0; // the cashier reads every label before pressing
    server.setKeyMemory(false);
    server.holdThenWork("POST", "/pos/place-table-order", testwait::ms(2500));
    const int placed = server.count("POST", "/pos/place-table-order"); // earlier tests' too
    const int stored = server.handled("POST", "/pos/place-table-order");
    UiHarness ui;
    // The terminal's opening reads on their shipped deadline: a starved machine took longer than
    // the short one below for the tables, and the page then had none.
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t);
    // On the tests' scale: the order's reads come within the deadline on a busy machine, and the
    // held order still outlasts it.
    timings->request = testwait::ms(1000);
    uisteps::settle();
    QVERIFY(orderOnTable(ui, t, table));

    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteCheck"), 8000)); // nothing yet: wait
    // The server stores it late; the due look finds it.
    QVERIFY(UiHarness::waitFor([&] { return server.handled("POST", "/pos/place-table-order") == stored + 1; }, 8000));
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteOurs"), 8000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteRecord")));
    const QString record = ui.findObject(QStringLiteral("tableWriteRecordText"))->property("text").toString();
    QVERIFY2(record.startsWith(QStringLiteral("Yang dikirim: ")), qPrintable(record));
    const QRegularExpression order(QStringLiteral("Pesanan di meja: \\S+ · .+ · Rp [0-9.]+\\.$"));
    QVERIFY2(order.match(record).hasMatch(), qPrintable(record));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteNotOurs")));
    QVERIFY(!ui.isShown(QStringLiteral("tableWriteSetAside")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableWriteRecord"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableWriteOurs"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableWriteNotOurs"))));
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    ui.screenshot(QStringLiteral("resto-confirm-stage") + tag);

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableWriteOurs")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog"), 5000));
    QCOMPARE(server.count("POST", "/pos/place-table-order"), placed + 1); // never sent again
}

// The split sheet of a five-line order shows every line whole, or a bar and a sign counting
// those below, until the list's end brings the last one into view.
void TestRestoUi::splitSheetShowsEveryLine()
{
    QFETCH(QSize, size);
    const int lines = 5;
    const auto cancel = placeOnT2(lines);
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t && openTablePage(ui, t, QStringLiteral("T2")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openSplit")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet")));
    QQuickItem *list = ui.find(QStringLiteral("splitLines"));
    QVERIFY(list);
    QVERIFY(UiHarness::waitFor([&] { return list->property("count").toInt() == lines; }));
    uisteps::settle();
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    ui.screenshot(QStringLiteral("resto-split-five-lines-") + tag);
    auto *more = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("splitMoreBelow")));
    auto *bar = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("splitLinesBar")));
    QVERIFY(more && bar);
    const int whole = wholeRows(list, QStringLiteral("splitLine"), lines);
    if (whole == lines) {
        QVERIFY(!more->isVisible());
    } else {
        QVERIFY(bar->isVisible());
        QVERIFY(more->isVisible() && uisteps::fullyOnScreen(more));
        const QString said = ui.find(QStringLiteral("splitMoreBelowText"))->property("text").toString();
        QVERIFY2(said == QStringLiteral("▼ %1 item lagi di bawah").arg(lines - whole), qPrintable(said));
        // The wheel over the list brings the last line whole into view, and the sign goes.
        QVERIFY(wheelToLastRow(ui, list, QStringLiteral("splitLine"), lines));
        QVERIFY(UiHarness::waitFor([&] { return !more->isVisible(); }));
        ui.screenshot(QStringLiteral("resto-split-five-lines-end-") + tag);
    }
    // Every line's box and the pay button stay in reach.
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("splitPay"))));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("splitBillSheet")));
}

// A double click on the table's "Bayar & Selesai": the button is never offered again between the
// payment and its answer, and the second press, landing on the success sheet before it settled,
// leaves the receipt open with its invoice. The sheet fades out as it does for the cashier, and
// every frame of it from the press to the receipt, its last one too, draws it shut: its chips,
// fields and close as disabled as the button.
void TestRestoUi::tablePayDoublePressKeepsTheReceipt()
{
    QFETCH(QSize, size);
    TestStore store;
    TimingOverride timings;
    // A busy machine's test looks later than a hand's second press comes: the settle is drawn out
    // so that the second press still comes inside it.
    timings->labelSettle = testwait::ms(1500);
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t);
    QVERIFY(orderOnTable(ui, t, QStringLiteral("T3")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    QVERIFY(openTablePage(ui, t, QStringLiteral("T3")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
    uisteps::settle();
    QQuickItem *pay = ui.find(QStringLiteral("tablePayConfirm"));
    QVERIFY(pay && uisteps::fullyOnScreen(pay) && pay->isEnabled());
    const int orders = server.takenOrders().size();
    const QPoint where = pay->mapToScene(QPointF(pay->width() / 2, pay->height() / 2)).toPoint();

    // What each frame draws of the sheet, read as the frame is made, until it is gone.
    Theme::setMotion(1);
    const auto still = qScopeGuard([] { Theme::setMotion(0); });
    QObject *sheet = ui.findObject(QStringLiteral("tableCheckoutSheet"));
    QList<QQuickItem *> controls;
    for (const char *name : {"tableWalkin", "tableMember", "tableMethodCash", "tablePayAmount", "tablePayClose", "tablePayPreview",
                             "tablePayConfirm"})
        controls << ui.find(QString::fromLatin1(name));
    QVERIFY(!controls.contains(nullptr));
    bool pressed = false;
    QStringList drawnEnabled;
    int frames = 0;
    QObject watch; // gone with this function, before what its handlers read
    connect(ui.window(), &QQuickWindow::afterAnimating, &watch, [&] {
        if (!pressed || !sheet->property("visible").toBool())
            return;
        QStringList on;
        for (QQuickItem *c : std::as_const(controls))
            if (c->isEnabled())
                on << c->objectName();
        ++frames;
        // "Pratinjau" stays offered while the payment is on its way, as ever; from its answer on
        // nothing of the sheet is.
        if (t->tablePayment()->write()->sending())
            on.removeAll(QStringLiteral("tablePayPreview"));
        if (!on.isEmpty())
            drawnEnabled << QStringLiteral("frame %1 at opacity %2: %3")
                                .arg(frames)
                                .arg(sheet->property("opacity").toReal(), 0, 'f', 2)
                                .arg(on.join(u' '));
    });
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The sheet as it starts to give way to the receipt, before the receipt is asked for: grabbed
    // at once, its fade being shorter than a busy machine's next frame.
    QImage lastLook;
    connect(t->tablePayment(), &TableRoad::closed, &watch, [&] { lastLook = ui.window()->grabWindow(); });

    QVERIFY(ui.click(pay));
    pressed = true;
    const Witness offered(pay, {"enabled", "visible"}, [pay] { return pay->isVisible() && pay->isEnabled(); });
    QVERIFY(uisteps::pressesIntoSuccess(ui, where));
    uisteps::settle();
    QVERIFY(!offered.seen());
    QVERIFY(frames > 0);
    QVERIFY(!lastLook.isNull());
    QVERIFY2(drawnEnabled.isEmpty(), qPrintable(drawnEnabled.join(u'\n')));
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(t->successOpen());
    QCOMPARE(server.takenOrders().size(), orders + 1);
    const QString invoice = server.takenOrders().last().toObject().value("invoice_no").toString();
    QVERIFY(uisteps::showsText(ui, QStringLiteral("No. Invoice: ") + invoice));
    const QString shot = ui.screenshot(QStringLiteral("resto-double-press-") + tag);
    lastLook.save(QFileInfo(shot).dir().filePath(QStringLiteral("resto-pay-last-frame-%1.png").arg(tag)));

    // Settled, the same button closes it onto the free tables.
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
}

// A table ordered with Rp 5.000 off: its page shows the discount among its figures, a split part
// takes its share of it in a row of its own, and the page then holds the rest.
void TestRestoUi::discountedTableAddsUp()
{
    QFETCH(QSize, size);
    // 3 x 12,345 at 11 % and one 18,000 untaxed, placed at another till: 55,035 + 4,073.85 - 5,000.
    const QJsonObject login{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
    const ApiResult signedIn = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, login));
    const QString token = signedIn.body.toObject().value("data").toObject().value("token").toString();
    const QJsonArray items{
        QJsonObject{{"item_id", 3}, {"qty", 3}, {"unit_price", 12345}, {"tax_id", 1}, {"tax_amount", 4073.85}},
        QJsonObject{{"item_id", 4}, {"qty", 1}, {"unit_price", 18000}, {"tax_id", QJsonValue()}, {"tax_amount", 0}}};
    const ApiResult placed = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), "/pos/place-table-order", token,
        QJsonObject{{"table_id", 2}, {"notes", "Pesanan T2"}, {"discount", 5000}, {"contact_id", QJsonValue()},
                    {"customer_name_manual", QJsonValue()}, {"items", items}}));
    const qint64 orderId = placed.body.toObject().value("data").toObject().value("id").toInteger();
    QVERIFY(orderId > 0);
    const auto cancel = qScopeGuard([&] {
        QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), QStringLiteral("/pos/table-order/%1/cancel").arg(orderId), token, {}));
    });

    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t && openTablePage(ui, t, QStringLiteral("T2")));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    // Subtotal + Pajak - Diskon = Total, each in view.
    for (const QString &text : {QStringLiteral("Rp 55.035"), QStringLiteral("Rp 4.074"), QStringLiteral("-Rp 5.000"), QStringLiteral("Rp 54.109")})
        QVERIFY2(uisteps::showsText(ui, text), qPrintable(text));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableOrderDiscount"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableOrderTotal"))));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    ui.screenshot(QStringLiteral("resto-discount-table-") + tag);

    // The croissant alone: 18,000 less its share, 5,000 x 18,000 / 55,035 = 1,635.32, paid in
    // whole rupiah as shown: 16,365.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openSplit")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet")));
    uisteps::settle();
    auto *discountRow = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("splitDiscountRow")));
    QVERIFY(discountRow && !discountRow->isVisible());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitTick_1")));
    QVERIFY(UiHarness::waitFor([&] { return discountRow->isVisible(); }));
    uisteps::settle();
    QCOMPARE(ui.find(QStringLiteral("splitDiscount"))->property("text").toString(), QStringLiteral("-Rp 1.635"));
    QCOMPARE(ui.find(QStringLiteral("splitTotal"))->property("text").toString(), QStringLiteral("Rp 16.365"));
    QVERIFY(uisteps::fullyOnScreen(discountRow));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("splitPay"))));
    ui.screenshot(QStringLiteral("resto-discount-split-") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    const QString path = QStringLiteral("/pos/table-order/%1/split").arg(orderId);
    QCOMPARE(json::money(server.requests("POST", path).last().json.toObject().value("payment").toObject().value("amount_paid")),
             Money::fromRupiah(16365));
    QCOMPARE(json::money(t->successData().value("discount")), Money::fromRupiah(1635));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-discount-part-receipt-") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));

    // The page holds the rest: 54,108.85 - 16,365, the discount left 3,365.
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->orderLines().size() == 1 && !t->catalog()->isLoading(); }, 5000));
    for (const QString &text : {QStringLiteral("Rp 37.035"), QStringLiteral("-Rp 3.365"), QStringLiteral("Rp 37.744")})
        QVERIFY2(uisteps::showsText(ui, text), qPrintable(text));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-discount-table-rest-") + tag);
}

// A new table's cart with 10 % off shows what the table then holds; more for it shows no
// discount and says why, and the table rises by what that cart showed.
void TestRestoUi::discountedCartBecomesTheTable()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTables(ui, size);
    QVERIFY(t);
    // The croissant in the cart, the cart in view.
    const auto croissantInCart = [&] {
        uisteps::settle();
        if (!uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter"))
            || !UiHarness::waitFor([&] { return t->cart()->lineCount() == 1; }) || !uisteps::waitSnackGone(ui))
            return false;
        if (ui.isShown(QStringLiteral("cartActionButton")))
            return true;
        return uisteps::clickVisible(ui, QStringLiteral("openCartSheet")) && uisteps::sheetOpen(ui, QStringLiteral("cartSheet"));
    };
    // A table the earlier cases left free (some leave theirs ordered).
    QString table;
    for (const QJsonValue &v : t->tables()->list())
        if (!pos::isTableOccupied(v) && table.isEmpty())
            table = pos::tableName(v);
    QVERIFY(!table.isEmpty());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_") + table));
    QVERIFY(croissantInCart());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("discountDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountPercent")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountValueField")));
    for (const char c : QByteArray("10"))
        QTest::keyClick(ui.window(), c);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountApply")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("discountDialog")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("-Rp 1.800")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 16.200")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-discount-cart-") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(openTablePage(ui, t, table));
    QCOMPARE(t->tables()->orderView().value("totalText").toString(), QStringLiteral("Rp 16.200"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("-Rp 1.800")));

    // More for the table: the discount stays on the cart but is not sent, and the cart says so.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("addMore")));
    QVERIFY(croissantInCart());
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Diskon tidak berlaku untuk tambahan pesanan")));
    QVERIFY(!ui.isShown(QStringLiteral("discountButton")));
    QCOMPARE(t->cart()->totalText(), QStringLiteral("Rp 18.000"));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("discountSkippedText"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("cartActionButton"))));
    uisteps::settle();
    ui.screenshot(QStringLiteral("resto-discount-add-") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->orderLines().size() == 2 && !t->catalog()->isLoading(); }, 5000));
    QCOMPARE(t->tables()->orderView().value("totalText").toString(), QStringLiteral("Rp 34.200"));

    // Paid whole: what the page showed, and the table free for what comes next.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(restosteps::payShownTable(ui));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QCOMPARE(json::money(server.takenOrders().last().toObject().value("total")), Money::fromRupiah(34200));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
}

VELKO_TEST_MAIN(TestRestoUi)
#include "tst_resto_ui.moc"
