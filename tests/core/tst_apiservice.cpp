/*
 * Runs the ApiService calls against a fake server and checks what arrives there. Each test creates
 * its own store, writes the session keys it needs and then calls ApiService, which takes the base
 * address and token from that store; the assertions read the requests the server recorded. The
 * last test instead runs the startup session check with a log handler installed and searches the
 * captured lines for the token. The server is started once and reset before each test.
 */
#include "ApiService.h"
#include "AppStartupWrapper.h"
#include "CloudServer.h"
#include "FakeBusinessServer.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QCoroTask>
#include <QSignalSpy>

namespace {
// Global because a Qt message handler is a plain function and can't carry state of its own. While
// captureLog() is installed, messages are collected here and not passed on.
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_logLines << msg;
}
} // namespace

class TestApiService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init() { server.reset(); }
    void baseUrlComesFromTheStore_data();
    void baseUrlComesFromTheStore();
    void getUsesTheStoredSession();
    void postMultipartUsesTheStoredToken();
    void noSecretReachesTheLog();

private:
    FakeBusinessServer server;
};

void TestApiService::baseUrlComesFromTheStore_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored base") << QVariant("http://10.0.0.5/velko/public/api/v1") << "http://10.0.0.5/velko/public/api/v1";
    QTest::newRow("empty text") << QVariant("") << CloudServer::apiBase();
    // An invalid variant means the key is never written, which differs from the row above, where
    // it is present but empty. Both must fall back to the built-in base.
    QTest::newRow("missing") << QVariant() << CloudServer::apiBase();
}

void TestApiService::baseUrlComesFromTheStore()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    TestStore store;
    if (stored.isValid())
        store->setString(SessionKeys::apiUrl, stored.toString());
    QCOMPARE(ApiService::getBaseUrl(), expected);
}

void TestApiService::getUsesTheStoredSession()
{
    TestStore store;
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, QStringLiteral("tok-9"));
    server.on("GET", QStringLiteral("/attendance/today"), FakeResponse::ok(QJsonObject{{"clocked_in", false}}));
    // Sent in the order listed, not sorted by name.
    const QueryItems query{{"month", "3"}, {"note", "a+b c"}, {"branch_id", "2"}, {"month", "4"}};
    const ApiResult r = QCoro::waitFor(ApiService::get(QStringLiteral("attendance/today"), query));
    QVERIFY(r.ok());
    const RecordedRequest got = server.requests().value(0);
    // The call names the path without a leading slash; the join with the base address has to add
    // it.
    QCOMPARE(got.path, QStringLiteral("/attendance/today"));
    // Comparing the whole list covers the order, the repeated "month" and the plus and blank in
    // "a+b c", which must not be mistaken for each other after encoding.
    QCOMPARE(got.query, query);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-9"));
    QCOMPARE(got.header("content-type"), QByteArray("application/json"));
    QCOMPARE(ApiService::headers(std::nullopt).keys(), QList<QByteArray>{"Content-Type"});

    // Without a token nothing claims to be signed in.
    store->remove(SessionKeys::token);
    QCoro::waitFor(ApiService::get(QStringLiteral("attendance/today")));
    // Index 1 is the second request. The token was removed between the two calls, so it has to be
    // looked up for each call and not remembered.
    QVERIFY(server.requests().value(1).header("authorization").isEmpty());
}

void TestApiService::postMultipartUsesTheStoredToken()
{
    TestStore store;
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, QStringLiteral("tok-7"));
    QFile photo(store.dir() + QStringLiteral("/face.jpg"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("FACE");
    // Closing writes out the buffered bytes, so the upload finds the whole file on disk.
    photo.close();
    server.on("POST", QStringLiteral("/attendance/register-face"), FakeResponse::ok(QJsonObject{}));
    const ApiResult r = QCoro::waitFor(ApiService::postMultipart(
        QStringLiteral("attendance/register-face"), {{"user_id", "9"}, {"branch_id", "2"}},
        {{"photo", photo.fileName()}}));
    QVERIFY(r.ok());
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-7"));
    QVERIFY(got.header("content-type").startsWith("multipart/form-data"));
    // Two fields and one file make three parts, fields first and in the order given.
    QCOMPARE(got.parts.size(), 3);
    QCOMPARE(got.parts.at(0).name, QStringLiteral("user_id"));
    QCOMPARE(got.parts.at(1).name, QStringLiteral("branch_id"));
    QCOMPARE(got.parts.at(1).bytes, QByteArray("2"));
    // Just the file name is sent, without the local directory.
    QCOMPARE(got.parts.at(2).filename, QStringLiteral("face.jpg"));
    QCOMPARE(got.parts.at(2).bytes, QByteArray("FACE"));
}

void TestApiService::noSecretReachesTheLog()
{
    TestStore store;
    const QString token = QStringLiteral("very-secret-token-4711");
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, token);
    store->setString(SessionKeys::user, QStringLiteral(R"({"name":"Ani","business":{"logo":"uploads/none.png"}})"));
    store->setString(SessionKeys::assignments, QStringLiteral(R"([{"role":"owner"}])"));
    server.on("GET", QStringLiteral("/users/get-profile"),
              FakeResponse::ok(QJsonObject{{"user", QJsonObject{{"name", "Ani"}, {"business", QJsonObject{{"logo", "uploads/none.png"}}}}}}));

    // The dropped logo download makes sure there is something to log during startup.
    server.onStatic(QStringLiteral("/uploads/none.png"), FakeResponse::dropped());
    g_logLines.clear();
    QtMessageHandler previous = qInstallMessageHandler(captureLog);
    {
        // The inner scope destroys the wrapper while the handler is still installed, so messages
        // from its destruction are captured too.
        AppStartupWrapper wrapper;
        QSignalSpy finished(&wrapper, &AppStartupWrapper::finished);
        wrapper.checkSession();
        // The signal may already have come during checkSession(). Waiting for another one would
        // then time out, so the count is looked at first.
        QVERIFY(finished.count() == 1 || finished.wait(testwait::ms(5000)));
        // The result is ignored; the call is made for what a request carrying the token may log.
        QCoro::waitFor(ApiService::get(QStringLiteral("attendance/today")));
    }
    qInstallMessageHandler(previous);
    // With no captured lines the loop below would pass without checking anything.
    QVERIFY(!g_logLines.isEmpty()); // the failed logo download was logged
    for (const QString &line : std::as_const(g_logLines)) {
        QVERIFY2(!line.contains(token), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("Bearer")), qPrintable(line));
    }
}

VELKO_TEST_MAIN(TestApiService)
#include "tst_apiservice.moc"
