// A table's page in the real window when its order cannot be read: it says so, with "Baca
// Ulang", never "Tidak ada transaksi aktif.", which only a read that found no order says.
#include "FakeBusinessServer.h"
#include "Json.h"
#include "PosTerminalScreen.h"
#include "TableRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"
#include "RestoSteps.h"

#include <QQuickItem>
#include <QTemporaryDir>

class TestTablePagesUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
    }
    void unreadableTableIsNeverEmpty_data() { uisteps::addWindowSizes(); }
    void unreadableTableIsNeverEmpty();

private:
    // The page's sentence, once it stands on screen whole.
    static QString saidOnPage(UiHarness &ui)
    {
        QQuickItem *said = ui.find(QStringLiteral("tableOrderEmptyText"), 5000);
        if (!said || !UiHarness::waitFor([&] { return said->isVisible(); }, 5000) || !uisteps::fullyOnScreen(said))
            return {};
        return said->property("text").toString();
    }

    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestTablePagesUi::unreadableTableIsNeverEmpty()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = restosteps::openTables(ui, server, size);
    QVERIFY(t);
    // A table seated here; each window size takes a table of its own.
    const QString table = size.width() == 1280 ? QStringLiteral("T3") : QStringLiteral("T1");
    QVERIFY(restosteps::orderOnTable(ui, t, table));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return pos::hasActiveTableOrders(t->tables()->list()); }, 5000));
    qint64 tableId = 0;
    for (const QJsonValue &v : t->tables()->list())
        if (pos::tableName(v) == table)
            tableId = json::whole(v.toObject().value("id"));
    const QString path = QStringLiteral("/pos/table-order/%1").arg(tableId);
    uisteps::settle();

    // Its read fails: the page says the table is unknown, and how to read it again.
    server.on("GET", path, FakeResponse::fail(503, QStringLiteral("Server sedang sibuk")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_") + table));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->orderState() == QStringLiteral("failed"); }, 5000));
    QVERIFY(uisteps::waitSnackGone(ui));
    const QString failed = saidOnPage(ui);
    QCOMPARE(failed, QStringLiteral("Pesanan %1 tidak dapat dibaca, jadi belum diketahui apakah masih ada tagihan yang "
                                    "terbuka.").arg(table));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Tidak ada transaksi aktif.")));
    QVERIFY(visibleTexts(ui.window()).contains(QStringLiteral("Server sedang sibuk")));
    QQuickItem *again = ui.find(QStringLiteral("tableOrderReadAgain"));
    QVERIFY(again && again->isVisible() && uisteps::fullyOnScreen(again));
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-page-unreadable-") + tag);

    // "Baca Ulang" with the server answering: the open bill stands on the page.
    server.off("GET", path);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableOrderReadAgain")));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 5000));
    QVERIFY(uisteps::shown(ui, QStringLiteral("payTable")));
    QVERIFY(!ui.findObject(QStringLiteral("tableOrderEmpty"))->property("visible").toBool());
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-page-read-again-") + tag);

    // A read that answers with no order is the one that says the table has none.
    server.on("GET", path, FakeResponse::ok(QJsonObject{{"invoice", QJsonValue()}, {"details", QJsonArray()}}));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tableOrderBack")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(uisteps::settleLoaded());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_") + table));
    QVERIFY(UiHarness::waitFor([&] { return t->tables()->orderState() == QStringLiteral("none"); }, 5000));
    const QString none = saidOnPage(ui);
    QCOMPARE(none, QStringLiteral("Tidak ada transaksi aktif."));
    QVERIFY(failed != none);
    QVERIFY(!ui.findObject(QStringLiteral("tableOrderReadAgain"))->property("visible").toBool());
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-page-no-order-") + tag);
    server.off("GET", path);
}

VELKO_TEST_MAIN(TestTablePagesUi)
#include "tst_table_pages_ui.moc"
