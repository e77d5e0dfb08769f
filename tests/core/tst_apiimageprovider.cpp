// Pictures shown by QML come through the API client: "image://api/..." sources loaded on the
// engine's image reader, with the token only for the API's own origin, a deadline, and a cache
// that only keeps pictures.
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

private:
    // An Image item showing `source`, made on an engine with the provider installed.
    std::unique_ptr<QQuickItem> image(const QString &source);

    FakeBusinessServer server;
    FakeBusinessServer other;
    QQmlEngine engine;
    std::unique_ptr<TestStore> store;
};

void TestApiImageProvider::initTestCase()
{
    QVERIFY(server.start());
    QVERIFY(other.start(QHostAddress(QStringLiteral("127.0.0.2"))));
    ApiImageProvider::install(engine);
    ApiImageProvider::setTokenSource([] { return QStringLiteral("tok"); });
}

void TestApiImageProvider::init()
{
    server.reset();
    other.reset();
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

std::unique_ptr<QQuickItem> TestApiImageProvider::image(const QString &source)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { asynchronous: true; cache: false }", QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
    if (item)
        item->setProperty("source", source);
    return item;
}

void TestApiImageProvider::sourceRoundTrips_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "http://10.0.0.5/velko/public/uploads/a.png";
    QTest::newRow("query and spaces") << "http://h:8080/up/a b.png?v=2&w=10";
    QTest::newRow("percent and unicode") << "https://h/up/caf\u00e9%20x.jpg";
}

void TestApiImageProvider::sourceRoundTrips()
{
    QFETCH(QString, url);
    const QString source = ApiImageProvider::source(url);
    QVERIFY(source.startsWith(QLatin1String("image://api/")));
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
    FakeBusinessServer &host = apiOrigin ? server : other;
    host.onStatic(QStringLiteral("/uploads/avatars/1.png"),
                  FakeResponse::bytes(200, FakeBusinessServer::demoLogoPng(), "image/png"));
    const auto item = image(ApiImageProvider::source(host.staticBase() + QStringLiteral("/uploads/avatars/1.png")));
    QVERIFY(item);
    QTRY_COMPARE(item->property("status").toInt(), 1 /* Image.Ready */);
    QVERIFY(item->property("implicitWidth").toInt() > 0);
    const RecordedRequest got = host.requests().value(0);
    QCOMPARE(got.header("authorization"), apiOrigin ? QByteArray("Bearer tok") : QByteArray());
}

void TestApiImageProvider::onlyPicturesAreCached_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a picture") << FakeBusinessServer::demoLogoPng() << 200 << true;
    QTest::newRow("an error page") << QByteArray("<html>Not found</html>") << 200 << false;
    QTest::newRow("a picture with an error status") << FakeBusinessServer::demoLogoPng() << 500 << false;
}

void TestApiImageProvider::onlyPicturesAreCached()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, shown);
    const QString url = server.staticBase() + QStringLiteral("/uploads/p.png");
    server.onStatic(QStringLiteral("/uploads/p.png"), FakeResponse::bytes(status, body, "image/png"));
    auto item = image(ApiImageProvider::source(url));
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
    QCOMPARE(item->property("status").toInt(), shown ? 1 : 3);
}

void TestApiImageProvider::slowServerMissesTheDeadline()
{
    timing().productImage = 300;
    server.onStatic(QStringLiteral("/uploads/slow.png"), FakeResponse::hanging());
    const auto item = image(ApiImageProvider::source(server.staticBase() + QStringLiteral("/uploads/slow.png")));
    QTRY_COMPARE_WITH_TIMEOUT(item->property("status").toInt(), 3 /* Image.Error */, 5000);

    // The same deadline reached through the loader directly says so.
    const ApiImageProvider::Picture p = QCoro::waitFor(
        ApiImageProvider::load(server.staticBase() + QStringLiteral("/uploads/slow.png"), false, nullptr));
    QVERIFY(p.image.isNull());
    QCOMPARE(p.error, QStringLiteral("Waktu koneksi habis"));
}

VELKO_TEST_MAIN(TestApiImageProvider)
#include "tst_apiimageprovider.moc"
