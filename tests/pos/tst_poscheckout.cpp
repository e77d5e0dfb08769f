// Paying for a cart against the fake business server: the order posted, its key and reference
// across resends, the answers that complete or keep a sale, the receipt e-mail and printing.
#include "ApiClient.h"
#include "Checkout.h"
#include "ClickSound.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "FakePrinter.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "PrintWorkflowSheet.h"
#include "Session.h"
#include "SessionContext.h"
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

std::unique_ptr<PosTerminalScreen> openTerminal(FakeBusinessServer &server, const QString &token)
{
    auto t = std::make_unique<PosTerminalScreen>();
    t->setSession(new SessionContext({token, kUser, {}, LocalStore::instance().getInt(SessionKeys::branchId),
                                      server.apiBase()},
                                     t.get()));
    t->setShiftId(5);
    t->open();
    return t;
}

int rowOf(PosTerminalScreen &t, const QString &name)
{
    for (int r = 0; r < t.products()->rowCount(); ++r)
        if (t.products()->at(r)->name == name)
            return r;
    return -1;
}

QStringList snackTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out.append(args.at(0).toString());
    return out;
}

} // namespace

class TestPosCheckout : public QObject
{
    Q_OBJECT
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
        server.clearRequests();
        t.reset();
        store.reset();
        store = std::make_unique<TestStore>();
        (*store)->setInt(SessionKeys::branchId, 3);
        t = openTerminal(server, token);
        QVERIFY(QTest::qWaitFor([&] { return !t->isLoading(); }, 5000));
        QTRY_COMPARE(t->memberLabels().size(), 2);
        // 2 x Air Mineral 600ml, 1 x Croissant.
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        QCOMPARE(t->cartLineCount(), 2);
    }
    void cleanup()
    {
        t.reset();
        store.reset();
    }

    void createdSaleEmptiesTheCartAndShowsTheReceipt()
    {
        t->setWalkinName(" Pak Agus ");
        t->setDiscountValue(5000);
        t->showCheckoutSheet();
        QVERIFY(t->checkoutOpen());
        const Money total = t->totals().total;
        QCOMPARE(t->paidAmount(), total);
        t->pickSuggestion(t->cashSuggestions().size() - 1);
        const Money paid = t->paidAmount();
        QVERIFY(paid > total);
        const QJsonObject expected = t->orderBodyNow();
        const QByteArray key = t->pendingSaleKey();
        QList<receipt::ReceiptLine> lines;
        for (const CartItem &c : t->cart()->lines())
            lines.append(c.toReceiptLine());
        QVERIFY(!key.isEmpty());

        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->processPayment();
        QVERIFY(t->processing());
        QVERIFY(!t->closeCheckoutSheet()); // the sheet stays while the sale is on its way
        QVERIFY(success.wait());

        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().json.toObject(), expected);
        QCOMPARE(posted.first().json.toObject().value("walkin_name").toString(), QStringLiteral("Pak Agus"));
        QCOMPARE(posted.first().json.toObject().value("branch_id"), QJsonValue(3));
        QCOMPARE(posted.first().header("idempotency-key"), key);
        QCOMPARE(posted.first().header("x-branch-id"), QByteArray("3"));
        QCOMPARE(posted.first().header("authorization"), ("Bearer " + token).toUtf8());
        QCOMPARE(server.takenOrders().size(), 1);

        QCOMPARE(t->cartLineCount(), 0);
        QCOMPARE(t->walkinName(), QString());
        QCOMPARE(t->customerType(), QStringLiteral("walkin"));
        QCOMPARE(t->discountValue(), 5000.0); // the next sale starts with the same discount
        QVERIFY(!t->checkoutOpen());
        QVERIFY(!t->processing());
        QVERIFY(t->successOpen());
        QVERIFY(!t->successIsDraft());
        const QVariantMap r = t->receiptView();
        QCOMPARE(r.value("invoice").toString(), QStringLiteral("INV/2024/88"));
        QCOMPARE(r.value("customer").toString(), QStringLiteral("Pak Agus"));
        QCOMPARE(r.value("methodText").toString(), QStringLiteral("CASH"));
        QCOMPARE(r.value("paidText").toString(), QStringLiteral("Rp ") + formatRupiah(paid));
        QCOMPARE(r.value("changeText").toString(), QStringLiteral("Rp ") + formatRupiah(paid - total));
        QCOMPARE(r.value("branchName").toString(), QStringLiteral("Cabang Kemang"));
        QCOMPARE(r.value("lines").toList().size(), 2);
        QCOMPARE(t->successStruk(), receipt::buildPlainTextStruk(t->successData(), kUser, lines));
        QVERIFY(t->successStruk().contains(QStringLiteral("INV/2024/88")));

        // A new sale gets a new key.
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        t->showCheckoutSheet();
        t->orderBodyNow();
        QVERIFY(t->pendingSaleKey() != key);

        QSignalSpy closed(t.get(), &PosTerminalScreen::successClosed);
        t->closeSuccessDialog();
        QCOMPARE(closed.size(), 1);
    }

    void storedSaleWithAnUnreadableAnswerStillCompletes()
    {
        server.on("POST", "/orders", FakeResponse::html(201, "<html>created</html>"));
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        t->processPayment();
        QVERIFY(success.wait());
        QCOMPARE(t->cartLineCount(), 0);
        QCOMPARE(t->receiptView().value("invoice").toString(), QStringLiteral("-"));
        QVERIFY(snackTexts(snacks).join('|').contains(QStringLiteral("jawaban server tidak terbaca")));
    }

    void refusedSaleKeepsTheCart_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("422 with message") << 422 << QByteArray(R"({"status":false,"message":"Stok tidak cukup"})")
                                          << "Stok tidak cukup";
        QTest::newRow("500 without message") << 500 << QByteArray(R"({"status":false})") << "Gagal memproses transaksi.";
        QTest::newRow("200 status false") << 200 << QByteArray(R"({"status":false,"message":"Shift ditutup"})")
                                          << "Shift ditutup";
        QTest::newRow("message not text") << 422 << QByteArray(R"({"status":false,"message":{"a":1}})")
                                          << "Kesalahan jaringan saat memproses transaksi.";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>") << "Kesalahan jaringan saat memproses transaksi.";
    }
    void refusedSaleKeepsTheCart()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        server.on("POST", "/orders", FakeResponse::bytes(status, body, "application/json"));
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->showCheckoutSheet();
        t->processPayment();
        QTRY_VERIFY(!t->processing());
        QCOMPARE(t->checkoutError(), message);
        QVERIFY(snackTexts(snacks).contains(message));
        QCOMPARE(t->cartLineCount(), 2);
        QVERIFY(t->checkoutOpen());
        QVERIFY(t->canPay());
        QVERIFY(!t->successOpen());
    }

    void kasbonNeedsAMember()
    {
        t->showCheckoutSheet();
        QVERIFY(t->kasbonAllowed());
        t->choosePayMethod("kasbon");
        QCOMPARE(t->payMethod(), QStringLiteral("kasbon"));
        QCOMPARE(t->paidAmount(), t->totals().total);
        t->processPayment();
        QCOMPARE(t->checkoutError(),
                 QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        QVERIFY(!t->processing());
        QVERIFY(waitClientIdle()); // a sale sent anyway has reached the server by now
        QCOMPARE(server.count("POST", "/orders"), 0);

        // With a member it goes, and the member's e-mail was taken.
        t->chooseCheckoutCustomer("member");
        QCOMPARE(t->checkoutEmail(), QStringLiteral("budi@example.com"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->processPayment();
        QVERIFY(success.wait());
        const QJsonObject body = server.requests("POST", "/orders").first().json.toObject();
        QCOMPARE(body.value("contact_id"), QJsonValue(1));
        QVERIFY(body.value("payment").toObject().value("reference_no").toString().startsWith("POS-REF-"));
        QCOMPARE(t->receiptView().value("customer").toString(), QStringLiteral("Budi Santoso"));
    }

    void lostAnswerIsNotResent()
    {
        // The server stores the sale and the connection closes unanswered: nothing sends it again.
        server.setKeyMemory(false);
        server.dropAnswersAfterWork("POST", "/orders");
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        t->processPayment();
        QTRY_VERIFY(!t->processing());
        QVERIFY(waitClientIdle()); // no further send is under way
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), 1);
    }

    void timeOutThenPayAgainKeepsKeyAndReference()
    {
        TimingOverride shortRequests;
        shortRequests->request = 400;
        // The first two sends never get an answer.
        server.on("POST", "/orders", [this](const RecordedRequest &r) {
            if (server.handled("POST", "/orders") < 2)
                return FakeResponse::hanging();
            return FakeResponse::json(201, QJsonObject{{"status", true},
                                                       {"data", QJsonObject{{"id", 90}, {"invoice_no", "INV/2024/90"}}},
                                                       {"echo", r.json}});
        });
        t->showCheckoutSheet();
        t->choosePayMethod("qris");
        t->processPayment();
        QTRY_VERIFY_WITH_TIMEOUT(!t->processing(), 5000);
        QCOMPARE(t->checkoutError(), QStringLiteral("Kesalahan jaringan saat memproses transaksi."));
        // Closed and opened again: still the same sale.
        QVERIFY(t->closeCheckoutSheet());
        t->showCheckoutSheet();
        t->choosePayMethod("qris");
        t->processPayment();
        QTRY_VERIFY_WITH_TIMEOUT(!t->processing(), 5000);
        auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        const QByteArray key = posted.at(0).header("idempotency-key");
        const QJsonValue ref = posted.at(0).json.toObject().value("payment").toObject().value("reference_no");
        QVERIFY(ref.toString().startsWith("POS-REF-"));
        QCOMPARE(posted.at(1).header("idempotency-key"), key);
        QCOMPARE(posted.at(1).json.toObject().value("payment").toObject().value("reference_no"), ref);

        // A changed cart is another sale.
        t->increment(0);
        t->choosePayMethod("qris");
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->processPayment();
        QVERIFY(success.wait());
        posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 3);
        QVERIFY(posted.at(2).header("idempotency-key") != key);
        QVERIFY(posted.at(2).json.toObject().value("payment").toObject().value("reference_no") != ref);
    }

    void previewSendsNothing()
    {
        t->showCheckoutSheet();
        t->previewReceipt();
        QVERIFY(t->successOpen());
        QVERIFY(t->successIsDraft());
        QVERIFY(t->checkoutOpen());
        QCOMPARE(t->cartLineCount(), 2);
        QVERIFY(t->receiptView().value("invoice").toString().startsWith("DRAFT-"));
        // A draft has no invoice id to mail.
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->setReceiptEmail("budi@example.com");
        t->sendReceiptEmailTapped();
        QCOMPARE(snackTexts(snacks), QStringList{"No. Invoice tidak valid untuk pengiriman email."});
        QCOMPARE(server.count("POST", "/orders"), 0);
    }

    void receiptEmail()
    {
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        t->processPayment();
        QVERIFY(success.wait());
        QCOMPARE(t->receiptEmail(), QString());
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->sendReceiptEmailTapped();
        QCOMPARE(snackTexts(snacks), QStringList{"Silakan masukkan alamat email terlebih dahulu."});

        t->setReceiptEmail("  budi@example.com ");
        t->sendReceiptEmailTapped();
        QTRY_COMPARE(snacks.size(), 2);
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("Struk berhasil dikirim ke email!"));
        const auto sent = server.requests("POST", "/pos/receipt/88/email");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json.toObject(), (QJsonObject{{"email", "budi@example.com"}}));
        QVERIFY(sent.first().header("x-branch-id").isEmpty());

        // Refused by the server: its message.
        t->setReceiptEmail("bukan-email");
        t->sendReceiptEmailTapped();
        QTRY_COMPARE(snacks.size(), 3);
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("Format email tidak valid"));
    }

    void printedReceiptIsTheStruk()
    {
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        t->processPayment();
        QVERIFY(success.wait());
        FakePrinter printer;
        QVERIFY(printer.start());
        LocalStore::instance().setString(QStringLiteral("printer_wifi_ip"), printer.host());
        PrintWorkflowSheet sheet;
        sheet.setScanDelayMs(0);
        sheet.setText(t->successStruk());
        sheet.open();
        QCoro::waitFor(sheet.loadPrinterAndScanTask());
        QCoro::waitFor(sheet.runPrintTask());
        QVERIFY(printer.waitForJobs(1));
        QStringList expected = t->successStruk().split('\n');
        expected.removeLast();
        QCOMPARE(decodeEscPos(printer.lastJob()).lines(), expected);
        QVERIFY(expected.contains(receipt::justify(QStringLiteral("Inv:"), QStringLiteral("INV/2024/88"))));
    }

private:
    FakeBusinessServer server;
    QString token;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
};

VELKO_TEST_MAIN(TestPosCheckout)
#include "tst_poscheckout.moc"
