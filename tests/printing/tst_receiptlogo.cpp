// The point of sale's logo: its download address and the cached-logo loader.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "ReceiptLogo.h"
#include "ServerAddresses.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QJsonObject>
#include <QtTest>

#include <QCoroTask>

using namespace ReceiptLogo;

namespace {

// Builds the nesting the loader reads, with the business inside the user. Tests vary only the
// business part.
QJsonObject profileWith(const QJsonObject &business)
{
    return QJsonObject{{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Sari")},
                                                            {QStringLiteral("business"), business}}}};
}

// Sixteen bytes that the tests compare as they are. The loader is expected to pass them through
// without decoding a picture.
const QByteArray kPng = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");

} // namespace

// Each test prepares the stored logo and the server's answers, runs the loader to its end, and
// then checks three things: the bytes returned, what the store holds and which requests were made.
class TestReceiptLogo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestStore> m_store;
    // Declared after the store, so it is also destroyed first, in the same order as in cleanup().
    std::unique_ptr<FakeBusinessServer> m_server;

    LocalStore &store() { return **m_store; }
    int profileRequests() const { return m_server->count("GET", QStringLiteral("/users/get-profile")); }

private slots:
    void initTestCase() { timing().logoDownload = 2000; }
    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_server = std::make_unique<FakeBusinessServer>();
        // If the server cannot start, this failure in init() makes Qt Test skip the test function
        // instead of running it without a server.
        QVERIFY(m_server->start());
    }
    void cleanup()
    {
        m_server.reset();
        m_store.reset();
    }

    void downloadAddress_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        const QString self = QStringLiteral("http://10.0.0.5/velko/public/api/v1");
        QTest::newRow("empty") << "" << self << "";
        // Scheme, host and port come from the API base, while the path and query come from the
        // logo. The base's own /velko/public/api/v1 is not used.
        QTest::newRow("absolute: rebased on the server, path and query kept")
            << "https://cdn.example.com/storage/uploads/logo.png?v=3" << "http://192.168.1.10:8080/velko/public/api/v1"
            << "http://192.168.1.10:8080/storage/uploads/logo.png?v=3";
        QTest::newRow("absolute on another host") << "https://10.0.0.9/x/uploads/a.png" << self
                                                  << "http://10.0.0.5/x/uploads/a.png";
        // The part from "uploads" on is joined to the base without its /api/v1. Keeping the
        // leading "public/" would give public/public in the result.
        QTest::newRow("uploads path") << "public/uploads/logos/a.png" << self
                                      << "http://10.0.0.5/velko/public/uploads/logos/a.png";
        // The /api/v2 ending is removed just as /api/v1 is, and both the query and the fragment
        // go, unlike for an absolute URL.
        QTest::newRow("path without uploads, query dropped") << "/storage/logo.png?x=1#top" << "http://h/api/v2"
                                                             << "http://h/storage/logo.png";
        // There is no API ending to remove here, and the base's slash must not be doubled when the
        // path is added.
        QTest::newRow("base with trailing slash") << "uploads/a.png" << "http://h/velko/" << "http://h/velko/uploads/a.png";
        // The space makes the host invalid, so the address cannot be rebased and comes back
        // unchanged.
        QTest::newRow("absolute that cannot be read") << "http://bad host/x.png" << self << "http://bad host/x.png";
    }
    void downloadAddress()
    {
        QFETCH(QString, logo);
        QFETCH(QString, base);
        QFETCH(QString, url);
        QCOMPARE(posRealLogoUrl(logo, base), url);
    }

    // The session's logo rule keeps the API base's path for an absolute URL; the point of
    // sale's rule does not.
    void differsFromSessionRule()
    {
        const QString base = QStringLiteral("http://10.0.0.5/velko/public/api/v1");
        const QString logo = QStringLiteral("https://10.0.0.9/x/uploads/a.png");
        // The session's rule drops /x and puts uploads/a.png under /velko/public; the other keeps
        // /x/uploads/a.png and drops /velko/public.
        QCOMPARE(getRealLogoUrl(logo, base), QStringLiteral("http://10.0.0.5/velko/public/uploads/a.png"));
        QCOMPARE(posRealLogoUrl(logo, base), QStringLiteral("http://10.0.0.5/x/uploads/a.png"));
    }

    void storedLogoMakesNoRequest()
    {
        store().setString(kStoreKey, QStringLiteral("QUJD"));
        // The third argument is left out, so the stored logo is enough and is returned decoded.
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok")));
        QCOMPARE(bytes, QByteArray("ABC"));
        QCOMPARE(m_server->requests().size(), 0);
    }

    void storedLogoNotBase64()
    {
        store().setString(kStoreKey, QStringLiteral("!!not base64!!"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Failed to load cached logo: ")));
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok")));
        QCOMPARE(bytes, std::nullopt);
        // An unreadable stored logo ends in no logo; the loader does not turn to the server for a
        // replacement.
        QCOMPARE(m_server->requests().size(), 0);
    }

    void forceRefreshTakesInlineLogo()
    {
        store().setString(kStoreKey, QStringLiteral("T0xE"));
        // The profile offers both an inline logo and a path. The inline one has to win, which the
        // single request at the end confirms.
        m_server->on("GET", QStringLiteral("/users/get-profile"),
                     FakeResponse::ok(profileWith({{QStringLiteral("logo_base64"), QStringLiteral("TkVX")},
                                                   {QStringLiteral("logo"), QStringLiteral("uploads/logo.png")}})));
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok"), true));
        QCOMPARE(bytes, QByteArray("NEW"));
        // Stored as the server sent it, still in Base64, so the next load without a forced refresh
        // can decode it.
        QCOMPARE(store().getString(kStoreKey), QStringLiteral("TkVX"));
        const auto req = m_server->requests("GET", QStringLiteral("/users/get-profile"));
        QCOMPARE(req.size(), 1);
        QCOMPARE(req.first().header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(req.first().header("content-type"), QByteArray("application/json"));
        QCOMPARE(m_server->requests().size(), 1);
    }

    void downloadsLogoWithoutToken()
    {
        // The empty inline logo counts as missing and sends the loader on to the path. With
        // nothing stored, the profile is requested even without a forced refresh.
        m_server->on("GET", QStringLiteral("/users/get-profile"),
                     FakeResponse::ok(profileWith({{QStringLiteral("logo_base64"), QStringLiteral("")},
                                                   {QStringLiteral("logo"), QStringLiteral("uploads/logo.png")}})));
        m_server->onStatic(QStringLiteral("/uploads/logo.png"), FakeResponse::bytes(200, kPng, "image/png"));
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok")));
        QCOMPARE(bytes, kPng);
        QCOMPARE(store().getString(kStoreKey), QString::fromLatin1(kPng.toBase64()));
        QCOMPARE(m_server->requests().size(), 2);
        // The second request is the picture itself. It must carry neither the session's token nor
        // the JSON content type that the profile request has.
        const RecordedRequest download = m_server->requests().last();
        QVERIFY(download.header("authorization").isEmpty());
        QVERIFY(download.header("content-type").isEmpty());
    }

    void failedDownloadLeavesNoStoredLogo()
    {
        // An old logo is stored first, so its absence at the end shows that it was removed and not
        // merely never written.
        store().setString(kStoreKey, QStringLiteral("T0xE"));
        m_server->on("GET", QStringLiteral("/users/get-profile"),
                     FakeResponse::ok(profileWith({{QStringLiteral("logo"), QStringLiteral("uploads/missing.png")}})));
        m_server->onStatic(QStringLiteral("/uploads/missing.png"), FakeResponse::html(404));
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok"), true));
        QCOMPARE(bytes, std::nullopt);
        QVERIFY(!store().contains(kStoreKey));
    }

    void otherAnswersChangeNothing_data()
    {
        // None of these answers gives a usable business, so the logo already stored has to
        // survive, in contrast to the failed download above.
        QTest::addColumn<int>("kind"); // 0 error status, 1 status false, 2 not JSON, 3 no business
        QTest::newRow("HTTP 500") << 0;
        QTest::newRow("status false") << 1;
        QTest::newRow("not JSON") << 2;
        QTest::newRow("no business") << 3;
    }
    void otherAnswersChangeNothing()
    {
        QFETCH(int, kind);
        store().setString(kStoreKey, QStringLiteral("T0xE"));
        FakeResponse answer;
        switch (kind) {
        case 0: answer = FakeResponse::fail(500, QStringLiteral("Server error")); break;
        // The HTTP status is 200 here, so the loader has to look at the status inside the answer
        // as well.
        case 1: answer = FakeResponse::fail(200, QStringLiteral("Sesi berakhir")); break;
        case 2:
            answer = FakeResponse::html(200);
            // Only this case expects a log line, so the message is announced here and not for all
            // four.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Failed to load cached logo: ")));
            break;
        default: answer = FakeResponse::ok(QJsonObject{{QStringLiteral("user"), QJsonObject{}}}); break;
        }
        m_server->on("GET", QStringLiteral("/users/get-profile"), answer);
        const auto bytes = QCoro::waitFor(loadCachedLogo(m_server->apiBase(), QStringLiteral("tok"), true));
        // The old logo stays stored but is not returned: a forced refresh that fails gives no logo
        // for this call.
        QCOMPARE(bytes, std::nullopt);
        QCOMPARE(store().getString(kStoreKey), QStringLiteral("T0xE"));
        // Exactly one request: the loader neither skips the server nor tries again after a bad
        // answer.
        QCOMPARE(profileRequests(), 1);
    }
};

VELKO_TEST_MAIN(TestReceiptLogo)
#include "tst_receiptlogo.moc"
