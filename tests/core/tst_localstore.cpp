/*
 * Runs LocalStore against in-memory and real SQLite files: typed values, reopening, file modes,
 * transactions, reported errors, a killed process and scrubbing. To provoke failures, tests open a
 * second connection to the same file through QSqlDatabase and add a trigger, drop the table or
 * hold a lock. The binary has two roles: main() runs the tests, unless VELKO_STORE_WRITER names a
 * file, in which case it writes to that file without end. The kill test starts its own executable
 * in that second role.
 */
#include "LocalStore.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Makes the store file refuse any new or changed row for `key` (another connection, same file).
void refuseChangesOf(const QString &path, const QString &key)
{
    {
        // db and q live in an inner block because removeDatabase must run after they are gone;
        // otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // The trigger is stored in the database file, so it also acts on the store's own
        // connection. RAISE(ABORT) undoes only the failing statement and leaves a surrounding
        // transaction open, so undoing the earlier writes is up to the store.
        q.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON kv WHEN new.key = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(key));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));
}

// Gives just the permission bits, with the file type masked off, or -1 if stat fails, which can't
// equal an expected mode.
int fileMode(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 0777;
}

// Child mode: writes numbered values and reports each completed write on stdout.
int runWriter(const QString &path)
{
    LocalStore store(path);
    // At 20000 characters a value doesn't fit in one page of SQLite's default 4096 bytes, so each
    // write touches several pages and a kill has more chance to land in the middle of one.
    const QString big(20000, u'x');
    for (int i = 0;; ++i) {
        store.setString(QStringLiteral("k%1").arg(i), big + QString::number(i));
        // Printed after setString has returned, so a number the parent reads stands for a call
        // that was already over.
        std::printf("%d\n", i);
        // Output to a pipe is buffered in blocks; without the flush the parent would get the
        // numbers late and in bulk.
        std::fflush(stdout);
    }
}

} // namespace

// The tests share no state: each makes its own store, in memory or in a temporary directory that
// is deleted with it.
class TestLocalStore : public QObject
{
    Q_OBJECT
private slots:
    void valuesKeepTheirType_data();
    void valuesKeepTheirType();
    void survivesRestart();
    void removeAndClear();
    void fileIsOwnerOnly();
    void transactionKeepsAllOrNothing_data();
    void transactionKeepsAllOrNothing();
    void failedReadsAndDeletesAreReported();
    void writeAheadJournalIsChecked();
    void killedWriterLeavesEveryCompletedWrite();
    void scrubLeavesNoOldBytes();
};

void TestLocalStore::valuesKeepTheirType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("http://10.0.0.5/velko/public/api/v1"));
    QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
    QTest::newRow("numeric text stays text") << QVariant(QStringLiteral("12"));
    QTest::newRow("integer") << QVariant::fromValue<qint64>(12);
    // This is 2^53 + 1, the first positive integer a double can't hold; passing through one would
    // turn it into 9007199254740992.
    QTest::newRow("large integer") << QVariant::fromValue<qint64>(9007199254740993LL);
    // The emoji takes a surrogate pair in UTF-16 and four bytes in UTF-8, so it would show damage
    // done by a narrower encoding.
    QTest::newRow("unicode") << QVariant(QStringLiteral("Kopi Susu \u2013 \U0001F600"));
}

void TestLocalStore::valuesKeepTheirType()
{
    QFETCH(QVariant, value);
    LocalStore store(QStringLiteral(":memory:"));
    QVERIFY(store.isOpen());
    if (value.typeId() == QMetaType::QString) {
        QVERIFY(store.setString(QStringLiteral("k"), value.toString()));
        QCOMPARE(store.getString(QStringLiteral("k")), std::optional<QString>(value.toString()));
        // The getter of the other type must find nothing: the text "12" isn't offered as an
        // integer, nor an integer as text.
        QVERIFY(!store.getInt(QStringLiteral("k")).has_value());
    } else {
        QVERIFY(store.setInt(QStringLiteral("k"), value.toLongLong()));
        QCOMPARE(store.getInt(QStringLiteral("k")), std::optional<qint64>(value.toLongLong()));
        QVERIFY(!store.getString(QStringLiteral("k")).has_value());
    }
    QVERIFY(store.contains(QStringLiteral("k")));
    QVERIFY(!store.getString(QStringLiteral("missing")).has_value());
}

void TestLocalStore::survivesRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    {
        // The block closes the first store before the file is opened again, so the values below
        // must come from disk.
        LocalStore store(path);
        store.setString(QStringLiteral("server_mode"), QStringLiteral("offline"));
        store.setInt(QStringLiteral("branch_id"), 7);
        store.setString(QStringLiteral("server_mode"), QStringLiteral("online")); // overwrite
    }
    LocalStore again(path);
    QCOMPARE(again.getString(QStringLiteral("server_mode")), std::optional<QString>(QStringLiteral("online")));
    QCOMPARE(again.getInt(QStringLiteral("branch_id")), std::optional<qint64>(7));
    // The keys come back sorted, not in the order they were written, and the overwritten one
    // appears once.
    QCOMPARE(again.keys(), (QStringList{QStringLiteral("branch_id"), QStringLiteral("server_mode")}));
}

void TestLocalStore::removeAndClear()
{
    LocalStore store(QStringLiteral(":memory:"));
    store.setString(QStringLiteral("a"), QStringLiteral("1"));
    store.setString(QStringLiteral("b"), QStringLiteral("2"));
    QVERIFY(store.remove(QStringLiteral("a")));
    QVERIFY(!store.contains(QStringLiteral("a")));
    // Removing a key that isn't there counts as success; false is kept for a delete that fails.
    QVERIFY(store.remove(QStringLiteral("never-there")));
    QVERIFY(store.clear());
    QVERIFY(store.keys().isEmpty());
}

void TestLocalStore::fileIsOwnerOnly()
{
    QTemporaryDir dir;
    // The "nested" directory doesn't exist yet, so the store has to create it.
    const QString path = dir.filePath(QStringLiteral("nested/s.db"));
    LocalStore store(path);
    store.setString(LocalStore::kTokenKey, QStringLiteral("secret-token"));
    QCOMPARE(fileMode(path), 0600);
    // The store must still be open here, since SQLite deletes the -wal file when the last
    // connection closes. Recent writes, the token included, sit in that file, so it needs the same
    // mode as the main one.
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    QCOMPARE(fileMode(path + QStringLiteral("-wal")), 0600);
}

// Each row starts from a = "old", b = 1 and tries to reach a = "new", b removed, c = 3. kept tells
// both what the commit must return and which of the two states must be found afterwards.
void TestLocalStore::transactionKeepsAllOrNothing_data()
{
    QTest::addColumn<QString>("ending"); // commit, lambda, forgotten, refused, failedWrite, nested
    QTest::addColumn<bool>("kept");
    QTest::newRow("committed") << "commit" << true;
    QTest::newRow("lambda returning true") << "lambda" << true;
    QTest::newRow("never committed") << "forgotten" << false;
    QTest::newRow("lambda returning false") << "refused" << false;
    QTest::newRow("a write inside failed") << "failedWrite" << false;
    QTest::newRow("nested, inner rolled back") << "nested" << false;
}

void TestLocalStore::transactionKeepsAllOrNothing()
{
    QFETCH(QString, ending);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    LocalStore store(path);
    store.setString(QStringLiteral("a"), QStringLiteral("old"));
    store.setInt(QStringLiteral("b"), 1);
    // Set up after the starting values and only for c, the last write. By the time it is refused,
    // a and b have already been changed, so the test shows that earlier writes are undone too.
    if (ending == QLatin1String("failedWrite"))
        refuseChangesOf(path, QStringLiteral("c"));

    auto writes = [&] {
        return store.setString(QStringLiteral("a"), QStringLiteral("new")) && store.remove(QStringLiteral("b"))
               && store.setInt(QStringLiteral("c"), 3);
    };
    bool committed = false;
    if (ending == QLatin1String("lambda")) {
        committed = store.transaction(writes);
    } else if (ending == QLatin1String("refused")) {
        // All three writes succeed here; the false returned by the lambda is the sole reason to
        // roll back.
        committed = store.transaction([&] { writes(); return false; });
    } else if (ending == QLatin1String("nested")) {
        LocalStore::Transaction outer(store);
        store.setString(QStringLiteral("a"), QStringLiteral("new"));
        // The inner transaction does its writes and then refuses. The outer commit must then fail
        // as well, and even the outer's own write to a must be gone.
        store.transaction([&] { return writes() && false; });
        committed = outer.commit();
    } else {
        LocalStore::Transaction t(store);
        // The expected warning has to be announced before the write that causes it, and Qt Test
        // fails the test if it never comes.
        if (ending == QLatin1String("failedWrite"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("write failed")));
        writes();
        // A forgotten transaction reaches the end of the block without commit(), and its writes
        // must not be kept.
        if (ending != QLatin1String("forgotten"))
            committed = t.commit();
    }
    QCOMPARE(committed, kept);

    // What a fresh connection (a restart) finds.
    LocalStore again(path);
    if (kept) {
        QCOMPARE(again.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(again.getString(QStringLiteral("a")), std::optional<QString>(QStringLiteral("new")));
    } else {
        QCOMPARE(again.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(again.getString(QStringLiteral("a")), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(again.getInt(QStringLiteral("b")), std::optional<qint64>(1));
    }
    // The store goes on working after a rolled-back transaction.
    QVERIFY(store.setString(QStringLiteral("after"), QStringLiteral("x")));
    // Read through another connection, because the store itself would also see a value still
    // waiting in an unfinished transaction.
    QCOMPARE(LocalStore(path).getString(QStringLiteral("after")), std::optional<QString>(QStringLiteral("x")));
}

void TestLocalStore::failedReadsAndDeletesAreReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    LocalStore store(path);
    store.setString(QStringLiteral("kept"), QStringLiteral("1"));
    // A missing key isn't an error: failed and found() are both false, which lets a caller tell
    // "nothing there" from "could not read".
    QVERIFY(!store.read(QStringLiteral("missing")).failed);
    QVERIFY(!store.read(QStringLiteral("missing")).found());

    // Another program replaced the table with something unreadable as ours.
    QSignalSpy errors(&store, &LocalStore::errorOccurred);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vandal"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Dropped only after the store has opened, so its later statements are what fails, not the
        // opening.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE kv")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vandal"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("read failed")));
    const LocalStore::Read r = store.read(QStringLiteral("kept"));
    QVERIFY(r.failed);
    QVERIFY(!r.found());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("delete failed")));
    QVERIFY(!store.remove(QStringLiteral("kept")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("clearing failed")));
    QVERIFY(!store.removeAllExcept({QStringLiteral("kept")}));
    // One signal for each of the three failed calls; the first carries the key whose read failed.
    QCOMPARE(errors.count(), 3);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("kept"));
}

void TestLocalStore::writeAheadJournalIsChecked()
{
    QTemporaryDir dir;
    LocalStore file(dir.filePath(QStringLiteral("s.db")));
    QVERIFY(file.walEnabled());
    LocalStore memory(QStringLiteral(":memory:"));
    // SQLite can't use a write-ahead log for an in-memory database, so false is the normal answer
    // here, not an error.
    QVERIFY(!memory.walEnabled());

    // A store file another program holds open in exclusive locking mode cannot switch.
    const QString held = dir.filePath(QStringLiteral("held.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(held);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without its write-ahead journal")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("locked")));
        // Declared after db, so it is also destroyed first: the lock is held for the whole life of
        // this store.
        LocalStore refused(held);
        QVERIFY(!refused.walEnabled());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

void TestLocalStore::killedWriterLeavesEveryCompletedWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("burst.db"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is set only in the child's environment, where main() sees it and calls
    // runWriter.
    env.insert(QStringLiteral("VELKO_STORE_WRITER"), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());

    // Let it write a good number of values, then kill it mid-burst.
    int lastDone = -1;
    QByteArray pending;
    // Ends once write 200 has been reported, or when the child stays silent for ten seconds.
    while (lastDone < 200 && child.waitForReadyRead(10000)) {
        pending += child.readAllStandardOutput();
        // A chunk may end inside a number. From "199\n20" only 199 is taken, and "20" waits in
        // pending for the rest of its line.
        const int nl = pending.lastIndexOf('\n');
        if (nl < 0)
            continue;
        const QList<QByteArray> lines = pending.left(nl).split('\n');
        lastDone = lines.last().toInt();
        pending = pending.mid(nl + 1);
    }
    // On Unix this is SIGKILL: the child gets no chance to close its store, so the journal stays
    // as it was at that moment.
    child.kill();
    child.waitForFinished();
    QVERIFY(lastDone >= 200);

    LocalStore store(path);
    QVERIFY(store.isOpen());
    // Only reported writes are checked. The child may have finished more before it died, and
    // nothing is claimed about those.
    for (int i = 0; i <= lastDone; ++i) {
        const auto v = store.getString(QStringLiteral("k%1").arg(i));
        QVERIFY2(v.has_value(), qPrintable(QStringLiteral("write %1 lost").arg(i)));
        QVERIFY(v->endsWith(QString::number(i)));
    }
}

// A value overwritten in place still lies in the file's freed cells or the journal's old frames
// until a scrub rewrites them.
void TestLocalStore::scrubLeavesNoOldBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    const QByteArray secret("PIN-7319-SECRET");
    // Reads the raw bytes behind the store's back. A file that can't be opened, such as a -wal
    // that doesn't exist, adds nothing.
    const auto bytesOnDisk = [&path] {
        QByteArray all;
        for (const QString &f : {path, path + QStringLiteral("-wal")}) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    };
    LocalStore store(path);
    QVERIFY(store.isOpen());
    // Big enough to need overflow pages, with neighbours, as a kept write's body is.
    const QString filler(3000, QLatin1Char('x'));
    QVERIFY(store.setString(QStringLiteral("before"), filler));
    QVERIFY(store.setString(QStringLiteral("pending"), QString::fromLatin1(secret) + filler));
    QVERIFY(store.setString(QStringLiteral("after"), filler));
    QVERIFY(store.setString(QStringLiteral("pending"), QStringLiteral("{\"pin_asked\":true}") + filler));
    // Without this check the test would also pass if the old value had never stayed on disk and
    // the scrub had done nothing.
    QVERIFY2(bytesOnDisk().contains(secret), "the fixture no longer leaves the old value behind");

    QVERIFY(store.scrubFreedSpace());
    QVERIFY(!bytesOnDisk().contains(secret));
    // The rest makes sure the scrub removed only leftovers: current values are intact and the
    // store still accepts writes.
    QVERIFY(store.getString(QStringLiteral("pending")).value_or(QString()).startsWith(QStringLiteral("{\"pin_asked\":true}")));
    QCOMPARE(store.getString(QStringLiteral("before")), std::optional<QString>(filler));
    QVERIFY(store.setString(QStringLiteral("later"), QStringLiteral("v")));
    QCOMPARE(store.getString(QStringLiteral("later")), std::optional<QString>(QStringLiteral("v")));
}

int main(int argc, char *argv[])
{
    // Looked up before any application object is made, since the two roles need different ones.
    // With this variable set in the shell, no test would run.
    const QString writerPath = qEnvironmentVariable("VELKO_STORE_WRITER");
    if (!writerPath.isEmpty()) {
        QCoreApplication app(argc, argv);
        // Doesn't return in practice, because the writer's loop has no exit; the parent ends it by
        // killing the process.
        return runWriter(writerPath);
    }
    QApplication app(argc, argv);
    TestLocalStore tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_localstore.moc"
