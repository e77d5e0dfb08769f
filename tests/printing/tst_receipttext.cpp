// The 32-column receipt and ticket texts: line rules, golden texts and every fallback chain.
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "ReceiptText.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using namespace receipt;

namespace {

// Golden files fence every line in "|" so trailing blanks stay visible and survive editors.
QString golden(const QString &name)
{
    // PRINTING_GOLDEN_DIR must be defined by the build as a plain string literal, because it is
    // joined to "/" at compile time.
    QFile f(QStringLiteral(PRINTING_GOLDEN_DIR "/") + name);
    // A golden that can't be read gives a text naming it instead of stopping the run, so the
    // comparison in the calling test fails and its message shows which file was wanted.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden %1>").arg(name);
    QString out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &l : lines) {
        // The line end closing the file leaves an empty last piece, which is skipped here. A blank
        // receipt line must therefore be stored as "||"; a truly empty line in the golden would
        // vanish from the expected text.
        if (l.isEmpty())
            continue;
        // Drops the first and the last character without looking at them: "|ab|" has size 4, so
        // mid(1, 2) gives "ab". Goldens need bare "\n" line ends, since with "\r\n" the dropped
        // character would be the "\r" and the closing fence would stay.
        out += l.mid(1, l.size() - 2) + u'\n';
    }
    return out;
}

// Text that doesn't parse, or whose top level is not an object, gives an empty object without any
// message. A typo in a row's JSON thus behaves like "{}", so check the JSON first when a row
// unexpectedly shows defaults.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The result is dereferenced without a check, so pass only amounts that fromDouble accepts.
Money rp(double rupiah)
{
    return *Money::fromDouble(rupiah);
}

// The unit price is stored as given and the add-ons are not added to it here. A caller that lists
// add-ons has to fold their prices in first with cartUnitPrice, as restoLines does.
ReceiptLine line(const QString &name, qint64 qty, Money unit, const QString &category = {},
                 std::optional<QString> variant = std::nullopt, QList<ReceiptAddon> addons = {},
                 const QString &notes = {})
{
    ReceiptLine l;
    l.productName = name;
    l.categoryName = category;
    l.variantName = variant;
    l.addons = addons;
    l.qty = qty;
    l.unitPrice = unit;
    l.notes = notes;
    return l;
}

// The sale of the golden receipt and tickets: a Resto order with food and drinks.
QList<ReceiptLine> restoLines()
{
    // The unit prices come to 25000 + 5000 = 30000, 8000 and 18000 + 6000 + 4000 = 28000, where
    // the variant's 18000 replaces 15000. The lines add up to 60000 + 24000 + 28000 = 112000,
    // which differs on purpose from the 105000 subtotal that follows from the totals in
    // saleReceiptGolden.
    return {
        line(QStringLiteral("Nasi Goreng Spesial"), 2,
             cartUnitPrice(rp(25000), std::nullopt, {{QStringLiteral("Telur Ceplok"), rp(5000)}}),
             QStringLiteral("Makanan"), QStringLiteral("Pedas"), {{QStringLiteral("Telur Ceplok"), rp(5000)}},
             QStringLiteral("Tidak pakai bawang")),
        line(QStringLiteral("Es Teh Manis"), 3, rp(8000), QStringLiteral("Minuman")),
        line(QStringLiteral("Kopi Susu Gula Aren"), 1,
             cartUnitPrice(rp(15000), rp(18000), {{QStringLiteral("Extra Shot"), rp(6000)}, {QStringLiteral("Oat Milk"), rp(4000)}}),
             QStringLiteral("Kopi"), QStringLiteral("Large"),
             {{QStringLiteral("Extra Shot"), rp(6000)}, {QStringLiteral("Oat Milk"), rp(4000)}},
             QStringLiteral("Less sugar, es dipisah")),
    };
}

// Address and phone differ from the branch_address and branch_phone of the golden sale, so a
// receipt that preferred the user's branch over the sale's own values would not match its golden.
QJsonObject goldenUser()
{
    return obj(R"({"name":"Sari Kasir","business":{"name":"Kopi Nusantara"},
                   "branch":{"name":"Cabang Dago","address":"Jl. Lain","phone":"000"}})");
}

// Removes a single empty piece at the end, the one made by the final line end: "a\n" gives one
// line. Further blank lines at the end of a ticket stay in the list.
QStringList textLines(const QString &text)
{
    QStringList l = text.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The column names and types in addColumn
// must match those in QFETCH, or the row fails at run time.
class TestReceiptText : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, even a failed one, so the time fixed by
    // receiptRoles is replaced by a null date-time before the next row begins.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void formatRupiahExamples_data()
    {
        QTest::addColumn<Money>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << rp(0.0) << "0";
        QTest::newRow("three digits") << rp(999.0) << "999";
        QTest::newRow("thousand") << rp(1000.0) << "1.000";
        // The fraction .4 is below one half, so rounding leaves 1234567, which is then grouped by
        // three digits from the right.
        QTest::newRow("fraction dropped") << rp(1234567.4) << "1.234.567";
        QTest::newRow("half up") << rp(2.5) << "3";
        // Plain half-up rounding would give -2 here; together with the row for 2.5 this pins
        // rounding away from zero on both sides.
        QTest::newRow("half away from zero") << rp(-2.5) << "-3";
        // Rounding comes before grouping: 1234.5 becomes 1235, then "1.235". Rounding halves to
        // the even number would give 1.234.
        QTest::newRow("1234.5") << rp(1234.5) << "1.235";
        QTest::newRow("negative") << rp(-1234.0) << "-1.234";
    }
    void formatRupiahExamples()
    {
        QFETCH(Money, amount);
        QFETCH(QString, expected);
        QCOMPARE(formatRupiah(amount), expected);
    }

    // The free columns are halved and an odd one goes behind the text: 21 characters leave 11, so
    // 5 stand in front and 6 behind.
    void centerLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("behind");
        QTest::newRow("20 long") << "Terima Kasih Belanja" << 6 << 6;
        QTest::newRow("22 long") << "Selamat Datang Kembali" << 5 << 5;
        QTest::newRow("21 long: odd blank behind") << "STRUK DAPUR (KITCHEN)" << 5 << 6;
        QTest::newRow("23 long") << "STRUK MINUMAN (BARISTA)" << 4 << 5;
        QTest::newRow("empty") << "" << 16 << 16;
        // One free column halves to 0 in front, so the text starts at the left edge and its single
        // blank follows it.
        QTest::newRow("31 long") << QString(31, u'a') << 0 << 1;
    }
    void centerLines()
    {
        QFETCH(QString, text);
        QFETCH(int, front);
        QFETCH(int, behind);
        QCOMPARE(center(text), QString(front, u' ') + text + QString(behind, u' '));
        QCOMPARE(center(text).size(), 32);
    }

    // Text over 32 characters loses its end and gets no blanks, while text of exactly 32 passes
    // through unchanged.
    void centerCutsLongText()
    {
        const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
        QCOMPARE(center(forty), forty.left(32));
        QCOMPARE(center(forty.left(32)), forty.left(32));
    }

    // The right text is kept whole and the left one gives way: when both don't fit with a blank
    // between them, the left is cut to 32 minus the right's length minus 1.
    void justifyLines_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invoice: 21 blanks") << "Inv:" << "INV0007" << "Inv:" + QString(21, u' ') + "INV0007";
        const QString name30 = QStringLiteral("Nasi Goreng Kampung Istimewa X");
        // The right text takes 10 columns and the blank 1, so 21 remain for the name: 21 + 1 + 10
        // = 32.
        QTest::newRow("30 + 10: name cut to 21") << name30 << "Rp 150.000" << name30.left(21) + " Rp 150.000";
        const QString right31(31, u'9');
        // 32 - 31 - 1 leaves no column for the left text, yet the separating blank is still
        // printed.
        QTest::newRow("right 31: no left, one blank") << "Total:" << right31 << " " + right31;
        const QString right33(33, u'9');
        // An amount is never shortened in this case: a right text wider than the line pushes out
        // the left text and the blank, and the line grows to 33.
        QTest::newRow("right 33: alone, 33 long") << "Total:" << right33 << right33;
        // 20 + 12 fills the line with no column for the blank, so the left text gives up its last
        // character.
        QTest::newRow("exactly 32 together") << QString(20, u'a') << QString(12, u'b')
                                             << QString(19, u'a') + " " + QString(12, u'b');
        QTest::newRow("31 together") << QString(20, u'a') << QString(11, u'b')
                                     << QString(20, u'a') + " " + QString(11, u'b');
        QTest::newRow("empty right: filled") << "Items" << "" << "Items" + QString(27, u' ');
        // The separating blank is kept even before an empty right text, which leaves 32 - 0 - 1 =
        // 31 columns for the left.
        QTest::newRow("empty right, long left") << QString(40, u'x') << "" << QString(31, u'x') + " ";
    }
    void justifyLines()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, expected);
        QCOMPARE(justify(left, right), expected);
    }

    void wrapTextPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // 50 characters; the last blank at or before index 32 is at index 20.
        const QString a = QStringLiteral("Jl. Raya Bogor No.12 KelurahanCipayungJakartaTimur");
        // The blank at the cut belongs to neither piece, so the second piece starts at index 21.
        // Its 29 characters fit and need no further cut.
        QTest::newRow("50 long, blank at 20") << a << QStringList{a.left(20), a.mid(21)};
        const QString seventy(70, u'X');
        // Without a blank to break at, the text is cut hard at the width: 32 + 32 + 6 = 70.
        QTest::newRow("70 without blank") << seventy << QStringList{QString(32, u'X'), QString(32, u'X'), QString(6, u'X')};
        // Trimming belongs to the cutting step, so text that fits in one line keeps its outer
        // blanks.
        QTest::newRow("fits: not trimmed") << "  Jl. Kecil  " << QStringList{"  Jl. Kecil  "};
        QTest::newRow("empty") << "" << QStringList{};
        const QString at32 = QString(32, u'a') + QStringLiteral(" tail");
        // The search for a blank includes index 32, just past the line's last column. A word of
        // exactly 32 characters is thus kept whole; stopping the search at 31 would split it.
        QTest::newRow("blank at index 32") << at32 << QStringList{QString(32, u'a'), "tail"};
        const QString spaced = QString(10, u'a') + QStringLiteral("   ") + QString(30, u'b');
        const QString leading = QStringLiteral(" ") + QString(40, u'c');
        // The blank at index 0 is the sole break point, and cutting there leaves nothing in front.
        // That empty piece is dropped and the 40 remaining characters are cut as 32 + 8.
        QTest::newRow("leading blank gives no empty piece") << leading << QStringList{QString(32, u'c'), QString(8, u'c')};
        QTest::newRow("line break counts as a blank") << QString(20, u'd') + "\n" + QString(20, u'e')
                                                      << QStringList{QString(20, u'd'), QString(20, u'e')};
        // The blanks are at indexes 10 to 12 and the cut falls on the last one. The two before it
        // stay at the end of the first piece, while the rest is trimmed at its start.
        QTest::newRow("blanks after the cut trimmed") << spaced << QStringList{QString(10, u'a') + "  ", QString(30, u'b')};
    }
    void wrapTextPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(wrapText(text), pieces);
    }

    void saleReceiptGolden()
    {
        // The subtotal follows as 110000 - 10000 + 5000 = 105000 and the change as 150000 - 110000
        // = 40000. The tax is given as text and the other amounts as numbers, so both forms are
        // read; walkin_name must lose to the contact's name.
        const ReceiptData data = obj(R"({
            "invoice_no": "INV/2024/0042",
            "created_at": "2024-05-01 09:05:07",
            "cashier_name": "Sari",
            "contact": {"name": "Budi Santoso"},
            "walkin_name": "Tidak Dipakai",
            "table_name": "Meja 5",
            "total": 110000, "tax": "10000.00", "discount": 5000,
            "branch_address": "Jl. Merdeka No. 123, Kelurahan Sukamaju, Kecamatan Cibeunying, Bandung",
            "branch_phone": "022-1234567",
            "payment": {"method": "cash", "paid_amount": 150000}
        })");
        const QString text = buildPlainTextStruk(data, goldenUser(), restoLines());
        QCOMPARE(text, golden(QStringLiteral("sale_receipt.txt")));
        QVERIFY(text.endsWith(u'\n'));
    }

    void kitchenTicketGolden()
    {
        // After the swap Ayam Bakar Madu is at index 3 and Fried Rice at index 4, the same order
        // that baristaTicketGolden builds directly.
        QList<ReceiptLine> lines = restoLines();
        lines << line(QStringLiteral("Fried Rice"), 1, rp(30000), QStringLiteral("Makanan"))
              << line(QStringLiteral("Ayam Bakar Madu"), 1, rp(35000), QStringLiteral("Makanan"));
        // Fried Rice holds "ice": it goes to the barista.
        std::swap(lines[3], lines[4]);
        // invoice_no and business_name hold values that must not appear: tickets read
        // invoice_number first and take the business from the user, unlike the receipt, where the
        // sale's business_name wins.
        const ReceiptData data = obj(R"({"invoice_number":"INV/2024/0042","invoice_no":"X",
            "created_at":"2024-05-01 09:05:07","table_name":"Meja 5","customer_name":"Budi Santoso",
            "business_name":"Ignored On Tickets"})");
        QCOMPARE(buildPlainTextKitchenStruk(data, goldenUser(), lines),
                 golden(QStringLiteral("kitchen_ticket.txt")));
    }

    void baristaTicketGolden()
    {
        // The same five lines as in kitchenTicketGolden go to the other builder, so the two
        // goldens together show how one order is divided.
        QList<ReceiptLine> lines = restoLines();
        lines << line(QStringLiteral("Ayam Bakar Madu"), 1, rp(35000), QStringLiteral("Makanan"))
              << line(QStringLiteral("Fried Rice"), 1, rp(30000), QStringLiteral("Makanan"));
        const ReceiptData data = obj(R"({"invoice_number":"INV/2024/0042",
            "created_at":"2024-05-01 09:05:07","table_name":"Meja 5","customer_name":"Budi Santoso"})");
        QCOMPARE(buildPlainTextBaristaStruk(data, goldenUser(), lines),
                 golden(QStringLiteral("barista_ticket.txt")));
    }

    // One role of the receipt per row: the data, the user, lines that must be there and texts
    // that no line may hold.
    void receiptRoles_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // Expected lines are built with justify itself, so these rows check which value is chosen
        // and how it is written; the column rule is checked by justifyLines.
        auto J = [](const char *l, const char *r) { return justify(QString::fromUtf8(l), QString::fromUtf8(r)); };

        QTest::newRow("cashier: cashier_name first") << R"({"cashier_name":"A","cashier":{"name":"B"}})" << "{}"
            << QStringList{J("Kasir:", "A")} << QStringList{};
        // A JSON null counts as missing, so the search moves on to cashier.name.
        QTest::newRow("cashier: null name falls through") << R"({"cashier_name":null,"cashier":{"name":"B"},"user":{"name":"C"}})" << "{}"
            << QStringList{J("Kasir:", "B")} << QStringList{};
        QTest::newRow("cashier: user map") << R"({"user":{"name":"C"},"cashier_id":7})" << "{}"
            << QStringList{J("Kasir:", "C")} << QStringList{};
        // Even a bare id in the sale beats the signed-in user's name, since the sale's own fields
        // are tried first.
        QTest::newRow("cashier: id as text") << R"({"cashier_id":7})" << R"({"name":"Dewi"})"
            << QStringList{J("Kasir:", "7")} << QStringList{};
        QTest::newRow("cashier: signed-in name") << "{}" << R"({"name":"Dewi","username":"dewi01"})"
            << QStringList{J("Kasir:", "Dewi")} << QStringList{};
        QTest::newRow("cashier: signed-in username") << "{}" << R"({"username":"dewi01"})"
            << QStringList{J("Kasir:", "dewi01")} << QStringList{};
        QTest::newRow("cashier: none") << "{}" << "{}" << QStringList{J("Kasir:", "-")} << QStringList{};

        // The receipt tries contact.name, walkin_name, then customer_name. Tickets put
        // customer_name ahead of the walk-in name, so the two chains must not be merged.
        QTest::newRow("customer: contact first") << R"({"contact":{"name":"Budi"},"walkin_name":"W","customer_name":"C"})" << "{}"
            << QStringList{J("Pelanggan:", "Budi")} << QStringList{};
        QTest::newRow("customer: walk-in name") << R"({"walkin_name":"W","customer_name":"C"})" << "{}"
            << QStringList{J("Pelanggan:", "W")} << QStringList{};
        QTest::newRow("customer: customer_name") << R"({"customer_name":"C"})" << "{}"
            << QStringList{J("Pelanggan:", "C")} << QStringList{};
        QTest::newRow("customer: none") << "{}" << "{}" << QStringList{J("Pelanggan:", "-")} << QStringList{};

        // The business name is printed in upper case, the branch name as written.
        QTest::newRow("business and branch from data") << R"({"business_name":"toko kita","branch_name":"Pusat"})"
            << R"({"business":{"name":"Other"},"branch":{"name":"Other"}})"
            << QStringList{center("TOKO KITA"), center("Pusat")} << QStringList{};
        QTest::newRow("business and branch from user") << "{}" << R"({"business":{"name":"Warung Bu Tini"},"branch":{"name":"Cabang 2","address":"Jl. Satu","phone":"0812"}})"
            << QStringList{center("WARUNG BU TINI"), center("Cabang 2"), center("Jl. Satu"), center("Telp: 0812")} << QStringList{};
        QTest::newRow("business and branch defaults") << "{}" << "{}"
            << QStringList{center("VELKO POS"), center("Cabang Utama")} << QStringList{"Telp:"};
        // A "-" in the sale counts as given: it suppresses the line and also stops the search, so
        // the user's branch isn't consulted. The absent dash is searched in its centred form
        // because a lone "-" legitimately ends other lines, such as the cashier's.
        QTest::newRow("address and phone '-' print nothing") << R"({"branch_address":"-","branch_phone":"-"})"
            << R"({"branch":{"address":"Jl. Dua","phone":"0813"}})"
            << QStringList{} << QStringList{center("-"), "Jl. Dua", "Telp:"};

        QTest::newRow("table: none") << "{}" << "{}" << QStringList{} << QStringList{"Meja:"};
        QTest::newRow("table: empty text") << R"({"table_name":""})" << "{}" << QStringList{} << QStringList{"Meja:"};
        QTest::newRow("table: a number") << R"({"table_name":12})" << "{}" << QStringList{J("Meja:", "12")} << QStringList{};

        // No sale lines are passed, so the subtotal can come only from the totals: 110000 - 10000
        // + 5000 = 105000.
        QTest::newRow("subtotal from totals, not lines") << R"({"total":110000,"tax":10000,"discount":5000})" << "{}"
            << QStringList{J("Subtotal:", "Rp 105.000"), J("Diskon:", "-Rp 5.000"), J("Pajak:", "Rp 10.000"), J("Total:", "Rp 110.000")}
            << QStringList{};
        // Doubles give 22324.4999... and a subtotal of 22.324.
        QTest::newRow("subtotal exact to the hundredth") << R"({"total":31926.5,"tax":"9637.62","discount":35.62})" << "{}"
            << QStringList{J("Subtotal:", "Rp 22.325"), J("Diskon:", "-Rp 36"), J("Pajak:", "Rp 9.638")}
            << QStringList{};
        // The change is 2000.60 - 2000.50 = 0.10. It is above zero before rounding, so the line is
        // printed although it reads Rp 0.
        QTest::newRow("change exact to the hundredth") << R"({"total":"2000.50","paid_amount":2000.6})" << "{}"
            << QStringList{J("Bayar:", "Rp 2.001"), J("Kembali:", "Rp 0")}
            << QStringList{};
        QTest::newRow("no discount line, tax Rp 0") << R"({"total":50000})" << "{}"
            << QStringList{J("Pajak:", "Rp 0"), J("Subtotal:", "Rp 50.000")} << QStringList{"Diskon:"};
        QTest::newRow("grand_total when total missing") << R"({"grand_total":"75000"})" << "{}"
            << QStringList{J("Total:", "Rp 75.000")} << QStringList{};
        // A total that is present but unreadable counts as 0 and ends the search, whereas a
        // missing one falls through to grand_total.
        QTest::newRow("unreadable total is 0, no fall-through") << R"({"total":"abc","grand_total":75000})" << "{}"
            << QStringList{J("Total:", "Rp 0")} << QStringList{};

        QTest::newRow("no paid amount: the total, no change") << R"({"total":45500,"payment":{"method":"qris"}})" << "{}"
            << QStringList{J("Bayar:", "Rp 45.500"), J("Metode:", "QRIS")} << QStringList{"Kembali:"};
        QTest::newRow("change computed") << R"({"total":45500,"payment":{"paid_amount":50000}})" << "{}"
            << QStringList{J("Kembali:", "Rp 4.500"), J("Bayar:", "Rp 50.000")} << QStringList{};
        // Two rules meet here: a paid amount of 0 ends the search, so 90000 is not read, and then
        // 0 is replaced by the total, which leaves no change to print.
        QTest::newRow("paid 0 does not fall through") << R"({"total":45500,"payment":{"paid_amount":0},"paid_amount":90000})" << "{}"
            << QStringList{J("Bayar:", "Rp 45.500")} << QStringList{"Kembali:"};
        QTest::newRow("paid from payment_amount") << R"({"total":20000,"payment_amount":"25000"})" << "{}"
            << QStringList{J("Bayar:", "Rp 25.000"), J("Kembali:", "Rp 5.000")} << QStringList{};
        // The given 1000 is printed although 25000 - 20000 would make 5000.
        QTest::newRow("change given wins") << R"({"total":20000,"paid_amount":25000,"kembalian":1000})" << "{}"
            << QStringList{J("Kembali:", "Rp 1.000")} << QStringList{};
        // A given change of 0 is treated like none, so the difference is computed instead.
        QTest::newRow("change 0 is computed") << R"({"total":20000,"paid_amount":25000,"change":"0"})" << "{}"
            << QStringList{J("Kembali:", "Rp 5.000")} << QStringList{};
        QTest::newRow("method missing") << R"({"total":1})" << "{}" << QStringList{J("Metode:", "-")} << QStringList{};

        // Each line-break character becomes one blank, so "\r\n" leaves two blanks in the address.
        // The raw strings keep the backslashes, and the JSON parser turns them into real line
        // breaks.
        QTest::newRow("line breaks in values stay on their line")
            << R"({"invoice_no":"INV\n7","branch_address":"Jl. A\r\nNo. 1","payment":{"method":"ca\nsh"}})" << "{}"
            << QStringList{J("Inv:", "INV 7"), center("Jl. A  No. 1"), J("Metode:", "CA SH")} << QStringList{};
        QTest::newRow("invoice and date") << R"({"invoice_no":"INV-1","created_at":"kemarin"})" << "{}"
            << QStringList{J("Inv:", "INV-1"), J("Tgl:", "kemarin")} << QStringList{};
        // Without a date the receipt prints the clock's time, which receiptRoles fixes; a ticket
        // prints "-" instead.
        QTest::newRow("date: local time now") << R"({})" << "{}"
            << QStringList{J("Inv:", "-"), J("Tgl:", "2024-05-01 09:05:07")} << QStringList{};
    }
    void receiptRoles()
    {
        QFETCH(QString, data);
        QFETCH(QString, user);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Must come before the text is built, because the builder reads the clock when the sale
        // has no date.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7)));
        const QStringList lines = textLines(buildPlainTextStruk(obj(data.toUtf8().constData()),
                                                                obj(user.toUtf8().constData()), {}));
        // Expected lines are compared whole, so a wrong width or a stray blank fails too.
        for (const QString &p : present)
            QVERIFY2(lines.contains(p), qPrintable(QStringLiteral("missing line [%1] in\n%2").arg(p, lines.join(u'\n'))));
        // Unwanted texts are searched inside each line, so a bare label such as "Meja:" is enough
        // to prove that its row is missing.
        for (const QString &a : absent) {
            for (const QString &l : lines)
                QVERIFY2(!l.contains(a), qPrintable(QStringLiteral("unexpected [%1]").arg(l)));
        }
    }

    void receiptLineRows_data()
    {
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<Money>("unit");
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("unitText");
        // 3 x 12500.5 = 37501.5, rounded half away from zero.
        QTest::newRow("half rupiah") << qint64(3) << rp(12500.5) << "Rp 37.502" << "12.501";
        // Doubles make 25 x 4.14 into 103.4999... and show 103.
        QTest::newRow("no drift in the product") << qint64(25) << rp(4.14) << "Rp 104" << "4";
        // 1000.15 + 1000.15 + 0.10 + 0.10 = 2000.50, which sits exactly on the rounding limit, so
        // the slightest loss in the sum would print 2.000.
        QTest::newRow("add-ons summed exactly")
            << qint64(1)
            << cartUnitPrice(rp(1000.15), std::nullopt,
                             {{QStringLiteral("a"), rp(1000.15)}, {QStringLiteral("b"), rp(0.1)},
                              {QStringLiteral("c"), rp(0.1)}})
            << "Rp 2.001" << "2.001";
        // 2 x 18000.25 = 36000.50 rounds up to 36.001, while the unit price alone rounds down to
        // 18.000.
        QTest::newRow("variant replaces the product price")
            << qint64(2) << cartUnitPrice(rp(15000), rp(18000.25), {}) << "Rp 36.001" << "18.000";
    }
    void receiptLineRows()
    {
        QFETCH(qint64, qty);
        QFETCH(Money, unit);
        QFETCH(QString, lineTotal);
        QFETCH(QString, unitText);
        const QList<ReceiptLine> lines = {line(QStringLiteral("Roti Bakar"), qty, unit)};
        const QStringList out = textLines(buildPlainTextStruk(obj("{}"), obj("{}"), lines));
        const int at = int(out.indexOf(QStringLiteral("Items:")));
        // Stops the test here if the heading is missing; the rows below are addressed relative to
        // it.
        QVERIFY(at >= 0);
        // No add-on row without add-ons.
        QCOMPARE(out.at(at + 1), justify(QStringLiteral("Roti Bakar"), lineTotal));
        // The empty right text makes justify fill this row with blanks to 32 columns.
        QCOMPARE(out.at(at + 2), justify(QStringLiteral("  %1 x Rp ").arg(qty) + unitText, QString()));
        QCOMPARE(out.at(at + 3), QString(32, u'-'));
    }

    void ticketValuesStayOnTheirLine()
    {
        const QList<ReceiptLine> food = {line(QStringLiteral("Nasi\nGoreng"), 1, rp(1), QStringLiteral("Makanan"),
                                              std::nullopt, {}, QStringLiteral("tanpa\r\nbawang"))};
        const QStringList out = textLines(buildPlainTextKitchenStruk(obj(R"({"table_name":"Meja\n5"})"), obj("{}"), food));
        // 11 + 19 + 2 = 32 columns, counted after the line break in the name has become a blank.
        QVERIFY(out.contains(QStringLiteral("Nasi Goreng") + QString(19, u' ') + QStringLiteral("x1")));
        QVERIFY(out.contains(QStringLiteral("  * Catatan: tanpa  bawang")));
        QVERIFY(out.contains(QStringLiteral("Meja:") + QString(21, u' ') + QStringLiteral("Meja 5")));
    }

    void ticketHeaders_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("walkin");
        QTest::addColumn<QString>("selectedTable");
        QTest::addColumn<QStringList>("expected");
        const QString t26(26, u'T');
        const QString t27(27, u'T');
        // The label, one blank and 26 characters make 5 + 1 + 26 = 32, the longest name that fits.
        QTest::newRow("26-long table ends at 32") << QStringLiteral(R"({"table_name":"%1"})").arg(t26) << "" << ""
            << QStringList{"Meja: " + t26};
        // Ticket header values are not cut: at least one blank stays after the label and the line
        // runs to 33 columns.
        QTest::newRow("27-long table after one blank") << QStringLiteral(R"({"table_name":"%1"})").arg(t27) << "" << ""
            << QStringList{"Meja: " + t27};
        QTest::newRow("table from the grid") << "{}" << "" << "Meja 9" << QStringList{"Meja:" + QString(21, u' ') + "Meja 9"};
        // A ticket prints "-" when there is no table, where the receipt leaves the whole line out.
        QTest::newRow("no table") << "{}" << "" << "" << QStringList{"Meja:" + QString(26, u' ') + "-"};
        QTest::newRow("invoice_no second") << R"({"invoice_no":"INV-9"})" << "" << ""
            << QStringList{"Inv:" + QString(23, u' ') + "INV-9"};
        QTest::newRow("no invoice, no date") << "{}" << "" << ""
            << QStringList{"Inv:" + QString(27, u' ') + "-", "Tgl:" + QString(27, u' ') + "-"};
        QTest::newRow("invoice_date second") << R"({"invoice_date":"2024-05-02"})" << "" << ""
            << QStringList{"Tgl:" + QString(18, u' ') + "2024-05-02"};
        QTest::newRow("walk-in name trimmed") << "{}" << "  Andi  " << "" << QStringList{"Plg:" + QString(24, u' ') + "Andi"};
        // The name is trimmed before it is tested for being empty, so blanks alone lead to the
        // default.
        QTest::newRow("blank walk-in name") << "{}" << "   " << "" << QStringList{"Plg:" + QString(21, u' ') + "Walk-in"};
        QTest::newRow("customer_name first") << R"({"customer_name":"Rina"})" << "Andi" << ""
            << QStringList{"Plg:" + QString(24, u' ') + "Rina"};
        const QString longName(30, u'N');
        QTest::newRow("long customer after one blank") << QStringLiteral(R"({"customer_name":"%1"})").arg(longName) << "" << ""
            << QStringList{"Plg: " + longName};
    }
    void ticketHeaders()
    {
        QFETCH(QString, data);
        QFETCH(QString, walkin);
        QFETCH(QString, selectedTable);
        QFETCH(QStringList, expected);
        // Both members are strings, so swapping them would still compile; the order is walk-in
        // name, then table.
        const TicketContext ctx{walkin, selectedTable};
        // Each row runs against both builders, so kitchen and barista headers must follow the same
        // rules.
        for (bool drinks : {false, true}) {
            const ReceiptData d = obj(data.toUtf8().constData());
            const QStringList lines = textLines(drinks ? buildPlainTextBaristaStruk(d, {}, {}, ctx)
                                                       : buildPlainTextKitchenStruk(d, {}, {}, ctx));
            for (const QString &e : expected)
                QVERIFY2(lines.contains(e), qPrintable(e + QStringLiteral(" not in\n") + lines.join(u'\n')));
        }
    }

    void ticketDefaultsAndEmptyLists()
    {
        const QStringList kitchen = textLines(buildPlainTextKitchenStruk({}, {}, {}));
        QCOMPARE(kitchen.at(0), center(QStringLiteral("STRUK DAPUR (KITCHEN)")));
        QCOMPARE(kitchen.at(1), center(QStringLiteral("VELKO POS")));
        // With no branch known, tickets fall back to "Cabang" and the receipt to "Cabang Utama".
        QCOMPARE(kitchen.at(2), center(QStringLiteral("Cabang")));
        QVERIFY(kitchen.contains(QStringLiteral("- Tidak ada pesanan makanan -")));

        const QList<ReceiptLine> food = {line(QStringLiteral("Nasi Goreng"), 1, rp(1), QStringLiteral("Makanan"))};
        // The order holds food alone, so the barista ticket has nothing to list and prints its
        // notice.
        const QString barista = buildPlainTextBaristaStruk({}, {}, food);
        QVERIFY(textLines(barista).contains(QStringLiteral("- Tidak ada pesanan minuman -")));
        // The rule line, then four more line ends.
        QVERIFY(barista.endsWith(QString(32, u'=') + QStringLiteral("\n\n\n\n\n")));
    }

    void drinkLineWithNotes()
    {
        const QList<ReceiptLine> lines = {
            line(QStringLiteral("Matcha Latte"), 2, rp(1), QStringLiteral("Signature"), std::nullopt, {},
                 QStringLiteral("tanpa gula")),
        };
        const QStringList out = textLines(buildPlainTextBaristaStruk({}, {}, lines));
        // If the heading were missing, the index would be -1 and the next check would compare the
        // ticket's title line and fail.
        const int at = int(out.indexOf(QStringLiteral("Pesanan Minuman:")));
        QCOMPARE(out.at(at + 1), QStringLiteral("Matcha Latte") + QString(18, u' ') + QStringLiteral("x2"));
        QCOMPARE(out.at(at + 1).size(), 32);
        QCOMPARE(out.at(at + 2), QStringLiteral("  * Catatan: tanpa gula"));
    }

    // Keywords are matched anywhere inside the name or the category, regardless of case, and one
    // hit is enough. Whole words aren't required: "Rice" matches through "ice" and "Steak" through
    // "tea".
    void drinkTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("drink");
        QTest::newRow("food") << "Nasi Goreng" << "Makanan" << false;
        QTest::newRow("Fried Rice holds ice") << "Fried Rice" << "Makanan" << true;
        QTest::newRow("category Es Teh") << "Original" << "Es Teh" << true;
        QTest::newRow("upper-case category") << "Nasi" << "MINUMAN" << true;
        QTest::newRow("Steak holds tea") << "Beef Steak" << "Grill" << true;
        QTest::newRow("no category") << "Ayam Bakar" << "" << false;
    }
    void drinkTest()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(bool, drink);
        QCOMPARE(isDrink(line(name, 1, rp(1), category)), drink);
    }

    void everyLineOnExactlyOneTicket()
    {
        QList<ReceiptLine> lines;
        const QStringList names = {QStringLiteral("Kopi Tubruk"), QStringLiteral("Soto Ayam"),
                                   QStringLiteral("Jus Alpukat"), QStringLiteral("Bakso"),
                                   QStringLiteral("Boba Milk"), QStringLiteral("Mie Ayam")};
        // No category is set, so the name alone decides the ticket.
        for (const QString &n : names)
            lines << line(n, 1, rp(1000));
        const QString kitchen = buildPlainTextKitchenStruk({}, {}, lines);
        const QString barista = buildPlainTextBaristaStruk({}, {}, lines);
        // A sum of 0 would mean a dish nobody prepares, a sum of 2 one prepared twice. Names added
        // here must not occur in each other or in the ticket's fixed texts.
        for (const QString &n : names)
            QCOMPARE(int(kitchen.contains(n)) + int(barista.contains(n)), 1);
    }

    void drinkKeywordsInOrder()
    {
        // Adding or removing a keyword means changing this count, and it may also move lines
        // between the two tickets.
        QCOMPARE(drinkKeywords().size(), 24);
        QCOMPARE(drinkKeywords().first(), QStringLiteral("minum"));
        QCOMPARE(drinkKeywords().last(), QStringLiteral("blend"));
    }
};

VELKO_TEST_MAIN(TestReceiptText)
#include "tst_receipttext.moc"
