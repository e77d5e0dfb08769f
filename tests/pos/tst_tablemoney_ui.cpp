// A table's page in the real window for a discounted order this till keeps nothing of (placed or
// split on another till): the note with both figures stands whole beside the bill, the pay
// buttons still in reach.
#include "FakeBusinessServer.h"
#include "Format.h"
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

class TestTableMoneyUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(restosteps::startServing(server, home));
        timing() = stretchedTiming();
    }
    void unknownOrderSaysBothFigures_data() { uisteps::addWindowSizes(); }
    void unknownOrderSaysBothFigures();

private:
    FakeBusinessServer server;
    QTemporaryDir home;
};

void TestTableMoneyUi::unknownOrderSaysBothFigures()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TestStore store;
    UiHarness ui;
    PosTerminalScreen *t = restosteps::openTables(ui, server, size);
    QVERIFY(t);
    const QString table = size.width() == 1280 ? QStringLiteral("T3") : QStringLiteral("T1");
    QVERIFY(restosteps::orderOnTable(ui, t, table));
    qint64 tableId = 0;
    QVERIFY(UiHarness::waitFor([&] {
        for (const QJsonValue &v : t->tables()->list())
            if (pos::tableName(v) == table && pos::isTableOccupied(v))
                tableId = json::whole(v.toObject().value("id"));
        return tableId != 0;
    }, 5000));
    // What another till left: 2 x Es Teh Manis of three, the Rp 5.000 off still whole.
    const QString path = QStringLiteral("/pos/table-order/%1").arg(tableId);
    const QJsonObject invoice{{"id", 9001}, {"invoice_number", "INV-LAIN-9001"}, {"customer_name", "-"},
                              {"subtotal", 16000}, {"tax_amount", 1600}, {"discount", 5000}, {"grand_total", 12600}};
    const QJsonArray details{QJsonObject{{"item_id", 6}, {"item_name", "Es Teh Manis"}, {"qty", 2}, {"unit_price", 8000},
                                         {"total_price", 16000}, {"tax_amount", 1600}}};
    server.on("GET", path, FakeResponse::ok(QJsonObject{{"invoice", invoice}, {"details", details}}));
    // Placed on this till as far as its store knows nothing: another till's.
    for (const QString &key : LocalStore::instance().keysWithPrefix("table_money:"))
        QVERIFY(LocalStore::instance().remove(key));
    QVERIFY(restosteps::openTableOrder(ui, t, table));
    QVERIFY(uisteps::waitSnackGone(ui));

    QQuickItem *note = ui.find(QStringLiteral("tableOrderRestNote"), 5000);
    QVERIFY(note && UiHarness::waitFor([&] { return note->isVisible(); }, 5000));
    const QString said = note->property("text").toString();
    QVERIFY2(said.contains(formatRpFull(Money::fromRupiah(12600))) && said.contains(formatRpFull(Money::fromRupiah(17600))),
             qPrintable(said));
    QVERIFY(uisteps::fullyOnScreen(note));
    for (const char *name : {"openSplit", "payTable", "addMore"}) {
        QQuickItem *button = ui.find(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible() && uisteps::fullyOnScreen(button), name);
    }
    uisteps::settle();
    ui.screenshot(QStringLiteral("table-page-unknown-order-") + tag);
    server.off("GET", path);
}

VELKO_TEST_MAIN(TestTableMoneyUi)
#include "tst_tablemoney_ui.moc"
