// What the till tells about a table write whose end its cashier did not see, in the real window:
// the owner's payment let go by a cashier is told on the owner's POS dashboard after a restart; a
// payment due behind another receipt is told once that receipt closes.
#include "FakeBusinessServer.h"
#include "Clock.h"
#include "LocalStore.h"
#include "OwnerPosDashboardScreen.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "SettledNotices.h"
#include "Session.h"
#include "TableRules.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "Theme.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"
#include "RestoSteps.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

class TestTableNoticesUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
    }
    // Each case on the demo as it starts, the cashier's Resto shift open.
    void init()
    {
        server.reset();
        server.loadDemoData();
        server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
        setCurrentApiBaseUrl(QString());
    }

    // The longest first: six shares (tests/CMakeLists.txt) take every sixth case, so each of its
    // two sizes runs beside one of the short last ones, and the others alone.
    void threeWritesDueTogether_data();
    void threeWritesDueTogether();
    void twoWritesDueAfterARestart_data();
    void twoWritesDueAfterARestart();
    void ownerToldOfHisLetGoPayment_data();
    void ownerToldOfHisLetGoPayment();
    void foundBehindAReceipt_data();
    void foundBehindAReceipt();
    void aKeptMessageAfterARestart_data();
    void aKeptMessageAfterARestart();

private:
    // The window signed in afresh as `email` (the address typed again over the last one's).
    bool signIn(UiHarness &ui, QSize size, const QString &email, const QString &password, const QString &lands)
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(size);
        if (QQuickItem *host = ui.find(QStringLiteral("hostField"), 3000)) {
            ui.type(host, QString());
            ui.key(Qt::Key_A, Qt::ControlModifier);
            ui.key(Qt::Key_Backspace);
        }
        return uisteps::logInOffline(ui, server.host(), email, password, lands);
    }
    // Tables at `rows` of the grid seated, one after another, each with one croissant.
    static bool seat(UiHarness &ui, PosTerminalScreen *t, const QList<int> &rows)
    {
        for (const int row : rows)
            if (!restosteps::orderOnTable(ui, t, QStringLiteral("T") + QString::number(row + 1))
                || !UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(row)) && !t->catalog()->isLoading(); }, 8000)
                || !uisteps::waitSnackGone(ui))
                return false;
        return true;
    }
    // From a table's page back to the grid, loaded.
    static bool backToGrid(UiHarness &ui, PosTerminalScreen *t)
    {
        return uisteps::waitSnackGone(ui) && uisteps::clickVisible(ui, QStringLiteral("tableOrderBack"))
               && uisteps::shown(ui, QStringLiteral("restoTablesPage"))
               && UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 8000);
    }
    // A table write lost on the wire and set aside: where it comes back, and the POST it went by.
    struct Due { QString table, sheet, path; };
    // The shown table paid (or its first line split off) with its answer lost, then set aside.
    bool loseAndSetAside(UiHarness &ui, PosTerminalScreen *t, const QString &table, bool split, QList<Due> &dues)
    {
        const QString order = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString();
        dues.append({table, split ? QStringLiteral("splitBillSheet") : QStringLiteral("tableCheckoutSheet"),
                     order + (split ? "/split" : "/pay")});
        server.hangBeforeWork("POST", dues.last().path, 1);
        const bool sent = split ? uisteps::clickVisible(ui, QStringLiteral("openSplit"))
                                      && uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet"))
                                      && (uisteps::settle(), uisteps::clickVisible(ui, QStringLiteral("splitTick_0")))
                                      && uisteps::clickVisible(ui, QStringLiteral("splitPay"))
                                : restosteps::payShownTable(ui);
        return sent && restosteps::setAsideTableWrite(ui) && backToGrid(ui, t);
    }
    // A due write shown over its own table's page, box whole on screen: sent again once, its
    // receipt closed.
    void resendOverItsPage(UiHarness &ui, PosTerminalScreen *t, const Due &due, const QString &shot)
    {
        uisteps::settle();
        QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableWriteAbout"))));
        QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("tableWriteResend"))));
        ui.screenshot(shot);
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableWriteResend")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet"), 15000));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog")));
        QCOMPARE(t->successData().value("table_name").toString(), due.table);
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("successDone")));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
        QCOMPARE(server.handled("POST", due.path), 1);
    }
    // From the owner's menu to his POS dashboard, loaded.
    OwnerPosDashboardScreen *ownerDashboard(UiHarness &ui)
    {
        uisteps::settle();
        if (!uisteps::clickVisible(ui, QStringLiteral("ownerTile_pos")))
            return nullptr;
        QQuickItem *view = ui.find(QStringLiteral("ownerPosDashboardView"), 3000);
        auto *d = view ? qvariant_cast<OwnerPosDashboardScreen *>(view->property("screen")) : nullptr;
        return d && UiHarness::waitFor([&] { return !d->isLoading(); }, 8000) ? d : nullptr;
    }

    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestTableNoticesUi::ownerToldOfHisLetGoPayment_data()
{
    uisteps::addWindowSizes();
}

// Budi, the owner, sells at the till: his payment of T1 gets no answer and he sets it aside and
// leaves. Sari's payment of T1 is refused over it; she reads T1 (nothing of his payment) and lets
// it go. The program starts again and Budi signs in: his POS dashboard tells him who let which
// payment go, what her look saw and where his shift's sales are listed; "Lihat Riwayat Shift" leads
// there; "Sudah Dibaca" ends it.
void TestTableNoticesUi::ownerToldOfHisLetGoPayment()
{
    QFETCH(QSize, size);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    timings->resendAfter = testwait::ms(60000); // his never comes due here
    server.setKeyMemory(false);
    server.openDemoShift(QStringLiteral("owner@velko.test"), 1);
    QString payPath;
    {
        UiHarness ui;
        QVERIFY(signIn(ui, size, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"), QStringLiteral("ownerMainView")));
        OwnerPosDashboardScreen *d = ownerDashboard(ui);
        QVERIFY(d);
        QVERIFY(!ui.isShown(QStringLiteral("letGoNoticesCard")));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("managePosButton")));
        QQuickItem *view = ui.find(QStringLiteral("posTerminalView"), 5000);
        QVERIFY(view);
        auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
        QVERIFY(t);
        QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
        QVERIFY(UiHarness::waitFor([&] { return t->tables()->list().size() == 4 && !t->catalog()->isLoading(); }, 8000));
        uisteps::settle();
        QVERIFY(seat(ui, t, {0}));
        QVERIFY(restosteps::openTableOrder(ui, t, QStringLiteral("T1")));
        payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";
        timings->request = testwait::ms(1500);
        server.hangBeforeWork("POST", payPath, 1);
        QVERIFY(restosteps::payShownTable(ui));
        QVERIFY(restosteps::setAsideTableWrite(ui));
        timings->request = stretchedTiming().request;
    }
    QVERIFY(clearUserSession()); // Budi signed out; his payment stays kept

    {
        UiHarness ui;
        QVERIFY(signIn(ui, size, QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123"), QStringLiteral("nuvHomeView")));
        PosTerminalScreen *t = restosteps::terminalFromLauncher(ui);
        QVERIFY(t);
        QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
        QVERIFY(UiHarness::waitFor([&] { return t->tables()->list().size() == 4 && !t->catalog()->isLoading(); }, 8000));
        QVERIFY(restosteps::openTableOrder(ui, t, QStringLiteral("T1")));
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(restosteps::payShownTable(ui));
        QVERIFY(restosteps::letHeldTableGo(ui, t));
        QVERIFY(UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 8000));
    } // the program ends
    QVERIFY(clearUserSession());
    QCOMPARE(server.handled("POST", payPath), 0);

    // Started again: Budi's next screen of the till is his POS dashboard.
    UiHarness ui;
    QVERIFY(signIn(ui, size, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"), QStringLiteral("ownerMainView")));
    OwnerPosDashboardScreen *d = ownerDashboard(ui);
    QVERIFY(d);
    QVERIFY(uisteps::shown(ui, QStringLiteral("letGoNoticesCard")));
    const QString text = ui.find(QStringLiteral("letGoNoticeText0"))->property("text").toString();
    QVERIFY2(text.startsWith(QStringLiteral("Pembayaran meja, T1, Rp ")) && text.contains(QStringLiteral(" dilepaskan oleh Sari"))
                 && text.contains(QStringLiteral("belum menemukan transaksi itu tercatat di server"))
                 && text.contains(QStringLiteral(" di Riwayat Shift")),
             qPrintable(text));
    uisteps::scrollIntoView(ui.find(QStringLiteral("letGoSeen0")));
    uisteps::settle();
    for (const char *name : {"letGoNoticeText0", "letGoHistory0", "letGoSeen0", "managePosButton"})
        QVERIFY2(uisteps::fullyOnScreen(ui.find(QString::fromLatin1(name))), name);
    ui.screenshot(QStringLiteral("owner-letgo-notice") + tag);

    // Where his shift's sales are listed.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("letGoHistory0")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("shiftHistoryView")));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(uisteps::shown(ui, QStringLiteral("ownerPosDashboardView")));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("letGoSeen0")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("letGoNoticesCard")); }));
    QVERIFY(d->letGoNotices().isEmpty());
}

void TestTableNoticesUi::foundBehindAReceipt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("held"); // T1's look waits at the server until T3's receipt has gone
    QTest::newRow("look held past the close, 1366x768") << QSize(1366, 768) << true;
    QTest::newRow("look free, 1280x720") << QSize(1280, 720) << false;
}

// T1's payment is stored but its answer is lost and its own look fails; the cashier sets it aside.
// T3 is paid and its receipt is open when T1 comes due (the clock moved past its look time): T1
// waits for it and says so. The receipt closes with its real fade: T1 comes back only once it has
// gone and led to the tables, never during the fade, and opens over its own page; its look (held
// at the server until then, or not) finds it stored and T1's own receipt opens, never nothing.
// Each table is paid once.
void TestTableNoticesUi::foundBehindAReceipt()
{
    QFETCH(QSize, size);
    QFETCH(bool, held);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    timings->resendAfter = 600000; // nothing comes due before the test moves the clock, however slow the machine
    server.setKeyMemory(false);
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    auto ui = std::make_unique<UiHarness>();
    Theme::setMotion(1); // the sheets fade as they do for the cashier: the look may start in a fade
    const auto still = qScopeGuard([] { Theme::setMotion(0); });
    PosTerminalScreen *t = restosteps::openTables(*ui, server, size);
    QVERIFY(t);
    uisteps::settle();
    QVERIFY(seat(*ui, t, {0, 2}));
    QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T1")));
    const QString payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";
    const QString t1Read = "/pos/table-order/" + QString::number(t->tables()->selectedId());
    timings->request = testwait::ms(1500);
    server.dropAnswersAfterWork("POST", payPath, 1);
    server.hangBeforeWork("GET", t1Read, 1);
    QVERIFY(restosteps::payShownTable(*ui));
    QVERIFY(restosteps::setAsideTableWrite(*ui));
    timings->request = stretchedTiming().request;
    QVERIFY(backToGrid(*ui, t));

    // T3 paid; its receipt open when T1 comes due.
    QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
    QVERIFY(restosteps::openTableOrder(*ui, t, QStringLiteral("T3")));
    QVERIFY(restosteps::payShownTable(*ui));
    QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("saleSuccessSheet")));
    const QString t3Invoice = t->successData().value("invoice_no").toString();
    const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(QStringLiteral("pay")));
    QCOMPARE(kept.size(), 1);
    Clock::setFixed(kept.first().backAt().toLocalTime().addSecs(5));
    QVERIFY(UiHarness::waitFor([&] {
        return std::any_of(snacks.cbegin(), snacks.cend(), [](const QList<QVariant> &a) {
            return a.at(0).toString().contains(QStringLiteral("sudah waktunya diperiksa lagi"));
        });
    }, 10000));
    QVERIFY(!ui->isShown(QStringLiteral("tableWriteDialog")));
    QVERIFY(uisteps::waitSnackGone(*ui));
    if (held)
        server.holdUntilReleased("GET", t1Read, 1);
    // Every read of T1 is made once T3's receipt is gone, and lands on T1's page.
    QStringList early;
    QObject watch; // gone with this function, before what its handler reads
    connect(&server, &FakeBusinessServer::requestRecorded, &watch, [&](const RecordedRequest &r) {
        if (r.path == t1Read && (t->successOpen() || ui->findObject(QStringLiteral("saleSuccessSheet"), 0)->property("visible").toBool()))
            early << QStringLiteral("T1 read while T3's receipt was up");
    });
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("saleSuccessSheet")));
    if (held) {
        // Its look waits at the server: T1's sheet is up over T1's page meanwhile.
        QVERIFY(UiHarness::waitFor([&] { return server.heldCount() == 1; }, 10000));
        QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("tableCheckoutSheet")));
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        QVERIFY(uisteps::shown(*ui, QStringLiteral("tableOrderPage")));
        QVERIFY(!ui->isShown(QStringLiteral("restoTablesPage")));
        QCOMPARE(server.releaseHeld(), 1);
    }
    // T1's look finds it stored, and its own receipt says so.
    QVERIFY(uisteps::sheetOpen(*ui, QStringLiteral("saleSuccessSheet"), 15000));
    QVERIFY(UiHarness::waitFor([&] { return t->successOpen() && t->successData().value("invoice_no").toString() != t3Invoice; }, 10000));
    QCOMPARE(t->successData().value("table_name").toString(), QStringLiteral("T1"));
    QVERIFY2(early.isEmpty(), qPrintable(early.join(u'\n')));
    QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
    // T1's box, up while its look ran, goes with the receipt's coming (its exit may still run).
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog"), 5000));
    uisteps::settle();
    ui->screenshot(QStringLiteral("table-found-behind-receipt") + tag);
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("successDone")));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return !pos::hasActiveTableOrders(t->tables()->list()) && !t->catalog()->isLoading(); }, 8000));
    QVERIFY(!t->tableBusy());
    QVERIFY(t->tables()->settledView().isEmpty()); // told by its receipt, nothing left over
    QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(QStringLiteral("pay"))).isEmpty());
    QCOMPARE(server.handled("POST", payPath), 1);
}

void TestTableNoticesUi::twoWritesDueAfterARestart_data()
{
    uisteps::addWindowSizes();
}

// T1's payment and a split part of T2 are lost and set aside; the program ends, and starts again
// once both are due. T1's payment (due first) comes back over "Detail: T1" with its sheet; sent
// again, its receipt closes with its real fade, and T2's part comes back over T2's own page with
// the split sheet, never over the tables list. Each goes out once more and is paid once.
void TestTableNoticesUi::twoWritesDueAfterARestart()
{
    QFETCH(QSize, size);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    timings->resendAfter = 600000; // nothing comes due before the test moves the clock, however slow the machine
    server.setKeyMemory(false);
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    QList<Due> dues;
    {
        UiHarness ui;
        PosTerminalScreen *t = restosteps::openTables(ui, server, size);
        QVERIFY(t);
        uisteps::settle();
        QVERIFY(seat(ui, t, {0, 1}));
        timings->request = testwait::ms(1500);
        for (const QString table : {QStringLiteral("T1"), QStringLiteral("T2")}) {
            QVERIFY(restosteps::openTableOrder(ui, t, table));
            QVERIFY2(loseAndSetAside(ui, t, table, table == QLatin1String("T2"), dues), qPrintable(table));
        }
        timings->request = stretchedTiming().request;
    } // the program ends
    QVERIFY(clearUserSession());
    const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).all();
    QCOMPARE(kept.size(), 2);
    QDateTime last;
    for (const PendingWrite &w : kept)
        last = std::max(last, w.backAt());
    Clock::setFixed(last.toLocalTime().addSecs(5)); // both due when it starts again

    UiHarness ui;
    Theme::setMotion(1); // the receipt fades as it does for the cashier
    const auto still = qScopeGuard([] { Theme::setMotion(0); });
    QVERIFY(signIn(ui, size, QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123"), QStringLiteral("nuvHomeView")));
    PosTerminalScreen *t = restosteps::terminalFromLauncher(ui); // on T1's page at once
    QVERIFY(t);
    for (const Due &due : std::as_const(dues)) {
        QVERIFY2(uisteps::shown(ui, QStringLiteral("tableWriteResend"), 30000), qPrintable(due.table));
        QVERIFY2(uisteps::sheetOpen(ui, due.sheet), qPrintable(due.table));
        QCOMPARE(t->tables()->selectedName(), due.table);
        QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
        QVERIFY(!ui.isShown(QStringLiteral("restoTablesPage")));
        QVERIFY(uisteps::waitSnackGone(ui)); // "it opens once that sheet closes", said as it waited
        resendOverItsPage(ui, t, due, QStringLiteral("table-due-after-restart-") + due.table + tag);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(UiHarness::waitFor([&] { return !t->tableBusy(); }, 8000));
    QVERIFY(PendingWrites(LocalStore::instance()).all().isEmpty());
}

void TestTableNoticesUi::threeWritesDueTogether_data()
{
    uisteps::addWindowSizes();
}

// T1's and T2's payments and a split part of T3 are lost and set aside, one after another; the
// clock then moves past all three look times at once, the terminal on the tables list. They come
// back one at a time, the earliest sent first, each over its own table's page and sheet, the sheet
// and its box naming its table; each is sent again once and its receipt closed before the next comes.
void TestTableNoticesUi::threeWritesDueTogether()
{
    QFETCH(QSize, size);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0;
    timings->resendAfter = 600000; // nothing comes due before the test moves the clock, however slow the machine
    server.setKeyMemory(false);
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    UiHarness ui;
    PosTerminalScreen *t = restosteps::openTables(ui, server, size);
    QVERIFY(t);
    uisteps::settle();
    QVERIFY(seat(ui, t, {0, 1, 2}));
    QList<Due> dues;
    timings->request = testwait::ms(1500);
    for (const QString table : {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}) {
        QVERIFY(restosteps::openTableOrder(ui, t, table));
        QVERIFY2(loseAndSetAside(ui, t, table, table == QLatin1String("T3"), dues), qPrintable(table));
    }
    timings->request = stretchedTiming().request;
    const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).all();
    QCOMPARE(kept.size(), 3);
    QDateTime last;
    for (const PendingWrite &w : kept)
        last = std::max(last, w.backAt());
    Clock::setFixed(last.toLocalTime().addSecs(5)); // all three due at once

    for (const Due &due : std::as_const(dues)) {
        QVERIFY2(uisteps::shown(ui, QStringLiteral("tableWriteResend"), 30000), qPrintable(due.table));
        QVERIFY(uisteps::popupOpen(ui, due.sheet));
        QCOMPARE(t->tables()->selectedName(), due.table);
        QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
        QVERIFY(!ui.isShown(QStringLiteral("restoTablesPage")));
        const QString sheetTable = due.sheet == QLatin1String("splitBillSheet") ? QStringLiteral("splitTable") : QStringLiteral("tablePayTable");
        QCOMPARE(ui.find(sheetTable)->property("text").toString(), due.table); // the sheet names its table
        const QString about = ui.find(QStringLiteral("tableWriteAbout"))->property("text").toString();
        QVERIFY2(about.contains(QStringLiteral(" · ") + due.table + QStringLiteral(" · Rp ")), qPrintable(about));
        resendOverItsPage(ui, t, due, QStringLiteral("table-three-due-") + due.table + tag);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(UiHarness::waitFor([&] { return !t->tableBusy(); }, 8000));
    QVERIFY(PendingWrites(LocalStore::instance()).all().isEmpty());
}

void TestTableNoticesUi::aKeptMessageAfterARestart_data()
{
    uisteps::addWindowSizes();
}

// A payment settled behind another receipt left its message in the store (as the terminal keeps
// it; tst_table_holds walks the settling) and the program started again: the cashier's tables
// page shows it with its buttons in reach; "Lihat Struk" opens T1's receipt and the message is
// read.
void TestTableNoticesUi::aKeptMessageAfterARestart()
{
    QFETCH(QSize, size);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    const QString invoice = QStringLiteral("INV-20261217-1-00088");
    SettledNotice kept{QString(), server.apiBase(), QStringLiteral("2"),
                       QStringLiteral("Pembayaran meja T1 sudah tercatat di server (") + invoice + QStringLiteral(")."),
                       ReceiptData{{"invoice_no", invoice}, {"table_name", "T1"}, {"grand_total", 18000}, {"subtotal", 18000},
                                   {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 18000}}}},
                       {CartItem{posopening::croissant()}}, Clock::now().toUTC()};
    QVERIFY(SettledNotices(LocalStore::instance()).add(kept));
    UiHarness ui;
    PosTerminalScreen *t = restosteps::openTables(ui, server, size);
    QVERIFY(t);
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableSettled0")));
    QCOMPARE(ui.find(QStringLiteral("tableSettledText0"))->property("text").toString(), kept.text);
    uisteps::settle();
    for (const char *name : {"tableSettledText0", "tableSettledReceipt0", "tableSettledSeen0", "table_T1"})
        QVERIFY2(uisteps::fullyOnScreen(ui.find(QString::fromLatin1(name))), name);
    ui.screenshot(QStringLiteral("table-settled-kept") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableSettledReceipt0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QCOMPARE(t->successData().value("invoice_no").toString(), invoice);
    QVERIFY(!ui.isShown(QStringLiteral("tableSettled0")));
    QVERIFY(SettledNotices(LocalStore::instance()).of(server.apiBase(), QStringLiteral("2")).isEmpty());
}

VELKO_TEST_MAIN(TestTableNoticesUi)
#include "tst_table_notices_ui.moc"
