// One table write and its attempt against the fake server with its key memory off: sent once,
// a lost answer read back from the table's order, sent again only when asked and then with the
// same key and body, a new key after any definite answer.
#include "ApiClient.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "TableWrite.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>

namespace {

const QString kPath = QStringLiteral("/pos/table-order/77/cancel");
const QString kRead = QStringLiteral("/pos/table-order/3");

FakeResponse orderRead(bool open)
{
    return FakeResponse::ok(QJsonObject{{"invoice", open ? QJsonValue(QJsonObject{{"id", 77}}) : QJsonValue()},
                                        {"details", QJsonArray()}});
}

} // namespace

class TestTableWrite : public QObject
{
    Q_OBJECT

    ApiRequest request(const QString &base) const
    {
        ApiRequest req;
        req.method = "POST";
        req.base = base;
        req.path = kPath;
        req.json = QJsonObject{{"reason", "tamu pergi"}};
        req.timeoutMs = 2000;
        return req;
    }

    // A write whose hooks count what they are told: found when the read shows no open order.
    std::unique_ptr<TableWrite> makeWrite()
    {
        auto w = std::make_unique<TableWrite>(QStringLiteral("Pembatalan pesanan"));
        w->answered = [this](const ApiResult &r) { answers.append(r); };
        w->readBack = [this](qint64 table, const pos::TableOrderRead &) { readTables.append(table); };
        w->seen = [](const pos::TableOrderRead &read) { return pos::orderClosedSeen(QJsonValue(77), read); };
        w->found = [this](const pos::TableOrderRead &) { ++found; };
        return w;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        server.setKeyMemory(false);
        answers.clear();
        readTables.clear();
        found = 0;
    }

    void lostThenNotFoundThenSentAgain()
    {
        int calls = 0;
        server.on("POST", kPath, [&calls](const RecordedRequest &) {
            return ++calls == 1 ? FakeResponse::dropped() : FakeResponse::ok(QJsonValue(), "Pesanan dibatalkan");
        });
        server.on("GET", kRead, orderRead(true));
        auto w = makeWrite();
        QList<TableWrite::Stage> stages;
        connect(w.get(), &TableWrite::changed, this, [&] { stages.append(w->stage()); });
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
        QCOMPARE(stages, (QList<TableWrite::Stage>{TableWrite::Stage::Sending, TableWrite::Stage::Checking,
                                                   TableWrite::Stage::NotFound}));
        QVERIFY(w->unsettled());
        QCOMPARE(readTables, QList<qint64>{3});
        QVERIFY(answers.isEmpty());
        // Nothing goes out again by itself; another request is refused while this one is open.
        QVERIFY(waitClientIdle());
        ApiRequest other = request(server.apiBase());
        other.json = QJsonObject{{"reason", "lain"}};
        w->send(other, 3);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 1);

        w->resend();
        QTRY_VERIFY(w->idle());
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers.first().ok());
        const auto sent = server.requests("POST", kPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QVERIFY(!sent.at(0).header("Idempotency-Key").isEmpty());
    }

    void lostAndReadFailsThenFoundOnASecondLook()
    {
        server.on("POST", kPath, FakeResponse::ok(QJsonValue()));
        server.dropAnswersAfterWork("POST", kPath);
        server.on("GET", kRead, FakeResponse::fail(500, "Server sibuk"));
        auto w = makeWrite();
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        QVERIFY(w->canCheckAgain());
        QVERIFY(!w->canResend());
        QVERIFY(w->notice().contains(QStringLiteral("tidak dapat diperiksa")));
        w->resend(); // not offered while the outcome is unknown
        w->discard();
        QVERIFY(waitClientIdle());
        QCOMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        QCOMPARE(server.count("POST", kPath), 1);

        server.on("GET", kRead, orderRead(false));
        w->checkAgain();
        QTRY_VERIFY(w->idle());
        QCOMPARE(found, 1);
        QVERIFY(answers.isEmpty());
        // Settled: a new attempt carries a new key.
        const QByteArray first = server.requests("POST", kPath).first().header("Idempotency-Key");
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(server.count("POST", kPath), 2);
        QTRY_VERIFY(w->idle());
        QVERIFY(server.requests("POST", kPath).last().header("Idempotency-Key") != first);
    }

    // Definite answers and a write that never reached the server end the attempt: the same
    // request sent next carries a new key.
    void definiteEndsTheAttempt_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("refused") << false;
        QTest::newRow("never reached") << true;
    }
    void definiteEndsTheAttempt()
    {
        QFETCH(bool, unreachable);
        QString base = server.apiBase();
        if (unreachable) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            base = QStringLiteral("http://127.0.0.1:%1/velko/public/api/v1").arg(probe.serverPort());
            probe.close(); // nothing listens there now: the connection is refused
        }
        server.on("POST", kPath, FakeResponse::fail(422, "Pesanan sudah dibayar"));
        auto w = makeWrite();
        w->send(request(base), 3);
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(w->idle());
        QCOMPARE(answers.first().answered(), !unreachable);
        QCOMPARE(found, 0);
        QVERIFY(readTables.isEmpty());
        w->send(request(base), 3);
        QTRY_COMPARE(answers.size(), 2);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), unreachable ? 0 : 2);
        QCOMPARE(server.count("GET", kRead), 0);
        if (!unreachable) {
            const auto sent = server.requests("POST", kPath);
            QVERIFY(sent.at(0).header("Idempotency-Key") != sent.at(1).header("Idempotency-Key"));
        }
    }

private:
    FakeBusinessServer server;
    QList<ApiResult> answers;
    QList<qint64> readTables;
    int found = 0;
};

VELKO_TEST_MAIN(TestTableWrite)
#include "tst_tablewrite.moc"
