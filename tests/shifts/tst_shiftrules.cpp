#include "Json.h"
#include "ShiftRules.h"
#include "TestMain.h"

class TestShiftRules : public QObject
{
    Q_OBJECT
private slots:
    void restoShift_data();
    void restoShift();
    void shiftId_data();
    void shiftId();
};

void TestShiftRules::restoShift_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<bool>("resto");
    QTest::newRow("true") << R"({"resto_mode":true})" << true;
    QTest::newRow("1") << R"({"resto_mode":1})" << true;
    QTest::newRow("text 1") << R"({"resto_mode":"1"})" << true;
    QTest::newRow("text true") << R"({"resto_mode":"true"})" << true;
    QTest::newRow("TRUE is not") << R"({"resto_mode":"TRUE"})" << false;
    QTest::newRow("padded text is not") << R"({"resto_mode":" 1"})" << false;
    QTest::newRow("2 is not") << R"({"resto_mode":2})" << false;
    QTest::newRow("false") << R"({"resto_mode":false})" << false;
    QTest::newRow("0, restoMode text true") << R"({"resto_mode":0,"restoMode":"true"})" << true;
    QTest::newRow("null, restoMode true") << R"({"resto_mode":null,"restoMode":true})" << true;
    QTest::newRow("0 and nothing else") << R"({"resto_mode":0})" << false;
    QTest::newRow("neither key") << R"({"id":4})" << false;
}

void TestShiftRules::restoShift()
{
    QFETCH(QString, shift);
    QFETCH(bool, resto);
    QCOMPARE(isRestoShift(json::parse(shift.toUtf8()).toObject()), resto);
}

void TestShiftRules::shiftId_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<qint64>("id"); // -1: none
    QTest::newRow("number") << R"({"id":42})" << qint64(42);
    QTest::newRow("text") << R"({"id":"42"})" << qint64(42);
    QTest::newRow("whole real") << R"({"id":42.0})" << qint64(42);
    QTest::newRow("fraction") << R"({"id":4.5})" << qint64(-1);
    QTest::newRow("not a number") << R"({"id":"SH-42"})" << qint64(-1);
    QTest::newRow("missing") << R"({})" << qint64(-1);
}

void TestShiftRules::shiftId()
{
    QFETCH(QString, shift);
    QFETCH(qint64, id);
    const std::optional<qint64> got = shiftIdOf(json::parse(shift.toUtf8()).toObject());
    QCOMPARE(got.value_or(-1), id);
    if (got)
        QCOMPARE(restoModeKey(*got), QStringLiteral("active_resto_mode_") + QString::number(id));
}

VELKO_TEST_MAIN(TestShiftRules)
#include "tst_shiftrules.moc"
