// Pictures shown by QML come through the API client: "image://api/..." sources loaded on the
// engine's image reader, with the token only for the API's own origin, a deadline, and a cache
// that only keeps pictures; tiles sharing a picture address wait on one request.
#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>
#include <memory>

// Both servers and the engine live for the whole run, while init() and cleanup() give every data
// row its own store, default timings and reset servers. Most cases go through an Image item, as
// QML does; where the error text or the lifetime of a caller matters, ApiImageProvider::load() is
// called directly.
class TestApiImageProvider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sourceRoundTrips_data();
    void sourceRoundTrips();
    void tokenOnlyToTheApiOrigin_data();
    void tokenOnlyToTheApiOrigin();
    void onlyPicturesAreCached_data();
    void onlyPicturesAreCached();
    void slowServerMissesTheDeadline();
    void tilesSharingAnAddressAskOnce_data();
    void tilesSharingAnAddressAskOnce();
    void aCallerLeavingKeepsTheRequestForTheOthers();

private:
    // An Image item showing `source` (at `size` when given), made on an engine with the provider
    // installed.
    std::unique_ptr<QQuickItem> image(const QString &source, QSize size = {});

    FakeBusinessServer server;
    FakeBusinessServer other;
    QQmlEngine engine;
    std::unique_ptr<TestStore> store;
};

void TestApiImageProvider::initTestCase()
{
    QVERIFY(server.start());
    // A second loopback address makes this server a different host from the one init() sets as the
    // API base, so its pictures count as foreign to the API.
    QVERIFY(other.start(QHostAddress(QStringLiteral("127.0.0.2"))));
    ApiImageProvider::install(engine);
    // The token is constant, so the request header can be compared with the exact text "Bearer
    // tok".
    ApiImageProvider::setTokenSource([] { return QStringLiteral("tok"); });
}

void TestApiImageProvider::init()
{
    server.reset();
    other.reset();
    // timing() hands out one shared object. Without this assignment the shortened image deadlines
    // of one case would carry over into the next.
    timing() = Timing{};
    store = std::make_unique<TestStore>();
    setCurrentApiBaseUrl(server.apiBase());
}

void TestApiImageProvider::cleanup()
{
    store.reset();
    engine.clearComponentCache();
    engine.trimComponentCache();
}

// Gives the caller ownership of a new Image, or null when it can't be created, which the callers
// check. "cache: false" keeps Qt's own pixmap cache out, so a second Image with the same source
// has to ask the provider again.
std::unique_ptr<QQuickItem> TestApiImageProvider::image(const QString &source, QSize size)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { asynchronous: true; cache: false }", QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    // The default QSize is invalid and leaves sourceSize unset. A given size is set before the
    // source, so the load starts once with that size instead of being started again by a later
    // change.
    if (item && size.isValid())
        item->setProperty("sourceSize", size);
    if (item)
        item->setProperty("source", source);
    return item;
}

void TestApiImageProvider::sourceRoundTrips_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "http://10.0.0.5/velko/public/uploads/a.png";
    QTest::newRow("query and spaces") << "http://h:8080/up/a b.png?v=2&w=10";
    // The address already holds a literal %20. It must come back as those three characters and not
    // as a blank, so the source has to carry the percent sign itself in encoded form.
    QTest::newRow("percent and unicode") << "https://h/up/caf\u00e9%20x.jpg";
}

void TestApiImageProvider::sourceRoundTrips()
{
    QFETCH(QString, url);
    const QString source = ApiImageProvider::source(url);
    QVERIFY(source.startsWith(QLatin1String("image://api/")));
    // No address gives no source, and an Image with an empty source loads nothing.
    QVERIFY(ApiImageProvider::source(QString()).isEmpty());
    // What the reader hands the provider names the same URL again.
    const QUrl parsed(source);
    QCOMPARE(QUrl::fromPercentEncoding(parsed.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1).toUtf8()),
             url);
}

void TestApiImageProvider::tokenOnlyToTheApiOrigin_data()
{
    QTest::addColumn<bool>("apiOrigin");
    QTest::newRow("the API's origin") << true;
    QTest::newRow("another host") << false;
}

void TestApiImageProvider::tokenOnlyToTheApiOrigin()
{
    QFETCH(bool, apiOrigin);
    // Both rows serve the same path and bytes, so the origin is the one thing that can change the
    // header.
    FakeBusinessServer &host = apiOrigin ? server : other;
    host.onStatic(QStringLiteral("/uploads/avatars/1.png"),
                  FakeResponse::bytes(200, FakeBusinessServer::demoLogoPng(), "image/png"));
    const auto item = image(ApiImageProvider::source(host.staticBase() + QStringLiteral("/uploads/avatars/1.png")));
    QVERIFY(item);
    QTRY_COMPARE(item->property("status").toInt(), 1 /* Image.Ready */);
    QVERIFY(item->property("implicitWidth").toInt() > 0);
    const RecordedRequest got = host.requests().value(0);
    // The foreign host still gets the request and the picture is shown; just the authorization
    // header has to be empty there.
    QCOMPARE(got.header("authorization"), apiOrigin ? QByteArray("Bearer tok") : QByteArray());
}

void TestApiImageProvider::onlyPicturesAreCached_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a picture") << FakeBusinessServer::demoLogoPng() << 200 << true;
    // Status 200 and the type image/png both claim a picture here. The body is what has to keep it
    // from being shown and stored.
    QTest::newRow("an error page") << QByteArray("<html>Not found</html>") << 200 << false;
    // The reverse case: the bytes are a real picture, and the status 500 alone must keep it out of
    // the cache.
    QTest::newRow("a picture with an error status") << FakeBusinessServer::demoLogoPng() << 500 << false;
}

// Loads the same address twice. The first round shows whether the answer was stored; for the
// second the server drops the connection, so a picture can then come from the store alone.
void TestApiImageProvider::onlyPicturesAreCached()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, shown);
    const QString url = server.staticBase() + QStringLiteral("/uploads/p.png");
    server.onStatic(QStringLiteral("/uploads/p.png"), FakeResponse::bytes(status, body, "image/png"));
    auto item = image(ApiImageProvider::source(url));
    // Captures the pointer variable by reference, so after `item` is replaced the same lambda
    // watches the new Image. Accepting both end states lets a wrong result fail at the comparison
    // at once instead of running into the timeout.
    const auto settled = [&item] {
        const int status = item->property("status").toInt();
        return status == 1 /* Image.Ready */ || status == 3 /* Image.Error */;
    };
    QTRY_VERIFY(settled());
    QCOMPARE(item->property("status").toInt(), shown ? 1 : 3 /* Image.Error */);
    QCOMPARE((*store)->contains(ApiImageProvider::cacheKey(url)), shown);

    // A cached picture is shown again without the server.
    server.onStatic(QStringLiteral("/uploads/p.png"), FakeResponse::dropped());
    item = image(ApiImageProvider::source(url));
    QTRY_VERIFY(settled());
    // Rows that stored nothing must end in an error again, since neither the store nor the server
    // has a picture for them.
    QCOMPARE(item->property("status").toInt(), shown ? 1 : 3);
}

void TestApiImageProvider::slowServerMissesTheDeadline()
{
    // Short enough for the unanswered request to be given up well inside the wait below.
    timing().productImage = 300;
    server.onStatic(QStringLiteral("/uploads/slow.png"), FakeResponse::hanging());
    const auto item = image(ApiImageProvider::source(server.staticBase() + QStringLiteral("/uploads/slow.png")));
    QTRY_COMPARE_WITH_TIMEOUT(item->property("status").toInt(), 3 /* Image.Error */, 5000);

    // The same deadline reached through the loader directly says so.
    const ApiImageProvider::Picture p = QCoro::waitFor(
        ApiImageProvider::load(server.staticBase() + QStringLiteral("/uploads/slow.png"), false, nullptr));
    QVERIFY(p.image.isNull());
    // The Image above reveals a status and no more. The reason is carried by the Picture, whose
    // image is null when the load failed.
    QCOMPARE(p.error, QStringLiteral("Waktu koneksi habis"));
}

void TestApiImageProvider::tilesSharingAnAddressAskOnce_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("status"); // the server's; 0: no answer
    QTest::addColumn<int>("shown");
    QTest::newRow("a picture, as product tiles ask it") << true << 200 << 1 /* Image.Ready */;
    QTest::newRow("a picture, cached") << false << 200 << 1;
    QTest::newRow("not found") << true << 404 << 3 /* Image.Error */;
    QTest::newRow("no answer in time") << true << 0 << 3;
}

void TestApiImageProvider::tilesSharingAnAddressAskOnce()
{
    QFETCH(bool, plain);
    QFETCH(int, status);
    QFETCH(int, shown);
    // Lies between the delay of 1000 and the wait of 5000: delayed answers arrive in time, and the
    // row without an answer still ends in an error before the test gives up.
    timing().productImage = 3000;
    // Late enough that every tile has asked before it comes.
    server.onStatic(QStringLiteral("/uploads/products/shared.png"),
                    status == 0 ? FakeResponse::hanging()
                                : FakeResponse::bytes(status, FakeBusinessServer::demoLogoPng(), "image/png").delayed(1000));
    const QString url = server.staticBase() + QStringLiteral("/uploads/products/shared.png");
    std::vector<std::unique_ptr<QQuickItem>> tiles;
    for (int i = 0; i < 7; ++i) {
        // Cards of different sizes: no two tiles are the same picture to Qt's own cache.
        tiles.push_back(image(plain ? ApiImageProvider::plainSource(url) : ApiImageProvider::source(url), QSize(80 + i, 80 + i)));
        QVERIFY(tiles.back());
    }
    for (const auto &tile : tiles)
        QTRY_COMPARE_WITH_TIMEOUT(tile->property("status").toInt(), shown, 5000);
    // Seven tiles, one request: the tiles that came later joined the running one. This holds for
    // failures too, which reach every tile.
    QCOMPARE(server.count("GET", QStringLiteral("static:/uploads/products/shared.png")), 1);
    // The shared entry must be gone after a timeout or a 404 as well, or a later asking would join
    // a request that is already over.
    QCOMPARE(SharedGet::instance().runningCount(), 0);

    // Once answered, the next asking is a request of its own.
    const auto again = image(ApiImageProvider::plainSource(url));
    QTRY_COMPARE_WITH_TIMEOUT(again->property("status").toInt(), shown, 5000);
    // The extra Image uses plainSource() in every row, also in the one that went through the
    // cache, so it asks the server and the count goes from 1 to 2.
    QCOMPARE(server.count("GET", QStringLiteral("static:/uploads/products/shared.png")), 2);
}

void TestApiImageProvider::aCallerLeavingKeepsTheRequestForTheOthers()
{
    server.onStatic(QStringLiteral("/uploads/late.png"),
                    FakeResponse::bytes(200, FakeBusinessServer::demoLogoPng(), "image/png").delayed(400));
    const QString url = server.staticBase() + QStringLiteral("/uploads/late.png");
    // Held by pointer so that this caller can be destroyed in the middle of the request, while
    // `stays` lives until the end of the test.
    auto gone = std::make_unique<QObject>();
    QObject stays;
    auto left = ApiImageProvider::load(url, false, gone.get());
    auto waited = ApiImageProvider::load(url, false, &stays);
    QCOMPARE(SharedGet::instance().runningCount(), 1);
    gone.reset();
    // The task of the destroyed caller has to finish too, not stay suspended for good.
    QTRY_VERIFY(left.isReady());
    const ApiImageProvider::Picture p = QCoro::waitFor(std::move(waited));
    QVERIFY2(!p.image.isNull(), qPrintable(p.error));
    QCOMPARE(server.count("GET", QStringLiteral("static:/uploads/late.png")), 1);

    // Every caller gone: the request goes with them, and the address is free for the next one.
    server.onStatic(QStringLiteral("/uploads/late.png"), FakeResponse::hanging());
    auto first = std::make_unique<QObject>(), second = std::make_unique<QObject>();
    auto a = ApiImageProvider::load(url, false, first.get());
    auto b = ApiImageProvider::load(url, false, second.get());
    // The first half already made one request, so 2 means the hanging one has reached the server
    // before its callers are destroyed.
    QTRY_COMPARE(server.count("GET", QStringLiteral("static:/uploads/late.png")), 2);
    first.reset();
    // One of two callers is left, and that is enough to keep the request running.
    QCOMPARE(SharedGet::instance().runningCount(), 1);
    second.reset();
    // Checked without waiting: the request has to be dropped while the last caller is being
    // destroyed.
    QCOMPARE(SharedGet::instance().runningCount(), 0);
    QTRY_VERIFY(a.isReady() && b.isReady());
    server.onStatic(QStringLiteral("/uploads/late.png"), FakeResponse::bytes(200, FakeBusinessServer::demoLogoPng(), "image/png"));
    QVERIFY(!QCoro::waitFor(ApiImageProvider::load(url, false, nullptr)).image.isNull());
    // A third request proves that the new caller did not join the abandoned one, which would never
    // have been answered.
    QCOMPARE(server.count("GET", QStringLiteral("static:/uploads/late.png")), 3);
}

VELKO_TEST_MAIN(TestApiImageProvider)
#include "tst_apiimageprovider.moc"
