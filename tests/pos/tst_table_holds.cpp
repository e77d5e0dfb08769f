// Table writes of unknown outcome that hold their table, against the fake server with its key
// memory off: one set aside comes due and is settled where the cashier answers it, never waiting
// for itself; another cashier's, kept on this till, is named, looked at and let go by the cashier
// it blocks. Each table is paid once.
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "TerminalTables.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace posopening;

namespace {

// Another cashier of the same branch.
QJsonObject dewi()
{
    QJsonObject u = cashier();
    u.insert("id", 5);
    u.insert("name", "Dewi");
    return u;
}

bool said(const QSignalSpy &snacks, const QString &part)
{
    return snackTexts(snacks).join(u'\n').contains(part);
}

} // namespace

class TestTableHolds : public QObject
{
    Q_OBJECT
    // Table `index` seated with two croissants; the terminal back on the grid.
    void seat(int index)
    {
        t->tapTable(index);
        QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
        t->cart()->performAddToCart(croissant());
        t->cart()->performAddToCart(croissant());
        const int placed = server.count("POST", "/pos/place-table-order");
        t->requestCheckout();
        QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), placed + 1);
        QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(index)) && !t->catalog()->isLoading());
    }
    // Table `index`'s page, its order read; the path of that order.
    QString openOrder(int index)
    {
        t->tapTable(index);
        if (!QTest::qWaitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, testwait::ms(5000)))
            return {};
        return "/pos/table-order/" + json::text(t->tables()->order()->value("id"));
    }
    // The shown order paid whole, or its first line as a split part.
    void pay(bool split)
    {
        if (split) {
            t->showSplitBillSheet();
            QVERIFY(waitClientIdle());
            t->splitBill()->toggleLine(0, true);
            t->splitBill()->submit();
        } else {
            t->showTableCheckoutSheet();
            QVERIFY(waitClientIdle()); // the sheet's read of the shift's sales, before its write
            t->tablePayment()->pay();
        }
    }
    // The store file refuses every new notice for a write's owner (another connection, same file).
    void refuseNotices(bool refuse)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
            db.setDatabaseName(store->dir() + QStringLiteral("/settings.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(refuse ? QStringLiteral("CREATE TRIGGER refuse_notice BEFORE INSERT ON kv WHEN new.key LIKE "
                                                   "'let_go_notice:%' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                  : QStringLiteral("DROP TRIGGER refuse_notice")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));
    }
    std::unique_ptr<PosTerminalScreen> terminalOf(const QJsonObject &user)
    {
        auto made = openTerminal(server, shift.token, {.shiftId = shift.shiftId, .user = user, .mode = 1, .storedBranch = false});
        snacks = std::make_unique<QSignalSpy>(made.get(), &PosTerminalScreen::snackRequested);
        return made;
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        shift = freshShift(server, 1);
        QVERIFY(shift.ok());
        timing().labelSettle = 0; // the cashier reads every label before pressing
        store = std::make_unique<TestStore>();
        t = terminalOf(cashier());
        QTRY_VERIFY(t->tables()->list().size() == 4 && !t->catalog()->isLoading());
    }
    void cleanup()
    {
        Clock::setFixed({});
        snacks.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        store.reset();
    }

    // A table payment or split part whose answer was lost is set aside while its look is not due;
    // meanwhile the terminal sits on the grid, or another table is paid and its receipt is open,
    // or the program starts again. Due, it comes back over its own sheet and waits for nothing
    // else: never stored, "Kirim Ulang" sends it once more with its key; stored late, the cashier
    // says it is this one. The table is paid once.
    void aSetAsideTableWriteComesDueOnce_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("storedLate");
        for (const bool split : {false, true})
            for (const QString &meanwhile : {QStringLiteral("idle"), QStringLiteral("receipt"), QStringLiteral("restart")})
                for (const bool late : {false, true})
                    QTest::addRow("%s, %s, %s", split ? "split part" : "payment", qPrintable(meanwhile),
                                  late ? "stored late" : "never stored")
                        << split << meanwhile << late;
    }
    void aSetAsideTableWriteComesDueOnce()
    {
        QFETCH(bool, split);
        QFETCH(QString, meanwhile);
        QFETCH(bool, storedLate);
        seat(0);
        if (meanwhile == QLatin1String("receipt"))
            seat(2);
        if (QTest::currentTestFailed())
            return;
        const QString order = openOrder(0);
        QVERIFY(!order.isEmpty());
        const QString path = order + (split ? "/split" : "/pay");
        server.setKeyMemory(false);
        timing().request = 1000;
        timing().resendAfter = Timing().resendAfter; // the shipped wait: the clock moves past it
        if (storedLate)
            server.holdThenWork("POST", path, 1800);
        else
            server.hangBeforeWork("POST", path, 1);
        pay(split);
        TableWrite *write = split ? t->splitBill()->write() : t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Waiting, testwait::ms(5000));
        write->setAside();
        QVERIFY(!t->tableBusy());
        // Stored late before it comes due.
        const auto comeDue = [&] {
            if (storedLate)
                QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, testwait::ms(5000));
            pastTheResendWait();
        };

        if (meanwhile == QLatin1String("idle")) {
            t->restoBack();
            QCOMPARE(t->tables()->view(), QStringLiteral("tables"));
        } else if (meanwhile == QLatin1String("receipt")) {
            // T3 paid meanwhile; its receipt open when the set-aside write comes due: it waits.
            t->restoBack();
            QTRY_VERIFY(!t->catalog()->isLoading());
            const QString other = openOrder(2);
            QVERIFY(!other.isEmpty());
            pay(false);
            QTRY_VERIFY(t->successOpen());
            t->setSheetInUse(true); // the receipt's sheet, as the window tells it
            comeDue();
            QTRY_VERIFY_WITH_TIMEOUT(said(*snacks, QStringLiteral("sudah waktunya diperiksa lagi")), testwait::ms(8000));
            QVERIFY(write->idle());
            QVERIFY(t->successOpen());
            t->closeSuccessDialog();
            t->setSheetInUse(false);
            QCOMPARE(server.handled("POST", other + "/pay"), 1);
        } else {
            snacks.reset();
            t.reset(); // the program ends with it aside
            QVERIFY(waitClientIdle());
            t = terminalOf(cashier());
            write = split ? t->splitBill()->write() : t->tablePayment()->write();
        }
        if (meanwhile != QLatin1String("receipt"))
            comeDue();

        // Due: back over its own sheet, and it never counts as a write waiting for that sheet.
        const auto answerable = storedLate ? TableWrite::Stage::Confirming : TableWrite::Stage::NotFound;
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), answerable, testwait::ms(10000));
        QCOMPARE(t->unsettledTableWrite(), write);
        QVERIFY(split ? t->splitBill()->isOpen() : t->tablePayment()->isOpen());
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        QVERIFY(!write->earliestAside());
        QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
        write->pressFirst(); // "Ya, Transaksi Ini" or "Kirim Ulang"
        QVERIFY(success.wait(testwait::ms()));
        QVERIFY(!t->tableBusy());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.handled("POST", path), 1);
        QCOMPARE(server.count("POST", path), storedLate ? 1 : 2);
        if (!storedLate) {
            const auto sent = server.requests("POST", path);
            QCOMPARE(sent.last().header("Idempotency-Key"), sent.first().header("Idempotency-Key"));
        }
        QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(split ? "split" : "pay")).isEmpty());
    }

    // A payment or a split part of T1 is lost and its look fails too (the server went away);
    // "Sisihkan" sets it aside and the read of T1 after it fails, as the server is still away, or
    // is refused: the failure names when the write comes back, in its message and on the page.
    void aSetAsideWriteNamesItsTimeWhenTheReadFails_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("refused"); // the read after it is answered 500, else never answered
        QTest::newRow("payment, read lost") << false << false;
        QTest::newRow("split part, read lost") << true << false;
        QTest::newRow("payment, read refused") << false << true;
    }
    void aSetAsideWriteNamesItsTimeWhenTheReadFails()
    {
        QFETCH(bool, split);
        QFETCH(bool, refused);
        seat(0);
        if (QTest::currentTestFailed())
            return;
        const QString order = openOrder(0);
        QVERIFY(!order.isEmpty());
        const QString read = "/pos/table-order/" + QString::number(t->tables()->selectedId());
        const QString path = order + (split ? "/split" : "/pay");
        server.setKeyMemory(false);
        timing().request = 1000;
        server.hangBeforeWork("POST", path, 1);
        server.hangBeforeWork("GET", read, 1); // its own look
        pay(split);
        TableWrite *write = split ? t->splitBill()->write() : t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::CheckFailed, testwait::ms(5000));
        if (refused)
            server.failAnswersAfterWork("GET", read, 500, 1);
        else
            server.hangBeforeWork("GET", read, 1);
        snacks->clear();
        write->setAside();
        QVERIFY(write->idle());
        const auto kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(split ? "split" : "pay"));
        QCOMPARE(kept.size(), 1);
        const QString back = QStringLiteral(" disisihkan. Transaksi akan muncul lagi untuk diperiksa mulai pukul ")
                             + kept.first().backAt().toLocalTime().toString(QStringLiteral("HH:mm:ss")) + u'.';
        QTRY_VERIFY_WITH_TIMEOUT(!t->tables()->orderReadError().isEmpty(), testwait::ms(5000));
        const QString failed = snackTexts(*snacks).last();
        const QString cause = refused ? QStringLiteral("Server Error") : QStringLiteral("Gagal terhubung ke server untuk mengambil pesanan meja");
        QVERIFY2(failed.startsWith(cause) && failed.endsWith(back), qPrintable(failed));
        QCOMPARE(t->tables()->orderReadError(), failed);
        QVERIFY(waitClientIdle());
        QCOMPARE(server.handled("POST", path), 0);
    }

    // T1's payment is lost and set aside; half a minute later T2's split part too. T1 comes due
    // first, its look finds nothing and it is set aside again: it now comes due after T2's part,
    // though it went out first. Both due at once, T2's part comes back first, over its own page;
    // let go, T1's payment follows.
    void roadsComeBackEarliestDueFirst()
    {
        const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
        seat(0);
        seat(1);
        if (QTest::currentTestFailed())
            return;
        server.setKeyMemory(false);
        timing().request = 1000;
        timing().resendAfter = Timing().resendAfter; // the shipped wait: the clock moves past it
        const auto lostAndAside = [&](int index, bool split) {
            const QString path = openOrder(index) + (split ? "/split" : "/pay");
            server.hangBeforeWork("POST", path, 1);
            pay(split);
            TableWrite *w = split ? t->splitBill()->write() : t->tablePayment()->write();
            QTRY_COMPARE_WITH_TIMEOUT(w->stage(), TableWrite::Stage::Waiting, testwait::ms(5000));
            w->setAside();
            QVERIFY(w->idle());
            t->restoBack();
            QTRY_VERIFY(!t->catalog()->isLoading());
        };
        const auto keptOf = [](const char *road) {
            const auto kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad(QString::fromLatin1(road)));
            return kept.size() == 1 ? kept.first() : PendingWrite();
        };
        TableWrite *payment = t->tablePayment()->write(), *part = t->splitBill()->write();
        lostAndAside(0, false);
        if (QTest::currentTestFailed())
            return;
        Clock::setFixed(Clock::now().addSecs(30));
        lostAndAside(1, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keptOf("pay").sentAt < keptOf("split").sentAt);

        Clock::setFixed(keptOf("pay").backAt().toLocalTime().addSecs(1)); // T1 due, T2 not yet
        QTRY_COMPARE_WITH_TIMEOUT(payment->stage(), TableWrite::Stage::NotFound, testwait::ms(5000));
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        QVERIFY(part->idle());
        payment->setAside();
        QVERIFY(payment->idle());
        QVERIFY(keptOf("split").backAt() < keptOf("pay").backAt());

        Clock::setFixed(keptOf("pay").backAt().toLocalTime().addSecs(5)); // both due
        QTRY_VERIFY_WITH_TIMEOUT(!part->idle(), testwait::ms(5000));
        QVERIFY(payment->idle());
        QCOMPARE(t->unsettledTableWrite(), part);
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T2"));
        QCOMPARE(t->tables()->view(), QStringLiteral("detail"));
        QTRY_COMPARE_WITH_TIMEOUT(part->stage(), TableWrite::Stage::NotFound, testwait::ms(5000));
        QVERIFY(payment->idle());
        part->discard();
        QTRY_COMPARE_WITH_TIMEOUT(payment->stage(), TableWrite::Stage::NotFound, testwait::ms(5000));
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        payment->discard();
        QVERIFY(waitClientIdle());
    }

    // Sari's payment of T1 is lost and kept on this till; Dewi signs in. The grid marks T1 before
    // pay is pressed; her payment is refused naming whose the kept one is and when it went out;
    // she reads the table for it (the read decides as for Sari) and, where it shows nothing,
    // lets it go after a question naming Sari, then pays. T1 is paid once. Where the store refuses
    // Sari's notice, the let-go does not go through: T1 stays held by Sari's write, Dewi is told
    // why, and her next "Ya, Lepaskan" (the store taking it again) lets it go.
    void aHeldTableIsTakenUpByAnotherCashier_data()
    {
        QTest::addColumn<bool>("stored"); // the server did Sari's payment before its answer was lost
        QTest::addColumn<bool>("noticeRefused");
        QTest::newRow("stored: the look settles it") << true << false;
        QTest::newRow("never stored: let go, then paid") << false << false;
        QTest::newRow("never stored: the notice refused, then let go") << false << true;
    }
    void aHeldTableIsTakenUpByAnotherCashier()
    {
        QFETCH(bool, stored);
        QFETCH(bool, noticeRefused);
        seat(0);
        if (QTest::currentTestFailed())
            return;
        const QString path = openOrder(0) + "/pay";
        server.setKeyMemory(false);
        timing().request = 1000;
        if (stored)
            server.dropAnswersAfterWork("POST", path, 1);
        else
            server.hangBeforeWork("POST", path, 1);
        server.hangBeforeWork("GET", "/pos/table-order/1", 1); // Sari's own look fails too
        pay(false);
        QTRY_COMPARE_WITH_TIMEOUT(t->tablePayment()->write()->stage(), TableWrite::Stage::CheckFailed, testwait::ms(5000));
        const QDateTime sentAt = t->tablePayment()->write()->sentAt();
        snacks.reset();
        t.reset(); // Sari leaves with it unsettled
        QVERIFY(waitClientIdle());
        timing().request = Timing{}.request;

        t = terminalOf(dewi());
        QTRY_VERIFY(t->tables()->list().size() == 4 && !t->catalog()->isLoading());
        QVERIFY(!t->tableBusy());
        const QString mark = t->tables()->listView().at(0).toMap().value("heldText").toString();
        QVERIFY2(mark.contains(QStringLiteral("Sari")), qPrintable(mark));
        QCOMPARE(t->tables()->listView().at(1).toMap().value("heldText").toString(), QString());
        HeldTable *held = t->tableRoads()->held();
        QVERIFY(!held->shown());
        const int placed = server.count("POST", "/pos/place-table-order");
        // Stored, T1 is free on the server: Dewi seats it anew; else she pays its order.
        const auto tryTable = [&] {
            if (stored) {
                t->tapTable(0);
                QCOMPARE(t->tables()->view(), QStringLiteral("catalog"));
                t->cart()->performAddToCart(croissant());
                t->requestCheckout();
            } else {
                QVERIFY(!openOrder(0).isEmpty());
                pay(false);
            }
        };
        tryTable();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(held->shown());
        QVERIFY2(held->notice().contains(QStringLiteral("milik Sari")), qPrintable(held->notice()));
        const QString at = sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
        QVERIFY2(held->notice().contains(QStringLiteral("dikirim pukul ") + at), qPrintable(held->notice()));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", path), 1);
        QCOMPARE(server.count("POST", "/pos/place-table-order"), placed);

        held->pressFirst(); // "Periksa"
        if (stored) {
            QTRY_VERIFY(!held->shown());
            QVERIFY(said(*snacks, QStringLiteral("sudah tercatat di server")));
        } else {
            QTRY_COMPARE(held->stage(), HeldTable::Stage::NotSeen);
            // The look is kept with Sari's write: a record shown later is hers to confirm.
            const auto kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay"));
            QCOMPARE(kept.size(), 1);
            QVERIFY(kept.first().gate.wasMissing());
            QVERIFY(held->letGoQuestion().contains(QStringLiteral("milik Sari")));
            if (noticeRefused) {
                refuseNotices(true);
                held->letGo();
                refuseNotices(false);
                QVERIFY(held->shown());
                QCOMPARE(held->stage(), HeldTable::Stage::NotSeen);
                QVERIFY2(held->notice().contains(QStringLiteral("Transaksi tidak dapat dilepaskan karena penyimpanan "
                                                                "perangkat menolak. Periksa ruang penyimpanan, lalu coba lagi.")),
                         qPrintable(held->notice()));
                QCOMPARE(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay")).size(), 1);
                QVERIFY(PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()).isEmpty());
                QVERIFY(LetGoNotices(LocalStore::instance()).of(server.apiBase(), QStringLiteral("2")).isEmpty());
                QVERIFY2(t->tables()->listView().at(0).toMap().value("heldText").toString().contains(QStringLiteral("Sari")),
                         qPrintable(t->tables()->listView().at(0).toMap().value("heldText").toString()));
            }
            held->letGo();
            QVERIFY(!held->shown());
        }
        QVERIFY(PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay")).isEmpty());
        // Sari is told on her next screen: which payment, that Dewi ended it, what the look found.
        const QList<LetGoNotice> told = LetGoNotices(LocalStore::instance()).of(server.apiBase(), QStringLiteral("2"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().by, QStringLiteral("Dewi"));
        QCOMPARE(told.first().found, stored ? LetGoNotice::Found::Stored : LetGoNotice::Found::NotSeen);
        QVERIFY2(told.first().description.startsWith(QStringLiteral("Pembayaran meja, T1, Rp ")), qPrintable(told.first().description));
        QVERIFY(LetGoNotices(LocalStore::instance()).of(server.apiBase(), QStringLiteral("5")).isEmpty());
        QCOMPARE(t->tables()->listView().at(0).toMap().value("heldText").toString(), QString());
        // T1 takes Dewi's write now.
        if (stored) {
            t->requestCheckout();
            QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), placed + 1);
            QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(0)));
        } else {
            QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading());
            QSignalSpy success(t.get(), &PosTerminalScreen::successRequested);
            pay(false);
            QVERIFY(success.wait(testwait::ms()));
            t->closeSuccessDialog();
            QTRY_VERIFY(!pos::isTableOccupied(t->tables()->list().at(0)));
        }
        QVERIFY(waitClientIdle());
        QCOMPARE(server.handled("POST", path), 1);
    }

    // T1's payment, or a part of it (one croissant of three), is stored late and set aside; the grid
    // marks T1 "Belum pasti". T3 is paid and its receipt is open when T1 comes due: T1 waits for
    // it. A part's confirm stage names the part sent as the record, the rest as what remains.
    // Confirmed while a receipt is open again (T3's, as another receipt may open over a write's
    // look), T1's receipt neither replaces it nor is lost: a message naming T1 stays until read,
    // its receipt one press away; the mark is gone and the grid shows what T1 still owes.
    void aSettledTableWriteLeavesAMessageAndNoMark_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("payment") << false;
        QTest::newRow("split part") << true;
    }
    void aSettledTableWriteLeavesAMessageAndNoMark()
    {
        QFETCH(bool, split);
        seat(0);
        seat(2);
        if (QTest::currentTestFailed())
            return;
        const QString order = openOrder(0);
        QVERIFY(!order.isEmpty());
        t->addMoreToTable(); // a third croissant
        t->cart()->performAddToCart(croissant());
        t->requestCheckout();
        QTRY_VERIFY(t->tables()->orderLines().size() >= 1 && !t->catalog()->isLoading()
                    && json::number(t->tables()->order()->value("grand_total"), 0) == 54000);
        const QString path = order + (split ? "/split" : "/pay");
        server.setKeyMemory(false);
        timing().request = 1000;
        timing().resendAfter = Timing().resendAfter; // the shipped wait: the clock moves past it
        server.holdThenWork("POST", path, 1800);
        if (split) {
            t->showSplitBillSheet();
            QVERIFY(waitClientIdle());
            t->splitBill()->toggleLine(0, true);
            const auto chosen = [&] {
                return t->splitBill()->view().value("lines").toList().at(0).toMap().value("chosenText").toString();
            };
            while (chosen().toInt() > 1)
                t->splitBill()->minus(0);
            QCOMPARE(chosen(), QStringLiteral("1"));
            t->splitBill()->submit();
        } else {
            pay(false);
        }
        TableWrite *write = split ? t->splitBill()->write() : t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Waiting, testwait::ms(5000));
        write->setAside();
        const auto mark = [&] { return t->tables()->listView().at(0).toMap().value("heldText").toString(); };
        QCOMPARE(mark(), QStringLiteral("Belum pasti · milik Anda"));

        // T3 paid; its receipt open.
        t->restoBack();
        QTRY_VERIFY(!t->catalog()->isLoading());
        QVERIFY(!openOrder(2).isEmpty());
        pay(false);
        QTRY_VERIFY(t->successOpen());
        const QString t3Invoice = t->successData().value("invoice_no").toString();
        const ReceiptData t3Receipt = t->successData();
        QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", path), 1, testwait::ms(5000)); // stored late
        pastTheResendWait();
        QTRY_VERIFY_WITH_TIMEOUT(said(*snacks, QStringLiteral("sudah waktunya diperiksa lagi")), testwait::ms(8000));
        QVERIFY(write->idle());
        t->closeSuccessDialog();

        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Confirming, testwait::ms(10000));
        QCOMPARE(t->tables()->selectedName(), QStringLiteral("T1"));
        t->showSuccessDialog(t3Receipt, {}, false);
        if (split) {
            const QString record = write->shownRecord();
            QVERIFY2(record.startsWith(QStringLiteral("Yang dikirim: Pembayaran split bill, Rp 18.000, pukul ")), qPrintable(record));
            QVERIFY2(record.contains(QStringLiteral("Tercatat di meja: bagian senilai Rp 18.000 sudah keluar dari pesanan "))
                         && record.endsWith(QStringLiteral(" (sisa tagihan Rp 36.000).")),
                     qPrintable(record));
        }
        QSignalSpy redrawn(t->tables(), &TerminalTables::listChanged);
        write->confirmFound(true);
        QTRY_COMPARE(t->tables()->settledView().size(), 1);
        const QVariantMap note = t->tables()->settledView().first().toMap();
        const QString what = split ? QStringLiteral("Pembayaran split bill T1 sudah tercatat di server (")
                                   : QStringLiteral("Pembayaran meja T1 sudah tercatat di server (");
        QVERIFY2(note.value("text").toString().startsWith(what), qPrintable(note.value("text").toString()));
        QVERIFY(note.value("hasReceipt").toBool());
        QCOMPARE(t->successData().value("invoice_no").toString(), t3Invoice); // T3's receipt untouched
        QTRY_COMPARE(mark(), QString());
        QVERIFY(!redrawn.isEmpty()); // the grid draws the mark's end
        t->tables()->openSettledReceipt(0); // refused while T3's is open
        QCOMPARE(t->tables()->settledView().size(), 1);
        t->closeSuccessDialog();
        QTRY_VERIFY(!t->successOpen());
        t->tables()->openSettledReceipt(0);
        QVERIFY(t->successOpen());
        QVERIFY(t->successData().value("invoice_no").toString() != t3Invoice);
        QVERIFY(note.value("text").toString().contains(t->successData().value("invoice_no").toString()));
        QVERIFY(t->tables()->settledView().isEmpty());
        if (split) // the grid's total of T1 is what remains
            QTRY_COMPARE(t->tables()->listView().at(0).toMap().value("secondLine").toString(), QStringLiteral("Rp 36.000"));
        QVERIFY(waitClientIdle());
        QCOMPARE(server.handled("POST", path), 1);
    }

    // T1's payment is stored late and set aside; T3's receipt is open when T1 comes due (the clock
    // moved past its look time): T1 waits for it, and is confirmed while a receipt is open again:
    // its message is left. She leaves the
    // terminal unread, and the program starts again: the message is still on her tables page,
    // with T1's receipt a press away; read, it is gone for good. Another cashier never sees it.
    void aSettledMessageOutlivesTheTerminal()
    {
        const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
        seat(0);
        seat(2);
        if (QTest::currentTestFailed())
            return;
        const QString path = openOrder(0) + "/pay";
        server.setKeyMemory(false);
        timing().request = 1000;
        server.holdThenWork("POST", path, 1800);
        pay(false);
        TableWrite *write = t->tablePayment()->write();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Waiting, testwait::ms(5000));
        write->setAside();
        QVERIFY(waitClientIdle());
        QTRY_COMPARE(server.handled("POST", path), 1); // stored by now
        t->restoBack();
        QTRY_VERIFY(!t->catalog()->isLoading());
        QVERIFY(!openOrder(2).isEmpty());
        pay(false);
        QTRY_VERIFY(t->successOpen());
        const QString t3Invoice = t->successData().value("invoice_no").toString();
        const ReceiptData t3Receipt = t->successData();
        const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).all(TableWrite::storeRoad("pay"));
        QCOMPARE(kept.size(), 1);
        Clock::setFixed(kept.first().backAt().toLocalTime().addSecs(5));
        QTRY_VERIFY_WITH_TIMEOUT(said(*snacks, QStringLiteral("sudah waktunya diperiksa lagi")), testwait::ms(8000));
        t->closeSuccessDialog();
        QTRY_COMPARE_WITH_TIMEOUT(write->stage(), TableWrite::Stage::Confirming, testwait::ms(10000));
        t->showSuccessDialog(t3Receipt, {}, false); // another receipt open over its look
        write->confirmFound(true);
        QTRY_COMPARE(t->tables()->settledView().size(), 1);
        const QString text = t->tables()->settledView().first().toMap().value("text").toString();
        QVERIFY2(text.startsWith(QStringLiteral("Pembayaran meja T1 sudah tercatat di server (")), qPrintable(text));
        QCOMPARE(t->successData().value("invoice_no").toString(), t3Invoice);
        snacks.reset();
        t.reset(); // she leaves the terminal, the message unread
        QVERIFY(waitClientIdle());

        // Back on the terminal, and again after a restart on the same store file.
        t = terminalOf(cashier());
        QTRY_VERIFY(!t->catalog()->isLoading());
        QCOMPARE(t->tables()->settledView().size(), 1);
        snacks.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        LocalStore reopened(store->dir() + QStringLiteral("/settings.db"));
        LocalStore::setInstance(&reopened);
        const auto back = qScopeGuard([this] { LocalStore::setInstance(&**store); });
        t = terminalOf(dewi());
        QVERIFY(t->tables()->settledView().isEmpty()); // Dewi's terminal: not hers
        snacks.reset();
        t.reset();
        t = terminalOf(cashier());
        QTRY_VERIFY(!t->catalog()->isLoading());
        QCOMPARE(t->tables()->settledView().size(), 1);
        const QVariantMap note = t->tables()->settledView().first().toMap();
        QCOMPARE(note.value("text").toString(), text);
        QVERIFY(note.value("hasReceipt").toBool());
        t->tables()->openSettledReceipt(0);
        QVERIFY(t->successOpen());
        const QString t1Invoice = t->successData().value("invoice_no").toString();
        QVERIFY(!t1Invoice.isEmpty() && t1Invoice != t3Invoice);
        QVERIFY2(text.contains(t1Invoice), qPrintable(text));
        QCOMPARE(t->successData().value("table_name").toString(), QStringLiteral("T1"));
        QVERIFY(t->tables()->settledView().isEmpty());
        t->closeSuccessDialog();
        snacks.reset();
        t.reset();
        QVERIFY(waitClientIdle());
        t = terminalOf(cashier());
        QVERIFY(t->tables()->settledView().isEmpty());
        QCOMPARE(server.handled("POST", path), 1);
    }

private:
    FakeBusinessServer server;
    OpenShift shift;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<PosTerminalScreen> t; // the cashier's terminal on that shift
    std::unique_ptr<QSignalSpy> snacks;   // its messages
};

VELKO_TEST_MAIN(TestTableHolds)
#include "tst_table_holds.moc"
