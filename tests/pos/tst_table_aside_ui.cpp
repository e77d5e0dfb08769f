// A table payment whose answer was lost, set aside with "Sisihkan", comes due in the real
// window: its box lies on top of its own sheet and is pressed where the cashier sees it, whether
// the terminal sat on the table grid, had just closed another table's receipt, or the program was
// started again meanwhile; the server (key memory off) never stored it, or stored it late. Each
// table is paid once.
#include "FakeBusinessServer.h"
#include "Clock.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosTerminalScreen.h"
#include "Session.h"
#include "TableRules.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"
#include "RestoSteps.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

class TestTableAsideUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
    }
    void cleanup() { Clock::setFixed({}); }

    void setAsidePaymentComesDueOnTop_data();
    void setAsidePaymentComesDueOnTop();
    void anotherCashiersHeldTable();
    void twoWritesDueTogether();

private:

    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestTableAsideUi::setAsidePaymentComesDueOnTop_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("meanwhile"); // "idle", "receipt", "restart"
    QTest::addColumn<bool>("storedLate");    // else never stored
    // Each way of coming due and each outcome at a size or two (every pair is in tst_table_holds).
    QTest::newRow("1366x768 idle, never stored") << QSize(1366, 768) << "idle" << false;
    QTest::newRow("1366x768 after a receipt, stored late") << QSize(1366, 768) << "receipt" << true;
    QTest::newRow("1280x720 after a receipt, never stored") << QSize(1280, 720) << "receipt" << false;
    QTest::newRow("1280x720 after a restart, stored late") << QSize(1280, 720) << "restart" << true;
}

void TestTableAsideUi::setAsidePaymentComesDueOnTop()
{
    QFETCH(QSize, size);
    QFETCH(QString, meanwhile);
    QFETCH(bool, storedLate);
    const QString tag = QStringLiteral("-%1-%2-%3x%4")
                            .arg(meanwhile, storedLate ? QStringLiteral("late") : QStringLiteral("never"))
                            .arg(size.width())
                            .arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0; // the cashier reads every label before pressing
    server.setKeyMemory(false);
    auto ui = std::make_unique<UiHarness>();
    PosTerminalScreen *t = restosteps::openTables(*ui, server, size);
    QVERIFY(t);
    uisteps::settle();
    QVERIFY(restosteps::orderOnTable(*ui, t, QStringLiteral("T1")));
    QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(0)) && !t->catalog()->isLoading(); }, 8000));
    if (meanwhile == QLatin1String("receipt")) {
        QVERIFY(uisteps::waitSnackGone(*ui));
        QVERIFY(restosteps::orderOnTable(*ui, t, QStringLiteral("T3")));
        QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(2)) && !t->catalog()->isLoading(); }, 8000));
    }
    QVERIFY(uisteps::waitSnackGone(*ui));
    QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T1")));
    const QString payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";

    // T1's payment gets no answer within the deadline: never done, or done after it.
    timings->request = testwait::ms(1500);
    if (storedLate)
        server.holdThenWork("POST", payPath, testwait::ms(3000));
    else
        server.hangBeforeWork("POST", payPath, 1);
    QVERIFY(restosteps::payShownTable(*ui));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("tableWriteSetAside"), 15000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableWriteSetAside")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableCheckoutSheet")));
    timings->request = stretchedTiming().request;
    QVERIFY(uisteps::waitSnackGone(*ui));
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableOrderBack")));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));
    if (storedLate) // the server stores it before it comes due
        QVERIFY(UiHarness::waitFor([&] { return server.handled("POST", payPath) == 1; }, 8000));

    QString otherPath;
    if (meanwhile == QLatin1String("receipt")) {
        // T3 paid while T1 is aside; its receipt is open when T1 comes due, and T1 waits for it.
        QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
        QVERIFY(UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 8000));
        QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T3")));
        otherPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";
        QVERIFY(restosteps::payShownTable(*ui));
        QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("saleSuccessSheet")));
        pastTheResendWait();
        QVERIFY(UiHarness::waitFor(
            [&] {
                return std::any_of(snacks.cbegin(), snacks.cend(), [](const QList<QVariant> &a) {
                    return a.at(0).toString().contains(QStringLiteral("sudah waktunya diperiksa lagi"));
                });
            },
            8000));
        QVERIFY(!ui->isShown(QStringLiteral("tableWriteDialog")));
        QVERIFY(uisteps::waitSnackGone(*ui));
        QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("successDone")));
    } else if (meanwhile == QLatin1String("restart")) {
        ui.reset(); // the program ends with T1 aside
        ui = std::make_unique<UiHarness>();
        QVERIFY(ui->loadMain());
        ui->window()->resize(size);
        t = restosteps::terminalFromLauncher(*ui);
        QVERIFY(t);
    }
    if (meanwhile != QLatin1String("receipt"))
        pastTheResendWait();

    // Due: T1's sheet opens with its box on top, and the box's buttons take the cashier's press.
    const QString answer = storedLate ? QStringLiteral("tableWriteOurs") : QStringLiteral("tableWriteResend");
    QVERIFY(uisteps::shown(*ui, answer, 15000));
    QVERIFY(uisteps::popupOpen(*ui, QStringLiteral("tableCheckoutSheet")));
    QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui->find(answer)));
    QVERIFY(uisteps::fullyOnScreen(ui->find(QStringLiteral("tableWriteNotice"))));
    ui->screenshot(QStringLiteral("table-aside-due") + tag);
    // The keyboard is the box's too: Esc and the arrows leave the sheet beneath it alone.
    QVERIFY(uisteps::keyboardIn(*ui, QStringLiteral("tableWriteDialog")));
    ui->key(Qt::Key_Escape);
    ui->key(Qt::Key_Down);
    ui->key(Qt::Key_PageDown);
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(*ui, QStringLiteral("tableCheckoutSheet")));
    QVERIFY(uisteps::popupOpen(*ui, QStringLiteral("tableWriteDialog")));
    QVERIFY(uisteps::keyboardIn(*ui, QStringLiteral("tableWriteDialog")));
    QVERIFY(uisteps::clickVisible(*ui, answer));
    QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("saleSuccessSheet"), 15000));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
    QVERIFY(!ui->isShown(QStringLiteral("tableCheckoutSheet")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return !pos::hasActiveTableOrders(t->tables()->list()) && !t->catalog()->isLoading(); }, 8000));
    QVERIFY(!t->tableBusy());
    QCOMPARE(server.handled("POST", payPath), 1);
    if (!otherPath.isEmpty())
        QCOMPARE(server.handled("POST", otherPath), 1);
}

// Sari's payment of T2 is set aside and she leaves; Rina signs in on this till with a shift of
// her own. The grid marks T2 before she presses pay; her payment opens a box over the sheet that
// says whose the kept one is and when it went out; she reads the table for it, lets it go after
// a question naming Sari, and pays. T2 is paid once.
void TestTableAsideUi::anotherCashiersHeldTable()
{
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    timings->resendAfter = testwait::ms(60000); // Sari's never comes due here
    server.setKeyMemory(false);
    server.addSecondCashier();
    QString payPath;
    {
        UiHarness ui;
        PosTerminalScreen *t = restosteps::openTables(ui, server, QSize(1280, 720));
        QVERIFY(t);
        uisteps::settle();
        QVERIFY(restosteps::orderOnTable(ui, t, QStringLiteral("T2")));
        QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(1)) && !t->catalog()->isLoading(); }, 8000));
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(restosteps::openTableOrder(ui, t, QStringLiteral("T2")));
        payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";
        timings->request = testwait::ms(1500);
        server.hangBeforeWork("POST", payPath, 1);
        QVERIFY(restosteps::payShownTable(ui));
        QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteSetAside"), 15000));
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableWriteSetAside")));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog")));
        timings->request = stretchedTiming().request;
    }
    QVERIFY(clearUserSession()); // Sari signed out; her payment stays kept
    server.openDemoShift(QStringLiteral("kasir2@velko.test"), 1);

    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1280, 720);
    // The server's address is still filled in from Sari's sign-in: cleared, then typed.
    QVERIFY(ui.find(QStringLiteral("loginView")));
    ui.type(ui.find(QStringLiteral("hostField")), QString());
    ui.key(Qt::Key_A, Qt::ControlModifier);
    ui.key(Qt::Key_Backspace);
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir2@velko.test"), QStringLiteral("kasir123")));
    PosTerminalScreen *t = restosteps::terminalFromLauncher(ui);
    QVERIFY(t);
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->list().size() == 4 && !t->catalog()->isLoading(); }, 8000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableHeld_T2")));
    QVERIFY(ui.find(QStringLiteral("tableHeld_T2"))->property("text").toString().contains(QStringLiteral("Sari")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-held-mark-1280x720"));

    QVERIFY(restosteps::openTableOrder(ui, t, QStringLiteral("T2")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(restosteps::payShownTable(ui));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("heldTableDialog")));
    const QString notice = ui.find(QStringLiteral("heldTableNotice"))->property("text").toString();
    QVERIFY2(notice.contains(QStringLiteral("milik Sari")) && notice.contains(QStringLiteral("dikirim pukul ")), qPrintable(notice));
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-held-refused-1280x720"));
    ui.key(Qt::Key_Escape);
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("heldTableDialog")));
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("tableCheckoutSheet")));
    QVERIFY(uisteps::keyboardIn(ui, QStringLiteral("heldTableDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("heldTableCheck")));
    QVERIFY(UiHarness::waitFor([&] { return t->tableRoads()->held()->stage() == HeldTable::Stage::NotSeen; }, 10000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("heldTableDrop")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("heldTableDropYes")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("heldTableDropYes"))));
    ui.screenshot(QStringLiteral("table-held-let-go-1280x720"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("heldTableDropYes")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("heldTableDialog")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableCheckoutSheet")));

    // T2 is Rina's to pay now.
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 8000));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(restosteps::payShownTable(ui));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QCOMPARE(server.handled("POST", payPath), 1);
}

// T1's payment and a split part of T3 are both lost and set aside; the program starts again once
// both are due. They are answered one at a time: T1's box names T1 over T1's own sheet and page,
// the split sheet nowhere; once it is answered and its receipt closed, T3's box names T3 over
// T3's split sheet and page. Each is stored once.
void TestTableAsideUi::twoWritesDueTogether()
{
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    server.setKeyMemory(false);
    auto ui = std::make_unique<UiHarness>();
    PosTerminalScreen *t = restosteps::openTables(*ui, server); // VELKO_UI_SIZE sets its size
    QVERIFY(t);
    const QString tag = QStringLiteral("-%1x%2").arg(ui->window()->width()).arg(ui->window()->height());
    uisteps::settle();
    for (const int row : {0, 2}) {
        const QString name = QStringLiteral("T") + QString::number(row + 1);
        QVERIFY(restosteps::orderOnTable(*ui, t, name));
        QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(row)) && !t->catalog()->isLoading(); }, 8000));
        QVERIFY(uisteps::waitSnackGone(*ui));
    }
    const auto orderPath = [&] { return "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString(); };
    const auto setAside = [&] {
        QVERIFY(uisteps::shown(*ui, QStringLiteral("tableWriteSetAside"), 15000));
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableWriteSetAside")));
        QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
    };
    const auto backToGrid = [&] {
        QVERIFY(uisteps::waitSnackGone(*ui));
        QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableOrderBack")));
        QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));
        QVERIFY(UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 8000));
    };
    timings->request = testwait::ms(1500);
    QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T1")));
    const QString payPath = orderPath() + "/pay";
    server.hangBeforeWork("POST", payPath, 1);
    QVERIFY(restosteps::payShownTable(*ui));
    setAside();
    backToGrid();
    QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T3")));
    const QString splitPath = orderPath() + "/split";
    server.hangBeforeWork("POST", splitPath, 1);
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("openSplit")));
    QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("splitBillSheet")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("splitTick_0")));
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("splitPay")));
    setAside();
    timings->request = stretchedTiming().request;

    // The program ends; it starts again once both are due.
    ui.reset();
    pastTheResendWait();
    QVERIFY(UiHarness::waitFor([&] {
        const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).all();
        return kept.size() == 2 && std::all_of(kept.cbegin(), kept.cend(), [](const PendingWrite &w) {
                   return w.setAside() && w.gate.msUntilDue(Clock::now()) == 0;
               });
    }, 5000));
    ui = std::make_unique<UiHarness>();
    QVERIFY(ui->loadMain());
    t = restosteps::terminalFromLauncher(*ui);
    QVERIFY(t);

    // One at a time, each over its own table's page and sheet.
    struct Due { QString table, sheet, other, path; };
    for (const Due &due : {Due{"T1", "tableCheckoutSheet", "splitBillSheet", payPath},
                           Due{"T3", "splitBillSheet", "tableCheckoutSheet", splitPath}}) {
        QVERIFY(uisteps::shown(*ui, QStringLiteral("tableWriteResend"), 30000));
        QVERIFY(uisteps::popupOpen(*ui, due.sheet));
        QVERIFY(!ui->isShown(due.other));
        QCOMPARE(t->tables()->selectedName(), due.table);
        QVERIFY(uisteps::shown(*ui, QStringLiteral("tableOrderPage")));
        const QString about = ui->find(QStringLiteral("tableWriteAbout"))->property("text").toString();
        QVERIFY2(about.contains(QStringLiteral(" · ") + due.table + QStringLiteral(" · Rp ")), qPrintable(about));
        uisteps::settle();
        QVERIFY(uisteps::fullyOnScreen(ui->find(QStringLiteral("tableWriteAbout"))));
        QVERIFY(uisteps::fullyOnScreen(ui->find(QStringLiteral("tableWriteResend"))));
        ui->screenshot(QStringLiteral("table-two-due-") + due.table + tag);
        QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableWriteResend")));
        QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("saleSuccessSheet"), 15000));
        QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("successDone")));
        QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("saleSuccessSheet")));
        QCOMPARE(server.handled("POST", due.path), 1);
    }
    QVERIFY(UiHarness::waitFor([&] { return !t->tableBusy(); }, 8000));
    QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(QStringLiteral("pay"))).isEmpty());
    QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(QStringLiteral("split"))).isEmpty());
}

VELKO_TEST_MAIN(TestTableAsideUi)
#include "tst_table_aside_ui.moc"
