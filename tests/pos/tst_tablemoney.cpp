// A table's money against the fake business server: what the cart shows is what the table holds,
// items added to an open order raise it by what the cart showed, and the split parts of a
// discounted order add up to its total (items added between them taking no share of its
// discount), each whole rupiah as shown and at most its lines, whether the server lowers the
// discount by each part's share or keeps it whole (the table page then says both figures), and
// whether or not the terminal is opened again or the program restarted between parts.
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Format.h"
#include "Json.h"
#include "PosOpening.h"
#include "ResendGate.h"
#include "TableMoneyKeep.h"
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
    case 6:
        p.name = QStringLiteral("Es Teh Manis");
        p.price = rp(8000);
        p.taxRate = 10;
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
    // One part of `choice` chosen on the split sheet and paid ("q" before it: by QRIS); what it
    // paid, and the table read again. Every part but the last is whole rupiah, as its sheet showed.
    Money payPart(QString choice)
    {
        const bool qris = choice.startsWith(u'q');
        if (qris)
            choice.remove(0, 1);
        const auto want = piecesOf(choice);
        const QString path = "/pos/table-order/" + json::text(t->tables()->order()->value("id")) + "/split";
        t->showSplitBillSheet();
        const QJsonArray lines = t->tables()->orderLines();
        bool takesAll = true;
        for (int i = 0; i < lines.size(); ++i) {
            const int most = int(pos::splitMaxPieces(lines.at(i).toObject()));
            const int w = want.value(json::whole(lines.at(i).toObject().value("item_id")));
            takesAll = takesAll && w >= most;
            if (w == 0)
                continue;
            t->splitBill()->toggleLine(i, true);
            for (int left = most; left > w; --left)
                t->splitBill()->minus(i);
        }
        if (qris)
            t->splitBill()->chooseMethod("qris");
        const QString shownText = t->splitBill()->view().value("totalText").toString();
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        const int sent = server.count("POST", path);
        t->splitBill()->submit();
        if (!success.wait(testwait::ms()) || server.count("POST", path) != sent + 1)
            return {};
        const ReceiptData r = t->successData();
        const QJsonObject payment = server.requests("POST", path).last().json.toObject().value("payment").toObject();
        const Money paid = json::money(payment.value("amount_paid"));
        const Money subtotal = json::money(r.value("subtotal"));
        const Money tax = json::money(r.value("tax"));
        // What the sheet showed is what went out and what the receipt shows, its rows add up, and
        // no more than its lines; whole rupiah unless it pays the order's last lines.
        if (json::money(r.value("grand_total")) != paid || subtotal + tax - json::money(r.value("discount")) != paid
            || paid > subtotal + tax || shownText != formatRpFull(paid) || (!takesAll && !paid.isWhole())
            || payment.value("payment_method").toString() != (qris ? "qris" : "cash")) {
            qWarning() << "part" << choice << shownText << payment << r;
            return {};
        }
        lastDiscount = json::money(r.value("discount"));
        (void)waitClientIdle();
        t->closeSuccessDialog();
        return paid;
    }
    // "Tambah Menu" with `cart`: what the cart showed, once the table holds it.
    Money addItems(const QString &cart)
    {
        const Money before = orderTotal();
        t->addMoreToTable();
        addToCart(cart);
        const Money shown = t->cart()->shownTotals().total;
        t->requestCheckout();
        if (!QTest::qWaitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading() && orderTotal() != before; },
                             testwait::ms()))
            return {};
        return shown;
    }

    // The cashier leaves the terminal for the hub and comes back to T1's page; with `restart`
    // the program starts again on the same store first.
    bool reopenAtT1(bool restart)
    {
        if (!waitClientIdle())
            return false;
        t.reset();
        if (restart) {
            auto next = std::make_unique<LocalStore>((*store)->path());
            LocalStore::setInstance(next.get());
            restarted = std::move(next);
            ResendGate::forgetRun();
        }
        t = openTerminal(server, shift.token, {.shiftId = shift.shiftId, .user = cashier(), .storedBranch = false});
        if (!waitLoaded(*t))
            return false;
        if (t->currentRestoMode() != 1)
            t->changePosMode(1);
        if (!QTest::qWaitFor([&] { return t->tables()->list().size() == 4; }, testwait::ms()))
            return false;
        t->tapTable(0);
        return QTest::qWaitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, testwait::ms());
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        shift = freshShift(server, 1);
        QVERIFY(shift.ok());
        server.clearRequests();
        store = std::make_unique<TestStore>();
        t = openTerminal(server, shift.token, {.shiftId = shift.shiftId, .user = cashier(), .storedBranch = false});
        QTRY_VERIFY(!t->catalog()->isLoading());
    }
    void cleanup()
    {
        t.reset();
        if (restarted) {
            LocalStore::setInstance(&**store);
            restarted.reset();
        }
        store.reset();
        server.setKeyMemory(true);
        server.setPartDiscount(FakeBusinessServer::PartDiscount::LowersByShare);
    }

    // Parts ("|" between them; "+" before one: items added by "Tambah Menu" instead) paid in turn,
    // or the table paid whole when there are none, against a server that lowers the order's
    // discount by each part's share or keeps it whole.
    void partsAddUpToTheTable_data()
    {
        QTest::addColumn<QString>("cart");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<bool>("keyMemory");
        QTest::addColumn<bool>("keepsWhole");
        QTest::addColumn<QString>("between"); // before each step but the first: "reopen", "restart"
        for (const bool keeps : {false, true}) {
            const QByteArray server = keeps ? ", keeps it whole" : "";
            QTest::newRow("fixed, 2 parts" + server) << "3:3,4:1" << "5000" << "3:2|3:1,4:1" << true << keeps << QString();
            QTest::newRow("fixed, 2 parts, the other first" + server) << "3:3,4:1" << "5000" << "3:1,4:1|3:2" << true << keeps << QString();
            QTest::newRow("fixed, thirds not even" + server) << "4:3" << "1000" << "4:1|4:1|4:1" << true << keeps << QString();
            QTest::newRow("10 %, 3 parts, QRIS between" + server) << "3:3,4:1,5:2" << "10%" << "3:1|q4:1,5:1|3:2,5:1" << true << keeps << QString();
            QTest::newRow("10 %, 3 parts, reversed" + server) << "3:3,4:1,5:2" << "10%" << "3:2,5:1|4:1,5:1|3:1" << true << keeps << QString();
            QTest::newRow("7.5 %, 3 parts, key memory off" + server) << "3:2,4:1,5:3" << "7.5%" << "5:1|3:1,4:1|3:1,5:2" << false << keeps << QString();
            QTest::newRow("fixed, items added between parts" + server) << "3:2,4:1" << "5000" << "3:1|+5:2|5:2|3:1,4:1" << true << keeps << QString();
            QTest::newRow("10 %, added first, paid alone first" + server) << "3:2,4:1" << "10%" << "+5:1|5:1|3:2|4:1" << true << keeps << QString();
            QTest::newRow("fixed, added, last part by QRIS" + server) << "4:2" << "3000" << "4:1|+5:1|q4:1,5:1" << false << keeps << QString();
            QTest::newRow("3 x Es Teh Manis, one then two" + server) << "6:3" << "5000" << "6:1|6:2" << true << keeps << QString();
            for (const QString between : {"reopen", "restart"}) {
                const QByteArray row = ", " + between.toLatin1() + " between" + server;
                QTest::newRow("3 x Es Teh Manis, one then two" + row) << "6:3" << "5000" << "6:1|6:2" << true << keeps << between;
                QTest::newRow("3 x Es Teh Manis, thirds" + row) << "6:3" << "5000" << "6:1|6:1|6:1" << false << keeps << between;
                QTest::newRow("10 %, 3 parts, QRIS between" + row) << "3:3,4:1,5:2" << "10%" << "3:1|q4:1,5:1|3:2,5:1" << true << keeps << between;
                QTest::newRow("fixed, items added after part 1" + row) << "3:2,4:1" << "5000" << "3:1|+5:2|5:2|3:1,4:1" << false << keeps << between;
                QTest::newRow("fixed, added, last part by QRIS" + row) << "4:2" << "3000" << "4:1|+5:1|q4:1,5:1" << true << keeps << between;
            }
        }
        QTest::newRow("10 %, paid whole") << "3:3,4:1,5:2" << "10%" << "" << true << false << QString();
        QTest::newRow("fixed, paid whole, key memory off") << "3:3,4:1" << "5000" << "" << false << false << QString();
    }
    void partsAddUpToTheTable()
    {
        QFETCH(QString, cart);
        QFETCH(QString, discount);
        QFETCH(QString, parts);
        QFETCH(bool, keyMemory);
        QFETCH(bool, keepsWhole);
        QFETCH(QString, between);
        server.setKeyMemory(keyMemory);
        server.setPartDiscount(keepsWhole ? FakeBusinessServer::PartDiscount::KeepsWhole
                                          : FakeBusinessServer::PartDiscount::LowersByShare);
        Money table = seatT1(cart, discount); // what the table costs, as its carts showed
        QVERIFY(table.isPositive());
        // The table holds what the cart showed, its page's rows adding up to it.
        const QJsonObject placed = *t->tables()->order();
        QCOMPARE(orderTotal(), table);
        QVERIFY(pos::orderDiscount(placed).isPositive());
        QCOMPARE(t->tables()->orderView().value("totalText").toString(), formatRpFull(table));
        QCOMPARE(t->tables()->orderView().value("discountText").toString(), "-" + formatRpFull(pos::orderDiscount(placed)));
        const qsizetype salesBefore = server.takenOrders().size();

        Money collected, lastPaid;
        QVariantMap lastSheet; // the split sheet as the last part's read left it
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
        qsizetype partsPaid = 0;
        for (qsizetype i = 0; i < each.size(); ++i) {
            if (i > 0 && !between.isEmpty())
                QVERIFY(reopenAtT1(between == "restart"));
            if (each.at(i).startsWith(u'+')) {
                const Money added = addItems(each.at(i).mid(1));
                QVERIFY2(added.isPositive(), qPrintable(each.at(i)));
                table += added;
                continue;
            }
            const Money rest = t->tables()->bill().restDue(); // what the order should still cost
            const Money held = orderTotal();
            const Money paid = payPart(each.at(i));
            QVERIFY2(paid.isPositive(), qPrintable(each.at(i)));
            collected += paid;
            ++partsPaid;
            // Items added after the order's discount take no share of it (less than a rupiah off:
            // the part in whole rupiah).
            bool onlyAdded = true;
            for (const qint64 id : piecesOf(QString(each.at(i)).remove(u'q')).keys())
                onlyAdded = onlyAdded && !piecesOf(cart).contains(id);
            if (onlyAdded)
                QVERIFY2(lastDiscount < Money::fromRupiah(1), qPrintable(lastDiscount.toPlainText()));
            if (i + 1 < each.size()) {
                QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading() && orderTotal() != held);
                const Money expected = rest - paid;
                const Money off = orderTotal() - expected;
                // What the server holds now is what the part left, or the page says both figures.
                if (!keepsWhole)
                    QCOMPARE(orderTotal(), expected);
                const QString note = t->tables()->restNote();
                if (Money::max(off, -off) > Money::fromRupiah(1)) {
                    QVERIFY2(note.contains(formatRpFull(orderTotal())) && note.contains(formatRpFull(expected)), qPrintable(note));
                } else {
                    QCOMPARE(note, QString());
                }
            } else {
                QTRY_VERIFY(!t->tables()->hasOrder() && !t->catalog()->isLoading());
                lastSheet = t->splitBill()->view();
                lastPaid = paid;
            }
        }
        QCOMPARE(collected, table);
        // Every stored sale is what its part paid, and its own rows agree with it.
        const QJsonArray sales = server.takenOrders();
        QCOMPARE(sales.size(), salesBefore + qMax<qsizetype>(1, partsPaid));
        Money stored;
        for (qsizetype i = salesBefore; i < sales.size(); ++i) {
            const QJsonObject sale = sales.at(i).toObject();
            const Money total = json::money(sale.value("total"));
            QCOMPARE(json::money(sale.value("subtotal")) - json::money(sale.value("discount")) + json::money(sale.value("tax")), total);
            stored += total;
        }
        QCOMPARE(stored, table);
        // The table read empty after the last part: its sheet, fading, still showed what it paid.
        if (partsPaid > 0) {
            QVERIFY(!lastSheet.value("lines").toList().isEmpty());
            QCOMPARE(lastSheet.value("totalText").toString(), formatRpFull(lastPaid));
        }
    }

    // 3 x Es Teh Manis, Rp 5.000 off, on a server that keeps the discount whole after a part:
    // back from the hub, the rest is what part 1 left, so the table collects all of it. With
    // nothing kept of the order here (another till, an older run) the page says so with both
    // figures instead of sharing from the server's quietly.
    void restAcrossTheHub_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept") << true;
        QTest::newRow("nothing kept") << false;
    }
    void restAcrossTheHub()
    {
        QFETCH(bool, kept);
        server.setPartDiscount(FakeBusinessServer::PartDiscount::KeepsWhole);
        QCOMPARE(seatT1("6:3", "5000"), rp(21400));
        QCOMPARE(t->tables()->restNote(), QString()); // placed here: known, nothing to say
        QCOMPARE(payPart("6:1"), rp(7133));
        QTRY_VERIFY(!t->catalog()->isLoading() && orderTotal() == rp(12600));
        if (!kept)
            for (const QString &key : LocalStore::instance().keysWithPrefix("table_money:"))
                QVERIFY(LocalStore::instance().remove(key));
        QVERIFY(reopenAtT1(false));
        QCOMPARE(orderTotal(), rp(12600));
        const QString note = t->tables()->restNote();
        QVERIFY2(note.contains(formatRpFull(rp(12600))), qPrintable(note));
        if (!kept) {
            QVERIFY2(note.contains(formatRpFull(rp(17600))) && note.contains("kasir lain"), qPrintable(note));
            return;
        }
        QVERIFY2(note.contains(formatRpFull(rp(14267))), qPrintable(note));
        QCOMPARE(t->tables()->bill().restDue(), rp(14267));
        QCOMPARE(payPart("6:2"), rp(14267));
        QTRY_VERIFY(!t->tables()->hasOrder() && !t->catalog()->isLoading());
        // The order closed: nothing of it stays in the store.
        QCOMPARE(LocalStore::instance().keysWithPrefix("table_money:"), QStringList());
    }

    // The keep files by server (any form of its address) and order: another server's order of the
    // same id is its own; a table's other orders go once it holds another or none; a placed mark
    // is taken once; an entry that cannot be read counts as nothing kept.
    void keptByServerAndOrder()
    {
        TableMoneyKeep here(**store, "http://Kasir.Local:80/api/"), same(**store, "http://kasir.local/api"),
            other(**store, "http://kasir2.local/api");
        const TableMoney part{1, QJsonArray{QJsonObject{{"item_id", 5}, {"unit_price", 7777}, {"qty", 2}}},
                              Money::fromCents(166700), rp(14267), "catatan"};
        QVERIFY(here.keep(7, part));
        QVERIFY(other.keep(7, TableMoney{4}));
        const auto kept = same.of(7);
        QVERIFY(kept);
        QCOMPARE(kept->tableId, 1);
        QCOMPARE(kept->added, part.added);
        QCOMPARE(kept->offset, part.offset);
        QCOMPARE(kept->expected, part.expected);
        QCOMPARE(kept->note, part.note);
        QCOMPARE(other.of(7)->tableId, 4);
        QVERIFY(!here.of(8));

        QVERIFY(here.keep(8, TableMoney{1}));
        here.closedBut(1, 8); // table 1 holds order 8 now
        QVERIFY(!here.of(7));
        QVERIFY(here.of(8));
        QVERIFY(other.of(7));
        here.closedBut(1, 0);
        QVERIFY(!here.of(8));

        QVERIFY(here.placedOn(2));
        QVERIFY(!other.takePlaced(2));
        QVERIFY(here.takePlaced(2));
        QVERIFY(!here.takePlaced(2));
        QVERIFY(here.placedOn(3));
        here.closedBut(3, 0); // free again before its order was read here
        QVERIFY(!here.takePlaced(3));

        QVERIFY(here.keep(9, TableMoney{6}));
        for (const QString &key : (*store)->keysWithPrefix("table_money:"))
            if (key.endsWith("/order:9"))
                QVERIFY((*store)->setString(key, "{\"offset_cents\": \"banyak\""));
        QVERIFY(!here.of(9));
        here.closedBut(6, 0);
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
    OpenShift shift;
    std::unique_ptr<LocalStore> restarted; // the same file opened by a new run
    Money lastDiscount; // of the part last paid
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t;
};

VELKO_TEST_MAIN(TestTableMoney)
#include "tst_tablemoney.moc"
