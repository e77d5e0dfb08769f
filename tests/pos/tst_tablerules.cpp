// The pure rules of restaurant service: occupied tables, the grid, the lines a table order posts,
// order lines read back for tickets, drafts and receipts, and the split bill's shares.
#include "Checkout.h"
#include "Json.h"
#include "TableRules.h"
#include "TerminalKeys.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// The result of fromDouble is dereferenced without a check, so pass only amounts Money can hold.
// It keeps cents: rp(4073.85) is a valid expected tax.
Money rp(double v)
{
    return *Money::fromDouble(v);
}

// toObject gives an empty object when the text is not a JSON object, so a mistyped literal shows
// up as missing fields in the test and not as a parse error.
QJsonObject obj(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// As with obj, text that is not a JSON array becomes an empty array, which many of the rules
// accept as "no lines".
QJsonArray arr(const char *text)
{
    return json::parse(QByteArray(text)).toArray();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row of
// that table. The class has no fields: each test builds its JSON, cart and results locally, so
// tests and rows can be added, removed or reordered freely. A new column needs both an addColumn
// and a QFETCH of the same name and type, or the row fails at run time.
class TestTableRules : public QObject
{
    Q_OBJECT
private slots:
    void occupied_data()
    {
        QTest::addColumn<QByteArray>("tables");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("true") << QByteArray(R"([{"name":"T1","is_occupied":false},{"name":"T2","is_occupied":true}])")
                              << true << QStringList{"T2"};
        // Only a JSON true marks a table as occupied. The number 1 and the text "true" do not
        // count, so neither table is active or listed here.
        QTest::newRow("1 and text") << QByteArray(R"([{"name":"T1","is_occupied":1},{"name":"T2","is_occupied":"true"}])")
                                    << false << QStringList{};
        // An occupied table without a name still appears in the list, under the fallback "Meja",
        // so the count of names matches the count of occupied tables.
        QTest::newRow("no name") << QByteArray(R"([{"is_occupied":true},{"name":"T3","is_occupied":true}])") << true
                                 << QStringList{"Meja", "T3"};
        QTest::newRow("none") << QByteArray("[]") << false << QStringList{};
    }
    void occupied()
    {
        QFETCH(QByteArray, tables);
        QFETCH(bool, active);
        QFETCH(QStringList, names);
        const QJsonArray list = json::parse(tables).toArray();
        // Both functions read the same list and must agree: active is true exactly in the rows
        // where at least one name comes back.
        QCOMPARE(pos::hasActiveTableOrders(list), active);
        QCOMPARE(pos::occupiedTableNames(list), names);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        // The pair 599 and 600 pins the first breakpoint as inclusive at its lower edge: 599 still
        // has 2 columns, 600 already has 3.
        QTest::newRow("599") << 599.0 << 2 << 0.9;
        QTest::newRow("600") << 600.0 << 3 << 0.82;
        // Columns and aspect do not change together: 800 adds a column but keeps the 0.82 of 600,
        // and 1400 adds one but keeps the 0.78 of 1024.
        QTest::newRow("800") << 800.0 << 4 << 0.82;
        QTest::newRow("1024") << 1024.0 << 5 << 0.78;
        QTest::newRow("1400") << 1400.0 << 6 << 0.78;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QCOMPARE(pos::tableGridShapeFor(width).columns, columns);
        // QCOMPARE on doubles allows a tiny relative difference, so the aspect does not have to
        // match the literal bit for bit.
        QCOMPARE(pos::tableGridShapeFor(width).aspect, aspect);
    }

    void convertDetails_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<double>("unit");
        // The price may arrive as decimal text, as here, or as a number, as in the next row. Both
        // must end as the same kind of Money value.
        QTest::newRow("qty 2") << QByteArray(R"({"item_id":4,"item_name":"Nasi Goreng","qty":2,"unit_price":"32000.00"})")
                               << qint64(2) << "Nasi Goreng" << "" << 32000.0;
        QTest::newRow("qty 2.0") << QByteArray(R"({"item_name":"Es Teh","qty":2.0,"unit_price":5000})") << qint64(2)
                                 << "Es Teh" << "" << 5000.0;
        // A whole number given as text is accepted as the quantity, and a line without a price
        // costs 0.
        QTest::newRow("qty text") << QByteArray(R"({"item_name":"Es Teh","qty":"3"})") << qint64(3) << "Es Teh" << ""
                                  << 0.0;
        // A fractional quantity is neither rounded nor cut: 2.5 falls back to 1, while 2.0 in the
        // row above is whole and stays 2.
        QTest::newRow("qty 2.5") << QByteArray(R"({"item_name":"Es Teh","qty":2.5})") << qint64(1) << "Es Teh" << ""
                                 << 0.0;
        // Every field has a fallback: quantity 1, name "Menu", and price 0 for text that is not a
        // number.
        QTest::newRow("no qty, no name") << QByteArray(R"({"unit_price":"x"})") << qint64(1) << "Menu" << "" << 0.0;
        QTest::newRow("variant") << QByteArray(R"({"item_name":"Mie","qty":1,"variant_name":"Pedas","unit_price":20000})")
                                 << qint64(1) << "Mie" << "Pedas" << 20000.0;
        // An empty variant name means no variant at all, not a variant with a blank name.
        QTest::newRow("empty variant") << QByteArray(R"({"item_name":"Mie","qty":1,"variant_name":""})") << qint64(1)
                                       << "Mie" << "" << 0.0;
    }
    void convertDetails()
    {
        QFETCH(QByteArray, line);
        QFETCH(qint64, qty);
        QFETCH(QString, name);
        QFETCH(QString, variant);
        QFETCH(double, unit);
        // The line is wrapped in an array of one, so exactly one cart item must come back, even
        // for lines with nearly every field missing.
        const QList<CartItem> items = pos::convertDetailsToCartItems(QJsonArray{json::parse(line)});
        QCOMPARE(items.size(), 1);
        const CartItem &c = items.first();
        QCOMPARE(c.qty, qty);
        QCOMPARE(c.product.name, name);
        // These items carry no category, unlike those from splitReceiptItems, which put "General"
        // there. A null and an empty QString compare equal.
        QCOMPARE(c.product.categoryName, QString());
        // The variant is an optional, and the empty text in the column stands for "none". That is
        // why its name is compared only after the check below.
        QCOMPARE(c.variant.has_value(), !variant.isEmpty());
        if (c.variant)
            QCOMPARE(c.variant->name, variant);
        // The unit price holds with or without a variant.
        QCOMPARE(c.unitPrice(), rp(unit));
    }

    // Sends one cart through placeTableOrderBody, with a line that uses everything (variant,
    // add-on, note, tax) and a bare one, then changes the customer fields on the same input to see
    // which of them reach the body.
    void placeBody()
    {
        Product rice;
        rice.id = 5;
        rice.name = QStringLiteral("Nasi Goreng");
        rice.price = rp(20000);
        rice.taxRate = 10;
        rice.taxId = 3;
        Product tea;
        tea.id = 9;
        tea.name = QStringLiteral("Es Teh");
        tea.price = rp(5000);
        // The variant's price replaces the product's 20,000 and the add-on comes on top: 22,000 +
        // 5,000 = 27,000 per piece, twice. The tea has no tax set, so it covers the untaxed line.
        const QList<CartItem> cart{
            CartItem{rice, ProductVariant{51, QStringLiteral("Pedas"), rp(22000)},
                     {ProductAddon{7, QStringLiteral("Telur"), rp(5000)}}, 2, QStringLiteral("tanpa bawang"), {}, {}},
            CartItem{tea, std::nullopt, {}, 1, QString(), {}, {}}};
        pos::PlaceOrderInput in;
        // The table's id is text here and must go out as text, not turned into a number.
        in.table = obj(R"({"id":"12","name":"T5"})");
        // 10 % off (22,000 + 5,000) x 2 + 5,000 = 59,000.
        in.discount = pos::cartTotals(cart, 10, QStringLiteral("percent")).discount;
        in.customerType = QStringLiteral("walkin");
        // A name of blanks only counts as no name, so the body must carry null for it and not
        // three spaces.
        in.walkinName = QStringLiteral("   ");
        in.cart = cart;
        const QJsonObject body = pos::placeTableOrderBody(in);
        QCOMPARE(body.value("table_id"), QJsonValue("12"));
        // The order's note is made from the table's name, not from the note on a cart line: "tanpa
        // bawang" is not sent.
        QCOMPARE(body.value("notes").toString(), QStringLiteral("Pesanan T5"));
        // The body carries the discount as an amount, 10 % of 59,000, and not as the percentage.
        QCOMPARE(body.value("discount").toDouble(), 5900.0);
        QVERIFY(body.value("contact_id").isNull());
        QVERIFY(body.value("customer_name_manual").isNull());
        const QJsonArray items = body.value("items").toArray();
        QCOMPARE(items.size(), 2);
        const QJsonObject first = items.at(0).toObject();
        QCOMPARE(first.value("item_id").toInteger(), 5);
        QCOMPARE(first.value("qty").toInteger(), 2);
        // The unit price sent is the full one with variant and add-on, as the server is given
        // neither of them separately.
        QCOMPARE(first.value("unit_price").toDouble(), 27000.0);
        QCOMPARE(first.value("tax_id").toInteger(), 3);
        // The line's tax is taken before the discount: 2 x 27,000 x 10 %.
        QCOMPARE(first.value("tax_amount").toDouble(), 5400.0);
        // Only these five: the add-ons are in the unit price already, so a server pricing add-ons
        // sent beside it would charge them twice; no variant or notes either.
        QCOMPARE(first.keys(), (QStringList{"item_id", "qty", "tax_amount", "tax_id", "unit_price"}));
        const QJsonObject second = items.at(1).toObject();
        QCOMPARE(second.value("tax_amount").toDouble(), 0.0);
        // An untaxed line still has the tax_id key, with null as its value, so all lines have the
        // same shape. The key comparison below checks this.
        QVERIFY(second.value("tax_id").isNull());
        // QJsonObject returns its keys sorted, so the order in which the body was built does not
        // matter to this comparison or the one above.
        QCOMPARE(second.keys(), first.keys());

        // A member order before a member is picked: there is no contact to send, and the walk-in
        // name must not be sent in its place although it is filled in.
        in.customerType = QStringLiteral("member");
        in.walkinName = QStringLiteral("Pak Agus");
        QVERIFY(pos::placeTableOrderBody(in).value("contact_id").isNull());
        QVERIFY(pos::placeTableOrderBody(in).value("customer_name_manual").isNull());
        in.member = obj(R"({"id":7,"name":"Budi"})");
        QCOMPARE(pos::placeTableOrderBody(in).value("contact_id").toInteger(), 7);
        // The member is still set on the input. The customer type alone decides that the typed
        // name is sent again.
        in.customerType = QStringLiteral("walkin");
        QCOMPARE(pos::placeTableOrderBody(in).value("customer_name_manual").toString(), QStringLiteral("Pak Agus"));
    }

    // What the cart shows for a table is what the place-order request carries and the server
    // adds up: subtotal − the body's discount + the lines' tax.
    void tableCartTotalsAreTheRequest_data()
    {
        QTest::addColumn<double>("discountValue");
        QTest::addColumn<QString>("discountType");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        // 3 x 12,345 at 11 % (4,073.85 tax) + 1 x 18,000 untaxed = 55,035.
        QTest::newRow("none") << 0.0 << "fixed" << 4073.85 << 59108.85;
        // The tax is the same in every row because it is taken before the discount. Only the total
        // moves: 55,035 − 5,000 + 4,073.85 = 54,108.85.
        QTest::newRow("fixed") << 5000.0 << "fixed" << 4073.85 << 54108.85;
        QTest::newRow("10 %") << 10.0 << "percent" << 4073.85 << 53605.35;
        // 7.5 % of 55,035 is 4,127.625, which must round up to 4,127.63: 55,035 − 4,127.63 +
        // 4,073.85 = 54,981.22. Rounded down it would give 54,981.23, so this row fixes the
        // direction of rounding.
        QTest::newRow("7.5 %, half a cent") << 7.5 << "percent" << 4073.85 << 54981.22;
    }
    void tableCartTotalsAreTheRequest()
    {
        QFETCH(double, discountValue);
        QFETCH(QString, discountType);
        QFETCH(double, tax);
        QFETCH(double, total);
        Product cake;
        cake.id = 3;
        cake.price = rp(12345);
        cake.taxRate = 11;
        Product bread;
        bread.id = 4;
        bread.price = rp(18000);
        const QList<CartItem> cart{CartItem{cake, std::nullopt, {}, 3, QString(), {}, {}},
                                   CartItem{bread, std::nullopt, {}, 1, QString(), {}, {}}};
        pos::PlaceOrderInput in;
        // The discount is worked out once and the resulting amount goes to both the shown totals
        // and the request. Working it out twice, from the percentage, could let the two round
        // differently.
        in.discount = pos::cartTotals(cart, discountValue, discountType).discount;
        in.cart = cart;
        const pos::CartTotals shown = pos::tableCartTotals(cart, in.discount);
        QCOMPARE(shown.tax, rp(tax));
        QCOMPARE(shown.total, rp(total));
        const QJsonObject body = pos::placeTableOrderBody(in);
        // The lines' taxes are added as Money, starting from zero, to avoid the small errors of
        // adding doubles before the exact comparison.
        Money sentTax;
        for (const QJsonValue &line : body.value("items").toArray())
            sentTax += json::money(line.toObject().value("tax_amount"));
        QCOMPARE(shown.tax, sentTax);
        QCOMPARE(shown.discount, json::money(body.value("discount")));
        QCOMPARE(shown.total, shown.subtotal - json::money(body.value("discount")) + sentTax);
        // More for an open order sends no discount and shows none.
        const pos::CartTotals added = pos::tableCartTotals(cart, Money());
        // With a zero discount the total is just subtotal plus tax, and the tax must equal the sum
        // sent for the same cart above.
        QCOMPARE(added.discount, Money());
        QCOMPARE(added.total, added.subtotal + sentTax);
    }

    // A part's share of the discount the order still gives: in proportion to its lines'
    // subtotal, everything left for the part that takes every piece, never beyond its lines.
    void splitDiscount_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QList<double>>("chosen");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        // Three equal lines of 10,000 with 1,100 tax each, so a share of the discount is easy to
        // follow: each line is worth exactly a third.
        const QByteArray three = R"([{"item_id":1,"qty":1,"unit_price":10000,"tax_amount":1100},
                                     {"item_id":2,"qty":1,"unit_price":10000,"tax_amount":1100},
                                     {"item_id":3,"qty":1,"unit_price":10000,"tax_amount":1100}])";
        // Subtotal 30,000, tax 3,300, total 32,300: Rp 1.000 off.
        const QByteArray thousandOff = R"({"subtotal":30000,"tax_amount":3300,"grand_total":32300})";
        // The discount is not a field of the order but follows from its figures: 30,000 + 3,300 −
        // 33,300 = 0, so the part pays its full 11,100.
        QTest::newRow("no discount") << QByteArray(R"({"subtotal":30000,"tax_amount":3300,"grand_total":33300})") << three
                                     << QList<double>{1} << 0.0 << 11100.0;
        // A part is whole rupiah as shown: its share rounded.
        QTest::newRow("a third, not even") << thousandOff << three << QList<double>{1} << 333.0 << 10767.0;
        // Two thirds of 1,000 is 666.67, so the discount is 667 and the total 22,200 − 667 =
        // 21,533. Together with the 10,767 of the row above, the parts make up the order's 32,300
        // exactly.
        QTest::newRow("two thirds") << thousandOff << three << QList<double>{0, 1, 1} << 667.0 << 21533.0;
        // The part that takes every piece gets the whole 1,000 and not a rounded share, so the
        // order's total is met to the rupiah.
        QTest::newRow("every piece takes the rest") << thousandOff << three << QList<double>{1, 1, 1} << 1000.0 << 32300.0;
        // An empty choice is valid and gives zeros. Every line counts as not chosen.
        QTest::newRow("nothing chosen") << thousandOff << three << QList<double>{} << 0.0 << 0.0;
        QTest::newRow("figures as text") << QByteArray(R"({"subtotal":"30000","tax_amount":"3300","grand_total":"32300"})")
                                         << three << QList<double>{1} << 333.0 << 10767.0;
        // 2 of 3 pieces of one line and the other whole: not the last part.
        QTest::newRow("pieces of a line") << QByteArray(R"({"subtotal":40000,"tax_amount":3300,"grand_total":39300})")
                                          << QByteArray(R"([{"item_id":1,"qty":3,"unit_price":10000,"tax_amount":3300},
                                                            {"item_id":2,"qty":1,"unit_price":10000,"tax_amount":0}])")
                                          << QList<double>{2, 1} << 3000.0 << 29200.0;
        // 30,000 + 3,300 − 40,000 is −6,700. A negative discount must not become a surcharge, so
        // it is taken as 0 and the part pays its lines.
        QTest::newRow("a total above its lines gives nothing")
            << QByteArray(R"({"subtotal":30000,"tax_amount":3300,"grand_total":40000})") << three << QList<double>{1}
            << 0.0 << 11100.0;
        // The order's figures give a discount of 10,000 + 1,100 + 5,000 = 16,100, more than the
        // lines are worth. It is capped at 11,100, which makes the total 0 and not −5,000.
        QTest::newRow("never below 0") << QByteArray(R"({"subtotal":10000,"tax_amount":1100,"grand_total":-5000})")
                                       << QByteArray(R"([{"item_id":1,"qty":1,"unit_price":10000,"tax_amount":1100}])")
                                       << QList<double>{1} << 11100.0 << 0.0;
    }
    void splitDiscount()
    {
        QFETCH(QByteArray, order);
        QFETCH(QByteArray, lines);
        QFETCH(QList<double>, chosen);
        QFETCH(double, discount);
        QFETCH(double, total);
        // Traced for "pieces of a line": the order gives 40,000 + 3,300 − 39,300 = 4,000 off. The
        // part's subtotal is 30,000 of 40,000, so its share is 3,000, its tax is 2/3 of 3,300 =
        // 2,200, and it pays 30,000 + 2,200 − 3,000 = 29,200.
        const pos::SplitTotals t = pos::splitTotals(json::parse(order).toObject(), json::parse(lines).toArray(), chosen);
        QCOMPARE(t.discount, rp(discount));
        QCOMPARE(t.total, rp(total));
        // The three parts must add up exactly after rounding. When a total is rounded to whole
        // rupiah, the discount has to absorb the difference, or the receipt's rows would not sum.
        QCOMPARE(t.total, t.subtotal + t.tax - t.discount);
    }

    // Pieces added after the order was placed take no share of its discount; what the order should
    // still cost (`rest`, when the server's total differs) is what the parts share and the last pays.
    void splitDiscountOfPlacedPieces_data()
    {
        QTest::addColumn<QList<double>>("added");
        QTest::addColumn<double>("rest"); // 0: the server's total
        QTest::addColumn<QList<double>>("chosen");
        QTest::addColumn<double>("total");
        // Lines: 2 × 10,000 placed under Rp 2.000 off, then 1 × 5,000 added; subtotal 25,000, total 23,000.
        QTest::newRow("the added line alone takes no share") << QList<double>{0, 1} << 0.0 << QList<double>{0, 1} << 5000.0;
        // The discount is spread over the placed pieces only: 10,000 of 20,000 takes half of the
        // 2,000, so the part pays 9,000.
        QTest::newRow("one placed piece takes half") << QList<double>{0, 1} << 0.0 << QList<double>{1, 0} << 9000.0;
        QTest::newRow("every placed piece takes it all") << QList<double>{0, 1} << 0.0 << QList<double>{2, 0} << 18000.0;
        // With no record of added pieces, the whole order shares the discount: 5,000 of 25,000
        // takes 400, leaving 4,600 to pay.
        QTest::newRow("not added: shared by subtotal") << QList<double>{} << 0.0 << QList<double>{0, 1} << 4600.0;
        // Taking everything, placed and added, costs the order's own total: 25,000 − 2,000 =
        // 23,000.
        QTest::newRow("the last pays what remains") << QList<double>{0, 1} << 0.0 << QList<double>{2, 1} << 23000.0;
        // The server kept Rp 1.000 the paid parts took: the till's rest is 24,000, the discount left 1,000.
        QTest::newRow("a rest above the server's") << QList<double>{0, 1} << 24000.0 << QList<double>{1, 0} << 9500.0;
        // With every piece taken the part pays the rest itself, 24,000, and not the 23,000 in the
        // order's grand_total.
        QTest::newRow("the last pays the till's rest") << QList<double>{0, 1} << 24000.0 << QList<double>{2, 1} << 24000.0;
    }
    void splitDiscountOfPlacedPieces()
    {
        QFETCH(QList<double>, added);
        QFETCH(double, rest);
        QFETCH(QList<double>, chosen);
        QFETCH(double, total);
        // The order has no tax, so subtotal and discount alone explain the expected totals. The
        // last member lists, per line, how many of its pieces were added later.
        pos::TableBill bill{{}, obj(R"({"subtotal":25000,"tax_amount":0,"grand_total":23000})"),
                            arr(R"([{"item_id":1,"qty":2,"unit_price":10000},{"item_id":2,"qty":1,"unit_price":5000}])"),
                            added};
        // The rest is set only for rows that give one. Otherwise it keeps its default and
        // splitTotals works from the order's grand_total.
        if (rest > 0)
            bill.rest = rp(rest);
        const pos::SplitTotals t = pos::splitTotals(bill, chosen);
        QCOMPARE(t.total, rp(total));
        QCOMPARE(t.total, t.subtotal + t.tax - t.discount);
        // A bill kept with a part reads back the same.
        const pos::TableBill back = pos::TableBill::fromJson(bill.toJson());
        // Going through JSON must keep the lines, the added counts and the rest, since each of
        // them changes the total in some row of the table.
        QCOMPARE(pos::splitTotals(back, chosen).total, t.total);
    }

    // Added items are found on the order's lines from the last one up, and a part that takes
    // them leaves the rest added.
    void addedPiecesFollowTheLines()
    {
        // Item 3 is on two lines, 2 pieces and 1 piece, so matching by item id alone cannot tell
        // which pieces were added.
        const QJsonArray lines = arr(R"([{"item_id":3,"qty":2,"unit_price":12345},{"item_id":4,"qty":1,"unit_price":18000},
                                        {"item_id":3,"qty":1,"unit_price":12345}])");
        const QJsonArray added = arr(R"([{"item_id":3,"qty":2,"unit_price":12345}])");
        // Two pieces of item 3 were added. Going up from the end, the last line accounts for 1 and
        // the first line for the other 1, which gives {1, 0, 1}.
        QCOMPARE(pos::addedPieces(lines, added), (QList<double>{1, 0, 1}));
        const pos::TableBill bill{{}, {}, lines, pos::addedPieces(lines, added)};
        // Both pieces of the first line: one placed, one added.
        const QJsonArray left = pos::addedLeftAfterPart(bill, {2, 0, 0}, added);
        QCOMPARE(left.size(), 1);
        QCOMPARE(json::number(left.at(0).toObject().value("qty"), 0), 1.0);
        // This part takes both added pieces, one from each line of item 3, so nothing is left and
        // the list is empty, not a line with quantity 0.
        QVERIFY(pos::addedLeftAfterPart(bill, {2, 0, 1}, added).isEmpty());
        // One piece is taken from the first line, which holds one placed and one added piece. The
        // placed one goes first, so the added list stays as it was.
        QCOMPARE(pos::addedLeftAfterPart(bill, {1, 1, 0}, added), added);
    }

    // The part's receipt shows its discount, and its rows add up: Subtotal − Diskon + Pajak = Total.
    void splitReceiptShowsTheDiscount()
    {
        // The order gives 30,000 + 3,300 − 32,300 = 1,000 off. One of the three pieces takes 333
        // of it: 10,000 + 1,100 − 333 = 10,767.
        const QJsonObject order = obj(R"({"subtotal":30000,"tax_amount":3300,"grand_total":32300})");
        const QJsonArray lines = arr(R"([{"item_id":1,"item_name":"Es Teh","qty":3,"unit_price":10000,"tax_amount":3300}])");
        const QList<double> chosen{1};
        const pos::SplitTotals t = pos::splitTotals(order, lines, chosen);
        // The amount paid in the request is the total from splitTotals, so the request and the
        // receipt below rest on the same figure.
        QCOMPARE(pos::splitBody(pos::splitItems(lines, chosen), "cash", t.total, QString())
                     .value("payment").toObject().value("amount_paid").toDouble(), 10767.0);
        const ReceiptData r = pos::splitReceipt(QJsonObject(), order, QStringLiteral("T1"), t, "cash", QDateTime());
        QCOMPARE(json::money(r.value("discount")), rp(333));
        QCOMPARE(json::money(r.value("paid_amount")), rp(10767));
        const QString text = receipt::buildPlainTextStruk(r, QJsonObject(), {});
        // The expected rows are built with the same justify helper as the receipt, so the test
        // depends on label and amount and not on the paper width. On failure the whole receipt
        // text is printed.
        QVERIFY2(text.contains(receipt::justify(QStringLiteral("Subtotal:"), QStringLiteral("Rp 10.000"))), qPrintable(text));
        QVERIFY2(text.contains(receipt::justify(QStringLiteral("Diskon:"), QStringLiteral("-Rp 333"))), qPrintable(text));
        QVERIFY2(text.contains(receipt::justify(QStringLiteral("Pajak:"), QStringLiteral("Rp 1.100"))), qPrintable(text));
        QVERIFY2(text.contains(receipt::justify(QStringLiteral("Total:"), QStringLiteral("Rp 10.767"))), qPrintable(text));
        // The table's draft shows the order's discount as its page does.
        const ReceiptData draft = pos::tableDraftReceipt(order, QJsonObject(), QStringLiteral("T1"), rp(32300), "cash",
                                                         rp(32300), QDateTime());
        // The draft finds the discount from the order's figures as the split does, but gives all
        // of it: 1,000.
        QCOMPARE(json::money(draft.value("discount")), rp(1000));
        QVERIFY(receipt::buildPlainTextStruk(draft, QJsonObject(), {})
                    .contains(receipt::justify(QStringLiteral("Subtotal:"), QStringLiteral("Rp 30.000"))));
    }

    // After a lost answer: does the table's order as read back show the write done?
    void writeSeen_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("before");   // the order's lines when the write went out
        QTest::addColumn<QByteArray>("read");     // data of the read: {"invoice":..., "details":...}
        QTest::addColumn<QByteArray>("sent");     // the items sent
        QTest::addColumn<bool>("seen");
        const QByteArray none = R"({"invoice":null,"details":[]})";
        const QByteArray one = R"({"invoice":{"id":501},"details":[{"item_id":3,"qty":3}]})";
        const QByteArray merged = R"({"invoice":{"id":501},"details":[{"item_id":3,"qty":5}]})";
        // The server may put the added pieces on a line of their own, with the quantity as text,
        // or merge them into the old line as in the array above. Both read as 5 pieces of item 3.
        const QByteArray appended = R"({"invoice":{"id":501},"details":[{"item_id":3,"qty":3},{"item_id":3,"qty":"2"}]})";
        const QByteArray threeMatcha = R"([{"item_id":3,"qty":3}])";
        const QByteArray twoMatcha = R"([{"item_id":3,"qty":2}])";
        // The items count as placed when the order holds at least what was sent, per item id: 3
        // sent and 3 found.
        QTest::newRow("place: order holds the items") << "place" << QByteArray("[]") << one << threeMatcha << true;
        QTest::newRow("place: no order") << "place" << QByteArray("[]") << none << threeMatcha << false;
        // 4 pieces were sent and the open order has 3, so it must belong to someone else's write
        // and the answer is no.
        QTest::newRow("place: another order, fewer pieces") << "place" << QByteArray("[]") << one
                                                            << QByteArray(R"([{"item_id":3,"qty":4}])") << false;
        QTest::newRow("place: another product") << "place" << QByteArray("[]") << one
                                                << QByteArray(R"([{"item_id":4,"qty":1}])") << false;
        // The pieces of an item are summed over all its lines: 3 before, 3 + 2 after, which is the
        // growth of 2 that was sent.
        QTest::newRow("add: lines appended") << "add" << threeMatcha << appended << twoMatcha << true;
        QTest::newRow("add: lines merged") << "add" << threeMatcha << merged << twoMatcha << true;
        QTest::newRow("add: unchanged") << "add" << threeMatcha << one << twoMatcha << false;
        // A missing order does not confirm an addition, whereas for close and split a missing
        // order is the very sign of success.
        QTest::newRow("add: order gone") << "add" << threeMatcha << none << twoMatcha << false;
        QTest::newRow("close: no order") << "close" << threeMatcha << none << QByteArray("[]") << true;
        // A different id on the table means the old order is closed, even though the table is
        // occupied again.
        QTest::newRow("close: a newer order") << "close" << threeMatcha
                                              << QByteArray(R"({"invoice":{"id":"502"},"details":[]})") << QByteArray("[]")
                                              << true;
        // The id is read as text but was kept as a number. It must still match as the same order,
        // or an open order would pass for a closed one.
        QTest::newRow("close: still open") << "close" << threeMatcha
                                           << QByteArray(R"({"invoice":{"id":"501"},"details":[]})") << QByteArray("[]")
                                           << false;
        // 3 before, 2 sent, 1 left: exactly the pieces sent are gone. In the last row 2 are left,
        // so only one is gone and the split is not confirmed.
        QTest::newRow("split: pieces gone") << "split" << threeMatcha
                                            << QByteArray(R"({"invoice":{"id":501},"details":[{"item_id":3,"qty":1}]})")
                                            << twoMatcha << true;
        QTest::newRow("split: order paid off") << "split" << threeMatcha << none << twoMatcha << true;
        QTest::newRow("split: pieces still there") << "split" << threeMatcha << one << twoMatcha << false;
        QTest::newRow("split: only some gone") << "split" << threeMatcha
                                               << QByteArray(R"({"invoice":{"id":501},"details":[{"item_id":3,"qty":2}]})")
                                               << twoMatcha << false;
    }
    void writeSeen()
    {
        QFETCH(QString, write);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, read);
        QFETCH(QByteArray, sent);
        QFETCH(bool, seen);
        // The result must look like a real success, answered with status 200 and a true status in
        // the body, as tableOrderFrom accepts nothing less.
        ApiResult r;
        r.kind = ApiResult::Kind::Answered;
        r.status = 200;
        r.body = QJsonObject{{"status", true}, {"data", json::parse(read)}};
        const auto order = pos::tableOrderFrom(r);
        // A table without an order is still a valid read. The optional is empty only when the
        // answer could not be trusted to say anything.
        QVERIFY(order.has_value());
        const QJsonArray was = json::parse(before).toArray();
        const QJsonArray items = json::parse(sent).toArray();
        // The last branch takes every name that is not matched above it, so a new kind of write
        // needs its own branch or it is checked as a split.
        bool got = false;
        if (write == QLatin1String("place"))
            got = pos::placedSeen(*order, items);
        else if (write == QLatin1String("add"))
            got = pos::itemsAddedSeen(was, *order, items);
        else if (write == QLatin1String("close"))
            got = pos::orderClosedSeen(QJsonValue(501), *order);
        else
            got = pos::splitSeen(QJsonValue("501"), was, *order, items);
        QCOMPARE(got, seen);
    }

    // Only a success of the right shape is a read; anything else leaves the outcome open.
    void tableOrderRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("order");
        QTest::newRow("order") << 200 << QByteArray(R"({"status":true,"data":{"invoice":{"id":1},"details":[]}})") << true << true;
        QTest::newRow("no order") << 200 << QByteArray(R"({"status":true,"data":{"invoice":null}})") << true << false;
        // A success with no data at all is read as a table without an order, the same as an
        // explicit null invoice.
        QTest::newRow("no data") << 200 << QByteArray(R"({"status":true})") << true << false;
        QTest::newRow("status false") << 200 << QByteArray(R"({"status":false,"data":{"invoice":null}})") << false << false;
        // Only status 200 counts. A 201 is turned down even with a body that would otherwise read
        // well.
        QTest::newRow("201") << 201 << QByteArray(R"({"status":true,"data":{"invoice":null}})") << false << false;
        QTest::newRow("invoice a text") << 200 << QByteArray(R"({"status":true,"data":{"invoice":"x"}})") << false << false;
        // A wrong type in either field spoils the whole read. Taking it for "no order" could
        // confirm a payment or closing that did not happen.
        QTest::newRow("details an object") << 200 << QByteArray(R"({"status":true,"data":{"details":{}}})") << false << false;
    }
    void tableOrderRead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(bool, order);
        ApiResult r;
        r.kind = ApiResult::Kind::Answered;
        r.status = status;
        r.body = json::parse(body);
        const auto got = pos::tableOrderFrom(r);
        QCOMPARE(got.has_value(), read);
        // Whether there is an order is asked only after a successful read, since the optional has
        // nothing to look at otherwise.
        if (got)
            QCOMPARE(got->invoice.has_value(), order);
        // Status and body stay as they were and only the kind changes, so this shows that a
        // timeout is never a read, whatever else the result holds.
        r.kind = ApiResult::Kind::TimedOut;
        QVERIFY(!pos::tableOrderFrom(r));
    }

    // The terminal's shortcuts: only the catalog page has them, alike in every mode.
    void shortcuts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        // The modifiers are handled as plain integers so that they can be combined with | and
        // stored in a test column.
        const int ctrl = Qt::ControlModifier, meta = Qt::MetaModifier, keypad = Qt::KeypadModifier;
        struct Key {
            const char *name;
            int key, modifiers;
            const char *action;
        };
        // An empty action means the key must do nothing. Plain Enter and plain F are listed
        // because they differ from real shortcuts only by the missing Ctrl. Enter on the keypad
        // has its own key code and also sets the keypad modifier, which must not stop the match.
        const Key keys[] = {{"F1", Qt::Key_F1, 0, "guide"},
                            {"F2", Qt::Key_F2, 0, "checkout"},
                            {"F3", Qt::Key_F3, 0, "search"},
                            {"Ctrl+F", Qt::Key_F, ctrl, "search"},
                            {"Meta+F", Qt::Key_F, meta, "search"},
                            {"Ctrl+Enter", Qt::Key_Return, ctrl, "checkout"},
                            {"Ctrl+keypad Enter", Qt::Key_Enter, ctrl | keypad, "checkout"},
                            {"Esc", Qt::Key_Escape, 0, "escape"},
                            {"Enter", Qt::Key_Return, 0, ""},
                            {"F", Qt::Key_F, 0, ""},
                            {"F4", Qt::Key_F4, 0, ""}};
        // Every mode meets every page and key: 4 x 3 x 11 = 132 rows. Only mode 1 depends on the
        // page, and 7 is expected to act like 0 and 2.
        for (int mode : {0, 1, 2, 7})
            for (const char *page : {"tables", "catalog", "detail"})
                for (const Key &k : keys) {
                    // Walk-in and Retail always show the catalog, whatever the Resto page was.
                    const bool catalog = mode != 1 || QByteArray(page) == "catalog";
                    // The row name includes mode, page and key, so a single failing combination
                    // can be found and run by its name.
                    QTest::addRow("mode %d, %s, %s", mode, page, k.name)
                        << mode << QString::fromLatin1(page) << k.key << k.modifiers
                        << (catalog ? QString::fromLatin1(k.action) : QString());
                }
    }
    void shortcuts()
    {
        QFETCH(int, mode);
        QFETCH(QString, page);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        // Actions are compared by name, and a key without an action must give an empty name. That
        // lets one text column cover both cases.
        QCOMPARE(pos::terminalKeyName(pos::terminalKeyAction(mode, page, key, modifiers)), action);
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QList<double>>("chosen");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<int>("items");
        // The tax follows the pieces taken: 3,300 x 2 / 3 = 2,200. One line is touched, so one
        // item is sent whatever its quantity.
        QTest::newRow("2 of 3") << QByteArray(R"([{"item_id":1,"qty":3,"unit_price":10000,"tax_amount":3300}])")
                                << QList<double>{2} << 20000.0 << 2200.0 << 1;
        QTest::newRow("text numbers") << QByteArray(R"([{"item_id":1,"qty":"3","unit_price":"10000","tax_amount":"3300"}])")
                                      << QList<double>{3} << 30000.0 << 3300.0 << 1;
        // A line with 0 chosen is left out of the items, not sent with quantity 0.
        QTest::newRow("none chosen") << QByteArray(R"([{"item_id":1,"qty":3,"unit_price":10000}])") << QList<double>{0}
                                     << 0.0 << 0.0 << 0;
        // The choice may be shorter than the lines. Those past its end count as 0, so only the
        // first line, 5, is charged.
        QTest::newRow("missing index") << QByteArray(R"([{"qty":1,"unit_price":5},{"qty":1,"unit_price":7}])")
                                       << QList<double>{1} << 5.0 << 0.0 << 1;
        // A line of quantity 0 has no pieces to divide the tax by, so its tax share is 0. The
        // price still counts for the piece chosen.
        QTest::newRow("qty 0 tax share") << QByteArray(R"([{"qty":0,"unit_price":1000,"tax_amount":100}])")
                                         << QList<double>{1} << 1000.0 << 0.0 << 1;
        // The share must be taken from the line's tax in one step: 300 x 1 / 300 = 1 exactly.
        // Rounding 1/300 first would lose it.
        QTest::newRow("1 of 300 pieces") << QByteArray(R"([{"qty":300,"unit_price":1000,"tax_amount":300}])")
                                         << QList<double>{1} << 1000.0 << 1.0 << 1;
        // 0.03 / 6 is half a cent, which rounds up to 0.01. The total is then 1.01 cut to whole
        // rupiah, so 1.
        QTest::newRow("1 of 6, half a cent") << QByteArray(R"([{"qty":6,"unit_price":1,"tax_amount":0.03}])")
                                             << QList<double>{1} << 1.0 << 0.01 << 1;
    }
    void split()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QList<double>, chosen);
        QFETCH(double, subtotal);
        QFETCH(double, tax);
        QFETCH(int, items);
        const QJsonArray l = json::parse(lines).toArray();
        // An empty order has no figures to take a discount from, so these rows test the lines'
        // arithmetic alone.
        const pos::SplitTotals t = pos::splitTotals(QJsonObject(), l, chosen);
        QCOMPARE(t.subtotal, rp(subtotal));
        QCOMPARE(t.tax, rp(tax));
        // Whole rupiah, never above its lines, unless it takes every piece left.
        QCOMPARE(t.total, rp(std::floor(subtotal + tax)));
        // The request and the receipt must list the same lines, so both leave out those with
        // nothing chosen.
        QCOMPARE(pos::splitItems(l, chosen).size(), items);
        QCOMPARE(pos::splitReceiptItems(l, chosen).size(), items);
    }

    void splitBodyAndReceipt()
    {
        const QJsonArray lines = arr(R"([{"item_id":1,"item_name":"Es Teh","qty":3,"unit_price":10000,"tax_amount":3300},
                                        {"item_id":2,"qty":1,"unit_price":20000,"variant_name":"Pedas","addons":[{"id":4}]}])");
        // 2 of 3 teas and the whole second line: 20,000 + 2,200 tax + 20,000 = 42,200, the amount
        // checked in both the payment and the receipt.
        const QList<double> chosen{2, 1};
        const QJsonArray items = pos::splitItems(lines, chosen);
        const pos::SplitTotals t = pos::splitTotals(QJsonObject(), lines, chosen);
        const QJsonObject body = pos::splitBody(items, QStringLiteral("debit"), t.total, QStringLiteral("   "));
        // Comparing the compact text fixes the full shape of an item: no price is sent, a missing
        // variant is null, and missing add-ons are an empty list. The keys come out in sorted
        // order.
        QCOMPARE(json::compact(body.value("items")),
                 QByteArray(R"([{"addons":[],"item_id":1,"qty":2,"variant_name":null},)"
                            R"({"addons":[{"id":4}],"item_id":2,"qty":1,"variant_name":"Pedas"}])"));
        QCOMPARE(body.value("payment").toObject().value("amount_paid").toDouble(), 42200.0);
        QCOMPARE(body.value("payment").toObject().value("cash_account_id").toInteger(), 0);
        QVERIFY(body.value("email_receipt").isNull());
        // The address is trimmed before it is sent. The blank one above trims to nothing and so
        // becomes null.
        QCOMPARE(pos::splitBody(items, "cash", t.total, " a@b.id ").value("email_receipt").toString(), QStringLiteral("a@b.id"));

        // Business and order are empty, so the receipt has to fill in its own fallbacks for the
        // invoice number and the customer. The time is passed in, which keeps the result
        // independent of the clock.
        const ReceiptData r = pos::splitReceipt(QJsonObject(), QJsonObject(), QStringLiteral("T1"), t, "debit",
                                                QDateTime(QDate(2026, 12, 14), QTime(20, 5)));
        QCOMPARE(r.value("invoice_no").toString(), QStringLiteral("SPL-TEMP"));
        QCOMPARE(r.value("customer_name").toString(), QStringLiteral("Walk-in"));
        QCOMPARE(r.value("id").toInteger(), 0);
        QCOMPARE(r.value("created_at").toString(), QStringLiteral("2026-12-14 20:05:00"));
        QCOMPARE(r.value("grand_total").toDouble(), 42200.0);
        const QList<CartItem> receiptItems = pos::splitReceiptItems(lines, chosen);
        QCOMPARE(receiptItems.at(1).variant->name, QStringLiteral("Pedas"));
        // The add-on on this line has an id but no price, so it adds nothing to the 20,000.
        QCOMPARE(receiptItems.at(1).unitPrice(), rp(20000));
        QCOMPARE(receiptItems.at(0).product.categoryName, QStringLiteral("General"));
    }

    void checkoutConversions()
    {
        // A draft line whose name is not text shows its text form.
        const CartItem draft = pos::draftTableItem(obj(R"({"item_id":"8","item_name":123,"variant_name":45,"qty":"2","unit_price":"1500"})"));
        // Id, quantity and price all arrive as text in this line and must come out as numbers.
        QCOMPARE(draft.product.id, 8);
        QCOMPARE(draft.product.name, QStringLiteral("123"));
        QCOMPARE(draft.variant->name, QStringLiteral("45"));
        QCOMPARE(draft.qty, 2);
        QCOMPARE(draft.unitPrice(), rp(1500));
        // A quantity that cannot be read counts as one piece, never as 0, which would drop the
        // line's price from the receipt.
        QCOMPARE(pos::draftTableItem(obj(R"({"qty":"x"})")).qty, 1);
        QCOMPARE(pos::draftTableItem(obj(R"({})")).product.name, QStringLiteral("Menu"));

        // A paid line may name its add-ons in two ways, addon_id, addon_name and addon_price or
        // id, name and price, and both may appear in one list, with numbers as text.
        const CartItem paid = pos::paidTableItem(obj(R"({"item_id":2,"product_name":"Mie","variant_name":"Pedas","price":20000,"qty":2,
            "addons":[{"addon_id":5,"addon_name":"Telur","addon_price":"3000"},{"id":"6","name":"Keju","price":2000}]})"));
        QCOMPARE(paid.variant->name, QStringLiteral("Pedas"));
        QCOMPARE(paid.addons.size(), 2);
        QCOMPARE(paid.addons.at(1).id, 6);
        // The line's 20,000 and both add-ons, 3,000 and 2,000, make 25,000 per piece. The quantity
        // of 2 is not part of the unit price.
        QCOMPARE(paid.unitPrice(), rp(25000));
        QCOMPARE(paid.qty, 2);

        // With both objects empty, each heading field must show its fixed fallback, so a draft can
        // be printed even before the business data is there.
        const ReceiptData d = pos::tableDraftReceipt(QJsonObject(), QJsonObject(), QStringLiteral("Meja"), rp(150000),
                                                     "cash", rp(200000), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(d.value("invoice_no").toString(), QStringLiteral("DRAFT"));
        QCOMPARE(d.value("business_name").toString(), QStringLiteral("VELKO NUV"));
        QCOMPARE(d.value("branch_name").toString(), QStringLiteral("Cabang Utama"));
        QCOMPARE(d.value("cashier_name").toString(), QStringLiteral("-"));
        QCOMPARE(d.value("created_at").toString(), QStringLiteral("2026-01-02 03:04:05"));
        // The key itself must be absent. Reading it through value() and toInteger() would give 0
        // and could not tell a missing id from a zero one.
        QVERIFY(!d.contains("id"));
    }

    // The confirm stage names the record the read shows: its invoice, time and amount, and the
    // order the write acted on when that one is gone.
    void confirmRecord_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("read"); // the table's order as read; "null": none open
        QTest::addColumn<QString>("text");
        // The total is text with decimals, as money fields often come. The message must show it as
        // "Rp 150.000".
        const QString order = R"({"id":501,"invoice_number":"INV-20261216-3-0501","created_at":"2026-12-16 13:40:00",
                                  "grand_total":"150000.00"})";
        QTest::newRow("placed: the new order") << "{}" << order
            << "Pesanan di meja: INV-20261216-3-0501 · 2026-12-16 13:40:00 · Rp 150.000.";
        // The id is the same before and after, so this is one order that is still open, and
        // nothing is said about a closed one.
        QTest::newRow("added to: the same order") << R"({"id":501})" << order
            << "Pesanan di meja: INV-20261216-3-0501 · 2026-12-16 13:40:00 · Rp 150.000.";
        QTest::newRow("paid: the order is gone") << order << "null"
            << "Pesanan INV-20261216-3-0501 · 2026-12-16 13:40:00 · Rp 150.000 sudah tidak terbuka di meja ini.";
        // The order read has another id than the one before, so the text has two sentences: the
        // old order is no longer open, and the table now holds a new one. This one gives its
        // number as invoice_no, which is accepted like invoice_number.
        QTest::newRow("paid: another order open now") << order
            << R"({"id":502,"invoice_no":"INV-0502","created_at":"2026-12-16 14:05:00","grand_total":20000})"
            << "Pesanan INV-20261216-3-0501 · 2026-12-16 13:40:00 · Rp 150.000 sudah tidak terbuka di meja ini. Meja "
               "kini memuat pesanan lain: INV-0502 · 2026-12-16 14:05:00 · Rp 20.000.";
        // With only an id known, the order is named "#501", and the time and amount are left out
        // together with their separators.
        QTest::newRow("cancelled: known by its id only") << R"({"id":"501"})" << "null"
            << "Pesanan #501 sudah tidak terbuka di meja ini.";
        QTest::newRow("a read order without time or amount") << "{}" << R"({"id":7})" << "Pesanan di meja: #7.";
    }
    void confirmRecord()
    {
        QFETCH(QString, before);
        QFETCH(QString, read);
        QFETCH(QString, text);
        pos::TableOrderRead r;
        // For "null" the invoice stays an empty optional, which is how a read says that no order
        // is open.
        if (read != QLatin1String("null"))
            r.invoice = json::parse(read.toUtf8()).toObject();
        QCOMPARE(pos::confirmRecordText(json::parse(before.toUtf8()).toObject(), r), text);
    }

};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class. Without it the test slots would have no meta-object code and the build would
// fail at linking.
VELKO_TEST_MAIN(TestTableRules)
#include "tst_tablerules.moc"
