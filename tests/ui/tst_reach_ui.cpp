// Every action within reach at the window the program opens on a 1366x768 screen and at the
// whole screen: sheets scroll with the wheel and the keyboard, Esc closes the top sheet only,
// and messages keep off the controls they would cover.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QAccessible>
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
    void init() { timing() = Timing{}; }

    void shiftReportWithinReach_data() { uisteps::addWindowSizes(); }
    void shiftReportWithinReach();

private:
    // A fresh window of `size`, signed in as `email`, on the launcher.
    bool start(UiHarness &ui, QSize size, const QString &email, const QString &password)
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(size);
        ui.window()->requestActivate();
        if (!QTest::qWaitForWindowActive(ui.window()))
            return false;
        if (!uisteps::logInOffline(ui, server.host(), email, password))
            return false;
        uisteps::settle();
        return uisteps::waitSnackGone(ui);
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

    // Esc closes the report only, then the detail.
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftReportSheet")));
    QVERIFY(uisteps::popupOpen(ui, QStringLiteral("shiftDetailSheet")));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("shiftDetailSheet")));
    QVERIFY(ui.find(QStringLiteral("shiftHistoryView")));
}

VELKO_TEST_MAIN(TestReachUi)
#include "tst_reach_ui.moc"
