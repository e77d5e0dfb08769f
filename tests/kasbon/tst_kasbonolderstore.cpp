// A store written by an earlier build reads the same: kasbon caches of every older form this code
// still takes over (the per-user keys and their log, a per-user cache holding writes of two
// servers, a cache whose waiting writes carry their marks), caches in today's form with writes
// that never left and writes whose answer never came, refusal notices, the till's own records and
// the unsettled writes of other roads, for several users on two servers. The readings (the notes
// as loaded, summaries, waiting writes as the kasbon page and the hub list them, what a logout
// keeps, the store of unsettled writes, the own records, one fetch against the fake server) and
// the rows the take-overs leave must match what was recorded.
//
// fixtures/older-store.json is the store as a build wrote it: never regenerate it to make this
// pass. Only when a stored form deliberately changes, record the readings again and review the
// difference (from the repository's root):
//   VELKO_WRITE_READINGS=$PWD/tests/kasbon/fixtures/older-store-readings.json build/test/tests/kasbon/tst_kasbonolderstore
// VELKO_WRITE_FIXTURE=<path> writes a fresh store fixture from the build at hand (for a later
// change to compare against).
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonNotes.h"
#include "KasbonRefusals.h"
#include "KasbonWrites.h"
#include "KasbonUnsent.h"
#include "LocalStore.h"
#include "LogoutKeeps.h"
#include "OlderKasbonForms.h"
#include "OwnRecords.h"
#include "PendingWrites.h"
#include "ServerAddress.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <ctime>

namespace {

const QString kServerA = QStringLiteral("http://kasir-a.test/velko/public/api/v1");
const QString kServerB = QStringLiteral("http://kasir-b.test/velko/public/api/v1");
const QList<int> kUsers{17, 18, 21, 22};
const QString kToken = QStringLiteral("tok-older-store");
// Sends of the earlier build belong to another start of the machine: their waits count from the
// first read here, as after an update.
const QString kOlderBoot = QStringLiteral("boot-of-the-earlier-build");
const QString kLaterBoot = QStringLiteral("boot-after-the-update");

QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0));
}

QJsonObject userRecord(int id)
{
    return QJsonObject{{"id", id}, {"outlet_id", 3}, {"branch_id", "4"}, {"name", QStringLiteral("Kasir %1").arg(id)}};
}

QString encoded(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(canonicalServer(s)));
}

// Every form of `from` a row may hold (as typed, and encoded in keys and scopes) becomes `to`.
QString swapServer(QString text, const QString &from, const QString &to)
{
    return text.replace(encoded(from), encoded(to)).replace(canonicalServer(from), canonicalServer(to)).replace(from, to);
}

QJsonValue swapServer(const QJsonValue &v, const QString &from, const QString &to)
{
    const QByteArray text = json::compact(QJsonArray{v});
    return json::parse(swapServer(QString::fromUtf8(text), from, to).toUtf8()).toArray().at(0);
}

// ---- the store's rows as JSON: text that is compact JSON reads as {"json": value}, for diffs
// that name the field; a whole number as a number; any other text as it is.

QJsonObject rowsOf(const LocalStore &store)
{
    QJsonObject rows;
    QStringList keys = store.keys();
    keys.sort();
    for (const QString &key : std::as_const(keys)) {
        const QVariant v = store.value(key);
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            rows.insert(key, double(v.toLongLong()));
            continue;
        }
        const QString text = v.toString();
        bool ok = false;
        const QJsonValue parsed = json::parse(text.toUtf8(), &ok);
        if (ok && (parsed.isArray() || parsed.isObject()) && QString::fromUtf8(json::compact(parsed)) == text)
            rows.insert(key, QJsonObject{{"json", parsed}});
        else
            rows.insert(key, text);
    }
    return rows;
}

bool loadRows(LocalStore &store, const QJsonObject &rows)
{
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const QJsonValue v = it.value();
        const bool ok = v.isDouble()   ? store.setInt(it.key(), qint64(v.toDouble()))
                        : v.isObject() ? store.setString(it.key(), QString::fromUtf8(json::compact(v.toObject().value("json"))))
                                       : store.setString(it.key(), v.toString());
        if (!ok)
            return false;
    }
    return true;
}

// What differs from run to run, whatever the build: the monotonic reading of a send made or
// taken back in this run.
QJsonValue steady(const QJsonValue &v)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &e : v.toArray())
            out.append(steady(e));
        return out;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == QLatin1String("sent_mono") && o.value("boot").toString() == kLaterBoot)
            it.value() = QStringLiteral("<this run's reading>");
        else
            it.value() = steady(it.value());
    }
    return o;
}

// The first path where `got` and `want` differ, with both sides; empty when they are the same.
QString firstDifference(const QJsonValue &got, const QJsonValue &want, const QString &path = QStringLiteral("$"))
{
    if (got == want)
        return {};
    if (got.isObject() && want.isObject()) {
        const QJsonObject g = got.toObject(), w = want.toObject();
        QStringList keys = g.keys() + w.keys();
        keys.sort();
        keys.removeDuplicates();
        for (const QString &k : std::as_const(keys)) {
            if (!g.contains(k) || !w.contains(k))
                return path + u'.' + k + (g.contains(k) ? QStringLiteral(": not expected, got ") : QStringLiteral(": missing, expected "))
                       + QString::fromUtf8(json::compact(QJsonArray{g.contains(k) ? g.value(k) : w.value(k)}));
            if (const QString d = firstDifference(g.value(k), w.value(k), path + u'.' + k); !d.isEmpty())
                return d;
        }
    }
    if (got.isArray() && want.isArray()) {
        const QJsonArray g = got.toArray(), w = want.toArray();
        for (qsizetype i = 0; i < std::min(g.size(), w.size()); ++i)
            if (const QString d = firstDifference(g.at(i), w.at(i), path + QStringLiteral("[%1]").arg(i)); !d.isEmpty())
                return d;
        if (g.size() != w.size())
            return path + QStringLiteral(": %1 elements, expected %2").arg(g.size()).arg(w.size());
    }
    return path + QStringLiteral(":\n   got:      ") + QString::fromUtf8(json::compact(QJsonArray{got}))
           + QStringLiteral("\n   expected: ") + QString::fromUtf8(json::compact(QJsonArray{want}));
}

// ---- one function per reading: a rename touches one line each.

// As the rules read them: each waiting write with the marks kept apart in its life in the store.
QJsonArray withMarks(const QJsonArray &records, const kasbon::MarkBook &marks)
{
    return kasbon::eachEntry(records, [&marks](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject m = marks.value(kasbon::refOf(e));
        for (auto it = m.begin(); it != m.end(); ++it)
            e.insert(it.key(), it.value());
        return !m.isEmpty();
    });
}

QJsonValue notesAsLoaded(const QString &server, const QJsonObject &user)
{
    const QJsonArray notes = KasbonCache(server, user).notes();
    return withMarks(notes, kasbon::KasbonMarks().book(notes));
}

QJsonValue repaymentLog(const QString &server, const QJsonObject &user)
{
    return KasbonCache(server, user).repaymentLog();
}

QJsonValue summary(const QString &server, const QJsonObject &user)
{
    const kasbon::Summary s = KasbonCache(server, user).summary();
    return QJsonObject{{"total_debt_cents", double(s.totalDebt.cents())}, {"unpaid", s.unpaidCount},
                       {"debtors", s.debtorCount}, {"today_repayments_cents", double(s.todayRepayments.cents())}};
}

QString isoUtc(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// As the kasbon page lists them.
QJsonValue waitingOnKasbonPage(const QString &server, const QJsonObject &user)
{
    QJsonArray out;
    for (const kasbon::UnsentWrite &w : kasbon::waitingWrites(server, user))
        out.append(QJsonObject{{"ref", w.ref}, {"create", w.create}, {"customer", w.customer}, {"invoice", w.invoice},
                               {"amount_cents", double(w.amount.cents())}, {"created_at", w.createdAt},
                               {"queued_at", double(w.queuedAt)}, {"went_out", w.wentOut}, {"look_alikes", w.lookAlikes},
                               {"look_due", isoUtc(w.lookDue)}, {"sent_at", isoUtc(w.sentAt)}, {"was_missing", w.wasMissing},
                               {"may_resend", w.mayResend}, {"elsewhere", w.elsewhere}});
    return out;
}

// As the hub lists them, before the open shift is known and with shift 5 open.
QJsonValue waitingOnHub(const QString &server, const QJsonObject &user)
{
    QJsonObject out;
    for (const std::optional<qint64> open : {std::optional<qint64>(), std::optional<qint64>(5)}) {
        QJsonArray listed;
        for (const PendingWrites::Entry &e : PendingWrites(LocalStore::instance()).strays(server, WriteOwner::userOf(user), open))
            listed.append(QJsonObject{{"store_key", e.storeKey},
                                      {"description", e.write ? e.write->description() : QStringLiteral("<unreadable>")},
                                      {"reference", e.write ? e.write->reference() : QString()}});
        out.insert(open ? QStringLiteral("shift_5_open") : QStringLiteral("shift_unknown"), listed);
    }
    return out;
}

QJsonValue hasPendingWrites(const QString &server, const QJsonObject &user)
{
    return KasbonCache(server, user).holdsWaitingWrites();
}

// As the shift close counts them.
QJsonValue neverSent(const QString &server, const QJsonObject &user)
{
    QJsonArray out;
    for (const PendingWrite &w : kasbon::writesNeverSent(server, user))
        out.append(w.toJson());
    return out;
}

QJsonValue refusals(const QJsonObject &user)
{
    return KasbonRefusals(user).notices();
}

QJsonValue keptAtLogout()
{
    LocalStore &store = LocalStore::instance();
    QStringList kept = LogoutKeeps::keys() + PendingWrites::keysKeptAtLogout(store) + OwnRecords::keysKeptAtLogout(store);
    kept.sort();
    return QJsonArray::fromStringList(kept);
}

QJsonValue unsettledWrites()
{
    QJsonArray out;
    for (const PendingWrites::Entry &e : PendingWrites(LocalStore::instance()).entries())
        out.append(QJsonObject{{"store_key", e.storeKey}, {"write", e.write ? QJsonValue(e.write->toJson()) : QJsonValue()},
                               {"failed_read", e.failedRead}});
    return out;
}

QJsonValue ownRecords()
{
    LocalStore &store = LocalStore::instance();
    const auto sorted = [](const QSet<QString> &ids) {
        QStringList l(ids.cbegin(), ids.cend());
        l.sort();
        return QJsonArray::fromStringList(l);
    };
    QJsonObject out;
    for (const QString &server : {kServerA, kServerB}) {
        for (const int user : kUsers)
            for (const QString &kind : {QStringLiteral("kasbon"), QStringLiteral("kasbon_payment")})
                out.insert(QStringLiteral("%1 user %2 %3").arg(server).arg(user).arg(kind),
                           sorted(OwnRecords::ofUser(store, server, kind, QString::number(user)).ids()));
        QList<qint64> shifts = OwnRecords::keptShifts(store, server);
        std::sort(shifts.begin(), shifts.end());
        for (const qint64 shift : std::as_const(shifts))
            out.insert(QStringLiteral("%1 shift %2 sales").arg(server).arg(shift),
                       sorted(OwnRecords::shiftSales(store, server, shift).ids()));
    }
    return out;
}

// Every reading, in one order (the first reads take the older caches over), then the rows.
QJsonObject readEverything()
{
    QJsonObject perUser;
    for (const QString &server : {kServerA, kServerB})
        for (const int id : kUsers) {
            const QJsonObject user = userRecord(id);
            perUser.insert(QStringLiteral("%1 user %2").arg(server).arg(id),
                           QJsonObject{{"notes", notesAsLoaded(server, user)},
                                       {"repayment_log", repaymentLog(server, user)},
                                       {"summary", summary(server, user)},
                                       {"waiting_kasbon_page", waitingOnKasbonPage(server, user)},
                                       {"waiting_hub", waitingOnHub(server, user)},
                                       {"has_pending_writes", hasPendingWrites(server, user)},
                                       {"never_sent", neverSent(server, user)}});
        }
    QJsonObject refused;
    for (const int id : kUsers)
        refused.insert(QString::number(id), refusals(userRecord(id)));
    const QJsonValue unsettled = unsettledWrites();
    const QJsonValue own = ownRecords();
    const QJsonValue kept = keptAtLogout();
    return steady(QJsonObject{{"per_user", perUser}, {"refusals", refused}, {"unsettled_writes", unsettled},
                              {"own_records", own}, {"kept_at_logout", kept},
                              {"rows_after", rowsOf(LocalStore::instance())}})
        .toObject();
}

QJsonObject readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return json::parse(f.readAll()).toObject();
}

bool writeFile(const QString &path, const QJsonObject &o)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(QJsonDocument(o).toJson(QJsonDocument::Indented)) > 0;
}

} // namespace

class TestKasbonOlderStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Jakarta");
        tzset();
        QCOMPARE(canonicalServer(kServerA), kServerA);
        QCOMPARE(canonicalServer(kServerB), kServerB);
    }
    void init()
    {
        timingOverride = std::make_unique<TimingOverride>();
        // The fetch's one read must not time out on a busy machine: the cache would answer instead.
        timing().request = testwait::ms(10000);
        timing().kasbonWrite = testwait::ms(600);
        Clock::setFixed(fixedNow());
        Clock::setBootId(kLaterBoot);
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        Clock::setBootId(QString());
        timingOverride.reset();
    }
    void writeFixture();
    void readsAsBefore();
    void fetchReadsAsBefore();

private:
    QJsonObject fixture() const { return readFile(QFINDTESTDATA("fixtures/older-store.json")); }
    QJsonObject expected() const { return readFile(QFINDTESTDATA("fixtures/older-store-readings.json")); }
    QJsonObject readFetch(const QJsonObject &fixture);
    std::unique_ptr<TimingOverride> timingOverride;
};

// ---- the fixture as a build writes it (VELKO_WRITE_FIXTURE): today's forms by running the
// code against two fake servers, the older forms as earlier builds left them.

namespace {

QJsonObject row(int id, const QString &name, const QString &phone, double total, double paid = 0)
{
    return QJsonObject{{"id", id}, {"customer_name", name}, {"customer_phone", phone}, {"amount", total},
                       {"paid_amount", paid}, {"remaining", total - paid}, {"due_date", "2024-03-20"}};
}

QJsonObject createKasbon(const QString &base, int user, const QString &customer, qint64 rupiah)
{
    return QCoro::waitFor(kasbon::createKasbon(base, "Dewi", customer, "0812", QDateTime(QDate(2024, 3, 12), QTime(0, 0)),
                                                      "beras", Money::fromRupiah(rupiah), kToken, userRecord(user)));
}

QJsonObject repay(const QString &base, int user, const QString &noteId, qint64 rupiah)
{
    return QCoro::waitFor(kasbon::repayKasbon(base, "Dewi", noteId, "cicilan", "cash", kToken, Money::fromRupiah(rupiah),
                                                          userRecord(user)));
}

KasbonList fetch(const QString &base, int user)
{
    return QCoro::waitFor(kasbon::fetchNotes(base, QString(), QStringLiteral("all"), kToken, userRecord(user)));
}

// A write of another road, as its page files it.
PendingWrite otherRoad(const QString &road, const QString &base, int user, qint64 shift, const QString &place,
                       const QString &what, qint64 rupiah, const QString &key)
{
    PendingWrite w;
    w.road = road;
    const WriteOwner owner{base, QString::number(user), shift};
    w.scope = place.isEmpty() ? owner.scope() : owner.scopeAt(place);
    w.key = key.toLatin1();
    w.body = QJsonObject{{"client_ref", key}, {"total", double(rupiah)}};
    w.sentAt = fixedNow().addSecs(-600).toUTC();
    w.gate.sent(Clock::momentOf(fixedNow().addSecs(-600)));
    w.context = QJsonObject{{"expected", QJsonObject{{"total", double(rupiah)}}}};
    w.what = what;
    w.place = place.startsWith(QLatin1String("table:")) ? QStringLiteral("Meja ") + place.mid(6) : QString();
    if (rupiah > 0)
        w.amount = Money::fromRupiah(rupiah);
    return w;
}

// A lost new kasbon in the cache alone, as an earlier build kept it under the per-user key.
const char kPerUserCache[] =
    R"([{"id":"KB-1709629140000","invoice_no":"KB/MANUAL/20240305/0","contact_id":null,)"
    R"("customer_name":"Eko","customer_phone":"0815","customer_avatar":null,"total_amount":5000,)"
    R"("paid_amount":0,"remaining_amount":5000,"status":"unpaid","created_at":"2024-03-05T08:59:00.000",)"
    R"("due_date":"2024-03-12T00:00:00.000","notes":"beras","items":[{"name":"beras","qty":1,"price":5000}],)"
    R"("repayments":[],"client_ref":"3f1c9a52-0d7e-4c1b-9a53-7d2f0e6b1a10","sync_status":"pending",)"
    R"("queued_at":1709629140000,"sent_days":["2024-03-05"],"went_out":true,"seen_before":[]},)"
    R"({"id":"12","invoice_no":"INV-12","contact_id":null,"customer_name":"Fajar","customer_phone":"0816",)"
    R"("customer_avatar":null,"total_amount":2000,"paid_amount":500,"remaining_amount":1500,"status":"partial",)"
    R"("created_at":"2024-03-01","due_date":"2024-03-20","notes":"","items":[],"repayments":[]}])";
const char kPerUserLog[] = R"([{"id":"REP-1","amount":100}])";

} // namespace

void TestKasbonOlderStore::writeFixture()
{
    const QString path = qEnvironmentVariable("VELKO_WRITE_FIXTURE");
    if (path.isEmpty())
        QSKIP("VELKO_WRITE_FIXTURE=<path> writes the store fixture");
    Clock::setBootId(kOlderBoot);
    TestStore store;
    LocalStore &s = *store;
    auto a = std::make_unique<FakeBusinessServer>();
    FakeBusinessServer b;
    QVERIFY(a->start());
    QVERIFY(b.start());
    const QString baseA = a->apiBase(), baseB = b.apiBase();
    QVERIFY(s.setString("api_url", baseA));
    QVERIFY(s.setInt("branch_id", 4));

    // Today's forms on A, user 17: an answered payment (an own record), a new kasbon whose answer
    // never came, a refused one, and, with A gone, a payment and a new kasbon that never left.
    FakeKasbonLedger *ledgerA = FakeKasbonLedger::installPlain(
        *a, QJsonArray{row(7, "Ani", "0811", 1000), row(8, "Citra", "0813", 2000, 500)});
    QCOMPARE(fetch(baseA, 17).source, KasbonList::Source::Server);
    QVERIFY(repay(baseA, 17, "7", 200).value("success").toBool());
    a->hangBeforeWork("POST", "/orders");
    QVERIFY(createKasbon(baseA, 17, "Budi", 5000).value("went_out").toBool());
    const QJsonArray rowsOfA = ledgerA->debts();
    a->on("POST", "/orders/8/payments", FakeResponse::fail(422, "Nominal melebihi sisa tagihan"));
    QVERIFY(repay(baseA, 17, "8", 100).value("refused").toBool());
    a.reset();
    QVERIFY(!repay(baseA, 17, "8", 250).value("went_out").toBool());
    QVERIFY(!createKasbon(baseA, 17, "Joko", 7000).value("went_out").toBool());

    // B, user 18: an answered new kasbon, a payment whose answer never came, a refused kasbon.
    FakeKasbonLedger::installPlain(b, QJsonArray{row(31, "Dodi", "0821", 3000)});
    QCOMPARE(fetch(baseB, 18).source, KasbonList::Source::Server);
    QVERIFY(!createKasbon(baseB, 18, "Eka", 4000).value("pending").toBool());
    b.hangBeforeWork("POST", "/orders/31/payments");
    QVERIFY(repay(baseB, 18, "31", 1000).value("went_out").toBool());
    b.on("POST", "/orders", FakeResponse::fail(422, "Pelanggan diblokir"));
    QVERIFY(createKasbon(baseB, 18, "Fani", 1000).value("refused").toBool());

    // The older forms.
    QVERIFY(s.setString("kasbon_list_uid_21_v2", QString::fromUtf8(kPerUserCache)));
    QVERIFY(s.setString("kasbon_repayments_uid_21_v2", QString::fromUtf8(kPerUserLog)));
    // User 22's per-user cache, written while signed in to both servers.
    keepTwoServerCacheAsBefore(baseA, baseB, "22", fixedNow().addSecs(-60), {"Gita", "0817"}, {"Hadi", "0818"});
    // User 17's cache on B with its waiting writes' marks beside their lives.
    fileAsBefore(baseB, fixedNow().addSecs(-60));
    QVERIFY(s.setString(KasbonCache(baseB, userRecord(17)).listKey(), QString::fromUtf8(kMarkedCache)));
    QVERIFY(s.setString(KasbonCache(baseB, userRecord(17)).logKey(), QString::fromUtf8(kMarkedLog)));

    // Other roads: a cart sale and a table payment of A's shift 5, a shift close of B's shift 6,
    // a member save, one set aside, and an entry that cannot be read.
    PendingWrites pending(s);
    QVERIFY(pending.save(otherRoad("cart_sale", baseA, 17, 5, {}, "Penjualan", 45000, "c0000000-0000-4000-8000-000000000001")));
    QVERIFY(pending.save(otherRoad("table_pay", baseA, 17, 5, "table:3", "Pembayaran meja", 80000,
                                   "c0000000-0000-4000-8000-000000000002")));
    QVERIFY(pending.save(otherRoad("cart_sale", baseA, 18, 4, PendingWrite::asidePlace("c0000000-0000-4000-8000-000000000003"),
                                   "Penjualan", 12000, "c0000000-0000-4000-8000-000000000003")));
    QVERIFY(pending.save(otherRoad("shift_close", baseB, 18, 6, {}, "Tutup shift", 0, "c0000000-0000-4000-8000-000000000004")));
    QVERIFY(pending.save(otherRoad("member_save", baseA, 18, 0, {}, "Daftar member", 0, "c0000000-0000-4000-8000-000000000005")));
    QVERIFY(s.setString("pending_write:table_split|" + WriteOwner{baseA, "17", 5}.scopeAt("table:4"), "{\"road\":\"table_sp"));
    QVERIFY(SeenRecords(s, WriteOwner::shiftScopeOf(baseA, 5)).add({101, 102, 103}));
    QVERIFY(OwnRecords::shiftSales(s, baseA, 5).add(qint64(104)));
    QVERIFY(OwnRecords::shiftSales(s, baseB, 6).add({201, 202}));

    QJsonObject rows = rowsOf(s);
    const QJsonValue swapped = swapServer(swapServer(QJsonValue(rows), baseA, kServerA), baseB, kServerB);
    const QString text = QString::fromUtf8(json::compact(swapped));
    QVERIFY2(!text.contains(QLatin1String("127.")), "a fake server's address is left in the fixture");
    const QJsonObject out{{"rows", swapped},
                          {"server_a_rows", swapServer(QJsonValue(rowsOfA), baseA, kServerA)}};
    QVERIFY(writeFile(path, out));
    qInfo().noquote() << "written:" << path;
}

void TestKasbonOlderStore::readsAsBefore()
{
    const QJsonObject f = fixture();
    QVERIFY2(!f.value("rows").toObject().isEmpty(), "fixtures/older-store.json cannot be read");
    TestStore store;
    QVERIFY(loadRows(*store, f.value("rows").toObject()));
    const QJsonObject got = readEverything();

    if (const QString path = qEnvironmentVariable("VELKO_WRITE_READINGS"); !path.isEmpty()) {
        QJsonObject all = readFile(path);
        all.insert("store", got);
        QVERIFY(writeFile(path, all));
        qInfo().noquote() << "written:" << path;
    }
    const QString diff = firstDifference(got, expected().value("store"));
    QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("The older store reads differently at ") + diff));
}

QJsonObject TestKasbonOlderStore::readFetch(const QJsonObject &f)
{
    FakeBusinessServer server;
    if (!server.start())
        return {};
    const QString base = server.apiBase();
    TestStore store;
    if (!loadRows(*store, swapServer(f.value("rows"), kServerA, base).toObject()))
        return {};
    FakeKasbonLedger::installPlain(server, swapServer(f.value("server_a_rows"), kServerA, base).toArray());
    const QJsonObject user = userRecord(17);
    const KasbonList list = fetch(base, 17);
    QJsonArray asked;
    for (const RecordedRequest &r : server.requests())
        asked.append(QString::fromLatin1(r.method) + u' ' + r.path);
    const QJsonObject got{{"source", int(list.source)},
                          {"listed", withMarks(list.records, list.marks)},
                          {"asked", asked},
                          {"waiting_kasbon_page", waitingOnKasbonPage(base, user)},
                          {"waiting_hub", waitingOnHub(base, user)},
                          {"has_pending_writes", hasPendingWrites(base, user)},
                          {"unsettled_writes", unsettledWrites()},
                          {"rows_after", rowsOf(*store)}};
    return swapServer(steady(got), base, kServerA).toObject();
}

// One fetch of user 17 on A from the fake server holding what A held: what it lists, what it
// asks (never a write), and what still waits.
void TestKasbonOlderStore::fetchReadsAsBefore()
{
    const QJsonObject f = fixture();
    QVERIFY2(!f.value("server_a_rows").toArray().isEmpty(), "fixtures/older-store.json cannot be read");
    const QJsonObject got = readFetch(f);
    QVERIFY(!got.isEmpty());
    if (const QString path = qEnvironmentVariable("VELKO_WRITE_READINGS"); !path.isEmpty()) {
        QJsonObject all = readFile(path);
        all.insert("fetch", got);
        QVERIFY(writeFile(path, all));
    }
    const QString diff = firstDifference(got, expected().value("fetch"));
    QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("The fetch over the older store reads differently at ") + diff));
}

VELKO_TEST_MAIN(TestKasbonOlderStore)
#include "tst_kasbonolderstore.moc"
