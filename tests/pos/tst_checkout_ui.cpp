// The whole road of one sale in the real window: a cashier logs in, opens the terminal from the
// hub, fills the cart, pays cash with a suggested amount, sees the receipt, prints it on a
// network printer and saves it as a picture.
#include "ApiClient.h"
#include "ClickSound.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

class TestCheckoutUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
        server.loadDemoData();
        server.openDemoShift(QStringLiteral("kasir@velko.test")); // the cashier sells inside an open shift
        QVERIFY(home.isValid());
        qputenv("USERPROFILE", home.path().toUtf8());
    }
    void init()
    {
        timing() = Timing{};
        setCurrentApiBaseUrl(QString());
    }

    void cashierSellsPaysAndPrints();

private:
    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestCheckoutUi::cashierSellsPaysAndPrints()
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
    uisteps::settle(); // the launcher's cards slide in
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openTerminalButton")));
    QQuickItem *view = ui.find(QStringLiteral("posTerminalView"), 5000);
    QVERIFY(view);
    auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
    QVERIFY(t);
    QVERIFY(UiHarness::waitFor([&] { return !t->isLoading(); }, 8000));
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    QVERIFY(stack);
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 5000)); // tiles in place
    // The printer the cashier chose earlier.
    LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());

    QVERIFY(ui.click(QStringLiteral("tile_Croissant Butter")));
    QVERIFY(ui.click(QStringLiteral("tile_Air Mineral 600ml")));
    QVERIFY(ui.click(QStringLiteral("tile_Air Mineral 600ml")));
    QTRY_COMPARE(t->cartLineCount(), 2);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(ui.click(QStringLiteral("suggestion_1")));
    QVERIFY(t->paidAmount() > t->totals().total);
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(t->changeText()); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-sheet"));

    QVERIFY(uisteps::waitSnackGone(ui)); // the last "ditambahkan" message lies over the pay button
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("No. Invoice: INV/2024/88")); }));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("checkoutSheet")));
    QCOMPARE(t->cartLineCount(), 0);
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
    QCOMPARE(decodeEscPos(printer.lastJob()).lines(), expected);
    QQuickItem *finish = ui.find(QStringLiteral("finishPrintButton"), 8000);
    QVERIFY(finish);
    uisteps::settle();
    ui.screenshot(QStringLiteral("checkout-printed"));
    ui.click(finish);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("printWorkflowSheet")));

    // Save the receipt as a picture at three times its size.
    QQuickItem *receipt = ui.find(QStringLiteral("saleReceiptView"));
    QVERIFY(receipt);
    const QString file = QDir(home.path()).filePath(QStringLiteral("Downloads/struk_INV_2024_88.png"));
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

VELKO_TEST_MAIN(TestCheckoutUi)
#include "tst_checkout_ui.moc"
