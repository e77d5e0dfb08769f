// The slowest page openings of a demo walk, in the real window against the demo server (run
// under xvfb-run, the software renderer), with the program's own motion: the employee's
// "Absensi" (the first opening of the run, then again), the owner's "Monitor" with its dashboard
// (first, then again) and the owner's sales trend with its chart (first, then again). Each is timed from the click to the page settled (its data shown, the
// position checked or the chart grown), with the view's first appearance and the page standing
// still on the way. The baseline is the payslip page's opening in the same run, a page of one
// request, timed the same way; the ratios are the figures that travel between machines.
#include "AppSetup.h"
#include "AttendanceHomeScreen.h"
#include "FakeBusinessServer.h"
#include "LocalStore.h"
#include "OwnerDashboardScreen.h"
#include "OwnerSalesTrendScreen.h"
#include "Theme.h"
#include "UiHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(VelkoPlugin)

namespace {

struct Opening {
    qint64 view = -1, still = -1, data = -1, settled = -1;
    qint64 asked = -1, answered = -1; // the page's main request: received, answered by the server
    qint64 applied = -1;              // the answer taken in by the page (the trend, the dashboard)
    int frames = 0;
};

// The server's view of the page's main request, on this thread's clock.
QElapsedTimer g_clock;
QString g_watchedPath;
std::atomic<qint64> g_asked{-1}, g_answered{-1}; // written on the server's thread

bool logIn(UiHarness &ui, const QString &host, const QString &email, const QString &password, const QString &landing)
{
    if (!ui.find(QStringLiteral("loginView")) || !ui.click(QStringLiteral("tileOffline")))
        return false;
    ui.type(ui.find(QStringLiteral("hostField")), host);
    ui.type(ui.find(QStringLiteral("emailField")), email);
    ui.type(ui.find(QStringLiteral("passwordField")), password);
    return ui.click(QStringLiteral("loginButton")) && ui.find(landing, 10000);
}

bool stackStill(UiHarness &ui)
{
    QObject *stack = ui.findObject(QStringLiteral("pageStack"), 0);
    return stack && !stack->property("busy").toBool();
}

// Clicks `button` once the window stands still and times the page it opens: its view made, the
// slide ended, its data shown (`data`), everything settled.
Opening open(UiHarness &ui, const QString &button, const QString &view, const std::function<bool()> &data,
             const std::function<bool()> &settled)
{
    Opening o;
    if (!UiHarness::waitFor([&] { return stackStill(ui); }, 5000) || !ui.find(button, 5000))
        return o;
    UiHarness::nextFrame(ui.window());
    QElapsedTimer t;
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(ui.window(), &QQuickWindow::frameSwapped, ui.window(), [&frames] { ++frames; }, Qt::DirectConnection);
    const auto stopCounting = qScopeGuard([&] {
        QObject::disconnect(counting);
        o.frames = frames;
    });
    g_asked = -1;
    g_answered = -1;
    t.start();
    const qint64 clickedAt = g_clock.elapsed();
    ui.click(button);
    if (!UiHarness::waitFor([&] { return ui.isShown(view); }, 10000))
        return o;
    o.view = t.elapsed();
    // The answer taken in by the page's screen (the trend's, the dashboard's).
    const auto applied = [&] {
        if (o.applied < 0)
            o.applied = t.elapsed();
    };
    if (auto *trend = ui.find(view, 0)->findChild<OwnerSalesTrendScreen *>())
        QObject::connect(trend, &OwnerSalesTrendScreen::loadFinished, trend, applied);
    if (auto *dashboard = ui.find(view, 0)->findChild<OwnerDashboardScreen *>())
        QObject::connect(dashboard, &OwnerDashboardScreen::loadFinished, dashboard, applied);
    // Whichever comes first is timed as it comes.
    while (o.still < 0 || o.data < 0) {
        if (!UiHarness::waitFor([&] { return (o.still < 0 && stackStill(ui)) || (o.data < 0 && data()); }, 10000))
            return o;
        if (o.still < 0 && stackStill(ui))
            o.still = t.elapsed();
        if (o.data < 0 && data())
            o.data = t.elapsed();
    }
    if (!UiHarness::waitFor(settled, 10000) || !UiHarness::nextFrame(ui.window()))
        return o;
    o.settled = t.elapsed();
    o.asked = g_asked < 0 ? -1 : g_asked - clickedAt;
    o.answered = g_answered < 0 ? -1 : g_answered - clickedAt;
    return o;
}

bool back(UiHarness &ui, const QString &view)
{
    UiHarness::waitFor([&] { return stackStill(ui); }, 5000);
    QMetaObject::invokeMethod(ui.window(), "popPage");
    return UiHarness::waitFor([&] { return !ui.isShown(view) && stackStill(ui); }, 5000);
}

void print(const char *name, const Opening &o, qint64 baseline)
{
    std::printf("%-26s view %4lld  asked %4lld  answered %4lld  applied %4lld  data %4lld  slid in %4lld  settled %5lld ms"
                " (%3d frames)  %.2fx baseline\n",
                name, o.view, o.asked, o.answered, o.applied, o.data, o.still, o.settled, o.frames,
                baseline > 0 ? double(o.settled) / double(baseline) : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt Positioning hides its NMEA plugin from programs that say they are tests.
    qunsetenv("QT_QTESTLIB_RUNNING");
    QApplication app(argc, argv);
    AppSetup::prepareApplication(app);
    QTemporaryDir dir;
    LocalStore store(dir.filePath(QStringLiteral("bench.db")));
    LocalStore::setInstance(&store);

    // The demo server on a thread of its own, as the demo program's runs in a process of its own:
    // the figures are the client's.
    QThread serverThread;
    serverThread.start();
    QObject home;
    home.moveToThread(&serverThread);
    FakeBusinessServer *server = nullptr;
    QString host;
    QMetaObject::invokeMethod(&home, [&] {
        server = new FakeBusinessServer;
        if (server->start()) {
            server->loadDemoData();
            host = server->host();
        }
    }, Qt::BlockingQueuedConnection);
    if (host.isEmpty())
        return 1;
    g_clock.start();
    QObject::connect(server, &FakeBusinessServer::requestRecorded, &app, [](const RecordedRequest &r) {
        if (g_asked < 0 && r.path.startsWith(g_watchedPath))
            g_asked = g_clock.elapsed();
    }, Qt::DirectConnection);
    QObject::connect(server, &FakeBusinessServer::requestServed, &app, [](const QByteArray &, const QString &path, int) {
        if (g_answered < 0 && path.startsWith(g_watchedPath))
            g_answered = g_clock.elapsed();
    }, Qt::DirectConnection);
    // The demo program's camera and position.
    const QString faces = QStringLiteral(VELKO_FIXTURES_DIR "/faces/");
    QFile script(dir.filePath(QStringLiteral("camera.txt")));
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write("cameras: front\n" + QFile::encodeName(faces) + "portrait-open.jpg\n");
    script.close();
    qputenv("VELKO_DEMO_CAMERA", QFile::encodeName(script.fileName()));
    qputenv("VELKO_DEMO_POSITION", VELKO_FIXTURES_DIR "/demo-branch.nmea");
    AttendanceHomeScreen::setPhotoFolder(dir.filePath(QStringLiteral("photos")));

    Opening payslip, absensi, absensiAgain, monitor, monitorAgain, trend, trendAgain;
    {
        UiHarness ui;
        Theme::setMotion(1); // as the program moves
        if (!ui.loadMain() || !logIn(ui, host, QStringLiteral("pegawai@velko.test"), QStringLiteral("pegawai123"),
                                     QStringLiteral("nuvHomeView")))
            return 1;
        const auto payslipShown = [&] { return ui.isShown(QStringLiteral("payslipView")) && !ui.isShown(QStringLiteral("payslipLoading")); };
        const auto absensiData = [&] { return ui.isShown(QStringLiteral("attendanceHomeView")) && !ui.isShown(QStringLiteral("attendanceLoading")); };
        const auto absensiSettled = [&] {
            return absensiData() && visibleTexts(ui.window()).contains(QStringLiteral("Dalam Radius Cabang"));
        };
        // The first page the employee opens, as in a walk straight to clocking in.
        g_watchedPath = QStringLiteral("/attendance/today");
        absensi = open(ui, QStringLiteral("moduleCard_attendance"), QStringLiteral("attendanceHomeView"), absensiData, absensiSettled);
        back(ui, QStringLiteral("attendanceHomeView"));
        absensiAgain = open(ui, QStringLiteral("moduleCard_attendance"), QStringLiteral("attendanceHomeView"), absensiData, absensiSettled);
        back(ui, QStringLiteral("attendanceHomeView"));
        g_watchedPath = QStringLiteral("/attendance/payslip");
        payslip = open(ui, QStringLiteral("moduleCard_payslip"), QStringLiteral("payslipView"), payslipShown, payslipShown);
    }
    {
        store.clear(); // signed out
        UiHarness ui;
        Theme::setMotion(1);
        if (!ui.loadMain() || !logIn(ui, host, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"),
                                     QStringLiteral("ownerMainView")))
            return 1;
        // The monitor settles at its dashboard's cards; then its performance tab and the trend.
        const auto dashboardShown = [&] {
            return ui.isShown(QStringLiteral("dashboardScroll")) && visibleTexts(ui.window()).contains(QStringLiteral("OMZET HARI INI"));
        };
        g_watchedPath = QStringLiteral("/owner/dashboard");
        monitor = open(ui, QStringLiteral("ownerTile_monitor"), QStringLiteral("ownerMonitorView"), dashboardShown, dashboardShown);
        back(ui, QStringLiteral("ownerMonitorView"));
        monitorAgain = open(ui, QStringLiteral("ownerTile_monitor"), QStringLiteral("ownerMonitorView"), dashboardShown, dashboardShown);
        if (monitorAgain.settled < 0 || !UiHarness::waitFor([&] { return stackStill(ui); }, 5000))
            return 1;
        if (!ui.click(QStringLiteral("navReports")) || !ui.find(QStringLiteral("ownerLaporanView"), 10000)
            || !ui.click(QStringLiteral("tabKinerja")) || !ui.find(QStringLiteral("analysisCard_salesTrend"), 10000))
            return 1;
        const auto trendSettled = [&] {
            QQuickItem *chart = ui.find(QStringLiteral("trendChart"), 0);
            return ui.isShown(QStringLiteral("trendContent")) && chart && chart->property("growth").toDouble() == 1.0;
        };
        const auto trendGrowing = [&] {
            QQuickItem *chart = ui.find(QStringLiteral("trendChart"), 0);
            return ui.isShown(QStringLiteral("trendContent")) && chart && chart->property("growth").toDouble() > 0;
        };
        g_watchedPath = QStringLiteral("/owner/sales-trend");
        trend = open(ui, QStringLiteral("analysisCard_salesTrend"), QStringLiteral("ownerSalesTrendView"), trendGrowing, trendSettled);
        back(ui, QStringLiteral("ownerSalesTrendView"));
        trendAgain = open(ui, QStringLiteral("analysisCard_salesTrend"), QStringLiteral("ownerSalesTrendView"), trendGrowing, trendSettled);
    }
    QMetaObject::invokeMethod(&home, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    const qint64 base = payslip.settled;
    print("payslip (baseline)", payslip, base);
    print("absensi, first of the run", absensi, base);
    print("absensi, again", absensiAgain, base);
    print("monitor, first", monitor, base);
    print("monitor, again", monitorAgain, base);
    print("sales trend, first", trend, base);
    print("sales trend, again", trendAgain, base);
    return 0;
}
