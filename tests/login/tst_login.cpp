/*
 * Drives the login screen object without a visible page, against a local fake HTTP server and a
 * test settings store, and checks what it shows, sends and saves. Table tests cover the field
 * rules, the choice of branch and the reading of the stored server settings. The request tests go
 * through filledScreen and then press the login button, mostly by way of pressAndWait, which turns
 * the screen's signals into one text to compare. The server, the timing values and the current API
 * base URL are shared by the tests, so init puts them back before each one. A test that needs
 * settings creates its TestStore before its screen, so the store is there when the screen reads it
 * and is destroyed after it.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LoginScreen.h"
#include "SessionContext.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

QJsonValue parsed(const char *text)
{
    return json::parse(QByteArray(text));
}

// Keys that hold the server choice. outcome expects these five after each of its rows, refused
// logins included, and adds the row's session keys to them.
const QStringList kServerKeys = {"api_url", "attendance_api_url", "server_ip", "server_mode", "server_static_base"};

// Takes the list by value, so the sort works on a copy and the caller's list keeps its order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// Qt Test runs the private slots in order of declaration and feeds each one from the slot of the
// same name ending in _data, if there is one. The helpers below sit outside the slots section so
// that they are not run as tests.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the tests; if the server does not start, Qt Test runs none of them.
    void initTestCase() { QVERIFY(server.start()); }
    // Runs before each test function and again before each data row, so a row cannot see the
    // routes, requests or timing of the row before it.
    void init()
    {
        server.reset();
        // outcome changes the request time; assigning a fresh Timing restores it. The logo time
        // has to be set after this line, or it would be overwritten.
        timing() = Timing{};
        timing().logoDownload = 1000;
        // Cleared so that a later check of the base URL can pass only if the login press itself
        // set it.
        setCurrentApiBaseUrl(QString());
    }

    void emailPatternCompiles();
    void emailRule_data();
    void emailRule();
    void passwordAndHostRules_data();
    void passwordAndHostRules();
    void branchId_data();
    void branchId();
    void loadServerConfig_data();
    void loadServerConfig();
    void apiPreviewFollowsTheHost();

    void requestCarriesTrimmedEmailAndNoAuthorization();
    void outcome_data();
    void outcome();
    void invalidFormSendsNothing();
    void secondPressWhileRunningIsIgnored();
    void closingTheScreenMidRequestIsSafe();
    void forgotPasswordPointsToTheAdmin();

private:
    // A screen filled in for the fake server in self-hosted mode.
    std::unique_ptr<LoginScreen> filledScreen(const QString &email = QStringLiteral("kasir@velko.test"),
                                              const QString &password = QStringLiteral("kasir123"));
    // Presses "Masuk" and waits for the outcome: the error shown, or "" for a login.
    QString pressAndWait(LoginScreen &screen, QString *destination = nullptr);

    FakeBusinessServer server;
};

// The host is given blanks on both sides on purpose: the tests compare the stored address with the
// bare server.host(), so each login also checks the trimming. The caller needs a live TestStore,
// because the configuration is read here.
std::unique_ptr<LoginScreen> TestLogin::filledScreen(const QString &email, const QString &password)
{
    auto screen = std::make_unique<LoginScreen>();
    // Has to come before the setters. With nothing stored it sets the mode to "online" and the
    // host to empty text, which would undo the values filled in below.
    screen->loadServerConfig();
    screen->setServerMode(QStringLiteral("offline"));
    screen->setHostText(QStringLiteral("  ") + server.host() + QStringLiteral(" "));
    screen->setEmail(email);
    screen->setPassword(password);
    return screen;
}

// The texts in angle brackets are failures of the wait itself; they equal no expected message, so
// the caller's comparison fails and prints the reason. destination is written only for a login and
// otherwise keeps the caller's value.
QString TestLogin::pressAndWait(LoginScreen &screen, QString *destination)
{
    // Both spies must exist before the press, since a spy records only what is emitted after it
    // was made.
    QSignalSpy errors(&screen, &LoginScreen::errorShown);
    QSignalSpy logins(&screen, &LoginScreen::loggedIn);
    screen.handleLogin();
    // qWaitFor keeps the event loop running, which the network replies need. The limit has to stay
    // above the request time, or a request that times out would be reported as having no outcome.
    if (!QTest::qWaitFor([&] { return !errors.isEmpty() || !logins.isEmpty(); }, testwait::ms(8000)))
        return QStringLiteral("<no outcome>");
    // Whatever the outcome, the screen must have left its loading state by the time the wait ends.
    if (screen.loading())
        return QStringLiteral("<still loading>");
    if (!logins.isEmpty()) {
        // The first argument of loggedIn is the page to open. A page other than OwnerMain is
        // reported as "employee", so a new kind of page would need its own case here.
        if (destination)
            *destination = logins.first().at(0).value<Pages::Page>() == Pages::OwnerMain ? QStringLiteral("owner")
                                                                                          : QStringLiteral("employee");
        return QString();
    }
    return errors.first().at(0).toString();
}

void TestLogin::emailPatternCompiles()
{
    // An invalid QRegularExpression raises no error when used, it just never matches. Checking it
    // apart gives the syntax error as the reason, not a list of refused addresses.
    QVERIFY2(LoginScreen::emailPattern().isValid(), qPrintable(LoginScreen::emailPattern().errorString()));
}

void TestLogin::emailRule_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message");
    // A null QString compares equal to an empty one, so this stands for "no message".
    const QString ok;
    const QString required = QStringLiteral("Email wajib diisi");
    const QString invalid = QStringLiteral("Format email tidak valid");

    QTest::newRow("empty") << "" << required;
    // Blanks are trimmed before the check for empty text, so this is a missing address and not a
    // malformed one.
    QTest::newRow("blanks") << "   " << required;
    QTest::newRow("plain") << "kasir@velko.test" << ok;
    QTest::newRow("trimmed before matching") << "  kasir@velko.test \t" << ok;
    QTest::newRow("dots and hyphens before @") << "sari.w-1_x@kopi.co" << ok;
    QTest::newRow("several domain labels") << "a@mail.kopi-nuv.co.id" << ok;
    // The last label may have 2 to 4 letters: "co", "com" and "info" pass, while "c" and "store"
    // are refused below.
    QTest::newRow("last label of 4") << "a@b.info" << ok;
    QTest::newRow("upper case") << "KASIR@VELKO.COM" << ok;
    QTest::newRow("last label of 1") << "a@velko.c" << invalid;
    QTest::newRow("last label of 5") << "a@velko.store" << invalid;
    QTest::newRow("no dot in domain") << "a@localhost" << invalid;
    QTest::newRow("no @") << "kasir.velko.com" << invalid;
    QTest::newRow("nothing before @") << "@velko.com" << invalid;
    QTest::newRow("two @") << "a@@velko.com" << invalid;
    QTest::newRow("empty label") << "a@velko..com" << invalid;
    QTest::newRow("blank inside") << "sari w@velko.com" << invalid;
    QTest::newRow("plus sign") << "a+b@velko.com" << invalid;
    QTest::newRow("non-ASCII letter") << "s\u00E4ri@velko.com" << invalid;
    // The line break is inside the text, so trimming leaves it there. A match that ended with the
    // first line would accept this address.
    QTest::newRow("trailing newline") << "a@velko.com\nb" << invalid;
}

void TestLogin::emailRule()
{
    QFETCH(QString, email);
    QFETCH(QString, message);
    QCOMPARE(LoginScreen::validateEmail(email), message);
}

void TestLogin::passwordAndHostRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("passwordMessage");
    QTest::addColumn<QString>("hostMessage");
    const QString pw = QStringLiteral("Kata sandi tidak boleh kosong");
    const QString ip = QStringLiteral("IP Address server wajib diisi");

    QTest::newRow("all given, offline") << "rahasia" << "offline" << "192.168.1.10" << "" << "";
    QTest::newRow("empty password") << "" << "offline" << "192.168.1.10" << pw << "";
    // Unlike the address, the password is not trimmed: three blanks are a password. The request
    // test further down likewise expects its outer blanks to be sent.
    QTest::newRow("password of blanks passes") << "   " << "offline" << "192.168.1.10" << "" << "";
    QTest::newRow("blank host offline") << "x" << "offline" << "  " << "" << ip;
    QTest::newRow("host not needed online") << "x" << "online" << "" << "" << "";
    // Only "online" waives the host. Other mode texts need one, in line with the "lan" row of
    // loadServerConfig_data.
    QTest::newRow("any other mode is self-hosted") << "x" << "lan" << "" << "" << ip;
}

void TestLogin::passwordAndHostRules()
{
    QFETCH(QString, password);
    QFETCH(QString, mode);
    QFETCH(QString, host);
    QFETCH(QString, passwordMessage);
    QFETCH(QString, hostMessage);
    QCOMPARE(LoginScreen::validatePassword(password), passwordMessage);
    QCOMPARE(LoginScreen::validateHost(mode, host), hostMessage);
}

// The rows give raw JSON for the two inputs. The rule they fix: the first assignment with a "pos."
// permission and a branch that is not null decides, and the user's own branch is used only when
// that yields nothing.
void TestLogin::branchId_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<qint64>("expected"); // -1: none

    QTest::newRow("pos assignment") << R"([{"branch_id":7,"permissions":["pos.sell"]}])" << "{}" << qint64(7);
    QTest::newRow("numeric text") << R"([{"branch_id":"7","permissions":["pos.sell"]}])" << "{}" << qint64(7);
    QTest::newRow("upper-case permission") << R"([{"branch_id":4,"permissions":["POS.Sell"]}])" << "{}" << qint64(4);
    // The plain text is skipped, branch 2 has only an attendance permission, and branch 9 is the
    // first with a "pos." one. Branch 3 comes too late and the user's branch 1 is not needed.
    QTest::newRow("first pos assignment wins")
        << R"(["pos.sell",{"branch_id":2,"permissions":["attendance.clock"]},{"branch_id":9,"permissions":["pos.sell"]},{"branch_id":3,"permissions":["pos.sell"]}])"
        << R"({"branch_id":1})" << qint64(9);
    QTest::newRow("user branch as text") << "[]" << R"({"branch_id":"12"})" << qint64(12);
    QTest::newRow("user branch when no pos assignment")
        << R"([{"branch_id":2,"permissions":["attendance.clock"]}])" << R"({"branch_id":5})" << qint64(5);
    QTest::newRow("pos assignment with null branch is passed over")
        << R"([{"branch_id":null,"permissions":["pos.sell"]},{"branch_id":8,"permissions":["pos.x"]}])" << "{}" << qint64(8);
    // Differs from the null case above: a branch that is present but unreadable ends the search.
    // The result is the user's 5, not the 8 of the next assignment.
    QTest::newRow("unreadable pos branch falls back to the user")
        << R"([{"branch_id":"utama","permissions":["pos.sell"]},{"branch_id":8,"permissions":["pos.x"]}])"
        << R"({"branch_id":5})" << qint64(5);
    // Text and numbers follow the same rule: a whole value counts however it is written, so
    // "12.00" gives 12, while 12.5 in the next row is refused and not cut to 12.
    QTest::newRow("whole number written with decimals") << "[]" << R"({"branch_id":"12.00"})" << qint64(12);
    QTest::newRow("fraction is none") << "[]" << R"({"branch_id":12.5})" << qint64(-1);
    QTest::newRow("word is none") << "[]" << R"({"branch_id":"dua"})" << qint64(-1);
    QTest::newRow("neither") << R"([{"role":"kasir"}])" << R"({"name":"x"})" << qint64(-1);
    // An object in place of the list is ignored as a whole; its branch 4 is not picked up and the
    // user's 3 is used.
    QTest::newRow("assignments not a list") << R"({"branch_id":4})" << R"({"branch_id":3})" << qint64(3);
    QTest::newRow("user not an object") << "[]" << "null" << qint64(-1);
}

void TestLogin::branchId()
{
    QFETCH(QString, assignments);
    QFETCH(QString, user);
    QFETCH(qint64, expected);
    // An absent result becomes -1 so that one integer column can express both cases. No row may
    // therefore expect a real branch of -1.
    const auto id = LoginScreen::loginBranchId(json::parse(assignments.toUtf8()), json::parse(user.toUtf8()));
    QCOMPARE(id.value_or(-1), expected);
}

void TestLogin::loadServerConfig_data()
{
    // The dash leaves the key out of the store altogether, which is not the same as storing empty
    // text.
    QTest::addColumn<QString>("storedMode"); // "-" for none
    QTest::addColumn<QString>("storedIp");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("host");

    QTest::newRow("nothing stored") << "-" << "-" << "online" << false << "";
    QTest::newRow("self-hosted") << "offline" << "192.168.1.10:8080" << "offline" << true << "192.168.1.10:8080";
    QTest::newRow("cloud with an old host") << "online" << "10.0.0.5" << "online" << false << "10.0.0.5";
    // The unknown mode is kept as it was stored, yet offline() is true: it depends on the mode not
    // being "online", not on its being "offline".
    QTest::newRow("unknown mode counts as self-hosted") << "lan" << "-" << "lan" << true << "";
}

void TestLogin::loadServerConfig()
{
    QFETCH(QString, storedMode);
    QFETCH(QString, storedIp);
    QFETCH(QString, mode);
    QFETCH(bool, offline);
    QFETCH(QString, host);
    TestStore store;
    if (storedMode != QLatin1String("-"))
        store->setString(SessionKeys::serverMode, storedMode);
    if (storedIp != QLatin1String("-"))
        store->setString(SessionKeys::serverIp, storedIp);
    LoginScreen screen;
    screen.loadServerConfig();
    QCOMPARE(screen.serverMode(), mode);
    QCOMPARE(screen.offline(), offline);
    QCOMPARE(screen.hostText(), host);
}

// A bare host gains a scheme and the API path, an address that already has both is kept apart from
// its trailing blank, and an empty host leaves just the label. Each of the three changes emits
// hostChanged once.
void TestLogin::apiPreviewFollowsTheHost()
{
    TestStore store;
    LoginScreen screen;
    QSignalSpy changed(&screen, &LoginScreen::hostChanged);
    screen.setHostText(QStringLiteral("192.168.1.10"));
    QCOMPARE(screen.apiPreview(), QStringLiteral("URL API: http://192.168.1.10/velko/public/api/v1"));
    screen.setHostText(QStringLiteral("https://pos.kopi.id/api/v1 "));
    QCOMPARE(screen.apiPreview(), QStringLiteral("URL API: https://pos.kopi.id/api/v1"));
    screen.setHostText(QString());
    QCOMPARE(screen.apiPreview(), QStringLiteral("URL API: "));
    QCOMPARE(changed.count(), 3);
}

void TestLogin::requestCarriesTrimmedEmailAndNoAuthorization()
{
    TestStore store;
    // A refusal is enough here, as only the request that was sent is of interest.
    server.on("POST", QStringLiteral("/login"), FakeResponse::fail(401, QStringLiteral("Email atau kata sandi salah")));
    auto screen = filledScreen(QStringLiteral("  kasir@velko.test  "), QStringLiteral(" rahasia 1 "));
    QCOMPARE(pressAndWait(*screen), QStringLiteral("Email atau kata sandi salah"));

    const auto sent = server.requests("POST", QStringLiteral("/login"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().fullPath, QStringLiteral("/velko/public/api/v1/login"));
    // Compares the whole object, so an extra field would fail too. The address is trimmed, while
    // the password keeps its outer and inner blanks.
    QCOMPARE(sent.first().json, QJsonValue(QJsonObject{{"email", "kasir@velko.test"}, {"password", " rahasia 1 "}}));
    QCOMPARE(sent.first().header("content-type"), QByteArray("application/json"));
    QVERIFY(!sent.first().headers.contains("authorization"));
    // init emptied this value, so the press set it, and it stays set although the login was
    // refused.
    QCOMPARE(currentApiBaseUrl(), server.apiBase());
}

// What each answer of the server leads to: the message shown (empty for a login), where the
// user lands and which keys are stored afterwards.
void TestLogin::outcome_data()
{
    QTest::addColumn<QString>("answer");        // JSON body, or "html", "hang", "drop"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");       // "CONNECTION" for the connection text
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("sessionKeys"); // stored besides the server keys
    QTest::addColumn<qint64>("branchId");       // -1: "branch_id" absent afterwards

    // branch_id is listed only where a branch can be found. The order of the names does not
    // matter, since outcome sorts both sides.
    const QStringList session = {"auth_assignments", "auth_token", "auth_user", "branch_id"};
    const QStringList noBranch = {"auth_assignments", "auth_token", "auth_user"};
    const QString conn = QStringLiteral("CONNECTION");

    // The two branches differ on purpose: 1 from the selling assignment must win over the user's
    // 3.
    QTest::newRow("cashier")
        << R"({"status":true,"data":{"token":"1|abc","user":{"name":"Sari","branch_id":3},"assignments":[{"branch_id":1,"permissions":["pos.sell"]}]}})"
        << 200 << "" << "employee" << session << qint64(1);
    // No assignment and no user record names a branch, so the old branch_id has to go, while the
    // logo from the answer replaces the old one.
    QTest::newRow("owner with an inline logo")
        << R"({"status":true,"data":{"token":"t","user":{"name":"Budi","business":{"name":"Kopi","logo_base64":"iVBORw0K"}},"assignments":[{"role":"owner"}]}})"
        << 200 << "" << "owner" << (QStringList(noBranch) << "business_logo_base64") << qint64(-1);
    QTest::newRow("branch from the user's text")
        << R"({"status":true,"data":{"token":"t","user":{"branch_id":"12"},"assignments":[{"permissions":["attendance.clock"]}]}})"
        << 200 << "" << "employee" << session << qint64(12);
    QTest::newRow("employee without branch removes an old branch_id")
        << R"({"status":true,"data":{"token":"t","user":{"name":"Andi"},"assignments":[{"permissions":["attendance.clock"]}]}})"
        << 200 << "" << "employee" << noBranch << qint64(-1);
    QTest::newRow("gate 1 refuses null assignments and an empty user") << R"({"status":true,"data":{"token":"t","user":{},"assignments":null}})"
        << 200 << "Akses ditolak. Akun Anda tidak memiliki hak akses atau penugasan cabang yang valid." << ""
        << QStringList() << qint64(-1);
    // The text differs from the one in the row above, which shows that this user record gets past
    // the first gate. The empty assignment list then stops it at the second.
    QTest::newRow("gate 2 refuses an owner only by the user record")
        << R"({"status":true,"data":{"token":"t","user":{"business":{"name":"Kopi","logo_base64":"iVBO"}},"assignments":[]}})"
        << 200 << "Akses ditolak. Akun Anda tidak memiliki penugasan yang valid." << "" << QStringList() << qint64(-1);
    QTest::newRow("gate 2 refuses a payroll permission of the user")
        << R"({"status":true,"data":{"token":"t","user":{"permissions":["payroll.view"]},"assignments":["staff"]}})"
        << 200 << "Akses ditolak. Akun Anda tidak memiliki penugasan yang valid." << "" << QStringList() << qint64(-1);
    QTest::newRow("401 with a message") << R"({"status":false,"message":"Email atau kata sandi salah"})" << 401
        << "Email atau kata sandi salah" << "" << QStringList() << qint64(-1);
    QTest::newRow("401 without a message") << R"({"status":false})" << 401
        << "Login gagal. Periksa kembali email dan sandi Anda." << "" << QStringList() << qint64(-1);
    QTest::newRow("200 with status false") << R"({"status":false,"message":"Akun dinonaktifkan"})" << 200
        << "Akun dinonaktifkan" << "" << QStringList() << qint64(-1);
    // Only the JSON value true counts as success. The token in the data is ignored and the
    // server's message is shown.
    QTest::newRow("status as text is not true") << R"({"status":"true","message":"x","data":{"token":"t"}})" << 200
        << "x" << "" << QStringList() << qint64(-1);
    // A message of the wrong type makes the whole answer unreadable and gives the connection text,
    // whereas a missing message, two rows up from here and further, falls back to the login text.
    QTest::newRow("message that is not text") << R"({"status":false,"message":42})" << 422 << conn << ""
        << QStringList() << qint64(-1);
    QTest::newRow("html 500") << "html" << 500 << conn << "" << QStringList() << qint64(-1);
    QTest::newRow("json that is not an envelope") << R"([1,2])" << 200 << conn << "" << QStringList() << qint64(-1);
    QTest::newRow("missing data") << R"({"status":true})" << 200 << conn << "" << QStringList() << qint64(-1);
    // The assignment would pass both gates, so the numeric token alone is what makes this answer
    // unusable.
    QTest::newRow("token that is not text")
        << R"({"status":true,"data":{"token":123,"user":{},"assignments":[{"branch_id":1,"permissions":["pos.sell"]}]}})"
        << 200 << conn << "" << QStringList() << qint64(-1);
    // The status is not used in this row and the next, as no HTTP answer is built for them.
    QTest::newRow("no answer in time") << "hang" << 0 << conn << "" << QStringList() << qint64(-1);
    QTest::newRow("dropped connection") << "drop" << 0 << conn << "" << QStringList() << qint64(-1);
}

// Runs one row from the press to the stored keys. The store starts with an old branch and an old
// logo, so the test can tell three results apart: replaced or removed by a login, and untouched by
// a refusal.
void TestLogin::outcome()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, destination);
    QFETCH(QStringList, sessionKeys);
    QFETCH(qint64, branchId);

    TestStore store;
    store->setInt(SessionKeys::branchId, 99); // left from an earlier session
    store->setString(SessionKeys::businessLogo, QStringLiteral("old"));
    timing().request = 2000; // ample for a loaded machine; the hanging row waits it out
    // These three words are not JSON and have to be sorted out before the last branch, which
    // parses the answer.
    if (answer == QLatin1String("html"))
        server.on("POST", QStringLiteral("/login"), FakeResponse::html(status));
    else if (answer == QLatin1String("hang"))
        server.on("POST", QStringLiteral("/login"), FakeResponse::hanging());
    else if (answer == QLatin1String("drop"))
        server.on("POST", QStringLiteral("/login"), FakeResponse::dropped());
    else
        server.on("POST", QStringLiteral("/login"), FakeResponse::json(status, json::parse(answer.toUtf8())));

    auto screen = filledScreen();
    // A second spy next to the one in pressAndWait, which is gone when that function returns. It
    // keeps the session argument for the checks at the end.
    QSignalSpy loggedIn(screen.get(), &LoginScreen::loggedIn);
    QString landed;
    const QString shown = pressAndWait(*screen, &landed);
    // The connection text names the server's base URL, so the rows hold a short marker that is
    // expanded here.
    if (message == QLatin1String("CONNECTION"))
        message = QStringLiteral("Gagal terhubung ke server. Pastikan host ") + server.apiBase() + QStringLiteral(" aktif.");
    QCOMPARE(shown, message);
    QCOMPARE(landed, destination);
    QVERIFY(!screen->loading());

    // The server choice is always kept; the session only after both gates.
    QCOMPARE(store->getString(SessionKeys::apiUrl), server.apiBase());
    QCOMPARE(store->getString(SessionKeys::serverMode), QStringLiteral("offline"));
    QCOMPARE(store->getString(SessionKeys::serverIp), server.host());
    QCOMPARE(store->getString(SessionKeys::attendanceApiUrl),
             QStringLiteral("http://") + server.host() + QStringLiteral(":8000/api/v1"));
    QCOMPARE(store->getString(SessionKeys::serverStaticBase), server.staticBase());

    QStringList expectedKeys = kServerKeys + sessionKeys;
    if (destination.isEmpty())
        expectedKeys << "branch_id" << "business_logo_base64"; // untouched by a refused login
    // Compares the full set of keys, so a leftover or an extra one fails as well. The cashier row
    // expects 5 server keys and 4 session keys; the old logo is not among them and must have been
    // removed. A refused row expects the 5 and the two old keys.
    QCOMPARE(sorted(store->keys()), sorted(expectedKeys));

    if (!destination.isEmpty()) {
        QCOMPARE(store->getInt(SessionKeys::branchId).value_or(-1), branchId);
        const QJsonObject body = json::parse(answer.toUtf8()).toObject();
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        QCOMPARE(store->getString(SessionKeys::token), data.value(QLatin1String("token")).toString());
        // The stored text can be dereferenced because the comparison of keys above has already
        // ended the test if the key is absent. Both sides are compared as JSON, so spacing and the
        // order of fields play no part.
        QCOMPARE(json::parse(store->getString(SessionKeys::user)->toUtf8()), data.value(QLatin1String("user")));
        QCOMPARE(json::parse(store->getString(SessionKeys::assignments)->toUtf8()),
                 data.value(QLatin1String("assignments")));
        // The session handed to the next page holds the server's values, and is the live one.
        auto *session = loggedIn.first().at(1).value<SessionContext *>();
        // Ends the test on a null pointer, before the lines below use it.
        QVERIFY(session);
        QCOMPARE(SessionContext::live(), session);
        QCOMPARE(session->token(), data.value(QLatin1String("token")).toString());
        QCOMPARE(session->userRecord(), data.value(QLatin1String("user")).toObject());
        QCOMPARE(session->assignments(), data.value(QLatin1String("assignments")).toArray());
        QCOMPARE(session->branchId().value_or(-1), branchId);
        QCOMPARE(session->apiBase(), server.apiBase());
        const QJsonValue business = json::at(data, {"user", "business"});
        // Among the rows that log in, only the owner's has a business object, so the logo is
        // compared there alone.
        if (business.isObject())
            QCOMPARE(store->getString(SessionKeys::businessLogo),
                     business.toObject().value(QLatin1String("logo_base64")).toString());
    } else {
        QCOMPARE(store->getInt(SessionKeys::branchId), qint64(99));
    }
}

// Breaks all three fields at once, to show that each gets its own message and the check does not
// stop at the first.
void TestLogin::invalidFormSendsNothing()
{
    TestStore store;
    auto screen = filledScreen(QStringLiteral("kasir@velko"), QString());
    screen->setHostText(QStringLiteral("   "));
    QSignalSpy errors(screen.get(), &LoginScreen::errorShown);
    screen->handleLogin();
    QCOMPARE(screen->emailError(), QStringLiteral("Format email tidak valid"));
    QCOMPARE(screen->passwordError(), QStringLiteral("Kata sandi tidak boleh kosong"));
    QCOMPARE(screen->hostError(), QStringLiteral("IP Address server wajib diisi"));
    QVERIFY(!screen->loading());
    // A request sent anyway would be answered, and so recorded, by the time the client is idle.
    QVERIFY(waitClientIdle());
    QCOMPARE(server.requests().size(), 0);
    // Field errors stay beside their fields and are not announced through errorShown, the signal
    // used for an answer from the server.
    QCOMPARE(errors.count(), 0);
    // Even the server choice is not saved for an invalid form, while a login refused by the server
    // does keep it, as outcome checks.
    QCOMPARE(store->keys(), QStringList());

    // A corrected form clears the messages at the next press.
    server.on("POST", QStringLiteral("/login"), FakeResponse::fail(401, QStringLiteral("Salah")));
    screen->setEmail(QStringLiteral("kasir@velko.test"));
    screen->setPassword(QStringLiteral("x"));
    screen->setHostText(server.host());
    QCOMPARE(pressAndWait(*screen), QStringLiteral("Salah"));
    QCOMPARE(server.count("POST", QStringLiteral("/login")), 1);
    QCOMPARE(screen->emailError(), QString());
    QCOMPARE(screen->passwordError(), QString());
    QCOMPARE(screen->hostError(), QString());
}

void TestLogin::secondPressWhileRunningIsIgnored()
{
    TestStore store;
    // The delay keeps the first request open while the second press is made.
    server.on("POST", QStringLiteral("/login"), FakeResponse::fail(401, QStringLiteral("Salah")).delayed(300));
    auto screen = filledScreen();
    QSignalSpy loading(screen.get(), &LoginScreen::loadingChanged);
    screen->handleLogin();
    // The loading state must be set within the press itself; if it came later, a quick second
    // press could slip through.
    QVERIFY(screen->loading());
    screen->handleLogin();
    QVERIFY(QTest::qWaitFor([&] { return !screen->loading(); }, testwait::ms(5000)));
    QCOMPARE(server.count("POST", QStringLiteral("/login")), 1);
    // One change to loading and one back. A second press that was accepted would show up here or
    // in the request count.
    QCOMPARE(loading.count(), 2);
}

void TestLogin::closingTheScreenMidRequestIsSafe()
{
    TestStore store;
    // This answer would be a full login, with a token and a selling assignment. If it were still
    // handled after the screen is gone, the token would appear in the store.
    server.on("POST", QStringLiteral("/login"),
              FakeResponse::json(200, parsed(R"({"status":true,"data":{"token":"t","user":{},"assignments":[{"branch_id":1,"permissions":["pos.sell"]}]}})"))
                  .delayed(200));
    auto screen = filledScreen();
    screen->handleLogin();
    // Waits until the server has the request, so the screen is destroyed between request and
    // answer and not before anything was sent.
    QVERIFY(QTest::qWaitFor([&] { return server.count("POST", QStringLiteral("/login")) == 1; }, testwait::ms(3000)));
    screen.reset();
    QVERIFY(!clientRunning(QStringLiteral("/login"))); // given up with its page, at once
    // Lets outstanding client work finish first, so that a late write to the store would be seen
    // by the check below.
    QVERIFY(waitClientIdle());
    // The request was abandoned with its page: no session was written.
    QVERIFY(!store->contains(SessionKeys::token));
}

// The message is emitted during the call itself, so no server route, store or wait is needed.
void TestLogin::forgotPasswordPointsToTheAdmin()
{
    LoginScreen screen;
    QSignalSpy errors(&screen, &LoginScreen::errorShown);
    screen.forgotPassword();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Layanan lupa kata sandi hanya tersedia melalui admin."));
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// it, as done below; without that its meta-object would be undefined at link time.
VELKO_TEST_MAIN(TestLogin)
#include "tst_login.moc"
