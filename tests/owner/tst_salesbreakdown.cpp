// The employee and product sales breakdowns' pure rules: value readings, source acceptance,
// the parsers and on-device aggregations, filter, sort, figures, presets, URLs and the printed
// summaries.
#include "Format.h"
#include "Json.h"
#include "SalesBreakdown.h"
#include "TestMain.h"

using namespace breakdown;
using V = SourceOutcome::Verdict;

// QTest::addColumn() and QFETCH carry values through Qt's meta-type system, and
// sourceAcceptance_data() has a column of each of these enum types. The macro has to stand at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(breakdown::Source)
Q_DECLARE_METATYPE(breakdown::SourceOutcome::Verdict)

namespace {

// The literal has to be a JSON array at its top. The parsers under test take a QJsonArray, so most
// tests feed them through here and skip the envelope handling that readSource() adds.
QJsonArray array(const char *text)
{
    return json::parse(QByteArray(text)).toArray();
}

// Marks the result as answered, so in the acceptance table the HTTP status and the body alone
// decide the verdict.
ApiResult answer(int status, const QByteArray &raw)
{
    ApiResult r;
    r.kind = ApiResult::Kind::Answered;
    r.status = status;
    r.raw = raw;
    return r;
}

// The data is spliced in as raw JSON, not quoted, so it must already be valid JSON text: "[]" ends
// as "data":[]. The status is fixed to true; table rows that need a refusal write their whole body
// out.
QByteArray envelope(const QByteArray &data)
{
    return "{\"status\":true,\"message\":\"OK\",\"data\":" + data + "}";
}

// Repeats one row n times, with n = 0 giving "[]". The copies are identical on purpose of
// counting: 25 equal employees must come back as 25 rows, which also shows that list sources do
// not merge rows by name.
QByteArray listOf(int n, const char *row)
{
    QByteArray out = "[";
    // The comma goes before each row but the first. Wrapping the row in a QByteArray is needed
    // because two plain char pointers cannot be added.
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + QByteArray(row);
    return out + "]";
}

// Builds a row by hand for the view tests. The average is derived from revenue and receipts
// instead of being passed in, so the figures agree: 5000 over 2 receipts gives 2500. The name is
// left unranked, so sorting by name has to work without rankNames().
EmployeeReportRow employee(const QString &name, qint64 revenueRupiah, qint64 tx, const QString &role = QStringLiteral("Pegawai"))
{
    EmployeeReportRow r;
    r.employeeName = name;
    r.role = role;
    r.totalRevenue = Money::fromRupiah(revenueRupiah);
    r.totalTransactions = tx;
    r.averageTransaction = averageOf(r.totalRevenue, tx);
    // Both halves are lower case, so a search in any case can match name or role. The control
    // character between them keeps a search from matching across the end of the name and the start
    // of the role.
    r.searchKey = name.toLower() + QChar(0x1) + role.toLower();
    return r;
}

// Keeps the row order, so comparing the result checks the sorting as well as which rows are
// present.
QStringList names(const QList<EmployeeReportRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r.employeeName);
    return out;
}

QStringList names(const QList<ProductReportRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r.productName);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named X_data() is not a test
// itself: it fills the table for X(), which then runs once per table row, so the two names must
// stay in step.
class TestSalesBreakdown : public QObject
{
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void sourceAcceptance_data();
    void sourceAcceptance();
    void dedicatedReport();
    void apiSalesRows();
    void employeeFallback();
    void productRows();
    void productFallback();
    void employeeView_data();
    void employeeView();
    void exactMoneyTies();
    void nameOrderAcrossPages();
    void productView();
    void presets_data();
    void presets();
    void urls_data();
    void urls();
    void thermalTexts();
    void serviceNames_data();
    void serviceNames();
};

void TestSalesBreakdown::readings_data()
{
    // The column names and types must match the QFETCH lines in readings(). A reading of -1 can
    // stand for none because no row here expects a negative number.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("whole");   // -1: none
    QTest::addColumn<qint64>("milli");   // -1: none
    QTest::newRow("int") << QByteArray("5") << "5" << qint64(5) << qint64(5000);
    // Quantities are held in thousandths, so 2.5 becomes 2500 while the whole-number reading gives
    // nothing.
    QTest::newRow("decimal") << QByteArray("2.5") << "2.5" << qint64(-1) << qint64(2500);
    QTest::newRow("text int") << QByteArray("\"7\"") << "7" << qint64(7) << qint64(7000);
    // Text is judged by how it is written: "3.0" is no whole number although its value is one, yet
    // as a quantity it is 3000. The receipt count in dedicatedReport() and the item quantity in
    // apiSalesRows() depend on this difference.
    QTest::newRow("text 3.0") << QByteArray("\"3.0\"") << "3.0" << qint64(-1) << qint64(3000);
    QTest::newRow("text 2.00") << QByteArray("\"2.00\"") << "2.00" << qint64(-1) << qint64(2000);
    QTest::newRow("words") << QByteArray("\"dua\"") << "dua" << qint64(-1) << qint64(-1);
    QTest::newRow("null") << QByteArray("null") << "" << qint64(-1) << qint64(-1);
    QTest::newRow("bool") << QByteArray("true") << "true" << qint64(-1) << qint64(-1);
}

void TestSalesBreakdown::readings()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QFETCH(qint64, whole);
    QFETCH(qint64, milli);
    // A bare value such as null or 5 is wrapped in an array and taken out again, so the parser
    // gets a document with an array at its top.
    const QJsonValue v = json::parse("[" + value + "]").toArray().at(0);
    QCOMPARE(jsonText(v), text);
    QCOMPARE(wholeOf(v).value_or(-1), whole);
    QCOMPARE(quantityOf(v).value_or(-1), milli);
}

void TestSalesBreakdown::sourceAcceptance_data()
{
    // The same body can earn different verdicts from different sources: an empty list is Accepted
    // from DedicatedReport and EmployeeNextPage but is a Pass from EmployeeList. Each row
    // therefore names its source, and a rule changed for one source should be checked against the
    // others.
    QTest::addColumn<Source>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<V>("verdict");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<QString>("message");
    const char *emp = R"({"employee_name":"Sari","total_revenue":1000,"total_transactions":1})";
    const char *prod = R"({"item_name":"Kopi","total_qty":2,"total_revenue":30000})";
    QTest::newRow("recap empty: shown empty, no other source")
        << Source::DedicatedReport << 200 << envelope(R"({"employee_recap":[]})") << V::Accepted << 0 << false << "";
    // A recap that is present but null counts as an empty report, while an object that lacks the
    // key, as in the next row, is a Pass. Presence of the key decides, not its content alone.
    QTest::newRow("recap null reads as empty")
        << Source::DedicatedReport << 200 << envelope(R"({"employee_recap":null,"transaction_details":null})") << V::Accepted << 0 << false << "";
    QTest::newRow("object without recap passes")
        << Source::DedicatedReport << 200 << envelope(R"({"employees":[]})") << V::Pass << 0 << false << "";
    QTest::newRow("recap not a list passes")
        << Source::DedicatedReport << 200 << envelope(R"({"employee_recap":{}})") << V::Pass << 0 << false << "";
    // 25 rows equal the limit=25 in the list URLs, so a full page is taken as a sign that another
    // may follow. The lists of 2 and 3 rows further down end with hasMore false.
    QTest::newRow("dedicated list of 25 has more")
        << Source::DedicatedReport << 200 << envelope(listOf(25, emp)) << V::Accepted << 25 << true << "";
    QTest::newRow("dedicated empty list accepted")
        << Source::DedicatedReport << 200 << envelope("[]") << V::Accepted << 0 << false << "";
    // A false status in the body gives a Pass here even with HTTP 200. The order sources answer
    // the same situation with Refused, because there the user gets a message.
    QTest::newRow("dedicated status false")
        << Source::DedicatedReport << 200 << QByteArray(R"({"status":false,"data":[]})") << V::Pass << 0 << false << "";
    // The HTTP status counts as well: this body is a well-formed success envelope and still gives
    // a Pass.
    QTest::newRow("dedicated 500") << Source::DedicatedReport << 500 << envelope("[]") << V::Pass << 0 << false << "";
    QTest::newRow("dedicated data null") << Source::DedicatedReport << 200 << envelope("null") << V::Pass << 0 << false << "";
    QTest::newRow("dedicated html") << Source::DedicatedReport << 500 << QByteArray("<html/>") << V::Pass << 0 << false << "";
    // Unlike the dedicated report, an empty employee list does not settle the matter.
    QTest::newRow("list empty passes") << Source::EmployeeList << 200 << envelope("[]") << V::Pass << 0 << false << "";
    // The rows may sit under a key inside data instead of being data itself; the product rows
    // further down do the same with "products" and "items".
    QTest::newRow("list under sales")
        << Source::EmployeeList << 200 << envelope("{\"sales\":" + listOf(2, emp) + "}") << V::Accepted << 2 << false << "";
    QTest::newRow("list not a list passes")
        << Source::EmployeeList << 200 << envelope(R"({"employees":"x"})") << V::Pass << 0 << false << "";
    QTest::newRow("fallback orders")
        << Source::EmployeeOrders << 200 << envelope(R"({"orders":[{"cashier_name":"Sari","total":5000}]})") << V::Accepted << 1 << false << "";
    // An object without orders means no sales, so it is Accepted with no rows. A present but
    // malformed "orders" is treated differently, as Failed.
    QTest::newRow("fallback no orders key")
        << Source::EmployeeOrders << 200 << envelope("{}") << V::Accepted << 0 << false << "";
    // A JSON envelope is still read on a 403, so its own message reaches the user.
    QTest::newRow("fallback refused with message")
        << Source::EmployeeOrders << 403 << QByteArray(R"({"status":false,"message":"Akses ditolak."})") << V::Refused << 0 << false
        << "Akses ditolak.";
    // With no message in the envelope a fixed text takes its place, even though the HTTP status is
    // 200.
    QTest::newRow("fallback refused without message")
        << Source::ProductOrders << 200 << QByteArray(R"({"status":false})") << V::Refused << 0 << false
        << "Gagal mengambil data transaksi.";
    // A body that is no JSON gives Failed, not Refused, with the general loading error. The
    // malformed order lists below share that verdict and text.
    QTest::newRow("fallback html 500")
        << Source::EmployeeOrders << 500 << QByteArray("<html>") << V::Failed << 0 << false
        << "Kesalahan jaringan saat memuat data laporan.";
    QTest::newRow("fallback orders not a list")
        << Source::EmployeeOrders << 200 << envelope(R"({"orders":5})") << V::Failed << 0 << false
        << "Kesalahan jaringan saat memuat data laporan.";
    // One bad order rejects the whole answer. This is stricter than the report parsers, which drop
    // a list element that is not an object and keep the rest.
    QTest::newRow("fallback order not an object")
        << Source::EmployeeOrders << 200 << envelope(R"({"orders":[1]})") << V::Failed << 0 << false
        << "Kesalahan jaringan saat memuat data laporan.";
    // The strictness reaches down into the order lines: a string among the items also fails the
    // whole reading.
    QTest::newRow("product fallback line not an object")
        << Source::ProductOrders << 200 << envelope(R"({"orders":[{"items":["x"]}]})") << V::Failed << 0 << false
        << "Kesalahan jaringan saat memuat data laporan.";
    QTest::newRow("dashboard products empty passes")
        << Source::DashboardProducts << 200 << envelope(R"({"products":[]})") << V::Pass << 0 << false << "";
    QTest::newRow("dashboard products 25")
        << Source::DashboardProducts << 200 << envelope("{\"products\":" + listOf(25, prod) + "}") << V::Accepted << 25 << true << "";
    QTest::newRow("sales by product under items")
        << Source::SalesByProduct << 200 << envelope("{\"items\":" + listOf(3, prod) + "}") << V::Accepted << 3 << false << "";
    QTest::newRow("next page empty ends the report")
        << Source::EmployeeNextPage << 200 << envelope("[]") << V::Accepted << 0 << false << "";
    // For a further page an empty recap simply ends the report; no rows and hasMore false stop the
    // paging.
    QTest::newRow("next page recap only ends the report")
        << Source::EmployeeNextPage << 200 << envelope(R"({"employee_recap":[]})") << V::Accepted << 0 << false << "";
    QTest::newRow("next page refused changes nothing")
        << Source::ProductNextPage << 500 << envelope("[]") << V::Pass << 0 << false << "";
}

void TestSalesBreakdown::sourceAcceptance()
{
    QFETCH(Source, source);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(V, verdict);
    QFETCH(int, rows);
    QFETCH(bool, hasMore);
    QFETCH(QString, message);
    const SourceOutcome out = readSource(source, answer(status, body));
    QCOMPARE(out.verdict, verdict);
    // The table gives one row count per case, so the employee and product lists are added
    // together, whichever of them the source fills.
    QCOMPARE(int(out.employees.size() + out.products.size()), rows);
    QCOMPARE(out.hasMore, hasMore);
    // The other verdicts leave the message unchecked, so the empty strings in their table rows are
    // fillers, not expectations.
    if (verdict == V::Refused || verdict == V::Failed)
        QCOMPARE(out.message, message);
    // The largest body in the table holds 25 rows, and none of these readings may be marked
    // partial.
    QVERIFY(!out.partial);
}

void TestSalesBreakdown::dedicatedReport()
{
    // Each recap object becomes one row, in the order given, and the bare string is dropped: four
    // elements give three rows. Id, name and missing fields vary so that each row finds its
    // details in a different way.
    const QJsonArray recap = array(R"([
        {"employee_id":7,"employee_name":"Sari","total_revenue":100000,"total_items":4},
        {"employee_id":null,"employee_name":"Andi","total_revenue":"5000","total_items":"3.0"},
        {"employee_name":"Budi"},
        "not an object"])");
    // Details are grouped by id first, then by name, then under no key at all. The line with id 99
    // matches no recap row and must not turn up under anyone, which the product counts below
    // confirm.
    const QJsonArray details = array(R"([
        {"employee_id":"7","item_name":"Kopi","qty":2,"total_price":30000},
        {"employee_id":7,"item_name":"Teh","total_price":"45000"},
        {"employee_id":7,"item_name":"Kopi","qty":1,"total_price":15000},
        {"employee_name":"Budi","item_name":"Roti","qty":1,"total_price":8000},
        {"item_name":"Air","qty":1,"total_price":3000},
        {"employee_id":99,"item_name":"Lost","qty":1,"total_price":1}])");
    const QList<EmployeeReportRow> rows = parseDedicatedEmployeeSales(recap, details);
    QCOMPARE(names(rows), (QStringList{"Sari", "Andi", "Budi"}));
    const EmployeeReportRow &sari = rows.at(0);
    QCOMPARE(sari.role, QStringLiteral("Pegawai / Sales"));
    QCOMPARE(sari.totalTransactions, 4);
    // In the recap total_items serves as the receipt count, so the average is 100000 / 4 = 25000.
    QCOMPARE(sari.averageTransaction, Money::fromRupiah(25000));
    // 7 and "7" are one employee: Kopi 3 for 45000 and Teh 1 for 45000, highest revenue first.
    QCOMPARE(sari.products.size(), 2);
    // Kopi sums to 30000 + 15000 = 45000 and ties with Teh, so the product seen first stays first.
    // Its quantity is 2 + 1 = 3, or 3000 in thousandths.
    QCOMPARE(sari.products.at(0).name, QStringLiteral("Kopi"));
    QCOMPARE(sari.products.at(0).qtyMilli, 3000);
    QCOMPARE(sari.products.at(1).qtyMilli, 1000); // no qty reads as 1
    // A receipt count of "3.0" reads as none; a null id takes the details without one.
    QCOMPARE(rows.at(1).totalTransactions, 0);
    // Without receipts the average is zero Money, so the 5000 in revenue is never divided by zero.
    QCOMPARE(rows.at(1).averageTransaction, Money());
    QCOMPARE(rows.at(1).products.size(), 1);
    QCOMPARE(rows.at(1).products.at(0).name, QStringLiteral("Air"));
    // Without an id the name finds the details grouped under it.
    QCOMPARE(rows.at(2).products.size(), 1);
    QCOMPARE(rows.at(2).employeeName, QStringLiteral("Budi"));
}

void TestSalesBreakdown::apiSalesRows()
{
    // The fields arrive under other names than in the recap, such as sales_name, position and
    // total_sales. The number 7 is no object and is skipped, whereas the object with a null name
    // stays and gets default texts.
    const QList<EmployeeReportRow> rows = parseApiSales(array(R"([
        {"sales_name":"Rina","position":"Kasir","total_sales":"12000.5","transaction_count":3,
         "items":[{"product_name":"Kopi","quantity":"2.00","total_sales":9000},{"revenue":3000},5]},
        {"name":null},
        7])"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).employeeName, QStringLiteral("Rina"));
    QCOMPARE(rows.at(0).role, QStringLiteral("Kasir"));
    // Money is held in cents: "12000.5" is 1200050. Divided by 3 receipts that is 400016.67, which
    // rounds to the 400017 expected next.
    QCOMPARE(rows.at(0).totalRevenue, Money::fromCents(1200050));
    QCOMPARE(rows.at(0).averageTransaction, Money::fromCents(400017));
    // Of the three items the bare 5 is dropped, while the one with nothing but a revenue is kept
    // under a default name.
    QCOMPARE(rows.at(0).products.size(), 2);
    QCOMPARE(rows.at(0).products.at(0).qtyMilli, 1000); // "2.00" is no whole number: 1
    QCOMPARE(rows.at(0).products.at(1).name, QStringLiteral("Produk / Jasa"));
    QCOMPARE(rows.at(1).employeeName, QStringLiteral("Kasir / Sales"));
    QCOMPARE(rows.at(1).role, QStringLiteral("Pegawai"));
}

void TestSalesBreakdown::employeeFallback()
{
    // Orders are grouped by the seller's name, which may come as cashier_name, employee_name or
    // user_name. Order lines may sit under "items" or "details". The third order has no name and
    // falls to the default "Kasir Umum".
    const auto rows = aggregateEmployeeOrders(array(R"([
        {"cashier_name":"Sari","role":"kasir","total":10000,"items":[{"product_name":"Beras","qty":2.5,"price":1000}]},
        {"employee_name":"Sari","total":"15000","details":[{"name":"Beras","qty":"2.00","price":1000},{"item_name":"Cukur","price":20000}]},
        {"grand_total":7000},
        {"user_name":"Sari","role":"owner","total":null,"grand_total":1}])"));
    // The aggregation can come back without a result, so this check must precede the dereferences
    // below; QVERIFY leaves the test when it fails.
    QVERIFY(rows);
    QCOMPARE(names(*rows), (QStringList{"Sari", "Kasir Umum"}));
    const EmployeeReportRow &sari = rows->at(0);
    QCOMPARE(sari.role, QStringLiteral("kasir")); // the first order's role stays
    // 10000 + 15000 + 1: a null total is passed over and grand_total is used in its place.
    QCOMPARE(sari.totalRevenue, Money::fromRupiah(25001));
    QCOMPARE(sari.totalTransactions, 3);
    QCOMPARE(sari.products.size(), 2);
    // Cukur has no qty and counts as one piece for 20000, ahead of Beras with 4500.
    QCOMPARE(sari.products.at(0).name, QStringLiteral("Cukur")); // highest revenue first
    // 2.5 kg and "2.00" add 4.5 and 4.5 × 1000.
    QCOMPARE(sari.products.at(1).qtyMilli, 4500);
    QCOMPARE(sari.products.at(1).revenue, Money::fromRupiah(4500));
    QCOMPARE(wholeQuantity(sari.products.at(1).qtyMilli), 5); // shown rounded half away from zero
    QCOMPARE(rows->at(1).role, QStringLiteral("Pegawai Kasir"));
    QCOMPARE(rows->at(1).averageTransaction, Money::fromRupiah(7000));

    // The average comes from the finished sums, (10000 + 15000) / 2 = 12500, so it must be worked
    // out after the last order is added.
    const auto two = aggregateEmployeeOrders(array(R"([{"cashier_name":"A","total":10000},{"cashier_name":"A","total":15000}])"));
    QCOMPARE(two->at(0).averageTransaction, Money::fromRupiah(12500));
}

void TestSalesBreakdown::productRows()
{
    // Six objects cover the field names and the ways to find a price; the string at the end is
    // dropped.
    const QList<ProductReportRow> rows = parseApiProducts(array(R"([
        {"item_name":"A","total_qty":"12.5","total_revenue":50000},
        {"product_name":"B","qty":"2.5","price":"1000"},
        {"name":"C","price":3000},
        {"total_revenue":50000,"total_qty":4},
        {"total_revenue":50000,"total_qty":4,"price":"gratis"},
        {"total_revenue":50000,"total_qty":4,"avg_price":11000,"category":" Minuman ","product_code":"K-1"},
        "x"])"));
    QCOMPARE(rows.size(), 6);
    // Ready-made product rows round their quantity to whole pieces, half upwards: 12.5 becomes
    // 13000 thousandths and 2.5 becomes 3000. The aggregation from orders keeps fractions instead,
    // such as the 2500 in productFallback().
    QCOMPARE(rows.at(0).qtyMilli, 13000);
    QCOMPARE(rows.at(1).qtyMilli, 3000);
    QCOMPARE(rows.at(1).averagePrice, Money::fromRupiah(1000));
    // A missing quantity is 0 here, not 1 as for an order line. The average then rests on the
    // given price, with nothing to divide.
    QCOMPARE(rows.at(2).qtyMilli, 0);
    QCOMPARE(rows.at(2).averagePrice, Money::fromRupiah(3000));
    QCOMPARE(rows.at(3).productName, QStringLiteral("Produk Unnamed"));
    QCOMPARE(rows.at(3).category, QStringLiteral("Umum"));
    QCOMPARE(rows.at(3).sku, QStringLiteral("-"));
    QCOMPARE(rows.at(3).averagePrice, Money::fromRupiah(12500)); // revenue ÷ quantity without a price
    // A price that is no number counts as missing, so 50000 / 4 = 12500 is used again. The next
    // row shows that a readable avg_price wins over that division.
    QCOMPARE(rows.at(4).averagePrice, Money::fromRupiah(12500));
    QCOMPARE(rows.at(5).averagePrice, Money::fromRupiah(11000));
    QCOMPARE(rows.at(5).sku, QStringLiteral("K-1"));
}

void TestSalesBreakdown::productFallback()
{
    // A product is identified by name plus variant, and an empty variant equals a missing one.
    // "Hilang" stands under "details", which this aggregation does not read, so it must be absent
    // from the result, unlike in the employee aggregation.
    const auto rows = aggregateProductOrders(array(R"([
        {"items":[{"product_name":"Es Teh","variant_name":"Jumbo","qty":2,"price":10000,"category_name":"Minuman","sku":"ET-J"},
                  {"product_name":"Es Teh","qty":2,"price":5000},
                  {"product_name":"Es Teh","variant_name":"","qty":3,"price":5000,"category":"Lain"}]},
        {"details":[{"product_name":"Hilang"}]},
        {"items":[{"name":"Es Teh","variant_name":"Jumbo","qty":"0.5","price":10000,"category_name":"Lain"},
                  {"qty":1}]}])"));
    QVERIFY(rows);
    QCOMPARE(names(*rows), (QStringList{"Es Teh (Jumbo)", "Es Teh", "Produk"}));
    // Jumbo adds 2 and "0.5" to 2.5 pieces. Its revenue is 20000 + 5000 = 25000, and dividing that
    // by 2.5 gives the average of 10000.
    QCOMPARE(rows->at(0).qtyMilli, 2500);
    QCOMPARE(rows->at(0).totalRevenue, Money::fromRupiah(25000));
    QCOMPARE(rows->at(0).averagePrice, Money::fromRupiah(10000));
    QCOMPARE(rows->at(0).category, QStringLiteral("Minuman")); // the first line seen
    QCOMPARE(rows->at(0).sku, QStringLiteral("ET-J"));
    QCOMPARE(rows->at(1).qtyMilli, 5000);
    QCOMPARE(rows->at(1).totalRevenue, Money::fromRupiah(25000));
    QCOMPARE(rows->at(1).averagePrice, Money::fromRupiah(5000));
    // The first plain "Es Teh" line has no category, which sets the default; the "Lain" on a later
    // line does not replace it.
    QCOMPARE(rows->at(1).category, QStringLiteral("Umum"));
    // A line without a price brings no revenue, so its average is zero.
    QCOMPARE(rows->at(2).averagePrice, Money());
}

void TestSalesBreakdown::employeeView_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("sortBy");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("top");
    // Zeta and alpha both have 5000: sorting keeps the order they came in, but the top employee is
    // the later of the two.
    QTest::newRow("revenue") << "" << "revenue_desc" << QStringList{"Zeta", "alpha", "Beni", "Citra"} << "alpha (Rp 5.000)";
    QTest::newRow("receipts") << "" << "tx_desc" << QStringList{"Citra", "Zeta", "Beni", "alpha"} << "alpha (Rp 5.000)";
    QTest::newRow("name: upper case first") << "" << "name_asc" << QStringList{"Beni", "Citra", "Zeta", "alpha"} << "alpha (Rp 5.000)";
    // The averages are 5000, 2500, 1500 and 250. Zeta now stands after alpha, so the tie for
    // highest revenue goes to Zeta: the top depends on the sorted order and must be found after
    // sorting.
    QTest::newRow("average") << "" << "avg_desc" << QStringList{"alpha", "Zeta", "Beni", "Citra"} << "Zeta (Rp 5.000)";
    // The top is chosen among the rows that pass the search, so Beni leads with 3000 although
    // others earned more.
    QTest::newRow("search finds the role") << "KASIR" << "revenue_desc" << QStringList{"Beni", "Citra"} << "Beni (Rp 3.000)";
    QTest::newRow("nothing found") << "zz" << "revenue_desc" << QStringList{} << "-";
}

void TestSalesBreakdown::employeeView()
{
    QFETCH(QString, search);
    QFETCH(QString, sortBy);
    QFETCH(QStringList, shown);
    QFETCH(QString, top);
    const QList<EmployeeReportRow> all{employee("Zeta", 5000, 2), employee("Beni", 3000, 2, "Kasir Pagi"),
                                       employee("alpha", 5000, 1), employee("Citra", 1000, 4, "kasir")};
    const EmployeeView view = viewEmployees(all, search, sortBy);
    QCOMPARE(names(view.rows), shown);
    QCOMPARE(view.topEmployee, top); // equal highest: the one shown later
    // The expected totals are added up from the shown rows, so the view's figures must follow the
    // search. For "KASIR" that is Rp 4000 and 6 receipts.
    Money sum;
    qint64 tx = 0;
    for (const auto &r : view.rows) {
        sum += r.totalRevenue;
        tx += r.totalTransactions;
    }
    QCOMPARE(view.totalRevenue, sum);
    QCOMPARE(view.totalTransactions, tx);
}

void TestSalesBreakdown::exactMoneyTies()
{
    // Doubles would sum these to 2000.4999… and show 2.000.
    QList<EmployeeReportRow> all;
    // The amounts go into the JSON without quotes and are read as numbers. Exactly added they make
    // 2000.50, which rounds up to 2.001.
    for (const char *amount : {"1000.15", "1000.15", "0.10", "0.10"})
        all.append(parseApiSales(array((QByteArray("[{\"employee_name\":\"X\",\"total_revenue\":") + amount + "}]").constData())));
    const EmployeeView view = viewEmployees(all, {}, QStringLiteral("revenue_desc"));
    QCOMPARE(formatRupiah(view.totalRevenue), QStringLiteral("2.001"));
    // 0.1 + 0.2 and 0.3 tie exactly: the later one is the top.
    const QList<EmployeeReportRow> tie = parseApiSales(array(R"([{"employee_name":"A","total_revenue":0.3},
        {"employee_name":"B","total_revenue":"0.30"}])"));
    // A number 0.3 and the text "0.30" must read as the same 30 cents, or the tie would break.
    // Shown without cents that is Rp 0.
    QCOMPARE(viewEmployees(tie, {}, "revenue_desc").topEmployee, QStringLiteral("B (Rp 0)"));
    const QList<ProductReportRow> products = *aggregateProductOrders(array(R"([
        {"items":[{"product_name":"A","qty":0.1},{"product_name":"A","qty":0.2},{"product_name":"B","qty":0.3}]}])"));
    // 100 + 200 thousandths equal 300 exactly, and 0.3 of a piece is shown as 0 pcs.
    QCOMPARE(products.at(0).qtyMilli, products.at(1).qtyMilli);
    QCOMPARE(viewProducts(products, {}, "Semua", "qty_desc").topProduct, QStringLiteral("B (0 pcs)"));
}

void TestSalesBreakdown::nameOrderAcrossPages()
{
    // Page 1 and page 2 are ranked apart (each reading its own), a row added by hand is not
    // ranked at all: sorting by name must still give the names' order, ties as they came.
    const auto product = [](const QString &name, const QString &sku) {
        // Only name and SKU are set. The SKU tells rows of the same name apart, so the order of
        // ties can be checked.
        ProductReportRow r;
        r.productName = name;
        r.sku = sku;
        return r;
    };
    QList<ProductReportRow> page1{product("Kopi", "k1"), product("Air", "a1"), product("Teh", "t1"), product("Kopi", "k2")};
    QList<ProductReportRow> page2{product("Bakso", "b1"), product("Zebra", "z1"), product("Air", "a2"), product("air", "a3")};
    // Each page is ranked by itself, so a place from page1 says nothing against a place from
    // page2. Comparing the two directly would mix up the order.
    rankNames(page1);
    rankNames(page2);
    // page2 goes first, so its "Air" (a2) must stay ahead of a1 among equal names. The unranked
    // row is then put in the middle of page2's rows, between ranked neighbours.
    QList<ProductReportRow> all = page2 + page1;
    all.insert(3, product("Mie", "m1"));
    QStringList skus;
    for (const auto &r : viewProducts(all, {}, QStringLiteral("Semua"), QStringLiteral("name_asc")).rows)
        skus.append(r.sku);
    // Upper case sorts before lower case, which puts "air" (a3) behind Zebra.
    QCOMPARE(skus, (QStringList{"a2", "a1", "b1", "k1", "k2", "m1", "t1", "z1", "a3"}));

    // What readSource() hands over comes ranked, each reading apart.
    const auto read = [](const char *body) {
        ApiResult r;
        r.kind = ApiResult::Kind::Answered;
        r.status = 200;
        r.raw = body;
        return readSource(Source::EmployeeList, r).employees;
    };
    const char *body = R"({"status":true,"data":[{"employee_name":"B","total_revenue":1},{"employee_name":"A","total_revenue":2}]})";
    // The same bytes are read twice. The two results must still carry different reading numbers,
    // since places are comparable within one reading only.
    const QList<EmployeeReportRow> first = read(body), second = read(body);
    QCOMPARE(first.size(), 2);
    QVERIFY(first.at(0).namePlace.reading != 0);
    QCOMPARE(first.at(0).namePlace.reading, first.at(1).namePlace.reading);
    QVERIFY(first.at(0).namePlace.reading != second.at(0).namePlace.reading);
    QCOMPARE(names(viewEmployees(second + first, {}, QStringLiteral("name_asc")).rows), (QStringList{"A", "A", "B", "B"}));
}

void TestSalesBreakdown::productView()
{
    // Es Kopi and Air tie at 9 pieces, one category is padded with spaces and another is empty.
    const QList<ProductReportRow> all = parseApiProducts(array(R"([
        {"item_name":"Nasi Goreng","category_name":"Makanan","total_qty":5,"total_revenue":75000},
        {"item_name":"Es Kopi","category_name":" Minuman ","item_sku":"KOPI-1","total_qty":9,"total_revenue":90000},
        {"item_name":"Air","category_name":"","total_qty":9,"total_revenue":27000},
        {"item_name":"Teh","category_name":"Minuman","total_qty":2,"total_revenue":10000}])"));
    ProductView v = viewProducts(all, {}, QStringLiteral("Semua"), QStringLiteral("qty_desc"));
    // Categories are trimmed and listed once each after "Semua"; the empty one adds no entry.
    QCOMPARE(v.categories, (QStringList{"Semua", "Makanan", "Minuman"}));
    QCOMPARE(names(v.rows), (QStringList{"Es Kopi", "Air", "Nasi Goreng", "Teh"}));
    // Es Kopi is listed before Air, but at equal quantity the later row is the top, as for
    // employees.
    QCOMPARE(v.topProduct, QStringLiteral("Air (9 pcs)"));
    QCOMPARE(v.totalQtyMilli, 25000);
    QCOMPARE(v.totalRevenue, Money::fromRupiah(202000));
    v = viewProducts(all, {}, QStringLiteral("Minuman"), QStringLiteral("revenue_desc"));
    QCOMPARE(names(v.rows), (QStringList{"Es Kopi", "Teh"})); // the padded category matches
    QCOMPARE(v.totalRevenue, Money::fromRupiah(100000));
    // Each shown product prints one line with pieces and revenue, so two matches mean the printed
    // report follows the same filter as the view.
    QCOMPARE(productThermalReport(v, {}, {}, false).count(QStringLiteral(" pcs | Rp ")), 2);
    v = viewProducts(all, QStringLiteral("kopi"), QStringLiteral("Minuman"), QStringLiteral("name_asc"));
    QCOMPARE(names(v.rows), (QStringList{"Es Kopi"})); // found by its SKU
    // This list holds Air alone, so the category asked for no longer exists in it.
    v = viewProducts(all.mid(2, 1), {}, QStringLiteral("Minuman"), QStringLiteral("price_desc"));
    QCOMPARE(v.categories, (QStringList{"Semua"}));
    QCOMPARE(v.selectedCategory, QStringLiteral("Semua")); // a vanished category goes back to all
    QCOMPARE(names(v.rows), (QStringList{"Air"}));
    // A zero total gives a share of 0 instead of a division by zero; 1 of 8 gives 12.5%.
    QCOMPARE(sharePercent(Money::fromRupiah(1), Money()), 0.0);
    QCOMPARE(shareText(sharePercent(Money::fromRupiah(1), Money::fromRupiah(8))), QStringLiteral("12.5%"));
}

void TestSalesBreakdown::presets_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // Both ends count. Seven days back from 5 March 2024 begin on 28 February because that year
    // has a 29th: two days in February and five in March. An invalid date pair stands for no
    // range.
    QTest::newRow("today") << "Hari Ini" << QDate(2024, 3, 5) << QDate(2024, 3, 5);
    QTest::newRow("7 days") << "7 Hari" << QDate(2024, 2, 28) << QDate(2024, 3, 5);
    QTest::newRow("30 days") << "30 Hari" << QDate(2024, 2, 5) << QDate(2024, 3, 5);
    QTest::newRow("other") << "Custom" << QDate() << QDate();
}

void TestSalesBreakdown::presets()
{
    QFETCH(QString, label);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // Today is passed in as a fixed date, so the result does not depend on when the test runs.
    const auto range = presetRange(label, QDate(2024, 3, 5));
    QCOMPARE(range.has_value(), start.isValid());
    if (range) {
        QCOMPARE(range->first, start);
        QCOMPARE(range->second, end);
    }
}

void TestSalesBreakdown::urls_data()
{
    QTest::addColumn<qint64>("branch");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("urls");
    const QString d = QStringLiteral("&start_date=2024-03-01&end_date=2024-03-05");
    // The six URLs stand in the order in which urls() builds them. With branch 0 the first four
    // still send branch_id=0, while the last two leave the parameter out.
    QTest::newRow("branch 0") << qint64(0) << "" << QStringList{
        "B/owner/reports/employee-sales?branch_id=0" + d,
        "B/owner/employee-sales?branch_id=0&search=&page=1&limit=25" + d,
        "B/owner/reports/employee-sales?branch_id=0&search=&page=2&limit=25" + d,
        "B/owner/dashboard/products?branch_id=0&search=&page=3&limit=25" + d,
        "B/owner/sales-by-product?search=&page=1&limit=25" + d,
        "B/owner/sales?limit=300" + d};
    // A negative branch gives the same URLs as 0, so -1 never appears in a request.
    QTest::newRow("branch -1") << qint64(-1) << "" << QStringList{
        "B/owner/reports/employee-sales?branch_id=0" + d,
        "B/owner/employee-sales?branch_id=0&search=&page=1&limit=25" + d,
        "B/owner/reports/employee-sales?branch_id=0&search=&page=2&limit=25" + d,
        "B/owner/dashboard/products?branch_id=0&search=&page=3&limit=25" + d,
        "B/owner/sales-by-product?search=&page=1&limit=25" + d,
        "B/owner/sales?limit=300" + d};
    // Blanks are sent as typed, two spaces becoming %20%20, rather than trimmed to an empty
    // search. The dedicated report and the orders URL carry no search at all. In the last two URLs
    // branch_id comes after limit.
    QTest::newRow("branch 5, blank search") << qint64(5) << "  " << QStringList{
        "B/owner/reports/employee-sales?branch_id=5" + d,
        "B/owner/employee-sales?branch_id=5&search=%20%20&page=1&limit=25" + d,
        "B/owner/reports/employee-sales?branch_id=5&search=%20%20&page=2&limit=25" + d,
        "B/owner/dashboard/products?branch_id=5&search=%20%20&page=3&limit=25" + d,
        "B/owner/sales-by-product?search=%20%20&page=1&limit=25&branch_id=5" + d,
        "B/owner/sales?limit=300&branch_id=5" + d};
    // A raw & would end the parameter and a raw + could be read as a space, so both are
    // percent-encoded; the characters '()~*! stay as they are.
    QTest::newRow("encoded search") << qint64(5) << "a b&c+d'(x)~*!" << QStringList{
        "B/owner/reports/employee-sales?branch_id=5" + d,
        "B/owner/employee-sales?branch_id=5&search=a%20b%26c%2Bd'(x)~*!&page=1&limit=25" + d,
        "B/owner/reports/employee-sales?branch_id=5&search=a%20b%26c%2Bd'(x)~*!&page=2&limit=25" + d,
        "B/owner/dashboard/products?branch_id=5&search=a%20b%26c%2Bd'(x)~*!&page=3&limit=25" + d,
        "B/owner/sales-by-product?search=a%20b%26c%2Bd'(x)~*!&page=1&limit=25&branch_id=5" + d,
        "B/owner/sales?limit=300&branch_id=5" + d};
}

void TestSalesBreakdown::urls()
{
    QFETCH(qint64, branch);
    QFETCH(QString, search);
    QFETCH(QStringList, urls);
    const Query q{QStringLiteral("B"), branch, search, QDate(2024, 3, 1), QDate(2024, 3, 5)};
    // Pages 2 and 3 are passed in so that they can be told from the fixed page=1 in the other
    // URLs.
    QCOMPARE((QStringList{dedicatedReportUrl(q), employeeListUrl(q), employeeNextPageUrl(q, 2), dashboardProductsUrl(q, 3),
                          salesByProductUrl(q), ordersFallbackUrl(q)}),
             urls);
    // Without dates both date parameters are dropped entirely, not sent empty.
    const Query none{QStringLiteral("B"), 0, {}, std::nullopt, std::nullopt};
    QCOMPARE(ordersFallbackUrl(none), QStringLiteral("B/owner/sales?limit=300"));
}

void TestSalesBreakdown::thermalTexts()
{
    const QDate a(2024, 3, 1), b(2024, 3, 5);
    // The whole text is compared, down to the final line break. With no rows the headings and
    // rules are still printed, and the totals read 0.
    QCOMPARE(employeeThermalReport(EmployeeView{}, a, b, false),
             QStringLiteral("LAPORAN PENJUALAN PER SALES\n"
                            "Periode: 01/03/2024 - 05/03/2024\n"
                            "--------------------------------\n"
                            "Total Omzet : Rp 0\n"
                            "Total Trans : 0 struk\n"
                            "Total Sales : 0 pegawai\n"
                            "--------------------------------\n"
                            "REKAP OMZET SALES:\n"
                            "--------------------------------\n"
                            "Dicetak via Velko POS App\n"));
    // A missing start date prints as "-", which gives "- - 05/03/2024". The last argument adds the
    // line about partial data under the period.
    QCOMPARE(productThermalReport(ProductView{}, std::nullopt, b, true),
             QStringLiteral("LAPORAN PENJUALAN PER PRODUK\n"
                            "Periode: - - 05/03/2024\n"
                            "Data sebagian (maks 300 trx)\n"
                            "--------------------------------\n"
                            "Total Qty   : 0 pcs\n"
                            "Total Omzet : Rp 0\n"
                            "Total Jenis : 0 produk\n"
                            "--------------------------------\n"
                            "PRODUK & OMZET:\n"
                            "--------------------------------\n"
                            "Dicetak via Velko POS App\n"));
    const QString longName = QString(40, u'W');
    // One employee passes through the view, since the printed report takes its totals from there.
    const EmployeeView one = viewEmployees({employee(longName, 1234567, 12)}, {}, "revenue_desc");
    const QStringList lines = employeeThermalReport(one, a, b, false).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("1. ") + longName)); // longer than 32, unchanged
    QVERIFY(lines.contains(QStringLiteral("   12 struk | Rp 1.234.567")));
    QVERIFY(lines.contains(QStringLiteral("Total Omzet : Rp 1.234.567")));
    ProductReportRow p;
    p.productName = longName;
    // 2.5 pieces print as 3 in both the product line and the total.
    p.qtyMilli = 2500;
    p.totalRevenue = Money::fromRupiah(5000);
    const QStringList plines = productThermalReport(viewProducts({p}, {}, "Semua", "qty_desc"), a, b, false).split(u'\n');
    QVERIFY(plines.contains(QStringLiteral("1. ") + longName));
    QVERIFY(plines.contains(QStringLiteral("   3 pcs | Rp 5.000")));
    QVERIFY(plines.contains(QStringLiteral("Total Qty   : 3 pcs")));
}

void TestSalesBreakdown::serviceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("service");
    // The match ignores case and works on part of a name: "Jasa / Produk" counts as a service
    // although it names products too.
    QTest::newRow("potong") << "Potong Rambut" << true;
    QTest::newRow("fallback name") << "Jasa / Produk" << true;
    QTest::newRow("styling upper") << "HAIR STYLING" << true;
    QTest::newRow("product") << "Es Teh" << false;
}

void TestSalesBreakdown::serviceNames()
{
    QFETCH(QString, name);
    QFETCH(bool, service);
    QCOMPARE(isServiceName(name), service);
}

// The moc file has to be included after the class, because the Q_OBJECT class is defined in this
// .cpp and its generated code needs the full definition.
VELKO_TEST_MAIN(TestSalesBreakdown)
#include "tst_salesbreakdown.moc"
