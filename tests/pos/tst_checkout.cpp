// The pure rules of paying for a cart: suggestions, discount bounds, the posted body, the
// receipt data and the on-screen receipt's values, the e-mail's invoice id and the torn edges.
#include "Checkout.h"
#include "SaleMatch.h"
#include "Format.h"
#include "Json.h"
#include "TestMain.h"
#include "WriteNotices.h"

#include <QtTest>

namespace {

// Builds an amount that may hold a fraction, such as 49,999.6. The result of fromDouble is
// dereferenced at once, so v must be an amount it accepts; whole amounts elsewhere go through
// Money::fromRupiah.
Money rp(double v)
{
    return *Money::fromDouble(v);
}

// Turns short JSON rows into cart lines, each row being price, quantity, tax rate and an optional
// name. Ids count up from 1 in row order, so [25000, 2, 10, "Nasi Goreng"] as the first row
// becomes product 1 at 25,000, quantity 2, tax rate 10.
QList<CartItem> cartOf(const QJsonArray &rows)
{
    QList<CartItem> lines;
    int id = 1;
    for (const QJsonValue &row : rows) {
        const QJsonArray r = row.toArray();
        Product p;
        p.id = id++;
        // A row of three values has nothing at index 3; QJsonArray then gives an undefined value
        // and the default name is used.
        p.name = r.at(3).toString(QStringLiteral("Produk"));
        p.price = rp(r.at(0).toDouble());
        p.taxRate = r.at(2).toDouble();
        // The line is filled by position, with the quantity in fourth place, so reordering
        // CartItem's members would change what this sets.
        lines.append(CartItem{p, std::nullopt, {}, r.at(1).toInteger(), {}, {}, {}});
    }
    return lines;
}

} // namespace

// Checks functions that take plain values and return plain values, so no window, server or store
// is needed and no state passes from one test to the next. Qt Test pairs each slot ending in _data
// with the slot of the same name and runs that one once per row; the column names and types there
// must match the QFETCH lines. The tests without a _data slot build their input inline and mostly
// compare whole JSON objects, so that an extra or lost key fails too.
class TestCheckout : public QObject
{
    Q_OBJECT
private slots:
    // The expected lists start with the exact total, then fit rounding it up to the next 5,000,
    // 10,000, 50,000 and 100,000, with equal results listed once. For 27,500 the first two steps
    // both give 30,000, which leaves 30,000, 50,000 and 100,000.
    void suggestions_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("expected");
        // Rounding zero up would give only zero, so this row expects four small fixed amounts
        // after it.
        QTest::newRow("0") << 0.0 << QList<double>{0, 1000, 2000, 5000, 10000};
        QTest::newRow("12,000") << 12000.0 << QList<double>{12000, 15000, 20000, 50000, 100000};
        QTest::newRow("18,000") << 18000.0 << QList<double>{18000, 20000, 50000, 100000};
        QTest::newRow("20,000") << 20000.0 << QList<double>{20000, 50000, 100000};
        QTest::newRow("27,500") << 27500.0 << QList<double>{27500, 30000, 50000, 100000};
        // Every step lands on the total itself, so a single suggestion remains.
        QTest::newRow("100,000") << 100000.0 << QList<double>{100000};
        // All four steps differ here: 125,000, 130,000, 150,000 and 200,000.
        QTest::newRow("123,456") << 123456.0 << QList<double>{123456, 125000, 130000, 150000, 200000};
        // The exact total keeps its fraction, so the customer can pay precisely what is due. The
        // steps of 5,000, 10,000 and 50,000 all meet at 50,000, which appears once.
        QTest::newRow("fraction") << 49999.6 << QList<double>{49999.6, 50000, 100000};
    }
    // The amounts are compared as a list, so their order and number count as well as their values.
    void suggestions()
    {
        QFETCH(double, total);
        QFETCH(QList<double>, expected);
        QList<double> got;
        for (const Money &m : pos::paymentSuggestions(rp(total)))
            got.append(m.toDouble());
        QCOMPARE(got, expected);
    }

    void change_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isShort");
        // Both sides must keep the fraction. With only the due amount rounded to 50,000, an exact
        // payment would come out 0.4 short.
        QTest::newRow("a fraction paid exactly") << 49999.6 << 49999.6 << "Rp 0" << false;
        QTest::newRow("change") << 50000.0 << 45500.0 << "Rp 4.500" << false;
        // The shortfall is shown as a positive amount behind "Kurang": 45,500 - 40,000 = 5,500.
        QTest::newRow("short") << 40000.0 << 45500.0 << "Kurang Rp 5.500" << true;
    }
    void change()
    {
        QFETCH(double, paid);
        QFETCH(double, due);
        QFETCH(QString, text);
        QFETCH(bool, isShort);
        const CashChange c = cashChange(rp(paid), rp(due));
        QCOMPARE(c.text, text);
        QCOMPARE(c.isShort, isShort);
    }

    // An empty refusal means the text is accepted. In the refused rows the value 0.0 is only a
    // filler, as the test does not read it there.
    void discountBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("value");
        // A subtotal of 50,000.
        QTest::newRow("fixed plain") << "5000" << "fixed" << "" << 5000.0;
        // In a fixed discount the dot groups thousands, so this is 5,000 and not 5. In a
        // percentage the dot is the decimal sign, as the "2.5" row shows.
        QTest::newRow("fixed grouped") << "5.000" << "fixed" << "" << 5000.0;
        // The upper bound is inclusive: a discount equal to the subtotal passes, and one rupiah
        // more is refused in the next row.
        QTest::newRow("fixed the whole subtotal") << "50.000" << "fixed" << "" << 50000.0;
        QTest::newRow("fixed above the subtotal") << "50001" << "fixed" << "Diskon tidak boleh melebihi subtotal." << 0.0;
        QTest::newRow("fixed negative") << "-5000" << "fixed" << "Nominal diskon tidak valid." << 0.0;
        QTest::newRow("fixed letters") << "lima" << "fixed" << "Nominal diskon tidak valid." << 0.0;
        // Blank input is no mistake: it is accepted and stands for a discount of 0.
        QTest::newRow("blank clears") << "  " << "fixed" << "" << 0.0;
        QTest::newRow("percent decimal") << "2.5" << "percent" << "" << 2.5;
        QTest::newRow("percent 100") << "100" << "percent" << "" << 100.0;
        QTest::newRow("percent above 100") << "100.5" << "percent" << "Diskon persentase maksimal 100%." << 0.0;
        QTest::newRow("percent negative") << "-1" << "percent" << "Persentase diskon tidak valid." << 0.0;
        QTest::newRow("percent not finite") << "inf" << "percent" << "Persentase diskon tidak valid." << 0.0;
        // The comma is refused outright and not guessed to be 2.5 or 25.
        QTest::newRow("percent comma") << "2,5" << "percent" << "Persentase diskon tidak valid." << 0.0;
    }
    void discountBounds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(QString, refusal);
        QFETCH(double, value);
        // The text is judged first, against a subtotal of 50,000. Its value is asked for only when
        // no refusal came back, the same order a caller needs.
        QCOMPARE(pos::discountRefusal(typed, type, Money::fromRupiah(50000)), refusal);
        if (refusal.isEmpty())
            QCOMPARE(pos::discountValueOf(typed, type), value);
    }

    void orderBodyHasTheKeysTheServerReads()
    {
        // One row, wrapped: clang takes QJsonArray{QJsonArray{...}} for a copy of the inner array.
        QList<CartItem> cart = cartOf(QJsonArray{QJsonValue(QJsonArray{25000, 2, 10, "Nasi Goreng"})});
        cart[0].notes = QStringLiteral("pedas");
        pos::OrderInput in;
        in.branchId = 3;
        // The blanks around the notes are expected back unchanged, while those around the walk-in
        // name and the e-mail address are trimmed.
        in.notes = QStringLiteral(" Transaksi POS Kasir Mobile ");
        // The amounts agree with each other: 2 x 25,000 - 5,000 + 4,500 = 49,500, the sum paid
        // below.
        in.discount = Money::fromRupiah(5000);
        in.tax = Money::fromRupiah(4500);
        in.customerType = QStringLiteral("walkin");
        // A member is set although the customer type is walk-in. The body must still send a null
        // contact_id, since the type decides and not the presence of a member.
        in.member = QJsonObject{{"id", 7}, {"name", "Budi"}};
        in.walkinName = QStringLiteral("  Pak Agus ");
        in.cart = cart;
        // Sending is off, yet the address is still expected in the body; the flag alone says
        // whether a receipt is wanted.
        in.sendEmail = false;
        in.email = QStringLiteral(" a@b.co ");
        in.method = QStringLiteral("qris");
        in.paid = rp(49500);
        in.referenceNo = QStringLiteral("POS-REF-1700000000000");
        const QJsonObject expected = json::parse(R"({
            "branch_id": 3, "order_type": "take_away", "notes": " Transaksi POS Kasir Mobile ",
            "discount": 5000, "tax": 4500, "contact_id": null, "walkin_name": "Pak Agus",
            "items": [{"product_id": 1, "product_name": "Nasi Goreng", "variant_id": null, "variant_name": null,
                       "qty": 2, "price": 25000, "notes": "pedas", "employee_id": null, "employee_name": null,
                       "addons": []}],
            "send_email": false, "email_receipt": "a@b.co",
            "payment": {"method": "qris", "paid_amount": 49500, "reference_no": "POS-REF-1700000000000"}})")
                                         .toObject();
        // Comparing the whole object also tells a key sent as null from a key left out, which
        // checks of single texts would not.
        QCOMPARE(pos::orderBody(in), expected);

        // A member sale names the member and no walk-in; cash carries no reference.
        in.customerType = QStringLiteral("member");
        in.method = QStringLiteral("cash");
        // An empty reference and an unset branch must both turn into JSON null, not into an empty
        // text or 0.
        in.referenceNo.clear();
        in.branchId.reset();
        // The same input is reused with the walk-in name still filled in, so the null walkin_name
        // below shows that a member sale drops it.
        const QJsonObject member = pos::orderBody(in);
        QCOMPARE(member.value("contact_id"), QJsonValue(7));
        // QJsonObject::value gives undefined for a missing key, which does not equal null. This
        // therefore also proves that the key is sent.
        QCOMPARE(member.value("walkin_name"), QJsonValue(QJsonValue::Null));
        QCOMPARE(member.value("branch_id"), QJsonValue(QJsonValue::Null));
        QCOMPARE(member.value("payment").toObject().value("reference_no"), QJsonValue(QJsonValue::Null));
    }

    void customerText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("member"); // JSON, "" for none
        QTest::addColumn<QString>("walkin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("walk-in named") << "walkin" << "" << " Pak Agus " << "Pak Agus";
        // A name of blanks only is trimmed to nothing and gives way to the general label.
        QTest::newRow("walk-in blank") << "walkin" << "" << "   " << "Walk-in";
        // The walk-in name "Agus" is left over from before the type changed and must not show.
        QTest::newRow("member") << "member" << R"({"id":1,"name":"Budi"})" << "Agus" << "Budi";
        QTest::newRow("member without name") << "member" << R"({"id":1})" << "" << "-";
        QTest::newRow("member none chosen") << "member" << "" << "" << "-";
    }
    void customerText()
    {
        QFETCH(QString, type);
        QFETCH(QString, member);
        QFETCH(QString, walkin);
        QFETCH(QString, expected);
        // An empty column becomes "no member chosen", which is a different input from a member
        // record without a name, though both are shown as "-".
        const auto m = member.isEmpty() ? std::nullopt : std::optional(json::parse(member.toUtf8()).toObject());
        QCOMPARE(pos::customerText(type, m, walkin), expected);
    }

    // The answer's own payment holds values that clearly differ from the sale's, so any of them
    // surviving would be seen. The rest of the answer, such as the invoice number, must pass
    // through untouched.
    void completedSaleReplacesThePayment()
    {
        const QJsonObject answer{{"id", 88}, {"invoice_no", "INV/2024/88"}, {"total", 49500},
                                 {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 1}, {"change", 99}}}};
        const ReceiptData d = pos::completedSaleReceipt(answer, QStringLiteral("qris"), rp(49500), QStringLiteral("Budi"));
        // The payment is replaced as a whole and not merged: the change of 99 is gone along with
        // the old method and amount.
        QCOMPARE(d.value("payment").toObject(), (QJsonObject{{"method", "qris"}, {"paid_amount", 49500}}));
        QCOMPARE(d.value("customer_name").toString(), QStringLiteral("Budi"));
        QCOMPARE(d.value("invoice_no").toString(), QStringLiteral("INV/2024/88"));
    }

    void draftReceiptData()
    {
        const QJsonObject user{{"name", "Sari"},
                               {"business", QJsonObject{{"name", "Kopi Kita"}, {"logo", "uploads/logo.png"}}},
                               {"branch", QJsonObject{{"name", "Cabang Kemang"}, {"phone", "0211234"}}}};
        // Subtotal, discount, tax and total, in that order: 50,000 - 5,000 + 4,500 = 49,500.
        const pos::CartTotals t{Money::fromRupiah(50000), Money::fromRupiah(5000), Money::fromRupiah(4500),
                                Money::fromRupiah(49500)};
        // A fixed moment makes the draft number predictable: 1714530307123 without its first eight
        // digits leaves 07123. The creation time is formatted from the same value, so the test
        // holds in any time zone.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1714530307123LL);
        const ReceiptData d = pos::localReceipt(user, t, QStringLiteral("cash"), rp(50000), QStringLiteral("Walk-in"), now, true);
        QCOMPARE(d.value("invoice_no").toString(), QStringLiteral("DRAFT-07123")); // the first 8 digits dropped
        QCOMPARE(d.value("created_at").toString(), now.toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(d.value("cashier_name").toString(), QStringLiteral("Sari"));
        QCOMPARE(d.value("total"), QJsonValue(49500));
        QCOMPARE(d.value("grand_total"), QJsonValue(49500));
        QCOMPARE(d.value("tax"), QJsonValue(4500));
        QCOMPARE(d.value("discount"), QJsonValue(0));
        QCOMPARE(d.value("business_name").toString(), QStringLiteral("Kopi Kita"));
        QCOMPARE(d.value("branch_name").toString(), QStringLiteral("Cabang Kemang"));
        QCOMPARE(d.value("branch_address").toString(), QString());
        QCOMPARE(d.value("branch_phone").toString(), QStringLiteral("0211234"));
        QCOMPARE(d.value("business_logo").toString(), QStringLiteral("uploads/logo.png"));
        QCOMPARE(d.value("payment").toObject(), (QJsonObject{{"method", "cash"}, {"paid_amount", 50000}}));
        // Reading a missing key as text gives an empty string, so the address check above would
        // pass without the key. The count catches a key lost or added.
        QCOMPARE(d.keys().size(), 14);

        // Without a user record; and a sale stored but unreadable has no invoice number.
        const ReceiptData bare = pos::localReceipt({}, t, QStringLiteral("cash"), rp(50000), QStringLiteral("-"), now, false);
        // The key itself must be absent, so that a stored sale is never given a made-up number;
        // the last argument, false here, makes the difference.
        QVERIFY(!bare.contains("invoice_no"));
        // With an empty user record, the business, the branch and the cashier each fall back to a
        // fixed text.
        QCOMPARE(bare.value("business_name").toString(), QStringLiteral("VELKO NUV"));
        QCOMPARE(bare.value("branch_name").toString(), QStringLiteral("Cabang Utama"));
        QCOMPARE(bare.value("cashier_name").toString(), QStringLiteral("-"));
    }

    // The branch comes from the sale first, then from the user, then from a fixed name. The paid
    // amount falls back to the total, and the change follows from these two.
    void receiptViewFields_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("change");
        QTest::newRow("nothing known") << "{}" << "{}" << "Cabang Kasir Utama" << "-" << 0.0 << 0.0;
        QTest::newRow("user's branch") << "{}" << R"({"branch":{"name":"Kemang"}})" << "Kemang" << "-" << 0.0 << 0.0;
        QTest::newRow("sale's own") << R"({"branch_name":"Pusat","created_at":"2024-05-01 09:05:07"})" << "{}"
                                    << "Pusat" << "2024-05-01 09:05:07" << 0.0 << 0.0;
        // With no payment recorded the sale counts as paid exactly, so 85,000 is paid and the
        // change is 0.
        QTest::newRow("no paid: the total") << R"({"total":85000})" << "{}" << "Cabang Kasir Utama" << "-" << 85000.0 << 0.0;
        QTest::newRow("change computed") << R"({"total":85000,"payment":{"paid_amount":100000}})" << "{}"
                                         << "Cabang Kasir Utama" << "-" << 100000.0 << 15000.0;
        // A recorded change of 0 does not win over the amounts: 100,000 - 85,000 still gives
        // 15,000.
        QTest::newRow("change 0 computed") << R"({"total":85000,"payment":{"paid_amount":100000,"change":0}})" << "{}"
                                           << "Cabang Kasir Utama" << "-" << 100000.0 << 15000.0;
        // An unreadable amount inside the payment leads straight to the total; the 90,000 at the
        // top level is not taken, so the change is 0.
        QTest::newRow("unreadable paid: the total") << R"({"total":85000,"payment":{"paid_amount":"x"},"paid_amount":90000})"
                                                    << "{}" << "Cabang Kasir Utama" << "-" << 85000.0 << 0.0;
    }
    void receiptViewFields()
    {
        QFETCH(QString, data);
        QFETCH(QString, user);
        QFETCH(QString, branch);
        QFETCH(QString, date);
        QFETCH(double, paid);
        QFETCH(double, change);
        const ReceiptData d = json::parse(data.toUtf8()).toObject();
        const QJsonObject u = json::parse(user.toUtf8()).toObject();
        const auto f = pos::receiptViewFields(d, u, {});
        QCOMPARE(f.branchName, branch);
        QCOMPARE(f.date, date);
        QCOMPARE(f.paid.toDouble(), paid);
        QCOMPARE(f.change.toDouble(), change);
        // Everything else is the printed receipt's own reading.
        const auto printed = receipt::saleReceiptFields(d, u, {});
        // These fields have no expected column. Comparing them with saleReceiptFields keeps the
        // screen and the paper from drifting apart, while branch, date, paid and change are
        // checked on their own above.
        QCOMPARE(f.invoiceNo, printed.invoiceNo);
        QCOMPARE(f.cashier, printed.cashier);
        QCOMPARE(f.customer, printed.customer);
        QCOMPARE(f.total, printed.total);
        QCOMPARE(f.businessName, printed.businessName);
    }

    // Only a whole number above zero, or a text made of digits, is an id. Since negative ids are
    // refused, -1 can stand for "no id" without clashing with a real one.
    void receiptEmailId_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<qint64>("id"); // -1: refused
        QTest::newRow("number") << R"({"id":88})" << 88LL;
        QTest::newRow("digits") << R"({"id":"88"})" << 88LL;
        QTest::newRow("invoice_id") << R"({"invoice_id":12})" << 12LL;
        QTest::newRow("id before invoice_id") << R"({"id":5,"invoice_id":12})" << 5LL;
        // A null id counts as missing, so invoice_id is tried next.
        QTest::newRow("null id falls through") << R"({"id":null,"invoice_id":12})" << 12LL;
        QTest::newRow("none") << R"({})" << -1LL;
        QTest::newRow("zero (a split part)") << R"({"id":0})" << -1LL;
        QTest::newRow("negative") << R"({"id":-3})" << -1LL;
        // The fraction is refused and not cut down to 8, which would name another invoice.
        QTest::newRow("fraction") << R"({"id":8.5})" << -1LL;
        QTest::newRow("text") << R"({"id":"INV/88"})" << -1LL;
        // The whole text must be digits. Reading just the leading 88 would accept this row.
        QTest::newRow("path in text") << R"({"id":"88/../1"})" << -1LL;
    }
    void receiptEmailId()
    {
        QFETCH(QString, data);
        QFETCH(qint64, id);
        const auto got = pos::receiptEmailId(json::parse(data.toUtf8()).toObject());
        QCOMPARE(got.value_or(-1), id);
    }

    // Walks the outline of a 100 by 50 ticket: down the left side, along the bottom to the right,
    // up to (100, 6), back along the top to the left, and closed at the start. The teeth are 8
    // wide and 6 deep, hence the sides running from 6 to 44.
    void ticketClipOf100()
    {
        const QList<QPointF> pts = pos::ticketClip(100, 50);
        QCOMPARE(pts.first(), QPointF(0, 6));
        QCOMPARE(pts.at(1), QPointF(0, 44));
        QList<double> bottom, top;
        QList<double> bottomY, topY;
        int i = 2;
        // The corner (100, 6) separates the bottom edge from the top one, so the loop relies on
        // that point being in the list.
        for (; pts.at(i) != QPointF(100, 6); ++i) {
            bottom.append(pts.at(i).x());
            bottomY.append(pts.at(i).y());
        }
        // Starts past the corner and stops before the last point, which only repeats the first to
        // close the outline.
        for (++i; i < pts.size() - 1; ++i) {
            top.append(pts.at(i).x());
            topY.append(pts.at(i).y());
        }
        QList<double> expectedBottom, expectedTop;
        for (int x = 8; x <= 96; x += 8)
            expectedBottom.append(x);
        // 100 is no multiple of 8: after 96 the next step would reach 104, so it is held at the
        // edge. On the way back, 4 - 8 is held at 0 in the same way.
        expectedBottom.append(100);
        for (int x = 92; x >= 4; x -= 8)
            expectedTop.append(x);
        expectedTop.append(0);
        QCOMPARE(bottom, expectedBottom);
        QCOMPARE(top, expectedTop);
        // The points alternate between the outer edge and 6 inside it, starting at the outer edge:
        // 50 and 44 below, 0 and 6 above.
        QCOMPARE(bottomY.mid(0, 3), (QList<double>{50, 44, 50}));
        QCOMPARE(topY.mid(0, 3), (QList<double>{0, 6, 0}));
        QCOMPARE(pts.last(), pts.first());
    }

    // Texts of a sale of unknown outcome fit how many stored sales are offered: "itu" and
    // "Bukan transaksi ini" for one, "salah satunya" for several.
    void choiceTextsFitTheCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("one") << 1 << "Bukan transaksi ini" << "Pilih jika itu transaksi ini, atau \"Bukan transaksi ini\".";
        QTest::newRow("two") << 2 << "Bukan salah satunya"
                             << "Pilih transaksi yang merupakan transaksi ini, atau \"Bukan salah satunya\".";
        QTest::newRow("five") << 5 << "Bukan salah satunya"
                              << "Pilih transaksi yang merupakan transaksi ini, atau \"Bukan salah satunya\".";
    }
    void choiceTextsFitTheCount()
    {
        QFETCH(int, rows);
        QFETCH(QString, none);
        QFETCH(QString, prompt);
        QCOMPARE(pos::noneOfTheseLabel(rows), none);
        QCOMPARE(pos::choosePrompt(rows), prompt);
        // The reason must end in the very sentence choosePrompt gives, which quotes the button's
        // label; otherwise the text would send the cashier to a button that is not there.
        const QString reason = pos::doubtReason({QStringLiteral("kasir")}, rows);
        QVERIFY(reason.endsWith(prompt));
        // Exactly one of the two wordings may appear: the plural one from two rows up, the
        // singular one for a single row.
        QCOMPARE(reason.contains(QStringLiteral("salah satunya transaksi ini")), rows > 1);
        QCOMPARE(reason.contains(QStringLiteral("bisa jadi itu transaksi ini")), rows == 1);
    }

    // A sale come back to the sheet says why the cart beside it holds none of it; one due while
    // a sheet is in use says so without alarm.
    void restoredAndDueNotices_data()
    {
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<bool>("cartEmpty");
        QTest::addColumn<QString>("note");
        QTest::newRow("set aside, cart empty")
            << true << true
            << "Ini transaksi yang disisihkan (dikirim pukul 10:02), kembali untuk diperiksa. Barangnya tercatat di "
               "transaksi ini, bukan di keranjang, jadi keranjang kosong.";
        QTest::newRow("set aside, the next customer's cart")
            << true << false
            << "Ini transaksi yang disisihkan (dikirim pukul 10:02), kembali untuk diperiksa. Barangnya tercatat di "
               "transaksi ini; isi keranjang saat ini milik pelanggan berikutnya dan tidak ikut transaksi ini.";
        QTest::newRow("left by an earlier terminal")
            << false << true
            << "Ini transaksi yang jawabannya belum diterima saat halaman kasir ditutup (dikirim pukul 10:02), kembali "
               "untuk diperiksa. Barangnya tercatat di transaksi ini, bukan di keranjang, jadi keranjang kosong.";
    }
    void restoredAndDueNotices()
    {
        QFETCH(bool, setAside);
        QFETCH(bool, cartEmpty);
        QFETCH(QString, note);
        // The 40 seconds show that the time is cut to the minute and not rounded: the note says
        // 10:02, not 10:03.
        const QDateTime sent(QDate(2026, 12, 16), QTime(10, 2, 40), Qt::LocalTime);
        // The time is handed over in UTC, so the note has to convert it back to the till's local
        // time. In a zone 7 hours ahead, 03:02 UTC must read 10:02.
        QCOMPARE(pos::restoredSaleNote(setAside, sent.toUTC(), cartEmpty), note);
        // The sale's description arrives ready made and is placed in the sentence unchanged, in
        // parentheses.
        QCOMPARE(pos::asideDueNotice(QStringLiteral("Penjualan kasir, Rp 25.000, 16/12/2026 10:02")),
                 QStringLiteral("Transaksi yang disisihkan sudah waktunya diperiksa lagi (Penjualan kasir, Rp 25.000, "
                                "16/12/2026 10:02). Transaksi itu dibuka setelah lembar yang sedang dipakai ditutup."));
    }

};

VELKO_TEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
