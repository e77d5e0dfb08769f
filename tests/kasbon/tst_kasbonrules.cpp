// The pure kasbon rules: reading server rows, the filter, the summary, groups and badges, the
// texts of the screen, how a write's answer counts, and the merge of a fetch with local writes.
#include "ApiClient.h"
#include "Json.h"
#include "KasbonFacts.h"
#include "KasbonFormInput.h"
#include "KasbonGroups.h"
#include "KasbonCacheForm.h"
#include "KasbonLookAlikes.h"
#include "KasbonMarks.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "KasbonWriteStatus.h"
#include "TestMain.h"

#include <ctime>

using namespace kasbon;

namespace {
// Text that does not hold an object comes back as an empty one, so a mistyped literal shows up as
// missing fields in a case, not as a parse failure.
QJsonObject obj(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}
// As with obj, anything but a list turns into an empty list, so a broken literal makes the size
// checks fail first.
QJsonArray arr(const char *text)
{
    return json::parse(QByteArray(text)).toArray();
}
// Local time, with no zone named. Most fixtures are laid around it: a due date of midnight on the
// 5th is already past, 10:00 the same day is still ahead.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 0));

// The marks the cases write on their waiting entries, as the rules read them from the store.
MarkBook marksOn(const QJsonArray &records)
{
    // Filled from the marks the entries carry and keyed by each entry's reference, so a waiting
    // entry in a fixture needs a client_ref for the rules to find its marks.
    MarkBook book;
    eachEntry(records, [&book](QJsonObject &e, const QJsonObject &, bool) {
        // Entries without marks get no place in the book at all, rather than an empty one.
        if (const QJsonObject m = carriedMarks(e); !m.isEmpty())
            book.insert(refOf(e), m);
        return false;
    });
    return book;
}
MarkBook marksOn(const QJsonObject &record)
{
    // Wrapped as a list of one, so a single record and its repayments go through the same walk as
    // a whole cache.
    return marksOn(QJsonArray{record});
}

// Builds the result of a request that got some answer. The status is kept even when the body is
// not JSON: "<html>" with 201 gives NotJson and 201, which the write rules must tell from a 500.
ApiResult answered(int status, const QByteArray &body)
{
    ApiResult r;
    r.status = status;
    r.raw = body;
    bool ok = false;
    // Parsed before the kind is set, because the kind depends on the flag this call fills.
    r.body = json::parse(body, &ok);
    r.kind = ok ? ApiResult::Kind::Answered : ApiResult::Kind::NotJson;
    return r;
}
} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// A failed QCOMPARE or QVERIFY leaves the slot at once, so later checks may rely on earlier ones.
class TestKasbonRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. The expected local dates hold only at UTC+7:
    // 23:30 UTC on the 5th has to read as 06:30 on the 6th, whatever zone the machine is set to.
    void initTestCase()
    {
        qputenv("TZ", "Asia/Jakarta");
        // Setting the variable alone does not make the C library reread it; tzset does.
        tzset();
    }
    void conversion_data();
    void conversion();
    void rowsThatCannotBeRead_data();
    void rowsThatCannotBeRead();
    void defaultsOfAnEmptyRow();
    void filter_data();
    void filter();
    void summaryCountsLocalDates();
    void repaymentTimes_data();
    void repaymentTimes();
    void grouping();
    void badge_data();
    void badge();
    void payTargetSkipsPaidPendingAndSamples();
    void cashierName_data();
    void cashierName();
    void formatDate_data();
    void formatDate();
    void writeOutcome_data();
    void writeOutcome();
    void repaymentLowersStoredFigures();
    void mergeKeepsWhatWaits();
    void mergeTakesEchoedReferences();
    void mergeKeepsAPaymentOnARecordMadeDuringTheFetch_data();
    void mergeKeepsAPaymentOnARecordMadeDuringTheFetch();
    void unsentWritesOldestFirst();
    void mergeHoldsANewKasbonForItsLookAlike_data();
    void mergeHoldsANewKasbonForItsLookAlike();
    void mergeHoldsARepaymentForItsNote_data();
    void mergeHoldsARepaymentForItsNote();
    void oneRowTwoWritesSettlesNeither();
    void waitStateAndItsMessage_data();
    void waitStateAndItsMessage();
    void settledPaymentIsNotTakenAgain();
    void lookAlikeNoteFitsTheCount_data();
    void lookAlikeNoteFitsTheCount();
};

// One look-alike is "itu", never "salah satunya"; several are "salah satunya", never "itu".
void TestKasbonRules::lookAlikeNoteFitsTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wasMissing");
    QTest::addColumn<QString>("note");
    QTest::newRow("one") << 1 << false
                         << "Server mencatat 1 catatan serupa; mungkin itu catatan ini, mungkin catatan kasir lain. "
                            "Pilih \"Sudah Tercatat\" bila benar, \"Kirim Ulang\" bila bukan.";
    // The same opening and closing as the plain note, with one more sentence between them that
    // says the look-alike turned up late.
    QTest::newRow("one, after a look found nothing")
        << 1 << true
        << "Server mencatat 1 catatan serupa; mungkin itu catatan ini, mungkin catatan kasir lain. Catatan serupa itu "
           "baru muncul setelah pemeriksaan sebelumnya tidak menemukannya: bisa jadi catatan ini tersimpan terlambat, atau "
           "catatan lain. Pilih \"Sudah Tercatat\" bila benar, \"Kirim Ulang\" bila bukan.";
    QTest::newRow("two") << 2 << false
                         << "Server mencatat 2 catatan serupa; mungkin salah satunya catatan ini, mungkin semuanya catatan "
                            "kasir lain. Pilih \"Sudah Tercatat\" bila salah satunya benar, \"Kirim Ulang\" bila bukan.";
    // Three instead of two shows that the number is put into the text while the plural wording
    // stays the same.
    QTest::newRow("three, after a look found nothing")
        << 3 << true
        << "Server mencatat 3 catatan serupa; mungkin salah satunya catatan ini, mungkin semuanya catatan kasir lain. "
           "Catatan-catatan serupa itu baru muncul setelah pemeriksaan sebelumnya tidak menemukannya: bisa jadi salah "
           "satunya catatan ini yang tersimpan terlambat, atau semuanya catatan lain. Pilih \"Sudah Tercatat\" bila "
           "salah satunya benar, \"Kirim Ulang\" bila bukan.";
}

void TestKasbonRules::lookAlikeNoteFitsTheCount()
{
    QFETCH(int, count);
    QFETCH(bool, wasMissing);
    QFETCH(QString, note);
    // The texts are compared whole, so any change of wording in the rule has to be made in the
    // rows too.
    QCOMPARE(kasbon::lookAlikeNote(count, wasMissing), note);
}

void TestKasbonRules::conversion_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    // The amount comes as text and still counts as a number. Nothing says what remains, so it is
    // 150000 - 50000 = 100000, and something paid with something left makes "partial".
    QTest::newRow("text amount, no remaining, no status")
        << R"({"amount":"150000","paid_amount":50000,"customer_name":"Ani"})" << 150000.0 << 50000.0 << 100000.0
        << "partial" << "Ani" << "-";
    QTest::newRow("overpaid without remaining") << R"({"amount":100,"paid_amount":150})" << 100.0 << 150.0 << -50.0
                                                << "paid" << "Pelanggan Kasbon" << "-";
    // Once a remaining is sent, it is not derived any more: "n/a" gives 0, not the -50 of the row
    // before.
    QTest::newRow("unreadable remaining floors at 0")
        << R"({"amount":100,"paid_amount":150,"remaining":"n/a"})" << 100.0 << 150.0 << 0.0 << "paid"
        << "Pelanggan Kasbon" << "-";
    // The dot in "150.000" is a decimal point here, so the total is 150 and not 150000. A status
    // that was sent keeps its capitals, which is why the filters have to ignore case.
    QTest::newRow("contact wins") << R"({"total":"150.000","contact":{"name":"Budi","phone":"0811"},"customer_name":"X","status":"UNPAID"})"
                                  << 150.0 << 0.0 << 150.0 << "UNPAID" << "Budi" << "0811";
    // A contact given as plain text neither fails the row nor serves as the name; the flat contact
    // fields are read in its place.
    QTest::newRow("contact that is no object is skipped")
        << R"({"grand_total":5000,"contact":"Budi","contact_name":"Citra","contact_phone":"0822"})" << 5000.0 << 0.0
        << 5000.0 << "unpaid" << "Citra" << "0822";
    // The phone number is larger than 32 bits hold and must come out as plain digits, without an
    // exponent.
    QTest::newRow("name and phone sent as numbers") << R"({"amount":10,"customer_name":12345,"customer_phone":81234567890})"
                                                    << 10.0 << 0.0 << 10.0 << "unpaid" << "12345" << "81234567890";
    // The sent remaining is kept although 100 - 20 would be 80.
    QTest::newRow("remaining as sent") << R"({"amount":100,"total_paid":20,"remaining_amount":"70"})" << 100.0 << 20.0
                                       << 70.0 << "partial" << "Pelanggan Kasbon" << "-";
}

void TestKasbonRules::conversion()
{
    QFETCH(QString, row);
    // The time is passed in instead of read from the clock, so the values a row lacks come out the
    // same on each run.
    const auto r = recordFromRow(json::parse(row.toUtf8()), kNow);
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(double, remaining);
    QFETCH(QString, status);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    // Checked before the first use of r, since an unreadable row gives nothing to dereference.
    QVERIFY(r);
    QCOMPARE(r->value("total_amount").toDouble(), total);
    QCOMPARE(r->value("paid_amount").toDouble(), paid);
    QCOMPARE(r->value("remaining_amount").toDouble(), remaining);
    QCOMPARE(r->value("status").toString(), status);
    QCOMPARE(r->value("customer_name").toString(), name);
    QCOMPARE(r->value("customer_phone").toString(), phone);
}

void TestKasbonRules::rowsThatCannotBeRead_data()
{
    QTest::addColumn<QString>("row");
    // The brackets are only a wrapper: the slot takes the first element out, so the rule gets the
    // bare number 1.
    QTest::newRow("not an object") << R"([1])";
    // A field of the wrong type fails the whole row instead of falling back to a default.
    QTest::newRow("avatar is a number") << R"({"customer_avatar":5})";
    // A number is accepted as a name and turned into text, as the conversion rows show; a list is
    // not.
    QTest::newRow("name is a list") << R"({"customer_name":["a"]})";
    QTest::newRow("items not a list") << R"({"items":{"a":1}})";
    // One bad item is enough to refuse the row; it is not left out of the list.
    QTest::newRow("an item not an object") << R"({"items":[1]})";
}

void TestKasbonRules::rowsThatCannotBeRead()
{
    QFETCH(QString, row);
    // Unwraps the rows written in brackets, so that values other than objects can be handed over
    // as well.
    const QJsonValue v = row.startsWith('[') ? json::parse(row.toUtf8()).toArray().at(0) : json::parse(row.toUtf8());
    QVERIFY(!recordFromRow(v, kNow));
}

void TestKasbonRules::defaultsOfAnEmptyRow()
{
    // Only the items are given, so each other field has to come from a default. The second item is
    // empty to show the defaults of an item.
    const auto r = recordFromRow(QJsonObject{{"items", arr(R"([{"product_name":"Teh","qty":"2","price":"3000"},{}])")}}, kNow);
    QVERIFY(r);
    // The local id is made from the given time in milliseconds, so two rows without an id read at
    // the same moment would get the same one.
    QCOMPARE(r->value("id").toString(), "KB-" + QString::number(kNow.toMSecsSinceEpoch()));
    QCOMPARE(r->value("invoice_no").toString(), "INV-KASBON");
    QCOMPARE(r->value("customer_name").toString(), "Pelanggan Kasbon");
    QCOMPARE(r->value("customer_phone").toString(), "-");
    // The key is there and holds null: isNull is false for a missing key. The same goes for
    // contact_id below.
    QVERIFY(r->value("customer_avatar").isNull());
    QVERIFY(r->value("contact_id").isNull());
    // With no amounts at all nothing remains to be paid, and nothing left reads as "paid".
    QCOMPARE(r->value("status").toString(), "paid");
    QCOMPARE(r->value("created_at").toString(), "2024-03-05T09:00:00.000");
    // Seven days after the time passed in, at the same hour.
    QCOMPARE(r->value("due_date").toString(), "2024-03-12T09:00:00.000");
    QCOMPARE(r->value("notes").toString(), QString());
    // The quantity stays as it was sent, here the text "2", while the price becomes a number. The
    // empty item turns into one "Barang" at price 0.
    QCOMPARE(r->value("items").toArray(),
             arr(R"([{"name":"Teh","qty":"2","price":3000},{"name":"Barang","qty":1,"price":0}])"));
    // An empty list, so that readers of the record can walk it without a check.
    QCOMPARE(r->value("repayments").toArray(), QJsonArray());
}

void TestKasbonRules::filter_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("passes");
    // Due five days after kNow with 500 left, so it passes "unpaid" and fails "overdue".
    const char *open = R"({"customer_name":"Budi Santoso","customer_phone":"0812-3456","invoice_no":"INV/77","remaining_amount":500,"status":"unpaid","due_date":"2024-03-10"})";
    QTest::newRow("all") << open << "" << "all" << true;
    // A filter name the rules do not know hides nothing.
    QTest::newRow("unknown filter") << open << "" << "whatever" << true;
    QTest::newRow("name ignores case") << open << "bUDI" << "all" << true;
    // A part of the number is enough; the search does not have to start at its beginning.
    QTest::newRow("phone digits") << open << "3456" << "all" << true;
    QTest::newRow("invoice") << open << "inv/7" << "all" << true;
    QTest::newRow("no match") << open << "siti" << "all" << false;
    QTest::newRow("unpaid") << open << "" << "unpaid" << true;
    // "unpaid" and "partial" exclude each other: a note on which nothing was paid is not an
    // instalment.
    QTest::newRow("unpaid is not partial") << open << "" << "partial" << false;
    QTest::newRow("not overdue yet") << open << "" << "overdue" << false;
    // Either sign is enough for "paid". Here nothing is left, and that outweighs the stored
    // status.
    QTest::newRow("paid: status unpaid but nothing left")
        << R"({"remaining_amount":0,"status":"unpaid"})" << "" << "paid" << true;
    // The other sign: the status decides although 10 is left, and its capitals do not matter.
    QTest::newRow("paid: status says paid") << R"({"remaining_amount":10,"status":"PAID"})" << "" << "paid" << true;
    QTest::newRow("missing status reads unpaid") << R"({"remaining_amount":10})" << "" << "unpaid" << true;
    // A date without a time reads as 00:00 of that day, nine hours before kNow.
    QTest::newRow("due today at 00:00 is overdue")
        << R"({"remaining_amount":10,"due_date":"2024-03-05"})" << "" << "overdue" << true;
    QTest::newRow("due later today is not") << R"({"remaining_amount":10,"due_date":"2024-03-05T10:00:00"})" << ""
                                            << "overdue" << false;
    // The date is two months past, but a settled note is not overdue.
    QTest::newRow("overdue needs something left") << R"({"remaining_amount":0,"due_date":"2024-01-01"})" << ""
                                                  << "overdue" << false;
    // A due date that cannot be read never makes a note overdue.
    QTest::newRow("unreadable due date") << R"({"remaining_amount":10,"due_date":"besok"})" << "" << "overdue" << false;
    // 01:59 UTC is 08:59 in Jakarta, one minute before kNow. Read as local time without the zone
    // it would be past too, so the rows with far zones test the conversion harder.
    QTest::newRow("UTC instant") << R"({"remaining_amount":10,"due_date":"2024-03-05T01:59:00Z"})" << "" << "overdue"
                                 << true;
    // Far zones: the day the text starts with is not the local day.
    QTest::newRow("three days before, far west") << R"({"remaining_amount":10,"due_date":"2024-03-02T23:00:00-12:00"})"
                                                 << "" << "overdue" << true;
    // 00:30 on the 7th at UTC+14 is 10:30 UTC on the 6th, which is 17:30 in Jakarta: after kNow,
    // so not overdue.
    QTest::newRow("two days on, far east, already past")
        << R"({"remaining_amount":10,"due_date":"2024-03-07T00:30:00+14:00"})" << "" << "overdue" << false;
    // 20:00 on the 4th at UTC-12 is 08:00 UTC on the 5th, which is 15:00 in Jakarta, six hours
    // after kNow. The date in the text alone would call it overdue.
    QTest::newRow("yesterday's date, far west, still ahead")
        << R"({"remaining_amount":10,"due_date":"2024-03-04T20:00:00-12:00"})" << "" << "overdue" << false;
}

void TestKasbonRules::filter()
{
    QFETCH(QString, record);
    QFETCH(QString, search);
    QFETCH(QString, filter);
    QFETCH(bool, passes);
    // The mark book is empty because none of these records has a write waiting.
    QCOMPARE(passesFilter(obj(record.toUtf8()), search, filter, kNow, {}), passes);
}

void TestKasbonRules::summaryCountsLocalDates()
{
    // 23:30 UTC on the 5th is 06:30 in Jakarta on the 6th: a payment made this morning.
    const QJsonArray records = arr(R"([
        {"customer_name":"Ani","remaining_amount":1000,"repayments":[{"amount":500,"created_at":"2024-03-05T23:30:00Z"},
                                                                      {"amount":7,"created_at":"2024-03-05T16:00:00Z"}, 5]},
        {"customer_name":"ani","remaining_amount":"250.5","repayments":[{"amount":"100","created_at":"2024-03-06 08:00:00"}]},
        {"customer_name":"Ani","remaining_amount":0,"repayments":[{"amount":300,"created_at":"2024-03-06"}]},
        {"customer_name":"","remaining_amount":50,"repayments":[{"created_at":"2024-03-06T01:00:00"},
                                                                {"amount":11,"created_at":"2024-03-05T20:00:00-05:00"},
                                                                {"amount":13,"created_at":"2024-03-03T23:00:00Z"}]}
    ])");
    // The day is passed as a local date, and each repayment's time has to be brought to local time
    // before it is compared with it.
    const Summary s = summarise(records, QDate(2024, 3, 6), {});
    // 1000 + 250.50 + 0 + 50, with one remaining sent as text. Compared in cents, so the half
    // rupiah is neither lost nor rounded.
    QCOMPARE(s.totalDebt, Money::fromCents(130050));
    // The record with the empty name is counted here, although it adds no debtor below. The one
    // with nothing left is not.
    QCOMPARE(s.unpaidCount, 3);
    QCOMPARE(s.debtorCount, 2); // "Ani" and "ani" are two; an empty name none
    // 500 + 100 + 300 + 11. The 300 belongs to a note with nothing left, which still counts as
    // money received. The 7 was paid at 23:00 on the 5th here, the bare 5 is no entry, and the
    // entry without an amount adds nothing.
    QCOMPARE(s.todayRepayments, Money::fromRupiah(911)); // 20:00 at UTC-5 is 08:00 here the next day
}

// The edges of the day in Jakarta, in the forms the server and this cache write and in others.
void TestKasbonRules::repaymentTimes_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("today");
    QTest::newRow("local midnight") << "2024-03-06T00:00:00.000" << true;
    QTest::newRow("local, a moment before") << "2024-03-05T23:59:59.999" << false;
    QTest::newRow("local, last moment") << "2024-03-06T23:59:59.999" << true;
    // 17:00 UTC is 00:00 of the 6th in Jakarta; this row and the next are the two sides of that
    // edge.
    QTest::newRow("utc, our midnight") << "2024-03-05T17:00:00.000Z" << true;
    QTest::newRow("utc, a moment before") << "2024-03-05T16:59:59.999Z" << false;
    // 23:59:59 here. The day ends at 17:00 UTC, one second later.
    QTest::newRow("utc without ms") << "2024-03-06T16:59:59Z" << true;
    QTest::newRow("utc, tomorrow here") << "2024-03-06T17:00:00Z" << false;
    QTest::newRow("offset +07:00") << "2024-03-06T23:59:59+07:00" << true;
    QTest::newRow("offset, next day") << "2024-03-07T00:00:00+07:00" << false;
    QTest::newRow("offset -05:00") << "2024-03-06T11:59:00-05:00" << true;      // 23:59 here
    QTest::newRow("offset -05:00, later") << "2024-03-06T12:00:00-05:00" << false; // midnight here
    // The fraction may have fewer than three digits, so reading by fixed length would miss this
    // one.
    QTest::newRow("one ms digit") << "2024-03-06T10:00:00.5" << true;
    QTest::newRow("space") << "2024-03-06 10:00:00" << true;
    QTest::newRow("blanks around") << "  2024-03-06T10:00:00Z " << true;
    // Not counted for the 6th, even though the text starts with that date.
    QTest::newRow("hour 24") << "2024-03-06T24:00:00" << false;
    // A time that cannot be read leaves the payment out of the day; it does not fail the summary.
    QTest::newRow("bad month") << "2024-13-06T10:00:00" << false;
    QTest::newRow("not a time") << "kemarin" << false;
}

void TestKasbonRules::repaymentTimes()
{
    QFETCH(QString, at);
    QFETCH(bool, today);
    // Nothing remains on the note, so the row depends on the repayment's time alone.
    const QJsonArray records{QJsonObject{{"customer_name", "Ani"}, {"remaining_amount", 0},
                                         {"repayments", QJsonArray{QJsonObject{{"amount", 700}, {"created_at", at}}}}}};
    QCOMPARE(summarise(records, QDate(2024, 3, 6), {}).todayRepayments, today ? Money::fromRupiah(700) : Money());
}

void TestKasbonRules::grouping()
{
    const QJsonArray records = arr(R"([
        {"id":"1","customer_name":" Budi ","customer_phone":"0811","total_amount":100,"paid_amount":0,"remaining_amount":100},
        {"id":"2","customer_name":"Ibu Budi","customer_phone":" 0811 ","total_amount":50,"paid_amount":50,"remaining_amount":0},
        {"id":"3","customer_name":"Siti","customer_phone":"-","total_amount":10,"remaining_amount":10,"due_date":"2024-03-01"},
        {"id":"4","customer_name":"  siti","customer_phone":"","total_amount":5,"remaining_amount":5},
        {"id":"5","customer_name":"Siti","customer_phone":"0899","total_amount":1,"remaining_amount":1},
        {"id":"6","customer_phone":"","total_amount":"x"}
    ])");
    // A phone joins records before a name does. Records 1 and 2 share 0811 once blanks are
    // trimmed, though their names differ. Records 3 and 4 have no real phone ("-" and empty) and
    // join by name, without blanks or case. Record 5 has the same name but a phone of its own, so
    // it stands alone.
    const QList<CustomerGroup> g = groupByCustomer(records, kNow, {});
    QCOMPARE(g.size(), 4);
    // Groups come in the order of their first record, and that record gives the name, trimmed: not
    // "Ibu Budi" from the second.
    QCOMPARE(g[0].customerName, "Budi");
    QCOMPARE(g[0].kasbonCount, 2);
    // Record 2 is in the group but has nothing left, so only one of the two is unpaid.
    QCOMPARE(g[0].unpaidCount, 1);
    // 100 + 50. The paid note still counts in the total, which the percentage on the badge is
    // worked out from.
    QCOMPARE(g[0].totalDebt, Money::fromRupiah(150));
    QCOMPARE(g[0].totalPaid, Money::fromRupiah(50));
    QCOMPARE(g[0].totalRemaining, Money::fromRupiah(100));
    // The key is the trimmed name in lower case; the shown name is kept apart from it.
    QCOMPARE(g[1].key, "siti");
    QCOMPARE(g[1].customerPhone, "-");
    QCOMPARE(g[1].kasbonCount, 2);
    // One late note is enough: record 3 was due on the 1st, record 4 has no due date.
    QVERIFY(g[1].hasOverdue);
    QCOMPARE(g[2].customerPhone, "0899");
    // Record 6 has neither name nor phone and gets a group under the default name. Its unreadable
    // total does not drop it.
    QCOMPARE(g[3].customerName, "Pelanggan Kasbon");
    QCOMPARE(g[3].customerPhone, "-");
    // The records keep their order within the group, which matters where a note is picked by its
    // index.
    QCOMPARE(g[0].invoices.at(1).toObject().value("id").toString(), "2");
}

void TestKasbonRules::badge_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");
    // Nothing left comes before the due date: long past, and still "LUNAS".
    QTest::newRow("paid") << R"([{"total_amount":100,"paid_amount":100,"remaining_amount":0,"due_date":"2020-01-01"}])"
                          << "LUNAS" << 100;
    // A passed due date comes before the instalment text, but the percentage is still worked out:
    // 50 of 100.
    QTest::newRow("overdue") << R"([{"total_amount":100,"paid_amount":50,"remaining_amount":50,"due_date":"2024-03-01"}])"
                             << "JATUH TEMPO" << 50;
    // 100 of 400 over the whole group gives 25. The mean of the two notes' percentages would be
    // 50.
    QTest::newRow("totals decide: one paid, one open")
        << R"([{"total_amount":100,"paid_amount":100,"remaining_amount":0},{"total_amount":300,"paid_amount":0,"remaining_amount":300}])"
        << "CICILAN (25%)" << 25;
    // 0.04 of 8 is exactly 0.5 percent, which goes up to 1.
    QTest::newRow("half rounds up") << R"([{"total_amount":8,"paid_amount":"0.04","remaining_amount":7.96}])"
                                    << "CICILAN (1%)" << 1;
    // 150 of 100 would be 150 percent. Something is still left, so the text is the instalment and
    // not "LUNAS".
    QTest::newRow("capped at 100") << R"([{"total_amount":100,"paid_amount":150,"remaining_amount":5}])"
                                   << "CICILAN (100%)" << 100;
    // With a total of 0 there is nothing to divide by, so the share is 0. The 10 that was paid
    // still makes it an instalment.
    QTest::newRow("no total") << R"([{"total_amount":0,"paid_amount":10,"remaining_amount":5}])" << "CICILAN (0%)" << 0;
    // Nothing paid yet: the text gives the number of notes instead of a percentage.
    QTest::newRow("untouched") << R"([{"total_amount":10,"remaining_amount":10},{"total_amount":5,"remaining_amount":5}])"
                               << "BELUM LUNAS (2 NOTA)" << 0;
}

void TestKasbonRules::badge()
{
    QFETCH(QString, records);
    QFETCH(QString, text);
    QFETCH(int, percent);
    const QList<CustomerGroup> g = groupByCustomer(arr(records.toUtf8()), kNow, {});
    // The records name no customer, so they all fall under the default name and make one group,
    // however many there are.
    QCOMPARE(g.size(), 1);
    QCOMPARE(statusBadge(g[0]).text, text);
    QCOMPARE(paidPercent(g[0]), percent);
    // The fraction has to stay between 0 and 1 as well, also in the overpaid row and the one
    // without a total.
    QVERIFY(paidFraction(g[0]) >= 0 && paidFraction(g[0]) <= 1);
}

void TestKasbonRules::payTargetSkipsPaidPendingAndSamples()
{
    // Gives the index, within the first group, of the note a payment would go to, or -1 if none
    // can take one. The marks come from the same records, so a pending note is recognised.
    const auto target = [](const char *records) {
        const QJsonArray a = arr(records);
        return payTarget(groupByCustomer(a, kNow, marksOn(a)).value(0), marksOn(a));
    };
    // The first note with something left, not simply the first note.
    QCOMPARE(target(R"([{"remaining_amount":0},{"remaining_amount":5}])"), 1);
    // The pending note is passed over although 5 is left on it, and "x" does not read as an amount
    // owed, so the third is taken.
    QCOMPARE(target(R"([{"remaining_amount":5,"sync_status":"pending"},{"remaining_amount":"x"},{"remaining_amount":3}])"), 2);
    // A sample note takes no payment, even when it is the only one with something left.
    QCOMPARE(target(R"([{"remaining_amount":5,"is_sample":true}])"), -1);
    QCOMPARE(target(R"([{"remaining_amount":0}])"), -1);
}

void TestKasbonRules::cashierName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    // The employee's name comes before the account's own name.
    QTest::newRow("first name only") << R"({"employee":{"first_name":"Dewi"},"name":"X"})" << "Dewi";
    QTest::newRow("both names") << R"({"employee":{"first_name":"Dewi","last_name":"Lestari"}})" << "Dewi Lestari";
    // A last name of only a blank counts as empty, so the pair gives nothing and the account's
    // name is used.
    QTest::newRow("empty names fall back") << R"({"employee":{"first_name":"","last_name":" "},"name":"Kasir Dua"})"
                                           << "Kasir Dua";
    // A null employee is passed over like a missing one.
    QTest::newRow("username") << R"({"employee":null,"username":"kasir1"})" << "kasir1";
    QTest::newRow("nothing") << R"({})" << "Kasir";
}

void TestKasbonRules::cashierName()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    // Qualified because this slot has the same name: inside the class the plain name would find
    // the slot, not the rule.
    QCOMPARE(kasbon::cashierName(obj(user.toUtf8())), name);
}

void TestKasbonRules::formatDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "-";
    QTest::newRow("date-time") << "2024-03-05T14:30:00" << "5/3/2024";
    QTest::newRow("space") << "2024-12-25 08:00:00" << "25/12/2024";
    QTest::newRow("date") << "2024-03-05" << "5/3/2024";
    // 23:30 UTC on the 5th is 06:30 on the 6th in Jakarta, so the day shown differs from the day
    // in the text.
    QTest::newRow("zone shows the local date") << "2024-03-05T23:30:00Z" << "6/3/2024";
    // Text that is no date is shown as it stands, so the cashier still sees what was stored.
    QTest::newRow("not a date") << "kemarin" << "kemarin";
}

void TestKasbonRules::formatDate()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Qualified for the same reason as cashierName: the slot would hide the rule.
    QCOMPARE(kasbon::formatDate(text), shown);
}

void TestKasbonRules::writeOutcome_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    // -1 is no ApiResult kind. It tells the slot to build the result from the status and body; the
    // other values are used as the kind itself.
    const int answered = -1, timedOut = int(ApiResult::Kind::TimedOut), network = int(ApiResult::Kind::NetworkError),
              unknown = int(ApiResult::Kind::OutcomeUnknown);
    const int ok = int(WriteOutcome::Accepted), refused = int(WriteOutcome::Refused), pending = int(WriteOutcome::Pending);
    const QString fallback = QStringLiteral("Gagal memproses transaksi.");
    QTest::newRow("201") << answered << 201 << QByteArray(R"({"status":true})") << ok << fallback;
    // 201 alone is enough. The body cannot be read, yet the write was taken, and sending it again
    // could record it twice.
    QTest::newRow("201 unreadable") << answered << 201 << QByteArray("<html>") << ok << fallback;
    QTest::newRow("200 true") << answered << 200 << QByteArray(R"({"status":true})") << ok << fallback;
    // A 200 does not decide by itself: the "status" field in the body says whether the write was
    // taken.
    QTest::newRow("200 false") << answered << 200 << QByteArray(R"({"status":false,"message":"Ditolak"})") << refused << "Ditolak";
    // A 200 without that field says neither yes nor no, so the write goes on waiting.
    QTest::newRow("200 without status") << answered << 200 << QByteArray(R"({"data":1})") << pending << fallback;
    QTest::newRow("422") << answered << 422 << QByteArray(R"({"message":"Nominal melebihi"})") << refused << "Nominal melebihi";
    // A refusal needs no readable body; only the message then falls back to the general text.
    QTest::newRow("404 html") << answered << 404 << QByteArray("<html>") << refused << fallback;
    // A 401 is not counted as a refusal of the write, unlike 422: it waits. The message is still
    // read from the body.
    QTest::newRow("401") << answered << 401 << QByteArray(R"({"message":"x"})") << pending << "x";
    QTest::newRow("408") << answered << 408 << QByteArray("{}") << pending << fallback;
    // Like 401 and 408, a code in the 400s after which the same write may still be accepted later.
    QTest::newRow("429") << answered << 429 << QByteArray("{}") << pending << fallback;
    QTest::newRow("500") << answered << 500 << QByteArray("{}") << pending << fallback;
    QTest::newRow("time-out") << timedOut << 0 << QByteArray() << pending << fallback;
    QTest::newRow("network") << network << 0 << QByteArray() << pending << fallback;
    // Without an answer there is neither a status nor a body, so only the kind can decide.
    QTest::newRow("outcome unknown") << unknown << 0 << QByteArray() << pending << fallback;
}

void TestKasbonRules::writeOutcome()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    ApiResult r;
    if (kind < 0) {
        r = answered(status, body);
    } else {
        // Only the kind is set; the status and body columns of these rows are not used.
        r.kind = ApiResult::Kind(kind);
    }
    QCOMPARE(int(classifyWrite(r)), outcome);
    // Checked for accepted and pending writes as well, so the text has to be sensible for any
    // result.
    QCOMPARE(refusalMessage(r), message);
}

void TestKasbonRules::repaymentLowersStoredFigures()
{
    // A record without a total: the stored remaining is what a payment lowers.
    const QJsonObject rec = obj(R"({"id":"9","paid_amount":0,"remaining_amount":5000,"status":"unpaid","repayments":"x"})");
    // The pending status decides that this payment is kept beside the figures; the reference is
    // how it is found again to count or undo it.
    const QJsonObject entry = obj(R"({"amount":1,"client_ref":"r1","sync_status":"pending"})");
    // Waiting for the server: beside the figures, and what may still be paid leaves it out.
    const QJsonObject waiting = applyRepayment(rec, entry);
    QCOMPARE(waiting.value("remaining_amount").toDouble(), 5000.0);
    QCOMPARE(waiting.value("paid_amount").toDouble(), 0.0);
    QCOMPARE(waiting.value("status").toString(), "unpaid");
    // The stored repayments were the text "x", not a list. The payment starts a new list instead
    // of being lost.
    QCOMPARE(waiting.value("repayments").toArray().size(), 1);
    QCOMPARE(waitingPaid(waiting, {}), Money::fromRupiah(1));
    // 5000 - 1: the most that may still be paid while this payment waits, although the record
    // itself still says 5000.
    QCOMPARE(owedAfterWaiting(waiting, {}), Money::fromRupiah(4999));
    // The waiting payment was never taken off the figures, so undoing it must not add it back:
    // 5000, not 5001.
    QCOMPARE(undoRepayment(waiting, "r1", {}).value("remaining_amount").toDouble(), 5000.0);
    QCOMPARE(undoRepayment(waiting, "r1", {}).value("repayments").toArray(), QJsonArray());
    // Settled: in the figures, once.
    const QJsonObject paid = countRepayment(waiting, "r1");
    // 5000 - 1. Only the confirmed payment moves the stored figures.
    QCOMPARE(paid.value("remaining_amount").toDouble(), 4999.0);
    QCOMPARE(paid.value("paid_amount").toDouble(), 1.0);
    QCOMPARE(paid.value("status").toString(), "partial");
    QCOMPARE(waitingPaid(paid, {}), Money());
    // Counting the same reference again changes nothing, so a confirmation that arrives twice does
    // not lower the debt twice.
    QCOMPARE(countRepayment(paid, "r1"), paid);
    // Here the payment was in the figures, so the undo does give it back: 4999 + 1 remaining, 1 -
    // 1 paid, and the status from before.
    const QJsonObject undone = undoRepayment(paid, "r1", {});
    QCOMPARE(undone.value("remaining_amount").toDouble(), 5000.0);
    QCOMPARE(undone.value("paid_amount").toDouble(), 0.0);
    QCOMPARE(undone.value("status").toString(), "unpaid");
    QCOMPARE(undone.value("repayments").toArray(), QJsonArray());
    // An entry without a pending status is counted at once: 5000 - 5000 leaves 0, which makes
    // "paid".
    QCOMPARE(applyRepayment(rec, obj(R"({"amount":5000})")).value("status").toString(), "paid");
}

void TestKasbonRules::mergeKeepsWhatWaits()
{
    const QJsonArray cache = arr(R"([
        {"id":"KB-1","customer_name":"Baru","client_ref":"c1","sync_status":"pending","remaining_amount":10},
        {"id":"7","remaining_amount":100,"paid_amount":0,"status":"unpaid",
         "repayments":[{"amount":30,"client_ref":"p1","sync_status":"pending"},{"amount":5,"client_ref":"old"}]},
        {"id":"8","remaining_amount":40,"paid_amount":0,"repayments":[{"amount":40,"client_ref":"p2","sync_status":"pending"}]},
        {"id":"old","remaining_amount":1}
    ])");
    const QJsonArray server = arr(R"([{"id":"7","remaining_amount":100,"paid_amount":0,"status":"unpaid","repayments":[]},
                                      {"id":"9","remaining_amount":3}])");
    // The merge and the checks after it use this one book, so what is read back about a waiting
    // write is what the merge worked with.
    MarkBook marks = marksOn(cache);
    const QJsonArray merged = mergeFetched(server, cache, {}, marks);
    // KB-1, 7, 9 and 8. The record "old" is gone: the server does not list it and nothing waits on
    // it.
    QCOMPARE(merged.size(), 4);
    QCOMPARE(merged.at(0).toObject().value("id").toString(), "KB-1"); // pending record at the head
    const QJsonObject seven = merged.at(1).toObject();
    // The waiting payment stands beside the server's figures.
    QCOMPARE(seven.value("remaining_amount").toDouble(), 100.0);
    QCOMPARE(seven.value("status").toString(), "unpaid");
    QCOMPARE(waitingPaid(seven, marks), Money::fromRupiah(30));
    // Only p1 stays. The payment "old" was not waiting, so the server's empty list overrules it.
    QCOMPARE(seven.value("repayments").toArray().size(), 1);
    QCOMPARE(merged.at(2).toObject().value("id").toString(), "9");
    // The server no longer lists "8": the record stays with the payment that waits for it.
    QCOMPARE(merged.at(3).toObject().value("id").toString(), "8");
    // A refusal of the re-applied payment goes back to the server's figures.
    QCOMPARE(undoRepayment(seven, "p1", marks).value("remaining_amount").toDouble(), 100.0);
    // With 30 still beside the figures there is nothing to add: 100, not 130.
    QCOMPARE(undoRepayment(seven, "p1", marks).value("status").toString(), "unpaid");
}

void TestKasbonRules::mergeTakesEchoedReferences()
{
    const QJsonArray cache = arr(R"([
        {"id":"KB-1","client_ref":"c1","sync_status":"pending"},
        {"id":"12","client_ref":"c2"},
        {"id":"7","remaining_amount":100,"repayments":[{"amount":30,"client_ref":"p1","sync_status":"pending"}]}
    ])");
    const QJsonArray server = arr(R"([{"id":"31","client_ref":"c1","remaining_amount":10},
                                      {"id":"7","remaining_amount":70,"repayments":[{"amount":30,"client_ref":"p1"}]}])");
    // c2 was confirmed while the fetch ran and is not in its answer yet: it stays.
    MarkBook marks = marksOn(cache);
    // The set names the references confirmed while the fetch was running; its answer may be older
    // than they are, so their absence from it proves nothing.
    const QJsonArray merged = mergeFetched(server, cache, {QStringLiteral("c2")}, marks);
    // 12 kept from the cache, 31 in place of KB-1, and 7. The echoed c1 makes KB-1 and 31 one
    // record.
    QCOMPARE(merged.size(), 3);
    QCOMPARE(merged.at(0).toObject().value("id").toString(), "12");
    QCOMPARE(merged.at(1).toObject().value("id").toString(), "31");
    // The server's 70 already holds the echoed payment of 30. Taking it off again would give 40.
    QCOMPARE(merged.at(2).toObject().value("remaining_amount").toDouble(), 70.0);
    // Without the fetch overlapping it, a confirmed record is the server's to list.
    QCOMPARE(mergeFetched(server, cache, {}, marks).size(), 2);
}

void TestKasbonRules::mergeKeepsAPaymentOnARecordMadeDuringTheFetch_data()
{
    QTest::addColumn<QString>("cachedId");
    QTest::newRow("the server's id taken from the answer") << "31";
    QTest::newRow("still the local id") << "KB-1";
}

// A kasbon created and confirmed while the fetch ran, then paid without an answer: the fetched
// row echoes the kasbon but not the payment, which goes onto that row and keeps waiting.
void TestKasbonRules::mergeKeepsAPaymentOnARecordMadeDuringTheFetch()
{
    QFETCH(QString, cachedId);
    // Here the waiting 40 is already in the figures, 100 - 40 = 60, and status_before keeps what
    // to return to. The merge must not carry that 60 over onto the server's row.
    QJsonObject cached = obj(R"({"client_ref":"c1","total_amount":100,"remaining_amount":60,"paid_amount":40,"status":"partial",
        "repayments":[{"amount":40,"client_ref":"p1","sync_status":"pending","status_before":"unpaid"}]})");
    cached.insert("id", cachedId);
    const QJsonArray server = arr(R"([{"id":"31","client_ref":"c1","total_amount":100,"remaining_amount":100,"paid_amount":0,
                                       "status":"unpaid","repayments":[]}])");
    MarkBook marks = marksOn(cached);
    const QJsonArray merged = mergeFetched(server, QJsonArray{cached}, {QStringLiteral("c1"), QStringLiteral("p1")}, marks);
    // The row is matched by client_ref c1, so the cached record finds it under its local id too.
    // Matching by id alone would leave two records in the second case.
    QCOMPARE(merged.size(), 1);
    const QJsonObject rec = merged.at(0).toObject();
    QCOMPARE(rec.value("id").toString(), "31");
    // An older cache counted it at once; on the server's row it stands beside the figures.
    QCOMPARE(rec.value("remaining_amount").toDouble(), 100.0);
    QCOMPARE(waitingPaid(rec, marks), Money::fromRupiah(40));
    QCOMPARE(rec.value("repayments").toArray().size(), 1);
    QVERIFY(isPending(rec.value("repayments").toArray().at(0).toObject()));
    // The kasbon itself is confirmed by the echo; only its payment is left to send.
    QCOMPARE(unsentWrites(merged, marks).size(), 1);
}

void TestKasbonRules::unsentWritesOldestFirst()
{
    const QJsonArray records = arr(R"([
        {"id":"KB-1","customer_name":"Baru","total_amount":5000,"created_at":"2024-03-05T10:00:00","client_ref":"c1",
         "sync_status":"pending","queued_at":30},
        {"id":"7","customer_name":"Ani","invoice_no":"INV-7","repayments":[
            {"amount":300,"created_at":"2024-03-04T10:00:00","client_ref":"p2","sync_status":"pending","queued_at":20},
            {"amount":5,"client_ref":"p0"},
            {"amount":7,"client_ref":"p9","sync_status":"rejected"},
            {"amount":200,"client_ref":"p1","sync_status":"pending","queued_at":10}]},
        {"id":"8","client_ref":"c0"}
    ])");
    // Ordered by queued_at: 10, 20, 30. Neither the place in the list nor created_at gives this
    // order, since c1 stands first.
    const QList<UnsentWrite> unsent = unsentWrites(records, marksOn(records));
    // p0 and c0 have no status and p9 was rejected, so none of the three is waiting any more.
    QCOMPARE(unsent.size(), 3);
    QCOMPARE(unsent.at(0).ref, "p1");
    QCOMPARE(unsent.at(1).ref, "p2");
    QCOMPARE(unsent.at(1).amount, Money::fromRupiah(300));
    // A repayment holds no customer or invoice of its own; both come from the note it belongs to.
    QCOMPARE(unsent.at(1).customer, "Ani");
    QCOMPARE(unsent.at(1).invoice, "INV-7");
    QVERIFY(!unsent.at(1).create);
    QCOMPARE(unsent.at(2).ref, "c1");
    QVERIFY(unsent.at(2).create);
    // For a new kasbon the amount is the note's total, for a repayment the amount of the payment.
    QCOMPARE(unsent.at(2).amount, Money::fromRupiah(5000));
    QCOMPARE(unsent.at(2).createdAt, "2024-03-05T10:00:00");
}

// A new kasbon that went out without an answer, against rows that echo nothing: a row of the
// same customer, amount, notes and due date missing from the list read before it is a look-alike,
// and even one alone never settles it (another till's identical kasbon looks the same): it waits,
// held out of every figure, for the cashier. Anything else leaves it waiting and counted.
void TestKasbonRules::mergeHoldsANewKasbonForItsLookAlike_data()
{
    QTest::addColumn<QString>("changes"); // of the new row, as sent by the server
    QTest::addColumn<int>("rows");        // new rows alike
    QTest::addColumn<bool>("ownContact"); // the write names contact 9
    QTest::addColumn<int>("lookAlikes");
    // The base row is also written with two blanks in the name, so case, inner blanks and dashes
    // are all passed over at once.
    QTest::newRow("one new row, name case and phone dashes aside")
        << R"({"customer_name":"budi santoso","customer_phone":"08123456"})" << 1 << false << 1;
    // Both carry contact 9, so the different name does not matter.
    QTest::newRow("the contact's id decides when both carry one")
        << R"({"contact_id":9,"customer_name":"Pak Budi"})" << 1 << true << 1;
    // The name and phone are the same, yet 8 against 9 keeps them apart: the id outweighs both.
    QTest::newRow("another contact") << R"({"contact_id":8})" << 1 << true << 0;
    QTest::newRow("another amount") << R"({"amount":75001})" << 1 << false << 0;
    // Its day decides nothing (a server in another zone, or past its midnight): the list read
    // before the send does.
    QTest::newRow("dated the day before") << R"({"kasbon_date":"2024-03-04T23:59:00"})" << 1 << false << 1;
    QTest::newRow("dated the day after") << R"({"kasbon_date":"2024-03-06T00:00:04"})" << 1 << false << 1;
    QTest::newRow("the same notes, case aside") << R"({"notes":"beras  5kg"})" << 1 << false << 1;
    // Notes that differ rule a row out. A row without notes is not ruled out, as the rows here
    // that send none show.
    QTest::newRow("other notes") << R"({"notes":"Gula 1kg"})" << 1 << false << 0;
    QTest::newRow("the due day") << R"({"due_date":"2024-03-12"})" << 1 << false << 1;
    // 17:00 UTC on the 11th is 00:00 on the 12th in Jakarta, the due day of the write.
    QTest::newRow("the due day a zone away") << R"({"due_date":"2024-03-11T17:00:00Z"})" << 1 << false << 1;
    QTest::newRow("another due date") << R"({"due_date":"2024-03-19"})" << 1 << false << 0;
    // This key describes the waiting write, not the server's row; the slot moves it there.
    QTest::newRow("the list could not be read before it went out") << R"({"unread_before":true})" << 1 << false << 1;
    QTest::newRow("a UTC time on the same local day") << R"({"kasbon_date":"2024-03-05T02:00:04Z"})" << 1 << false << 1;
    QTest::newRow("another phone") << R"({"customer_phone":"0812-3457"})" << 1 << false << 0;
    // 39 is in the write's seen_before: a row that was there before the write went out cannot have
    // come from it.
    QTest::newRow("a row listed before it went out") << R"({"id":"39"})" << 1 << false << 0;
    QTest::newRow("two new look-alikes") << "{}" << 2 << false << 2;
}

void TestKasbonRules::mergeHoldsANewKasbonForItsLookAlike()
{
    QFETCH(QString, changes);
    QFETCH(int, rows);
    QFETCH(bool, ownContact);
    QFETCH(int, lookAlikes);
    // A write that went out and got no answer: pending, with went_out set, and with the ids listed
    // before it left.
    QJsonObject own = obj(R"({"id":"KB-1","contact_id":null,"customer_name":"Budi Santoso","customer_phone":"0812-3456",
        "total_amount":75000,"paid_amount":0,"remaining_amount":75000,"created_at":"2024-03-05T09:00:00.000","client_ref":"c1",
        "sync_status":"pending","went_out":true,"sent_days":["2024-03-05"],"seen_before":["39"],
        "notes":"Beras 5kg","due_date":"2024-03-12T00:00:00.000"})");
    if (ownContact)
        own.insert("contact_id", 9);
    const QJsonObject asked = json::parse(changes.toUtf8()).toObject();
    if (asked.contains("unread_before"))
        own.insert("unread_before", true);
    QJsonArray server;
    for (int i = 0; i < rows; ++i) {
        QJsonObject row = obj(R"({"customer_name":"Budi  Santoso","customer_phone":"0812-3456","amount":75000,
                                  "kasbon_date":"2024-03-05T09:00:04"})");
        // Set before the changes are copied, so that a row may bring its own id, as the one with
        // 39 does.
        row.insert("id", QString::number(40 + i));
        const QJsonObject c = json::parse(changes.toUtf8()).toObject();
        for (auto it = c.begin(); it != c.end(); ++it)
            row.insert(it.key(), it.value());
        // Rows go through the same reader as a real answer, so the merge compares records with
        // records. They have to be readable, as the result is used unchecked.
        server.append(*recordFromRow(row, kNow));
    }
    QStringList done;
    MarkBook marks = marksOn(own);
    const QJsonArray merged = mergeFetched(server, QJsonArray{own}, {}, marks, &done);
    QVERIFY(done.isEmpty()); // only an echoed reference settles it
    // The waiting write stays beside the server's rows, whether or not one of them looks like it.
    QCOMPARE(merged.size(), server.size() + 1);
    const Summary s = summarise(merged, kNow.date(), marks);
    // The rows of one case are all alike, so the first one's total times their number is what the
    // server's side adds up to.
    const Money listed = amountOf(server.at(0).toObject(), "total_amount").times(qint64(server.size()));
    const QList<UnsentWrite> waiting = unsentWrites(merged, marks);
    QCOMPARE(waiting.size(), 1);
    QVERIFY(waiting.at(0).wentOut);
    QCOMPARE(waiting.at(0).lookAlikes, lookAlikes);
    // Which rows they are is kept: the cashier may say they are not this write.
    QStringList keys;
    for (int i = 0; i < lookAlikes; ++i)
        keys << QString::number(40 + i);
    // The ids follow the order of the server's list, 40 and then 41, and the list is empty where
    // nothing looks alike.
    QCOMPARE(markOf(marks, merged.at(0).toObject(), kLookAlikeKeys).toVariant().toStringList(), keys);
    // The label depends on the write having gone out without an answer, not on look-alikes being
    // found.
    QCOMPARE(pendingLabel(merged.at(0).toObject()), "BELUM PASTI");
    // Held: the server's rows count, the waiting write does not; nor is it listed.
    QCOMPARE(s.totalDebt, lookAlikes > 0 ? listed : listed + Money::fromRupiah(75000));
    QCOMPARE(matchingRecords(factsOf(merged, marks), {}, "all", kNow).size(), server.size() + (lookAlikes > 0 ? 0 : 1));
}

// A repayment that went out without an answer, on note 7 (paid 100 of 1000 before it): a new
// payment alike, or the note's paid amount grown by it, holds it for the cashier, never settles it.
void TestKasbonRules::mergeHoldsARepaymentForItsNote_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("lookAlikes");
    QTest::addColumn<double>("remaining"); // after the merge
    // The amount as text, the method in capitals and a blank in the time do not matter. P1 was
    // listed before the send and is left out. Remaining is the server's 1000 - 400.
    QTest::newRow("a new payment of the amount and method that day")
        << R"({"id":"7","amount":1000,"paid_amount":400,"payments":[{"id":"P2","amount":"300","payment_method":"CASH","created_at":"2024-03-05 09:00:03"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 1 << 600.0;
    // P2 and P3 are both new and both fit, so the count is 2, and nothing says which of them is
    // this write.
    QTest::newRow("two such payments")
        << R"({"id":"7","amount":1000,"paid_amount":700,"payments":[{"id":"P3","amount":300,"payment_method":"cash","created_at":"2024-03-05"},{"id":"P2","amount":300,"payment_method":"cash","created_at":"2024-03-05"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 2 << 300.0;
    QTest::newRow("a new payment by another method")
        << R"({"id":"7","amount":1000,"paid_amount":400,"payments":[{"id":"P2","amount":300,"payment_method":"qris","created_at":"2024-03-05"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 0 << 600.0;
    // Its day decides nothing: only whether the note listed it before the send.
    QTest::newRow("a new payment dated another day")
        << R"({"id":"7","amount":1000,"paid_amount":400,"payments":[{"id":"P2","amount":300,"payment_method":"cash","created_at":"2024-03-04"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 1 << 600.0;
    // "titipan" against the write's "cicilan": a different payment, though the amount and method
    // agree.
    QTest::newRow("a new payment with other notes")
        << R"({"id":"7","amount":1000,"paid_amount":400,"payments":[{"id":"P2","amount":300,"payment_method":"cash","notes":"titipan","created_at":"2024-03-05"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 0 << 600.0;
    // The case of the notes is passed over. The rows that send no notes count as alike too.
    QTest::newRow("a new payment with its notes")
        << R"({"id":"7","amount":1000,"paid_amount":400,"payments":[{"id":"P2","amount":300,"payment_method":"cash","notes":"Cicilan","created_at":"2024-03-05"},{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 1 << 600.0;
    QTest::newRow("only the payment listed before")
        << R"({"id":"7","amount":1000,"paid_amount":100,"payments":[{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"
        << 0 << 900.0;
    // With no list of payments the paid amount has to tell: 400 - 100 is exactly the 300 that
    // waits.
    QTest::newRow("no payments listed, paid grown by it") << R"({"id":"7","amount":1000,"paid_amount":400})" << 1 << 600.0;
    // It grew by 350, more than the 300. This payment may be part of that, so it is held, with 2
    // as the count.
    QTest::newRow("no payments listed, paid grown by more") << R"({"id":"7","amount":1000,"paid_amount":450})" << 2 << 550.0;
    // The paid amount did not move, so nothing on the note can be this payment.
    QTest::newRow("no payments listed, paid as before") << R"({"id":"7","amount":1000,"paid_amount":100})" << 0 << 900.0;
}

void TestKasbonRules::mergeHoldsARepaymentForItsNote()
{
    QFETCH(QString, row);
    QFETCH(int, lookAlikes);
    QFETCH(double, remaining);
    // The waiting 300 is added as the app would do it: the note still says 100 paid and 900
    // remaining. seen_before and paid_before hold what the note showed before the send.
    const QJsonObject cached = applyRepayment(
        obj(R"({"id":"7","total_amount":1000,"paid_amount":100,"remaining_amount":900,"status":"partial",
                "repayments":[{"id":"P1","amount":100,"payment_method":"cash","created_at":"2024-03-01"}]})"),
        obj(R"({"id":"REP-1","amount":300,"payment_method":"cash","created_at":"2024-03-05T09:00:00.000","client_ref":"p1",
                "notes":"cicilan","sync_status":"pending","went_out":true,"sent_days":["2024-03-05"],"seen_before":["P1"],"paid_before":100})"));
    MarkBook marks = marksOn(cached);
    // What the server knows as paid, without the waiting 300. The growth of the paid amount is
    // measured from here.
    QCOMPARE(serverPaid(cached, marks), Money::fromRupiah(100));
    QStringList done;
    const QJsonArray merged = mergeFetched(QJsonArray{*recordFromRow(obj(row.toUtf8().constData()), kNow)}, QJsonArray{cached}, {},
                                           marks, &done);
    QVERIFY(done.isEmpty());
    QCOMPARE(merged.size(), 1);
    const QJsonObject rec = merged.at(0).toObject();
    // The server's figure unchanged: the waiting 300 is not taken off it, whether or not a
    // look-alike was found.
    QCOMPARE(remainingOf(rec).toDouble(), remaining);
    const QList<UnsentWrite> waiting = unsentWrites(merged, marks);
    QCOMPARE(waiting.size(), 1);
    {
        QCOMPARE(waiting.at(0).lookAlikes, lookAlikes);
        QCOMPARE(recordPendingLabel(rec), "BELUM PASTI");
        // Today's repayments: the server's; the waiting one stands beside them until settled.
        const Summary s = summarise(merged, kNow.date(), marks);
        // The expected sum is worked out from the merged record: payments that are not pending and
        // are dated the 5th. That gives 300 for the first row, 600 for the one with two such
        // payments, and 0 where the new payment is dated the 4th.
        Money listedToday;
        for (const QJsonValue &p : rec.value("repayments").toArray())
            if (!isPending(p.toObject()) && p.toObject().value("created_at").toString().startsWith("2024-03-05"))
                listedToday += json::money(p.toObject().value("amount"));
        QCOMPARE(s.todayRepayments, listedToday);
        // The full 300 keeps waiting in each case, since finding a look-alike does not settle it.
        QCOMPARE(waitingPaid(rec, marks), Money::fromRupiah(300));
    }
}

// One new row that two waiting writes could each be: the list cannot tell which, so neither is
// settled and neither counts.
void TestKasbonRules::oneRowTwoWritesSettlesNeither()
{
    // Both writes are made from this one text and differ only in id and reference, so nothing in a
    // server row could tell them apart.
    const char *write = R"({"customer_name":"Budi","customer_phone":"0812","total_amount":5000,"remaining_amount":5000,
        "created_at":"2024-03-05T09:00:00.000","sync_status":"pending","went_out":true,"sent_days":["2024-03-05"]})";
    QJsonObject a = obj(write), b = obj(write);
    a.insert("id", "KB-1");
    a.insert("client_ref", "c1");
    b.insert("id", "KB-2");
    b.insert("client_ref", "c2");
    const QJsonArray server{*recordFromRow(obj(R"({"id":"50","customer_name":"Budi","customer_phone":"0812","amount":5000,"kasbon_date":"2024-03-05"})"), kNow)};
    QStringList done;
    MarkBook marks = marksOn(QJsonArray{a, b});
    const QJsonArray merged = mergeFetched(server, QJsonArray{a, b}, {}, marks, &done);
    QVERIFY(done.isEmpty());
    QCOMPARE(unsentWrites(merged, marks).size(), 2);
    // Only the server's row counts. With both writes added it would be 15000 for what may be 10000
    // or less.
    QCOMPARE(summarise(merged, kNow.date(), marks).totalDebt, Money::fromRupiah(5000));
}

// A payment the server echoes for one write is not the next one's: the note's later lists are
// read against it.
void TestKasbonRules::settledPaymentIsNotTakenAgain()
{
    QJsonObject note = obj(R"({"id":"7","total_amount":1000,"paid_amount":0,"remaining_amount":1000,"repayments":[]})");
    // Both payments went out while the note showed 0 paid, so both have paid_before 0. The growth
    // they are measured from has to move once the first is settled.
    note = applyRepayment(note, obj(R"({"amount":200,"payment_method":"cash","created_at":"2024-03-05T09:00:00","client_ref":"p1",
        "sync_status":"pending","went_out":true,"sent_days":["2024-03-05"],"seen_before":[],"paid_before":0})"));
    note = applyRepayment(note, obj(R"({"amount":300,"payment_method":"cash","created_at":"2024-03-05T09:01:00","client_ref":"p2",
        "sync_status":"pending","went_out":true,"sent_days":["2024-03-05"],"seen_before":[],"paid_before":0})"));
    // The server took the first only, and lists it: paid 200.
    QStringList done;
    MarkBook marks = marksOn(note);
    QJsonArray merged = mergeFetched(
        QJsonArray{*recordFromRow(obj(R"({"id":"7","amount":1000,"paid_amount":200,"payments":[{"id":"P1","amount":200,"payment_method":"cash","client_ref":"p1"}]})"), kNow)},
        QJsonArray{note}, {}, marks, &done);
    // The echoed p1 settles the first payment only; the 200 must not be held against the second.
    QCOMPARE(done, QStringList{"p1"});
    QCOMPARE(remainingOf(merged.at(0).toObject()).toDouble(), 800.0); // the second waits beside it
    // Then the second: paid 500, its payment echoed beside the first.
    done.clear();
    // The result of the first merge is the cache of the second, and the same marks go along, as in
    // two fetches one after the other.
    merged = mergeFetched(
        QJsonArray{*recordFromRow(obj(R"({"id":"7","amount":1000,"paid_amount":500,"payments":[{"id":"P2","amount":300,"payment_method":"cash","client_ref":"p2"},{"id":"P1","amount":200,"payment_method":"cash","client_ref":"p1"}]})"), kNow)},
        merged, {}, marks, &done);
    QCOMPARE(done, QStringList{"p2"});
    // 1000 - 500: each payment is in the server's figure once and neither is taken off again.
    QCOMPARE(remainingOf(merged.at(0).toObject()).toDouble(), 500.0);
    QCOMPARE(unsentWrites(merged, marks).size(), 0);
    // A list without the echo: paid grown by the second is a look-alike of it, never taken alone.
    done.clear();
    // A fresh note with 200 already paid, and a write that remembers that 200 as its starting
    // point.
    note = applyRepayment(obj(R"({"id":"7","total_amount":1000,"paid_amount":200,"remaining_amount":800,"repayments":[]})"),
                          obj(R"({"amount":300,"payment_method":"cash","created_at":"2024-03-05T09:01:00","client_ref":"p3",
        "sync_status":"pending","went_out":true,"sent_days":["2024-03-05"],"seen_before":[],"paid_before":200})"));
    // Read anew, because the note was replaced and its payment has another reference.
    marks = marksOn(note);
    merged = mergeFetched(QJsonArray{*recordFromRow(obj(R"({"id":"7","amount":1000,"paid_amount":500})"), kNow)},
                          QJsonArray{note}, {}, marks, &done);
    QVERIFY(done.isEmpty());
    // Paid grew from 200 to 500, exactly the 300 that waits. That makes it a look-alike, but
    // without an echo it is not settled.
    QCOMPARE(unsentWrites(merged, marks).at(0).lookAlikes, 1);
    QCOMPARE(remainingOf(merged.at(0).toObject()).toDouble(), 500.0); // counted once
}

void TestKasbonRules::waitStateAndItsMessage_data()
{
    QTest::addColumn<QString>("entry"); // the waiting write as cached; "" when the list settled it
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    // An empty entry means the record has no reference at all, so c1 is found nowhere among what
    // waits, and that reads as settled.
    QTest::newRow("echoed by the list") << "" << int(WaitState::Settled)
                                       << "Kasbon Budi (Rp 5.000) sudah tercatat di server.";
    QTest::newRow("look-alikes listed")
        << R"({"sync_status":"pending","went_out":true,"look_alikes":1})" << int(WaitState::LookAlikes)
        << "Belum pasti tersimpan: jawaban server tidak diterima, dan server mencatat catatan serupa. Kasbon Budi (Rp 5.000) "
           "ditandai \"BELUM PASTI\" dan tidak dihitung sampai Anda memilih \"Sudah Tercatat\" atau \"Kirim Ulang\" di daftar Kas Bon.";
    // It went out, but nothing similar is listed: the message warns against entering it a second
    // time, because the server may still be working on it.
    QTest::newRow("nothing of it listed") << R"({"sync_status":"pending","went_out":true})" << int(WaitState::Unsure)
        << "Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih memprosesnya. Kasbon Budi (Rp 5.000) "
           "ditandai \"BELUM PASTI\" di daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang.";
    // Without went_out the write never left the device, so the message can say plainly that it was
    // not sent.
    QTest::newRow("never left") << R"({"sync_status":"pending"})" << int(WaitState::NotSent)
        << "Belum terkirim ke server: Kasbon Budi (Rp 5.000) disimpan di perangkat ini. Tekan \"Kirim Ulang\" di daftar Kas Bon.";
}

// The message after a lost answer says what the read that followed found, so the list and the
// message never disagree.
void TestKasbonRules::waitStateAndItsMessage()
{
    QFETCH(QString, entry);
    QFETCH(int, state);
    QFETCH(QString, message);
    QJsonObject rec = obj(R"({"id":"9","customer_name":"Budi","total_amount":5000,"repayments":[]})");
    if (!entry.isEmpty()) {
        const QJsonObject e = json::parse(entry.toUtf8()).toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            rec.insert(it.key(), it.value());
        // Only a waiting entry gets the reference. With it, the settled case would look like a
        // write still in the cache.
        rec.insert("client_ref", "c1");
    }
    QCOMPARE(int(waitStateOf(QJsonArray{rec}, "c1", marksOn(rec))), state);
    // Built from the expected state, not the one just read, so a wrong text fails here and a wrong
    // state in the check before it.
    QCOMPARE(pendingWriteMessage(true, "Budi", Money::fromRupiah(5000), WaitState(state)), message);
}

// The class with Q_OBJECT is declared in this .cpp, so what moc generates for it has to be
// included here, after the class.
VELKO_TEST_MAIN(TestKasbonRules)
#include "tst_kasbonrules.moc"
