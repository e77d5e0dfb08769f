/*
 * Checks two helpers for coroutines that belong to an object: guarded(), which resumes an await
 * while its owner lives and unwinds the coroutine once the owner is destroyed, and LatestOnly,
 * which tells the newest start from older ones. Two small QObjects make requests to a fake server
 * and write their own members after the await. The tests steer the order of answers and
 * destruction through delayed or hanging replies, then look at those members and at a counter of
 * released locals.
 */
#include "ApiClient.h"
#include "FakeBusinessServer.h"
#include "Guarded.h"
#include "LatestOnly.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <chrono>

namespace {
// Counts its own destruction: shows a coroutine's locals are released.
struct Witness {
    // Points to a counter in the test and not in the screen, because the frame may unwind after
    // the screen is gone.
    int *destroyed;
    ~Witness() { ++*destroyed; }
};

// Stands for a screen: awaits a request for itself, then writes its own state.
class Screen : public QObject
{
    Q_OBJECT
public:
    QString base;
    int applied = 0;
    // Must be set before load() or loadTwice() is called: the Witness destructor writes through it
    // unchecked.
    int *localsDestroyed = nullptr;

    QCoro::Task<ApiResult> request()
    {
        co_return co_await ApiClient::instance().get(base, QStringLiteral("/slow"), QString(), {}, 0, this);
    }
    QCoro::Task<> load()
    {
        Witness w{localsDestroyed};
        const ApiResult r = co_await guarded(this, request());
        // Writes a member, so resuming here after the screen was destroyed would touch freed
        // memory.
        applied = r.status;
    }
    // A step awaiting another guarded step unwinds with it.
    QCoro::Task<> loadTwice()
    {
        Witness w{localsDestroyed};
        // This await is not guarded itself. When the owner dies, the unwinding of load() has to
        // carry on into this frame.
        co_await load();
        ++applied;
    }
};
// A search box: each search starts a request; only the newest answer is shown.
class Searcher : public QObject
{
    Q_OBJECT
public:
    QString base;
    QString shown;
    int finished = 0;
    LatestOnly searches;

    // The text is taken by value, so the coroutine has its own copy that outlives the caller's
    // argument.
    QCoro::Task<> search(QString text)
    {
        // Taken before the first await, so tokens follow the order in which searches start, not
        // the order of their answers.
        const auto token = searches.start();
        QueryItems query;
        query.append(std::pair(QStringLiteral("search"), text));
        const ApiResult r = co_await guarded(
            this, ApiClient::instance().get(base, QStringLiteral("/contacts"), QString(), query, -1, this));
        // Counts outdated answers too, which lets a test wait until every search has come back.
        ++finished;
        if (searches.isCurrent(token))
            shown = r.data().toObject().value(QLatin1String("q")).toString();
    }
};
} // namespace

class TestGuarded : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void resumesWhileTheOwnerLives();
    void ownerDestroyedDuringARequest_data();
    void ownerDestroyedDuringARequest();
    void newestStartWins();

private:
    FakeBusinessServer server;
};

void TestGuarded::init()
{
    // The port is zero until the server has started, so it starts once and is just reset for later
    // tests.
    if (!server.port())
        QVERIFY(server.start());
    server.reset();
}

void TestGuarded::resumesWhileTheOwnerLives()
{
    server.on("GET", QStringLiteral("/slow"), FakeResponse::ok(QJsonObject{}).delayed(50));
    int destroyed = 0;
    Screen screen;
    screen.base = server.apiBase();
    screen.localsDestroyed = &destroyed;
    QCoro::waitFor(screen.load());
    QCOMPARE(screen.applied, 200);
    QCOMPARE(destroyed, 1);

    int value = 0;
    // The lambda is a temporary whose captures are used by reference inside the coroutine. It
    // lives until the end of this statement, and waitFor() does not return before the coroutine is
    // done.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        co_await guarded(&screen, QCoro::sleepFor(std::chrono::milliseconds(1)));
        // This task is already finished when it is awaited, so the value has to be handed on
        // without a suspension.
        value = co_await guarded(&screen, []() -> QCoro::Task<int> { co_return 42; }());
    }());
    QCOMPARE(value, 42);
}

void TestGuarded::ownerDestroyedDuringARequest_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("one step") << false;
    QTest::newRow("a step awaiting a step") << true;
}

void TestGuarded::ownerDestroyedDuringARequest()
{
    QFETCH(bool, nested);
    // No answer ever comes, so the destruction of the owner is what has to end the waiting frames.
    server.on("GET", QStringLiteral("/slow"), FakeResponse::hanging());
    // Each frame holds one Witness: load() alone counts 1, and loadTwice() adds its own for 2.
    int destroyed = 0;
    auto *screen = new Screen;
    screen->base = server.apiBase();
    screen->localsDestroyed = &destroyed;
    if (nested)
        screen->loadTwice();
    else
        screen->load();
    QTRY_COMPARE(server.count("GET", QStringLiteral("/slow")), 1);

    // Watch the request through the client's own abort: a second awaiter on the same owner.
    bool seen = false;
    // Starts with a different value, so Cancelled can come from the callback alone.
    ApiResult::Kind kind = ApiResult::Kind::Answered;
    // The test object is the context of the callback, not the screen; otherwise the callback would
    // be disconnected by the very deletion it should report.
    QCoro::connect(ApiClient::instance().get(server.apiBase(), QStringLiteral("/slow"), QString(), {}, 0, screen),
                   this, [&](const ApiResult &r) {
                       kind = r.kind;
                       seen = true;
                   });
    // Both requests must have reached the server before the deletion, so that it hits them while
    // running.
    QTRY_COMPARE(server.count("GET", QStringLiteral("/slow")), 2);
    delete screen;
    QTRY_VERIFY(seen);
    QCOMPARE(kind, ApiResult::Kind::Cancelled);
    // Every suspended frame unwound: its locals are gone, nothing after the await ran.
    QTRY_COMPARE(destroyed, nested ? 2 : 1);
}

void TestGuarded::newestStartWins()
{
    LatestOnly searches;
    // A token that was never handed out is not current either.
    QVERIFY(!searches.isCurrent(searches.newest() + 1));
    const auto first = searches.start();
    QVERIFY(searches.isCurrent(first));
    const auto second = searches.start();
    QVERIFY(!searches.isCurrent(first));
    QVERIFY(searches.isCurrent(second));
    // Makes the newest token outdated too, without starting another search.
    searches.invalidate();
    QVERIFY(!searches.isCurrent(second));

    // Two searches answered out of order: only the newest one is applied.
    server.on("GET", QStringLiteral("/contacts"), [](const RecordedRequest &req) {
        // The older search "a" is answered after 300 and the newer "ab" after 10, so the outdated
        // answer comes last and would overwrite the result if it were applied.
        const bool old = req.queryValue(QStringLiteral("search")) == QStringLiteral("a");
        return FakeResponse::ok(QJsonObject{{"q", req.queryValue(QStringLiteral("search"))}}).delayed(old ? 300 : 10);
    });
    Searcher screen;
    screen.base = server.apiBase();
    screen.search(QStringLiteral("a"));
    screen.search(QStringLiteral("ab"));
    // Waiting for both answers gives the late one its chance to do so before `shown` is compared.
    QTRY_COMPARE(screen.finished, 2);
    QCOMPARE(screen.shown, QStringLiteral("ab"));
}

VELKO_TEST_MAIN(TestGuarded)
#include "tst_guarded.moc"
