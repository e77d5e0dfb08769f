/*
 * Compares the money, date and input field functions with expected texts and values. Most tests
 * come in pairs: the _data function fills a table and the function of the same name runs once per
 * row. The rows gather around the borders where rounding, unit or refusal changes, so a changed
 * limit or rounding rule shows up as a named row. Amounts are built as Money, which keeps sums
 * exact where doubles would drift.
 */
#include "Clock.h"
#include "Format.h"
#include "TestMain.h"

namespace {
// Dereferences the result unchecked, so it may be used just for amounts that Money::fromDouble()
// accepts.
Money m(double amount)
{
    return *Money::fromDouble(amount);
}
} // namespace

class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void rupiah_data();
    void rupiah();
    void compact_data();
    void compact();
    void compactAxisValues();
    void change_data();
    void change();
    void dates();
    void typedAmounts_data();
    void typedAmounts();
    void fieldTakes_data();
    void fieldTakes();
    void percentFieldTakes_data();
    void percentFieldTakes();
};

void TestFormat::rupiah_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << Money() << "0";
    QTest::newRow("999") << m(999) << "999";
    QTest::newRow("1000") << m(1000) << "1.000";
    QTest::newRow("millions") << m(1234567.4) << "1.234.567";
    QTest::newRow("half up") << m(2.5) << "3";
    // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("negative half away") << m(-2.5) << "-3";
    QTest::newRow("just under a half") << m(0.49) << "0";
    // The sign follows the rounded value: -0.49 rounds to 0, and "-0" must not appear.
    QTest::newRow("small negative shows no minus") << m(-0.49) << "0";
    QTest::newRow("negative") << m(-1234) << "-1.234";
    QTest::newRow("billions") << m(12345678901.0) << "12.345.678.901";
    // Doubles add these to 2000.4999... and show 2.000.
    QTest::newRow("sum without drift") << m(1000.15) + m(1000.15) + m(0.10) + m(0.10) << "2.001";
    QTest::newRow("largest") << Money::fromCents(Money::kMaxCents) << "10.000.000.000.000";
}

void TestFormat::rupiah()
{
    QFETCH(Money, amount);
    QFETCH(QString, expected);
    QCOMPARE(formatRupiah(amount), expected);
    // The prefix goes before the sign, so -1234 reads "Rp -1.234".
    QCOMPARE(formatRpFull(amount), QStringLiteral("Rp ") + expected);
}

// The unit is picked from the amount before rounding, and rounding never moves it up to the next
// unit. M and Jt show one decimal, rb none.
void TestFormat::compact_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("billions") << m(1500000000) << "Rp 1.5M";
    QTest::newRow("2.5 billion") << m(2500000000) << "Rp 2.5M";
    QTest::newRow("millions") << m(2345678) << "Rp 2.3Jt";
    QTest::newRow("exactly a million") << m(1000000) << "Rp 1.0Jt";
    QTest::newRow("tenth half up") << m(1250000) << "Rp 1.3Jt";
    // Rounded in a single step from the exact amount: 1.24999999 gives 1.2. Rounding to whole
    // rupiah first would make it 1250000 and then 1.3.
    QTest::newRow("a cent below the half") << m(1249999.99) << "Rp 1.2Jt";
    // Still below a billion, so it stays in Jt and 999.999999 rounds to 1000.0 instead of becoming
    // 1.0M.
    QTest::newRow("just below a billion") << m(999999999) << "Rp 1000.0Jt";
    QTest::newRow("thousands") << m(15400) << "Rp 15rb";
    QTest::newRow("thousands round up") << m(15500) << "Rp 16rb";
    QTest::newRow("just below a million") << m(999999) << "Rp 1000rb";
    QTest::newRow("small") << m(950) << "Rp 950";
    // Below a thousand there is no unit, and the rounded 1000 gets neither a unit nor a grouping
    // dot.
    QTest::newRow("small half up") << m(999.5) << "Rp 1000";
    // Negative amounts are not shortened: -5000 is written out instead of as -5rb.
    QTest::newRow("negative") << m(-5000) << "Rp -5000";
}

void TestFormat::compact()
{
    QFETCH(Money, amount);
    QFETCH(QString, expected);
    QCOMPARE(formatRpCompact(amount), expected);
}

// These calls pass plain doubles instead of Money. The first level is 2345678 / 4 * 3 = 1759258.5,
// which is 1.759 million and shows as 1.8Jt.
void TestFormat::compactAxisValues()
{
    // An axis level is maxY / 4 and may carry any fraction.
    QCOMPARE(formatRpCompact(2345678.0 / 4 * 3), QStringLiteral("Rp 1.8Jt"));
    // 3.75 thousand rounds to 4, as rb has no decimals.
    QCOMPARE(formatRpCompact(3750.0), QStringLiteral("Rp 4rb"));
    // A value that is not a number must give a zero label, not fail in the conversion.
    QCOMPARE(formatRpCompact(std::nan("")), QStringLiteral("Rp 0"));
}

void TestFormat::change_data()
{
    QTest::addColumn<Money>("paid");
    QTest::addColumn<Money>("due");
    QTest::addColumn<bool>("isShort");
    QTest::addColumn<QString>("text");
    // Short by 0.4, which rounds to "Rp 0" in the text. The flag comes from the exact amounts, so
    // it stays true although the text shows nothing missing.
    QTest::newRow("49,999.6 against 50,000") << m(49999.6) << m(50000) << true << "Kurang Rp 0";
    // The missing 0.5 rounds up to 1, by the same rule as in formatRupiah().
    QTest::newRow("half a rupiah short") << m(150000) << m(150000.5) << true << "Kurang Rp 1";
    QTest::newRow("exact") << m(50000) << m(50000) << false << "Rp 0";
    QTest::newRow("change") << m(100000) << m(87500) << false << "Rp 12.500";
    // With doubles the paid sum is 2000.4999... and reads as short.
    QTest::newRow("paid in parts, no drift") << m(1000.15) + m(1000.15) + m(0.10) + m(0.10)
                                             << m(2000.5) << false << "Rp 0";
}

void TestFormat::change()
{
    QFETCH(Money, paid);
    QFETCH(Money, due);
    QFETCH(bool, isShort);
    QFETCH(QString, text);
    // The flag and the text are checked separately because they can seem to disagree, as in the
    // 49,999.6 row.
    const CashChange c = cashChange(paid, due);
    QCOMPARE(c.isShort, isShort);
    QCOMPARE(c.text, text);
}

void TestFormat::dates()
{
    QCOMPARE(formatDateStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    QCOMPARE(formatDateStr(std::nullopt), QStringLiteral("-"));
    // Pins the current time so the text can be compared; the single-digit month, day, hour and
    // minute show that zeros are padded.
    Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(7, 4)));
    QCOMPARE(formatDateTimeNow(), QStringLiteral("2026-01-02 07:04"));
    // The pinned time is not tied to this test, so it is taken back before the next one runs.
    Clock::setFixed({});
}

void TestFormat::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("rupiah");
    QTest::newRow("plain") << "50000" << true << qint64(50000);
    // Typing 50000 behind a prefilled 10000 with a zero between gives 10,000,050,000, which is
    // above the limit of 9,999,999,999. It is refused, not cut to fit.
    QTest::newRow("typed after a prefilled amount") << "10000050000" << false << qint64(0);
    QTest::newRow("prefilled then typed, within the limit") << "1000050000" << true << qint64(1000050000);
    QTest::newRow("grouped as shown") << "50.000" << true << qint64(50000);
    QTest::newRow("grouped millions") << "1.500.000" << true << qint64(1500000);
    QTest::newRow("blanks around") << "  150.000 " << true << qint64(150000);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("largest amount") << "9.999.999.999" << true << qint64(9999999999);
    QTest::newRow("largest amount, plain") << "9999999999" << true << qint64(9999999999);
    // Leading zeros don't count towards the value: these 14 characters still read as the largest
    // amount.
    QTest::newRow("largest after zeros") << "00009999999999" << true << qint64(9999999999);
    QTest::newRow("beyond the largest") << "10000000000" << false << qint64(0);
    QTest::newRow("beyond, grouped") << "10.000.000.000" << false << qint64(0);
    QTest::newRow("fifty-six digits") << QString(56, u'9') << false << qint64(0);
    // The value would be just 5, but 21 characters are too many, so length is a limit of its own
    // besides the amount.
    QTest::newRow("zeros past the field's length") << QString(20, u'0') + u'5' << false << qint64(0);
    QTest::newRow("fifteen nines") << "999999999999999" << false << qint64(0);
    // Full-width digits are digits to Unicode; just 0 to 9 are accepted here.
    QTest::newRow("other digits") << "\uFF15\uFF10" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("negative") << "-5000" << false << qint64(0);
    // A dot is a grouping mark and needs three digits after it, so this is neither 50.5 nor 505.
    QTest::newRow("decimal") << "50.5" << false << qint64(0);
    QTest::newRow("comma grouping") << "50,000" << false << qint64(0);
    QTest::newRow("bad grouping") << "1.50.000" << false << qint64(0);
    QTest::newRow("trailing dot") << "50000." << false << qint64(0);
    QTest::newRow("nan") << "nan" << false << qint64(0);
    QTest::newRow("letters") << "lima ribu" << false << qint64(0);
    QTest::newRow("inner blank") << "50 000" << false << qint64(0);
}

void TestFormat::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(qint64, rupiah);
    const auto got = parseTypedRupiah(typed);
    // Refusal is an empty result. That keeps a typed "0", which is accepted as zero, apart from an
    // empty field.
    QCOMPARE(got.has_value(), accepted);
    if (accepted)
        QCOMPARE(*got, Money::fromRupiah(rupiah));
    // The field's echo shows exactly what is read, and nothing for a text that is no amount.
    QCOMPARE(typedRupiahEcho(typed), accepted ? formatRpFull(Money::fromRupiah(rupiah)) : QString());
}

// What an amount field lets through: digits only, every amount up to the limit; anything else a
// key or a paste would leave in it is refused with its reason. Everything it takes is an amount
// with its echo, or empty.
void TestFormat::fieldTakes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refusal");
    const int none = int(TypedRefusal::None), letters = int(TypedRefusal::NotDigits), large = int(TypedRefusal::TooLarge);
    QTest::newRow("empty") << "" << none;
    QTest::newRow("the largest") << "9999999999" << none;
    QTest::newRow("zeros before the largest") << "0009999999999" << none;
    QTest::newRow("one digit more") << "99999999990" << large;
    QTest::newRow("fifty-six digits") << QString(56, u'9') << large;
    // Worth zero, yet reported as too large, because the length limit shares that reason.
    QTest::newRow("zeros past the length") << QString(21, u'0') << large;
    QTest::newRow("letters before digits") << "abc12" << letters;
    QTest::newRow("a pasted name") << "Rina Wati" << letters;
    // Stricter than parseTypedRupiah(), which reads "50.000" as 50000: the field itself takes
    // digits alone. The same goes for the blank after "5000 ".
    QTest::newRow("grouped") << "50.000" << letters;
    QTest::newRow("as shown, with Rp") << "Rp 50000" << letters;
    QTest::newRow("negative") << "-5000" << letters;
    QTest::newRow("a blank after") << "5000 " << letters;
    QTest::newRow("other digits") << QStringLiteral("\u0665\u0660") << letters;
    // Both reasons apply here, and the wrong character wins over the length.
    QTest::newRow("letters and too many digits") << QString(56, u'9') + u'x' << letters;
}

void TestFormat::fieldTakes()
{
    QFETCH(QString, typed);
    QFETCH(int, refusal);
    QCOMPARE(int(typedRupiahRefusal(typed)), refusal);
    // An empty field is allowed but is no amount and has no echo, so it is left out. Any other
    // text the field takes must have one.
    if (refusal == int(TypedRefusal::None) && !typed.isEmpty())
        QVERIFY(!typedRupiahEcho(typed).isEmpty());
    QCOMPARE(typedRupiahLimitText(), QStringLiteral("Maksimal Rp 9.999.999.999"));
}

// A percent field: digits with one point, at most 100; a point with nothing after it is still
// being typed.
void TestFormat::percentFieldTakes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refusal");
    const int none = int(TypedRefusal::None), letters = int(TypedRefusal::NotDigits), large = int(TypedRefusal::TooLarge);
    QTest::newRow("empty") << "" << none;
    QTest::newRow("whole") << "15" << none;
    QTest::newRow("a hundred") << "100" << none;
    // The limit is on the value, so decimals of zero after 100 do not exceed it, while 100.01
    // does.
    QTest::newRow("a hundred with decimals of zero") << "100.00" << none;
    QTest::newRow("decimal") << "12.5" << none;
    QTest::newRow("being typed") << "12." << none;
    QTest::newRow("a point alone") << "." << none;
    QTest::newRow("just past a hundred") << "100.01" << large;
    QTest::newRow("a thousand") << "1000" << large;
    QTest::newRow("fifteen digits") << QString(15, u'9') << large;
    // Zero in value but too long. As with amounts, excess length is reported as too large.
    QTest::newRow("fifteen zeros") << QString(15, u'0') << large;
    // Far below 100, so it is the number of decimals that is refused here.
    QTest::newRow("seven decimals") << "1.2345678" << large;
    QTest::newRow("two points") << "1.2.3" << letters;
    QTest::newRow("a comma") << "12,5" << letters;
    QTest::newRow("a sign") << "%15" << letters;
    QTest::newRow("negative") << "-5" << letters;
    QTest::newRow("letters") << "abc" << letters;
}

void TestFormat::percentFieldTakes()
{
    QFETCH(QString, typed);
    QFETCH(int, refusal);
    QCOMPARE(int(typedPercentRefusal(typed)), refusal);
}

VELKO_TEST_MAIN(TestFormat)
#include "tst_format.moc"
