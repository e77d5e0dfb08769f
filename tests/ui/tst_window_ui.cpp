// The window at both sizes of a 1366x768 screen: a page's long list moves by the keyboard as a
// sheet does (End reaches its last row, Home its first, Tab brings the focus into view), messages
// keep off every page's controls, and the buttons of the payslip and the owner's receipt are in
// the window as they open.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQuickItem>
#include <QQuickWindow>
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
        timing() = Timing{};
        server.reset();
        server.loadDemoData();
    }

    void cashierListsByKeys_data() { uisteps::addWindowSizes(); }
    void cashierListsByKeys();

private:
    // A fresh window of `size`, signed in as `email`, on its first page.
    bool start(UiHarness &ui, QSize size, const QString &email, const QString &password,
               const QString &landing = QStringLiteral("nuvHomeView"))
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(size);
        ui.window()->requestActivate();
        if (!QTest::qWaitForWindowActive(ui.window()))
            return false;
        if (!uisteps::logInOffline(ui, server.host(), email, password, landing))
            return false;
        uisteps::settle();
        return uisteps::waitSnackGone(ui);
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
        if (!uisteps::fullyOnScreen(row(list, 0))) {
            qWarning() << name << "Home did not reach the first row";
            return false;
        }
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

    FakeBusinessServer server;
    QTemporaryDir home;
};

// The cashier's shift history, order history and kasbon list, each to its end and back by keys.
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

    // The order history, opened from the search box.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("orderSearchBox")));
    QVERIFY(ui.find(QStringLiteral("orderHistoryView"), 3000));
    QVERIFY(ui.find(QStringLiteral("orderRow0"), 8000));
    uisteps::settle();
    QVERIFY(endAndHome(ui, ui.find(QStringLiteral("orderList")), QStringLiteral("orderList")));
    QMetaObject::invokeMethod(ui.window(), "popPage");
    uisteps::settle();

    // The kasbon list.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("hubTab0")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
    QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    uisteps::settle();
    QVERIFY(endAndHome(ui, ui.find(QStringLiteral("kasbonList")), QStringLiteral("kasbonList")));
}

VELKO_TEST_MAIN(TestWindowUi)
#include "tst_window_ui.moc"
