// The server's clock from the "Date" of its answers, and the record times judged against it.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "ServerClock.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QCoroTask>
#include <QtTest>

// ServerClock::instance() is shared by the whole process, so the tests that ask it reset it first.
class TestServerClock : public QObject
{
    Q_OBJECT
private slots:
    void readsHttpDates_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QDateTime>("utc");
        // The one moment the three HTTP spellings below must all read as.
        const QDateTime at(QDate(2026, 12, 15), QTime(16, 35, 7), Qt::UTC);
        QTest::newRow("IMF-fixdate") << QByteArray("Tue, 15 Dec 2026 16:35:07 GMT") << at;
        // The year has two digits here: 26 must become 2026, not 1926.
        QTest::newRow("RFC 850") << QByteArray("Tuesday, 15-Dec-26 16:35:07 GMT") << at;
        // asctime names no zone; HTTP takes it as GMT, so it must not be read as local time.
        QTest::newRow("asctime") << QByteArray("Tue Dec 15 16:35:07 2026") << at;
        QTest::newRow("empty") << QByteArray() << QDateTime();
        QTest::newRow("not a date") << QByteArray("kemarin") << QDateTime();
        QTest::newRow("a local time is no HTTP date") << QByteArray("2026-12-15 16:35:07") << QDateTime();
    }
    void readsHttpDates()
    {
        QFETCH(QByteArray, header);
        QFETCH(QDateTime, utc);
        const QDateTime got = ServerClock::parseHttpDate(header);
        QCOMPARE(got.isValid(), utc.isValid());
        if (utc.isValid()) {
            QCOMPARE(got, utc);
            // QDateTimes in different zones compare equal when they are the same moment, so the
            // zone needs a check of its own.
            QCOMPARE(got.timeSpec(), Qt::UTC);
        }
    }

    void readsRecordTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        // Built in the machine's own zone, so the expected values hold wherever the test runs.
        const QDateTime local(QDate(2026, 12, 15), QTime(16, 35, 7));
        QTest::newRow("local, with a space") << "2026-12-15 16:35:07" << local.toUTC();
        QTest::newRow("local, with a T and a fraction") << "2026-12-15T16:35:07.250" << local.toUTC().addMSecs(250);
        QTest::newRow("UTC with microseconds")
            << "2026-12-15T09:35:07.000000Z" << QDateTime(QDate(2026, 12, 15), QTime(9, 35, 7), Qt::UTC);
        // 16:35:07 at seven hours ahead is 09:35:07 in UTC.
        QTest::newRow("with an offset")
            << "2026-12-15T16:35:07+07:00" << QDateTime(QDate(2026, 12, 15), QTime(9, 35, 7), Qt::UTC);
        // A day without a time is refused, not taken as its midnight.
        QTest::newRow("a day only") << "2026-12-15" << QDateTime();
        QTest::newRow("words") << "15 Des 2026" << QDateTime();
    }
    void readsRecordTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        const QDateTime got = ServerClock::parseRecordTime(text);
        QCOMPARE(got.isValid(), utc.isValid());
        if (utc.isValid())
            QCOMPARE(got, utc);
        // A JSON value that is not a string reads as no time at all.
        QVERIFY(!ServerClock::parseRecordTime(QJsonValue(12)).isValid());
    }

    void learnsTheZoneOfRecordTimes_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("zone"); // -1: nothing learnt
        // The record's time taken as UTC is 7 h 0 min 2 s past the answer's; the 2 s are dropped
        // and 25200 remains.
        QTest::newRow("WIB, seconds apart") << "2026-12-15 23:35:09" << "Tue, 15 Dec 2026 16:35:07 GMT" << 7 * 3600;
        // The date has to count: 19:35:07 the day before is 5 h behind 00:35:07, not 19 h ahead.
        QTest::newRow("a day behind, over midnight") << "2026-12-14 19:35:07" << "Tue, 15 Dec 2026 00:35:07 GMT" << -5 * 3600;
        // 22:05:07 less 16:35:07 is 5 h 30 min, 19800 s, so rounding to whole hours would be
        // wrong.
        QTest::newRow("India's half hour") << "2026-12-15 22:05:07" << "Tue, 15 Dec 2026 16:35:07 GMT" << 5 * 3600 + 1800;
        // The gap is 7 h 10 min, which is too far from a zone to be only the delay between record
        // and answer.
        QTest::newRow("minutes apart: not this record") << "2026-12-15 23:45:07" << "Tue, 15 Dec 2026 16:35:07 GMT" << -1;
        QTest::newRow("with its own zone") << "2026-12-15T16:35:07Z" << "Tue, 15 Dec 2026 16:35:07 GMT" << -1;
        QTest::newRow("no date") << "2026-12-15 23:35:07" << "" << -1;
    }
    void learnsTheZoneOfRecordTimes()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, date);
        QFETCH(int, zone);
        // A learnt zone is kept in the store, so each data row gets its own store and the
        // instance's memory is reset too; otherwise a row expecting -1 could find the zone of the
        // row before.
        TestStore store;
        ServerClock::instance().reset();
        const QString base = QStringLiteral("http://127.0.0.1:8080/api");
        ServerClock::instance().learnRecordZone(base, createdAt, ServerClock::parseHttpDate(date.toLatin1()));
        const std::optional<int> learnt = ServerClock::instance().recordZone(base);
        // Zones are counted in seconds here, so -1 cannot be mistaken for a real one.
        QCOMPARE(learnt.value_or(-1), zone);
        if (zone == -1)
            return;
        // A restart knows it from the store, and so does the next user after a logout: it is the
        // server's, not the user's.
        ServerClock::instance().reset();
        QCOMPARE(ServerClock::instance().recordZone(base).value_or(-1), zone);
        QVERIFY(clearUserSession());
        // Reset again after the logout, so the next answer has to come from the store and not from
        // memory.
        ServerClock::instance().reset();
        QCOMPARE(ServerClock::instance().recordZone(base).value_or(-1), zone);
        // And a zone-less time of that server reads at it: the moment of its answer.
        const QDateTime read = ServerClock::parseRecordTime(createdAt, learnt);
        // The tolerance is the gap in the data: 23:35:09 read at 7 h is 2 s after its answer.
        QVERIFY(qAbs(read.secsTo(ServerClock::parseHttpDate(date.toLatin1()))) <= 2);
    }

    void followsTheServersAnswers_data()
    {
        QTest::addColumn<qint64>("aheadSecs");
        QTest::newRow("ten minutes behind") << qint64(-600);
        QTest::newRow("in step") << qint64(0);
        QTest::newRow("an hour ahead") << qint64(3600);
    }
    void followsTheServersAnswers()
    {
        QFETCH(qint64, aheadSecs);
        FakeBusinessServer server;
        QVERIFY(server.start());
        // Offsets are kept by server address in the shared instance; one left from an earlier data
        // row could answer for this server.
        ServerClock::instance().reset();
        QVERIFY(!ServerClock::instance().offsetMs(server.apiBase()));
        const QDateTime local = Clock::now();
        // Before any answer a moment stays as it is.
        QCOMPARE(ServerClock::instance().toServer(server.apiBase(), local), local.toUTC());

        // Has to be set before the request, as the offset is learnt from that answer's date.
        server.setClockOffset(aheadSecs);
        server.on("GET", QStringLiteral("/x"), FakeResponse::fail(404, QStringLiteral("Tidak ditemukan")));
        // Any answer tells the time, a refusal too.
        const ApiResult r = QCoro::waitFor(ApiClient::instance().get(server.apiBase(), QStringLiteral("/x"), QString()));
        QCOMPARE(r.status, 404);
        QVERIFY(r.serverDate.isValid());
        const auto offset = ServerClock::instance().offsetMs(server.apiBase());
        // Cutting to the second loses up to 999 ms and the answer's way back adds a little, hence
        // the 2 s of room. An hour ahead must give more than 3598000 and at most 3600000 ms.
        QVERIFY(offset);
        // Never later than the server's true time: the header is cut to the second.
        QVERIFY2(*offset <= aheadSecs * 1000 && *offset > aheadSecs * 1000 - 2000, qPrintable(QString::number(*offset)));
        const QDateTime onServer = ServerClock::instance().toServer(server.apiBase(), local);
        QCOMPARE(onServer.timeSpec(), Qt::UTC);
        // The translation is the learnt offset and nothing else, to the millisecond.
        QCOMPARE(local.msecsTo(onServer), *offset);
        // Another server has its own clock.
        QVERIFY(!ServerClock::instance().offsetMs(QStringLiteral("http://127.0.0.9:1/api")));
    }
};

VELKO_TEST_MAIN(TestServerClock)
#include "tst_serverclock.moc"
