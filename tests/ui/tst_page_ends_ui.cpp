// Every page a cashier, an employee and the owner reach on the README's roads, walked to its end
// by the keyboard (End) at both window sizes of a 1366x768 screen: the page's last control ends
// up whole inside the window, the payslip of this month and of the month before included.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

struct Role {
    const char *name;
    const char *email;
    const char *password;
    const char *landing;
};
const Role kRoles[] = {
    {"kasir", "kasir@velko.test", "kasir123", "nuvHomeView"},
    {"pegawai", "pegawai@velko.test", "pegawai123", "nuvHomeView"},
    {"owner", "owner@velko.test", "owner123", "ownerMainView"},
};

// One page: how it is reached from the role's first page (items clicked in turn), the item that
// says it is on screen, and its last control. A name ending in "*" is the lowest item whose name
// starts so (cards made from a list); "@name" is the last row of the list of that name.
struct PageEnd {
    const char *role;
    const char *page;
    QStringList path;
    const char *shown;
    const char *last;
};
const QList<PageEnd> &pageEnds()
{
    static const QList<PageEnd> rows = {
        {"kasir", "launcher", {}, "moduleGrid", "moduleCard_*"},
        {"kasir", "hub", {"moduleCard_pos"}, "summaryCard", "summaryCard"},
        {"kasir", "shift-open", {"moduleCard_pos", "shiftButton"}, "openCashField", "openShiftButton"},
        {"kasir", "shift-history", {"moduleCard_pos", "hubTab1"}, "shiftList", "@shiftList"},
        {"kasir", "stock", {"moduleCard_pos", "hubTab2"}, "stockList", "@stockList"},
        {"kasir", "kasbon", {"moduleCard_pos", "kasbonButton"}, "kasbonList", "@kasbonList"},
        {"kasir", "attendance", {"moduleCard_attendance"}, "attendanceMainView", "registerFaceButton"},
        {"pegawai", "launcher", {}, "moduleGrid", "moduleCard_*"},
        {"pegawai", "attendance", {"moduleCard_attendance"}, "attendanceMainView", "registerFaceButton"},
        {"pegawai", "payslip", {"moduleCard_payslip"}, "payslipContent", "payslipPrint"},
        {"pegawai", "payslip-month-before", {"moduleCard_payslip", "payslipPrevMonth"}, "payslipPaidAt", "payslipPrint"},
        {"owner", "menu", {}, "ownerTileGrid", "ownerTile_*"},
        {"owner", "dashboard", {"ownerTile_monitor"}, "dashboardScroll", "recentSale_*"},
        {"owner", "reports", {"ownerTile_monitor", "navReports"}, "ownerLaporanView", "reportCard_*"},
        {"owner", "sales-report", {"ownerTile_monitor", "navReports", "reportCard_sales"}, "salesList", "@salesList"},
        {"owner", "product-report", {"ownerTile_monitor", "navReports", "reportCard_productSales"}, "breakdownList", "@breakdownList"},
        {"owner", "employee-report", {"ownerTile_monitor", "navReports", "reportCard_employeeSales"}, "breakdownList", "@breakdownList"},
        {"owner", "expense-report", {"ownerTile_monitor", "navReports", "reportCard_expenses"}, "expenseList", "@expenseList"},
        {"owner", "performance", {"ownerTile_monitor", "navReports", "tabKinerja"}, "ownerKinerjaView", "analysisCard_*"},
        {"owner", "monitor-stock", {"ownerTile_monitor", "navStock"}, "stockList", "@stockList"},
        {"owner", "sales-trend", {"ownerTile_monitor", "navReports", "tabKinerja", "analysisCard_salesTrend"}, "trendContent", "trendDays"},
        {"owner", "branch-ranking", {"ownerTile_monitor", "navReports", "tabKinerja", "analysisCard_branchPerformance"}, "rankingList", "@rankingList"},
        {"owner", "pos-dashboard", {"ownerTile_pos"}, "dashboardBody", "ownerPosPayments"},
        {"owner", "team-attendance", {"ownerTile_attendance"}, "reportList", "@reportList"},
        {"owner", "pins", {"ownerTile_pin"}, "pinBody", "pinRow*"},
        {"owner", "payroll", {"ownerTile_payroll"}, "reportList", "@reportList"},
    };
    return rows;
}

void collect(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName().startsWith(prefix))
            out.append(child);
        collect(child, prefix, out);
    }
}

// The control named by a row's `last`, as the page holds it now; null when there is none.
QQuickItem *lastControl(UiHarness &ui, const QString &last)
{
    if (last.startsWith(u'@')) {
        QQuickItem *list = ui.find(last.mid(1), 0);
        if (!list || list->property("count").toInt() == 0)
            return nullptr;
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, list->property("count").toInt() - 1));
        return row;
    }
    if (!last.endsWith(u'*'))
        return ui.find(last, 0);
    QList<QQuickItem *> found;
    collect(ui.window()->contentItem(), last.chopped(1), found);
    QQuickItem *lowest = nullptr;
    for (QQuickItem *i : std::as_const(found))
        if (!lowest || i->mapToScene(QPointF(0, i->height())).y() > lowest->mapToScene(QPointF(0, lowest->height())).y())
            lowest = i;
    return lowest;
}

// Whether the page holds its end: the last control made, or a list's rows in. A list makes its
// last row only once scrolled near it: waiting for that row here ran out the whole wait, half a
// minute, on every long list.
bool endLoaded(UiHarness &ui, const QString &last)
{
    if (!last.startsWith(u'@'))
        return lastControl(ui, last) != nullptr;
    QQuickItem *list = ui.find(last.mid(1), 0);
    return list && list->property("count").toInt() > 0;
}

} // namespace

class TestPageEndsUi : public QObject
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
        // Midday of today: the demo has sales of today, and the payslips of this month and the
        // one before, whatever the hour the suite runs.
        Clock::setFixed(QDateTime(QDate::currentDate(), QTime(13, 0)));
        timing() = stretchedTiming();
        server.reset();
        server.loadDemoData();
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void lastControlOnScreen_data();
    void lastControlOnScreen();

private:
    // From the role's first page along `path` to the page; false when a step is missing.
    bool reach(UiHarness &ui, const PageEnd &row)
    {
        for (const QString &step : row.path) {
            // The page's data in and laid out: a late answer would move the item under the click
            // (the branch ranking growing above the analyses).
            if (!uisteps::settleLoaded())
                qWarning() << row.page << "requests still running before" << step;
            if (!uisteps::clickVisible(ui, step)) {
                qWarning() << row.page << "no" << step << "to click";
                return false;
            }
        }
        if (!uisteps::shown(ui, QString::fromLatin1(row.shown), 10000)) {
            qWarning() << row.page << "did not show" << row.shown;
            return false;
        }
        const QString last = QString::fromLatin1(row.last);
        // Loaded: the last control made, a list's rows in (the walk brings its last row).
        UiHarness::waitFor([&] { return endLoaded(ui, last); }, 10000);
        uisteps::settle();
        return true;
    }
    // End until the last control is whole inside the window (a paged list loads its next pages
    // on the way); true once it is.
    static bool walkToEnd(UiHarness &ui, const QString &last)
    {
        for (int i = 0; i < 30; ++i) {
            QQuickItem *target = lastControl(ui, last);
            if (target && uisteps::fullyOnScreen(target))
                return true;
            ui.key(Qt::Key_End);
            uisteps::settle();
        }
        QQuickItem *target = lastControl(ui, last);
        return target && uisteps::fullyOnScreen(target);
    }
    // Back to the role's first page by each page's back arrow; false when one has none in reach.
    static bool back(UiHarness &ui, const char *landing)
    {
        QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
        while (stack && stack->property("depth").toInt() > 1) {
            if (!uisteps::pressBack(ui))
                return false;
        }
        ui.find(QString::fromLatin1(landing), 3000);
        uisteps::waitSnackGone(ui);
        return true;
    }

    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestPageEndsUi::lastControlOnScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("role");
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768)})
        for (int r = 0; r < int(std::size(kRoles)); ++r) {
            const QByteArray tag = QByteArray(kRoles[r].name) + '-' + QByteArray::number(size.width()) + 'x'
                                   + QByteArray::number(size.height());
            QTest::newRow(tag.constData()) << size << r;
        }
}

// Each page of the role in turn, from its first page: End until the last control is whole on
// screen, with a screenshot there. Every page is walked; the failures are named together.
void TestPageEndsUi::lastControlOnScreen()
{
    QFETCH(QSize, size);
    QFETCH(int, role);
    const Role &who = kRoles[role];
    TestStore store;
    UiHarness ui;
    QVERIFY(uisteps::startSignedIn(ui, size, server.host(), QString::fromLatin1(who.email),
                                   QString::fromLatin1(who.password), QString::fromLatin1(who.landing)));
    QStringList failed;
    for (const PageEnd &row : pageEnds()) {
        if (qstrcmp(row.role, who.name) != 0)
            continue;
        const QString shot = QStringLiteral("end-%1-%2-%3x%4").arg(QString::fromLatin1(who.name), QString::fromLatin1(row.page))
                                 .arg(size.width()).arg(size.height());
        if (!reach(ui, row)) {
            ui.screenshot(shot);
            failed << QString::fromLatin1(row.page) + QStringLiteral(": not reached");
            if (!back(ui, who.landing))
                QFAIL(qPrintable(QStringLiteral("no way back from ") + QString::fromLatin1(row.page)));
            continue;
        }
        const QString last = QString::fromLatin1(row.last);
        const bool whole = walkToEnd(ui, last);
        ui.screenshot(shot);
        if (!whole) {
            QQuickItem *target = lastControl(ui, last);
            const QRectF r = target ? target->mapRectToScene(QRectF(0, 0, target->width(), target->height())) : QRectF();
            failed << QStringLiteral("%1: %2 at y %3-%4, window %5 high")
                          .arg(QString::fromLatin1(row.page), target ? target->objectName() : last)
                          .arg(r.top()).arg(r.bottom()).arg(ui.window()->height());
        }
        if (!back(ui, who.landing))
            QFAIL(qPrintable(QStringLiteral("no way back from ") + QString::fromLatin1(row.page)));
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("; "))));
}

VELKO_TEST_MAIN(TestPageEndsUi)
#include "tst_page_ends_ui.moc"
