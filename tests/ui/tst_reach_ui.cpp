// Every action within reach at the window the program opens on a 1366x768 screen and at the
// whole screen: sheets scroll with the wheel and the keyboard, Esc closes the top sheet only,
// and messages keep off the controls they would cover.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "PosTerminalScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "Theme.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QAccessible>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

class TestReachUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
        QVERIFY(home.isValid());
        qputenv("USERPROFILE", home.path().toUtf8());
    }
    void init()
    {
        timing() = stretchedTiming();
        // Each flow opens its own shift with a fresh demo PIN.
        server.reset();
        server.loadDemoData();
    }

    void shiftReportWithinReach_data() { uisteps::addWindowSizes(); }
    void shiftReportWithinReach();
    void loginOfflineFits_data() { uisteps::addWindowSizes(); }
    void loginOfflineFits();
    void sellingWithinReach_data() { uisteps::addWindowSizes(); }
    void sellingWithinReach();
    void sendingShiftShowsDisabled();
    void payslipMessageKeepsOffTheButton_data() { uisteps::addWindowSizes(); }
    void payslipMessageKeepsOffTheButton();

private:
    // A fresh window of `size`, signed in as `email`, on the launcher.
    bool start(UiHarness &ui, QSize size, const QString &email, const QString &password)
    {
        return uisteps::startSignedIn(ui, size, server.host(), email, password);
    }
    // As accessibility tools read it. Without a screen reader on the bus Qt Quick describes only
    // items that use "Accessible": reading its role makes the item one of them.
    static QAccessibleInterface *accessible(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        // reach: a read of the role alone, which makes the item accessible
        QQmlExpression touch(qmlContext(item), item, QStringLiteral("Accessible.role"));
        touch.evaluate();
        return QAccessible::queryAccessibleInterface(item);
    }
    static bool reportedDisabled(QQuickItem *item)
    {
        QAccessibleInterface *a = accessible(item);
        return a && a->state().disabled;
    }
    // From the launcher to the shift page's open form, with the opening cash typed.
    bool toOpenForm(UiHarness &ui)
    {
        if (!uisteps::toShiftOpenForm(ui))
            return false;
        QQuickItem *cash = ui.find(QStringLiteral("openCashField"));
        ui.click(cash); // selects the prefilled amount, which the typing replaces
        ui.type(cash, QStringLiteral("500000"));
        return uisteps::clickVisible(ui, QStringLiteral("openShiftButton")) && ui.find(QStringLiteral("pinField"), 5000);
    }
    static QString shot(const char *name) { return QString::fromLatin1(name) + u'-' + QString::fromLatin1(QTest::currentDataTag()); }

    FakeBusinessServer server;
    QTemporaryDir home;
};

// The report of a closed shift: its buttons come into view with the wheel over the report and
// over the sheet's margin, and with End; Esc closes the report, then the detail beneath.
void TestReachUi::shiftReportWithinReach()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab1")));
    QVERIFY(ui.find(QStringLiteral("shiftCard2"), 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftCardHeader2")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftDetailButton2")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("shiftDetailSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp -20.000")));
    uisteps::settle();
    ui.screenshot(shot("reach-shift-detail"));
    // Opens at its top: the title and the badge whole.
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("detailTitle"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("detailStatus"))));

    QVERIFY(ui.click(QStringLiteral("detailReport")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("shiftReportSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("(MINUS/KURANG)")));
    uisteps::settle();
    ui.screenshot(shot("reach-shift-report"));
    QQuickItem *report = ui.find(QStringLiteral("shiftReportView"));
    QQuickItem *print = ui.find(QStringLiteral("reportPrint"));
    QQuickItem *download = ui.find(QStringLiteral("reportDownload"));
    QVERIFY(report && print && download);
    QVERIFY(!uisteps::fullyOnScreen(print)); // below the fold at first
    // The wheel over the report.
    QVERIFY(uisteps::wheelUntilOnScreen(ui, report, QPointF(report->width() / 2, 40), print));
    QVERIFY(uisteps::fullyOnScreen(download));
    ui.screenshot(shot("reach-shift-report-wheel"));
    // Back up with the wheel over the sheet's margin beside the report, then down again.
    const QPointF margin = print->mapToScene(QPointF(-download->width() - 26, -60)); // left of the report
    for (int i = 0; i < 40; ++i)
        uisteps::wheelAt(ui, margin, 1);
    QVERIFY(!uisteps::fullyOnScreen(print));
    QVERIFY(uisteps::wheelUntilOnScreen(ui, print, print->mapFromScene(margin), print));
    // The keyboard: Home, then End.
    ui.key(Qt::Key_Home);
    UiHarness::nextFrame(ui.window());
    QVERIFY(!uisteps::fullyOnScreen(print));
    QVERIFY(uisteps::keyUntilOnScreen(ui, Qt::Key_End, print, 1));
    ui.key(Qt::Key_Home);
    QVERIFY(uisteps::keyUntilOnScreen(ui, Qt::Key_PageDown, print));
    // Tab: the focus brings the button it reaches into view.
    ui.key(Qt::Key_Home);
    UiHarness::nextFrame(ui.window());
    QVERIFY(!uisteps::fullyOnScreen(print));
    for (int i = 0; i < 8 && !print->hasActiveFocus(); ++i)
        ui.key(Qt::Key_Tab);
    QVERIFY(print->hasActiveFocus());
    UiHarness::nextFrame(ui.window());
    QVERIFY(uisteps::fullyOnScreen(print));
    // A click on the sheet's own margin is the sheet's: both sheets stay.
    auto *sheetBody = qvariant_cast<QQuickItem *>(ui.findObject(QStringLiteral("shiftReportSheet"))->property("contentItem"));
    QVERIFY(ui.click(sheetBody, sheetBody->mapFromScene(margin)));
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("shiftReportSheet")));
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("shiftDetailSheet")));

    // Esc closes the report only, then the detail.
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftReportSheet")));
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("shiftDetailSheet")));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftDetailSheet")));
    QVERIFY(ui.find(QStringLiteral("shiftHistoryView")));
}

// "Lokal (Offline)" chosen: the whole card with "Masuk" fits the window as it opens.
void TestReachUi::loginOfflineFits()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(size);
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    QVERIFY(ui.find(QStringLiteral("hostField")));
    uisteps::settle();
    ui.screenshot(shot("reach-login-offline"));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("loginButton"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("hostField"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("loginTitle"))));
}

// Opening a shift, its message off the product rows; the checkout's e-mail switch above the
// pinned buttons; the print sheet over the success sheet closed by Esc, the success sheet left.
void TestReachUi::sellingWithinReach()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(toOpenForm(ui));
    ui.type(ui.find(QStringLiteral("pinField")), QStringLiteral("VELKO1"));
    const auto opened = uisteps::messageWitness(ui, QStringLiteral("Shift berhasil dibuka."));
    ui.key(Qt::Key_Return);
    QQuickItem *terminalView = ui.find(QStringLiteral("posTerminalView"), 8000);
    QVERIFY(terminalView);
    auto *terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(terminal);
    QVERIFY(UiHarness::waitFor([&] { return !terminal->catalog()->isLoading(); }, 8000));
    QVERIFY(opened->wait());
    // A busy machine may load the terminal for longer than the message stays, or look at it
    // for longer: the same message, shown as the opening showed it, stays for where it lies.
    QQuickItem *snack = uisteps::showEdgeSnack(ui, QStringLiteral("Shift berhasil dibuka."),
                                               Theme().property("accent").value<QColor>());
    uisteps::settle();
    ui.screenshot(shot("reach-shift-opened"));
    QQuickItem *grid = ui.find(QStringLiteral("productGrid"));
    QVERIFY(snack && grid);
    int rowsSeen = 0;
    for (QQuickItem *cell : grid->property("contentItem").value<QQuickItem *>()->childItems()) {
        // The part of a tile the grid shows.
        const QRectF shown = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()))
                                 .intersected(grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height())));
        if (!cell->isVisible() || shown.isEmpty())
            continue;
        ++rowsSeen;
        QVERIFY2(!shown.intersects(snack->mapRectToScene(QRectF(0, 0, snack->width(), snack->height()))),
                 "the message lies on a product");
    }
    QVERIFY(rowsSeen > 0);
    QVERIFY(ui.click(snack)); // a tap dismisses it, as its few seconds would on a quiet machine
    QVERIFY(uisteps::waitSnackGone(ui));
    // The scroll bar keeps off the last column's tiles.
    QQuickItem *gridBar = ui.find(QStringLiteral("productGridBar"), 0);
    QVERIFY(gridBar);
    if (grid->property("visibleArea").value<QObject *>()->property("heightRatio").toDouble() < 1) {
        const QRectF bar = gridBar->mapRectToScene(QRectF(0, 0, gridBar->width(), gridBar->height()));
        for (QQuickItem *cell : grid->property("contentItem").value<QQuickItem *>()->childItems())
            if (cell->isVisible())
                QVERIFY2(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).right() <= bar.left() + 0.5,
                         "the scroll bar lies on a tile");
    }

    // The mode menu shows each mode whole.
    QVERIFY(ui.click(QStringLiteral("modeChip")));
    QQuickItem *retail = ui.find(QStringLiteral("modeItem_2"), 3000);
    QVERIFY(retail);
    QVERIFY(UiHarness::waitFor([&] { return ui.findObject(QStringLiteral("modeMenu"))->property("opened").toBool(); }));
    for (const char *item : {"modeItem_0", "modeItem_1", "modeItem_2"}) {
        QQuickItem *entry = ui.find(QLatin1String(item));
        QVERIFY2(entry->width() >= entry->implicitWidth(), item);
        QVERIFY(uisteps::fullyOnScreen(entry));
    }
    uisteps::settle();
    ui.screenshot(shot("reach-mode-menu"));
    ui.key(Qt::Key_Escape);
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("modeMenu"))->property("opened").toBool(); }));

    // The checkout with "Tunai": the e-mail switch in sight, clear of the pay buttons.
    QVERIFY(ui.click(QStringLiteral("tile_Croissant Butter")));
    QVERIFY(UiHarness::waitFor([&] { return terminal->cart()->lineCount() == 1; }));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(ui.click(QStringLiteral("methodCash")));
    uisteps::settle();
    ui.screenshot(shot("reach-checkout-cash"));
    QQuickItem *emailSwitch = ui.find(QStringLiteral("checkoutSendEmail"));
    QQuickItem *pay = ui.find(QStringLiteral("checkoutPay"));
    QVERIFY(uisteps::fullyOnScreen(emailSwitch));
    QVERIFY(uisteps::fullyOnScreen(pay));
    QVERIFY(!uisteps::overlap(emailSwitch, pay));
    QVERIFY(!uisteps::overlap(emailSwitch, ui.find(QStringLiteral("checkoutPreview"))));
    QVERIFY(accessible(pay));
    QCOMPARE(accessible(pay)->text(QAccessible::Name), QStringLiteral("Bayar & Selesai"));
    // The form scrolls from the keyboard too.
    QQuickItem *notes = ui.find(QStringLiteral("checkoutNotes"));
    QVERIFY(uisteps::keyUntilOnScreen(ui, Qt::Key_End, notes, 1));

    QVERIFY(ui.click(QStringLiteral("suggestion_0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("checkoutPay")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(ui.find(QStringLiteral("successPrint"), 8000));
    QVERIFY(ui.click(QStringLiteral("successPrint")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("printWorkflowSheet")));
    uisteps::settle();
    ui.screenshot(shot("reach-print-over-success"));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("printWorkflowSheet")));
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("saleSuccessSheet")));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("saleSuccessSheet")));
    QVERIFY(UiHarness::waitFor([&] { return !terminal->property("successOpen").toBool(); }));

    // The terminal's own printer chooser (not modal) closes on Esc as well.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(ui.click(QStringLiteral("printerButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("printerChooserPopup")));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("printerChooserPopup")));
}

// While the opening is sent, the back arrow, the history and the PIN dialog's "Batal" are off,
// and accessibility tools hear so; Esc leaves the dialog open.
void TestReachUi::sendingShiftShowsDisabled()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, QSize(1280, 720), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(toOpenForm(ui));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("pinDialog")));
    // Before sending: Esc cancels the PIN dialog like "Batal".
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("pinDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("pinDialog")));
    QVERIFY(!reportedDisabled(ui.find(QStringLiteral("pinCancel"))));

    server.hangBeforeWork("POST", QStringLiteral("/shifts/open"));
    ui.type(ui.find(QStringLiteral("pinField")), QStringLiteral("VELKO2"));
    ui.key(Qt::Key_Return);
    QVERIFY(UiHarness::waitFor([&] { return !ui.find(QStringLiteral("pinCancel"))->isEnabled(); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("reach-pin-sending"));
    for (const char *name : {"pinCancel", "pinVerify", "pageBack", "shiftHistoryButton"}) {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        QVERIFY2(item && !item->isEnabled(), name);
        QVERIFY2(reportedDisabled(item), name);
    }
    ui.key(Qt::Key_Escape);
    uisteps::settle();
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("pinDialog")));
}

// "Menyiapkan dokumen Slip Gaji ..." shows above the print button, not on it.
void TestReachUi::payslipMessageKeepsOffTheButton()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("pegawai@velko.test"), QStringLiteral("pegawai123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_payslip")));
    QQuickItem *print = ui.find(QStringLiteral("payslipPrint"), 8000);
    QVERIFY(print);
    uisteps::settle();
    QVERIFY(uisteps::wheelUntilOnScreen(ui, print->parentItem(), QPointF(print->width() / 2, 10), print));
    ui.click(print);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Menyiapkan dokumen Slip Gaji "), 100) || ui.isShown(QStringLiteral("snackBar")));
    uisteps::settle();
    ui.screenshot(shot("reach-payslip-message"));
    QQuickItem *snack = ui.find(QStringLiteral("snackBar"));
    QVERIFY(snack);
    QVERIFY(snack->property("text").toString().startsWith(QStringLiteral("Menyiapkan dokumen Slip Gaji ")));
    QVERIFY(uisteps::fullyOnScreen(print));
    QVERIFY(!uisteps::overlap(snack, print));
}

VELKO_TEST_MAIN(TestReachUi)
#include "tst_reach_ui.moc"
