// A table's money against the fake business server: what the cart shows is what the table holds,
// items added to an open order raise it by what the cart showed, and the split parts of a
// discounted order add up to its total, each at most its lines, as the server stores them.
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Format.h"
#include "Json.h"
#include "PosOpening.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>

using namespace posopening;

namespace {

Money rp(double v)
{
    return *Money::fromDouble(v);
}

// Three dishes of uneven prices and rates, by the ids the table's lines carry.
Product dish(qint64 id)
{
    Product p;
    p.id = id;
    switch (id) {
    case 3:
        p.name = QStringLiteral("Matcha Latte");
        p.price = rp(12345);
        p.taxRate = 11;
        break;
    case 4:
        p.name = QStringLiteral("Croissant Butter");
        p.price = rp(18000);
        break;
    default:
        p.name = QStringLiteral("Es Teh");
        p.price = rp(7777);
        p.taxRate = 10;
        break;
    }
    p.basePrice = p.price;
    return p;
}

// "3:2,4:1": pieces per item id.
QHash<qint64, int> piecesOf(const QString &choice)
{
    QHash<qint64, int> out;
    for (const QString &part : choice.split(u',', Qt::SkipEmptyParts))
        out[part.section(u':', 0, 0).toLongLong()] += part.section(u':', 1, 1).toInt();
    return out;
}

} // namespace

class TestTableMoney : public QObject
{
    Q_OBJECT
    Money orderTotal() const { return json::money(t->tables()->order()->value("grand_total")); }
    void addToCart(const QString &cart)
    {
        const auto pieces = piecesOf(cart);
        for (auto it = pieces.cbegin(); it != pieces.cend(); ++it)
            for (int i = 0; i < it.value(); ++i)
                t->cart()->performAddToCart(dish(it.key()));
    }
    // T1 seated with `cart` under `discount` ("10%" or rupiah): the total the cart showed, and the
    // table's order read.
    Money seatT1(const QString &cart, const QString &discount)
    {
        t->changePosMode(1);
        if (!QTest::qWaitFor([&] { return t->tables()->list().size() == 4; }, testwait::ms()))
            return {};
        t->tapTable(0);
        addToCart(cart);
        const bool percent = discount.endsWith(u'%');
        if (!t->cart()->applyDiscount(QString(discount).remove(u'%'), percent ? "percent" : "fixed"))
            return {};
        const Money shown = t->cart()->shownTotals().total;
        if (t->cart()->totalText() != formatRpFull(shown))
            return {};
        t->requestCheckout();
        if (!QTest::qWaitFor([&] { return pos::isTableOccupied(t->tables()->list().at(0)); }, testwait::ms()))
            return {};
        t->tapTable(0);
        if (!QTest::qWaitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, testwait::ms()))
            return {};
        return shown;
    }
    // One part of `choice` chosen on the split sheet and paid; what it paid, and the table read again.
    Money payPart(const QString &choice)
    {
        const auto want = piecesOf(choice);
        const QString path = "/pos/table-order/" + json::text(t->tables()->order()->value("id")) + "/split";
        t->showSplitBillSheet();
        const QJsonArray lines = t->tables()->orderLines();
        for (int i = 0; i < lines.size(); ++i) {
            const int w = want.value(json::whole(lines.at(i).toObject().value("item_id")));
            if (w == 0)
                continue;
            t->splitBill()->toggleLine(i, true);
            for (int left = int(pos::splitMaxPieces(lines.at(i).toObject())); left > w; --left)
                t->splitBill()->minus(i);
        }
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        const int sent = server.count("POST", path);
        t->splitBill()->submit();
        if (!success.wait(testwait::ms()) || server.count("POST", path) != sent + 1)
            return {};
        const ReceiptData r = t->successData();
        const Money paid = json::money(server.requests("POST", path).last().json.toObject().value("payment").toObject().value("amount_paid"));
        const Money subtotal = json::money(r.value("subtotal"));
        const Money tax = json::money(r.value("tax"));
        // What the sheet asked is what the receipt shows, its rows add up, and no more than its lines.
        if (json::money(r.value("grand_total")) != paid || subtotal + tax - json::money(r.value("discount")) != paid
            || paid > subtotal + tax) {
            qWarning() << "part" << choice << r;
            return {};
        }
        (void)waitClientIdle();
        t->closeSuccessDialog();
        return paid;
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        const OpenShift open = freshShift(server, 1);
        QVERIFY(open.ok());
        server.clearRequests();
        store = std::make_unique<TestStore>();
        t = openTerminal(server, open.token, {.shiftId = open.shiftId, .user = cashier(), .storedBranch = false});
        QTRY_VERIFY(!t->catalog()->isLoading());
    }
    void cleanup()
    {
        t.reset();
        store.reset();
        server.setKeyMemory(true);
    }

    // Parts ("|" between them) paid in turn, or the table paid whole when there are none.
    void partsAddUpToTheTable_data()
    {
        QTest::addColumn<QString>("cart");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<bool>("keyMemory");
        QTest::newRow("fixed, 2 parts") << "3:3,4:1" << "5000" << "3:2|3:1,4:1" << true;
        QTest::newRow("fixed, 2 parts, the other first") << "3:3,4:1" << "5000" << "3:1,4:1|3:2" << true;
        QTest::newRow("fixed, thirds not even") << "4:3" << "1000" << "4:1|4:1|4:1" << true;
        QTest::newRow("10 %, 3 parts") << "3:3,4:1,5:2" << "10%" << "3:1|4:1,5:1|3:2,5:1" << true;
        QTest::newRow("10 %, 3 parts, reversed") << "3:3,4:1,5:2" << "10%" << "3:2,5:1|4:1,5:1|3:1" << true;
        QTest::newRow("7.5 %, 3 parts, key memory off") << "3:2,4:1,5:3" << "7.5%" << "5:1|3:1,4:1|3:1,5:2" << false;
        QTest::newRow("10 %, paid whole") << "3:3,4:1,5:2" << "10%" << "" << true;
        QTest::newRow("fixed, paid whole, key memory off") << "3:3,4:1" << "5000" << "" << false;
    }
    void partsAddUpToTheTable()
    {
        QFETCH(QString, cart);
        QFETCH(QString, discount);
        QFETCH(QString, parts);
        QFETCH(bool, keyMemory);
        server.setKeyMemory(keyMemory);
        const Money shown = seatT1(cart, discount);
        QVERIFY(shown.isPositive());
        // The table holds what the cart showed, its page's rows adding up to it.
        const QJsonObject placed = *t->tables()->order();
        QCOMPARE(orderTotal(), shown);
        QVERIFY(pos::orderDiscount(placed).isPositive());
        QCOMPARE(t->tables()->orderView().value("totalText").toString(), formatRpFull(shown));
        QCOMPARE(t->tables()->orderView().value("discountText").toString(), "-" + formatRpFull(pos::orderDiscount(placed)));
        const qsizetype salesBefore = server.takenOrders().size();

        Money collected;
        if (parts.isEmpty()) {
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            t->showTableCheckoutSheet();
            QVERIFY(waitClientIdle());
            t->tablePayment()->pay();
            QVERIFY(success.wait(testwait::ms()));
            collected = json::money(server.requests("POST", "/pos/table-order/" + json::text(placed.value("id")) + "/pay")
                                        .last().json.toObject().value("payment").toObject().value("amount_paid"));
        }
        const QStringList each = parts.split(u'|', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < each.size(); ++i) {
            const Money before = orderTotal();
            const Money paid = payPart(each.at(i));
            QVERIFY2(paid.isPositive(), qPrintable(each.at(i)));
            collected += paid;
            if (i + 1 < each.size()) {
                // The server's order holds the rest: its lines less the discount left.
                QTRY_VERIFY(t->tables()->hasOrder() && orderTotal() != before);
                QCOMPARE(orderTotal(), before - paid);
            } else {
                QTRY_VERIFY(!t->tables()->hasOrder());
            }
        }
        QCOMPARE(collected, shown);
        // Every stored sale is what its part paid, and its own rows agree with it.
        const QJsonArray sales = server.takenOrders();
        QCOMPARE(sales.size(), salesBefore + qMax<qsizetype>(1, each.size()));
        Money stored;
        for (qsizetype i = salesBefore; i < sales.size(); ++i) {
            const QJsonObject sale = sales.at(i).toObject();
            const Money total = json::money(sale.value("total"));
            QCOMPARE(json::money(sale.value("subtotal")) - json::money(sale.value("discount")) + json::money(sale.value("tax")), total);
            stored += total;
        }
        QCOMPARE(stored, shown);
    }

    // More for an open order carries no discount: the cart says so, and the table rises by
    // exactly what it showed.
    void addedItemsRaiseTheTableByWhatTheCartShowed_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("keyMemory");
        QTest::newRow("10 %") << "10%" << true;
        QTest::newRow("fixed") << "3000" << true;
        QTest::newRow("7.5 %, key memory off") << "7.5%" << false;
    }
    void addedItemsRaiseTheTableByWhatTheCartShowed()
    {
        QFETCH(QString, discount);
        QFETCH(bool, keyMemory);
        server.setKeyMemory(keyMemory);
        QVERIFY(seatT1("3:2,4:1", discount).isPositive());
        const Money before = orderTotal();
        t->addMoreToTable();
        QVERIFY(t->cart()->lines().isEmpty());
        addToCart("3:1,5:2");
        QVERIFY(t->cart()->totals().discount.isPositive()); // still on the cart for the next sale
        QVERIFY(t->cart()->discountSkipped());
        QVERIFY(!t->cart()->hasDiscount());
        const pos::CartTotals shown = t->cart()->shownTotals();
        QCOMPARE(shown.discount, Money());
        QCOMPARE(t->cart()->totalText(), formatRpFull(shown.total));
        QCOMPARE(shown.total, shown.subtotal + shown.tax);
        t->requestCheckout();
        QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading() && orderTotal() != before);
        QCOMPARE(orderTotal(), before + shown.total);
        const QString path = "/pos/table-order/" + json::text(t->tables()->order()->value("id")) + "/add-items";
        QVERIFY(!server.requests("POST", path).last().json.toObject().contains("discount"));
        // Back on a new table's cart the discount applies again.
        t->tapTable(1);
        QVERIFY(t->cart()->discountApplies());
    }

private:
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
};

VELKO_TEST_MAIN(TestTableMoney)
#include "tst_tablemoney.moc"
