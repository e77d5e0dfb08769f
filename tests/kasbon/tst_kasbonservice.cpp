// The kasbon cache, notes and writes against the fake server: endpoint fallback and paging, the
// cache, writes that are accepted, refused or left unanswered, their resending by the cashier,
// and what a logout keeps. Writes are checked on a server that ignores "Idempotency-Key" and whose rows echo no
// "client_ref": every request the client sends is one more record there. A lost write goes out
// again only after a look begun `resendAfter` past its latest send found nothing (the tests move
// the fixed clock past it), and a look-alike never settles one alone.
#include "ClientIdle.h"
#include "CloudServer.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "CloseGate.h"
#include "KasbonCache.h"
#include "KasbonGroups.h"
#include "KasbonMarks.h"
#include "KasbonNotes.h"
#include "KasbonRecord.h"
#include "KasbonRefusals.h"
#include "KasbonWriteLife.h"
#include "KasbonWrites.h"
#include "KasbonUnsent.h"
#include "KasbonWaiting.h"
#include "OlderKasbonForms.h"
#include "LocalStore.h"
#include "OwnRecords.h"
#include "PendingWrites.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "WallClockStep.h"

#include <QCoroTask>
#include <QUrl>

Q_DECLARE_METATYPE(FakeResponse)

namespace {
// As the rules read the notes: with the waiting writes' marks from the store.
QList<kasbon::UnsentWrite> unsentIn(const QJsonArray &notes)
{
    return kasbon::unsentWrites(notes, kasbon::KasbonMarks().book(notes));
}
kasbon::WaitState stateIn(const QJsonArray &notes, const QString &ref)
{
    return kasbon::waitStateOf(notes, ref, kasbon::KasbonMarks().book(notes));
}
Money waitingOn(const QJsonObject &note)
{
    return kasbon::waitingPaid(note, kasbon::KasbonMarks().book(QJsonArray{note}));
}

const QString kToken = QStringLiteral("tok-kasbon");

QJsonObject row(int id, const QString &name, const QString &phone, double total, double paid = 0)
{
    return QJsonObject{{"id", id}, {"customer_name", name}, {"customer_phone", phone}, {"amount", total},
                       {"paid_amount", paid}, {"remaining", total - paid}, {"due_date", "2024-03-20"}};
}

QJsonArray rows(int count, int firstId = 1)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(row(firstId + i, QStringLiteral("Pelanggan %1").arg(firstId + i), QStringLiteral("0812%1").arg(firstId + i), 1000));
    return a;
}

FakeResponse page(const QJsonArray &r, const QJsonObject &meta = {})
{
    QJsonObject data{{"kasbons", r}};
    if (!meta.isEmpty())
        data.insert("meta", meta);
    return FakeResponse::ok(data);
}
} // namespace

class TestKasbonService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        QVERIFY(elsewhere.start());
    }
    void init();
    void cleanup();
    void storageKeys_data();
    void storageKeys();
    void withoutTokenTheCacheThenTheSamples();
    void fallbackAndPaging_data();
    void fallbackAndPaging();
    void queryValues();
    void createIsSentOnceWithItsReference();
    void refusedWritesLeaveTheStoreAsBefore_data();
    void refusedWritesLeaveTheStoreAsBefore();
    void repaymentOfTheExactRemaining();
    void samplesCannotBeRepaid();
    void repaymentPathIsOneSegment();
    void unsentCreateWaitsForTheCashier();
    void unknownWriteIsSettledByTheRead_data();
    void unknownWriteIsSettledByTheRead();
    void lookAlikesLeaveItUnsure();
    void rowListedBeforeTheSendIsNotIt();
    void writeThatNeverLeftIsNotSent();
    void resendAfterALookThatFindsItSendsNothing_data();
    void resendAfterALookThatFindsItSendsNothing();
    void failedLookSendsNothing();
    void overlappingFetchesSendNothing();
    void resendWhileTheFirstSendRunsSendsNothing();
    void refusalOnResendUndoesAndIsKept();
    void fetchEndingAfterARepaymentKeepsIt();
    void fetchDuringACreateKeepsARepaymentOnIt();
    void pendingWriteSurvivesLogout();
    void lostWriteOnAnyServerClock_data();
    void lostWriteOnAnyServerClock();
    void heldWriteGivesOneRecord_data();
    void heldWriteGivesOneRecord();
    void clockStepNeverHastensNorStallsTheResend_data();
    void clockStepNeverHastensNorStallsTheResend();
    void lateTwinIsTheCashiersChoice_data();
    void lateTwinIsTheCashiersChoice();
    void olderRunsEntryIsTakenUp_data();
    void olderRunsEntryIsTakenUp();
    void setAsideOnTheHubLeavesTheList();
    void writeOfAnotherServerStaysThere_data();
    void writeOfAnotherServerStaysThere();
    void olderCacheIsTakenOverOnce_data();
    void olderCacheIsTakenOverOnce();
    void ownRecordsAreNeverLookAlikes_data();
    void ownRecordsAreNeverLookAlikes();
    void aLookNeverSends_data();
    void aLookNeverSends();
    void olderCachesMarksMoveToTheStore_data();
    void olderCachesMarksMoveToTheStore();
    void lostWriteAgainstSlowStoreOwnTwinAndClock_data();
    void lostWriteAgainstSlowStoreOwnTwinAndClock();
    void lookAlikesRuledOutAreNotAskedAgain_data();
    void lookAlikesRuledOutAreNotAskedAgain();
    void olderCacheOfTwoServersIsSplit();
    void waitingRepaymentCountsOnceSettled_data();
    void waitingRepaymentCountsOnceSettled();
    void ownRecordsLeaveWithTheirPaidOffNote_data();
    void ownRecordsLeaveWithTheirPaidOffNote();

private:
    KasbonList fetch(const QString &search = {}, const QString &filter = QStringLiteral("all"))
    {
        return QCoro::waitFor(kasbon::fetchNotes(server.apiBase(), search, filter, kToken, user));
    }
    QStringList askedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &r : server.requests())
            paths << r.method + ' ' + r.path;
        return paths;
    }
    // The fixed clock moves past the wait after a send: a look begun now may tell.
    static void pastTheWait() { Clock::setFixed(Clock::now().addMSecs(timing().resendAfter)); }
    static QList<PendingWrite> filed()
    {
        QList<PendingWrite> out;
        for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
            if (w.road.startsWith("kasbon_"))
                out.append(w);
        return out;
    }
    QString stored() const { return LocalStore::instance().getString(KasbonCache(server.apiBase(), user).listKey()).value_or("<none>"); }
    QString storedLog() const
    {
        return LocalStore::instance().getString(KasbonCache(server.apiBase(), user).logKey()).value_or("<none>");
    }
    FakeBusinessServer server;
    FakeBusinessServer elsewhere; // a second server the same till signs in to
    std::unique_ptr<TestStore> store;
    std::unique_ptr<TimingOverride> timingOverride;
    const QJsonObject kUser{{"id", 17}, {"outlet_id", 3}, {"branch_id", "4"}, {"name", "Dewi"}};
    QJsonObject user = kUser;
};

void TestKasbonService::init()
{
    server.reset();
    store = std::make_unique<TestStore>();
    timingOverride = std::make_unique<TimingOverride>();
    timing().request = 2000;
    // A write must go out before this: on the tests' scale, as a busy machine can hold it back
    // longer than a quiet one's 600 ms (and it is then plainly not sent).
    timing().kasbonWrite = testwait::ms(600);
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    user = kUser;
    server.setKeyMemory(false);
    elsewhere.reset();
    elsewhere.setKeyMemory(false);
}

void TestKasbonService::cleanup()
{
    // Whatever road a case took, the caches kept a write and its status only: its marks live with
    // its life in the store.
    for (const QString &prefix : {QStringLiteral("kasbon_list:"), QStringLiteral("kasbon_repayments:")})
        for (const QString &key : LocalStore::instance().keysWithPrefix(prefix)) {
            const QString kept = LocalStore::instance().getString(key).value_or(QString());
            for (const QString &mark : kasbon::kKeptMarks + QStringList{kasbon::kWentOut, kasbon::kFiled})
                QVERIFY2(!kept.contains(u'"' + mark + u'"'), qPrintable(key + u' ' + mark));
        }
    Clock::setFixed(QDateTime());
    timingOverride.reset();
    store.reset();
}

void TestKasbonService::storageKeys_data()
{
    // Kept per server and user: every form of one server's address names the same cache.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("log");
    const QString toko = QStringLiteral("http%3A%2F%2Ftoko.local%2Fvelko%2Fpublic%2Fapi%2Fv1");
    QTest::newRow("numeric id") << "http://toko.local/velko/public/api/v1" << R"({"id":17,"outlet_id":5})"
                                << "kasbon_list:" + toko + "/uid:17" << "kasbon_repayments:" + toko + "/uid:17";
    QTest::newRow("another form of the address") << "HTTP://Toko.Local:80/velko/public/api/v1/" << R"({"id":17})"
                                                 << "kasbon_list:" + toko + "/uid:17" << "kasbon_repayments:" + toko + "/uid:17";
    QTest::newRow("outlet") << "http://toko.local/velko/public/api/v1" << R"({"outlet_id":"o/9","merchant_id":1})"
                            << "kasbon_list:" + toko + "/uid:o%2F9" << "kasbon_repayments:" + toko + "/uid:o%2F9";
    QTest::newRow("merchant, another server") << "https://cloud.example/api" << R"({"merchant_id":8})"
                                              << "kasbon_list:https%3A%2F%2Fcloud.example%2Fapi/uid:8"
                                              << "kasbon_repayments:https%3A%2F%2Fcloud.example%2Fapi/uid:8";
    QTest::newRow("none") << "http://toko.local/velko/public/api/v1" << R"({})" << "kasbon_list:" + toko + "/uid:default"
                          << "kasbon_repayments:" + toko + "/uid:default";
}

void TestKasbonService::storageKeys()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, list);
    QFETCH(QString, log);
    const QJsonObject u = json::parse(user.toUtf8()).toObject();
    QCOMPARE(KasbonCache(server, u).listKey(), list);
    QCOMPARE(KasbonCache(server, u).logKey(), log);
}

void TestKasbonService::withoutTokenTheCacheThenTheSamples()
{
    KasbonList l = QCoro::waitFor(kasbon::fetchNotes(server.apiBase(), {}, "all", QString(), user));
    QCOMPARE(l.source, KasbonList::Source::Samples);
    QCOMPARE(l.records.size(), 4);
    for (const QJsonValue &r : l.records)
        QVERIFY(r.toObject().value("is_sample").toBool());
    QCOMPARE(stored(), "<none>"); // samples are never stored
    const kasbon::Summary s = KasbonCache(server.apiBase(), user).summary();
    QVERIFY(s.totalDebt.isZero() && s.unpaidCount == 0 && s.debtorCount == 0 && s.todayRepayments.isZero());

    KasbonCache(QString(), user).keep(QJsonArray{row(1, "Ani", "0811", 500)}); // no server: the cache of none
    l = QCoro::waitFor(kasbon::fetchNotes(QString(), {}, "all", kToken, user));
    QCOMPARE(l.source, KasbonList::Source::Cache);
    QCOMPARE(l.records.size(), 1);
    QVERIFY(server.requests().isEmpty());
}

void TestKasbonService::fallbackAndPaging_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("asked");
    const QString list = "GET /kasbon/list", kasbon = "GET /kasbon", orders = "GET /orders";
    QTest::newRow("404 then /kasbon") << "404" << 3 << QStringList{list, kasbon};
    QTest::newRow("empty data is a valid answer") << "empty" << 0 << QStringList{list};
    QTest::newRow("all time out") << "timeouts" << 4 << QStringList{list, kasbon, orders};
    QTest::newRow("50 then 12") << "paged" << 62 << QStringList{list, list};
    QTest::newRow("page 2 fails") << "page2fails" << 1 << QStringList{list, list, kasbon};
    QTest::newRow("meta says last") << "meta" << 50 << QStringList{list};
    QTest::newRow("a page that repeats") << "repeats" << 50 << QStringList{list, list};
    QTest::newRow("status false then rows that cannot be read")
        << "unreadable" << 1 << QStringList{list, kasbon, orders};
}

void TestKasbonService::fallbackAndPaging()
{
    QFETCH(QString, scenario);
    QFETCH(int, records);
    QFETCH(QStringList, asked);
    KasbonCache(server.apiBase(), user).keep(QJsonArray{row(99, "Lama", "0800", 1)});
    if (scenario == "timeouts")
        KasbonCache(server.apiBase(), user).keep(QJsonArray());
    if (scenario == "404") {
        server.on("GET", "/kasbon/list", FakeResponse::fail(404, "Not found"));
        server.on("GET", "/kasbon", page(rows(3)));
    } else if (scenario == "empty") {
        server.on("GET", "/kasbon/list", FakeResponse::ok(QJsonArray()));
    } else if (scenario == "timeouts") {
        timing().request = 150;
        for (const char *p : {"/kasbon/list", "/kasbon", "/orders"})
            server.on("GET", p, FakeResponse::hanging());
    } else if (scenario == "paged" || scenario == "page2fails") {
        server.on("GET", "/kasbon/list", [scenario](const RecordedRequest &r) {
            if (r.queryValue("page") == "1")
                return page(rows(50));
            return scenario == "paged" ? page(rows(12, 51)) : FakeResponse::json(500, QJsonObject{{"message", "boom"}});
        });
        server.on("GET", "/kasbon", page(rows(1)));
    } else if (scenario == "meta") {
        server.on("GET", "/kasbon/list", page(rows(50), QJsonObject{{"current_page", "1"}, {"last_page", 1}}));
    } else if (scenario == "repeats") {
        server.on("GET", "/kasbon/list", page(rows(50)));
    } else if (scenario == "unreadable") {
        server.on("GET", "/kasbon/list", FakeResponse::json(200, QJsonObject{{"status", false}, {"data", QJsonArray()}}));
        server.on("GET", "/kasbon", FakeResponse::ok(QJsonArray{QJsonObject{{"customer_avatar", 5}}}));
        server.on("GET", "/orders", FakeResponse::ok(QJsonObject{{"orders", rows(1, 7)}}));
    }
    const KasbonList l = fetch();
    QCOMPARE(l.records.size(), records);
    QCOMPARE(askedPaths(), asked);
    if (scenario == "timeouts") {
        QCOMPARE(l.source, KasbonList::Source::Samples);
        QCOMPARE(stored(), "[]");
        return;
    }
    QCOMPARE(l.source, KasbonList::Source::Server);
    QCOMPARE(KasbonCache(server.apiBase(), user).notes().size(), records); // the fetch replaced the cache
}

void TestKasbonService::queryValues()
{
    server.on("GET", "/kasbon/list", FakeResponse::fail(404, "x"));
    server.on("GET", "/kasbon", FakeResponse::fail(500, "x"));
    server.on("GET", "/orders", page(rows(1)));
    LocalStore::instance().setInt("branch_id", 0);
    fetch(QStringLiteral("budi & co"));
    const QList<RecordedRequest> r = server.requests();
    QCOMPARE(r.size(), 3);
    const QList<std::pair<QString, QString>> expected{
        {"limit", "50"}, {"page", "1"}, {"per_page", "50"}, {"outlet_id", "3"}, {"branch_id", "4"}};
    QCOMPARE(r[0].query, expected);
    const std::pair<QString, QString> method{"payment_method", "kasbon"};
    QCOMPARE(r[2].query.first(), method);
    QCOMPARE(r[2].query.mid(1), expected);
    QCOMPARE(r[0].header("authorization"), "Bearer " + kToken.toUtf8());

    // The stored working branch wins; a user without outlet sends the merchant.
    server.clearRequests();
    LocalStore::instance().setInt("branch_id", 12);
    user = QJsonObject{{"id", 17}, {"merchant_id", "m 1"}};
    fetch();
    QCOMPARE(server.requests().first().queryValue("branch_id"), "12");
    QCOMPARE(server.requests().first().queryValue("outlet_id"), "m 1");
    QVERIFY(server.requests().first().fullPath.endsWith("/kasbon/list"));
}

void TestKasbonService::createIsSentOnceWithItsReference()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    const QJsonObject r = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", " Budi ", "0811", Clock::now().addDays(7),
                                                                     QString(), Money::fromRupiah(75000), kToken, user));
    QVERIFY(r.value("success").toBool());
    QCOMPARE(r.value("message").toString(), "Kasbon baru berhasil dicatat!");
    QVERIFY(!r.contains("pending"));
    const QList<RecordedRequest> sent = server.requests("POST", "/orders");
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = sent[0].json.toObject();
    QCOMPARE(body.value("payment_method").toString(), "kasbon");
    QCOMPARE(body.value("customer_name").toString(), "Budi");
    QCOMPARE(body.value("total_amount").toDouble(), 75000.0);
    QCOMPARE(body.value("due_date").toString(), "2024-03-12T09:00:00.000");
    QCOMPARE(body.value("notes").toString(), "Pencatatan Kasbon Manual Kasir (Dewi)");
    QCOMPARE(body.value("outlet_id").toInt(), 3);
    QCOMPARE(QString::fromLatin1(sent[0].header("idempotency-key")), body.value("client_ref").toString());
    QCOMPARE(ledger->debts().size(), 1);

    const QJsonObject rec = KasbonCache(server.apiBase(), user).notes().at(0).toObject();
    QCOMPARE(rec.value("id").toString(), "1"); // the server's id
    QVERIFY(!kasbon::isPending(rec));
    QCOMPARE(rec.value("items").toArray().at(0).toObject().value("name").toString(), "Catatan Kasbon Manual");
    QVERIFY(rec.value("invoice_no").toString().startsWith("KB/MANUAL/20240305/"));

    const QJsonObject fail = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "  ", "", Clock::now(), {},
                                                                        Money::fromRupiah(5), kToken, user));
    QCOMPARE(fail.value("message").toString(), "Nama pelanggan wajib diisi.");
    const QJsonObject zero = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "A", "", Clock::now(), {},
                                                                        Money(), kToken, user));
    QCOMPARE(zero.value("message").toString(), "Nominal Kasbon harus lebih dari 0.");
    QCOMPARE(server.requests("POST", "/orders").size(), 1);
}

void TestKasbonService::refusedWritesLeaveTheStoreAsBefore_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("create 422") << true << FakeResponse::fail(422, "Pelanggan diblokir") << "Pelanggan diblokir";
    QTest::newRow("create 200 false") << true << FakeResponse::json(200, QJsonObject{{"status", false}})
                                      << "Gagal memproses transaksi.";
    QTest::newRow("repayment 404") << false << FakeResponse::fail(404, "Kasbon tidak ditemukan") << "Kasbon tidak ditemukan";
    QTest::newRow("repayment 400 html") << false << FakeResponse::html(400) << "Gagal memproses transaksi.";
}

void TestKasbonService::refusedWritesLeaveTheStoreAsBefore()
{
    QFETCH(bool, create);
    QFETCH(FakeResponse, answer);
    QFETCH(QString, message);
    KasbonCache(server.apiBase(), user).keep(QJsonArray{*kasbon::recordFromRow(row(7, "Ani", "0811", 1000), Clock::now())});
    const QString before = stored(), logBefore = storedLog();
    server.on("POST", create ? "/orders" : "/orders/7/payments", answer);
    const QJsonObject r = create ? QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), "x",
                                                                              Money::fromRupiah(10), kToken, user))
                                 : QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                                  Money::fromRupiah(10), user));
    QVERIFY(!r.value("success").toBool());
    QCOMPARE(r.value("message").toString(), message);
    QCOMPARE(stored(), before);
    QCOMPARE(storedLog(), logBefore);
}

void TestKasbonService::repaymentOfTheExactRemaining()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000, 400)});
    fetch();
    const QString before = stored();
    const QJsonObject over = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                            Money::fromRupiah(601), user));
    QCOMPARE(over.value("message").toString(), "Nominal melebihi sisa piutang (Rp 600).");
    QCOMPARE(stored(), before);
    QCOMPARE(storedLog(), "<none>");

    const QJsonObject r = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "lunas", "qris", kToken,
                                                                         Money::fromRupiah(600), user));
    QVERIFY(r.value("success").toBool());
    QVERIFY(!r.contains("pending"));
    QVERIFY(r.value("is_lunas").toBool());
    QCOMPARE(r.value("remaining_amount").toDouble(), 0.0);
    QCOMPARE(r.value("message").toString(), QStringLiteral("Pelunasan Kasbon Ani Berhasil! Status: LUNAS ✨"));
    const QJsonObject rec = KasbonCache(server.apiBase(), user).notes().at(0).toObject();
    QCOMPARE(rec.value("status").toString(), "paid");
    QCOMPARE(rec.value("paid_amount").toDouble(), 1000.0);
    const QJsonArray log = KasbonCache(server.apiBase(), user).repaymentLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).toObject().value("payment_method").toString(), "qris");
    QVERIFY(!kasbon::isPending(log.at(0).toObject()));
    const RecordedRequest sent = server.requests("POST", "/orders/7/payments").at(0);
    QCOMPARE(sent.json.toObject().value("amount").toDouble(), 600.0);
    QCOMPARE(sent.json.toObject().value("notes").toString(), "lunas");
    // A paid note takes nothing more.
    const QJsonObject again = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                             Money::fromRupiah(1), user));
    QCOMPARE(again.value("message").toString(), "Nominal melebihi sisa piutang (Rp 0).");
}

void TestKasbonService::samplesCannotBeRepaid()
{
    const QJsonObject r = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "KB-1001", "", "cash", kToken,
                                                                         Money::fromRupiah(1), user));
    QCOMPARE(r.value("message").toString(), "Data Kasbon tidak ditemukan.");
    QVERIFY(server.requests().isEmpty());
}

void TestKasbonService::repaymentPathIsOneSegment()
{
    KasbonCache(server.apiBase(), user).keep(QJsonArray{*kasbon::recordFromRow(QJsonObject{{"id", "a/b"}, {"amount", 100}}, Clock::now())});
    server.on("POST", "/orders/*", FakeResponse::json(201, QJsonObject{{"status", true}}));
    QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "a/b", "", "edc", kToken, Money::fromRupiah(50), user));
    const QList<RecordedRequest> posted = server.requests("POST", "/orders/a%2Fb/payments");
    QCOMPARE(posted.size(), 1);
    QVERIFY2(posted.at(0).fullPath.endsWith("/orders/a%2Fb/payments"), qPrintable(posted.at(0).fullPath));
}

void TestKasbonService::unsentCreateWaitsForTheCashier()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    server.on("POST", "/orders", FakeResponse::hanging());
    const QJsonObject r = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), "rokok",
                                                                     Money::fromRupiah(20000), kToken, user));
    QVERIFY(r.value("success").toBool());
    QVERIFY(r.value("pending").toBool());
    QVERIFY(KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    const QString ref = KasbonCache(server.apiBase(), user).notes().at(0).toObject().value("client_ref").toString();
    QVERIFY(!ref.isEmpty());
    const RecordedRequest first = server.requests("POST", "/orders").at(0);

    // A repayment of a note that waits for the server is refused.
    const QString localId = KasbonCache(server.apiBase(), user).notes().at(0).toObject().value("id").toString();
    const QJsonObject pay = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", localId, "", "cash", kToken,
                                                                           Money::fromRupiah(1), user));
    QVERIFY(!pay.value("success").toBool());

    // The server answers again; fetches send nothing and keep the write.
    FakeKasbonLedger::installPlain(server, ledger->debts());
    ledger = FakeKasbonLedger::of(server);
    fetch();
    fetch();
    QCOMPARE(server.count("POST", "/orders"), 1);
    const QList<kasbon::UnsentWrite> unsent = unsentIn(KasbonCache(server.apiBase(), user).notes());
    QCOMPARE(unsent.size(), 1);
    QCOMPARE(unsent.at(0).ref, ref);
    QVERIFY(unsent.at(0).create);

    // Within the wait after the send, "Kirim Ulang" only looks: nothing goes out.
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::TooEarly);
    QCOMPARE(server.count("POST", "/orders"), 1);
    // The cashier's resend: the key and body of the first send; then nothing waits.
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::NotWaiting);
    const QList<RecordedRequest> sent = server.requests("POST", "/orders");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].header("idempotency-key"), ref.toLatin1());
    QCOMPARE(sent[1].json, first.json);
    QCOMPARE(sent[1].json.toObject().value("client_ref").toString(), ref);
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    const KasbonList l = fetch();
    QCOMPARE(l.records.size(), 1);
    QCOMPARE(ledger->debts().size(), 1);
}

void TestKasbonService::unknownWriteIsSettledByTheRead_data()
{
    QTest::addColumn<bool>("late");
    QTest::newRow("answer dropped after the work") << false;
    QTest::newRow("answer after the limit") << true;
}

// Both writes were stored and their answers lost; the list echoes nothing but holds one new
// look-alike of each. Kasbon rows say nothing of the till that made them, so the read holds
// each out of every figure (never counted twice, never dropped) until the cashier's word.
void TestKasbonService::unknownWriteIsSettledByTheRead()
{
    QFETCH(bool, late);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    for (const QString path : {QStringLiteral("/orders"), QStringLiteral("/orders/7/payments")}) {
        if (late)
            server.answerLateAfterWork("POST", path, timing().kasbonWrite + 300);
        else
            server.dropAnswersAfterWork("POST", path);
    }
    const QJsonObject created = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {},
                                                                           Money::fromRupiah(5000), kToken, user));
    const QJsonObject paid = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                            Money::fromRupiah(300), user));
    QVERIFY(created.value("pending").toBool() && created.value("went_out").toBool());
    QVERIFY(created.value("message").toString().startsWith("Belum pasti tersimpan"));
    QVERIFY(paid.value("pending").toBool() && paid.value("went_out").toBool());
    QVERIFY(paid.value("message").toString().startsWith("Belum pasti tersimpan"));
    // The payment's read of the list right before it went out already held the new kasbon.
    QList<kasbon::UnsentWrite> waiting = kasbon::waitingWrites(server.apiBase(), user);
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(0).lookAlikes, 1);
    QVERIFY(waiting.at(0).create);
    for (const kasbon::UnsentWrite &w : waiting)
        QVERIFY(w.wentOut); // "BELUM PASTI": the server may hold it
    QCOMPARE(kasbon::pendingLabel(KasbonCache(server.apiBase(), user).repaymentLog().at(0).toObject()), "BELUM PASTI");
    QCOMPARE(filed().size(), 2); // both live on in the store of unsettled writes
    QVERIFY(waitClientIdle());

    // The list echoes nothing, yet holds one new look-alike of each: both wait for the cashier.
    const KasbonList l = fetch();
    waiting = kasbon::waitingWrites(server.apiBase(), user);
    QCOMPARE(waiting.size(), 2);
    for (const kasbon::UnsentWrite &w : waiting)
        QCOMPARE(w.lookAlikes, 1);
    QCOMPARE(stateIn(KasbonCache(server.apiBase(), user).notes(), waiting.at(1).ref), kasbon::WaitState::LookAlikes);
    QCOMPARE(l.records.size(), 2); // the server's two; the waiting kasbon, held, is neither listed nor counted
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000 + 700));
    for (const kasbon::UnsentWrite &w : waiting)
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, w.ref));
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.count("POST", "/orders/7/payments"), 1);
    QCOMPARE(ledger->debts().size(), 2);
    QCOMPARE(fetch().records.size(), 2);
    const kasbon::Summary s = KasbonCache(server.apiBase(), user).summary();
    QCOMPARE(s.totalDebt, Money::fromRupiah(5000 + 700)); // each counted once
    QCOMPARE(s.unpaidCount, 2);
    QCOMPARE(s.todayRepayments, Money::fromRupiah(300));
    QJsonObject ani;
    for (const QJsonValue &v : KasbonCache(server.apiBase(), user).notes())
        if (v.toObject().value("customer_name") == "Ani")
            ani = v.toObject();
    QCOMPARE(ani.value("remaining_amount").toDouble(), 700.0);
    QVERIFY(kasbon::pendingLabel(KasbonCache(server.apiBase(), user).repaymentLog().at(0).toObject()).isEmpty());
    // Nothing is left to resend; a later fetch changes nothing.
    for (const QString &ref : {created.value("kasbon").toObject().value("client_ref").toString(),
                               paid.value("repayment").toObject().value("client_ref").toString()})
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::NotWaiting);
    fetch();
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5700));
    QCOMPARE(server.count("POST", "/orders") + server.count("POST", "/orders/7/payments"), 2);
}

// The create was lost (the server never got to it) while another till recorded two look-alikes:
// the list cannot say which is it, so it waits, out of every figure, and is not resent.
void TestKasbonService::lookAlikesLeaveItUnsure()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    fetch();
    server.hangBeforeWork("POST", "/orders");
    const QJsonObject created = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), "meja",
                                                                           Money::fromRupiah(5000), kToken, user));
    QVERIFY(created.value("went_out").toBool());
    QVERIFY(waitClientIdle());
    for (int i = 0; i < 2; ++i)
        ledger->openTableDebt(QJsonObject{{"customer_name", "budi"}, {"customer_phone", "0812"}, {"notes", "meja"}},
                              Money::fromRupiah(5000));
    const KasbonList l = fetch();
    QCOMPARE(l.records.size(), 2); // the server's two; the waiting one is not listed
    const kasbon::Summary s = KasbonCache(server.apiBase(), user).summary();
    QCOMPARE(s.totalDebt, Money::fromRupiah(10000));
    QCOMPARE(s.unpaidCount, 2);
    QList<kasbon::UnsentWrite> waiting = unsentIn(KasbonCache(server.apiBase(), user).notes());
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).lookAlikes, 2);
    QVERIFY(waiting.at(0).wentOut);

    // "Kirim Ulang" looks, sees the look-alikes, sends nothing.
    const int posts = server.count("POST", "/orders");
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, waiting.at(0).ref)),
             kasbon::ResendOutcome::LookAlikes);
    QCOMPARE(server.count("POST", "/orders"), posts);
    // The cashier takes one of them for it: nothing waits, the figures stay.
    QVERIFY(kasbon::settleAsStored(server.apiBase(), user, waiting.at(0).ref));
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(10000));
    QCOMPARE(ledger->debts().size(), 2);
}

// A look-alike listed before the send cannot be it: the lost create waits, counted, and the
// cashier's resend (after a look that still finds nothing new) stores it once.
void TestKasbonService::rowListedBeforeTheSendIsNotIt()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    ledger->openTableDebt(QJsonObject{{"customer_name", "Budi"}, {"customer_phone", "0812"}}, Money::fromRupiah(5000));
    fetch();
    server.hangBeforeWork("POST", "/orders");
    QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {}, Money::fromRupiah(5000),
                                               kToken, user));
    QVERIFY(waitClientIdle());
    fetch();
    const QList<kasbon::UnsentWrite> waiting = unsentIn(KasbonCache(server.apiBase(), user).notes());
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).lookAlikes, 0);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(10000));
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, waiting.at(0).ref)),
             kasbon::ResendOutcome::Accepted);
    QCOMPARE(ledger->debts().size(), 2);
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(10000));
}

// Nothing listens: the write never left, says so, and is no candidate for any row.
void TestKasbonService::writeThatNeverLeftIsNotSent()
{
    const QString closed = QStringLiteral("http://127.0.0.1:1/velko/public/api/v1");
    // The note as an earlier read of that server left it.
    KasbonCache(closed, user).keep(QJsonArray{*kasbon::recordFromRow(row(7, "Ani", "0811", 1000), Clock::now())});
    const QJsonObject created = QCoro::waitFor(kasbon::createKasbon(closed, "Dewi", "Budi", "0812", Clock::now(), {},
                                                                           Money::fromRupiah(5000), kToken, user));
    const QJsonObject paid = QCoro::waitFor(kasbon::repayKasbon(closed, "Dewi", "7", "", "cash", kToken,
                                                                            Money::fromRupiah(300), user));
    QVERIFY(created.value("pending").toBool() && !created.value("went_out").toBool());
    QVERIFY(paid.value("pending").toBool() && !paid.value("went_out").toBool());
    const QJsonArray cache = KasbonCache(closed, user).notes();
    for (const kasbon::UnsentWrite &w : unsentIn(cache))
        QVERIFY(!w.wentOut);
    for (const QJsonValue &v : cache)
        QCOMPARE(kasbon::recordPendingLabel(v.toObject()), "BELUM TERKIRIM");
    QCOMPARE(kasbon::pendingLabel(KasbonCache(closed, user).repaymentLog().at(0).toObject()), "BELUM TERKIRIM");
    // Neither is in the store of unsettled writes, yet the shift close sees both: the cash
    // repayment holds it, the new kasbon is named.
    QVERIFY(filed().isEmpty());
    const CloseGate gate = closeGateOf({}, {}, closed, WriteOwner::userOf(user), kasbon::writesNeverSent(closed, user));
    QCOMPARE(gate.holds.size(), 1);
    QCOMPARE(gate.holds.at(0).road, "kasbon_repay");
    QCOMPARE(gate.holds.at(0).amount, Money::fromRupiah(300));
    QCOMPARE(gate.notices.size(), 1);
    QCOMPARE(gate.notices.at(0).road, "kasbon_create");
    QCOMPARE(gate.notices.at(0).amount, Money::fromRupiah(5000));
    QVERIFY(closeGateOf({}, {}, server.apiBase(), WriteOwner::userOf(user), kasbon::writesNeverSent(closed, user)).holds.isEmpty());
    // A resend that cannot leave either: still not sent.
    const QString ref = created.value("kasbon").toObject().value("client_ref").toString();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(closed, kToken, user, ref)), kasbon::ResendOutcome::LookFailed);
    QCOMPARE(server.count("POST", "/orders"), 0);
}

void TestKasbonService::resendAfterALookThatFindsItSendsNothing_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("echoed"); // the server's rows echo "client_ref"
    QTest::newRow("new kasbon") << true << false;
    QTest::newRow("repayment") << false << false;
    QTest::newRow("new kasbon, echoed") << true << true;
    QTest::newRow("repayment, echoed") << false << true;
}

// The first send was stored, its answer came too late, and no fetch ran since: "Kirim Ulang"
// finds it in the list and sends nothing; an echoed row settles it, a look-alike is the cashier's.
void TestKasbonService::resendAfterALookThatFindsItSendsNothing()
{
    QFETCH(bool, create);
    QFETCH(bool, echoed);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    ledger->setPlainRows(!echoed);
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    server.answerLateAfterWork("POST", path, timing().kasbonWrite + 300);
    const QJsonObject r = create ? QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(),
                                                                              {}, Money::fromRupiah(5000), kToken, user))
                                 : QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "qris", kToken,
                                                                                  Money::fromRupiah(300), user));
    QVERIFY(r.value("pending").toBool());
    QVERIFY(waitClientIdle());
    const QString ref = unsentIn(KasbonCache(server.apiBase(), user).notes()).at(0).ref;
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)),
             echoed ? kasbon::ResendOutcome::OnServer : kasbon::ResendOutcome::LookAlikes);
    if (!echoed) {
        pastTheWait(); // however late, a look-alike is not sent over
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::LookAlikes);
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, ref));
    }
    QCOMPARE(server.count("POST", path), 1);
    QVERIFY(filed().isEmpty());
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(ledger->debts().size(), create ? 2 : 1);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 6000 : 700));
}

// A resend whose look cannot read the list sends nothing.
void TestKasbonService::failedLookSendsNothing()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    server.hangBeforeWork("POST", "/orders/7/payments");
    QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken, Money::fromRupiah(300), user));
    for (const QString path : {QStringLiteral("/kasbon/list"), QStringLiteral("/kasbon"), QStringLiteral("/orders")})
        server.on("GET", path, FakeResponse::fail(500, "down"));
    const QString ref = unsentIn(KasbonCache(server.apiBase(), user).notes()).at(0).ref;
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::LookFailed);
    QCOMPARE(server.count("POST", "/orders/7/payments"), 1);
    QVERIFY(KasbonCache(server.apiBase(), user).holdsWaitingWrites());
}

void TestKasbonService::overlappingFetchesSendNothing()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    server.on("POST", "/orders/7/payments", FakeResponse::hanging());
    QVERIFY(QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                           Money::fromRupiah(300), user))
                .value("pending")
                .toBool());
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    server.on("GET", "/kasbon/list", page(QJsonArray{row(7, "Ani", "0811", 1000)}).delayed(300));
    int done = 0;
    for (int i = 0; i < 2; ++i)
        QCoro::connect(kasbon::fetchNotes(server.apiBase(), {}, "all", kToken, user), this, [&](KasbonList) { ++done; });
    QTRY_COMPARE(done, 2);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders/7/payments"), 1);
    // Still waiting, once, beside the server's row.
    const QJsonObject rec = KasbonCache(server.apiBase(), user).notes().at(0).toObject();
    QCOMPARE(rec.value("remaining_amount").toDouble(), 1000.0);
    QCOMPARE(waitingOn(rec), Money::fromRupiah(300));
    QCOMPARE(unsentIn(KasbonCache(server.apiBase(), user).notes()).size(), 1);
}

void TestKasbonService::resendWhileTheFirstSendRunsSendsNothing()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    // Answered halfway to the deadline, both on the tests' scale: on time on a busy machine too.
    timing().kasbonWrite = testwait::ms(600);
    server.answerLateAfterWork("POST", "/orders/7/payments", timing().kasbonWrite / 2);
    bool answered = false;
    QCoro::connect(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken, Money::fromRupiah(300), user),
                   this, [&](QJsonObject) { answered = true; });
    // It reads the list first, then goes out.
    QTRY_VERIFY(!unsentIn(KasbonCache(server.apiBase(), user).notes()).isEmpty());
    const QString ref = unsentIn(KasbonCache(server.apiBase(), user).notes()).at(0).ref;
    QVERIFY(kasbon::isSending(ref));
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::NotWaiting);
    QTRY_VERIFY(answered);
    QVERIFY(!kasbon::isSending(ref));
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders/7/payments"), 1);
    QCOMPARE(ledger->debts().at(0).toObject().value("remaining").toDouble(), 700.0);
}

void TestKasbonService::refusalOnResendUndoesAndIsKept()
{
    timing().resendAfter = 0; // a look at once may tell: the rows' times stay as they were
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000), row(8, "Budi", "0812", 500)});
    fetch();
    const QString before = stored();
    server.on("POST", "/orders/*", FakeResponse::json(503, QJsonObject{{"message", "maintenance"}}));
    for (const char *id : {"7", "8"})
        QVERIFY(QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", id, "", "cash", kToken,
                                                               Money::fromRupiah(300), user))
                    .value("pending")
                    .toBool());
    QCOMPARE(waitingOn(KasbonCache(server.apiBase(), user).notes().at(0).toObject()), Money::fromRupiah(300));
    // A fetch keeps the payments that wait beside the server's rows.
    fetch();
    QCOMPARE(KasbonCache(server.apiBase(), user).notes().at(0).toObject().value("remaining_amount").toDouble(), 1000.0);
    QCOMPARE(waitingOn(KasbonCache(server.apiBase(), user).notes().at(0).toObject()), Money::fromRupiah(300));

    server.on("POST", "/orders/*", FakeResponse::fail(422, "Kasbon sudah ditutup"));
    for (const kasbon::UnsentWrite &w : unsentIn(KasbonCache(server.apiBase(), user).notes()))
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, w.ref)), kasbon::ResendOutcome::Refused);
    const QJsonObject rec = KasbonCache(server.apiBase(), user).notes().at(0).toObject();
    QCOMPARE(rec.value("remaining_amount").toDouble(), 1000.0);
    QCOMPARE(rec.value("repayments").toArray().size(), 0);
    QCOMPARE(stored(), before);
    const QJsonArray log = KasbonCache(server.apiBase(), user).repaymentLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).toObject().value("sync_status").toString(), "rejected");
    // Both refusals are kept, the second beside the first, until each is dismissed.
    const QJsonArray kept = KasbonRefusals(user).notices();
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0).toObject().value("message").toString(), "Pembayaran kasbon Budi ditolak server: Kasbon sudah ditutup");
    QCOMPARE(kept.at(1).toObject().value("message").toString(), "Pembayaran kasbon Ani ditolak server: Kasbon sudah ditutup");
    KasbonRefusals(user).dismiss(kept.at(1).toObject().value("id").toString());
    QCOMPARE(KasbonRefusals(user).notices().size(), 1);
    QCOMPARE(KasbonRefusals(user).notices().at(0).toObject().value("message").toString(),
             "Pembayaran kasbon Budi ditolak server: Kasbon sudah ditutup");
}

void TestKasbonService::fetchEndingAfterARepaymentKeepsIt()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    // The list is read before the payment and arrives after it (the payment's own read before
    // it goes out is answered at once).
    int reads = 0;
    server.on("GET", "/kasbon/list", [&reads](const RecordedRequest &) {
        const FakeResponse listed = page(QJsonArray{row(7, "Ani", "0811", 1000)});
        return ++reads == 1 ? listed.delayed(800) : listed;
    });
    bool fetched = false;
    KasbonList late;
    auto running = kasbon::fetchNotes(server.apiBase(), {}, "all", kToken, user);
    QCoro::connect(std::move(running), this, [&](KasbonList l) {
        late = l;
        fetched = true;
    });
    QTRY_COMPARE(server.count("GET", "/kasbon/list"), 2);
    const QJsonObject r = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                         Money::fromRupiah(250), user));
    QVERIFY(r.value("success").toBool() && !r.contains("pending"));
    QCOMPARE(ledger->debts().at(0).toObject().value("remaining").toDouble(), 750.0);
    QTRY_VERIFY(fetched);
    QCOMPARE(late.records.at(0).toObject().value("remaining_amount").toDouble(), 750.0);
    QCOMPARE(KasbonCache(server.apiBase(), user).notes().at(0).toObject().value("remaining_amount").toDouble(), 750.0);
}

// A kasbon created while a fetch runs, and paid at once without an answer: the fetch's rows hold
// the kasbon (echoing its reference) but not the payment, which must stay waiting on it.
void TestKasbonService::fetchDuringACreateKeepsARepaymentOnIt()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    int reads = 0; // the first read is slow; the writes' own reads before they go out are not
    server.on("GET", "/kasbon/list", [&reads](const RecordedRequest &) {
        return ++reads == 1 ? FakeResponse::fail(404, "none").delayed(800) : FakeResponse::fail(404, "none");
    });
    server.on("GET", "/kasbon", [ledger](const RecordedRequest &) { return page(ledger->debts()); });
    bool fetched = false;
    QCoro::connect(kasbon::fetchNotes(server.apiBase(), {}, "all", kToken, user), this, [&](KasbonList) { fetched = true; });
    QTRY_COMPARE(server.count("GET", "/kasbon/list"), 1);
    const QJsonObject created = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {},
                                                                           Money::fromRupiah(5000), kToken, user));
    QVERIFY(created.value("success").toBool() && !created.contains("pending"));
    const QString id = created.value("kasbon").toObject().value("id").toString();
    server.on("POST", "/orders/*", FakeResponse::hanging());
    bool paid = false;
    QCoro::connect(kasbon::repayKasbon(server.apiBase(), "Dewi", id, "", "cash", kToken, Money::fromRupiah(2000), user),
                   this, [&](QJsonObject) { paid = true; });
    QVERIFY(!fetched);
    QTRY_VERIFY(fetched);
    QTRY_VERIFY(paid);
    const QJsonArray cache = KasbonCache(server.apiBase(), user).notes();
    QCOMPARE(cache.size(), 1);
    const QJsonObject rec = cache.at(0).toObject();
    QCOMPARE(rec.value("remaining_amount").toDouble(), 5000.0);
    QCOMPARE(waitingOn(rec), Money::fromRupiah(2000));
    QCOMPARE(rec.value("repayments").toArray().size(), 1);
    QCOMPARE(unsentIn(cache).size(), 1);
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.count("POST", QStringLiteral("/orders/") + id + QStringLiteral("/payments")), 1);
}

void TestKasbonService::pendingWriteSurvivesLogout()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    LocalStore::instance().setString("auth_user", "{}");
    const QJsonObject other{{"id", 18}};
    KasbonCache(server.apiBase(), other).keep(QJsonArray{row(1, "A", "1", 1)});
    server.on("POST", "/orders", FakeResponse::json(500, QJsonObject{{"message", "down"}}));
    const QJsonObject r = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {},
                                                                     Money::fromRupiah(5000), kToken, user));
    QVERIFY(r.value("pending").toBool());
    QVERIFY(clearUserSession());
    QVERIFY(!LocalStore::instance().contains("auth_user"));
    QVERIFY(!LocalStore::instance().contains(KasbonCache(server.apiBase(), other).listKey()));
    QVERIFY(KasbonCache(server.apiBase(), user).holdsWaitingWrites());

    // A refusal not yet dismissed is kept too.
    KasbonRefusals(other).keep("Kasbon A ditolak server: x");
    QVERIFY(clearUserSession());
    QCOMPARE(KasbonRefusals(other).notices().size(), 1);

    FakeKasbonLedger::installPlain(server, ledger->debts());
    const QString ref = unsentIn(KasbonCache(server.apiBase(), user).notes()).at(0).ref;
    QCOMPARE(filed().size(), 1); // its life outlives the session too
    QCOMPARE(QString::fromLatin1(filed().at(0).key), ref);
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(FakeKasbonLedger::of(server)->debts().size(), 1);
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    KasbonRefusals(other).dismiss(KasbonRefusals(other).notices().at(0).toObject().value("id").toString());
    // Nothing waits any more: the next logout empties the keys as usual.
    QVERIFY(clearUserSession());
    QVERIFY(!LocalStore::instance().contains(KasbonCache(server.apiBase(), user).listKey()));
    QVERIFY(!LocalStore::instance().contains(KasbonRefusals(other).storageKey()));
}

VELKO_TEST_MAIN(TestKasbonService)
#include "tst_kasbonservice.moc"

// A create or a repayment whose answer was lost, on a server whose times are in another zone or
// already past its midnight, and with a twin recorded by another till after the page's last
// fetch: its own record or a twin alike is the cashier's to confirm, and a write the server
// never stored goes again only after the wait; counted once, nothing dropped, nothing sent twice.
void TestKasbonService::lostWriteOnAnyServerClock_data()
{
    QTest::addColumn<QString>("write");  // "create" or "repay"
    QTest::addColumn<qint64>("shift");   // the server's zone-less times, seconds off this till's
    QTest::addColumn<QTime>("at");       // this till's time of day
    QTest::addColumn<bool>("stored");    // stored with its answer lost, else never stored
    QTest::addColumn<bool>("twin");      // another till recorded the same after the page's fetch
    for (const QString write : {QStringLiteral("create"), QStringLiteral("repay")})
        for (const bool stored : {true, false}) {
            const QByteArray name = write.toLatin1();
            const char *w = name.constData();
            const char *st = stored ? "stored" : "never stored";
            QTest::addRow("%s, %s, server 7 h ahead", w, st) << write << qint64(7 * 3600) << QTime(9, 0) << stored << false;
            QTest::addRow("%s, %s, server 10 h behind", w, st) << write << qint64(-10 * 3600) << QTime(9, 0) << stored << false;
            QTest::addRow("%s, %s, past the server's midnight", w, st) << write << qint64(90) << QTime(23, 59) << stored << false;
            QTest::addRow("%s, %s, before the server's midnight", w, st) << write << qint64(-90) << QTime(0, 0, 30) << stored << false;
            QTest::addRow("%s, %s, twin after the page's fetch", w, st) << write << qint64(0) << QTime(9, 0) << stored << true;
            QTest::addRow("%s, %s, twin, server 7 h ahead", w, st) << write << qint64(7 * 3600) << QTime(22, 0) << stored << true;
        }
}

void TestKasbonService::lostWriteOnAnyServerClock()
{
    QFETCH(QString, write);
    QFETCH(qint64, shift);
    QFETCH(QTime, at);
    QFETCH(bool, stored);
    QFETCH(bool, twin);
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), at));
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    ledger->setStampShift(shift);
    fetch(); // the page's fetch
    const bool create = write == "create";
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    const QDateTime due(QDate(2024, 3, 12), QTime(0, 0));
    const auto send = [&](const QJsonObject &who) {
        return create ? QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", due, "beras",
                                                                   Money::fromRupiah(5000), kToken, who))
                      : QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "cicilan", "cash", kToken,
                                                                       Money::fromRupiah(300), who));
    };
    if (twin) {
        // Another till (its own cache) records the same, answered.
        const QJsonObject other{{"id", 18}, {"name", "Rina"}};
        if (!create)
            KasbonCache(server.apiBase(), other).keep(QJsonArray{*kasbon::recordFromRow(row(7, "Ani", "0811", 1000), Clock::now())});
        QVERIFY(!send(other).contains("pending"));
    }
    const int serverRecords = create ? int(ledger->debts().size()) : 0;
    if (stored)
        server.dropAnswersAfterWork("POST", path);
    else
        server.hangBeforeWork("POST", path);
    const QJsonObject r = send(user);
    QVERIFY(r.value("pending").toBool() && r.value("went_out").toBool());
    QVERIFY(r.value("message").toString().startsWith("Belum pasti tersimpan"));
    QVERIFY(waitClientIdle());

    fetch();
    const QList<kasbon::UnsentWrite> waiting = unsentIn(KasbonCache(server.apiBase(), user).notes());
    QCOMPARE(waiting.size(), 1);
    QVERIFY(waiting.at(0).wentOut);
    QCOMPARE(waiting.at(0).lookAlikes, stored ? 1 : 0); // only what the read before the send did not hold
    if (stored) {
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, waiting.at(0).ref)); // the cashier's word
    } else {
        // "Kirim Ulang" after the wait: it looks, finds nothing new, and sends the same body and key once more.
        pastTheWait();
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, waiting.at(0).ref)),
                 kasbon::ResendOutcome::Accepted);
        QCOMPARE(server.requests("POST", path).last().header("idempotency-key"), waiting.at(0).ref.toLatin1());
    }
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    // On the server: each write once. Here: counted once.
    const int writes = twin ? 2 : 1;
    QCOMPARE(server.count("POST", path), writes + (stored ? 0 : 1)); // the lost one was sent again only when asked
    const kasbon::Summary s = KasbonCache(server.apiBase(), user).summary();
    if (create) {
        QCOMPARE(int(ledger->debts().size()), serverRecords + 1);
        QCOMPARE(s.totalDebt, Money::fromRupiah(1000 + 5000 * writes));
    } else {
        const Money paid = Money::fromRupiah(300 * writes);
        QCOMPARE(json::money(ledger->debts().at(0).toObject().value("paid_amount")), paid);
        QCOMPARE(s.totalDebt, Money::fromRupiah(1000) - paid);
    }
}

namespace {
QJsonObject sendWrite(FakeBusinessServer &server, bool create, const QJsonObject &who)
{
    return create ? QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812",
                                                               QDateTime(QDate(2024, 3, 12), QTime(0, 0)), "beras",
                                                               Money::fromRupiah(5000), kToken, who))
                  : QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "cicilan", "cash", kToken,
                                                                   Money::fromRupiah(300), who));
}

int paymentsOn(const FakeKasbonLedger *ledger, const QString &id)
{
    for (const QJsonValue &d : ledger->debts())
        if (json::text(d.toObject().value("id")) == id)
            return int(d.toObject().value("repayments").toArray().size());
    return -1;
}
} // namespace

void TestKasbonService::heldWriteGivesOneRecord_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("new kasbon") << true;
    QTest::newRow("repayment") << false;
}

// The server holds the write past the till's deadline and stores it afterwards, the key ignored.
// A look within the wait finds nothing and that is no verdict: nothing goes out again. The record
// that turns up after that "not found" is the cashier's to confirm, with its reason. One record.
void TestKasbonService::heldWriteGivesOneRecord()
{
    QFETCH(bool, create);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    ledger->holdWrites(timing().kasbonWrite + 1500);
    const QJsonObject r = sendWrite(server, create, user);
    QVERIFY(r.value("pending").toBool() && r.value("went_out").toBool());
    const QString ref = r.value("client_ref").toString();
    QCOMPARE(filed().size(), 1);
    QCOMPARE(QString::fromLatin1(filed().at(0).key), ref);

    // At once, "Periksa Lagi": the server is still at it; nothing found, nothing sent.
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::TooEarly);
    QCOMPARE(server.count("POST", path), 1);
    kasbon::UnsentWrite w = kasbon::waitingWrites(server.apiBase(), user).at(0);
    QVERIFY(w.wasMissing);
    QVERIFY(!w.mayResend);
    QCOMPARE(w.lookDue, Clock::now().toUTC().addMSecs(timing().resendAfter));

    // The held write is stored; the wait is over; the cashier presses "Kirim Ulang".
    QTRY_COMPARE(create ? int(ledger->debts().size()) : paymentsOn(ledger, "7"), create ? 2 : 1);
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::LookAlikes);
    w = kasbon::waitingWrites(server.apiBase(), user).at(0);
    QCOMPARE(w.lookAlikes, 1);
    QVERIFY(w.wasMissing); // shown with its reason: stored late, or another's
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 6000 : 700)); // counted once
    QVERIFY(kasbon::settleAsStored(server.apiBase(), user, ref));

    QCOMPARE(server.count("POST", path), 1);
    QCOMPARE(int(ledger->debts().size()), create ? 2 : 1);
    QCOMPARE(paymentsOn(ledger, "7"), create ? 0 : 1);
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 6000 : 700));
}

void TestKasbonService::clockStepNeverHastensNorStallsTheResend_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<bool>("duringLook"); // stepped while the due look's list is on its way
    for (const bool create : {true, false})
        for (const WallClockStep::Case &c : WallClockStep::cases())
            QTest::addRow("%s, %s", create ? "new kasbon" : "repayment", c.name) << create << c.ms << c.duringLook;
}

// The wall clock steps (a time sync) after a write the server never got went out: "Periksa Lagi"
// at once finds it too early, however far forward it went; once the wait has passed on the
// clock that does not step, "Kirim Ulang" sends the same body with its key, however far back it
// went or whether it stepped while the due look was reading. One record.
void TestKasbonService::clockStepNeverHastensNorStallsTheResend()
{
    QFETCH(bool, create);
    QFETCH(qint64, stepMs);
    QFETCH(bool, duringLook);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    server.hangBeforeWork("POST", path);
    const QJsonObject r = sendWrite(server, create, user);
    QVERIFY(r.value("pending").toBool() && r.value("went_out").toBool());
    const QString ref = r.value("client_ref").toString();
    QVERIFY(waitClientIdle());

    WallClockStep step(server, stepMs);
    if (!duringLook)
        step.now();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::TooEarly);
    QCOMPARE(server.count("POST", path), 1);

    pastTheWait();
    if (duringLook)
        step.onNextRequest("GET", QString()); // the list's first page
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(step.steps(), 1);
    const QList<RecordedRequest> posts = server.requests("POST", path);
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.last().header("idempotency-key"), ref.toLatin1());
    QCOMPARE(posts.last().json, posts.first().json);
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    QCOMPARE(int(ledger->debts().size()), create ? 2 : 1);
    QCOMPARE(paymentsOn(ledger, "7"), create ? 0 : 1);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 6000 : 700));
}

void TestKasbonService::lateTwinIsTheCashiersChoice_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("afterALook"); // the twin is made after a look found nothing, else during the send
    for (const bool create : {true, false}) {
        const char *w = create ? "new kasbon" : "repayment";
        QTest::addRow("%s, twin during the send", w) << create << false;
        QTest::addRow("%s, twin after a not-found look", w) << create << true;
    }
}

// The till's own write never reached the store; another till records the same customer, amount
// and notes while it is on its way, or after a look found nothing. Kasbon rows carry no cashier,
// shift or till, so the twin cannot be told from the till's own: it is never taken alone (the
// debt or payment would be on no record, with no mark). It waits, marked and counted nowhere;
// "Kirim Ulang" after the cashier's "Catatan serupa itu bukan catatan ini?" sends it with its
// first key.
void TestKasbonService::lateTwinIsTheCashiersChoice()
{
    QFETCH(bool, create);
    QFETCH(bool, afterALook);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    ledger->holdWrites(-1); // never stored
    if (!afterALook)
        ledger->twinBeforeNextWrites();
    const QJsonObject r = sendWrite(server, create, user);
    QVERIFY(r.value("pending").toBool() && r.value("went_out").toBool());
    const QString ref = r.value("client_ref").toString();
    const RecordedRequest first = server.requests("POST", path).last();
    if (afterALook) {
        fetch();
        QVERIFY(kasbon::waitingWrites(server.apiBase(), user).at(0).wasMissing);
        ledger->recordTwinOf(first);
    }
    fetch();
    const kasbon::UnsentWrite w = kasbon::waitingWrites(server.apiBase(), user).at(0);
    QCOMPARE(w.lookAlikes, 1);
    QCOMPARE(w.wasMissing, afterALook);
    QCOMPARE(stateIn(KasbonCache(server.apiBase(), user).notes(), ref), kasbon::WaitState::LookAlikes);
    QCOMPARE(kasbon::recordPendingLabel(KasbonCache(server.apiBase(), user).notes().at(0).toObject()), "BELUM PASTI"); // marked
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 6000 : 700)); // the twin alone

    // Without the cashier's word nothing goes out, however late.
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::LookAlikes);
    QCOMPARE(server.count("POST", path), 1);
    // "Bukan, Kirim Ulang": the same body and key as the first send.
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref, true)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(server.count("POST", path), 2);
    const RecordedRequest again = server.requests("POST", path).last();
    QCOMPARE(again.header("idempotency-key"), ref.toLatin1());
    QCOMPARE(again.json, first.json);
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    QCOMPARE(int(ledger->debts().size()), create ? 3 : 1);
    QCOMPARE(paymentsOn(ledger, "7"), create ? 0 : 2);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 11000 : 400));
}

namespace {
// A lost new kasbon as an earlier version kept it: in the cache alone, with no entry in the
// store of unsettled writes.
const char kOlderRunsCache[] = R"([{"id":"KB-1709629140000","invoice_no":"KB/MANUAL/20240305/0","contact_id":null,)"
                               R"("customer_name":"Budi","customer_phone":"0812","customer_avatar":null,"total_amount":5000,)"
                               R"("paid_amount":0,"remaining_amount":5000,"status":"unpaid","created_at":"2024-03-05T08:59:00.000",)"
                               R"("due_date":"2024-03-12T00:00:00.000","notes":"beras","items":[{"name":"beras","qty":1,"price":5000}],)"
                               R"("repayments":[],"client_ref":"3f1c9a52-0d7e-4c1b-9a53-7d2f0e6b1a10","sync_status":"pending",)"
                               R"("queued_at":1709629140000,"sent_days":["2024-03-05"],"went_out":true,"seen_before":[]}])";
const QString kOlderRef = QStringLiteral("3f1c9a52-0d7e-4c1b-9a53-7d2f0e6b1a10");
} // namespace

void TestKasbonService::olderRunsEntryIsTakenUp_data()
{
    QTest::addColumn<QString>("listed"); // what the server lists: "echoed", "look-alike", "nothing"
    QTest::newRow("its row, echoed") << "echoed";
    QTest::newRow("a look-alike") << "look-alike";
    QTest::newRow("nothing") << "nothing";
}

// The next run reads the older entry as before and files it in the store of unsettled writes
// (the hub lists it); its wait starts then, since its last send time was never kept.
void TestKasbonService::olderRunsEntryIsTakenUp()
{
    QFETCH(QString, listed);
    QVERIFY(LocalStore::instance().setString(KasbonCache(server.apiBase(), user).listKey(), QString::fromUtf8(kOlderRunsCache)));
    QJsonObject budi{{"id", 9}, {"customer_name", "Budi"}, {"customer_phone", "0812"}, {"amount", 5000},
                     {"paid_amount", 0}, {"remaining", 5000}, {"due_date", "2024-03-12"}, {"notes", "beras"}};
    if (listed == "echoed")
        budi.insert("client_ref", kOlderRef);
    FakeKasbonLedger *ledger = FakeKasbonLedger::install(server, listed == "nothing" ? QJsonArray{} : QJsonArray{budi});
    QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).size(), 1);
    QVERIFY(kasbon::waitingWrites(server.apiBase(), user).at(0).wentOut);

    fetch();
    if (listed == "echoed") {
        QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
        QVERIFY(filed().isEmpty());
        QCOMPARE(server.count("POST", "/orders"), 0);
        QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000));
        return;
    }
    QCOMPARE(filed().size(), 1);
    const PendingWrite kept = filed().at(0);
    QCOMPARE(kept.road, "kasbon_create");
    QCOMPARE(QString::fromLatin1(kept.key), kOlderRef);
    QCOMPARE(kept.body.toObject().value("client_ref").toString(), kOlderRef);
    QCOMPARE(kept.gate.lookDue(), Clock::now().toUTC().addMSecs(timing().resendAfter));
    const auto strays = PendingWrites(LocalStore::instance()).strays(server.apiBase(), "17", std::nullopt);
    QCOMPARE(strays.size(), 1);
    QVERIFY(strays.at(0).write->description().startsWith("Kasbon baru, Budi, Rp 5.000"));

    if (listed == "look-alike") {
        QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).at(0).lookAlikes, 1);
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, kOlderRef));
        QVERIFY(filed().isEmpty());
        QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000));
    } else {
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, kOlderRef)),
                 kasbon::ResendOutcome::TooEarly);
        pastTheWait();
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, kOlderRef)),
                 kasbon::ResendOutcome::Accepted);
        const RecordedRequest sent = server.requests("POST", "/orders").last();
        QCOMPARE(sent.header("idempotency-key"), kOlderRef.toLatin1());
        QCOMPARE(sent.json.toObject().value("total_amount").toDouble(), 5000.0);
        QCOMPARE(sent.json.toObject().value("notes").toString(), "beras");
        QCOMPARE(int(ledger->debts().size()), 1);
    }
    QCOMPARE(server.count("POST", "/orders"), listed == "nothing" ? 1 : 0);
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
}

// "Sisihkan" on the hub ends the write's life: the kasbon page lets it go too, sending nothing.
void TestKasbonService::setAsideOnTheHubLeavesTheList()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    server.hangBeforeWork("POST", "/orders");
    QVERIFY(sendWrite(server, true, user).value("went_out").toBool());
    PendingWrites pending(LocalStore::instance());
    // Listed on the hub whatever shift is open: no terminal takes a kasbon write up.
    for (const std::optional<qint64> open : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(12)})
        QCOMPARE(pending.strays(server.apiBase(), "17", open).size(), 1);
    QCOMPARE(pending.strays(server.apiBase(), "18", 0).size(), 0); // another cashier's hub
    QVERIFY(pending.removeEntry(pending.strays(server.apiBase(), "17", 0).at(0).storeKey));
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(KasbonCache(server.apiBase(), user).notes().size(), 1);
    QCOMPARE(server.count("POST", "/orders"), 1);
}


void TestKasbonService::writeOfAnotherServerStaysThere_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("twinThere"); // the other server lists a record just like it
    for (const bool create : {true, false})
        for (const bool twin : {true, false})
            QTest::addRow("%s, the other server lists %s", create ? "new kasbon" : "repayment", twin ? "its twin" : "nothing")
                << create << twin;
}

// A write lost on one server, the till then signed in to another with the same user id: that
// server's list is no look for it and it is never sent there, however late; it is listed as
// waiting for its own server, named. Back on its own server it is looked for and sent again there,
// with its first key.
void TestKasbonService::writeOfAnotherServerStaysThere()
{
    QFETCH(bool, create);
    QFETCH(bool, twinThere);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    FakeKasbonLedger *other = FakeKasbonLedger::installPlain(elsewhere, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    ledger->holdWrites(-1); // never stored
    const QJsonObject r = sendWrite(server, create, user);
    QVERIFY(r.value("went_out").toBool());
    const QString ref = r.value("client_ref").toString();
    const RecordedRequest first = server.requests("POST", path).last();
    if (twinThere)
        other->recordTwinOf(first);

    pastTheWait();
    const auto fetchThere = [&] {
        return QCoro::waitFor(kasbon::fetchNotes(elsewhere.apiBase(), {}, "all", kToken, user));
    };
    QCOMPARE(fetchThere().source, KasbonList::Source::Server);
    QCOMPARE(filed().size(), 1);
    QVERIFY(!filed().at(0).gate.wasMissing()); // that list was no look for it
    const QList<kasbon::UnsentWrite> there = kasbon::waitingWrites(elsewhere.apiBase(), user);
    QCOMPARE(there.size(), 1);
    QCOMPARE(there.at(0).ref, ref);
    QCOMPARE(there.at(0).elsewhere, QUrl(server.apiBase()).host() + u':' + QString::number(QUrl(server.apiBase()).port()));
    QVERIFY(!there.at(0).mayResend);
    QCOMPARE(there.at(0).amount, Money::fromRupiah(create ? 5000 : 300));
    QVERIFY(there.at(0).customer.startsWith(create ? "Budi" : "Ani"));
    // Neither a look nor a send there, whatever the cashier presses; nor taken for its twin.
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(elsewhere.apiBase(), kToken, user, ref, true)),
             kasbon::ResendOutcome::NotWaiting);
    QVERIFY(!kasbon::settleAsStored(elsewhere.apiBase(), user, ref));
    QCOMPARE(elsewhere.count("POST", path), 0);
    QCOMPARE(int(other->debts().size()), create && twinThere ? 2 : 1);
    QCOMPARE(paymentsOn(other, "7"), !create && twinThere ? 1 : 0);
    QCOMPARE(KasbonCache(elsewhere.apiBase(), user).summary().totalDebt,
             Money::fromRupiah(create && twinThere ? 6000 : !create && twinThere ? 700 : 1000));

    // On its own server: its own list is the look, and then it goes out there, once.
    fetch();
    QVERIFY(filed().at(0).gate.mayResend());
    QVERIFY(kasbon::waitingWrites(server.apiBase(), user).at(0).elsewhere.isEmpty());
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(server.count("POST", path), 2);
    QCOMPARE(server.requests("POST", path).last().header("idempotency-key"), ref.toLatin1());
    QCOMPARE(elsewhere.count("POST", path), 0);
    QVERIFY(kasbon::waitingWrites(elsewhere.apiBase(), user).isEmpty());
}

void TestKasbonService::olderCacheIsTakenOverOnce_data()
{
    QTest::addColumn<QString>("signedIn");  // the store's server: "this", "other", "none" (the cloud)
    QTest::addColumn<bool>("filedOther");   // a lost write of the cache is kept for the other server
    QTest::addColumn<bool>("newerThere");   // a cache under the server exists already
    QTest::addColumn<QString>("owner");     // whose the old cache becomes: "this", "other", "cloud"
    QTest::newRow("signed in here") << "this" << false << false << "this";
    QTest::newRow("signed in to the other") << "other" << false << false << "other";
    QTest::newRow("no server stored: the cloud") << "none" << false << false << "cloud";
    QTest::newRow("its lost write names the other server") << "this" << true << false << "other";
    QTest::newRow("a newer cache here stays") << "this" << false << true << "this";
}

// The per-user cache and log of an earlier version are read once and kept under the server they
// were written for; the old keys go. Another server's list never shows them.
void TestKasbonService::olderCacheIsTakenOverOnce()
{
    QFETCH(QString, signedIn);
    QFETCH(bool, filedOther);
    QFETCH(bool, newerThere);
    QFETCH(QString, owner);
    LocalStore &s = LocalStore::instance();
    if (signedIn != "none")
        QVERIFY(s.setString("api_url", signedIn == "this" ? server.apiBase() : elsewhere.apiBase()));
    QVERIFY(s.setString("kasbon_list_uid_17_v2", QString::fromUtf8(kOlderRunsCache)));
    QVERIFY(s.setString("kasbon_repayments_uid_17_v2", R"([{"id":"REP-1","amount":100}])"));
    if (filedOther) {
        PendingWrite w;
        w.road = QStringLiteral("kasbon_create");
        w.scope = WriteOwner{elsewhere.apiBase(), "17", 0}.scopeAt("kasbon:" + kOlderRef);
        w.key = kOlderRef.toLatin1();
        w.body = QJsonObject{{"client_ref", kOlderRef}};
        w.sentAt = Clock::now().toUTC();
        QVERIFY(PendingWrites(s).save(w));
    }
    if (newerThere)
        KasbonCache(server.apiBase(), user).keep(QJsonArray{row(1, "Baru", "1", 10)});

    const QString ownerBase = owner == "this" ? server.apiBase() : owner == "other" ? elsewhere.apiBase() : CloudServer::apiBase();
    const QString notOwner = owner == "this" ? elsewhere.apiBase() : server.apiBase();
    const QJsonArray kept = KasbonCache(ownerBase, user).notes();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.at(0).toObject().value("customer_name").toString(), newerThere ? "Baru" : "Budi");
    QCOMPARE(KasbonCache(ownerBase, user).repaymentLog().size(), 1);
    QVERIFY(!s.contains("kasbon_list_uid_17_v2"));
    QVERIFY(!s.contains("kasbon_repayments_uid_17_v2"));
    if (!newerThere) {
        QVERIFY(KasbonCache(notOwner, user).notes().isEmpty());
        QVERIFY(KasbonCache(notOwner, user).repaymentLog().isEmpty());
    }
    // Read once: a later old key of another user is theirs alone.
    QCOMPARE(KasbonCache(ownerBase, QJsonObject{{"id", 18}}).notes().size(), 0);
}

void TestKasbonService::ownRecordsAreNeverLookAlikes_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("own"); // "answered": the till's next identical write was answered;
                                      // "confirmed": the cashier took the look-alike for an earlier lost write
    for (const bool create : {true, false})
        for (const char *own : {"answered", "confirmed"})
            QTest::addRow("%s, %s", create ? "new kasbon" : "repayment", own) << create << QString::fromLatin1(own);
}

// A write lost and never stored; the till's own identical record turns up in the list after it
// went out: the next write of the same customer and amount answered to this till, or the record
// the cashier took for another lost write. It is never this write's look-alike: the look finds
// nothing, and once late enough the write goes out again with its first key. One record each.
void TestKasbonService::ownRecordsAreNeverLookAlikes()
{
    QFETCH(bool, create);
    QFETCH(QString, own);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    QString lost;
    if (own == "answered") {
        ledger->holdWrites(-1);
        lost = sendWrite(server, create, user).value("client_ref").toString();
        QVERIFY(!sendWrite(server, create, user).value("pending").toBool()); // answered: the till's own
    } else {
        ledger->holdWrites(-1, 2);
        const QString earlier = sendWrite(server, create, user).value("client_ref").toString();
        lost = sendWrite(server, create, user).value("client_ref").toString();
        ledger->recordTwinOf(server.requests("POST", path).first());
        fetch();
        QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).size(), 2);
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, earlier)); // "Sudah Tercatat"
    }
    const QSet<QString> ownIds = OwnRecords::ofUser(LocalStore::instance(), server.apiBase(), create ? "kasbon" : "kasbon_payment", "17").ids();
    QCOMPARE(ownIds.size(), 1);

    pastTheWait();
    fetch();
    const QList<kasbon::UnsentWrite> waiting = kasbon::waitingWrites(server.apiBase(), user);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).ref, lost);
    QCOMPARE(waiting.at(0).lookAlikes, 0);
    QVERIFY(waiting.at(0).mayResend);
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, lost)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(server.requests("POST", path).last().header("idempotency-key"), lost.toLatin1());
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(int(ledger->debts().size()), create ? 3 : 1);
    QCOMPARE(paymentsOn(ledger, "7"), create ? 0 : 2);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 11000 : 400));
}

void TestKasbonService::aLookNeverSends_data()
{
    QTest::addColumn<bool>("send");       // the button said "Kirim Ulang" at the press; else "Periksa Lagi"
    QTest::addColumn<qint64>("afterMs");  // the press, this long after the send
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("posts");       // the write's posts in all
    const qint64 wait = timing().resendAfter;
    using O = kasbon::ResendOutcome;
    QTest::newRow("look within the wait") << false << wait / 2 << int(O::TooEarly) << 1;
    QTest::newRow("look at the very end of the wait") << false << wait << int(O::Missing) << 1;
    QTest::newRow("look long after") << false << wait * 3 << int(O::Missing) << 1;
    QTest::newRow("send within the wait") << true << wait / 2 << int(O::TooEarly) << 1;
    QTest::newRow("send at the very end of the wait") << true << wait << int(O::Accepted) << 2;
}

// "Periksa Lagi" only looks, also when the wait ends as it is pressed: only "Kirim Ulang" sends,
// and only once a look begun late enough found nothing.
void TestKasbonService::aLookNeverSends()
{
    QFETCH(bool, send);
    QFETCH(qint64, afterMs);
    QFETCH(int, outcome);
    QFETCH(int, posts);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    ledger->holdWrites(-1);
    const QString ref = sendWrite(server, false, user).value("client_ref").toString();
    Clock::setFixed(Clock::now().addMSecs(afterMs));
    const auto got = send ? kasbon::resendWrite(server.apiBase(), kToken, user, ref)
                          : kasbon::lookForWrite(server.apiBase(), kToken, user, ref);
    QCOMPARE(int(QCoro::waitFor(got)), outcome);
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders/7/payments"), posts);
    // After a look that found nothing late enough, the row offers the send.
    QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).isEmpty(), posts == 2);
    if (posts == 1)
        QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).at(0).mayResend, outcome == int(kasbon::ResendOutcome::Missing));
}

void TestKasbonService::olderCachesMarksMoveToTheStore_data()
{
    QTest::addColumn<bool>("perUserKey"); // written under the older per-user key
    QTest::addColumn<QString>("between"); // after the first read: "nothing", "restart", or "torn": the
                                          // cache's rewrite lost (the older text back), then a restart
    for (const bool perUser : {false, true})
        for (const char *between : {"nothing", "restart", "torn"})
            QTest::addRow("%s, %s", perUser ? "per-user key" : "per-server key", between) << perUser << QString::fromLatin1(between);
}

// The first read moves the marks into the writes' lives in the store, once, and drops them from
// the cache and the log; each write keeps its key, server and gate. The held kasbon still waits
// for the cashier's word, the payment is looked for and sent again with its first key: one each.
void TestKasbonService::olderCachesMarksMoveToTheStore()
{
    QFETCH(bool, perUserKey);
    QFETCH(QString, between);
    LocalStore &s = LocalStore::instance();
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(
        server, QJsonArray{row(7, "Ani", "0811", 1000), QJsonObject{{"id", 9}, {"customer_name", "Budi"}, {"customer_phone", "0812"},
                                                                   {"amount", 5000}, {"paid_amount", 0}, {"remaining", 5000},
                                                                   {"due_date", "2024-03-12"}, {"notes", "beras"}}});
    const QDateTime sentAt = Clock::now().addSecs(-60);
    fileAsBefore(server.apiBase(), sentAt);
    const QList<PendingWrite> before = filed();
    const QString listKey = KasbonCache(server.apiBase(), user).listKey();
    const QString logKey = KasbonCache(server.apiBase(), user).logKey();
    QVERIFY(s.setString(perUserKey ? QStringLiteral("kasbon_list_uid_17_v2") : listKey, QString::fromUtf8(kMarkedCache)));
    QVERIFY(s.setString(perUserKey ? QStringLiteral("kasbon_repayments_uid_17_v2") : logKey, QString::fromUtf8(kMarkedLog)));

    const auto checkMoved = [&] {
        QCOMPARE(KasbonCache(server.apiBase(), user).notes().size(), 3);
        const QString cache = s.getString(listKey).value_or(QString()), log = s.getString(logKey).value_or(QString());
        for (const char *mark : {"went_out", "sent_days", "seen_before", "paid_before", "look_alike", "filed", "unread_before"}) {
            QVERIFY2(!cache.contains(QLatin1String(mark)), mark);
            QVERIFY2(!log.contains(QLatin1String(mark)), mark);
        }
        QCOMPARE(cache.count(QStringLiteral(R"("sync_status":"sent")")), 2);
        QVERIFY(log.contains(QStringLiteral(R"("sync_status":"sent")")));
        QVERIFY(!s.contains("kasbon_list_uid_17_v2"));
        // The same lives: key, server, body and gate; the marks with them.
        const QList<PendingWrite> now = filed();
        QCOMPARE(now.size(), 2);
        for (const PendingWrite &w : now) {
            const auto was = std::find_if(before.cbegin(), before.cend(), [&](const PendingWrite &b) { return b.key == w.key; });
            QVERIFY(was != before.cend());
            QCOMPARE(w.scope, was->scope);
            QCOMPARE(w.body, was->body);
            QCOMPARE(w.sentAt, was->sentAt);
            QCOMPARE(w.gate.sentAt(), was->gate.sentAt());
            QCOMPARE(w.gate.wasMissing(), was->gate.wasMissing());
            const QJsonObject marks = w.context.value("marks").toObject();
            if (w.key == kHeldRef.toLatin1())
                QCOMPARE(marks.value("look_alike_keys").toArray(), QJsonArray{"9"});
            else
                QCOMPARE(marks.value("paid_before").toDouble(), 0.0);
        }
        const QList<kasbon::UnsentWrite> waiting = kasbon::waitingWrites(server.apiBase(), user);
        QCOMPARE(waiting.size(), 2);
        for (const kasbon::UnsentWrite &w : waiting) {
            QVERIFY(w.wentOut);
            QCOMPARE(w.lookAlikes, w.ref == kHeldRef ? 1 : 0);
        }
        QCOMPARE(kasbon::pendingLabel(KasbonCache(server.apiBase(), user).repaymentLog().at(0).toObject()), "BELUM PASTI");
        // The held kasbon counts nowhere; the payment is applied to its note.
        QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000 + 700));
    };
    checkMoved();
    if (between == "torn")
        QVERIFY(s.setString(listKey, QString::fromUtf8(kMarkedCache)));
    if (between != "nothing") {
        ResendGate::forgetRun();
        checkMoved();
    }

    // The cashier's word is still asked for the held one; the payment goes out again once late enough.
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, kHeldRef)), kasbon::ResendOutcome::LookAlikes);
    QCOMPARE(server.count("POST", "/orders"), 0);
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, kPayRef)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, kHeldRef, true)), kasbon::ResendOutcome::Accepted);
    for (const auto &[path, ref] : {std::pair{QStringLiteral("/orders"), kHeldRef}, std::pair{QStringLiteral("/orders/7/payments"), kPayRef}}) {
        const QList<RecordedRequest> sent = server.requests("POST", path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).header("idempotency-key"), ref.toLatin1());
        QCOMPARE(sent.at(0).json.toObject().value("client_ref").toString(), ref);
    }
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    QCOMPARE(int(ledger->debts().size()), 3);
    QCOMPARE(paymentsOn(ledger, "7"), 1);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000 + 5000 + 700));
}

void TestKasbonService::lostWriteAgainstSlowStoreOwnTwinAndClock_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("slowStore"); // stored after the first look found nothing; else never stored
    QTest::addColumn<bool>("ownTwin");   // the till's own identical write, made after that look, answered
    QTest::addColumn<qint64>("stepMs");  // the wall clock's step (0: none)
    QTest::addColumn<bool>("duringLook"); // stepped while the due look reads
    QList<WallClockStep::Case> clocks{{"no step", 0, false}};
    clocks += WallClockStep::cases();
    for (const bool create : {true, false})
        for (const bool slow : {true, false})
            for (const bool own : {true, false})
                for (const WallClockStep::Case &c : std::as_const(clocks))
                    QTest::addRow("%s, %s, %s, %s", create ? "new kasbon" : "repayment", slow ? "stored late" : "never stored",
                                  own ? "own twin after the look" : "no twin", c.name)
                        << create << slow << own << c.ms << c.duringLook;
}

// A write whose answer never came, on a server that ignores the key: the first look finds nothing
// (too early to tell, whatever the wall clock did); the till may then make the same write again
// and be answered. That own record is never taken for the lost one. Stored late, the lost write
// turns up as the one look-alike and the cashier confirms it; never stored, it goes out again with
// its first key once a look late enough on the clock that does not step found nothing. Each write
// is one record.
void TestKasbonService::lostWriteAgainstSlowStoreOwnTwinAndClock()
{
    QFETCH(bool, create);
    QFETCH(bool, slowStore);
    QFETCH(bool, ownTwin);
    QFETCH(qint64, stepMs);
    QFETCH(bool, duringLook);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    const auto stored = [&] { return create ? int(ledger->debts().size()) - 1 : paymentsOn(ledger, "7"); };
    ledger->holdWrites(slowStore ? timing().kasbonWrite + 1500 : -1);
    const QJsonObject lost = sendWrite(server, create, user);
    QVERIFY(lost.value("pending").toBool() && lost.value("went_out").toBool());
    const QString ref = lost.value("client_ref").toString();
    const QJsonValue firstBody = server.requests("POST", path).last().json;

    WallClockStep step(server, stepMs);
    if (stepMs != 0 && !duringLook)
        step.now();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::TooEarly);
    QVERIFY(kasbon::waitingWrites(server.apiBase(), user).at(0).wasMissing);
    if (ownTwin) {
        const QJsonObject twin = sendWrite(server, create, user);
        QVERIFY(twin.value("success").toBool() && !twin.value("pending").toBool());
    }
    if (slowStore)
        QTRY_COMPARE_WITH_TIMEOUT(stored(), ownTwin ? 2 : 1, testwait::ms(8000));

    WallClockStep::letTheWaitPass();
    if (stepMs != 0 && duringLook)
        step.onNextRequest("GET", QString());
    const kasbon::ResendOutcome got = QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref));
    if (slowStore) {
        QCOMPARE(got, kasbon::ResendOutcome::LookAlikes);
        const kasbon::UnsentWrite w = kasbon::waitingWrites(server.apiBase(), user).at(0);
        QCOMPARE(w.lookAlikes, 1); // the late record alone, never the till's own
        QVERIFY(w.wasMissing);
        QVERIFY(kasbon::settleAsStored(server.apiBase(), user, ref));
    } else {
        QCOMPARE(got, kasbon::ResendOutcome::Accepted);
    }
    QCOMPARE(step.steps(), stepMs != 0 ? 1 : 0);

    QList<RecordedRequest> ofLost;
    for (const RecordedRequest &r : server.requests("POST", path))
        if (r.header("idempotency-key") == ref.toLatin1())
            ofLost.append(r);
    QCOMPARE(ofLost.size(), slowStore ? 1 : 2);
    QCOMPARE(ofLost.last().json, firstBody);
    QCOMPARE(server.count("POST", path), ofLost.size() + (ownTwin ? 1 : 0));
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QVERIFY(filed().isEmpty());
    const int writes = ownTwin ? 2 : 1;
    QCOMPARE(stored(), writes);
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt,
             Money::fromRupiah(create ? 1000 + 5000 * writes : 1000 - 300 * writes));
}

void TestKasbonService::lookAlikesRuledOutAreNotAskedAgain_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("new kasbon") << true;
    QTest::newRow("repayment") << false;
}

// Another till's twin is listed; the cashier says it is not this write ("Bukan") while the wait
// after the send still runs, so nothing goes out yet. The next lists never ask about that twin
// again, neither as the row nor as what it added to the note's paid amount; once late enough the
// write goes out with its first key. One record each.
void TestKasbonService::lookAlikesRuledOutAreNotAskedAgain()
{
    QFETCH(bool, create);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString path = create ? QStringLiteral("/orders") : QStringLiteral("/orders/7/payments");
    ledger->holdWrites(-1);
    ledger->twinBeforeNextWrites();
    const QString ref = sendWrite(server, create, user).value("client_ref").toString();
    fetch();
    QCOMPARE(kasbon::waitingWrites(server.apiBase(), user).at(0).lookAlikes, 1);
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref, true)), kasbon::ResendOutcome::TooEarly);
    for (int i = 0; i < 2; ++i) {
        fetch();
        const kasbon::UnsentWrite w = kasbon::waitingWrites(server.apiBase(), user).at(0);
        QCOMPARE(w.lookAlikes, 0);
        QCOMPARE(stateIn(KasbonCache(server.apiBase(), user).notes(), ref), kasbon::WaitState::Unsure);
    }
    pastTheWait();
    QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    QCOMPARE(server.count("POST", path), 2);
    QCOMPARE(server.requests("POST", path).last().header("idempotency-key"), ref.toLatin1());
    fetch();
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(create ? 11000 : 400));
}

// One older per-user cache held writes of two servers (the user signed in to each): a new kasbon
// sent to this one, a new kasbon and a payment on note 7 sent to the other. Each goes to its own
// server's cache, is listed once, and is looked for and sent again only there, with its key.
void TestKasbonService::olderCacheOfTwoServersIsSplit()
{
    LocalStore &s = LocalStore::instance();
    QVERIFY(s.setString("api_url", server.apiBase()));
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    FakeKasbonLedger::installPlain(elsewhere, QJsonArray{row(7, "Ani", "0811", 1000)});
    const QString hereRef = kHereRef, thereRef = kThereRef, payRef = kTherePayRef;
    keepTwoServerCacheAsBefore(server.apiBase(), elsewhere.apiBase(), "17", Clock::now().addSecs(-60), {"Budi", "0812"},
                               {"Citra", "0813"});

    const auto refsOf = [](const QJsonArray &records) {
        QStringList refs;
        for (const kasbon::UnsentWrite &w : unsentIn(records))
            refs << w.ref;
        return refs;
    };
    QCOMPARE(refsOf(KasbonCache(server.apiBase(), user).notes()), QStringList{hereRef});
    QCOMPARE(refsOf(KasbonCache(elsewhere.apiBase(), user).notes()), (QStringList{thereRef, payRef}));
    QCOMPARE(KasbonCache(server.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000 + 1000));
    QCOMPARE(KasbonCache(elsewhere.apiBase(), user).summary().totalDebt, Money::fromRupiah(5000 + 1000));
    for (const QString &base : {server.apiBase(), elsewhere.apiBase()}) {
        QStringList listed, named;
        for (const kasbon::UnsentWrite &w : kasbon::waitingWrites(base, user))
            (w.elsewhere.isEmpty() ? listed : named) << w.ref;
        QCOMPARE(listed.size() + named.size(), 3); // each once
        QCOMPARE(listed, base == server.apiBase() ? QStringList{hereRef} : (QStringList{thereRef, payRef}));
    }

    pastTheWait();
    for (const QString &ref : {hereRef, thereRef, payRef}) {
        const QString base = ref == hereRef ? server.apiBase() : elsewhere.apiBase();
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(base == server.apiBase() ? elsewhere.apiBase() : server.apiBase(), kToken, user, ref)),
                 kasbon::ResendOutcome::NotWaiting);
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(base, kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    }
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(server.requests("POST", "/orders").at(0).header("idempotency-key"), hereRef.toLatin1());
    QCOMPARE(server.count("POST", "/orders/7/payments"), 0);
    QCOMPARE(elsewhere.count("POST", "/orders"), 1);
    QCOMPARE(elsewhere.requests("POST", "/orders").at(0).header("idempotency-key"), thereRef.toLatin1());
    QCOMPARE(elsewhere.count("POST", "/orders/7/payments"), 1);
    QCOMPARE(elsewhere.requests("POST", "/orders/7/payments").at(0).header("idempotency-key"), payRef.toLatin1());
    QVERIFY(filed().isEmpty());
}

void TestKasbonService::waitingRepaymentCountsOnceSettled_data()
{
    QTest::addColumn<QString>("first");  // how the payment's first send ends: "kept" (not sent), "lost", "late"
    QTest::addColumn<QString>("settle"); // "resend" (answered) or "list" (echoed by the next read)
    QTest::newRow("never sent, then Kirim Ulang") << "kept" << "resend";
    QTest::newRow("unknown outcome, never stored, then Kirim Ulang") << "lost" << "resend";
    QTest::newRow("unknown outcome, stored late, then the list echoes it") << "late" << "list";
}

// A repayment not settled yet stands beside its note: the note's paid and remaining amounts, the
// group's "Terbayar" and "Pelunasan Hari Ini" hold it only once settled, and what may still be
// paid on the note leaves it out. One payment on the server, on a server that ignores the key.
void TestKasbonService::waitingRepaymentCountsOnceSettled()
{
    QFETCH(QString, first);
    QFETCH(QString, settle);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    ledger->setPlainRows(settle != "list");
    fetch();
    const QString path = QStringLiteral("/orders/7/payments");
    if (first == "lost")
        server.hangBeforeWork("POST", path);
    else if (first == "late")
        server.answerLateAfterWork("POST", path, timing().kasbonWrite + 300);
    const QJsonObject paid = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash",
                                                                            first == "kept" ? QString() : kToken,
                                                                            Money::fromRupiah(300), user));
    QVERIFY(paid.value("pending").toBool());
    QCOMPARE(json::money(paid.value("remaining_amount")), Money::fromRupiah(700)); // as it will be once settled
    QVERIFY(waitClientIdle());
    const auto note = [&] {
        for (const QJsonValue &v : KasbonCache(server.apiBase(), user).notes())
            if (json::text(v.toObject().value("id")) == "7")
                return v.toObject();
        return QJsonObject();
    };
    const auto counted = [&](Money paidAmount, Money waiting) {
        const QJsonObject n = note();
        QCOMPARE(kasbon::amountOf(n, "paid_amount"), paidAmount);
        QCOMPARE(kasbon::remainingOf(n), Money::fromRupiah(1000) - paidAmount);
        QCOMPARE(waitingOn(n), waiting);
        const kasbon::Summary sum = KasbonCache(server.apiBase(), user).summary();
        QCOMPARE(sum.todayRepayments, paidAmount);
        QCOMPARE(sum.totalDebt, Money::fromRupiah(1000) - paidAmount);
        const QList<kasbon::CustomerGroup> groups = kasbon::groupByCustomer(QJsonArray{n}, Clock::now(), kasbon::KasbonMarks().book(QJsonArray{n}));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.at(0).totalPaid, paidAmount);
        QCOMPARE(groups.at(0).totalWaiting, waiting);
    };
    counted(Money(), Money::fromRupiah(300));
    // What waits is not to be paid again: 800 is more than the 700 left beside it.
    const QJsonObject over = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", "7", "", "cash", QString(),
                                                                            Money::fromRupiah(800), user));
    QVERIFY(!over.value("success").toBool());
    QCOMPARE(over.value("message").toString(), "Nominal melebihi sisa piutang (Rp 700).");
    if (first == "lost") { // a read while it waits leaves it beside the figures too
        fetch();
        counted(Money(), Money::fromRupiah(300));
    }
    const QString ref = unsentIn(KasbonCache(server.apiBase(), user).notes()).at(0).ref;
    if (settle == "resend") {
        pastTheWait();
        QCOMPARE(QCoro::waitFor(kasbon::resendWrite(server.apiBase(), kToken, user, ref)), kasbon::ResendOutcome::Accepted);
    } else {
        fetch();
    }
    QVERIFY(!KasbonCache(server.apiBase(), user).holdsWaitingWrites());
    counted(Money::fromRupiah(300), Money());
    fetch(); // the server's own figures say the same
    counted(Money::fromRupiah(300), Money());
    QCOMPARE(server.count("POST", path), first == "kept" ? 1 : 2 - (settle == "list" ? 1 : 0));
}

void TestKasbonService::ownRecordsLeaveWithTheirPaidOffNote_data()
{
    QTest::addColumn<bool>("createWaits"); // a new kasbon of unknown outcome waits at the last read
    QTest::newRow("nothing waits") << false;
    QTest::newRow("a new kasbon waits") << true;
}

// The till's own records stay as small as what is open: a note's ids go once a read lists it paid
// off with nothing of this till waiting on it; its row id stays while a new kasbon waits, which
// could otherwise take that row for itself.
void TestKasbonService::ownRecordsLeaveWithTheirPaidOffNote()
{
    QFETCH(bool, createWaits);
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const auto own = [&](const QString &kind) { return OwnRecords::ofUser(LocalStore::instance(), server.apiBase(), kind, "17").ids(); };
    const QJsonObject made = QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {},
                                                                        Money::fromRupiah(1000), kToken, user));
    QVERIFY(made.value("success").toBool() && !made.value("pending").toBool());
    const QString note = json::text(made.value("kasbon").toObject().value("id"));
    const auto pay = [&](const QString &id, int amount) {
        const QJsonObject r = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", id, "", "cash", kToken,
                                                                             Money::fromRupiah(amount), user));
        QVERIFY2(r.value("success").toBool() && !r.value("pending").toBool(), qPrintable(json::compact(r)));
    };
    pay(note, 400);
    pay("7", 300); // another note, still open
    fetch();
    QCOMPARE(own("kasbon"), QSet<QString>{note});
    QCOMPARE(own("kasbon_payment").size(), 2); // nothing paid off yet
    if (createWaits) {
        server.hangBeforeWork("POST", "/orders");
        QCoro::waitFor(kasbon::createKasbon(server.apiBase(), "Dewi", "Sari", "0813", Clock::now(), {},
                                                   Money::fromRupiah(500), kToken, user));
        QVERIFY(waitClientIdle());
    }
    pay(note, 600);
    fetch();
    QCOMPARE(own("kasbon"), createWaits ? QSet<QString>{note} : QSet<QString>());
    const QSet<QString> payments = own("kasbon_payment");
    QCOMPARE(payments.size(), 1);
    QVERIFY(payments.cbegin()->startsWith("7/"));
}
