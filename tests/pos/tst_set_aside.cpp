// "Sisihkan" on a write of unknown outcome, against the fake server with its key memory off: the
// write goes aside from the press, whether it was just sent or came back due, whether its look
// worked or failed, on each road that offers it (a cart sale, a table payment, a split part). The
// message names the time it comes back (a set wait after the press), the till is free at once
// (the sheet gone, the tables list in reach), and it is not back a moment before that time. The
// clock is moved, never waited out.
#include "CartCheckout.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "TablePayment.h"
#include "TableRules.h"
#include "TableWrite.h"
#include "TerminalTables.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>

using namespace posopening;

class TestSetAside : public QObject
{
    Q_OBJECT

    // The clock moved on by `ms`; everything counting down to a moment on it counts again.
    void step(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        Clock::setFixed(m_now);
    }
    // The events already posted handled (a timer due now, a look begun), without waiting for time.
    static void drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The table at `row` (T1 by default) seated with two croissants, its page open; the path of
    // its order.
    QString seatAndOpen(int row = 0)
    {
        t->tapTable(row);
        t->cart()->performAddToCart(croissant());
        t->cart()->performAddToCart(croissant());
        t->requestCheckout();
        if (!QTest::qWaitFor([&] { return pos::isTableOccupied(t->tables()->list().at(row)) && !t->catalog()->isLoading(); },
                             testwait::ms(5000)))
            return {};
        t->tapTable(row);
        if (!QTest::qWaitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, testwait::ms(5000)))
            return {};
        return "/pos/table-order/" + json::text(t->tables()->order()->value("id"));
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void cleanup()
    {
        t.reset();
        QVERIFY(waitClientIdle());
        store.reset();
        Clock::setFixed({});
    }

    void setAsideHoldsFromThePress_data();
    void setAsideHoldsFromThePress();
    void theEarliestDueComesBackFirst_data();
    void theEarliestDueComesBackFirst();

private:
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
    QDateTime m_now;
};

void TestSetAside::setAsideHoldsFromThePress_data()
{
    QTest::addColumn<QString>("road");  // "cart", "pay", "split"
    QTest::addColumn<bool>("returned"); // set aside once, come back due, then set aside again
    QTest::addColumn<bool>("lookFails"); // the look right before "Sisihkan" fails
    for (const char *road : {"cart", "pay", "split"})
        for (const bool returned : {false, true})
            for (const bool fails : {false, true})
                QTest::addRow("%s, %s, look %s", road, returned ? "returned" : "fresh", fails ? "fails" : "works")
                    << QString::fromLatin1(road) << returned << fails;
}

void TestSetAside::setAsideHoldsFromThePress()
{
    QFETCH(QString, road);
    QFETCH(bool, returned);
    QFETCH(bool, lookFails);
    const bool cart = road == QLatin1String("cart");
    const OpenShift shift = freshShift(server, cart ? 0 : 1);
    QVERIFY(shift.ok());
    timing().labelSettle = 0; // the cashier reads every label before pressing
    store = std::make_unique<TestStore>();
    m_now = QDateTime::currentDateTime();
    Clock::setFixed(m_now);
    t = openTerminal(server, shift.token, {.shiftId = shift.shiftId, .user = cashier(), .mode = cart ? 0 : 1, .storedBranch = false});
    QVERIFY(waitLoaded(*t));
    const qint64 wait = timing().resendAfter;

    // The write goes out and its answer never comes.
    QString path, lookPath;
    TableWrite *write = nullptr;
    if (cart) {
        fillBasket(*t);
        path = QStringLiteral("/orders");
        lookPath = "/shifts/" + QString::number(shift.shiftId);
    } else {
        QTRY_VERIFY(t->tables()->list().size() == 4);
        const QString order = seatAndOpen();
        QVERIFY(!order.isEmpty());
        path = order + (road == QLatin1String("split") ? "/split" : "/pay");
        lookPath = QStringLiteral("/pos/table-order/1");
        write = road == QLatin1String("split") ? t->splitBill()->write() : t->tablePayment()->write();
    }
    server.setKeyMemory(false);
    timing().request = 1000;
    server.hangBeforeWork("POST", path, 1);
    CartCheckout *c = t->checkout();
    if (cart) {
        t->showCheckoutSheet();
        c->pay();
    } else if (road == QLatin1String("split")) {
        t->showSplitBillSheet();
        QVERIFY(waitClientIdle());
        t->splitBill()->toggleLine(0, true);
        t->splitBill()->submit();
    } else {
        t->showTableCheckoutSheet();
        QVERIFY(waitClientIdle());
        t->tablePayment()->pay();
    }
    QTRY_COMPARE(server.count("POST", path), 1);
    if (lookFails && !returned)
        server.failAnswersAfterWork("GET", lookPath, 503, 1);
    const auto held = [&] { return cart ? c->outcomeUnknown() && !c->processing() : write->unsettled() && !write->checking(); };
    const auto asideOffered = [&] { return cart ? c->canSetAside() : write->canSetAside(); };
    QTRY_VERIFY_WITH_TIMEOUT(held() && asideOffered(), testwait::ms(5000));

    QSignalSpy cartAside(c, &CartCheckout::saleSetAside);
    std::unique_ptr<QSignalSpy> tableAside;
    if (write)
        tableAside = std::make_unique<QSignalSpy>(write, &TableWrite::putAside);
    const auto pressAside = [&] {
        if (cart)
            c->setAside();
        else
            write->pressSecond(); // "Sisihkan"
    };
    if (returned) {
        // Set aside once, then back when due; its look right after works or fails.
        pressAside();
        QVERIFY(cart ? !c->isOpen() : write->idle());
        // The table's page coming back with it reads the table too.
        if (lookFails)
            server.failAnswersAfterWork("GET", lookPath, 503, cart ? 1 : 2);
        step(wait + 1000);
        QTRY_VERIFY_WITH_TIMEOUT(held() && asideOffered(), testwait::ms(5000));
        QVERIFY(cart ? c->isOpen() : t->tableBusy());
    }
    if (cart)
        QVERIFY(c->payLabel() == QStringLiteral("Periksa Lagi") || c->payLabel() == QStringLiteral("Kirim Ulang"));
    else
        QCOMPARE(write->stage(), lookFails ? TableWrite::Stage::CheckFailed
                                           : (returned ? TableWrite::Stage::NotFound : TableWrite::Stage::Waiting));

    // "Sisihkan": aside until a set wait after this press, whenever it went out.
    cartAside.clear();
    if (tableAside)
        tableAside->clear();
    const QDateTime pressed = m_now;
    pressAside();
    const QSignalSpy &told = cart ? cartAside : *tableAside;
    QCOMPARE(told.size(), 1);
    const QString message = told.first().at(cart ? 0 : 1).toString();
    const QString back = pressed.addMSecs(wait).toString(QStringLiteral("HH:mm:ss"));
    QVERIFY2(message.endsWith(QStringLiteral("akan muncul lagi untuk diperiksa mulai pukul ") + back + u'.'), qPrintable(message));
    // The till is free: the sheet and its box gone, the tables list in reach.
    if (cart) {
        QVERIFY(!c->isOpen());
        QVERIFY(!c->locked());
        QCOMPARE(t->cart()->lineCount(), 0);
    } else {
        QVERIFY(write->idle());
        QVERIFY(!t->tableBusy());
        t->restoBack();
        QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
    }
    const auto kept = PendingWrites(LocalStore::instance()).all(cart ? CartCheckout::kRoad : TableWrite::storeRoad(road));
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().setAside());
    QCOMPARE(kept.first().backAt().toLocalTime().toString(QStringLiteral("HH:mm:ss")), back);

    // Not back a moment before that time: no look, no sheet, not on the hub.
    QVERIFY(waitClientIdle());
    const int looks = server.count("GET", lookPath);
    step(wait - 1000);
    drain();
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("GET", lookPath), looks);
    QVERIFY(cart ? !c->isOpen() && !c->locked() : write->idle() && !t->tableBusy());
    QVERIFY(PendingWrites(LocalStore::instance()).strays(server.apiBase(), "2", shift.shiftId).isEmpty());

    // Then it comes back and is looked for.
    step(2000);
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", lookPath) > looks, testwait::ms(5000));
    QTRY_VERIFY_WITH_TIMEOUT(held(), testwait::ms(5000));
    QVERIFY(cart ? c->isOpen() : t->tableBusy());
    QCOMPARE(server.handled("POST", path), 0);
}

void TestSetAside::theEarliestDueComesBackFirst_data()
{
    QTest::addColumn<bool>("cart"); // else a table payment, each on its own table
    QTest::newRow("cart sale") << true;
    QTest::newRow("table payment") << false;
}

// Two writes of one road, never stored, set aside one after the other; the one the store lists
// first comes back and is set aside again, so it is due last. With both due at once, the other
// comes back first, then it.
void TestSetAside::theEarliestDueComesBackFirst()
{
    QFETCH(bool, cart);
    const OpenShift shift = freshShift(server, cart ? 0 : 1);
    QVERIFY(shift.ok());
    timing().labelSettle = 0;
    store = std::make_unique<TestStore>();
    m_now = QDateTime::currentDateTime();
    Clock::setFixed(m_now);
    t = openTerminal(server, shift.token, {.shiftId = shift.shiftId, .user = cashier(), .mode = cart ? 0 : 1, .storedBranch = false});
    QVERIFY(waitLoaded(*t));
    if (!cart)
        QTRY_VERIFY(t->tables()->list().size() == 4);
    server.setKeyMemory(false);
    timing().request = 1000;
    CartCheckout *c = t->checkout();
    TableWrite *write = t->tablePayment()->write();
    const auto kept = [&] { return PendingWrites(LocalStore::instance()).all(cart ? CartCheckout::kRoad : TableWrite::storeRoad("pay")); };
    const auto backAt = [&](const QByteArray &key) {
        for (const PendingWrite &w : kept())
            if (w.key == key)
                return w.backAt();
        return QDateTime();
    };
    // The write on the sheet or the table's page, its look done, "Sisihkan" offered.
    const auto held = [&]() -> QByteArray {
        if (cart)
            return c->outcomeUnknown() && !c->processing() && c->canSetAside() ? c->heldKey() : QByteArray();
        return write->unsettled() && !write->checking() && write->canSetAside() ? write->key() : QByteArray();
    };
    const auto setAside = [&] {
        if (cart) {
            c->setAside();
            QVERIFY(!c->isOpen());
        } else {
            write->pressSecond(); // "Sisihkan"
            QVERIFY(write->idle());
            t->restoBack();
        }
    };

    QList<QByteArray> keys;
    for (int i = 0; i < 2; ++i) {
        if (cart) {
            fillBasket(*t);
            server.hangBeforeWork("POST", QStringLiteral("/orders"));
            t->showCheckoutSheet();
            c->pay();
        } else {
            const QString order = seatAndOpen(i);
            QVERIFY(!order.isEmpty());
            server.hangBeforeWork("POST", order + "/pay");
            t->showTableCheckoutSheet();
            QVERIFY(waitClientIdle());
            t->tablePayment()->pay();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!held().isEmpty(), testwait::ms(5000));
        keys.append(held());
        setAside();
        step(1000);
    }
    const QByteArray listedFirst = kept().first().key;
    const QByteArray other = listedFirst == keys.at(0) ? keys.at(1) : keys.at(0);

    // Each comes back alone in its turn until the one listed first is due last.
    for (const QByteArray &key : keys) {
        step(m_now.msecsTo(backAt(key)) + 200);
        QTRY_COMPARE_WITH_TIMEOUT(held(), key, testwait::ms(5000));
        setAside();
        if (key == listedFirst)
            break;
    }
    QVERIFY(backAt(other) < backAt(listedFirst));
    QCOMPARE(kept().first().key, listedFirst);

    // Both due at once: the earliest due first, then the other.
    step(m_now.msecsTo(backAt(listedFirst)) + 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!held().isEmpty(), testwait::ms(5000));
    QCOMPARE(held(), other);
    setAside();
    QTRY_VERIFY_WITH_TIMEOUT(!held().isEmpty(), testwait::ms(5000));
    QCOMPARE(held(), listedFirst);
    QVERIFY(server.takenOrders().isEmpty()); // nothing went out again
}

VELKO_TEST_MAIN(TestSetAside)
#include "tst_set_aside.moc"
