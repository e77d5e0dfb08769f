#include "Money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void decimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << "12" << true << qint64(1200);
        QTest::newRow("one decimal") << "12.5" << true << qint64(1250);
        QTest::newRow("two decimals") << "12.50" << true << qint64(1250);
        QTest::newRow("third rounds up") << "0.125" << true << qint64(13);
        QTest::newRow("third rounds down") << "0.124" << true << qint64(12);
        QTest::newRow("negative half away") << "-0.125" << true << qint64(-13);
        QTest::newRow("blanks") << " 7.5 " << true << qint64(750);
        QTest::newRow("leading point") << ".5" << true << qint64(50);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("point only") << "." << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("nan") << "nan" << false << qint64(0);
        QTest::newRow("grouped") << "1.500.000" << false << qint64(0);
        QTest::newRow("comma") << "1,5" << false << qint64(0);
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0);
    }
    void decimalText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        const auto m = Money::fromDecimalText(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->cents(), cents);
    }

    void sumsDoNotDrift()
    {
        const Money a = *Money::fromDouble(1000.15);
        const Money b = *Money::fromDouble(0.10);
        const Money sum = a + a + b + b;
        QCOMPARE(sum.cents(), qint64(200050));
        QCOMPARE(sum.roundedRupiah(), qint64(2001));
        QVERIFY(*Money::fromDouble(49999.6) < Money::fromRupiah(50000));
    }

    // A double reads as its shortest text would: whole cents exactly, a third decimal rounded
    // half away from zero (1.005 is written 1.005, so 1.01; 2.675 likewise 2.68).
    void fromDoubleMatchesItsShortestText_data()
    {
        QTest::addColumn<double>("value");
        for (const double v : {1000.15, 0.1, 0.07, -0.07, 0.125, -0.125, 1.005, 2.675, 0.0049, 49999.6, 1e11 + 0.01,
                               123456789.12, 999999999999.99, 5e12 + 0.5, 9e12 + 0.25, 0.0, -0.0})
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void fromDoubleMatchesItsShortestText()
    {
        QFETCH(double, value);
        const auto viaText = Money::fromDecimalText(QString::number(value, 'f', QLocale::FloatingPointShortest));
        QVERIFY(viaText);
        QCOMPARE(Money::fromDouble(value)->cents(), viaText->cents());
    }
    void fromDoubleWholeCents()
    {
        // Every count of cents sent as a double reads back as itself.
        for (qint64 cents = -100000; cents <= 100000; cents += 7)
            QCOMPARE(Money::fromDouble(double(cents) / 100)->cents(), cents);
        for (qint64 cents : {qint64(99999999999999), qint64(12345678901234), qint64(100000000000001)})
            QCOMPARE(Money::fromDouble(double(cents) / 100)->cents(), cents);
    }

    void products_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<double>("factor");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("qty 2") << qint64(2500000) << 2.0 << qint64(5000000);
        QTest::newRow("2.5 kg") << qint64(1000) << 2.5 << qint64(2500);
        QTest::newRow("tax 0.1") << qint64(4500000) << 0.1 << qint64(450000);
        QTest::newRow("half cent up") << qint64(5) << 0.1 << qint64(1);
        QTest::newRow("negative half away") << qint64(-5) << 0.1 << qint64(-1);
        QTest::newRow("three decimals") << qint64(10000) << 1.255 << qint64(12550);
        QTest::newRow("not finite") << qint64(100) << qQNaN() << qint64(0);
    }
    void products()
    {
        QFETCH(qint64, cents);
        QFETCH(double, factor);
        QFETCH(qint64, expected);
        QCOMPARE(Money::fromCents(cents).times(factor).cents(), expected);
    }

    void percentAndRounding()
    {
        QCOMPARE(Money::fromRupiah(45000).percent(10).cents(), qint64(450000));
        QCOMPARE(Money::fromCents(150).roundedRupiah(), qint64(2));
        QCOMPARE(Money::fromCents(-150).roundedRupiah(), qint64(-2));
        QCOMPARE(Money::fromCents(149).roundedRupiah(), qint64(1));
        QCOMPARE(Money::fromRupiah(3).times(qint64(4)).cents(), qint64(1200));
    }

    void toJson_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole") << qint64(15000000) << QByteArray("[150000]") << "150000";
        QTest::newRow("zero") << qint64(0) << QByteArray("[0]") << "0";
        QTest::newRow("half") << qint64(150050) << QByteArray("[1500.5]") << "1500.5";
        QTest::newRow("hundredths") << qint64(100015) << QByteArray("[1000.15]") << "1000.15";
        QTest::newRow("negative fraction") << qint64(-25) << QByteArray("[-0.25]") << "-0.25";
        QTest::newRow("one hundredth") << qint64(7) << QByteArray("[0.07]") << "0.07";
        QTest::newRow("largest") << Money::kMaxCents << QByteArray("[9999999999999.99]") << "9999999999999.99";
        QTest::newRow("whole negative") << qint64(-500000) << QByteArray("[-5000]") << "-5000";
    }
    void toJson()
    {
        QFETCH(qint64, cents);
        QFETCH(QByteArray, json);
        QFETCH(QString, plain);
        const Money m = Money::fromCents(cents);
        QCOMPARE(QJsonDocument(QJsonArray{m.toJson()}).toJson(QJsonDocument::Compact), json);
        QCOMPARE(m.toPlainText(), plain);
        // What is sent reads back as the same amount.
        QCOMPARE(Money::fromDouble(m.toJson().toDouble())->cents(), cents);
        QCOMPARE(Money::fromDecimalText(plain)->cents(), cents);
    }

    void saturates()
    {
        const Money big = Money::fromCents(Money::kMaxCents);
        QCOMPARE((big + big).cents(), Money::kMaxCents);
        QCOMPARE((-big - big).cents(), -Money::kMaxCents);
        QCOMPARE(big.times(1e6).cents(), Money::kMaxCents);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
