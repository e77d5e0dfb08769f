#include "Clock.h"
#include "Format.h"
#include "TestMain.h"

namespace {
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
    QTest::newRow("negative half away") << m(-2.5) << "-3";
    QTest::newRow("just under a half") << m(0.49) << "0";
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
    QCOMPARE(formatRpFull(amount), QStringLiteral("Rp ") + expected);
}

void TestFormat::compact_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("billions") << m(1500000000) << "Rp 1.5M";
    QTest::newRow("2.5 billion") << m(2500000000) << "Rp 2.5M";
    QTest::newRow("millions") << m(2345678) << "Rp 2.3Jt";
    QTest::newRow("exactly a million") << m(1000000) << "Rp 1.0Jt";
    QTest::newRow("tenth half up") << m(1250000) << "Rp 1.3Jt";
    QTest::newRow("a cent below the half") << m(1249999.99) << "Rp 1.2Jt";
    QTest::newRow("just below a billion") << m(999999999) << "Rp 1000.0Jt";
    QTest::newRow("thousands") << m(15400) << "Rp 15rb";
    QTest::newRow("thousands round up") << m(15500) << "Rp 16rb";
    QTest::newRow("just below a million") << m(999999) << "Rp 1000rb";
    QTest::newRow("small") << m(950) << "Rp 950";
    QTest::newRow("small half up") << m(999.5) << "Rp 1000";
    QTest::newRow("negative") << m(-5000) << "Rp -5000";
}

void TestFormat::compact()
{
    QFETCH(Money, amount);
    QFETCH(QString, expected);
    QCOMPARE(formatRpCompact(amount), expected);
}

void TestFormat::compactAxisValues()
{
    // An axis level is maxY / 4 and may carry any fraction.
    QCOMPARE(formatRpCompact(2345678.0 / 4 * 3), QStringLiteral("Rp 1.8Jt"));
    QCOMPARE(formatRpCompact(3750.0), QStringLiteral("Rp 4rb"));
    QCOMPARE(formatRpCompact(std::nan("")), QStringLiteral("Rp 0"));
}

void TestFormat::change_data()
{
    QTest::addColumn<Money>("paid");
    QTest::addColumn<Money>("due");
    QTest::addColumn<bool>("isShort");
    QTest::addColumn<QString>("text");
    QTest::newRow("49,999.6 against 50,000") << m(49999.6) << m(50000) << true << "Kurang Rp 0";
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
    const CashChange c = cashChange(paid, due);
    QCOMPARE(c.isShort, isShort);
    QCOMPARE(c.text, text);
}

void TestFormat::dates()
{
    QCOMPARE(formatDateStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    QCOMPARE(formatDateStr(std::nullopt), QStringLiteral("-"));
    Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(7, 4)));
    QCOMPARE(formatDateTimeNow(), QStringLiteral("2026-01-02 07:04"));
    Clock::setFixed({});
}

void TestFormat::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("rupiah");
    QTest::newRow("plain") << "50000" << true << qint64(50000);
    QTest::newRow("typed after a prefilled amount") << "10000050000" << false << qint64(0);
    QTest::newRow("prefilled then typed, within the limit") << "1000050000" << true << qint64(1000050000);
    QTest::newRow("grouped as shown") << "50.000" << true << qint64(50000);
    QTest::newRow("grouped millions") << "1.500.000" << true << qint64(1500000);
    QTest::newRow("blanks around") << "  150.000 " << true << qint64(150000);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("largest amount") << "9.999.999.999" << true << qint64(9999999999);
    QTest::newRow("largest amount, plain") << "9999999999" << true << qint64(9999999999);
    QTest::newRow("largest after zeros") << "00009999999999" << true << qint64(9999999999);
    QTest::newRow("beyond the largest") << "10000000000" << false << qint64(0);
    QTest::newRow("beyond, grouped") << "10.000.000.000" << false << qint64(0);
    QTest::newRow("fifty-six digits") << QString(56, u'9') << false << qint64(0);
    QTest::newRow("zeros past the field's length") << QString(20, u'0') + u'5' << false << qint64(0);
    QTest::newRow("fifteen nines") << "999999999999999" << false << qint64(0);
    QTest::newRow("other digits") << "\uFF15\uFF10" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("negative") << "-5000" << false << qint64(0);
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
    QCOMPARE(got.has_value(), accepted);
    if (accepted)
        QCOMPARE(*got, Money::fromRupiah(rupiah));
    // The field's echo shows exactly what is read, and nothing for a text that is no amount.
    QCOMPARE(typedRupiahEcho(typed), accepted ? formatRpFull(Money::fromRupiah(rupiah)) : QString());
}

// What an amount field lets through: every amount up to the limit, and texts that are no amount
// for another reason (the form names that fault); never more digits than the limit or a text
// longer than the field holds. Everything it takes that is an amount has its echo.
void TestFormat::fieldTakes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("the largest") << "9999999999" << true;
    QTest::newRow("the largest, grouped") << "9.999.999.999" << true;
    QTest::newRow("one digit more") << "99999999990" << false;
    QTest::newRow("fifty-six digits") << QString(56, u'9') << false;
    QTest::newRow("grouping that is wrong, too large") << "1.000.000.0000" << false;
    QTest::newRow("negative, judged by the form") << "-5000" << true;
    QTest::newRow("negative beyond the limit") << "-99999999999" << false;
    QTest::newRow("letters, judged by the form") << "lima ribu" << true;
    QTest::newRow("letters past the length") << QString(21, u'x') << false;
    QTest::newRow("zeros before the largest") << "0009999999999" << true;
    QTest::newRow("blanks to the length") << "   9.999.999.999    " << true;
}

void TestFormat::fieldTakes()
{
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QCOMPARE(typedRupiahFits(typed), taken);
    if (taken && parseTypedRupiah(typed))
        QVERIFY(!typedRupiahEcho(typed).isEmpty());
    QCOMPARE(typedRupiahLimitText(), QStringLiteral("Maksimal Rp 9.999.999.999"));
}

VELKO_TEST_MAIN(TestFormat)
#include "tst_format.moc"
