// The till's own records outlive the program and a logout, filed per server (any form of its
// address) and list, and a closed shift's go with it.
#include "LocalStore.h"
#include "OwnRecords.h"
#include "PendingWrites.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QtTest>

namespace {
const QString kServerA = QStringLiteral("https://velko.example/api");
// Differs from kServerA in letter case, the spelled-out default https port and the trailing slash,
// so a lookup with it succeeds only if both forms lead to one key.
const QString kServerAasTyped = QStringLiteral("HTTPS://Velko.Example:443/api/");
const QString kServerB = QStringLiteral("http://192.168.1.20:8000/api");
} // namespace

class TestOwnRecords : public QObject
{
    Q_OBJECT
private slots:
    void outliveTheProgramPerServerAndList()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/settings.db");
        {
            // This store is destroyed at the end of the inner block, before a second one opens the
            // same path, so the reads below depend on what reached the file.
            LocalStore store(path);
            QVERIFY(OwnRecords::shiftSales(store, kServerA, 12).add({901, 902}));
            // The blank id is accepted without failing the call but not kept: ids() later gives
            // just KB-1 and 55.
            QVERIFY(OwnRecords::ofUser(store, kServerA, "kasbon", "7").add(QStringList{"KB-1", " ", "55"}));
        }
        LocalStore store(path);
        QCOMPARE(OwnRecords::shiftSales(store, kServerAasTyped, 12).wholeIds(), (QSet<qint64>{901, 902}));
        QVERIFY(OwnRecords::shiftSales(store, kServerA, 12).contains(902));
        // Another shift, another server, another user or kind: none of them.
        QVERIFY(OwnRecords::shiftSales(store, kServerA, 13).ids().isEmpty());
        QVERIFY(OwnRecords::shiftSales(store, kServerB, 12).ids().isEmpty());
        QCOMPARE(OwnRecords::ofUser(store, kServerA, "kasbon", "7").ids(), (QSet<QString>{"KB-1", "55"}));
        QVERIFY(OwnRecords::ofUser(store, kServerA, "kasbon", "8").ids().isEmpty());
        // This kind begins with "kasbon", so matching by prefix would wrongly return that list's
        // ids.
        QVERIFY(OwnRecords::ofUser(store, kServerA, "kasbon_payment", "7").ids().isEmpty());
        QVERIFY(OwnRecords::ofUser(store, kServerB, "kasbon", "7").ids().isEmpty());
        // "KB-1" is no sale id.
        QCOMPARE(OwnRecords::ofUser(store, kServerA, "kasbon", "7").wholeIds(), QSet<qint64>{55});
    }

    void keptAtLogoutDroppedWithTheirClosedShift()
    {
        TestStore store;
        QVERIFY(OwnRecords::shiftSales(*store, kServerA, 12).add(901));
        QVERIFY(OwnRecords::ofUser(*store, kServerA, "kasbon", "7").add(QStringList{"KB-1"}));
        QVERIFY(store->setString("session_token_hint", "x"));
        // Takes no store, so the TestStore must already be the program's current one for the next
        // two checks to mean anything.
        QVERIFY(clearUserSession());
        QVERIFY(OwnRecords::shiftSales(*store, kServerA, 12).contains(901));
        QVERIFY(OwnRecords::ofUser(*store, kServerA, "kasbon", "7").contains(QStringLiteral("KB-1")));
        // Returns true because no unsettled write of shift 12 is stored; one would hold the
        // shift's records back.
        QVERIFY(PendingWrites(*store).dropSeenOfShift(kServerAasTyped, 12));
        QVERIFY(OwnRecords::shiftSales(*store, kServerA, 12).ids().isEmpty());
        // A user's list is filed without a shift, so closing one leaves it.
        QVERIFY(OwnRecords::ofUser(*store, kServerA, "kasbon", "7").contains(QStringLiteral("KB-1")));
    }

    // Ids taken out leave the rest; a list taken out whole leaves no key behind.
    void removedIdsGoAndAnEmptyListWithThem()
    {
        TestStore store;
        OwnRecords own = OwnRecords::ofUser(*store, kServerA, "kasbon_payment", "7");
        QVERIFY(own.add(QStringList{"7/P1", "7/P2", "9/P1"}));
        // "8/P1" was never added, and removing it is no failure; of three ids, "9/P1" remains.
        QVERIFY(own.remove({"7/P1", "7/P2", "8/P1"}));
        QCOMPARE(own.ids(), QSet<QString>{"9/P1"});
        QVERIFY(own.remove({"9/P1"}));
        QVERIFY(own.ids().isEmpty());
        // An empty list left in the store would also pass the ids() check, hence the look at the
        // key itself.
        QVERIFY(!store->contains(own.storeKey()));
    }
};

VELKO_TEST_MAIN(TestOwnRecords)
#include "tst_ownrecords.moc"
