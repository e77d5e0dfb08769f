/*
 * Checks the rules that turn loosely typed JSON and typed-in text about cash shifts into typed
 * values. Most tests come in pairs: the _data slot fills a table, and the slot of the same name
 * runs once per row, fetching the columns by name. JSON stays as text in the rows and is parsed in
 * the test body. Missing or refused results are flattened to a marker such as -1 or empty text, so
 * one column can hold both outcomes. The slots share no state and can run in any order or alone.
 */
#include "Json.h"
#include "ShiftRules.h"
#include "TestMain.h"

// Qt Test finds these private slots through the meta-object and pairs "x" with "x_data" by name
// alone, so rename both together. Some slots bear the name of the free function they test and hide
// it inside the class; those bodies have to call it with a leading "::".
class TestShiftRules : public QObject
{
    Q_OBJECT
private slots:
    void restoShift_data();
    void restoShift();
    void shiftId_data();
    void shiftId();
    void terminalMode_data();
    void terminalMode();
    void restoHeader_data();
    void restoHeader();
    void shiftRecord();
    void shiftDetail();
    void startText();
    void userOwner_data();
    void userOwner();
    void pin_data();
    void pin();
    void typedCash_data();
    void typedCash();
    void branchesFromAssignments_data();
    void branchesFromAssignments();
    void branchChoice_data();
    void branchChoice();
    void assignmentsForBranch_data();
    void assignmentsForBranch();
    void openRefusal_data();
    void openRefusal();
};

namespace {
// toObject() gives an empty object when the parsed value is of another type, so a literal written
// as a list would be tested as an object without keys.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}
} // namespace

// Four forms count as true: true, 1, "1" and "true". Text is matched exactly, with no trimming or
// case folding.
void TestShiftRules::restoShift_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<bool>("resto");
    QTest::newRow("true") << R"({"resto_mode":true})" << true;
    QTest::newRow("1") << R"({"resto_mode":1})" << true;
    QTest::newRow("text 1") << R"({"resto_mode":"1"})" << true;
    QTest::newRow("text true") << R"({"resto_mode":"true"})" << true;
    QTest::newRow("TRUE is not") << R"({"resto_mode":"TRUE"})" << false;
    QTest::newRow("padded text is not") << R"({"resto_mode":" 1"})" << false;
    QTest::newRow("2 is not") << R"({"resto_mode":2})" << false;
    QTest::newRow("false") << R"({"resto_mode":false})" << false;
    // A 0 under "resto_mode" does not settle the matter: it is not an accepted form, so
    // "restoMode" is read next and its "true" decides.
    QTest::newRow("0, restoMode text true") << R"({"resto_mode":0,"restoMode":"true"})" << true;
    QTest::newRow("null, restoMode true") << R"({"resto_mode":null,"restoMode":true})" << true;
    QTest::newRow("0 and nothing else") << R"({"resto_mode":0})" << false;
    QTest::newRow("neither key") << R"({"id":4})" << false;
}

void TestShiftRules::restoShift()
{
    QFETCH(QString, shift);
    QFETCH(bool, resto);
    QCOMPARE(isRestoShift(json::parse(shift.toUtf8()).toObject()), resto);
}

void TestShiftRules::shiftId_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<qint64>("id"); // -1: none
    QTest::newRow("number") << R"({"id":42})" << qint64(42);
    QTest::newRow("text") << R"({"id":"42"})" << qint64(42);
    // 42.0 has no fractional part and counts as 42, while 4.5 in the next row gives no id instead
    // of being cut to 4.
    QTest::newRow("whole real") << R"({"id":42.0})" << qint64(42);
    QTest::newRow("fraction") << R"({"id":4.5})" << qint64(-1);
    QTest::newRow("not a number") << R"({"id":"SH-42"})" << qint64(-1);
    QTest::newRow("missing") << R"({})" << qint64(-1);
}

void TestShiftRules::shiftId()
{
    QFETCH(QString, shift);
    QFETCH(qint64, id);
    const std::optional<qint64> got = shiftIdOf(json::parse(shift.toUtf8()).toObject());
    // A missing id becomes -1 here, so no row can use -1 as a real id.
    QCOMPARE(got.value_or(-1), id);
    // The settings key exists only for a shift with an id; 42 must give "active_resto_mode_42".
    if (got)
        QCOMPARE(restoModeKey(*got), QStringLiteral("active_resto_mode_") + QString::number(id));
}

void TestShiftRules::terminalMode_data()
{
    // The marker is -99 because -1 is itself a stored value under test.
    QTest::addColumn<qint64>("stored"); // -99: nothing stored
    QTest::addColumn<bool>("resto");
    QTest::addColumn<int>("mode");
    QTest::newRow("walk-in, nothing stored") << qint64(-99) << false << 0;
    QTest::newRow("walk-in, 2 stored") << qint64(2) << false << 2;
    QTest::newRow("walk-in, -1 stored") << qint64(-1) << false << 0;
    QTest::newRow("resto, nothing stored") << qint64(-99) << true << 1;
    QTest::newRow("resto, -1 stored") << qint64(-1) << true << 1;
    // A stored 0 is a real choice and beats the resto default of 1. Only a missing or negative
    // value falls back to the default, which is 1 for resto and 0 for walk-in.
    QTest::newRow("resto, 0 stored") << qint64(0) << true << 0;
    QTest::newRow("resto, 2 stored") << qint64(2) << true << 2;
}

void TestShiftRules::terminalMode()
{
    QFETCH(qint64, stored);
    QFETCH(bool, resto);
    QFETCH(int, mode);
    QCOMPARE(terminalModeFor(stored == -99 ? std::nullopt : std::optional(stored), resto), mode);
}

void TestShiftRules::restoHeader_data()
{
    QTest::addColumn<QString>("detail"); // empty: no detail loaded
    QTest::addColumn<QString>("shift");
    QTest::addColumn<bool>("resto");
    // The detail's false ends the search, so the shift's "restoMode" is never consulted.
    QTest::newRow("detail first") << R"({"resto_mode":false})" << R"({"restoMode":true})" << false;
    QTest::newRow("detail resto") << R"({"resto_mode":"1"})" << R"({"resto_mode":0})" << true;
    // A null in the detail counts as absent, unlike false, and hands the decision to the shift.
    QTest::newRow("detail null: shift") << R"({"resto_mode":null})" << R"({"resto_mode":"true"})" << true;
    QTest::newRow("no detail") << "" << R"({"resto_mode":1})" << true;
    // The record reads "restoMode" after a non-resto "resto_mode"; the header does not.
    QTest::newRow("0 with restoMode true") << "" << R"({"resto_mode":0,"restoMode":true})" << false;
    QTest::newRow("only restoMode") << "" << R"({"restoMode":true})" << true;
    QTest::newRow("nothing") << "" << R"({})" << false;
}

void TestShiftRules::restoHeader()
{
    QFETCH(QString, detail);
    QFETCH(QString, shift);
    QFETCH(bool, resto);
    const std::optional<QJsonObject> d = detail.isEmpty() ? std::nullopt
                                                          : std::optional(json::parse(detail.toUtf8()).toObject());
    QCOMPARE(isRestoHeader(d, json::parse(shift.toUtf8()).toObject()), resto);
}

// Each block replaces the whole record, so a value from an earlier block cannot satisfy a later
// check.
void TestShiftRules::shiftRecord()
{
    // Covers the fallback keys: "opened_at" fills the start time, "open_cash" the starting cash,
    // and the nested branch object both branch fields.
    ShiftRecord r = ShiftRecord::from(object(R"({"id":"7","opened_at":"08:00","open_cash":"500000","total_orders":12.5,
                                                 "branch":{"id":3,"name":"Kemang"},"resto_mode":0,"restoMode":true,
                                                 "is_owner":"true","user_id":9})"));
    QCOMPARE(r.id, std::optional<qint64>(7));
    QCOMPARE(r.startedAt, QStringLiteral("08:00"));
    QCOMPARE(r.startingCash, Money::fromRupiah(500000));
    QCOMPARE(r.totalOrders, QStringLiteral("12.5")); // as sent
    QCOMPARE(r.totalSales, Money());
    QCOMPARE(r.branchId, std::optional<qint64>(3));
    QCOMPARE(r.branchName, QStringLiteral("Kemang"));
    QVERIFY(r.resto);
    QVERIFY(!r.openedByOwner); // only the boolean counts
    QCOMPARE(r.openedBy, QStringLiteral("9"));

    // "started_at" wins when both times are present. The null "starting_cash" counts as missing,
    // so " 150000.00 " from "open_cash" is trimmed and fills both amounts.
    r = ShiftRecord::from(object(R"({"started_at":"07:00","opened_at":"08:00","starting_cash":null,"open_cash":" 150000.00 ",
                                      "close_cash":"150.000","branch_id":"4","opened_by_is_owner":true})"));
    QCOMPARE(r.startedAt, QStringLiteral("07:00"));
    QCOMPARE(r.openedAt, QStringLiteral("08:00"));
    QCOMPARE(r.startingCash, Money::fromRupiah(150000));
    QCOMPARE(r.openCash, Money::fromRupiah(150000));
    QCOMPARE(r.closeCash, Money::fromRupiah(150)); // a dot is the decimal point
    QCOMPARE(r.totalOrders, QStringLiteral("0"));
    // Without a branch name the label is built from the id, here the text "4".
    QCOMPARE(r.branchName, QStringLiteral("Cabang 4"));
    QVERIFY(r.openedByOwner);

    r = ShiftRecord::from(object(R"({"id":"SH-1","total_sales":86000})"));
    // An id that is not a number leaves the numeric id empty, but the raw text survives in idText.
    QCOMPARE(r.id, std::nullopt);
    QCOMPARE(r.idText, QStringLiteral("SH-1"));
    QCOMPARE(r.startedAt, QStringLiteral("-"));
    QCOMPARE(r.closeCash, Money());
    QCOMPARE(r.totalSales, Money::fromRupiah(86000));
    // With neither name nor id the branch name stays empty; no label is made without a number.
    QCOMPARE(r.branchName, QString());
}

void TestShiftRules::shiftDetail()
{
    ShiftDetail d = ShiftDetail::from(object(R"({"id":5,"status":"closed","open_cash":100000,"close_cash":"120000",
        "total_revenue":"25000.50","expected_cash":125000,"difference":-5000,"notes":"  ",
        "orders":[{"id":"3","invoice_no":"INV-3","grand_total":"25000.50"}],
        "payments":[{"method":"cash","amount":"25000.50"},{}],
        "products":[{"product_name":"Kopi","variant_name":"Besar","total_qty":"2"},{"total_qty":1.5}]})"));
    QCOMPARE(d.idText, QStringLiteral("5"));
    QCOMPARE(d.closeCash, Money::fromRupiah(120000));
    // 25000.50 rupiah is 2500050 cents, so the half rupiah must survive reading.
    QCOMPARE(d.totalRevenue, Money::fromCents(2500050));
    // Differences are signed: 120000 counted against 125000 expected is -5000. Typed cash, by
    // contrast, refuses negatives.
    QCOMPARE(d.difference, Money::fromRupiah(-5000));
    QCOMPARE(d.notes, QString());
    QCOMPARE(d.orders.size(), 1);
    QCOMPARE(d.orders.first().id, 3);
    // The empty payment object is kept as a row with "-" as its method, so the list has as many
    // rows as were sent.
    QCOMPARE(d.payments.size(), 2);
    QCOMPARE(d.payments.at(0).method, QStringLiteral("CASH"));
    QCOMPARE(d.payments.at(1).method, QStringLiteral("-"));
    QCOMPARE(d.products.at(0).qty, 2);
    QCOMPARE(d.products.at(1).qty, 0); // no whole number
    QCOMPARE(d.products.at(1).name, QStringLiteral("-"));
    // Neither name is in the input, so both fall back to fixed texts.
    QCOMPARE(d.businessName, QStringLiteral("VELKO POS"));
    QCOMPARE(d.branchName, QStringLiteral("Cabang Kasir Utama"));

    // A null "orders" and an absent "payments" both give an empty list.
    d = ShiftDetail::from(object(R"({"business_name":"Kopi Nuv","notes":" lebih 5rb ","orders":null})"));
    QVERIFY(d.orders.isEmpty());
    QVERIFY(d.payments.isEmpty());
    QCOMPARE(d.notes, QStringLiteral("lebih 5rb"));
    QCOMPARE(d.businessName, QStringLiteral("KOPI NUV"));
    QCOMPARE(d.openedAt, QStringLiteral("-"));
}

void TestShiftRules::startText()
{
    QCOMPARE(shiftStartText(std::nullopt, object(R"({"started_at":"07:00"})")), QStringLiteral("07:00"));
    // The order here is the reverse of ShiftRecord's startedAt: "opened_at" beats "started_at". A
    // loaded detail's "opened_at" comes before both.
    QCOMPARE(shiftStartText(std::nullopt, object(R"({"started_at":"07:00","opened_at":"08:00"})")), QStringLiteral("08:00"));
    QCOMPARE(shiftStartText(object(R"({"opened_at":"09:00"})"), object(R"({"opened_at":"08:00"})")), QStringLiteral("09:00"));
    // The detail's null counts as missing and the shift has no time either, which leaves the
    // placeholder.
    QCOMPARE(shiftStartText(object(R"({"opened_at":null})"), object(R"({})")), QStringLiteral("-"));
}

void TestShiftRules::userOwner_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("owner");
    QTest::newRow("role owner") << R"({"role":"Owner"})" << true;
    QTest::newRow("role store manager") << R"({"role":"store_manager"})" << true;
    QTest::newRow("user_type pemilik") << R"({"user_type":"PEMILIK"})" << true;
    // "admin" does count as a role further down; it fails here because the "type" key is not
    // consulted.
    QTest::newRow("type admin does not count") << R"({"type":"admin"})" << false;
    QTest::newRow("cashier") << R"({"role":"kasir","assignments":[{"role":"kasir","branch_id":1}]})" << false;
    QTest::newRow("owner assignment") << R"({"role":"kasir","assignments":[{"role_names":["Owner"]}]})" << true;
    QTest::newRow("roles when no assignments") << R"({"roles":["admin"]})" << true;
    // Null assignments count as absent, so "roles" is read instead. Its entries may be plain
    // words, as in the row above, or objects with a "role".
    QTest::newRow("null assignments: roles") << R"({"assignments":null,"roles":[{"role":"manager"}]})" << true;
    // A text in place of the list grants nothing, even when the text is an owner role.
    QTest::newRow("assignments not a list") << R"({"assignments":"owner"})" << false;
    QTest::newRow("business alone is not owner here") << R"({"business":{"name":"X"}})" << false;
}

void TestShiftRules::userOwner()
{
    QFETCH(QString, user);
    QFETCH(bool, owner);
    QCOMPARE(isUserOwner(json::parse(user.toUtf8()).toObject()), owner);
}

void TestShiftRules::pin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: refused
    // Seven characters typed, six after trimming, then upper-cased.
    QTest::newRow("lower case, blank before") << " abc12x" << "ABC12X";
    QTest::newRow("digits") << "123456" << "123456";
    // The length is checked after trimming: six characters typed leave five, which is refused.
    QTest::newRow("five and a blank") << "abc12 " << "";
    QTest::newRow("seven") << "1234567" << "";
    QTest::newRow("empty") << "" << "";
}

void TestShiftRules::pin()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    // A refused PIN becomes a null QString, which compares equal to the empty text in the table.
    QCOMPARE(normalisedPin(typed).value_or(QString()), sent);
}

// Dots group thousands in typed cash, so "150.000" is 150000 here, while the same text in a
// shift's JSON is 150. The two readers must not be swapped.
void TestShiftRules::typedCash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("rupiah"); // -1: refused
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    // Rows with an accepted amount leave the message columns empty, since the test does not read
    // them.
    const QString ok;
    QTest::newRow("grouped million") << "1.500.000" << qint64(1500000) << ok << ok;
    QTest::newRow("grouped thousands") << "150.000" << qint64(150000) << ok << ok;
    QTest::newRow("plain") << " 100000 " << qint64(100000) << ok << ok;
    QTest::newRow("zero") << "0" << qint64(0) << ok << ok;
    QTest::newRow("letters") << "abc" << qint64(-1) << "Jumlah kas awal tidak valid." << "Jumlah kas akhir tidak valid.";
    QTest::newRow("negative") << "-5" << qint64(-1) << "Jumlah kas awal tidak boleh kurang dari 0."
                              << "Jumlah kas akhir tidak boleh kurang dari 0.";
    QTest::newRow("negative grouped") << "-1.000" << qint64(-1) << "Jumlah kas awal tidak boleh kurang dari 0."
                                      << "Jumlah kas akhir tidak boleh kurang dari 0.";
    // Blank input is the one case where the closing text asks for an amount instead of calling it
    // invalid.
    QTest::newRow("blank") << "  " << qint64(-1) << "Jumlah kas awal tidak valid." << "Masukkan jumlah kas akhir di laci.";
    QTest::newRow("decimal comma") << "1500,50" << qint64(-1) << "Jumlah kas awal tidak valid." << "Jumlah kas akhir tidak valid.";
}

void TestShiftRules::typedCash()
{
    QFETCH(QString, typed);
    QFETCH(qint64, rupiah);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    const TypedCash open = readOpeningCash(typed), close = readClosingCash(typed);
    // Zero is an accepted amount, so the split is at 0 and only -1 leads to the messages.
    if (rupiah >= 0) {
        QCOMPARE(std::get<Money>(open), Money::fromRupiah(rupiah));
        QCOMPARE(std::get<Money>(close), Money::fromRupiah(rupiah));
    } else {
        QCOMPARE(std::get<QString>(open), opening);
        QCOMPARE(std::get<QString>(close), closing);
    }
}

void TestShiftRules::branchesFromAssignments_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("branches");
    // The number 3 and the text "3" are the same branch: it is listed once, under the name from
    // its first entry. Branch 5 has no name and gets a label from its id.
    QTest::newRow("3, \"3\" and 5") << R"([{"branch_id":3,"branch_name":"Kemang"},{"branch_id":"3"},{"branch_id":5}])"
                                   << R"([{"id":3,"name":"Kemang"},{"id":5,"name":"Cabang 5"}])";
    QTest::newRow("branch object name") << R"([{"branch_id":2,"branch":{"name":"Sudirman"}}])"
                                        << R"([{"id":2,"name":"Sudirman"}])";
    // An entry without a usable numeric branch id is dropped without affecting the rest.
    QTest::newRow("skipped") << R"(["kasir",{"branch_id":null},{"branch_id":"x"},{"role":"a"}])" << "[]";
    QTest::newRow("not a list") << R"({"branch_id":1})" << "[]";
}

void TestShiftRules::branchesFromAssignments()
{
    QFETCH(QString, assignments);
    QFETCH(QString, branches);
    // The parsed value is passed without toArray(), because the last row tests what happens when
    // it is not a list.
    QCOMPARE(::branchesFromAssignments(json::parse(assignments.toUtf8())), json::parse(branches.toUtf8()).toArray());
}

void TestShiftRules::branchChoice_data()
{
    QTest::addColumn<QString>("branches");
    QTest::addColumn<qint64>("current"); // -1: none
    QTest::addColumn<qint64>("fallback");
    QTest::addColumn<qint64>("chosen");
    QTest::newRow("current listed stays") << R"([{"id":"1"},{"id":2}])" << qint64(2) << qint64(1) << qint64(2);
    // 9 is not among 1 and 2, so the fallback 7 is taken, without being checked against the list.
    QTest::newRow("current unlisted: fallback") << R"([{"id":1},{"id":2}])" << qint64(9) << qint64(7) << qint64(7);
    QTest::newRow("fallback kept though unlisted") << R"([{"id":1}])" << qint64(-1) << qint64(7) << qint64(7);
    // The first row wins, not the lowest id, and its text "4" is read as a number.
    QTest::newRow("none: first row") << R"([{"id":"4"},{"id":2}])" << qint64(-1) << qint64(-1) << qint64(4);
    // An empty list does not discard the current choice, so 3 stays although it is not listed.
    QTest::newRow("empty list keeps the choice") << "[]" << qint64(3) << qint64(-1) << qint64(3);
}

void TestShiftRules::branchChoice()
{
    QFETCH(QString, branches);
    QFETCH(qint64, current);
    QFETCH(qint64, fallback);
    QFETCH(qint64, chosen);
    const auto opt = [](qint64 v) { return v < 0 ? std::nullopt : std::optional(v); };
    QCOMPARE(::branchChoice(json::parse(branches.toUtf8()).toArray(), opt(current), opt(fallback)).value_or(-1), chosen);
}

void TestShiftRules::assignmentsForBranch_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<qint64>("branch");
    QTest::addColumn<QString>("after"); // empty: unchanged
    // The text "3" matches branch 3. The entry moves whole, its id still text, and the others keep
    // their order.
    QTest::newRow("third moves first") << R"([{"branch_id":1},{"branch_id":2},{"branch_id":"3","r":"x"}])" << qint64(3)
                                       << R"([{"branch_id":"3","r":"x"},{"branch_id":1},{"branch_id":2}])";
    QTest::newRow("already first") << R"([{"branch_id":3},{"branch_id":1}])" << qint64(3) << "";
    // No entry has branch 9, so the first one takes that id and keeps its other fields; the list
    // does not grow.
    QTest::newRow("unassigned rewrites the first") << R"([{"branch_id":1,"r":"k"},{"branch_id":2}])" << qint64(9)
                                                   << R"([{"branch_id":9,"r":"k"},{"branch_id":2}])";
    QTest::newRow("empty") << "[]" << qint64(3) << "";
    // The first entry is not an object, so there is no branch id to rewrite and the list is left
    // alone.
    QTest::newRow("first is a word") << R"(["kasir"])" << qint64(3) << "";
}

void TestShiftRules::assignmentsForBranch()
{
    QFETCH(QString, assignments);
    QFETCH(qint64, branch);
    QFETCH(QString, after);
    const std::optional<QJsonArray> got = ::assignmentsForBranch(json::parse(assignments.toUtf8()).toArray(), branch);
    // No value means nothing to change, which is distinct from an empty list. In the other branch
    // a missing result becomes an empty array and fails against the expected rows.
    if (after.isEmpty())
        QCOMPARE(got, std::nullopt);
    else
        QCOMPARE(got.value_or(QJsonArray()), json::parse(after.toUtf8()).toArray());
}

void TestShiftRules::openRefusal_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("message") << R"({"message":"Shift masih terbuka","errors":{"general":"x"}})" << "Shift masih terbuka";
    // An empty message counts as missing, so the general error is shown. When that is a list, as
    // in the next row, only its first entry is used.
    QTest::newRow("empty message: general") << R"({"message":"","errors":{"general":"Cabang tutup"}})" << "Cabang tutup";
    QTest::newRow("general list") << R"({"errors":{"general":["PIN salah","lagi"]}})" << "PIN salah";
    QTest::newRow("nothing") << R"({"status":false})" << "Gagal membuka shift.";
}

void TestShiftRules::openRefusal()
{
    QFETCH(QString, body);
    QFETCH(QString, shown);
    QCOMPARE(openRefusalText(json::parse(body.toUtf8()).toObject()), shown);
}

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included below;
// without it the meta-object is undefined and linking fails.
VELKO_TEST_MAIN(TestShiftRules)
#include "tst_shiftrules.moc"
