/*
 * Drives a TokenVault, and the login and startup pages that use it, against a fake keychain that
 * answers, refuses, stays silent or holds its answers back. A token can be in three places, and
 * the tests compare them: the vault's memory, the keychain's values and the store's file. Each
 * vault operation becomes a SecretJob of the fake, finished from a timer or by releaseHeld(), so
 * results arrive only while the event loop runs. The store is made before the vault and outlives
 * it. Expected warnings are announced before the step that logs them, and QtTest fails a test
 * whose announced warning does not come.
 */
#include "ApiClient.h"
#include "ApiService.h"
#include "AppStartupWrapper.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LoginScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TokenVault.h"

#include <QCoroTask>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

namespace {

// A keychain whose answers a test decides: at once, refused, never, or held until released.
class FakeKeychain : public SecretBackend
{
public:
    // The mode is looked at when an operation starts, so a test can change it between two
    // operations and those already started keep their fate. Hangs drops the request for good;
    // Holds keeps it for releaseHeld().
    enum Mode { Answers, Refuses, Hangs, Holds };
    Mode mode = Answers;
    // What the keychain really contains. The fake changes it only in apply(), so a refused or
    // silent operation leaves it as it was.
    QMap<QString, QString> values;
    QStringList log;          // "read", "write A", "remove" in the order started
    // Counts up at the start of an operation and down at its answer; one that hangs is never taken
    // off. The maximum shows whether two ever overlapped.
    int inFlight = 0;
    int maxInFlight = 0;

    // Jobs still waiting on a timer of this fake go with it (a loaded machine may pass deadlines).
    ~FakeKeychain() override
    {
        // A job already deleted elsewhere reads as null here, and deleting null does nothing.
        // Deleting a waiting job also cancels its timer, whose callback would otherwise use this
        // fake after its end.
        for (const QPointer<SecretJob> &job : std::as_const(m_jobs))
            delete job.data();
    }

    SecretJob *read(const QString &key) override { return begin(QStringLiteral("read"), key, {}); }
    SecretJob *write(const QString &key, const QString &v) override { return begin(QStringLiteral("write ") + v, key, v); }
    SecretJob *remove(const QString &key) override { return begin(QStringLiteral("remove"), key, {}); }

    // Completes every held job now, in order, as a keychain that answers.
    void releaseHeld()
    {
        // The list is emptied before the first answer goes out: finishing a job may start another
        // operation, and if that one is held it must join a new list, not the one being walked.
        const auto held = std::exchange(m_held, {});
        for (const auto &h : held)
            apply(h.job, h.what, h.key, h.value);
    }

private:
    // The job may be gone by the time it is released, hence the QPointer. Key and value are
    // copies, so the operation can still be carried out without it.
    struct Held {
        QPointer<SecretJob> job;
        QString what, key, value;
    };
    // The common path of all three operations: log, register and count the job, then let the mode
    // decide when or whether it is answered. `what` goes along because apply() tells the
    // operations apart by it.
    SecretJob *begin(const QString &what, const QString &key, const QString &value)
    {
        log << what;
        auto *job = new SecretJob;
        m_jobs.append(job);
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        switch (mode) {
        case Answers:
            // A real keychain answers a little later, never inside the call.
            QTimer::singleShot(5, job, [=, this] { apply(job, what, key, value); });
            break;
        case Refuses:
            // The job is the timer's context object: if it is deleted within the 5 ms, the
            // callback does not run. The values are left alone, as a refusal changes nothing.
            QTimer::singleShot(5, job, [=, this] {
                --inFlight;
                job->finish({SecretResult::Refused, {}, QStringLiteral("no keychain here")});
            });
            break;
        // Nothing will finish this job, so only the vault's own deadline can end the wait.
        case Hangs:
            break;
        case Holds:
            m_held.append({job, what, key, value});
            break;
        }
        return job;
    }
    // Carries out the operation first and reports it second. The change is made even when the job
    // is gone, since a keychain may complete a write its caller has given up on;
    // lateAnswerNeverWins depends on that.
    void apply(SecretJob *job, const QString &what, const QString &key, const QString &value)
    {
        --inFlight;
        SecretResult r{SecretResult::Done, {}, {}};
        if (what == QLatin1String("read")) {
            // A key that is not there is reported as Missing, which is a proper answer and not a
            // refusal.
            if (values.contains(key))
                r.value = values.value(key);
            else
                r.kind = SecretResult::Missing;
        } else if (what == QLatin1String("remove")) {
            values.remove(key);
        } else {
            // Only a write gets here: its `what` is "write " followed by the value, so it equals
            // neither name above.
            values[key] = value;
        }
        // Null when a held job was deleted before its release.
        if (job)
            job->finish(r);
    }
    QList<Held> m_held;
    // Every job ever started, for the destructor; m_held has only those waiting for a release.
    QList<QPointer<SecretJob>> m_jobs;
};

// The file and the keychain use the same key, so one name serves to look in both.
const QString kKey = LocalStore::kTokenKey;

// A vault over a fake keychain, installed as the process's one for the test's length.
struct VaultFixture {
    // The vault owns the fake; this pointer only watches it. It must stay declared before the
    // vault, which takes it over while being constructed.
    FakeKeychain *keychain = new FakeKeychain;
    TokenVault vault{std::unique_ptr<SecretBackend>(keychain)};
    VaultFixture() { TokenVault::setInstance(&vault); }
    // Runs before the members are destroyed, so the process does not point at a dead vault.
    ~VaultFixture() { TokenVault::setInstance(nullptr); }
    // Waits until no operation is queued or outstanding within its deadline.
    bool idle()
    {
        // With a silent keychain an abandoned job may still count as pending, so there it is
        // enough that the vault is no longer busy.
        return QTest::qWaitFor([&] {
            return !vault.busy() && (vault.pending() == 0 || keychain->mode == FakeKeychain::Hangs);
        }, testwait::ms(3000));
    }
};

// Runs the event loop until the task ends, which is what lets the fake's timers and the vault's
// deadlines fire.
template <typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TestTokenVault : public QObject
{
    Q_OBJECT
private slots:
    // One server is started for the whole class; init() resets it, and
    // startupClosedDuringKeychainRead counts on that when it expects no requests.
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        timing() = Timing{};
        // The deadline for one keychain operation, in ms: far above the fake's 5 ms answer, yet
        // short enough that the silent cases end soon.
        timing().keychain = 300;
        setCurrentApiBaseUrl(QString());
    }

    void loadAtStartup_data();
    void loadAtStartup();
    void saveAndForget_data();
    void saveAndForget();
    void lateAnswerNeverWins_data();
    void lateAnswerNeverWins();
    void operationsRunOneAtATimeInOrder();
    void loginThenRestartThroughTheKeychain_data();
    void loginThenRestartThroughTheKeychain();
    void startupClosedDuringKeychainRead();
    void loginClosedDuringKeychainWrite();

private:
    void loginAs(LoginScreen &login);
    FakeBusinessServer server;
};

void TestTokenVault::loadAtStartup_data()
{
    QTest::addColumn<QString>("inFile");      // empty: none
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("inKeychain");  // empty: none
    QTest::addColumn<QString>("expected");    // empty: none
    QTest::addColumn<bool>("fileKeepsIt");
    QTest::addColumn<QString>("keychainAfter");

    QTest::newRow("a file token moves into an answering keychain")
        << "F" << int(FakeKeychain::Answers) << "" << "F" << false << "F";
    // The file has a token only when the keychain did not take it, so the file's copy is the newer
    // one: F replaces OLD.
    QTest::newRow("a file token wins over an older keychain entry")
        << "F" << int(FakeKeychain::Answers) << "OLD" << "F" << false << "F";
    // F is still the token in use, but as it could not be moved the file must keep it, or the next
    // start would find only OLD.
    QTest::newRow("a file token stays when the keychain refuses")
        << "F" << int(FakeKeychain::Refuses) << "OLD" << "F" << true << "OLD";
    QTest::newRow("the keychain answers") << "" << int(FakeKeychain::Answers) << "K" << "K" << false << "K";
    QTest::newRow("the keychain has none") << "" << int(FakeKeychain::Answers) << "" << "" << false << "";
    QTest::newRow("the keychain refuses") << "" << int(FakeKeychain::Refuses) << "K" << "" << false << "K";
    // The same result as a refusal, only after the deadline: no token for this run, while K stays
    // in the keychain for a later one.
    QTest::newRow("the keychain never answers") << "" << int(FakeKeychain::Hangs) << "K" << "" << false << "K";
}

void TestTokenVault::loadAtStartup()
{
    QFETCH(QString, inFile);
    QFETCH(int, mode);
    QFETCH(QString, inKeychain);
    QFETCH(QString, expected);
    QFETCH(bool, fileKeepsIt);
    QFETCH(QString, keychainAfter);

    TestStore store;
    VaultFixture f;
    f.keychain->mode = FakeKeychain::Mode(mode);
    if (!inFile.isEmpty())
        store->setString(kKey, inFile);
    if (!inKeychain.isEmpty())
        f.keychain->values[kKey] = inKeychain;
    if (inFile.isEmpty() && mode != FakeKeychain::Answers)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain")));

    const std::optional<QString> got = await(f.vault.load());
    QCOMPARE(got.value_or(QString()), expected);
    QCOMPARE(f.vault.current().value_or(QString()), expected);
    // Moving a file token into the keychain may go on after load() has returned, so both places
    // are looked at only once the vault is at rest.
    QVERIFY(f.idle());
    QCOMPARE(store->contains(kKey), fileKeepsIt);
    QCOMPARE(f.keychain->values.value(kKey), keychainAfter);
    // The keychain is read only when the file has no token.
    QCOMPARE(f.keychain->log.contains(QStringLiteral("read")), inFile.isEmpty());
}

void TestTokenVault::saveAndForget_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("forgotten");
    QTest::newRow("answers") << int(FakeKeychain::Answers) << true << true;
    QTest::newRow("refuses") << int(FakeKeychain::Refuses) << false << false;
    QTest::newRow("never answers") << int(FakeKeychain::Hangs) << false << false;
}

void TestTokenVault::saveAndForget()
{
    QFETCH(int, mode);
    QFETCH(bool, saved);
    QFETCH(bool, forgotten);
    TestStore store;
    VaultFixture f;
    f.keychain->mode = FakeKeychain::Mode(mode);
    if (!saved) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain write")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain removal")));
    }
    // Times both operations together: two deadlines of 300 ms and 1500 ms of room for a slow
    // machine, 2100 ms at most.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(await(f.vault.save(QStringLiteral("T1"))), saved);
    // The vault has the token in memory even when the keychain did not take it, so the running
    // session goes on.
    QCOMPARE(f.vault.current(), std::optional<QString>(QStringLiteral("T1")));
    QCOMPARE(f.keychain->values.value(kKey), saved ? QStringLiteral("T1") : QString());
    QCOMPARE(await(f.vault.forget()), forgotten);
    // Forgetting works the same way: the token is gone from memory whatever the keychain says.
    QVERIFY(!f.vault.current());
    QVERIFY(f.keychain->values.isEmpty());
    // A silent keychain costs each operation its deadline, no more.
    QVERIFY(clock.elapsed() < 2 * timing().keychain + 1500);
}

void TestTokenVault::lateAnswerNeverWins_data()
{
    QTest::addColumn<bool>("thenLogout");
    QTest::addColumn<QString>("keychainAfter");
    QTest::newRow("a late write after a newer login") << false << "B";
    QTest::newRow("a late write after a logout") << true << "";
}

// A write that outlives its deadline lands after a newer operation and overwrites it in the
// keychain. The vault has to notice the late answer and put the newer state back.
void TestTokenVault::lateAnswerNeverWins()
{
    QFETCH(bool, thenLogout);
    QFETCH(QString, keychainAfter);
    TestStore store;
    VaultFixture f;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain write")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("overtaken")));

    // Login A: the keychain sits on the write past its deadline.
    f.keychain->mode = FakeKeychain::Holds;
    // False comes from the deadline: the job is still held, and its write has not touched the
    // values.
    QVERIFY(!await(f.vault.save(QStringLiteral("A"))));
    // Then the keychain answers again: login B, or a logout.
    f.keychain->mode = FakeKeychain::Answers;
    if (thenLogout)
        QVERIFY(await(f.vault.forget()));
    else
        QVERIFY(await(f.vault.save(QStringLiteral("B"))));
    // Now the old write of A lands.
    f.keychain->releaseHeld();
    // Right after the release the keychain holds A again. Only a further operation of the vault
    // can bring back B or the empty state, and that takes a few turns of the event loop.
    QTRY_COMPARE(f.keychain->values.value(kKey), keychainAfter);
    // Checked again at rest, so that nothing still queued can undo the repair.
    QVERIFY(f.idle());
    QCOMPARE(f.keychain->values.value(kKey), keychainAfter);
    QCOMPARE(f.vault.current().value_or(QString()), keychainAfter);
}

void TestTokenVault::operationsRunOneAtATimeInOrder()
{
    TestStore store;
    VaultFixture f;
    // A QCoro task starts at the call, so all four operations are asked for before the first
    // answer can come, 5 ms later.
    auto a = f.vault.save(QStringLiteral("A"));
    auto b = f.vault.save(QStringLiteral("B"));
    auto gone = f.vault.forget();
    auto c = f.vault.save(QStringLiteral("C"));
    QCOMPARE(await(std::move(a)), false); // overtaken before it answered: the caller keeps a file copy
    // Only the order matters for these two, so their results are not looked at.
    await(std::move(b));
    await(std::move(gone));
    QVERIFY(await(std::move(c)));
    // An overtaken operation is still carried out in its turn: all four appear, in the order they
    // were called, and the last one decides what stays.
    QCOMPARE(f.keychain->log, (QStringList{"write A", "write B", "remove", "write C"}));
    QCOMPARE(f.keychain->maxInFlight, 1);
    QCOMPARE(f.keychain->values.value(kKey), QStringLiteral("C"));
}

// Only starts the login: the server's answer and the keychain write come later through the event
// loop, so the caller has to wait for a signal or a log entry. The reply must be in place before
// handleLogin().
void TestTokenVault::loginAs(LoginScreen &login)
{
    server.on("POST", QStringLiteral("/login"),
              FakeResponse::ok(QJsonObject{{"token", "7|kasir-token"},
                                           {"user", QJsonObject{{"name", "Sari"}}},
                                           {"assignments", json::parse(R"([{"branch_id":1,"permissions":["pos.sell"]}])")}}));
    login.setServerMode(QStringLiteral("offline"));
    login.setHostText(server.host());
    login.setEmail(QStringLiteral("kasir@velko.test"));
    login.setPassword(QStringLiteral("kasir123"));
    login.handleLogin();
}

void TestTokenVault::loginThenRestartThroughTheKeychain_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inFile");
    QTest::newRow("keychain answers: the token leaves the file") << int(FakeKeychain::Answers) << false;
    QTest::newRow("keychain refuses: the file keeps it") << int(FakeKeychain::Refuses) << true;
}

void TestTokenVault::loginThenRestartThroughTheKeychain()
{
    QFETCH(int, mode);
    QFETCH(bool, inFile);
    TestStore store;
    // No VaultFixture here, because the vault has to be replaced halfway to play the restart.
    auto *keychain = new FakeKeychain;
    keychain->mode = FakeKeychain::Mode(mode);
    auto vault = std::make_unique<TokenVault>(std::unique_ptr<SecretBackend>(keychain));
    TokenVault::setInstance(vault.get());
    if (inFile)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain write")));

    LoginScreen login;
    QSignalSpy loggedIn(&login, &LoginScreen::loggedIn);
    loginAs(login);
    QVERIFY(loggedIn.wait(testwait::ms(5000)));
    // The token is in exactly one of the two places: the file lets go of it only when the keychain
    // has taken it.
    QCOMPARE(store->contains(kKey), inFile);
    QCOMPARE(keychain->values.contains(kKey), !inFile);
    QCOMPARE(ApiService::getToken(), std::optional<QString>(QStringLiteral("7|kasir-token")));
    QVERIFY(store->contains(SessionKeys::user));

    // A restart: a new process holds nothing until the keychain (or the file) is read.
    const QMap<QString, QString> kept = keychain->values;
    auto *restarted = new FakeKeychain;
    restarted->values = kept;
    restarted->mode = FakeKeychain::Mode(mode);
    vault = std::make_unique<TokenVault>(std::unique_ptr<SecretBackend>(restarted));
    // Has to follow at once, as the installed pointer still names the vault just destroyed.
    TokenVault::setInstance(vault.get());
    server.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::ok(QJsonObject{{"user", QJsonObject{{"name", "Sari"}}}}));
    AppStartupWrapper startup;
    QSignalSpy finished(&startup, &AppStartupWrapper::finished);
    startup.checkSession();
    QVERIFY(finished.wait(testwait::ms(5000)));
    QCOMPARE(startup.destination(), Pages::NuvHome);
    QCOMPARE(startup.session()->token(), QStringLiteral("7|kasir-token"));
    // The profile request shows that the restarted page uses the token it found, not merely that
    // it reached its destination.
    QCOMPARE(server.requests("GET", QStringLiteral("/users/get-profile")).first().header("authorization"),
             QByteArray("Bearer 7|kasir-token"));
    // A token in the file makes the keychain read needless; without one there is a single read.
    QCOMPARE(restarted->log.count(QStringLiteral("read")), inFile ? 0 : 1);
    TokenVault::setInstance(nullptr);
}

void TestTokenVault::startupClosedDuringKeychainRead()
{
    TestStore store;
    VaultFixture f;
    f.keychain->mode = FakeKeychain::Hangs;
    // A stored session without a token in the file: startup must ask the keychain, and there is
    // something it could wrongly clear.
    store->setString(SessionKeys::user, QStringLiteral(R"({"name":"Sari"})"));
    store->setString(SessionKeys::assignments, QStringLiteral(R"([{"role":"owner"}])"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain read")));

    auto startup = std::make_unique<AppStartupWrapper>();
    // Watches before the check starts, so the end of the read cannot be missed.
    QSignalSpy settled(&f.vault, &TokenVault::settled);
    startup->checkSession();
    // checkSession() gets as far as the keychain within the call itself, so the page is closed in
    // the middle of the read.
    QCOMPARE(f.keychain->log, QStringList{"read"});
    startup.reset(); // the window closes while the keychain is asked
    // The keychain is silent, so this comes from the deadline, with the page already gone.
    QVERIFY(settled.wait(testwait::ms(3000)));
    QCoreApplication::processEvents(); // the queued resumes of the given-up read
    // Nothing was decided or cleared for a page that is gone.
    QVERIFY(store->contains(SessionKeys::user));
    QCOMPARE(server.requests().size(), 0);
}

void TestTokenVault::loginClosedDuringKeychainWrite()
{
    TestStore store;
    VaultFixture f;
    f.keychain->mode = FakeKeychain::Holds;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[vault\\] keychain write")));
    auto login = std::make_unique<LoginScreen>();
    QSignalSpy settled(&f.vault, &TokenVault::settled);
    loginAs(*login);
    // The write starts only after the server has answered the login; closing the page earlier
    // would test another moment.
    QVERIFY(QTest::qWaitFor([&] { return f.keychain->log.contains(QStringLiteral("write 7|kasir-token")); }, testwait::ms(5000)));
    login.reset();
    // The vault gives up on the held write at its deadline. The release after it is then late for
    // the vault as well as for the page.
    QVERIFY(settled.wait(testwait::ms(3000)));
    f.keychain->releaseHeld();
    QCoreApplication::processEvents(); // the queued resumes of the released write
    // The page went away before the session was written: none was.
    QVERIFY(!store->contains(SessionKeys::user));
    // The fallback copy in the file belongs to the page's work too, so a refused write must not
    // leave one behind either.
    QVERIFY(!store->contains(kKey));
}

VELKO_TEST_MAIN(TestTokenVault)
#include "tst_tokenvault.moc"
