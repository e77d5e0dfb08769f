#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

// The demo owner walks the console: home, monitor, a branch, the report and performance tabs
// with the profit ratio, then logs out.
class TestOwnerFlowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
    }
    void init()
    {
        timing() = Timing{};
        setCurrentApiBaseUrl(QString());
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(15, 30)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void ownerWalksTheConsole();

private:
    bool trendAsked(const QStringList &query) const
    {
        for (const RecordedRequest &r : server.requests("GET", QStringLiteral("/owner/sales-trend"))) {
            QStringList items;
            for (const auto &[k, v] : r.query)
                items.append(k + u'=' + v);
            if (items == query)
                return true;
        }
        return false;
    }
    QStringList texts(UiHarness &ui) const { return visibleTexts(ui.window()); }

    FakeBusinessServer server;
};

void TestOwnerFlowUi::ownerWalksTheConsole()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("owner@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("owner123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("ownerMainView"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("loginView")); }, 3000));
    uisteps::settle(900);
    QVERIFY2(texts(ui).contains(QStringLiteral("Halo, Budi Santoso \U0001F44B")), qPrintable(texts(ui).join(" | ")));
    QVERIFY(texts(ui).contains(QStringLiteral("Kopi Nuv")));
    QVERIFY(texts(ui).contains(QStringLiteral("Mode Local")));
    ui.screenshot(QStringLiteral("owner-home"));

    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("ownerMonitorView")));
    // The dashboard and the hidden report tab load together, before any branch is known.
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/owner/dashboard")) == 1; }));
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30")}); }));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    uisteps::settle(600);
    QVERIFY2(texts(ui).contains(QStringLiteral("OMZET HARI INI")), qPrintable(texts(ui).join(" | ")));
    QVERIFY(texts(ui).contains(QStringLiteral("Status & Omzet Per Cabang")));
    ui.screenshot(QStringLiteral("owner-dashboard"));

    // "Cabang Kemang" in the dashboard's dropdown.
    QQuickItem *branch = ui.find(QStringLiteral("dashboardBranch"));
    QVERIFY(branch);
    QVERIFY(QMetaObject::invokeMethod(branch, "activated", Q_ARG(int, 2)));
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30"), QStringLiteral("branch_id=2")}); }));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return branch->property("currentText").toString() == QStringLiteral("Cabang Kemang"); }));
    uisteps::settle(600);
    QVERIFY(!texts(ui).contains(QStringLiteral("Status & Omzet Per Cabang")));
    ui.screenshot(QStringLiteral("owner-dashboard-kemang"));

    QVERIFY(ui.click(QStringLiteral("navReports")));
    QVERIFY(ui.find(QStringLiteral("ownerLaporanView")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("laporanBusy")); }));
    uisteps::settle(700);
    QVERIFY(texts(ui).contains(QStringLiteral("Laporan & Kinerja")));
    QVERIFY(texts(ui).contains(QStringLiteral("Komposisi Pengeluaran Bisnis")));
    ui.screenshot(QStringLiteral("owner-laporan-kemang"));

    QVERIFY(ui.click(QStringLiteral("tabKinerja")));
    QVERIFY(ui.find(QStringLiteral("ownerKinerjaView")));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("🥇 #1  Cabang Utama")); }));
    uisteps::settle(400);
    ui.screenshot(QStringLiteral("owner-kinerja"));

    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("analysisCard_profitRatio")));
    QPointer<QObject> dialog = ui.findObject(QStringLiteral("profitRatioDialog"));
    QVERIFY(dialog);
    QVERIFY(UiHarness::waitFor([&] { return dialog->property("opened").toBool(); }));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Margin Kas Bersih")); }));
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/dashboard")).first().queryValue(QStringLiteral("branch_id")),
             QStringLiteral("2"));
    uisteps::settle(400);
    ui.screenshot(QStringLiteral("owner-profit-ratio"));
    QVERIFY(ui.click(QStringLiteral("profitClose")));
    // Closing discards the dialog.
    QVERIFY(UiHarness::waitFor([&] { return dialog.isNull(); }));

    // Back to the first inner tab: a new tab, 30 days again.
    server.clearRequests();
    QVERIFY(ui.click(QStringLiteral("tabLaporan")));
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30"), QStringLiteral("branch_id=2")}); }));

    QVERIFY(ui.click(QStringLiteral("monitorBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerMonitorView")); }));
    QVERIFY(ui.click(QStringLiteral("ownerNavExit")));
    QObject *exit = ui.findObject(QStringLiteral("ownerExitDialog"));
    QVERIFY(UiHarness::waitFor([&] { return exit->property("opened").toBool(); }));
    uisteps::settle(300);
    ui.screenshot(QStringLiteral("owner-exit"));
    QVERIFY(ui.click(QStringLiteral("ownerExitConfirm")));
    QVERIFY(ui.find(QStringLiteral("loginView"), 8000));
}

VELKO_TEST_MAIN(TestOwnerFlowUi)
#include "tst_owner_flow_ui.moc"
