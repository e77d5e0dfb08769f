// Which stored sale is the one whose answer never came: the rows worth reading, and the full
// record judged against every field the sale fixed.
#include "OtherWrites.h"
#include "PendingWrites.h"
#include "PosModels.h"
#include "SaleMatch.h"
#include "Session.h"
#include "StoredSaleFinder.h"
#include "TestMain.h"
#include "TestStore.h"
#include "LocalStore.h"

#include <QtTest>

namespace {

// Dereferences what fromDouble returns without testing it first, so pass only amounts that Money
// can hold. The fixed rupiah figures in these tests are of that kind.
Money rp(double v)
{
    return *Money::fromDouble(v);
}

// Sent at 10:00:00 (local time) for Rp 27.500: 2 x Air Mineral, 1 x Es Teh Besar with an
// add-on; cash, Rp 50.000 handed over, walk-in "Budi"; by cashier 2 of branch 3 in shift 41;
// sale 7 was read before it went out.
pos::ExpectedSale sentSale()
{
    // The figures add up to the total given below: 2 x 5.000 for the water is 10.000, and the tea
    // is 15.000 for the variant plus 2.500 for the add-on, 17.500 in all, which makes 27.500. The
    // variant's price stands in place of the tea's own price and is not added to it. Change one
    // price here and both the total and storedSale() have to follow.
    Product water;
    water.id = 4;
    water.name = QStringLiteral("Air Mineral");
    water.price = rp(5000);
    Product tea;
    tea.id = 6;
    tea.name = QStringLiteral("Es Teh");
    tea.price = rp(15000);
    const ProductVariant big{3, QStringLiteral("Besar"), rp(15000)};
    const ProductAddon jelly{11, QStringLiteral("Jelly"), rp(2500)};
    // The request body as the till would send it. A default QJsonValue is a JSON null, so the
    // member and the reference are present but empty, and the cases below rely on that: a stored
    // member or reference is then something the sale did not send.
    QJsonObject body{{"items", QJsonArray{CartItem{water, std::nullopt, {}, 2, {}, {}, {}}.toJson(),
                                          CartItem{tea, big, {jelly}, 1, {}, {}, {}}.toJson()}},
                     {"contact_id", QJsonValue()},
                     {"walkin_name", "Budi"},
                     {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 50000}, {"reference_no", QJsonValue()}}}};
    // The lines, customer and payment come out of the body, while the total is passed beside it.
    // The time, the known sales, the cashier, the branch and the shift are not in the body, so
    // they are set by hand afterwards.
    pos::ExpectedSale e = pos::expectedCartSale(body, rp(27500));
    e.sentAt = QDateTime(QDate(2024, 5, 2), QTime(10, 0, 0)).toUTC();
    // The stored record below has id 9, which is not in this set. A case that wants a sale the
    // till had already seen uses id 7, or adds 9 here.
    e.known = {7};
    e.knownRead = true;
    e.cashierId = 2;
    e.branchId = 3;
    e.shiftId = 41;
    return e;
}

// The server's record of sentSale(), agreeing with it in what it carries: the tea's price of
// 17.500 includes the add-on, and the change is 50.000 - 27.500 = 22.500. It names no cashier,
// branch, shift, member or reference, so a case can add one of these and test it alone. The water
// line likewise has no variant fields at all.
QJsonObject storedSale()
{
    return QJsonObject{
        {"id", 9},
        {"invoice_no", "INV/9"},
        {"created_at", "2024-05-02 10:00:03"},
        {"total", 27500},
        {"grand_total", 27500},
        {"walkin_name", "Budi"},
        {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 50000}, {"change", 22500}}},
        {"items", QJsonArray{QJsonObject{{"product_id", 4}, {"product_name", "Air Mineral"}, {"qty", 2}, {"price", 5000}},
                             QJsonObject{{"product_id", 6},
                                         {"product_name", "Es Teh"},
                                         {"variant_id", 3},
                                         {"variant_name", "Besar"},
                                         {"qty", 1},
                                         {"price", 17500},
                                         {"addons", QJsonArray{QJsonObject{{"addon_id", 11}, {"addon_name", "Jelly"}}}}}}}};
}

// Returns a changed copy; the object is taken by value, so the caller's stays as it was and calls
// can be nested to change several fields. Undefined takes the key out, whereas a default
// QJsonValue stores a null under it. The cases treat a missing field and a null one as separate
// inputs.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &v)
{
    if (v.isUndefined())
        o.remove(key);
    else
        o.insert(key, v);
    return o;
}

} // namespace

// Checks the search for a lost sale in the order the till would go through it: candidate rows from
// a list, the full record judged field by field, what answered writes teach about a server's own
// forms, and the other unsettled writes that might claim the same record. Qt Test runs a slot once
// per row of its _data twin. Most cases start from sentSale() and storedSale(), which agree, and
// alter one thing, so a changed verdict can be traced to that field.
class TestSaleMatch : public QObject
{
    Q_OBJECT
private slots:
    // The expected list holds the ids worth reading in full, in the order they should come back.
    // The flag is separate: it is true where a row might be the sale but gives no id to read it
    // by.
    void candidates_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<bool>("unreadable");
        // Id, time and total are JSON values and not numbers or strings, so that a row can also
        // carry them as text or as null. The last argument picks the field that holds the total,
        // since a list may call it "total" or "grand_total".
        const auto row = [](QJsonValue id, QJsonValue at, QJsonValue total, const char *key = "grand_total") {
            return QJsonObject{{"id", id}, {"created_at", at}, {QLatin1String(key), total}};
        };
        QTest::newRow("stored after, same total") << QJsonArray{row(9, "2024-05-02 10:00:03", 27500)} << QList<qint64>{9} << false;
        QTest::newRow("stored in the second it went out") << QJsonArray{row(9, "2024-05-02 10:00:00", 27500)} << QList<qint64>{9} << false;
        QTest::newRow("total as text, list row's total")
            << QJsonArray{row("9", "2024-05-02 10:00:03", "27500.00", "total")} << QList<qint64>{9} << false;
        // Times never decide: a server's clock or zone may be anything. Only what the till read
        // before the send (the known sales) rules an earlier sale out.
        QTest::newRow("stamped a second before it went out") << QJsonArray{row(9, "2024-05-02 09:59:59", 27500)} << QList<qint64>{9} << false;
        QTest::newRow("stamped hours before") << QJsonArray{row(9, "2024-05-02 03:00:00", 27500)} << QList<qint64>{9} << false;
        // A total 500 away drops the row, while the next one, 0,4 away, keeps it: 27500.4 still
        // counts as 27.500. The comparison must therefore allow for a fraction of a rupiah.
        QTest::newRow("other total") << QJsonArray{row(9, "2024-05-02 10:00:03", 27000)} << QList<qint64>{} << false;
        QTest::newRow("total a fraction off") << QJsonArray{row(9, "2024-05-02 10:00:03", 27500.4)} << QList<qint64>{9} << false;
        QTest::newRow("known before") << QJsonArray{row(7, "2024-05-02 10:00:03", 27500)} << QList<qint64>{} << false;
        // A time that cannot be read rules nothing out: the detail decides.
        QTest::newRow("no date") << QJsonArray{row(9, QJsonValue(), 27500)} << QList<qint64>{9} << false;
        QTest::newRow("unreadable date") << QJsonArray{row(9, "kemarin", 27500)} << QList<qint64>{9} << false;
        // A null total cannot be compared, so it is not taken as a different one. The row stays
        // and the full record has to settle it.
        QTest::newRow("no total") << QJsonArray{row(9, "2024-05-02 10:00:03", QJsonValue())} << QList<qint64>{9} << false;
        QTest::newRow("ISO time with zone, after")
            << QJsonArray{row(9, QDateTime(QDate(2024, 5, 2), QTime(10, 0, 2)).toUTC().toString(Qt::ISODateWithMs), 27500)}
            << QList<qint64>{9} << false;
        // Without an id the row cannot be listed, yet its total fits, so the caller has to learn
        // that the list held something it could not follow up. In the next case the flag stays
        // false because 27.000 rules the row out; its earlier time plays no part.
        QTest::newRow("no id, may be it") << QJsonArray{row(QJsonValue(), "2024-05-02 10:00:03", 27500)} << QList<qint64>{} << true;
        QTest::newRow("no id, another total") << QJsonArray{row(QJsonValue(), "2024-05-02 09:00:03", 27000)} << QList<qint64>{} << false;
        // Starts from a row that would be accepted and sets one further field on it, so the
        // outcome depends on that field alone.
        const auto rowOf = [&](const char *key, QJsonValue v) {
            return QJsonArray{with(row(9, "2024-05-02 10:00:03", 27500), QLatin1String(key), v)};
        };
        // The cashier rules a row out only where the server is known to keep it as sent
        // (cashierWhereEchoed): until then another cashier's row is read in full.
        QTest::newRow("another cashier's, server's form unknown") << rowOf("user_id", 4) << QList<qint64>{9} << false;
        QTest::newRow("this cashier's") << rowOf("user_id", 2) << QList<qint64>{9} << false;
        // Branch and shift rule a row out at once, with nothing learnt about the server
        // beforehand: 1 against the sent 3, and 40 against 41. The cashier is handled more
        // cautiously, as the cases above show.
        QTest::newRow("another branch's") << rowOf("branch_id", 1) << QList<qint64>{} << false;
        QTest::newRow("another shift's") << rowOf("shift_id", 40) << QList<qint64>{} << false;
        QTest::newRow("this shift's") << rowOf("shift_id", 41) << QList<qint64>{9} << false;
        // Sale 12 stands in the list twice and comes back once, at its first place. The result is
        // 12, 10, 11, so it is sorted neither by id nor by time.
        QTest::newRow("list order, each once")
            << QJsonArray{row(12, "2024-05-02 10:00:09", 27500), row(10, "2024-05-02 10:00:02", 27500),
                          row(12, "2024-05-02 10:00:09", 27500), row(11, "2024-05-02 10:00:05", 27500)}
            << QList<qint64>{12, 10, 11} << false;
    }
    void candidates()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QList<qint64>, expected);
        QFETCH(bool, unreadable);
        // Starts as false so that the rows expecting no flag have a defined value to compare. The
        // flag is filled by the call in the first comparison, so the second one has to come after
        // it.
        bool gotUnreadable = false;
        QCOMPARE(pos::saleCandidates(rows, sentSale(), &gotUnreadable), expected);
        QCOMPARE(gotUnreadable, unreadable);
    }

    // True means that the record can be taken as the sale with no doubt left. False covers both a
    // record that is ruled out and one that is merely doubtful, because matches() passes nothing
    // learnt about the server; fieldForms() is where those two are told apart.
    void matches_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<bool>("same");
        const QJsonObject s = storedSale();
        const QJsonObject payment = s.value("payment").toObject();
        QJsonArray items = s.value("items").toArray();
        // Replaces one field of one line and puts the line list back into the full record. It
        // works on a copy of the list, since the later cases must still find the original lines in
        // it. Index 0 is the water, 1 the tea.
        const auto itemsWith = [&](int i, const QString &key, const QJsonValue &v) {
            QJsonArray copy = items;
            copy.replace(i, with(copy.at(i).toObject(), key, v));
            return with(s, QStringLiteral("items"), copy);
        };
        QTest::newRow("as sent") << s << true;
        // Fields that the record leaves out count neither for nor against it. Here the lines alone
        // agree, and the missing total, payment and customer do not spoil the match.
        QTest::newRow("carries only the lines") << QJsonObject{{"id", 9}, {"items", items}} << true;
        // Lines are matched by what they hold and not by position, so a server may return them in
        // its own order.
        QTest::newRow("other order of lines") << with(s, "items", QJsonArray{items.at(1), items.at(0)}) << true;
        QTest::newRow("stamped before it went out") << with(s, "created_at", "2024-05-02 09:59:40") << true;
        QTest::newRow("another cashier's") << with(s, "user_id", 4) << false;
        QTest::newRow("another branch's") << with(s, "branch_id", 1) << false;
        QTest::newRow("another shift's") << with(s, "shift_id", "40") << false;
        QTest::newRow("this cashier, branch and shift") << with(with(with(s, "user_id", 2), "branch_id", 3), "shift_id", 41) << true;
        QTest::newRow("known before") << with(s, "id", 7) << false;
        // Both total fields are changed together, so the case does not depend on which of them is
        // read first.
        QTest::newRow("other total") << with(with(s, "total", 30000), "grand_total", 30000) << false;
        QTest::newRow("other method") << with(s, "payment", with(payment, "method", "qris")) << false;
        QTest::newRow("method in capitals") << with(s, "payment", with(payment, "method", "CASH")) << true;
        QTest::newRow("other paid amount") << with(s, "payment", with(payment, "paid_amount", 30000)) << false;
        // Taking the payment out removes the method as well, which leaves the paid amount at the
        // top level and as text. "50000.00" has to be read as the 50.000 that was sent.
        QTest::newRow("paid amount beside the payment")
            << with(with(s, "payment", QJsonValue::Undefined), "paid_amount", "50000.00") << true;
        QTest::newRow("a reference the sale did not send") << with(s, "payment", with(payment, "reference_no", "POS-REF-1")) << false;
        QTest::newRow("a member's sale") << with(s, "contact", QJsonObject{{"id", 5}, {"name", "Sari"}}) << false;
        QTest::newRow("other walk-in name") << with(s, "walkin_name", "Andi") << false;
        QTest::newRow("other price") << itemsWith(0, "price", 4500) << false;
        QTest::newRow("other quantity") << itemsWith(0, "qty", 3) << false;
        // The line still says "Air Mineral", but its id is 5 and not 4, so a differing id
        // outweighs an equal name. The next case removes the id, and then the name is enough.
        QTest::newRow("other product") << itemsWith(0, "product_id", 5) << false;
        QTest::newRow("product by name") << itemsWith(0, "product_id", QJsonValue::Undefined) << true;
        QTest::newRow("other variant") << itemsWith(1, "variant_id", 2) << false;
        QTest::newRow("a variant the line had not")
            << itemsWith(0, "variant_name", "Besar") << false;
        QTest::newRow("a variant id the line had not") << itemsWith(0, "variant_id", 3) << false;
        // A line sent without a variant (null) is stored as "", 0 or null: all "no variant".
        QTest::newRow("no variant stored as \"\"") << itemsWith(0, "variant_name", "") << true;
        QTest::newRow("no variant stored as 0") << itemsWith(0, "variant_id", 0) << true;
        QTest::newRow("no variant stored as \"0\" and \"\"")
            << with(s, "items", QJsonArray{with(with(items.at(0).toObject(), "variant_id", "0"), "variant_name", ""), items.at(1)}) << true;
        QTest::newRow("no variant stored as null") << itemsWith(0, "variant_id", QJsonValue()) << true;
        // An id of 0 says nothing here while the name "Besar" still agrees, so the line fits. In
        // the next case the name is empty too, and a record with no variant at all cannot be the
        // line that was sent with one.
        QTest::newRow("the variant stored as none") << itemsWith(1, "variant_id", 0) << true; // its name still says Besar
        QTest::newRow("the variant stored as none at all")
            << with(s, "items", QJsonArray{items.at(0), with(with(items.at(1).toObject(), "variant_id", 0), "variant_name", "")}) << false;
        QTest::newRow("the variant by name only") << itemsWith(1, "variant_id", QJsonValue::Undefined) << true;
        // Add-ons are part of what makes a line the same: a missing one or a different one fails.
        // As with products, the name "Jelly" is enough when no add-on id is stored.
        QTest::newRow("without the add-on") << itemsWith(1, "addons", QJsonArray{}) << false;
        QTest::newRow("other add-on") << itemsWith(1, "addons", QJsonArray{QJsonObject{{"addon_name", "Boba"}}}) << false;
        QTest::newRow("add-on by name") << itemsWith(1, "addons", QJsonArray{QJsonObject{{"addon_name", "Jelly"}}}) << true;
        QTest::newRow("a line fewer") << with(s, "items", QJsonArray{items.at(0)}) << false;
        // The third line repeats the first, so every stored line has a counterpart of equal
        // content among those sent. It must still fail, because one sent line can account for only
        // one stored line.
        QTest::newRow("a line more") << with(s, "items", QJsonArray{items.at(0), items.at(1), items.at(0)}) << false;
        QTest::newRow("lines not a list") << with(s, "items", "2 x Air Mineral") << false;
    }
    void matches()
    {
        QFETCH(QJsonObject, order);
        QFETCH(bool, same);
        QCOMPARE(pos::saleMatches(order, sentSale()), same);
    }

    void memberAndReference()
    {
        // A member's QRIS sale fixes the member and its own reference.
        pos::ExpectedSale e = sentSale();
        // The lines are taken from the expected sale as they stand, which works because it keeps
        // them in the form the body has under "items". Only the customer and the payment differ
        // from the walk-in sale.
        QJsonObject body{{"items", e.lines},
                         {"contact_id", 5},
                         {"walkin_name", QJsonValue()},
                         {"payment", QJsonObject{{"method", "qris"}, {"paid_amount", 27500}, {"reference_no", "POS-REF-1"}}}};
        pos::ExpectedSale member = pos::expectedCartSale(body, rp(27500));
        member.sentAt = e.sentAt;
        QJsonObject order = storedSale();
        // The stored record starts as the walk-in one, so its name has to go before it can stand
        // for a member's sale.
        order.remove("walkin_name");
        order.insert("payment", QJsonObject{{"method", "qris"}, {"paid_amount", 27500}, {"reference_no", "POS-REF-1"}});
        // The member's id is text here and a number in the body; "5" and 5 must count as the same
        // member. The next record keeps the name Sari but has id 6, and fails: the id decides.
        order.insert("contact", QJsonObject{{"id", "5"}, {"name", "Sari"}});
        QVERIFY(pos::saleMatches(order, member));
        order.insert("contact", QJsonObject{{"id", 6}, {"name", "Sari"}});
        QVERIFY(!pos::saleMatches(order, member));
        // Puts the right member back first, so that the failure expected below can come only from
        // the reference.
        order.insert("contact", QJsonObject{{"id", 5}});
        order.insert("payment", QJsonObject{{"method", "qris"}, {"paid_amount", 27500}, {"reference_no", "POS-REF-2"}});
        QVERIFY(!pos::saleMatches(order, member));
        // Walk-in sales sent no member: a stored member rules them out.
        QVERIFY(!pos::saleMatches(with(storedSale(), "contact_id", 5), sentSale()));
    }

    // A server may keep the cashier, the member, the method and the paid amount in its own form:
    // an employee number in "cashier_id" ("cashier"."id" is the user), 0 for a walk-in, the
    // method in capitals. Those alone never rule its own stored sale out: until the server has
    // shown it keeps a field as sent, a difference there makes the sale a choice.
    void fieldForms_data()
    {
        // Three outcomes are told apart: Same, No, and Doubtful for a difference in a field this
        // server may keep in its own form. The doubts are the Indonesian field names shown to the
        // user, and in these rows they are filled only for Doubtful.
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QJsonObject>("echoes"); // what the server has shown: field → kept as sent
        QTest::addColumn<int>("fit");
        QTest::addColumn<QStringList>("doubts");
        using Fit = pos::SaleVerdict::Fit;
        const QJsonObject s = storedSale();
        const QJsonObject payment = s.value("payment").toObject();
        const QJsonObject none;
        // Shows how the keys are built. "cashier.id#2" says that this field was kept as sent for
        // user 2, and "method#cash" says so for that method, while "paid" has no value part. A
        // false under the bare field name means that the server was seen keeping the field in
        // another form.
        const QJsonObject learnt{{"cashier_id", false}, {"cashier.id#2", true}, {"method#cash", true}, {"paid", true}};
        // Puts several forms on one record: the cashier as number 1002 beside the user id 2, the
        // walk-in as 0 and the method in capitals. Of these only the cashier raises a doubt while
        // nothing is known, since 1002 differs from the sent 2.
        const auto forms = [&](QJsonObject o) {
            o.insert("cashier_id", 1002);
            o.insert("cashier", QJsonObject{{"id", 2}, {"name", "Kasir Utama"}});
            o.insert("contact_id", 0);
            o.insert("payment", with(payment, "method", "CASH"));
            return o;
        };
        // Takes the payment from the record it is given, not from the plain one, so the
        // capital-letter method that forms() put there is kept when the two are combined.
        const auto paidAs = [&](const QJsonObject &o, const QJsonValue &v) {
            return with(o, "payment", with(o.value("payment").toObject(), "paid_amount", v));
        };
        QTest::newRow("server's forms, nothing known") << forms(s) << none << int(Fit::Doubtful) << QStringList{"kasir"};
        QTest::newRow("server's forms, learnt") << forms(s) << learnt << int(Fit::Same) << QStringList{};
        QTest::newRow("walk-in stored as 0") << with(s, "contact_id", 0) << none << int(Fit::Same) << QStringList{};
        QTest::newRow("walk-in stored as \"\"") << with(s, "contact_id", "") << none << int(Fit::Same) << QStringList{};
        QTest::newRow("walk-in stored as \"0\"") << with(s, "contact_id", "0") << none << int(Fit::Same) << QStringList{};
        QTest::newRow("walk-in stored as a null contact") << with(s, "contact", QJsonValue()) << none << int(Fit::Same)
                                                          << QStringList{};
        QTest::newRow("method in capitals, echoed") << with(s, "payment", with(payment, "method", "Cash"))
                                                    << QJsonObject{{"method#cash", true}} << int(Fit::Same) << QStringList{};
        QTest::newRow("paid as text") << paidAs(s, "50000.00") << learnt << int(Fit::Same) << QStringList{};
        QTest::newRow("paid kept as the total, not known")
            << paidAs(s, 27500) << none << int(Fit::Doubtful) << QStringList{"jumlah dibayar"};
        // The same record as in the case before, 27.500 stored against 50.000 handed over. Once
        // the server is known to keep the paid amount as sent, the difference no longer leaves a
        // doubt but rules the sale out, and no doubts are listed.
        QTest::newRow("paid kept as the total, echoed") << paidAs(s, 27500) << learnt << int(Fit::No) << QStringList{};
        QTest::newRow("another cashier, echoed") << with(s, "user_id", 4) << QJsonObject{{"user_id#2", true}} << int(Fit::No)
                                                 << QStringList{};
        // An echo seen for user 5 proves nothing about user 2, who sent this sale. The difference
        // therefore stays a doubt, where "user_id#2" in the case above turned it into a No.
        QTest::newRow("another cashier, echoed for another user only")
            << with(s, "user_id", 4) << QJsonObject{{"user_id#5", true}} << int(Fit::Doubtful) << QStringList{"kasir"};
        // The false under the bare name outweighs the true for user 2: a field once seen in
        // another form no longer rules anything out.
        QTest::newRow("another cashier, echoed, later shown in another form")
            << with(s, "user_id", 4) << QJsonObject{{"user_id#2", true}, {"user_id", false}} << int(Fit::Doubtful)
            << QStringList{"kasir"};
        QTest::newRow("another cashier, not known") << with(s, "user_id", 4) << QJsonObject{{"user_id", false}}
                                                    << int(Fit::Doubtful) << QStringList{"kasir"};
        // When one cashier field was echoed for this user, that field decides. Here "cashier"."id"
        // is 2 and agrees, so the 4 in "cashier_id" raises no doubt; in the next case the echoed
        // field itself holds 4, and the record is ruled out.
        QTest::newRow("employee number beside the echoed user")
            << with(with(s, "cashier_id", 4), "cashier", QJsonObject{{"id", 2}}) << QJsonObject{{"cashier.id#2", true}}
            << int(Fit::Same) << QStringList{};
        QTest::newRow("another user in the echoed cashier")
            << with(with(s, "cashier_id", 1002), "cashier", QJsonObject{{"id", 4}}) << QJsonObject{{"cashier.id#2", true}}
            << int(Fit::No) << QStringList{};
        QTest::newRow("a member in a walk-in's place, not known")
            << with(s, "contact_id", 5) << none << int(Fit::Doubtful) << QStringList{"pelanggan"};
        QTest::newRow("a member in a walk-in's place, echoed")
            << with(s, "contact_id", 5) << QJsonObject{{"contact", true}} << int(Fit::No) << QStringList{};
        QTest::newRow("method in another word, not known")
            << with(s, "payment", with(payment, "method", "TUNAI")) << none << int(Fit::Doubtful)
            << QStringList{"metode pembayaran"};
        QTest::newRow("method in another word, echoed for cash")
            << with(s, "payment", with(payment, "method", "TUNAI")) << QJsonObject{{"method#cash", true}} << int(Fit::No)
            << QStringList{};
        // Echoes of the method are kept per word, so having seen "qris" stored as sent does not
        // tell how this server writes "cash".
        QTest::newRow("method in another word, echoed for qris only")
            << with(s, "payment", with(payment, "method", "TUNAI")) << QJsonObject{{"method#qris", true}}
            << int(Fit::Doubtful) << QStringList{"metode pembayaran"};
        // The doubts are compared as a list, so their order matters too: cashier first, then paid
        // amount. The capitals and the 0 for the walk-in add none.
        QTest::newRow("several forms at once")
            << paidAs(forms(s), 27500) << none << int(Fit::Doubtful) << QStringList{"kasir", "jumlah dibayar"};
        // Not a form: the lines and the total still rule out.
        QTest::newRow("other total in the server's forms")
            << with(with(forms(s), "total", 30000), "grand_total", 30000) << none << int(Fit::No) << QStringList{};
    }
    void fieldForms()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QJsonObject, echoes);
        QFETCH(int, fit);
        QFETCH(QStringList, doubts);
        const pos::SaleVerdict v = pos::judgeSale(order, sentSale(), pos::SaleEchoes::fromJson(echoes));
        // The verdict goes through the table as an int, which the test data can hold and print
        // without registering the enum as a metatype.
        QCOMPARE(int(v.fit), fit);
        QCOMPARE(v.doubts, doubts);
        // Ties the short yes-or-no call to the full verdict: it must say yes for Same alone, so a
        // doubtful record is never taken as a match.
        QCOMPARE(pos::saleMatches(order, sentSale(), pos::SaleEchoes::fromJson(echoes)), fit == int(pos::SaleVerdict::Fit::Same));
    }

    // What an answered write's stored sale shows of the server's forms, beside what went out.
    void learnsFromAnsweredWrites()
    {
        QJsonObject answer = storedSale();
        answer.insert("cashier_id", 1002);
        answer.insert("cashier", QJsonObject{{"id", 2}});
        answer.insert("contact_id", 0);
        answer.insert("payment", QJsonObject{{"method", "CASH"}, {"paid_amount", "50000.00"}});
        // Compares the answer with what was sent, field by field. 1002 against 2 gives a false for
        // "cashier_id", and the 2 in "cashier"."id" a true for user 2. "CASH" counts as cash kept
        // as sent, and "50000.00" as the 50.000 handed over.
        const pos::SaleEchoes shown = pos::echoesShown(answer, sentSale());
        // A walk-in kept as 0 shows nothing of how members are kept.
        QCOMPARE(shown.toJson(), (QJsonObject{{"cashier_id", false}, {"cashier.id#2", true}, {"method#cash", true}, {"paid", true}}));

        // Only a sale to a member can show how members are kept. Stored as the text "5" the id
        // still counts as sent, whereas "MBR-5" is the server's own form and is learnt as false.
        pos::ExpectedSale member = sentSale();
        member.contactId = 5;
        QCOMPARE(pos::echoesShown(with(storedSale(), "contact", QJsonObject{{"id", "5"}}), member).toJson().value("contact"),
                 QJsonValue(true));
        QCOMPARE(pos::echoesShown(with(storedSale(), "contact_id", "MBR-5"), member).toJson().value("contact"),
                 QJsonValue(false));
        // Once shown in another form, a field never rules out again, whatever is shown later.
        pos::SaleEchoes kept = shown;
        // The false is learnt under the bare field name and the later true under "method#cash", so
        // the two sit under different keys, and the false has to win when the field is asked
        // about. The cashier's echo is not touched by it.
        kept.learn(pos::SaleEchoes::fromJson(QJsonObject{{"method", false}}));
        kept.learn(pos::SaleEchoes::fromJson(QJsonObject{{"method#cash", true}}));
        QVERIFY(!kept.rulesOut("method", sentSale()));
        QVERIFY(kept.rulesOut("cashier.id", sentSale()));
        // Here both values share the one key "paid", so learning must not let the later true
        // replace the false already there.
        kept.learn(pos::SaleEchoes::fromJson(QJsonObject{{"paid", false}}));
        kept.learn(pos::SaleEchoes::fromJson(QJsonObject{{"paid", true}}));
        QVERIFY(!kept.rulesOut("paid", sentSale()));

        // "kasir" is given twice and must be named once, with "dan" before the last of the three
        // names.
        QVERIFY(pos::doubtReason({"kasir", "pelanggan", "kasir", "jumlah dibayar"})
                    .contains(QStringLiteral("kasir, pelanggan dan jumlah dibayar yang tercatat berbeda")));
    }

    // A field is learnt as kept as sent only from a sale whose other forms would have shown
    // otherwise: one teaching sale, as the look reads it, then the lost sale's stored record.
    void learntOnlyWhereTheFormsDiffer_data()
    {
        QTest::addColumn<QJsonObject>("taught"); // the teaching sale as sent: method, paid, cashier
        QTest::addColumn<QJsonObject>("teacher"); // its stored record's fields
        QTest::addColumn<QJsonObject>("lost");    // the lost sale as sent
        QTest::addColumn<QJsonObject>("stored");  // its stored record's fields
        QTest::addColumn<int>("fit");
        using Fit = pos::SaleVerdict::Fit;
        // Describes a sale by the three fields that vary in this table; sent() turns it into a
        // full expected sale.
        const auto sale = [](const char *method, double paid, qint64 cashier) {
            return QJsonObject{{"method", method}, {"paid", paid}, {"cashier", cashier}};
        };
        // Adds method and paid amount to the given cashier fields. The ids come by value, so the
        // changes stay in this copy, and an empty list makes a record that names no cashier.
        const auto rec = [](const char *method, double paid, QJsonObject ids) {
            ids.insert("method", method);
            ids.insert("paid", paid);
            return ids;
        };
        // paid: a QRIS sale (paid = total) shows the amount applied and the cash handed alike.
        QTest::newRow("paid: taught by QRIS, lost change stored as applied")
            << sale("qris", 27500, 2) << rec("qris", 27500, {}) << sale("cash", 50000, 2)
            << rec("cash", 27500, {}) << int(Fit::Doubtful);
        // The teaching sale handed over 60.000 for a total of 27.500, so a stored 60.000 can only
        // be the cash handed and the field is learnt as kept. The lost sale sent 50.000, hence a
        // record with 27.500 is ruled out.
        QTest::newRow("paid: taught by cash with change, stored as handed")
            << sale("cash", 60000, 2) << rec("cash", 60000, {}) << sale("cash", 50000, 2)
            << rec("cash", 27500, {}) << int(Fit::No);
        // Here the teacher sent 60.000 and the record shows 27.500, the amount applied. That marks
        // the field as kept in another form, so the same difference on the lost sale is a doubt
        // and not a No.
        QTest::newRow("paid: cash with change stored as applied never rules out")
            << sale("cash", 60000, 2) << rec("cash", 27500, {}) << sale("cash", 50000, 2)
            << rec("cash", 27500, {}) << int(Fit::Doubtful);
        QTest::newRow("paid: the lost one as sent")
            << sale("cash", 60000, 2) << rec("cash", 60000, {}) << sale("cash", 50000, 2)
            << rec("cash", 50000, {}) << int(Fit::Same);
        // cashier: a user whose id is also his employee number shows both forms alike.
        QTest::newRow("cashier: taught by a user id equal to the employee number")
            << sale("cash", 27500, 7) << rec("cash", 27500, {{"user_id", 7}, {"employee_id", 7}})
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 1002}, {"employee_id", 1002}})
            << int(Fit::Doubtful);
        QTest::newRow("cashier: taught by another user")
            << sale("cash", 27500, 5) << rec("cash", 27500, {{"user_id", 5}, {"employee_id", 1005}})
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 1002}, {"employee_id", 1002}})
            << int(Fit::Doubtful);
        // User 2 is stored as 2 beside the employee number 1002, so the two forms can be told
        // apart and "user_id" is learnt for him. A record with user 4 then belongs to someone
        // else. The paid amount equals the total in these cashier rows, which keeps the payment
        // out of the verdict.
        QTest::newRow("cashier: taught by this user, another's record")
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 2}, {"employee_id", 1002}})
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 4}, {"employee_id", 1004}}) << int(Fit::No);
        QTest::newRow("cashier: shown in another form")
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 1002}})
            << sale("cash", 27500, 2) << rec("cash", 27500, {{"user_id", 1002}}) << int(Fit::Doubtful);
        // method: per word.
        QTest::newRow("method: taught by cash, lost QRIS in another word")
            << sale("cash", 27500, 2) << rec("cash", 27500, {}) << sale("qris", 27500, 2)
            << rec("qris_dinamis", 27500, {}) << int(Fit::Doubtful);
        // "QRIS" is the sent word in capitals and so counts as an echo for it. A record saying
        // "transfer" is then a different method, not another spelling.
        QTest::newRow("method: taught by QRIS, lost QRIS in another word")
            << sale("qris", 27500, 2) << rec("QRIS", 27500, {}) << sale("qris", 27500, 2)
            << rec("transfer", 27500, {}) << int(Fit::No);
        // "TUNAI" for a sale sent as "cash" shows that this server uses words of its own. That
        // holds for the field as a whole, so it also keeps a lost QRIS sale from being ruled out
        // by its method.
        QTest::newRow("method: shown in another word never rules out")
            << sale("cash", 27500, 2) << rec("TUNAI", 27500, {}) << sale("qris", 27500, 2)
            << rec("transfer", 27500, {}) << int(Fit::Doubtful);
    }
    void learntOnlyWhereTheFormsDiffer()
    {
        QFETCH(QJsonObject, taught);
        QFETCH(QJsonObject, teacher);
        QFETCH(QJsonObject, lost);
        QFETCH(QJsonObject, stored);
        QFETCH(int, fit);
        // Overrides the three fields under test and leaves the lines, total, walk-in, branch and
        // shift of sentSale() in place, so those agree with the record in every row.
        const auto sent = [](const QJsonObject &f) {
            pos::ExpectedSale e = sentSale();
            e.method = f.value("method").toString();
            e.paid = rp(f.value("paid").toDouble());
            e.cashierId = f.value("cashier").toInteger();
            return e;
        };
        const auto record = [](const QJsonObject &f) {
            QJsonObject o = storedSale();
            o.insert("payment", QJsonObject{{"method", f.value("method")}, {"paid_amount", f.value("paid")}});
            // Copies an id field only if the row gave it. Inserting a missing one as null would
            // make the record name a cashier field that the row means to leave out.
            for (const char *key : {"user_id", "employee_id"})
                if (f.contains(QLatin1String(key)))
                    o.insert(QLatin1String(key), f.value(QLatin1String(key)));
            return o;
        };
        // Starts with nothing known, learns from the one teaching sale and only then judges the
        // lost one, so the verdict rests on that single lesson.
        pos::SaleEchoes learnt;
        learnt.learn(pos::echoesShown(record(teacher), sent(taught)));
        QCOMPARE(int(pos::judgeSale(record(stored), sent(lost), learnt).fit), fit);
    }

    // Kept per server under one form of its address, across a logout.
    void echoesKeptPerServer()
    {
        TestStore store;
        QJsonObject answer = with(storedSale(), "user_id", 2);
        // Learnt under an address with capitals, the default port and a closing slash, then asked
        // for in its plain form, which must reach the same entry. Port 8000 on the same host
        // counts as another server and must know nothing.
        pos::learnSaleEchoes(QStringLiteral("HTTP://Toko.Lan:80/api/"), sentSale(), answer);
        QVERIFY(pos::saleEchoesOf(QStringLiteral("http://toko.lan/api")).rulesOut("user_id", sentSale()));
        QVERIFY(pos::saleEchoesOf(QStringLiteral("http://toko.lan:8000/api")).known.isEmpty());
        QVERIFY(clearUserSession());
        QVERIFY(pos::saleEchoesOf(QStringLiteral("http://toko.lan/api")).rulesOut("user_id", sentSale()));
        QVERIFY(pos::saleEchoesOf(QStringLiteral("http://toko.lan/api")).rulesOut("method", sentSale()));
    }

    // Another unsettled write of the till that a stored sale may as well be: one whose fields
    // do not rule it out and that did not know the sale before it went out. Doubtful fields (a
    // form this server was never shown to echo) do not rule it out either.
    void otherWritesFitting_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QList<int>>("others"); // which other writes: 0 fits as sent, 1 knew sale 9
                                                // before, 2 another total, 3 another shift, 4 the
                                                // same sale as QRIS
        QTest::addColumn<bool>("methodEchoed"); // the server was shown to keep the method as sent
        QTest::addColumn<QStringList>("fitting");
        // The shift is written into the record here because storedSale() names none. Without it
        // another shift's write cannot be ruled out, as the case of a record naming no shift
        // shows.
        const QJsonObject s = with(storedSale(), "shift_id", 41);
        const QJsonObject payment = s.value("payment").toObject();
        QTest::newRow("no other write") << s << QList<int>{} << false << QStringList{};
        QTest::newRow("one as sent") << s << QList<int>{0} << false << QStringList{"w0"};
        QTest::newRow("one that knew it before") << s << QList<int>{1} << false << QStringList{};
        QTest::newRow("another total") << s << QList<int>{2} << false << QStringList{};
        QTest::newRow("another shift") << s << QList<int>{3} << false << QStringList{};
        QTest::newRow("a record naming no shift") << storedSale() << QList<int>{3} << false << QStringList{"w3"};
        // A method this server may keep in its own form rules out only once it was echoed.
        QTest::newRow("another method, its form never shown") << s << QList<int>{4} << false << QStringList{"w4"};
        QTest::newRow("another method, echoed") << s << QList<int>{4} << true << QStringList{};
        // With the method echoed, "CASH" still fits the write sent as cash and rules out the one
        // sent as QRIS, so of the two only w0 is left.
        QTest::newRow("a method in capitals, echoed")
            << with(s, "payment", with(payment, "method", "CASH")) << QList<int>{0, 4} << true << QStringList{"w0"};
        // Write 3 is given twice and its label comes back once, in first place. Write 1 drops out
        // because it knew sale 9 before it was sent; write 3 stays because this record names no
        // shift.
        QTest::newRow("each once, in their order") << storedSale() << QList<int>{3, 1, 0, 3} << false << QStringList{"w3", "w0"};
        QTest::newRow("another cashier's, its form never shown")
            << with(s, "user_id", 4) << QList<int>{0} << false << QStringList{"w0"};
    }
    void otherWritesFitting()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QList<int>, others);
        QFETCH(bool, methodEchoed);
        QFETCH(QStringList, fitting);
        QList<pos::OtherWrite> writes;
        for (const int i : others) {
            pos::ExpectedSale e = sentSale();
            // Adds to the sales known from sentSale(). A write that had already read sale 9 before
            // going out cannot be the one that created it.
            if (i == 1)
                e.known.insert(9);
            if (i == 2)
                e.total = rp(30000);
            if (i == 3)
                e.shiftId = 40;
            if (i == 4)
                e.method = QStringLiteral("qris");
            // The label is made from the kind of write, so two writes of the same kind share it,
            // which is what the case with write 3 given twice needs.
            writes.append({e, QStringLiteral("w") + QString::number(i), {}});
        }
        pos::SaleEchoes echoes;
        // Both words are needed, because an echo counts for the method a write sent: the cash
        // writes look up "method#cash", the QRIS write "method#qris".
        if (methodEchoed)
            echoes.known = {{"method#qris", true}, {"method#cash", true}};
        QCOMPARE(pos::labelsOf(pos::otherWritesFitting(order, writes, echoes)), fitting);
    }

    // The store's unsettled writes of one server and shift that would store a sale, held or set
    // aside, whoever sent them, but for the one looked for: each named by what, where, when it
    // went out and its amount, and knowing the till's own sales.
    void otherUnsettledSalesFromTheStore()
    {
        TestStore store;
        const QString base = QStringLiteral("http://toko.lan/api");
        // Two cashiers on the same server and in the same shift. The search goes by server and
        // shift, so a write of either of them can turn up.
        const WriteOwner kasir{base, QStringLiteral("2"), 41};
        const WriteOwner rina{base, QStringLiteral("5"), 41};
        const QDateTime at(QDate(2024, 5, 2), QTime(10, 1, 2));
        PendingWrites pending(LocalStore::instance());
        // Saves one unsettled write. The key also goes into the body, which keeps the bodies
        // distinct, while time and amount are the same throughout, so the writes differ in road,
        // scope, key, context and wording.
        const auto keep = [&](const QString &road, const QString &scope, const QByteArray &key, const QJsonObject &context,
                              const QString &what, const QString &place) {
            PendingWrite w;
            w.road = road;
            w.scope = scope;
            w.key = key;
            w.body = QJsonObject{{"n", QString::fromLatin1(key)}};
            w.sentAt = at.toUTC();
            w.context = context;
            w.what = what;
            w.place = place;
            w.amount = rp(27500);
            QVERIFY(pending.save(w));
        };
        const QJsonObject expected = sentSale().toJson();
        // Of the seven writes saved here two should be found: the one set aside and the table
        // payment. The others drop out for one reason each: the key looked for, two contexts
        // without an expected sale, another shift and another server.
        keep("cart_sale", kasir.scope(), "looked-for", {{"expected", expected}}, "Penjualan kasir", {});
        keep("cart_sale", kasir.scopeAt(PendingWrite::asidePlace("aside-key")), "aside-key", {{"expected", expected}},
             "Penjualan kasir", {});
        // A table payment keeps its expected sale one level deeper, under "road", than a cart sale
        // does, and the search has to find it in both places.
        keep("table_pay", rina.scopeAt("table:2"), "table-key", {{"road", QJsonObject{{"expected", expected}}}},
             "Pembayaran meja", "Meja 2");
        keep("table_add", kasir.scopeAt("table:3"), "add-key", {{"road", QJsonObject{}}}, "Pesanan meja", "Meja 3");
        keep("member_save", kasir.scope(), "member-key", {{"name", "Sari"}}, "Member", {});
        keep("cart_sale", WriteOwner{base, "2", 40}.scope(), "other-shift", {{"expected", expected}}, "Penjualan kasir", {});
        keep("cart_sale", WriteOwner{"http://lain.lan/api", "2", 41}.scope(), "other-server", {{"expected", expected}},
             "Penjualan kasir", {});
        // Records sale 12 as the till's own for this server and shift. The writes found below must
        // then know 12 as well as the 7 saved with them, or sale 12 could be offered as theirs.
        pos::saleIsOwn(base, 41, 12);

        const QList<pos::OtherWrite> others = pos::otherUnsettledSales(QStringLiteral("HTTP://Toko.Lan:80/api/"), 41, "looked-for");
        QStringList labels, briefs;
        for (const pos::OtherWrite &w : others) {
            labels.append(w.label);
            briefs.append(w.brief);
            QVERIFY(w.expected.known.contains(12)); // the till's own sale is never another write's
            QVERIFY(w.expected.known.contains(7));
        }
        // Sorted because the order in which the store hands the writes out is not part of what is
        // tested; the briefs are sorted for the same reason.
        labels.sort();
        const QString time = at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
        // The place appears in a label only if the write has one, so the cart sale goes from its
        // name straight to the time. The brief leaves out the name and the amount.
        QCOMPARE(labels, (QStringList{QStringLiteral("Pembayaran meja, Meja 2, dikirim pukul ") + time + ", Rp 27.500",
                                      QStringLiteral("Penjualan kasir, dikirim pukul ") + time + ", Rp 27.500"}));
        briefs.sort();
        QCOMPARE(briefs, (QStringList{QStringLiteral("Meja 2 pukul ") + time, QStringLiteral("pukul ") + time}));
        // With an empty key nothing is left out, so the write skipped above is counted too: two
        // and one make three.
        QCOMPARE(pos::otherUnsettledSales(base, 41, {}).size(), 3); // the one looked for is another's to others
    }

    void expectedSurvivesTheStore()
    {
        // Writes the expected sale to JSON and reads it back, as happens when an unsettled write
        // is kept in the store. Comparing the two JSON forms would miss a field that toJson()
        // leaves out, so several fields are also compared directly, and the copy must still match
        // the stored sale.
        const pos::ExpectedSale e = sentSale();
        const pos::ExpectedSale back = pos::ExpectedSale::fromJson(e.toJson());
        QCOMPARE(back.toJson(), e.toJson());
        QCOMPARE(back.sentAt, e.sentAt);
        QCOMPARE(back.known, e.known);
        QCOMPARE(back.knownRead, true);
        QCOMPARE(back.cashierId, e.cashierId);
        QCOMPARE(back.shiftId, e.shiftId);
        QVERIFY(pos::saleMatches(storedSale(), back));
    }
};

// The include of the .moc file below has to stay: the Q_OBJECT class is declared in a .cpp file,
// so its generated code must be compiled as part of it.
VELKO_TEST_MAIN(TestSaleMatch)
#include "tst_salematch.moc"
