#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Runs a task to its end inside the test's event loop.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void buildsRequests();
    void encodesQueryAndSegments_data();
    void encodesQueryAndSegments();
    void tellsOutcomesApart_data();
    void tellsOutcomesApart();
    void tokenOnlyToTheApiOrigin();
    void redirectWithTokenStaysOnOrigin();
    void ownerGoneAbortsTheRequest();
    void multipartCarriesOnlyAuthorization();

private:
    FakeBusinessServer server;
};

void TestApiClient::init()
{
    if (!server.port())
        QVERIFY(server.start());
    server.reset();
    timing() = Timing{};
}

void TestApiClient::buildsRequests()
{
    server.on("POST", QStringLiteral("/orders"), FakeResponse::ok(QJsonObject{{"id", 5}}));
    ApiRequest req;
    req.method = "POST";
    req.base = server.apiBase();
    req.path = QStringLiteral("/orders");
    req.token = QStringLiteral("tok");
    req.json = QJsonObject{{"total", 15000.0}, {"note", "tanpa gula"}};
    req.headers = {{"X-Branch-Id", "3"}};
    const ApiResult r = await(ApiClient::instance().send(req));
    QVERIFY(r.ok());
    QCOMPARE(json::whole(r.data().toObject().value("id")), 5);

    const RecordedRequest got = server.requests("POST", QStringLiteral("/orders")).value(0);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok"));
    QCOMPARE(got.header("content-type"), QByteArray("application/json"));
    QCOMPARE(got.header("x-branch-id"), QByteArray("3"));
    QCOMPARE(got.json.toObject(), (QJsonObject{{"total", 15000}, {"note", "tanpa gula"}}));
}

void TestApiClient::encodesQueryAndSegments_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plus") << "a+b";
    QTest::newRow("space and ampersand") << "kopi & teh";
    QTest::newRow("equals and hash") << "x=1#y";
    QTest::newRow("unicode") << "Caf\u00e9";
}

void TestApiClient::encodesQueryAndSegments()
{
    QFETCH(QString, value);
    server.on("GET", QStringLiteral("/contacts"), FakeResponse::ok(QJsonArray{}));
    const ApiResult r = await(ApiClient::instance().get(
        server.apiBase(), QStringLiteral("/contacts"), QString(), {{"search", value}, {"date", "2024-03-05"}}));
    QVERIFY(r.ok());
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.query.value(0), (std::pair<QString, QString>{"search", value}));
    QCOMPARE(got.query.value(1).second, QStringLiteral("2024-03-05"));

    // A server id holding "/" stays one path segment.
    server.on("GET", QStringLiteral("/pos/table-order/*"), FakeResponse::ok(QJsonObject{}));
    await(ApiClient::instance().get(server.apiBase(),
                                    QStringLiteral("/pos/table-order/") + ApiClient::segment(QStringLiteral("7/../x")),
                                    QString()));
    QVERIFY(server.requests().last().fullPath.endsWith(QStringLiteral("/pos/table-order/7%2F..%2Fx")));
}

void TestApiClient::tellsOutcomesApart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("json 200") << 0 << int(ApiResult::Kind::Answered) << 200;
    QTest::newRow("json 401") << 1 << int(ApiResult::Kind::Answered) << 401;
    QTest::newRow("html 500") << 2 << int(ApiResult::Kind::NotJson) << 500;
    QTest::newRow("empty 204") << 3 << int(ApiResult::Kind::NotJson) << 204;
    QTest::newRow("dropped") << 4 << int(ApiResult::Kind::NetworkError) << 0;
    QTest::newRow("past the deadline") << 5 << int(ApiResult::Kind::TimedOut) << 0;
    QTest::newRow("never answers") << 6 << int(ApiResult::Kind::TimedOut) << 0;
}

void TestApiClient::tellsOutcomesApart()
{
    QFETCH(int, answer);
    QFETCH(int, kind);
    QFETCH(int, status);
    const QList<FakeResponse> answers = {
        FakeResponse::ok(QJsonObject{}),
        FakeResponse::fail(401, QStringLiteral("Unauthenticated")),
        FakeResponse::html(500),
        FakeResponse::empty(204),
        FakeResponse::dropped(),
        FakeResponse::ok(QJsonObject{}).delayed(1500),
        FakeResponse::hanging(),
    };
    server.on("GET", QStringLiteral("/x"), answers.at(answer));
    const ApiResult r = await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/x"), QString(),
                                                        {}, 300));
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.status, status);
    if (r.kind == ApiResult::Kind::NetworkError)
        QVERIFY(!r.error.isEmpty());
}

void TestApiClient::tokenOnlyToTheApiOrigin()
{
    FakeBusinessServer other;
    QVERIFY(other.start());
    other.onStatic(QStringLiteral("/uploads/p.png"), FakeResponse::bytes(200, "PNG", "image/png"));
    ApiRequest req;
    req.base = server.apiBase();
    req.path = other.staticBase() + QStringLiteral("/uploads/p.png");
    req.token = QStringLiteral("tok");
    req.decodeJson = false;
    const ApiResult r = await(ApiClient::instance().send(req));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.raw, QByteArray("PNG"));
    QVERIFY(other.requests().value(0).header("authorization").isEmpty());
}

void TestApiClient::redirectWithTokenStaysOnOrigin()
{
    FakeBusinessServer other;
    QVERIFY(other.start());
    other.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::ok(QJsonObject{}));
    FakeResponse away = FakeResponse::empty(302);
    server.on("GET", QStringLiteral("/users/get-profile"), [&](const RecordedRequest &) {
        FakeResponse r = away;
        r.headers.append({"Location", (other.apiBase() + QStringLiteral("/users/get-profile")).toUtf8()});
        return r;
    });
    server.on("GET", QStringLiteral("/same"), [&](const RecordedRequest &) {
        FakeResponse r = away;
        r.headers.append({"Location", (server.apiBase() + QStringLiteral("/users/here")).toUtf8()});
        return r;
    });
    server.on("GET", QStringLiteral("/users/here"), FakeResponse::ok(QJsonObject{}));

    const ApiResult refused = await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/users/get-profile"),
                                                              QStringLiteral("tok")));
    QCOMPARE(refused.kind, ApiResult::Kind::NetworkError);
    QCOMPARE(other.requests().size(), 0);

    const ApiResult followed = await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/same"),
                                                               QStringLiteral("tok")));
    QVERIFY(followed.ok());
    QCOMPARE(server.requests("GET", QStringLiteral("/users/here")).value(0).header("authorization"),
             QByteArray("Bearer tok"));
}

void TestApiClient::ownerGoneAbortsTheRequest()
{
    server.on("GET", QStringLiteral("/slow"), FakeResponse::hanging());
    auto *owner = new QObject;
    bool done = false;
    ApiResult result;
    auto task = ApiClient::instance().get(server.apiBase(), QStringLiteral("/slow"), QString(), {}, 0, owner);
    QCoro::connect(std::move(task), this, [&](const ApiResult &r) {
        result = r;
        done = true;
    });
    QTRY_COMPARE(server.count("GET", QStringLiteral("/slow")), 1);
    delete owner;
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    QCOMPARE(result.kind, ApiResult::Kind::NetworkError);
}

void TestApiClient::multipartCarriesOnlyAuthorization()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("selfie.jpg"));
    QFile f(photo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("JPEGDATA");
    f.close();
    server.on("POST", QStringLiteral("/attendance/clock-in"), FakeResponse::ok(QJsonObject{}));
    const ApiResult r = await(ApiClient::instance().postMultipart(
        server.apiBase(), QStringLiteral("/attendance/clock-in"), QStringLiteral("tok"),
        {{"latitude", "-6.2"}}, {{"photo", photo}}));
    QVERIFY(r.ok());
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok"));
    QVERIFY(got.header("content-type").startsWith("multipart/form-data"));
    QVERIFY(got.body.contains("filename=\"selfie.jpg\""));
    QVERIFY(got.body.contains("JPEGDATA"));
    QVERIFY(got.body.contains("-6.2"));

    const ApiResult missing = await(ApiClient::instance().postMultipart(
        server.apiBase(), QStringLiteral("/attendance/clock-in"), QStringLiteral("tok"), {},
        {{"photo", dir.filePath(QStringLiteral("none.jpg"))}}));
    QCOMPARE(missing.kind, ApiResult::Kind::NetworkError);
}

VELKO_TEST_MAIN(TestApiClient)
#include "tst_apiclient.moc"
