/*
 * Feeds loosely typed JSON to the json helpers and pins what each makes of it. Most tests are
 * tables: a row holds raw JSON text, fromText parses it, and the matching slot passes the value to
 * one helper and compares the result. Bad input shows in different ways: json::number falls back
 * to 0, json::text to an empty string, and wholeOpt and moneyOpt to an empty optional.
 */
#include "Json.h"
#include "TestMain.h"

#include <QJsonDocument>

// Qt Test pairs a slot with its rows by name, x() with x_data(), so both must be renamed together
// or QFETCH finds no data.
class TestJson : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void wholes_data();
    void wholes();
    void moneys_data();
    void moneys();
    void texts_data();
    void texts();
    void firstPresentKeyWins();
    void truthyValues_data();
    void truthyValues();
};

// The text must be valid JSON. If it doesn't parse, the array is empty and at(0) gives Undefined,
// so a typo in a row looks like a missing value. An unquoted 12,50 would become two elements and
// yield 12.
static QJsonValue fromText(const char *jsonText)
{
    // Wrap so scalars parse too.
    return QJsonDocument::fromJson(QByteArray("[") + jsonText + "]").array().at(0);
}

void TestJson::numbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << "150000" << 150000.0;
    QTest::newRow("decimal number") << "2.5" << 2.5;
    QTest::newRow("numeric text") << "\"150000.00\"" << 150000.0;
    QTest::newRow("text with blanks") << "\" 12 \"" << 12.0;
    QTest::newRow("negative text") << "\"-3.5\"" << -3.5;
    QTest::newRow("missing") << "null" << 0.0;
    QTest::newRow("letters") << "\"abc\"" << 0.0;
    QTest::newRow("nan text") << "\"nan\"" << 0.0;
    QTest::newRow("inf text") << "\"inf\"" << 0.0;
    QTest::newRow("exponent text") << "\"1e3\"" << 0.0;
    QTest::newRow("empty text") << "\"\"" << 0.0;
    QTest::newRow("boolean") << "true" << 0.0;
    QTest::newRow("object") << "{}" << 0.0;
}

void TestJson::numbers()
{
    QFETCH(QString, value);
    QFETCH(double, expected);
    QCOMPARE(json::number(fromText(value.toUtf8().constData())), expected);
}

void TestJson::wholes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("12") << "12" << true << qint64(12);
    QTest::newRow("12.0") << "12.0" << true << qint64(12);
    QTest::newRow("text 12") << "\"12\"" << true << qint64(12);
    QTest::newRow("text 12.00") << "\"12.00\"" << true << qint64(12);
    QTest::newRow("text 2.00") << "\"2.00\"" << true << qint64(2);
    // A fraction makes the value absent; it isn't cut down to 12. The separate present column
    // keeps "no value" apart from a real 0.
    QTest::newRow("12.5") << "12.5" << false << qint64(0);
    QTest::newRow("text 12.5") << "\"12.5\"" << false << qint64(0);
    QTest::newRow("null") << "null" << false << qint64(0);
    QTest::newRow("letters") << "\"x12\"" << false << qint64(0);
    QTest::newRow("negative") << "-7" << true << qint64(-7);
}

void TestJson::wholes()
{
    QFETCH(QString, value);
    QFETCH(bool, present);
    QFETCH(qint64, expected);
    const auto got = json::wholeOpt(fromText(value.toUtf8().constData()));
    QCOMPARE(got.has_value(), present);
    // QCOMPARE leaves the function on a mismatch, so the optional is dereferenced only when it
    // holds a value.
    if (present)
        QCOMPARE(*got, expected);
}

void TestJson::moneys_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("12") << "12" << true << qint64(1200);
    QTest::newRow("12.0") << "12.0" << true << qint64(1200);
    QTest::newRow("text 12") << "\"12\"" << true << qint64(1200);
    QTest::newRow("text 12.50") << "\"12.50\"" << true << qint64(1250);
    QTest::newRow("text with blanks") << "\" 150000.5 \"" << true << qint64(15000050);
    QTest::newRow("number read by its shortest form") << "1000.15" << true << qint64(100015);
    // The double nearest 1.005 lies just below it, so multiplying by 100 and rounding would give
    // 100. Read as the text 1.005 it is 100.5 cents, which rounds to 101.
    QTest::newRow("number 1.005 rounds up") << "1.005" << true << qint64(101);
    QTest::newRow("text third decimal") << "\"0.125\"" << true << qint64(13);
    QTest::newRow("negative text") << "\"-3.5\"" << true << qint64(-350);
    QTest::newRow("negative number") << "-0.10" << true << qint64(-10);
    QTest::newRow("text, fifteen digits") << "\"9999999999999.99\"" << true << qint64(999999999999999);
    // Sixteen digits would not survive being sent as a JSON number.
    QTest::newRow("text beyond a double's digits") << "\"72302758671459.24\"" << false << qint64(0);
    QTest::newRow("null") << "null" << false << qint64(0);
    QTest::newRow("empty text") << "\"\"" << false << qint64(0);
    QTest::newRow("letters") << "\"Rp 12\"" << false << qint64(0);
    QTest::newRow("grouped text") << "\"1.500.000\"" << false << qint64(0);
    QTest::newRow("comma") << "\"12,50\"" << false << qint64(0);
    QTest::newRow("exponent text") << "\"1e3\"" << false << qint64(0);
    QTest::newRow("nan text") << "\"nan\"" << false << qint64(0);
    QTest::newRow("two signs") << "\"--5\"" << false << qint64(0);
    // A valid JSON number, but too large for an amount: the result is absent, not clamped to the
    // largest one.
    QTest::newRow("beyond the range") << "1e300" << false << qint64(0);
    QTest::newRow("boolean") << "true" << false << qint64(0);
    QTest::newRow("array") << "[12]" << false << qint64(0);
}

void TestJson::moneys()
{
    QFETCH(QString, value);
    QFETCH(bool, present);
    QFETCH(qint64, cents);
    const QJsonValue v = fromText(value.toUtf8().constData());
    const auto got = json::moneyOpt(v);
    QCOMPARE(got.has_value(), present);
    if (present)
        QCOMPARE(got->cents(), cents);
    // No row expects -1 cent, so getting it back proves that money() returned the caller's
    // fallback, and did so in just the cases where moneyOpt is empty.
    QCOMPARE(json::money(v, Money::fromCents(-1)).cents(), present ? cents : qint64(-1));
}

void TestJson::texts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "\"Kopi\"" << "Kopi";
    // Seven digits catch a conversion with QString::number's default six, which would print
    // 1.23457e+06.
    QTest::newRow("whole number") << "1234567" << "1234567";
    QTest::newRow("decimal") << "2.5" << "2.5";
    QTest::newRow("bool") << "true" << "true";
    QTest::newRow("null") << "null" << "";
    QTest::newRow("array") << "[1]" << "";
}

void TestJson::texts()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(json::text(fromText(value.toUtf8().constData())), expected);
}

void TestJson::firstPresentKeyWins()
{
    const QJsonObject o = QJsonDocument::fromJson(
        R"({"role": null, "role_name": "Kasir", "role_code": "cashier"})").object();
    // "role" exists but is null, so first() passes over it and settles on "role_name", the next in
    // the list.
    QCOMPARE(json::text(json::first(o, {"role", "role_name", "role_code"})), QStringLiteral("Kasir"));
    // With one key missing and the other null, the result is Undefined rather than the null that
    // was found.
    QVERIFY(json::first(o, {"missing", "role"}).isUndefined());
    QCOMPARE(json::text(json::at(QJsonDocument::fromJson(R"({"data":{"user":{"name":"A"}}})").object(),
                                 {"data", "user", "name"})),
             QStringLiteral("A"));
    // Stepping into something that isn't an object ends in Undefined too.
    QVERIFY(json::at(QJsonValue(QStringLiteral("x")), {"data"}).isUndefined());
}

void TestJson::truthyValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("text 1") << "\"1\"" << true;
    QTest::newRow("text true") << "\"TRUE\"" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    // Among numbers 1 counts as true, but 2 doesn't: this isn't C's "anything but zero".
    QTest::newRow("2") << "2" << false;
    QTest::newRow("yes") << "\"yes\"" << false;
    QTest::newRow("null") << "null" << false;
}

void TestJson::truthyValues()
{
    QFETCH(QString, value);
    QFETCH(bool, expected);
    QCOMPARE(json::truthy(fromText(value.toUtf8().constData())), expected);
}

VELKO_TEST_MAIN(TestJson)
#include "tst_json.moc"
