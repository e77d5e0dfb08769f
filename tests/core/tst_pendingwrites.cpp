// Writes whose answer never came outlive the program in the store, filed under whose they are
// (server, user, shift); so do the ids seen. An entry that cannot be read is still listed.
#include "LocalStore.h"
#include "PendingWrites.h"
#include "ServerAddress.h"
#include "ServerClock.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "Clock.h"
#include "UnsettledWrite.h"
#include "ApiResult.h"

#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {
const QString kServerA = QStringLiteral("https://velko.example/api");
const QString kServerB = QStringLiteral("http://192.168.1.20:8000/api");

WriteOwner ownerOf(const QString &server, const QString &user, qint64 shift)
{
    return WriteOwner{server, user, shift};
}

// A scope as an older run filed it: the server's address as typed.
QString olderScope(const QString &typed, const QString &user, qint64 shift)
{
    return QStringLiteral("server:") + QString::fromLatin1(QUrl::toPercentEncoding(typed)) + QStringLiteral("/user:")
           + user + QStringLiteral("/shift:") + QString::number(shift);
}

PendingWrite saleIn(const QString &scope)
{
    PendingWrite w;
    w.road = QStringLiteral("cart_sale");
    w.scope = scope;
    w.key = "3f2b-key";
    w.body = QJsonObject{{"items", QJsonArray{QJsonObject{{"product_id", 4}, {"qty", 2}}}}, {"notes", "ü"}};
    w.sentAt = QDateTime(QDate(2026, 12, 15), QTime(9, 0, 1, 250), Qt::UTC);
    w.serverSentAt = w.sentAt.addSecs(-600);
    w.context = QJsonObject{{"invoice_hint", "INV"}};
    w.what = QStringLiteral("Penjualan kasir");
    w.amount = Money::fromRupiah(52500);
    return w;
}
} // namespace

class TestPendingWrites : public QObject
{
    Q_OBJECT
private slots:
    void outlivesTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/settings.db");
        const QString a12 = ownerOf(kServerA, "2", 12).scope();
        const PendingWrite w = saleIn(a12);
        {
            LocalStore store(path);
            PendingWrites pending(store);
            QVERIFY(pending.save(w));
            QVERIFY(pending.save(saleIn(ownerOf(kServerA, "2", 13).scope())));
            QVERIFY(SeenRecords(store, WriteOwner::shiftScopeOf(kServerA, 12)).add({88, 90, 88}));
        }
        // A new run on the same file.
        LocalStore store(path);
        PendingWrites pending(store);
        const auto back = pending.load(QStringLiteral("cart_sale"), a12);
        QVERIFY(back);
        QCOMPARE(back->toJson(), w.toJson());
        QCOMPARE(back->key, w.key);
        QCOMPARE(back->body, w.body);
        QCOMPARE(back->sentAt, w.sentAt);
        QCOMPARE(back->serverSentAt, w.serverSentAt);
        QCOMPARE(back->amount, w.amount);
        QCOMPARE(back->owner(), ownerOf(kServerA, "2", 12));
        QCOMPARE(pending.all(QStringLiteral("cart_sale")).size(), 2);
        QCOMPARE(pending.all(QStringLiteral("table_pay")).size(), 0);
        QCOMPARE(SeenRecords(store, WriteOwner::shiftScopeOf(kServerA, 12)).ids(), (QSet<qint64>{88, 90}));
        QVERIFY(SeenRecords(store, WriteOwner::shiftScopeOf(kServerB, 12)).ids().isEmpty());

        // Settled: gone, the other shift's stays.
        QVERIFY(pending.remove(QStringLiteral("cart_sale"), a12));
        QVERIFY(!pending.load(QStringLiteral("cart_sale"), a12));
        QCOMPARE(pending.all().size(), 1);
    }

    // Whose a write is comes back whole from its scope, whatever the server's address holds.
    void ownerRoundTrip_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::newRow("cloud") << kServerA << "2";
        QTest::newRow("local with port") << kServerB << "17";
        QTest::newRow("separators in both") << "http://a/b:c/shift:1/user:9" << "kasir/1:x";
    }
    void ownerRoundTrip()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        const WriteOwner o{server, user, 12};
        QCOMPARE(WriteOwner::fromScope(o.scope()), o);
        QCOMPARE(WriteOwner::fromScope(o.scopeAt(QStringLiteral("table:3"))), o);
        QVERIFY(!WriteOwner::fromScope(QStringLiteral("shift:12")));            // an older run's
        QVERIFY(!WriteOwner::fromScope(QStringLiteral("shift:12/table:3")));
    }

    // The shift close and the terminal each see only what is theirs: the shift of one server
    // (any cashier) and the writes of one server, cashier and shift.
    void scopedByServerUserAndShift()
    {
        TestStore store;
        PendingWrites pending(*store);
        PendingWrite table = saleIn(ownerOf(kServerA, "2", 12).scopeAt(QStringLiteral("table:3")));
        table.road = QStringLiteral("table_pay");
        QVERIFY(pending.save(table));
        QVERIFY(pending.save(saleIn(ownerOf(kServerA, "5", 12).scope())));
        QVERIFY(pending.save(saleIn(ownerOf(kServerB, "2", 12).scope())));
        QVERIFY(pending.save(saleIn(ownerOf(kServerA, "2", 120).scope())));
        QCOMPARE(pending.ofShift(kServerA, 12).size(), 2);
        QCOMPARE(pending.ofShift(kServerB, 12).size(), 1);
        QCOMPARE(pending.ofShift(kServerA, 1).size(), 0);
        QCOMPARE(pending.ofOwner(QStringLiteral("table_pay"), ownerOf(kServerA, "2", 12)).size(), 1);
        QCOMPARE(pending.ofOwner(QStringLiteral("table_pay"), ownerOf(kServerA, "5", 12)).size(), 0);
        QCOMPARE(pending.ofOwner(QStringLiteral("cart_sale"), ownerOf(kServerB, "2", 12)).size(), 1);
        QCOMPARE(pending.ofOwner(QStringLiteral("cart_sale"), ownerOf(kServerB, "2", 120)).size(), 0);
        // An older run's write names no server: the shift of that id waits for it everywhere,
        // and no terminal takes it back.
        PendingWrite older = saleIn(QStringLiteral("shift:7/table:3"));
        older.road = QStringLiteral("table_pay");
        older.what.clear();
        QVERIFY(pending.save(older));
        QCOMPARE(pending.ofShift(kServerA, 7).size(), 1);
        QCOMPARE(pending.ofShift(kServerB, 7).size(), 1);
        QCOMPARE(pending.ofShift(kServerA, 70).size(), 0);
        QVERIFY(pending.ofOwner(QStringLiteral("table_pay"), ownerOf(kServerA, "2", 7)).isEmpty());
        QVERIFY(pending.load(older.road, older.scope)->description().startsWith(QStringLiteral("Pembayaran meja, Rp")));
        const auto strays = pending.strays(kServerA, "2", std::nullopt);
        QCOMPARE(strays.size(), 1); // the open shift not known yet: only what has no owner
        QCOMPARE(strays.first().write->scope, older.scope);
        QCOMPARE(pending.strays(kServerA, "2", 12).size(), 2); // and its shift 120's
    }

    // A write set aside in the open shift is the hub's once its look is due, and only its
    // cashier's; set aside, it moves to its own place and leaves the road free.
    void setAsideIsListedWhenDue_data()
    {
        QTest::addColumn<qint64>("sinceSend"); // ms between its send and now
        QTest::addColumn<bool>("listed");
        QTest::newRow("just sent") << qint64(1000) << false;
        QTest::newRow("look due") << qint64(61000) << true;
    }
    void setAsideIsListedWhenDue()
    {
        QFETCH(qint64, sinceSend);
        QFETCH(bool, listed);
        TestStore store;
        const QDateTime now(QDate(2026, 12, 15), QTime(9, 5), Qt::UTC);
        Clock::setFixed(now.addMSecs(-sinceSend));
        UnsettledWrite write(QStringLiteral("cart_sale"));
        PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        QVERIFY(write.begin(w));
        ApiResult lost;
        lost.kind = ApiResult::Kind::OutcomeUnknown;
        write.settle(lost);
        QVERIFY(write.unknown());
        QVERIFY(write.setAside(PendingWrite::asidePlace(write.key())));
        QVERIFY(!write.active());
        PendingWrites pending(*store);
        QVERIFY(!pending.load(QStringLiteral("cart_sale"), ownerOf(kServerA, "2", 12).scope()));
        const auto kept = pending.ofOwner(QStringLiteral("cart_sale"), ownerOf(kServerA, "2", 12));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().setAside());
        QCOMPARE(kept.first().body, w.body);
        Clock::setFixed(now);
        QCOMPARE(pending.strays(kServerA, "2", 12).size(), listed ? 1 : 0);
        QCOMPARE(pending.strays(kServerA, "5", 12).size(), 0);
        QCOMPARE(pending.ofShift(kServerA, 12).size(), 1); // the shift does not close over it
        Clock::setFixed(QDateTime());
    }

    // The owner's user: the id, else the e-mail or the user name.
    void ownerUser()
    {
        QCOMPARE(WriteOwner::userOf(QJsonObject{{"id", 2}, {"email", "a@b"}}), QStringLiteral("2"));
        QCOMPARE(WriteOwner::userOf(QJsonObject{{"email", "a@b"}, {"username", "kasir"}}), QStringLiteral("a@b"));
        QCOMPARE(WriteOwner::userOf(QJsonObject{{"username", "kasir"}}), QStringLiteral("kasir"));
        QVERIFY(WriteOwner::userOf(QJsonObject{}).isEmpty());
    }

    void oneWritePerRoadAndScope()
    {
        TestStore store;
        PendingWrites pending(*store);
        PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        QVERIFY(pending.save(w));
        w.key = "second";
        QVERIFY(pending.save(w));
        QCOMPARE(pending.all().size(), 1);
        QCOMPARE(pending.load(w.road, w.scope)->key, QByteArray("second"));
        // Another road in the same scope is its own.
        w.road = QStringLiteral("table_pay");
        QVERIFY(pending.save(w));
        QCOMPARE(pending.all().size(), 2);
    }

    // An entry that cannot be read is not a write to settle, but it is never skipped in silence:
    // the list of entries holds it, with what its key tells.
    void unreadableIsListed_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("not JSON") << "{broken";
        QTest::newRow("no key") << R"({"road":"cart_sale","scope":"shift:12","sent_at":"2026-12-15T09:00:00Z"})";
        QTest::newRow("no send time") << R"({"road":"cart_sale","scope":"shift:12","key":"k"})";
        QTest::newRow("another road's") << R"({"road":"x","scope":"shift:12","key":"k","sent_at":"2026-12-15T09:00:00Z"})";
    }
    void unreadableIsListed()
    {
        QFETCH(QString, value);
        TestStore store;
        const QString key = QStringLiteral("pending_write:cart_sale|shift:12");
        QVERIFY(store->setString(key, value));
        PendingWrites pending(*store);
        QVERIFY(!pending.load(QStringLiteral("cart_sale"), QStringLiteral("shift:12")));
        QVERIFY(pending.all(QStringLiteral("cart_sale")).isEmpty());
        const auto entries = pending.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().storeKey, key);
        QVERIFY(!entries.first().write);
        QCOMPARE(PendingWrites::roadOfKey(key), QStringLiteral("cart_sale"));
        // Set aside by the cashier: gone; nothing else can be removed this way.
        QVERIFY(!pending.removeEntry(QStringLiteral("auth_user")));
        QVERIFY(pending.removeEntry(key));
        QVERIFY(pending.entries().isEmpty());
    }

    // The life of one write: kept before it leaves, kept while unknown, gone when answered.
    void lifeOfOneWrite()
    {
        TestStore store;
        UnsettledWrite life(QStringLiteral("cart_sale"));
        PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        w.key.clear();
        QVERIFY(life.begin(w));
        const QByteArray key = life.key();
        QVERIFY(!key.isEmpty());
        PendingWrites pending(*store);
        QCOMPARE(pending.load(w.road, w.scope)->key, key); // kept before it leaves
        ApiResult lost;
        lost.kind = ApiResult::Kind::OutcomeUnknown;
        life.settle(lost);
        QVERIFY(life.unknown());
        QVERIFY(pending.load(w.road, w.scope));
        QCOMPARE(life.resendKey(), key); // the same body goes with the same key
        // A later screen takes it back, only for its owner.
        UnsettledWrite later(QStringLiteral("cart_sale"));
        QVERIFY(later.keptFor(ownerOf(kServerB, "2", 12)).isEmpty());
        QVERIFY(later.keptFor(ownerOf(kServerA, "3", 12)).isEmpty());
        const auto kept = later.keptFor(ownerOf(kServerA, "2", 12));
        QCOMPARE(kept.size(), 1);
        later.restore(kept.first());
        QVERIFY(later.unknown());
        QCOMPARE(later.resendKey(), key);
        ApiResult answered;
        answered.kind = ApiResult::Kind::Answered;
        answered.status = 201;
        later.settle(answered);
        QVERIFY(!later.active());
        QVERIFY(!pending.load(w.road, w.scope));

    }

    // A lost write may go out again only after a look begun late enough after its latest send
    // found nothing; every look that found nothing is kept, across a restart, and a resend starts
    // the wait again. The till's clock is set apart from the server's: only the wait counts.
    void resendWaitsForALateLook_data()
    {
        QTest::addColumn<int>("lookAfterSecs"); // when the look begins, after the send
        QTest::addColumn<bool>("mayResend");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("just before the wait ends") << 59 << false;
        QTest::newRow("as it ends") << 60 << true;
        QTest::newRow("long after") << 3600 << true;
    }
    void resendWaitsForALateLook()
    {
        QFETCH(int, lookAfterSecs);
        QFETCH(bool, mayResend);
        TestStore store;
        TimingOverride timing;
        timing->resendAfter = 60000;
        const QDateTime sent(QDate(2026, 12, 16), QTime(0, 20), Qt::LocalTime);
        Clock::setFixed(sent);
        UnsettledWrite life(QStringLiteral("cart_sale"));
        QVERIFY(life.begin(saleIn(ownerOf(kServerA, "2", 12).scope())));
        ApiResult lost;
        lost.kind = ApiResult::Kind::OutcomeUnknown;
        life.settle(lost);
        QVERIFY(!life.mayResend());
        QVERIFY(!life.gate().wasMissing());
        QCOMPARE(life.gate().msUntilDue(sent), 60000);

        const QDateTime look = sent.addSecs(lookAfterSecs);
        life.lookFoundNothing(Clock::momentOf(look));
        QCOMPARE(life.mayResend(), mayResend);
        QVERIFY(life.gate().wasMissing());

        // A restart takes back both what was sent when and what the looks found.
        UnsettledWrite later(QStringLiteral("cart_sale"));
        const auto kept = later.keptFor(ownerOf(kServerA, "2", 12));
        QCOMPARE(kept.size(), 1);
        later.restore(kept.first());
        QCOMPARE(later.mayResend(), mayResend);
        QVERIFY(later.gate().wasMissing());
        QCOMPARE(later.gate().missingAt(), look.toUTC());

        // Sent again: the wait starts from this send; the earlier "nothing found" stays.
        Clock::setFixed(look.addSecs(5));
        QCOMPARE(later.resendKey(), life.key());
        QVERIFY(!later.mayResend());
        QVERIFY(later.gate().wasMissing());
        const auto again = PendingWrites(*store).load(QStringLiteral("cart_sale"), ownerOf(kServerA, "2", 12).scope());
        QVERIFY(again);
        QCOMPARE(again->gate.sentAt(), look.addSecs(5).toUTC());
        QVERIFY(!again->gate.mayResend());
        Clock::setFixed({});
    }

    // An entry kept by an older run, without what its looks found, waits from its send time.
    void olderEntryWaitsFromItsSend()
    {
        TestStore store;
        PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        QJsonObject o = w.toJson();
        o.remove(QStringLiteral("looks"));
        const auto back = PendingWrite::fromJson(o);
        QVERIFY(back);
        QCOMPARE(back->gate.sentAt(), w.sentAt);
        QVERIFY(!back->gate.wasMissing());
        QVERIFY(!back->gate.lateEnough(Clock::momentOf(w.sentAt.addSecs(10))));
    }

    // A sale write whose answer never came leaves the till weighed: let go 5 s after its send
    // (its look due at 60 s), shown stored by a read, or let go by an older run that kept it
    // "stored by" its look's due time and nothing more. The program may start again at once, in
    // the same boot or after the machine started again, and list the shift's sales at once. A
    // complete list of its shift's sales binds it (fixes the records it can be) only once begun
    // late enough for it: a let-go's wait is never cut short by a restart, a shown one's never
    // made longer.
    void aListBindsAWeighedWriteOnlyWhenLateEnough_data()
    {
        QTest::addColumn<QString>("how");     // "let go", "shown", "older let-go"
        QTest::addColumn<QString>("restart"); // "", "same boot", "new boot"
        QTest::addColumn<int>("listAfter");   // seconds after the send the list begins
        QTest::addColumn<bool>("bound");
        for (const char *restart : {"", "same boot", "new boot"}) {
            const QByteArray r = restart[0] ? QByteArray(", ") + restart : QByteArray();
            QTest::addRow("let go%s, list at 6 s", r.constData()) << "let go" << restart << 6 << false;
            QTest::addRow("let go%s, list at 59 s", r.constData()) << "let go" << restart << 59 << false;
            QTest::addRow("let go%s, list at 60 s", r.constData()) << "let go" << restart << 60 << true;
            QTest::addRow("shown%s, list at 6 s", r.constData()) << "shown" << restart << 6 << true;
        }
        QTest::newRow("older let-go, same boot, list at 6 s") << "older let-go" << "same boot" << 6 << false;
        QTest::newRow("older let-go, new boot, list at 6 s") << "older let-go" << "new boot" << 6 << false;
        QTest::newRow("older let-go, same boot, list at 60 s") << "older let-go" << "same boot" << 60 << true;
    }
    void aListBindsAWeighedWriteOnlyWhenLateEnough()
    {
        QFETCH(QString, how);
        QFETCH(QString, restart);
        QFETCH(int, listAfter);
        QFETCH(bool, bound);
        TestStore store;
        TimingOverride timing;
        timing->resendAfter = 60000;
        const QDateTime sent(QDate(2026, 12, 16), QTime(0, 20), Qt::LocalTime);
        Clock::setFixed(sent);
        const auto back = qScopeGuard([] {
            Clock::setFixed({});
            Clock::setBootId({});
        });
        const WriteOwner owner = ownerOf(kServerA, "2", 12);
        PendingWrite w = saleIn(owner.scope());
        w.context.insert(QStringLiteral("expected"), QJsonObject{{"total", "52500"}});
        w.sentAt = sent.toUTC();
        w.gate.sent(Clock::moment());
        PendingWrites pending(*store);
        QVERIFY(pending.save(w));

        Clock::setFixed(sent.addSecs(5));
        if (how == "shown") {
            QVERIFY(pending.fileWeighed(w, Clock::moment()));
        } else {
            QVERIFY(pending.letGo(w));
        }
        QList<PendingWrite> weighed = pending.all(PendingWrites::saleUnknownRoad());
        QCOMPARE(weighed.size(), 1);
        if (how == "older let-go") {
            // As an older run kept it: "stored by" its look's due time, a moment still to come.
            PendingWrite older = weighed.first();
            ResendGate by(QStringLiteral("weighed"));
            by.sent(Clock::Moment{sent.addSecs(60), Clock::monotonicMs() + 55000});
            older.context.insert(QStringLiteral("stored_by"), by.toJson());
            older.context.remove(QStringLiteral("shown_stored"));
            QVERIFY(pending.save(older));
        }

        if (!restart.isEmpty()) {
            ResendGate::forgetRun();
            if (restart == "new boot")
                Clock::setBootId(QStringLiteral("another-boot"));
        }
        // A list at once (in a new run, its first) binds only one a read showed stored.
        Clock::setFixed(sent.addMSecs(5500));
        QVERIFY(pending.weighedListed(kServerA, 12, Clock::moment(), {41, 42}));
        weighed = pending.all(PendingWrites::saleUnknownRoad());
        QCOMPARE(weighed.size(), 1);
        QCOMPARE(PendingWrites::weighedWithin(weighed.first()).has_value(), how == "shown");
        Clock::setFixed(sent.addSecs(listAfter));
        QVERIFY(pending.weighedListed(kServerA, 12, Clock::moment(), {41, 42}));
        weighed = pending.all(PendingWrites::saleUnknownRoad());
        QCOMPARE(weighed.size(), 1);
        const auto within = PendingWrites::weighedWithin(weighed.first());
        QCOMPARE(within.has_value(), bound);
        if (bound)
            QCOMPARE(*within, (QSet<qint64>{41, 42}));
    }

    // A store that refuses the write: nothing kept, no key, not to be sent.
    void refusedStoreSendsNothing()
    {
        TestStore store;
        LocalStore closed(QStringLiteral("/proc/velko-no-such-dir/settings.db"));
        LocalStore::setInstance(&closed);
        UnsettledWrite life(QStringLiteral("cart_sale"));
        PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        QVERIFY(!life.begin(w));
        QVERIFY(!life.active());
        QVERIFY(life.key().isEmpty());
        LocalStore::setInstance(&*store);
    }

    // The seen records of a closed shift go, unless something of it is still unsettled.
    void seenGoWithTheirShift()
    {
        TestStore store;
        PendingWrites pending(*store);
        const QString seen = WriteOwner::shiftScopeOf(kServerA, 12);
        QVERIFY(SeenRecords(*store, seen).add({88}));
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(kServerB, 12)).add({7}));
        const PendingWrite w = saleIn(ownerOf(kServerA, "2", 12).scope());
        QVERIFY(pending.save(w));
        QVERIFY(!pending.dropSeenOfShift(kServerA, 12));
        QVERIFY(SeenRecords(*store, seen).contains(88));
        QVERIFY(pending.remove(w.road, w.scope));
        QVERIFY(pending.dropSeenOfShift(kServerA, 12));
        QVERIFY(SeenRecords(*store, seen).ids().isEmpty());
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(kServerB, 12)).contains(7));
    }

    // One server, however its address was typed at login: the same key for every write, seen
    // record and fact of it; entries an older run filed under the address as typed are found
    // under the one form, used and settled.
    void serverAddressForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("zoneKeptAs"); // an older run's zone key
        QTest::newRow("trailing /") << "http://192.168.1.20:8000/api/" << "http://192.168.1.20:8000/api"
                                    << "http://192.168.1.20:8000";
        QTest::newRow("several trailing /") << "http://192.168.1.20:8000/api//" << "http://192.168.1.20:8000/api"
                                            << "http://192.168.1.20:8000";
        QTest::newRow("upper-case scheme and host") << "HTTP://Kasir.Local:8000/api" << "http://kasir.local:8000/api"
                                                    << "http://kasir.local:8000";
        QTest::newRow(":443 on https") << "https://velko.example:443/api" << "https://velko.example/api"
                                       << "https://velko.example:443";
        QTest::newRow(":80 on http") << "http://Toko.Lan:80/velko/public/api/v1/" << "http://toko.lan/velko/public/api/v1"
                                     << "http://toko.lan:80";
        QTest::newRow(":80 on https is not its default") << "https://velko.example:80/api" << "https://velko.example:80/api"
                                                        << "https://velko.example:80";
        QTest::newRow("path kept as is") << "http://toko.lan/Velko/API" << "http://toko.lan/Velko/API"
                                         << "http://toko.lan:80";
        QTest::newRow("host with a blank around it") << " http://toko.lan/api " << "http://toko.lan/api" << "http://toko.lan:80";
    }
    void serverAddressForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, canonical);
        QFETCH(QString, zoneKeptAs);
        QCOMPARE(canonicalServer(typed), canonical);
        QCOMPARE(canonicalServer(canonical), canonical);
        QCOMPARE(ownerOf(typed, "2", 12).scope(), ownerOf(canonical, "2", 12).scope());
        QCOMPARE(ownerOf(typed, "2", 12), ownerOf(canonical, "2", 12));
        QCOMPARE(WriteOwner::shiftScopeOf(typed, 12), WriteOwner::shiftScopeOf(canonical, 12));

        TestStore store;
        PendingWrites pending(*store);
        // Filed by an older run under the address as typed then; asked for now as typed today.
        PendingWrite sale = saleIn(olderScope(typed, "2", 12));
        QVERIFY(pending.save(sale));
        PendingWrite table = saleIn(olderScope(typed, "2", 12) + QStringLiteral("/table:3"));
        table.road = QStringLiteral("table_pay");
        QVERIFY(pending.save(table));
        QVERIFY(store->setString(QStringLiteral("seen_records:") + olderScope(typed, "2", 12).section(u'/', 0, 0)
                                     + QStringLiteral("/shift:12"),
                                 QStringLiteral("[88]")));
        QVERIFY(store->setInt(QStringLiteral("server_record_zone:") + zoneKeptAs, 7 * 3600));

        const WriteOwner now = ownerOf(canonical, "2", 12);
        QCOMPARE(pending.ofOwner(QStringLiteral("cart_sale"), now).size(), 1);
        QCOMPARE(pending.ofOwner(QStringLiteral("table_pay"), now).size(), 1);
        QCOMPARE(pending.ofShift(canonical, 12).size(), 2);
        QVERIFY(pending.strays(canonical, "2", 12).isEmpty());  // still this shift's, not a stray
        QCOMPARE(pending.strays(canonical, "2", 13).size(), 2); // another shift open: listed
        const auto loaded = pending.load(QStringLiteral("cart_sale"), now.scope());
        QVERIFY(loaded);
        QCOMPARE(loaded->key, sale.key);
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(canonical, 12)).contains(88));
        ServerClock::instance().reset();
        QCOMPARE(ServerClock::instance().recordZone(canonical).value_or(-1), 7 * 3600);
        QCOMPARE(ServerClock::instance().recordZone(typed).value_or(-1), 7 * 3600);

        // Settled under the one form: the older entry goes.
        QVERIFY(pending.remove(QStringLiteral("cart_sale"), now.scope()));
        QVERIFY(pending.ofOwner(QStringLiteral("cart_sale"), now).isEmpty());
        QVERIFY(pending.remove(QStringLiteral("table_pay"), now.scopeAt(QStringLiteral("table:3"))));
        QVERIFY(pending.all().isEmpty());
        QVERIFY(pending.dropSeenOfShift(canonical, 12));
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(typed, 12)).ids().isEmpty());
        QVERIFY(store->keysWithPrefix(QStringLiteral("seen_records:")).isEmpty());
    }

    void keptAtLogout()
    {
        TestStore store;
        const QString scope = ownerOf(kServerA, "2", 12).scope();
        QVERIFY(PendingWrites(*store).save(saleIn(scope)));
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(kServerA, 12)).add({88}));
        QVERIFY(store->setString(QStringLiteral("user"), QStringLiteral("{}")));
        QVERIFY(store->removeAllExcept(PendingWrites::keysKeptAtLogout(*store)));
        QVERIFY(!store->contains(QStringLiteral("user")));
        QVERIFY(PendingWrites(*store).load(QStringLiteral("cart_sale"), scope));
        QVERIFY(SeenRecords(*store, WriteOwner::shiftScopeOf(kServerA, 12)).contains(88));
    }
};

VELKO_TEST_MAIN(TestPendingWrites)
#include "tst_pendingwrites.moc"
