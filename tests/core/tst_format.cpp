#include "Clock.h"
#include "Format.h"
#include "TestMain.h"

class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void rupiah_data();
    void rupiah();
    void compact_data();
    void compact();
    void dates();
    void typedAmounts_data();
    void typedAmounts();
};

void TestFormat::rupiah_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("999") << 999.0 << "999";
    QTest::newRow("1000") << 1000.0 << "1.000";
    QTest::newRow("millions") << 1234567.4 << "1.234.567";
    QTest::newRow("half up") << 2.5 << "3";
    QTest::newRow("negative half away") << -2.5 << "-3";
    QTest::newRow("negative") << -1234.0 << "-1.234";
    QTest::newRow("billions") << 12345678901.0 << "12.345.678.901";
    QTest::newRow("nan") << std::nan("") << "0";
}

void TestFormat::rupiah()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(formatRupiah(amount), expected);
    QCOMPARE(formatRpFull(amount), QStringLiteral("Rp ") + expected);
}

void TestFormat::compact_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("billions") << 1500000000.0 << "Rp 1.5M";
    QTest::newRow("millions") << 2345678.0 << "Rp 2.3Jt";
    QTest::newRow("exactly a million") << 1000000.0 << "Rp 1.0Jt";
    QTest::newRow("thousands") << 15400.0 << "Rp 15rb";
    QTest::newRow("thousands round up") << 15500.0 << "Rp 16rb";
    QTest::newRow("small") << 999.0 << "Rp 999";
    QTest::newRow("negative") << -5000.0 << "Rp -5000";
}

void TestFormat::compact()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(formatRpCompact(amount), expected);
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
    QTest::newRow("grouped as shown") << "50.000" << true << qint64(50000);
    QTest::newRow("grouped millions") << "1.500.000" << true << qint64(1500000);
    QTest::newRow("blanks around") << "  150.000 " << true << qint64(150000);
    QTest::newRow("zero") << "0" << true << qint64(0);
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
        QCOMPARE(*got, rupiah);
}

VELKO_TEST_MAIN(TestFormat)
#include "tst_format.moc"
