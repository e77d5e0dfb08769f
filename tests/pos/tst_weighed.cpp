// A table payment that leaves the till with its sale not known stays weighed by every look of its
// shift, against a server that ignores "Idempotency-Key", and fits only the records that could be
// its own. X, T1's payment, is stored with its answer lost. Let go (by its cashier, by another
// cashier who looked at the held T1 or not, from the hub), its record is offered to an earlier
// twin's look naming T1, never taken alone. Shown paid with its sale unknown, it never claims a
// look-alike stored after it: that one's look takes its own record alone. The clock is moved,
// never waited out.
#include "CartCheckout.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "HeldTable.h"
#include "Json.h"
#include "LocalStore.h"
#include "OtherWrites.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "ResendGate.h"
#include "SplitBill.h"
#include "TablePayment.h"
#include "TableRoads.h"
#include "TableRules.h"
#include "TableSaleCalls.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>

using namespace posopening;

namespace {

QString invoiceOf(const QJsonValue &order)
{
    return order.toObject().value(QLatin1String("invoice_no")).toString();
}

QStringList toStrings(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.toString());
    return out;
}

QJsonObject dewi()
{
    QJsonObject u = cashier();
    u.insert("id", 5);
    u.insert("name", "Dewi");
    return u;
}

} // namespace

class TestWeighed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        freshDemo(server);
        token = signIn(server);
        QVERIFY(!token.isEmpty());
        store = std::make_unique<TestStore>();
        server.setKeyMemory(false);
        timing().labelSettle = 0; // the cashier reads every label before pressing
        timing().request = 1000;
        shiftId = json::whole(server.openDemoShift(QStringLiteral("kasir@velko.test"), 1).value("id"));
        QVERIFY(shiftId > 0);
        m_now = QDateTime::currentDateTime();
        Clock::setFixed(m_now);
    }
    void cleanup()
    {
        disconnect(onRequest);
        snacks.reset();
        receipts.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        store.reset();
        Clock::setFixed({});
    }

    void aLetGoPaymentsRecordIsNeverTakenAlone_data();
    void aLetGoPaymentsRecordIsNeverTakenAlone();
    void aLookAlikeStoredAfterAShownPaymentIsTakenAlone_data();
    void aLookAlikeStoredAfterAShownPaymentIsTakenAlone();
    void aCancelledCartSaleStaysWeighed_data();
    void aCancelledCartSaleStaysWeighed();
    void aLetGoKeepsItsWaitAcrossARestart_data();
    void aLetGoKeepsItsWaitAcrossARestart();

private:
    void step(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        Clock::setFixed(m_now);
    }
    void terminalOf(const QJsonObject &user)
    {
        t = openTerminal(server, token, {.shiftId = shiftId, .user = user, .storedBranch = false});
        snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
        receipts = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::successRequested);
        QVERIFY(waitLoaded(*t));
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
    }
    // Three taxed drinks in the walk-in cart, sent; its answer never comes and it is never stored.
    void sendLostCartSale()
    {
        server.hangBeforeWork("POST", QStringLiteral("/orders"));
        sellDrinks();
    }
    // The same three drinks sold from the walk-in cart, paid in cash.
    void sellDrinks()
    {
        t->changePosMode(0);
        t->cart()->clear();
        for (int i = 0; i < 3; ++i)
            t->cart()->performAddToCart(matcha());
        t->showCheckoutSheet();
        t->checkout()->pay();
    }
    QString shiftPath() const { return QStringLiteral("/shifts/") + QString::number(shiftId); }
    // The table at `row` seated with the same three drinks, its order open; its payment's path.
    QString seatAndOpen(int row) { return tablesale::seatAndOpen(*t, server, row); }
    QString tableReadPath(int row) const { return tablesale::tableReadPath(*t, row); }
    void payShownTable() { QVERIFY(tablesale::payShownTable(*t)); }
    // The read that follows the next POST to `postPath` never gets an answer.
    void loseTheLookAfterThePost(const QString &postPath, const QString &readPath)
    {
        disconnect(onRequest);
        onRequest = connect(&server, &FakeBusinessServer::requestRecorded, this, [this, postPath, readPath](const RecordedRequest &r) {
            if (r.method != "POST" || r.path != postPath)
                return;
            disconnect(onRequest);
            server.hangBeforeWork("GET", readPath);
        });
    }
    // X, hung before the server's work, lands as the next cart sale goes out (after that sale's
    // read of the shift before its send).
    void landAtNextSale(const RecordedRequest &xPost)
    {
        disconnect(onRequest);
        onRequest = connect(&server, &FakeBusinessServer::requestRecorded, this, [this, xPost](const RecordedRequest &r) {
            if (r.method != "POST" || r.path != QStringLiteral("/orders"))
                return;
            disconnect(onRequest);
            server.workNow(xPost);
        });
    }
    // Y (the sale of `c`, X's record the only one stored) never took X's record alone: its look
    // offers that record alone, naming another write (`names`), or none.
    void neverTookXAlone(CartCheckout *c, bool offered, const QString &names)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!c->processing() && (c->outcomeUnknown() || !receipts->isEmpty()), testwait::ms(8000));
        QCOMPARE(server.takenOrders().size(), 1);
        const QString xInvoice = invoiceOf(server.takenOrders().first());
        QVERIFY2(receipts->isEmpty(), qPrintable(QStringLiteral("Y took X's record alone: ")
                                                 + t->receiptView().value("invoice").toString()));
        QVERIFY(!snackTexts(*snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
        QVERIFY2(c->choosing() == offered, qPrintable(c->unknownText()));
        if (!offered)
            return;
        const QStringList rows = toStrings(c->choices());
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(xInvoice + QStringLiteral(" · ")) && rows.first().contains(QStringLiteral(" · juga cocok: ") + names),
                 qPrintable(rows.first()));
    }
    // Y's due look finds nothing of it: "Kirim Ulang" sends the same body and key, and Y is stored
    // now, on its own record beside X's.
    void resendOnItsOwnRecord(CartCheckout *c)
    {
        step(timing().resendAfter + 1000);
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), testwait::ms(5000));
        c->pay();
        QVERIFY(receipts->wait(testwait::ms(5000)));
        QCOMPARE(server.takenOrders().size(), 2);
        const QString yInvoice = invoiceOf(server.takenOrders().last());
        QCOMPARE(t->receiptView().value("invoice").toString(), yInvoice);
        QVERIFY(yInvoice != invoiceOf(server.takenOrders().first()));
    }
    QString storeKeyOf(const QByteArray &key) const
    {
        for (const PendingWrites::Entry &e : PendingWrites(LocalStore::instance()).entries())
            if (e.write && e.write->key == key)
                return e.storeKey;
        return {};
    }

    FakeBusinessServer server;
    QString token;
    qint64 shiftId = 0;
    QDateTime m_now;
    QMetaObject::Connection onRequest;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
    std::unique_ptr<QSignalSpy> snacks;
    std::unique_ptr<QSignalSpy> receipts;
};

void TestWeighed::aLetGoPaymentsRecordIsNeverTakenAlone_data()
{
    QTest::addColumn<QString>("by");   // "own", "cashier, looked", "cashier, not looked", "hub"
    QTest::addColumn<bool>("cart");    // the earlier twin: a walk-in cart sale, else T2's payment
    for (const char *by : {"own", "cashier, looked", "cashier, not looked", "hub"})
        for (const bool cart : {true, false})
            QTest::addRow("%s, twin %s", by, cart ? "cart sale" : "table payment") << QString::fromLatin1(by) << cart;
}

void TestWeighed::aLetGoPaymentsRecordIsNeverTakenAlone()
{
    QFETCH(QString, by);
    QFETCH(bool, cart);
    terminalOf(cashier());

    // O, the twin: the same drinks paid the same, its look found nothing yet, set aside.
    QString oPath = QStringLiteral("/orders");
    if (cart) {
        sendLostCartSale();
        QTRY_VERIFY_WITH_TIMEOUT(t->checkout()->canSetAside(), testwait::ms(5000));
        t->checkout()->setAside();
        t->changePosMode(1);
        QTRY_COMPARE(t->tables()->list().size(), 4);
    } else {
        oPath = seatAndOpen(1);
        QVERIFY(!oPath.isEmpty());
        server.holdThenWork("POST", oPath, 2000); // stored after its deadline
        payShownTable();
        QTRY_VERIFY_WITH_TIMEOUT(t->tablePayment()->write()->canSetAside(), testwait::ms(5000));
        t->tablePayment()->write()->setAside();
        QTRY_COMPARE_WITH_TIMEOUT(server.takenOrders().size(), 1, testwait::ms(5000));
        t->restoBack();
    }
    const qsizetype before = server.takenOrders().size();

    // X: T1's payment, stored, its answer lost, its own look failing.
    const QString xPath = seatAndOpen(0);
    QVERIFY(!xPath.isEmpty());
    server.dropAnswersAfterWork("POST", xPath);
    loseTheLookAfterThePost(xPath, tableReadPath(0));
    payShownTable();
    TableWrite *x = t->tablePayment()->write();
    QTRY_COMPARE_WITH_TIMEOUT(x->stage(), TableWrite::Stage::CheckFailed, testwait::ms(5000));
    QCOMPARE(server.takenOrders().size(), before + 1);
    const QString xInvoice = invoiceOf(server.takenOrders().last());
    const QByteArray xKey = x->key();
    QVERIFY(waitClientIdle());

    // X is let go.
    if (by == "own") {
        x->discard(); // "Lepaskan", after its question
        QVERIFY(x->idle());
    } else if (by == "hub") {
        t.reset();
        QVERIFY(PendingWrites(LocalStore::instance()).letGoEntry(storeKeyOf(xKey))); // the hub's "Lepaskan"
        terminalOf(cashier());
    } else {
        t.reset(); // Sari leaves; Dewi takes up the held T1
        terminalOf(dewi());
        t->tapTable(0);
        t->cart()->performAddToCart(croissant());
        t->requestCheckout();
        HeldTable *held = t->tableRoads()->held();
        QTRY_VERIFY(held->shown());
        if (by == "cashier, looked") {
            server.hangBeforeWork("GET", tableReadPath(0));
            held->pressFirst(); // "Periksa": the read fails
            QTRY_COMPARE_WITH_TIMEOUT(held->stage(), HeldTable::Stage::CheckFailed, testwait::ms(5000));
        }
        held->letGo();
        QVERIFY(!held->shown());
        QVERIFY(waitClientIdle());
        t.reset();
        terminalOf(cashier());
    }
    QVERIFY(waitClientIdle());
    // Weighed, no longer held: T1 is free.
    const auto weighed = PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad());
    QCOMPARE(weighed.size(), 1);
    QCOMPARE(weighed.first().key, xKey);
    QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay")).size() == (cart ? 0 : 1));

    // O comes due: X's record is offered naming T1, never taken alone.
    snacks->clear();
    receipts->clear();
    step(timing().resendAfter + 1000);
    const auto namesX = [&](const QString &row) {
        return row.startsWith(xInvoice + QStringLiteral(" · ")) && row.contains(QStringLiteral(" · juga cocok: T1"));
    };
    if (cart) {
        CartCheckout *c = t->checkout();
        QTRY_VERIFY_WITH_TIMEOUT(c->isOpen() && c->outcomeUnknown() && !c->processing(), testwait::ms(8000));
        QVERIFY2(c->choosing(), qPrintable(c->unknownText()));
        QVERIFY(!snackTexts(*snacks).contains(QStringLiteral("Transaksi sudah tersimpan di server.")));
        const QStringList rows = toStrings(c->choices());
        QCOMPARE(rows.size(), 1);
        QVERIFY2(namesX(rows.first()), qPrintable(rows.first()));
        c->noneOfThese();
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), testwait::ms(5000));
        c->pay(); // the same body and key: O is stored now, on its own record
        QVERIFY(receipts->wait(testwait::ms(5000)));
        QCOMPARE(server.handled("POST", oPath), 1);
    } else {
        TableWrite *o = t->tablePayment()->write();
        QVERIFY(QTest::qWaitFor([&] {
            if (o->confirming())
                o->confirmFound(true); // T2 shown paid after an earlier read showed nothing: it is O
            return !receipts->isEmpty() || t->tablePayment()->choosingReceipt();
        }, testwait::ms(10000)));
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
        QTRY_COMPARE_WITH_TIMEOUT(receipts->size(), 1, testwait::ms(5000));
        QCOMPARE(server.count("POST", oPath), 1);
    }
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", xPath), 1);
    QCOMPARE(server.takenOrders().size(), 2);
}

void TestWeighed::aLookAlikeStoredAfterAShownPaymentIsTakenAlone_data()
{
    QTest::addColumn<bool>("receiptLookFails"); // else the cashier answers "none" at the receipt choice
    QTest::addColumn<bool>("cart");             // the look-alike: a walk-in cart sale, else T2's payment
    for (const bool fails : {false, true})
        for (const bool cart : {true, false})
            QTest::addRow("%s, look-alike %s", fails ? "receipt look failed" : "none chosen", cart ? "cart sale" : "table payment")
                << fails << cart;
}

void TestWeighed::aLookAlikeStoredAfterAShownPaymentIsTakenAlone()
{
    QFETCH(bool, receiptLookFails);
    QFETCH(bool, cart);
    terminalOf(cashier());

    // X: T1's payment stored, its answer lost; the read shows T1 paid, its sale stays unknown.
    const QString xPath = seatAndOpen(0);
    QVERIFY(!xPath.isEmpty());
    server.dropAnswersAfterWork("POST", xPath);
    if (receiptLookFails)
        loseTheLookAfterThePost(xPath, QStringLiteral("/shifts/") + QString::number(shiftId));
    // Without a read of the shift's sales before it went out, its record is offered, not taken.
    if (!receiptLookFails)
        server.failAnswersAfterWork("GET", QStringLiteral("/shifts/") + QString::number(shiftId), 503, 1);
    payShownTable();
    TablePayment *pay = t->tablePayment();
    if (receiptLookFails) {
        QTRY_VERIFY_WITH_TIMEOUT(!pay->busy() && server.takenOrders().size() == 1, testwait::ms(8000));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(pay->choosingReceipt(), testwait::ms(8000));
        pay->noReceipt();
    }
    QVERIFY(waitClientIdle());
    QCOMPARE(PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()).size(), 1);
    const QString xInvoice = invoiceOf(server.takenOrders().last());
    t->restoBack();
    QTRY_COMPARE(t->tables()->view(), QStringLiteral("tables"));

    // L, the same drinks paid the same afterwards, stored with its answer lost.
    step(5000);
    receipts->clear();
    snacks->clear();
    QString lPath = QStringLiteral("/orders");
    if (cart) {
        t->changePosMode(0);
        t->cart()->clear();
        for (int i = 0; i < 3; ++i)
            t->cart()->performAddToCart(matcha());
        server.dropAnswersAfterWork("POST", lPath);
        t->showCheckoutSheet();
        t->checkout()->pay();
    } else {
        lPath = seatAndOpen(1);
        QVERIFY(!lPath.isEmpty());
        server.dropAnswersAfterWork("POST", lPath);
        payShownTable();
    }
    // Its look takes its own record alone: X never claims a record listed only after it.
    QVERIFY(receipts->wait(testwait::ms(8000)));
    QCOMPARE(server.takenOrders().size(), 2);
    const QString lInvoice = invoiceOf(server.takenOrders().last());
    const QString receipt = cart ? t->receiptView().value("invoice").toString() : t->successData().value("invoice_no").toString();
    QCOMPARE(receipt, lInvoice);
    QVERIFY(receipt != xInvoice);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", lPath), 1);
    // X stays weighed.
    QCOMPARE(PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()).size(), 1);
}

// X, a walk-in cart sale, is sent and its answer never comes; "Batalkan Transaksi" lets it go
// while its look waits (too early to tell), after its look failed, or after a late-enough look
// found nothing; or it is set aside and the hub's "Lepaskan" lets it go. Y, the same drinks sold
// again, goes out after it with its answer lost.
//  - X's record lands only after Y's read of the shift before its send: unless a late look
//    found X missing, Y's look offers that record naming X, never takes it alone; "Bukan
//    salah satunya" and "Kirim Ulang" store Y once, on its own record.
//  - X is never stored and Y is sold once X's look would have been due: Y's record is the only
//    one listed since, so Y's look takes it alone; X, not found missing by a late look, stays
//    weighed (bound to the records listed before Y), else it is gone.
void TestWeighed::aCancelledCartSaleStaysWeighed_data()
{
    QTest::addColumn<QString>("left"); // "waiting", "look failed", "not found", "hub"
    QTest::addColumn<bool>("lands");   // X's record lands after Y's read before its send
    QTest::newRow("waiting, lands") << QStringLiteral("waiting") << true;
    QTest::newRow("look failed, lands") << QStringLiteral("look failed") << true;
    QTest::newRow("hub, lands") << QStringLiteral("hub") << true;
    QTest::newRow("waiting, never stored") << QStringLiteral("waiting") << false;
    QTest::newRow("look failed, never stored") << QStringLiteral("look failed") << false;
    QTest::newRow("not found, never stored") << QStringLiteral("not found") << false;
}

void TestWeighed::aCancelledCartSaleStaysWeighed()
{
    QFETCH(QString, left);
    QFETCH(bool, lands);
    terminalOf(cashier());
    const qint64 wait = timing().resendAfter;

    // X: sent, never answered; the server has not got to it (yet).
    if (left == "look failed")
        loseTheLookAfterThePost(QStringLiteral("/orders"), shiftPath());
    sendLostCartSale();
    CartCheckout *c = t->checkout();
    QTRY_VERIFY_WITH_TIMEOUT(c->canDiscard() && !c->processing(), testwait::ms(5000));
    if (left == "not found") {
        step(wait + 1000); // its due look, made by itself, finds nothing
        QTRY_COMPARE_WITH_TIMEOUT(c->payLabel(), QStringLiteral("Kirim Ulang"), testwait::ms(5000));
    }
    QVERIFY(c->canDiscard());
    const QString question = c->discardQuestion();
    QCOMPARE(question.contains(QStringLiteral("MUNGKIN SUDAH TERSIMPAN")), left != "not found");
    const QByteArray xKey = c->heldKey();
    QVERIFY(!xKey.isEmpty());
    const RecordedRequest xPost = server.requests("POST", QStringLiteral("/orders")).last();
    const auto xKept = PendingWrites(LocalStore::instance()).all(CartCheckout::kRoad);
    QCOMPARE(xKept.size(), 1);
    const QString xLabel = pos::otherWriteLabel(QStringLiteral("Penjualan kasir"), {}, xKept.first().sentAt, xKept.first().amount);
    const QString xBrief = pos::otherWriteBrief({}, xKept.first().sentAt);
    QVERIFY(waitClientIdle());

    // X leaves the till.
    if (left == "hub") {
        c->setAside();
        t.reset();
        QVERIFY(PendingWrites(LocalStore::instance()).letGoEntry(storeKeyOf(xKey))); // the hub's "Lepaskan"
        terminalOf(cashier());
        c = t->checkout();
    } else {
        c->discard(); // "Batalkan Transaksi", after its question
        QVERIFY(!c->outcomeUnknown());
    }
    QVERIFY(PendingWrites(LocalStore::instance()).all(CartCheckout::kRoad).isEmpty());
    const auto weighed = [] { return PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()); };
    QCOMPARE(weighed().size(), left == "not found" ? 0 : 1);
    if (left != "not found")
        QCOMPARE(weighed().first().key, xKey);

    // Y: the same drinks sold again.
    snacks->clear();
    receipts->clear();
    if (lands) {
        // Y's read of the shift is done before its POST: X's record lands now, Y's never.
        landAtNextSale(xPost);
        sendLostCartSale();
        neverTookXAlone(c, true, xBrief);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(c->unknownText().contains(xLabel), qPrintable(c->unknownText()));
        c->noneOfThese();
        resendOnItsOwnRecord(c);
        QCOMPARE(server.count("POST", QStringLiteral("/orders")), 3); // X once, Y twice with its key
    } else {
        // Sold once X's look would have been due: what Y's read lists binds X.
        step(wait + 1000);
        server.dropAnswersAfterWork("POST", QStringLiteral("/orders"));
        sellDrinks();
        QVERIFY(receipts->wait(testwait::ms(8000)));
        QCOMPARE(server.takenOrders().size(), 1);
        QCOMPARE(t->receiptView().value("invoice").toString(), invoiceOf(server.takenOrders().first()));
        QCOMPARE(server.count("POST", QStringLiteral("/orders")), 2);
    }
    QVERIFY(waitClientIdle());
    QVERIFY(PendingWrites(LocalStore::instance()).all(CartCheckout::kRoad).isEmpty());
    // X stays weighed until its shift closes, unless a late look found it missing.
    QCOMPARE(weighed().size(), left == "not found" ? 0 : 1);
}

// X, the same three drinks sold from the walk-in cart, paid at T1 or paid as one split part of
// T1, goes out and its answer never comes; the server has not got to it yet. X is let go while
// its look waits ("Batalkan Transaksi", or the table write's "Lepaskan"), and the program starts
// again at once, or after X's look would have been due. X's record lands late, but within that
// minute: after the restart at once, while the program is closed otherwise. Y, the same drinks
// sold again from the cart, goes out with its answer lost.
//  - At once: Y's read of the shift before its send binds nothing, X's wait is not over; Y's
//    look offers X's record naming X, never takes it alone.
//  - After the minute: X's record was listed before Y went out, so it is never Y's.
// Either way Y is stored once, on its own record, by "Kirim Ulang".
void TestWeighed::aLetGoKeepsItsWaitAcrossARestart_data()
{
    QTest::addColumn<QString>("road"); // "cart sale", "table payment", "split part"
    QTest::addColumn<bool>("atOnce");  // the restart comes at once, else after X's minute
    for (const char *road : {"cart sale", "table payment", "split part"})
        for (const bool atOnce : {true, false})
            QTest::addRow("%s, restart %s", road, atOnce ? "at once" : "after its minute") << QString::fromLatin1(road) << atOnce;
}

void TestWeighed::aLetGoKeepsItsWaitAcrossARestart()
{
    QFETCH(QString, road);
    QFETCH(bool, atOnce);
    terminalOf(cashier());
    const qint64 wait = timing().resendAfter;

    // X goes out; its answer never comes, its look finds nothing yet; it is let go.
    QString xPath = QStringLiteral("/orders");
    if (road == "cart sale") {
        sendLostCartSale();
        CartCheckout *c = t->checkout();
        QTRY_VERIFY_WITH_TIMEOUT(c->canDiscard() && !c->processing(), testwait::ms(5000));
        c->discard(); // "Batalkan Transaksi", after its question
        QVERIFY(!c->outcomeUnknown());
    } else {
        const QString payPath = seatAndOpen(0);
        QVERIFY(!payPath.isEmpty());
        const bool split = road == "split part";
        xPath = split ? payPath.chopped(3) + QStringLiteral("split") : payPath;
        server.hangBeforeWork("POST", xPath);
        if (split) {
            t->showSplitBillSheet();
            QVERIFY(waitClientIdle());
            t->splitBill()->toggleLine(0, true); // the three drinks
            t->splitBill()->submit();
        } else {
            payShownTable();
        }
        TableWrite *x = split ? t->splitBill()->write() : t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(x->stage(), TableWrite::Stage::Waiting, testwait::ms(5000));
        x->discard(); // "Lepaskan", after its question
        QVERIFY(x->idle());
    }
    QCOMPARE(server.count("POST", xPath), 1);
    const RecordedRequest xPost = server.requests("POST", xPath).last();
    QVERIFY(waitClientIdle());
    const auto weighed = [] { return PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()); };
    QCOMPARE(weighed().size(), 1);

    // The program starts again.
    step(1000);
    if (!atOnce) {
        const int status = server.workNow(xPost); // X lands within its minute, the program closed
        QVERIFY2(status == 200 || status == 201, qPrintable(QString::number(status)));
        step(wait);
    }
    t.reset();
    QVERIFY(waitClientIdle());
    ResendGate::forgetRun();
    terminalOf(cashier());

    // Y: the same drinks sold again; at once, X lands right after Y's read before its send.
    snacks->clear();
    receipts->clear();
    if (atOnce)
        landAtNextSale(xPost);
    sendLostCartSale();
    CartCheckout *c = t->checkout();
    neverTookXAlone(c, atOnce, road == "cart sale" ? QString() : QStringLiteral("T1 pukul "));
    if (QTest::currentTestFailed())
        return;
    if (atOnce)
        c->noneOfThese();
    resendOnItsOwnRecord(c);
    QCOMPARE(server.count("POST", QStringLiteral("/orders")), road == "cart sale" ? 3 : 2);
    QCOMPARE(server.count("POST", xPath), road == "cart sale" ? 3 : 1);
    QVERIFY(waitClientIdle());
    QCOMPARE(weighed().size(), 1);
}

VELKO_TEST_MAIN(TestWeighed)
#include "tst_weighed.moc"
