/*
 * Tests that one signed-in session reads the same for its holders, is stored as a whole and keeps
 * its bearer token away from QML. Tests build a SessionContext by hand or get one from a
 * LoginScreen talking to the fake server, pass it to screens with setSession(), then compare
 * session, screens and store. The token is looked for in Qt's meta-objects, with values turned to
 * text by shown() and propertiesOf(), which call each other, and in the QML type description.
 * Server, timing and API base URL outlive a test, so init() resets them.
 */
#include "AppStartupWrapper.h"
#include "AttendanceHomeScreen.h"
#include "ApiClient.h"
#include "ApiService.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "HomeScreen.h"
#include "Json.h"
#include "LoginScreen.h"
#include "NuvHomeScreen.h"
#include "OwnerMainScreen.h"
#include "PayslipScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <memory>

namespace {

// Distinctive enough that finding it inside a property's text can only mean the token itself got
// there.
const QString kMarker = QStringLiteral("9|MARKER-of-the-bearer-token");

QJsonValue parsed(const char *text)
{
    return json::parse(QByteArray(text));
}

// Everything a value shows to QML, as text: maps and lists through JSON, objects by their properties.
QString shown(const QVariant &v, int depth = 0);

// Reads the properties of `o`, inherited ones included, and goes down into objects they point to.
QString propertiesOf(const QObject *o, int depth)
{
    // The depth limit ends the walk where objects point back at each other. Counting starts at 0,
    // so objects at depths 0 to 3 are read and one at depth 4 gives empty text, as a null pointer
    // does.
    if (!o || depth > 3)
        return {};
    QString out;
    const QMetaObject *mo = o->metaObject();
    // The line break after a value keeps two neighbours from joining into text that neither of
    // them holds.
    for (int i = 0; i < mo->propertyCount(); ++i)
        out += shown(mo->property(i).read(o), depth + 1) + u'\n';
    return out;
}

QString shown(const QVariant &v, int depth)
{
    // The flag is set for pointers to QObject subclasses too, so a property typed as a concrete
    // screen or model is followed as well.
    if (v.metaType().flags() & QMetaType::PointerToQObject)
        return propertiesOf(v.value<QObject *>(), depth);
    // A map has no toString() text, so its contents are seen through JSON; the plain text is added
    // because JSON quotes and escapes strings.
    return QString::fromUtf8(json::compact(QJsonValue::fromVariant(v))) + v.toString();
}

// Makes the store file refuse any change to `key` (another connection, the same file).
void refuseUpdatesOf(const QString &path, const QString &key)
{
    {
        // The inner block destroys the query and the connection object before removeDatabase(),
        // which needs the connection to be out of use. The connection has its own name, so it does
        // not replace the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The trigger is saved in the file, so it also holds for the store's own connection. It
        // fires on updates of an existing row, not on a first insert, so the row has to be stored
        // beforehand. RAISE(ABORT) undoes just the failing statement: taking back earlier writes
        // of the same transaction is left to the store.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON kv WHEN old.key = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(key)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));
}

} // namespace

class TestSessionContext : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    // Qt Test runs this before each test function and again before each data row.
    void init()
    {
        server.reset();
        timing() = Timing{};
        setCurrentApiBaseUrl(QString());
    }

    void typedReads_data();
    void typedReads();
    void chosenBranchReachesEveryHolderAndTheStore();
    void chosenBranchIsStoredWhollyOrNotAtAll();
    void loginSessionIsTheLiveOneUntilLogout();
    void noPropertyOrSignalCarriesTheToken();
    void noRegisteredTypeNamesTheToken();

private:
    FakeBusinessServer server;
};

// Optional branch ids are written as -1 in the columns, which matches value_or(-1) in
// typedReads().
void TestSessionContext::typedReads_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("userBranch");     // -1: none
    QTest::addColumn<QString>("businessName");
    QTest::addColumn<qint64>("assignmentBranch"); // -1: none
    QTest::addColumn<QString>("branchName");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("permissions");

    // Branch ids sent as text, "12" and "3", count as numbers.
    QTest::newRow("numbers as text") << R"({"name":"Sari","branch_id":"12","business":{"name":"Kopi"}})"
                                     << R"({"branch_id":"3","branch_name":"Pusat","role_name":"Kasir","permissions":["pos.sell"]})"
                                     << "Sari" << qint64(12) << "Kopi" << qint64(3) << "Pusat" << "Kasir"
                                     << QStringList{"pos.sell"};
    // A null name gives way to username, 4.0 counts as the whole number 4, and the nested branch
    // name and the code stand in for branch_name and role_name. The business inside the assignment
    // does not become the session's business, whose name stays empty.
    QTest::newRow("username and nested names") << R"({"name":null,"username":"kasir1","branch_id":null})"
                                               << R"({"branch_id":4.0,"branch":{"name":"Kota"},"code":"staff","business":{"name":"Nuv"}})"
                                               << "kasir1" << qint64(-1) << "" << qint64(4) << "Kota" << "staff"
                                               << QStringList{};
    // An assignment may be a bare JSON string. It still makes one RoleAssignment, marked plain,
    // with no branch and an empty role: the word is not taken as the role.
    QTest::newRow("a plain word") << "{}" << R"("owner")" << "" << qint64(-1) << "" << qint64(-1) << "" << ""
                                  << QStringList{};
    // 2.5 is neither rounded nor cut to 2, and "x" does not turn into 0: both mean no branch.
    QTest::newRow("fractional branch is none") << R"({"branch_id":2.5})" << R"({"branch_id":"x"})" << ""
                                               << qint64(-1) << "" << qint64(-1) << "" << "" << QStringList{};
}

void TestSessionContext::typedReads()
{
    QFETCH(QString, user);
    QFETCH(QString, assignment);
    QFETCH(QString, name);
    QFETCH(qint64, userBranch);
    QFETCH(QString, businessName);
    QFETCH(qint64, assignmentBranch);
    QFETCH(QString, branchName);
    QFETCH(QString, role);
    QFETCH(QStringList, permissions);

    const QJsonArray list{json::parse(assignment.toUtf8())};
    // The arguments are token, user, assignments, branch id and API base URL; here the last two
    // are left out.
    SessionContext session({QStringLiteral("t"), json::parse(user.toUtf8()), list, {}, {}});
    const UserRecord u = session.user();
    QCOMPARE(u.name, name);
    QCOMPARE(u.branchId.value_or(-1), userBranch);
    QCOMPARE(session.business().name, businessName);
    // The typed reading leaves the raw user as it came, so "12" is still text there.
    QCOMPARE(u.raw, json::parse(user.toUtf8()).toObject());

    const QList<RoleAssignment> roles = session.roleAssignments();
    QCOMPARE(roles.size(), 1);
    QCOMPARE(roles.first().plain, !list.first().isObject());
    QCOMPARE(roles.first().branchId.value_or(-1), assignmentBranch);
    QCOMPARE(roles.first().branchName, branchName);
    QCOMPARE(roles.first().role, role);
    QCOMPARE(roles.first().permissions, permissions);
    // The list itself stays as the server sent it.
    QCOMPARE(session.assignments(), list);
}

void TestSessionContext::chosenBranchReachesEveryHolderAndTheStore()
{
    TestStore store;
    const QJsonObject user = parsed(R"({"name":"Sari","branch_id":1})").toObject();
    SessionContext session({QStringLiteral("t"), user, parsed(R"([{"branch_id":1,"permissions":["pos.sell"]}])").toArray(),
                            1, server.apiBase()});
    // Puts the session's rows into the store first, so that the choice below changes stored rows.
    session.storeSession();

    // Two pages holding the one session, as the launcher and the hub do.
    NuvHomeScreen launcher;
    HomeScreen hub;
    launcher.setSession(&session);
    hub.setSession(&session);
    launcher.open();
    // The spies come after setSession() and open(), so they count only what chooseBranch() sends.
    QSignalSpy launcherSees(&launcher, &NuvHomeScreen::givenChanged);
    QSignalSpy branchSeen(&session, &SessionContext::branchIdChanged);
    QSignalSpy userSeen(&session, &SessionContext::userChanged);

    QVERIFY(session.chooseBranch(7));
    QCOMPARE(branchSeen.count(), 1);
    QCOMPARE(userSeen.count(), 1);
    QCOMPARE(launcherSees.count(), 1);
    // The hub holds a pointer to the same session, so it needs no copying to see the new branch.
    QCOMPARE(hub.session()->branchId(), std::optional<qint64>(7));
    // The choice also rewrites branch_id inside the user, which is checked from three sides: the
    // launcher's user, the session's map and the stored JSON.
    QCOMPARE(launcher.user().value(QLatin1String("branch_id")).toInt(), 7);
    QCOMPARE(session.userMap().value(QStringLiteral("branch_id")).toLongLong(), 7);
    QCOMPARE(session.branchIdValue().toLongLong(), 7);
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(7));
    const QJsonObject stored = json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject();
    QCOMPARE(stored.value(QLatin1String("branch_id")).toInteger(), 7);
    // Only the branch is replaced in the stored user; its other fields must survive.
    QCOMPARE(stored.value(QLatin1String("name")).toString(), QStringLiteral("Sari"));

    // The same branch again changes nothing and says nothing.
    QVERIFY(session.chooseBranch(7));
    // The spies were not cleared, so a total of 1 still means the second call sent no signal.
    QCOMPARE(branchSeen.count(), 1);
    QCOMPARE(userSeen.count(), 1);
}

void TestSessionContext::chosenBranchIsStoredWhollyOrNotAtAll()
{
    TestStore store;
    // The user has no branch_id here, so choosing 9 adds one, and the "auth_user" row has to be
    // updated.
    SessionContext session({QStringLiteral("t"), parsed(R"({"name":"Sari"})"), QJsonArray(), 1, {}});
    // Must come before the trigger is made, because the trigger stops updates of a row that
    // already exists.
    QVERIFY(session.storeSession());
    // The store refuses any new "auth_user" row content: the branch must not be kept alone.
    refuseUpdatesOf(store->path(), QStringLiteral("auth_user"));
    QSignalSpy errors(&*store, &LocalStore::errorOccurred);
    // Has to be set up before the call. The test also fails if no warning matching this text
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("auth_user")));
    QVERIFY(!session.chooseBranch(9));
    QVERIFY(errors.count() >= 1);
    // Branch 1 and the old user text show that the two rows are kept or changed together.
    QCOMPARE(store->getInt(SessionKeys::branchId), std::optional<qint64>(1));
    QCOMPARE(store->getString(SessionKeys::user), std::optional<QString>(QStringLiteral(R"({"name":"Sari"})")));
    // The pages still work on the branch that was chosen.
    QCOMPARE(session.branchId(), std::optional<qint64>(9));
}

// Follows one session from the login's answer to the logout, through the places that hold the
// token: session, store and ApiService.
void TestSessionContext::loginSessionIsTheLiveOneUntilLogout()
{
    TestStore store;
    server.on("POST", QStringLiteral("/login"),
              FakeResponse::ok(QJsonObject{{"token", kMarker},
                                           {"user", parsed(R"({"name":"Sari","branch_id":1})")},
                                           {"assignments", parsed(R"([{"branch_id":1,"permissions":["pos.sell"]}])")}}));
    LoginScreen login;
    login.setServerMode(QStringLiteral("offline"));
    login.setHostText(server.host());
    login.setEmail(QStringLiteral("kasir@velko.test"));
    login.setPassword(QStringLiteral("kasir123"));
    // Attached before handleLogin(), whose answer comes later through the event loop.
    QSignalSpy loggedIn(&login, &LoginScreen::loggedIn);
    login.handleLogin();
    QVERIFY(loggedIn.wait(testwait::ms(5000)));
    // The second argument of loggedIn is the session, the same object that live() gives.
    auto *session = loggedIn.first().at(1).value<SessionContext *>();
    QCOMPARE(SessionContext::live(), session);
    QCOMPARE(ApiService::getToken(), std::optional<QString>(kMarker));

    NuvHomeScreen launcher;
    launcher.setSession(session);
    launcher.logout();
    // The session is still read after logout, so ending it must empty the object rather than
    // delete it.
    QVERIFY(session->ended());
    QCOMPARE(session->token(), QString());
    QVERIFY(!SessionContext::live());
    QVERIFY(!store->contains(SessionKeys::token));
    QVERIFY(!ApiService::getToken().has_value());
}

// Every screen a page holds, given a session, and the session itself: no property is named
// after the token or shows its value, and no signal has a parameter named after it.
void TestSessionContext::noPropertyOrSignalCarriesTheToken()
{
    TestStore store;
    // The token is the marker, so a property handing it out is found by its value, whatever it is
    // called.
    SessionContext session({kMarker, parsed(R"({"name":"Sari","branch_id":1})"),
                            parsed(R"([{"branch_id":1,"permissions":["pos.sell"]}])").toArray(), 1,
                            QStringLiteral("http://127.0.0.1:1/api")});
    // Declared after the session, so the screens are destroyed first and do not outlive the
    // pointer they hold.
    std::vector<std::unique_ptr<QObject>> screens;
    auto held = [&](SessionScreen *s) {
        s->setSession(&session);
        screens.emplace_back(s);
    };
    held(new NuvHomeScreen);
    held(new HomeScreen);
    held(new OwnerMainScreen);
    held(new AttendanceHomeScreen);
    held(new PayslipScreen);
    // These two are added directly, without a session.
    screens.emplace_back(new LoginScreen);
    screens.emplace_back(new AppStartupWrapper);

    QList<const QObject *> all{&session};
    for (const auto &s : screens)
        all << s.get();
    const QRegularExpression tokenWord(QStringLiteral("token"), QRegularExpression::CaseInsensitiveOption);
    for (const QObject *o : all) {
        const QMetaObject *mo = o->metaObject();
        // Counting from 0 takes in properties of the base classes.
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            QVERIFY2(!tokenWord.match(QString::fromLatin1(p.name())).hasMatch(), p.name());
            // The value check catches a token that travels under an unsuspicious name or inside a
            // nested object.
            QVERIFY2(!shown(p.read(o)).contains(kMarker),
                     qPrintable(QStringLiteral("%1.%2").arg(mo->className(), p.name())));
        }
        for (int i = 0; i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Signal)
                continue;
            // Parameter names matter because QML handlers can use them. The signal's own name is
            // not matched here; for registered types the next test covers it.
            for (const QByteArray &name : m.parameterNames())
                QVERIFY2(!tokenWord.match(QString::fromLatin1(name)).hasMatch(), m.methodSignature().constData());
        }
    }
}

// The module's type description (every QML-registered type) has no property, signal or
// parameter named after the token.
void TestSessionContext::noRegisteredTypeNamesTheToken()
{
    QFile types(QStringLiteral(VELKO_QMLTYPES_FILE));
    QVERIFY2(types.open(QIODevice::ReadOnly), VELKO_QMLTYPES_FILE);
    const QString text = QString::fromUtf8(types.readAll());
    // Proves that the right description was read: an empty text would pass the search below for
    // lack of names.
    QVERIFY(text.contains(QStringLiteral("name: \"SessionContext\"")));
    // [^"]* keeps the match inside one quoted name, so name: "apiToken" is a hit while type:
    // "Token" is not.
    const QRegularExpression named(QStringLiteral(R"(name:\s*"[^"]*token[^"]*")"),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch hit = named.match(text);
    QVERIFY2(!hit.hasMatch(), qPrintable(hit.captured(0)));
}

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
VELKO_TEST_MAIN(TestSessionContext)
#include "tst_sessioncontext.moc"
