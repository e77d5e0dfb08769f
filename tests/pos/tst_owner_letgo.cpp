// The owner sells at the till himself: his table payment's answer is lost and he leaves it
// unsettled. Sari, on her own shift on the same till, is blocked by it, reads T1 and lets it go
// (or finds it stored). The program starts again; the owner's next screen of the till is his POS
// dashboard, never the cashier hub: it tells him who ended which payment, what her look found and
// where his shift's sales are listed, until he says he read it. Nobody else is told.
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "HomeScreen.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "OwnerPosDashboardScreen.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"
#include "TableRules.h"
#include "TerminalTables.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace posopening;

namespace {

// The demo owner, Budi, selling at branch 1 like his shift.
QJsonObject budi()
{
    return {{"id", 1}, {"name", "Budi Santoso"}, {"branch_id", 1}, {"role", "owner"}};
}

} // namespace

class TestOwnerLetGo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init() { timing().labelSettle = 0; }

    void theOwnerIsToldOnHisDashboardAfterARestart_data();
    void theOwnerIsToldOnHisDashboardAfterARestart();

private:
    FakeBusinessServer server;
};

void TestOwnerLetGo::theOwnerIsToldOnHisDashboardAfterARestart_data()
{
    QTest::addColumn<bool>("stored"); // the server did Budi's payment before its answer was lost
    QTest::newRow("never stored: Sari lets it go") << false;
    QTest::newRow("stored: Sari's look finds it") << true;
}

void TestOwnerLetGo::theOwnerIsToldOnHisDashboardAfterARestart()
{
    QFETCH(bool, stored);
    TestStore store;
    const OpenShift sari = freshShift(server, 1);
    QVERIFY(sari.ok());
    const QString budiToken = signIn(server, QStringLiteral("owner@velko.test"), QStringLiteral("owner123"));
    QVERIFY(!budiToken.isEmpty());
    const qint64 budiShift = json::whole(server.openDemoShift(QStringLiteral("owner@velko.test"), 1).value("id"));
    QVERIFY(budiShift > 0);

    // Budi seats T1 and pays it; the answer never comes and his own look fails too.
    QString path;
    {
        auto t = openTerminal(server, budiToken, {.shiftId = budiShift, .user = budi(), .mode = 1, .storedBranch = false});
        QTRY_VERIFY(t->tables()->list().size() == 4 && !t->catalog()->isLoading());
        t->tapTable(0);
        t->cart()->performAddToCart(croissant());
        t->requestCheckout();
        QTRY_VERIFY(pos::isTableOccupied(t->tables()->list().at(0)) && !t->catalog()->isLoading());
        t->tapTable(0);
        QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading());
        path = "/pos/table-order/" + json::text(t->tables()->order()->value("id")) + "/pay";
        server.setKeyMemory(false);
        timing().request = 1000;
        if (stored)
            server.dropAnswersAfterWork("POST", path, 1);
        else
            server.hangBeforeWork("POST", path, 1);
        server.hangBeforeWork("GET", "/pos/table-order/1", 1);
        t->showTableCheckoutSheet();
        QVERIFY(waitClientIdle());
        t->tablePayment()->pay();
        QTRY_COMPARE_WITH_TIMEOUT(t->tablePayment()->write()->stage(), TableWrite::Stage::CheckFailed, testwait::ms(5000));
    } // Budi leaves the till with it unsettled
    QVERIFY(waitClientIdle());
    timing().request = Timing{}.request;

    // Sari's payment of T1 is refused over Budi's; she reads T1 and ends his.
    {
        auto t = openTerminal(server, sari.token, {.shiftId = sari.shiftId, .user = cashier(), .mode = 1, .storedBranch = false});
        QTRY_VERIFY(t->tables()->list().size() == 4 && !t->catalog()->isLoading());
        HeldTable *held = t->tableRoads()->held();
        if (stored) {
            t->tapTable(0);
            t->cart()->performAddToCart(croissant());
            t->requestCheckout();
        } else {
            t->tapTable(0);
            QTRY_VERIFY(t->tables()->hasOrder() && !t->catalog()->isLoading());
            t->showTableCheckoutSheet();
            QVERIFY(waitClientIdle());
            t->tablePayment()->pay();
        }
        QTRY_VERIFY(held->shown());
        QVERIFY2(held->notice().contains(QStringLiteral("Budi Santoso")), qPrintable(held->notice()));
        held->pressFirst();
        if (stored) {
            QTRY_VERIFY(!held->shown());
        } else {
            QTRY_COMPARE(held->stage(), HeldTable::Stage::NotSeen);
            held->letGo();
            QVERIFY(!held->shown());
        }
        QVERIFY(waitClientIdle());
    }
    QCOMPARE(server.handled("POST", path), stored ? 1 : 0);

    // The program starts again on the same store file.
    LocalStore reopened(store.dir() + QStringLiteral("/settings.db"));
    LocalStore::setInstance(&reopened);
    const auto back = qScopeGuard([&store] { LocalStore::setInstance(&*store); });
    const auto dashboardOf = [&](const QJsonObject &user, const QString &token) {
        auto d = std::make_unique<OwnerPosDashboardScreen>();
        d->setSession(new SessionContext({token, user, {}, std::nullopt, server.apiBase()}, d.get()));
        d->start();
        return d;
    };
    auto dashboard = dashboardOf(budi(), budiToken);
    QCOMPARE(dashboard->letGoNotices().size(), 1);
    const QString text = dashboard->letGoNotices().first().toMap().value("text").toString();
    QVERIFY2(text.startsWith(QStringLiteral("Pembayaran meja, T1, Rp ")), qPrintable(text));
    QVERIFY2(text.contains(stored ? QStringLiteral(" diselesaikan oleh Sari pada ") : QStringLiteral(" dilepaskan oleh Sari pada ")),
             qPrintable(text));
    QVERIFY2(text.contains(stored ? QStringLiteral("menemukan transaksi itu sudah tercatat di server")
                                  : QStringLiteral("belum menemukan transaksi itu tercatat di server")),
             qPrintable(text));
    const QString where = QStringLiteral("daftar transaksi Shift #") + QString::number(budiShift) + QStringLiteral(" di Riwayat Shift");
    QVERIFY2(text.contains(where), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("riwayat transaksi")));
    // Where it points lists the sale when there is one: his shift's sales.
    const ApiResult shiftRead = QCoro::waitFor(ApiClient::instance().get(
        server.apiBase(), QStringLiteral("/shifts/") + QString::number(budiShift), budiToken, {}, 5000));
    QVERIFY(shiftRead.ok());
    QCOMPARE(json::at(shiftRead.body, {"data", "orders"}).toArray().size(), stored ? 1 : 0);

    // "Lihat Riwayat Shift" leads to his shifts.
    QSignalSpy pages(dashboard.get(), &OwnerPosDashboardScreen::pageRequested);
    dashboard->openShiftHistory();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().at(0).value<Pages::Page>(), Pages::ShiftHistory);

    // Sari is told nothing: it was hers to end.
    HomeScreen hub;
    hub.setSession(new SessionContext({sari.token, cashier(), {}, std::nullopt, server.apiBase()}, &hub));
    hub.reloadStrayWrites();
    QVERIFY(hub.letGoNotices().isEmpty());

    // Read: gone, on this screen and the next.
    QSignalSpy changed(dashboard.get(), &OwnerPosDashboardScreen::letGoNoticesChanged);
    dashboard->acknowledgeLetGo(dashboard->letGoNotices().first().toMap().value("key").toString());
    QCOMPARE(changed.size(), 1);
    QVERIFY(dashboard->letGoNotices().isEmpty());
    QVERIFY(dashboardOf(budi(), budiToken)->letGoNotices().isEmpty());
    QVERIFY(waitClientIdle());
}

VELKO_TEST_MAIN(TestOwnerLetGo)
#include "tst_owner_letgo.moc"
