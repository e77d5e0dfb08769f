#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoHub.h"
#include "HomeScreen.h"
#include "PosTerminalScreen.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

// A cashier inside an open restaurant shift: the hub, its stock tab, the terminal and the profile.
class TestHubFlowUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
        server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(fakehub::shift(42, true)));
        server.on("GET", QStringLiteral("/orders/summary"),
                  FakeResponse::ok(QJsonObject{{"total_sales", 250000}, {"total_orders", 12},
                                               {"total_cash_in", 150000}, {"total_qris_in", 100000}}));
    }
    void init()
    {
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void cashierUsesTheHubAndTheProfile();
    void hubAndTablesWithTheirReadsFailing();

private:
    FakeBusinessServer server;
};

void TestHubFlowUi::cashierUsesTheHubAndTheProfile()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));

    // The hub: the restaurant shift and today's figures.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift Aktif")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
    const QStringList texts = visibleTexts(ui.window());
    for (const char *t : {"RESTO", "Restoran (Resto)", "Kelola Shift", "Rp 500.000", "3 Transaksi", "Rp 86.000",
                          "Rp 250.000", "12 Transaksi", "Rp 150.000", "Rp 100.000", "BUKA TERMINAL KASIR (POS)",
                          "MODUL KAS BON & PIUTANG"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_42")), std::optional<qint64>(1));
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(1));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-home-resto"));

    // "Stok": the list, searched at every keystroke, a card unfolded.
    QVERIFY(ui.click(QStringLiteral("hubTab2")));
    QVERIFY(ui.find(QStringLiteral("stockMonitoringView"), 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Biji Kopi Arabika")));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Habis")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-stock"));
    // The field keeps the keyboard while the list filters under it, key by key.
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find(QStringLiteral("stockSearch")), QStringLiteral("kopi")));
    QVERIFY(UiHarness::waitFor([&] { return !visibleTexts(ui.window()).contains(QStringLiteral("Susu Segar")); }));
    QVERIFY(ui.click(QStringLiteral("stockCard_Biji Kopi Arabika")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Sebaran Stok per Gudang:")));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("12.50 kg")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-stock-search"));

    // "Transaksi" at 1366 x 768: the shift history's error runs along the bottom edge, above the
    // tabs, which stay in reach.
    const QSize walked = ui.window()->size();
    ui.window()->resize(1366, 768);
    QVERIFY(ui.click(QStringLiteral("hubTab1")));
    QVERIFY(ui.find(QStringLiteral("shiftHistoryView"), 3000));
    QQuickItem *snack = uisteps::showSnack(ui, QStringLiteral("Gagal memuat riwayat shift."), true);
    QVERIFY(snack);
    uisteps::settle();
    QVERIFY(!uisteps::overlap(snack, ui.find(QStringLiteral("hubTab1"))));
    QCOMPARE(snack->width(), qreal(ui.window()->width()));
    ui.screenshot(QStringLiteral("hub-transaksi-snack"));
    QVERIFY(ui.click(snack)); // a tap dismisses it
    QVERIFY(uisteps::waitSnackGone(ui));
    ui.window()->resize(walked);

    // Back on "Beranda", the terminal opens in Resto mode for shift 42.
    QVERIFY(ui.click(QStringLiteral("hubTab0")));
    const HomeScreen *hub = ui.find(QStringLiteral("homeView"))->findChild<HomeScreen *>();
    QVERIFY(hub);
    QQuickItem *terminalView = uisteps::terminalFromHub(ui);
    QVERIFY(terminalView);
    auto *terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(terminal);
    QCOMPARE(terminal->shiftId(), 42);
    QVERIFY(terminal->session());
    QCOMPARE(terminal->session(), hub->session());
    QVERIFY(uisteps::showsText(ui, QStringLiteral("RESTO")));
    QVERIFY(UiHarness::waitFor([&] { return !terminal->catalog()->isLoading(); }, 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-terminal"));
    QVERIFY(ui.click(QStringLiteral("tablesPageBack"))); // a Resto shift opens on its tables
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("posTerminalView")); }, 3000));

    // Back to the launcher; its avatar opens the profile.
    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("homeView")); }, 3000));
    QVERIFY(ui.click(QStringLiteral("launcherAvatar")));
    QVERIFY(ui.find(QStringLiteral("profileView"), 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Sari Wulandari")));
    for (const char *t : {"Staf Kasir", "Informasi Toko & Cabang", "Kopi Nuv", "Jl. Sudirman No. 10, Jakarta Pusat",
                          "081200000002", "v1.0.3-premium"})
        QVERIFY2(visibleTexts(ui.window()).contains(QString::fromUtf8(t)), t);
    uisteps::settle();
    ui.screenshot(QStringLiteral("profile-cashier"));

    // The password dialog refuses a short password and keeps what was typed.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("changePasswordButton")));
    QVERIFY(ui.find(QStringLiteral("currentPasswordField"), 3000));
    uisteps::settle();
    ui.type(ui.find(QStringLiteral("currentPasswordField")), QStringLiteral("kasir123"));
    ui.type(ui.find(QStringLiteral("newPasswordField")), QStringLiteral("abc"));
    ui.type(ui.find(QStringLiteral("confirmPasswordField")), QStringLiteral("abc"));
    QVERIFY(ui.click(QStringLiteral("passwordSave")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Password baru minimal 6 karakter.")));
    QCOMPARE(ui.find(QStringLiteral("newPasswordField"))->property("text").toString(), QStringLiteral("abc"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("profile-password"));
    QVERIFY(ui.click(QStringLiteral("passwordCancel")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("currentPasswordField")); }, 3000));
    // Esc leaves it as "Batal" does. At 1280x720 the refusal's snack lies over the button until
    // it goes.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("changePasswordButton")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("currentPasswordField")); }, 3000));
    uisteps::settle();
    ui.key(Qt::Key_Escape);
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("currentPasswordField")); }, 3000));

    // The photo sheet offers the file dialog (no camera on this machine).
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("avatarEdit")));
    QVERIFY(ui.find(QStringLiteral("pickFromGallery"), 3000));
    QVERIFY(!ui.isShown(QStringLiteral("pickFromCamera")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("profile-photo-sheet"));
}

// The hub and the tables grid on a server whose reads fail: each says it could not read (never
// "Shift Belum Dibuka" with "Buka Shift", never "Tidak Ada Meja Aktif"), and its "Muat Ulang"
// reads again.
void TestHubFlowUi::hubAndTablesWithTheirReadsFailing()
{
    TestStore store;
    const FakeResponse down = FakeResponse::fail(500, QStringLiteral("Server sedang gangguan."));
    server.on("GET", QStringLiteral("/shifts/active"), down);
    server.on("GET", QStringLiteral("/orders/summary"), FakeResponse::dropped());
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Status Shift Belum Diketahui")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Status shift tidak dapat dimuat: Server sedang gangguan. Jadi belum "
                                                  "diketahui apakah ada shift yang terbuka.")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Ringkasan hari ini tidak dapat dimuat: Server tidak dapat dihubungi.")));
    const QStringList texts = visibleTexts(ui.window());
    for (const char *t : {"Shift Belum Dibuka", "Buka Shift", "Rp 0", "0 Transaksi"})
        QVERIFY2(!texts.contains(QString::fromUtf8(t)), t);
    QVERIFY(!ui.isShown(QStringLiteral("shiftButton")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-reads-failing"));

    // The server answers again: "Muat Ulang" in the shift card reads both.
    server.on("GET", QStringLiteral("/shifts/active"), fakehub::activeShift(fakehub::shift(42, true)));
    server.on("GET", QStringLiteral("/orders/summary"),
              FakeResponse::ok(QJsonObject{{"total_sales", 250000}, {"total_orders", 12},
                                           {"total_cash_in", 150000}, {"total_qris_in", 100000}}));
    const int asked = server.count("GET", QStringLiteral("/shifts/active"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftReadNoteRetry")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift Aktif")));
    QVERIFY(server.count("GET", QStringLiteral("/shifts/active")) > asked);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 250.000")));
    QVERIFY(!ui.isShown(QStringLiteral("shiftReadNote")));
    QVERIFY(!ui.isShown(QStringLiteral("summaryReadNote")));

    // The tables grid on a list read that is dropped: no tables known, not "none".
    server.on("GET", QStringLiteral("/pos/tables"), FakeResponse::dropped());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openTerminalButton")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tablesUnread")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Daftar meja tidak dapat dimuat, jadi belum diketahui isinya.")));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Tidak Ada Meja Aktif")));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    ui.screenshot(QStringLiteral("tables-read-failing"));

    // "Muat Ulang" reads again: the grid.
    const FakeResponse tables = FakeResponse::ok(QJsonObject{{"tables", QJsonArray{
        QJsonObject{{"id", 1}, {"name", "T1"}, {"capacity", 4}, {"status", "available"}},
        QJsonObject{{"id", 2}, {"name", "T2"}, {"capacity", 2}, {"status", "available"}}}}});
    server.on("GET", QStringLiteral("/pos/tables"), tables);
    const int tableReads = server.count("GET", QStringLiteral("/pos/tables"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tablesUnreadRetry")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("table_T1")));
    QCOMPARE(server.count("GET", QStringLiteral("/pos/tables")), tableReads + 1);

    // Read again and failing: the grid kept, said to be as last read.
    server.on("GET", QStringLiteral("/pos/tables"), down);
    QVERIFY(ui.click(QStringLiteral("tablesRefresh")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tablesReadNote")));
    QVERIFY(ui.isShown(QStringLiteral("table_T1")));
    QVERIFY(uisteps::waitSnackGone(ui));
    uisteps::settle();
    ui.screenshot(QStringLiteral("tables-read-stale"));
    server.on("GET", QStringLiteral("/pos/tables"), tables);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tablesReadNoteRetry")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("tablesReadNote")); }, 5000));
}

VELKO_TEST_MAIN(TestHubFlowUi)
#include "tst_hub_flow_ui.moc"
