// The owner's sales and expense lists and a stored sale's receipt: the printer text in both
// money styles, the list requests and their failures, and the receipt's load against the fake
// server.
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "OwnerListReport.h"
#include "OwnerReceipt.h"
#include "OwnerReceiptFlow.h"
#include "OwnerSalesReportScreen.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>

// Checks the receipt text, file name, list address and date label as plain function calls, then
// the list screens and the receipt loader over HTTP against a fake server. Before every test row
// the server is reset, a real login fetches a token and a new session is built from it; two small
// factories hand out screens and loaders tied to that session. Tests of a request attach their
// signal spy first, start the load and then wait for the signal. Where silence is expected, they
// wait until the client has no request left and then check that nothing was reported.
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Lets tests write their input as JSON text. A value that is not an object comes out as an empty
// object.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// A sale of 2 x 15000 at "Kopi Nuv", with the given keys laid over it.
QJsonObject sale(const char *overrides = "{}")
{
    // The figures fit together: 2 x 15000 is the total of 30000, and 50000 paid leaves 20000
    // change. A row that overrides one of them has to be worked out anew.
    QJsonObject o = object(R"({"invoice_no":"INV-7","created_at":"2024-03-05 10:00","cashier_name":"Sari",
        "customer_name":"Rina","business_name":"Kopi Nuv","branch_name":"Cabang Utama",
        "items":[{"product_name":"Kopi Susu","qty":2,"price":15000}],"total":30000,
        "payment":{"method":"cash","paid_amount":50000}})");
    const QJsonObject extra = object(overrides);
    // The overlay works on the top level only. A "payment" given by a test replaces the whole
    // payment, so one holding just "paid_amount" has no method any more, and a null stays as a key
    // with the value null.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QStringList linesOf(const QString &text)
{
    QStringList l = text.split(u'\n');
    // Text that ends in a line break leaves one empty piece after the split. Just that one is
    // dropped, so blank lines within the feed at the end stay: "a\n\n" gives "a" and an empty
    // line.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Builds an expected line of the totals block. The caller's label brings its own padding, and the
// value is set to the right in 12 places: "30.000" gets six spaces before it. A value of 12
// characters or more follows the label directly; qMax keeps the count from going negative.
QString closing(const char *label, const QString &value)
{
    return QString::fromLatin1(label) + QString(qMax(0, 12 - int(value.size())), u' ') + value;
}

} // namespace

// The server is started once for all tests, while the store and the session are made anew for each
// row, so that no row sees the token, requests or canned answers of another.
class TestOwnerSalesReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    // Qt Test runs this before every data row, not just every test. The order counts: the store
    // exists before anything logs in, the session needs the token from the login, and the log is
    // cleared last.
    void init()
    {
        Clock::setFixed({});
        // Puts every timing back to its default, which also undoes the short request limit one of
        // the tests sets.
        timing() = Timing{};
        // Removes the answers a previous test has planted; the demo data is loaded after it, as
        // the reset would otherwise come too late and clear it.
        server.reset();
        server.loadDemoData();
        store = std::make_unique<TestStore>();
        // Runs the event loop until the coroutine has its answer, so the login reads like an
        // ordinary call.
        const ApiResult login = QCoro::waitFor(ApiClient::instance().postJson(
            server.apiBase(), QStringLiteral("/login"), QString(),
            QJsonObject{{"email", "owner@velko.test"}, {"password", "owner123"}}));
        // Checked before the token is taken out of the answer; without it every later test would
        // fail for a less clear reason.
        QVERIFY(login.ok());
        session = std::make_unique<SessionContext>(SessionContext::Values{
            login.data().toObject().value("token").toString(), QJsonObject(), QJsonArray(), std::nullopt,
            server.apiBase()});
        // The login is thereby left out of the counts. The test that expects no request at all
        // depends on this.
        server.clearRequests();
    }
    void cleanup()
    {
        // Taken down in the reverse order of creation, the session before the store it was made
        // under.
        session.reset();
        store.reset();
    }

    void receiptText();
    void receiptLines_data();
    void receiptLines();
    void receiptView();
    void imageFileName_data();
    void imageFileName();
    void listUrl_data();
    void listUrl();
    void dateButtonText();
    void pickerOpeningDays_data();
    void pickerOpeningDays();
    void paymentBadge_data();
    void paymentBadge();

    void salesListFromTheDemoHistory();
    void searchIsSentTrimmedAndEncoded();
    void newestFetchWins();
    void listFailures_data();
    void listFailures();
    void expenseRowsAndDetail();
    void receiptLoadsTheDemoSale();
    void receiptFailures_data();
    void receiptFailures();
    void unreadableOrderIdAsksNothing_data();
    void unreadableOrderIdAsksNothing();
    void screenClosedDuringLoadShowsNothing();
    void imageSavedInDownloads();

private:
    // Makes either list screen ready to load but starts nothing, so a test can attach its spies
    // first. The screen gets a plain pointer to the session, which must outlive it; it does, as
    // tests hold the screen in a local variable and the session goes in cleanup(). Branch 0 stands
    // for all branches.
    template<typename Screen>
    std::unique_ptr<Screen> list(int branchId = 0)
    {
        auto s = std::make_unique<Screen>();
        s->setSession(session.get());
        s->setProperty("apiBase", server.apiBase());
        s->setBranchId(branchId);
        return s;
    }
    // Makes a receipt loader without starting it. The flag selects amounts with "Rp " before them;
    // the default is bare digits.
    std::unique_ptr<OwnerReceiptFlow> flow(bool rupiah = false)
    {
        auto f = std::make_unique<OwnerReceiptFlow>();
        f->setSession(session.get());
        f->setProperty("apiBase", server.apiBase());
        f->setProperty("rupiahPrefix", rupiah);
        return f;
    }

    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<SessionContext> session;
};

// Compares the complete text, down to the blank lines fed at the end, so any change in spacing or
// order shows here. The business name is printed in capitals, and the change is 50000 - 30000 =
// 20000.
void TestOwnerSalesReport::receiptText()
{
    const QString expected = QStringLiteral(
        "KOPI NUV\n"
        "Cabang Utama\n"
        "Jl. Sudirman 10\n"
        "--------------------------------\n"
        "No Struk: INV-7\n"
        "Tanggal:  2024-03-05 10:00\n"
        "Kasir:    Sari\n"
        "Pelanggan: Rina\n"
        "--------------------------------\n"
        "Kopi Susu\n"
        "  2 x 15.000             30.000\n"
        "--------------------------------\n"
        "Subtotal:             30.000\n"
        "TOTAL:                30.000\n"
        "Metode:                 CASH\n"
        "Bayar:                50.000\n"
        "Kembali:              20.000\n"
        "\n"
        "TERIMA KASIH\n"
        "Atas Kunjungan Anda\n"
        "\n\n\n");
    QCOMPARE(OwnerReceipt::plainText(sale(R"({"branch_address":"Jl. Sudirman 10"})"), OwnerReceipt::MoneyStyle::Digits),
             expected);
    // Nothing known: every fallback, no lines.
    const QStringList bare = linesOf(OwnerReceipt::plainText(QJsonObject(), OwnerReceipt::MoneyStyle::Digits));
    // With no address the separator follows the branch directly: that line is left out, while the
    // number, date and cashier keep theirs with a dash. The first eight lines end before the
    // items, so the totals are not checked here.
    QCOMPARE(bare.mid(0, 8), (QStringList{"VELKO POS", "Cabang Utama", QString(32, u'-'), "No Struk: -", "Tanggal:  -",
                                          "Kasir:    -", "Pelanggan: Pelanggan Umum", QString(32, u'-')}));
}

// Each row names whole lines that must or must not occur, not the full receipt, so a row fails for
// its own rule and not for an unrelated line.
void TestOwnerSalesReport::receiptLines_data()
{
    QTest::addColumn<QJsonObject>("order");
    QTest::addColumn<bool>("rupiah");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Shortens the table below: label and value in, finished line out.
    const auto d = [](const char *l, const char *v) { return closing(l, QString::fromUtf8(v)); };
    // With a null payment the sale counts as paid in cash and in full: TUNAI, 30.000 paid, no
    // change.
    QTest::newRow("no payment") << sale(R"({"payment":null})") << false
                                << QStringList{d("Metode:         ", "TUNAI"), d("Bayar:          ", "30.000"),
                                               d("Kembali:        ", "0")}
                                << QStringList{};
    // A paid amount of 0 is read as not recorded, so the total of 30000 takes its place and the
    // change is 0. The method is still the one given.
    QTest::newRow("paid 0 is the total") << sale(R"({"payment":{"method":"qris","paid_amount":0}})") << false
                                         << QStringList{d("Metode:         ", "QRIS"), d("Bayar:          ", "30.000"),
                                                        d("Kembali:        ", "0")}
                                         << QStringList{};
    // The same for a negative amount, given here as text to show that numbers in strings are read
    // too.
    QTest::newRow("paid below 0 is the total") << sale(R"({"payment":{"paid_amount":"-5"}})") << false
                                               << QStringList{d("Bayar:          ", "30.000")} << QStringList{};
    // A positive amount below the total is kept as it is. The change would be 10000 - 30000 =
    // -20000 and is printed as 0.
    QTest::newRow("paid below the total") << sale(R"({"payment":{"paid_amount":10000}})") << false
                                          << QStringList{d("Bayar:          ", "10.000"), d("Kembali:        ", "0")}
                                          << QStringList{};
    // Tax and discount have no line when they are zero, and the absent list names the very lines
    // that would otherwise appear.
    QTest::newRow("no tax, no discount") << sale() << false << QStringList{d("Subtotal:       ", "30.000")}
                                         << QStringList{d("Pajak:          ", "0"), d("Diskon:        -", "0")};
    // The sums agree: 30000 + 3000 - 5000 = 28000. The discount comes as text, and its minus sign
    // belongs to the label, so the value after it is positive.
    QTest::newRow("tax and discount") << sale(R"({"total":28000,"tax":3000,"discount":"5000"})") << false
                                      << QStringList{d("Subtotal:       ", "30.000"), d("Pajak:          ", "3.000"),
                                                     d("Diskon:        -", "5.000"), d("TOTAL:          ", "28.000")}
                                      << QStringList{};
    // A missing quantity counts as 1, so one price of 15000 is also the line's amount.
    QTest::newRow("qty missing") << sale(R"({"items":[{"product_name":"Teh","price":15000}]})") << false
                                 << QStringList{"Teh", "  1 x 15.000             15.000"} << QStringList{};
    QTest::newRow("qty as text") << sale(R"({"items":[{"product_name":"Teh","qty":"2","price":"15000"}]})") << false
                                 << QStringList{"  2 x 15.000             30.000"} << QStringList{};
    // The unreadable quantity is printed just as it came, yet the amount is reckoned with 1: 1 x
    // 15000. The item has no name either and falls back to "Produk".
    QTest::newRow("qty unreadable counts 1") << sale(R"({"items":[{"qty":"dua","price":15000}]})") << false
                                             << QStringList{"Produk", "  dua x 15.000             15.000"}
                                             << QStringList{};
    QTest::newRow("empty variant") << sale(R"({"items":[{"product_name":"Teh","variant_name":"","price":1}]})") << false
                                   << QStringList{"Teh ()"} << QStringList{};
    // "total" is null here, not missing, and still gives way to "grand_total".
    QTest::newRow("grand_total when no total") << sale(R"({"total":null,"grand_total":"45000"})") << false
                                               << QStringList{d("TOTAL:          ", "45.000")} << QStringList{};
    QTest::newRow("a billion widens the line")
        << sale(R"({"items":[{"product_name":"Mesin","qty":1,"price":1000000000}],"total":1000000000})") << false
        << QStringList{"  1 x 1.000.000.000 1.000.000.000", "TOTAL:          1.000.000.000"} << QStringList{};
    // The prefix goes on amounts alone; the payment method in the same block keeps its plain text.
    QTest::newRow("rupiah 2 x 15000") << sale() << true
                                      << QStringList{"  2 x Rp 15.000       Rp 30.000", d("Subtotal:       ", "Rp 30.000"),
                                                     d("Metode:         ", "CASH")}
                                      << QStringList{};
    QTest::newRow("rupiah discount") << sale(R"({"total":25000,"discount":5000})") << true
                                     << QStringList{d("Diskon:        -", "Rp 5.000")} << QStringList{};
    // The prefix uses up three places: "10.000.000" would fit into 12, "Rp 10.000.000" has 13 and
    // widens the line.
    QTest::newRow("rupiah ten million widens the line")
        << sale(R"({"items":[{"product_name":"Mesin","qty":1,"price":10000000}],"total":10000000})") << true
        << QStringList{"  1 x Rp 10.000.000 Rp 10.000.000", "TOTAL:          Rp 10.000.000"} << QStringList{};
}

void TestOwnerSalesReport::receiptLines()
{
    QFETCH(QJsonObject, order);
    QFETCH(bool, rupiah);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList lines = linesOf(OwnerReceipt::plainText(
        order, rupiah ? OwnerReceipt::MoneyStyle::Rupiah : OwnerReceipt::MoneyStyle::Digits));
    // Compares whole lines, spaces included. A failure prints the line wanted and then the full
    // receipt, since a padding error is hard to see from the line alone.
    for (const QString &l : present)
        QVERIFY2(lines.contains(l), qPrintable(u'"' + l + QStringLiteral("\" missing from\n") + lines.join(u'\n')));
    for (const QString &l : absent)
        QVERIFY2(!lines.contains(l), qPrintable(l));
}

// The on-screen receipt is a map of parts, not text. The same sale is built in both styles so that
// the two results differ in the amounts alone.
void TestOwnerSalesReport::receiptView()
{
    const QVariantMap digits = OwnerReceipt::viewModel(sale(R"({"total":25000,"discount":5000,"tax":0})"),
                                                       OwnerReceipt::MoneyStyle::Digits);
    const QVariantMap rupiah = OwnerReceipt::viewModel(sale(R"({"total":25000,"discount":5000,"tax":0})"),
                                                       OwnerReceipt::MoneyStyle::Rupiah);
    // Flattens the totals into "label value" strings, so that one comparison covers their order,
    // their number and their texts.
    const auto values = [](const QVariantMap &m) {
        QStringList out;
        for (const QVariant &v : m.value("totals").toList())
            out << v.toMap().value("label").toString() + u' ' + v.toMap().value("value").toString();
        return out;
    };
    // The subtotal is 25000 + 5000 = 30000 and the change 50000 - 25000 = 25000. A tax of 0 has no
    // row, as in the printed text.
    QCOMPARE(values(digits), (QStringList{"Subtotal: 30.000", "Diskon: -5.000", "TOTAL: 25.000", "Metode: CASH",
                                          "Bayar: 50.000", "Kembali: 25.000"}));
    // The minus sign stands before the prefix: "-Rp 5.000".
    QCOMPARE(values(rupiah), (QStringList{"Subtotal: Rp 30.000", "Diskon: -Rp 5.000", "TOTAL: Rp 25.000",
                                          "Metode: CASH", "Bayar: Rp 50.000", "Kembali: Rp 25.000"}));
    const QVariantMap line = rupiah.value("lines").toList().value(0).toMap();
    // The quantity and price keep the two leading spaces of the printed line, while the amount is
    // handed over separately for the view to place.
    QCOMPARE(line.value("detail").toString(), QStringLiteral("  2 x Rp 15.000"));
    QCOMPARE(line.value("amount").toString(), QStringLiteral("Rp 30.000"));
}

void TestOwnerSalesReport::imageFileName_data()
{
    QTest::addColumn<QJsonObject>("order");
    QTest::addColumn<QString>("name");
    // In this raw string the JSON escape stands for one backslash, so the number is INV/01\x.
    // Slash and backslash each become an underscore, as either would be read as a folder.
    QTest::newRow("slashes") << object(R"({"invoice_no":"INV/01\\x"})") << "Invoice-INV_01_x.png";
    QTest::newRow("missing") << QJsonObject() << "Invoice-Order.png";
    QTest::newRow("null") << object(R"({"invoice_no":null})") << "Invoice-Order.png";
    // A numeric invoice number is written without a decimal point or grouping.
    QTest::newRow("number") << object(R"({"invoice_no":1234})") << "Invoice-1234.png";
}

void TestOwnerSalesReport::imageFileName()
{
    QFETCH(QJsonObject, order);
    QFETCH(QString, name);
    QCOMPARE(OwnerReceipt::imageFileName(order), name);
}

void TestOwnerSalesReport::listUrl_data()
{
    QTest::addColumn<qint64>("branch");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("url");
    // The search parameter is sent even when empty, whereas the branch is left out for 0 and
    // below.
    QTest::newRow("all branches") << qint64(0) << "" << "B/owner/sales?search=";
    QTest::newRow("below 0") << qint64(-1) << "" << "B/owner/sales?search=";
    QTest::newRow("branch 5") << qint64(5) << "" << "B/owner/sales?search=&branch_id=5";
    // A space becomes %20, and the plus sign is encoded too, because a bare plus in a query is
    // commonly read as a space. An unencoded ampersand would start a new parameter.
    QTest::newRow("encoded") << qint64(0) << "a b&c+d" << "B/owner/sales?search=a%20b%26c%2Bd";
}

void TestOwnerSalesReport::listUrl()
{
    QFETCH(qint64, branch);
    QFETCH(QString, search);
    QFETCH(QString, url);
    // The same row is used without and with dates: the range goes to the end of whatever address
    // the search and branch gave.
    QCOMPARE(owner::listReportUrl("B", "/owner/sales", search, branch, std::nullopt, std::nullopt), url);
    QCOMPARE(owner::listReportUrl("B", "/owner/sales", search, branch, QDate(2024, 3, 1), QDate(2024, 3, 5)),
             url + "&start_date=2024-03-01&end_date=2024-03-05");
}

void TestOwnerSalesReport::dateButtonText()
{
    QCOMPARE(owner::dateFilterText(std::nullopt, std::nullopt), QStringLiteral("Filter Tanggal"));
    // Equal start and end days are shown as one day, not as a range.
    QCOMPARE(owner::dateFilterText(QDate(2024, 3, 5), QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    QCOMPARE(owner::dateFilterText(QDate(2024, 3, 1), QDate(2024, 3, 5)), QStringLiteral("01/03/2024 - 05/03/2024"));
}

void TestOwnerSalesReport::pickerOpeningDays_data()
{
    QTest::addColumn<bool>("expenses");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QStringList>("days");
    // Both reports must open the picker alike, so every case is listed once for each of them and
    // the row name tells which one failed.
    for (const bool expenses : {false, true}) {
        const char *report = expenses ? "expenses" : "sales";
        // With nothing chosen a single-day picker opens on today, which the test fixes at 20 March
        // 2024.
        QTest::addRow("%s: one day, nothing chosen yet", report) << expenses << "" << "" << false << QStringList{"2024-03-20", "2024-03-20"};
        QTest::addRow("%s: one day, a day chosen", report) << expenses << "2024-03-05" << "2024-03-05" << false << QStringList{"2024-03-05", "2024-03-05"};
        // Going from a range to a single day keeps the range's first day and drops the last: 1 to
        // 9 March opens on 1 March.
        QTest::addRow("%s: one day, after a range", report) << expenses << "2024-03-01" << "2024-03-09" << false << QStringList{"2024-03-01", "2024-03-01"};
        // A range picker has no such default: the two days stay empty until something is chosen.
        QTest::addRow("%s: range, nothing chosen yet", report) << expenses << "" << "" << true << QStringList{"", ""};
        QTest::addRow("%s: range, a range chosen", report) << expenses << "2024-03-01" << "2024-03-09" << true << QStringList{"2024-03-01", "2024-03-09"};
    }
}

void TestOwnerSalesReport::pickerOpeningDays()
{
    QFETCH(bool, expenses);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, range);
    QFETCH(QStringList, days);
    // Set here because init() has just cleared the fixed clock, and before the report is made or
    // asked for its days.
    Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    std::unique_ptr<OwnerListReport> report;
    if (expenses)
        report = list<OwnerExpenseReportScreen>();
    else
        report = list<OwnerSalesReportScreen>();
    // Without a start day the report keeps its untouched state, which is the "nothing chosen yet"
    // case; setting an empty range would test something else.
    if (!from.isEmpty())
        report->setRange(from, to);
    QCOMPARE(report->pickerDays(range), days);
    // Lets any request started by setting the range finish while the report and its session still
    // exist.
    QVERIFY(waitClientIdle());
}

void TestOwnerSalesReport::paymentBadge_data()
{
    QTest::addColumn<QJsonValue>("method");
    QTest::addColumn<QString>("badge");
    // The rows mix upper and lower case, as the method is matched without regard to it.
    QTest::newRow("qris") << QJsonValue("QRIS") << "Digital";
    QTest::newRow("digital") << QJsonValue("digital") << "Digital";
    QTest::newRow("kasbon") << QJsonValue("Kasbon") << "Kasbon";
    QTest::newRow("cash") << QJsonValue("cash") << "Tunai";
    // An undefined value is what a JSON object returns for a key it lacks, so a sale without a
    // method gets the cash badge.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "Tunai";
}

void TestOwnerSalesReport::paymentBadge()
{
    QFETCH(QJsonValue, method);
    QFETCH(QString, badge);
    QCOMPARE(owner::paymentBadge(method).text, badge);
}

void TestOwnerSalesReport::salesListFromTheDemoHistory()
{
    auto s = list<OwnerSalesReportScreen>(2);
    // Attached before fetch(), so the signal cannot be missed. Each later wait() waits for a
    // further signal and is not satisfied by one already recorded.
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->fetch();
    QVERIFY(done.wait(testwait::ms()));
    // Also makes sure there is a first row to read below.
    QVERIFY(s->rows().rows().size() > 10);
    const RecordedRequest r = server.requests("GET", "/owner/sales").last();
    QCOMPARE(r.queryValue("branch_id"), QStringLiteral("2"));
    const QJsonObject first = s->rows().at(0);
    QCOMPARE(first.value("branch_name").toString(), QStringLiteral("Cabang Kemang"));

    // One day: every row is of that day.
    const QString day = first.value("created_at").toString().left(10);
    s->setSingleDate(day);
    QVERIFY(done.wait(testwait::ms()));
    // A single day is sent as a range whose end is that same day.
    QCOMPARE(server.requests("GET", "/owner/sales").last().queryValue("end_date"), day);
    for (const QJsonObject &o : s->rows().rows())
        QVERIFY(o.value("created_at").toString().startsWith(day));
    QCOMPARE(s->dateText(), QDate::fromString(day, Qt::ISODate).toString("dd/MM/yyyy"));
}

void TestOwnerSalesReport::searchIsSentTrimmedAndEncoded()
{
    auto s = list<OwnerSalesReportScreen>();
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->submitSearch("   ");
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(s->appliedSearch(), QString());
    const QString sent = server.requests("GET", "/owner/sales").last().queryValue("search");
    // Tells an empty parameter from an absent one: the value must exist but hold nothing, although
    // three spaces were entered.
    QVERIFY(!sent.isNull() && sent.isEmpty());
    s->submitSearch(" a b&c+d ");
    QVERIFY(done.wait(testwait::ms()));
    const RecordedRequest r = server.requests("GET", "/owner/sales").last();
    // The outer spaces are gone and the inner one is kept; the server decodes the query, so this
    // compares the text as it was meant.
    QCOMPARE(r.queryValue("search"), QStringLiteral("a b&c+d"));
    // One parameter in all. Had the ampersand gone out unencoded, the text would have split into a
    // second one.
    QCOMPARE(r.query.size(), 1);
    QCOMPARE(s->rows().rows().size(), 0);
}

void TestOwnerSalesReport::newestFetchWins()
{
    // Answers by search word, holding back the one for "slow" by 400 ms, so the request sent first
    // is answered last.
    server.on("GET", "/owner/sales", [](const RecordedRequest &r) {
        const bool slow = r.queryValue("search") == QLatin1String("slow");
        const FakeResponse answer = FakeResponse::ok(QJsonObject{
            {"orders", QJsonArray{QJsonObject{{"id", 1}, {"invoice_no", slow ? "OLD" : "NEW"}}}}});
        return slow ? answer.delayed(400) : answer;
    });
    auto s = list<OwnerSalesReportScreen>();
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->submitSearch("slow");
    s->submitSearch("fast");
    // The first finish signal has to come from the second search, as its answer is not delayed.
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(s->rows().at(0).value("invoice_no").toString(), QStringLiteral("NEW"));
    // Both requests did reach the server, so the first search was really under way and not merely
    // replaced before it was sent.
    QTRY_COMPARE(server.count("GET", "/owner/sales"), 2);
    QVERIFY(waitClientIdle()); // the slow answer lands (or was given up) and changes nothing
    // Still one signal: the overtaken load reports neither rows nor an end, so it cannot switch
    // off the loading state of a newer one.
    QCOMPARE(done.size(), 1);
    QCOMPARE(s->rows().rows().size(), 1);
    QCOMPARE(s->rows().at(0).value("invoice_no").toString(), QStringLiteral("NEW"));
}

void TestOwnerSalesReport::listFailures_data()
{
    // A column of this type works because FakeResponse is declared as a metatype at the top;
    // QFETCH needs that to take it out of the table.
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<bool>("expense");
    QTest::addColumn<QString>("message");
    QTest::newRow("server message") << FakeResponse::fail(403, "Akses ditolak.") << false << "Akses ditolak.";
    // Readable JSON without a message gets the report's own text, which differs between sales and
    // expenses.
    QTest::newRow("no message") << FakeResponse::json(500, QJsonObject{{"status", false}}) << false
                                << "Gagal mengambil riwayat transaksi.";
    // HTTP 200 is not enough: a false status in the body makes the answer a failure.
    QTest::newRow("expense no message") << FakeResponse::json(200, QJsonObject{{"status", false}}) << true
                                        << "Gagal mengambil riwayat pengeluaran.";
    // A page that is not JSON counts as a network fault, and so do the successful answers below
    // whose data is missing or has the wrong shape.
    QTest::newRow("html 500") << FakeResponse::html(500) << false << "Kesalahan jaringan saat mengambil data.";
    QTest::newRow("orders not a list") << FakeResponse::ok(QJsonObject{{"orders", "x"}}) << false
                                       << "Kesalahan jaringan saat mengambil data.";
    QTest::newRow("data missing") << FakeResponse::json(200, QJsonObject{{"status", true}}) << true
                                  << "Kesalahan jaringan saat mengambil data.";
}

void TestOwnerSalesReport::listFailures()
{
    QFETCH(FakeResponse, answer);
    QFETCH(bool, expense);
    QFETCH(QString, message);
    // The answer is planted on the address of the report under test, so one table serves both
    // screens.
    server.on("GET", expense ? "/owner/expenses" : "/owner/sales", answer);
    std::unique_ptr<OwnerListReport> s;
    if (expense)
        s = list<OwnerExpenseReportScreen>();
    else
        s = list<OwnerSalesReportScreen>();
    QSignalSpy errors(s.get(), &OwnerListReport::errorShown);
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->fetch();
    QVERIFY(done.wait(testwait::ms()));
    // One failure gives one message, and the load still reports its end: rows stay empty and the
    // loading state is switched off.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(s->rowModel()->rowCount(), 0);
    QVERIFY(!s->loading());
}

void TestOwnerSalesReport::expenseRowsAndDetail()
{
    // The first expense is filled in and the second has just an amount, so the two rows show given
    // values and fallbacks side by side.
    server.on("GET", "/owner/expenses", FakeResponse::ok(object(R"({"expenses":[
        {"expense_number":"EXP-1","amount":"1500000.4","expense_date":"2024-03-01","branch_name":"Cabang Utama",
         "cash_account_name":"Bank BCA","notes":"   "},
        {"amount":20000}]})")));
    auto s = list<OwnerExpenseReportScreen>(1);
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->fetch();
    QVERIFY(done.wait(testwait::ms()));
    QCOMPARE(server.requests("GET", "/owner/expenses").last().queryValue("branch_id"), QStringLiteral("1"));
    RowListModelBase *m = s->rowModel();
    QCOMPARE(m->rowCount(), 2);
    // The model is read by role name, as a view does. roleNames() maps numbers to names, so key()
    // looks it up backwards.
    const auto role = [m](int row, const QByteArray &name) {
        return m->data(m->index(row), m->roleNames().key(name));
    };
    // The amount comes as the text "1500000.4" and is rounded to whole rupiah. The list shows it
    // with the prefix, the detail map without.
    QCOMPARE(role(0, "amount").toString(), QStringLiteral("Rp 1.500.000"));
    QCOMPARE(role(0, "detail").toMap().value("amount").toString(), QStringLiteral("1.500.000"));
    // Notes made of spaces are passed on unchanged; the placeholder text below is for an expense
    // that has no notes at all.
    QCOMPARE(role(0, "detail").toMap().value("notes").toString(), QStringLiteral("   "));
    QCOMPARE(role(1, "number").toString(), QStringLiteral("-"));
    // Both parts of the line are missing, so a dash stands on either side of the dot.
    QCOMPARE(role(1, "line").toString(), QStringLiteral("- • -"));
    const QVariantMap detail = role(1, "detail").toMap();
    QCOMPARE(detail.value("title").toString(), QStringLiteral("Detail Pengeluaran"));
    QCOMPARE(detail.value("branch").toString(), QStringLiteral("Semua Cabang"));
    QCOMPARE(detail.value("notes").toString(), QStringLiteral("(Tidak ada catatan)"));
}

void TestOwnerSalesReport::receiptLoadsTheDemoSale()
{
    auto s = list<OwnerSalesReportScreen>();
    QSignalSpy done(s.get(), &OwnerListReport::loadFinished);
    s->fetch();
    QVERIFY(done.wait(testwait::ms()));
    const QJsonObject row = s->rows().at(0);
    auto f = flow();
    QSignalSpy ready(f.get(), &OwnerReceiptFlow::invoiceReady);
    // The id is handed over as the list delivered it, wrapped in a variant, which ties the list's
    // rows to the receipt request.
    f->showOrderDetail(row.value("id").toVariant());
    // Loading is already on when the call returns, before the event loop has run, so a page can
    // show it at once.
    QVERIFY(f->isLoadingDetail());
    QVERIFY(ready.wait(testwait::ms()));
    QVERIFY(!f->isLoadingDetail());
    const QVariantMap receipt = ready.at(0).at(0).toMap();
    const QStringList lines = linesOf(receipt.value("text").toString());
    QCOMPARE(lines.at(0), QStringLiteral("KOPI NUV"));
    QVERIFY(lines.contains("No Struk: " + row.value("invoice_no").toString()));
    // The expected line is reckoned from the list row's total, so the check holds whatever sale
    // comes first. Amounts are bare digits because flow() was called without the prefix.
    QVERIFY(lines.contains(closing("TOTAL:          ", formatRupiah(json::money(row.value("total"))))));
    QCOMPARE(receipt.value("fileName").toString(), "Invoice-" + row.value("invoice_no").toString() + ".png");
}

void TestOwnerSalesReport::receiptFailures_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("server message") << FakeResponse::fail(404, "Transaksi tidak ditemukan.") << "Transaksi tidak ditemukan.";
    QTest::newRow("no message") << FakeResponse::json(200, QJsonObject{{"status", false}}) << "Gagal memuat detail transaksi.";
    QTest::newRow("html 500") << FakeResponse::html(500) << "Kesalahan jaringan saat memuat detail.";
    QTest::newRow("data not a map") << FakeResponse::ok(QJsonArray{1}) << "Kesalahan jaringan saat memuat detail.";
    // This answer never arrives; the row ends because the test shortens the request limit, and a
    // time-out gives the same message as a broken answer.
    QTest::newRow("time-out") << FakeResponse::hanging() << "Kesalahan jaringan saat memuat detail.";
}

void TestOwnerSalesReport::receiptFailures()
{
    QFETCH(FakeResponse, answer);
    QFETCH(QString, message);
    // 300 ms keeps the hanging row short. It must be set before the request starts, and init()
    // restores the default for the next row.
    timing().request = 300;
    server.on("GET", "/orders/*", answer);
    auto f = flow(true);
    QSignalSpy errors(f.get(), &OwnerReceiptFlow::errorShown);
    QSignalSpy ready(f.get(), &OwnerReceiptFlow::invoiceReady);
    // An id given as text is accepted when it is a whole positive number, and becomes the last
    // part of the address.
    f->showOrderDetail(QVariant(QStringLiteral("42")));
    QVERIFY(errors.wait(testwait::ms()));
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(ready.count(), 0);
    QVERIFY(!f->isLoadingDetail());
    // One request even after a time-out or a server error: the loader does not repeat it.
    QCOMPARE(server.requests("GET", "/orders/42").size(), 1);
}

void TestOwnerSalesReport::unreadableOrderIdAsksNothing_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::newRow("0") << QVariant(0);
    QTest::newRow("negative") << QVariant(-3);
    QTest::newRow("text") << QVariant(QStringLiteral("abc"));
    // 2.5 is refused instead of being cut to 2, which would open the receipt of another sale.
    QTest::newRow("fraction") << QVariant(2.5);
    QTest::newRow("none") << QVariant();
}

void TestOwnerSalesReport::unreadableOrderIdAsksNothing()
{
    QFETCH(QVariant, id);
    auto f = flow();
    QSignalSpy errors(f.get(), &OwnerReceiptFlow::errorShown);
    f->showOrderDetail(id);
    // No wait is needed: the message is given within the call itself, as nothing is sent.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Gagal memuat detail transaksi."));
    QVERIFY(!f->isLoadingDetail());
    // Counts requests to any address. The login from init() is not among them, since the log was
    // cleared after it.
    QCOMPARE(server.requests().size(), 0);
}

void TestOwnerSalesReport::screenClosedDuringLoadShowsNothing()
{
    // Both answers are held back by 200 ms so that the objects are gone before either can arrive.
    server.on("GET", "/orders/*", FakeResponse::ok(sale()).delayed(200));
    server.on("GET", "/owner/sales", FakeResponse::ok(QJsonObject{{"orders", QJsonArray()}}).delayed(200));
    // Declared outside the block, because the lambdas write to it and must find it valid for as
    // long as a connection could call them.
    int shown = 0;
    {
        // The inner block is the test: at its end the loader and the list are destroyed with their
        // requests still open.
        auto f = flow();
        auto s = list<OwnerSalesReportScreen>();
        // Counts a success as well as an error, since a closed page should report neither.
        connect(f.get(), &OwnerReceiptFlow::invoiceReady, this, [&shown] { ++shown; });
        connect(f.get(), &OwnerReceiptFlow::errorShown, this, [&shown] { ++shown; });
        connect(s.get(), &OwnerListReport::errorShown, this, [&shown] { ++shown; });
        f->showOrderDetail(7);
        s->fetch();
    }
    QVERIFY(waitClientIdle()); // both answers came, or were given up with their pages
    QCOMPARE(shown, 0);
}

void TestOwnerSalesReport::imageSavedInDownloads()
{
    QTemporaryDir profile;
    // Kept so that the variable can be put back at the end; other tests run in the same process.
    const QByteArray old = qgetenv("USERPROFILE");
    qputenv("USERPROFILE", profile.path().toUtf8());
    auto f = flow();
    QSignalSpy saved(f.get(), &OwnerReceiptFlow::imageSaved);
    QSignalSpy errors(f.get(), &OwnerReceiptFlow::errorShown);
    QImage image(90, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Saving happens within the call, so the spies can be read right after it. The slash in the
    // number becomes an underscore in the file name.
    QVERIFY(f->saveImage(image, OwnerReceipt::imageFileName(object(R"({"invoice_no":"INV/01"})"))));
    const QString path = profile.path() + "/Downloads/Invoice-INV_01.png";
    QCOMPARE(saved.at(0).at(0).toString(), path);
    QCOMPARE(QImageReader(path).size(), QSize(90, 60));
    // An empty capture does nothing at all.
    QVERIFY(!f->saveImage(QImage(), "x.png"));
    // Refusing an empty image is silent: no message and no further saved signal, just the return
    // value false.
    QVERIFY(errors.isEmpty());
    QCOMPARE(saved.size(), 1);
    // A file that cannot be written is a failure.
    QDir(profile.path()).mkpath("Downloads/Invoice-blocked.png");
    QVERIFY(!f->saveImage(image, "Invoice-blocked.png"));
    // A failed save returns false like the empty image but also gives a message, so the return
    // value alone does not tell the two apart.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Gagal menyimpan gambar struk."));
    qputenv("USERPROFILE", old);
}

// The generated .moc file is included after this because the Q_OBJECT class lives in this source
// file.
VELKO_TEST_MAIN(TestOwnerSalesReport)
#include "tst_ownersalesreport.moc"
