#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "Format.h"
#include "OwnerPosDashboardScreen.h"
#include "OwnerPosPinScreen.h"
#include "PosTerminalScreen.h"
#include "ShiftManagementScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>

// The demo owner sells at the till himself and hands out a PIN: the POS dashboard without a
// shift, a shift opened without a PIN, one sale, the dashboard with the owner's shift, the
// terminal and the shift page again, then the PIN page: generate, copy, revoke.
class TestOwnerPosFlowUi : public QObject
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
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        // Today's seeded sales stay put while the flow runs.
        Clock::setFixed(QDateTime(QDate::currentDate(), QTime(12, 0)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void ownerSellsAndHandsOutAPin();
    void aLostGenerationStaysNamed();

private:
    FakeBusinessServer server;
};

void TestOwnerPosFlowUi::ownerSellsAndHandsOutAPin()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("owner@velko.test"), QStringLiteral("owner123"),
                                  QStringLiteral("ownerMainView")));
    uisteps::settle();

    // The dashboard without a shift of the owner's.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pos")));
    QQuickItem *dashboardView = ui.find(QStringLiteral("ownerPosDashboardView"), 3000);
    QVERIFY(dashboardView);
    auto *dashboard = qvariant_cast<OwnerPosDashboardScreen *>(dashboardView->property("screen"));
    QVERIFY(dashboard);
    QVERIFY(UiHarness::waitFor([&] { return !dashboard->isLoading(); }, 8000));
    for (const char *t : {"Dashboard POS", "STATUS SHIFT KASIR", "SHIFT BELUM DIBUKA", "BUKA SHIFT SEKARANG",
                          "Ringkasan Penjualan Hari Ini", "Penjualan Hari Ini", "Rincian Metode Pembayaran Hari Ini",
                          "Kas Tunai (Laci)"})
        QVERIFY2(visibleTexts(ui.window()).contains(QString::fromUtf8(t)), t);
    uisteps::settle();
    ui.screenshot(QStringLiteral("ownerpos-no-shift"));

    // The owner opens a shift: no PIN, straight into the terminal.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftNowButton")));
    QQuickItem *shiftView = ui.find(QStringLiteral("shiftManagementView"), 3000);
    QVERIFY(shiftView);
    auto *shiftScreen = qvariant_cast<ShiftManagementScreen *>(shiftView->property("screen"));
    QVERIFY(UiHarness::waitFor([&] { return shiftScreen->selectedBranchIndex() == 0; }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QQuickItem *terminalView = ui.find(QStringLiteral("posTerminalView"), 8000);
    QVERIFY(terminalView);
    QVERIFY(!ui.isShown(QStringLiteral("pinField")));
    auto *terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(UiHarness::waitFor([&] { return !terminal->catalog()->isLoading(); }, 8000));
    const QJsonObject opened = server.demoShifts().last().toObject();
    QCOMPARE(opened["is_owner"], QJsonValue(true));
    QCOMPARE(terminal->shiftId(), opened["id"].toInteger());

    // One cash sale.
    QVERIFY(uisteps::sellOneInCash(ui, terminal, QStringLiteral("tile_Croissant Butter")));

    // Back on the dashboard: the owner's shift with the sale.
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("posTerminalView")); }, 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("SHIFT OWNER AKTIF"), 8000));
    // The day's sales: the branch's seeded sales of today and the owner's one sale.
    const QString daySales = formatRpFull(Money::fromRupiah(fakedemo::seededToday(1).sales + 18000));
    QVERIFY2(UiHarness::waitFor([&] { return dashboard->salesToday() == daySales; }, 5000), qPrintable(dashboard->salesToday()));
    QVERIFY(UiHarness::waitFor([&] { return !dashboard->isLoading(); }, 5000));
    for (const char *t : {"KELOLA POS", "Cabang Utama", "1 Transaksi", "Rp 18.000"})
        QVERIFY2(visibleTexts(ui.window()).contains(QString::fromUtf8(t)), t);
    QCOMPARE(store->getInt(QStringLiteral("branch_id")), std::optional<qint64>(1));
    uisteps::settle();
    ui.screenshot(QStringLiteral("ownerpos-owner-shift"));

    // "KELOLA POS" opens the terminal again; coming back reloads.
    int loads = server.count("GET", QStringLiteral("/shifts/active"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("managePosButton")));
    terminalView = ui.find(QStringLiteral("posTerminalView"), 5000);
    QVERIFY(terminalView);
    terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QCOMPARE(terminal->shiftId(), opened["id"].toInteger());
    QCOMPARE(terminal->mode(), 0);
    QVERIFY(UiHarness::waitFor([&] { return !terminal->catalog()->isLoading(); }, 8000));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/shifts/active")) > loads; }, 5000));

    // The shift page for the open shift, and back.
    QVERIFY(UiHarness::waitFor([&] { return !dashboard->isLoading(); }, 5000));
    loads = server.count("GET", QStringLiteral("/shifts/active"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftSettings")));
    QVERIFY(ui.find(QStringLiteral("activeShiftView"), 5000));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/shifts/active")) > loads; }, 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("SHIFT OWNER AKTIF")));

    // The PIN page from the owner's menu.
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(ui.find(QStringLiteral("ownerMainView"), 3000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pin")));
    QQuickItem *pinView = ui.find(QStringLiteral("ownerPosPinView"), 3000);
    QVERIFY(pinView);
    auto *pins = qvariant_cast<OwnerPosPinScreen *>(pinView->property("screen"));
    QVERIFY(UiHarness::waitFor([&] { return !pins->isLoading(); }, 8000));
    // The seeded used and expired PINs and the three the demo hands out for opening a shift.
    QCOMPARE(pins->pins().size(), 2 + int(FakeBusinessServer::demoPins().size()));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Digunakan oleh: Sari Wulandari")));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("generatePinButton")));
    QVERIFY(ui.find(QStringLiteral("pinResultCard"), 5000));
    QVERIFY(UiHarness::waitFor([&] { return pins->pins().size() == 3 + FakeBusinessServer::demoPins().size() && !pins->isLoading(); }, 5000));
    const QString pin = pins->generatedPin();
    QCOMPARE(pin.size(), 6);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("PIN Otorisasi Berhasil Dibuat!")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("copyPinButton")));
    QCOMPARE(QGuiApplication::clipboard()->text(), pin);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("PIN berhasil disalin ke clipboard!")));
    for (const QString &t : {QStringLiteral("Aktif"), QStringLiteral("Terpakai"), QStringLiteral("Kadaluwarsa"),
                             QStringLiteral("Buka Shift Kasir"), QStringLiteral("Dibuat oleh: Budi Santoso")})
        QVERIFY2(visibleTexts(ui.window()).contains(t), qPrintable(t));
    uisteps::settle();
    ui.screenshot(QStringLiteral("ownerpos-pins"));
    // The whole list: the new active PIN, the demo's, the seeded used and expired ones.
    QQuickItem *body = ui.find(QStringLiteral("pinBody"));
    QVERIFY(uisteps::wheelToEnd(ui, body));
    uisteps::settle();
    ui.screenshot(QStringLiteral("ownerpos-pin-list"));

    // The new PIN, newest first, is revoked.
    QVERIFY(uisteps::waitSnackGone(ui));
    QSignalSpy loaded(pins, &OwnerPosPinScreen::pinsLoaded);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("revokePin0")));
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("PIN Berhasil Dinonaktifkan.")));
    QVERIFY(!pins->pins().first().active());
    // The row and the green card stay in place, greyed: the revoked PIN is no longer offered
    // for copying, and its button, where it was, does nothing.
    QVERIFY(ui.isShown(QStringLiteral("revokePin0")));
    QVERIFY(!ui.find(QStringLiteral("revokePin0"))->isEnabled());
    QVERIFY(ui.isShown(QStringLiteral("pinResultCard")));
    QVERIFY(!ui.find(QStringLiteral("copyPinButton"))->isEnabled());
    QVERIFY(!visibleTexts(ui.window()).contains(pin));
    for (int notch = 0; notch < 80 && !body->property("atYBeginning").toBool(); ++notch)
        uisteps::wheel(ui, body, QPointF(body->width() / 2, body->height() / 2), 1);
    QVERIFY(body->property("atYBeginning").toBool());
    uisteps::settle();
    ui.screenshot(QStringLiteral("ownerpos-pin-revoked"));
    // Reloaded by hand, the list is the server's.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pinRefresh")));
    QVERIFY(loaded.wait(testwait::ms(5000)));
    QVERIFY(!ui.isShown(QStringLiteral("revokePin0")));
    QVERIFY(!ui.isShown(QStringLiteral("pinResultCard")));
}

// The PIN page's list cannot be read while a generation's answer is lost: the page never says
// no PIN was made, and it names that generation after the snack bars have gone.
void TestOwnerPosFlowUi::aLostGenerationStaysNamed()
{
    TestStore store;
    server.setKeyMemory(false);
    const auto keys = qScopeGuard([this] { server.setKeyMemory(true); });
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("owner@velko.test"), QStringLiteral("owner123"),
                                  QStringLiteral("ownerMainView")));
    uisteps::settle();
    server.failAnswersAfterWork("GET", QStringLiteral("/owner/pos-pins"), 500, 2); // on opening, after the send
    server.dropAnswersAfterWork("POST", QStringLiteral("/owner/pos-pins/generate"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pin")));
    QQuickItem *pinView = ui.find(QStringLiteral("ownerPosPinView"), 3000);
    QVERIFY(pinView);
    auto *pins = qvariant_cast<OwnerPosPinScreen *>(pinView->property("screen"));
    QVERIFY(UiHarness::waitFor([&] { return !pins->isLoading(); }, 8000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("pinListText")));
    QVERIFY(uisteps::waitSnackGone(ui));

    QSignalSpy ended(pins, &OwnerPosPinScreen::generationEnded);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("generatePinButton")));
    QVERIFY(ended.wait(testwait::ms(8000)));
    QVERIFY(UiHarness::waitFor([&] { return !pins->isLoading(); }, 8000));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::shown(ui, QStringLiteral("pinGenerationUnknown")));
    QVERIFY(uisteps::showsText(ui, pins->generationUnknownText()));
    QVERIFY(pins->generationUnknownText().contains(QStringLiteral("mungkin sudah dibuat")));
    QVERIFY(uisteps::showsText(ui, pins->listText()));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Belum ada PIN otorisasi yang dibuat.")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("pinGenerationUnknown"))));
    ui.screenshot(QStringLiteral("ownerpos-pin-generation-unknown"));
}

VELKO_TEST_MAIN(TestOwnerPosFlowUi)
#include "tst_ownerpos_flow_ui.moc"
