#include "ApiClient.h"
#include "ClickSound.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "PosTerminalScreen.h"
#include "Pages.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroTask>

class TestPosUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
        server.loadDemoData();
        const QJsonObject body{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
        const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, body));
        token = json::text(json::at(r.body, {"data", "token"}));
        QVERIFY(!token.isEmpty());
    }
    void init() { timing() = stretchedTiming(); }

    void sellWithCustomisationAndService();
    void narrowWindowCartSheetAndMember();
    void memberSaveTakesOnePress();

private:
    PosTerminalScreen *openTerminal(UiHarness &ui, int mode, int width)
    {
        ui.window()->setMinimumWidth(400);
        ui.window()->resize(width, 800);
        // Opened through the page table, as the hub opens it.
        session = std::make_unique<SessionContext>(SessionContext::Values{
            token, QJsonObject{{"id", 2}, {"branch_id", 1}, {"name", "Sari"}}, {}, std::nullopt, server.apiBase()});
        QQmlEngine::setObjectOwnership(session.get(), QQmlEngine::CppOwnership);
        QVariant page;
        const QVariantMap props{{"session", QVariant::fromValue(session.get())}, {"shiftId", 5}, {"mode", mode}};
        // reach: the terminal in a chosen mode and width on a session of its own; the hub's way in is walked in tst_checkout_ui
        QMetaObject::invokeMethod(ui.window(), "pushPage", Q_RETURN_ARG(QVariant, page),
                                  Q_ARG(QVariant, QVariant::fromValue(int(Pages::PosTerminal))), Q_ARG(QVariant, props));
        QQuickItem *view = ui.find(QStringLiteral("posTerminalView"));
        QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
        // Clicks land where a tile is drawn: wait until the page has slid into place.
        if (!view || !stack || !UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 5000))
            return nullptr;
        auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
        if (!t || t->session() != session.get() || !UiHarness::waitFor([&] { return !t->catalog()->isLoading(); }, 8000))
            return nullptr;
        return t;
    }

    FakeBusinessServer server;
    QString token;
    std::unique_ptr<SessionContext> session;
};

void TestPosUi::sellWithCustomisationAndService()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    PosTerminalScreen *t = openTerminal(ui, 0, 1280);
    QVERIFY(t);
    QVERIFY(ui.find("cartSidePanel"));
    QVERIFY(!ui.isShown("cartBar"));
    QTRY_COMPARE(t->cart()->employeeCount(), 3);

    // The field keeps the keyboard while the grid filters under it, key by key.
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find("searchField"), "kopi"));
    QCOMPARE(t->catalog()->products()->rowCount(), 1);
    QVERIFY(ui.click("tile_Kopi Susu Gula Aren"));
    QVERIFY(uisteps::sheetOpen(ui, "customizationSheet"));
    QVERIFY(ui.click("variantChip_1"));
    QVERIFY(ui.click("addonRow_0"));
    QTRY_COMPARE(ui.find("customPrice")->property("text").toString(), QStringLiteral("Rp 33.000"));
    ui.type(ui.find("customNotes"), "less ice");
    uisteps::settle();
    ui.screenshot("pos-customisation-sheet");
    QVERIFY(ui.click("customConfirm"));
    QVERIFY(uisteps::sheetClosed(ui, "customizationSheet"));
    QCOMPARE(t->cart()->lineCount(), 1);
    QCOMPARE(t->cart()->items()->lines().first().notes, QStringLiteral("less ice"));

    QVERIFY(ui.click("searchClear"));
    QCOMPARE(t->catalog()->products()->rowCount(), 8);
    QVERIFY(ui.click("chip_Barbershop"));
    QCOMPARE(t->catalog()->products()->rowCount(), 1);
    QVERIFY(ui.click("tile_Potong Rambut Pria"));
    QVERIFY(uisteps::sheetOpen(ui, "employeePicker"));
    uisteps::settle();
    ui.screenshot("pos-employee-picker");
    // The picker's search keeps the keyboard while its list filters under it.
    QVERIFY(uisteps::typeWordSlowly(ui, ui.find("employeeSearch"), "andi"));
    QVERIFY(visibleTexts(ui.window()).contains("Andi Barber"));
    QVERIFY(ui.click("employeeRow_0"));
    QVERIFY(uisteps::sheetClosed(ui, "employeePicker"));
    QCOMPARE(t->cart()->lineCount(), 2);
    QTRY_VERIFY(visibleTexts(ui.window()).contains("Pegawai: Andi Barber"));

    QVERIFY(ui.click("plus_1"));
    QVERIFY(ui.click("plus_1"));
    QTRY_COMPARE(ui.find("qty_1")->property("text").toString(), QStringLiteral("3"));
    QVERIFY(ui.click("minus_1"));
    QTRY_COMPARE(t->cart()->items()->lines().at(1).qty, 2);
    QVERIFY(ui.click("chip_Semua"));
    QTRY_COMPARE(ui.find("totalText")->property("text").toString(), QStringLiteral("Rp 103.000"));
    uisteps::settle();
    ui.screenshot("pos-terminal-1280");
}

void TestPosUi::narrowWindowCartSheetAndMember()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    PosTerminalScreen *t = openTerminal(ui, 1, 700);
    QVERIFY(t);
    // A Resto shift opens on its tables: a free table leads to the menu.
    QVERIFY(uisteps::clickVisible(ui, "table_T1"));
    QVERIFY(ui.find("tile_Croissant Butter", 5000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.find("pageStack")->property("busy").toBool(); }, 5000));
    QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
    QVERIFY(!ui.isShown("cartSidePanel"));
    QVERIFY(!ui.isShown("cartBar"));
    // Whole rows fill the room above where the cart bar comes: the second lies below the fold.
    QVERIFY(uisteps::clickVisible(ui, "tile_Croissant Butter"));
    // The cart bar has come up under the catalogue.
    QVERIFY(uisteps::clickVisible(ui, "tile_Croissant Butter"));
    QVERIFY(uisteps::clickVisible(ui, "tile_Air Mineral 600ml"));
    // The terminal's own messages reach the window's snack bar.
    QVERIFY(UiHarness::waitFor([&] {
        const QQuickItem *text = ui.find("snackBarText", 0);
        return text && text->property("text").toString() == QStringLiteral("Air Mineral 600ml ditambahkan ke keranjang");
    }, 5000));
    QVERIFY(ui.find("cartBar"));
    QTRY_COMPARE(ui.find("cartBarCount")->property("text").toString(), QStringLiteral("2 Item dipilih"));
    uisteps::settle();
    ui.screenshot("pos-terminal-700");

    QVERIFY(ui.click("openCartSheet"));
    QVERIFY(uisteps::sheetOpen(ui, "cartSheet"));
    QVERIFY(uisteps::waitSnackGone(ui)); // "... ditambahkan ke keranjang" lies over the sheet's foot
    QVERIFY(ui.click("customer_member"));
    QCOMPARE(t->customer()->customerType(), QStringLiteral("member"));
    QVERIFY(ui.click("memberCombo"));
    QVERIFY(ui.click("memberOption_1"));
    QTRY_COMPARE(t->customer()->selectedMemberIndex(), 1);
    uisteps::settle();
    ui.screenshot("pos-cart-sheet-member");

    QVERIFY(ui.click("addMemberButton"));
    QVERIFY(uisteps::sheetOpen(ui, "addMemberDialog"));
    ui.type(ui.find("memberName"), "Dewi Lestari");
    ui.type(ui.find("memberPhone"), "0811");
    QVERIFY(ui.click("memberSave"));
    QTRY_COMPARE(t->customer()->memberLabels().size(), 3);
    QTRY_COMPARE(t->customer()->selectedMemberIndex(), 2);
    QTRY_COMPARE(ui.find("memberCombo")->property("displayText").toString(), QStringLiteral("Dewi Lestari (0811)"));

    // Emptying the last line with minus keeps the sheet open on the empty cart.
    QVERIFY(uisteps::sheetClosed(ui, "addMemberDialog"));
    QVERIFY(ui.click("minus_1"));
    QTRY_COMPARE(t->cart()->lineCount(), 1);
    QVERIFY(ui.click("minus_0"));
    QTRY_COMPARE(t->cart()->items()->lines().at(0).qty, 1);
    QVERIFY(ui.click("minus_0"));
    QTRY_COMPARE(t->cart()->lineCount(), 0);
    QTRY_VERIFY(visibleTexts(ui.window()).contains("Keranjang masih kosong."));
    QVERIFY(uisteps::sheetOpen(ui, "cartSheet"));
}

// "Simpan" in "Daftarkan Member Baru" pressed again while the dialog fades out after the
// answer: one member is registered, one POST goes out.
void TestPosUi::memberSaveTakesOnePress()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    PosTerminalScreen *t = openTerminal(ui, 0, 1366);
    QVERIFY(t);
    QTRY_VERIFY(!t->customer()->memberLabels().isEmpty());
    const qsizetype members = t->customer()->memberLabels().size();
    server.clearRequests();
    // From the checkout's member row, as the cashier gets to it.
    QVERIFY(ui.click("tile_Croissant Butter"));
    QTRY_COMPARE(t->cart()->lineCount(), 1);
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, "cartActionButton"));
    QVERIFY(uisteps::sheetOpen(ui, "checkoutSheet"));
    QVERIFY(ui.click("checkoutMember"));
    QVERIFY(ui.click("checkoutAddMember"));
    QVERIFY(uisteps::sheetOpen(ui, "addMemberDialog"));
    QObject *dialog = ui.findObject("addMemberDialog");
    QVERIFY(dialog);
    ui.type(ui.find("memberName"), "Rudi Hartono");
    QQuickItem *save = ui.find("memberSave");
    QVERIFY(save);
    ui.click(save);
    // The answer came and the dialog is on its way out: the second press lands on it.
    QVERIFY(UiHarness::waitFor([&] { return dialog->property("closing").toBool(); }, 5000));
    QVERIFY(dialog->property("visible").toBool());
    ui.click(save);
    QVERIFY(uisteps::sheetClosed(ui, "addMemberDialog"));
    QTRY_COMPARE(t->customer()->memberLabels().size(), members + 1);
    uisteps::settle();
    QCOMPARE(server.count("POST", "/contacts"), 1);
    QCOMPARE(t->customer()->memberLabels().filter("Rudi Hartono").size(), 1);
}

VELKO_TEST_MAIN(TestPosUi)
#include "tst_pos_ui.moc"
