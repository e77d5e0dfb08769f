/*
 * Feeds JSON text to the point-of-sale readers and models and compares what comes out: products,
 * cart lines and totals, screen layout, tiles, lookups, employees, members and picture addresses.
 * Qt Test runs a method once for each row of the method with the same name plus "_data", and
 * QFETCH picks the row's values up by column name. Values in a row must therefore follow the order
 * and types of its addColumn calls. The class has no fields, so each test builds its own products,
 * cart or screen, and the tests do not depend on running in a given order.
 */
#include "CatalogModels.h"
#include "CloudServer.h"
#include "Json.h"
#include "PosModels.h"
#include "PosTerminalScreen.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>
#include <limits>

namespace {

// A value that is not a JSON object comes out of toObject() as an empty object, so a broken
// literal shows up later as missing fields, not here.
QJsonObject obj(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// Only for rows that must be readable, since the result is dereferenced. Rows that should be
// refused call Product::fromJson themselves and look at the optional.
Product productFrom(const char *text)
{
    const auto p = Product::fromJson(obj(text));
    Q_ASSERT(p);
    return *p;
}

// Takes whole rupiah, while cents() counts hundredths: rp(28000) is the amount whose cents() is
// 2800000.
Money rp(qint64 rupiah)
{
    return Money::fromRupiah(rupiah);
}

// Tests pick variants and add-ons from this product by position, so reordering them changes what
// those tests check. The product, both variants and both add-ons have different prices, which
// shows which one a sum was built from. The second add-on's price is text on purpose.
const char *kKopi = R"({"id":1,"name":"Kopi","price":20000,"category_name":"Minuman",
    "variants":[{"id":11,"name":"Reg","price":25000},{"id":12,"name":"Large","price":30000}],
    "addons":[{"addon_id":101,"addon_name":"Shot","addon_price":3000},{"addon_id":102,"addon_name":"Oat","addon_price":"2000"}]})";

} // namespace

class TestPosModels : public QObject
{
    Q_OBJECT
private slots:
    // Numbers may arrive as text, but text fields must be text. Rows that should be refused have
    // an empty check, as there is no product to inspect.
    void productReader_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("check"); // field=value pairs separated by ';'

        // "12500.50" rupiah is 1250050 cents. With no base_price the base equals the price, and
        // with no category_name key the category is "General".
        QTest::newRow("numbers as text") << R"({"id":"7","name":"Teh","price":"12500.50","tax_rate":"11","tax_id":"3"})" << true
                                         << "id=7;price=1250050;base=1250050;tax=11;taxId=3;category=General";
        QTest::newRow("base price kept") << R"({"id":1,"name":"A","price":20000,"base_price":27000})" << true
                                         << "price=2000000;base=2700000";
        // A base price that cannot be read does not refuse the product; it falls back to the
        // price, 20000 rupiah or 2000000 cents.
        QTest::newRow("unreadable base is the price") << R"({"id":1,"name":"A","price":20000,"base_price":"abc"})" << true
                                                      << "base=2000000";
        // Only JSON true or the number 1 sets this flag. The texts "1" and "true" leave it off,
        // unlike ids and prices, which are accepted as text.
        QTest::newRow("overridden true") << R"({"id":1,"is_price_overridden":true})" << true << "overridden=1";
        QTest::newRow("overridden 1") << R"({"id":1,"is_price_overridden":1})" << true << "overridden=1";
        QTest::newRow("overridden text 1") << R"({"id":1,"is_price_overridden":"1"})" << true << "overridden=0";
        QTest::newRow("overridden text true") << R"({"id":1,"is_price_overridden":"true"})" << true << "overridden=0";
        // "General" stands in for a missing key only; a category sent as empty text is kept as it
        // is.
        QTest::newRow("empty category stays empty") << R"({"id":1,"category_name":""})" << true << "category=";
        // Null in an optional text field counts as absent and not as a wrong type, so the product
        // still reads.
        QTest::newRow("null description is none") << R"({"id":1,"description":null,"image":null})" << true << "id=1";
        QTest::newRow("sku number as text") << R"({"id":1,"sku":8991002})" << true << "sku=8991002";
        // A missing id does not refuse the product but reads as 0, while a tax_id that is no
        // number becomes no tax id at all.
        QTest::newRow("missing id is 0") << R"({"name":"A","tax_id":"x"})" << true << "id=0;taxId=none";
        // Add-ons are read from addon_id, addon_name and addon_price first; this one has only the
        // plain keys, and its "4000" becomes 400000 cents.
        QTest::newRow("addon keys fall back") << R"({"id":1,"addons":[{"id":5,"name":"Keju","price":"4000"}]})" << true
                                              << "addon=5:Keju:400000";
        // From here on a single value of the wrong type refuses the whole product, even when it
        // sits inside one variant or add-on.
        QTest::newRow("name not text") << R"({"id":1,"name":12})" << false << "";
        QTest::newRow("description not text") << R"({"id":1,"description":{"a":1}})" << false << "";
        QTest::newRow("image not text") << R"({"id":1,"image":["a.png"]})" << false << "";
        QTest::newRow("category not text") << R"({"id":1,"category_name":5})" << false << "";
        QTest::newRow("variants not a list") << R"({"id":1,"variants":{"id":1}})" << false << "";
        QTest::newRow("variant not an object") << R"({"id":1,"variants":[1]})" << false << "";
        QTest::newRow("variant name not text") << R"({"id":1,"variants":[{"id":1,"name":true}]})" << false << "";
        QTest::newRow("addon name not text") << R"({"id":1,"addons":[{"addon_id":1,"addon_name":[]}]})" << false << "";
    }
    void productReader()
    {
        QFETCH(QString, row);
        QFETCH(bool, reads);
        QFETCH(QString, check);
        const auto p = Product::fromJson(json::parse(row.toUtf8()).toObject());
        QCOMPARE(p.has_value(), reads);
        // A refused row ends here: reading fields through an empty optional would be undefined.
        if (!p)
            return;
        for (const QString &pair : check.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first '=', so "category=" gives an empty expected text.
            const QString want = pair.section(QLatin1Char('='), 1);
            // Stays empty for a key without a branch below, so a new key in the table needs one
            // here. The add-on branch uses value(0), which gives a default add-on on an empty list
            // instead of reading out of range.
            QString got;
            if (key == "id") got = QString::number(p->id);
            else if (key == "price") got = QString::number(p->price.cents());
            else if (key == "base") got = QString::number(p->basePrice.cents());
            else if (key == "tax") got = QString::number(p->taxRate);
            else if (key == "taxId") got = p->taxId ? QString::number(*p->taxId) : QStringLiteral("none");
            else if (key == "category") got = p->categoryName;
            else if (key == "overridden") got = QString::number(int(p->isPriceOverridden));
            else if (key == "sku") got = p->sku;
            else if (key == "addon") got = QStringLiteral("%1:%2:%3").arg(p->addons.value(0).id).arg(p->addons.value(0).name).arg(p->addons.value(0).price.cents());
            QCOMPARE(got, want);
        }
    }

    void catalogReadFailsAsAWhole()
    {
        QString why;
        // The first product is fine and the second has a number for a name: the reader returns
        // nothing at all, not a list of one, and puts a reason in why.
        QVERIFY(!pos::readProducts(json::parse(R"([{"id":1,"name":"A"},{"id":2,"name":3}])"), &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!pos::readProducts(QJsonValue(QStringLiteral("x"))));
        // Null is an empty catalog, not a failure, so the optional holds a list of size 0. Text,
        // as above, is a failure.
        QCOMPARE(pos::readProducts(QJsonValue(QJsonValue::Null))->size(), 0);
    }

    void categoriesInOrderOfFirstAppearance()
    {
        const auto products = pos::readProducts(json::parse(
            R"([{"id":1,"category_name":"Minuman"},{"id":2,"category_name":"Makanan"},{"id":3,"category_name":"Minuman"},
                {"id":4,"category_name":""},{"id":5}])"));
        // "Semua" always leads. The second "Minuman" is dropped, the empty category of product 4
        // adds no entry, and product 5 has no category key and so brings "General".
        QCOMPARE(pos::categoriesOf(*products), (QStringList{"Semua", "Minuman", "Makanan", "General"}));
    }

    void unitPriceAndOrderLine()
    {
        const Product p = productFrom(kKopi);
        CartItem line{p, p.variants.first(), {p.addons.first()}, 2, QStringLiteral("less ice"), 11, QStringLiteral("Andi")};
        // The variant's price replaces the product's 20000 and the add-on comes on top: 25000 +
        // 3000 = 28000, times quantity 2 = 56000.
        QCOMPARE(line.unitPrice(), rp(28000));
        QCOMPARE(line.lineTotal(), rp(56000));
        const QJsonObject j = line.toJson();
        QCOMPARE(j.value("price").toDouble(), 28000.0);
        QCOMPARE(j.value("variant_id").toInt(), 11);
        QCOMPARE(j.value("employee_id").toInt(), 11);
        const QJsonObject addon = j.value("addons").toArray().first().toObject();
        // The add-on's quantity is per unit, so it stays 1 although the line's quantity is 2.
        QCOMPARE(addon.value("qty").toInt(), 1);
        QCOMPARE(addon.value("price").toDouble(), 3000.0);
        // Counting the keys makes an added or dropped field fail here, even one that no other
        // check reads.
        QCOMPARE(j.keys().size(), 10);

        // Without a variant the product's own price applies.
        CartItem plain{p, std::nullopt, {}, 1, {}, {}, {}};
        QCOMPARE(plain.unitPrice(), rp(20000));
        // isNull() is false for a key that is missing, so this asks for the key to be present with
        // an explicit null.
        QVERIFY(plain.toJson().value("variant_id").isNull());
        QVERIFY(plain.toJson().value("employee_name").isNull());

        const receipt::ReceiptLine r = line.toReceiptLine();
        QCOMPARE(r.productName, QStringLiteral("Kopi"));
        QCOMPARE(r.variantName, std::optional<QString>(QStringLiteral("Reg")));
        QCOMPARE(r.addonNames(), QStringList{"Shot"});
        QCOMPARE(r.qty, 2);
        // The receipt line carries the unit price with the add-on already included, and the
        // variant and add-on by name only.
        QCOMPARE(r.unitPrice, rp(28000));
        QCOMPARE(r.categoryName, QStringLiteral("Minuman"));
    }

    // Each row after the first changes one thing against the line already in the cart. Merging
    // means the second add raises that line's quantity instead of making a new line.
    void mergeRule_data()
    {
        QTest::addColumn<int>("variant");      // index into the product's variants, -1 none
        QTest::addColumn<QList<int>>("addons"); // indexes into the product's add-ons
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("employee");     // -1 none
        QTest::addColumn<bool>("merges");
        // The line in the cart: variant 0, add-ons 0 then 1, notes "less sugar", employee 11.
        QTest::newRow("same") << 0 << QList<int>{0, 1} << "less sugar" << 11 << true;
        QTest::newRow("add-on order does not count") << 0 << QList<int>{1, 0} << "less sugar" << 11 << true;
        QTest::newRow("notes' case counts") << 0 << QList<int>{0, 1} << "Less sugar" << 11 << false;
        QTest::newRow("inner spaces count") << 0 << QList<int>{0, 1} << "less  sugar" << 11 << false;
        QTest::newRow("other variant") << 1 << QList<int>{0, 1} << "less sugar" << 11 << false;
        QTest::newRow("no variant") << -1 << QList<int>{0, 1} << "less sugar" << 11 << false;
        QTest::newRow("fewer add-ons") << 0 << QList<int>{0} << "less sugar" << 11 << false;
        QTest::newRow("other employee") << 0 << QList<int>{0, 1} << "less sugar" << 12 << false;
        QTest::newRow("no employee") << 0 << QList<int>{0, 1} << "less sugar" << -1 << false;
    }
    void mergeRule()
    {
        QFETCH(int, variant);
        QFETCH(QList<int>, addons);
        QFETCH(QString, notes);
        QFETCH(int, employee);
        QFETCH(bool, merges);
        const Product p = productFrom(kKopi);
        CartListModel cart;
        cart.add(p, p.variants.at(0), {p.addons.at(0), p.addons.at(1)}, QStringLiteral("less sugar"), 11, QStringLiteral("Andi"));
        QList<ProductAddon> chosen;
        for (int i : addons)
            chosen.append(p.addons.at(i));
        // -1 in the table turns into an empty optional, which is a value of its own: no variant or
        // no employee does not match a line that has one.
        cart.add(p, variant < 0 ? std::nullopt : std::optional(p.variants.at(variant)), chosen, notes,
                 employee < 0 ? std::nullopt : std::optional<qint64>(employee),
                 QStringLiteral("someone else")); // the name is not compared
        // A merge leaves one line with quantity 2. Otherwise there are two lines, and the first
        // must still have quantity 1.
        QCOMPARE(cart.lines().size(), merges ? 1 : 2);
        QCOMPARE(cart.lines().first().qty, merges ? 2 : 1);
    }

    // Ids are compared without regard to order, and repeats are not counted apart: {a, b} and {a,
    // a} both hold two add-ons, so they pass as equal.
    void addonsEqualIsByIdAndCount()
    {
        const Product p = productFrom(kKopi);
        const auto a = p.addons.at(0), b = p.addons.at(1);
        QVERIFY(pos::areAddonsEqual({}, {}));
        QVERIFY(pos::areAddonsEqual({a, b}, {b, a}));
        QVERIFY(pos::areAddonsEqual({a, b}, {a, a})); // same count, and every new id is among the line's
        QVERIFY(!pos::areAddonsEqual({a}, {b}));
    }

    void edits()
    {
        // Declared before the screen and so destroyed after it; keep this order in the other
        // screen tests as well.
        TestStore store;
        PosTerminalScreen t;
        const Product p = productFrom(R"({"id":4,"name":"Croissant","price":18000})");
        const Product q = productFrom(R"({"id":5,"name":"Roti","price":10000})");
        // Three adds give two lines, as the second Croissant merges into the first. The calls
        // below take a line's position in the cart, not a product id.
        t.cart()->performAddToCart(p);
        t.cart()->performAddToCart(p);
        t.cart()->performAddToCart(q);
        QCOMPARE(t.cart()->lineCount(), 2);
        QCOMPARE(t.cart()->items()->lines().at(0).qty, 2);
        t.cart()->setDiscountValue(5000);

        t.cart()->decrement(0);
        QCOMPARE(t.cart()->items()->lines().at(0).qty, 1);
        t.cart()->decrement(0); // quantity 1: the line goes, the next one moves up
        QCOMPARE(t.cart()->lineCount(), 1);
        QCOMPARE(t.cart()->items()->lines().at(0).product.id, 5);
        // Removing a line leaves the discount alone as long as another line remains.
        QCOMPARE(t.cart()->discountValue(), 5000.0);
        t.cart()->increment(0);
        QCOMPARE(t.cart()->items()->lines().at(0).qty, 2);
        t.cart()->decrement(0);
        t.cart()->decrement(0); // the last line: the discount goes with it
        QCOMPARE(t.cart()->lineCount(), 0);
        QCOMPARE(t.cart()->discountValue(), 0.0);

        // The same empty cart is reached another way: taking the last line off with decrement
        // resets the discount value to 0, while clear() keeps both value and type.
        t.cart()->performAddToCart(p);
        t.cart()->setDiscountValue(2000);
        t.cart()->setDiscountType(QStringLiteral("percent"));
        t.cart()->clear(); // "Kosongkan" keeps the discount
        QCOMPARE(t.cart()->lineCount(), 0);
        QCOMPARE(t.cart()->discountValue(), 2000.0);
        QCOMPARE(t.cart()->discountType(), QStringLiteral("percent"));
    }

    void confirmationMessages()
    {
        TestStore store;
        PosTerminalScreen t;
        // The spy records only signals sent after it is connected, so it must stand before the
        // first add.
        QSignalSpy snacks(&t, &PosTerminalScreen::snackRequested);
        const Product p = productFrom(R"({"id":8,"name":"Potong Rambut Pria","price":35000})");
        t.cart()->performAddToCart(p);
        // The same product with an employee is a separate line, and it also changes the message
        // text and its kind from "accent" to "employee".
        t.cart()->performAddToCart(p, std::nullopt, {}, {}, 11, QStringLiteral("Andi"));
        QCOMPARE(snacks.size(), 2);
        QCOMPARE(snacks.at(0).at(0).toString(), QStringLiteral("Potong Rambut Pria ditambahkan ke keranjang"));
        QCOMPARE(snacks.at(0).at(1).toString(), QStringLiteral("accent"));
        QCOMPARE(snacks.at(0).at(3).toInt(), 2000);
        QCOMPARE(snacks.at(1).at(0).toString(), QStringLiteral("Potong Rambut Pria (Pegawai: Andi) ditambahkan ke keranjang"));
        QCOMPARE(snacks.at(1).at(1).toString(), QStringLiteral("employee"));
        QCOMPARE(t.cart()->lineCount(), 2);
    }

    // Prices in the cart text are in rupiah, expected amounts in cents. Qt Test checks each
    // value's type against its column, hence 0LL for qint64 and 0.0 for double.
    void totals_data()
    {
        QTest::addColumn<QString>("cart"); // [[price, qty, taxRate], ...]
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<qint64>("discountAmount");
        QTest::addColumn<qint64>("tax"); // cents
        QTest::addColumn<qint64>("total");
        QTest::newRow("empty") << "[]" << 5000.0 << "fixed" << 0LL << 0LL << 0LL << 0LL;
        QTest::newRow("no tax") << "[[10000,2,0]]" << 0.0 << "fixed" << 2000000LL << 0LL << 0LL << 2000000LL;
        QTest::newRow("rate 11") << "[[10000,1,11]]" << 0.0 << "fixed" << 1000000LL << 0LL << 110000LL << 1110000LL;
        // The discount is spread over all lines before tax. 4000 off 20000 leaves 80 percent, so
        // the taxed 10000 counts as 8000 and its 10 percent is 800. The total is 20000 - 4000 +
        // 800 = 16800.
        QTest::newRow("fixed discount lowers the base") << "[[10000,1,10],[10000,1,0]]" << 4000.0 << "fixed"
                                                        << 2000000LL << 400000LL << 80000LL << 1680000LL;
        // 10 percent of 20000 is 2000; tax is 10 percent of the remaining 18000, or 1800, giving
        // 19800.
        QTest::newRow("percent") << "[[20000,1,10]]" << 10.0 << "percent" << 2000000LL << 200000LL << 180000LL << 1980000LL;
        // The discount is bounded to [0, subtotal]: tax and total never go negative.
        QTest::newRow("discount above subtotal") << "[[10000,1,10]]" << 15000.0 << "fixed"
                                                 << 1000000LL << 1000000LL << 0LL << 0LL;
        QTest::newRow("percent above 100") << "[[10000,1,10]]" << 150.0 << "percent"
                                           << 1000000LL << 1000000LL << 0LL << 0LL;
        // Bounded up to 0, so the full 10000 is taxed and the total is 11000.
        QTest::newRow("negative discount") << "[[10000,1,10]]" << -5000.0 << "fixed"
                                           << 1000000LL << 0LL << 100000LL << 1100000LL;
        // Infinity is treated as no discount, not bounded down to the subtotal like the oversized
        // amounts above.
        QTest::newRow("not finite") << "[[10000,1,10]]" << std::numeric_limits<double>::infinity() << "fixed"
                                    << 1000000LL << 0LL << 100000LL << 1100000LL;
        // This row and the next reach the same 5000 discount by different types, so tax on 45000
        // is 4500 and the total 49500 in both.
        QTest::newRow("50000 at 10%, fixed 5000") << "[[25000,2,10]]" << 5000.0 << "fixed"
                                                  << 5000000LL << 500000LL << 450000LL << 4950000LL;
        QTest::newRow("50000 at 10%, 10 percent") << "[[25000,2,10]]" << 10.0 << "percent"
                                                  << 5000000LL << 500000LL << 450000LL << 4950000LL;
        // Prices become whole cents before they are multiplied: 2 x 100015 + 2 x 10 = 200050, with
        // no binary fraction left over.
        QTest::newRow("cents kept exact") << "[[1000.15,2,0],[0.1,2,0]]" << 0.0 << "fixed" << 200050LL << 0LL << 0LL << 200050LL;
    }
    void totals()
    {
        QFETCH(QString, cart);
        QFETCH(double, discount);
        QFETCH(QString, type);
        QFETCH(qint64, subtotal);
        QFETCH(qint64, discountAmount);
        QFETCH(qint64, tax);
        QFETCH(qint64, total);
        QList<CartItem> lines;
        int id = 1;
        for (const QJsonValue &row : json::parse(cart.toUtf8()).toArray()) {
            const QJsonArray r = row.toArray();
            Product p;
            p.id = id++;
            // Dereferenced at once, so table prices must be ones that fromDouble accepts.
            p.price = *Money::fromDouble(r.at(0).toDouble());
            p.taxRate = r.at(2).toDouble();
            // Lines are built directly and not through the cart model, so nothing merges and only
            // the arithmetic is tested.
            lines.append(CartItem{p, std::nullopt, {}, r.at(1).toInteger(), {}, {}, {}});
        }
        const auto t = pos::cartTotals(lines, discount, type);
        QCOMPARE(t.subtotal.cents(), subtotal);
        QCOMPARE(t.discount.cents(), discountAmount);
        QCOMPARE(t.tax.cents(), tax);
        QCOMPARE(t.total.cents(), total);
    }

    // Name and category are searched for different words: some count only in the category, as the
    // spa and rambut rows show.
    void serviceRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("service");
        QTest::newRow("category Cuci Mobil") << "Premium" << "Cuci Mobil" << true;
        QTest::newRow("name Potong Rambut Pria") << "Potong Rambut Pria" << "Lainnya" << true;
        QTest::newRow("spa is only a category word") << "Spa Kaki" << "Perawatan Kaki" << false;
        // Words match anywhere inside the text, so "Spaghetti" as a category makes a service out
        // of a dish. This is the current rule, and a change to whole words would fail here.
        QTest::newRow("Spaghetti holds spa") << "Bolognese" << "Spaghetti" << true;
        QTest::newRow("rambut is only a category word") << "Minyak Rambut" << "Kosmetik" << false;
        QTest::newRow("any case") << "JASA Antar" << "Lainnya" << true;
        QTest::newRow("plain drink") << "Kopi Susu" << "Minuman" << false;
    }
    void serviceRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(bool, service);
        Product p;
        p.name = name;
        p.categoryName = category;
        QCOMPARE(pos::isServiceProduct(p), service);
    }

    // Widths sit on both sides of the limits at 600, 750 and 1024, each of which belongs to the
    // wider layout. The side panel has its own limit, 750, within the three-column range. Mode 1
    // shows no panel even at 1920, while modes 0 and 2 show it from 750.
    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<bool>("sidePanel");
        QTest::newRow("599") << 599.0 << 0 << 2 << 0.68 << false;
        QTest::newRow("600") << 600.0 << 0 << 3 << 0.62 << false;
        QTest::newRow("749") << 749.0 << 0 << 3 << 0.62 << false;
        QTest::newRow("750") << 750.0 << 0 << 3 << 0.62 << true;
        QTest::newRow("750 retail") << 750.0 << 2 << 3 << 0.62 << true;
        QTest::newRow("1023") << 1023.0 << 0 << 3 << 0.62 << true;
        QTest::newRow("1024") << 1024.0 << 0 << 5 << 0.58 << true;
        QTest::newRow("1920 resto") << 1920.0 << 1 << 5 << 0.58 << false;
    }
    void layout()
    {
        QFETCH(double, width);
        QFETCH(int, mode);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QFETCH(bool, sidePanel);
        QCOMPARE(pos::gridShapeFor(width).columns, columns);
        // QCOMPARE compares doubles with a small tolerance, so the aspect need not match bit for
        // bit.
        QCOMPARE(pos::gridShapeFor(width).aspect, aspect);
        QCOMPARE(pos::showsSidePanel(width, mode), sidePanel);
    }

    // The tile with variants shows "ab" and the lowest variant price: 18000, neither the first
    // variant's 22000 nor the product's 20000. A base price text appears only when the price is
    // overridden and the two differ, which here holds for product 2 alone.
    void tiles()
    {
        const auto products = pos::readProducts(json::parse(R"([
            {"id":1,"name":"Kopi","price":20000,"variants":[{"id":1,"name":"A","price":22000},{"id":2,"name":"B","price":18000}]},
            {"id":2,"name":"Matcha","price":25000,"base_price":27000,"is_price_overridden":true},
            {"id":3,"name":"Teh","price":25000,"base_price":25000,"is_price_overridden":true},
            {"id":4,"name":"Roti","price":25000,"base_price":27000,"is_price_overridden":false}])"));
        ProductListModel model;
        model.setProducts(*products);
        // "Semua" with an empty search keeps all four products, so rows 0 to 3 below follow the
        // order of the JSON.
        model.applyFilter(QStringLiteral("Semua"), QString());
        const auto role = [&](int row, int r) { return model.data(model.index(row), r); };
        QCOMPARE(role(0, ProductListModel::PriceTextRole).toString(), QStringLiteral("ab Rp 18.000"));
        QCOMPARE(role(1, ProductListModel::PriceTextRole).toString(), QStringLiteral("Rp 25.000"));
        QCOMPARE(role(1, ProductListModel::BasePriceTextRole).toString(), QStringLiteral("Rp 27.000"));
        QCOMPARE(role(2, ProductListModel::BasePriceTextRole).toString(), QString()); // equal: not struck
        QCOMPARE(role(2, ProductListModel::OverriddenRole).toBool(), true);       // still the badge
        QCOMPARE(role(3, ProductListModel::BasePriceTextRole).toString(), QString());
        QCOMPARE(role(0, ProductListModel::VariantChipsRole).toStringList(), (QStringList{"A", "B"}));
    }

    void filterAndRetailLookup()
    {
        const auto products = pos::readProducts(json::parse(R"([
            {"id":1,"name":"Kopi Susu","sku":"KS-01","category_name":"Minuman"},
            {"id":2,"name":"Roti Kopi","sku":"ABC-01","category_name":"Makanan"},
            {"id":3,"name":"Teh","sku":"kopi","category_name":"Minuman"}])"));
        CatalogIndex index;
        index.reset(*products);
        // The results are positions in the product list, not ids. Names match on any part in any
        // case; the third product has "kopi" only as its SKU and is left out.
        QCOMPARE(index.filter("Semua", "KOPI"), (QVector<int>{0, 1}));
        QCOMPARE(index.filter("Minuman", "kopi"), (QVector<int>{0}));
        QCOMPARE(index.filter("Semua", "abc-01"), QVector<int>{}); // the SKU is not searched
        QCOMPARE(index.filter("Gone", ""), QVector<int>{});
        QCOMPARE(index.filter("Semua", ""), (QVector<int>{0, 1, 2}));
        // This lookup trims the text and does search SKUs, unlike the filter above.
        QCOMPARE(pos::findByCodeOrName(*products, "  abc-01 "), 1);
        // An exact SKU wins over names, so the third product is found though two others have
        // "Kopi" in their names.
        QCOMPARE(pos::findByCodeOrName(*products, "KOPI"), 2); // a SKU equal to the text, any case
        QCOMPARE(pos::findByCodeOrName(*products, "roti kopi"), 1);
        QCOMPARE(pos::findByCodeOrName(*products, "  "), -1);
        // Names must match whole here: "kopi s" is only the start of "Kopi Susu" and finds
        // nothing.
        QCOMPARE(pos::findByCodeOrName(*products, "kopi s"), -1);
    }

    void employees()
    {
        const QList<QJsonObject> list = pos::readEmployees(json::parse(R"([
            {"id":11,"name":"kasir","role_name":"Barber"},{"id":"12","name":"A"},{"id":"x","name":"B"},
            {"id":1.5,"name":"C"},{"name":"D"},{"id":13,"name":""},{"id":14}])").toArray());
        // Seven entries give four: ids 11, "12", 13 and 14 are kept, while "x", 1.5 and the entry
        // without an id are dropped. The positions used below are those of the kept entries.
        QCOMPARE(list.size(), 4);
        QCOMPARE(pos::employeeId(list.at(1)), 12);
        QCOMPARE(pos::initialsOf(pos::employeeName(list.at(0))), QStringLiteral("KA"));
        QCOMPARE(pos::initialsOf(pos::employeeName(list.at(1))), QStringLiteral("A"));
        QCOMPARE(pos::initialsOf(pos::employeeName(list.at(2))), QStringLiteral("??"));
        QCOMPARE(pos::employeeName(list.at(3)), QStringLiteral("Pegawai"));
        QCOMPARE(pos::initialsOf(pos::employeeName(list.at(3))), QStringLiteral("PE"));
        QCOMPARE(pos::employeeRole(list.at(3)), QStringLiteral("Pegawai"));
        // Found through the role "Barber", since the name is "kasir". The search text is not
        // trimmed, so a leading space prevents a match, and empty text matches.
        QVERIFY(pos::employeeMatches(list.at(0), "barb"));
        QVERIFY(!pos::employeeMatches(list.at(0), " kasir"));
        QVERIFY(pos::employeeMatches(list.at(3), ""));
    }

    // The id column holds JSON source, so the number 7, the text "7" and null stay three different
    // inputs. Numbers and text match each other in both directions, and null matches no one.
    void membersById_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("index");
        QTest::newRow("number") << "7" << 1;
        QTest::newRow("text of a number") << "\"7\"" << 1;
        QTest::newRow("list holds text") << "9" << 2;
        QTest::newRow("missing") << "99" << -1;
        QTest::newRow("null") << "null" << -1;
    }
    void membersById()
    {
        QFETCH(QString, id);
        QFETCH(int, index);
        const QJsonArray contacts = json::parse(R"([{"id":3,"name":"A"},{"id":7,"name":"B","phone":null},{"id":"9","name":"C","phone":"0812"}])").toArray();
        // Wrapping the id in an array and taking it out again keeps its JSON type: "[7]" yields a
        // number, while quotes inside the brackets yield text.
        const QJsonValue idValue = json::parse("[" + id.toUtf8() + "]").toArray().first();
        QCOMPARE(pos::memberIndexById(contacts, idValue), index);
        QCOMPARE(pos::memberLabel(contacts.at(1).toObject()), QStringLiteral("B (-)"));
        QCOMPARE(pos::memberLabel(contacts.at(2).toObject()), QStringLiteral("C (0812)"));
    }

    // The lists give the order in which places are tried, and repeated addresses belong to the
    // expected result, so removing duplicates in the code would fail these rows.
    void pictureCandidates_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("staticBase");
        QTest::addColumn<QStringList>("candidates");
        const QString api = "http://10.0.0.5/velko/public/api/v1";
        const QString s = "http://10.0.0.5/velko/public";
        // First comes the API's host on port 8080, then the static base with the plain path, with
        // uploads and with uploads/items added; the last two addresses repeat earlier ones.
        QTest::newRow("path without uploads")
            << "items/a.jpg" << api << s
            << QStringList{"http://10.0.0.5:8080/items/a.jpg", s + "/items/a.jpg", s + "/uploads/items/a.jpg",
                           s + "/uploads/items/items/a.jpg", s + "/items/a.jpg", s + "/uploads/items/a.jpg"};
        // A path that already has uploads gets no folder added. The slash and space at the end of
        // the static base are dropped before joining.
        QTest::newRow("path with uploads")
            << "/uploads/items/a.jpg" << api << s + "/ "
            << QStringList{"http://10.0.0.5:8080/uploads/items/a.jpg", s + "/uploads/items/a.jpg", s + "/uploads/items/a.jpg"};
        // An absolute URL is asked as itself before anything else.
        QTest::newRow("absolute URL")
            << "https://cdn.example.com/p/a.jpg" << api << s
            << QStringList{"https://cdn.example.com/p/a.jpg", "http://10.0.0.5:8080/https://cdn.example.com/p/a.jpg"};
        QTest::newRow("absolute http URL, cloud")
            << " http://10.0.0.9/a.jpg" << CloudServer::apiBase() << QString()
            << QStringList{"http://10.0.0.9/a.jpg", CloudServer::siteRoot() + "http://10.0.0.9/a.jpg"};
        // With no static base the API address takes its place, without its trailing slash. The
        // first candidate still swaps scheme and port, from https on 8443 to http on 8080.
        QTest::newRow("no static base")
            << " a.png " << "https://shop.example.com:8443/api/v2/" << QString()
            << QStringList{"http://shop.example.com:8080/a.png", "https://shop.example.com:8443/api/v2/a.png",
                           "https://shop.example.com:8443/api/v2/uploads/a.png"};
        // With the cloud API there is no port 8080 candidate; the site root comes first, and the
        // path is appended to it directly.
        QTest::newRow("cloud")
            << "uploads/p.png" << CloudServer::apiBase() << QString()
            << QStringList{CloudServer::siteRoot() + "uploads/p.png", "https://api.velkonuv.com/uploads/p.png"};
        QTest::newRow("empty") << "" << api << s << QStringList{};
    }
    void pictureCandidates()
    {
        QFETCH(QString, image);
        QFETCH(QString, api);
        QFETCH(QString, staticBase);
        QFETCH(QStringList, candidates);
        QCOMPARE(pos::imageCandidates(image, api, staticBase), candidates);
        // What a card shows before any picture is kept is the first place asked.
        QCOMPARE(pos::firstImageUrl(image, api), candidates.value(0));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it;
// without that the link fails for lack of the meta-object.
VELKO_TEST_MAIN(TestPosModels)
#include "tst_posmodels.moc"
