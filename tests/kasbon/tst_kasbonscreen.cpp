// KasbonHomeScreen's state against the fake server: loading, the summary after the fetch, the
// newest search winning, the keys, what the history shows of writes, and unsent writes: loads
// send nothing, "Kirim Ulang" sends one again, refusals stay listed until dismissed. The server
// ignores "Idempotency-Key", so every request sent is counted as one more write.
#include "Clock.h"
#include "ClientIdle.h"
#include "DueTimer.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "KasbonCache.h"
#include "KasbonHomeScreen.h"
#include "KasbonWrites.h"
#include "PendingWrites.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QCoroTask>
#include <QSignalSpy>

namespace {
const QJsonObject kUser{{"id", 17}, {"name", "Dewi"}};

QJsonObject row(int id, const QString &name, const QString &phone, double total, double paid = 0)
{
    return QJsonObject{{"id", id}, {"customer_name", name}, {"customer_phone", phone}, {"amount", total},
                       {"paid_amount", paid}, {"remaining", total - paid}, {"due_date", "2024-03-20"}};
}

QVariant role(const RowListModelBase *model, int row, const char *name)
{
    const QHash<int, QByteArray> roles = model->roleNames();
    return model->data(model->index(row), roles.key(name));
}
} // namespace

class TestKasbonScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init()
    {
        server.reset();
        store = std::make_unique<TestStore>();
        timingOverride = std::make_unique<TimingOverride>();
        timing().request = 2000;
        // A write gives up on its answer this soon; long enough for the POST to reach the
        // server (on this thread) on a busy machine.
        timing().kasbonWrite = testwait::ms(600);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        server.setKeyMemory(false);
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        timingOverride.reset();
        store.reset();
    }
    void firstOpeningWithoutServerShowsSamples();
    void cachedListSaysWhoseAndWhen();
    void summaryFollowsTheFetch();
    void newestSearchWins();
    void chipsFilterAndAlwaysFetch();
    void keys();
    void historyMarksWritesThatWait();
    void loadsOverlappingASaveSendItOnce_data();
    void loadsOverlappingASaveSendItOnce();
    void resendControlSendsTheFirstKeyAndBody();
    void refusedResendsStayUntilDismissed();
    void lookAlikesAreTheCashiersToSettle();
    void waitCountsDownAndLooksWhenDue();

private:
    std::unique_ptr<KasbonHomeScreen> open(const QString &base)
    {
        session = std::make_unique<SessionContext>(SessionContext::Values{"tok", kUser, {}, std::nullopt, base});
        auto s = std::make_unique<KasbonHomeScreen>();
        s->setSession(session.get());
        s->componentComplete();
        return s;
    }
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<TimingOverride> timingOverride;
    std::unique_ptr<SessionContext> session;
};

void TestKasbonScreen::firstOpeningWithoutServerShowsSamples()
{
    for (const char *p : {"/kasbon/list", "/kasbon", "/orders"})
        server.on("GET", p, FakeResponse::fail(503, "down"));
    auto s = open(server.apiBase());
    QVERIFY(s->isLoading());
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(s->showsSamples());
    QCOMPARE(s->kasbonList().size(), 4);
    QCOMPARE(s->groups()->count(), 4);
    QCOMPARE(s->countLine(), "4 Pelanggan • 4 Nota Transaksi");
    // Never read: the figures are not known, never Rp 0 and 0 customers.
    QCOMPARE(s->totalDebtText(), "-");
    QCOMPARE(s->debtorText(), "-");
    QCOMPARE(s->todayRepaymentsText(), "-");
    QCOMPARE(s->sourceNote(), "Daftar Kas Bon tidak dapat dimuat dari server dan belum ada yang tersimpan di perangkat "
                              "ini, jadi ringkasannya belum diketahui. Data contoh: kartu di bawah bukan utang sungguhan.");
    QCOMPARE(s->repaymentLogs()->count(), 0);
    QVERIFY(role(s->groups(), 0, "isSample").toBool());
    QVERIFY(!role(s->groups(), 0, "canPay").toBool());
}

// A list shown from the cache says it is this device's and as of its last whole read; "Muat
// Ulang" (loadData) reads the server again.
void TestKasbonScreen::cachedListSaysWhoseAndWhen()
{
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    {
        auto s = open(server.apiBase());
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->sourceNote(), QString());
    }
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(11, 30)));
    for (const char *p : {"/kasbon/list", "/kasbon", "/orders"})
        server.on("GET", p, FakeResponse::dropped());
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->sourceNote(), "Daftar Kas Bon tidak dapat dimuat dari server. Yang tampil adalah daftar dari perangkat "
                              "ini, per pukul 09:00; isinya mungkin sudah berubah.");
    QCOMPARE(s->totalDebtText(), "Rp 505.000"); // the device's figures, said to be its own
    QCOMPARE(s->debtorText(), "4 Pelanggan");

    // Another day: the date too.
    Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QVERIFY2(s->sourceNote().contains("per 05/03/2024 09:00;"), qPrintable(s->sourceNote()));

    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    const int asked = server.count("GET", "/kasbon/list");
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(server.count("GET", "/kasbon/list") > asked);
    QCOMPARE(s->sourceNote(), QString());
}

void TestKasbonScreen::summaryFollowsTheFetch()
{
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(!s->showsSamples());
    // Five demo debts, two of them sharing a phone: four customers.
    QCOMPARE(s->countLine(), "4 Pelanggan • 5 Nota Transaksi");
    QCOMPARE(s->totalDebtText(), "Rp 505.000");
    QCOMPARE(s->unpaidCaption(), "4 Belum Lunas");
    QCOMPARE(s->debtorText(), "4 Pelanggan");
    const int joko = [&] {
        for (int i = 0; i < s->groups()->count(); ++i)
            if (role(s->groups(), i, "customerPhone").toString() == "0878-0000-2202")
                return i;
        return -1;
    }();
    QVERIFY(joko >= 0);
    QCOMPARE(role(s->groups(), joko, "badgeText").toString(), "JATUH TEMPO");
    QCOMPARE(role(s->groups(), joko, "countText").toString(), "2 Nota Kasbon");

    QSignalSpy pay(s.get(), &KasbonHomeScreen::repaymentRequested);
    s->payGroup(joko);
    QCOMPARE(pay.size(), 1);
    QCOMPARE(pay.at(0).at(0).toString(), "2");
}

void TestKasbonScreen::newestSearchWins()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(1, "Ani", "0812", 100), row(2, "Budi", "0899", 200)});
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    // The answer to "08" is late; "081" is asked meanwhile and answers at once.
    int asked = 0;
    server.on("GET", "/kasbon/list", [&asked](const RecordedRequest &) {
        const FakeResponse r = FakeResponse::ok(QJsonObject{{"kasbons", QJsonArray{row(1, "Ani", "0812", 100), row(2, "Budi", "0899", 200)}}});
        return ++asked == 1 ? r.delayed(600) : r;
    });
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    s->setSearchText("08");
    s->setSearchText("081");
    QTRY_COMPARE(served.size(), 2);
    QCOMPARE(s->kasbonList().size(), 1);
    QCOMPARE(s->kasbonList().at(0).toObject().value("customer_name").toString(), "Ani");
    QCOMPARE(s->searchQuery(), "081");
}

void TestKasbonScreen::chipsFilterAndAlwaysFetch()
{
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    const struct {
        const char *filter, *name;
        int records;
    } cases[] = {{"unpaid", "Belum Lunas", 2}, {"partial", "Cicilan", 2}, {"overdue", "Jatuh Tempo", 1},
                 {"paid", "Lunas", 1}, {"all", "Semua", 5}};
    for (const auto &c : cases) {
        const int before = server.count("GET", "/kasbon/list");
        s->chooseFilter(c.filter);
        QTRY_COMPARE(server.count("GET", "/kasbon/list"), before + 1);
        QTRY_COMPARE(s->kasbonList().size(), c.records);
        QCOMPARE(s->filterName(), c.name);
    }
    const int before = server.count("GET", "/kasbon/list");
    s->chooseFilter("all"); // the chip already chosen fetches again
    QTRY_COMPARE(server.count("GET", "/kasbon/list"), before + 1);

    s->chooseFilter("paid");
    s->setSearchText("tidak ada");
    QTRY_COMPARE(s->kasbonList().size(), 0);
    QCOMPARE(s->countLine(), "0 Pelanggan • 0 Nota Transaksi");
    QCOMPARE(s->emptyDetail(), "Tidak ditemukan hasil untuk \"tidak ada\"");
    s->setSearchText("");
    s->chooseFilter("overdue");
    s->setSearchText("Yuliana");
    QTRY_COMPARE(s->kasbonList().size(), 0);
    s->setSearchText("");
    QTRY_COMPARE(s->kasbonList().size(), 1);
    QCOMPARE(s->emptyDetail(), "Belum ada transaksi kasbon sesuai filter yang dipilih.");
}

void TestKasbonScreen::keys()
{
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    QSignalSpy newKasbon(s.get(), &KasbonHomeScreen::newKasbonRequested);
    QCOMPARE(s->handleKeyEvent(Qt::Key_F1, 0, true, "x"), "newKasbon");
    QCOMPARE(s->handleKeyEvent(Qt::Key_N, Qt::ControlModifier, false, ""), "newKasbon");
    QCOMPARE(newKasbon.size(), 2);
    QCOMPARE(s->handleKeyEvent(Qt::Key_F3, 0, false, ""), "focusSearch");
    QCOMPARE(s->handleKeyEvent(Qt::Key_F, Qt::ControlModifier, false, ""), "focusSearch");
    QCOMPARE(s->handleKeyEvent(Qt::Key_A, 0, false, "x"), "");

    s->setSearchText("Hendra");
    QTRY_COMPARE(s->kasbonList().size(), 1);
    const int asked = server.count("GET", "/kasbon/list");
    // Esc twice in a focused box with text: first the focus goes, then the text and a fetch.
    QCOMPARE(s->handleKeyEvent(Qt::Key_Escape, 0, true, "Hendra"), "blurSearch");
    QCOMPARE(s->searchQuery(), "Hendra");
    QCOMPARE(s->handleKeyEvent(Qt::Key_Escape, 0, false, "Hendra"), "clearSearch");
    QCOMPARE(s->searchQuery(), "");
    QTRY_COMPARE(s->kasbonList().size(), 5);
    QCOMPARE(server.count("GET", "/kasbon/list"), asked + 1);
    // Esc on an empty, unfocused box: nothing.
    QCOMPARE(s->handleKeyEvent(Qt::Key_Escape, 0, false, ""), "");
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("GET", "/kasbon/list"), asked + 1);
}

void TestKasbonScreen::historyMarksWritesThatWait()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    server.on("POST", "/orders/*", FakeResponse::hanging());
    const QJsonObject r = QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), s->cashierName(), "7", "", "qris", "tok",
                                                                         Money::fromRupiah(400), kUser));
    QVERIFY(r.value("pending").toBool());
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->repaymentLogs()->count(), 1);
    QCOMPARE(role(s->repaymentLogs(), 0, "syncLabel").toString(), "BELUM PASTI"); // it went out
    QCOMPARE(role(s->groups(), 0, "pendingText").toString(), "BELUM PASTI");
    QCOMPARE(role(s->unsentWrites(), 0, "label").toString(), "BELUM PASTI");
    QCOMPARE(role(s->repaymentLogs(), 0, "methodLine").toString(), "No. INV-KASBON • Met. QRIS");
    QCOMPARE(role(s->repaymentLogs(), 0, "cashierName").toString(), "Dewi");
    QCOMPARE(role(s->repaymentLogs(), 0, "amountText").toString(), "Rp 400");
    QCOMPARE(role(s->repaymentLogs(), 0, "dateText").toString(), "5/3/2024");
    // Not settled: beside the note's remaining, in none of the figures.
    QCOMPARE(s->todayRepaymentsText(), "Rp 0");
    QVERIFY(role(s->groups(), 0, "hasPending").toBool());
    QCOMPARE(role(s->groups(), 0, "remainingText").toString(), "Rp 1.000");
    QCOMPARE(role(s->groups(), 0, "waitingText").toString(), "Menunggu server: Rp 400");
    QCOMPARE(role(s->groups(), 0, "totalPaidText").toString(), "Terbayar: Rp 0");
}

void TestKasbonScreen::loadsOverlappingASaveSendItOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("dropped after the work") << "dropped";
    QTest::newRow("late, after the limit") << "late";
    QTest::newRow("never, the work not done") << "hanging";
}

// Two loads started while the repayment form's save runs, and a third after it: the payment
// goes out once, and stays in the cache until the server's rows hold it.
void TestKasbonScreen::loadsOverlappingASaveSendItOnce()
{
    QFETCH(QString, answer);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000)});
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    const QString path = QStringLiteral("/orders/7/payments");
    if (answer == "dropped")
        server.dropAnswersAfterWork("POST", path);
    else if (answer == "late")
        server.answerLateAfterWork("POST", path, timing().kasbonWrite + 300);
    else
        server.on("POST", path, FakeResponse::hanging());
    s->payGroup(0);
    KasbonRepaymentForm *form = s->repayment();
    form->setAmountText("300");
    QSignalSpy notices(s.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    s->loadData();
    s->loadData();
    QTRY_COMPARE(notices.size(), 1);
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", path), 1);
    const bool serverHasIt = answer != "hanging";
    // The server's remaining; the payment waits beside it, counted once settled.
    const QString remaining = serverHasIt ? QStringLiteral("Rp 700") : QStringLiteral("Rp 1.000");
    if (role(s->groups(), 0, "remainingText").toString() != remaining) { // what the merge was given
        qWarning().noquote() << "cache:" << json::compact(KasbonCache(server.apiBase(), kUser).notes());
        for (const PendingWrite &w : PendingWrites(**store).all())
            qWarning().noquote() << "filed:" << w.road << json::compact(w.context);
        qWarning().noquote() << "server:" << json::compact(ledger->debts());
    }
    QCOMPARE(role(s->groups(), 0, "remainingText").toString(), remaining);
    QCOMPARE(role(s->groups(), 0, "waitingText").toString(), "Menunggu server: Rp 300");
    QCOMPARE(ledger->debts().at(0).toObject().value("remaining").toDouble(), serverHasIt ? 700.0 : 1000.0);
    // Either way it waits for the cashier, counted once: what the server holds (a look-alike
    // there, no echo) is the cashier's to confirm.
    QCOMPARE(s->unsentWrites()->count(), 1);
    QCOMPARE(role(s->unsentWrites(), 0, "canSettle").toBool(), serverHasIt);
    QVERIFY(KasbonCache(server.apiBase(), kUser).holdsWaitingWrites());
}

void TestKasbonScreen::resendControlSendsTheFirstKeyAndBody()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    server.on("POST", "/orders", FakeResponse::hanging());
    s->showCreateKasbonModal();
    s->creation()->setProperty("customerName", "Budi");
    s->creation()->setProperty("amountText", "20000");
    s->creation()->submit();
    QTRY_COMPARE(s->unsentWrites()->count(), 1);
    QTRY_VERIFY(!role(s->unsentWrites(), 0, "sending").toBool());
    QCOMPARE(role(s->unsentWrites(), 0, "title").toString(), "Kasbon baru • Budi");
    QCOMPARE(role(s->unsentWrites(), 0, "detailText").toString(), "Rp 20.000 • 5/3/2024");
    QTRY_VERIFY(!s->isLoading());
    const RecordedRequest first = server.requests("POST", "/orders").at(0);

    // The server is back; a load sends nothing.
    FakeKasbonLedger::installPlain(server, ledger->debts());
    ledger = FakeKasbonLedger::of(server);
    server.answerLateAfterWork("POST", "/orders", 200);
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(s->unsentWrites()->count(), 1);
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Periksa Lagi"); // within the wait

    // Pressed at the very end of the wait while still labelled "Periksa Lagi": a look, never a send.
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Periksa Lagi");
    const QString ref = role(s->unsentWrites(), 0, "writeRef").toString();
    QCOMPARE(role(s->unsentWrites(), 0, "action").toString(), "look");
    QSignalSpy notices(s.get(), &KasbonHomeScreen::noticeShown);
    s->actOnWrite(ref, "look");
    QVERIFY(role(s->unsentWrites(), 0, "checking").toBool());
    s->actOnWrite(ref, "look"); // a second press while it looks
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             "Tidak ditemukan di server setelah ditunggu. Tekan \"Kirim Ulang\" untuk mengirimnya lagi dengan kunci yang sama.");
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders"), 1);
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Kirim Ulang");
    QCOMPARE(role(s->unsentWrites(), 0, "action").toString(), "send");
    // A press sooner after the change than "Kirim Ulang" can be read was aimed at "Periksa Lagi";
    // one after it has been readable stands for "Kirim Ulang".
    const int settle = timing().labelSettle;
    timing().labelSettle = 60 * 60 * 1000;
    QCOMPARE(s->pressOnWrite(ref).value("action").toString(), "look");
    QCOMPARE(s->pressOnWrite(ref).value("askFirst").toBool(), false);
    timing().labelSettle = 0;
    QCOMPARE(s->pressOnWrite(ref).value("action").toString(), "send");
    timing().labelSettle = settle;

    // "Kirim Ulang" sends, with its first key and body.
    notices.clear();
    s->resendWrite(0);
    QVERIFY(role(s->unsentWrites(), 0, "checking").toBool()); // it looks at the list first
    s->resendWrite(0); // a second press while it is on its way
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), "Terkirim ke server.");
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    const QList<RecordedRequest> sent = server.requests("POST", "/orders");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), first.header("idempotency-key"));
    QCOMPARE(sent.at(1).json, first.json);
    QCOMPARE(s->unsentWrites()->count(), 0);
    QCOMPARE(ledger->debts().size(), 1);
    QCOMPARE(s->kasbonList().size(), 1);
}

void TestKasbonScreen::refusedResendsStayUntilDismissed()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{row(7, "Ani", "0811", 1000), row(8, "Budi", "0812", 500)});
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    server.on("POST", "/orders/*", FakeResponse::json(502, QJsonObject{}));
    for (const char *id : {"7", "8"})
        QCoro::waitFor(kasbon::repayKasbon(server.apiBase(), "Dewi", id, "", "cash", "tok", Money::fromRupiah(400), kUser));
    server.on("POST", "/orders/*", FakeResponse::fail(422, "Nominal melebihi sisa piutang"));
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->unsentWrites()->count(), 2);
    QCOMPARE(server.count("POST", "/orders/7/payments") + server.count("POST", "/orders/8/payments"), 2);
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
    // A press acts on the row as it reads: a list read late enough that finds neither turns both
    // rows to "Kirim Ulang" first.
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    for (int i = 0; i < 2; ++i) {
        QTRY_COMPARE(role(s->unsentWrites(), 0, "action").toString(), QStringLiteral("send"));
        s->resendWrite(0);
        QTRY_COMPARE(s->refusals()->count(), i + 1);
        QTRY_VERIFY(!s->isLoading());
    }
    QCOMPARE(s->unsentWrites()->count(), 0);
    QCOMPARE(role(s->refusals(), 0, "message").toString(), "Pembayaran kasbon Budi ditolak server: Nominal melebihi sisa piutang");
    QCOMPARE(role(s->refusals(), 1, "message").toString(), "Pembayaran kasbon Ani ditolak server: Nominal melebihi sisa piutang");
    QCOMPARE(role(s->refusals(), 0, "dateText").toString(), "5/3/2024");
    QCOMPARE(role(s->repaymentLogs(), 0, "syncLabel").toString(), "DITOLAK");
    QCOMPARE(s->totalDebtText(), "Rp 1.500");
    // A new screen (a reload, another visit) still lists both; one dismissed, one stays.
    s.reset();
    s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->refusals()->count(), 2);
    s->dismissRefusal(1);
    QCOMPARE(s->refusals()->count(), 1);
    QCOMPARE(role(s->refusals(), 0, "message").toString(), "Pembayaran kasbon Budi ditolak server: Nominal melebihi sisa piutang");
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->refusals()->count(), 1);
}

// A new kasbon lost on its way while two look-alikes were recorded elsewhere: its row says so,
// "Kirim Ulang" sends nothing, and "Sudah Tercatat" ends its wait without changing a figure.
void TestKasbonScreen::lookAlikesAreTheCashiersToSettle()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    server.hangBeforeWork("POST", "/orders");
    s->showCreateKasbonModal();
    s->creation()->setProperty("customerName", "Budi");
    s->creation()->setProperty("phone", "0812");
    s->creation()->setProperty("amountText", "5000");
    s->creation()->submit();
    QTRY_COMPARE(s->unsentWrites()->count(), 1);
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    for (int i = 0; i < 2; ++i)
        ledger->openTableDebt(QJsonObject{{"customer_name", "Budi"}, {"customer_phone", "0812"}}, Money::fromRupiah(5000));
    s->loadData();
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(role(s->unsentWrites(), 0, "label").toString(), "BELUM PASTI");
    QVERIFY(role(s->unsentWrites(), 0, "canSettle").toBool());
    QVERIFY(role(s->unsentWrites(), 0, "note").toString().startsWith("Server mencatat 2 catatan serupa"));
    QVERIFY(role(s->unsentWrites(), 0, "askFirst").toBool()); // "Kirim Ulang" asks first
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Kirim Ulang");
    QCOMPARE(s->totalDebtText(), "Rp 10.000");
    QCOMPARE(s->countLine(), "1 Pelanggan • 2 Nota Transaksi");

    QSignalSpy notices(s.get(), &KasbonHomeScreen::noticeShown);
    const int posts = server.count("POST", "/orders");
    s->resendWrite(0);
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith("Server sudah mencatat catatan serupa. Pilih \"Sudah Tercatat\""));
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(server.count("POST", "/orders"), posts);
    s->settleAsStored(0);
    QTRY_VERIFY(!s->isLoading());
    QCOMPARE(s->unsentWrites()->count(), 0);
    QCOMPARE(s->totalDebtText(), "Rp 10.000");
    QCOMPARE(server.count("POST", "/orders"), posts);
}

// A write lost on its way: its row counts down the wait, "Periksa Lagi" within it sends nothing,
// and once the wait is over the page looks by itself, once; it then offers "Kirim Ulang" and
// sends nothing of itself.
void TestKasbonScreen::waitCountsDownAndLooksWhenDue()
{
    FakeKasbonLedger::installPlain(server);
    auto s = open(server.apiBase());
    QTRY_VERIFY(!s->isLoading());
    server.hangBeforeWork("POST", "/orders");
    s->showCreateKasbonModal();
    s->creation()->setProperty("customerName", "Budi");
    s->creation()->setProperty("amountText", "5000");
    s->creation()->submit();
    QTRY_COMPARE(s->unsentWrites()->count(), 1);
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    const QDateTime sent = Clock::now();
    QCOMPARE(role(s->unsentWrites(), 0, "note").toString(),
             "Terkirim tanpa jawaban: server mungkin masih memprosesnya. Diperiksa lagi otomatis dalam 60 detik; tidak "
             "dikirim ulang sebelum itu.");
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Periksa Lagi");

    QSignalSpy notices(s.get(), &KasbonHomeScreen::noticeShown);
    s->resendWrite(0);
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY(notices.at(0).at(0).toString().startsWith("Belum ditemukan di server, tetapi server mungkin masih memprosesnya"));
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("POST", "/orders"), 1);

    // The look is armed for its moment, and takes a moved clock up at once.
    auto *due = s->findChild<DueTimer *>(QStringLiteral("kasbonLook"));
    QVERIFY(due && due->isActive());
    QVERIFY(due->remainingTime() > 50000);
    const int reads = server.count("GET", "/kasbon/list");
    Clock::setFixed(sent.addSecs(31));
    s->tick();
    QVERIFY(role(s->unsentWrites(), 0, "note").toString().contains("dalam 29 detik"));
    QVERIFY(due->isActive() && due->remainingTime() < 30000);
    QCOMPARE(server.count("GET", "/kasbon/list"), reads); // no look before it is due

    Clock::setFixed(sent.addMSecs(timing().resendAfter));
    QTRY_COMPARE(server.count("GET", "/kasbon/list"), reads + 1); // it looks by itself
    s->tick();                                                      // once
    QTRY_VERIFY(!s->isLoading());
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("GET", "/kasbon/list"), reads + 1);
    QCOMPARE(role(s->unsentWrites(), 0, "resendText").toString(), "Kirim Ulang");
    QCOMPARE(role(s->unsentWrites(), 0, "note").toString(),
             "Tidak ditemukan di server setelah ditunggu. \"Kirim Ulang\" mengirimnya lagi dengan kunci yang sama.");
    s->tick();
    QVERIFY(waitClientIdle());
    QCOMPARE(server.count("GET", "/kasbon/list"), reads + 1);
    QCOMPARE(server.count("POST", "/orders"), 1); // nothing goes out by itself
}

VELKO_TEST_MAIN(TestKasbonScreen)
#include "tst_kasbonscreen.moc"
