/*
 * Checks the rules of the sales and shift histories on JSON literals, without a server, store or
 * window. A data function names the inputs and expected results, and its test reads the JSON
 * through a record's from() and compares single fields or the whole text. Receipts and reports are
 * set in lines of 32 characters, so the expected texts also pin cutting, padding and centring.
 * Results that depend on the time run on a fixed Clock, which cleanup() releases.
 */
#include "Clock.h"
#include "HistoryRules.h"
#include "Json.h"
#include "OrderRecords.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

// The readers of stored sales, their receipt text, the logo URL rule, the shift report text and
// the paging and query rules of the two histories.
class TestHistoryRules : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each data row, failed ones too, so a fixed time cannot leak into
    // the next one.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void derivedValues_data();
    void derivedValues();
    void lineReading_data();
    void lineReading();
    void receiptGolden_data();
    void receiptGolden();
    void hostRebasedUrl_data();
    void hostRebasedUrl();
    void shiftReportGolden_data();
    void shiftReportGolden();
    void shiftReportCutsTheName();
    void paging();
    void orderQuery_data();
    void orderQuery();
    void shiftRows_data();
    void shiftRows();
    void exportNames_data();
    void exportNames();
};

// Text that does not parse gives an empty object, not an error.
static QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Amounts are compared as plain text, which also shows that "125000.00" loses its empty decimals.
void TestHistoryRules::derivedValues_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QString>("customer");
    // The total is taken as stated: tax and discount do not change it, so it stays 125000 and not
    // 125500.
    QTest::newRow("grand total text") << R"({"grand_total":"125000.00","tax":1000,"discount":500})" << "125000" << "125000" << "0" << "-" << "-";
    // Without a total the answer is 0; nothing is worked out from tax and discount.
    QTest::newRow("no total at all") << R"({"tax":1000,"discount":500})" << "0" << "0" << "0" << "-" << "-";
    // A paid amount of 0 inside payment ends the search, so the 90000 outside is not used. Paid
    // then falls back to the total of 50000, which leaves no change.
    QTest::newRow("payment paid 0 does not hand over")
        << R"({"total":50000,"payment":{"paid_amount":0},"paid_amount":90000})" << "50000" << "50000" << "0" << "-" << "-";
    // Without a payment object the outer amount counts: 100000 - 85000 = 15000.
    QTest::newRow("top-level paid text") << R"({"total":85000,"paid_amount":"100000"})" << "85000" << "100000" << "15000" << "-" << "-";
    // A negative stated change is ignored and worked out again: 100000 - 85000 = 15000.
    QTest::newRow("negative change worked out")
        << R"({"total":85000,"payment":{"paid_amount":100000,"change":-5000}})" << "85000" << "100000" << "15000" << "-" << "-";
    // A stated change of 3000 is kept, although 90000 - 85000 would give 5000.
    QTest::newRow("stated change wins") << R"({"total":85000,"payment":{"paid_amount":90000},"change":3000})" << "85000" << "90000" << "3000" << "-" << "-";
    // "Rp 5.000" is not a number, but being present it still stops the search. The outer 5000 is
    // not used, and paid becomes the total of 1000.
    QTest::newRow("unreadable paid ends the chain")
        << R"({"total":1000,"payment":{"paid_amount":"Rp 5.000"},"paid_amount":5000})" << "1000" << "1000" << "0" << "-" << "-";
    // Amounts read from JSON use the dot for decimals, so "150.000" is 150, while the printed
    // texts use it between thousands.
    QTest::newRow("dot is the decimal point") << R"({"total":"150.000"})" << "150" << "150" << "0" << "-" << "-";
    // The id is the last resort for the cashier's name and is shown as text.
    QTest::newRow("cashier id 7") << R"({"cashier_id":7})" << "0" << "0" << "0" << "7" << "-";
    // A null counts as missing, whether on the name itself or inside the cashier object, so the
    // search reaches the user before the id.
    QTest::newRow("null names go on to user")
        << R"({"cashier_name":null,"cashier":{"name":null},"user":{"name":"Sari"},"cashier_id":7})" << "0" << "0" << "0" << "Sari" << "-";
    // The order is contact, walk-in name, customer name.
    QTest::newRow("member first") << R"({"contact":{"name":"Bu Ani"},"walkin_name":"Joko","customer_name":"X"})" << "0" << "0" << "0" << "-" << "Bu Ani";
    QTest::newRow("walk-in then customer") << R"({"contact":null,"walkin_name":null,"customer_name":"Pak Budi"})" << "0" << "0" << "0" << "-" << "Pak Budi";
}

void TestHistoryRules::derivedValues()
{
    QFETCH(QString, order);
    const OrderRecord r = OrderRecord::from(QJsonDocument::fromJson(order.toUtf8()).object());
    // QTEST compares with the column of the given name in the current row.
    QTEST(r.total.toPlainText(), "total");
    QTEST(r.paid.toPlainText(), "paid");
    QTEST(r.change.toPlainText(), "change");
    QTEST(r.cashier, "cashier");
    QTEST(r.customer, "customer");
}

void TestHistoryRules::lineReading_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("qty");
    QTest::newRow("qty text 2") << R"({"product_name":"Es Teh","qty":"2"})" << "Es Teh" << qint64(2);
    // A missing quantity means one piece, not none.
    QTest::newRow("qty missing") << R"({"product_name":"Es Teh"})" << "Es Teh" << qint64(1);
    QTest::newRow("qty 2.00 is whole") << R"({"product_name":"Es Teh","qty":"2.00"})" << "Es Teh" << qint64(2);
    // A fraction is not rounded to 2 or 3. It counts as no quantity, which gives the default of 1;
    // "2.00" above passes because its value is whole.
    QTest::newRow("qty 2.5 is none") << R"({"product_name":"Es Teh","qty":2.5})" << "Es Teh" << qint64(1);
    // An empty variant is still a variant and leaves its brackets. Only a null or missing one is
    // dropped, as the next row shows.
    QTest::newRow("empty variant") << R"({"product_name":"Es Teh","variant_name":""})" << "Es Teh ()" << qint64(1);
    QTest::newRow("null variant") << R"({"product_name":"Es Teh","variant_name":null})" << "Es Teh" << qint64(1);
    QTest::newRow("no name") << R"({"variant_name":"Large"})" << "- (Large)" << qint64(1);
}

void TestHistoryRules::lineReading()
{
    QFETCH(QString, line);
    const OrderLine l = OrderLine::from(QJsonDocument::fromJson(line.toUtf8()).object());
    QTEST(l.displayName(), "name");
    QTEST(l.qty, "qty");
}

// The expected texts are exact, trailing spaces included: lines are filled up to 32 characters.
void TestHistoryRules::receiptGolden_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("expected");
    // In a line of label and value the label gives way. The invoice number takes 29 of the 32
    // characters, which leaves 2 for "Inv:" and one space; the price takes 12, which leaves 19 for
    // the product name. The address wraps between words, and an odd space goes to the right when
    // centring. A phone of "-", a discount of 0 and a change of 0 print no line, but a tax of 0
    // does. The add-on is named, without its price entering the subtotal.
    QTest::newRow("long name, invoice, address; phone dash; tax 0; no change")
        << R"({"invoice_no":"INV/2024/LONG/NUMBER/00000001","created_at":"2024-06-10 14:05:09",
               "cashier_name":"Sari","walkin_name":"Joko","business_name":"Kopi Nuv","branch_name":"Cabang Utama",
               "branch_address":"JalanSudirmanKav5253 JakartaSelatanDKIJakarta12190","branch_phone":"-",
               "items":[{"product_name":"Kopi Susu Gula Aren Besar","qty":1,"price":1250000,
                         "addons":[{"addon_name":"Extra Shot","price":5000}]}],
               "total":1250000,"tax":0,"discount":0,"payment":{"method":"cash","paid_amount":1250000}})"
        << QStringLiteral("            KOPI NUV            \n"
                          "          Cabang Utama          \n"
                          "      JalanSudirmanKav5253      \n"
                          " JakartaSelatanDKIJakarta12190  \n"
                          "================================\n"
                          "In INV/2024/LONG/NUMBER/00000001\n"
                          "Tgl:         2024-06-10 14:05:09\n"
                          "Kasir:                      Sari\n"
                          "Pelanggan:                  Joko\n"
                          "================================\n"
                          "Items:\n"
                          "Kopi Susu Gula Aren Rp 1.250.000\n"
                          "  1 x Rp 1.250.000              \n"
                          "  Addons: Extra Shot            \n"
                          "--------------------------------\n"
                          "Subtotal:           Rp 1.250.000\n"
                          "Pajak:                      Rp 0\n"
                          "Total:              Rp 1.250.000\n"
                          "--------------------------------\n"
                          "Metode:                     CASH\n"
                          "Bayar:              Rp 1.250.000\n"
                          "================================\n"
                          "      Terima Kasih Belanja      \n"
                          "     Selamat Datang Kembali     \n"
                          "--------------------------------\n"
                          "     Generated by VELKO POS     \n");
    // Missing names get the defaults and other missing fields a dash. The subtotal comes from the
    // lines, 2 x 5000 = 10000, while the total is the stated 9000. The change is 10000 - 9000 =
    // 1000. The table number may be a JSON number.
    QTest::newRow("defaults, table, discount, change")
        << R"({"table_name":5,"items":[{"product_name":"Es Teh","variant_name":"Besar","qty":"2","price":"5000"}],
               "grand_total":9000,"discount":1000,"payment":{"method":"qris"},"paid_amount":10000})"
        << QStringLiteral("           VELKO POS            \n"
                          "       Cabang Kasir Utama       \n"
                          "================================\n"
                          "Inv:                           -\n"
                          "Tgl:                           -\n"
                          "Kasir:                         -\n"
                          "Pelanggan:                     -\n"
                          "Meja:                          5\n"
                          "================================\n"
                          "Items:\n"
                          "Es Teh (Besar)         Rp 10.000\n"
                          "  2 x Rp 5.000                  \n"
                          "--------------------------------\n"
                          "Subtotal:              Rp 10.000\n"
                          "Diskon:                -Rp 1.000\n"
                          "Pajak:                      Rp 0\n"
                          "Total:                  Rp 9.000\n"
                          "--------------------------------\n"
                          "Metode:                     QRIS\n"
                          "Bayar:                 Rp 10.000\n"
                          "Kembali:                Rp 1.000\n"
                          "================================\n"
                          "      Terima Kasih Belanja      \n"
                          "     Selamat Datang Kembali     \n"
                          "--------------------------------\n"
                          "     Generated by VELKO POS     \n");
}

void TestHistoryRules::receiptGolden()
{
    QFETCH(QString, order);
    QFETCH(QString, expected);
    const QString text = buildOrderReceiptText(OrderRecord::from(QJsonDocument::fromJson(order.toUtf8()).object()));
    // Prints the text with real line breaks, so that the columns can be compared by eye when a row
    // fails.
    if (text != expected)
        qWarning().noquote() << "\n" << text;
    QCOMPARE(text, expected);
}

// Scheme, host and port come from the base and the path comes from the logo; the base's own path
// is not used.
void TestHistoryRules::hostRebasedUrl_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // The missing slash between host and path is added, and the base's port is kept.
    QTest::newRow("path") << "uploads/logo.png" << "https://pos.example.id:8443/velko/public/api/v1"
                          << "https://pos.example.id:8443/uploads/logo.png";
    // A full URL loses its own host, and its query and fragment go as well.
    QTest::newRow("foreign url with query") << "http://cdn.other.com/a/logo.png?v=3#x" << "http://10.0.0.5/api/v1"
                                            << "http://10.0.0.5/a/logo.png";
    // 443 is the default for https, so it is not written out.
    QTest::newRow("default port dropped") << "/uploads/logo.png" << "https://pos.example.id:443/api/v1"
                                          << "https://pos.example.id/uploads/logo.png";
    QTest::newRow("empty") << "" << "http://10.0.0.5/api/v1" << "";
    // If either side cannot be parsed, the logo text comes back unchanged.
    QTest::newRow("unparsable logo") << "http://[::1/logo.png" << "http://10.0.0.5/api/v1" << "http://[::1/logo.png";
    QTest::newRow("unparsable base") << "uploads/logo.png" << "not a url" << "uploads/logo.png";
}

void TestHistoryRules::hostRebasedUrl()
{
    QFETCH(QString, logo);
    QFETCH(QString, base);
    QTEST(getHostRebasedUrl(logo, base), "expected");
}

// Belongs to the JSON in shiftReportGolden(): a change of names, id or times there has to be made
// here too. The phone is "-" there, so there is no phone line.
static const char *kReportHead = "            KOPI NUV            \n"
                                 "          Cabang Utama          \n"
                                 "================================\n"
                                 "      LAPORAN SHIFT KASIR       \n"
                                 "================================\n"
                                 "Shift:                       #42\n"
                                 "Kasir:                      sari\n"
                                 "Buka:        2024-06-10 08:00:00\n"
                                 "Tutup:       2024-06-10 17:00:00\n";

// The print time belongs to the clock that shiftReportGolden() fixes.
static QString reportTail()
{
    return QStringLiteral("================================\n"
                          "      Laporan Shift Ekspor      \n"
                          " Waktu Cetak: 2024-06-10 17:05  \n"
                          "--------------------------------\n"
                          "     Generated by VELKO POS     \n");
}

void TestHistoryRules::shiftReportGolden_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("middle");
    // These lines appear in open and closed shifts alike, so the rows share them.
    const QString money = QStringLiteral("Modal Awal:           Rp 500.000\n"
                          "Total Omzet:          Rp 150.000\n"
                          "--------------------------------\n"
                          "Uang Seharusnya:      Rp 600.000\n");
    // A closed shift adds the counted cash, the difference and a centred verdict after the shared
    // lines.
    const auto closed = [&](const char *difference, const char *verdict) {
        return QStringLiteral("Status:                   CLOSED\n--------------------------------\n") + money
               + QStringLiteral("Uang Aktual:          Rp 600.000\n") + QLatin1String(difference) + QLatin1String(verdict);
    };
    // A difference of 0 still gets a plus sign, but its verdict is the even one.
    QTest::newRow("difference 0") << R"("status":"closed","difference":0)"
                                  << closed("Selisih:                   +Rp 0\n", "            (SESUAI)            \n");
    QTest::newRow("difference 50000") << R"("status":"closed","difference":50000)"
                                      << closed("Selisih:              +Rp 50.000\n", "        (SURPLUS/LEBIH)         \n");
    // A negative amount has its minus after "Rp" and gets no plus.
    QTest::newRow("difference -20000") << R"("status":"closed","difference":-20000)"
                                       << closed("Selisih:              Rp -20.000\n", "         (MINUS/KURANG)         \n");
    // The amount is rounded for printing, the verdict is not: 0.4 prints as +Rp 0 and is still a
    // surplus.
    QTest::newRow("difference 0.4") << R"("status":"closed","difference":0.4)"
                                    << closed("Selisih:                   +Rp 0\n", "        (SURPLUS/LEBIH)         \n");
    // An open shift prints no counted cash, difference or verdict, although the JSON holds both
    // amounts.
    QTest::newRow("open") << R"("status":"open","difference":5)"
                          << QStringLiteral("Status:                     OPEN\n--------------------------------\n") + money;
    // Without a status the label reads CLOSED, but the closing lines stay away. Label and lines
    // thus follow different conditions, and a change to one must not assume the other.
    QTest::newRow("status missing") << R"("difference":5)"
                                    << QStringLiteral("Status:                   CLOSED\n--------------------------------\n") + money;
}

void TestHistoryRules::shiftReportGolden()
{
    QFETCH(QString, extra);
    QFETCH(QString, middle);
    // The 30 seconds show that the print time is cut to the minute, 17:05, and not rounded up to
    // 17:06.
    Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(17, 5, 30)));
    // The text ends in a comma, so the row's `extra` supplies the last members and the brace
    // closes the object. Empty payments, empty products and notes of blanks leave no section in
    // the report.
    const QString json = QStringLiteral(R"({"id":42,"username":"sari","business_name":"Kopi Nuv","branch_name":"Cabang Utama",
        "branch_phone":"-","opened_at":"2024-06-10 08:00:00","closed_at":"2024-06-10 17:00:00","open_cash":500000,
        "total_revenue":"150000","expected_cash":600000,"close_cash":600000,"payments":[],"products":[],"notes":"   ",)")
                         + extra + u'}';
    const ShiftDetail d = ShiftDetail::from(QJsonDocument::fromJson(json.toUtf8()).object());
    const QString text = buildPlainTextShiftReport(d);
    const QString expected = QLatin1String(kReportHead) + middle + reportTail();
    if (text != expected)
        qWarning().noquote() << "\n" << text;
    QCOMPARE(text, expected);
}

void TestHistoryRules::shiftReportCutsTheName()
{
    Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(17, 5)));
    // There is no business or branch name here, so the report has to start with the defaults
    // checked at the end.
    const ShiftDetail d = ShiftDetail::from(obj(R"({"id":"7","status":"closed","difference":0,
        "payments":[{"method":"cash","amount":100000},{"amount":"5000"}],
        "products":[{"product_name":"Kopi Susu Gula Aren Spesial","variant_name":"Large","total_qty":"12"},
                    {"product_name":"Es Teh","variant_name":null,"total_qty":2.5}],
        "notes":"Laci macet sejak siang hari jadi ditutup manual"})"));
    const QStringList lines = buildPlainTextShiftReport(d).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("Rincian Pembayaran:")));
    QVERIFY(lines.contains(QStringLiteral("  CASH:               Rp 100.000")));
    // A payment without a method is listed under a dash, and its amount may be text.
    QVERIFY(lines.contains(QStringLiteral("  -:                    Rp 5.000")));
    QVERIFY(lines.contains(QStringLiteral("        PENJUALAN PRODUK        ")));
    // The value "x12" and the space before it leave 28 characters for the name. "Kopi Susu Gula
    // Aren Spesial" has 27, so of " (Large)" just the space survives, which makes the two spaces
    // here.
    QVERIFY(lines.contains(QStringLiteral("Kopi Susu Gula Aren Spesial  x12")));
    // In this report a quantity of 2.5 shows as 0, unlike in an order line, where it gives 1.
    QVERIFY(lines.contains(QStringLiteral("Es Teh                        x0")));
    const qsizetype notes = lines.indexOf(QStringLiteral("Catatan:"));
    // Makes sure the heading was found before its neighbours are read; a missing one would give
    // -1.
    QVERIFY(notes > 0);
    // The first line fills the 32 characters exactly, and the next word starts a new line without
    // being split. Note lines are not padded with spaces.
    QCOMPARE(lines.at(notes + 1), QStringLiteral("Laci macet sejak siang hari jadi"));
    QCOMPARE(lines.at(notes + 2), QStringLiteral("ditutup manual"));
    QCOMPARE(lines.at(notes - 1), QString(32, u'-'));
    QCOMPARE(lines.at(0), QStringLiteral("           VELKO POS            "));
    QCOMPARE(lines.at(1), QStringLiteral("       Cabang Kasir Utama       "));
}

// Plays one PagingState through a life of fetches. begin() gives a ticket that succeeded() or
// failed() must hand back; begin(false) starts at the first page, begin(true) goes on.
void TestHistoryRules::paging()
{
    PagingState p;
    // A new state counts as loading even before the first begin().
    QVERIFY(p.loading());
    auto t = p.begin(false);
    // A full page of 20 rows means there may be more, and page() moves on to the page to ask for
    // next.
    QVERIFY(p.succeeded(t, 20));
    QCOMPARE(p.page(), 2);
    QVERIFY(p.hasMore());
    QVERIFY(p.wantsMore());

    // A failure keeps page and has-more; asking again asks for the same page.
    t = p.begin(true);
    // No further page is wanted while a fetch is running, so scrolling on does not start a second
    // one.
    QVERIFY(!p.wantsMore());
    QVERIFY(p.failed(t));
    QCOMPARE(p.page(), 2);
    QVERIFY(p.hasMore());
    QVERIFY(p.wantsMore());

    // 19 rows end the paging.
    t = p.begin(true);
    // Fewer than 20 rows mark the end and leave page() where it was. If the rows end exactly on a
    // full page, it takes one more fetch with 0 rows to find out.
    QVERIFY(p.succeeded(t, 19));
    QCOMPARE(p.page(), 2);
    QVERIFY(!p.hasMore());
    QVERIFY(!p.wantsMore());

    // A refresh starts again; a late page or failure of the overtaken fetch is dropped.
    const auto stale = p.begin(true);
    // The newer begin() makes the older ticket worthless and resets page and has-more at once,
    // without waiting for the answer.
    const auto fresh = p.begin(false);
    QCOMPARE(p.page(), 1);
    QVERIFY(p.hasMore());
    QVERIFY(!p.succeeded(stale, 20));
    QVERIFY(!p.failed(stale));
    QCOMPARE(p.page(), 1);
    // The dropped answers must not end the loading either, because the fresh fetch is still out.
    QVERIFY(p.loading());
    QVERIFY(p.succeeded(fresh, 0));
    QVERIFY(!p.hasMore());
    QVERIFY(!p.loading());

    // A screen that went away applies nothing.
    const auto gone = p.begin(false);
    // stop() makes the open ticket worthless, so an answer that comes later is refused.
    p.stop();
    QVERIFY(!p.succeeded(gone, 20));
}

void TestHistoryRules::orderQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("expected");
    // The query is compared in order, so moving a parameter breaks these rows.
    QTest::newRow("empty search is sent") << "" << QDate() << QDate() << "limit=20&page=3&search=";
    // The values leave orderListQuery() unencoded and are percent-encoded in the test below, where
    // a space becomes %20 and a plus %2B.
    QTest::newRow("special characters") << "a+b &#" << QDate() << QDate() << "limit=20&page=3&search=a%2Bb%20%26%23";
    // A start day is sent under two names, start_date and date.
    QTest::newRow("one day range") << "INV" << QDate(2024, 6, 1) << QDate(2024, 6, 1)
                                   << "limit=20&page=3&search=INV&start_date=2024-06-01&date=2024-06-01&end_date=2024-06-01";
}

void TestHistoryRules::orderQuery()
{
    QFETCH(QString, search);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // An invalid QDate in the data stands for no date, because a column cannot be left out.
    const QueryItems q = orderListQuery(3, search, start.isValid() ? std::optional(start) : std::nullopt,
                                        end.isValid() ? std::optional(end) : std::nullopt);
    QStringList parts;
    for (const auto &[k, v] : q)
        parts.append(k + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(v)));
    QTEST(parts.join(u'&'), "expected");
}

void TestHistoryRules::shiftRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("openedAt");
    QTest::addColumn<QString>("openCash");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<qint64>("id");
    // An id sent as text is read as a number, while the number of orders is kept as text.
    QTest::newRow("open") << R"({"id":"12","status":"open","opened_at":"A","open_cash":100,"total_orders":3})" << true << "A" << "100" << "3" << qint64(12);
    // The status is compared with its case, so "Open" is not open. started_at stands in for
    // opened_at, but starting_cash does not stand in for open_cash, which stays 0.
    QTest::newRow("Open is not open") << R"({"id":5,"status":"Open","started_at":"B","starting_cash":100})" << false << "B" << "0" << "0" << qint64(5);
    // An id that is not a number becomes 0, and a missing opening time becomes a dash.
    QTest::newRow("nothing") << R"({"id":"x"})" << false << "-" << "0" << "0" << qint64(0);
}

void TestHistoryRules::shiftRows()
{
    QFETCH(QString, row);
    const ShiftRow r = ShiftRow::from(QJsonDocument::fromJson(row.toUtf8()).object());
    QTEST(r.open, "open");
    QTEST(r.openedAt, "openedAt");
    QTEST(r.openCash.toPlainText(), "openCash");
    QTEST(r.totalOrders, "orders");
    QTEST(r.id, "id");
}

void TestHistoryRules::exportNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slashes") << "INV/2024/1" << "struk_INV_2024_1.png";
    // Each such character becomes one underscore. Together with the slash above, these are the
    // characters that Windows does not allow in file names.
    QTest::newRow("every unsafe character") << "a\\b:c*d?e\"f<g>h|i" << "struk_a_b_c_d_e_f_g_h_i.png";
}

void TestHistoryRules::exportNames()
{
    QFETCH(QString, value);
    // With true as the last argument, the name is built from the value.
    QTEST(exportFileName(QStringLiteral("struk_"), value, true), "expected");
    // With false the value is left out and the clock's milliseconds since 1970 take its place, so
    // the time has to be fixed to give a known name.
    Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1718000000123));
    QCOMPARE(exportFileName(QStringLiteral("struk_"), value, false), QStringLiteral("struk_1718000000123.png"));
}

VELKO_TEST_MAIN(TestHistoryRules)
#include "tst_historyrules.moc"
