/*
 * Exercises the HTTP client end to end by sending real requests over loopback to a fake server and
 * comparing both sides: the ApiResult the caller receives and the requests the server recorded.
 * Most tests register an answer for a method and path, run one request to its end with await, then
 * check the outcome kind, status, body or headers. The client is a process-wide singleton and the
 * fake server is shared by the tests, so init() resets the server and the timing values before
 * every run. The later tests follow writes: when a request may have reached the server without a
 * usable answer, the result must say so, and WriteAttempt must then keep the idempotency key for a
 * retry.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LogCapture.h"
#include "WriteAttempt.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Runs a task to its end inside the test's event loop.
template<typename T>
T await(QCoro::Task<T> task)
{
    // waitFor spins a nested event loop until the coroutine finishes, so timers and sockets living
    // in this thread keep running meanwhile. The task has to be moved because QCoro tasks cannot
    // be copied.
    return QCoro::waitFor(std::move(task));
}
} // namespace

// Qt Test runs the private slots in declaration order and pairs each test with the slot of the
// same name ending in _data, whose rows it runs one by one. Renaming one half of a pair silently
// separates them.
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
    void bodiesArriveWhole_data();
    void bodiesArriveWhole();
    void tokenOnlyToTheApiOrigin();
    void redirectWithTokenStaysOnOrigin();
    void ownerGoneCancelsTheRequest_data();
    void ownerGoneCancelsTheRequest();
    void cancelAfterAFailureEndsOnce_data();
    void cancelAfterAFailureEndsOnce();
    void multipartCarriesOnlyAuthorization();
    void multipartSendsPartsInOrder();
    void uploadRedirectIsRefusedAndSaysSo();
    void repeatedIdempotencyKeyRunsTheWorkOnce();
    void writeGoesOutOnce_data();
    void writeGoesOutOnce();
    void writeRedirectIsRefused();
    void deadlineBeforeTheWriteLeft();
    void writeAttemptKeepsItsKeyOnlyWhileUnknown();
    void answersThatLeaveAWriteOpen_data();
    void answersThatLeaveAWriteOpen();

private:
    // One server for the whole run: its port stays the same across tests, while its routes and
    // records are cleared between them.
    FakeBusinessServer server;
};

// Qt Test calls this before each test function and again before each data row, so counts such as
// server.count() start afresh every time. The server is started the first time, when it has no
// port yet.
void TestApiClient::init()
{
    if (!server.port())
        QVERIFY(server.start());
    server.reset();
    // timing() hands out shared state, so it goes back to its defaults here in case an earlier
    // test changed it.
    timing() = Timing{};
}

// Checks both directions of a plain JSON write: the data the caller gets back, then the headers
// and body the server saw. The total goes in as 15000.0 and must read back equal to the whole
// number 15000.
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

    // value(0) gives an empty record when nothing arrived, so a missing request fails the
    // comparisons below instead of going out of range.
    const RecordedRequest got = server.requests("POST", QStringLiteral("/orders")).value(0);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok"));
    QCOMPARE(got.header("content-type"), QByteArray("application/json"));
    QCOMPARE(got.header("x-branch-id"), QByteArray("3"));
    QCOMPARE(got.json.toObject(), (QJsonObject{{"total", 15000}, {"note", "tanpa gula"}}));
}

void TestApiClient::encodesQueryAndSegments_data()
{
    QTest::addColumn<QString>("value");
    // A bare "+" in a query is commonly decoded as a space, so "a+b" would arrive as "a b" unless
    // the plus is escaped.
    QTest::newRow("plus") << "a+b";
    QTest::newRow("space and ampersand") << "kopi & teh";
    // Left unescaped, "#" would start the URL's fragment and everything from it on would never be
    // sent.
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
    // Checks the order as well as the decoding: search was listed first and must be the first
    // pair.
    QCOMPARE(got.query.value(0), (std::pair<QString, QString>{"search", value}));
    QCOMPARE(got.query.value(1).second, QStringLiteral("2024-03-05"));

    // A server id holding "/" stays one path segment.
    server.on("GET", QStringLiteral("/pos/table-order/*"), FakeResponse::ok(QJsonObject{}));
    // Joined without segment(), the path would hold "7/../x", which normalises to just "x" and
    // names another resource. The result is ignored because the recorded path is what matters
    // here.
    await(ApiClient::instance().get(server.apiBase(),
                                    QStringLiteral("/pos/table-order/") + ApiClient::segment(QStringLiteral("7/../x")),
                                    QString()));
    QVERIFY(server.requests().last().fullPath.endsWith(QStringLiteral("/pos/table-order/7%2F..%2Fx")));
}

// The answer column is an index into the list built in tellsOutcomesApart(), so rows and list must
// be changed together. Status is 0 where no status line came in time. The cut-off row keeps the
// 200 it received and still counts as a network error.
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
    // A read whose body stops halfway is no answer, whatever its status said.
    QTest::newRow("body cut off") << 7 << int(ApiResult::Kind::NetworkError) << 200;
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
        FakeResponse::ok(QJsonObject{{"rows", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8}}}).cutOff(),
    };
    server.on("GET", QStringLiteral("/x"), answers.at(answer));
    // The deadline here is 300: the answer delayed by 1500 comes too late and the hanging one
    // never comes, and both must end as TimedOut. The other answers have to arrive within that
    // time.
    const ApiResult r = await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/x"), QString(),
                                                        {}, 300));
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.status, status);
    if (r.kind == ApiResult::Kind::NetworkError)
        QVERIFY(!r.error.isEmpty());
}

void TestApiClient::bodiesArriveWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("redirected");
    // The body is taken in steps of 512 KiB: around one step, and many.
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one byte") << 1 << false;
    QTest::newRow("one step") << 512 * 1024 << false;
    QTest::newRow("one step and a byte") << 512 * 1024 + 1 << false;
    // 3 MiB and 7 bytes make six full steps and a remainder of 7, so a lost tail or a lost step
    // both change the size.
    QTest::newRow("many steps") << 3 * 1024 * 1024 + 7 << false;
    // 600 KiB is more than one step, so the body after the redirect also has to be put together
    // from several pieces.
    QTest::newRow("after a redirect with a body of its own") << 600 * 1024 << true;
}

// Fetches a known body, directly or through a redirect, and compares it byte for byte. JSON
// decoding is off, so arbitrary bytes count as Answered, even none at all, and arrive in raw.
void TestApiClient::bodiesArriveWhole()
{
    QFETCH(int, size);
    QFETCH(bool, redirected);
    QByteArray body(size, Qt::Uninitialized);
    // i * 31 alone repeats every 256 bytes, so swapped blocks would look the same. Adding i / 4096
    // shifts each 4 KiB block by one: byte 0 is 0, byte 4096 is 1, and the second 512 KiB step
    // begins with 128.
    for (int i = 0; i < size; ++i)
        body[i] = char((i * 31 + i / 4096) & 0xff); // misplaced steps would show
    server.on("GET", QStringLiteral("/body"), FakeResponse::bytes(200, body, "application/octet-stream"));
    // The redirect carries a body of its own. If it leaked into the result, raw would be longer
    // than the expected body and the size check would fail.
    server.on("GET", QStringLiteral("/moved"), [&](const RecordedRequest &) {
        FakeResponse r = FakeResponse::bytes(302, "<html>moved</html>", "text/html");
        r.headers.append({"Location", (server.apiBase() + QStringLiteral("/body")).toUtf8()});
        return r;
    });
    ApiRequest req;
    req.base = server.apiBase();
    req.path = redirected ? QStringLiteral("/moved") : QStringLiteral("/body");
    req.decodeJson = false;
    const ApiResult r = await(ApiClient::instance().send(req));
    QCOMPARE(r.kind, ApiResult::Kind::Answered);
    QCOMPARE(r.status, 200);
    // The size is compared first so that a failure prints both lengths, which tells a truncated
    // body from a corrupted one.
    QCOMPARE(r.raw.size(), body.size());
    QVERIFY(r.raw == body);
}

// The path is a full URL on a second server, while the base is the API. A different port makes a
// different origin, so the file must be fetched without the token even though the request carries
// one.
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

// A request with a token may follow a redirect within its own origin, and must keep the token
// there. A redirect to another origin is refused before anything is sent to it.
void TestApiClient::redirectWithTokenStaysOnOrigin()
{
    FakeBusinessServer other;
    QVERIFY(other.start());
    other.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::ok(QJsonObject{}));
    FakeResponse away = FakeResponse::empty(302);
    // The handlers refer to local variables, so the requests that use them have to finish before
    // this function returns.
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
    // The other server has a good answer ready for this path, so a followed redirect would come
    // back as Answered. The zero count below shows that not even a request without the token went
    // there.
    QCOMPARE(refused.kind, ApiResult::Kind::NetworkError);
    QCOMPARE(other.requests().size(), 0);

    const ApiResult followed = await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/same"),
                                                               QStringLiteral("tok")));
    QVERIFY(followed.ok());
    QCOMPARE(server.requests("GET", QStringLiteral("/users/here")).value(0).header("authorization"),
             QByteArray("Bearer tok"));
}

void TestApiClient::ownerGoneCancelsTheRequest_data()
{
    QTest::addColumn<bool>("destroyOwner");
    QTest::newRow("owner destroyed") << true;
    QTest::newRow("owner cancels") << false;
}

// Two hanging requests to the same path belong to different owners. Ending one owner, by deletion
// or by cancel(), must finish its request as Cancelled and leave the other one pending.
void TestApiClient::ownerGoneCancelsTheRequest()
{
    QFETCH(bool, destroyOwner);
    server.on("GET", QStringLiteral("/slow"), FakeResponse::hanging());
    auto *owner = new QObject;
    QObject bystander;
    bool done = false;
    bool bystanderDone = false;
    ApiResult result;
    // Connected rather than awaited, because the test has to act while the request is still open.
    // The callback writes to local variables, so it must have run before they go out of scope.
    QCoro::connect(ApiClient::instance().get(server.apiBase(), QStringLiteral("/slow"), QString(), {}, 0, owner),
                   this, [&](const ApiResult &r) {
                       result = r;
                       done = true;
                   });
    // Another owner's request is left alone.
    QCoro::connect(ApiClient::instance().get(server.apiBase(), QStringLiteral("/slow"), QString(), {}, 0, &bystander),
                   this, [&](const ApiResult &) { bystanderDone = true; });
    // Both requests must have reached the server before one is cancelled, otherwise the test would
    // cover a request that had not been sent yet.
    QTRY_COMPARE(server.count("GET", QStringLiteral("/slow")), 2);
    if (destroyOwner)
        delete owner;
    else
        ApiClient::instance().cancel(owner);
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    QCOMPARE(result.kind, ApiResult::Kind::Cancelled);
    QVERIFY(!result.answered());
    QVERIFY(!bystanderDone);
    // The bystander's request never gets an answer, so it is ended here. Left open, its callback
    // could later write to variables that no longer exist.
    ApiClient::instance().cancel(&bystander);
    QTRY_VERIFY(bystanderDone);
    if (!destroyOwner)
        delete owner;
}

// A reply that has reported its failure (a 404 picture, a refused write) finishes in a later
// event. Cancelling it in between (its owner gone, a page closed while pictures load) must not
// end it a second time; the caller still gets its cancellation.
void TestApiClient::cancelAfterAFailureEndsOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("destroyOwner");
    QTest::addColumn<int>("status");
    QTest::newRow("read, owner destroyed") << QByteArray("GET") << true << 404;
    QTest::newRow("read, owner cancels") << QByteArray("GET") << false << 404;
    QTest::newRow("write, owner destroyed") << QByteArray("POST") << true << 422;
    QTest::newRow("write, owner cancels") << QByteArray("POST") << false << 500;
}

// Cancels from inside the reply's errorOccurred signal, the point between the reported failure and
// the finished reply. The caller must see Cancelled rather than the 404, 422 or 500, and the log
// must show no second ending.
void TestApiClient::cancelAfterAFailureEndsOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, destroyOwner);
    QFETCH(int, status);
    server.on(method, QStringLiteral("/gone"), FakeResponse::fail(status, QStringLiteral("Tidak ada")));
    LogCapture log;
    auto *owner = new QObject;
    ApiRequest req;
    req.method = method;
    req.base = server.apiBase();
    req.path = QStringLiteral("/gone");
    if (method == "POST")
        req.json = QJsonObject{{"a", 1}};
    bool done = false;
    ApiResult result;
    // The client may still hold replies from earlier requests, so they are listed first and taken
    // out below. What remains is the one reply this send() created.
    const auto before = ApiClient::instance().findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    QCoro::connect(ApiClient::instance().send(req, owner), this, [&](const ApiResult &r) {
        result = r;
        done = true;
    });
    // The reply already exists at this point because a QCoro task runs at once up to its first
    // suspension. No event loop has run since, so errorOccurred cannot have fired before the
    // connection below.
    QList<QNetworkReply *> replies = ApiClient::instance().findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    replies.removeIf([&](QNetworkReply *r) { return before.contains(r); });
    QCOMPARE(replies.size(), 1);
    bool failedFirst = false;
    connect(replies.first(), &QNetworkReply::errorOccurred, this, [&] {
        failedFirst = true;
        // exchange clears the pointer, so the delete at the end of the test becomes a no-op on
        // this path and frees the owner on the other.
        if (destroyOwner)
            delete std::exchange(owner, nullptr);
        else
            ApiClient::instance().cancel(owner);
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    // Without this check the test could pass although the cancellation had not followed a failure.
    QVERIFY(failedFirst);
    QCOMPARE(result.kind, ApiResult::Kind::Cancelled);
    // Qt logs a warning with these words when a reply is told of an error twice, so the log shows
    // what the result alone would hide.
    for (const QString &line : log.taken())
        QVERIFY2(!line.contains(QLatin1String("must only be called once")), qPrintable(line));
    delete owner;
}

// An upload carries the token and a multipart content type but no idempotency key, unlike the
// keyed writes further down.
void TestApiClient::multipartCarriesOnlyAuthorization()
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("selfie.jpg"));
    QFile f(photo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("JPEGDATA");
    // Closing flushes the buffered bytes to disk, so the client reads the complete file when it
    // opens it by name.
    f.close();
    server.on("POST", QStringLiteral("/attendance/clock-in"), FakeResponse::ok(QJsonObject{}));
    const ApiResult r = await(ApiClient::instance().postMultipart(
        server.apiBase(), QStringLiteral("/attendance/clock-in"), QStringLiteral("tok"),
        {{"latitude", "-6.2"}}, {{"photo", photo}}));
    QVERIFY(r.ok());
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok"));
    QVERIFY(got.header("content-type").startsWith("multipart/form-data"));
    QVERIFY(got.header("idempotency-key").isEmpty());
    QVERIFY(got.body.contains("filename=\"selfie.jpg\""));
    QVERIFY(got.body.contains("JPEGDATA"));
    QVERIFY(got.body.contains("-6.2"));

    // The route still answers OK, so an upload sent without its file would count as answered. A
    // file that cannot be opened must give a network error instead.
    const ApiResult missing = await(ApiClient::instance().postMultipart(
        server.apiBase(), QStringLiteral("/attendance/clock-in"), QStringLiteral("tok"), {},
        {{"photo", dir.filePath(QStringLiteral("none.jpg"))}}));
    QCOMPARE(missing.kind, ApiResult::Kind::NetworkError);
}

// Checks the parts as the server parsed them: fields first, then files, each group in list order.
// A map in place of either list would sort the names and drop the second latitude.
void TestApiClient::multipartSendsPartsInOrder()
{
    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    };
    // The length is given because the data holds a zero byte, where a plain C string would end
    // after two bytes. The line break and "--" resemble the start of a multipart boundary and must
    // pass through unchanged.
    const QString face = write(QStringLiteral("face.jpg"), QByteArray("\xff\xd8\x00\r\n--x", 7));
    const QString note = write(QStringLiteral("note.txt"), "catatan");
    server.on("POST", QStringLiteral("/attendance/clock-in"), FakeResponse::ok(QJsonObject{}));
    // Not in name order, a name repeated: sent exactly as listed.
    const QueryItems fields{{"longitude", "106.8"}, {"latitude", "-6.2"}, {"address", "Jl. Kopi & Teh"},
                            {"latitude", "-6.3"}};
    const FileItems files{{"photo", face}, {"attachment", note}};
    const ApiResult r = await(ApiClient::instance().postMultipart(
        server.apiBase(), QStringLiteral("/attendance/clock-in"), QStringLiteral("tok"), fields, files));
    QVERIFY(r.ok());

    const QList<RecordedPart> parts = server.requests().value(0).parts;
    QCOMPARE(parts.size(), fields.size() + files.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QCOMPARE(parts.at(i).name, fields.at(i).first);
        QCOMPARE(parts.at(i).bytes, fields.at(i).second.toUtf8());
        QVERIFY(parts.at(i).filename.isEmpty());
    }
    // Four fields take the indexes 0 to 3, so the two files sit at 4 and 5. Adding a field shifts
    // these numbers.
    QCOMPARE(parts.at(4).name, QStringLiteral("photo"));
    QCOMPARE(parts.at(4).filename, QStringLiteral("face.jpg"));
    QCOMPARE(parts.at(4).bytes, QByteArray("\xff\xd8\x00\r\n--x", 7));
    QCOMPARE(parts.at(5).name, QStringLiteral("attachment"));
    QCOMPARE(parts.at(5).filename, QStringLiteral("note.txt"));
    QCOMPARE(parts.at(5).bytes, QByteArray("catatan"));
}

// A 307 asks the client to repeat the same method and body elsewhere, which would send the upload
// twice. The target route exists, so following it would succeed and show in the count. The exact
// error text is checked as well.
void TestApiClient::uploadRedirectIsRefusedAndSaysSo()
{
    server.on("POST", QStringLiteral("/upload"), [&](const RecordedRequest &) {
        FakeResponse r = FakeResponse::empty(307);
        r.headers.append({"Location", (server.apiBase() + QStringLiteral("/elsewhere")).toUtf8()});
        return r;
    });
    server.on("POST", QStringLiteral("/elsewhere"), FakeResponse::ok(QJsonObject{}));
    const ApiResult r = await(ApiClient::instance().postMultipart(server.apiBase(), QStringLiteral("/upload"),
                                                                  QStringLiteral("tok"), {{"a", "1"}}, {}));
    QCOMPARE(r.kind, ApiResult::Kind::NetworkError);
    QCOMPARE(r.error, QStringLiteral("Pengalihan unggahan ditolak"));
    QCOMPARE(server.count("POST", QStringLiteral("/elsewhere")), 0);
}

namespace {
// Builds an order request with a chosen key. Tests pass the same key to repeat a write, or change
// the method, body or deadline afterwards.
ApiRequest keyedOrder(const QString &base, const QByteArray &key, int total)
{
    ApiRequest req;
    req.method = "POST";
    req.base = base;
    req.path = QStringLiteral("/orders");
    req.json = QJsonObject{{"total", total}};
    req.idempotencyKey = key;
    return req;
}
} // namespace

// Sends the same key twice, then a new one. The first request gets id 100, the repeat gets that
// stored answer again, and the new key runs the handler once more for 101. So three requests
// arrive, but the work is done twice.
void TestApiClient::repeatedIdempotencyKeyRunsTheWorkOnce()
{
    int next = 100;
    server.on("POST", QStringLiteral("/orders"), [&](const RecordedRequest &) {
        return FakeResponse::ok(QJsonObject{{"id", next++}});
    });
    const QByteArray key = ApiRequest::newIdempotencyKey();
    QVERIFY(!key.isEmpty());
    QVERIFY(key != ApiRequest::newIdempotencyKey());

    const ApiResult first = await(ApiClient::instance().send(keyedOrder(server.apiBase(), key, 5000)));
    const ApiResult repeat = await(ApiClient::instance().send(keyedOrder(server.apiBase(), key, 5000)));
    const ApiResult other = await(ApiClient::instance().send(keyedOrder(server.apiBase(), "another", 5000)));
    QCOMPARE(json::whole(first.data().toObject().value("id")), 100);
    QCOMPARE(json::whole(repeat.data().toObject().value("id")), 100);
    QCOMPARE(json::whole(other.data().toObject().value("id")), 101);
    QCOMPARE(server.handled("POST", QStringLiteral("/orders")), 2);
    QCOMPARE(server.count("POST", QStringLiteral("/orders")), 3);
    QCOMPARE(server.requests().value(1).header("idempotency-key"), key);
}

// The answer number selects the server's behaviour in writeGoesOutOnce(). The reached column is
// how many requests the server must have seen, and -1 skips that check.
void TestApiClient::writeGoesOutOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reached");
    // The server ignores keys: a second request would do the work again.
    QTest::newRow("POST, answer dropped after the work") << QByteArray("POST") << 0 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("PUT, answer dropped after the work") << QByteArray("PUT") << 0 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("DELETE without a body, dropped") << QByteArray("DELETE") << 0 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("POST, answer after the deadline") << QByteArray("POST") << 1 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("POST, never answered") << QByteArray("POST") << 2 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    // Qt says nothing of a write without a body having gone out: it counts as gone.
    QTest::newRow("DELETE without a body, never answered") << QByteArray("DELETE") << 2 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("POST, connection refused") << QByteArray("POST") << 3 << int(ApiResult::Kind::NetworkError) << 0;
    QTest::newRow("POST, answered") << QByteArray("POST") << 4 << int(ApiResult::Kind::Answered) << 1;
    // The status came, the body did not: never read as the answer (a refusal, a new key).
    QTest::newRow("POST, body cut off after the work") << QByteArray("POST") << 5 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    QTest::newRow("POST, 201 cut off after the work") << QByteArray("POST") << 6 << int(ApiResult::Kind::OutcomeUnknown) << 1;
    // A read may be sent again without harm, so the number of requests is left open here.
    QTest::newRow("GET, dropped, stays a network error") << QByteArray("GET") << 0 << int(ApiResult::Kind::NetworkError) << -1;
    QTest::newRow("GET, past the deadline, stays a time-out") << QByteArray("GET") << 1 << int(ApiResult::Kind::TimedOut) << 1;
}

// Sends one request under a chosen failure and checks its kind and how often the server saw it.
// With key memory off, a silent resend would run the handler again and raise both counts.
void TestApiClient::writeGoesOutOnce()
{
    QFETCH(QByteArray, method);
    QFETCH(int, answer);
    QFETCH(int, kind);
    QFETCH(int, reached);
    server.setKeyMemory(false);
    int next = 7;
    server.on(method, QStringLiteral("/orders"), [&](const RecordedRequest &) {
        return FakeResponse::ok(QJsonObject{{"id", next++}});
    });
    // The failure is laid over the counting handler registered above, or replaces it. Numbers 3
    // and 4 have no branch: 4 uses the handler as it is, and 3 is pointed at a closed port further
    // down.
    if (answer == 0)
        server.dropAnswersAfterWork(method, QStringLiteral("/orders"), 5);
    else if (answer == 1)
        server.answerLateAfterWork(method, QStringLiteral("/orders"), 2000, 5);
    else if (answer == 2)
        server.on(method, QStringLiteral("/orders"), FakeResponse::hanging());
    else if (answer == 5)
        server.cutAnswersAfterWork(method, QStringLiteral("/orders"), 5);
    else if (answer == 6)
        server.on(method, QStringLiteral("/orders"), [&](const RecordedRequest &) {
            return FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", next++}}}}).cutOff();
        });

    // A warm kept-alive connection first: Qt resends over a reused one that closes unanswered.
    server.on("GET", QStringLiteral("/warm"), FakeResponse::ok(QJsonObject{}));
    QVERIFY(await(ApiClient::instance().get(server.apiBase(), QStringLiteral("/warm"), QString())).ok());

    QString base = server.apiBase();
    if (answer == 3) {
        // Listening and closing again gives a port that nothing listens on, so the connection is
        // refused. The write never left, which makes the result a network error rather than an
        // unknown outcome.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        base = QStringLiteral("http://127.0.0.1:%1/velko/public/api/v1").arg(closed.serverPort());
        closed.close();
    }
    ApiRequest req = keyedOrder(base, ApiRequest::newIdempotencyKey(), 5000);
    req.method = method;
    // These methods are sent without a body. For DELETE this matters, because the client then has
    // no sign that the request went out and must treat it as gone.
    if (method == "DELETE" || method == "GET")
        req.json.reset();
    // 600 ms is well below the 2000 used for the late answer, so the deadline passes after the
    // work is done but before its answer comes.
    req.timeoutMs = 600;
    const ApiResult r = await(ApiClient::instance().send(req));
    QCOMPARE(int(r.kind), kind);
    if (reached >= 0) {
        QCOMPARE(server.count(method, QStringLiteral("/orders")), reached);
        QCOMPARE(server.handled(method, QStringLiteral("/orders")), reached);
    }
    if (r.kind == ApiResult::Kind::OutcomeUnknown)
        QVERIFY(r.outcomeUnknown() && !r.answered() && !r.error.isEmpty());
    // A late answer arriving after the deadline changes nothing.
    if (answer == 1)
        QTRY_COMPARE(server.count(method, QStringLiteral("/orders")), reached);
}

// Compares two deadlines that look alike to the caller. If the connection was never made, the
// write cannot have happened and the result is NetworkError. If the request went out, it is
// OutcomeUnknown.
void TestApiClient::deadlineBeforeTheWriteLeft()
{
    // A port whose queue of connections is full: the kernel drops the connection attempt, so the
    // deadline fires before the request could be sent, and nothing was done.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    // Zero-initialised, so the port is 0 and the kernel picks a free one at bind(). getsockname()
    // then reads the chosen port back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    QVERIFY(::listen(fd, 0) == 0);
    socklen_t len = sizeof addr;
    QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
    const quint16 port = ntohs(addr.sin_port);
    QList<QTcpSocket *> fillers;
    // Nothing accepts on this socket, so the fillers occupy its queue. An attempt beyond the queue
    // never connects, which is why each wait ends after 200 ms and its result is not checked.
    for (int i = 0; i < 3; ++i) {
        auto *filler = new QTcpSocket(this);
        filler->connectToHost(QHostAddress::LocalHost, port);
        filler->waitForConnected(200);
        fillers.append(filler);
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/velko/public/api/v1").arg(port);
    ApiRequest req = keyedOrder(base, ApiRequest::newIdempotencyKey(), 5000);
    req.timeoutMs = 400;
    const ApiResult r = await(ApiClient::instance().send(req));
    // Freed before the comparisons, because a failing QCOMPARE returns from the function at once
    // and would leave the sockets open.
    qDeleteAll(fillers);
    ::close(fd);
    QCOMPARE(r.kind, ApiResult::Kind::NetworkError);
    // The text says that the time ran out before the request was sent, which tells this case from
    // a refused connection.
    QVERIFY(r.error.contains(QStringLiteral("sebelum permintaan terkirim")));

    // A server that takes the request but never answers: it went out, its outcome is unknown.
    server.setKeyMemory(false);
    server.on("POST", QStringLiteral("/orders"), FakeResponse::hanging());
    ApiRequest sent = keyedOrder(server.apiBase(), ApiRequest::newIdempotencyKey(), 5000);
    sent.timeoutMs = 400;
    QCOMPARE(await(ApiClient::instance().send(sent)).kind, ApiResult::Kind::OutcomeUnknown);
}

// A keyed write is not replayed at a redirect target, even on the same origin. The server sees one
// request to the first path and none to the second, and the result is a network error.
void TestApiClient::writeRedirectIsRefused()
{
    server.setKeyMemory(false);
    server.on("POST", QStringLiteral("/orders"), [&](const RecordedRequest &) {
        FakeResponse r = FakeResponse::empty(307);
        r.headers.append({"Location", (server.apiBase() + QStringLiteral("/orders2")).toUtf8()});
        return r;
    });
    server.on("POST", QStringLiteral("/orders2"), FakeResponse::ok(QJsonObject{}));
    const ApiResult r = await(ApiClient::instance().send(keyedOrder(server.apiBase(), "k", 5000)));
    QCOMPARE(r.kind, ApiResult::Kind::NetworkError);
    QCOMPARE(server.count("POST", QStringLiteral("/orders")), 1);
    QCOMPARE(server.count("POST", QStringLiteral("/orders2")), 0);
}

// Walks one WriteAttempt through its states without a server. keyFor() returns the held key only
// while the outcome is unknown and the body is the same; otherwise it makes a new key. settle()
// decides from the result whether the attempt stays unknown.
void TestApiClient::writeAttemptKeepsItsKeyOnlyWhileUnknown()
{
    const QJsonObject body{{"total", 5000}};
    const QJsonObject corrected{{"total", 6000}};
    const auto result = [](ApiResult::Kind kind) {
        ApiResult r;
        r.kind = kind;
        return r;
    };
    WriteAttempt attempt;
    const QByteArray first = attempt.keyFor(body);
    QVERIFY(!first.isEmpty());
    attempt.settle(result(ApiResult::Kind::OutcomeUnknown));
    QVERIFY(attempt.unknown());
    QCOMPARE(attempt.keyFor(body), first); // sent again by the user: same body, same key
    QCOMPARE(attempt.body(), QJsonValue(body));

    // A refusal is definite: the corrected write, and even the same body again, is a new write.
    attempt.settle(result(ApiResult::Kind::Answered));
    QVERIFY(!attempt.unknown());
    const QByteArray second = attempt.keyFor(body);
    QVERIFY(second != first);
    attempt.settle(result(ApiResult::Kind::NetworkError)); // never left: nothing to settle
    QVERIFY(!attempt.unknown());
    QVERIFY(attempt.keyFor(body) != second);

    // While unknown, another body is another write.
    attempt.settle(result(ApiResult::Kind::Cancelled));
    // A cancelled write may already have reached the server, so it stays open just like a lost
    // answer.
    QVERIFY(attempt.unknown());
    const QByteArray held = attempt.key();
    // Asking for a key for another body starts a new write, which also ends the unknown state, as
    // the next line checks.
    QVERIFY(attempt.keyFor(corrected) != held);
    QVERIFY(!attempt.unknown());
    attempt.settle(result(ApiResult::Kind::OutcomeUnknown));
    // forget() drops an open attempt completely: the unknown state goes and the key becomes empty.
    attempt.forget();
    QVERIFY(!attempt.unknown() && attempt.key().isEmpty());
}

// A 5xx (the application's error page, a proxy's 502 or 504), a 408 or a 429 says nothing of
// whether the write was done: it stays open with its key, like a lost answer.
void TestApiClient::answersThatLeaveAWriteOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("open");
    // For these two kinds the status decides, not whether the body was JSON: a 502 page leaves the
    // write open, while a 404 page settles it.
    const int answered = int(ApiResult::Kind::Answered), notJson = int(ApiResult::Kind::NotJson);
    QTest::newRow("500") << answered << 500 << true;
    QTest::newRow("502 page, not JSON") << notJson << 502 << true;
    QTest::newRow("503") << answered << 503 << true;
    QTest::newRow("504 page, not JSON") << notJson << 504 << true;
    QTest::newRow("408") << answered << 408 << true;
    QTest::newRow("429") << answered << 429 << true;
    QTest::newRow("no answer") << int(ApiResult::Kind::OutcomeUnknown) << 0 << true;
    QTest::newRow("201") << answered << 201 << false;
    QTest::newRow("422") << answered << 422 << false;
    QTest::newRow("401") << answered << 401 << false;
    QTest::newRow("404 page, not JSON") << notJson << 404 << false;
    QTest::newRow("never left") << int(ApiResult::Kind::NetworkError) << 0 << false;
}

// Builds the result by hand and checks that ApiResult and WriteAttempt agree on it. If they
// differed, a retry could go out under a new key while the first write might still have been done.
void TestApiClient::answersThatLeaveAWriteOpen()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(bool, open);
    ApiResult r;
    r.kind = ApiResult::Kind(kind);
    r.status = status;
    QCOMPARE(r.writeUnsettled(), open);
    WriteAttempt attempt;
    const QJsonObject body{{"total", 5000}};
    const QByteArray key = attempt.keyFor(body);
    attempt.settle(r);
    QCOMPARE(attempt.unknown(), open);
    // Compared with open so that it checks both ways: an open write must keep its key, and a
    // settled one must not reuse it.
    QCOMPARE(attempt.keyFor(body) == key, open); // pressed again: the same key only while open
}

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file rather than in a header. Without it the class's meta-object code would be missing.
VELKO_TEST_MAIN(TestApiClient)
#include "tst_apiclient.moc"
