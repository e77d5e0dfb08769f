// Paying for a cart against the fake business server: the order posted, its key and reference,
// the answers that complete or keep a sale, a sale whose answer never came (looked for, sent
// again only when asked, never stored twice), the receipt e-mail and printing.
#include "ApiClient.h"
#include "Checkout.h"
#include "ClickSound.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakePrinter.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "PendingWrites.h"
#include "ResendGate.h"
#include "PrintWorkflowSheet.h"
#include "ServerClock.h"
#include "PosOpening.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShortDeadline.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <QCoroTask>

using namespace posopening;

namespace {

const QJsonObject kUser = posopening::cashier();

// The demo's invoice number of its sale `id` today, sold in the terminal's branch (3).
QString demoInvoice(qint64 id)
{
    return fakedemo::invoiceNumber(QDate::currentDate(), 3, id);
}

} // namespace

class TestPosCheckout : public QObject
{
    Q_OBJECT
    // The sale lost on the way is offered as the one stored sale for `reason` (the `posts`-th
    // sale's number) and the cashier takes it.
    void takeOfferedSale(int posts, const QString &reason)
    {
        QVERIFY2(c->choosing(), qPrintable(c->unknownText()));
        QVERIFY2(c->unknownText().contains(reason), qPrintable(c->unknownText()));
        QCOMPARE(c->choices().size(), 1);
        QVERIFY(c->choices().first().toString().startsWith(demoInvoice(88 + posts - 1)));
        c->chooseStored(0);
    }
    // Settled: `posts` sales from as many POSTs, the receipt the last one's.
    void settledOnce(const QSignalSpy &success, int posts)
    {
        QTRY_COMPARE_WITH_TIMEOUT(success.size(), posts, 5000);
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88 + posts - 1));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), posts);
        QCOMPARE(server.takenOrders().size(), posts);
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        // The read of the shift's sales right before a send: the fake server answers on this
        // thread, and a busy machine holding it back is not a list that cannot be read.
        timing().knownBefore = testwait::ms(Timing().knownBefore);
        freshDemo(server);
        token = signIn(server);
        QVERIFY(!token.isEmpty());
        server.clearRequests();
        t.reset();
        store.reset();
        store = std::make_unique<TestStore>();
        ServerClock::instance().reset();
        (*store)->setInt(SessionKeys::branchId, 3);
        shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test")).value("id").toInteger();
        QVERIFY(shiftId > 0);
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        c = t->checkout();
        QVERIFY(QTest::qWaitFor([&] { return !t->catalog()->isLoading(); }, testwait::ms(5000)));
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
        // 2 x Air Mineral 600ml, 1 x Croissant.
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        QCOMPARE(t->cart()->lineCount(), 2);
    }
    void cleanup()
    {
        Clock::setFixed({});
        disconnect(postDeadline);
        c = nullptr;
        t.reset();
        if (restarted) {
            LocalStore::setInstance(&**store);
            restarted.reset();
        }
        store.reset();
    }

    void createdSaleEmptiesTheCartAndShowsTheReceipt()
    {
        t->customer()->setWalkinName(" Pak Agus ");
        t->cart()->setDiscountValue(5000);
        t->showCheckoutSheet();
        QVERIFY(c->isOpen());
        const Money total = t->cart()->totals().total;
        QCOMPARE(c->paidAmount(), total);
        c->pickSuggestion(c->cashSuggestions().size() - 1);
        const Money paid = c->paidAmount();
        QVERIFY(paid > total);
        const QJsonObject expected = c->bodyNow();
        QList<receipt::ReceiptLine> lines;
        for (const CartItem &line : t->cart()->items()->lines())
            lines.append(line.toReceiptLine());

        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(c->processing());
        QVERIFY(!c->close()); // the sheet stays while the sale is on its way
        QVERIFY(success.wait(testwait::ms()));

        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().json.toObject(), expected);
        QCOMPARE(posted.first().json.toObject().value("walkin_name").toString(), QStringLiteral("Pak Agus"));
        QCOMPARE(posted.first().json.toObject().value("branch_id"), QJsonValue(3));
        const QByteArray key = posted.first().header("idempotency-key");
        QVERIFY(!key.isEmpty());
        QCOMPARE(posted.first().header("x-branch-id"), QByteArray("3"));
        QCOMPARE(posted.first().header("authorization"), ("Bearer " + token).toUtf8());
        QCOMPARE(server.takenOrders().size(), 1);

        QCOMPARE(t->cart()->lineCount(), 0);
        QCOMPARE(t->customer()->walkinName(), QString());
        QCOMPARE(t->customer()->customerType(), QStringLiteral("walkin"));
        QCOMPARE(t->cart()->discountValue(), 5000.0); // the next sale starts with the same discount
        QVERIFY(!c->isOpen());
        QVERIFY(!c->processing());
        QVERIFY(t->successOpen());
        QVERIFY(!t->successIsDraft());
        const QVariantMap r = t->receiptView();
        QCOMPARE(r.value("invoice").toString(), demoInvoice(88));
        QCOMPARE(r.value("customer").toString(), QStringLiteral("Pak Agus"));
        QCOMPARE(r.value("methodText").toString(), QStringLiteral("CASH"));
        QCOMPARE(r.value("paidText").toString(), QStringLiteral("Rp ") + formatRupiah(paid));
        QCOMPARE(r.value("changeText").toString(), QStringLiteral("Rp ") + formatRupiah(paid - total));
        QCOMPARE(r.value("branchName").toString(), QStringLiteral("Cabang Kemang"));
        QCOMPARE(r.value("lines").toList().size(), 2);
        QCOMPARE(t->successStruk(), receipt::buildPlainTextStruk(t->successData(), kUser, lines));
        QVERIFY(t->successStruk().contains(demoInvoice(88)));

        QSignalSpy closed(t.get(), &PosTerminalScreen::successClosed);
        t->closeSuccessDialog();
        QCOMPARE(closed.size(), 1);

        // A new sale gets a new key.
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        t->showCheckoutSheet();
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        QCOMPARE(server.count("POST", "/orders"), 2);
        QVERIFY(server.requests("POST", "/orders").at(1).header("idempotency-key") != key);
    }

    void storedSaleWithAnUnreadableAnswerStillCompletes()
    {
        server.on("POST", "/orders", FakeResponse::html(201, "<html>created</html>"));
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        QCOMPARE(t->cart()->lineCount(), 0);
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
        QTest::newRow("422 without message") << 422 << QByteArray(R"({"status":false})") << "Gagal memproses transaksi.";
        QTest::newRow("200 status false") << 200 << QByteArray(R"({"status":false,"message":"Shift ditutup"})")
                                          << "Shift ditutup";
        QTest::newRow("message not text") << 422 << QByteArray(R"({"status":false,"message":{"a":1}})")
                                          << "Kesalahan jaringan saat memproses transaksi.";
        QTest::newRow("not JSON") << 400 << QByteArray("<html>") << "Kesalahan jaringan saat memproses transaksi.";
    }
    void refusedSaleKeepsTheCart()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        server.on("POST", "/orders", FakeResponse::bytes(status, body, "application/json"));
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QVERIFY(waitClientIdle()); // the terminal's own read of the shift's sales
        const int shiftReads = server.count("GET", shiftPath());
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY(!c->processing());
        QCOMPARE(c->error(), message);
        QVERIFY(snackTexts(snacks).contains(message));
        QCOMPARE(t->cart()->lineCount(), 2);
        QVERIFY(c->isOpen());
        QVERIFY(c->canPay());
        QVERIFY(!c->outcomeUnknown());
        QVERIFY(!t->successOpen());
        QCOMPARE(server.count("GET", shiftPath()), shiftReads + 1); // the read before the send; an answer needs no look

        // Corrected and paid again: a new attempt, never the refused one's key.
        server.on("POST", "/orders", FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", 92}}}}));
        c->choosePayMethod("qris");
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        QVERIFY(posted.at(1).header("idempotency-key") != posted.at(0).header("idempotency-key"));
    }

    void kasbonNeedsAMember()
    {
        t->showCheckoutSheet();
        QVERIFY(c->kasbonAllowed());
        c->choosePayMethod("kasbon");
        QCOMPARE(c->payMethod(), QStringLiteral("kasbon"));
        QCOMPARE(c->paidAmount(), t->cart()->totals().total);
        c->pay();
        QCOMPARE(c->error(),
                 QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        QVERIFY(!c->processing());
        QVERIFY(waitClientIdle()); // a sale sent anyway has reached the server by now
        QCOMPARE(server.count("POST", "/orders"), 0);

        // With a member it goes, and the member's e-mail was taken.
        c->chooseCustomer("member");
        QCOMPARE(c->email(), QStringLiteral("budi@example.com"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        const QJsonObject body = server.requests("POST", "/orders").first().json.toObject();
        QCOMPARE(body.value("contact_id"), QJsonValue(1));
        QVERIFY(body.value("payment").toObject().value("reference_no").toString().startsWith("POS-REF-"));
        QCOMPARE(t->receiptView().value("customer").toString(), QStringLiteral("Budi Santoso"));
    }

    // A new member's registration lost among look-alikes (another stored with the same name and
    // phone while it was on its way): the member chosen before is chosen no more, and no sale,
    // cash or kasbon, goes out until the cashier picks one; "Member" chosen again picks none by
    // itself. The pick sends the sale to that member. On a server that keeps no key.
    void lostRegistrationsLookAlikesHoldTheSale_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("cash") << "cash";
        QTest::newRow("kasbon") << "kasbon";
    }
    void lostRegistrationsLookAlikesHoldTheSale()
    {
        QFETCH(QString, method);
        server.setKeyMemory(false);
        server.twinDuringWork("POST", "/contacts");
        server.dropAnswersAfterWork("POST", "/contacts");
        t->showCheckoutSheet();
        c->chooseCustomer("member");
        c->chooseMember(1);
        c->choosePayMethod(method);
        QVERIFY(c->canPay());
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY2(snackTexts(snacks).join('|').contains("pilih member yang benar"), qPrintable(snackTexts(snacks).join('|')));
        QCOMPARE(t->customer()->memberLabels().size(), 4);

        QCOMPARE(t->customer()->selectedMemberIndex(), -1);
        QVERIFY(!c->canPay());
        QVERIFY2(c->memberPickText().startsWith("Pilih member yang benar"), qPrintable(c->memberPickText()));
        c->pay();
        c->chooseCustomer("walkin");
        QVERIFY(c->memberPickText().isEmpty()); // a walk-in sale names no member
        c->chooseCustomer("member");
        QCOMPARE(t->customer()->selectedMemberIndex(), -1);
        QVERIFY(!c->canPay());
        c->pay();
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 0);

        const qsizetype picked = t->customer()->memberLabels().lastIndexOf("Dewi Lestari (0811)");
        QVERIFY(picked >= 2);
        c->chooseMember(int(picked));
        QVERIFY(c->memberPickText().isEmpty());
        QVERIFY(c->canPay());
        QCOMPARE(c->payMethod(), method);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        const QJsonObject body = server.requests("POST", "/orders").first().json.toObject();
        QCOMPARE(body.value("contact_id"), t->customer()->contacts().at(picked).toObject().value("id"));
    }

    // The server stores the sale, ignores "Idempotency-Key", and its answer never arrives: the
    // sheet says so, finds the stored sale and shows it as sent; nothing goes out twice.
    void unansweredSaleIsFoundNotSentAgain_data()
    {
        QTest::addColumn<bool>("late");      // the answer comes after the limit, else the connection closes
        QTest::addColumn<bool>("withShift"); // looked for in the shift's sales, else in today's orders
        QTest::newRow("dropped, shift") << false << true;
        QTest::newRow("late, shift") << true << true;
        QTest::newRow("dropped, today's orders") << false << false;
        QTest::newRow("late, today's orders") << true << false;
    }
    void unansweredSaleIsFoundNotSentAgain()
    {
        QFETCH(bool, late);
        QFETCH(bool, withShift);
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        server.setKeyMemory(false);
        if (late)
            server.answerLateAfterWork("POST", "/orders", 2500);
        else
            server.dropAnswersAfterWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        if (!withShift)
            t->setShiftId(0);
        const int shiftReads = server.count("GET", shiftPath());
        t->customer()->setWalkinName("Pak Agus");
        QStringList states;
        QObject watching;
        connect(c, &CartCheckout::changed, &watching, [&] {
            if (!c->unknownText().isEmpty() && states.value(states.size() - 1) != c->unknownText())
                states.append(c->unknownText());
        });
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        c->pay();
        QVERIFY(c->processing());
        QVERIFY(c->locked());
        // Nothing of the sale on its way can change, and the sheet stays.
        c->choosePayMethod("cash");
        c->typeAmount("5");
        c->chooseCustomer("member");
        QCOMPARE(c->payMethod(), QStringLiteral("qris"));
        QCOMPARE(c->paidAmount(), t->cart()->totals().total);
        QCOMPARE(t->customer()->customerType(), QStringLiteral("walkin"));
        QVERIFY(!c->close());

        QVERIFY(success.wait(testwait::ms(8000)));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.handled("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), 1);
        // Past the deadline, said at once: late (while the POST still waits), then looked for.
        states.removeIf([](const QString &s) { return s.startsWith(QStringLiteral("Server belum menjawab dalam 1 detik.")); });
        QVERIFY(!states.isEmpty());
        QVERIFY(states.first().startsWith(QStringLiteral("Jawaban server tidak diterima. Transaksi mungkin sudah tersimpan.")));
        // The shift's sales read right before the send, then by the look.
        if (withShift) {
            QCOMPARE(server.count("GET", shiftPath()), shiftReads + 2);
            QCOMPARE(server.count("GET", "/orders"), 0);
        } else {
            QCOMPARE(server.count("GET", "/orders"), 2);
            // The server's day may be another than the till's: a day either side.
            const QDate first = std::min(QDate::currentDate(), QDateTime::currentDateTimeUtc().date()).addDays(-1);
            for (const RecordedRequest &list : server.requests("GET", "/orders")) {
                QCOMPARE(list.queryValue("start_date"), first.toString("yyyy-MM-dd"));
                QCOMPARE(list.queryValue("limit"), QStringLiteral("20"));
            }
        }
        QCOMPARE(server.count("GET", "/orders/88"), 1);

        // The stored sale, with what was sent.
        QVERIFY(!c->isOpen());
        QVERIFY(!c->outcomeUnknown());
        QCOMPARE(t->cart()->lineCount(), 0);
        const QVariantMap r = t->receiptView();
        QCOMPARE(r.value("invoice").toString(), demoInvoice(88));
        QCOMPARE(r.value("methodText").toString(), QStringLiteral("QRIS"));
        QCOMPARE(r.value("customer").toString(), QStringLiteral("Pak Agus"));
        QCOMPARE(r.value("lines").toList().size(), 2);

        // The next, identical sale is a new one, never taken for the stored one.
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Air Mineral 600ml"));
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        server.dropAnswersAfterWork("POST", "/orders");
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        c->pay();
        QVERIFY(success.wait(testwait::ms(8000)));
        QCOMPARE(server.takenOrders().size(), 2);
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(89));
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        QVERIFY(posted.at(0).header("idempotency-key") != posted.at(1).header("idempotency-key"));
    }

    // A sale the server never stored: the look finds nothing, and only the cashier sends it
    // again, with the same body and key, after looking once more.
    void saleNotFoundIsSentAgainOnlyWhenAsked()
    {
        TimingOverride shortRequests;
        shortRequests->resendAfter = 300; // the look after the deadline is late enough
        firstSaleNeverStored();
        QVERIFY(waitClientIdle());
        const int shiftReads = server.count("GET", shiftPath());
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        nextSaleGivesUpAfter(500);
        c->pay();
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 5000);
        QVERIFY(waitClientIdle("/orders"));
        QCOMPARE(server.count("POST", "/orders"), 1);
        QVERIFY(c->outcomeUnknown());
        QVERIFY(c->locked());
        QVERIFY(c->canPay());
        QVERIFY(c->canDiscard());
        QVERIFY(c->unknownText().startsWith(QStringLiteral("Transaksi tidak ditemukan di server.")));
        QVERIFY(!c->close());
        c->choosePayMethod("cash");
        QCOMPARE(c->payMethod(), QStringLiteral("qris"));
        QCOMPARE(server.count("GET", shiftPath()), shiftReads + 2); // before the send, and the look

        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay(); // "Kirim Ulang"
        QVERIFY(success.wait(testwait::ms(5000)));
        QCOMPARE(server.count("GET", shiftPath()), shiftReads + 3); // looked again first
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(1).header("idempotency-key"), posted.at(0).header("idempotency-key"));
        QCOMPARE(posted.at(1).json, posted.at(0).json);
        QVERIFY(posted.at(0).json.toObject().value("payment").toObject().value("reference_no").toString().startsWith("POS-REF-"));
        QCOMPARE(t->receiptView().value("invoice").toString(), QStringLiteral("INV/2024/90"));
        QCOMPARE(t->receiptView().value("methodText").toString(), QStringLiteral("QRIS"));
    }

    // The cashier lets the unfound sale go: the sheet is free again, and the next payment is a
    // new attempt with its own key.
    void discardedSaleGoesOutAsANewOne()
    {
        TimingOverride shortRequests;
        shortRequests->request = 500;
        shortRequests->resendAfter = 300; // the look after the deadline is late enough
        firstSaleNeverStored();
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY_WITH_TIMEOUT(c->canDiscard(), 5000);
        c->discard();
        QVERIFY(!c->outcomeUnknown());
        QVERIFY(!c->locked());
        QVERIFY(c->close());
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        QCOMPARE(c->payMethod(), QStringLiteral("qris"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms(5000)));
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        QVERIFY(posted.at(1).header("idempotency-key") != posted.at(0).header("idempotency-key"));
        QCOMPARE(t->receiptView().value("methodText").toString(), QStringLiteral("QRIS"));
    }

    // The look itself cannot read: the sale stays held, it can only be looked for again.
    void lookThatCannotReadKeepsTheSaleHeld()
    {
        TimingOverride shortRequests;
        shortRequests->request = 500;
        shortRequests->resendAfter = 300; // the look after the deadline is late enough
        server.setKeyMemory(false);
        server.on("POST", "/orders", FakeResponse::hanging());
        bool down = true;
        const QString shiftPath = "/shifts/" + QString::number(shiftId);
        server.on("GET", shiftPath, [&down](const RecordedRequest &) {
            return down ? FakeResponse::fail(500, "Server sibuk") : FakeResponse::ok(QJsonObject{{"orders", QJsonArray{}}});
        });
        server.on("GET", "/orders", FakeResponse::fail(500, "Server sibuk"));
        t->showCheckoutSheet();
        c->pay();
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Periksa Lagi"), 5000);
        // It may be let go, after a question that says it may be stored.
        QVERIFY(c->canDiscard());
        QVERIFY(c->discardQuestion().contains(QStringLiteral("MUNGKIN SUDAH TERSIMPAN")));
        QVERIFY(c->outcomeUnknown());
        QVERIFY(c->unknownText().contains(QStringLiteral("belum bisa diperiksa")));
        // Never widened to the order list when the shift cannot be read.
        QCOMPARE(server.count("GET", "/orders"), 0);

        down = false;
        const int shiftReads = server.count("GET", shiftPath);
        c->pay(); // "Periksa Lagi"
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 5000);
        QCOMPARE(server.count("GET", shiftPath), shiftReads + 1);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 1);
    }

    // The same basket sold just before by another party (another till of the shift, the server's
    // own tools: a direct POST the till learns of only by its own read before the send), on a
    // server that ignores keys, echoes no reference, and whose clocks, zone, lines and lists are
    // not what the till would write: the till's sale is never taken for the twin, nor the twin
    // for it, on the first sale of a fresh store as well as later. One order per sale.
    void twinMadeElsewhere_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("stored"); // the till's sale stored with its answer lost, else never stored
        QTest::addColumn<bool>("later");  // the till sold that basket itself before
        const QStringList modes{"in step",
                                "server 10 min behind",
                                "server 5 min ahead, UTC times",
                                "records 7 h ahead of the Date header",
                                "records 5 h behind the Date header",
                                "Date header 4 min behind the records",
                                "Date header 4 min ahead of the records",
                                "no variant stored as \"\" and 0",
                                "detail without orders, list by 20",
                                "second cashier's twin after the send"};
        for (const QString &mode : modes)
            for (const bool later : {false, true})
                for (const bool stored : {false, true})
                    QTest::addRow("%s, %s, %s", qPrintable(mode), later ? "later sale" : "first sale",
                                  stored ? "stored, answer lost" : "never stored")
                        << mode << stored << later;
    }
    void twinMadeElsewhere()
    {
        QFETCH(QString, mode);
        QFETCH(bool, stored);
        QFETCH(bool, later);
        const int here = QDateTime::currentDateTime().offsetFromUtc();
        if (mode == "server 10 min behind")
            server.setClockOffset(-600);
        if (mode == "server 5 min ahead, UTC times") {
            server.setClockOffset(300);
            server.setIsoUtcTimes(true);
        }
        if (mode == "records 7 h ahead of the Date header")
            server.setRecordZone(here + 7 * 3600);
        if (mode == "records 5 h behind the Date header")
            server.setRecordZone(here - 5 * 3600);
        if (mode == "Date header 4 min behind the records")
            server.setDateSkew(-240);
        if (mode == "Date header 4 min ahead of the records")
            server.setDateSkew(240);
        if (mode.startsWith("no variant"))
            server.setBlankVariants(true);
        const bool listed = mode.startsWith("detail without") || mode.startsWith("second cashier");
        server.setShiftDetailWithoutOrders(listed);
        server.setListPageSize(listed ? 20 : 0);
        TimingOverride shortRequests;
        shortRequests->resendAfter = 300; // the look after the deadline is late enough
        server.setKeyMemory(false);
        reopen(); // a terminal on a server in this mode
        int orders = 0;

        if (later) {
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            fillBasket();
            t->showCheckoutSheet();
            c->pay();
            QVERIFY(success.wait(testwait::ms(5000)));
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88 + orders++));
            t->closeSuccessDialog();
        }
        // The twin, made elsewhere before the till's sale goes out.
        fillBasket();
        t->showCheckoutSheet();
        const QJsonObject body = c->bodyNow();
        postElsewhere(body, token);
        ++orders;
        if (mode.startsWith("detail without")) {
            // Other baskets after it: the twin is on the list's second page.
            QJsonObject other = body;
            other.insert("items", QJsonArray{body.value("items").toArray().at(1)});
            for (int i = 0; i < 21; ++i, ++orders)
                postElsewhere(other, token);
        }
        QString rina;
        if (mode.startsWith("second cashier")) {
            server.addSecondCashier();
            rina = signIn(server, "kasir2@velko.test");
            QVERIFY(!rina.isEmpty());
        }

        if (stored)
            server.answerLateAfterWork("POST", "/orders", 3000);
        else
            server.hangBeforeWork("POST", "/orders");
        const int posts = server.count("POST", "/orders");
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        nextSaleGivesUpAfter(800);
        c->pay();
        QTRY_COMPARE(server.count("POST", "/orders"), posts + 1);
        const qint64 ours = 88 + orders;
        if (stored)
            ++orders;
        if (!rina.isEmpty()) {
            // A second cashier of the branch sells the same basket while the answer is awaited.
            postElsewhere(body, rina);
            ++orders;
        }
        // Another cashier's twin, on a server not yet known to keep the cashier as sent (no sale
        // of this till answered yet): offered with its reason, never taken alone nor ruled out.
        const bool doubtfulTwin = !rina.isEmpty() && !later;
        const auto offered = [&](int size) {
            if (!QTest::qWaitFor([&] { return c->choosing(); }, testwait::ms(8000)))
                return -1;
            if (!c->unknownText().contains(QStringLiteral("kasir yang tercatat berbeda")) || c->choices().size() != size)
                return -1;
            for (int i = 0; i < size; ++i)
                if (c->choices().at(i).toString().startsWith(demoInvoice(ours) + QStringLiteral(" · ")))
                    return i;
            return size;
        };
        if (stored) {
            if (doubtfulTwin) {
                const int at = offered(2);
                QVERIFY(at >= 0 && at < 2);
                c->chooseStored(at);
            }
            QTRY_COMPARE_WITH_TIMEOUT(success.size(), 1, 8000);
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(ours));
            if (!doubtfulTwin)
                QVERIFY(snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            QCOMPARE(t->cart()->lineCount(), 0);
        } else {
            if (doubtfulTwin) {
                QVERIFY(offered(1) >= 0); // only the twin: ours was never stored
                c->noneOfThese();
            }
            QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 8000);
            QVERIFY(success.isEmpty());
            QVERIFY(!snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            QCOMPARE(t->cart()->lineCount(), 2);
            QVERIFY(waitClientIdle());
            QCOMPARE(server.takenOrders().size(), orders);
            c->pay(); // "Kirim Ulang": the same body and key
            QVERIFY(success.wait(testwait::ms(8000)));
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88 + orders++));
            const auto posted = server.requests("POST", "/orders");
            QCOMPARE(posted.last().header("idempotency-key"), posted.at(posts).header("idempotency-key"));
            QCOMPARE(posted.last().json, posted.at(posts).json);
        }
        QVERIFY(waitClientIdle());
        // One order per sale.
        QCOMPARE(server.takenOrders().size(), orders);
        QVERIFY(!PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope()));
        if (mode.startsWith("detail without")) { // the day's list was read past its first page of 20
            const auto pages = server.requests("GET", "/orders");
            QVERIFY(std::any_of(pages.cbegin(), pages.cend(), [](const RecordedRequest &r) { return r.queryValue("page") == "2"; }));
        }
    }

    // A 5xx after the server stored the sale (its own error page, a proxy's 502 or 504) or a
    // 408/429 leaves the outcome unknown: the look finds the sale; nothing goes out twice.
    void errorAnswerAfterStoring_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : {500, 502, 504, 408, 429})
            QTest::addRow("%d", status) << status;
    }
    void errorAnswerAfterStoring()
    {
        QFETCH(int, status);
        server.setKeyMemory(false);
        server.failAnswersAfterWork("POST", "/orders", status);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->showCheckoutSheet();
        c->pay();
        QVERIFY(success.wait(testwait::ms(8000)));
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        QVERIFY(snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), 1);
    }

    // The read right before the send failed: a match may be a sale made elsewhere before it, so
    // the look never decides alone; the cashier is shown the one it found.
    void failedReadBeforeTheSendAsksTheCashier()
    {
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        QVERIFY(waitClientIdle());
        server.hangBeforeWork("GET", shiftPath());
        server.dropAnswersAfterWork("POST", "/orders");
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 8000);
        QCOMPARE(server.count("POST", "/orders"), 1); // the sale still went out
        QCOMPARE(c->choices().size(), 1);
        QVERIFY(c->choices().at(0).toString().startsWith(demoInvoice(88) + QStringLiteral(" · ")));
        QVERIFY(c->unknownText().contains(QStringLiteral("tidak terbaca sebelum transaksi dikirim")));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->chooseStored(0);
        QCOMPARE(success.size(), 1);
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        QCOMPARE(server.takenOrders().size(), 1);
    }

    // Two stored sales match what was sent (another till sold the same basket meanwhile): the
    // cashier is shown both and picks, or says it is none of them.
    void lookAlikesAskTheCashier_data()
    {
        QTest::addColumn<bool>("picks");
        QTest::newRow("picks the sale") << true;
        QTest::newRow("none of these") << false;
    }
    void lookAlikesAskTheCashier()
    {
        QFETCH(bool, picks);
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        shortRequests->resendAfter = 300; // "Periksa Lagi" is late enough
        server.setKeyMemory(false);
        server.dropAnswersAfterWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        // The first look cannot read anything (nor the read right before the send).
        server.hangBeforeWork("GET", shiftPath(), 2);
        t->showCheckoutSheet();
        c->pay();
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Periksa Lagi"), 8000);
        QVERIFY(c->canDiscard());
        QVERIFY(c->discardQuestion().contains(QStringLiteral("MUNGKIN SUDAH TERSIMPAN")));

        // Meanwhile the same basket is sold by another till of the shift.
        const RecordedRequest ours = server.requests("POST", "/orders").first();
        ApiRequest other;
        other.method = "POST";
        other.base = server.apiBase();
        other.path = QStringLiteral("/orders");
        other.token = token;
        other.json = ours.json;
        other.idempotencyKey = ApiRequest::newIdempotencyKey();
        QCOMPARE(QCoro::waitFor(ApiClient::instance().send(other)).status, 201);

        c->pay(); // "Periksa Lagi"
        QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 5000);
        const QStringList choices = [&] {
            QStringList out;
            for (const QVariant &v : c->choices())
                out.append(v.toString());
            return out;
        }();
        QCOMPARE(choices.size(), 2);
        QVERIFY(choices.at(0).startsWith(demoInvoice(88) + QStringLiteral(" · ")));
        QVERIFY(choices.at(1).startsWith(demoInvoice(89) + QStringLiteral(" · ")));
        QVERIFY(choices.at(0).endsWith(QStringLiteral(" · Tunai · Rp ") + formatRupiah(t->cart()->totals().total)));
        QVERIFY(!c->canPay());
        QVERIFY(!c->canDiscard());
        QVERIFY(!c->close());
        if (picks) {
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            c->chooseStored(0);
            QCOMPARE(success.size(), 1);
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
            QVERIFY(!PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope()));
        } else {
            c->noneOfThese();
            QCOMPARE(c->payLabel(), QStringLiteral("Kirim Ulang"));
            QVERIFY(c->canDiscard());
            QVERIFY(c->discardQuestion().startsWith(QStringLiteral("Transaksi ini tidak ditemukan")));
            // Ruled out for good: looking again does not offer them.
            c->pay(); // "Kirim Ulang" looks first; nothing new, so it goes out again
            QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", "/orders"), 3, 5000);
            QCOMPARE(server.requests("POST", "/orders").at(2).header("idempotency-key"), ours.header("idempotency-key"));
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), picks ? 2 : 3);
    }

    // A server that keeps a sale's fields in its own forms (an employee number in "cashier_id", a
    // walk-in as 0, the method in capitals) never turns its own stored sale into "not found":
    // it is found, or, while the server has not shown how it keeps them, offered with its
    // reason. Never a second POST.
    void serverFieldFormsNeverLoseTheSale_data()
    {
        QTest::addColumn<int>("forms");
        QTest::addColumn<bool>("answeredBefore"); // an answered sale showed the server's forms first
        QTest::addColumn<bool>("choice");         // the cashier confirms it
        using F = FakeBusinessServer::FieldForm;
        QTest::newRow("employee number in cashier_id") << int(F::EmployeeCashier) << false << true;
        QTest::newRow("walk-in as 0") << int(F::WalkinAsZero) << false << false;
        QTest::newRow("method in capitals") << int(F::MethodInCapitals) << false << false;
        QTest::newRow("every form") << int(F::AllFieldForms) << false << true;
        QTest::newRow("every form, shown by an answered sale") << int(F::AllFieldForms) << true << false;
        QTest::newRow("employee number, shown by an answered sale") << int(F::EmployeeCashier) << true << false;
    }
    void serverFieldFormsNeverLoseTheSale()
    {
        QFETCH(int, forms);
        QFETCH(bool, answeredBefore);
        QFETCH(bool, choice);
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        server.setKeyMemory(false);
        server.setFieldForms(forms);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        int posts = 0;
        if (answeredBefore) {
            t->showCheckoutSheet();
            c->pay();
            QVERIFY(success.wait(testwait::ms(8000)));
            ++posts;
            fillBasket();
        }
        server.dropAnswersAfterWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        t->showCheckoutSheet();
        c->pay();
        ++posts;
        QTRY_VERIFY_WITH_TIMEOUT(!c->processing(), 8000);
        QVERIFY2(c->payLabel() != QStringLiteral("Kirim Ulang"), qPrintable(c->unknownText()));
        if (choice) {
            takeOfferedSale(posts, QStringLiteral("kasir yang tercatat berbeda"));
            if (QTest::currentTestFailed())
                return;
        }
        settledOnce(success, posts);
    }

    // The wall clock steps right after a lost sale went out (a time sync): forward, the look at
    // the deadline is still too early to tell and nothing may go out again; back, the wait
    // still ends on time and the due look lets it go out again with its key.
    void clockStepNeverHastensNorStallsTheResend_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::newRow("2 min forward") << 120000LL;
        QTest::newRow("2 min back") << -120000LL;
    }
    void clockStepNeverHastensNorStallsTheResend()
    {
        QFETCH(qint64, stepMs);
        // Only the sale meant to hang gives up soon; the looks and the resend have the full deadline.
        ShortDeadline lost(server, &Timing::request, 800, "POST", QStringLiteral("/orders"));
        server.setKeyMemory(false);
        server.hangBeforeWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        t->showCheckoutSheet();
        c->pay();
        QTRY_COMPARE(server.count("POST", "/orders"), 1);
        Clock::stepWall(stepMs);
        const auto stepBack = qScopeGuard([stepMs] {
            Clock::setFixed({});
            Clock::stepWall(-stepMs);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!c->processing() && c->outcomeUnknown(), 5000);
        QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
        // Not before the wait, whatever the wall clock says: a look now is still no verdict.
        const int reads = server.count("GET", shiftPath());
        c->pay();
        QTRY_COMPARE(server.count("GET", shiftPath()), reads + 1);
        QTRY_VERIFY(!c->processing());
        QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
        pastTheResendWait(); // the wait passes on the clock that does not step too
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 8000);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms(5000)));
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.last().header("idempotency-key"), posted.first().header("idempotency-key"));
        QCOMPARE(server.takenOrders().size(), 1);
    }

    // A server storing "paid_amount" as the amount applied, not the cash handed over: a sale
    // paid in full (QRIS, or cash without change) shows both alike and teaches nothing, and one
    // with change shows the other form; the lost cash sale with change is never "not found",
    // it is offered with its reason. Never a second POST.
    void paidStoredAsAppliedNeverLosesTheSale_data()
    {
        QTest::addColumn<QString>("teacher"); // the sale answered before: "", "qris", "cash", "cash with change"
        QTest::newRow("nothing answered before") << "";
        QTest::newRow("a QRIS sale answered before") << "qris";
        QTest::newRow("a cash sale without change answered before") << "cash";
        QTest::newRow("a cash sale with change answered before") << "cash with change";
    }
    void paidStoredAsAppliedNeverLosesTheSale()
    {
        QFETCH(QString, teacher);
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        server.setKeyMemory(false);
        server.setFieldForms(FakeBusinessServer::PaidAsApplied);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        int posts = 0;
        if (!teacher.isEmpty()) {
            t->showCheckoutSheet();
            c->choosePayMethod(teacher == "qris" ? "qris" : "cash");
            if (teacher == "cash with change")
                c->typeAmount("200000");
            c->pay();
            QVERIFY(success.wait(testwait::ms(8000)));
            ++posts;
            t->closeSuccessDialog();
            fillBasket();
        }
        QVERIFY(waitClientIdle()); // what the answered sale shows is read back
        server.dropAnswersAfterWork("POST", "/orders");
        t->showCheckoutSheet();
        c->typeAmount("100000");
        c->pay();
        ++posts;
        QTRY_VERIFY_WITH_TIMEOUT(!c->processing(), 8000);
        takeOfferedSale(posts, QStringLiteral("jumlah dibayar yang tercatat berbeda"));
        if (QTest::currentTestFailed())
            return;
        settledOnce(success, posts);
    }

    // A sale kept unsettled is its server's, its cashier's and its shift's: a terminal of another
    // server with the same shift id, or of another cashier, neither resumes it, looks for it nor
    // sends it; the store keeps it for its own.
    void keptSaleIsOnlyItsOwners_data()
    {
        QTest::addColumn<bool>("otherServer");
        QTest::newRow("another server, same shift id") << true;
        QTest::newRow("another cashier") << false;
    }
    void keptSaleIsOnlyItsOwners()
    {
        QFETCH(bool, otherServer);
        // Only the sale meant to hang gives up soon; the terminals opened after it read in full.
        ShortDeadline lost(server, &Timing::request, 800, "POST", QStringLiteral("/orders"));
        server.setKeyMemory(false);
        server.hangBeforeWork("POST", "/orders");
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY_WITH_TIMEOUT(c->outcomeUnknown() && !c->processing(), 8000);
        c = nullptr;
        t.reset();
        QVERIFY(waitClientIdle());
        QVERIFY(PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope()));

        FakeBusinessServer other;
        QVERIFY(other.start());
        other.loadDemoData();
        QJsonObject cashier = kUser;
        cashier.insert("id", 5);
        FakeBusinessServer &where = otherServer ? other : server;
        server.clearRequests();
        t = openTerminal(where, token, {.shiftId = shiftId, .user = otherServer ? kUser : cashier});
        c = t->checkout();
        QTRY_VERIFY(!t->catalog()->isLoading());
        QVERIFY(waitClientIdle());
        QVERIFY(!c->isOpen());
        QVERIFY(!c->outcomeUnknown());
        for (FakeBusinessServer *s : {&server, &other}) {
            QCOMPARE(s->count("POST", "/orders"), 0);
            QCOMPARE(s->count("GET", "/orders"), 0);
            // Only the new terminal's own read of its shift's sales, no look.
            QCOMPARE(s->count("GET", shiftPath()), s == &where ? 1 : 0);
        }
        QVERIFY(PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope()));
        // Its own cashier on its own server takes it back.
        c = nullptr;
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        c = t->checkout();
        QVERIFY(c->isOpen());
        QVERIFY(c->outcomeUnknown());
        t.reset();
        c = nullptr;
    }

    // An empty cart cannot pay: "Bayar & Selesai" is off and nothing is posted.
    void emptyCartCannotPay()
    {
        t->cart()->clear();
        t->showCheckoutSheet();
        QVERIFY(!c->canPay());
        c->pay();
        QCoro::waitFor(c->submit());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 0);
        QCOMPARE(c->error(), QStringLiteral("Keranjang belanja masih kosong."));
        fillBasket();
        t->showCheckoutSheet();
        QVERIFY(c->canPay());
    }

    // The sale's answer never came and the terminal is closed (or the program ends): opening the
    // terminal again brings the sale back and looks for it before anything else.
    void unknownSaleOutlivesTheTerminal_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("restart");
        QTest::newRow("stored, terminal closed while posting") << true << false;
        QTest::newRow("stored, program restarted") << true << true;
        QTest::newRow("never stored, terminal closed while posting") << false << false;
        QTest::newRow("never stored, program restarted") << false << true;
    }
    void unknownSaleOutlivesTheTerminal()
    {
        QFETCH(bool, stored);
        QFETCH(bool, restart);
        TimingOverride shortRequests;
        shortRequests->resendAfter = 300; // the look after the deadline is late enough
        server.setKeyMemory(false);
        if (stored)
            server.answerLateAfterWork("POST", "/orders", 4000);
        else
            server.hangBeforeWork("POST", "/orders");
        t->customer()->setWalkinName(QStringLiteral("Bu Rina"));
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        const Money total = t->cart()->totals().total;
        nextSaleGivesUpAfter(1000);
        c->pay();
        QTRY_COMPARE(server.count("POST", "/orders"), 1);
        const RecordedRequest sent = server.requests("POST", "/orders").first();
        // The terminal goes while the sale is on its way.
        c = nullptr;
        t.reset();
        const auto kept = PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope());
        QVERIFY(kept);
        QCOMPARE(kept->key, sent.header("idempotency-key"));
        QCOMPARE(kept->body, sent.json);
        if (restart) {
            // A new run: the same store file, no server clock known yet.
            restarted = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(restarted.get());
            ServerClock::instance().reset();
        }
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        c = t->checkout();
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QVERIFY(c->isOpen());
        QVERIFY(c->outcomeUnknown());
        QCOMPARE(c->totalText(), QStringLiteral("Rp ") + formatRupiah(total));
        QCOMPARE(c->payMethod(), QStringLiteral("qris"));
        if (stored) {
            QVERIFY(success.wait(testwait::ms(8000)));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 8000);
            QVERIFY(waitClientIdle());
            QCOMPARE(server.count("POST", "/orders"), 1);
            c->pay(); // "Kirim Ulang": the same body and key
            QVERIFY(success.wait(testwait::ms(8000)));
            const auto posted = server.requests("POST", "/orders");
            QCOMPARE(posted.size(), 2);
            QCOMPARE(posted.at(1).header("idempotency-key"), sent.header("idempotency-key"));
            QCOMPARE(posted.at(1).json, sent.json);
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.takenOrders().size(), 1);
        QCOMPARE(server.count("POST", "/orders"), stored ? 1 : 2);
        const QVariantMap r = t->receiptView();
        QCOMPARE(r.value("invoice").toString(), demoInvoice(88));
        QCOMPARE(r.value("methodText").toString(), QStringLiteral("QRIS"));
        QCOMPARE(r.value("customer").toString(), QStringLiteral("Bu Rina"));
        QCOMPARE(r.value("lines").toList().size(), 2);
        QVERIFY(t->successStruk().contains(QStringLiteral("Air Mineral 600ml")));
        QVERIFY(!PendingWrites(LocalStore::instance()).load(CartCheckout::kRoad, scope()));
        // Settled: the next opening has nothing to bring back.
        c = nullptr;
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        c = t->checkout();
        QVERIFY(!c->isOpen());
        QVERIFY(!c->outcomeUnknown());
    }

    // Without the shift, the order list is read page after page until its end: a sale behind
    // a full first page is found, never taken as missing.
    void lookReadsEveryPageOfTheOrderList()
    {
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        server.setKeyMemory(false);
        server.dropAnswersAfterWork("POST", "/orders");
        t->setShiftId(0);
        server.on("GET", "/orders", [this](const RecordedRequest &r) {
            QJsonArray rows;
            const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
            for (int i = 0; i < 60; ++i) // newer sales of other baskets come first
                rows.append(QJsonObject{{"id", 5000 + i}, {"invoice_no", "INV/L/" + QString::number(i)},
                                        {"created_at", now}, {"total", 1000}, {"grand_total", 1000}});
            for (const QJsonValue &v : server.takenOrders()) {
                const QJsonObject o = v.toObject();
                rows.append(QJsonObject{{"id", o.value("id")}, {"invoice_no", o.value("invoice_no")},
                                        {"created_at", o.value("created_at")}, {"total", o.value("total")}});
            }
            const int limit = r.queryValue("limit").toInt(), page = r.queryValue("page").toInt();
            QJsonArray out;
            for (int i = (page - 1) * limit; i >= 0 && i < rows.size() && out.size() < limit; ++i)
                out.append(rows.at(i));
            return FakeResponse::ok(QJsonObject{{"orders", out}});
        });
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        QVERIFY(success.wait(testwait::ms(8000)));
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        // Read to its end by pages of 20 before the send (60 rows: a fourth, empty page ends
        // it) and by the look (61 rows).
        const auto pages = server.requests("GET", "/orders");
        QCOMPARE(pages.size(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(pages.at(i).queryValue("page"), QString::number(i % 4 + 1));
            QCOMPARE(pages.at(i).queryValue("limit"), QStringLiteral("20"));
            QCOMPARE(pages.at(i).queryValue("branch_id"), QStringLiteral("3"));
        }
        // Only the one that may be it is read in full.
        QCOMPARE(server.count("GET", "/orders/88"), 1);
        QCOMPARE(server.count("POST", "/orders"), 1);
    }

    // A stored sale whose full record cannot be read may be the one sent: the look fails, and
    // nothing is offered for sending again.
    void unreadableCandidateIsAFailedLook()
    {
        TimingOverride shortRequests;
        shortRequests->request = 1000;
        server.setKeyMemory(false);
        server.dropAnswersAfterWork("POST", "/orders");
        bool down = true;
        server.on("GET", "/orders/88", [&](const RecordedRequest &) {
            return down ? FakeResponse::fail(500, QStringLiteral("Server sibuk"))
                        : FakeResponse::ok(server.takenOrders().first().toObject());
        });
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Periksa Lagi"), 8000);
        QVERIFY(c->unknownText().contains(QStringLiteral("belum bisa diperiksa")));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.count("GET", "/orders/88"), 1);

        down = false;
        c->pay(); // "Periksa Lagi"
        QVERIFY(success.wait(testwait::ms(5000)));
        QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), 1);
    }

    void previewSendsNothing()
    {
        t->showCheckoutSheet();
        c->preview();
        QVERIFY(t->successOpen());
        QVERIFY(t->successIsDraft());
        QVERIFY(c->isOpen());
        QCOMPARE(t->cart()->lineCount(), 2);
        QVERIFY(t->receiptView().value("invoice").toString().startsWith("DRAFT-"));
        // A draft has no invoice id to mail.
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->setReceiptEmail("budi@example.com");
        t->sendReceiptEmailTapped();
        QCOMPARE(snackTexts(snacks), QStringList{"No. Invoice tidak valid untuk pengiriman email."});
        QCOMPARE(server.count("POST", "/orders"), 0);
    }

    // From the sale's success until the sheet opens again, the checkout shows the sale as it went
    // (its total, the change of the cash handed over, its customer), while the terminal already
    // holds the emptied cart and the walk-in customer; the next opening starts afresh.
    void doneSaleKeepsItsFiguresUntilTheSheetOpensAgain_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("customerType");
        QTest::addColumn<QString>("walkinName");
        QTest::newRow("cash, a walk-in by name") << "cash" << "walkin" << "Pak Agus";
        QTest::newRow("cash, a walk-in") << "cash" << "walkin" << "";
        QTest::newRow("kasbon, a member") << "kasbon" << "member" << "";
    }
    void doneSaleKeepsItsFiguresUntilTheSheetOpensAgain()
    {
        QFETCH(QString, method);
        QFETCH(QString, customerType);
        QFETCH(QString, walkinName);
        t->customer()->setCustomerType(customerType);
        if (customerType == QLatin1String("member"))
            t->customer()->selectMember(0);
        t->customer()->setWalkinName(walkinName);
        t->showCheckoutSheet();
        c->choosePayMethod(method);
        if (method == QLatin1String("cash"))
            c->typeAmount(QStringLiteral("60000"));
        const QString total = c->totalText();
        const QString change = c->changeText();
        QVERIFY(total != QStringLiteral("Rp 0"));
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        // Every state the sheet is told of on the way out; its pay button never offered again.
        QStringList drawn;
        connect(c, &CartCheckout::changed, this, [&] {
            drawn << c->totalText() + u'|' + c->changeText() + u'|' + c->customerType() + u'|' + c->walkinName()
                         + (c->canPay() ? QStringLiteral("|offered") : QString());
        });
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
        QCOMPARE(t->cart()->lineCount(), 0);
        QCOMPARE(t->customer()->customerType(), QStringLiteral("walkin"));
        QVERIFY(c->done() && !c->isOpen() && c->valuesFixed() && c->processingShown());
        for (const QString &state : std::as_const(drawn))
            QCOMPARE(state, total + u'|' + change + u'|' + customerType + u'|' + walkinName);
        QVERIFY(!drawn.isEmpty());
        // Nothing typed into the sheet on its way out counts.
        c->typeAmount(QStringLiteral("1"));
        c->chooseCustomer(QStringLiteral("walkin"));
        QCOMPARE(c->changeText(), change);
        QCOMPARE(c->customerType(), customerType);
        disconnect(c, &CartCheckout::changed, this, nullptr);

        // The next customer's sheet: its own figures.
        t->addToCartAt(rowOf(*t, "Croissant Butter"));
        t->showCheckoutSheet();
        QVERIFY(!c->done() && !c->valuesFixed());
        QCOMPARE(c->customerType(), QStringLiteral("walkin"));
        QCOMPARE(c->walkinName(), QString());
        QCOMPARE(c->totalText(), t->cart()->totalText());
        QCOMPARE(c->changeText(), QStringLiteral("Rp 0"));
    }

    // A member registered from the open checkout is the sale's customer with its own e-mail (none
    // here), never the e-mail of the member chosen before it.
    void memberRegisteredAtTheCheckoutHasItsOwnEmail()
    {
        t->customer()->setCustomerType("member");
        t->customer()->selectMember(0);
        t->showCheckoutSheet();
        QCOMPARE(c->email(), QStringLiteral("budi@example.com"));
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), QStringLiteral("Dewi Lestari (0811)"));
        QCOMPARE(c->email(), QString());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->pay();
        QVERIFY(success.wait(testwait::ms(8000)));
        const QJsonObject posted = server.requests("POST", "/orders").last().json.toObject();
        QCOMPARE(posted.value("email_receipt").toString(), QString());
        QCOMPARE(posted.value("contact_id").toInteger(), t->customer()->selectedMember()->value("id").toInteger());
    }

    void receiptEmail()
    {
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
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
        c->pay();
        QVERIFY(success.wait(testwait::ms()));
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
        QVERIFY(expected.contains(receipt::justify(QStringLiteral("Inv:"), demoInvoice(88))));
    }

    // A server that holds the sale past the till's deadline and stores it afterwards (key memory
    // off): the sheet says the answer is late, the early look's "not found" is no verdict (no
    // "Kirim Ulang", "Periksa Lagi" looks and keeps waiting), the countdown's own look finds the
    // late sale; one record, never a second POST. Found after an early "not found", it is the
    // cashier's to confirm; with no earlier verdict it settles alone. Set aside meanwhile, it
    // comes back over the next customer's cart when due, and leaves that cart alone.
    void heldSaleGivesOneRecord_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("early look finds nothing, due look offers it") << "offered";
        QTest::newRow("early look fails, due look settles it") << "settled";
        QTest::newRow("set aside, back when due") << "aside";
    }
    void heldSaleGivesOneRecord()
    {
        QFETCH(QString, way);
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        server.holdThenWork("POST", "/orders", 2000);
        QVERIFY(waitClientIdle());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->showCheckoutSheet();
        c->pay();
        QTRY_COMPARE(server.count("POST", "/orders"), 1);
        if (way == "settled")
            server.hangBeforeWork("GET", shiftPath()); // the look right after the deadline
        if (way == "settled") {
            QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Periksa Lagi"), 5000);
            QVERIFY(c->unknownText().contains(QStringLiteral("belum bisa diperiksa")));
            QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 5000); // stored late
            pastTheResendWait();
            QVERIFY(success.wait(testwait::ms(8000))); // the due look, by itself
            QVERIFY(snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(c->unknownText().contains(QStringLiteral("pemeriksaan otomatis dalam")), 5000);
            QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
            QVERIFY(c->canDiscard());
            QVERIFY(c->discardQuestion().contains(QStringLiteral("MUNGKIN SUDAH TERSIMPAN")));
            QVERIFY(!c->close());
            const int reads = server.count("GET", shiftPath());
            c->pay(); // "Periksa Lagi" at once: nothing yet, and still no verdict
            QTRY_COMPARE(server.count("GET", shiftPath()), reads + 1);
            QTRY_VERIFY(c->unknownText().contains(QStringLiteral("pemeriksaan otomatis dalam")));
            QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
            QString nextInvoice;
            if (way == "aside") {
                QVERIFY(c->canSetAside());
                c->setAside();
                QVERIFY(!c->isOpen());
                QVERIFY(!c->locked());
                QCOMPARE(t->cart()->lineCount(), 0);
                PendingWrites pending(LocalStore::instance());
                const auto kept = pending.ofOwner(CartCheckout::kRoad, c->owner());
                QCOMPARE(kept.size(), 1);
                QVERIFY(kept.first().setAside());
                // Not on the hub before its look is due.
                QVERIFY(pending.strays(server.apiBase(), "2", shiftId).isEmpty());
                // The next customer is served meanwhile.
                fillBasket();
                t->showCheckoutSheet();
                c->choosePayMethod("qris");
                c->pay();
                QVERIFY(success.wait(testwait::ms(5000)));
                QCOMPARE(t->receiptView().value("methodText").toString(), QStringLiteral("QRIS"));
                nextInvoice = t->receiptView().value("invoice").toString();
                t->closeSuccessDialog();
                t->addToCartAt(rowOf(*t, "Croissant Butter")); // and the one after starts a cart
                success.clear();
            }
            // The countdown's own look finds it, listed only after "not found": the cashier's call.
            QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), way == "aside" ? 2 : 1, 5000); // stored late
            pastTheResendWait();
            QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 8000);
            QVERIFY(c->isOpen());
            QCOMPARE(c->choices().size(), 1);
            QVERIFY(c->unknownText().contains(QStringLiteral("baru muncul di server setelah pemeriksaan sebelumnya")));
            if (way == "aside") // on the hub too, now that it is due
                QCOMPARE(PendingWrites(LocalStore::instance()).strays(server.apiBase(), "2", shiftId).size(), 1);
            c->chooseStored(0);
            QCOMPARE(success.size(), 1);
            QCOMPARE(t->receiptView().value("methodText").toString(), QStringLiteral("CASH"));
            if (way == "aside") // the held sale, stored after the next customer's or before it
                QVERIFY(t->receiptView().value("invoice").toString() != nextInvoice);
            else
                QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
            // The next customer's cart stays.
            QCOMPARE(t->cart()->lineCount(), way == "aside" ? 1 : 0);
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), way == "aside" ? 2 : 1);
        QCOMPARE(server.handled("POST", "/orders"), way == "aside" ? 2 : 1);
        QCOMPARE(server.takenOrders().size(), way == "aside" ? 2 : 1);
        QVERIFY(PendingWrites(LocalStore::instance()).ofOwner(CartCheckout::kRoad, c->owner()).isEmpty());
    }

    // A sale set aside comes due while a sheet is in use: the next sale's receipt, or the
    // checkout of the next customer. It never opens over that sheet: it says calmly (no error
    // message) that it is due, and comes back once the sheet is closed, saying why the cart
    // beside it is empty.
    void setAsideSaleWaitsForTheSheetInUse_data()
    {
        QTest::addColumn<bool>("receiptOpen"); // else: the next customer's checkout, unpaid
        QTest::newRow("the next sale's receipt") << true;
        QTest::newRow("the next customer's checkout") << false;
    }
    void setAsideSaleWaitsForTheSheetInUse()
    {
        QFETCH(bool, receiptOpen);
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        server.holdThenWork("POST", "/orders", 1500);
        QVERIFY(waitClientIdle());
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY_WITH_TIMEOUT(c->canSetAside(), 5000);
        QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
        c->setAside();
        QVERIFY(!c->isOpen());
        fillBasket();
        t->showCheckoutSheet();
        if (receiptOpen) {
            c->choosePayMethod("qris");
            c->pay();
            QVERIFY(success.wait(testwait::ms(5000)));
        }
        QVERIFY(t->successOpen() == receiptOpen);
        t->setSheetInUse(true); // as the window tells the terminal
        const QString next = receiptOpen ? t->receiptView().value("invoice").toString() : QString();
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), receiptOpen ? 2 : 1, 5000); // stored late
        pastTheResendWait();

        // Due: said once, calmly; the sheet in use stays as it is.
        const auto waitingSaid = [&] {
            return std::any_of(snacks.cbegin(), snacks.cend(), [](const QList<QVariant> &a) {
                return a.at(0).toString().startsWith(QStringLiteral("Transaksi yang disisihkan sudah waktunya diperiksa lagi"));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(waitingSaid(), 8000);
        for (const auto &a : std::as_const(snacks))
            QVERIFY2(a.at(1).toString() != QStringLiteral("error"), qPrintable(a.at(0).toString()));
        QVERIFY(snackTexts(snacks).filter(QStringLiteral("sudah waktunya diperiksa lagi")).size() == 1);
        QTest::qWait(1500); // the sheet in use is not replaced meanwhile
        QCOMPARE(snackTexts(snacks).filter(QStringLiteral("sudah waktunya diperiksa lagi")).size(), 1);
        QCOMPARE(t->successOpen(), receiptOpen);
        if (receiptOpen) {
            QVERIFY(!c->isOpen());
            QCOMPARE(t->receiptView().value("invoice").toString(), next);
        } else {
            QVERIFY(c->isOpen());
            QVERIFY(!c->locked()); // still the next customer's, editable
        }

        // Closed: the set-aside sale comes back at once, and says why the cart holds none of it.
        if (receiptOpen)
            t->closeSuccessDialog();
        else
            QVERIFY(c->close());
        t->setSheetInUse(false);
        QTRY_VERIFY_WITH_TIMEOUT(c->isOpen() && c->outcomeUnknown(), 3000);
        QVERIFY(c->restoredText().startsWith(QStringLiteral("Ini transaksi yang disisihkan (dikirim pukul ")));
        QVERIFY(c->restoredText().endsWith(receiptOpen ? QStringLiteral("jadi keranjang kosong.")
                                                       : QStringLiteral("tidak ikut transaksi ini.")));
        QCOMPARE(t->cart()->lineCount(), receiptOpen ? 0 : 2);
        QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 8000);
        c->chooseStored(0);
        QVERIFY(!c->isOpen());
        QCOMPARE(c->restoredText(), QString());
        for (const auto &a : std::as_const(snacks))
            QVERIFY2(a.at(1).toString() != QStringLiteral("error"), qPrintable(a.at(0).toString()));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.takenOrders().size(), receiptOpen ? 2 : 1);
    }

    // The main button's label changes under the pointer when a look turns "Periksa Lagi" into
    // "Kirim Ulang": a press sooner than the new label can be read only looks; once read, it
    // sends the same body and key. A "Kirim Ulang" that replaced no other label sends at once.
    void pressActsOnTheLabelItCouldBeReadAs_data()
    {
        QTest::addColumn<int>("resendAfter");
        QTest::addColumn<int>("labelSettle");
        QTest::addColumn<bool>("sends");
        QTest::newRow("\"Periksa Lagi\" just turned \"Kirim Ulang\"") << Timing().resendAfter << 60000 << false;
        QTest::newRow("\"Kirim Ulang\" read") << Timing().resendAfter << 0 << true;
        QTest::newRow("\"Kirim Ulang\" the first label") << 300 << 60000 << true;
    }
    void pressActsOnTheLabelItCouldBeReadAs()
    {
        QFETCH(int, resendAfter);
        QFETCH(int, labelSettle);
        QFETCH(bool, sends);
        TimingOverride timings;
        timings->resendAfter = resendAfter;
        firstSaleNeverStored();
        QVERIFY(waitClientIdle());
        t->showCheckoutSheet();
        c->choosePayMethod("qris");
        // Every label the button shows, in order: a look may end after the due time on a busy
        // machine, and the due look then follows at once.
        QStringList labels;
        QObject watching;
        connect(c, &CartCheckout::changed, &watching, [&] {
            if (!c->payLabel().isEmpty() && labels.value(labels.size() - 1) != c->payLabel())
                labels.append(c->payLabel());
        });
        nextSaleGivesUpAfter(500);
        c->pay();
        if (resendAfter > 1000) { // an early look first: nothing yet, no verdict; then the due one
            QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Periksa Lagi"), 8000);
            QVERIFY(waitClientIdle("/orders"));
            pastTheResendWait();
        }
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 8000);
        const QStringList shown = resendAfter > 1000
                                      ? QStringList{QStringLiteral("Periksa Lagi"), QStringLiteral("Kirim Ulang")}
                                      : QStringList{QStringLiteral("Kirim Ulang")};
        QCOMPARE(labels, shown);
        QVERIFY(waitClientIdle("/orders"));
        timings->labelSettle = labelSettle;
        const int reads = server.count("GET", shiftPath());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        c->press();
        QTRY_COMPARE(server.count("GET", shiftPath()), reads + 1); // a look, in either case
        if (sends) // the send may have been answered while the look was counted
            QVERIFY(!success.isEmpty() || success.wait(testwait::ms(5000)));
        QVERIFY(waitClientIdle());
        const auto posted = server.requests("POST", "/orders");
        QCOMPARE(posted.size(), sends ? 2 : 1);
        if (sends)
            QCOMPARE(posted.at(1).header("idempotency-key"), posted.at(0).header("idempotency-key"));
        else
            QCOMPARE(c->payLabel(), QStringLiteral("Kirim Ulang"));
    }

    // The read before the send is slow and the POST is held: from the press plus the request's
    // deadline the sheet says the answer is late and what happens next, never a bare spinner;
    // then, once the POST gives up, that it is looked for.
    void lateAnswerIsSaidAtTheDeadline()
    {
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        QVERIFY(waitClientIdle());
        server.hangBeforeWork("GET", shiftPath()); // the read before the send gives up on its own deadline
        server.hangBeforeWork("POST", "/orders");
        QStringList states;
        QObject watching;
        connect(c, &CartCheckout::changed, &watching, [&] {
            if (states.value(states.size() - 1) != c->unknownText())
                states.append(c->unknownText());
        });
        t->showCheckoutSheet();
        c->pay();
        // The look may be over at once: its text is looked for among those shown.
        QTRY_VERIFY_WITH_TIMEOUT(!states.filter(QStringLiteral("Jawaban server tidak diterima. ")).isEmpty(), 5000);
        states.removeAll(QString());
        QVERIFY(states.size() >= 2);
        QCOMPARE(states.at(0), QStringLiteral("Server belum menjawab dalam 1 detik. Transaksi mungkin sedang diproses; jika "
                                              "jawaban tidak datang, transaksi diperiksa di server. Jangan bayar ulang."));
        QVERIFY(states.at(1).startsWith(QStringLiteral("Jawaban server tidak diterima.")));
        QCOMPARE(server.count("POST", "/orders"), 1);
    }

    // The till's sale never stored; after a look found nothing, another party stores the same
    // basket in the cashier's shift: the late twin is never taken alone, on "Kirim Ulang", on
    // "Periksa Lagi" or on a restore after a restart; it is offered with its reason.
    void lateTwinGivesAChoice_data()
    {
        QTest::addColumn<QString>("on");
        QTest::newRow("Kirim Ulang") << "resend";
        QTest::newRow("Periksa Lagi") << "look";
        QTest::newRow("restore after a restart") << "restore";
    }
    void lateTwinGivesAChoice()
    {
        QFETCH(QString, on);
        TimingOverride shortRequests;
        shortRequests->request = 800;
        shortRequests->resendAfter = on == "look" ? 60000 : 300;
        server.setKeyMemory(false);
        server.hangBeforeWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->showCheckoutSheet();
        c->pay();
        const QString awaited = on == "look" ? QStringLiteral("Periksa Lagi") : QStringLiteral("Kirim Ulang");
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), awaited, 5000);
        QVERIFY(waitClientIdle("/orders"));
        if (on == "restore") {
            c = nullptr;
            t.reset();
        }
        QCOMPARE(server.repeatAsAnotherParty("POST", "/orders"), 201); // the twin, while "not found"
        if (on == "restore") {
            restarted = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(restarted.get());
            ServerClock::instance().reset();
            t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
            c = t->checkout();
            QVERIFY(c->isOpen());
        } else {
            c->pay();
        }
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 5000);
        QCOMPARE(c->choices().size(), 1);
        QVERIFY(c->choices().at(0).toString().startsWith(demoInvoice(88) + QStringLiteral(" · ")));
        QVERIFY(c->unknownText().contains(QStringLiteral("bisa jadi itu transaksi ini yang tersimpan terlambat, atau transaksi lain")));
        QVERIFY(success.isEmpty());
        QVERIFY(!snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
        QCOMPARE(server.count("POST", "/orders"), 1);
        if (on == "restore") {
            c->chooseStored(0); // the cashier takes it
            QCOMPARE(success.size(), 1);
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        } else {
            c->noneOfThese();
            // Early, "none of these" is no verdict either; late, the same body goes out again.
            QCOMPARE(c->payLabel(), awaited);
            if (on == "resend") {
                c->pay();
                QVERIFY(success.wait(testwait::ms(5000)));
                QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(89));
                const auto posted = server.requests("POST", "/orders");
                QCOMPARE(posted.size(), 2);
                QCOMPARE(posted.at(1).header("idempotency-key"), posted.at(0).header("idempotency-key"));
            }
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), on == "resend" ? 2 : 1);
    }

    // The same basket stored by another device of the same cashier and shift while the till's
    // sale is on its way (after the read before the send, before the look). Nothing the server
    // echoes tells the two apart, and every rule for taking a record alone holds (missing from
    // the read before the send, this cashier's shift, every field as sent, no look found it
    // missing): alone, it is taken as the till's. Both stored, the cashier picks.
    void twinDuringTheSend_data()
    {
        QTest::addColumn<bool>("ownStored");
        QTest::newRow("own never stored: the twin is taken") << false;
        QTest::newRow("own stored too: the cashier picks") << true;
    }
    void twinDuringTheSend()
    {
        QFETCH(bool, ownStored);
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        server.twinDuringWork("POST", "/orders");
        if (ownStored)
            server.dropAnswersAfterWork("POST", "/orders");
        else
            server.hangBeforeWork("POST", "/orders");
        QVERIFY(waitClientIdle());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        t->showCheckoutSheet();
        c->pay();
        if (ownStored) {
            QTRY_VERIFY_WITH_TIMEOUT(c->choosing(), 5000);
            QCOMPARE(c->choices().size(), 2);
            QVERIFY(!c->unknownText().contains(QStringLiteral("baru muncul")));
        } else {
            QVERIFY(success.wait(testwait::ms(5000)));
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.takenOrders().size(), ownStored ? 2 : 1);
    }

    // A cash sale's answer is lost; its look at the deadline fails, finds nothing or (the server
    // stores it late) is too early to tell; the cashier sets it aside and the next customer buys
    // the same basket, answered to this till (or nobody does); maybe the program restarts. When
    // the first comes back due, the next sale is never a candidate for it: a look that lists
    // only that sale found nothing, and the sale stored late is offered alone.
    void ownNextSaleIsNeverTheLostOne_data()
    {
        QTest::addColumn<QString>("firstLook");
        QTest::addColumn<bool>("nextSale");
        QTest::addColumn<bool>("restart");
        for (const char *look : {"failed", "nothing", "late"})
            for (const bool next : {true, false})
                for (const bool restart : {false, true})
                    QTest::addRow("%s, %s, %s", look, next ? "next identical sale" : "no next sale",
                                  restart ? "restart" : "same run")
                        << QString::fromLatin1(look) << next << restart;
    }
    void ownNextSaleIsNeverTheLostOne()
    {
        QFETCH(QString, firstLook);
        QFETCH(bool, nextSale);
        QFETCH(bool, restart);
        TimingOverride shortRequests;
        server.setKeyMemory(false);
        if (firstLook == "late")
            server.holdThenWork("POST", "/orders", 1500); // stored after the look at the deadline
        else
            server.hangBeforeWork("POST", "/orders"); // never stored
        QVERIFY(waitClientIdle());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        t->showCheckoutSheet();
        if (firstLook == "failed")
            shortRequests->request = 800; // the look after it gives up as soon
        else
            nextSaleGivesUpAfter(800);
        c->pay();
        QTRY_COMPARE(server.count("POST", "/orders"), 1);
        if (firstLook == "failed")
            server.hangBeforeWork("GET", shiftPath()); // the look right after the deadline
        QTRY_VERIFY_WITH_TIMEOUT(c->canSetAside(), 5000);
        QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
        c->setAside();
        QVERIFY(!c->isOpen());
        shortRequests->request = Timing().request; // the next sale and the due look
        if (firstLook == "late")
            QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 5000);
        QString nextInvoice;
        if (nextSale) {
            fillBasket();
            t->showCheckoutSheet();
            c->pay(); // cash, the same amount, the same note
            QVERIFY(success.wait(testwait::ms(5000)));
            nextInvoice = t->receiptView().value("invoice").toString();
            t->closeSuccessDialog();
            success.clear();
        }
        QVERIFY(waitClientIdle());
        if (restart) {
            c = nullptr;
            t.reset();
            restarted = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(restarted.get());
            ResendGate::forgetRun();
            t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
            c = t->checkout();
        }
        QSignalSpy backSuccess(t.get(), &PosTerminalScreen::successRequested);
        QSignalSpy backSnacks(t.get(), &PosTerminalScreen::snackRequested);
        // Back when due, looked for by itself.
        pastTheResendWait();
        QTRY_VERIFY_WITH_TIMEOUT(c->isOpen() && !c->processing(), 8000);
        if (firstLook == "late") {
            QVERIFY(c->choosing());
            QCOMPARE(c->choices().size(), 1);
            QVERIFY(c->choices().at(0).toString().startsWith(demoInvoice(88) + QStringLiteral(" · ")));
            c->chooseStored(0);
            QCOMPARE(backSuccess.size(), 1);
            QCOMPARE(t->receiptView().value("invoice").toString(), demoInvoice(88));
        } else {
            QCOMPARE(c->payLabel(), QStringLiteral("Kirim Ulang"));
            QVERIFY(!c->choosing());
            QVERIFY(backSuccess.isEmpty());
            QVERIFY(!snackTexts(snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            QVERIFY(!snackTexts(backSnacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            c->pay(); // the same body and key again
            QVERIFY(backSuccess.wait(testwait::ms(5000)));
            const auto posted = server.requests("POST", "/orders");
            QCOMPARE(posted.last().header("idempotency-key"), posted.first().header("idempotency-key"));
        }
        if (nextSale)
            QVERIFY(t->receiptView().value("invoice").toString() != nextInvoice);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.takenOrders().size(), nextSale ? 2 : 1);
        QVERIFY(PendingWrites(LocalStore::instance()).ofOwner(CartCheckout::kRoad, c->owner()).isEmpty());
    }

private:
    QString shiftPath() const { return QStringLiteral("/shifts/") + QString::number(shiftId); }
    QString scope() const { return WriteOwner{server.apiBase(), QStringLiteral("2"), shiftId}.scope(); }
    void fillBasket() { posopening::fillBasket(*t); }
    // The terminal closed and opened again on the same store.
    void reopen()
    {
        c = nullptr;
        t.reset();
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        c = t->checkout();
        QVERIFY(QTest::qWaitFor([&] { return !t->catalog()->isLoading(); }, testwait::ms(5000)));
    }

    // The till's next POST of a sale gives up after `ms`, its answer never coming in time; every
    // other request keeps its deadline. The fake server answers on this thread, so a busy machine
    // slows every read: a catalog or a look cut short by the POST's deadline takes another road
    // (a failed look waits for "Periksa Lagi").
    void nextSaleGivesUpAfter(int ms)
    {
        const int full = timing().request;
        timing().request = ms;
        disconnect(postDeadline);
        postDeadline = connect(&server, &FakeBusinessServer::requestRecorded, this, [this, full](const RecordedRequest &r) {
            if (r.method != "POST" || !r.path.endsWith(QLatin1String("/orders")))
                return;
            disconnect(postDeadline);
            timing().request = full; // the POST went out on the short one
        });
    }

    // A sale posted to the server by another party than this till, with `bearer`'s token.
    void postElsewhere(const QJsonObject &body, const QString &bearer)
    {
        ApiRequest other;
        other.method = "POST";
        other.base = server.apiBase();
        other.path = QStringLiteral("/orders");
        other.token = bearer;
        other.json = body;
        other.idempotencyKey = ApiRequest::newIdempotencyKey();
        QCOMPARE(QCoro::waitFor(ApiClient::instance().send(other)).status, 201);
    }

    // A server ignoring "Idempotency-Key" that never answers nor stores the first sale posted;
    // a later one it stores as INV/2024/90.
    void firstSaleNeverStored()
    {
        server.setKeyMemory(false);
        server.on("POST", "/orders", [this](const RecordedRequest &) {
            if (server.handled("POST", "/orders") < 1)
                return FakeResponse::hanging();
            return FakeResponse::json(201, QJsonObject{{"status", true},
                                                       {"data", QJsonObject{{"id", 90}, {"invoice_no", "INV/2024/90"}}}});
        });
    }

    FakeBusinessServer server;
    QString token;
    QMetaObject::Connection postDeadline; // nextSaleGivesUpAfter() until the POST went out
    std::unique_ptr<TestStore> store;
    std::unique_ptr<LocalStore> restarted; // the same file opened by a new run
    std::unique_ptr<PosTerminalScreen> t;
    CartCheckout *c = nullptr;
    qint64 shiftId = 0;
};

VELKO_TEST_MAIN(TestPosCheckout)
#include "tst_poscheckout.moc"
