// KasbonService against the fake server: endpoint fallback and paging, the cache, writes that
// are accepted, refused or left unanswered, their resending, and what a logout keeps.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "KasbonService.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QCoroTask>

Q_DECLARE_METATYPE(FakeResponse)

namespace {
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
    void initTestCase() { QVERIFY(server.start()); }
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
    void unansweredCreateIsResentOnce();
    void refusalOnResendUndoesAndIsLogged();
    void fetchEndingAfterARepaymentKeepsIt();
    void pendingWriteSurvivesLogout();

private:
    KasbonList fetch(const QString &search = {}, const QString &filter = QStringLiteral("all"))
    {
        return QCoro::waitFor(KasbonService::fetchKasbonList(server.apiBase(), search, filter, kToken, user));
    }
    QStringList askedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &r : server.requests())
            paths << r.method + ' ' + r.path;
        return paths;
    }
    QString stored() const { return LocalStore::instance().getString(KasbonService::getStorageKey(user)).value_or("<none>"); }
    QString storedLog() const
    {
        return LocalStore::instance().getString(KasbonService::getRepaymentStorageKey(user)).value_or("<none>");
    }
    FakeBusinessServer server;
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
    timing().kasbonWrite = 600;
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    user = kUser;
}

void TestKasbonService::cleanup()
{
    Clock::setFixed(QDateTime());
    timingOverride.reset();
    store.reset();
}

void TestKasbonService::storageKeys_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("log");
    QTest::newRow("numeric id") << R"({"id":17,"outlet_id":5})" << "kasbon_list_uid_17_v2" << "kasbon_repayments_uid_17_v2";
    QTest::newRow("outlet") << R"({"outlet_id":"o9","merchant_id":1})" << "kasbon_list_uid_o9_v2" << "kasbon_repayments_uid_o9_v2";
    QTest::newRow("merchant") << R"({"merchant_id":8})" << "kasbon_list_uid_8_v2" << "kasbon_repayments_uid_8_v2";
    QTest::newRow("none") << R"({})" << "kasbon_list_uid_default_v2" << "kasbon_repayments_uid_default_v2";
}

void TestKasbonService::storageKeys()
{
    QFETCH(QString, user);
    QFETCH(QString, list);
    QFETCH(QString, log);
    const QJsonObject u = json::parse(user.toUtf8()).toObject();
    QCOMPARE(KasbonService::getStorageKey(u), list);
    QCOMPARE(KasbonService::getRepaymentStorageKey(u), log);
}

void TestKasbonService::withoutTokenTheCacheThenTheSamples()
{
    KasbonList l = QCoro::waitFor(KasbonService::fetchKasbonList(server.apiBase(), {}, "all", QString(), user));
    QCOMPARE(l.source, KasbonList::Source::Samples);
    QCOMPARE(l.records.size(), 4);
    for (const QJsonValue &r : l.records)
        QVERIFY(r.toObject().value("is_sample").toBool());
    QCOMPARE(stored(), "<none>"); // samples are never stored
    const kasbon::Summary s = KasbonService::getKasbonSummary(user);
    QVERIFY(s.totalDebt.isZero() && s.unpaidCount == 0 && s.debtorCount == 0 && s.todayRepayments.isZero());

    KasbonService::saveLocalKasbon(QJsonArray{row(1, "Ani", "0811", 500)}, user);
    l = QCoro::waitFor(KasbonService::fetchKasbonList(QString(), {}, "all", kToken, user));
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
    KasbonService::saveLocalKasbon(QJsonArray{row(99, "Lama", "0800", 1)}, user);
    if (scenario == "timeouts")
        KasbonService::saveLocalKasbon(QJsonArray(), user);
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
    QCOMPARE(KasbonService::loadLocalKasbon(user).size(), records); // the fetch replaced the cache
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
    FakeKasbonLedger *ledger = FakeKasbonLedger::install(server);
    const QJsonObject r = QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", " Budi ", "0811", Clock::now().addDays(7),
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

    const QJsonObject rec = KasbonService::loadLocalKasbon(user).at(0).toObject();
    QCOMPARE(rec.value("id").toString(), "1"); // the server's id
    QVERIFY(!kasbon::isPending(rec));
    QCOMPARE(rec.value("items").toArray().at(0).toObject().value("name").toString(), "Catatan Kasbon Manual");
    QVERIFY(rec.value("invoice_no").toString().startsWith("KB/MANUAL/20240305/"));

    const QJsonObject fail = QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", "  ", "", Clock::now(), {},
                                                                        Money::fromRupiah(5), kToken, user));
    QCOMPARE(fail.value("message").toString(), "Nama pelanggan wajib diisi.");
    const QJsonObject zero = QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", "A", "", Clock::now(), {},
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
    KasbonService::saveLocalKasbon(QJsonArray{*kasbon::recordFromRow(row(7, "Ani", "0811", 1000), Clock::now())}, user);
    const QString before = stored(), logBefore = storedLog();
    server.on("POST", create ? "/orders" : "/orders/7/payments", answer);
    const QJsonObject r = create ? QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), "x",
                                                                              Money::fromRupiah(10), kToken, user))
                                 : QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                                  Money::fromRupiah(10), user));
    QVERIFY(!r.value("success").toBool());
    QCOMPARE(r.value("message").toString(), message);
    QCOMPARE(stored(), before);
    QCOMPARE(storedLog(), logBefore);
}

void TestKasbonService::repaymentOfTheExactRemaining()
{
    FakeKasbonLedger::install(server, QJsonArray{row(7, "Ani", "0811", 1000, 400)});
    fetch();
    const QString before = stored();
    const QJsonObject over = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                            Money::fromRupiah(601), user));
    QCOMPARE(over.value("message").toString(), "Nominal melebihi sisa piutang (Rp 600).");
    QCOMPARE(stored(), before);
    QCOMPARE(storedLog(), "<none>");

    const QJsonObject r = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "lunas", "qris", kToken,
                                                                         Money::fromRupiah(600), user));
    QVERIFY(r.value("success").toBool());
    QVERIFY(!r.contains("pending"));
    QVERIFY(r.value("is_lunas").toBool());
    QCOMPARE(r.value("remaining_amount").toDouble(), 0.0);
    QCOMPARE(r.value("message").toString(), QStringLiteral("Pelunasan Kasbon Ani Berhasil! Status: LUNAS ✨"));
    const QJsonObject rec = KasbonService::loadLocalKasbon(user).at(0).toObject();
    QCOMPARE(rec.value("status").toString(), "paid");
    QCOMPARE(rec.value("paid_amount").toDouble(), 1000.0);
    const QJsonArray log = KasbonService::loadRepaymentLogs(user);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).toObject().value("payment_method").toString(), "qris");
    QVERIFY(!kasbon::isPending(log.at(0).toObject()));
    const RecordedRequest sent = server.requests("POST", "/orders/7/payments").at(0);
    QCOMPARE(sent.json.toObject().value("amount").toDouble(), 600.0);
    QCOMPARE(sent.json.toObject().value("notes").toString(), "lunas");
    // A paid note takes nothing more.
    const QJsonObject again = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                             Money::fromRupiah(1), user));
    QCOMPARE(again.value("message").toString(), "Nominal melebihi sisa piutang (Rp 0).");
}

void TestKasbonService::samplesCannotBeRepaid()
{
    const QJsonObject r = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "KB-1001", "", "cash", kToken,
                                                                         Money::fromRupiah(1), user));
    QCOMPARE(r.value("message").toString(), "Data Kasbon tidak ditemukan.");
    QVERIFY(server.requests().isEmpty());
}

void TestKasbonService::repaymentPathIsOneSegment()
{
    KasbonService::saveLocalKasbon(QJsonArray{*kasbon::recordFromRow(QJsonObject{{"id", "a/b"}, {"amount", 100}}, Clock::now())}, user);
    server.on("POST", "/orders/*", FakeResponse::json(201, QJsonObject{{"status", true}}));
    QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "a/b", "", "edc", kToken, Money::fromRupiah(50), user));
    QCOMPARE(server.requests().size(), 1);
    QVERIFY2(server.requests().at(0).fullPath.endsWith("/orders/a%2Fb/payments"), qPrintable(server.requests().at(0).fullPath));
}

void TestKasbonService::unansweredCreateIsResentOnce()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::install(server);
    server.on("POST", "/orders", FakeResponse::hanging());
    const QJsonObject r = QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), "rokok",
                                                                     Money::fromRupiah(20000), kToken, user));
    QVERIFY(r.value("success").toBool());
    QVERIFY(r.value("pending").toBool());
    QVERIFY(KasbonService::hasPendingWrites(user));
    const QString ref = KasbonService::loadLocalKasbon(user).at(0).toObject().value("client_ref").toString();
    QVERIFY(!ref.isEmpty());

    // A repayment of a note that waits for the server is refused.
    const QString localId = KasbonService::loadLocalKasbon(user).at(0).toObject().value("id").toString();
    const QJsonObject pay = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", localId, "", "cash", kToken,
                                                                           Money::fromRupiah(1), user));
    QVERIFY(!pay.value("success").toBool());

    // The server answers again: the ledger's own route takes it.
    FakeKasbonLedger::install(server, ledger->debts());
    ledger = FakeKasbonLedger::of(server);
    QCOMPARE(QCoro::waitFor(KasbonService::resendPending(server.apiBase(), kToken, user)), QStringList());
    QCOMPARE(QCoro::waitFor(KasbonService::resendPending(server.apiBase(), kToken, user)), QStringList());
    const QList<RecordedRequest> sent = server.requests("POST", "/orders");
    QCOMPARE(sent.size(), 2); // the first try and one resend
    QCOMPARE(sent[1].header("idempotency-key"), ref.toLatin1());
    QVERIFY(!KasbonService::hasPendingWrites(user));
    const KasbonList l = fetch();
    QCOMPARE(l.records.size(), 1);
    QCOMPARE(ledger->debts().size(), 1);
}

void TestKasbonService::refusalOnResendUndoesAndIsLogged()
{
    FakeKasbonLedger::install(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    const QString before = stored();
    server.on("POST", "/orders/7/payments", FakeResponse::json(503, QJsonObject{{"message", "maintenance"}}));
    const QJsonObject r = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                         Money::fromRupiah(300), user));
    QVERIFY(r.value("pending").toBool());
    QCOMPARE(KasbonService::loadLocalKasbon(user).at(0).toObject().value("remaining_amount").toDouble(), 700.0);
    // A fetch keeps the payment that waits on top of the server's row.
    fetch();
    QCOMPARE(KasbonService::loadLocalKasbon(user).at(0).toObject().value("remaining_amount").toDouble(), 700.0);

    server.on("POST", "/orders/7/payments", FakeResponse::fail(422, "Kasbon sudah ditutup"));
    const QStringList refused = QCoro::waitFor(KasbonService::resendPending(server.apiBase(), kToken, user));
    QCOMPARE(refused, QStringList{"Pembayaran kasbon Ani ditolak server: Kasbon sudah ditutup"});
    const QJsonObject rec = KasbonService::loadLocalKasbon(user).at(0).toObject();
    QCOMPARE(rec.value("remaining_amount").toDouble(), 1000.0);
    QCOMPARE(rec.value("repayments").toArray().size(), 0);
    QCOMPARE(stored(), before);
    const QJsonArray log = KasbonService::loadRepaymentLogs(user);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).toObject().value("sync_status").toString(), "rejected");
}

void TestKasbonService::fetchEndingAfterARepaymentKeepsIt()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::install(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    fetch();
    // The list is read before the payment and arrives after it.
    server.on("GET", "/kasbon/list", page(QJsonArray{row(7, "Ani", "0811", 1000)}).delayed(500));
    bool fetched = false;
    KasbonList late;
    auto running = KasbonService::fetchKasbonList(server.apiBase(), {}, "all", kToken, user);
    QCoro::connect(std::move(running), this, [&](KasbonList l) {
        late = l;
        fetched = true;
    });
    QTRY_COMPARE(server.count("GET", "/kasbon/list"), 2);
    const QJsonObject r = QCoro::waitFor(KasbonService::processRepayment(server.apiBase(), "Dewi", "7", "", "cash", kToken,
                                                                         Money::fromRupiah(250), user));
    QVERIFY(r.value("success").toBool() && !r.contains("pending"));
    QCOMPARE(ledger->debts().at(0).toObject().value("remaining").toDouble(), 750.0);
    QTRY_VERIFY(fetched);
    QCOMPARE(late.records.at(0).toObject().value("remaining_amount").toDouble(), 750.0);
    QCOMPARE(KasbonService::loadLocalKasbon(user).at(0).toObject().value("remaining_amount").toDouble(), 750.0);
}

void TestKasbonService::pendingWriteSurvivesLogout()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::install(server);
    LocalStore::instance().setString("auth_user", "{}");
    const QJsonObject other{{"id", 18}};
    KasbonService::saveLocalKasbon(QJsonArray{row(1, "A", "1", 1)}, other);
    server.on("POST", "/orders", FakeResponse::json(500, QJsonObject{{"message", "down"}}));
    const QJsonObject r = QCoro::waitFor(KasbonService::createKasbon(server.apiBase(), "Dewi", "Budi", "0812", Clock::now(), {},
                                                                     Money::fromRupiah(5000), kToken, user));
    QVERIFY(r.value("pending").toBool());
    QVERIFY(clearUserSession());
    QVERIFY(!LocalStore::instance().contains("auth_user"));
    QVERIFY(!LocalStore::instance().contains(KasbonService::getStorageKey(other)));
    QVERIFY(KasbonService::hasPendingWrites(user));

    FakeKasbonLedger::install(server, ledger->debts());
    QCOMPARE(QCoro::waitFor(KasbonService::resendPending(server.apiBase(), kToken, user)), QStringList());
    QCOMPARE(FakeKasbonLedger::of(server)->debts().size(), 1);
    QVERIFY(!KasbonService::hasPendingWrites(user));
    // Nothing waits any more: the next logout empties the keys as usual.
    QVERIFY(clearUserSession());
    QVERIFY(!LocalStore::instance().contains(KasbonService::getStorageKey(user)));
}

VELKO_TEST_MAIN(TestKasbonService)
#include "tst_kasbonservice.moc"
