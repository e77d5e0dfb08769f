// The wait before a lost write may go out again: counted on a clock that does not step within a
// run, from the send by the wall clock across runs, from the restore when the send time is still
// to come.
#include "Clock.h"
#include "ResendGate.h"
#include "TestMain.h"
#include "TimingOverride.h"

#include <QtTest>

class TestResendGate : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ResendGate::forgetRun();
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(21, 0, 0)));
    }
    void cleanup() { Clock::setFixed({}); }

    // The wall clock steps by `stepMs` right after the send (or, with a restart, while the program
    // is closed), then `passMs` pass on both clocks before the look begins.
    void lateEnoughOnlyOnceTheWaitPassed_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<qint64>("passMs");
        QTest::addColumn<bool>("late");
        QTest::newRow("no step, 59 s") << 0LL << false << 59000LL << false;
        QTest::newRow("no step, 60 s") << 0LL << false << 60000LL << true;
        QTest::newRow("2 min forward, 10 s") << 120000LL << false << 10000LL << false;
        QTest::newRow("2 min forward, 59 s") << 120000LL << false << 59000LL << false;
        QTest::newRow("2 min forward, 60 s") << 120000LL << false << 60000LL << true;
        QTest::newRow("30 s back, 60 s") << -30000LL << false << 60000LL << false;
        QTest::newRow("30 s back, 90 s") << -30000LL << false << 90000LL << true;
        QTest::newRow("2 min back, 59 s") << -120000LL << false << 59000LL << false;
        QTest::newRow("2 min back, 60 s") << -120000LL << false << 60000LL << true;
        // Across runs only the wall clock tells what passed while the program was closed.
        QTest::newRow("restart 40 s later, 19 s") << 40000LL << true << 19000LL << false;
        QTest::newRow("restart 40 s later, 20 s") << 40000LL << true << 20000LL << true;
        QTest::newRow("restart 5 min later, at once") << 300000LL << true << 0LL << true;
        QTest::newRow("restart with the send 1 h ahead, 59 s") << -3600000LL << true << 59000LL << false;
        QTest::newRow("restart with the send 1 h ahead, 60 s") << -3600000LL << true << 60000LL << true;
    }
    void lateEnoughOnlyOnceTheWaitPassed()
    {
        QFETCH(qint64, stepMs);
        QFETCH(bool, restart);
        QFETCH(qint64, passMs);
        QFETCH(bool, late);
        ResendGate gate;
        gate.sent(Clock::moment());
        QCOMPARE(gate.msUntilDue(Clock::moment()), 60000);
        if (restart) // closed for a while (the wall clock's step is all that is known of it)
            Clock::setFixed(Clock::now().addMSecs(stepMs));
        else
            Clock::stepWall(stepMs);
        if (restart) {
            ResendGate::forgetRun();
            gate = ResendGate::fromJson(gate.toJson(), {});
        }
        Clock::setFixed(Clock::now().addMSecs(passMs));
        const Clock::Moment look = Clock::moment();
        QCOMPARE(gate.lateEnough(look), late);
        QCOMPARE(gate.msUntilDue(look) == 0, late);
        // A look that found nothing then lets the write go out again only when it was late.
        gate.missing(look);
        QCOMPARE(gate.mayResend(), late);
        QVERIFY(gate.wasMissing());
    }

    // Read again in the same run (every list of the store reads it afresh), a send keeps its
    // place on the clock that does not step.
    void readAgainInTheSameRunKeepsItsWait()
    {
        ResendGate gate;
        gate.sent(Clock::moment());
        Clock::stepWall(120000);
        const ResendGate again = ResendGate::fromJson(gate.toJson(), {});
        QVERIFY(!again.lateEnough(Clock::moment()));
        // The clock that does not step runs on while the test does.
        const qint64 left = again.msUntilDue(Clock::moment());
        QVERIFY2(left > 55000 && left <= 60000, qPrintable(QString::number(left)));
        Clock::setFixed(Clock::now().addMSecs(60000));
        QVERIFY(ResendGate::fromJson(gate.toJson(), {}).lateEnough(Clock::moment()));
    }

    // What a screen counts down to: the wall time the wait ends at, as the clock goes now.
    void lookDueFollowsTheClockAsItGoes()
    {
        const QDateTime sent = Clock::now();
        ResendGate gate;
        gate.sent(Clock::moment());
        QCOMPARE(gate.lookDue(), sent.toUTC().addMSecs(60000));
        // After a step it is reckoned from the clock that does not step, which runs on while the
        // test holds the wall clock: within the moments the test itself takes.
        const auto near = [](const QDateTime &a, const QDateTime &b) { return std::abs(a.msecsTo(b)) < 1000; };
        Clock::stepWall(-120000);
        QVERIFY(near(gate.lookDue(), Clock::now().toUTC().addMSecs(60000)));
        Clock::setFixed(Clock::now().addMSecs(15000));
        QVERIFY(near(gate.lookDue(), Clock::now().toUTC().addMSecs(45000)));
    }
};

VELKO_TEST_MAIN(TestResendGate)
#include "tst_resendgate.moc"
