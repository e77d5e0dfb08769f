/*
 * Drives the client's UI as the demo owner through one long session against a fake server, judging
 * it by visible texts, QML properties and the queries the server recorded. The steps lean on each
 * other: the branch chosen in the dashboard's dropdown sets the branch_id expected of later
 * requests, and a view opened early is checked again near the end. The server's request log is
 * shared by the whole walk, so it is emptied before steps that count requests or read them by
 * position. Moving or reordering a step can therefore break checks far below it.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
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
        // A failed check here makes Qt Test skip the walk instead of running it without a server.
        QVERIFY(server.start());
        server.loadDemoData();
    }
    void init()
    {
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        // Fixed before the window is loaded, so that dates on the pages and in the screenshots do
        // not depend on the day of the run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(15, 30)));
    }
    // Qt Test also calls this after a failed check, which leaves the test function early.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void ownerWalksTheConsole();

private:
    // True if a trend request since the last clearRequests() had exactly these parameters, in this
    // order. A request with period=30 and branch_id=2 gives two items, so asking for "period=30"
    // alone does not match it; that is how "no branch" is told from "some branch". Every logged
    // request is looked at, not just the newest, so an old match counts too.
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
    // Read afresh on each call, so a waitFor condition using it sees the page as it is at that
    // moment.
    QStringList texts(UiHarness &ui) const { return visibleTexts(ui.window()); }

    FakeBusinessServer server;
};

void TestOwnerFlowUi::ownerWalksTheConsole()
{
    // Declared before the harness, so it is destroyed after it.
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
    // The owner's view can be found while the login page is still leaving; the text checks should
    // see only the former.
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("loginView")); }, 3000));
    uisteps::settle();
    // contains() compares whole entries, so the greeting must be one text, emoji included. On
    // failure the message lists what was visible.
    QVERIFY2(texts(ui).contains(QStringLiteral("Halo, Budi Santoso \U0001F44B")), qPrintable(texts(ui).join(" | ")));
    QVERIFY(texts(ui).contains(QStringLiteral("Kopi Nuv")));
    QVERIFY(texts(ui).contains(QStringLiteral("Mode Local")));
    // Each tile's subtitle whole at this window's size ("Laporan & Scan Wajah" the longest).
    for (const QString &tile : {QStringLiteral("ownerTile_monitor"), QStringLiteral("ownerTile_attendance"), QStringLiteral("ownerTile_payroll")}) {
        // Looked up inside the tile, because the tiles' subtitles share one object name.
        auto *subtitle = ui.find(tile)->findChild<QQuickItem *>(QStringLiteral("tileSubtitle"));
        QVERIFY2(subtitle && !subtitle->property("truncated").toBool(), qPrintable(tile));
    }
    // The avatar: the owner's picture as large as it is drawn (scaled once, smoothly, not by the
    // circle's mask: its initial stays sharp), and one "Profil Pengguna" for a screen reader.
    auto *photo = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("launcherPhoto")));
    QVERIFY(photo);
    QVERIFY(UiHarness::waitFor([&] { return photo->property("status").toInt() == 1; })); // Image.Ready
    // An Image's implicit width is that of the loaded picture. Less than one pixel of difference
    // is allowed for rounding: 47.5 drawn and 48 loaded passes.
    QVERIFY(UiHarness::waitFor([&] { return qAbs(photo->implicitWidth() - photo->width()) < 1; }));
    int profiles = 0;
    // A std::function, so that the lambda can call itself by name. It follows the visual tree and
    // counts accessible nodes with the profile's name.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        // A hidden or disabled item passes that state on to its children, so the whole subtree can
        // be left out.
        if (!i->isVisible() || !i->isEnabled())
            return;
        // The Accessible attached object is a plain QObject child of its item and its class is
        // private to Qt Quick, hence the comparison by class name.
        for (const QObject *child : i->children())
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0
                && child->property("name").toString() == QLatin1String("Profil Pengguna") && !child->property("ignored").toBool())
                ++profiles;
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(ui.find(QStringLiteral("ownerMainView")));
    QCOMPARE(profiles, 1);
    ui.screenshot(QStringLiteral("owner-home"));

    // Sets the counts to zero, so the checks for exactly one request below cover the opening of
    // the monitor alone.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("ownerMonitorView")));
    // The dashboard and the hidden report tab load together, before any branch is known (the
    // tab's view is built first: slow on a busy machine).
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/owner/dashboard")) == 1; }, 10000));
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30")}); }, 10000));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/inventory/stocks")) == 1; }));
    // No parameters means no branch filter; the stock page's chooser is held to this at the end of
    // the walk.
    QVERIFY(server.requests("GET", QStringLiteral("/inventory/stocks")).first().query.isEmpty());
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    uisteps::settle();
    QVERIFY2(texts(ui).contains(QStringLiteral("OMZET HARI INI")), qPrintable(texts(ui).join(" | ")));
    QVERIFY(texts(ui).contains(QStringLiteral("Status & Omzet Per Cabang")));
    ui.screenshot(QStringLiteral("owner-dashboard"));

    // "Cabang Kemang" in the dashboard's dropdown.
    QQuickItem *branch = ui.find(QStringLiteral("dashboardBranch"));
    QVERIFY(branch);
    QVERIFY(uisteps::chooseInDropDown(ui, QStringLiteral("dashboardBranch"), QStringLiteral("Cabang Kemang")));
    // No clearing is needed first: the earlier request had no branch_id, so it cannot match.
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30"), QStringLiteral("branch_id=2")}); }));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return branch->property("currentText").toString() == QStringLiteral("Cabang Kemang"); }));
    uisteps::settle();
    // Checked only after the reload has settled, since a text is also absent from a page still
    // being built.
    QVERIFY(!texts(ui).contains(QStringLiteral("Status & Omzet Per Cabang")));
    ui.screenshot(QStringLiteral("owner-dashboard-kemang"));

    QVERIFY(ui.click(QStringLiteral("navReports")));
    QVERIFY(ui.find(QStringLiteral("ownerLaporanView")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("laporanBusy")); }));
    uisteps::settle();
    QVERIFY(texts(ui).contains(QStringLiteral("Laporan & Kinerja")));
    QVERIFY(texts(ui).contains(QStringLiteral("Komposisi Pengeluaran Bisnis")));
    ui.screenshot(QStringLiteral("owner-laporan-kemang"));

    QVERIFY(ui.click(QStringLiteral("tabKinerja")));
    QVERIFY(ui.find(QStringLiteral("ownerKinerjaView")));
    // The ranking still covers all branches: Cabang Utama leads it although Cabang Kemang is
    // chosen.
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("🥇 #1  Cabang Utama")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-kinerja"));

    // Makes the first dashboard request read below the one sent for the dialog.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("analysisCard_profitRatio")));
    // A QPointer turns null when its object is deleted, which is how the closing is checked below.
    QPointer<QObject> dialog = ui.findObject(QStringLiteral("profitRatioDialog"));
    QVERIFY(dialog);
    // A popup's "opened" turns true only once its opening transition has finished.
    QVERIFY(UiHarness::waitFor([&] { return dialog->property("opened").toBool(); }));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Margin Kas Bersih")); }));
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/dashboard")).first().queryValue(QStringLiteral("branch_id")),
             QStringLiteral("2"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-profit-ratio"));
    QVERIFY(ui.click(QStringLiteral("profitClose")));
    // Closing discards the dialog.
    QVERIFY(UiHarness::waitFor([&] { return dialog.isNull(); }));

    // The sales trend opens for the dashboard's branch; 30 days, a point under the pointer.
    server.clearRequests();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("analysisCard_salesTrend")));
    QVERIFY(ui.find(QStringLiteral("ownerSalesTrendView")));
    // This page starts at 7 days, unlike the report tab's 30, but takes over the chosen branch.
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=7"), QStringLiteral("branch_id=2")}); }));
    QVERIFY(ui.find(QStringLiteral("trendContent"), 8000));
    // The 13 characters of "Cabang Kemang" are expected cut to 12 and an ellipsis; the full name
    // would not match.
    QVERIFY(texts(ui).contains(QStringLiteral("Cabang Keman…")));
    QObject *stack = ui.findObject(QStringLiteral("pageStack"));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); })); // the page has slid in
    QVERIFY(ui.click(QStringLiteral("period30")));
    // The report tab sent this very query earlier. Without the clearing before the page opened,
    // this would pass before the click had any effect.
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30"), QStringLiteral("branch_id=2")}); }));
    QVERIFY(ui.find(QStringLiteral("trendContent"), 8000));
    QQuickItem *chart = ui.find(QStringLiteral("trendChart"));
    QVERIFY(chart);
    // The pointer is aimed at a drawn point, so the growing animation has to end first.
    QVERIFY(UiHarness::waitFor([&] { return chart->property("growth").toDouble() == 1.0; }, 3000));
    QVariant at;
    // An untyped QML function takes and returns QVariant. Index 20 lies within 30 days (0 to 29)
    // but outside 7 (0 to 6), so it also needs the longer period.
    QVERIFY(QMetaObject::invokeMethod(chart, "pointPosition", Q_RETURN_ARG(QVariant, at), Q_ARG(QVariant, 20)));
    const QPoint hover = chart->mapToScene(at.toPointF()).toPoint();
    // A first move to a spot 30 pixels away makes the second a real change of position, even if
    // the pointer was already there.
    QTest::mouseMove(ui.window(), hover - QPoint(30, 30));
    QTest::mouseMove(ui.window(), hover);
    QVERIFY(UiHarness::waitFor([&] { return chart->property("touched").toInt() == 20; }));
    QVERIFY(texts(ui).contains(QStringLiteral("DETAIL PER HARI")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-trend"));
    QVERIFY(ui.click(QStringLiteral("trendBranchChip")));
    QObject *picker = ui.findObject(QStringLiteral("trendBranchPicker"));
    QVERIFY(UiHarness::waitFor([&] { return picker->property("opened").toBool(); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-sales-trend-branches"));
    QVERIFY(ui.click(QStringLiteral("trendBranchRow0")));
    // Row 0 stands for all branches: branch_id is gone from the query while the period stays at
    // 30.
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30")}); }));
    // "visible" turns false only after the closing transition, so the picker is out of the way of
    // the next click. Unlike the ratio dialog, this object is still read after closing.
    QVERIFY(UiHarness::waitFor([&] { return !picker->property("visible").toBool(); }));
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerSalesTrendView")); }));

    // The ranking of every branch, the first card opened.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("analysisCard_branchPerformance")));
    QVERIFY(ui.find(QStringLiteral("ownerBranchPerformanceView")));
    QVERIFY(ui.find(QStringLiteral("rankingList"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }));
    // The ranking is asked for without a branch, although the dashboard is still on branch 2.
    QVERIFY(server.requests("GET", QStringLiteral("/owner/branch-performance")).last().query.isEmpty());
    uisteps::settle();
    QVERIFY(ui.click(QStringLiteral("branchCard0")));
    QVERIFY(ui.find(QStringLiteral("branchDetail")));
    QVERIFY(texts(ui).contains(QStringLiteral("Margin Bersih")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-branch-ranking"));
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerBranchPerformanceView")); }));

    // Back to the first inner tab: a new tab, 30 days again.
    server.clearRequests();
    QVERIFY(ui.click(QStringLiteral("tabLaporan")));
    // Branch 2 again: choosing all branches on the trend page did not change the dashboard's
    // choice.
    QVERIFY(UiHarness::waitFor([&] { return trendAsked({QStringLiteral("period=30"), QStringLiteral("branch_id=2")}); }));

    // Every product of the chosen branch, then a search.
    QVERIFY(ui.click(QStringLiteral("navDashboard")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("showAllProducts")));
    QObject *sheet = ui.findObject(QStringLiteral("allProductSheet"));
    QVERIFY(sheet);
    QVERIFY(UiHarness::waitFor([&] { return sheet->property("opened").toBool(); }));
    QVERIFY(ui.find(QStringLiteral("allProductList"), 8000));
    QCOMPARE(server.requests("GET", QStringLiteral("/owner/dashboard/products")).first().queryValue(QStringLiteral("branch_id")),
             QStringLiteral("2"));
    QVERIFY(texts(ui).contains(QStringLiteral("Cabang Kemang")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-all-products"));
    ui.type(ui.find(QStringLiteral("allProductSearch")), QStringLiteral("kopi"));
    QVERIFY(UiHarness::waitFor([&] {
        return server.requests("GET", QStringLiteral("/owner/dashboard/products")).last().queryValue(QStringLiteral("search"))
               == QStringLiteral("kopi");
    }));
    // One request for opening the sheet and one for the search. Four quick keys lead to a single
    // request; one per key would make five.
    QCOMPARE(server.count("GET", QStringLiteral("/owner/dashboard/products")), 2);
    QVERIFY(ui.find(QStringLiteral("allProductList"), 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-all-products-search"));
    // Typed slowly, the list reloads after each key; the field keeps the keyboard throughout.
    QVERIFY(ui.click(QStringLiteral("allProductClear")));
    // Looks at the newest request only, as the log keeps those for the shorter beginnings: after
    // "su" the one for "s" is still there.
    const auto searched = [&](const QString &typed) {
        return server.requests("GET", QStringLiteral("/owner/dashboard/products")).last().queryValue(QStringLiteral("search"))
               == typed;
    };
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find(QStringLiteral("allProductSearch")), QStringLiteral("susu"), searched));
    QVERIFY(ui.click(QStringLiteral("allProductClose")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("allProductList")); }));

    // The stock page kept the branch it opened with.
    QVERIFY(ui.click(QStringLiteral("navStock")));
    QVERIFY(ui.find(QStringLiteral("stockMonitoringView")));
    // The log was last emptied after that load, so a reload on showing this tab would appear here.
    QVERIFY(server.requests("GET", QStringLiteral("/inventory/stocks")).isEmpty()); // loaded with the monitor
    QQuickItem *stockBranch = ui.find(QStringLiteral("stockBranchChooser"));
    QVERIFY(stockBranch);
    QCOMPARE(stockBranch->property("displayText").toString(), QStringLiteral("Semua Cabang (Konsolidasi)"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-stock"));

    QVERIFY(ui.click(QStringLiteral("monitorBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerMonitorView")); }));

    // The profile from the avatar, and back home.
    QVERIFY(ui.click(QStringLiteral("launcherAvatar")));
    QVERIFY(ui.find(QStringLiteral("profileView")));
    QVERIFY(UiHarness::waitFor([&] { return texts(ui).contains(QStringLiteral("Owner / Pemilik")); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-profile"));
    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("profileView")); }));
    QVERIFY(ui.click(QStringLiteral("ownerNavExit")));
    QObject *exit = ui.findObject(QStringLiteral("ownerExitDialog"));
    QVERIFY(UiHarness::waitFor([&] { return exit->property("opened").toBool(); }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-exit"));
    QVERIFY(ui.click(QStringLiteral("ownerExitConfirm")));
    // The login page was seen to go after signing in, so finding it now means the logout brought
    // it back.
    QVERIFY(ui.find(QStringLiteral("loginView"), 8000));
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
VELKO_TEST_MAIN(TestOwnerFlowUi)
#include "tst_owner_flow_ui.moc"
