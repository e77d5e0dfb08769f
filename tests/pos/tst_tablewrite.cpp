// One table write and its attempt against the fake server with its key memory off: sent once,
// a lost answer read back from the table's order, sent again only when asked (after one more
// read) and then with the same key and body, a new key after any definite answer; an attempt
// outlives its object (a closed terminal, a restarted program) through the settings store.
#include "ApiClient.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "PendingWrites.h"
#include "TableWrite.h"
#include "TestMain.h"
#include "TestStore.h"
#include "WallClockStep.h"

#include <QSignalSpy>
#include <QScopeGuard>
#include <QTcpServer>

namespace {

const QString kPath = QStringLiteral("/pos/table-order/77/cancel");
const QString kRead = QStringLiteral("/pos/table-order/3");

// The cancel writes the store holds unsettled.
QList<PendingWrite> kept(LocalStore &store)
{
    return PendingWrites(store).all(TableWrite::storeRoad(QStringLiteral("cancel")));
}

FakeResponse orderRead(bool open)
{
    return FakeResponse::ok(QJsonObject{{"invoice", open ? QJsonValue(QJsonObject{{"id", 77}}) : QJsonValue()},
                                        {"details", QJsonArray()}});
}

} // namespace

class TestTableWrite : public QObject
{
    Q_OBJECT

    ApiRequest request(const QString &base) const
    {
        ApiRequest req;
        req.method = "POST";
        req.base = base;
        req.path = kPath;
        req.json = QJsonObject{{"reason", "tamu pergi"}};
        req.timeoutMs = 2000;
        return req;
    }

    // The cashier 2 of shift 12 on the fake server.
    WriteOwner owner() const { return {server.apiBase(), QStringLiteral("2"), 12}; }

    // A write whose hooks count what they are told: found when the read shows no open order.
    std::unique_ptr<TableWrite> makeWrite()
    {
        auto w = std::make_unique<TableWrite>(QStringLiteral("Pembatalan pesanan"), QStringLiteral("cancel"));
        w->setOwner(owner());
        w->answered = [this](const ApiResult &r) { answers.append(r); };
        w->readBack = [this](qint64 table, const pos::TableOrderRead &) { readTables.append(table); };
        w->seen = [](const pos::TableOrderRead &read) { return pos::orderClosedSeen(QJsonValue(77), read); };
        w->found = [this](const pos::TableOrderRead &) { ++found; };
        return w;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        store.reset(); // one store at a time is the process-wide one
        store = std::make_unique<TestStore>();
        server.reset();
        server.setKeyMemory(false);
        // Every read counts as late here unless a test waits for the due read itself.
        timing().resendAfter = 0;
        answers.clear();
        readTables.clear();
        found = 0;
    }

    void lostThenNotFoundThenSentAgain()
    {
        int calls = 0;
        server.on("POST", kPath, [&calls](const RecordedRequest &) {
            return ++calls == 1 ? FakeResponse::dropped() : FakeResponse::ok(QJsonValue(), "Pesanan dibatalkan");
        });
        server.on("GET", kRead, orderRead(true));
        auto w = makeWrite();
        QList<TableWrite::Stage> stages;
        connect(w.get(), &TableWrite::changed, this, [&] { stages.append(w->stage()); });
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
        QCOMPARE(stages, (QList<TableWrite::Stage>{TableWrite::Stage::Sending, TableWrite::Stage::Checking,
                                                   TableWrite::Stage::NotFound}));
        QVERIFY(w->unsettled());
        QCOMPARE(readTables, QList<qint64>{3});
        QVERIFY(answers.isEmpty());
        // Nothing goes out again by itself; another request is refused while this one is open.
        QVERIFY(waitClientIdle());
        ApiRequest other = request(server.apiBase());
        other.json = QJsonObject{{"reason", "lain"}};
        w->send(other, 3);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 1);

        w->resend();
        QTRY_VERIFY(w->idle());
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers.first().ok());
        const auto sent = server.requests("POST", kPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QVERIFY(!sent.at(0).header("Idempotency-Key").isEmpty());
    }

    // A read soon after the send that shows nothing is no verdict: nothing may go out again, the
    // window counts down and reads again by itself when due; that read decides. Shown done only
    // after a read showed nothing, it is the cashier's to confirm.
    void earlyNothingWaitsForTheDueRead_data()
    {
        QTest::addColumn<bool>("landsLate"); // the server does the write between the two reads
        QTest::newRow("still nothing: may be sent again") << false;
        QTest::newRow("done by then: the cashier confirms") << true;
    }
    void earlyNothingWaitsForTheDueRead()
    {
        QFETCH(bool, landsLate);
        timing().resendAfter = 600;
        bool open = true;
        server.on("POST", kPath, FakeResponse::dropped());
        server.on("GET", kRead, [&open](const RecordedRequest &) { return orderRead(open); });
        auto w = makeWrite();
        // The wall clock held from the send on: the first read begins before the wait is over
        // however long a busy machine takes to make it, and the due read waits until the test
        // has seen the write waiting.
        const WallClockStep held(server, 0);
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::Waiting);
        QVERIFY(w->unsettled());
        QVERIFY(!w->canResend());
        QVERIFY(w->canCheckAgain());
        QVERIFY(w->notice().contains(QStringLiteral("pemeriksaan otomatis dalam 0:0")));
        w->resend(); // not offered yet
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 1);
        QCOMPARE(server.count("GET", kRead), 1);
        if (landsLate)
            open = false;
        WallClockStep::letTheWaitPass();
        QTRY_COMPARE(server.count("GET", kRead), 2); // the due read, by itself
        if (landsLate) {
            QTRY_COMPARE(w->stage(), TableWrite::Stage::Confirming);
            QVERIFY(w->notice().contains(QStringLiteral("baru terlihat tercatat")));
            QCOMPARE(found, 0);
            w->confirmFound(true);
            QVERIFY(w->idle());
            QCOMPARE(found, 1);
        } else {
            QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
            QVERIFY(w->canResend());
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 1);
    }

    // The window's presses act on the label each place showed long enough to be read: when the
    // due read turns "Periksa Lagi" into "Kirim Ulang" (or "Ya, Transaksi Ini"), "Sisihkan"
    // into "Bukan" and "Lepaskan" into "Tidak Jadi" under the pointer, a press at once only
    // reads again, keeps aside or asks first; read, it does what the label says. While
    // confirming, the window shows what was sent beside the record the read shows.
    void pressesActOnTheLabelThatCouldBeRead_data()
    {
        QTest::addColumn<bool>("landsLate");  // the due read shows it done: confirming
        QTest::addColumn<int>("labelSettle");
        QTest::newRow("not found, labels just changed") << false << 60000;
        QTest::newRow("not found, labels read") << false << 0;
        QTest::newRow("shown done, labels just changed") << true << 60000;
        QTest::newRow("shown done, labels read") << true << 0;
    }
    void pressesActOnTheLabelThatCouldBeRead()
    {
        QFETCH(bool, landsLate);
        QFETCH(int, labelSettle);
        const int settleBefore = timing().labelSettle;
        const auto restore = qScopeGuard([settleBefore] { timing().labelSettle = settleBefore; });
        timing().resendAfter = 600;
        bool open = true;
        server.on("POST", kPath, FakeResponse::dropped());
        server.on("GET", kRead, [&open](const RecordedRequest &) {
            return open ? orderRead(true)
                        : FakeResponse::ok(QJsonObject{{"invoice", QJsonObject{{"id", 78},
                                                                             {"invoice_number", "INV-0078"},
                                                                             {"created_at", "2026-12-16 14:05:00"},
                                                                             {"grand_total", "20000"}}},
                                           {"details", QJsonArray()}});
        });
        auto w = makeWrite();
        w->actedOn = [] {
            return QJsonObject{{"id", 77}, {"invoice_number", "INV-0077"}, {"created_at", "2026-12-16 13:40:00"},
                               {"grand_total", 150000}};
        };
        w->amount = [] { return std::optional(Money::fromRupiah(150000)); };
        const WallClockStep held(server, 0); // as above
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::Waiting); // "Periksa Lagi", "Sisihkan", "Lepaskan"
        QCOMPARE(w->shownRecord(), QString());
        timing().labelSettle = labelSettle;
        if (landsLate)
            open = false;
        WallClockStep::letTheWaitPass(); // the due read, by itself
        QTRY_COMPARE_WITH_TIMEOUT(w->stage(), landsLate ? TableWrite::Stage::Confirming : TableWrite::Stage::NotFound, 5000);
        QVERIFY(waitClientIdle());
        const bool read = labelSettle == 0;
        const int reads = server.count("GET", kRead);

        if (landsLate) {
            QVERIFY(w->shownRecord().startsWith(QStringLiteral("Yang dikirim: Pembatalan pesanan, Rp 150.000, pukul ")));
            QVERIFY(w->shownRecord().endsWith(QStringLiteral(
                "Pesanan INV-0077 · 2026-12-16 13:40:00 · Rp 150.000 sudah tidak terbuka di meja ini. Meja kini memuat "
                "pesanan lain: INV-0078 · 2026-12-16 14:05:00 · Rp 20.000.")));
            w->pressSecond(); // "Bukan" where "Sisihkan" was: nothing unless read
            QCOMPARE(w->stage(), read ? TableWrite::Stage::NotFound : TableWrite::Stage::Confirming);
            if (!read) {
                w->pressFirst(); // "Ya, Transaksi Ini" where "Periksa Lagi" was: a read, never settled
                QCOMPARE(found, 0);
                QTRY_COMPARE(server.count("GET", kRead), reads + 1);
                QTRY_COMPARE(w->stage(), TableWrite::Stage::Confirming);
                QVERIFY(kept(**store).size() == 1);
            }
        } else {
            QVERIFY(w->pressDrop() == !read); // "Tidak Jadi" where "Lepaskan" was: asks first
            QCOMPARE(w->idle(), read);
            if (!read) {
                w->pressFirst(); // "Kirim Ulang" where "Periksa Lagi" was: a read only
                QTRY_COMPARE(server.count("GET", kRead), reads + 1);
                QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
                QVERIFY(waitClientIdle());
                QCOMPARE(server.count("POST", kPath), 1);
                timing().labelSettle = 0; // now read: the same body and key again
                w->pressFirst();
                QTRY_COMPARE(server.count("POST", kPath), 2);
                const auto sent = server.requests("POST", kPath);
                QCOMPARE(sent.at(1).header("Idempotency-Key"), sent.at(0).header("Idempotency-Key"));
            }
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(found, 0);
    }

    void lostAndReadFailsThenFoundOnASecondLook()
    {
        server.on("POST", kPath, FakeResponse::ok(QJsonValue()));
        server.dropAnswersAfterWork("POST", kPath);
        server.on("GET", kRead, FakeResponse::fail(500, "Server sibuk"));
        auto w = makeWrite();
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        QVERIFY(w->canCheckAgain());
        QVERIFY(!w->canResend());
        QVERIFY(w->notice().contains(QStringLiteral("tidak dapat diperiksa")));
        w->resend(); // not offered while the outcome is unknown
        QVERIFY(waitClientIdle());
        QCOMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        QCOMPARE(server.count("POST", kPath), 1);

        server.on("GET", kRead, orderRead(false));
        w->checkAgain();
        QTRY_VERIFY(w->idle());
        QCOMPARE(found, 1);
        QVERIFY(answers.isEmpty());
        // Settled: a new attempt carries a new key.
        const QByteArray first = server.requests("POST", kPath).first().header("Idempotency-Key");
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(server.count("POST", kPath), 2);
        QTRY_VERIFY(w->idle());
        QVERIFY(server.requests("POST", kPath).last().header("Idempotency-Key") != first);
    }

    // Definite answers and a write that never reached the server end the attempt: the same
    // request sent next carries a new key.
    void definiteEndsTheAttempt_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("refused") << false;
        QTest::newRow("never reached") << true;
    }
    void definiteEndsTheAttempt()
    {
        QFETCH(bool, unreachable);
        QString base = server.apiBase();
        if (unreachable) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            base = QStringLiteral("http://127.0.0.1:%1/velko/public/api/v1").arg(probe.serverPort());
            probe.close(); // nothing listens there now: the connection is refused
        }
        server.on("POST", kPath, FakeResponse::fail(422, "Pesanan sudah dibayar"));
        auto w = makeWrite();
        w->setOwner({base, QStringLiteral("2"), 12});
        w->send(request(base), 3);
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(w->idle());
        QCOMPARE(answers.first().answered(), !unreachable);
        QCOMPARE(found, 0);
        QVERIFY(readTables.isEmpty());
        w->send(request(base), 3);
        QTRY_COMPARE(answers.size(), 2);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), unreachable ? 0 : 2);
        QCOMPARE(server.count("GET", kRead), 0);
        if (!unreachable) {
            const auto sent = server.requests("POST", kPath);
            QVERIFY(sent.at(0).header("Idempotency-Key") != sent.at(1).header("Idempotency-Key"));
        }
    }

    // "Kirim Ulang" reads first: the write shown done meanwhile is not sent again; shown only
    // after a read that showed nothing, it is the cashier's to confirm.
    void resendReadsFirst()
    {
        server.on("POST", kPath, FakeResponse::dropped());
        server.on("GET", kRead, orderRead(true));
        auto w = makeWrite();
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
        const int reads = server.count("GET", kRead);
        server.on("GET", kRead, orderRead(false)); // another till (or a slow server) did it since
        w->resend();
        QTRY_COMPARE(w->stage(), TableWrite::Stage::Confirming);
        QCOMPARE(found, 0);
        w->confirmFound(true);
        QVERIFY(w->idle());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("GET", kRead), reads + 1);
        QCOMPARE(server.count("POST", kPath), 1);
        QCOMPARE(found, 1);
        QVERIFY(kept(**store).isEmpty());
    }

    // The object goes (a terminal closed, a program quit) while the write is on its way or its
    // outcome is unknown: a new object on the same store finds the attempt, reads the table and
    // sends only when asked, with the first key and body.
    void attemptOutlivesItsObject_data()
    {
        QTest::addColumn<bool>("goneWhileSending");
        QTest::newRow("gone while sending") << true;
        QTest::newRow("gone while unknown") << false;
    }
    void attemptOutlivesItsObject()
    {
        QFETCH(bool, goneWhileSending);
        if (goneWhileSending)
            server.hangBeforeWork("POST", kPath);
        server.on("POST", kPath, goneWhileSending ? FakeResponse::ok(QJsonValue()) : FakeResponse::dropped());
        server.on("GET", kRead, FakeResponse::fail(503, "Server sibuk"));
        {
            auto w = makeWrite();
            w->send(request(server.apiBase()), 3);
            if (goneWhileSending)
                QTRY_COMPARE(server.count("POST", kPath), 1);
            else
                QTRY_COMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        }
        QVERIFY(waitClientIdle());
        QVERIFY(!kept(**store).isEmpty());
        const RecordedRequest first = server.requests("POST", kPath).first();

        // "The program starts again": the store reopened from its file, a new write.
        const QString file = (*store)->path();
        auto reopened = std::make_unique<LocalStore>(file);
        LocalStore::setInstance(reopened.get());
        const auto back = qScopeGuard([this] { LocalStore::setInstance(&**store); });
        server.on("POST", kPath, FakeResponse::ok(QJsonValue(), "Pesanan dibatalkan"));
        server.on("GET", kRead, orderRead(true));
        const int reads = server.count("GET", kRead);
        auto w = makeWrite();
        // Another server, another cashier, another shift: nothing of it is seen there.
        for (const WriteOwner &other : {WriteOwner{QStringLiteral("http://other.server/api"), QStringLiteral("2"), 12},
                                        WriteOwner{server.apiBase(), QStringLiteral("3"), 12},
                                        WriteOwner{server.apiBase(), QStringLiteral("2"), 13}}) {
            w->setOwner(other);
            QVERIFY(!w->restore(QStringLiteral("tok")));
            QVERIFY(w->idle());
        }
        QCOMPARE(server.count("GET", kRead), reads);
        w->setOwner(owner());
        QVERIFY(w->restore(QStringLiteral("tok")));
        QTRY_COMPARE(w->stage(), TableWrite::Stage::NotFound);
        QVERIFY(readTables.contains(3));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 1);
        w->resend();
        QTRY_VERIFY(w->idle());
        QCOMPARE(answers.size(), 1);
        const auto sent = server.requests("POST", kPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().header("Idempotency-Key"), first.header("Idempotency-Key"));
        QCOMPARE(sent.last().json, first.json);
        QCOMPARE(sent.last().header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(kept(*reopened).isEmpty());
    }

    // A write that cannot be kept first is not sent, and says so; nor is one without a cashier
    // and shift to file it under.
    void notKeptIsNotSent_data()
    {
        QTest::addColumn<bool>("storeRefuses");
        QTest::newRow("store refuses") << true;
        QTest::newRow("no owner") << false;
    }
    void notKeptIsNotSent()
    {
        QFETCH(bool, storeRefuses);
        server.on("POST", kPath, FakeResponse::ok(QJsonValue()));
        LocalStore broken(QStringLiteral("/proc/velko-no-such-dir/settings.db"));
        if (storeRefuses)
            LocalStore::setInstance(&broken);
        const auto back = qScopeGuard([this] { LocalStore::setInstance(&**store); });
        auto w = makeWrite();
        if (!storeRefuses)
            w->setOwner({});
        QSignalSpy notSent(w.get(), &TableWrite::notSent);
        w->send(request(server.apiBase()), 3);
        QCOMPARE(notSent.size(), 1);
        QVERIFY(notSent.first().first().toString().contains(storeRefuses ? QStringLiteral("tidak dapat dicatat")
                                                                         : QStringLiteral("tidak terbaca")));
        QVERIFY(w->idle());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), 0);
    }

    // A payment kept for table 3 holds that table against this cashier's write when it was set
    // aside, or when it is another cashier's or another shift's on this till, set aside or not:
    // nothing goes out for table 3. Another table, or the same table id of another server, is free.
    void keptWriteHoldsItsTable_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<bool>("aside");
        QTest::addColumn<bool>("otherServer");
        QTest::addColumn<qint64>("table");
        QTest::addColumn<bool>("held");
        QTest::newRow("own, set aside") << "2" << qint64(12) << true << false << qint64(3) << true;
        QTest::newRow("another cashier, set aside") << "9" << qint64(12) << true << false << qint64(3) << true;
        QTest::newRow("another cashier's shift, set aside") << "9" << qint64(40) << true << false << qint64(3) << true;
        QTest::newRow("another cashier, left kept") << "9" << qint64(40) << false << false << qint64(3) << true;
        QTest::newRow("another table") << "9" << qint64(12) << true << false << qint64(4) << false;
        QTest::newRow("another server") << "9" << qint64(12) << true << true << qint64(3) << false;
    }
    void keptWriteHoldsItsTable()
    {
        QFETCH(QString, user);
        QFETCH(qint64, shift);
        QFETCH(bool, aside);
        QFETCH(bool, otherServer);
        QFETCH(qint64, table);
        QFETCH(bool, held);
        server.on("POST", kPath, FakeResponse::ok(QJsonValue()));
        PendingWrite kept;
        kept.road = TableWrite::storeRoad(QStringLiteral("pay"));
        const WriteOwner whose{otherServer ? QStringLiteral("http://lokal.test/api") : server.apiBase(), user, shift};
        kept.scope = whose.scopeAt(QStringLiteral("table:3") + (aside ? QStringLiteral("/aside:k1") : QString()));
        kept.key = "k1";
        kept.body = QJsonObject{{"path", "/pos/table-order/41/pay"}};
        kept.sentAt = Clock::now().toUTC();
        kept.what = QStringLiteral("Pembayaran meja");
        kept.place = QStringLiteral("Meja 3");
        QVERIFY(PendingWrites(**store).save(kept));
        auto w = makeWrite();
        QSignalSpy notSent(w.get(), &TableWrite::notSent);
        QSignalSpy heldByOther(w.get(), &TableWrite::heldByOther);
        w->send(request(server.apiBase()), table);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", kPath), held ? 0 : 1);
        // Its own set-aside write is waited for; another's is named in the box that takes it up.
        const bool own = whose == owner();
        QCOMPARE(notSent.size(), held && own ? 1 : 0);
        QCOMPARE(heldByOther.size(), held && !own ? 1 : 0);
        if (held && own) {
            const QString said = notSent.first().first().toString();
            QVERIFY2(said.contains(QStringLiteral("milik Anda (Pembayaran meja, Meja 3")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("dikirim pukul ")), qPrintable(said));
        }
        if (held && !own)
            QCOMPARE(heldByOther.first(), (QList<QVariant>{kept.road, kept.scope}));
    }

    // A read that cannot be made may be given up by the cashier: the attempt is let go and the
    // next send is a new write.
    void checkFailedCanBeDropped()
    {
        server.on("POST", kPath, FakeResponse::dropped());
        server.on("GET", kRead, FakeResponse::fail(401, "Sesi berakhir"));
        auto w = makeWrite();
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(w->stage(), TableWrite::Stage::CheckFailed);
        w->discard();
        QVERIFY(w->idle());
        QVERIFY(kept(**store).isEmpty());
        const QByteArray first = server.requests("POST", kPath).first().header("Idempotency-Key");
        w->send(request(server.apiBase()), 3);
        QTRY_COMPARE(server.count("POST", kPath), 2);
        QVERIFY(server.requests("POST", kPath).last().header("Idempotency-Key") != first);
    }

private:
    std::unique_ptr<TestStore> store;
    FakeBusinessServer server;
    QList<ApiResult> answers;
    QList<qint64> readTables;
    int found = 0;
};

VELKO_TEST_MAIN(TestTableWrite)
#include "tst_tablewrite.moc"
