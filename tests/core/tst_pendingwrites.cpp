// Writes whose answer never came outlive the program in the store; so do the ids seen.
#include "LocalStore.h"
#include "PendingWrites.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QtTest>
#include <memory>

namespace {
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
        const PendingWrite w = saleIn(QStringLiteral("shift:12"));
        {
            LocalStore store(path);
            PendingWrites pending(store);
            QVERIFY(pending.save(w));
            QVERIFY(pending.save(saleIn(QStringLiteral("shift:13"))));
            QVERIFY(SeenRecords(store, QStringLiteral("shift:12")).add({88, 90, 88}));
        }
        // A new run on the same file.
        LocalStore store(path);
        PendingWrites pending(store);
        const auto back = pending.load(QStringLiteral("cart_sale"), QStringLiteral("shift:12"));
        QVERIFY(back);
        QCOMPARE(back->toJson(), w.toJson());
        QCOMPARE(back->key, w.key);
        QCOMPARE(back->body, w.body);
        QCOMPARE(back->sentAt, w.sentAt);
        QCOMPARE(back->serverSentAt, w.serverSentAt);
        QCOMPARE(pending.all(QStringLiteral("cart_sale")).size(), 2);
        QCOMPARE(pending.all(QStringLiteral("table_payment")).size(), 0);
        QCOMPARE(SeenRecords(store, QStringLiteral("shift:12")).ids(), (QSet<qint64>{88, 90}));
        QVERIFY(SeenRecords(store, QStringLiteral("shift:13")).ids().isEmpty());

        // Settled: gone, the other shift's stays.
        QVERIFY(pending.remove(QStringLiteral("cart_sale"), QStringLiteral("shift:12")));
        QVERIFY(!pending.load(QStringLiteral("cart_sale"), QStringLiteral("shift:12")));
        QVERIFY(pending.load(QStringLiteral("cart_sale"), QStringLiteral("shift:13")));
    }

    void oneWritePerRoadAndScope()
    {
        TestStore store;
        PendingWrites pending(*store);
        PendingWrite w = saleIn(QStringLiteral("shift:12"));
        QVERIFY(pending.save(w));
        w.key = "second";
        QVERIFY(pending.save(w));
        QCOMPARE(pending.all().size(), 1);
        QCOMPARE(pending.load(w.road, w.scope)->key, QByteArray("second"));
        // Another road in the same scope is its own.
        w.road = QStringLiteral("table_payment");
        QVERIFY(pending.save(w));
        QCOMPARE(pending.all().size(), 2);
    }

    void unreadableIsNone_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("not JSON") << "{broken";
        QTest::newRow("no key") << R"({"road":"cart_sale","scope":"shift:12","sent_at":"2026-12-15T09:00:00Z"})";
        QTest::newRow("no send time") << R"({"road":"cart_sale","scope":"shift:12","key":"k"})";
        QTest::newRow("another road's") << R"({"road":"x","scope":"shift:12","key":"k","sent_at":"2026-12-15T09:00:00Z"})";
    }
    void unreadableIsNone()
    {
        QFETCH(QString, value);
        TestStore store;
        QVERIFY(store->setString(QStringLiteral("pending_write:cart_sale|shift:12"), value));
        PendingWrites pending(*store);
        QVERIFY(!pending.load(QStringLiteral("cart_sale"), QStringLiteral("shift:12")));
        QVERIFY(pending.all(QStringLiteral("cart_sale")).isEmpty());
    }

    void keptAtLogout()
    {
        TestStore store;
        QVERIFY(PendingWrites(*store).save(saleIn(QStringLiteral("shift:12"))));
        QVERIFY(SeenRecords(*store, QStringLiteral("shift:12")).add({88}));
        QVERIFY(store->setString(QStringLiteral("user"), QStringLiteral("{}")));
        QVERIFY(store->removeAllExcept(PendingWrites::keysKeptAtLogout(*store)));
        QVERIFY(!store->contains(QStringLiteral("user")));
        QVERIFY(PendingWrites(*store).load(QStringLiteral("cart_sale"), QStringLiteral("shift:12")));
        QVERIFY(SeenRecords(*store, QStringLiteral("shift:12")).contains(88));
    }
};

VELKO_TEST_MAIN(TestPendingWrites)
#include "tst_pendingwrites.moc"
