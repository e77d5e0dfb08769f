// The kasbon page's writing forms: their pure rules (quick amounts, the estimate, settling a
// remaining amount with a fraction, the due date, goods lines), and both forms against the fake
// server's kasbon ledger: what is posted, what is shown, what stays when the server refuses.
#include "Clock.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "KasbonFormInput.h"
#include "KasbonHomeScreen.h"
#include "KasbonCache.h"
#include "KasbonRecord.h"
#include "KasbonRefusals.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QSignalSpy>
#include <ctime>

using namespace kasbon;

namespace {
// The signed-in user of each test. The same object is passed to KasbonCache and KasbonRefusals
// where a test reads the store directly, so both look under the user the screen wrote for.
const QJsonObject kUser{{"id", 17}, {"name", "Dewi"}};
// The moment each test runs at, a Tuesday. The due dates expected below count from it: seven days
// on is Tuesday 12 March 2024, 09:00.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 0));

// A row as the server's debt list gives it. `remaining` is derived, so a row cannot contradict
// itself: debtRow(17, "Rudi", "0811", 120000) owes 120000, and with `paid` 20000 it would owe
// 100000. `total` is a double so that a fraction such as 100.5 can be owed.
QJsonObject debtRow(int id, const QString &name, const QString &phone, double total, double paid = 0)
{
    return QJsonObject{{"id", id}, {"customer_name", name}, {"customer_phone", phone}, {"amount", total},
                       {"paid_amount", paid}, {"remaining", total - paid}, {"due_date", "2024-03-20"}};
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row. The fake server
// lives as long as the test object and is only reset between rows, while the store, the timing and
// the screen are built anew, so nothing a row saved can reach the next one.
class TestKasbonForms : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test. If a check fails here, Qt Test runs none of the test
    // functions.
    void initTestCase()
    {
        // Local times and the texts made from them depend on the zone, so it is fixed for whatever
        // machine runs this. tzset() makes the C library read the changed variable.
        qputenv("TZ", "Asia/Jakarta");
        tzset();
        QVERIFY(server.start());
    }
    // The routes and counters of the previous row go first; then come an own store and own
    // timings, and the clock is fixed before any screen exists to read it.
    void init()
    {
        server.reset();
        store = std::make_unique<TestStore>();
        timingOverride = std::make_unique<TimingOverride>();
        // Changed only once the TimingOverride above exists, and cleanup() drops that object
        // again. A test with a lost answer has to sit out the wait for a kasbon write, so that
        // wait is kept short.
        timing().request = 2000;
        timing().kasbonWrite = testwait::ms(600); // the POST reaches the server first, however busy the machine
        Clock::setFixed(kNow);
    }
    // Runs after a failed row too. The screen goes first, while the session, store, timings and
    // clock it works with are still in place. The session is left alone here; the next open()
    // replaces it.
    void cleanup()
    {
        screen.reset();
        Clock::setFixed(QDateTime());
        timingOverride.reset();
        store.reset();
    }

    // Qt Test pairs each slot with the one of the same name ending in _data: that one fills the
    // table, then the test runs once per row. The names must keep matching, or the test runs
    // without its rows and QFETCH finds nothing.
    void quickAmounts_data();
    void quickAmounts();
    void estimate_data();
    void estimate();
    void settledAmount_data();
    void settledAmount();
    void goodsLine_data();
    void goodsLine();
    void dueDateOfTheForm();

    // From here on the tests drive a whole screen against the fake server.
    void createTypedAmounts_data();
    void createTypedAmounts();
    void createPostsClosesAndReloads();
    void createRefusedKeepsTheForm();
    void createHangingIsPending_data();
    void createHangingIsPending();

    void repaymentTypedAmounts_data();
    void repaymentTypedAmounts();
    void fullQrisRepayment();
    void partRepaymentShowsWhatRemains();
    void refusedRepaymentKeepsTheForm();
    void hangingRepaymentIsMarkedInTheHistory();
    void remainingWithAFractionIsSettled();
    void samplesAndPendingRecordsCannotBePaid();
    void earlierOpeningsSaveLeavesTheNewerForm_data();
    void earlierOpeningsSaveLeavesTheNewerForm();
    void refusalAfterThePageClosedStaysListed_data();
    void refusalAfterThePageClosedStaysListed();

private:
    // Builds the page by hand in the order a QML engine would: properties first, then
    // componentComplete(). The list may still be loading on return, so tests that need rows wait
    // for isLoading() to turn false. The returned pointer belongs to `screen`.
    KasbonHomeScreen *open()
    {
        // The screen is given a plain pointer to this session. Assigning here destroys the
        // previous session, so a test that opens the page a second time must reset `screen` first.
        session = std::make_unique<SessionContext>(SessionContext::Values{"tok", kUser, {}, std::nullopt, server.apiBase()});
        screen = std::make_unique<KasbonHomeScreen>();
        screen->setSession(session.get());
        screen->componentComplete();
        return screen.get();
    }
    // The group whose name is given, opened as the invoices sheet; its row.
    int groupRow(const QString &name)
    {
        // A row number holds only for the list as it is now, and a reload may reorder it. Callers
        // therefore look it up right before they use it. With two groups of one name the first is
        // taken.
        for (int i = 0; i < screen->groupList().size(); ++i)
            if (screen->groupList().at(i).customerName == name)
                return i;
        // Not found is an ordinary result: a test can poll until the row is 0 or more to wait for
        // a group to appear.
        return -1;
    }
    QJsonObject recordOf(int id)
    {
        // Ids are compared as text, so it does not matter whether a record holds 4 or "4". An
        // empty object comes back when no record has the id.
        for (const QJsonValue &v : screen->kasbonList())
            if (json::text(v.toObject().value("id")) == QString::number(id))
                return v.toObject();
        return {};
    }
    // Members are destroyed in reverse order, so the server, declared first, outlives the others,
    // and the screen, declared last, goes before the session it points to. Keep this order.
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<TimingOverride> timingOverride;
    std::unique_ptr<SessionContext> session;
    std::unique_ptr<KasbonHomeScreen> screen;
};

// The amount owed goes in as cents and the suggestion comes out in whole rupiah, since the amount
// field takes no decimals.
void TestKasbonForms::quickAmounts_data()
{
    QTest::addColumn<qint64>("remainingCents");
    QTest::addColumn<double>("share");
    QTest::addColumn<qint64>("expected");
    // 25% of 12345 is 3086.25 and goes down to 3086. Below, 50% is 6172.5 and goes up to 6173, and
    // 75% is 9258.75 and goes up to 9259.
    QTest::newRow("25% of 12,345") << qint64(1234500) << 0.25 << qint64(3086);
    QTest::newRow("50% of 12,345, half up") << qint64(1234500) << 0.5 << qint64(6173);
    QTest::newRow("75% of 12,345") << qint64(1234500) << 0.75 << qint64(9259);
    QTest::newRow("100% of 12,345") << qint64(1234500) << 1.0 << qint64(12345);
    // The suggestion may exceed the debt: 100.5 becomes 101, half a rupiah too much.
    // settledAmount() takes that half off again before the payment is sent.
    QTest::newRow("100% of 100.5") << qint64(10050) << 1.0 << qint64(101);
    QTest::newRow("25% of 100.5") << qint64(10050) << 0.25 << qint64(25);
    QTest::newRow("of nothing") << qint64(0) << 0.5 << qint64(0);
    // 1249.5 cents is 12.495 rupiah: rounding to the cent first would make it 13.
    QTest::newRow("25% of 49.98, rounded once") << qint64(4998) << 0.25 << qint64(12);
}

void TestKasbonForms::quickAmounts()
{
    QFETCH(qint64, remainingCents);
    QFETCH(double, share);
    QFETCH(qint64, expected);
    // Both sides are plain qint64 rupiah here, not cents: 1234500 cents at share 1.0 must give
    // 12345.
    QCOMPARE(quickAmount(Money::fromCents(remainingCents), share), expected);
}

// What the form says while the cashier types: whether the amount clears the debt, and what would
// be left. Both `remaining` and `left` are whole rupiah.
void TestKasbonForms::estimate_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paysOff");
    QTest::addColumn<qint64>("left");
    QTest::newRow("exactly the remaining") << qint64(12345) << "12345" << true << qint64(0);
    QTest::newRow("one rupiah below") << qint64(12345) << "12344" << false << qint64(1);
    QTest::newRow("empty field") << qint64(12345) << "" << false << qint64(12345);
    // A dot groups thousands, so "50.000" is fifty thousand and leaves 10000 of 60000. A comma, or
    // a dot followed by a single digit, makes the text unreadable; it then counts as 0 and the
    // whole debt stays.
    QTest::newRow("grouped thousands") << qint64(60000) << "50.000" << false << qint64(10000);
    QTest::newRow("refused text counts 0") << qint64(60000) << "50,000" << false << qint64(60000);
    QTest::newRow("decimal refused") << qint64(60000) << "50.5" << false << qint64(60000);
    // What is left stops at zero: 500 on a debt of 100 gives 0, not -400, and still counts as
    // paying off.
    QTest::newRow("above the remaining") << qint64(100) << "500" << true << qint64(0);
    // Typing 0 when nothing is owed does not pay off anything, although nothing would be left.
    QTest::newRow("nothing remains") << qint64(0) << "0" << false << qint64(0);
}

void TestKasbonForms::estimate()
{
    QFETCH(qint64, remaining);
    QFETCH(QString, typed);
    QFETCH(bool, paysOff);
    QFETCH(qint64, left);
    // A free function on plain values, so these rows need neither a form nor a server.
    const RepaymentEstimate e = estimateAfter(Money::fromRupiah(remaining), typed);
    QCOMPARE(e.paysOff, paysOff);
    QCOMPARE(e.left, Money::fromRupiah(left));
}

// Separates a rounding remainder from a real overpayment. All three columns are cents, because the
// difference at stake is smaller than a rupiah.
void TestKasbonForms::settledAmount_data()
{
    QTest::addColumn<qint64>("amountCents");
    QTest::addColumn<qint64>("remainingCents");
    QTest::addColumn<qint64>("expectedCents");
    // 101.00 against 100.50 owed is 50 cents over, less than one rupiah, so the payment comes down
    // to exactly what is owed.
    QTest::newRow("rounded 100% of 100.5") << qint64(10100) << qint64(10050) << qint64(10050);
    QTest::newRow("below stays") << qint64(10000) << qint64(10050) << qint64(10000);
    // 101.51 against 100.50 is 101 cents over. That is no rounding, so the amount is left as it is
    // rather than quietly lowered to the debt.
    QTest::newRow("a rupiah above stays") << qint64(10151) << qint64(10050) << qint64(10151);
    QTest::newRow("exact stays") << qint64(10050) << qint64(10050) << qint64(10050);
}

void TestKasbonForms::settledAmount()
{
    QFETCH(qint64, amountCents);
    QFETCH(qint64, remainingCents);
    QFETCH(qint64, expectedCents);
    // The namespace has to be written out: inside this method the bare name would find the test
    // slot settledAmount(), which takes no arguments, before the function under test.
    QCOMPARE(kasbon::settledAmount(Money::fromCents(amountCents), Money::fromCents(remainingCents)).cents(), expectedCents);
}

// Goods lines come in several spellings, and each row covers another: name, item_name or
// product_name; qty or quantity; price or unit_price. The line is kept as JSON text so that
// parsing it belongs to the test. `unit` is in rupiah, `amountCents` in cents.
void TestKasbonForms::goodsLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<qint64>("amountCents");
    QTest::newRow("2 x 35,000") << QByteArray(R"({"name":"Minyak","qty":2,"price":35000})") << "Minyak" << "2" << qint64(35000) << qint64(7000000);
    // A fractional quantity is kept, not cut to 2: 2.5 times 12000 is 30000 rupiah, or 3000000
    // cents.
    QTest::newRow("2.5 stays 2.5") << QByteArray(R"({"name":"Beras","qty":2.5,"price":12000})") << "Beras" << "2.5" << qint64(12000) << qint64(3000000);
    QTest::newRow("unit_price only") << QByteArray(R"({"item_name":"Semen","quantity":3,"unit_price":70000})") << "Semen" << "3" << qint64(70000) << qint64(21000000);
    // Numbers sent as text are read as numbers, and a whole quantity loses its decimals when
    // shown: "2.0" becomes "2".
    QTest::newRow("text numbers") << QByteArray(R"({"product_name":"Gas","qty":"2.0","price":"100"})") << "Gas" << "2" << qint64(100) << qint64(20000);
    // Each part falls back by itself: no name gives "Barang", a null quantity counts as 1, and a
    // price that is no number counts as 0, which makes the line worth 0.
    QTest::newRow("nothing") << QByteArray(R"({"qty":null,"price":"abc"})") << "Barang" << "1" << qint64(0) << qint64(0);
}

void TestKasbonForms::goodsLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, qty);
    QFETCH(qint64, unit);
    QFETCH(qint64, amountCents);
    const GoodsLine g = readGoodsLine(json::parse(line));
    QCOMPARE(g.name, name);
    QCOMPARE(qtyText(g.qty), qty);
    QCOMPARE(g.unitPrice, Money::fromRupiah(unit));
    QCOMPARE(g.amount.cents(), amountCents);
}

void TestKasbonForms::dueDateOfTheForm()
{
    // No wait for the list: the due date needs only the clock.
    open();
    QSignalSpy opened(screen.get(), &KasbonHomeScreen::newKasbonRequested);
    screen->requestNewKasbon();
    // Compared without waiting, because the request is announced inside the call itself. The form
    // can be taken from creation() right after.
    QCOMPARE(opened.size(), 1);
    KasbonCreateForm *form = screen->creation();
    // The default is a week from now and keeps the time of day, 09:00.
    QCOMPARE(form->dueDate(), QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
    QCOMPARE(form->dueDateText(), "Selasa, 12 Maret 2024");
    // Months count from 0 in the picker's values, as in JavaScript: {2024, 2, 12} is 12 March. The
    // range runs from today, 5 March 2024, to the same day a year later.
    QCOMPARE(form->pickerInitial(), (QVariantList{2024, 2, 12}));
    QCOMPARE(form->pickerFirst(), (QVariantList{2024, 2, 5}));
    QCOMPARE(form->pickerLast(), (QVariantList{2025, 2, 5}));
    // Month 3 is April here. A picked day starts at midnight, unlike the default, which carries
    // the current time.
    form->pickDay(2024, 3, 1);
    QCOMPARE(form->dueDate(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    QCOMPARE(form->dueDateText(), "Senin, 01 April 2024");
    QCOMPARE(form->pickerInitial(), (QVariantList{2024, 3, 1}));
    // A new opening is a new form: the pick is forgotten.
    screen->showCreateKasbonModal();
    // The first form's address serves only for comparison: the second opening must hand out
    // another object, with the default date again.
    QVERIFY(screen->creation() != form);
    QCOMPARE(screen->creation()->dueDate(), QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
}

void TestKasbonForms::createTypedAmounts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amount");
    // Refused rows leave `total` at 0, which the test does not read for them.
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<qint64>("total");
    const QString bad = QStringLiteral("Masukkan nominal Kasbon yang valid.");
    QTest::newRow("grouped") << "Budi" << "50.000" << QString() << qint64(50000);
    QTest::newRow("plain with blanks") << "Budi" << " 50000 " << QString() << qint64(50000);
    // The comma form must be refused, not read as 50 or 50000, and so must the words that a C++
    // number parser may accept as numbers. An empty text cannot name a row, so that row is called
    // "empty".
    for (const char *t : {"50,000", "50.5", "0", "-1", "NaN", "Infinity", "abc", ""})
        QTest::newRow(t[0] ? t : "empty") << "Budi" << QString::fromLatin1(t) << bad << qint64(0);
    // Name and amount are both wrong here. The name is checked first, and only its message
    // appears.
    QTest::newRow("name first") << "   " << "abc" << "Nama pelanggan wajib diisi." << qint64(0);
}

void TestKasbonForms::createTypedAmounts()
{
    QFETCH(QString, name);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(qint64, total);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server);
    open();
    QTRY_VERIFY(!screen->isLoading());
    screen->showCreateKasbonModal();
    KasbonCreateForm *form = screen->creation();
    // The property names must match the ones the form declares. QObject::setProperty() with an
    // unknown name does not stop the test; it adds a dynamic property that the form takes no
    // notice of.
    form->setProperty("customerName", name);
    form->setProperty("amountText", amount);
    // Has to exist before submit(): a refusal by the form's own check comes inside that call, so a
    // spy made later would miss it.
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    if (!message.isEmpty()) {
        // No waiting here, since nothing has to come from the server for this message.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), message);
        QCOMPARE(notices.at(0).at(1).toString(), "error");
        QVERIFY(!form->saving());
        QVERIFY(waitClientIdle()); // a request sent anyway has reached the server by now
        QCOMPARE(server.count("POST", "/orders"), 0);
        return;
    }
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(ledger->orders().size(), 1);
    // Compared as Money, so the check does not depend on whether the number was sent as 50000 or
    // 50000.0.
    QCOMPARE(json::money(ledger->orders().at(0).value("total_amount")), Money::fromRupiah(total));
}

void TestKasbonForms::createPostsClosesAndReloads()
{
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    open();
    QTRY_VERIFY(!screen->isLoading());
    screen->showCreateKasbonModal();
    KasbonCreateForm *form = screen->creation();
    // The blanks are deliberate: name, phone and notes must arrive trimmed, with the inner spaces
    // kept.
    form->setProperty("customerName", "  Budi Santoso ");
    form->setProperty("phone", " 0812-1111 ");
    form->setProperty("amountText", "150.000");
    form->setProperty("notes", " Rokok dan kopi ");
    QSignalSpy finished(form, &KasbonCreateForm::finished);
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    // Opening the page has already fetched the list, so the reload after saving can only be seen
    // as a rise above this count.
    const int lists = server.count("GET", "/kasbon/list");
    form->submit();
    // True as soon as submit() returns, before any answer, which is what blocks the second press
    // below.
    QVERIFY(form->saving());
    form->submit(); // a second press while saving does nothing
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!form->saving());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), "Kasbon baru berhasil dicatat!");
    QCOMPARE(notices.at(0).at(1).toString(), "success");
    QCOMPARE(ledger->orders().size(), 1);
    const QJsonObject body = ledger->orders().at(0);
    QCOMPARE(body.value("payment_method").toString(), "kasbon");
    QCOMPARE(body.value("customer_name").toString(), "Budi Santoso");
    QCOMPARE(body.value("customer_phone").toString(), "0812-1111");
    QCOMPARE(body.value("total_amount").toDouble(), 150000.0);
    QCOMPARE(body.value("notes").toString(), "Rokok dan kopi");
    QCOMPARE(body.value("due_date").toString(), isoLocal(QDateTime(QDate(2024, 3, 12), QTime(9, 0))));
    QVERIFY(!body.value("client_ref").toString().isEmpty());
    // One reference travels twice, in the body and as the idempotency key, so a repeated request
    // can be recognised as the same write. The two must stay equal.
    QCOMPARE(server.requests("POST", "/orders").at(0).header("idempotency-key"), body.value("client_ref").toString().toLatin1());
    // The screen reloads and lists the new debt.
    QTRY_VERIFY(server.count("GET", "/kasbon/list") > lists);
    QTRY_VERIFY(groupRow("Budi Santoso") >= 0);
}

void TestKasbonForms::createRefusedKeepsTheForm()
{
    FakeKasbonLedger::installPlain(server);
    open();
    QTRY_VERIFY(!screen->isLoading());
    // Set only after the first load, and in place of the ledger's own answer for this path. A 422
    // is a definite answer, unlike a lost one, so the form may stay open for correction.
    server.on("POST", "/orders", FakeResponse::fail(422, "Nomor HP tidak valid"));
    screen->showCreateKasbonModal();
    KasbonCreateForm *form = screen->creation();
    form->setProperty("customerName", "Budi");
    form->setProperty("phone", "x");
    form->setProperty("amountText", "150000");
    // Month 2 is March. A date other than the default shows below that the pick survives the
    // refusal.
    form->pickDay(2024, 2, 20);
    QSignalSpy finished(form, &KasbonCreateForm::finished);
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    // The form repeats the server's own words, without a text of its own around them.
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), "Nomor HP tidak valid");
    QCOMPARE(notices.at(0).at(1).toString(), "error");
    QCOMPARE(finished.size(), 0);
    QVERIFY(!form->saving());
    QCOMPARE(form->property("customerName").toString(), "Budi");
    QCOMPARE(form->property("phone").toString(), "x");
    QCOMPARE(form->property("amountText").toString(), "150000");
    QCOMPARE(form->dueDate(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
    // A refused write must leave no record in the cache, or it would show up as a kasbon that may
    // still be waiting.
    QVERIFY(KasbonCache(server.apiBase(), kUser).notes().isEmpty()); // nothing kept of the refused write
    QCOMPARE(screen->refusals()->count(), 0);                 // the form said it: no notice besides
}

void TestKasbonForms::createHangingIsPending_data()
{
    // `waiting` is the number of writes the screen still lists as unsettled once the message has
    // been shown.
    QTest::addColumn<QString>("server"); // "hanging", "stored, echoed", "stored, plain"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("waiting");
    QTest::newRow("never answered, nothing listed")
        << "hanging"
        << "Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih memprosesnya. Kasbon Budi "
           "(Rp 20.000) ditandai \"BELUM PASTI\" di daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang."
        << "navy" << 1;
    // The order was stored and the reload brings back a row recognised as this very write, so the
    // doubt is gone and nothing waits.
    QTest::newRow("stored, its row echoed by the reload")
        << "stored, echoed" << "Kasbon Budi (Rp 20.000) sudah tercatat di server." << "success" << 0;
    // The order was stored here too, but the listed row only resembles it. It could be another
    // sale to Budi, so the write keeps waiting and the cashier has to decide.
    QTest::newRow("stored, a look-alike in the reload")
        << "stored, plain"
        << "Belum pasti tersimpan: jawaban server tidak diterima, dan server mencatat catatan serupa. Kasbon Budi "
           "(Rp 20.000) ditandai \"BELUM PASTI\" dan tidak dihitung sampai Anda memilih \"Sudah Tercatat\" atau "
           "\"Kirim Ulang\" di daftar Kas Bon."
        << "navy" << 1;
}

// The message after a lost answer follows what the page's reload found of it.
void TestKasbonForms::createHangingIsPending()
{
    // This local text hides the member of the same name, hence `this->server` wherever the fake
    // server is meant.
    QFETCH(QString, server);
    QFETCH(QString, message);
    QFETCH(QString, kind);
    QFETCH(int, waiting);
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(this->server);
    // Plain rows are turned off for the one case in which the reload has to recognise the write.
    ledger->setPlainRows(server != "stored, echoed");
    open();
    QTRY_VERIFY(!screen->isLoading());
    // Two ways to lose an answer: in the first the request is never answered, in the others the
    // server does the work and then drops the reply. The client sees no answer in either case and
    // can learn the difference only from the reload.
    if (server == "hanging")
        this->server.on("POST", "/orders", FakeResponse::hanging());
    else
        this->server.dropAnswersAfterWork("POST", "/orders");
    screen->showCreateKasbonModal();
    KasbonCreateForm *form = screen->creation();
    form->setProperty("customerName", "Budi");
    form->setProperty("amountText", "20000");
    QSignalSpy finished(form, &KasbonCreateForm::finished);
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    // A lost answer closes the form, unlike a refusal: typing the kasbon again could record it
    // twice. The notice is waited for separately, as its text depends on the reload.
    QTRY_COMPARE(finished.size(), 1);
    // It leads with what is true, never with "berhasil".
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), message);
    QCOMPARE(notices.at(0).at(1).toString(), kind);
    QCOMPARE(screen->unsentWrites()->count(), waiting);
    // One request only: finding out what became of the write must not send it again.
    QCOMPARE(this->server.count("POST", "/orders"), 1);
}

void TestKasbonForms::repaymentTypedAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("paid"); // 0: refused
    QTest::newRow("grouped") << "50.000" << qint64(50000);
    QTest::newRow("plain") << " 50000 " << qint64(50000);
    for (const char *t : {"50,000", "50.5", "0", "-1", "NaN", "abc", ""})
        QTest::newRow(t[0] ? t : "empty") << QString::fromLatin1(t) << qint64(0);
}

void TestKasbonForms::repaymentTypedAmounts()
{
    QFETCH(QString, amount);
    QFETCH(qint64, paid);
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::demoDebts());
    open();
    QTRY_VERIFY(!screen->isLoading());
    // The record is taken from the loaded list, so the load has to be finished, or recordOf()
    // would hand over an empty object.
    screen->showRepaymentModal(recordOf(4)); // Hendra, 180,000 left
    KasbonRepaymentForm *form = screen->repayment();
    QCOMPARE(form->remainingText(), "Rp 180.000");
    form->setAmountText(amount);
    QSignalSpy finished(form, &KasbonRepaymentForm::finished);
    form->submit();
    if (paid == 0) {
        // This form keeps its complaints in its own error text, where the new-kasbon form raises a
        // notice on the screen.
        QCOMPARE(form->errorText(), "Masukkan nominal pembayaran yang valid.");
        QVERIFY(!form->saving());
        QCOMPARE(form->amountText(), amount);
        // A missing request proves nothing until the client is idle; one sent by mistake might
        // still be on its way.
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/orders/4/payments"), 0);
        return;
    }
    QTRY_COMPARE(finished.size(), 1);
    // Sent as the number 50000, whatever grouping or blanks were typed.
    QCOMPARE(server.requests("POST", "/orders/4/payments").at(0).json.toObject().value("amount").toDouble(), double(paid));
}

void TestKasbonForms::fullQrisRepayment()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 75000)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    screen->payGroup(groupRow("Rudi"));
    KasbonRepaymentForm *form = screen->repayment();
    QCOMPARE(form->customerName(), "Rudi");
    form->setQuickAmount(1.0);
    // The quick button writes plain digits, without the grouping dots that the labels use.
    QCOMPARE(form->amountText(), "75000");
    QVERIFY(form->paysOff());
    QCOMPARE(form->estimateText(), "Sisa Kasbon: Rp 0 (Lunas)");
    form->setMethod("qris");
    // Blanks only, to show that a repayment's notes are passed on untouched, where those of a new
    // kasbon are trimmed.
    form->setNotes("  ");
    QSignalSpy finished(form, &KasbonRepaymentForm::finished);
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    QVERIFY(form->saving());
    QTRY_COMPARE(finished.size(), 1);
    // Paying the whole 75000 leaves 0, which selects the LUNAS text and the "success" kind. A part
    // payment gets another text and "navy".
    QCOMPARE(notices.at(0).at(0).toString(), "Pembayaran Kasbon Rudi Berhasil!\nStatus: LUNAS ✨ (Sisa Kasbon: Rp 0)");
    QCOMPARE(notices.at(0).at(1).toString(), "success");
    const QList<RecordedRequest> posts = server.requests("POST", "/orders/17/payments");
    QCOMPARE(posts.size(), 1);
    const QJsonObject body = posts.at(0).json.toObject();
    QCOMPARE(body.value("amount").toDouble(), 75000.0);
    QCOMPARE(body.value("payment_method").toString(), "qris");
    QCOMPARE(body.value("notes").toString(), "  "); // as typed
    // Waited for, since the history may be filled later than the form finishes.
    QTRY_COMPARE(screen->repaymentLogs()->count(), 1);
}

void TestKasbonForms::partRepaymentShowsWhatRemains()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 120000)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    screen->payGroup(groupRow("Rudi"));
    KasbonRepaymentForm *form = screen->repayment();
    // A quarter of 120000 is 30000, so 90000 is left. The estimate before sending and the message
    // after it must name the same remainder.
    form->setQuickAmount(0.25);
    QCOMPARE(form->estimateText(), "Sisa Kasbon: Rp 90.000");
    QVERIFY(!form->paysOff());
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             "Pembayaran Kasbon Rudi Berhasil!\nTerbayar: Rp 30.000 • Sisa Kasbon Real-time: Rp 90.000");
    QCOMPARE(notices.at(0).at(1).toString(), "navy");
}

void TestKasbonForms::refusedRepaymentKeepsTheForm()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 120000)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    // The pattern also covers /orders/17/payments, the path this form posts to.
    server.on("POST", "/orders/*", FakeResponse::fail(422, "Kasbon sudah ditutup"));
    screen->payGroup(groupRow("Rudi"));
    KasbonRepaymentForm *form = screen->repayment();
    form->setAmountText("1000");
    form->setMethod("edc");
    QSignalSpy finished(form, &KasbonRepaymentForm::finished);
    form->submit();
    QTRY_COMPARE(form->errorText(), "Kasbon sudah ditutup");
    QVERIFY(!form->saving());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(form->amountText(), "1000");
    QCOMPARE(form->method(), "edc");
    // The error stays while the amount is edited, and goes with a valid submit.
    form->setQuickAmount(0.5);
    QCOMPARE(form->errorText(), "Kasbon sudah ditutup");
    // An amount above what is owed: the service's own message, nothing sent.
    form->setAmountText("500000");
    const int posts = server.count("POST", "/orders/17/payments");
    form->submit();
    QTRY_COMPARE(form->errorText(), "Nominal melebihi sisa piutang (Rp 120.000).");
    QCOMPARE(server.count("POST", "/orders/17/payments"), posts);
}

void TestKasbonForms::hangingRepaymentIsMarkedInTheHistory()
{
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 120000)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    server.on("POST", "/orders/*", FakeResponse::hanging());
    screen->payGroup(groupRow("Rudi"));
    KasbonRepaymentForm *form = screen->repayment();
    // The full debt, so a recorded payment would have been announced as LUNAS. Without an answer
    // nothing of the sort may be claimed.
    form->setQuickAmount(1.0);
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             "Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih memprosesnya. Pembayaran kasbon "
             "Rudi (Rp 120.000) ditandai \"BELUM PASTI\" di daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang.");
    // Without its first letter the word is found as "Berhasil" and as "berhasil".
    QVERIFY(!notices.at(0).at(0).toString().contains("erhasil"));
    QTRY_COMPARE(screen->repaymentLogs()->count(), 1);
    // Roles are looked up by name, as a QML delegate would use them, so the test does not depend
    // on their numbers.
    const QHash<int, QByteArray> roles = screen->repaymentLogs()->roleNames();
    QCOMPARE(screen->repaymentLogs()->data(screen->repaymentLogs()->index(0), roles.key("syncLabel")).toString(),
             "BELUM PASTI");
}

void TestKasbonForms::remainingWithAFractionIsSettled()
{
    // A debt of 100.5 rupiah, followed through each step: 10050 cents owed, 101 suggested, 100.5
    // sent.
    FakeKasbonLedger *ledger = FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 100.5)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    screen->payGroup(groupRow("Rudi"));
    KasbonRepaymentForm *form = screen->repayment();
    QCOMPARE(form->remaining(), Money::fromCents(10050));
    form->setQuickAmount(1.0);
    QCOMPARE(form->amountText(), "101");
    // Judged on the suggested 101, which covers the 100.5.
    QVERIFY(form->paysOff());
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    form->submit();
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(1).toString(), "success");
    // The half rupiah too much is taken off before sending. With 101 the payment would exceed the
    // debt; with 100 half a rupiah would stay open for good.
    QCOMPARE(server.requests("POST", "/orders/17/payments").at(0).json.toObject().value("amount").toDouble(), 100.5);
    QCOMPARE(json::money(ledger->debts().at(0).toObject().value("remaining")), Money());
    // The local history has to hold the amount that was sent, 100.5, not the 101 in the field, or
    // its sums would drift from the server's.
    QCOMPARE(json::money(KasbonCache(server.apiBase(), kUser).repaymentLog().at(0).toObject().value("amount")), Money::fromCents(10050));
}

void TestKasbonForms::samplesAndPendingRecordsCannotBePaid()
{
    // All three lists have to fail for the page to fall back on its samples, which the check of
    // showsSamples() confirms.
    for (const char *p : {"/kasbon/list", "/kasbon", "/orders"})
        server.on("GET", p, FakeResponse::fail(503, "down"));
    open();
    QTRY_VERIFY(!screen->isLoading());
    QVERIFY(screen->showsSamples());
    QSignalSpy asked(screen.get(), &KasbonHomeScreen::repaymentRequested);
    screen->openGroup(0);
    QVERIFY(!screen->sheet().value("canPay").toBool());
    QVERIFY(!screen->sheet().value("canPrint").toBool());
    // The paying calls are made directly, although canPay is false: the refusal must sit in the
    // methods themselves and not just in a disabled button. None of them may ask for a repayment
    // form.
    screen->paySheet();
    screen->payPanel(0);
    screen->showDetailModal(0);
    QVERIFY(!screen->detail().value("canPay").toBool());
    QCOMPARE(screen->detail().value("mark").toString(), "CONTOH");
    screen->payDetail();
    QCOMPARE(asked.size(), 0);
    // No receipt text either, so a sample debt cannot end up on paper.
    QVERIFY(!screen->generateRecapReceiptText(screen->sheetGroup()));
}

void TestKasbonForms::earlierOpeningsSaveLeavesTheNewerForm_data()
{
    // Both kinds of form with both kinds of answer, since the two report a success and a refusal
    // in different ways.
    QTest::addColumn<bool>("repayment");
    QTest::addColumn<bool>("refused");
    QTest::newRow("repayment recorded") << true << false;
    QTest::newRow("repayment refused") << true << true;
    QTest::newRow("new kasbon recorded") << false << false;
    QTest::newRow("new kasbon refused") << false << true;
}

// A save whose answer comes after its sheet was closed and opened again: the new opening is
// another form, its save button stays disabled until that save ends, and the answer neither
// closes it nor writes into it. A refusal nobody saw stays listed on the screen.
void TestKasbonForms::earlierOpeningsSaveLeavesTheNewerForm()
{
    QFETCH(bool, repayment);
    QFETCH(bool, refused);
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 120000)});
    server.setKeyMemory(false);
    open();
    QTRY_VERIFY(!screen->isLoading());
    const QString path = repayment ? QStringLiteral("/orders/17/payments") : QStringLiteral("/orders");
    if (refused)
        server.on("POST", path, FakeResponse::fail(422, "Ditolak").delayed(300));
    else
        server.on("POST", path, FakeResponse::json(201, QJsonObject{{"status", true}}).delayed(300));
    // Opens either kind and returns it as the common base type, so the steps below are written
    // once. It is called twice, and each call is a new opening.
    const auto openForm = [&]() -> KasbonForm * {
        if (repayment) {
            screen->payGroup(groupRow("Rudi"));
            return screen->repayment();
        }
        screen->showCreateKasbonModal();
        return screen->creation();
    };
    KasbonForm *first = openForm();
    if (repayment) {
        screen->repayment()->setAmountText("1000");
    } else {
        first->setProperty("customerName", "Budi");
        first->setProperty("amountText", "5000");
    }
    QSignalSpy notices(screen.get(), &KasbonHomeScreen::noticeShown);
    // Called by name, which works for either kind through the base pointer. On the same thread the
    // call is direct, so saving() can be checked on the next line.
    QMetaObject::invokeMethod(first, "submit");
    QVERIFY(first->saving());
    // From here on the first form is used only as an address to compare with; its request is still
    // under way.
    first->sheetClosed();
    KasbonForm *second = openForm();
    QVERIFY(second != first);
    QSignalSpy finished(second, &KasbonForm::finished);
    // The new form reports saving although it sent nothing itself: it waits for the earlier save,
    // so that two writes are not under way together.
    QVERIFY(second->saving());
    QMetaObject::invokeMethod(second, "submit"); // disabled: nothing happens
    QTRY_VERIFY(!second->saving());
    QCOMPARE(finished.size(), 0);
    // Still one, so the second form's submit() was dropped, not put off until the first save
    // ended.
    QCOMPARE(server.count("POST", path), 1);
    if (repayment)
        QCOMPARE(screen->repayment()->errorText(), QString());
    if (refused) {
        // The form that sent the write is gone, so a passing notice is not enough; the refusal
        // goes into the list instead. A success is told by notice and leaves that list empty.
        QCOMPARE(notices.size(), 0);
        QCOMPARE(screen->refusals()->count(), 1);
        const QHash<int, QByteArray> roles = screen->refusals()->roleNames();
        QCOMPARE(screen->refusals()->data(screen->refusals()->index(0), roles.key("message")).toString(),
                 repayment ? QStringLiteral("Pembayaran kasbon Rudi ditolak server: Ditolak")
                           : QStringLiteral("Kasbon Budi ditolak server: Ditolak"));
    } else {
        QTRY_COMPARE(notices.size(), 1);
        // 1000 of 120000 is a part payment and so "navy", while a new kasbon is "success".
        QCOMPARE(notices.at(0).at(1).toString(), repayment ? "navy" : "success");
        QCOMPARE(screen->refusals()->count(), 0);
    }
    // The late answer must not have closed or replaced the form now open.
    QCOMPARE(screen->currentForm(repayment ? KasbonForm::Kind::Repayment : KasbonForm::Kind::Create), second);
    // Lets a running reload end before cleanup() takes the page away.
    QTRY_VERIFY(!screen->isLoading());
}

void TestKasbonForms::refusalAfterThePageClosedStaysListed_data()
{
    QTest::addColumn<bool>("repayment");
    QTest::newRow("repayment") << true;
    QTest::newRow("new kasbon") << false;
}

// The first send of a form is refused after the kasbon page has closed: the next visit lists it
// as refused, and nothing of it is counted.
void TestKasbonForms::refusalAfterThePageClosedStaysListed()
{
    QFETCH(bool, repayment);
    FakeKasbonLedger::installPlain(server, QJsonArray{debtRow(17, "Rudi", "0811", 120000)});
    open();
    QTRY_VERIFY(!screen->isLoading());
    const QString path = repayment ? QStringLiteral("/orders/17/payments") : QStringLiteral("/orders");
    // The delay keeps the request open past the closing of the page below, so the answer finds no
    // form and no screen.
    server.on("POST", path, FakeResponse::fail(422, "Ditolak").delayed(300));
    if (repayment) {
        screen->payGroup(groupRow("Rudi"));
        screen->repayment()->setAmountText("1000");
        screen->repayment()->submit();
    } else {
        screen->showCreateKasbonModal();
        screen->creation()->setProperty("customerName", "Budi");
        screen->creation()->setProperty("amountText", "5000");
        screen->creation()->submit();
    }
    // Only the screen goes; the session stays, so the write can still get its answer.
    screen.reset();
    // Read from the store through a new object at each try, because there is no screen left to
    // ask.
    QTRY_COMPARE(KasbonRefusals(kUser).notices().size(), 1);
    // Nothing of the first visit may still be running when open() replaces the session.
    QVERIFY(waitClientIdle());
    open();
    QTRY_VERIFY(!screen->isLoading());
    QCOMPARE(screen->refusals()->count(), 1);
    const QHash<int, QByteArray> roles = screen->refusals()->roleNames();
    QCOMPARE(screen->refusals()->data(screen->refusals()->index(0), roles.key("message")).toString(),
             repayment ? QStringLiteral("Pembayaran kasbon Rudi ditolak server: Ditolak") : QStringLiteral("Kasbon Budi ditolak server: Ditolak"));
    // Refused is settled: the write must not wait for a resend as well.
    QCOMPARE(screen->unsentWrites()->count(), 0);
    // The debt is untouched. A payment counted by mistake would show Rp 119.000, a new kasbon
    // counted by mistake Rp 125.000.
    QCOMPARE(screen->totalDebtText(), "Rp 120.000");
}

// The moc file included below must stay, and after the class: Q_OBJECT is used in a .cpp here, so
// the generated code has to be compiled where the class is visible.
VELKO_TEST_MAIN(TestKasbonForms)
#include "tst_kasbonforms.moc"
