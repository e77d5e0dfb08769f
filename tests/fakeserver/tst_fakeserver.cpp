// The fake business server driven by a plain QNetworkAccessManager, as the client sees it.
#include "FakeBusinessServer.h"
#include "TestWait.h"

#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

// Runs one in-process FakeBusinessServer and talks to it over real HTTP on a loopback address. A
// case registers routes on the server, sends requests through the shared QNetworkAccessManager,
// turns the finished reply into an Answer and compares that with what was routed and with what the
// server recorded. The server is started once, while routes, recorded requests and client
// connections are dropped before every case and every data row, so cases that need the demo
// accounts load them again. The metatype declaration lets a FakeResponse travel as a column of a
// data table.
Q_DECLARE_METATYPE(FakeResponse)

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// Plain copy of what the checks need from a reply. finish() hands the reply over for deletion, so
// nothing here points back into it.
struct Answer {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QVariant status; // invalid when no HTTP status arrived
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;
    // A body that is neither an object nor an array gives Undefined, which no JSON value in a
    // passing answer equals. That is why a scalar body such as true has to be compared as raw
    // bytes.
    QJsonValue json() const
    {
        const QJsonDocument d = QJsonDocument::fromJson(body);
        return d.isObject() ? QJsonValue(d.object()) : d.isArray() ? QJsonValue(d.array()) : QJsonValue(QJsonValue::Undefined);
    }
    // Anything but an object becomes an empty object, so chained lookups on a failed answer give
    // Undefined instead of crashing. The const result makes operator[] pick the read-only
    // overload; on a mutable temporary a missing key would be inserted first.
    const QJsonObject object() const { return json().toObject(); }
};

} // namespace

// QTest runs the private slots in the order they are declared and treats a slot ending in _data as
// the row source of its namesake. The helpers stay above that section so that they are not run as
// tests.
class tst_FakeServer : public QObject
{
    Q_OBJECT

    FakeBusinessServer server;
    QNetworkAccessManager nam;

    // Returns at once with the request still under way. The reply stays a child of nam until
    // finish() is given it, and a body passed along with GET is ignored.
    QNetworkReply *send(const QByteArray &method, const QString &url, const QByteArray &body = {},
                        const Headers &headers = {})
    {
        QNetworkRequest req{QUrl(url)};
        for (const auto &[name, value] : headers)
            req.setRawHeader(name, value);
        // Other verbs share one path that names the verb itself, so DELETE needs no branch of its
        // own.
        if (method == "GET")
            return nam.get(req);
        return nam.sendCustomRequest(req, method, body);
    }

    // Waits for the reply (a watchdog only: every answer here comes at once or after a short delay).
    static Answer finish(QNetworkReply *reply)
    {
        // A reply can be finished already, for instance after abort() or while another one was
        // being waited for. Its signal would then not come again and the spy would sit out the
        // whole time limit.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(testwait::ms(10000));
        }
        Answer a;
        // False means the time limit ran out. No failure is raised here because a static helper
        // returning a value cannot use the QTest macros, so the caller has to check.
        a.finished = reply->isFinished();
        a.error = reply->error();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        a.contentType = reply->rawHeader("Content-Type");
        a.headers = reply->rawHeaderPairs();
        // An aborted reply may be closed, and reading a closed device only prints a warning. The
        // body then stays empty.
        if (reply->isOpen())
            a.body = reply->readAll();
        // Deletion waits for the event loop, but the pointer must be treated as gone once this
        // function has returned.
        reply->deleteLater();
        return a;
    }

    // The path needs its leading slash, since the API base ends in "v1" without one. It goes into
    // the URL as written, so queries and percent escapes must already be encoded.
    Answer call(const QByteArray &method, const QString &apiPath, const QByteArray &body = {},
                const Headers &headers = {})
    {
        return finish(send(method, server.apiBase() + apiPath, body, headers));
    }

    // Works only after loadDemoData(), because the /login route belongs to the demo data and is
    // answered with 404 without it.
    Answer login(const QString &email, const QString &password)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"email", email}, {"password", password}}).toJson();
        return call("POST", "/login", body, {{"Content-Type", "application/json"}});
    }

private slots:
    void initTestCase()
    {
        // This start serves the whole run: reset() between cases drops the routes but leaves the
        // server listening.
        QVERIFY(server.start());
        QVERIFY(server.port() != 0);
        // A loopback address of its own, with the site on its port 8080.
        const QString address = server.host().section(u':', 0, 0);
        QVERIFY2(QHostAddress(address).isLoopback() && QHostAddress(address) != QHostAddress(QHostAddress::LocalHost),
                 qPrintable(address));
        QCOMPARE(server.host(), QStringLiteral("%1:%2").arg(address).arg(server.port()));
        QCOMPARE(server.apiBase(), QStringLiteral("http://%1:%2/velko/public/api/v1").arg(address).arg(server.port()));
        QCOMPARE(server.staticBase(), QStringLiteral("http://%1:%2/velko/public").arg(address).arg(server.port()));
        QVERIFY(server.hasSite());
        QCOMPARE(server.siteHost(), address + QStringLiteral(":8080"));
    }

    // The site root answers on port 8080 of the server's address, the API and static files do not.
    void siteAnswersOnItsOwnPort()
    {
        // Site routes are matched from the root of the host, without the /velko/public part that
        // the API and static bases carry.
        server.onSite(QStringLiteral("/uploads/a.png"), [](const RecordedRequest &) {
            return FakeResponse::bytes(200, "png", "image/png");
        });
        const Answer site = finish(send("GET", QStringLiteral("http://%1/uploads/a.png").arg(server.siteHost())));
        QCOMPARE(site.status.toInt(), 200);
        QCOMPARE(site.body, QByteArray("png"));
        const Answer missing = finish(send("GET", QStringLiteral("http://%1/uploads/b.png").arg(server.siteHost())));
        QCOMPARE(missing.status.toInt(), 404);
        // A second server takes an address of its own, its site port too.
        FakeBusinessServer other;
        // Started while the first server still holds its port 8080, so this fails if both pick the
        // same address.
        QVERIFY(other.start());
        QVERIFY(other.hasSite());
        QVERIFY(other.siteHost() != server.siteHost());
    }

    void init()
    {
        // Runs before each data row too, which is why cases can expect exact request counts such
        // as 1 without subtracting earlier traffic.
        server.reset();
        nam.clearConnectionCache(); // no kept-alive connection crosses from one case to the next
    }

    void answersAsRouted_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body"); // compared as JSON when the answer is JSON

        QTest::newRow("json") << FakeResponse::json(201, QJsonObject{{"id", 7}}) << 201
                              << QByteArray("application/json") << QByteArray(R"({"id":7})");
        // A top-level scalar is sent as bare text, so this row is compared byte for byte.
        QTest::newRow("json scalar") << FakeResponse::json(200, QJsonValue(true)) << 200
                                     << QByteArray("application/json") << QByteArray("true");
        QTest::newRow("ok") << FakeResponse::ok(QJsonObject{{"x", 1}}) << 200 << QByteArray("application/json")
                            << QByteArray(R"({"status":true,"message":"OK","data":{"x":1}})");
        // A null value still writes the data key. A failure envelope, in the row below, has no
        // data key at all.
        QTest::newRow("ok null data") << FakeResponse::ok(QJsonValue(), "Tidak ada") << 200
                                      << QByteArray("application/json")
                                      << QByteArray(R"({"status":true,"message":"Tidak ada","data":null})");
        QTest::newRow("fail") << FakeResponse::fail(422, "Stok habis") << 422 << QByteArray("application/json")
                              << QByteArray(R"({"status":false,"message":"Stok habis"})");
        QTest::newRow("html") << FakeResponse::html(500) << 500 << QByteArray("text/html; charset=UTF-8")
                              << QByteArray("<html><body>Error</body></html>");
        // No Content-Type header is sent here. rawHeader() gives an empty array for a missing
        // header, which equals the expected empty one.
        QTest::newRow("empty") << FakeResponse::empty(502) << 502 << QByteArray() << QByteArray();
        // The length is spelled out because the ninth byte is zero. Without it the array would end
        // after 8 of the 10 bytes and the row would no longer show that binary bodies pass
        // unchanged.
        QTest::newRow("bytes") << FakeResponse::bytes(200, QByteArray("\x89PNG\r\n\x1a\n\0\1", 10), "image/png")
                               << 200 << QByteArray("image/png") << QByteArray("\x89PNG\r\n\x1a\n\0\1", 10);
    }

    void answersAsRouted()
    {
        QFETCH(FakeResponse, response);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        server.on("GET", "/thing", response);
        const Answer a = call("GET", "/thing");
        QVERIFY(a.finished);
        QCOMPARE(a.status.toInt(), status);
        QCOMPARE(a.contentType, contentType);
        // Objects are compared parsed, since key order and spacing may differ: the expected text
        // has status before message, while QJsonObject keeps its keys sorted.
        if (contentType == "application/json" && QJsonDocument::fromJson(body).isObject())
            QCOMPARE(a.json(), QJsonValue(QJsonDocument::fromJson(body).object()));
        else
            QCOMPARE(a.body, body);
    }

    void writesExtraHeaders()
    {
        FakeResponse plain = FakeResponse::bytes(200, "halo", "application/json");
        // The lower-case name is deliberate here: it must replace the type given to bytes() even
        // though the spelling differs from Content-Type.
        plain.headers = {{"content-type", "text/plain"}, {"X-Trace", "7"}};
        server.on("GET", "/plain", plain);
        const Answer a = call("GET", "/plain");
        QCOMPARE(a.body, QByteArray("halo"));
        QCOMPARE(a.contentType, QByteArray("text/plain"));
        const auto contentTypes = std::count_if(a.headers.cbegin(), a.headers.cend(), [](const auto &h) {
            return h.first.compare("content-type", Qt::CaseInsensitive) == 0;
        });
        // Together with the value check above, one match shows that the given type took the place
        // of the default and was not sent beside it.
        QCOMPARE(contentTypes, 1);

        // A redirect: the client follows the Location header to a second route.
        FakeResponse moved = FakeResponse::empty(302);
        // The target is a full URL built from the API base, because the port is known only at run
        // time.
        moved.headers = {{"Location", (server.apiBase() + "/new").toUtf8()}};
        server.on("GET", "/old", moved);
        server.on("GET", "/new", FakeResponse::ok("moved here"));
        QCOMPARE(call("GET", "/old").object()["data"].toString(), QStringLiteral("moved here"));
        // Under load Qt now and then sends the redirected request once more on a fresh
        // connection; the redirect itself must be followed exactly once.
        QVERIFY(server.count("GET", "/old") >= 1 && server.count("GET", "/old") <= 2);
        QCOMPARE(server.count("GET", "/new"), 1);
    }

    void recordsRequest()
    {
        server.on("POST", "/orders", FakeResponse::ok(QJsonValue()));
        const QByteArray body = R"({"items":[{"product_id":1,"qty":2}],"note":"tanpa gula"})";
        // Each parameter covers one decoding rule: %20 becomes a space, %2B becomes a plus, a bare
        // plus becomes a space, and a name without an equals sign gets an empty value.
        const Answer a = finish(send("POST",
                                     server.apiBase() + "/orders?branch_id=3&q=kopi%20susu&plus=a%2Bb&space=a+b&flag",
                                     body,
                                     {{"Content-Type", "application/json"},
                                      {"Authorization", "Bearer 5|abc"},
                                      {"X-Branch-Id", "3"}}));
        QCOMPARE(a.status.toInt(), 200);

        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest r = server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/orders"));
        QCOMPARE(r.fullPath, QStringLiteral("/velko/public/api/v1/orders"));
        // The query is kept as a list of pairs in the order sent, so the comparison covers order
        // as well as content.
        const QList<std::pair<QString, QString>> query{
            {"branch_id", "3"}, {"q", "kopi susu"}, {"plus", "a+b"}, {"space", "a b"}, {"flag", ""}};
        QCOMPARE(r.query, query);
        QCOMPARE(r.queryValue("q"), QStringLiteral("kopi susu"));
        // Null means the parameter was absent. The flag parameter was sent without a value and is
        // recorded as an empty string in the list above.
        QVERIFY(r.queryValue("missing").isNull());
        QCOMPARE(r.header("authorization"), QByteArray("Bearer 5|abc"));
        QCOMPARE(r.header("X-BRANCH-ID"), QByteArray("3"));
        // header() ignores case, but the map underneath is keyed by lower-case names, so direct
        // lookups have to use those.
        QCOMPARE(r.headers.value("x-branch-id"), QByteArray("3"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        QCOMPARE(r.body, body);
        QCOMPARE(r.json, QJsonValue(QJsonDocument::fromJson(body).object()));
        QCOMPARE(server.count("POST", "/orders"), 1);
        QCOMPARE(server.count("GET", "/orders"), 0);
    }

    void recordsBodyThatIsNotJson()
    {
        server.on("POST", "/users/update-avatar", FakeResponse::ok(QJsonValue()));
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1\r\n--b--\r\n";
        call("POST", "/users/update-avatar", body, {{"Content-Type", "multipart/form-data; boundary=b"}});
        // value(0) gives a default-built request when nothing was recorded, so the case fails on
        // the body comparison instead of reading past the end of the list.
        const RecordedRequest r = server.requests("POST", "/users/update-avatar").value(0);
        QCOMPARE(r.body, body);
        // Undefined tells a body that does not parse as JSON apart from one that holds a JSON
        // null.
        QVERIFY(r.json.isUndefined());
    }

    void handlerSeesRequest()
    {
        // The handler gets the same record the tests inspect, with body and query already parsed.
        // Query values are text, so the branch comes back as "9" and not as the number 9.
        server.on("POST", "/echo", [](const RecordedRequest &r) {
            return FakeResponse::ok(QJsonObject{{"name", r.json["name"]}, {"branch", r.queryValue("branch_id")}});
        });
        const Answer a = call("POST", "/echo?branch_id=9", R"({"name":"Ani"})", {{"Content-Type", "application/json"}});
        QCOMPARE(a.object()["data"].toObject(), (QJsonObject{{"name", "Ani"}, {"branch", "9"}}));
    }

    void matchesRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url"); // below the API base unless it starts with "http"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("recordedPath");

        QTest::newRow("exact") << QByteArray("GET") << "/orders" << 200 << "orders" << "/orders";
        QTest::newRow("route given without slash")
            << QByteArray("GET") << "/attendance/today" << 200 << "today" << "/attendance/today";
        QTest::newRow("exact wins over prefix")
            << QByteArray("GET") << "/pos/table-order/12/add-items" << 200 << "exact" << "/pos/table-order/12/add-items";
        QTest::newRow("longest prefix") << QByteArray("GET") << "/pos/table-order/12/items" << 200 << "long"
                                        << "/pos/table-order/12/items";
        QTest::newRow("short prefix") << QByteArray("GET") << "/pos/table-order/5" << 200 << "short"
                                      << "/pos/table-order/5";
        QTest::newRow("prefix per method") << QByteArray("POST") << "/pos/table-order/12/add-items" << 200
                                           << "post" << "/pos/table-order/12/add-items";
        QTest::newRow("prefix needs its slash") << QByteArray("GET") << "/pos/table-order" << 404 << ""
                                                << "/pos/table-order";
        QTest::newRow("exact is not a prefix") << QByteArray("GET") << "/orders/5" << 404 << "" << "/orders/5";
        QTest::newRow("other method") << QByteArray("DELETE") << "/orders" << 404 << "" << "/orders";
        QTest::newRow("unrouted") << QByteArray("GET") << "/nothing/here" << 404 << "" << "/nothing/here";
        // Slashes are not merged: the path stays "//orders", both for matching and in the record,
        // and so misses the /orders route.
        QTest::newRow("double slash") << QByteArray("GET") << "//orders" << 404 << "" << "//orders";
        // An API route named /orders exists, yet the same path straight below the host does not
        // reach it. The record then holds the path as seen from the root.
        QTest::newRow("outside the API base") << QByteArray("GET") << "http:/orders" << 404 << "" << "/orders";
    }

    void matchesRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(QString, recordedPath);

        // For GET /pos/table-order/12/add-items three of these routes fit, and the exact one wins.
        // Replacing add-items with items leaves two prefixes, of which the longer answers. With
        // /pos/table-order/5 only the short prefix is left.
        server.on("GET", "/orders", FakeResponse::ok("orders"));
        server.on("GET", "/pos/table-order/*", FakeResponse::ok("short"));
        server.on("GET", "/pos/table-order/12/*", FakeResponse::ok("long"));
        server.on("GET", "/pos/table-order/12/add-items", FakeResponse::ok("exact"));
        server.on("POST", "/pos/table-order/*", FakeResponse::ok("post"));
        server.on("GET", "attendance/today", FakeResponse::ok("today"));

        // Cutting the five characters of "http:" turns "http:/orders" into "/orders", which is
        // then placed directly after the host and port.
        const QString full = url.startsWith("http:") ? "http://" + server.host() + url.mid(5) : server.apiBase() + url;
        const Answer a = finish(send(method, full));
        QCOMPARE(a.status.toInt(), status);
        if (status == 200)
            QCOMPARE(a.object()["data"].toString(), answer);
        else
            QCOMPARE(a.object(), (QJsonObject{{"status", false}, {"message", "Not found"}}));

        // Requests answered with 404 are recorded as well, so this holds for every row.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, method);
        QCOMPARE(server.requests().first().path, recordedPath);
    }

    void keepsEncodedSlashInPath()
    {
        // Routes are written in the recorded form of the path: escapes such as %20 are decoded,
        // but %2F stays, because decoding it would split one segment into two.
        server.on("GET", "/pos/receipt/A%2F12 x", FakeResponse::ok("one segment"));
        const Answer a = call("GET", "/pos/receipt/A%2F12%20x");
        QCOMPARE(a.object()["data"].toString(), QStringLiteral("one segment"));
        // With a real slash the receipt number becomes two segments, which must not match the
        // route above.
        QCOMPARE(call("GET", "/pos/receipt/A/12%20x").status.toInt(), 404);
        const RecordedRequest r = server.requests().value(0);
        QCOMPARE(r.path, QStringLiteral("/pos/receipt/A%2F12 x"));
        // fullPath keeps the escapes as they were sent, unlike path, where %20 has become a space.
        QCOMPARE(r.fullPath, QStringLiteral("/velko/public/api/v1/pos/receipt/A%2F12%20x"));
        // count() accepts a path without its leading slash, as on() does.
        QCOMPARE(server.count("GET", "pos/receipt/A%2F12 x"), 1);
    }

    void laterRouteReplacesEarlier()
    {
        server.on("GET", "/orders", FakeResponse::ok("first"));
        // A handler replaces a fixed answer here, and a fixed answer replaces the handler further
        // down, so both kinds of route share one slot per method and path.
        server.on("GET", "/orders", [](const RecordedRequest &) { return FakeResponse::ok("second"); });
        QCOMPARE(call("GET", "/orders").object()["data"].toString(), QStringLiteral("second"));
        server.on("GET", "/orders", FakeResponse::fail(500, "third"));
        QCOMPARE(call("GET", "/orders").status.toInt(), 500);
    }

    void delayedAnswerComesAfterLaterOne()
    {
        server.on("GET", "/slow", FakeResponse::ok("slow").delayed(300));
        server.on("GET", "/fast", FakeResponse::ok("fast"));
        QStringList order;
        QNetworkReply *slow = send("GET", server.apiBase() + "/slow");
        connect(slow, &QNetworkReply::finished, this, [&order] { order << "slow"; });
        // The request is counted on arrival, before its delayed answer goes out. Waiting for that
        // fixes the arrival order; otherwise the fast request might reach the server first and the
        // case would prove nothing.
        QTRY_COMPARE(server.count("GET", "/slow"), 1);
        QNetworkReply *fast = send("GET", server.apiBase() + "/fast");
        connect(fast, &QNetworkReply::finished, this, [&order] { order << "fast"; });

        const Answer f = finish(fast);
        const Answer s = finish(slow);
        // Filled by the finished signals, so it shows when the replies really ended and does not
        // depend on the order of the two finish() calls.
        QCOMPARE(order, (QStringList{"fast", "slow"}));
        QCOMPARE(f.object()["data"].toString(), QStringLiteral("fast"));
        QCOMPARE(s.status.toInt(), 200);
        QCOMPARE(s.object()["data"].toString(), QStringLiteral("slow"));
        QCOMPARE(server.count("GET", "/slow"), 1);
    }

    void droppedConnection_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<FakeResponse>("response");
        QTest::newRow("GET") << QByteArray("GET") << FakeResponse::dropped();
        QTest::newRow("POST") << QByteArray("POST") << FakeResponse::dropped();
        // With a delay the request is held for 50 ms before the connection closes, which must look
        // the same to the client.
        QTest::newRow("POST after a delay") << QByteArray("POST") << FakeResponse::dropped().delayed(50);
    }

    void droppedConnection()
    {
        QFETCH(QByteArray, method);
        QFETCH(FakeResponse, response);

        server.on(method, "/gone", response);
        // Has to exist before the request goes out, or the first signal would be missed.
        QSignalSpy served(&server, &FakeBusinessServer::requestServed);
        const Answer a = call(method, "/gone", method == "POST" ? QByteArray("{}") : QByteArray());
        QVERIFY(a.finished);
        QVERIFY(a.error != QNetworkReply::NoError);
        // No status line arrived at all, which separates a dropped connection from an error answer
        // such as an empty 502.
        QVERIFY(!a.status.isValid());
        QVERIFY(a.body.isEmpty());
        // Qt's HTTP client resends a request once or twice when the connection closes unanswered.
        QVERIFY(server.count(method, "/gone") >= 1);
        QVERIFY(!served.isEmpty());
        // The third signal argument is the status, and a drop reports 0 there because nothing was
        // sent.
        QCOMPARE(served.first().at(2).toInt(), 0);

        // The server keeps serving after a drop.
        server.on("GET", "/ping", FakeResponse::ok("pong"));
        QCOMPARE(call("GET", "/ping").status.toInt(), 200);
    }

    void hangingRequestAbortedByClient()
    {
        server.on("GET", "/hang", FakeResponse::hanging());
        server.on("GET", "/ping", FakeResponse::ok("pong"));

        QNetworkReply *hang = send("GET", server.apiBase() + "/hang");
        // Makes sure the request has reached the server before the next one goes out and before
        // the abort. An earlier abort might cancel it on the client side only.
        QTRY_COMPARE(server.count("GET", "/hang"), 1);
        // Another request is served meanwhile, and the hanging one is still open after it.
        QCOMPARE(call("GET", "/ping").status.toInt(), 200);
        QVERIFY(!hang->isFinished());

        hang->abort();
        const Answer a = finish(hang);
        // abort() has already finished the reply, so finish() does not wait and just collects the
        // result.
        QCOMPARE(a.error, QNetworkReply::OperationCanceledError);
        QVERIFY(!a.status.isValid());
        // The client closing a connection that was still waiting must leave the server able to
        // answer.
        QCOMPARE(call("GET", "/ping").status.toInt(), 200);
    }

    void servesStaticFiles()
    {
        server.loadDemoData();
        const Answer logo = finish(send("GET", server.staticBase() + "/uploads/logo.png"));
        QCOMPARE(logo.status.toInt(), 200);
        QCOMPARE(logo.contentType, QByteArray("image/png"));
        const QImage img = QImage::fromData(logo.body, "PNG");
        QVERIFY(!img.isNull());
        // The middle is worked out from the decoded size, so the check holds for any image size.
        // Color comparison includes alpha, so this pixel must be opaque, while the corner below
        // must be fully transparent.
        QCOMPARE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0xFF, 0x6D, 0x00));
        QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
        // Static requests are recorded with a "static:" prefix, which keeps them apart from an API
        // path of the same name.
        QCOMPARE(server.count("GET", "static:/uploads/logo.png"), 1);

        // The owner's avatar path resolves below the static base.
        const QString avatar = FakeBusinessServer::demoData()["users"][0]["user"]["avatar"].toString();
        // The stored avatar path has no leading slash, so one is put between it and the static
        // base.
        QCOMPARE(finish(send("GET", server.staticBase() + "/" + avatar)).status.toInt(), 200);

        server.onStatic("/uploads/products/1.jpg", FakeResponse::bytes(200, "JPEGDATA", "image/jpeg"));
        QCOMPARE(finish(send("GET", server.staticBase() + "/uploads/products/1.jpg")).body, QByteArray("JPEGDATA"));

        const Answer missing = finish(send("GET", server.staticBase() + "/uploads/none.png"));
        QCOMPARE(missing.status.toInt(), 404);
        QCOMPARE(server.count("GET", "static:/uploads/none.png"), 1);
        // A static path is not an API route and the other way round.
        QCOMPARE(finish(send("GET", server.staticBase() + "/api/v2/login")).status.toInt(), 404);
    }

    void demoLogin_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        const auto accounts = FakeBusinessServer::demoAccounts();
        QCOMPARE(accounts.size(), 3);
        // The role names the row, so a failure report shows which account broke.
        for (const auto &acc : accounts)
            QTest::newRow(qPrintable(acc.role)) << acc.email << acc.password << acc.role;
    }

    void demoLogin()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, role);
        server.loadDemoData();

        const Answer a = login(email, password);
        QCOMPARE(a.status.toInt(), 200);
        const QJsonObject env = a.object();
        QCOMPARE(env["status"], QJsonValue(true));
        QCOMPARE(env["message"].toString(), QStringLiteral("Login berhasil"));
        const QJsonObject data = env["data"].toObject();
        const QString token = data["token"].toString();
        QVERIFY(!token.isEmpty());
        const QJsonObject user = data["user"].toObject();
        QCOMPARE(user["email"].toString(), email);
        const QJsonArray assignments = data["assignments"].toArray();
        QCOMPARE(assignments.size(), 1);

        const QJsonObject first = assignments.first().toObject();
        // One business for every role.
        QCOMPARE(user["business"]["name"].toString(), QStringLiteral("Kopi Nuv"));
        QCOMPARE(user["business"]["logo"].toString(), QStringLiteral("uploads/logo.png"));
        if (role == "owner") {
            QCOMPARE(first["role"].toString(), QStringLiteral("owner"));
        } else {
            // Staff accounts are tied to branch 1 in both the assignment and the user object. For
            // the owner only the role is checked.
            QCOMPARE(first["branch_id"].toInt(), 1);
            QCOMPARE(user["branch_id"].toInt(), 1);
            const QVariantList perms = first["permissions"].toArray().toVariantList();
            // An equality rather than a plain check: the cashier must have the permission and the
            // other staff role must lack it.
            QCOMPARE(perms.contains("pos.sell"), role == "cashier");
            QVERIFY(perms.contains("attendance.clock"));
        }

        const Answer profile = call("GET", "/users/get-profile", {},
                                    {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}});
        QCOMPARE(profile.status.toInt(), 200);
        QCOMPARE(profile.object()["status"], QJsonValue(true));
        // The profile must be the very user object the login returned, so a client can replace one
        // with the other.
        QCOMPARE(profile.object()["data"]["user"].toObject(), user);

        // Every login issues its own token; the earlier one stays valid.
        const QString second = login(email, password).object()["data"]["token"].toString();
        QVERIFY(!second.isEmpty());
        QVERIFY(second != token);
        QCOMPARE(call("GET", "/users/get-profile", {}, {{"Authorization", "Bearer " + second.toUtf8()}}).status.toInt(), 200);

        // The password never comes back.
        QVERIFY(!a.body.contains(password.toUtf8()));
    }

    void demoLoginRejected_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("Email atau kata sandi salah");
        const auto body = [](const char *e, const char *p) {
            return QJsonDocument(QJsonObject{{"email", e}, {"password", p}}).toJson();
        };
        // The password is real but belongs to the owner account, so a check that accepts any known
        // password would fail here.
        QTest::newRow("wrong password") << body("kasir@velko.test", "owner123") << 401 << wrong;
        QTest::newRow("password case") << body("kasir@velko.test", "KASIR123") << 401 << wrong;
        QTest::newRow("unknown email") << body("nobody@velko.test", "kasir123") << 401 << wrong;
        // An empty string still counts as text, so it is answered as wrong credentials with 401.
        // Only a body without textual email and password gets 422, as in the last two rows.
        QTest::newRow("empty password") << body("kasir@velko.test", "") << 401 << wrong;
        QTest::newRow("untrimmed email") << body(" kasir@velko.test ", "kasir123") << 401 << wrong;
        QTest::newRow("not JSON") << QByteArray("email=kasir@velko.test&password=kasir123") << 422
                                  << "Email dan kata sandi wajib diisi";
        QTest::newRow("password not text") << QByteArray(R"({"email":"kasir@velko.test","password":123})") << 422
                                           << "Email dan kata sandi wajib diisi";
    }

    void demoLoginRejected()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        server.loadDemoData();
        const Answer a = call("POST", "/login", body, {{"Content-Type", "application/json"}});
        QCOMPARE(a.status.toInt(), status);
        QCOMPARE(a.object(), (QJsonObject{{"status", false}, {"message", message}}));
    }

    void demoNeedsToken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization"); // "TOKEN" is replaced by a valid token
        QTest::addColumn<int>("status");

        // Four paths with five header forms each give 20 rows. The path is part of the row name
        // because QTest needs the names to tell them apart.
        for (const char *path : {"/users/get-profile", "/products", "/shifts/active", "/orders/summary"}) {
            QTest::addRow("%s valid", path) << QString(path) << QByteArray("Bearer TOKEN") << 200;
            QTest::addRow("%s none", path) << QString(path) << QByteArray() << 401;
            QTest::addRow("%s unknown", path) << QString(path) << QByteArray("Bearer 1|nope") << 401;
            QTest::addRow("%s without scheme", path) << QString(path) << QByteArray("TOKEN") << 401;
            // Two spaces follow the scheme, so what remains after "Bearer " starts with a space
            // and does not equal the token.
            QTest::addRow("%s token with space", path) << QString(path) << QByteArray("Bearer  TOKEN") << 401;
        }
    }

    void demoNeedsToken()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        server.loadDemoData();
        const QByteArray token = login("kasir@velko.test", "kasir123").object()["data"]["token"].toString().toUtf8();
        QVERIFY(!token.isEmpty());

        Headers headers{{"Content-Type", "application/json"}};
        // The rows with no authorization leave the header out entirely instead of sending an empty
        // one. replace() changes only the fetched local copy.
        if (!authorization.isEmpty())
            headers.append({"Authorization", authorization.replace("TOKEN", token)});
        const Answer a = call("GET", path, {}, headers);
        QCOMPARE(a.status.toInt(), status);
        // The status field in the body has to agree with the HTTP code: true with 200 and false
        // with 401.
        QCOMPARE(a.object()["status"], QJsonValue(status == 200));
        if (status != 200)
            QVERIFY(!a.object()["message"].toString().isEmpty());
    }

    void demoCatalogAndShift()
    {
        server.loadDemoData();
        const QByteArray token = login("kasir@velko.test", "kasir123").object()["data"]["token"].toString().toUtf8();
        const Headers auth{{"Authorization", "Bearer " + token}};

        const QJsonArray products = call("GET", "/products?branch_id=1", {}, auth).object()["data"]["products"].toArray();
        QVERIFY(products.size() >= 4);
        for (const QJsonValue &p : products) {
            QVERIFY(p["id"].toInt() > 0);
            QVERIFY(!p["name"].toString().isEmpty());
            QVERIFY(p["price"].toDouble() > 0);
            // Both lists must be present even for a product that has no variants or addons, so
            // that a client can loop over them without a check.
            QVERIFY(p["variants"].isArray());
            QVERIFY(p["addons"].isArray());
        }
        // The demo cashier starts with no open shift.
        const QJsonObject shift = call("GET", "/shifts/active", {}, auth).object()["data"].toObject();
        QCOMPARE(shift["has_active_shift"], QJsonValue(false));
    }

    void demoShiftRoad()
    {
        server.loadDemoData();
        const QByteArray token = login("kasir@velko.test", "kasir123").object()["data"]["token"].toString().toUtf8();
        const Headers auth{{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}, {"X-Branch-Id", "1"}};
        const auto body = [](const QJsonObject &o) { return QJsonDocument(o).toJson(); };
        const QJsonObject open{{"open_cash", 200000.0}, {"resto_mode", 0}, {"branch_id", 1}, {"branchId", 1}};

        // The supervised branch asks for approval, then takes a demo PIN once.
        Answer a = call("POST", "/shifts/open?branch_id=1", body(open), auth);
        QCOMPARE(a.status.toInt(), 200);
        // This answer is a 200 but opens nothing. The same request with a PIN then creates the
        // shift and gets 201.
        QCOMPARE(a.object()["data"]["requires_approval"], QJsonValue(true));
        QJsonObject withPin = open;
        withPin.insert("supervisor_pin", FakeBusinessServer::demoPins().first());
        a = call("POST", "/shifts/open?branch_id=1", body(withPin), auth);
        QCOMPARE(a.status.toInt(), 201);
        const qint64 id = a.object()["data"]["id"].toInteger();
        QVERIFY(id > 0);
        // One open shift at a time; a used PIN is refused.
        QCOMPARE(call("POST", "/shifts/open?branch_id=1", body(withPin), auth).status.toInt(), 409);

        const QJsonObject active = call("GET", "/shifts/active", {}, auth).object()["data"].toObject();
        QCOMPARE(active["has_active_shift"], QJsonValue(true));
        QCOMPARE(active["shift"]["id"].toInteger(), id);

        // A cash sale counts in the shift; the detail works out the expected cash.
        RecordedRequest sale;
        // The sale is passed to the server directly, not over HTTP, so the request is filled by
        // hand. The token is all it carries to link the order to the cashier's shift, and the key
        // must be lower-case like recorded headers.
        sale.headers.insert("authorization", "Bearer " + token);
        server.demoShiftTookOrder(sale, QJsonObject{{"id", 9}, {"grand_total", "30000"},
                                                    {"payment", QJsonObject{{"method", "cash"}}}});
        const QString path = "/shifts/" + QString::number(id);
        QJsonObject detail = call("GET", path, {}, auth).object()["data"].toObject();
        QCOMPARE(detail["status"].toString(), QStringLiteral("open"));
        QCOMPARE(detail["total_revenue"].toDouble(), 30000.0);
        // Opening cash plus cash sales: 200000 + 30000 = 230000. The total arrives as the text
        // "30000" and still has to be added as a number.
        QCOMPARE(detail["expected_cash"].toDouble(), 230000.0);
        QCOMPARE(detail["orders"].toArray().size(), 1);

        a = call("POST", path + "/close", body(QJsonObject{{"close_cash", 225000.0}}), auth);
        QCOMPARE(a.status.toInt(), 200);
        detail = call("GET", path, {}, auth).object()["data"].toObject();
        QCOMPARE(detail["status"].toString(), QStringLiteral("closed"));
        // Counted minus expected cash: 225000 - 230000 = -5000, so a shortage is negative.
        QCOMPARE(detail["difference"].toDouble(), -5000.0);
        QCOMPARE(call("GET", "/shifts/active", {}, auth).object()["data"]["has_active_shift"], QJsonValue(false));
        // A closed shift cannot be closed again, which keeps the first count from being
        // overwritten.
        QCOMPARE(call("POST", path + "/close", body(QJsonObject{{"close_cash", 1.0}}), auth).status.toInt(), 422);

        // The next opening needs a fresh PIN.
        a = call("POST", "/shifts/open?branch_id=1", body(withPin), auth);
        // No shift is open any more, so this refusal can come only from the PIN that was used for
        // the first opening.
        QCOMPARE(a.status.toInt(), 422);
    }

    void resetForgetsRoutesAndRequests()
    {
        server.loadDemoData();
        // Added after the demo data, so this answer is the one in force for the path whatever was
        // loaded before.
        server.on("GET", "/orders", FakeResponse::ok("x"));
        QCOMPARE(call("GET", "/orders").status.toInt(), 200);
        QCOMPARE(server.requests().size(), 1);

        server.clearRequests();
        QVERIFY(server.requests().isEmpty());
        // clearRequests() empties the record but keeps the routes, while reset() below drops both.
        QCOMPARE(call("GET", "/orders").status.toInt(), 200);

        server.reset();
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(call("GET", "/orders").status.toInt(), 404);
        QCOMPARE(login("owner@velko.test", "owner123").status.toInt(), 404);
        QCOMPARE(finish(send("GET", server.staticBase() + "/uploads/logo.png")).status.toInt(), 404);
        // The three requests since the reset, two below the API base and one static, are all
        // recorded although none of them found a route.
        QCOMPARE(server.requests().size(), 3);
    }
};

// Creates a QCoreApplication only: networking needs its event loop, and decoding a QImage needs no
// display. The moc file is included after the class because Q_OBJECT is used in a source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_FakeServer)
#include "tst_fakeserver.moc"
