// A table payment whose answer was lost, set aside with "Sisihkan", comes back due over its own
// sheet in the real window; "Sisihkan" pressed on it a second time puts it aside from that press:
// the box and the sheet go, the message names a time a set wait after the press, the back arrow
// takes the cashier to the tables list, and nothing comes back over it before that time. The
// server (key memory off) never stored it. The clock is moved, never waited out.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "PosTerminalScreen.h"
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

class TestSetAsideUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
    }
    void cleanup() { Clock::setFixed({}); }

    void secondSetAsideFreesTheTables_data();
    void secondSetAsideFreesTheTables();

private:
    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestSetAsideUi::secondSetAsideFreesTheTables_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("table"); // each size pays a table of its own
    QTest::newRow("1366x768") << QSize(1366, 768) << QStringLiteral("T1");
    QTest::newRow("1280x720") << QSize(1280, 720) << QStringLiteral("T2");
}

void TestSetAsideUi::secondSetAsideFreesTheTables()
{
    QFETCH(QSize, size);
    QFETCH(QString, table);
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    TestStore store;
    TimingOverride timings;
    timings->labelSettle = 0; // the cashier reads every label before pressing
    timings->resendAfter = Timing().resendAfter;
    server.setKeyMemory(false);
    QDateTime now = QDateTime::currentDateTime();
    Clock::setFixed(now);
    auto ui = std::make_unique<UiHarness>();
    PosTerminalScreen *t = restosteps::openTables(*ui, server, size);
    QVERIFY(t);
    uisteps::settle();
    const int index = table == QLatin1String("T1") ? 0 : 1;
    QVERIFY(restosteps::orderOnTable(*ui, t, table));
    QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(index)) && !t->catalog()->isLoading(); }, 8000));
    QVERIFY(uisteps::waitSnackGone(*ui));
    QVERIFY(restosteps::openTableOrder(*ui, t, table));
    const QString payPath = "/pos/table-order/" + t->tables()->order()->value("id").toVariant().toString() + "/pay";

    // The payment gets no answer and is never stored; its look finds nothing yet: "Sisihkan".
    timings->request = testwait::ms(1500);
    server.hangBeforeWork("POST", payPath, 1);
    QVERIFY(restosteps::payShownTable(*ui));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("tableWriteSetAside"), 15000));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableWriteSetAside")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
    timings->request = stretchedTiming().request;
    QVERIFY(uisteps::waitSnackGone(*ui));
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableOrderBack")));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));

    // Due: back over its own sheet, its look now a verdict ("Kirim Ulang").
    now = now.addMSecs(timing().resendAfter + 1000);
    Clock::setFixed(now);
    QVERIFY(uisteps::shown(*ui, QStringLiteral("tableWriteResend"), 15000));
    QVERIFY(uisteps::popupOpen(*ui, QStringLiteral("tableCheckoutSheet")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui->find(QStringLiteral("tableWriteSetAside"))));
    ui->screenshot(QStringLiteral("set-aside-second-box") + tag);

    // "Sisihkan" again: aside from this press.
    QSignalSpy snacks(t, &PosTerminalScreen::snackRequested);
    const QString back = now.addMSecs(timing().resendAfter).toString(QStringLiteral("HH:mm:ss"));
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableWriteSetAside")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableWriteDialog")));
    QVERIFY(uisteps::sheetClosed(*ui, QStringLiteral("tableCheckoutSheet")));
    QVERIFY(UiHarness::waitFor([&] { return !snacks.isEmpty(); }, 5000));
    const QString said = snacks.first().at(0).toString();
    QVERIFY2(said.endsWith(QStringLiteral("mulai pukul ") + back + u'.'), qPrintable(said));
    QVERIFY(!t->tableBusy());
    QVERIFY(UiHarness::waitFor([&] { return ui->isShown(QStringLiteral("snackBar")); }, 5000));
    uisteps::settle();
    ui->screenshot(QStringLiteral("set-aside-second-message") + tag);
    QVERIFY(uisteps::waitSnackGone(*ui));
    QVERIFY(uisteps::clickVisible(*ui, QStringLiteral("tableOrderBack")));
    QVERIFY(uisteps::shown(*ui, QStringLiteral("restoTablesPage")));

    // Nothing comes back over the tables list a moment before that time.
    now = now.addMSecs(timing().resendAfter - 2000);
    Clock::setFixed(now);
    uisteps::settle();
    QVERIFY(!ui->isShown(QStringLiteral("tableWriteDialog")));
    QVERIFY(ui->isShown(QStringLiteral("restoTablesPage")));
    QVERIFY(!t->tableBusy());
    QVERIFY(uisteps::fullyOnScreen(ui->find(QStringLiteral("table_") + table)));
    ui->screenshot(QStringLiteral("set-aside-second-tables") + tag);
    QCOMPARE(server.handled("POST", payPath), 0);
}

VELKO_TEST_MAIN(TestSetAsideUi)
#include "tst_set_aside_ui.moc"
