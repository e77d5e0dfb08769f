// Two unsettled writes of one till with the same basket and amount, against a server that ignores
// "Idempotency-Key": sale A is never stored (or stored late) and set aside after its look; B is
// answered, or stored with its answer lost and set aside too. A's look never takes B's record
// alone: it offers it naming B. Each record is stored once and each receipt names its own.
#include "CartCheckout.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "ResendGate.h"
#include "OtherWrites.h"
#include "Session.h"
#include "ShortDeadline.h"
#include "HeldTable.h"
#include "TablePayment.h"
#include "TableRules.h"
#include "TableSaleCalls.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QSignalSpy>

using namespace posopening;

namespace {

const QJsonObject kUser = posopening::cashier();


QString invoiceOf(const QJsonValue &order)
{
    return order.toObject().value(QLatin1String("invoice_no")).toString();
}

} // namespace

class TestLookalikes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        freshDemo(server);
        timing().knownBefore = testwait::ms(Timing().knownBefore);
        token = signIn(server);
        QVERIFY(!token.isEmpty());
        store = std::make_unique<TestStore>();
        server.setKeyMemory(false);
    }
    void cleanup()
    {
        disconnect(onRequest);
        snacks.reset();
        receipts.reset();
        t.reset();
        if (restarted) {
            LocalStore::setInstance(&**store);
            restarted.reset();
        }
        store.reset();
        Clock::setFixed({});
    }

    // The matrix for the cart. A: its POST never stored, its look at the deadline failed or
    // found nothing (too early to tell); "Sisihkan". B, the same basket paid the same: answered;
    // stored with its answer lost and its look failed; or stored late, its look finding nothing
    // yet; "Sisihkan". A comes back due: B's record, not yet the till's own, is offered naming
    // B (its time and amount), never taken alone; "Bukan transaksi ini" and "Kirim Ulang" store
    // A once. B comes back due and takes its own record.
    void cartSaleNeverTakesAnotherUnsettledSalesRecord_data() { matrix(); }
    void cartSaleNeverTakesAnotherUnsettledSalesRecord()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, restart);
        TimingOverride timings;
        const int full = Timing().request;
        std::optional<ShortDeadline> lostPost; // after `timings`: gone before it puts the deadline back
        (*store)->setInt(SessionKeys::branchId, 3);
        shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test")).value("id").toInteger();
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
        QVERIFY(waitLoaded(*t));
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
        CartCheckout *c = t->checkout();
        auto success = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);

        // A.
        fillBasket();
        server.hangBeforeWork("POST", "/orders");
        if (first == "failed") {
            timing().request = 800; // the POST and the look after it give up as soon
            loseTheLookAfterThePost(true, "/orders", shiftPath());
        } else {
            lostPost.emplace(server, &Timing::request, 800, "POST", QStringLiteral("/orders"));
        }
        t->showCheckoutSheet();
        c->pay();
        QTRY_VERIFY_WITH_TIMEOUT(c->canSetAside(), 5000);
        QCOMPARE(c->payLabel(), QStringLiteral("Periksa Lagi"));
        const auto a = keptWrite(CartCheckout::kRoad, c->heldKey());
        QVERIFY(a);
        c->setAside();
        QVERIFY(!c->isOpen());
        // Back a set wait after the press.
        const QDateTime aBack = keptWrite(CartCheckout::kRoad, a->key)->backAt();
        timing().request = full;

        // B: the same basket and cash.
        fillBasket();
        if (second == "failed")
            server.dropAnswersAfterWork("POST", "/orders");
        else if (second == "waiting")
            server.holdThenWork("POST", "/orders", 1500);
        loseTheLookAfterThePost(second == "failed", "/orders", shiftPath());
        if (second == "waiting")
            lostPost.emplace(server, &Timing::request, 800, "POST", QStringLiteral("/orders"));
        else
            timing().request = second == "failed" ? 800 : full;
        t->showCheckoutSheet();
        c->pay();
        QString bLabel, bBrief;
        QDateTime bDue;
        if (second == "answered") {
            QVERIFY(success->wait(testwait::ms(5000)));
            t->closeSuccessDialog();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(c->canSetAside(), 5000);
            const auto b = keptWrite(CartCheckout::kRoad, c->heldKey());
            QVERIFY(b);
            bLabel = pos::otherWriteLabel(QStringLiteral("Penjualan kasir"), {}, b->sentAt, b->amount);
            bBrief = pos::otherWriteBrief({}, b->sentAt);
            c->setAside();
            bDue = keptWrite(CartCheckout::kRoad, b->key)->backAt();
            QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 5000);
        }
        timing().request = full;
        QCOMPARE(server.takenOrders().size(), 1);
        const QString bInvoice = invoiceOf(server.takenOrders().first());
        if (restart) {
            QVERIFY(waitClientIdle());
            c = nullptr;
            snacks.reset();
            success.reset();
            t.reset();
            restarted = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(restarted.get());
            ResendGate::forgetRun();
            t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser});
            c = t->checkout();
            snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
            success = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);
        }

        // A back when due (B not yet).
        dueAt(aBack);
        QTRY_VERIFY_WITH_TIMEOUT(c->isOpen() && c->outcomeUnknown() && !c->processing(), 10000);
        QVERIFY(!snackTexts(*snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
        if (second != "answered") {
            QVERIFY2(c->choosing(), qPrintable(c->unknownText()));
            QCOMPARE(c->choices().size(), 1);
            QVERIFY(c->choices().first().toString().startsWith(bInvoice + QStringLiteral(" · ")));
            QVERIFY2(c->choices().first().toString().endsWith(QStringLiteral(" · juga cocok: ") + bBrief),
                     qPrintable(c->choices().first().toString()));
            QVERIFY2(c->unknownText().contains(bLabel), qPrintable(c->unknownText()));
            QVERIFY(c->unknownText().contains(QStringLiteral("transaksi lain di kasir ini yang belum pasti")));
            c->noneOfThese();
        }
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 5000);
        success->clear();
        c->pay(); // the same body and key: A is stored now, once
        QVERIFY(success->wait(testwait::ms(5000)));
        QCOMPARE(server.takenOrders().size(), 2);
        const QString aInvoice = invoiceOf(server.takenOrders().last());
        QCOMPARE(t->receiptView().value("invoice").toString(), aInvoice);
        t->closeSuccessDialog();

        // B back when due: its own record, taken (after an early "not found", confirmed).
        if (second != "answered") {
            success->clear();
            dueAt(bDue);
            QTRY_VERIFY_WITH_TIMEOUT(c->choosing() || !success->isEmpty(), 10000);
            if (second == "waiting") {
                QCOMPARE(c->choices().size(), 1);
                QVERIFY(!c->choices().first().toString().contains(QStringLiteral("juga cocok")));
                c->chooseStored(0);
            }
            QTRY_COMPARE_WITH_TIMEOUT(success->size(), 1, 5000);
            QCOMPARE(t->receiptView().value("invoice").toString(), bInvoice);
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.takenOrders().size(), 2);
        QCOMPARE(server.count("POST", "/orders"), 3); // A twice with its key, B once
        QVERIFY(PendingWrites(LocalStore::instance()).all(CartCheckout::kRoad).isEmpty());
    }

    // The same for a table payment. A, T1's payment, is stored late; its read at the deadline
    // failed or showed the order open; "Sisihkan". B, T2's payment of the same drinks: answered,
    // or stored with its answer lost and its read failed or too early; "Sisihkan". T1 comes back
    // due and its read shows it paid: with B's record not the till's own, it is offered naming B
    // (its time and amount), never taken alone; the cashier picks T1's own record (its receipt
    // names it) or none (no receipt, the message names B). T2 comes back and its receipt names
    // its own record. One record per table, each payment sent once.
    void tablePaymentNeverTakesAnotherUnsettledSalesRecord_data() { matrix(true); }
    void tablePaymentNeverTakesAnotherUnsettledSalesRecord()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, restart);
        QFETCH(QString, pick);
        TimingOverride timings;
        const int full = timing().request;
        timings->request = 1000;
        shiftId = json::whole(server.openDemoShift(QStringLiteral("kasir@velko.test"), 1).value("id"));
        t = openTerminal(server, token, {.shiftId = shiftId, .user = kUser, .storedBranch = false});
        QVERIFY(waitLoaded(*t));
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
        auto success = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);

        // A: T1's payment.
        const QString aPath = seatAndOpen(0);
        server.holdThenWork("POST", aPath, 3000);
        loseTheLookAfterThePost(first == "failed", aPath, tableReadPath(0));
        TableWrite *write = t->tablePayment()->write();
        payShownTable();
        QTRY_VERIFY_WITH_TIMEOUT(write->canSetAside(), 5000);
        QCOMPARE(write->stage(), first == "failed" ? TableWrite::Stage::CheckFailed : TableWrite::Stage::Waiting);
        write->setAside();
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 8000);
        const QString aInvoice = invoiceOf(server.takenOrders().first());

        // B: T2's payment of the same drinks.
        t->restoBack();
        QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
        const QString bPath = seatAndOpen(1);
        const QString t2 = pos::tableName(t->tables()->list().at(1));
        if (second == "failed")
            server.dropAnswersAfterWork("POST", bPath);
        else if (second == "waiting")
            server.holdThenWork("POST", bPath, 2000);
        loseTheLookAfterThePost(second == "failed", bPath, tableReadPath(1));
        payShownTable();
        if (second == "answered") {
            QVERIFY(success->wait(testwait::ms(5000)));
            t->closeSuccessDialog();
            success->clear();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(write->canSetAside(), 5000);
            write->setAside();
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 2, 8000);
        const QString bInvoice = invoiceOf(server.takenOrders().last());
        QVERIFY(aInvoice != bInvoice);
        // Every answer meant to be lost is lost: the looks from here on must be read, even on a
        // machine too busy to answer within a second.
        timing().request = full;
        if (restart) {
            QVERIFY(waitClientIdle());
            snacks.reset();
            success.reset();
            t.reset();
            restarted = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(restarted.get());
            ResendGate::forgetRun();
            t = newTerminal(server, token, {.shiftId = shiftId, .user = kUser, .storedBranch = false});
            snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
            success = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);
            t->open();
            write = t->tablePayment()->write();
        }

        // T1 back when due (T2 too, after it): its read shows it paid.
        pastTheResendWait();
        const QString noReceipt = QStringLiteral("Pembayaran meja sudah tercatat di server, tetapi struknya tidak dapat "
                                                 "dipastikan.");
        const auto told = [&] { return snackTexts(*snacks).filter(noReceipt); };
        TablePayment *pay = t->tablePayment();
        QVERIFY(settleUntil(write, [&] { return !success->isEmpty() || !told().isEmpty() || pay->choosingReceipt(); }));
        if (second == "answered") {
            QVERIFY(!pay->choosingReceipt());
            QCOMPARE(success->size(), 1);
            QCOMPARE(t->successData().value("invoice_no").toString(), aInvoice);
            t->closeSuccessDialog();
        } else {
            QVERIFY(success->isEmpty() && told().isEmpty());
            QVERIFY(pay->busy()); // the table is held until the cashier says
            const QString t2Label = QStringLiteral("Pembayaran meja, ") + t2 + QStringLiteral(", dikirim pukul ");
            const QString why = pay->receiptChoiceText();
            QVERIFY2(why.contains(t2Label) && why.contains(QStringLiteral("Rp 33.300")), qPrintable(why));
            QVERIFY(why.contains(QStringLiteral("transaksi lain di kasir ini yang belum pasti")));
            const QStringList rows = toStrings(pay->receiptChoices());
            qsizetype ours = -1, theirs = -1;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).startsWith(aInvoice + QStringLiteral(" · ")))
                    ours = i;
                if (rows.at(i).startsWith(bInvoice + QStringLiteral(" · ")))
                    theirs = i;
            }
            QVERIFY2(theirs >= 0 && rows.at(theirs).contains(QStringLiteral(" · juga cocok: ") + t2), qPrintable(rows.join(u'\n')));
            if (pick == "ours") {
                QVERIFY2(ours >= 0, qPrintable(rows.join(u'\n')));
                pay->chooseReceipt(int(ours));
                QTRY_COMPARE_WITH_TIMEOUT(success->size(), 1, 5000);
                QCOMPARE(t->successData().value("invoice_no").toString(), aInvoice);
                t->closeSuccessDialog();
                success->clear();
            } else {
                pay->noReceipt();
                QTRY_COMPARE_WITH_TIMEOUT(told().size(), 1, 5000);
                const QString said = told().first();
                QVERIFY2(said.contains(t2Label), qPrintable(said));
                QVERIFY2(said.contains(QStringLiteral("Rp 33.300")), qPrintable(said));
                QVERIFY(success->isEmpty());
            }
            QVERIFY(!pay->choosingReceipt() && !pay->busy());
            // T2 back when due: its own record. After "none" T1 still weighs it: its sale is not
            // known, so T2 is offered the record naming T1 and picks it.
            QVERIFY(settleUntil(write, [&] { return !success->isEmpty() || pay->choosingReceipt(); }));
            if (pick == "none") {
                const QStringList offered = toStrings(pay->receiptChoices());
                QCOMPARE(offered.size(), 1);
                QVERIFY2(offered.first().startsWith(bInvoice + QStringLiteral(" · "))
                             && offered.first().contains(QStringLiteral(" · juga cocok: T1")),
                         qPrintable(offered.first()));
                QVERIFY(success->isEmpty());
                pay->chooseReceipt(0);
                QTRY_COMPARE_WITH_TIMEOUT(success->size(), 1, 5000);
            }
            QVERIFY2(!pay->choosingReceipt(), qPrintable(toStrings(pay->receiptChoices()).join(u'\n')));
            QCOMPARE(t->successData().value("invoice_no").toString(), bInvoice);
            QCOMPARE(told().size(), pick == "ours" ? 0 : 1);
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", aPath), 1);
        QCOMPARE(server.count("POST", bPath), 1);
        QCOMPARE(server.takenOrders().size(), 2);
        QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay")).isEmpty());
        // T1's sale stays unknown after "none": still weighed, until the shift closes.
        QCOMPARE(PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()).size(),
                 second != "answered" && pick == "none" ? 1 : 0);
    }

    // X, T1's payment, is stored with its answer lost and its read shows T1 paid, but its sale is
    // not known: the cashier answers "none" at the receipt choice, or the look for its sale
    // fails, or another cashier's look at the held T1 settles it. O, the same drinks paid the
    // same, is unsettled beside it: a walk-in cart sale never stored, or T2's payment stored late.
    // When O comes due, X's record is offered naming T1, never taken alone; each payment ends on
    // its own record.
    void aTableSaleStaysWeighedUntilItsSaleIsKnown_data()
    {
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("other");
        for (const char *settled : {"none chosen", "look failed", "another cashier"})
            for (const char *other : {"cart sale", "table payment"})
                QTest::addRow("%s, %s", settled, other) << QString::fromLatin1(settled) << QString::fromLatin1(other);
    }
    void aTableSaleStaysWeighedUntilItsSaleIsKnown()
    {
        QFETCH(QString, settled);
        QFETCH(QString, other);
        const bool cart = other == "cart sale";
        TimingOverride timings;
        const int full = timing().request;
        timings->request = 1000;
        std::optional<ShortDeadline> lostPost;
        shiftId = json::whole(server.openDemoShift(QStringLiteral("kasir@velko.test"), 1).value("id"));
        const auto terminalOf = [&](const QJsonObject &user) {
            t = openTerminal(server, token, {.shiftId = shiftId, .user = user, .storedBranch = false});
            snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
            receipts = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);
            QVERIFY(waitLoaded(*t));
            t->changePosMode(1);
            QTRY_COMPARE(t->tables()->list().size(), 4);
        };
        terminalOf(kUser);

        // O.
        QString oPath = QStringLiteral("/orders");
        if (cart) {
            t->changePosMode(0);
            t->cart()->clear();
            for (int i = 0; i < 3; ++i)
                t->cart()->performAddToCart(matcha());
            server.hangBeforeWork("POST", oPath);
            lostPost.emplace(server, &Timing::request, 800, "POST", oPath);
            t->showCheckoutSheet();
            t->checkout()->pay();
            QTRY_VERIFY_WITH_TIMEOUT(t->checkout()->canSetAside(), 5000);
            t->checkout()->setAside();
            t->changePosMode(1);
            QTRY_COMPARE(t->tables()->list().size(), 4);
        } else {
            oPath = seatAndOpen(1);
            QVERIFY(!oPath.isEmpty());
            server.holdThenWork("POST", oPath, 2000);
            payShownTable();
            QTRY_VERIFY_WITH_TIMEOUT(t->tablePayment()->write()->canSetAside(), 5000);
            t->tablePayment()->write()->setAside();
            QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, 5000);
            t->restoBack();
            QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));
        }
        const qsizetype before = server.takenOrders().size();

        // X: T1's payment, stored, its answer lost.
        const QString xPath = seatAndOpen(0);
        QVERIFY(!xPath.isEmpty());
        server.dropAnswersAfterWork("POST", xPath);
        if (settled == "look failed")
            loseTheLookAfterThePost(true, xPath, shiftPath()); // the table read shows it paid; the sales read fails
        else if (settled == "another cashier")
            loseTheLookAfterThePost(true, xPath, tableReadPath(0)); // Sari's own read fails
        payShownTable();
        TablePayment *pay = t->tablePayment();
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), before + 1, 5000);
        const QString xInvoice = invoiceOf(server.takenOrders().last());
        if (settled == "none chosen") {
            QTRY_VERIFY_WITH_TIMEOUT(pay->choosingReceipt(), 8000);
            pay->noReceipt();
        } else if (settled == "look failed") {
            QTRY_VERIFY_WITH_TIMEOUT(!pay->busy(), 8000);
            QVERIFY(snackTexts(*snacks).join(u'\n').contains(QStringLiteral("struknya tidak dapat dipastikan")));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(pay->write()->stage(), TableWrite::Stage::CheckFailed, 5000);
            QVERIFY(waitClientIdle());
            timing().request = full; // Dewi's reads are answered, however busy the machine
            t.reset(); // Sari leaves; Dewi reads the held T1
            QJsonObject dewi = kUser;
            dewi.insert("id", 5);
            dewi.insert("name", "Dewi");
            terminalOf(dewi);
            t->tapTable(0);
            QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
            t->cart()->performAddToCart(croissant());
            t->requestCheckout();
            HeldTable *held = t->tableRoads()->held();
            QTRY_VERIFY(held->shown());
            held->pressFirst(); // "Periksa"
            QTRY_VERIFY(!held->shown());
            QVERIFY(waitClientIdle()); // the look for its sale, as Sari's road would make it
            t.reset();
            terminalOf(kUser);
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()).size(), 1);
        receipts->clear();
        timing().request = full; // the looks from here on must be read

        // O comes due: X's record is offered naming T1, never taken alone.
        pastTheResendWait();
        const auto namesX = [&](const QString &row) {
            return row.startsWith(xInvoice + QStringLiteral(" · ")) && row.contains(QStringLiteral(" · juga cocok: T1"));
        };
        if (cart) {
            CartCheckout *c = t->checkout();
            QTRY_VERIFY_WITH_TIMEOUT(c->isOpen() && c->outcomeUnknown() && !c->processing(), 15000);
            QVERIFY2(c->choosing(), qPrintable(c->unknownText()));
            QVERIFY(!snackTexts(*snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
            const QStringList rows = toStrings(c->choices());
            QCOMPARE(rows.size(), 1);
            QVERIFY2(namesX(rows.first()), qPrintable(rows.first()));
            c->noneOfThese();
            QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), 5000);
            c->pay(); // the same body and key: O is stored now, on its own record
            QVERIFY(receipts->wait(testwait::ms(5000)));
            QCOMPARE(server.handled("POST", oPath), 1);
        } else {
            TableWrite *write = t->tablePayment()->write();
            QVERIFY(settleUntil(write, [&] { return !receipts->isEmpty() || t->tablePayment()->choosingReceipt(); }));
            QVERIFY(receipts->isEmpty());
            const QStringList rows = toStrings(t->tablePayment()->receiptChoices());
            QVERIFY2(std::any_of(rows.cbegin(), rows.cend(), namesX), qPrintable(rows.join(u'\n')));
            const QString oInvoice = invoiceOf(server.takenOrders().first());
            qsizetype own = -1;
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows.at(i).startsWith(oInvoice + QStringLiteral(" · ")))
                    own = i;
            QVERIFY2(own >= 0, qPrintable(rows.join(u'\n')));
            t->tablePayment()->chooseReceipt(int(own));
            QTRY_COMPARE_WITH_TIMEOUT(receipts->size(), 1, 5000);
            QCOMPARE(server.count("POST", oPath), 1);
        }
        const QString oReceipt = cart ? t->receiptView().value("invoice").toString()
                                      : t->successData().value("invoice_no").toString();
        QVERIFY2(oReceipt != xInvoice && !oReceipt.isEmpty(), qPrintable(oReceipt));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", xPath), 1);
        QCOMPARE(server.takenOrders().size(), 2);
    }

private:
    // The clocks move on to the moment one write's look is due: one sent later still waits (when
    // several are due at once, which the cart brings back first is not this test's question).
    static void dueAt(const QDateTime &due) { Clock::setFixed(due.toLocalTime()); }

    // (A's first look failed / found nothing) x (B answered / lost, its look failed / lost, its
    // look too early), in one run; and two of them across a restart before A is due.
    // With `picks`, what the cashier picks when offered B's record: A's own record where A's
    // look failed, none where it found nothing.
    void matrix(bool picks = false)
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("restart");
        if (picks)
            QTest::addColumn<QString>("pick");
        const auto row = [picks](const char *name, const char *first, const char *second, bool restart) {
            auto &r = QTest::newRow(name) << QString::fromLatin1(first) << QString::fromLatin1(second) << restart;
            if (picks)
                r << QString::fromLatin1(qstrcmp(first, "failed") == 0 ? "ours" : "none");
        };
        for (const char *first : {"failed", "nothing"})
            for (const char *second : {"answered", "failed", "waiting"})
                row(qPrintable(QStringLiteral("A's look %1, B %2").arg(QLatin1String(first), QLatin1String(second))), first,
                    second, false);
        row("A's look failed, B failed, restart", "failed", "failed", true);
        row("A's look nothing, B waiting, restart", "nothing", "waiting", true);
    }

    static QStringList toStrings(const QVariantList &list)
    {
        QStringList out;
        for (const QVariant &v : list)
            out.append(v.toString());
        return out;
    }

    // Waits until `done`, confirming as the cashier would a read that shows a write done after an
    // earlier one showed nothing.
    bool settleUntil(TableWrite *write, const std::function<bool()> &done)
    {
        return QTest::qWaitFor([&] {
            if (write->confirming())
                write->confirmFound(true);
            return done();
        }, testwait::ms(20000));
    }

    QString shiftPath() const { return QStringLiteral("/shifts/") + QString::number(shiftId); }

    void fillBasket() { posopening::fillBasket(*t); }

    // When `fail`, the read that follows the next POST to `postPath` never gets an answer (the
    // look right after the lost answer fails); the POST itself goes out as the test set it.
    void loseTheLookAfterThePost(bool fail, const QString &postPath, const QString &readPath)
    {
        disconnect(onRequest);
        if (!fail)
            return;
        onRequest = connect(&server, &FakeBusinessServer::requestRecorded, this, [this, postPath, readPath](const RecordedRequest &r) {
            if (r.method != "POST" || r.path != postPath)
                return;
            disconnect(onRequest);
            server.hangBeforeWork("GET", readPath);
        });
    }

    // The unsettled write of `road` kept under `key`.
    std::optional<PendingWrite> keptWrite(const QString &road, const QByteArray &key)
    {
        for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(road))
            if (w.key == key)
                return w;
        return std::nullopt;
    }

    // Seats the table at `row` with three taxed drinks and opens its order; the path of its payment.
    QString seatAndOpen(int row) { return tablesale::seatAndOpen(*t, server, row); }

    QString tableReadPath(int row) const { return tablesale::tableReadPath(*t, row); }

    // The shown table's sheet, its read of the shift's sales done, paid in full in cash.
    void payShownTable() { QVERIFY(tablesale::payShownTable(*t)); }

    FakeBusinessServer server;
    QString token;
    qint64 shiftId = 0;
    QMetaObject::Connection onRequest;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<LocalStore> restarted; // the same file opened by a new run
    std::unique_ptr<PosTerminalScreen> t;
    std::unique_ptr<QSignalSpy> snacks;
    std::unique_ptr<QSignalSpy> receipts;
};

VELKO_TEST_MAIN(TestLookalikes)
#include "tst_lookalikes.moc"
