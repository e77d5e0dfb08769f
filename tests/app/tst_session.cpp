/*
 * Checks three things about the stored session: what logging out leaves in the store, when a
 * stored session can be read back, and how the business logo is cached. Each test runs once per
 * row of its _data function, with a TestStore made for that row. The fake server is shared by the
 * rows and answers the logo downloads, so its state and the timings are reset before each one.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QCoroTask>
#include "Json.h"

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just each test. It undoes the short deadline
    // logoCache sets, and starts the server only while it has no port.
    void init() { timing() = Timing{}; server.reset(); if (!server.port()) QVERIFY(server.start()); }
    void logoutKeepsExactlyTheSettingsThatExisted_data();
    void logoutKeepsExactlyTheSettingsThatExisted();
    void storedSessionReading_data();
    void storedSessionReading();
    void logoCache_data();
    void logoCache();

private:
    FakeBusinessServer server;
};

void TestSession::logoutKeepsExactlyTheSettingsThatExisted_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("kept");
    // Keys that logging out must remove: the row "nothing kept" stores just these and expects an
    // empty store.
    const QStringList session = {"auth_token", "auth_user", "auth_assignments", "branch_id",
                                 "active_resto_mode_5", "business_logo_base64", "attendance_api_url"};
    QTest::newRow("everything") << (session + SessionKeys::keptOnLogout) << SessionKeys::keptOnLogout;
    // Also shows that logging out creates nothing: a setting that was not stored must not turn up
    // afterwards.
    QTest::newRow("no printer settings")
        << (session + QStringList{"api_url", "server_mode", "server_ip", "server_static_base"})
        << QStringList{"api_url", "server_mode", "server_ip", "server_static_base"};
    QTest::newRow("only a printer") << (session + QStringList{"printer_wifi_ip"}) << QStringList{"printer_wifi_ip"};
    QTest::newRow("nothing kept") << session << QStringList{};
    QTest::newRow("empty store") << QStringList{} << QStringList{};
}

void TestSession::logoutKeepsExactlyTheSettingsThatExisted()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, kept);
    TestStore store;
    for (const QString &k : stored) {
        // Stored as a number while the others are text, so removal is tried on both kinds of
        // value.
        if (k == QLatin1String("branch_id"))
            store->setInt(k, 3);
        else
            store->setString(k, QStringLiteral("value of ") + k);
    }
    clearUserSession();
    QStringList expected = kept;
    // The lists are compared in order, so this relies on keys() returning sorted names.
    expected.sort();
    QCOMPARE(store->keys(), expected);
    for (const QString &k : kept)
        QCOMPARE(store->getString(k), std::optional<QString>(QStringLiteral("value of ") + k));
}

void TestSession::storedSessionReading_data()
{
    QTest::addColumn<QVariant>("token");
    QTest::addColumn<QVariant>("user");
    QTest::addColumn<QVariant>("assignments");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("assignmentCount");
    // An invalid QVariant means the key is not written at all, which is a different case from a
    // stored "null" or "[]".
    QTest::newRow("full") << QVariant("t") << QVariant(R"({"name":"Ani"})") << QVariant(R"([{"branch_id":1}])")
                          << true << "Ani" << 1;
    QTest::newRow("no assignments") << QVariant("t") << QVariant(R"({"name":"Ani"})") << QVariant() << true << "Ani" << 0;
    // The text "null" still counts as a stored user: the session is present, with an empty name.
    QTest::newRow("user stored as null") << QVariant("t") << QVariant("null") << QVariant("[]") << true << "" << 0;
    QTest::newRow("token without user") << QVariant("t") << QVariant() << QVariant("[]") << false << "" << 0;
    QTest::newRow("user without token") << QVariant() << QVariant(R"({"name":"Ani"})") << QVariant() << false << "" << 0;
}

void TestSession::storedSessionReading()
{
    QFETCH(QVariant, token);
    QFETCH(QVariant, user);
    QFETCH(QVariant, assignments);
    QFETCH(bool, present);
    QFETCH(QString, userName);
    QFETCH(int, assignmentCount);
    TestStore store;
    if (token.isValid()) store->setString(SessionKeys::token, token.toString());
    if (user.isValid()) store->setString(SessionKeys::user, user.toString());
    if (assignments.isValid()) store->setString(SessionKeys::assignments, assignments.toString());
    const auto s = readStoredSession();
    QCOMPARE(s.has_value(), present);
    // A mismatch in the QCOMPARE above has already left the test, so s holds a value here.
    if (present) {
        QCOMPARE(s->user.value("name").toString(), userName);
        QCOMPARE(s->assignments.size(), assignmentCount);
    }
}

void TestSession::logoCache_data()
{
    QTest::addColumn<QString>("business");     // JSON text
    QTest::addColumn<int>("logoAnswer");       // 0 bytes, 1 404, 2 dropped, 3 hangs
    QTest::addColumn<QString>("expected");     // cached value, "<none>" for removed
    QTest::addColumn<int>("downloads");
    // Zero downloads shows that the inline text is used without asking for the file also named.
    QTest::newRow("inline base64 wins") << R"({"logo_base64":"QUJD","logo":"uploads/logo.png"})" << 0 << "QUJD" << 0;
    QTest::newRow("downloaded logo") << R"({"logo":"uploads/logo.png"})" << 0 << "<bytes>" << 1;
    // The request is expected at the same static path as for the relative logo, on the fake server
    // and not on the host in the address.
    QTest::newRow("absolute logo fetched from the api host") << R"({"logo":"https://10.9.9.9/x/uploads/logo.png"})" << 0 << "<bytes>" << 1;
    QTest::newRow("download 404") << R"({"logo":"uploads/logo.png"})" << 1 << "<none>" << 1;
    QTest::newRow("download dropped") << R"({"logo":"uploads/logo.png"})" << 2 << "<none>" << 1;
    QTest::newRow("download past deadline") << R"({"logo":"uploads/logo.png"})" << 3 << "<none>" << 1;
    QTest::newRow("empty logo") << R"({"logo":""})" << 0 << "<none>" << 0;
    QTest::newRow("no business") << "null" << 0 << "<none>" << 0;
}

void TestSession::logoCache()
{
    QFETCH(QString, business);
    QFETCH(int, logoAnswer);
    QFETCH(QString, expected);
    QFETCH(int, downloads);
    TestStore store;
    store->setString(SessionKeys::businessLogo, QStringLiteral("OLD"));
    // Shortens the wait in the row whose download hangs.
    timing().logoDownload = 300;
    // The length counts one byte for \x89 and 14 for the characters after it.
    const QByteArray bytes("\x89PNG-logo-bytes", 15);
    // The order must match the numbers in the logoAnswer column, which index this list.
    const QList<FakeResponse> answers = {FakeResponse::bytes(200, bytes, "image/png"), FakeResponse::html(404),
                                         FakeResponse::dropped(), FakeResponse::hanging()};
    server.onStatic(QStringLiteral("/uploads/logo.png"), answers.at(logoAnswer));

    // Wrapping the text in an array lets a bare null take the same route as an object. waitFor
    // runs the event loop until the coroutine ends, so the store can be checked right after it.
    QCoro::waitFor(cacheBusinessLogo(json::parse(("[" + business + "]").toUtf8()).toArray().at(0), server.apiBase()));

    const auto cached = store->getString(SessionKeys::businessLogo);
    if (expected == QLatin1String("<none>"))
        QVERIFY(!cached.has_value());
    else if (expected == QLatin1String("<bytes>"))
        QCOMPARE(cached, std::optional<QString>(QString::fromLatin1(bytes.toBase64())));
    else
        QCOMPARE(cached, std::optional<QString>(expected));
    const auto logoRequests = server.requests("GET", QStringLiteral("static:/uploads/logo.png"));
    // A dropped GET may be resent once by the network layer on a fresh connection.
    QVERIFY(logoRequests.size() == downloads || (logoAnswer == 2 && logoRequests.size() == 2));
    // The logo has to be fetched without the session's credentials.
    for (const auto &r : logoRequests)
        QVERIFY(r.header("authorization").isEmpty());
}

VELKO_TEST_MAIN(TestSession)
#include "tst_session.moc"
