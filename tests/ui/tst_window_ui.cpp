// The window at both sizes of a 1366x768 screen: a page's long list moves by the keyboard as a
// sheet does (End reaches its last row, Home its first, Tab brings the focus into view), messages
// keep off every page's controls, and the buttons of the payslip and the owner's receipt are in
// the window as they open.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

class TestWindowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        QVERIFY(home.isValid());
        qputenv("USERPROFILE", home.path().toUtf8());
    }
    void init()
    {
        timing() = stretchedTiming();
        server.reset();
        server.loadDemoData();
    }

    void cashierListsByKeys_data() { uisteps::addWindowSizes(); }
    void cashierListsByKeys();
    void ownerPinsAndReceipt_data() { uisteps::addWindowSizes(); }
    void ownerPinsAndReceipt();
    void payslipOpensWhole_data() { uisteps::addWindowSizes(); }
    void payslipOpensWhole();

private:
    bool start(UiHarness &ui, QSize size, const QString &email, const QString &password,
               const QString &landing = QStringLiteral("nuvHomeView"))
    {
        return uisteps::startSignedIn(ui, size, server.host(), email, password, landing);
    }
    static QString shot(const QString &name) { return name + u'-' + QString::fromLatin1(QTest::currentDataTag()); }
    // The list's row `index` when it is made (null while scrolled far away).
    static QQuickItem *row(QQuickItem *list, int index)
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }
    static QQuickItem *lastRow(QQuickItem *list) { return row(list, list->property("count").toInt() - 1); }
    // End until the list's last row is whole on screen (a paged list loads its next pages on
    // the way), then Home back to its first, then PageDown, Down, PageUp and Up; the keys reach
    // the list with no control of the page focused.
    bool endAndHome(UiHarness &ui, QQuickItem *list, const QString &name)
    {
        const auto atEnd = [&] {
            QQuickItem *last = lastRow(list);
            return last && uisteps::fullyOnScreen(last) && !ui.isShown(name + QStringLiteral("More"));
        };
        for (int i = 0; i < 30 && !atEnd(); ++i) {
            ui.key(Qt::Key_End);
            uisteps::settle();
            // A page still on its way grows the list: wait for it before the next End.
            UiHarness::waitFor(atEnd, 300);
        }
        if (!atEnd()) {
            qWarning() << name << "End did not reach the last row" << list->property("count");
            return false;
        }
        ui.screenshot(shot(name + QStringLiteral("-end")));
        ui.key(Qt::Key_Home);
        uisteps::settle();
        // At the list's top: its first row starts on screen (whole, unless the list's header and
        // the row are taller than the list together).
        QQuickItem *first = row(list, 0);
        const qreal listBottom = list->mapToScene(QPointF(0, list->height())).y();
        const bool whole = uisteps::fullyOnScreen(first);
        if (!first || list->property("contentY").toReal() > list->property("originY").toReal() + 1
            || first->mapToScene(QPointF(0, 0)).y() >= listBottom
            || (!whole && first->mapToItem(list, QPointF(0, first->height())).y() <= list->height())) {
            qWarning() << name << "Home did not reach the first row";
            return false;
        }
        // A list that fits its view has nowhere to page to.
        if (list->property("contentHeight").toReal() < list->height() * 2)
            return true;
        const qreal top = list->property("contentY").toReal();
        ui.key(Qt::Key_PageDown);
        uisteps::settle();
        const qreal paged = list->property("contentY").toReal();
        ui.key(Qt::Key_Down);
        uisteps::settle();
        const qreal stepped = list->property("contentY").toReal();
        ui.key(Qt::Key_PageUp);
        ui.key(Qt::Key_Up);
        uisteps::settle();
        if (!(paged > top + list->height() / 2 && stepped > paged && list->property("contentY").toReal() <= top + 1)) {
            qWarning() << name << "PageDown/Down/PageUp/Up" << top << paged << stepped << list->property("contentY");
            return false;
        }
        return true;
    }

    // The message shown lies in the window's lane below the page, clear of everything on it, and
    // the page ends where it ends with no message: it made no room, nothing on it moved.
    static bool messageBelowPage(UiHarness &ui, QQuickItem *message)
    {
        QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
        const qreal pageBottom = stack->mapToScene(QPointF(0, stack->height())).y();
        const qreal laneTop = ui.window()->height() - ui.window()->property("messagePlace").toReal();
        const qreal top = message->mapToScene(QPointF(0, 0)).y();
        const qreal bottom = top + message->height();
        if (top < pageBottom || bottom > ui.window()->height())
            qWarning() << "message at" << top << bottom << "over the page ending at" << pageBottom;
        if (pageBottom != laneTop)
            qWarning() << "the page ends at" << pageBottom << "with a message, not at" << laneTop;
        return message->isVisible() && top >= pageBottom && bottom <= ui.window()->height() && pageBottom == laneTop;
    }
    // `text` shown as the window's snack bar, lying below the page; with a screenshot.
    bool snackBelowPage(UiHarness &ui, const QString &text, const QString &name)
    {
        if (!UiHarness::waitFor([&] {
                QQuickItem *snack = ui.find(QStringLiteral("snackBar"), 0);
                return snack && snack->isVisible() && snack->property("text").toString() == text;
            }))
            return false;
        uisteps::settle();
        ui.screenshot(shot(name));
        return messageBelowPage(ui, ui.find(QStringLiteral("snackBar")));
    }

    FakeBusinessServer server;
    QTemporaryDir home;
};

// The cashier's shift history, stock list, order history and kasbon list, each to its end and
// back by keys.
void TestWindowUi::cashierListsByKeys()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    uisteps::settle();

    // The hub's "Transaksi" tab.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab1")));
    QVERIFY(ui.find(QStringLiteral("shiftCard2"), 8000));
    uisteps::settle();
    QQuickItem *shifts = ui.find(QStringLiteral("shiftList"));
    QVERIFY(endAndHome(ui, shifts, QStringLiteral("shiftList")));
    // Tab walks into the cards and brings the focused one into view.
    for (int i = 0; i < 60; ++i) {
        ui.key(Qt::Key_Tab);
        uisteps::settle();
        QQuickItem *focus = ui.window()->activeFocusItem();
        QVERIFY(focus);
        if (focus->mapToScene(QPointF(0, 0)).y() > shifts->mapToScene(QPointF(0, shifts->height())).y() - 1)
            QFAIL("the focused item is below the list");
        if (shifts->property("contentY").toReal() > shifts->height())
            break;
    }
    QVERIFY2(shifts->property("contentY").toReal() > shifts->height(), "Tab did not move the list");
    QVERIFY(uisteps::fullyOnScreen(ui.window()->activeFocusItem()));
    ui.screenshot(shot(QStringLiteral("shiftList-tab")));

    // The hub's stock list.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab2")));
    QQuickItem *stock = ui.find(QStringLiteral("stockList"), 3000);
    QVERIFY(stock);
    QVERIFY(UiHarness::waitFor([&] { return stock->isVisible() && stock->property("count").toInt() > 0; }, 8000));
    uisteps::settle();
    QVERIFY(endAndHome(ui, stock, QStringLiteral("stockList")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab1")));
    uisteps::settle();

    // The order history, opened from the search box.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderSearchBox")));
    QVERIFY(ui.find(QStringLiteral("orderHistoryView"), 3000));
    QVERIFY(ui.find(QStringLiteral("orderRow0"), 8000));
    uisteps::settle();
    QVERIFY(endAndHome(ui, ui.find(QStringLiteral("orderList")), QStringLiteral("orderList")));
    QVERIFY(uisteps::pressBack(ui));
    uisteps::settle();

    // The kasbon list.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
    QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    uisteps::settle();
    QVERIFY(endAndHome(ui, ui.find(QStringLiteral("kasbonList")), QStringLiteral("kasbonList")));
}

// The owner's PIN page: the new PIN's message keeps off its row, End reaches the last PIN, a
// revoked PIN keeps its row (greyed, its button disabled where it was) so a second click there
// revokes nothing, until a reload by hand. Then a sale's receipt opens with its buttons in the
// window, and the payroll page's message keeps off it.
void TestWindowUi::ownerPinsAndReceipt()
{
    QFETCH(QSize, size);
    // The dashboard's recent sales need today's demo sales, which start at 07:00: the demo is
    // made at midday whatever the hour the suite runs.
    Clock::setFixed(QDateTime(QDate::currentDate(), QTime(12, 0)));
    const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
    server.reset();
    server.loadDemoData();
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"), QStringLiteral("ownerMainView")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pin")));
    QQuickItem *pinView = ui.find(QStringLiteral("ownerPosPinView"), 3000);
    QVERIFY(pinView);
    QObject *pins = qvariant_cast<QObject *>(pinView->property("screen"));
    QVERIFY(UiHarness::waitFor([&] { return !pins->property("isLoading").toBool(); }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("generatePinButton")));
    QVERIFY(snackBelowPage(ui, QStringLiteral("PIN Otorisasi Berhasil Dibuat!"), QStringLiteral("window-pin-made")));
    QVERIFY(UiHarness::waitFor([&] { return !pins->property("isLoading").toBool() && ui.find(QStringLiteral("revokePin0"), 0); }));
    QVERIFY(uisteps::waitSnackGone(ui));

    // End, then Home.
    QQuickItem *body = ui.find(QStringLiteral("pinBody"));
    const int rows = pins->property("pins").toList().size();
    QVERIFY(rows >= 4);
    QVERIFY(!uisteps::fullyOnScreen(ui.find(QStringLiteral("pinRow") + QString::number(rows - 1))));
    QVERIFY(uisteps::keyUntilOnScreen(ui, Qt::Key_End, ui.find(QStringLiteral("pinRow") + QString::number(rows - 1)), 1));
    ui.key(Qt::Key_Home);
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("generatePinButton"))));

    // The new PIN revoked with a double click on its button: one revocation, the row in place.
    QQuickItem *revoke = ui.find(QStringLiteral("revokePin0"));
    QVERIFY(uisteps::scrollIntoView(revoke) || uisteps::fullyOnScreen(revoke));
    uisteps::settle();
    const QPointF at = revoke->mapToScene(QPointF(revoke->width() / 2, revoke->height() / 2));
    const qreal rowTop = ui.find(QStringLiteral("pinRow1"))->mapToScene(QPointF(0, 0)).y();
    QSignalSpy ended(pins, SIGNAL(revocationEnded()));
    QSignalSpy loaded(pins, SIGNAL(pinsLoaded()));
    QVERIFY(ui.click(revoke, revoke->mapFromScene(at)));
    QVERIFY(ended.wait(testwait::ms(5000)));
    QVERIFY(loaded.wait(testwait::ms(5000)));
    uisteps::settle();
    // The second click at the same place lands on the same button, now disabled (its row may
    // have been made anew).
    revoke = ui.find(QStringLiteral("revokePin0"));
    QVERIFY(ui.click(revoke, revoke->mapFromScene(at)));
    uisteps::settle();
    int deletes = 0;
    for (const RecordedRequest &r : server.requests())
        deletes += r.method == "DELETE" && r.path.endsWith(QStringLiteral("/revoke")) ? 1 : 0;
    QCOMPARE(deletes, 1);
    QVERIFY(ui.isShown(QStringLiteral("revokePin0")));
    QVERIFY(!ui.find(QStringLiteral("revokePin0"))->isEnabled());
    QCOMPARE(ui.find(QStringLiteral("pinRow1"))->mapToScene(QPointF(0, 0)).y(), rowTop);
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Dicabut")));
    QVERIFY(ui.isShown(QStringLiteral("pinResultCard")));
    QVERIFY(!ui.find(QStringLiteral("copyPinButton"))->isEnabled());
    ui.screenshot(shot(QStringLiteral("window-pin-revoked")));
    // The refresh by hand shows the list as the server holds it.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pinRefresh")));
    QVERIFY(UiHarness::waitFor([&] { return !pins->property("isLoading").toBool() && !ui.isShown(QStringLiteral("pinResultCard")); }));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Dicabut")));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(uisteps::waitSnackGone(ui));

    // A recent sale's receipt on the dashboard: both buttons in the window at once.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("recentSale_0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("ownerInvoiceSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("TOTAL:")));
    uisteps::settle();
    ui.screenshot(shot(QStringLiteral("window-owner-receipt")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("invoiceSavePng"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("invoicePrint"))));
    ui.key(Qt::Key_Escape);
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("ownerInvoiceSheet"), 0); }));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(ui.find(QStringLiteral("ownerMainView"), 3000));

    // The payroll page: a message keeps off its rows and amounts.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_payroll")));
    QVERIFY(ui.find(QStringLiteral("ownerPayrollReportView"), 3000));
    QVERIFY(ui.find(QStringLiteral("payrollRow_1"), 8000));
    uisteps::settle();
    uisteps::showSnack(ui, QStringLiteral("Gaji berhasil ditandai lunas."));
    QVERIFY(snackBelowPage(ui, QStringLiteral("Gaji berhasil ditandai lunas."), QStringLiteral("window-payroll-message")));
}

// The payslip opens with its print button in the window; its message keeps off the slip; another
// month opens at its top.
void TestWindowUi::payslipOpensWhole()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    QVERIFY(start(ui, size, QStringLiteral("pegawai@velko.test"), QStringLiteral("pegawai123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_payslip")));
    QQuickItem *print = ui.find(QStringLiteral("payslipPrint"), 8000);
    QVERIFY(print);
    QVERIFY(UiHarness::waitFor([&] { return print->isVisible(); }, 8000));
    uisteps::settle();
    ui.screenshot(shot(QStringLiteral("window-payslip-open")));
    QVERIFY(uisteps::fullyOnScreen(print));
    ui.click(print);
    QQuickItem *snack = ui.find(QStringLiteral("snackBar"));
    QVERIFY(UiHarness::waitFor([&] { return snack->isVisible(); }));
    QVERIFY(snackBelowPage(ui, snack->property("text").toString(), QStringLiteral("window-payslip-message")));
    QVERIFY(uisteps::waitSnackGone(ui));

    // Scrolled to its end, then the month before: the slip opens at its top.
    QQuickItem *content = ui.find(QStringLiteral("payslipContent"));
    ui.key(Qt::Key_End);
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payslipPrevMonth")));
    QVERIFY(UiHarness::waitFor([&] { return content->isVisible() || ui.isShown(QStringLiteral("payslipEmpty")); }, 8000));
    uisteps::settle();
    QCOMPARE(content->property("contentY").toReal(), content->property("originY").toReal());
    ui.screenshot(shot(QStringLiteral("window-payslip-month-before")));
    // The month before carries its "Dibayar" line, and opens whole all the same.
    if (content->isVisible()) {
        QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("payslipStatus"))));
        QVERIFY(uisteps::fullyOnScreen(print));
    }
}

VELKO_TEST_MAIN(TestWindowUi)
#include "tst_window_ui.moc"
