// Restaurant service against the fake business server: the mode switch and its guards, a table's
// order placed, printed for the bar, split, paid, and the table free again.
#include "ApiClient.h"
#include "ClickSound.h"
#include "ClientIdle.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "FakePrinter.h"
#include "Json.h"
#include "KasbonService.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "PrintWorkflowSheet.h"
#include "Session.h"
#include "SessionContext.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QSignalSpy>

#include <QCoroTask>

namespace {

QString signIn(FakeBusinessServer &server)
{
    const QJsonObject body{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
    const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, body));
    return json::text(json::at(r.body, {"data", "token"}));
}

const QJsonObject kUser{{"id", 2}, {"name", "Sari"}, {"branch_id", 1},
                        {"branch", QJsonObject{{"name", "Cabang Kemang"}}},
                        {"assignments", QJsonArray{QJsonObject{{"permissions", QJsonArray{"pos.sale", "pos.kasbon"}}}}}};

// A drink with tax: three of them carry 3,300 tax.
Product matcha()
{
    Product p;
    p.id = 3;
    p.name = QStringLiteral("Matcha Latte");
    p.price = Money::fromRupiah(10000);
    p.basePrice = p.price;
    p.taxRate = 11;
    return p;
}

Product croissant()
{
    Product p;
    p.id = 4;
    p.name = QStringLiteral("Croissant Butter");
    p.price = Money::fromRupiah(18000);
    p.basePrice = p.price;
    p.categoryName = QStringLiteral("Makanan");
    return p;
}

QStringList snackTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out.append(args.at(0).toString());
    return out;
}

} // namespace

Q_DECLARE_METATYPE(FakeResponse)

class TestTables : public QObject
{
    Q_OBJECT
    // Seats T1 with three taxed drinks; leaves the terminal on the grid with fresh tables.
    void seatT1()
    {
        t->changePosMode(1);
        QTRY_COMPARE(t->tables().size(), 4);
        t->tapTable(0);
        QCOMPARE(t->restoView(), QStringLiteral("catalog"));
        QCOMPARE(t->actionLabel(), QStringLiteral("Pesan untuk T1"));
        for (int i = 0; i < 3; ++i)
            t->performAddToCart(matcha());
        t->requestCheckout();
        QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), 1);
        QTRY_VERIFY(pos::isTableOccupied(t->tables().at(0)));
        QCOMPARE(t->restoView(), QStringLiteral("tables"));
    }

private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        QVERIFY(server.start());
    }
    void init()
    {
        timing() = Timing{};
        server.reset();
        server.loadDemoData();
        token = signIn(server);
        QVERIFY(!token.isEmpty());
        server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
        server.clearRequests();
        t.reset();
        store.reset();
        store = std::make_unique<TestStore>();
        t = std::make_unique<PosTerminalScreen>();
        t->setSession(new SessionContext({token, kUser, {}, std::nullopt, server.apiBase()}, t.get()));
        t->setShiftId(5);
        t->open();
        QTRY_VERIFY(!t->isLoading());
        QTRY_COMPARE(t->memberLabels().size(), 2);
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
    }
    void cleanup()
    {
        snacks.reset();
        t.reset();
        store.reset();
    }

    void road()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(LocalStore::instance().getInt("active_resto_mode_5"), 1);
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
        QCOMPARE(t->cartLineCount(), 0);

        // The occupied table opens its page.
        t->tapTable(0);
        QCOMPARE(t->restoView(), QStringLiteral("detail"));
        QTRY_VERIFY(t->hasTableOrder());
        QTRY_VERIFY(!t->isLoading());
        QCOMPARE(t->currentTableOrderLines().size(), 1);
        QCOMPARE(t->actionLabel(), QStringLiteral("Tambah Menu Ke Meja"));

        // Only drinks: nothing for the kitchen, the bar gets its ticket.
        QCOMPARE(t->sendToKitchen(), QString());
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Tidak ada pesanan makanan untuk Dapur."));
        QList<receipt::ReceiptLine> lines;
        for (const CartItem &c : pos::convertDetailsToCartItems(t->currentTableOrderLines()))
            lines.append(c.toReceiptLine());
        const QString expected = receipt::buildPlainTextBaristaStruk(*t->currentTableOrder(), kUser, lines,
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
        const QString orderId = json::text(t->currentTableOrder()->value("id"));
        const QString splitPath = "/pos/table-order/" + orderId + "/split";
        t->showSplitBillSheet();
        t->toggleSplitLine(0, true);
        t->splitMinus(0);
        QCOMPARE(t->splitView().value("totalText").toString(), QStringLiteral("Rp 22.200"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->submitSplitBill();
        QVERIFY(success.wait());
        QVERIFY(waitClientIdle(splitPath)); // no further send is under way
        QCOMPARE(server.handled("POST", splitPath), 1);
        const auto splits = server.requests("POST", splitPath);
        QCOMPARE(splits.size(), 1);
        const QJsonObject split = splits.last().json.toObject();
        QCOMPARE(split.value("items").toArray().first().toObject().value("qty").toDouble(), 2.0);
        QCOMPARE(split.value("payment").toObject().value("amount_paid").toDouble(), 22200.0);
        QVERIFY(!t->splitView().value("open").toBool());
        QCOMPARE(t->successData().value("grand_total").toDouble(), 22200.0);
        QCOMPARE(t->successData().value("table_name").toString(), QStringLiteral("T1"));
        // The order reloads with what is left.
        QTRY_COMPARE(json::number(t->currentTableOrderLines().first().toObject().value("qty")), 1.0);
        t->closeSuccessDialog();
        QCOMPARE(t->restoView(), QStringLiteral("detail"));

        // The rest is paid whole.
        t->showTableCheckoutSheet();
        QCOMPARE(t->tablePayView().value("amountText").toString(), QStringLiteral("11100"));
        QCOMPARE(t->customerType(), QStringLiteral("walkin"));
        t->processTablePayment();
        QVERIFY(success.wait());
        const QJsonObject pay = server.requests("POST", "/pos/table-order/" + orderId + "/pay").first().json.toObject();
        QCOMPARE(pay.value("payment").toObject().value("amount_paid").toDouble(), 11100.0);
        QVERIFY(pay.value("payment").toObject().value("contact_id").isNull());
        QCOMPARE(pay.value("payment").toObject().value("notes").toString(), QStringLiteral("Transaksi POS Kasir Mobile"));
        QVERIFY(!t->tablePayView().value("open").toBool());
        const int tableLoads = server.count("GET", "/pos/tables");
        t->closeSuccessDialog();
        QCOMPARE(t->restoView(), QStringLiteral("tables"));
        QTRY_COMPARE(server.count("GET", "/pos/tables"), tableLoads + 1);
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()));
        // Both payments count for the day and the shift.
        QCOMPARE(server.takenOrders().size(), 2);
        const QJsonArray shiftOrders = server.demoShifts().last().toObject().value("orders").toArray();
        QCOMPARE(shiftOrders.size(), 2);
    }

    void addItemsKeepsChoicesAndReloads()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        t->addMoreToTable();
        QCOMPARE(t->restoView(), QStringLiteral("catalog"));
        t->performAddToCart(croissant(), std::nullopt, {}, QStringLiteral("hangatkan"));
        t->requestCheckout();
        QTRY_COMPARE(t->currentTableOrderLines().size(), 2);
        QCOMPARE(t->restoView(), QStringLiteral("detail"));
        QCOMPARE(t->currentTableOrderLines().at(1).toObject().value("notes").toString(), QStringLiteral("hangatkan"));
        QVERIFY(snackTexts(*snacks).contains("Menu berhasil ditambahkan ke pesanan."));
        QVERIFY(!t->sendToKitchen().isEmpty());
    }

    void cancelFreesTheTable()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        QSignalSpy asked(t.get(), &PosTerminalScreen::cancelConfirmRequested);
        t->askCancelTableOrder();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(server.count("POST", "/pos/table-order/501/cancel"), 0);
        t->confirmCancelTableOrder();
        QTRY_COMPARE(t->restoView(), QStringLiteral("tables"));
        QTRY_VERIFY(!pos::hasActiveTableOrders(t->tables()));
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
        t->performAddToCart(croissant());
        t->performAddToCart(matcha());
        QSignalSpy cartFull(t.get(), &PosTerminalScreen::cartNotEmptyDialogRequested);
        t->changePosMode(2);
        QCOMPARE(cartFull.size(), 1);
        QCOMPARE(cartFull.first().at(0).toInt(), 2);
        t->changePosMode(1);
        QCOMPARE(snackTexts(*snacks).last(), QStringLiteral("Berhasil beralih ke Mode Resto"));

        // A store that cannot be written keeps the mode.
        t->clearCart();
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
        QVERIFY(!t->isLoading());
    }

    void payAnswer201IsARefusal()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        server.on("POST", "/pos/table-order/501/pay",
                  FakeResponse::json(201, QJsonObject{{"status", true}, {"message", "Dibuat ulang"}}));
        t->showTableCheckoutSheet();
        t->processTablePayment();
        QTRY_COMPARE(t->tablePayView().value("error").toString(), QStringLiteral("Dibuat ulang"));
        QVERIFY(t->tablePayView().value("open").toBool());
        QVERIFY(!t->tablePayView().value("processing").toBool());
        QVERIFY(!t->successOpen());
    }

    void closingThePaySheetKeepsTheSuccess()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        t->showTableCheckoutSheet();
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->processTablePayment();
        t->closeTableCheckoutSheet();
        QVERIFY(success.wait());
        t->closeSuccessDialog();
        QCOMPARE(t->restoView(), QStringLiteral("tables"));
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
        QTRY_COMPARE(t->tables().size(), 4);
        server.on("GET", "/pos/table-order/2",
                  FakeResponse::ok(QJsonObject{{"invoice", QJsonObject{{"id", 77}, {"grand_total", "50000"},
                                                                       {"contact_id", contactId}}},
                                               {"details", QJsonArray()}}));
        // T2 shows as occupied for this case.
        QJsonArray tables = t->tables();
        server.on("GET", "/pos/tables", FakeResponse::ok(QJsonObject{{"tables", QJsonArray{
                      QJsonObject{{"id", 2}, {"name", "T2"}, {"is_occupied", true}}}}}));
        t->fetchTables();
        QTRY_COMPARE(t->tables().size(), 1);
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        t->showTableCheckoutSheet();
        QCOMPARE(t->customerType(), type);
        QCOMPARE(t->selectedMemberIndex(), member);
        // Kasbon needs a chosen member.
        t->chooseTablePayMethod("kasbon");
        QCOMPARE(t->tablePayView().value("amountText").toString(), QStringLiteral("50000"));
        t->processTablePayment();
        if (member < 0) {
            QCOMPARE(t->tablePayView().value("error").toString(),
                     QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
            QCOMPARE(server.count("POST", "/pos/table-order/77/pay"), 0);
        } else {
            QTRY_COMPARE(server.count("POST", "/pos/table-order/77/pay"), 1);
            const QJsonObject body = server.requests("POST", "/pos/table-order/77/pay").first().json.toObject();
            QCOMPARE(body.value("payment").toObject().value("contact_id").toInteger(), member + 1);
        }
    }

    // The split sheet closed (or the terminal gone) while its request runs: a part the server
    // took still shows its receipt and reloads the order; a refusal shows nothing afterwards.
    void splitClosedMidRequest_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("terminalGone");
        QTest::addColumn<bool>("paid");
        const FakeResponse took = FakeResponse::ok(QJsonObject{{"id", 900}, {"invoice_number", "INV/S/900"}}, "Split berhasil");
        const FakeResponse refused = FakeResponse::fail(422, "Jumlah split melebihi pesanan");
        QTest::newRow("sheet closed, paid") << took.delayed(300) << false << true;
        QTest::newRow("sheet closed, refused") << refused.delayed(300) << false << false;
        QTest::newRow("terminal gone, paid") << took.delayed(300) << true << true;
        QTest::newRow("terminal gone, refused") << refused.delayed(300) << true << false;
    }
    void splitClosedMidRequest()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, terminalGone);
        QFETCH(bool, paid);
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        QTRY_VERIFY(!t->isLoading());
        const QString orderPath = "/pos/table-order/" + json::text(t->currentTableOrder()->value("id"));
        server.on("POST", orderPath + "/split", answer);
        t->showSplitBillSheet();
        t->toggleSplitLine(0, true);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        const QString reload = QStringLiteral("/pos/table-order/1"); // the order of table 1
        const int loads = server.count("GET", reload);
        t->submitSplitBill();
        QTRY_COMPARE(server.count("POST", orderPath + "/split"), 1);
        if (terminalGone) {
            snacks.reset();
            t.reset();
            // Given up with the terminal, or (were it not) landed on nothing: over either way.
            QVERIFY(waitClientIdle());
            return;
        }
        t->closeSplitBillSheet();
        QVERIFY(!t->splitView().value("open").toBool());
        QTRY_VERIFY(!t->splitView().value("submitting").toBool());
        QCoreApplication::processEvents();
        QCOMPARE(success.size() > 0, paid); // a paid answer opens the receipt as it ends
        QVERIFY(!t->splitView().value("open").toBool());
        if (paid) {
            QVERIFY(t->successOpen());
            QTRY_COMPARE(server.count("GET", reload), loads + 1);
        } else {
            QVERIFY(!t->successOpen());
            QCOMPARE(server.count("GET", reload), loads);
            // Opened again, the sheet starts clean: no error from the closed one.
            t->showSplitBillSheet();
            QCOMPARE(t->splitView().value("error").toString(), QString());
        }
    }

    // A member's table paid by kasbon is a debt in the server's ledger: the kasbon screen's list
    // shows it at its next load.
    void kasbonPaymentBecomesADebt()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        t->showTableCheckoutSheet();
        t->chooseTableCustomer(QStringLiteral("member"));
        t->chooseTableMember(0);
        t->chooseTablePayMethod(QStringLiteral("kasbon"));
        QCOMPARE(t->tablePayView().value("method").toString(), QStringLiteral("kasbon"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->processTablePayment();
        QVERIFY(success.wait());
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
            KasbonService::fetchKasbonList(server.apiBase(), QString(), QStringLiteral("all"), token, kUser));
        QCOMPARE(list.source, KasbonList::Source::Server);
        const auto budi = std::find_if(list.records.begin(), list.records.end(), [](const QJsonValue &v) {
            return v.toObject().value("customer_name").toString() == QLatin1String("Budi Santoso");
        });
        QVERIFY(budi != list.records.end());
        QCOMPARE(json::number((*budi).toObject().value("remaining_amount")), 33300.0);
    }

    void failedLoadNeverShowsAnotherTablesOrder()
    {
        seatT1();
        if (QTest::currentTestFailed())
            return;
        t->tapTable(0);
        QTRY_VERIFY(t->hasTableOrder());
        t->restoBack();
        QCOMPARE(t->restoView(), QStringLiteral("tables"));
        server.on("GET", "/pos/table-order/2", FakeResponse::fail(500, "Server sibuk"));
        server.on("GET", "/pos/tables", FakeResponse::ok(QJsonObject{{"tables", QJsonArray{
                      QJsonObject{{"id", 1}, {"name", "T1"}, {"is_occupied", true}},
                      QJsonObject{{"id", 2}, {"name", "T2"}, {"is_occupied", true}}}}}));
        t->fetchTables();
        QTRY_COMPARE(t->tables().size(), 2);
        QTRY_VERIFY(!t->isLoadingTables());
        t->tapTable(1);
        QTRY_COMPARE(snackTexts(*snacks).last(), QStringLiteral("Server sibuk"));
        QVERIFY(!t->hasTableOrder());
        QCOMPARE(t->currentTableOrderLines().size(), 0);
        QCOMPARE(t->selectedTableName(), QStringLiteral("T2"));
    }

    void tableListFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("refusal") << FakeResponse::fail(403, "Akses ditolak") << "Akses ditolak";
        QTest::newRow("refusal without message") << FakeResponse::json(200, QJsonObject{{"status", false}})
                                                 << "Gagal mengambil daftar meja";
        QTest::newRow("html") << FakeResponse::html(200) << "Gagal terhubung ke server untuk mengambil daftar meja";
        QTest::newRow("tables not a list")
            << FakeResponse::ok(QJsonObject{{"tables", "x"}}) << "Gagal terhubung ke server untuk mengambil daftar meja";
    }
    void tableListFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables().size(), 4);
        server.on("GET", "/pos/tables", answer);
        t->fetchTables();
        QTRY_COMPARE(snackTexts(*snacks).last(), message);
        QTRY_VERIFY(!t->isLoadingTables());
        QCOMPARE(t->tables().size(), 4);
    }

private:
    FakeBusinessServer server;
    QString token;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
    std::unique_ptr<QSignalSpy> snacks;
};


VELKO_TEST_MAIN(TestTables)
#include "tst_tables.moc"
