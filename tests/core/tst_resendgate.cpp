// The wait before a lost write may go out again: counted on a clock that does not step, across
// runs of one boot too; from the send by the wall clock across boots, from the restore when the
// send time is still to come.
#include "Clock.h"
#include "DueTimer.h"
#include "ResendGate.h"
#include "TestMain.h"
#include "TimingOverride.h"

#include <QElapsedTimer>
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
    void cleanup()
    {
        Clock::setFixed({});
        Clock::setBootId({});
    }

    // The wall clock steps by `stepMs` right after the send (a time sync: no time passes), or the
    // program is closed while `stepMs` pass on both clocks; then `passMs` pass on both clocks
    // before the look begins. A restart takes the gate back from its stored form, in the same
    // boot (the send's monotonic reading counts) or after the machine started again (only the
    // wall clock tells what passed).
    void lateEnoughOnlyOnceTheWaitPassed_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("restart");
        QTest::addColumn<qint64>("passMs");
        QTest::addColumn<bool>("late");
        const QString none, sameBoot = QStringLiteral("same boot"), newBoot = QStringLiteral("new boot");
        QTest::newRow("no step, 59 s") << 0LL << false << none << 59000LL << false;
        QTest::newRow("no step, 60 s") << 0LL << false << none << 60000LL << true;
        QTest::newRow("2 min forward, 10 s") << 120000LL << false << none << 10000LL << false;
        QTest::newRow("2 min forward, 59 s") << 120000LL << false << none << 59000LL << false;
        QTest::newRow("2 min forward, 60 s") << 120000LL << false << none << 60000LL << true;
        QTest::newRow("30 s back, 60 s") << -30000LL << false << none << 60000LL << false;
        QTest::newRow("30 s back, 90 s") << -30000LL << false << none << 90000LL << true;
        QTest::newRow("2 min back, 59 s") << -120000LL << false << none << 59000LL << false;
        QTest::newRow("2 min back, 60 s") << -120000LL << false << none << 60000LL << true;
        // A crash right after a time sync: the same boot's monotonic reading still counts.
        QTest::newRow("2 min forward, restart, 0 s") << 120000LL << false << sameBoot << 0LL << false;
        QTest::newRow("2 min forward, restart, 59 s") << 120000LL << false << sameBoot << 59000LL << false;
        QTest::newRow("2 min forward, restart, 60 s") << 120000LL << false << sameBoot << 60000LL << true;
        QTest::newRow("2 min back, restart, 59 s") << -120000LL << false << sameBoot << 59000LL << false;
        QTest::newRow("2 min back, restart, 60 s") << -120000LL << false << sameBoot << 60000LL << true;
        for (const QString &boot : {sameBoot, newBoot}) {
            const QByteArray b = boot.toUtf8();
            QTest::addRow("%s, closed 40 s, 19 s", b.constData()) << 40000LL << true << boot << 19000LL << false;
            QTest::addRow("%s, closed 40 s, 20 s", b.constData()) << 40000LL << true << boot << 20000LL << true;
            QTest::addRow("%s, closed 5 min, at once", b.constData()) << 300000LL << true << boot << 0LL << true;
        }
        // Across boots only the wall clock tells what passed.
        QTest::newRow("new boot, 2 min forward, at once") << 120000LL << false << newBoot << 0LL << true;
        QTest::newRow("new boot, send 1 h ahead, 59 s") << -3600000LL << false << newBoot << 59000LL << false;
        QTest::newRow("new boot, send 1 h ahead, 60 s") << -3600000LL << false << newBoot << 60000LL << true;
    }
    void lateEnoughOnlyOnceTheWaitPassed()
    {
        QFETCH(qint64, stepMs);
        QFETCH(bool, closed);
        QFETCH(QString, restart);
        QFETCH(qint64, passMs);
        QFETCH(bool, late);
        ResendGate gate;
        gate.sent(Clock::moment());
        QCOMPARE(gate.msUntilDue(Clock::moment()), 60000);
        if (closed)
            Clock::setFixed(Clock::now().addMSecs(stepMs));
        else
            Clock::stepWall(stepMs);
        if (!restart.isEmpty()) {
            const QJsonObject kept = gate.toJson();
            ResendGate::forgetRun();
            if (restart == QStringLiteral("new boot"))
                Clock::setBootId(QStringLiteral("another-boot"));
            gate = ResendGate::fromJson(kept, {});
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

    // A stored reading that cannot be of this boot's clock (still to come) is not trusted: the
    // wall clock decides, as for another boot.
    void aReadingStillToComeCountsOnTheWallClock()
    {
        ResendGate gate;
        gate.sent(Clock::moment());
        QJsonObject kept = gate.toJson();
        QVERIFY(kept.contains(QStringLiteral("sent_mono")));
        kept.insert(QStringLiteral("sent_mono"), QString::number(Clock::monotonicMs() + 3600000));
        Clock::stepWall(120000);
        ResendGate::forgetRun();
        QVERIFY(ResendGate::fromJson(kept, {}).lateEnough(Clock::moment()));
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

    // A timer counting down to a look due a minute from the send fires as soon as a test moves
    // the clock past it (and not before: a move short of it keeps it waiting), never after the
    // real minute; a wall step alone, which no time passes in, keeps it waiting too.
    void dueTimerTakesUpTheMovedClock()
    {
        ResendGate gate;
        gate.sent(Clock::moment());
        DueTimer timer;
        int fired = 0;
        connect(&timer, &DueTimer::timeout, this, [&] { ++fired; });
        timer.start([&] { return gate.msUntilDue(Clock::moment()); });
        QVERIFY(timer.remainingTime() > 50000);

        QElapsedTimer real;
        real.start();
        // Counted again at once from the new reading: half the wait is left.
        Clock::setFixed(Clock::now().addMSecs(30000));
        QCOMPARE(fired, 0);
        QVERIFY(timer.isActive());
        QVERIFY(timer.remainingTime() > 25000 && timer.remainingTime() < 31000);
        Clock::stepWall(60000);
        QCOMPARE(fired, 0);
        QVERIFY(timer.remainingTime() > 25000);
        Clock::setFixed(Clock::now().addMSecs(30000));
        QTRY_COMPARE(fired, 1);
        QVERIFY(real.elapsed() < 20000);
        QVERIFY(!timer.isActive());
    }
};

VELKO_TEST_MAIN(TestResendGate)
#include "tst_resendgate.moc"
