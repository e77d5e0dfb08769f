// Restaurant service against the fake business server: the mode switch and its guards, a table's
// order placed, printed for the bar, split, paid, and the table free again.
#include "ApiClient.h"
#include "ClickSound.h"
#include "ClientIdle.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakeDemoKasbon.h"
#include "FakePrinter.h"
#include "Json.h"
#include "KasbonNotes.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "ResendGate.h"
#include "PosTerminalScreen.h"
#include "ShiftManagementScreen.h"
#include "PrintWorkflowSheet.h"
#include "Session.h"
#include "SessionContext.h"
#include "StoredSaleFinder.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "Witness.h"

#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>

#include <QCoroTask>

using namespace posopening;

namespace {

const QJsonObject kUser = posopening::cashier();


} // namespace

Q_DECLARE_METATYPE(FakeResponse)

class TestTables : public QObject
{
    Q_OBJECT
    // Seats T1 with three taxed drinks; leaves the terminal on the grid with fresh tables.
    void seatT1()
    {
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
        t->tapTable(0);
        QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
        QCOMPARE(t->actionLabel(), QStringLiteral("Pesan untuk T1"));
        for (int i = 0; i < 3; ++i)
            t->cart()->performAddToCart(matcha());
        t->requestCheckout();
        QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), 1);
        QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(0)));
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
    }
    // T1 seated, then opened: its order read and shown.
    void openT1Order()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->tables()->hasOrder());
        QTRY_VERIFY(!t->catalog()->isLoading());
    }
    // T1's order shown, the server's key memory off, the till's deadline at 1 s and its due look
    // `resendAfterMs` after a send (the shipped wait unless named): the path of T1's payment.
    QString openT1OrderHeld(int resendAfterMs = Timing().resendAfter)
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return {};
        server.setKeyMemory(false);
        timing().request = 1000;
        timing().resendAfter = resendAfterMs;
        return shownOrderPath() + "/pay";
    }
    // The table's sheet opened and its read of the shift's sales done, Rp 50.000 handed over and
    // paid; false when the read did not end.
    bool payFiftyThousand()
    {
        t->showTableCheckoutSheet();
        if (!waitClientIdle())
            return false;
        t->tablePayment()->typeAmount("50000");
        t->tablePayment()->pay();
        return true;
    }
    // A terminal of `user` on this server and shift, opened.
    std::unique_ptr<PosTerminalScreen> terminalOf(const QJsonObject &user)
    {
        return openTerminal(server, token, {.shiftId = shiftId, .user = user, .storedBranch = false});
    }
    // What the view gives the cashier's terminal on this shift (no stored branch), before it opens.
    Opening cashierOpening() const { return {.shiftId = shiftId, .user = kUser, .storedBranch = false}; }
    // "Kirim Ulang" on the payment held after a read found nothing: the same body with the same
    // key as `first`, and its receipt.
    void resendHeldPayment(const QString &path, const RecordedRequest &first)
    {
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->tablePayment()->write()->resend();
        QVERIFY(success.wait(testwait::ms()));
        const auto sent = server.requests("POST", path);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().header("Idempotency-Key"), first.header("Idempotency-Key"));
        QCOMPARE(sent.last().json, first.json);
    }
    // The path of the order shown.
    QString shownOrderPath() const { return "/pos/table-order/" + json::text(t->tables()->order()->value("id")); }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        const OpenShift open = freshShift(server, 1);
        QVERIFY(open.ok());
        token = open.token;
        shiftId = open.shiftId;
        // Every read counts as late here unless a test waits for the due read itself.
        timing().resendAfter = 0;
        server.clearRequests();
        t.reset();
        store.reset();
        store = std::make_unique<TestStore>();
        t = terminalOf(kUser);
        QTRY_VERIFY(!t->catalog()->isLoading());
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
    }
    void cleanup()
    {
        snacks.reset();
        t.reset();
        store.reset();
        Clock::setFixed({});
    }

    void road()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(LocalStore::instance().getInt("active_resto_mode_" + QString::number(shiftId)), 1);
        QVERIFY(snackTexts(*snacks).contains("Berhasil beralih ke Mode Resto"));
        QVERIFY(snackTexts(*snacks).contains("Pesanan meja berhasil disimpan."));
        const QJsonObject placed = server.requests("POST", "/pos/place-table-order").first().json.toObject();
        QCOMPARE(placed.value("table_id").toInteger(), 1);
        QCOMPARE(placed.value("notes").toString(), QStringLiteral("Pesanan T1"));
        QVERIFY(placed.value("customer_name_manual").isNull());
        const QJsonObject line = placed.value("items").toArray().first().toObject();
        QCOMPARE(line.value("qty").toInteger(), 3);
        QCOMPARE(line.value("tax_amount").toDouble(), 3300.0);
        QVERIFY(!server.requests("POST", "/pos/place-table-order").first().header("Idempotency-Key").isEmpty());
        QCOMPARE(t->cart()->lineCount(), 0);

        // The occupied table opens its page.
        t->tapTable(0);
        QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
        QTRY_VERIFY(t->tables()->hasOrder());
        QTRY_VERIFY(!t->catalog()->isLoading());
        QCOMPARE(t->tables()->orderLines().size(), 1);
        QCOMPARE(t->actionLabel(), QStringLiteral("Tambah Menu Ke Meja"));

        // Only drinks: nothing for the kitchen, the bar gets its ticket.
        QCOMPARE(t->sendToKitchen(), QString());
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Tidak ada pesanan makanan untuk Dapur."));
        QList<receipt::ReceiptLine> lines;
        for (const CartItem &c : pos::convertDetailsToCartItems(t->tables()->orderLines()))
            lines.append(c.toReceiptLine());
        const QString expected = receipt::buildPlainTextBaristaStruk(*t->tables()->order(), kUser, lines,
                                                                     {QString(), QStringLiteral("T1")});
        QSignalSpy printed(t.get(), &PosTerminalScreen::printRequested);
        QCOMPARE(t->sendToBarista(), expected);
        QCOMPARE(printed.size(), 1);
        QVERIFY(expected.contains("Matcha Latte"));
        FakePrinter printer;
        QVERIFY(printer.start());
        LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());
        PrintWorkflowSheet sheet;
        sheet.setScanDelayMs(0);
        sheet.setText(printed.first().at(0).toString());
        sheet.open();
        QCoro::waitFor(sheet.loadPrinterAndScanTask());
        QCoro::waitFor(sheet.runPrintTask());
        QVERIFY(printer.waitForJobs(1));
        QStringList ticket = expected.split('\n');
        ticket.removeLast();
        QCOMPARE(decodeEscPos(printer.lastJob()).lines(), ticket);

        // Split two of the three.
        const QString orderId = json::text(t->tables()->order()->value("id"));
        const QString splitPath = "/pos/table-order/" + orderId + "/split";
        t->showSplitBillSheet();
        t->splitBill()->toggleLine(0, true);
        t->splitBill()->minus(0);
        QCOMPARE(t->splitBill()->view().value("totalText").toString(), QStringLiteral("Rp 22.200"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->splitBill()->submit();
        QVERIFY(success.wait(testwait::ms()));
        QVERIFY(waitClientIdle(splitPath));
        const auto splits = server.requests("POST", splitPath);
        QCOMPARE(splits.size(), 1);
        QVERIFY(!splits.first().header("Idempotency-Key").isEmpty());
        const QJsonObject split = splits.last().json.toObject();
        QCOMPARE(split.value("items").toArray().first().toObject().value("qty").toDouble(), 2.0);
        QCOMPARE(split.value("payment").toObject().value("amount_paid").toDouble(), 22200.0);
        QVERIFY(!t->splitBill()->view().value("open").toBool());
        // The sheet giving way to the receipt offers nothing to press.
        QVERIFY(!t->splitBill()->view().value("editable").toBool());
        QCOMPARE(t->successData().value("grand_total").toDouble(), 22200.0);
        QCOMPARE(t->successData().value("table_name").toString(), QStringLiteral("T1"));
        // The order reloads with what is left.
        QTRY_COMPARE(json::number(t->tables()->orderLines().first().toObject().value("qty")), 1.0);
        t->closeSuccessDialog();
        QCOMPARE(t->tables()->view(), QStringLiteral("detail"));

        // The rest is paid whole.
        t->showTableCheckoutSheet();
        QCOMPARE(t->tablePayment()->view().value("amountText").toString(), QStringLiteral("11100"));
        QCOMPARE(t->customer()->customerType(), QStringLiteral("walkin"));
        t->tablePayment()->pay();
        QVERIFY(success.wait(testwait::ms()));
        const QJsonObject pay = server.requests("POST", "/pos/table-order/" + orderId + "/pay").first().json.toObject();
        QCOMPARE(pay.value("payment").toObject().value("amount_paid").toDouble(), 11100.0);
        QVERIFY(pay.value("payment").toObject().value("contact_id").isNull());
        QCOMPARE(pay.value("payment").toObject().value("notes").toString(), QStringLiteral("Transaksi POS Kasir Mobile"));
        QVERIFY(!t->tablePayment()->view().value("open").toBool());
        const int tableLoads = server.count("GET", "/pos/tables");
        t->closeSuccessDialog();
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
        QTRY_COMPARE(server.count("GET", "/pos/tables"), tableLoads + 1);
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
        // Both payments count for the day and the shift.
        QCOMPARE(server.takenOrders().size(), 2);
        const QJsonArray shiftOrders = server.demoShifts().last().toObject().value("orders").toArray();
        QCOMPARE(shiftOrders.size(), 2);
    }

    void addItemsReloads()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        t->addMoreToTable();
        QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
        t->cart()->performAddToCart(croissant(), std::nullopt, {}, QStringLiteral("hangatkan"));
        t->requestCheckout();
        QTRY_COMPARE(t->tables()->orderLines().size(), 2);
        QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
        // The line's notes stay in the cart: a table-order line carries none.
        const QJsonObject added = server.requests("POST", "/pos/table-order/501/add-items").first().json.toObject();
        QVERIFY(!added.value("items").toArray().first().toObject().contains("notes"));
        QVERIFY(snackTexts(*snacks).contains("Menu berhasil ditambahkan ke pesanan."));
        QVERIFY(!t->sendToKitchen().isEmpty());
    }

    // The last split part frees the table: the page goes back to the tables once the part's
    // receipt is closed, whether the table's read comes before that or after.
    void lastSplitPartFreesTheTable_data()
    {
        QTest::addColumn<bool>("readLate");
        QTest::newRow("read before the receipt closes") << false;
        QTest::newRow("read after") << true;
    }
    void lastSplitPartFreesTheTable()
    {
        QFETCH(bool, readLate);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        const QString readPath = "/pos/table-order/" + json::text(t->tables()->selected()->value("id"));
        if (readLate)
            server.on("GET", readPath, FakeResponse::json(200, QJsonObject{{"status", true}, {"data", QJsonObject{}}}).delayed(500));
        t->showSplitBillSheet();
        for (int i = 0; i < t->tables()->orderLines().size(); ++i)
            t->splitBill()->toggleLine(i, true);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        const int reads = server.count("GET", readPath);
        t->splitBill()->submit();
        QVERIFY(success.wait(testwait::ms()));
        if (!readLate)
            QTRY_VERIFY(!t->tables()->hasOrder() && !t->catalog()->isLoading());
        QCOMPARE(t->tables()->view(), QStringLiteral("detail")); // the receipt is still open
        t->closeSuccessDialog();
        if (readLate) {
            QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
            QTRY_COMPARE(server.count("GET", readPath), reads + 1);
        }
        QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
    }

    void cancelFreesTheTable()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        QSignalSpy asked(t.get(), &PosTerminalScreen::cancelConfirmRequested);
        t->askCancelTableOrder();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(server.count("POST", "/pos/table-order/501/cancel"), 0);
        t->confirmCancelTableOrder();
        QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
        QVERIFY(snackTexts(*snacks).contains("Pesanan meja berhasil dibatalkan."));
    }

    void switchGuards()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        // Leaving Resto with an occupied table is refused and names it.
        QSignalSpy cannot(t.get(), &PosTerminalScreen::cannotSwitchModeDialogRequested);
        t->changePosMode(0);
        QCOMPARE(cannot.size(), 1);
        QCOMPARE(cannot.first().at(0).toStringList(), QStringList{"T1"});
        QCOMPARE(t->currentRestoMode(), 1);

        // A cart in Walk-in blocks a move to Retail; the same mode again is fine.
        t->tapTable(1);
        t->cart()->performAddToCart(croissant());
        t->cart()->performAddToCart(matcha());
        QSignalSpy cartFull(t.get(), &PosTerminalScreen::cartNotEmptyDialogRequested);
        t->changePosMode(2);
        QCOMPARE(cartFull.size(), 1);
        QCOMPARE(cartFull.first().at(0).toInt(), 2);
        t->changePosMode(1);
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Berhasil beralih ke Mode Resto"));

        // A store that cannot be written keeps the mode.
        t->cart()->clear();
        LocalStore broken(QStringLiteral("/proc/velko-no-such-dir/settings.db"));
        LocalStore::setInstance(&broken);
        cannot.clear();
        t->changePosMode(1);
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Gagal mengubah mode POS. Coba lagi."));
        LocalStore::setInstance(&**store);
    }

    void writeRefusedAfterStoreFailureKeepsMode()
    {
        LocalStore broken(QStringLiteral("/proc/velko-no-such-dir/settings.db"));
        LocalStore::setInstance(&broken);
        t->changePosMode(2);
        LocalStore::setInstance(&**store);
        QCOMPARE(t->currentRestoMode(), 0);
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Gagal mengubah mode POS. Coba lagi."));
        QVERIFY(!t->catalog()->isLoading());
    }

    void payAnswer201IsARefusal()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.on("POST", "/pos/table-order/501/pay",
                  FakeResponse::json(201, QJsonObject{{"status", true}, {"message", "Dibuat ulang"}}));
        t->showTableCheckoutSheet();
        t->tablePayment()->pay();
        QTRY_COMPARE(t->tablePayment()->view().value("error").toString(), QStringLiteral("Dibuat ulang"));
        QVERIFY(t->tablePayment()->view().value("open").toBool());
        QVERIFY(!t->tablePayment()->view().value("processing").toBool());
        QVERIFY(!t->successOpen());
    }

    // A payment on its way keeps its sheet: closing it is refused until the answer came.
    void thePaySheetStaysWhileSending()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        t->showTableCheckoutSheet();
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        TablePayment *pay = t->tablePayment();
        t->tablePayment()->pay();
        // From the press to the receipt the button is never offered, nor without its spinner.
        const Witness offered(pay, {"view"}, [pay] {
            return pay->view().value("canPay").toBool() || !pay->view().value("processing").toBool();
        });
        QVERIFY(t->tableBusy());
        QVERIFY(!t->tablePayment()->close());
        QVERIFY(t->tablePayment()->isOpen());
        QVERIFY(success.wait(testwait::ms()));
        QVERIFY(!t->tablePayment()->isOpen());
        QVERIFY(!offered.seen());
        t->closeSuccessDialog();
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
    }

    void memberPreselection_data()
    {
        QTest::addColumn<QJsonValue>("contactId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("member");
        QTest::newRow("number") << QJsonValue(2) << "member" << 1;
        QTest::newRow("text") << QJsonValue("1") << "member" << 0;
        QTest::newRow("unknown") << QJsonValue(9) << "member" << -1;
        QTest::newRow("none") << QJsonValue() << "walkin" << -1;
    }
    void memberPreselection()
    {
        QFETCH(QJsonValue, contactId);
        QFETCH(QString, type);
        QFETCH(int, member);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
        server.on("GET", "/pos/table-order/2",
                  FakeResponse::ok(QJsonObject{{"invoice", QJsonObject{{"id", 77}, {"grand_total", "50000"},
                                                                       {"contact_id", contactId}}},
                                               {"details", QJsonArray()}}));
        // T2 shows as occupied for this case.
        QJsonArray tables = t->tables()->list();
        server.on("GET", "/pos/tables", FakeResponse::ok(QJsonObject{{"tables", QJsonArray{
                      QJsonObject{{"id", 2}, {"name", "T2"}, {"is_occupied", true}}}}}));
        t->fetchTables();
        QTRY_COMPARE(t->tables()->list().size(), 1);
        t->tapTable(0);
        QTRY_VERIFY(t->tables()->hasOrder());
        t->showTableCheckoutSheet();
        QCOMPARE(t->customer()->customerType(), type);
        QCOMPARE(t->customer()->selectedMemberIndex(), member);
        // Kasbon needs a chosen member.
        t->tablePayment()->chooseMethod("kasbon");
        QCOMPARE(t->tablePayment()->view().value("amountText").toString(), QStringLiteral("50000"));
        t->tablePayment()->pay();
        if (member < 0) {
            QCOMPARE(t->tablePayment()->view().value("error").toString(),
                     QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
            QCOMPARE(server.count("POST", "/pos/table-order/77/pay"), 0);
        } else {
            QTRY_COMPARE(server.count("POST", "/pos/table-order/77/pay"), 1);
            const QJsonObject body = server.requests("POST", "/pos/table-order/77/pay").first().json.toObject();
            QCOMPARE(body.value("payment").toObject().value("contact_id").toInteger(), member + 1);
        }
    }

    // The split sheet cannot be closed while its request runs; the terminal gone meanwhile gives
    // the request up (its attempt is kept, see tst_tablewrite). A part the server took shows its
    // receipt and reloads the order; a refusal stays in the sheet.
    void splitHeldWhileSending_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("terminalGone");
        QTest::addColumn<bool>("paid");
        const FakeResponse took = FakeResponse::ok(QJsonObject{{"id", 900}, {"invoice_number", "INV/S/900"}}, "Split berhasil");
        const FakeResponse refused = FakeResponse::fail(422, "Jumlah split melebihi pesanan");
        QTest::newRow("paid") << took.delayed(300) << false << true;
        QTest::newRow("refused") << refused.delayed(300) << false << false;
        QTest::newRow("terminal gone, paid") << took.delayed(300) << true << true;
        QTest::newRow("terminal gone, refused") << refused.delayed(300) << true << false;
    }
    void splitHeldWhileSending()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, terminalGone);
        QFETCH(bool, paid);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        const QString orderPath = shownOrderPath();
        server.on("POST", orderPath + "/split", answer);
        t->showSplitBillSheet();
        t->splitBill()->toggleLine(0, true);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        const QString reload = QStringLiteral("/pos/table-order/1"); // the order of table 1
        const int loads = server.count("GET", reload);
        t->splitBill()->submit();
        QTRY_COMPARE(server.count("POST", orderPath + "/split"), 1);
        if (terminalGone) {
            snacks.reset();
            t.reset();
            QVERIFY(waitClientIdle());
            return;
        }
        QVERIFY(!t->splitBill()->close());
        QVERIFY(t->splitBill()->view().value("open").toBool());
        SplitBill *split = t->splitBill();
        const Witness offered(split, {"view"}, [split] { return split->view().value("canSubmit").toBool(); });
        QTRY_VERIFY(success.size() > 0 || !t->splitBill()->view().value("error").toString().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(success.size() > 0, paid);
        // Paid, the button keeps its spinner as the sheet goes; refused, it is offered again.
        QCOMPARE(t->splitBill()->view().value("submitting").toBool(), paid);
        QCOMPARE(offered.seen(), !paid);
        QCOMPARE(t->splitBill()->view().value("open").toBool(), !paid);
        if (paid) {
            QVERIFY(t->successOpen());
            QTRY_COMPARE(server.count("GET", reload), loads + 1);
        } else {
            QVERIFY(!t->successOpen());
            QCOMPARE(t->splitBill()->view().value("error").toString(), QStringLiteral("Jumlah split melebihi pesanan"));
            QCOMPARE(server.count("GET", reload), loads);
            // Closed and opened again, the sheet starts clean.
            QVERIFY(t->splitBill()->close());
            t->showSplitBillSheet();
            QCOMPARE(t->splitBill()->view().value("error").toString(), QString());
        }
    }

    // A member's table paid by kasbon is a debt in the server's ledger: the kasbon screen's list
    // shows it at its next load.
    void kasbonPaymentBecomesADebt()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        t->showTableCheckoutSheet();
        t->tablePayment()->chooseCustomer(QStringLiteral("member"));
        t->tablePayment()->chooseMember(0);
        t->tablePayment()->chooseMethod(QStringLiteral("kasbon"));
        QCOMPARE(t->tablePayment()->view().value("method").toString(), QStringLiteral("kasbon"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->tablePayment()->pay();
        QVERIFY(success.wait(testwait::ms()));
        const QJsonObject pay = server.requests("POST", "/pos/table-order/501/pay").first().json.toObject();
        QCOMPARE(pay.value("payment").toObject().value("payment_method").toString(), QStringLiteral("kasbon"));
        QCOMPARE(pay.value("payment").toObject().value("contact_id").toInteger(), 1);

        FakeKasbonLedger *ledger = FakeKasbonLedger::of(server);
        QVERIFY(ledger);
        const QJsonObject debt = ledger->debts().first().toObject();
        QCOMPARE(debt.value("customer_name").toString(), QStringLiteral("Budi Santoso"));
        QCOMPARE(json::number(debt.value("amount")), 33300.0);
        QCOMPARE(debt.value("status").toString(), QStringLiteral("unpaid"));

        const KasbonList list = QCoro::waitFor(
            kasbon::fetchNotes(server.apiBase(), QString(), QStringLiteral("all"), token, kUser));
        QCOMPARE(list.source, KasbonList::Source::Server);
        const auto budi = std::find_if(list.records.begin(), list.records.end(), [](const QJsonValue &v) {
            return v.toObject().value("customer_name").toString() == QLatin1String("Budi Santoso");
        });
        QVERIFY(budi != list.records.end());
        QCOMPARE(json::number((*budi).toObject().value("remaining_amount")), 33300.0);
    }

    // The table's sheet after a new member's registration was lost among look-alikes: the member
    // chosen before goes, "Bayar & Selesai" waits for the cashier's pick (pressed, it sends
    // nothing and says why), and the pick pays for that member. On a server that keeps no key.
    void lostRegistrationsLookAlikesHoldThePayment()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        server.twinDuringWork("POST", "/contacts");
        server.dropAnswersAfterWork("POST", "/contacts");
        t->showTableCheckoutSheet();
        QVERIFY(waitClientIdle());
        TablePayment *pay = t->tablePayment();
        pay->chooseCustomer(QStringLiteral("member"));
        pay->chooseMember(1);
        pay->typeAmount("50000");
        QVERIFY(pay->view().value("canPay").toBool());
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QCOMPARE(t->customer()->memberLabels().size(), 4);

        const QString pick = pay->view().value("memberPickText").toString();
        QVERIFY2(pick.startsWith("Pilih member yang benar"), qPrintable(pick));
        QCOMPARE(pay->view().value("memberIndex").toInt(), -1);
        QVERIFY(!pay->view().value("canPay").toBool());
        pay->pay();
        QCOMPARE(pay->view().value("error").toString(), pick);
        pay->chooseCustomer(QStringLiteral("walkin"));
        pay->chooseCustomer(QStringLiteral("member"));
        QCOMPARE(pay->view().value("memberIndex").toInt(), -1);
        QVERIFY(waitClientIdle());
        const QString path = shownOrderPath() + "/pay";
        QCOMPARE(server.count("POST", path), 0);

        const qsizetype picked = t->customer()->memberLabels().lastIndexOf("Dewi Lestari (0811)");
        QVERIFY(picked >= 2);
        pay->chooseMember(int(picked));
        QVERIFY(pay->view().value("canPay").toBool());
        QCOMPARE(t->customer()->selectedMemberIndex(), int(picked));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        pay->pay();
        QVERIFY(success.wait(testwait::ms()));
        const QJsonObject body = server.requests("POST", path).first().json.toObject();
        QCOMPARE(body.value("payment").toObject().value("contact_id"),
                 t->customer()->contacts().at(picked).toObject().value("id"));
    }

    void failedLoadNeverShowsAnotherTablesOrder()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        t->restoBack();
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
        server.on("GET", "/pos/table-order/2", FakeResponse::fail(500, "Server sibuk"));
        server.on("GET", "/pos/tables", FakeResponse::ok(QJsonObject{{"tables", QJsonArray{
                      QJsonObject{{"id", 1}, {"name", "T1"}, {"is_occupied", true}},
                      QJsonObject{{"id", 2}, {"name", "T2"}, {"is_occupied", true}}}}}));
        t->fetchTables();
        QTRY_COMPARE(t->tables()->list().size(), 2);
        QTRY_VERIFY(!t->tables()->isLoading());
        t->tapTable(1);
        QTRY_COMPARE(snackTexts(*snacks).last(), QStringLiteral("Server sibuk"));
        QVERIFY(!t->tables()->hasOrder());
        QCOMPARE(t->tables()->orderLines().size(), 0);
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T2"));
    }

    // A table page says "Tidak ada transaksi aktif." only for a read that answered with no order;
    // a read that failed says the table is unknown, whatever was shown before, until read again.
    void aFailedReadIsNeverAnEmptyTable_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::newRow("answered, no order")
            << FakeResponse::ok(QJsonObject{{"invoice", QJsonValue()}, {"details", QJsonArray()}}) << "none" << "";
        QTest::newRow("answered, nothing at all") << FakeResponse::ok(QJsonObject{}) << "none" << "";
        QTest::newRow("refused") << FakeResponse::fail(500, "Server sibuk") << "failed" << "Server sibuk";
        QTest::newRow("refused without message") << FakeResponse::json(200, QJsonObject{{"status", false}}) << "failed"
                                                 << "Gagal mengambil pesanan meja";
        QTest::newRow("not JSON") << FakeResponse::html(200) << "failed"
                                  << "Gagal terhubung ke server untuk mengambil pesanan meja";
        QTest::newRow("invoice of another shape") << FakeResponse::ok(QJsonObject{{"invoice", "x"}}) << "failed"
                                                  << "Gagal terhubung ke server untuk mengambil pesanan meja";
    }
    void aFailedReadIsNeverAnEmptyTable()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, state);
        QFETCH(QString, error);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t->tables()->orderState(), QString());
        const QString path = shownOrderPath();
        // The shown order read again, as after a part: the answer decides what the page says.
        server.on("GET", "/pos/table-order/1", answer);
        t->fetchTableOrder(1);
        QTRY_VERIFY(!t->catalog()->isLoading());
        QVERIFY(!t->tables()->hasOrder());
        QCOMPARE(t->tables()->orderState(), state);
        QCOMPARE(t->tables()->orderReadError(), error);
        const QString failedText = QStringLiteral("Pesanan T1 tidak dapat dibaca, jadi belum diketahui apakah masih ada "
                                                  "tagihan yang terbuka.");
        QCOMPARE(t->tables()->orderAbsentText(), state == "none" ? QStringLiteral("Tidak ada transaksi aktif.") : failedText);
        // Nothing of an order unknown can be paid, split or cancelled from the page.
        const int posts = server.requests().size();
        t->showTableCheckoutSheet();
        t->showSplitBillSheet();
        t->askCancelTableOrder();
        QVERIFY(!t->tablePayment()->isOpen());
        QCOMPARE(server.requests().size(), posts);
        if (state == "none")
            return;
        // "Baca Ulang" with the server answering again shows the order that stands.
        server.off("GET", "/pos/table-order/1");
        t->readTableOrderAgain();
        QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading());
        QCOMPARE(t->tables()->orderState(), QString());
        QCOMPARE(shownOrderPath(), path);
    }

    // A table chosen is unread until its read answers: never shown as empty meanwhile.
    void aTableChosenIsUnreadUntilItsReadAnswers()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        server.on("GET", "/pos/table-order/1", FakeResponse::fail(503, "Pemeliharaan"));
        t->tapTable(0);
        QCOMPARE(t->tables()->orderState(), QStringLiteral("unread"));
        QCOMPARE(t->tables()->orderAbsentText(), QStringLiteral("Pesanan T1 belum terbaca."));
        QTRY_COMPARE(t->tables()->orderState(), QStringLiteral("failed"));
        QCOMPARE(t->tables()->orderReadError(), QStringLiteral("Pemeliharaan"));
    }

    void tableListFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QString unreadable = QStringLiteral("Jawaban server tidak dapat dibaca.");
        QTest::newRow("refusal") << FakeResponse::fail(403, "Akses ditolak") << "Akses ditolak" << "Akses ditolak";
        QTest::newRow("refusal without message") << FakeResponse::json(200, QJsonObject{{"status", false}})
                                                 << "Gagal mengambil daftar meja" << "Server menolak permintaan ini.";
        QTest::newRow("500") << FakeResponse::json(500, QJsonObject{{"status", false}}) << "Gagal mengambil daftar meja"
                             << "Server menjawab dengan galat (HTTP 500).";
        QTest::newRow("html") << FakeResponse::html(200) << "Gagal terhubung ke server untuk mengambil daftar meja"
                              << unreadable;
        QTest::newRow("dropped") << FakeResponse::dropped() << "Gagal terhubung ke server untuk mengambil daftar meja"
                                 << "Server tidak dapat dihubungi.";
        QTest::newRow("tables not a list")
            << FakeResponse::ok(QJsonObject{{"tables", "x"}}) << "Gagal terhubung ke server untuk mengambil daftar meja"
            << unreadable;
    }
    // A failed read of the list is never "no tables": the tables read before stay, said to be
    // that; with none read yet the grid knows none, and a read again answers.
    void tableListFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
        QCOMPARE(t->tables()->listReadNote(), QString());
        server.on("GET", "/pos/tables", answer);
        t->fetchTables();
        QTRY_COMPARE(snackTexts(*snacks).last(), message);
        QTRY_VERIFY(!t->tables()->isLoading());
        QCOMPARE(t->tables()->list().size(), 4);
        QCOMPARE(t->tables()->listError(), reason);
        QVERIFY2(t->tables()->listReadNote().startsWith("Daftar meja tidak dapat dimuat ulang: " + reason
                                                         + " Ditampilkan daftar terakhir yang terbaca pukul "),
                 qPrintable(t->tables()->listReadNote()));

        // A terminal opened on the failing read.
        t = terminalOf(kUser);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->listError(), reason);
        QTRY_VERIFY(!t->tables()->isLoading());
        QVERIFY(!t->tables()->listAnswered());
        QVERIFY(t->tables()->list().isEmpty());
        server.on("GET", "/pos/tables", FakeResponse::ok(QJsonObject{{"tables", QJsonArray{QJsonObject{{"id", 9}, {"name", "VIP"}}}}}));
        t->fetchTables();
        QTRY_COMPARE(t->tables()->list().size(), 1);
        QVERIFY(t->tables()->listAnswered());
        QCOMPARE(t->tables()->listError(), QString());
    }

    // A 200 answer without tables is an empty grid, not a connection error.
    void tableListAnswers_data()
    {
        QTest::addColumn<QJsonValue>("tables");
        QTest::addColumn<int>("count");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("empty") << QJsonValue(QJsonArray()) << 0;
        QTest::newRow("one") << QJsonValue(QJsonArray{QJsonObject{{"id", 9}, {"name", "VIP"}}}) << 1;
    }
    void tableListAnswers()
    {
        QFETCH(QJsonValue, tables);
        QFETCH(int, count);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
        QJsonObject data;
        if (!tables.isUndefined())
            data.insert("tables", tables);
        server.on("GET", "/pos/tables", FakeResponse::ok(data));
        snacks->clear();
        t->fetchTables();
        QTRY_COMPARE(t->tables()->list().size(), count);
        QTRY_VERIFY(!t->tables()->isLoading());
        QVERIFY(waitClientIdle("/pos/tables"));
        for (const QString &text : snackTexts(*snacks))
            QVERIFY2(!text.startsWith("Gagal"), qPrintable(text));
    }

    // Every table write against a server that ignores "Idempotency-Key", its answer lost after
    // the work (dropped, or too late): the server holds one record, the window shows the
    // outcome as unknown, reads the table's order, and shows what it found; nothing is sent
    // twice.
    void lostAnswerIsReadBack_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("late");
        QTest::addColumn<int>("status"); // an error page after the work (a 5xx is no refusal); 0: none
        for (const char *road : {"place", "add", "cancel", "pay", "split"}) {
            QTest::addRow("%s, dropped", road) << QString::fromLatin1(road) << false << 0;
            QTest::addRow("%s, late", road) << QString::fromLatin1(road) << true << 0;
        }
        QTest::addRow("place, 500 after the work") << QStringLiteral("place") << false << 500;
        QTest::addRow("pay, 502 after the work") << QStringLiteral("pay") << false << 502;
        QTest::addRow("split, 504 after the work") << QStringLiteral("split") << false << 504;
    }
    void lostAnswerIsReadBack()
    {
        QFETCH(QString, road);
        QFETCH(bool, late);
        QFETCH(int, status);
        TableWrite *w = nullptr;
        QString path;
        if (road == QLatin1String("place")) {
            t->changePosMode(1);
            QTRY_COMPARE(t->tables()->list().size(), 4);
            t->tapTable(0);
            for (int i = 0; i < 3; ++i)
                t->cart()->performAddToCart(matcha());
            w = t->tableRoads()->placeOrder();
            path = QStringLiteral("/pos/place-table-order");
        } else {
            openT1Order();
            if (QTest::currentTestFailed())
                return;
            const QString order = shownOrderPath();
            if (road == QLatin1String("add")) {
                t->addMoreToTable();
                t->cart()->performAddToCart(croissant());
                w = t->tableRoads()->addItems();
                path = order + "/add-items";
            } else if (road == QLatin1String("cancel")) {
                w = t->tableRoads()->cancelOrder();
                path = order + "/cancel";
            } else if (road == QLatin1String("pay")) {
                t->showTableCheckoutSheet();
                w = t->tablePayment()->write();
                path = order + "/pay";
            } else {
                t->showSplitBillSheet();
                t->splitBill()->toggleLine(0, true);
                t->splitBill()->minus(0);
                w = t->splitBill()->write();
                path = order + "/split";
            }
        }
        server.setKeyMemory(false);
        timing().request = 1000;
        if (status)
            server.failAnswersAfterWork("POST", path, status);
        else if (late)
            server.answerLateAfterWork("POST", path, 2500);
        else
            server.dropAnswersAfterWork("POST", path);
        QVERIFY(waitClientIdle()); // the sheet's read of the shift's sales, before its write
        const int reads = server.count("GET", "/pos/table-order/1");
        QStringList notices;
        bool unknownShown = false;
        connect(w, &TableWrite::changed, this, [&] {
            if (t->unsettledTableWrite() == w) {
                unknownShown = true;
                notices.append(w->notice());
            }
        });
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        if (road == QLatin1String("place") || road == QLatin1String("add"))
            t->requestCheckout();
        else if (road == QLatin1String("cancel"))
            t->confirmCancelTableOrder();
        else if (road == QLatin1String("pay"))
            t->tablePayment()->pay();
        else
            t->splitBill()->submit();

        QTRY_VERIFY_WITH_TIMEOUT(unknownShown, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->idle() && !t->tableBusy(), 8000);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        QCOMPARE(server.handled("POST", path), 1);
        QVERIFY(server.count("GET", "/pos/table-order/1") > reads);
        QVERIFY(!notices.isEmpty());
        QVERIFY2(notices.first().contains(QStringLiteral("mungkin sudah tercatat")), qPrintable(notices.first()));
        QCOMPARE(t->unsettledTableWrite(), nullptr);

        // What the read found is shown.
        if (road == QLatin1String("place")) {
            QVERIFY(snackTexts(*snacks).contains("Pesanan meja berhasil disimpan."));
            QCOMPARE(t->cart()->lineCount(), 0);
            QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
            QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(0)));
        } else if (road == QLatin1String("add")) {
            QVERIFY(snackTexts(*snacks).contains("Menu berhasil ditambahkan ke pesanan."));
            QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
            QTRY_COMPARE(t->tables()->orderLines().size(), 2);
            QCOMPARE(t->cart()->lineCount(), 0);
        } else if (road == QLatin1String("cancel")) {
            QVERIFY(snackTexts(*snacks).contains("Pesanan meja berhasil dibatalkan."));
            QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
            QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
        } else if (road == QLatin1String("pay")) {
            // The receipt is the stored sale's, found as a lost sale is found: its own number.
            QCOMPARE(success.size(), 1);
            QVERIFY(!t->tablePayment()->isOpen());
            QCOMPARE(server.takenOrders().size(), 1);
            const QJsonObject stored = server.takenOrders().last().toObject();
            QCOMPARE(t->successData().value("invoice_no").toString(), stored.value("invoice_no").toString());
            QVERIFY(t->successData().value("invoice_no").toString() != QStringLiteral("INV/T/501"));
            QCOMPARE(t->successData().value("created_at").toString(), stored.value("created_at").toString());
            QCOMPARE(t->successData().value("grand_total").toDouble(), 33300.0);
            t->closeSuccessDialog();
            QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
            QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
        } else {
            QCOMPARE(success.size(), 1);
            QVERIFY(!t->splitBill()->isOpen());
            const QJsonObject stored = server.takenOrders().last().toObject();
            QCOMPARE(t->successData().value("invoice_no").toString(), stored.value("invoice_no").toString());
            QCOMPARE(t->successData().value("created_at").toString(), stored.value("created_at").toString());
            QCOMPARE(t->successData().value("grand_total").toDouble(), 22200.0);
            QCOMPARE(json::number(t->tables()->orderLines().first().toObject().value("qty")), 1.0);
            QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
        }
    }

    // A payment or part that a read showed done, but whose stored sale the look cannot name (the
    // sales cannot be read, or two look-alikes were stored since it went out): no receipt at all,
    // never one numbered after the table's order or "SPL-TEMP".
    void aLostPaymentWithoutItsSaleHasNoReceipt_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("lookAlike"); // else the sales cannot be read
        QTest::newRow("pay, unreadable") << false << false;
        QTest::newRow("split, unreadable") << true << false;
        QTest::newRow("pay, look-alike") << false << true;
    }
    void aLostPaymentWithoutItsSaleHasNoReceipt()
    {
        QFETCH(bool, split);
        QFETCH(bool, lookAlike);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        timing().request = 1000;
        const QString path = shownOrderPath() + (split ? "/split" : "/pay");
        server.dropAnswersAfterWork("POST", path, 1);
        if (lookAlike) {
            // The list shows the stored sale twice over (a server listing it under two ids).
            server.on("GET", "/shifts/*", FakeResponse::fail(404, "Tidak ditemukan"));
            server.on("GET", "/orders", [this](const RecordedRequest &) {
                QJsonArray rows;
                for (const QJsonValue &v : server.takenOrders()) {
                    QJsonObject o = v.toObject();
                    rows.append(o);
                    o.insert("id", o.value("id").toInteger() + 1000);
                    rows.append(o);
                }
                return FakeResponse::ok(QJsonObject{{"orders", rows}});
            });
            server.on("GET", "/orders/*", [this](const RecordedRequest &r) {
                QJsonObject o = server.takenOrders().last().toObject();
                o.insert("id", r.path.section('/', 2, 2).toLongLong());
                return FakeResponse::ok(o);
            });
        } else {
            server.on("GET", "/shifts/*", FakeResponse::fail(503, "Server sibuk"));
            server.on("GET", "/orders", FakeResponse::fail(503, "Server sibuk"));
        }
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        if (split) {
            t->showSplitBillSheet();
            t->splitBill()->toggleLine(0, true);
            t->splitBill()->minus(0);
            t->splitBill()->submit();
        } else {
            t->showTableCheckoutSheet();
            t->tablePayment()->pay();
        }
        QTRY_VERIFY_WITH_TIMEOUT(snackTexts(*snacks).join('|').contains("struknya tidak dapat dipastikan"), 8000);
        QVERIFY(!t->tableBusy());
        QCOMPARE(success.size(), 0);
        QVERIFY(!t->successOpen());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
    }

    // The answer lost before any work: the read shows nothing; only the cashier sends again, with
    // the same key and body; the sheet's values stay locked until then. Dropping the attempt
    // unlocks them, and the next payment is a new attempt with a new key.
    void notFoundSendsAgainOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("resend");
        QTest::newRow("sent again") << true;
        QTest::newRow("dropped") << false;
    }
    void notFoundSendsAgainOnlyWhenAsked()
    {
        QFETCH(bool, resend);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        const QString path = QStringLiteral("/pos/table-order/501/pay");
        int calls = 0;
        server.on("POST", path, [&calls](const RecordedRequest &) {
            return ++calls == 1 ? FakeResponse::dropped()
                                : FakeResponse::ok(QJsonObject{{"id", 501}, {"invoice_no", "INV/T/501"}, {"grand_total", 33300}});
        });
        TablePayment *pay = t->tablePayment();
        t->showTableCheckoutSheet();
        pay->typeAmount("50000");
        pay->pay();
        QTRY_COMPARE(pay->write()->stage(), TableWrite::Stage::NotFound);
        QCOMPARE(t->unsettledTableWrite(), pay->write());
        QVERIFY(pay->write()->notice().contains(QStringLiteral("tidak ditemukan")));
        QVERIFY(pay->write()->canResend());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        // Locked: the amount and the method stay as sent; pressing pay does nothing.
        pay->typeAmount("60000");
        pay->chooseMethod("qris");
        QCOMPARE(pay->view().value("amountText").toString(), QStringLiteral("50000"));
        QCOMPARE(pay->view().value("method").toString(), QStringLiteral("cash"));
        QVERIFY(!pay->view().value("canPay").toBool());
        pay->pay();
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);

        const auto first = server.requests("POST", path).first();
        if (resend) {
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            pay->write()->resend();
            QVERIFY(success.wait(testwait::ms()));
            const auto again = server.requests("POST", path);
            QCOMPARE(again.size(), 2);
            QCOMPARE(again.last().header("Idempotency-Key"), first.header("Idempotency-Key"));
            QCOMPARE(again.last().body, first.body);
            QVERIFY(pay->write()->idle());
        } else {
            // "Lepaskan": the sheet closes and nothing of the table is paid before it is read.
            const int reads = server.count("GET", "/pos/table-order/1");
            pay->write()->discard();
            QVERIFY(pay->write()->idle());
            QCOMPARE(t->unsettledTableWrite(), nullptr);
            QVERIFY(!pay->isOpen());
            QVERIFY(!t->tables()->hasOrder());
            pay->pay();
            t->showTableCheckoutSheet();
            QVERIFY(!pay->isOpen());
            QTRY_VERIFY(t->tables()->hasOrder());
            QCOMPARE(server.count("GET", "/pos/table-order/1"), reads + 1);
            QCOMPARE(server.count("POST", path), 1);
            // A new payment starts from that read.
            t->showTableCheckoutSheet();
            QVERIFY(pay->isOpen());
            QVERIFY(pay->view().value("canPay").toBool());
            pay->typeAmount("60000");
            QCOMPARE(pay->view().value("amountText").toString(), QStringLiteral("60000"));
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            pay->pay();
            QVERIFY(success.wait(testwait::ms()));
            const auto again = server.requests("POST", path);
            QCOMPARE(again.size(), 2);
            QVERIFY(again.last().header("Idempotency-Key") != first.header("Idempotency-Key"));
        }
    }

    // While the payment is on its way, and while its lost answer is being settled, the table is
    // held: back, the mode switch, the other tables, "Tambah Menu", the split and "Batalkan Semua
    // Pesanan" do nothing and nothing else goes out for the table. Then a read settles it.
    void aTableIsHeldWhileItsPaymentIsUnanswered()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        timing().request = 1000;
        const QString path = shownOrderPath() + "/pay";
        server.dropAnswersAfterWork("POST", path, 1);
        server.hangBeforeWork("GET", "/pos/table-order/1", 1); // the first read gets no answer either
        QSignalSpy confirm(t.get(), &PosTerminalScreen::cancelConfirmRequested);
        const auto triesEverything = [this] {
            t->restoBack();
            t->changePosMode(0);
            t->tapTable(1);
            t->addMoreToTable();
            t->showSplitBillSheet();
            t->askCancelTableOrder();
            t->confirmCancelTableOrder();
        };
        const auto stillHeld = [&] {
            QVERIFY(t->tableBusy());
            QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
            QCOMPARE(t->currentRestoMode(), 1);
            QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
            QVERIFY(!t->splitBill()->isOpen());
            QVERIFY(t->tablePayment()->isOpen());
            QVERIFY(!t->tablePayment()->close());
            QCOMPARE(confirm.size(), 0);
        };
        t->showTableCheckoutSheet();
        QVERIFY(waitClientIdle()); // the sheet's read of the shift's sales, before its write
        t->tablePayment()->pay();
        QVERIFY(t->tablePayment()->write()->sending());
        triesEverything();
        stillHeld();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(t->tablePayment()->write()->stage(), TableWrite::Stage::CheckFailed, 5000);
        triesEverything();
        stillHeld();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", shownOrderPath() + "/cancel"), 0);
        QCOMPARE(server.count("POST", path), 1);

        t->tablePayment()->write()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!t->tableBusy(), 5000);
        QCOMPARE(server.count("POST", path), 1);
        QVERIFY(!t->tablePayment()->isOpen());
        QVERIFY(t->successOpen()); // the stored sale's receipt
        QCOMPARE(t->successData().value("invoice_no"), server.takenOrders().last().toObject().value("invoice_no"));
        t->closeSuccessDialog();
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()->list()));
        t->changePosMode(0); // free again
        QTRY_COMPARE(t->currentRestoMode(), 0);
    }

    // The terminal closed while a payment's answer is missing, then opened again (a restarted
    // program, the same store): the payment comes back held, its table is read, and it is sent
    // again only when asked, with the same key and body; or, found done, it is over.
    void anUnsettledPaymentSurvivesTheTerminal_data()
    {
        QTest::addColumn<bool>("stored"); // the server did the payment before the answer was lost
        QTest::newRow("stored") << true;
        QTest::newRow("never stored") << false;
    }
    void anUnsettledPaymentSurvivesTheTerminal()
    {
        QFETCH(bool, stored);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        const QString path = shownOrderPath() + "/pay";
        const int reads = server.count("GET", "/pos/table-order/1");
        if (stored) {
            server.dropAnswersAfterWork("POST", path, 1);
            server.hangBeforeWork("GET", "/pos/table-order/1", 1);
        } else {
            server.hangBeforeWork("POST", path, 1);
        }
        t->showTableCheckoutSheet();
        t->tablePayment()->typeAmount("50000");
        t->tablePayment()->pay();
        QTRY_COMPARE(server.count("POST", path), 1);
        if (stored) // its read is on its way, unanswered
            QTRY_COMPARE(server.count("GET", "/pos/table-order/1"), reads + 1);
        // Closed while the payment (or its read) is unanswered.
        snacks.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        const RecordedRequest first = server.requests("POST", path).first();

        t = newTerminal(server, token, cashierOpening());
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy opened(t->tablePayment(), &TablePayment::openRequested);
        t->open();
        QVERIFY(t->tableBusy());
        QCOMPARE(opened.size(), 1);
        QVERIFY(t->tablePayment()->isOpen());
        QVERIFY(!t->tablePayment()->view().value("editable").toBool());
        QCOMPARE(t->tablePayment()->view().value("amountText").toString(), QStringLiteral("50000"));
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        if (stored) {
            // Found paid; its read before the send was cut short, so its one stored sale may be
            // one made elsewhere: offered for the receipt, never taken alone.
            TablePayment *pay = t->tablePayment();
            QTRY_VERIFY(pay->choosingReceipt());
            QVERIFY2(pay->receiptChoiceText().contains(QStringLiteral("tidak terbaca sebelum pembayaran dikirim")),
                     qPrintable(pay->receiptChoiceText()));
            QCOMPARE(pay->receiptChoices().size(), 1);
            QVERIFY(t->tableBusy());
            pay->chooseReceipt(0);
            QVERIFY(!t->tableBusy());
            QVERIFY(t->successOpen());
            QCOMPARE(t->successData().value("invoice_no"), server.takenOrders().last().toObject().value("invoice_no"));
            QVERIFY(!t->tablePayment()->isOpen());
            QVERIFY(waitClientIdle());
            QCOMPARE(server.count("POST", path), 1);
            QCOMPARE(server.takenOrders().size(), 1);
            return;
        }
        QTRY_COMPARE(t->tablePayment()->write()->stage(), TableWrite::Stage::NotFound);
        QVERIFY(t->tables()->hasOrder()); // what the read found is shown
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        resendHeldPayment(path, first);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.takenOrders().size(), 1);
        QVERIFY(!t->tableBusy());
    }

    // A table payment's sale shows how the server keeps a sale's fields: kept for the looks of
    // this server's lost sales (an employee number in "cashier_id" says nothing of the cashier;
    // "cashier"."id" and the method in capitals are as sent).
    void aPaymentAnswerShowsTheServersForms()
    {
        server.setFieldForms(FakeBusinessServer::AllFieldForms);
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showTableCheckoutSheet();
        t->tablePayment()->pay();
        QVERIFY(success.wait(testwait::ms()));
        // Read back as a look reads it; paid in full, it says nothing of the paid amount.
        QVERIFY(waitClientIdle());
        const pos::SaleEchoes echoes = pos::saleEchoesOf(server.apiBase() + u'/');
        QCOMPARE(echoes.toJson(), (QJsonObject{{"cashier_id", false}, {"cashier.id#2", true}, {"method#cash", true}}));
    }

    // A server that holds the payment past the till's deadline and does it afterwards (key memory
    // off): from its deadline on the window says it may be stored, then counts down; the due
    // read by itself finds the table paid. After an early read that showed the order open, that
    // is the cashier's to confirm; with no such read it settles alone. One payment, never two.
    void heldTablePaymentGivesOneRecord_data()
    {
        QTest::addColumn<bool>("earlyReadFails");
        QTest::newRow("early read shows it open: confirmed") << false;
        QTest::newRow("early read fails: settled by the due read") << true;
    }
    void heldTablePaymentGivesOneRecord()
    {
        QFETCH(bool, earlyReadFails);
        const QString path = openT1OrderHeld();
        if (QTest::currentTestFailed())
            return;
        server.holdThenWork("POST", path, 2000);
        TableWrite *write = t->tablePayment()->write();
        QVERIFY(payFiftyThousand());
        QTRY_COMPARE(server.count("POST", path), 1);
        const int reads = server.count("GET", "/pos/table-order/1");
        if (earlyReadFails)
            server.hangBeforeWork("GET", "/pos/table-order/1", 1);
        // From the deadline on, the window says the payment may be stored and reads the table.
        QTRY_COMPARE_WITH_TIMEOUT(t->unsettledTableWrite(), write, 3000);
        const auto storedThenDue = [&] {
            QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, 5000);
            pastTheResendWait();
        };
        if (earlyReadFails) {
            QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::CheckFailed, 5000);
            storedThenDue();
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Waiting, 5000);
            QVERIFY(write->notice().contains(QStringLiteral("pemeriksaan otomatis dalam")));
            QVERIFY(!write->canResend());
            write->checkAgain(); // at once: still open, still no verdict
            QTRY_COMPARE(server.count("GET", "/pos/table-order/1"), reads + 2);
            QTRY_COMPARE(write->stage(), TableWrite::Stage::Waiting);
            storedThenDue();
            QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Confirming, 8000);
            QVERIFY(t->tableBusy());
            write->confirmFound(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!t->tableBusy(), 8000);
        QVERIFY(t->successOpen());
        QCOMPARE(t->successData().value("invoice_no"), server.takenOrders().last().toObject().value("invoice_no"));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        QCOMPARE(server.handled("POST", path), 1);
    }

    // A payment whose outcome waits for its due read is set aside: the counter is free, its
    // table takes no other write meanwhile, and it comes back by itself when due; then it is
    // sent again with its key. One payment.
    void aSetAsideTablePaymentComesBackWhenDue()
    {
        const QString path = openT1OrderHeld();
        if (QTest::currentTestFailed())
            return;
        const QString cancelPath = shownOrderPath() + "/cancel";
        server.hangBeforeWork("POST", path, 1);
        QVERIFY(payFiftyThousand());
        TableWrite *write = t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Waiting, 5000);
        QVERIFY(write->canSetAside());
        write->setAside();
        QVERIFY(write->idle());
        QVERIFY(!t->tableBusy());
        QVERIFY(!t->tablePayment()->isOpen());
        QVERIFY(std::any_of(snacks->cbegin(), snacks->cend(), [](const QList<QVariant> &a) {
            return a.at(0).toString().startsWith(QStringLiteral("Pembayaran meja disisihkan."));
        }));
        const auto kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().setAside());
        // Its table takes no other write meanwhile.
        QTRY_VERIFY(t->tables()->hasOrder());
        t->askCancelTableOrder();
        t->confirmCancelTableOrder();
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", cancelPath), 0);
        QVERIFY(std::any_of(snacks->cbegin(), snacks->cend(), [](const QList<QVariant> &a) {
            return a.at(0).toString().startsWith(QStringLiteral("Meja ini masih punya transaksi yang belum pasti"));
        }));
        // Back when due, read: nothing, late enough; sent again with its key.
        QVERIFY(!t->tableBusy());
        pastTheResendWait();
        QTRY_VERIFY_WITH_TIMEOUT(t->tableBusy(), 8000);
        QVERIFY(t->tablePayment()->isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::NotFound, 5000);
        resendHeldPayment(path, server.requests("POST", path).first());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.handled("POST", path), 1);
        QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay")).isEmpty());
    }

    // T1's payment is stored late with its answer lost; its read at the deadline fails or shows
    // the order still open; the cashier sets it aside, and another table with the same lines is
    // paid the same way, answered to this till (or none is); maybe the program restarts. When
    // T1 comes back due and its read shows it paid, its receipt is T1's own stored sale, never
    // the next table's.
    void ownNextTableSaleIsNeverTheLostOnesReceipt_data()
    {
        QTest::addColumn<QString>("firstLook");
        QTest::addColumn<bool>("nextSale");
        QTest::addColumn<bool>("restart");
        for (const char *look : {"failed", "nothing"})
            for (const bool next : {true, false})
                for (const bool restart : {false, true})
                    QTest::addRow("%s, %s, %s", look, next ? "next identical payment" : "no next payment",
                                  restart ? "restart" : "same run")
                        << QString::fromLatin1(look) << next << restart;
    }
    void ownNextTableSaleIsNeverTheLostOnesReceipt()
    {
        QFETCH(QString, firstLook);
        QFETCH(bool, nextSale);
        QFETCH(bool, restart);
        const QString path = openT1OrderHeld();
        if (QTest::currentTestFailed())
            return;
        const QJsonValue t1Order = t->tables()->order()->value("id");
        server.holdThenWork("POST", path, 3000); // stored after the read at the deadline
        if (firstLook == "failed")
            server.hangBeforeWork("GET", "/pos/table-order/1", 1);
        t->showTableCheckoutSheet();
        QVERIFY(waitClientIdle());
        t->tablePayment()->pay();
        TableWrite *write = t->tablePayment()->write();
        QTRY_VERIFY_WITH_TIMEOUT(write->canSetAside(), 5000);
        QCOMPARE(write->stage(), firstLook == "failed" ? TableWrite::Stage::CheckFailed : TableWrite::Stage::Waiting);
        write->setAside();
        QVERIFY(!t->tablePayment()->isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 8000);
        const QString t1Invoice = server.takenOrders().first().toObject().value("invoice_no").toString();
        QString nextInvoice;
        if (nextSale) {
            // T2: the same three drinks, paid in full.
            t->restoBack();
            QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
            t->tapTable(1);
            QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
            for (int i = 0; i < 3; ++i)
                t->cart()->performAddToCart(matcha());
            t->requestCheckout();
            QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), 2);
            QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
            QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(1)));
            t->tapTable(1);
            QTRY_VERIFY(t->tables()->hasOrder());
            QTRY_VERIFY(!t->catalog()->isLoading());
            QVERIFY(t->tables()->order()->value("id") != t1Order);
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            t->showTableCheckoutSheet();
            QVERIFY(waitClientIdle());
            t->tablePayment()->pay();
            QVERIFY(success.wait(testwait::ms(5000)));
            nextInvoice = t->successData().value("invoice_no").toString();
            QCOMPARE(server.takenOrders().size(), 2);
            t->closeSuccessDialog();
        }
        QVERIFY(waitClientIdle());
        if (restart) {
            snacks.reset();
            t.reset();
            ResendGate::forgetRun();
            t = newTerminal(server, token, cashierOpening());
            snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
            t->open();
        }
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        write = t->tablePayment()->write();
        // Back when due: its read shows T1 paid (after "still open", the cashier confirms).
        pastTheResendWait();
        if (firstLook == "nothing") {
            QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Confirming, 15000);
            write->confirmFound(true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, 15000);
        QCOMPARE(t->successData().value("invoice_no").toString(), t1Invoice);
        QVERIFY(t->successData().value("invoice_no").toString() != nextInvoice);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        QCOMPARE(server.takenOrders().size(), nextSale ? 2 : 1);
    }

    // The payment never done; after a read found the order still open, another party pays the
    // table: that is never taken alone, on "Kirim Ulang" or on a restore after a restart.
    void lateTableTwinGivesAChoice_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("Kirim Ulang") << false;
        QTest::newRow("restore after a restart") << true;
    }
    void lateTableTwinGivesAChoice()
    {
        QFETCH(bool, restart);
        const QString path = openT1OrderHeld(300);
        if (QTest::currentTestFailed())
            return;
        server.hangBeforeWork("POST", path, 1);
        QVERIFY(payFiftyThousand());
        QTRY_COMPARE_WITH_TIMEOUT(t->tablePayment()->write()->stage(), TableWrite::Stage::NotFound, 5000);
        QVERIFY(waitClientIdle());
        if (restart) {
            snacks.reset();
            t.reset();
        }
        QVERIFY(server.repeatAsAnotherParty("POST", path) != 0); // paid elsewhere, while "not found"
        if (restart) {
            t = newTerminal(server, token, cashierOpening());
            snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
            t->open();
        } else {
            t->tablePayment()->write()->resend(); // looks first
        }
        TableWrite *write = t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Confirming, 5000);
        QVERIFY(write->notice().contains(QStringLiteral("bisa jadi itu transaksi ini yang tersimpan terlambat, atau transaksi lain")));
        QVERIFY(t->tableBusy());
        QVERIFY(!t->successOpen());
        if (restart) {
            write->confirmFound(true);
            QTRY_VERIFY_WITH_TIMEOUT(!t->tableBusy(), 5000);
        } else {
            write->confirmFound(false); // not this one: the read was late, so it may go out again
            QCOMPARE(write->stage(), TableWrite::Stage::NotFound);
            QVERIFY(write->canResend());
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
    }

    // A payment whose answer is lost and whose table cannot be read, then the program killed:
    // after the restart the shift does not close over it and names it; another cashier on this
    // till sees nothing of it and sends nothing; its own cashier settles it.
    void aLostPaymentStaysItsCashiers()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        TimingOverride shortRequests;
        shortRequests->request = 800;
        const QString path = shownOrderPath() + "/pay";
        server.hangBeforeWork("POST", path, 1);
        server.hangBeforeWork("GET", "/pos/table-order/1", 1);
        t->showTableCheckoutSheet();
        t->tablePayment()->typeAmount("50000");
        t->tablePayment()->pay();
        QTRY_COMPARE_WITH_TIMEOUT(t->tablePayment()->write()->stage(), TableWrite::Stage::CheckFailed, 8000);
        // Killed: nothing but the store's file is left.
        snacks.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        auto reopened = std::make_unique<LocalStore>((*store)->path());
        LocalStore::setInstance(reopened.get());
        const auto back = qScopeGuard([this] { LocalStore::setInstance(&**store); });

        ShiftManagementScreen page;
        page.setSession(new SessionContext({token, kUser, {}, std::nullopt, server.apiBase()}, &page));
        page.setActiveShift(QVariantMap{{"id", shiftId}, {"status", "open"}, {"branch_id", 1}});
        QSignalSpy refused(&page, &ShiftManagementScreen::closeBlockersChanged);
        page.setCloseCash(QStringLiteral("100000"));
        page.closeShift();
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(page.closeBlockers().size(), 1);
        const QString said = page.closeBlockers().first().toMap().value("title").toString();
        QVERIFY2(said.contains(QStringLiteral("Pembayaran meja, T1, Rp 33.300")), qPrintable(said));
        QVERIFY(page.closeBlockers().first().toMap().value("detail").toString().startsWith(QStringLiteral("Milik Anda · Ref. ")));
        QCOMPARE(server.count("POST", "/shifts/" + QString::number(shiftId) + "/close"), 0);

        // Another cashier signs in on this till: nothing of it is shown, read or sent.
        QJsonObject other = kUser;
        other.insert("id", 5);
        other.insert("name", "Dewi");
        const int reads = server.count("GET", "/pos/table-order/1");
        auto otherTerminal = terminalOf(other);
        QTRY_VERIFY(!otherTerminal->catalog()->isLoading());
        QVERIFY(!otherTerminal->tableBusy());
        QVERIFY(!otherTerminal->tablePayment()->isOpen());
        QCOMPARE(otherTerminal->unsettledTableWrite(), nullptr);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("GET", "/pos/table-order/1"), reads);
        QCOMPARE(server.count("POST", path), 1);
        QCOMPARE(PendingWrites(*reopened).ofShift(server.apiBase(), shiftId).size(), 1);
        otherTerminal.reset();

        // Its own cashier: held, read, not found, sent again with the same key; settled.
        const RecordedRequest first = server.requests("POST", path).first();
        t = terminalOf(kUser);
        QVERIFY(t->tableBusy());
        QTRY_COMPARE(t->tablePayment()->write()->stage(), TableWrite::Stage::NotFound);
        resendHeldPayment(path, first);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(PendingWrites(*reopened).ofShift(server.apiBase(), shiftId).isEmpty());
        page.closeShift();
        QTRY_COMPARE(server.count("POST", "/shifts/" + QString::number(shiftId) + "/close"), 1);
        t.reset();
    }

    // A refusal is definite: the payment sent again, corrected or not, is a new attempt.
    void refusalNeverKeepsTheKey()
    {
        openT1Order();
        if (QTest::currentTestFailed())
            return;
        const QString path = QStringLiteral("/pos/table-order/501/pay");
        server.on("POST", path, FakeResponse::fail(422, "Jumlah kurang"));
        TablePayment *pay = t->tablePayment();
        t->showTableCheckoutSheet();
        pay->pay();
        QTRY_COMPARE(pay->view().value("error").toString(), QStringLiteral("Jumlah kurang"));
        pay->pay(); // the same body again
        QTRY_COMPARE(server.count("POST", path), 2);
        QTRY_VERIFY(pay->write()->idle());
        pay->typeAmount("40000"); // corrected
        pay->pay();
        QTRY_COMPARE(server.count("POST", path), 3);
        QTRY_VERIFY(pay->write()->idle());
        const auto sent = server.requests("POST", path);
        QSet<QByteArray> keys;
        for (const auto &r : sent)
            keys.insert(r.header("Idempotency-Key"));
        QCOMPARE(keys.size(), 3);
        QVERIFY(!keys.contains(QByteArray()));
    }

    // F2 and Ctrl+Enter act alike in every mode: the checkout, or "the cart is empty"; in Resto
    // they never place or extend the table's order (the cart's own button does).
    void shortcutCheckoutInResto_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withLines");
        for (int mode : {0, 1, 2}) {
            QTest::addRow("mode %d, empty cart", mode) << mode << false;
            QTest::addRow("mode %d, with lines", mode) << mode << true;
        }
    }
    void shortcutCheckoutInResto()
    {
        QFETCH(int, mode);
        QFETCH(bool, withLines);
        t->changePosMode(mode);
        if (mode == 1) {
            QTRY_COMPARE(t->tables()->list().size(), 4);
            t->tapTable(0);
            QCOMPARE(t->keyAction(Qt::Key_F2, 0), QStringLiteral("checkout"));
        }
        if (withLines)
            t->cart()->performAddToCart(croissant());
        QSignalSpy checkout(t->checkout(), &CartCheckout::showRequested);
        snacks->clear();
        t->shortcutCheckout();
        QCOMPARE(checkout.size(), withLines ? 1 : 0);
        QCOMPARE(snackTexts(*snacks).contains("Keranjang belanja masih kosong."), !withLines);
        QVERIFY(!snackTexts(*snacks).contains("Pesanan tidak boleh kosong."));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/pos/place-table-order"), 0);
    }

private:
    FakeBusinessServer server;
    QString token;
    qint64 shiftId = 0;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
    std::unique_ptr<QSignalSpy> snacks;
};


VELKO_TEST_MAIN(TestTables)
#include "tst_tables.moc"
