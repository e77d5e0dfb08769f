/*
 * Runs fixed inputs through the rules that turn loosely typed server JSON and plain values into
 * branch ids, money, stock rows and Indonesian screen texts. Test methods with a matching _data
 * method run once per row and fetch the row's columns by name; stockItemParse alone holds its own
 * input. Nothing is shared between the tests, so rows can be added or reordered freely. The
 * expected texts are literal, so a wording change in the rules has to be repeated here.
 */
#include "HubRules.h"
#include "Json.h"
#include "StockItem.h"
#include "TestMain.h"

namespace {
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}
} // namespace

// The hub's and the stock list's rules over server data.
class TestHubRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its data method by the _data suffix; renaming only one of them
    // leaves the test without its columns, and QFETCH then aborts it.
    void branchRule_data();
    void branchRule();
    void summary_data();
    void summary();
    void stockItemParse();
    void stockStatus_data();
    void stockStatus();
    void stockNumber_data();
    void stockNumber();
    void stockType_data();
    void stockType();
    void stockMatch_data();
    void stockMatch();
    void strayTexts_data();
    void strayTexts();
};

// Each listed write says who takes it up, and its "Lepaskan" confirmation says it goes for good
// and where it will no longer come back: the two agree row by row.
void TestHubRules::strayTexts_data()
{
    // The kind travels as a plain int, so StrayKind needs no registration as a meta type;
    // strayTexts casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("notBackIn"); // where the confirmation says it no longer comes back
    // The test passes shift 41 and a reference for each kind, yet this text and the next show
    // neither: an entry that can't be read has no shift or reference to name.
    QTest::newRow("unreadable") << int(StrayKind::Unreadable)
                                << "Isinya tidak dapat dibaca dari perangkat ini, jadi tidak diperiksa lagi di halaman kasir."
                                << "";
    QTest::newRow("store refused") << int(StrayKind::StoreRefused)
                                   << "Penyimpanan perangkat menolak membacanya, jadi tidak diperiksa lagi di halaman kasir."
                                   << "";
    QTest::newRow("owner unknown") << int(StrayKind::Orphan)
                                   << "Pemiliknya tidak terbaca, jadi tidak diperiksa lagi di halaman kasir. Ref. 398782da"
                                   << "";
    // The only kind whose detail shows the shift number, taken from the 41 that strayTexts passes
    // in.
    QTest::newRow("shift closed") << int(StrayKind::ShiftClosed)
                                  << "Shift #41 sudah tidak aktif, jadi tidak diperiksa lagi di halaman kasir. Ref. 398782da"
                                  << "";
    QTest::newRow("kasbon") << int(StrayKind::Kasbon) << "Diperiksa di halaman Kas Bon. Ref. 398782da"
                            << "Catatan ini juga tidak akan muncul lagi di halaman Kas Bon.";
    // The detail may say "Disisihkan" here; strayTexts bars that word only from the confirmation
    // question, where it would read as keeping the write.
    QTest::newRow("set aside, due") << int(StrayKind::AsideDue)
                                    << "Disisihkan di kasir; saatnya diperiksa lagi di halaman kasir. Ref. 398782da"
                                    << "Transaksi ini juga tidak akan muncul lagi di halaman kasir.";
}

void TestHubRules::strayTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QFETCH(QString, notBackIn);
    const auto k = static_cast<StrayKind>(kind);
    QCOMPARE(strayDetail(k, 41, QStringLiteral("Ref. 398782da")), detail);
    // The question is built from the kind alone, so it can't repeat the shift or the reference.
    // Its fixed parts are checked for each kind, and the part about not coming back depends on the
    // row.
    const QString question = strayLetGoQuestion(k);
    QVERIFY(question.contains(QStringLiteral("dihapus dari perangkat ini untuk selamanya")));
    QVERIFY(question.endsWith(QStringLiteral("Tetap lepaskan?")));
    // Never the terminal's word for keeping a write to look at later.
    QVERIFY(!question.contains(QStringLiteral("isisihkan"), Qt::CaseInsensitive));
    // An empty notBackIn is a check too: the phrase must be absent altogether, so a kind that is
    // already out of its page's checks doesn't promise a change there. Otherwise the full
    // sentence, with the right page name, has to appear.
    if (notBackIn.isEmpty())
        QVERIFY(!question.contains(QStringLiteral("tidak akan muncul lagi")));
    else
        QVERIFY(question.contains(notBackIn));
}

void TestHubRules::branchRule_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("user");
    // Values must be streamed with exactly the column's type, hence the qint64(...) around each
    // number; a bare 7 would be an int and stop the run.
    QTest::addColumn<qint64>("branch"); // -1: none
    // "pusat" is no number, so the first assignment is passed over although it has a POS
    // permission. "POS.Sell" matches despite its capitals, and 7 beats the user's own 3.
    QTest::newRow("non-numeric first, capitals second")
        << R"([{"branch_id":"pusat","permissions":["pos.sell"]},{"branch_id":7,"permissions":["POS.Sell"]}])"
        << R"({"branch_id":3})" << qint64(7);
    // A kasbon permission counts as a POS one, and the id may be text: "5" gives 5 and the later 7
    // is not reached.
    QTest::newRow("first pos assignment wins")
        << R"([{"branch_id":"5","permissions":["pos.kasbon"]},{"branch_id":7,"permissions":["pos.sell"]}])"
        << R"({})" << qint64(5);
    QTest::newRow("no pos permission: the user's text 3")
        << R"([{"branch_id":9,"permissions":["attendance.clock"]}])" << R"({"branch_id":"3"})" << qint64(3);
    // The right word in the wrong shape doesn't count: permissions given as one string are not
    // searched, so 9 is dropped for the user's 3.
    QTest::newRow("permissions not a list")
        << R"([{"branch_id":9,"permissions":"pos.sell"}])" << R"({"branch_id":3})" << qint64(3);
    QTest::newRow("null branch passed over")
        << R"([{"branch_id":null,"permissions":["pos.sell"]}])" << R"({"branch_id":3})" << qint64(3);
    QTest::newRow("plain text assignment") << R"(["pos.sell"])" << R"({"branch_id":4})" << qint64(4);
    QTest::newRow("whole real id") << R"([{"branch_id":8.0,"permissions":["pos.sell"]}])" << R"({})" << qint64(8);
    // A POS permission without a branch id yields nothing, and the user's null id is not read as
    // branch 0.
    QTest::newRow("neither") << R"([{"permissions":["pos.sell"]}])" << R"({"branch_id":null})" << qint64(-1);
    QTest::newRow("user id not a number") << R"([])" << R"({"branch_id":"x"})" << qint64(-1);
}

void TestHubRules::branchRule()
{
    QFETCH(QString, assignments);
    QFETCH(QString, user);
    QFETCH(qint64, branch);
    const auto got = hubBranchId(json::parse(assignments.toUtf8()).toArray(), json::parse(user.toUtf8()).toObject());
    // A missing result becomes -1 so that one column can hold both outcomes; no row may therefore
    // expect a real branch -1.
    QCOMPARE(got.value_or(-1), branch);
}

void TestHubRules::summary_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<qint64>("salesCents");
    QTest::addColumn<qint64>("orders");
    QTest::addColumn<qint64>("cashCents");
    // Amounts are expected in hundredths: "250000.50" becomes 25000050 and the number 100000
    // becomes 10000000. Text and numbers are both accepted, while orders stay a plain count.
    QTest::newRow("all given")
        << R"({"total_sales":"250000.50","total_orders":12,"total_cash_in":100000,"total_qris_in":150000})"
        << qint64(25000050) << qint64(12) << qint64(10000000);
    QTest::newRow("revenue when sales missing") << R"({"total_revenue":150000})" << qint64(15000000) << qint64(0)
                                                << qint64(0);
    // A null total_sales counts as missing, so revenue steps in. The next row has both, and 1000
    // wins as 100000 cents instead of being added to revenue.
    QTest::newRow("revenue when sales null") << R"({"total_sales":null,"total_revenue":"150000"})"
                                             << qint64(15000000) << qint64(0) << qint64(0);
    QTest::newRow("sales wins over revenue") << R"({"total_sales":1000,"total_revenue":150000})" << qint64(100000)
                                             << qint64(0) << qint64(0);
    QTest::newRow("orders text") << R"({"total_orders":"7"})" << qint64(0) << qint64(7) << qint64(0);
    // Text that is not a whole number gives 0 orders; it is neither cut to 7 nor rounded to 8.
    QTest::newRow("orders not an integer") << R"({"total_orders":"7.5"})" << qint64(0) << qint64(0) << qint64(0);
    // Qt's own text conversion reads "nan" as a floating-point value, so this row makes sure it
    // ends as zero money like "abc".
    QTest::newRow("unreadable amounts") << R"({"total_sales":"abc","total_cash_in":"nan"})" << qint64(0) << qint64(0)
                                        << qint64(0);
}

void TestHubRules::summary()
{
    QFETCH(QString, data);
    QFETCH(qint64, salesCents);
    QFETCH(qint64, orders);
    QFETCH(qint64, cashCents);
    const TodaySummary s = readTodaySummary(json::parse(data.toUtf8()).toObject());
    QCOMPARE(s.sales.cents(), salesCents);
    QCOMPARE(s.orders, orders);
    QCOMPARE(s.cashIn.cents(), cashCents);
}

void TestHubRules::stockItemParse()
{
    // The three entries go from full to useless: a number as sku and quantities as text, then a
    // null sku with nothing else, then a bare string. The second warehouse lacks its name.
    const QList<StockItem> items = parseStockItems(json::parse(R"([
        {"item_name":"Kopi","item_sku":1234,"item_type":"raw_material","total_qty":"12.5","unit_name":"kg",
         "warehouse_stocks":[{"warehouse_name":"Gudang A","qty":"10"},{"qty":2.5}]},
        {"item_sku":null},
        "not an object"
    ])").toArray());
    // Even the bare string yields an item, so rows are kept, not filtered. QCOMPARE leaves the
    // method on failure, which keeps the indexing below within the list.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].name, QStringLiteral("Kopi"));
    QCOMPARE(items[0].sku, QStringLiteral("1234"));
    QCOMPARE(items[0].totalQty, 12.5);
    QCOMPARE(items[0].unit, QStringLiteral("kg"));
    QCOMPARE(items[0].warehouses.size(), 2);
    QCOMPARE(items[0].warehouses[0].name, QStringLiteral("Gudang A"));
    QCOMPARE(items[0].warehouses[0].qty, 10.0);
    QCOMPARE(items[0].warehouses[1].name, QStringLiteral("-"));
    QCOMPARE(items[1].name, QStringLiteral("-"));
    // A missing sku stays empty while a missing name becomes "-"; stockMatch relies on this
    // difference.
    QCOMPARE(items[1].sku, QString());
    QCOMPARE(items[1].totalQty, 0.0);
    QVERIFY(items[1].warehouses.isEmpty());
    QCOMPARE(items[2].name, QStringLiteral("-"));
}

void TestHubRules::stockStatus_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("status");
    // Zero and below is "Habis", above zero up to and including 10 is "Minim", and anything more
    // is "Aman". The 10.01 row fails if the quantity is rounded before it is compared.
    QTest::newRow("negative") << -3.0 << "Habis";
    QTest::newRow("zero") << 0.0 << "Habis";
    QTest::newRow("a little") << 0.01 << "Minim";
    QTest::newRow("ten") << 10.0 << "Minim";
    QTest::newRow("ten and a bit") << 10.01 << "Aman";
    QTest::newRow("ten and a half") << 10.5 << "Aman";
}

void TestHubRules::stockStatus()
{
    QFETCH(double, qty);
    QFETCH(QString, status);
    QCOMPARE(stockStatusText(stockStatusOf(qty)), status);
}

void TestHubRules::stockNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("negative whole") << -3.0 << "-3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("ten") << 10.0 << "10";
    // A fraction brings exactly two decimals, so 10.5 gains a zero and a third is cut to 0.33,
    // while whole values show none.
    QTest::newRow("half") << 10.5 << "10.50";
    QTest::newRow("third") << 1.0 / 3 << "0.33";
    // Also guards against Qt's default number format, which would write this value with an
    // exponent.
    QTest::newRow("no grouping") << 1234567.0 << "1234567";
}

void TestHubRules::stockNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatStockNumber(value), text);
}

void TestHubRules::stockType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("product") << "product" << "Produk";
    QTest::newRow("raw") << "raw_material" << "Bahan Baku";
    QTest::newRow("finished") << "finished_goods" << "Barang Jadi";
    QTest::newRow("asset") << "asset" << "Aset";
    // Unlike permissions and searches, the type is compared exactly, so "Product" falls to the
    // catch-all label.
    QTest::newRow("case matters") << "Product" << "Lainnya";
    QTest::newRow("missing") << "" << "Lainnya";
}

void TestHubRules::stockType()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QCOMPARE(stockItemTypeLabel(type), label);
}

void TestHubRules::stockMatch_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    QTest::newRow("name, any case") << R"({"item_name":"Biji Kopi Arabika"})" << "kopi" << true;
    QTest::newRow("sku") << R"({"item_name":"Air","item_sku":"8991002101234"})" << "89910" << true;
    // The lower-case query is found inside "BK-ARB", so case is ignored for the sku as it is for
    // the name.
    QTest::newRow("sku in capitals") << R"({"item_name":"Air","item_sku":"BK-ARB"})" << "bk-a" << true;
    QTest::newRow("neither") << R"({"item_name":"Air","item_sku":"X1"})" << "kopi" << false;
    QTest::newRow("no sku: name only") << R"({"item_name":"Mesin"})" << "-" << false;
    QTest::newRow("missing name is not its dash") << R"({"item_sku":"A"})" << "-" << false;
}

void TestHubRules::stockMatch()
{
    QFETCH(QString, item);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    QCOMPARE(StockItem::fromJson(json::parse(item.toUtf8())).matches(query), matches);
}

// A Q_OBJECT class declared in a .cpp needs its generated moc code included at the end of the same
// file, or the program won't link.
VELKO_TEST_MAIN(TestHubRules)
#include "tst_hubrules.moc"
