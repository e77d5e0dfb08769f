// A double click on each write button, the server answering between its two presses (at once,
// as a server on the shop's own network does): one request reaches the server, whatever the
// button does once the answer is in: a sale, a payment, a shift, a kasbon, a PIN, a table's
// order, "Kirim Ulang" of a lost table write, a new password. The member dialog at both window
// sizes, its list read after the answer at once or slowly. And "Pratinjau" is pale while a
// payment is out or unsure.
#include "ClickSound.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "OwnerPosPinScreen.h"
#include "PosTerminalScreen.h"
#include "RestoSteps.h"
#include "TableRoads.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestWritePressesUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
        QVERIFY(home.isValid());
        qputenv("USERPROFILE", home.path().toUtf8());
    }
    void init()
    {
        timing() = stretchedTiming();
        server.reset();
        server.loadDemoData();
        // Two presses with two keys would be two records: the server keeps no keys here.
        server.setKeyMemory(false);
    }
    void cleanup()
    {
        Clock::setFixed({});
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
    }

    void memberSavedOnce_data();
    void memberSavedOnce();
    void writeSentOnce_data();
    void writeSentOnce();
    void previewPaleWhilePaymentIsOut_data();
    void previewPaleWhilePaymentIsOut();

private:
    void tableWriteSentOnce(UiHarness &ui, const QString &road);
    void kasbonSentAgainOnce(UiHarness &ui);
    // The demo cashier on the hub, the window at `size`.
    bool toHub(UiHarness &ui, QSize size = QSize(1366, 768))
    {
        if (!uisteps::startSignedIn(ui, size, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123"))) {
            qWarning("not signed in");
            return false;
        }
        // The run's first pages are built cold, the slowest of all on a busy machine.
        if (!uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")) || !ui.find(QStringLiteral("homeView"), 8000)) {
            qWarning("the hub did not open");
            return false;
        }
        if (!UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 15000)) {
            qWarning("the hub's first reads did not end");
            return false;
        }
        return true;
    }
    // The terminal of a walk-in shift, one croissant in the cart and its checkout open.
    PosTerminalScreen *toCheckout(UiHarness &ui, QSize size = QSize(1366, 768))
    {
        QQuickItem *view = toHub(ui, size) ? uisteps::terminalFromHub(ui) : nullptr;
        auto *t = view ? qvariant_cast<PosTerminalScreen *>(view->property("terminal")) : nullptr;
        if (!t)
            return nullptr;
        if (!UiHarness::waitFor([&] { return !t->catalog()->isLoading() && !t->customer()->memberLabels().isEmpty(); }, 8000)) {
            qWarning("the catalog or the members are still loading");
            return nullptr;
        }
        uisteps::settle();
        if (!ui.click(QStringLiteral("tile_Croissant Butter")) || !UiHarness::waitFor([&] { return t->cart()->lineCount() == 1; }))
            return nullptr;
        if (!uisteps::waitSnackGone(ui) || !uisteps::clickVisible(ui, QStringLiteral("cartActionButton"))
            || !uisteps::sheetOpen(ui, QStringLiteral("checkoutSheet")))
            return nullptr;
        return t;
    }
    // A resto shift's table T2 with one croissant ordered, its page open; the order's path.
    QString toTableOrder(UiHarness &ui, PosTerminalScreen *&t)
    {
        t = restosteps::openTables(ui, server, QSize(1366, 768));
        if (!t)
            return {};
        uisteps::settle();
        if (!restosteps::orderOnTable(ui, t, QStringLiteral("T2"))
            || !UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(1)) && !t->catalog()->isLoading(); }, 8000)
            || !uisteps::waitSnackGone(ui) || !restosteps::openTableOrder(ui, t, QStringLiteral("T2")))
            return {};
        return QStringLiteral("/pos/table-order/") + t->tables()->order()->value(QLatin1String("id")).toVariant().toString();
    }
    // A person's double click on the button named `name`: between its two presses the server has
    // had the first request to `method path` and the window has drawn a frame with its answer.
    bool doubleClickAnswered(UiHarness &ui, const QString &name, const QByteArray &method, const QString &path)
    {
        QQuickItem *button = ui.find(name);
        if (!button)
            return false;
        uisteps::settle();
        uisteps::scrollIntoView(button);
        uisteps::settle();
        const int before = server.count(method, path);
        // One gesture however slow the machine: the double-click interval covers the wait for
        // the answer, as a hand's double click covers a fast server's.
        const int gesture = testwait::ms(1000);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(gesture);
        QElapsedTimer sincePress;
        const bool clicked = ui.doubleClick(button, [&] {
            sincePress.start();
            UiHarness::waitFor([&] { return server.count(method, path) > before; }, 5000);
            UiHarness::nextFrame(ui.window());
        });
        const qint64 apart = sincePress.isValid() ? sincePress.elapsed() : 0;
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
        if (apart >= gesture) {
            qWarning("The answer took %lld ms, longer than one gesture: no double click was made", apart);
            return false;
        }
        return clicked;
    }

    FakeBusinessServer server;
    QTemporaryDir home;
    const int doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

void TestWritePressesUi::memberSavedOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("slowList");
    QTest::newRow("1366x768, list read at once") << QSize(1366, 768) << false;
    QTest::newRow("1280x720, list read at once") << QSize(1280, 720) << false;
    QTest::newRow("1366x768, list read slowly") << QSize(1366, 768) << true;
    QTest::newRow("1280x720, list read slowly") << QSize(1280, 720) << true;
}

// "Simpan" in "Daftarkan Member Baru" double-clicked, the registration answered before the second
// press: one member. With the member list read after the answer taking a moment, the second
// press used to find the dialog open and "Simpan" live again: a second member, with its own key.
void TestWritePressesUi::memberSavedOnce()
{
    QFETCH(QSize, size);
    QFETCH(bool, slowList);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0);
    TestStore store;
    server.openDemoShift(QStringLiteral("kasir@velko.test"));
    UiHarness ui;
    PosTerminalScreen *t = toCheckout(ui, size);
    QVERIFY(t);
    const qsizetype members = t->customer()->memberLabels().size();
    QVERIFY(ui.click(QStringLiteral("checkoutMember")));
    QVERIFY(ui.click(QStringLiteral("checkoutAddMember")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("addMemberDialog")));
    ui.type(ui.find(QStringLiteral("memberName")), QStringLiteral("Rudi Hartono"));
    ui.type(ui.find(QStringLiteral("memberPhone")), QStringLiteral("0812"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("write-presses-member-") + tag);
    if (slowList) // the list before the registration, and the one after its answer
        server.holdThenWork("GET", QStringLiteral("/contacts"), 150, 2);
    QSignalSpy snacks(t->customer(), &TerminalCustomer::snackRequested);
    QQuickItem *save = ui.find(QStringLiteral("memberSave"));
    QVERIFY(save);
    QVERIFY(ui.doubleClick(save, [&] {
        // The registration answered: its message is out, the list after it may still be read.
        UiHarness::waitFor([&] { return !snacks.isEmpty(); }, 5000);
        UiHarness::nextFrame(ui.window());
    }));
    QCOMPARE(snacks.value(0).value(0).toString(), QStringLiteral("Pelanggan berhasil ditambahkan"));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("addMemberDialog")));
    QTRY_COMPARE(t->customer()->memberLabels().size(), members + 1);
    QVERIFY(UiHarness::waitFor([&] { return !t->customer()->memberSaving(); }));
    uisteps::settle();
    QCOMPARE(server.count("POST", QStringLiteral("/contacts")), 1);
    QCOMPARE(t->customer()->memberLabels().filter(QStringLiteral("Rudi Hartono")).size(), 1);
    QVERIFY(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()).startsWith(QStringLiteral("Rudi Hartono")));
    ui.screenshot(QStringLiteral("write-presses-member-saved-") + tag);
}

void TestWritePressesUi::writeSentOnce_data()
{
    QTest::addColumn<QString>("road");
    for (const char *road : {"cart sale", "table payment", "split part", "shift opened, supervisor PIN", "shift closed",
                             "new kasbon", "repayment", "authorisation PIN", "table order placed", "table order added to",
                             "table order cancelled", "table write sent again", "password changed", "password refused",
                             "kasbon sent again"})
        QTest::newRow(road) << QString::fromLatin1(road);
}

// Each write button double-clicked, its answer in before the second press: one request. The
// second press meets a button that may be live again (the split's next part, the PIN page's next
// PIN) or a sheet on its way out; it is dropped either way.
void TestWritePressesUi::writeSentOnce()
{
    QFETCH(QString, road);
    TestStore store;
    UiHarness ui;
    if (road == QLatin1String("cart sale")) {
        server.openDemoShift(QStringLiteral("kasir@velko.test"));
        QVERIFY(toCheckout(ui));
        QVERIFY(ui.click(QStringLiteral("suggestion_0")));
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("checkoutPay"), "POST", QStringLiteral("/orders")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/orders")), 1);
    } else if (road == QLatin1String("table payment") || road == QLatin1String("split part")) {
        server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
        PosTerminalScreen *t = nullptr;
        const QString order = toTableOrder(ui, t);
        QVERIFY(!order.isEmpty());
        if (road == QLatin1String("table payment")) {
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
            QVERIFY(doubleClickAnswered(ui, QStringLiteral("tablePayConfirm"), "POST", order + QStringLiteral("/pay")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
            uisteps::settle();
            QCOMPARE(server.count("POST", order + QStringLiteral("/pay")), 1);
        } else {
            // The whole order as one part.
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openSplit")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("splitBillSheet")));
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("splitTick_0")));
            QVERIFY(doubleClickAnswered(ui, QStringLiteral("splitPay"), "POST", order + QStringLiteral("/split")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("saleSuccessSheet")));
            uisteps::settle();
            QCOMPARE(server.count("POST", order + QStringLiteral("/split")), 1);
        }
    } else if (road == QLatin1String("shift opened, supervisor PIN")) {
        QVERIFY(uisteps::startSignedIn(ui, QSize(1366, 768), server.host(), QStringLiteral("kasir@velko.test"),
                                       QStringLiteral("kasir123")));
        QVERIFY(uisteps::toShiftOpenForm(ui));
        // The first opening asks for the supervisor's PIN; its dialog comes up over the button.
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("openShiftButton"), "POST", QStringLiteral("/shifts/open")));
        QQuickItem *pin = ui.find(QStringLiteral("pinField"), 5000);
        QVERIFY(pin);
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("pinDialog")));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 1);
        ui.type(pin, FakeBusinessServer::demoPins().value(0));
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("pinVerify"), "POST", QStringLiteral("/shifts/open")));
        QVERIFY(UiHarness::waitFor([&] { return !uisteps::popupOpen(ui, QStringLiteral("pinDialog")); }, 5000));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/shifts/open")), 2);
        int open = 0;
        for (const QJsonValue &s : server.demoShifts())
            open += s[QLatin1String("status")].toString() == QLatin1String("open");
        QCOMPARE(open, 1);
    } else if (road == QLatin1String("shift closed")) {
        const qint64 id = server.openDemoShift(QStringLiteral("kasir@velko.test")).value(QLatin1String("id")).toInteger();
        QVERIFY(toHub(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
        QVERIFY(ui.find(QStringLiteral("activeShiftView"), 5000));
        QVERIFY(ui.click(QStringLiteral("closeCashField")));
        ui.type(ui.find(QStringLiteral("closeCashField")), QStringLiteral("500.000"));
        const QString close = QStringLiteral("/shifts/%1/close").arg(id);
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("closeShiftButton"), "POST", close));
        QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("activeShiftView")); }, 5000));
        uisteps::settle();
        QCOMPARE(server.count("POST", close), 1);
    } else if (road == QLatin1String("new kasbon") || road == QLatin1String("repayment")) {
        QVERIFY(toHub(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
        QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
        QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
        if (road == QLatin1String("new kasbon")) {
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("createKasbonSheet")));
            ui.type(ui.find(QStringLiteral("createName")), QStringLiteral("Joko Santoso"));
            ui.type(ui.find(QStringLiteral("createPhone")), QStringLiteral("0878-0000-2202"));
            ui.type(ui.find(QStringLiteral("createAmount")), QStringLiteral("150.000"));
            QVERIFY(doubleClickAnswered(ui, QStringLiteral("createSave"), "POST", QStringLiteral("/orders")));
            QVERIFY(uisteps::showsText(ui, QStringLiteral("Kasbon baru berhasil dicatat!")));
            uisteps::settle();
            QCOMPARE(server.count("POST", QStringLiteral("/orders")), 1);
        } else {
            ui.type(ui.find(QStringLiteral("kasbonSearch")), QStringLiteral("Joko"));
            QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 2 Nota Transaksi")));
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("groupDetails")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("invoicesSheet")));
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoiceDetail0")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("kasbonDetailDialog")));
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("detailPay")));
            QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("repaymentSheet")));
            QVERIFY(uisteps::clickVisible(ui, QStringLiteral("quick1")));
            QVERIFY(doubleClickAnswered(ui, QStringLiteral("repaymentSave"), "POST", QStringLiteral("/orders/2/payments")));
            QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("repaymentSheet")));
            uisteps::settle();
            QCOMPARE(server.count("POST", QStringLiteral("/orders/2/payments")), 1);
        }
    } else if (road == QLatin1String("authorisation PIN")) {
        QVERIFY(uisteps::startSignedIn(ui, QSize(1366, 768), server.host(), QStringLiteral("owner@velko.test"),
                                       QStringLiteral("owner123"), QStringLiteral("ownerMainView")));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pin")));
        QQuickItem *view = ui.find(QStringLiteral("ownerPosPinView"), 3000);
        QVERIFY(view);
        auto *pins = qvariant_cast<OwnerPosPinScreen *>(view->property("screen"));
        QVERIFY(pins && UiHarness::waitFor([&] { return !pins->isLoading(); }, 8000));
        // The PIN made, the button offers the next one at once: the second press is not one.
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("generatePinButton"), "POST", QStringLiteral("/owner/pos-pins/generate")));
        QVERIFY(ui.find(QStringLiteral("pinResultCard"), 5000));
        QVERIFY(UiHarness::waitFor([&] { return !pins->isGenerating() && !pins->isLoading(); }, 5000));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/owner/pos-pins/generate")), 1);
    } else if (road.startsWith(QLatin1String("table "))) {
        tableWriteSentOnce(ui, road);
    } else if (road == QLatin1String("kasbon sent again")) {
        kasbonSentAgainOnce(ui);
    } else if (road.startsWith(QLatin1String("password "))) {
        QVERIFY(uisteps::startSignedIn(ui, QSize(1366, 768), server.host(), QStringLiteral("kasir@velko.test"),
                                       QStringLiteral("kasir123")));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("launcherAvatar")));
        QVERIFY(ui.find(QStringLiteral("profileView"), 3000));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("changePasswordButton")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("passwordDialog")));
        uisteps::settle();
        // Refused, the dialog stays open with "Simpan" live again under the pointer.
        const bool refused = road == QLatin1String("password refused");
        ui.type(ui.find(QStringLiteral("currentPasswordField")), refused ? QStringLiteral("salah123") : QStringLiteral("kasir123"));
        ui.type(ui.find(QStringLiteral("newPasswordField")), QStringLiteral("rahasia99"));
        ui.type(ui.find(QStringLiteral("confirmPasswordField")), QStringLiteral("rahasia99"));
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("passwordSave"), "POST", QStringLiteral("/users/change-password")));
        QVERIFY(uisteps::showsText(ui, refused ? QStringLiteral("Password saat ini salah") : QStringLiteral("Password berhasil diperbarui.")));
        if (!refused)
            QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("passwordDialog")));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/users/change-password")), 1);
    } else {
        QFAIL("no such road");
    }
}

// The writes of a resto table's order: seated from the cart, more added from the cart by "Tambah
// Menu", cancelled from its confirmation, and a lost cancel sent again by "Kirim Ulang" once its
// look finds the order still open.
void TestWritePressesUi::tableWriteSentOnce(UiHarness &ui, const QString &road)
{
    server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
    PosTerminalScreen *t = nullptr;
    if (road == QLatin1String("table order placed")) {
        t = restosteps::openTables(ui, server, QSize(1366, 768));
        QVERIFY(t);
        uisteps::settle();
        QVERIFY(restosteps::oneInTableCart(ui, t, QStringLiteral("T2")));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("cartActionButton"), "POST", QStringLiteral("/pos/place-table-order")));
        QVERIFY(UiHarness::waitFor([&] { return pos::isTableOccupied(t->tables()->list().at(1)); }, 5000));
        uisteps::settle();
        QCOMPARE(server.count("POST", QStringLiteral("/pos/place-table-order")), 1);
        return;
    }
    const QString order = toTableOrder(ui, t);
    QVERIFY(!order.isEmpty());
    QVERIFY(uisteps::waitSnackGone(ui));
    if (road == QLatin1String("table order added to")) {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("addMore")));
        uisteps::settle();
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
        QVERIFY(UiHarness::waitFor([&] { return t->cart()->lineCount() == 1; }));
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
        const QString add = order + QStringLiteral("/add-items");
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("cartActionButton"), "POST", add));
        QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));
        uisteps::settle();
        QCOMPARE(server.count("POST", add), 1);
        return;
    }
    const QString cancel = order + QStringLiteral("/cancel");
    const bool resend = road == QLatin1String("table write sent again");
    if (resend) {
        // Lost before the server did anything; every label read before it is pressed.
        timing().labelSettle = 0;
        server.on("POST", cancel, FakeResponse::dropped());
    }
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cancelTableOrder")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cancelTableDialog")));
    if (!resend) {
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("cancelYes"), "POST", cancel));
    } else {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cancelYes")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableWriteDialog"), 8000));
        // Its first read finds the order open: too soon to tell, it waits for the due one.
        QVERIFY(UiHarness::waitFor([&] { return t->tableRoads()->cancelOrder()->waiting(); }, 8000));
        server.off("POST", cancel);
        pastTheResendWait();
        QVERIFY(uisteps::shown(ui, QStringLiteral("tableWriteResend"), 8000));
        QCOMPARE(server.count("POST", cancel), 1);
        uisteps::settle();
        ui.screenshot(QStringLiteral("write-presses-table-resend"));
        QVERIFY(doubleClickAnswered(ui, QStringLiteral("tableWriteResend"), "POST", cancel));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog"), 5000));
    }
    QVERIFY(UiHarness::waitFor([&] { return !pos::isTableOccupied(t->tables()->list().at(1)); }, 5000));
    uisteps::settle();
    QCOMPARE(server.count("POST", cancel), resend ? 2 : 1);
}

void TestWritePressesUi::previewPaleWhilePaymentIsOut_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("cart") << false;
    QTest::newRow("table") << true;
}

// "Pratinjau" while the payment is on its way and while its outcome is unknown ("Status Belum
// Pasti" over a table's sheet): pale, its draft would show what may already be a sale.
void TestWritePressesUi::previewPaleWhilePaymentIsOut()
{
    QFETCH(bool, table);
    TestStore store;
    UiHarness ui;
    QString path, preview, pay;
    PosTerminalScreen *t = nullptr;
    if (table) {
        server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
        path = toTableOrder(ui, t) + QStringLiteral("/pay");
        QVERIFY(path.size() > 4);
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
        preview = QStringLiteral("tablePayPreview");
        pay = QStringLiteral("tablePayConfirm");
    } else {
        server.openDemoShift(QStringLiteral("kasir@velko.test"));
        t = toCheckout(ui);
        QVERIFY(t);
        QVERIFY(ui.click(QStringLiteral("suggestion_0")));
        path = QStringLiteral("/orders");
        preview = QStringLiteral("checkoutPreview");
        pay = QStringLiteral("checkoutPay");
    }
    uisteps::settle();
    QQuickItem *draft = ui.find(preview);
    QVERIFY(draft && draft->isEnabled());
    // Its answer never comes and it never reaches the work, so its look finds nothing: on its way
    // until the deadline, then unsure.
    timing().request = testwait::ms(1500);
    server.hangBeforeWork("POST", path);
    QVERIFY(uisteps::clickVisible(ui, pay));
    QVERIFY(UiHarness::waitFor([&] { return server.count("POST", path) == 1; }));
    QVERIFY(!draft->isEnabled());
    if (table) {
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableWriteDialog"), 15000));
        QVERIFY(uisteps::showsText(ui, QStringLiteral("Status Belum Pasti")));
    } else {
        QVERIFY(UiHarness::waitFor([&] { return t->checkout()->outcomeUnknown() && !t->checkout()->processing(); }, 15000));
    }
    uisteps::settle();
    QVERIFY(!draft->isEnabled());
    ui.screenshot(QStringLiteral("write-presses-preview-pale-") + QString::fromLatin1(QTest::currentDataTag()));
}

// Two new kasbons whose answers were lost, both offering "Kirim Ulang" once nothing of them is
// found: a double click on the first sends it; the list is made anew and the second's row moves
// up under the pointer, and the gesture's second press does not send it.
void TestWritePressesUi::kasbonSentAgainOnce(UiHarness &ui)
{
    timing().kasbonWrite = testwait::ms(1500);
    timing().labelSettle = 0; // every label read before it is pressed
    // Between its two presses the list is read, the first sent and the list read again: on a busy
    // machine that still falls within one double click, as the tests' own waits are stretched.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(testwait::ms(1000));
    QVERIFY(toHub(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
    QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    const QString orders = QStringLiteral("/orders");
    const int before = server.count("POST", orders);
    server.hangBeforeWork("POST", orders, 2);
    const QList<std::pair<QString, QString>> debts{{QStringLiteral("Rudi Hartono"), QStringLiteral("150.000")},
                                                   {QStringLiteral("Dewi Lestari"), QStringLiteral("75.000")}};
    for (qsizetype i = 0; i < debts.size(); ++i) {
        QVERIFY(uisteps::waitSnackGone(ui));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("createKasbonSheet")));
        ui.type(ui.find(QStringLiteral("createName")), debts.at(i).first);
        ui.type(ui.find(QStringLiteral("createAmount")), debts.at(i).second);
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createSave")));
        QVERIFY(ui.find(QStringLiteral("unsent") + QString::number(i), 10000));
        QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("createKasbonSheet"), 10000));
    }
    QCOMPARE(server.count("POST", orders), before + 2);
    pastTheResendWait();
    const auto offersSend = [&](int row) {
        QQuickItem *b = ui.find(QStringLiteral("resend") + QString::number(row), 0);
        return b && b->isVisible() && b->isEnabled() && b->property("text").toString() == QLatin1String("Kirim Ulang");
    };
    QVERIFY(UiHarness::waitFor([&] { return offersSend(0) && offersSend(1); }, 8000));
    QVERIFY(uisteps::waitSnackGone(ui));
    QQuickItem *first = ui.find(QStringLiteral("resend0"));
    uisteps::scrollIntoView(first);
    uisteps::settle();
    QVERIFY(ui.doubleClick(first, [&] {
        // The first is sent and stored; the second's row has taken its place.
        UiHarness::waitFor([&] { return !ui.find(QStringLiteral("unsent1"), 0) && offersSend(0); }, 5000);
        UiHarness::nextFrame(ui.window());
    }));
    QVERIFY(UiHarness::waitFor([&] { return !ui.find(QStringLiteral("unsent1"), 0); }, 5000));
    // A press taken on the second reads the list first, then sends it and its row goes.
    QVERIFY(UiHarness::waitFor([&] { return offersSend(0) || !ui.find(QStringLiteral("unsent0"), 0); }, 8000));
    uisteps::settle();
    QCOMPARE(server.count("POST", orders), before + 3);
    QVERIFY(offersSend(0));
    ui.screenshot(QStringLiteral("write-presses-kasbon-sent-again"));
}

VELKO_TEST_MAIN(TestWritePressesUi)
#include "tst_write_presses_ui.moc"
