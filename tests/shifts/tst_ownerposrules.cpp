/*
 * Checks the owner POS rules as plain functions, fed with JSON texts and run without a server or a
 * screen. Qt Test pairs the slots: each one ending in "_data" fills a table, and the slot of the
 * same name runs once per row, fetching the columns by name. The texts are turned into JSON
 * objects by the helpers at the top, so a row can leave a field out, set it to null or give a
 * number as text. The class holds no fields, so rows and slots do not depend on their order.
 */
#include "Json.h"
#include "OwnerPosRules.h"
#include "TestMain.h"

#include <QTest>

namespace {

// toObject() gives an empty object for a value that is not an object, so a mistyped row is tested
// as {} instead of stopping the run.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// A missing shift is written as "none".
std::optional<QJsonObject> shiftOf(const char *text)
{
    // "{}" is a shift that is present but empty; it is not the same as "none".
    return QByteArray(text) == "none" ? std::nullopt : std::optional(object(text));
}

} // namespace

// Lets the struct be a column type: addColumn and QFETCH look it up in Qt's meta-type system. It
// has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(OwnerSummary)
Q_DECLARE_METATYPE(PinRow)

class TestOwnerPosRules : public QObject
{
    Q_OBJECT
private slots:
    void ownerRule_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("owner");
        QTest::newRow("no shift") << "none" << R"({"id":1})" << false;
        QTest::newRow("is_owner true") << R"({"is_owner":true})" << R"({})" << true;
        QTest::newRow("opened_by_is_owner true") << R"({"opened_by_is_owner":true})" << R"({})" << true;
        // The flag alone would give true here, so this row proves that the closed status is looked
        // at first.
        QTest::newRow("CLOSED beats is_owner") << R"({"status":"CLOSED","is_owner":true})" << R"({"id":1})" << false;
        // The text "true" is not taken as the flag, so the opener decides: 9 against user 15 gives
        // false, and 15 against 15 in the next row gives true.
        QTest::newRow("text true alone is not") << R"({"is_owner":"true","opened_by":9})" << R"({"id":15})" << false;
        QTest::newRow("text true, opener 15") << R"({"is_owner":"true","opened_by":15})" << R"({"id":15})" << true;
        QTest::newRow("opener as text") << R"({"opened_by":"15"})" << R"({"id":15})" << true;
        // Two empty ids are equal as texts but must not make the user an owner.
        QTest::newRow("empty user id") << R"({"opened_by":""})" << R"({"id":""})" << false;
        QTest::newRow("no user id") << R"({"opened_by":15})" << R"({})" << false;
        QTest::newRow("user_id of the user") << R"({"cashier_id":4})" << R"({"user_id":4})" << true;
        // opened_by is present with 2, so the matching user_id 15 is never compared. A null
        // opener, as in the next row, counts as missing and the search goes on.
        QTest::newRow("first present opener wins") << R"({"opened_by":2,"user_id":15})" << R"({"id":15})" << false;
        QTest::newRow("null opener skipped") << R"({"opened_by":null,"created_by":15})" << R"({"id":15})" << true;
        QTest::newRow("missing status counts open") << R"({"user_id":3})" << R"({"id":3})" << true;
    }
    void ownerRule()
    {
        QFETCH(QString, shift);
        QFETCH(QString, user);
        QFETCH(bool, owner);
        // The temporary byte arrays live until the end of the full expression, and both helpers
        // read the text before that.
        QCOMPARE(isShiftOwnerActive(shiftOf(shift.toUtf8().constData()), object(user.toUtf8().constData())), owner);
    }

    void branchToStore_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<qint64>("branch"); // -1: nothing stored
        QTest::newRow("number") << R"({"branch_id":7})" << qint64(7);
        QTest::newRow("text") << R"({"branch_id":"7"})" << qint64(7);
        // "0" is a readable answer meaning no branch, so branch.id 5 is not tried. An unreadable
        // "x", two rows below, does fall through to 5.
        QTest::newRow("0 stores nothing, branch ignored") << R"({"branch_id":"0","branch":{"id":5}})" << qint64(-1);
        QTest::newRow("missing falls to branch id") << R"({"branch":{"id":"5"}})" << qint64(5);
        QTest::newRow("unreadable falls to branch id") << R"({"branch_id":"x","branch":{"id":5}})" << qint64(5);
        QTest::newRow("none at all") << R"({})" << qint64(-1);
        // Uses -2 because -1 already stands for "nothing stored" in this table.
        QTest::newRow("negative counts") << R"({"branch_id":-2})" << qint64(-2);
    }
    void branchToStore()
    {
        QFETCH(QString, shift);
        QFETCH(qint64, branch);
        const auto got = shiftBranchToStore(object(shift.toUtf8().constData()));
        QCOMPARE(got, branch == -1 ? std::nullopt : std::optional<qint64>(branch));
    }

    void mode_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<qint64>("stored"); // -2: nothing stored
        QTest::addColumn<int>("mode");
        // Without the stored value the flag would give 1, so a result of 2 can only come from the
        // store.
        QTest::newRow("stored 2 beats resto_mode true") << R"({"id":42,"resto_mode":true})" << qint64(2) << 2;
        // A stored 0 is a value, not an absence: it wins over a flag that would give 1.
        QTest::newRow("stored 0 beats resto") << R"({"id":42,"resto_mode":1})" << qint64(0) << 0;
        QTest::newRow("restoMode text 1") << R"({"id":42,"restoMode":"1"})" << qint64(-2) << 1;
        // The text "true" does count for this flag, unlike is_owner in ownerRule_data.
        QTest::newRow("resto_mode text true") << R"({"id":42,"resto_mode":"true"})" << qint64(-2) << 1;
        QTest::newRow("nothing: walk-in") << R"({"id":42})" << qint64(-2) << 0;
    }
    void mode()
    {
        QFETCH(QString, shift);
        QFETCH(qint64, stored);
        QFETCH(int, mode);
        QCOMPARE(ownerPosMode(stored == -2 ? std::nullopt : std::optional(stored), object(shift.toUtf8().constData())), mode);
    }

    // The key is what finds a shift's stored mode again, so a number must come out without
    // decimals and a text id unchanged.
    void modeKeyUsesTheIdAsSent()
    {
        QCOMPARE(ownerRestoModeKey(object(R"({"id":42})")), QStringLiteral("active_resto_mode_42"));
        QCOMPARE(ownerRestoModeKey(object(R"({"id":"S-9"})")), QStringLiteral("active_resto_mode_S-9"));
    }

    void userCopies_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<QString>("copy");
        QTest::newRow("assignments added") << R"({"id":1})" << R"([{"role":"owner"}])"
                                           << R"({"id":1,"assignments":[{"role":"owner"}]})";
        // The mere presence of "roles", even as an empty list, keeps the assignments out.
        QTest::newRow("roles entry: none added") << R"({"id":1,"roles":[]})" << R"([{"role":"owner"}])"
                                                 << R"({"id":1,"roles":[]})";
        QTest::newRow("null assignments replaced") << R"({"id":1,"assignments":null})" << R"([{"role":"owner"}])"
                                                   << R"({"id":1,"assignments":[{"role":"owner"}]})";
        // The copy must have no "assignments" key at all; an empty list under it would fail the
        // comparison.
        QTest::newRow("empty list: nothing added") << R"({"id":1})" << "[]" << R"({"id":1})";
    }
    void userCopies()
    {
        QFETCH(QString, user);
        QFETCH(QString, assignments);
        QFETCH(QString, copy);
        // Compares whole objects: key order does not matter, but an extra or missing key fails.
        QCOMPARE(userCopyForShiftScreen(object(user.toUtf8().constData()), json::parse(assignments.toUtf8()).toArray()),
                 object(copy.toUtf8().constData()));
    }

    void terminalCopy_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("copy");
        // The shift sends "7" as text and the copy must hold the number 7; the two are unequal in
        // JSON, so a missing conversion shows up.
        QTest::newRow("branch id and map") << R"({"branch_id":"7","branch":{"id":7,"name":"Kemang"}})"
                                           << R"({"id":1,"branch_id":7,"branch":{"id":7,"name":"Kemang"}})";
        QTest::newRow("id only") << R"({"branch_id":7})" << R"({"id":1,"branch_id":7})";
        // Branch 0 also keeps the branch map out, although that map has a usable id.
        QTest::newRow("branch 0 leaves the user") << R"({"branch_id":0,"branch":{"id":7}})" << R"({"id":1})";
    }
    void terminalCopy()
    {
        QFETCH(QString, shift);
        QFETCH(QString, copy);
        QCOMPARE(userWithShiftBranch(object(R"({"id":1})"), object(shift.toUtf8().constData())),
                 object(copy.toUtf8().constData()));
    }

    void kasbonCard_data()
    {
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty list: the user decides") << "[]" << R"({"permissions":["pos.kasbon"]})" << true;
        QTest::newRow("empty list, user without") << "[]" << R"({"permissions":["pos.sell"]})" << false;
        // A list that is not empty has the last word: the user's own pos.kasbon does not help.
        QTest::newRow("list decides over the user") << R"([{"permissions":["pos.sell"]}])"
                                                    << R"({"permissions":["pos.kasbon"]})" << false;
        QTest::newRow("list with kasbon") << R"([{"permissions":["sales.kasbon"]}])" << R"({})" << true;
    }
    void kasbonCard()
    {
        QFETCH(QString, assignments);
        QFETCH(QString, user);
        QFETCH(bool, shown);
        QCOMPARE(ownerShowsKasbon(json::parse(assignments.toUtf8()).toArray(), object(user.toUtf8().constData())), shown);
    }

    void summary_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<OwnerSummary>("summary");
        // Amounts keep their fraction in cents: 100000.5 becomes 10000050 and the text "49999.5"
        // becomes 4999950.
        QTest::newRow("numbers and texts")
            << R"({"sales_today":"150000","transactions_today":"3","avg_invoice_today":50000,
                   "cash_payments_today":100000.5,"digital_payments_today":"49999.5","kasbon_payments_today":0})"
            << OwnerSummary{Money::fromRupiah(150000), 3, Money::fromRupiah(50000), Money::fromCents(10000050),
                            Money::fromCents(4999950), Money()};
        // A count of "2.5" becomes 0 and is not cut down to 2. The fields left out are 0 too.
        QTest::newRow("unreadable are 0") << R"({"sales_today":"abc","transactions_today":"2.5"})" << OwnerSummary{};
        QTest::newRow("empty") << "{}" << OwnerSummary{};
    }
    void summary()
    {
        QFETCH(QString, data);
        QFETCH(OwnerSummary, summary);
        QCOMPARE(readOwnerSummary(object(data.toUtf8().constData())), summary);
    }

    void permissionName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("open session") << "pos.open_session" << "Buka Shift Kasir";
        QTest::newRow("void") << "pos.void" << "Batalkan Transaksi (Void)";
        QTest::newRow("stock") << "inventory.adjust" << "Penyesuaian Stok Darurat";
        // A code without a name is returned as it is, so the row still shows which right is meant.
        QTest::newRow("unknown shows itself") << "pos.teleport" << "pos.teleport";
        QTest::newRow("empty") << "" << "";
    }
    void permissionName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(getPermissionName(code), name);
    }

    void pinRows_data()
    {
        // Six bullets, also for rows that carry no pin_code, so the mask does not tell whether a
        // PIN was sent.
        const QString masked(6, QChar(0x2022));
        QTest::addColumn<QString>("row");
        QTest::addColumn<PinRow>("shown");
        // The status is compared without regard to case and stored in lower case.
        QTest::newRow("ACTIVE is active")
            << R"({"id":5,"pin_code":"AB12CD","permission_code":"pos.void","status":"ACTIVE","expires_at":"2024-03-05 10:00:00","creator_name":"Budi"})"
            << PinRow{5, "active", "AB12CD", "Aktif", "Batalkan Transaksi (Void)", "Dibuat oleh: Budi",
                      "Berlaku s/d: 2024-03-05 10:00:00"};
        // A missing status is treated as expired, which hides the PIN and leaves the detail line
        // empty. The text id "6" is read as 6.
        QTest::newRow("no status: expired, masked")
            << R"({"id":"6","pin_code":"AB12CD","permission_code":"pos.refund"})"
            << PinRow{6, "expired", masked, "Kadaluwarsa", "Proses Refund POS", "Dibuat oleh: -", ""};
        // An active row without a PIN shows six hyphens, not the mask, and a missing expiry shows
        // "-".
        QTest::newRow("active without pin or expiry")
            << R"({"id":7,"status":"active"})"
            << PinRow{7, "active", "------", "Aktif", "", "Dibuat oleh: -", "Berlaku s/d: -"};
        // Without a name the detail line stays empty; no "-" is put in, unlike the creator line.
        QTest::newRow("used without name")
            << R"({"id":8,"status":"used","pin_code":"ZZ99ZZ","permission_code":"pos.open_session"})"
            << PinRow{8, "used", masked, "Terpakai", "Buka Shift Kasir", "Dibuat oleh: -", ""};
        QTest::newRow("used with name")
            << R"({"id":9,"status":"used","used_by_name":"Sari Wulandari"})"
            << PinRow{9, "used", masked, "Terpakai", "", "Dibuat oleh: -", "Digunakan oleh: Sari Wulandari"};
        // "revoked" is folded into "expired" with the same label, and an id that cannot be read
        // becomes 0.
        QTest::newRow("unknown code, revoked, unreadable id")
            << R"({"id":"x","status":"revoked","permission_code":"pos.teleport"})"
            << PinRow{0, "expired", masked, "Kadaluwarsa", "pos.teleport", "Dibuat oleh: -", ""};
    }
    void pinRows()
    {
        QFETCH(QString, row);
        QFETCH(PinRow, shown);
        const PinRow got = readPinRow(object(row.toUtf8().constData()));
        // Compared field by field, so a failure names the field that differs.
        QCOMPARE(got.id, shown.id);
        QCOMPARE(got.status, shown.status);
        QCOMPARE(got.pinText, shown.pinText);
        QCOMPARE(got.statusLabel, shown.statusLabel);
        QCOMPARE(got.permissionName, shown.permissionName);
        QCOMPARE(got.creatorLine, shown.creatorLine);
        QCOMPARE(got.detailLine, shown.detailLine);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the class has no meta-object code and does not link.
VELKO_TEST_MAIN(TestOwnerPosRules)
#include "tst_ownerposrules.moc"
