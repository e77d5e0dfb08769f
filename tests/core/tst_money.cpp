/*
 * Pins Money's arithmetic to the cent. Amounts come in from text, doubles, cents or whole rupiah,
 * are added, multiplied, split or taxed, and go out as JSON or plain text that must read back
 * unchanged. Halves round away from zero, and a compound calculation rounds once, at its end.
 * Results too large stop at kMaxCents, a factor that isn't finite or a whole of 0 gives 0, and
 * text that can't be read gives an empty optional.
 */
#include "Money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QTest>

// Qt Test finds these slots through the meta-object, which is why the .moc file generated from
// this source is included at the end.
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
        // 0.125 is 12.5 cents and goes up to 13, while 0.124 is 12.4 cents and goes down to 12.
        QTest::newRow("third rounds up") << "0.125" << true << qint64(13);
        QTest::newRow("third rounds down") << "0.124" << true << qint64(12);
        // -12.5 cents becomes -13; rounding halves upward would give -12.
        QTest::newRow("negative half away") << "-0.125" << true << qint64(-13);
        QTest::newRow("blanks") << " 7.5 " << true << qint64(750);
        QTest::newRow("leading point") << ".5" << true << qint64(50);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("point only") << "." << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("nan") << "nan" << false << qint64(0);
        QTest::newRow("grouped") << "1.500.000" << false << qint64(0);
        QTest::newRow("comma") << "1,5" << false << qint64(0);
        // Twenty digits don't fit in a qint64. Parsing reports this as no value, whereas sums and
        // products stop at the largest amount.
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
        // In cents: 100015 + 100015 + 10 + 10 = 200050. That is 2000.50 rupiah, whose half then
        // rounds up to 2001.
        const Money sum = a + a + b + b;
        QCOMPARE(sum.cents(), qint64(200050));
        QCOMPARE(sum.roundedRupiah(), qint64(2001));
        // Comparison uses cents, 4999960 against 5000000; in whole rupiah both would be 50000.
        QVERIFY(*Money::fromDouble(49999.6) < Money::fromRupiah(50000));
    }

    // A double reads as its shortest text would: whole cents exactly, a third decimal rounded
    // half away from zero (1.005 is written 1.005, so 1.01; 2.675 likewise 2.68).
    void fromDoubleMatchesItsShortestText_data()
    {
        QTest::addColumn<double>("value");
        // The list mixes doubles just off a half cent, such as 1.005, with exact halves like
        // 0.125, amounts in the trillions, and both zeros. Row names use 17 digits, enough to tell
        // any two doubles apart.
        for (const double v : {1000.15, 0.1, 0.07, -0.07, 0.125, -0.125, 1.005, 2.675, 0.0049, 49999.6, 1e11 + 0.01,
                               123456789.12, 999999999999.99, 5e12 + 0.5, 9e12 + 0.25, 0.0, -0.0})
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void fromDoubleMatchesItsShortestText()
    {
        QFETCH(double, value);
        // The 'f' format matters: fromDecimalText refuses exponents. FloatingPointShortest gives
        // the fewest digits that read back as the same double.
        const auto viaText = Money::fromDecimalText(QString::number(value, 'f', QLocale::FloatingPointShortest));
        QVERIFY(viaText);
        QCOMPARE(Money::fromDouble(value)->cents(), viaText->cents());
    }
    // The step of 7 shares no factor with 100, so the loop meets all hundred cent endings, on both
    // sides of zero, without trying each amount.
    void fromDoubleWholeCents()
    {
        // Every count of cents sent as a double reads back as itself.
        for (qint64 cents = -100000; cents <= 100000; cents += 7)
            QCOMPARE(Money::fromDouble(double(cents) / 100)->cents(), cents);
        // The largest has 15 digits, which is as many as a double is sure to keep.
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
        // 5 × 0.1 is half a cent, which goes up to 1; the next row mirrors it below zero.
        QTest::newRow("half cent up") << qint64(5) << 0.1 << qint64(1);
        QTest::newRow("negative half away") << qint64(-5) << 0.1 << qint64(-1);
        // The double nearest 1.255 isn't exactly 1.255, yet the product must be the exact 12550.
        QTest::newRow("three decimals") << qint64(10000) << 1.255 << qint64(12550);
        QTest::newRow("not finite") << qint64(100) << qQNaN() << qint64(0);
        // Shares and rates the program makes by dividing: more than 19 decimal digits.
        QTest::newRow("1/300 of 300 pieces") << qint64(30000) << 1.0 / 300 << qint64(100);
        QTest::newRow("1/300 of a small tax") << qint64(15000) << 1.0 / 300 << qint64(50);
        QTest::newRow("1/3") << qint64(100) << 1.0 / 3 << qint64(33);
        // The sum is really 0.30000000000000004; the tiny excess must vanish in the rounding.
        QTest::newRow("0.1 + 0.2") << qint64(1000) << 0.1 + 0.2 << qint64(300);
        // The factor is 2^-11, which a double holds exactly, so 1024 times it is exactly 0.5 and
        // must round away from zero.
        QTest::newRow("exact half, 11 decimals") << qint64(1024) << 0.00048828125 << qint64(1);
        QTest::newRow("exact half, 11 decimals, negative") << qint64(-1024) << 0.00048828125 << qint64(-1);
        QTest::newRow("negative factor") << qint64(1000) << -0.125 << qint64(-125);
        QTest::newRow("tiny") << qint64(100) << 1e-20 << qint64(0);
        // 5e-324 is the smallest positive double. Even the largest amount times it is far below
        // half a cent.
        QTest::newRow("subnormal") << Money::kMaxCents << 5e-324 << qint64(0);
        QTest::newRow("large factor") << qint64(1) << 1e13 << qint64(10000000000000);
        QTest::newRow("beyond the largest") << qint64(1) << 1e20 << Money::kMaxCents;
        // kMaxCents is 999999999999999, so a third of it has 15 digits, and the slight error of
        // the double 1/3 must not shift the last one.
        QTest::newRow("largest times a third") << Money::kMaxCents << 1.0 / 3 << qint64(333333333333333);
    }
    void products()
    {
        QFETCH(qint64, cents);
        QFETCH(double, factor);
        QFETCH(qint64, expected);
        QCOMPARE(Money::fromCents(cents).times(factor).cents(), expected);
    }

    // this × part ÷ whole, rounded once: a split's part of a line's tax.
    void shares_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("whole");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1 of 300 pieces") << qint64(30000) << 1.0 << 300.0 << qint64(100);
        QTest::newRow("100 of 300 pieces") << qint64(15000) << 100.0 << 300.0 << qint64(5000);
        QTest::newRow("all pieces") << qint64(12345) << 300.0 << 300.0 << qint64(12345);
        // 3 × 1/6 is exactly half a cent; a double sixth (0.1666…6) makes it 0.
        QTest::newRow("exact half of a sixth") << qint64(3) << 1.0 << 6.0 << qint64(1);
        QTest::newRow("exact half of a sixth, negative") << qint64(-3) << 1.0 << 6.0 << qint64(-1);
        // 1000 × 2.5 ÷ 7.5 = 333.33, so 333.
        QTest::newRow("2.5 of 7.5 kg") << qint64(1000) << 2.5 << 7.5 << qint64(333);
        // The part may be larger than the whole: 250000 × 1500 ÷ 1000 = 375000.
        QTest::newRow("thousandths") << qint64(250000) << 1500.0 << 1000.0 << qint64(375000);
        QTest::newRow("0.1 + 0.2 of 0.3") << qint64(999) << 0.1 + 0.2 << 0.3 << qint64(999);
        QTest::newRow("none of the pieces") << qint64(999) << 0.0 << 3.0 << qint64(0);
        // A whole of 0 gives 0 instead of a division by zero, and so does an infinite one in the
        // next row.
        QTest::newRow("whole 0") << qint64(999) << 1.0 << 0.0 << qint64(0);
        QTest::newRow("not finite") << qint64(999) << 1.0 << qInf() << qint64(0);
        QTest::newRow("saturates") << Money::kMaxCents << 3.0 << 1.0 << Money::kMaxCents;
        // The exact result is 996666666666665.67, so this row needs every digit of the product
        // before the division.
        QTest::newRow("largest, 299 of 300") << Money::kMaxCents << 299.0 << 300.0 << qint64(996666666666666);
    }
    void shares()
    {
        QFETCH(qint64, cents);
        QFETCH(double, part);
        QFETCH(double, whole);
        QFETCH(qint64, expected);
        QCOMPARE(Money::fromCents(cents).share(part, whole).cents(), expected);
    }

    // A sale's tax: each line at its rate, the base lowered by a discount, rounded once.
    void percentSums_data()
    {
        QTest::addColumn<QList<qint64>>("cents");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("one line, 10 %") << QList<qint64>{4500000} << QList<double>{10} << qint64(1) << qint64(1)
                                        << qint64(450000);
        // 10 % of 1000000 plus 11 % of 500000 is 155000; two thirds of that is 103333.33, so
        // 103333.
        QTest::newRow("two rates, a third off") << QList<qint64>{1000000, 500000} << QList<double>{10, 11}
                                                << qint64(1000000) << qint64(1500000) << qint64(103333);
        // 25 + 110 = 135: rates with different numbers of decimals have to be brought to a common
        // scale before they are added.
        QTest::newRow("rates of different scales") << QList<qint64>{1000, 1000} << QList<double>{2.5, 11}
                                                   << qint64(1) << qint64(1) << qint64(135);
        // Half a cent, twice: rounded once it is one cent, per line it would be two.
        QTest::newRow("two half cents") << QList<qint64>{1, 1} << QList<double>{50, 50} << qint64(1) << qint64(1)
                                        << qint64(1);
        // 3 cents × 50 % × 1/3 is exactly half a cent.
        QTest::newRow("exact half after a third") << QList<qint64>{3} << QList<double>{50} << qint64(1) << qint64(3)
                                                  << qint64(1);
        QTest::newRow("a rate of 100/3") << QList<qint64>{300} << QList<double>{100.0 / 3} << qint64(1) << qint64(1)
                                         << qint64(100);
        QTest::newRow("untaxed") << QList<qint64>{5000} << QList<double>{0} << qint64(1) << qint64(1) << qint64(0);
        // part is what remains of whole after the discount, so 0 leaves nothing to tax, and equal
        // values, as in most rows, mean no discount.
        QTest::newRow("all discounted") << QList<qint64>{5000} << QList<double>{10} << qint64(0) << qint64(5000)
                                        << qint64(0);
        QTest::newRow("whole 0") << QList<qint64>{5000} << QList<double>{10} << qint64(1) << qint64(0) << qint64(0);
        QTest::newRow("no lines") << QList<qint64>{} << QList<double>{} << qint64(1) << qint64(1) << qint64(0);
        QTest::newRow("saturates") << QList<qint64>{Money::kMaxCents} << QList<double>{1e6} << qint64(1) << qint64(1)
                                   << Money::kMaxCents;
    }
    void percentSums()
    {
        QFETCH(QList<qint64>, cents);
        QFETCH(QList<double>, rates);
        QFETCH(qint64, part);
        QFETCH(qint64, whole);
        QFETCH(qint64, expected);
        QList<std::pair<Money, double>> lines;
        // cents and rates are parallel lists: a row needs a rate for each amount, since at()
        // requires a valid index.
        for (qsizetype i = 0; i < cents.size(); ++i)
            lines.append({Money::fromCents(cents.at(i)), rates.at(i)});
        QCOMPARE(Money::percentSum(lines, Money::fromCents(part), Money::fromCents(whole)).cents(), expected);
    }

    void percentAndRounding()
    {
        QCOMPARE(Money::fromRupiah(45000).percent(10).cents(), qint64(450000));
        QCOMPARE(Money::fromCents(5).percent(11.1).cents(), qint64(1));   // 0.555 cents
        // 100.0 / 6 is 16.67 % cut off at a double's precision; a sixth of 300 must still be 50.
        QCOMPARE(Money::fromCents(300).percent(100.0 / 6).cents(), qint64(50));
        // 150 cents are 1.5 rupiah. The half moves away from zero on both sides, to 2 and -2,
        // while 149 falls to 1.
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
        // The square brackets come from the array the test wraps around the number, as a
        // QJsonDocument holds an array or an object at its top. Whole amounts carry no decimals.
        QTest::newRow("whole") << qint64(15000000) << QByteArray("[150000]") << "150000";
        QTest::newRow("zero") << qint64(0) << QByteArray("[0]") << "0";
        // The trailing zero is dropped: 1500.5, not 1500.50.
        QTest::newRow("half") << qint64(150050) << QByteArray("[1500.5]") << "1500.5";
        QTest::newRow("hundredths") << qint64(100015) << QByteArray("[1000.15]") << "1000.15";
        QTest::newRow("negative fraction") << qint64(-25) << QByteArray("[-0.25]") << "-0.25";
        QTest::newRow("one hundredth") << qint64(7) << QByteArray("[0.07]") << "0.07";
        // Fifteen digits still survive the trip through a JSON number, which is a double, as the
        // check at the end of toJson() confirms.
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
        // The range is symmetric: the lower limit is -kMaxCents, and a sum past it stops there
        // instead of wrapping round.
        QCOMPARE((-big - big).cents(), -Money::kMaxCents);
        QCOMPARE(big.times(1e6).cents(), Money::kMaxCents);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
