#include <functional>
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

// The owner's console at 1366×768, looked at where it went wrong before: the menu across the
// page's width with every tile in view (at 1280×720 too), the stock tab's badges on first display, the low-stock sheet
// with 3 and with 30 items, the trend's axis at 7, 14 and 30 days and its picker with 12
// branches, and the product report opening at its top.
class TestOwnerLayoutUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        server.loadDemoData();
        // A busy machine holding back the fake server (on this thread) is no server gone quiet:
        // a sign-in or a report past the shipped deadline would fail or take another road.
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        Clock::setFixed(QDateTime(QDate(2024, 12, 15), QTime(15, 30)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void demoConsole();
    void manyBranchesAndItems();

private:
    bool openConsole(UiHarness &ui)
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(1366, 768);
        if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("owner@velko.test"), QStringLiteral("owner123"),
                                   QStringLiteral("ownerMainView")))
            return false;
        uisteps::settle();
        return true;
    }
    // The item's rectangle in the window.
    static QRectF inWindow(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    // The low-stock sheet fits the window, its list scrolls when it is longer than its room.
    void checkLowStockSheet(UiHarness &ui, int items, const QString &shot)
    {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("lowStockAlert")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("lowStockSheet")));
        uisteps::settle();
        auto *list = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("lowStockList")));
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), items);
        const QRectF area = inWindow(list);
        QVERIFY2(area.top() >= 0 && area.bottom() <= ui.window()->height(), qPrintable(QString::number(area.bottom())));
        QVERIFY(area.height() >= 58); // at least one whole item
        const bool longer = list->property("contentHeight").toReal() > list->height() + 1;
        QCOMPARE(list->property("interactive").toBool(), longer);
        ui.screenshot(shot);
        if (longer) {
            QVERIFY(uisteps::wheelToEnd(ui, list));
            QVERIFY(ui.find(QStringLiteral("lowStockItem_%1").arg(items - 1)));
            ui.screenshot(shot + QStringLiteral("-end"));
        }
        QVERIFY(ui.click(QStringLiteral("lowStockClose")));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("lowStockSheet")));
    }
    // The day labels under the trend's chart stand apart.
    static void checkDayLabels(UiHarness &ui)
    {
        QObject *labels = ui.findObject(QStringLiteral("dayLabels"));
        QVERIFY(labels);
        const int count = labels->property("count").toInt();
        QVERIFY(count >= 2);
        QRectF previous;
        for (int i = 0; i < count; ++i) {
            QQuickItem *label = nullptr;
            QMetaObject::invokeMethod(labels, "itemAt", Q_RETURN_ARG(QQuickItem *, label), Q_ARG(int, i));
            QVERIFY(label);
            const QRectF r = inWindow(label);
            if (i > 0)
                QVERIFY2(r.left() >= previous.right(), qPrintable(label->property("text").toString()));
            previous = r;
        }
    }
    void openTrend(UiHarness &ui)
    {
        QVERIFY(ui.click(QStringLiteral("navReports")));
        QVERIFY(ui.click(QStringLiteral("tabKinerja")));
        // The tab's answers in and laid out first: the branch ranking growing above the analyses
        // would move the card from under the click.
        QVERIFY(uisteps::settleLoaded());
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("analysisCard_salesTrend")));
        QVERIFY(ui.find(QStringLiteral("trendContent"), 8000));
        uisteps::settle();
    }

    FakeBusinessServer server;
};

void TestOwnerLayoutUi::demoConsole()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(openConsole(ui));

    // The menu at the window's opening size and on a 1366x768 screen: the tiles across the
    // page's width, every one whole above the bottom bar, none narrower than the least tile.
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768)}) {
        ui.window()->resize(size);
        QVERIFY(UiHarness::waitFor([&] { return ui.window()->height() == size.height(); }));
        uisteps::settle();
        QList<qreal> columns;
        qreal left = ui.window()->width(), right = 0;
        for (const char *tile : {"ownerTile_monitor", "ownerTile_pos", "ownerTile_attendance", "ownerTile_pin", "ownerTile_payroll"}) {
            QQuickItem *item = ui.find(QString::fromLatin1(tile));
            QVERIFY2(item, tile);
            const QRectF r = inWindow(item);
            QVERIFY2(uisteps::fullyOnScreen(item) && r.bottom() <= ui.window()->height() - 68, tile);
            QVERIFY2(qAbs(r.width() / r.height() - 1.1) < 0.01, tile);
            QVERIFY2(r.width() >= 120, tile);
            if (!columns.contains(r.left()))
                columns.append(r.left());
            left = std::min(left, r.left());
            right = std::max(right, r.right());
            // The subtitle whole ("Laporan & Scan Wajah"), not cut.
            auto *subtitle = item->findChild<QQuickItem *>(QStringLiteral("tileSubtitle"));
            QVERIFY2(subtitle && !subtitle->property("truncated").toBool(), tile);
        }
        QCOMPARE(columns.size(), 5);
        QVERIFY2(right - left >= ui.window()->width() * 0.8, qPrintable(QString::number(right - left)));
        ui.screenshot(QStringLiteral("layout-owner-menu-%1x%2").arg(size.width()).arg(size.height()));
    }

    // The stock tab first: every card shows its status badge and its icon's circle.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    QVERIFY(ui.click(QStringLiteral("navStock")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("stockList")));
    uisteps::settle();
    // List delegates are found through the item tree, not the object tree.
    QList<QQuickItem *> badges;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QLatin1String("stockStatus_")) || item->objectName().startsWith(QLatin1String("stockIcon_")))
            badges.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(ui.window()->contentItem());
    QVERIFY(!badges.isEmpty());
    for (QQuickItem *badge : badges)
        if (badge->isVisible())
            QVERIFY2(badge->width() > 20 && badge->height() > 20, qPrintable(badge->objectName()));
    ui.screenshot(QStringLiteral("layout-stock-first"));

    // The demo's three low-stock items.
    QVERIFY(ui.click(QStringLiteral("navDashboard")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    // The month's costs, light red, lie on their dark band rather than on the orange card.
    QQuickItem *band = ui.find(QStringLiteral("costsBand"));
    QQuickItem *costs = ui.find(QStringLiteral("totalPurchases"));
    QVERIFY(band && costs);
    QVERIFY(inWindow(band).contains(inWindow(costs)));
    checkLowStockSheet(ui, 5, QStringLiteral("layout-low-stock-5"));

    // The trend at 7, 14 and 30 days.
    openTrend(ui);
    for (const int days : {7, 14, 30}) {
        QVERIFY(ui.click(QStringLiteral("period%1").arg(days)));
        QVERIFY(UiHarness::waitFor([&] {
            const auto asked = server.requests("GET", QStringLiteral("/owner/sales-trend"));
            return !asked.isEmpty() && asked.last().queryValue(QStringLiteral("period")) == QString::number(days);
        }));
        QVERIFY(ui.find(QStringLiteral("trendContent"), 8000));
        QQuickItem *chart = ui.find(QStringLiteral("trendChart"));
        QVERIFY(UiHarness::waitFor([&] { return chart->property("growth").toDouble() == 1.0; }, 3000));
        uisteps::settle();
        checkDayLabels(ui);
        ui.screenshot(QStringLiteral("layout-trend-%1").arg(days));
    }
    QVERIFY(ui.click(QStringLiteral("reportBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("ownerSalesTrendView")); }));

    // The product report opens at its top: the summary cards' captions in view.
    QVERIFY(ui.click(QStringLiteral("tabLaporan")));
    // Likewise the period's figures and cost split above the report cards.
    QVERIFY(uisteps::settleLoaded());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("reportCard_productSales")));
    QVERIFY(ui.find(QStringLiteral("ownerProductSalesReportView")));
    QVERIFY(ui.find(QStringLiteral("productCard_0"), 8000));
    uisteps::settle();
    QQuickItem *list = ui.find(QStringLiteral("breakdownList"));
    QVERIFY(list);
    QCOMPARE(list->property("contentY").toReal(),
             list->property("originY").toReal() - list->property("topMargin").toReal());
    ui.screenshot(QStringLiteral("layout-product-report"));
}

void TestOwnerLayoutUi::manyBranchesAndItems()
{
    // A business of 12 branches with 30 items low on stock.
    QJsonArray branches, low;
    for (int i = 1; i <= 12; ++i)
        branches.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Cabang %1").arg(i)}, {"city", "Bandung"}});
    for (int i = 1; i <= 30; ++i)
        low.append(QJsonObject{{"item_name", QStringLiteral("Barang Menipis %1").arg(i)}, {"item_sku", QStringLiteral("SKU-%1").arg(i)},
                               {"branch_name", "Cabang 1"}, {"qty", i % 4}});
    server.on("GET", QStringLiteral("/owner/dashboard"),
              FakeResponse::ok(QJsonObject{{"branches", branches}, {"sales_today", 1250000}, {"low_stock_items", low},
                                           {"low_stock_count", 30},
                                           {"alerts", QJsonArray{QJsonObject{{"type", "stock"}, {"message", "30 item stok menipis"}}}}}));
    TestStore store;
    UiHarness ui;
    QVERIFY(openConsole(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    uisteps::settle();
    checkLowStockSheet(ui, 30, QStringLiteral("layout-low-stock-30"));

    // The trend's picker: "Semua Cabang" and the twelve branches, inside the window.
    openTrend(ui);
    QVERIFY(ui.click(QStringLiteral("trendBranchChip")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("trendBranchPicker")));
    uisteps::settle();
    QQuickItem *all = ui.find(QStringLiteral("trendBranchRow0"));
    QVERIFY(all);
    QVERIFY(inWindow(all).top() >= 0);
    auto *rows = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("trendBranchList")));
    QCOMPARE(rows->property("count").toInt(), 13);
    QVERIFY(inWindow(rows).bottom() <= ui.window()->height());
    ui.screenshot(QStringLiteral("layout-trend-12-branches"));
    QVERIFY(uisteps::wheelToEnd(ui, rows));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("trendBranchRow12")));
    QVERIFY(UiHarness::waitFor([&] {
        return server.requests("GET", QStringLiteral("/owner/sales-trend")).last().queryValue(QStringLiteral("branch_id"))
               == QStringLiteral("12");
    }));
}

VELKO_TEST_MAIN(TestOwnerLayoutUi)
#include "tst_owner_layout_ui.moc"
