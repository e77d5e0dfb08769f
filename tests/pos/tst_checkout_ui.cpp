// The whole road of one sale in the real window: a cashier logs in, opens the terminal from the
// hub, fills the cart, pays cash with a suggested amount, sees the receipt, prints it on a
// network printer and saves it as a picture. On a 1366x768 screen the checkout and success
// sheets open at their top with the pay button on screen; a sale whose answer never came is
// shown as such, looked for, and stored once.
#include "ApiClient.h"
#include "ClickSound.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakePrinter.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "Theme.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "Witness.h"
#include "../ui/UiSteps.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <QCoroTask>

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QScopeGuard>
#include <QAccessible>

namespace {

// The tooltips drawn under `item`, fading in or out too: a tooltip is a popup, its item in the
// overlay.
QList<QObject *> tooltipsDrawn(const QQuickItem *item)
{
    QList<QObject *> out;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *c : children) {
        if (!c->isVisible())
            continue;
        if (c->inherits("QQuickPopupItem") && c->parent() && c->parent()->inherits("QQuickToolTip"))
            out << c->parent();
        out << tooltipsDrawn(c);
    }
    return out;
}
// The texts of the tooltips fully shown.
QStringList shownTooltips(QQuickWindow *window)
{
    QStringList out;
    const QList<QObject *> drawn = tooltipsDrawn(window->contentItem());
    for (const QObject *tip : drawn)
        if (tip->property("opened").toBool())
            out << tip->property("text").toString();
    return out;
}

// Turns the wheel over a Flickable until it has come to its end, as a person reads down; whether
// it got there.
bool wheelToEnd(UiHarness &ui, QQuickItem *flick)
{
    const auto atEnd = [flick] {
        return flick->property("contentY").toReal() >= flick->property("contentHeight").toReal() - flick->height() - 0.5;
    };
    for (int i = 0; i < 60 && !atEnd(); ++i)
        uisteps::wheel(ui, flick, QPointF(flick->width() / 2, flick->height() / 2));
    return atEnd();
}

} // namespace

class TestCheckoutUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
        QVERIFY(home.isValid());
        qputenv("USERPROFILE", home.path().toUtf8());
    }
    void init()
    {
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        server.reset();
        server.loadDemoData();
        // The cashier sells inside an open shift.
        shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test")).value(QLatin1String("id")).toInteger();
    }
    void cleanup() { Clock::setFixed({}); }

    void cashierSellsPaysAndPrints();
    void checkoutOpensAtTheTop();
    void successSheetOpensAtTheTop();
    void unansweredSaleIsStoredOnce_data();
    void unansweredSaleIsStoredOnce();
    void firstSaleBesideATwinMadeElsewhere();
    void unansweredSaleComesBackAfterARestart_data();
    void unansweredSaleComesBackAfterARestart();
    void lookAlikesAreShownToTheCashier();
    void oneMatchAfterAFailedReadIsTheCashiers();
    void payPressedTwiceSendsOnce();
    void doublePressKeepsTheReceipt_data() { uisteps::addWindowSizes(); }
    void doublePressKeepsTheReceipt();
    void heldSaleCountsDownAndIsSetAside();
    void checkoutGoesOutAsItWas_data();
    void checkoutGoesOutAsItWas();
    void discountByKeyboard_data() { uisteps::addWindowSizes(); }
    void discountByKeyboard();
    void setAsideSaleDueWaitsForTheNextReceipt_data() { uisteps::addWindowSizes(); }
    void setAsideSaleDueWaitsForTheNextReceipt();
    void anotherUnsettledSalesRecordIsOfferedNamingIt_data() { uisteps::addWindowSizes(); }
    void anotherUnsettledSalesRecordIsOfferedNamingIt();
    void memberLookAlikesHoldPay();
    void backTooltipGoesWithItsPage_data();
    void backTooltipGoesWithItsPage();

private:
    // Logs in on a 1366x768 window and opens the hub from the launcher; the hub's page, or null.
    QQuickItem *openHub(UiHarness &ui);
    // ...and opens the terminal from the hub.
    PosTerminalScreen *openTerminal(UiHarness &ui);
    // Puts 1 Croissant and 2 Air Mineral in the cart and opens the checkout sheet.
    bool fillCartAndCheckout(UiHarness &ui, PosTerminalScreen *t);
    // The terminal opened, its cart filled and the checkout sheet open, the snack bar gone.
    PosTerminalScreen *openCheckout(UiHarness &ui);

    FakeBusinessServer server;
    QTemporaryDir home;
    qint64 shiftId = 0;
};

QQuickItem *TestCheckoutUi::openHub(UiHarness &ui)
{
    if (!ui.loadMain()) // at the size asked for the run (1366x768 unless VELKO_UI_SIZE)
        return nullptr;
    if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123"))) {
        qWarning("not signed in");
        return nullptr;
    }
    uisteps::settle(); // the launcher's cards slide in
    if (!uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")))
        return nullptr;
    QQuickItem *hub = ui.find(QStringLiteral("homeView"), 8000);
    if (!hub)
        qWarning("the hub did not open");
    return hub;
}

// Each step that does not come says which it was: the first page of a run builds its views
// cold, the slowest of all on a busy machine.
PosTerminalScreen *TestCheckoutUi::openTerminal(UiHarness &ui)
{
    QQuickItem *view = openHub(ui) ? uisteps::terminalFromHub(ui) : nullptr;
    auto *t = view ? qvariant_cast<PosTerminalScreen *>(view->property("terminal")) : nullptr;
    if (!t)
        return nullptr;
    if (!UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 12000)) { // longer than the read's own deadline
        qWarning("the catalog is still loading");
        return nullptr;
    }
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    if (!stack || !UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 5000)) { // tiles in place
        qWarning("the page is still moving in");
        return nullptr;
    }
    return t;
}

bool TestCheckoutUi::fillCartAndCheckout(UiHarness &ui, PosTerminalScreen *t)
{
    if (!ui.click(QStringLiteral("tile_Croissant Butter")) || !ui.click(QStringLiteral("tile_Air Mineral 600ml"))
        || !ui.click(QStringLiteral("tile_Air Mineral 600ml")))
        return false;
    if (!UiHarness::waitFor([&] { return t->cart()->lineCount() == 2; }))
        return false;
    return uisteps::clickVisible(ui, QStringLiteral("cartActionButton")) && uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet"));
}

PosTerminalScreen *TestCheckoutUi::openCheckout(UiHarness &ui)
{
    PosTerminalScreen *t = openTerminal(ui);
    return t && fillCartAndCheckout(ui, t) && uisteps::waitSnackGone(ui) ? t : nullptr;
}

void TestCheckoutUi::cashierSellsPaysAndPrints()
{
    TestStore store;
    FakePrinter printer;
    QVERIFY(printer.start());
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    // The printer the cashier chose earlier.
    LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());

    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(ui.click(QStringLiteral("suggestion_1")));
    QVERIFY(t->checkout()->paidAmount() > t->cart()->totals().total);
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(t->checkout()->changeText()); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-sheet"));

    QVERIFY(uisteps::waitSnackGone(ui)); // the last "ditambahkan" message lies over the pay button
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains("No. Invoice: " + fakedemo::invoiceNumber(QDate::currentDate(), 1, 88)); }));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QCOMPARE(t->cart()->lineCount(), 0);
    QCOMPARE(server.takenOrders().size(), 1);
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-success-sheet"));

    // Print on the network printer.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successPrint")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("printWorkflowSheet")));
    QQuickItem *start = ui.find(QStringLiteral("startPrintButton"), 8000);
    QVERIFY(start);
    QVERIFY(UiHarness::waitFor([&] { return start->isEnabled(); }, 8000));
    ui.click(start);
    QVERIFY(printer.waitForJobs(1));
    QStringList expected = t->successStruk().split('\n');
    expected.removeLast();
    // The demo business has a logo: it prints first, with its own line end.
    const EscPosDocument job = decodeEscPos(printer.lastJob());
    QStringList printed = job.lines();
    QCOMPARE(job.rasters().size(), 1);
    QCOMPARE(printed.value(0), QString());
    printed.removeFirst();
    QCOMPARE(printed, expected);
    QQuickItem *finish = ui.find(QStringLiteral("finishPrintButton"), 8000);
    QVERIFY(finish);
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-printed"));
    ui.click(finish);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("printWorkflowSheet")));

    // Save the receipt as a picture at three times its size.
    QQuickItem *receipt = ui.find(QStringLiteral("saleReceiptView"));
    QVERIFY(receipt);
    const QString file = QDir(home.path()).filePath("Downloads/struk_" + fakedemo::invoiceNumber(QDate::currentDate(), 1, 88) + ".png");
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successExport")));
    QVERIFY(UiHarness::waitFor([&] { return QFile::exists(file); }));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Struk berhasil diunduh sebagai gambar")); }));
    const QImage png(file);
    QVERIFY(!png.isNull());
    QCOMPARE(png.width(), qRound(receipt->width() * 3));
    QCOMPARE(png.height(), qRound(receipt->height() * 3));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-saved-toast"));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(!t->successOpen());
}

void TestCheckoutUi::checkoutOpensAtTheTop()
{
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    QVERIFY(fillCartAndCheckout(ui, t));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutPay"))));
    QQuickItem *scroll = ui.find(QStringLiteral("checkoutScroll"));
    QVERIFY(scroll);
    QVERIFY(wheelToEnd(ui, scroll));
    QVERIFY(scroll->property("contentY").toReal() > 0); // the sheet is taller than the screen
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-1366-scrolled"));

    // Opened again: the top, with the pay button still on screen.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutClose")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")));
    uisteps::settle();
    QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutWalkin"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutPay"))));
    ui.screenshot(QStringLiteral("checkout-1366-reopened"));

    // A refused sale's message: the pay button stays on screen.
    server.on("POST", "/orders", FakeResponse::fail(422, QStringLiteral("Stok Croissant Butter tidak cukup")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutErrorBox")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Stok Croissant Butter tidak cukup")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutErrorBox"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutPay"))));
    ui.screenshot(QStringLiteral("checkout-1366-error"));
}

// Each sale's success sheet opens with its status card and invoice at its top and the receipt's
// total and payment in view below them, the second sale's as the first's though the first was
// read down to its end.
void TestCheckoutUi::successSheetOpensAtTheTop()
{
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    for (int sale = 1; sale <= 2; ++sale) {
        QVERIFY(fillCartAndCheckout(ui, t));
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
        uisteps::settle();
        const QString invoice = server.takenOrders().last().toObject().value("invoice_no").toString();
        // The status card with the invoice, and the receipt's total and payment below it.
        const QStringList hidden = uisteps::receiptFootHidden(ui);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
        QVERIFY(uisteps::showsText(ui, QStringLiteral("No. Invoice: ") + invoice));
        QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("successDone"))));
        ui.screenshot(QStringLiteral("success-1366-sale-%1").arg(sale));
        // Read down to the end of the receipt before closing.
        QQuickItem *title = ui.find(QStringLiteral("successCardTitle"));
        for (QQuickItem *p = title->parentItem(); p; p = p->parentItem())
            if (p->inherits("QQuickFlickable")) {
                QVERIFY(wheelToEnd(ui, p));
                break;
            }
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    }
    QCOMPARE(server.takenOrders().size(), 2);
}

void TestCheckoutUi::unansweredSaleIsStoredOnce_data()
{
    QTest::addColumn<bool>("late"); // the answer comes after the limit, else the connection closes
    QTest::newRow("dropped answer") << false;
    QTest::newRow("late answer") << true;
}

// On a server that ignores "Idempotency-Key", the sale is stored but its answer never comes. The
// first look misses it (the server lists it a moment later); the cashier presses "Kirim Ulang",
// which looks first and finds it: listed only after "not found", it is offered, the cashier
// takes it: one order, shown with its invoice.
void TestCheckoutUi::unansweredSaleIsStoredOnce()
{
    QFETCH(bool, late);
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->resendAfter = 300; // the look after the deadline is late enough
    server.setKeyMemory(false);
    if (late)
        server.answerLateAfterWork("POST", "/orders", testwait::ms(3000));
    else
        server.dropAnswersAfterWork("POST", "/orders");
    // The server lists the sale only a moment after it stored it.
    auto lagging = std::make_shared<bool>(true);
    server.on("GET", "/shifts/" + QString::number(shiftId), [this, lagging](const RecordedRequest &) {
        QJsonArray rows;
        if (!*lagging)
            for (const QJsonValue &v : server.takenOrders()) {
                const QJsonObject o = v.toObject();
                rows.append(QJsonObject{{"id", o.value("id")}, {"invoice_no", o.value("invoice_no")},
                                        {"created_at", o.value("created_at")}, {"grand_total", o.value("grand_total")}});
            }
        return FakeResponse::ok(QJsonObject{{"id", shiftId}, {"status", "open"}, {"orders", rows}});
    });

    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    // The sale's answer is given up on soon; the sign-in and the first reads had the whole wait.
    shortRequests->request = testwait::ms(1500);
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(ui.click(QStringLiteral("methodQris")));
    QVERIFY(uisteps::waitSnackGone(ui));
    // A dropped answer ends the spinner's time at once: seen as it comes, not by a later look.
    auto *spinner = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("checkoutSpinner")));
    QVERIFY(spinner);
    Witness spinning(spinner, {"visible"}, [spinner] { return spinner->isVisible(); });
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(spinning.wait());
    QVERIFY(!ui.find(QStringLiteral("methodCash"))->isEnabled()); // locked while the sale is posted

    // The unknown outcome, after a look that found nothing yet.
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutUnknownBox"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->payLabel() == QStringLiteral("Kirim Ulang"); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Kirim Ulang")));
    QCOMPARE(server.takenOrders().size(), 1);
    QCOMPARE(server.count("POST", "/orders"), 1);
    QVERIFY(!ui.find(QStringLiteral("methodCash"))->isEnabled());
    QVERIFY(!ui.find(QStringLiteral("checkoutAmount"), 0) || !ui.find(QStringLiteral("checkoutAmount"), 0)->isEnabled());
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutUnknownBox"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutPay"))));
    ui.screenshot(late ? QStringLiteral("checkout-unknown-late") : QStringLiteral("checkout-unknown-dropped"));

    *lagging = false;
    const int looks = server.count("GET", "/shifts/" + QString::number(shiftId));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay"))); // "Kirim Ulang"
    // Listed only after a look found nothing: offered with its reason, never taken alone.
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedChoice_0"), 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Bukan transaksi ini"))); // one row offered
    QVERIFY(t->checkout()->unknownText().contains(QStringLiteral("baru muncul di server")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedChoice_0"))));
    ui.screenshot(late ? QStringLiteral("checkout-late-twin-choice-late") : QStringLiteral("checkout-late-twin-choice"));
    QCOMPARE(server.count("POST", "/orders"), 1);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("storedChoice_0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    const QString invoice = server.takenOrders().first().toObject().value("invoice_no").toString();
    QVERIFY(uisteps::showsText(ui, QStringLiteral("No. Invoice: ") + invoice));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembayaran Berhasil!")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    uisteps::settle();
    ui.screenshot(late ? QStringLiteral("checkout-found-late") : QStringLiteral("checkout-found-dropped"));
    QCOMPARE(server.count("GET", "/shifts/" + QString::number(shiftId)), looks + 1); // "Kirim Ulang" looked first
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.takenOrders().size(), 1);
    QCOMPARE(t->receiptView().value("methodText").toString(), QStringLiteral("QRIS"));
    QCOMPARE(t->cart()->lineCount(), 0);
}

// The first sale of a fresh store, on a server writing its times 7 h ahead of the till's with a
// "Date" header minutes behind them: the same basket was sold just before by another till of
// the shift (the till learns of it only by its own read before the send). The till's sale is
// lost: never shown as that other sale, the sheet says it was not found, and "Kirim Ulang"
// stores it once, with its own invoice.
void TestCheckoutUi::firstSaleBesideATwinMadeElsewhere()
{
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->resendAfter = 300; // the look after the deadline is late enough
    server.setKeyMemory(false);
    server.setRecordZone(QDateTime::currentDateTime().offsetFromUtc() + 7 * 3600);
    server.setDateSkew(-300);

    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    // The sale's answer is given up on soon; the sign-in and the first reads had the whole wait.
    shortRequests->request = testwait::ms(1500);
    QVERIFY(fillCartAndCheckout(ui, t));
    // Another till of the shift sells the same basket first.
    ApiRequest other;
    other.method = "POST";
    other.base = server.apiBase();
    other.path = QStringLiteral("/orders");
    other.token = t->session()->token();
    other.json = t->checkout()->bodyNow();
    other.idempotencyKey = ApiRequest::newIdempotencyKey();
    QCOMPARE(QCoro::waitFor(ApiClient::instance().send(other)).status, 201);
    const QString twin = fakedemo::invoiceNumber(QDate::currentDate(), 1, 88);

    server.hangBeforeWork("POST", "/orders");
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutUnknownBox"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->payLabel() == QStringLiteral("Kirim Ulang"); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Kirim Ulang")));
    QVERIFY(!visibleTexts(ui.window()).join(u'|').contains(twin));
    QVERIFY(!visibleTexts(ui.window()).join(u'|').contains(QStringLiteral("Transaksi sudah tersimpan")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(!ui.isShown(QStringLiteral("saleSuccessSheet")));
    QCOMPARE(t->cart()->lineCount(), 2);
    QCOMPARE(server.takenOrders().size(), 1);
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutUnknownBox"))));
    ui.screenshot(QStringLiteral("checkout-first-sale-twin-not-found"));

    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay"))); // "Kirim Ulang"
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::showsText(ui, "No. Invoice: " + fakedemo::invoiceNumber(QDate::currentDate(), 1, 89)));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-first-sale-twin-resent"));
    const auto posted = server.requests("POST", "/orders");
    QCOMPARE(posted.size(), 3);
    QCOMPARE(posted.at(2).header("idempotency-key"), posted.at(1).header("idempotency-key"));
    QCOMPARE(posted.at(2).json, posted.at(1).json);
    QCOMPARE(server.takenOrders().size(), 2);
}

// The program ends while a sale is on its way (the server stores it, its answer never comes).
// Started again, the terminal brings the sale back on its sheet before anything else and finds
// it: stored once, shown with its invoice. Found by the very first look, its sheet does not
// stay behind, empty, with a pay button to press.
void TestCheckoutUi::unansweredSaleComesBackAfterARestart_data()
{
    QTest::addColumn<bool>("firstLookFails");
    QTest::newRow("first look fails") << true;
    QTest::newRow("found at once") << false;
}

void TestCheckoutUi::unansweredSaleComesBackAfterARestart()
{
    QFETCH(bool, firstLookFails);
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->request = testwait::ms(8000);
    // The look that comes by itself once the sale is due: on a busy machine a minute can pass
    // before the cashier's "Periksa Lagi" below, and that look would settle the sale first.
    shortRequests->resendAfter = testwait::ms(60000);
    server.setKeyMemory(false);
    server.answerLateAfterWork("POST", "/orders", testwait::ms(6000));
    {
        UiHarness ui;
        PosTerminalScreen *t = openTerminal(ui);
        QVERIFY(t);
        QVERIFY(fillCartAndCheckout(ui, t));
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
        QVERIFY(UiHarness::waitFor([&] { return server.handled("POST", "/orders") == 1; }));
    } // the window goes, the request with it
    // The first look after the restart cannot read the server: it gives up soon. Found at once,
    // its read has the whole deadline (a busy machine may hold the server's answer back).
    if (firstLookFails) {
        shortRequests->request = testwait::ms(1500);
        server.hangBeforeWork("GET", "/shifts/" + QString::number(shiftId));
    }

    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1366, 768);
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(uisteps::terminalFromHub(ui));
    if (!firstLookFails) {
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet"), 10000));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
        QQuickItem *view = ui.find(QStringLiteral("posTerminalView"), 5000);
        auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
        QVERIFY(t && !t->checkout()->isOpen());
        QVERIFY(!t->checkout()->canPay()); // the cart is empty
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
        uisteps::settle();
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet"), 1000));
        ui.screenshot(QStringLiteral("checkout-reopen-settled"));
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), 1);
        return;
    }
    // The sale is back on its sheet, held, before anything else.
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet"), 10000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutUnknownBox")));
    QQuickItem *view = ui.find(QStringLiteral("posTerminalView"), 5000);
    auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
    QVERIFY(t);
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->payLabel() == QStringLiteral("Periksa Lagi"); }, 10000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 34.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-restart-held"));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay"))); // "Periksa Lagi"
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet"), 10000));
    QVERIFY(uisteps::showsText(ui, "No. Invoice: " + fakedemo::invoiceNumber(QDate::currentDate(), 1, 88)));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembayaran Berhasil!")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-restart-found"));
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.takenOrders().size(), 1);
}

// Two stored sales are exactly the one sent (another till sold the same basket meanwhile): the
// sheet lists both, and the cashier picks the right one.
void TestCheckoutUi::lookAlikesAreShownToTheCashier()
{
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->request = testwait::ms(1500);
    server.setKeyMemory(false);
    server.dropAnswersAfterWork("POST", "/orders");

    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    QVERIFY(waitClientIdle());
    // Neither the read before the send nor the first look can read the shift.
    server.hangBeforeWork("GET", "/shifts/" + QString::number(shiftId), 2);
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->payLabel() == QStringLiteral("Periksa Lagi"); }, 10000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutDiscard")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-look-failed"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutDiscard")));
    QVERIFY(uisteps::showsText(ui, t->checkout()->discardQuestion()));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-look-failed-discard-question"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discardNo")));
    QObject *question = ui.findObject(QStringLiteral("discardSaleDialog"));
    QVERIFY(question && UiHarness::waitFor([&] { return !question->property("visible").toBool(); }));
    uisteps::settle();
    QVERIFY(t->checkout()->outcomeUnknown()); // "Tidak" keeps the sale held

    // Another till of the shift sells the same basket.
    ApiRequest other;
    other.method = "POST";
    other.base = server.apiBase();
    other.path = QStringLiteral("/orders");
    other.token = server.requests("POST", "/orders").first().header("authorization").mid(7);
    other.json = server.requests("POST", "/orders").first().json;
    QCOMPARE(QCoro::waitFor(ApiClient::instance().send(other)).status, 201);

    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay"))); // "Periksa Lagi"
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedChoice_1"), 8000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedNoneOfThese")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedChoice_1"))));
    ui.screenshot(QStringLiteral("checkout-look-alikes"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("storedChoice_0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::showsText(ui, "No. Invoice: " + fakedemo::invoiceNumber(QDate::currentDate(), 1, 88)));
    QCOMPARE(server.count("POST", "/orders"), 2);
}

// The read of the shift right before the send failed; the sale went out and its answer was
// lost. The look finds one stored sale like it, but cannot tell it from one made elsewhere
// before the send: the cashier is asked, and picks it.
void TestCheckoutUi::oneMatchAfterAFailedReadIsTheCashiers()
{
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->request = testwait::ms(1500);
    server.setKeyMemory(false);
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    QVERIFY(waitClientIdle());
    server.hangBeforeWork("GET", "/shifts/" + QString::number(shiftId));
    server.dropAnswersAfterWork("POST", "/orders");
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedChoice_0"), 10000));
    QVERIFY(!ui.isShown(QStringLiteral("storedChoice_1")));
    QVERIFY(!ui.isShown(QStringLiteral("saleSuccessSheet")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedChoice_0"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedNoneOfThese"))));
    ui.screenshot(QStringLiteral("checkout-one-match-unread-before"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("storedChoice_0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::showsText(ui, "No. Invoice: " + fakedemo::invoiceNumber(QDate::currentDate(), 1, 88)));
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.takenOrders().size(), 1);
}


// "Bayar & Selesai" pressed twice in a row: one sale goes out.
void TestCheckoutUi::payPressedTwiceSendsOnce()
{
    TestStore store;
    server.setKeyMemory(false);
    UiHarness ui;
    PosTerminalScreen *t = openCheckout(ui);
    QVERIFY(t);
    QQuickItem *pay = ui.find(QStringLiteral("checkoutPay"));
    QVERIFY(pay);
    QVERIFY(uisteps::fullyOnScreen(pay));
    ui.click(pay);
    ui.click(pay);
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet"), 10000));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.takenOrders().size(), 1);
}

void TestCheckoutUi::checkoutGoesOutAsItWas_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("method");
    QTest::newRow("cash, 1280x720") << QSize(1280, 720) << "cash";
    QTest::newRow("kasbon to a member, 1366x768") << QSize(1366, 768) << "kasbon";
}

// While the success sheet comes in, the checkout fading out still shows the sale: its total, the
// change of the cash handed over, its customer; every frame drawn with it on screen says so.
void TestCheckoutUi::checkoutGoesOutAsItWas()
{
    QFETCH(QSize, size);
    QFETCH(QString, method);
    TestStore store;
    UiHarness ui;
    Theme::setMotion(1); // the sheets fade as they do for the cashier
    const auto still = qScopeGuard([] { Theme::setMotion(0); });
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    ui.window()->resize(size);
    QVERIFY(fillCartAndCheckout(ui, t));
    if (method == QLatin1String("cash")) {
        QVERIFY(ui.click(QStringLiteral("suggestion_2")));
    } else {
        QVERIFY(ui.click(QStringLiteral("checkoutMember")));
        QVERIFY(UiHarness::waitFor([&] { return t->customer()->customerType() == QLatin1String("member"); }));
        QVERIFY(ui.click(QStringLiteral("methodKasbon")));
    }
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    QObject *sheet = ui.findObject(QStringLiteral("checkoutSheet"));
    QQuickItem *total = ui.find(QStringLiteral("checkoutTotal"));
    auto *change = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("checkoutChange"), 0));
    QQuickItem *member = ui.find(QStringLiteral("checkoutMember"));
    auto *combo = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("checkoutMemberCombo"), 0));
    auto *walkinName = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("checkoutWalkinName"), 0));
    QVERIFY(combo && walkinName && change);
    const auto shown = [&] {
        return QStringList{total->property("text").toString(),
                           change->isVisible() ? change->property("text").toString() : QString(),
                           member->property("selected").toBool() ? QStringLiteral("member") : QStringLiteral("walk-in"),
                           combo->isVisible() ? QStringLiteral("combo ") + combo->property("displayText").toString()
                                              : QStringLiteral("name ") + walkinName->property("text").toString()};
    };
    const QStringList before = shown();
    QVERIFY(before.at(0) != QStringLiteral("Rp 0"));
    QCOMPARE(before.at(2), method == QLatin1String("cash") ? QStringLiteral("walk-in") : QStringLiteral("member"));

    // Every frame while the checkout is on screen, and two pictures of its way out.
    QList<QStringList> frames;
    // The watchers' context: gone with this function, before the locals they read, even when a
    // check ends it early or the later picture is still due.
    QObject watch;
    const auto frame = connect(ui.window(), &QQuickWindow::frameSwapped, &watch, [&] {
        if (sheet->property("visible").toBool())
            frames << (shown() << QString::number(sheet->property("opacity").toReal(), 'f', 2));
    });
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-');
    const auto shot = connect(t, &PosTerminalScreen::successRequested, &watch, [&] {
        ui.screenshot(QStringLiteral("checkout-going-") + tag);
        QTimer::singleShot(60, &watch, [&] {
            if (sheet->property("visible").toBool())
                ui.screenshot(QStringLiteral("checkout-going-later-") + tag);
        });
    });
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    disconnect(frame);
    disconnect(shot);
    QCOMPARE(t->cart()->lineCount(), 0);
    QCOMPARE(t->customer()->customerType(), QStringLiteral("walkin"));
    QVERIFY(!frames.isEmpty());
    // Under load the fade may end between two frames: what counts is that no frame drawn with
    // the checkout on screen shows anything but the sale.
    for (const QStringList &f : std::as_const(frames))
        QVERIFY2(f.mid(0, 4) == before, qPrintable(f.join(u'|') + QStringLiteral(" drawn, not ") + before.join(u'|')));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-gone-") + tag);
}

// A double click on "Bayar & Selesai": the second press lands on the success sheet that took
// the button's place, before it settled. The receipt stays open with its invoice; once settled,
// its buttons take a press.
void TestCheckoutUi::doublePressKeepsTheReceipt()
{
    QFETCH(QSize, size);
    TestStore store;
    TimingOverride timings;
    // A busy machine's test looks later than a hand's second press comes: the settle is drawn out
    // so that the second press still comes inside it.
    timings->labelSettle = testwait::ms(1500);
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    ui.window()->resize(size);
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    QQuickItem *pay = ui.find(QStringLiteral("checkoutPay"));
    QVERIFY(pay && uisteps::fullyOnScreen(pay));
    const QPoint where = pay->mapToScene(QPointF(pay->width() / 2, pay->height() / 2)).toPoint();
    QVERIFY(ui.click(pay));
    QVERIFY(uisteps::pressesIntoSuccess(ui, where));
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(t->successOpen());
    const QString invoice = server.takenOrders().last().toObject().value("invoice_no").toString();
    QVERIFY(uisteps::showsText(ui, QStringLiteral("No. Invoice: ") + invoice));
    ui.screenshot(QStringLiteral("success-double-press-%1x%2").arg(size.width()).arg(size.height()));
    QCOMPARE(server.count("POST", "/orders"), 1);

    // Settled, the same button closes it.
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(!t->successOpen());
}

// "Diskon" in the cart is a button: Tab reaches it, Enter opens the discount, a screen reader
// names it.
void TestCheckoutUi::discountByKeyboard()
{
    QFETCH(QSize, size);
    TestStore store;
    uisteps::ScreenReaderOn reader;
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    ui.window()->resize(size);
    QVERIFY(ui.click(QStringLiteral("tile_Croissant Butter")));
    QVERIFY(UiHarness::waitFor([&] { return t->cart()->lineCount() == 1; }));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    QQuickItem *discount = ui.find(QStringLiteral("discountButton"));
    QVERIFY(discount && uisteps::fullyOnScreen(discount));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(discount);
    QVERIFY(read && read->role() == QAccessible::Button);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Ubah Diskon"));
    QVERIFY(read->actionInterface() && read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // By Tab alone, from wherever the keyboard is: through the product grid, which shows each
    // tile it reaches and goes back into place once Tab has left it.
    QQuickItem *grid = ui.find(QStringLiteral("productGrid"));
    QVERIFY(grid);
    const qreal gridAt = grid->property("contentY").toReal();
    bool gridMoved = false;
    bool reached = false;
    for (int i = 0; i < 80 && !reached; ++i) {
        ui.key(Qt::Key_Tab);
        gridMoved = gridMoved || grid->property("contentY").toReal() != gridAt;
        reached = discount->hasActiveFocus();
    }
    QVERIFY2(reached, "Tab never reached the discount");
    if (grid->property("contentHeight").toReal() > grid->height())
        QVERIFY2(gridMoved, "Tab never scrolled the grid to a tile");
    QCOMPARE(grid->property("contentY").toReal(), gridAt);
    uisteps::settle();
    ui.screenshot(QStringLiteral("cart-discount-focus-%1x%2").arg(size.width()).arg(size.height()));
    ui.key(Qt::Key_Return);
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("discountDialog")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("cart-discount-dialog-%1x%2").arg(size.width()).arg(size.height()));
    const QStringList faults = uisteps::accessibleFaults(ui.window());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Enter in the field applies it, as "Terapkan" would.
    QQuickItem *value = ui.find(QStringLiteral("discountValueField"));
    QVERIFY(value && uisteps::fullyOnScreen(value));
    ui.click(value);
    QVERIFY(value->hasActiveFocus());
    for (const char c : QByteArray("5000"))
        QTest::keyClick(ui.window(), c);
    ui.key(Qt::Key_Return);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("discountDialog")));
    QCOMPARE(t->cart()->discountValue(), 5000.0);

    // And Enter on "Terapkan" reached by Tab from the field.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("discountDialog")));
    ui.click(value);
    QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier); // over the 5000 shown again
    for (const char c : QByteArray("2000"))
        QTest::keyClick(ui.window(), c);
    QQuickItem *apply = ui.find(QStringLiteral("discountApply"));
    QVERIFY(apply);
    for (int i = 0; i < 6 && !apply->hasActiveFocus(); ++i)
        ui.key(Qt::Key_Tab);
    QVERIFY2(apply->hasActiveFocus(), "Tab never reached Terapkan");
    ui.key(Qt::Key_Return);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("discountDialog")));
    QCOMPARE(t->cart()->discountValue(), 2000.0);
}

// A sale set aside comes due while the next sale's receipt is open: it waits for the receipt,
// says so calmly (never a red message, neither over the waiting box before), and opens once the
// receipt is closed, saying why the cart beside it is empty.
void TestCheckoutUi::setAsideSaleDueWaitsForTheNextReceipt()
{
    QFETCH(QSize, size);
    TestStore store;
    TimingOverride timings;
    // On the tests' scale: the next customer's sale is answered within the deadline on a busy
    // machine, and the held one still outlasts it.
    timings->request = testwait::ms(1500);
    timings->labelSettle = 0; // the cashier reads every label before pressing
    server.setKeyMemory(false);
    server.holdThenWork("POST", "/orders", testwait::ms(4000));
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    ui.window()->resize(size);
    uisteps::settle();
    QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
    const auto said = [&snacks](const QString &part) {
        return std::any_of(snacks.cbegin(), snacks.cend(), [&](const QList<QVariant> &a) { return a.at(0).toString().contains(part); });
    };
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->canSetAside(); }, 10000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutUnknownBox")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutSetAside")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(uisteps::waitSnackGone(ui));

    // The next customer pays by QRIS; the receipt stays open.
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(ui.click(QStringLiteral("methodQris")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    const QString next = t->receiptView().value("invoice").toString();
    // The held sale is stored late, then comes due while the receipt is open.
    QVERIFY(UiHarness::waitFor([&] { return server.takenOrders().size() == 2; }, 15000));
    pastTheResendWait();
    QVERIFY(UiHarness::waitFor([&] { return said(QStringLiteral("sudah waktunya diperiksa lagi")); }, 8000));
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(!ui.isShown(QStringLiteral("checkoutSheet")));
    QCOMPARE(t->receiptView().value("invoice").toString(), next);
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("successDone"))));
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    ui.screenshot(QStringLiteral("checkout-aside-due-over-receipt") + tag);
    for (const auto &a : std::as_const(snacks))
        QVERIFY2(a.at(1).toString() != QStringLiteral("error"), qPrintable(a.at(0).toString()));

    // The receipt closed: the set-aside sale opens, and says why the cart beside it is empty.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutRestoredNote")));
    QVERIFY(t->checkout()->restoredText().endsWith(QStringLiteral("jadi keranjang kosong.")));
    QCOMPARE(t->cart()->lineCount(), 0);
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedChoice_0"), 10000));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutRestoredNote"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedChoice_0"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedNoneOfThese"))));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Bukan transaksi ini")));
    ui.screenshot(QStringLiteral("checkout-aside-back") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("storedChoice_0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(t->receiptView().value("invoice").toString() != next);
    for (const auto &a : std::as_const(snacks))
        QVERIFY2(a.at(1).toString() != QStringLiteral("error"), qPrintable(a.at(0).toString()));
    QCOMPARE(server.takenOrders().size(), 2);
}

// Sale A is never stored and its look comes too early: set aside. Sale B, the same basket, is
// stored with its answer lost and its look fails: set aside too. A comes back when due: B's
// record is offered naming B, with the choice and its way out on screen; "Bukan transaksi ini"
// and "Kirim Ulang" store A once, and B comes back with its own record.
void TestCheckoutUi::anotherUnsettledSalesRecordIsOfferedNamingIt()
{
    QFETCH(QSize, size);
    TestStore store;
    TimingOverride timings;
    timings->request = testwait::ms(1500);
    timings->labelSettle = 0; // the cashier reads every label before pressing
    server.setKeyMemory(false);
    server.hangBeforeWork("POST", "/orders");
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    ui.window()->resize(size);
    uisteps::settle();
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());

    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->canSetAside(); }, 10000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutSetAside")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(uisteps::waitSnackGone(ui));
    // When each one's look is due: the clock moves to A's first, then to B's.
    const auto dueOf = [](const QByteArray &notKey) -> std::pair<QByteArray, QDateTime> {
        for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
            if (w.setAside() && w.key != notKey)
                return {w.key, w.backAt()};
        return {};
    };
    const auto [aKey, aDue] = dueOf({});
    QVERIFY(aDue.isValid());

    // B: stored, its answer lost, the look right after it unanswered.
    server.dropAnswersAfterWork("POST", "/orders");
    const auto hangLook = connect(&server, &FakeBusinessServer::requestRecorded, this, [this](const RecordedRequest &r) {
        if (r.method == "POST" && r.path == QLatin1String("/orders"))
            server.hangBeforeWork("GET", "/shifts/" + QString::number(shiftId));
    });
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->canSetAside(); }, 10000));
    disconnect(hangLook);
    QCOMPARE(server.takenOrders().size(), 1);
    const QString bInvoice = server.takenOrders().first().toObject().value("invoice_no").toString();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutSetAside")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));

    const QDateTime bDue = dueOf(aKey).second;
    QVERIFY(bDue.isValid());

    // A back when due: B's record, offered naming B.
    Clock::setFixed(aDue.toLocalTime());
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet"), 10000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("storedChoice_0"), 10000));
    QVERIFY(t->checkout()->choices().first().toString().startsWith(bInvoice));
    QVERIFY(t->checkout()->unknownText().contains(QStringLiteral("transaksi lain di kasir ini yang belum pasti (Penjualan kasir, dikirim pukul ")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedChoice_0"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("storedNoneOfThese"))));
    ui.screenshot(QStringLiteral("checkout-other-unsettled-choice") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("storedNoneOfThese")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->payLabel() == QStringLiteral("Kirim Ulang"); }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QCOMPARE(server.takenOrders().size(), 2);
    QCOMPARE(t->receiptView().value("invoice").toString(), server.takenOrders().last().toObject().value("invoice_no").toString());

    // B back when due: its own record.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    Clock::setFixed(bDue.toLocalTime());
    QVERIFY(UiHarness::waitFor([&] { return t->receiptView().value("invoice").toString() == bInvoice; }, 10000));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QCOMPARE(server.takenOrders().size(), 2);
    QCOMPARE(server.count("POST", "/orders"), 3);
}

// A new member registered from the checkout sheet, its answer lost and look-alikes listed: the
// member chosen before leaves the field, the sheet says to pick one, and "Bayar & Selesai"
// cannot be pressed meanwhile.
void TestCheckoutUi::memberLookAlikesHoldPay()
{
    TestStore store;
    server.setKeyMemory(false);
    UiHarness ui;
    PosTerminalScreen *t = openCheckout(ui);
    QVERIFY(t);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutMember")));
    QVERIFY(UiHarness::waitFor([&] { return t->customer()->selectedMemberIndex() == 0; }));
    QVERIFY(ui.find(QStringLiteral("checkoutPay"))->isEnabled());

    server.twinDuringWork("POST", "/contacts");
    server.dropAnswersAfterWork("POST", "/contacts");
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutAddMember")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("addMemberDialog")));
    ui.type(ui.find(QStringLiteral("memberName")), QStringLiteral("Dewi Lestari"));
    ui.type(ui.find(QStringLiteral("memberPhone")), QStringLiteral("0811"));
    QVERIFY(ui.click(QStringLiteral("memberSave")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("addMemberDialog")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutMemberPick")));
    QCOMPARE(ui.find(QStringLiteral("checkoutMemberCombo"))->property("displayText").toString(), QStringLiteral("Pilih Member"));
    QVERIFY(!ui.find(QStringLiteral("checkoutPay"))->isEnabled());
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutMemberPick"))));
    ui.screenshot(QStringLiteral("checkout-member-pick"));
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders"), 0);
}

void TestCheckoutUi::backTooltipGoesWithItsPage_data()
{
    QTest::addColumn<bool>("rested"); // the pointer rested on the arrow until its tooltip showed
    QTest::newRow("pressed once the tooltip showed") << true;
    QTest::newRow("pressed within the tooltip's delay") << false;
}

// The hub's back arrow shows "Kembali ke Beranda" while the pointer rests on it. Pressed, the
// launcher slides in and the tooltip goes with the hub: from the press on, no frame draws it
// whole or coming in, it only fades out, and once the hub is gone nothing of it is left over the
// launcher's cards; also when it was still waiting for its delay as the arrow was pressed.
void TestCheckoutUi::backTooltipGoesWithItsPage()
{
    QFETCH(bool, rested);
    TestStore store;
    UiHarness ui;
    QQuickItem *hub = openHub(ui);
    QVERIFY(hub);
    uisteps::settle();
    QQuickItem *back = ui.find(QStringLiteral("pageBack"));
    QVERIFY(back && hub->isAncestorOf(back));
    Theme::setMotion(1); // the pages slide as they do for the cashier
    const auto still = qScopeGuard([] { Theme::setMotion(0); });
    QVERIFY(ui.hover(back));
    if (rested) {
        QVERIFY(UiHarness::waitFor([&] { return shownTooltips(ui.window()).contains(QStringLiteral("Kembali ke Beranda")); }));
        uisteps::settle();
        ui.screenshot(QStringLiteral("hub-back-tooltip"));
    }

    // Every frame from the press on, the slide's and the first ones after it, past the delay.
    QStringList drawn;
    int frames = 0;
    qreal lastOpacity = 1;
    QObject watch; // gone with this function, before what its handler reads
    connect(ui.window(), &QQuickWindow::afterAnimating, &watch, [&] {
        ++frames;
        const QList<QObject *> tips = tooltipsDrawn(ui.window()->contentItem());
        for (const QObject *tip : tips) {
            const qreal opacity = tip->property("opacity").toReal();
            if (tip->property("opened").toBool() || opacity > lastOpacity)
                drawn << QStringLiteral("frame %1: \"%2\" at opacity %3").arg(frames).arg(tip->property("text").toString()).arg(opacity);
            lastOpacity = opacity;
        }
        if (tips.isEmpty())
            lastOpacity = 0;
    });
    QPointer<QQuickItem> gone = hub;
    QElapsedTimer since;
    since.start();
    QVERIFY(ui.click(back));
    QVERIFY(uisteps::shown(ui, QStringLiteral("nuvHomeView")));
    // Until the hub is gone and the arrow's tooltip delay (500 ms) is over.
    QVERIFY(UiHarness::waitFor([&] { return !gone && since.elapsed() > 700; }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-back-tooltip-gone"));
    QVERIFY(tooltipsDrawn(ui.window()->contentItem()).isEmpty());
    QVERIFY(frames > 0);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn.join(u'\n')));
}

VELKO_TEST_MAIN(TestCheckoutUi)
#include "tst_checkout_ui.moc"

// A server that holds the sale: past the deadline the sheet says the answer is late; after a
// look that found nothing yet it counts down to its own look, offers "Periksa Lagi" (never
// "Kirim Ulang") and lets the sale be set aside for the next customer.
void TestCheckoutUi::heldSaleCountsDownAndIsSetAside()
{
    TestStore store;
    TimingOverride shortRequests;
    shortRequests->request = testwait::ms(1500);
    shortRequests->resendAfter = 60000;
    server.setKeyMemory(false);
    server.hangBeforeWork("POST", "/orders");
    UiHarness ui;
    PosTerminalScreen *t = openTerminal(ui);
    QVERIFY(t);
    QVERIFY(fillCartAndCheckout(ui, t));
    QVERIFY(uisteps::waitSnackGone(ui));
    // The read before the send gets no answer either: the POST's deadline comes after the
    // request's time since the press.
    server.hangBeforeWork("GET", "/shifts/" + QString::number(shiftId));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->unknownText().startsWith(QStringLiteral("Server belum menjawab")); }, 5000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutUnknownBox")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutSpinner")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-answer-late"));
    QVERIFY(UiHarness::waitFor([&] { return t->checkout()->unknownText().contains(QStringLiteral("pemeriksaan otomatis dalam")); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Periksa Lagi")));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Kirim Ulang")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("checkoutSetAside")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutUnknownBox"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("checkoutSetAside"))));
    ui.screenshot(QStringLiteral("checkout-countdown"));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutSetAside")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QCOMPARE(t->cart()->lineCount(), 0);
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-set-aside"));
    QCOMPARE(server.count("POST", "/orders"), 1);
}
