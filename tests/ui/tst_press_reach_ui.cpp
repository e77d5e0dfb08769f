// The harness's click presses only what a person could: the control, or what it is part of, is
// the topmost item taking the mouse at its place. Siblings and z, paint and tap handlers,
// disabled and clipped controls, and popups (modal ones with and without their dimming, a
// non-modal one, a modal sheet over another) on a probe page; and what a step waits for: an
// item a Loader still builds, and one a cover lies over for a few frames.
#include "PressReach.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>

class TestPressReachUi : public QObject
{
    Q_OBJECT
private slots:
    void click_data();
    void click();
    void clickOutside_data();
    void clickOutside();
    void halfBuiltIsNotThere();
    void coverGoingIsWaitedFor();
};

namespace {

// Builds the engine's asynchronous work only when told: a step at a time, or to its end.
class HeldIncubation : public QQmlIncubationController
{
public:
    void step() { incubateFor(0); }
    void finish()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(100);
    }
};

} // namespace

void TestPressReachUi::click_data()
{
    QTest::addColumn<QStringList>("popups");  // opened first, in this order
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("counter");     // what counts the click when it goes through
    QTest::addColumn<QString>("covering");    // part of the message when it must not; empty when it goes through
    const QStringList none;
    QTest::newRow("on top") << none << "freeButton" << "freeButton" << "";
    QTest::newRow("under a sibling") << none << "coveredButton" << "" << "MouseArea 'coverArea'";
    QTest::newRow("a label inside its button") << none << "buttonLabel" << "labelledButton" << "";
    QTest::newRow("a check box by its indicator") << none << "tick" << "tick" << "";
    QTest::newRow("a card and its tap area") << none << "card" << "card" << "";
    QTest::newRow("a card's title under its tap area") << none << "cardTitle" << "" << "CardTapArea";
    QTest::newRow("under paint alone") << none << "underPaint" << "underPaint" << "";
    QTest::newRow("under a tap handler") << none << "underTap" << "" << "Rectangle 'tapCover'";
    QTest::newRow("under a higher z declared before") << none << "lowButton" << "" << "MouseArea 'highCover'";
    QTest::newRow("over a lower z declared after") << none << "highButton" << "highButton" << "";
    QTest::newRow("disabled, on top") << none << "offButton" << "" << "";
    QTest::newRow("disabled, covered") << none << "offCovered" << "" << "MouseArea 'offCover'";
    QTest::newRow("clipped away") << none << "clippedButton" << "" << "nothing there takes a press";
    QTest::newRow("under a modal popup's dimming") << QStringList{"dimmedPopup"} << "freeButton" << ""
                                                   << "modal Popup 'dimmedPopup'";
    QTest::newRow("inside the modal popup") << QStringList{"dimmedPopup"} << "dimmedPopupButton"
                                            << "dimmedPopupButton" << "";
    QTest::newRow("outside a modal popup without dimming") << QStringList{"undimmedPopup"} << "freeButton" << ""
                                                           << "modal Popup 'undimmedPopup'";
    QTest::newRow("under a non-modal popup") << QStringList{"looseTip"} << "freeButton" << ""
                                             << "of Popup 'looseTip'";
    QTest::newRow("beside a non-modal popup") << QStringList{"looseTip"} << "labelledButton" << "labelledButton" << "";
    QTest::newRow("a sheet under another modal sheet") << QStringList{"lowerSheet", "upperSheet"} << "lowerSheetButton"
                                                       << "" << "modal Popup 'upperSheet'";
    QTest::newRow("on the upper sheet") << QStringList{"lowerSheet", "upperSheet"} << "upperSheetButton"
                                        << "upperSheetButton" << "";
}

static int allClicks(QQuickWindow *window)
{
    int sum = 0;
    for (const QObject *o : window->findChildren<QObject *>())
        sum += o->property("clicks").toInt();
    return sum;
}

// The probe page with `popups` opened in that order.
static bool openProbe(UiHarness &ui, const QStringList &popups)
{
    if (!ui.loadFile(QUrl::fromLocalFile(QFINDTESTDATA("PressProbe.qml"))))
        return false;
    for (const QString &name : popups)
        // The probe's popups are the fixture, stacked as the case names: a modal one takes every
        // press beneath it, so no press could open the next.
        // reach: the fixture's popups, stacked by hand
        if (!QMetaObject::invokeMethod(ui.findObject(name), "open") || !uisteps::sheetOpen(ui, name))
            return false;
    uisteps::settle();
    return true;
}

void TestPressReachUi::click()
{
    QFETCH(QStringList, popups);
    QFETCH(QString, target);
    QFETCH(QString, counter);
    QFETCH(QString, covering);
    TestStore store;
    UiHarness ui;
    QVERIFY(openProbe(ui, popups));
    ui.screenshot(QStringLiteral("press-probe-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    QQuickItem *item = ui.find(target);
    QVERIFY(item);
    const QString why = ui.coverAt(item);
    if (covering.isEmpty()) {
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(ui.click(target));
        if (!counter.isEmpty())
            QTRY_COMPARE(ui.findObject(counter)->property("clicks").toInt(), 1);
        uisteps::settle();
        QCOMPARE(allClicks(ui.window()), counter.isEmpty() ? 0 : 1);
        return;
    }
    QVERIFY2(why.contains(covering), qPrintable(why));
    qInfo().noquote() << why;
    QEXPECT_FAIL("", "the harness refuses a press a person could not make", Continue);
    const bool clicked = ui.click(item);
    QVERIFY(!clicked);
    uisteps::settle();
    // Nothing was pressed: neither the control meant nor what lies on top of it.
    QCOMPARE(allClicks(ui.window()), 0);
}

void TestPressReachUi::clickOutside_data()
{
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QString>("beside");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("fault"); // part of the message; empty when the press closes the popup
    QTest::newRow("over its dimming") << QStringList{"dimmedPopup"} << "dimmedPopup" << QPointF(100, 44) << "";
    QTest::newRow("inside it") << QStringList{"dimmedPopup"} << "dimmedPopup" << QPointF(680, 80) << "lands inside it";
    QTest::newRow("under a modal sheet above") << QStringList{"lowerSheet", "upperSheet"} << "lowerSheet"
                                                << QPointF(100, 44) << "blocked by the modal Popup 'upperSheet'";
    QTest::newRow("on a popup above") << QStringList{"dimmedPopup", "looseTip"} << "dimmedPopup" << QPointF(40, 30)
                                      << "of Popup 'looseTip'";
    QTest::newRow("not open") << QStringList{} << "dimmedPopup" << QPointF(100, 44) << "it is not open";
}

void TestPressReachUi::clickOutside()
{
    QFETCH(QStringList, popups);
    QFETCH(QString, beside);
    QFETCH(QPointF, at);
    QFETCH(QString, fault);
    TestStore store;
    UiHarness ui;
    QVERIFY(openProbe(ui, popups));
    QObject *popup = ui.findObject(beside);
    if (fault.isEmpty()) {
        QVERIFY(ui.clickOutside(beside, at));
        QVERIFY(uisteps::sheetClosed(ui, beside));
        return;
    }
    const QString why = pressreach::outsideCoverAt(ui.window(), popup, at);
    QVERIFY2(why.contains(fault), qPrintable(why));
    QEXPECT_FAIL("", "the harness refuses a press a person could not make", Continue);
    const bool clicked = ui.clickOutside(beside, at);
    QVERIFY(!clicked);
    uisteps::settle();
    QCOMPARE(popup->property("visible").toBool(), popups.contains(beside));
    QCOMPARE(allClicks(ui.window()), 0);
}

// An item an asynchronous Loader still builds stands in the scene, visible to Qt, before its
// bindings and layouts have run: no step finds or presses it until the loader has it whole. An
// item in no scene is not pressable either.
void TestPressReachUi::halfBuiltIsNotThere()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadFile(QUrl::fromLocalFile(QFINDTESTDATA("BuildProbe.qml"))));
    HeldIncubation held;
    ui.engine()->setIncubationController(&held);
    QObject *loader = ui.findObject(QStringLiteral("lateLoader"));
    QVERIFY(loader);
    // reach: the probe's loader is its fixture, started by hand
    loader->setProperty("active", true);
    QQuickItem *late = nullptr;
    for (int i = 0; i < 1000 && !late; ++i) {
        held.step();
        late = ui.window()->findChild<QQuickItem *>(QStringLiteral("lateButton"));
    }
    QVERIFY(late);
    QCOMPARE(loader->property("status").toInt(), 2); // Loader.Loading
    QVERIFY(late->isVisible());
    QVERIFY(!ui.find(QStringLiteral("lateButton"), 0));
    QVERIFY(!ui.isShown(QStringLiteral("lateButton")));
    const QString why = ui.notPressable(late);
    QVERIFY2(why.contains(QLatin1String("still being built")), qPrintable(why));

    held.finish();
    ui.engine()->setIncubationController(ui.window()->incubationController());
    QCOMPARE(loader->property("status").toInt(), 1); // Loader.Ready
    QVERIFY(ui.find(QStringLiteral("lateButton")));
    QVERIFY(ui.click(QStringLiteral("lateButton")));
    QTRY_COMPARE(late->property("clicks").toInt(), 1);

    auto *stray = ui.window()->property("stray").value<QQuickItem *>();
    QVERIFY(stray);
    QVERIFY(ui.notPressable(stray).contains(QLatin1String("outside the scene")));
}

// A press by name waits for what lies over the item to go, as a person waits for it.
void TestPressReachUi::coverGoingIsWaitedFor()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadFile(QUrl::fromLocalFile(QFINDTESTDATA("BuildProbe.qml"))));
    uisteps::settle();
    auto *cover = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("passingCover")));
    QQuickItem *button = ui.find(QStringLiteral("waitedButton"));
    QVERIFY(cover && button);
    QVERIFY(ui.coverAt(button).contains(QLatin1String("passingCover")));
    // The cover goes a few frames on (frames come while the press waits).
    int frames = 0;
    connect(ui.window(), &QQuickWindow::frameSwapped, cover, [&] {
        if (++frames == 3)
            cover->setVisible(false); // reach: the probe's cover is its fixture
    }, Qt::QueuedConnection);
    QVERIFY(ui.click(QStringLiteral("waitedButton")));
    QTRY_COMPARE(button->property("clicks").toInt(), 1);
}

VELKO_TEST_MAIN(TestPressReachUi)
#include "tst_press_reach_ui.moc"
