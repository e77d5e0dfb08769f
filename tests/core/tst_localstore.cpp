#include "LocalStore.h"
#include "SecretStore.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

namespace {

// A keychain that answers, held in memory.
class MemorySecrets : public SecretStore
{
public:
    bool answers = true;
    QMap<QString, QString> values;
    bool available() override { return answers; }
    std::optional<QString> read(const QString &k) override
    {
        if (!values.contains(k))
            return std::nullopt;
        return values.value(k);
    }
    bool write(const QString &k, const QString &v) override { values[k] = v; return true; }
    bool remove(const QString &k) override { values.remove(k); return true; }
};

// What the store file itself holds for a key, read past LocalStore.
QVariant rawFileValue(const QString &path, const QString &key)
{
    QVariant out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        q.addBindValue(key);
        if (q.exec() && q.next())
            out = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return out;
}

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
    const QString big(20000, u'x');
    for (int i = 0;; ++i) {
        store.setString(QStringLiteral("k%1").arg(i), big + QString::number(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

} // namespace

class TestLocalStore : public QObject
{
    Q_OBJECT
private slots:
    void valuesKeepTheirType_data();
    void valuesKeepTheirType();
    void survivesRestart();
    void removeAndClear();
    void fileIsOwnerOnly();
    void tokenGoesToKeychainWhenOneAnswers();
    void tokenStaysInFileWithoutKeychain();
    void killedWriterLeavesEveryCompletedWrite();
};

void TestLocalStore::valuesKeepTheirType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("http://10.0.0.5/velko/public/api/v1"));
    QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
    QTest::newRow("numeric text stays text") << QVariant(QStringLiteral("12"));
    QTest::newRow("integer") << QVariant::fromValue<qint64>(12);
    QTest::newRow("large integer") << QVariant::fromValue<qint64>(9007199254740993LL);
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
        LocalStore store(path);
        store.setString(QStringLiteral("server_mode"), QStringLiteral("offline"));
        store.setInt(QStringLiteral("branch_id"), 7);
        store.setString(QStringLiteral("server_mode"), QStringLiteral("online")); // overwrite
    }
    LocalStore again(path);
    QCOMPARE(again.getString(QStringLiteral("server_mode")), std::optional<QString>(QStringLiteral("online")));
    QCOMPARE(again.getInt(QStringLiteral("branch_id")), std::optional<qint64>(7));
    QCOMPARE(again.keys(), (QStringList{QStringLiteral("branch_id"), QStringLiteral("server_mode")}));
}

void TestLocalStore::removeAndClear()
{
    LocalStore store(QStringLiteral(":memory:"));
    store.setString(QStringLiteral("a"), QStringLiteral("1"));
    store.setString(QStringLiteral("b"), QStringLiteral("2"));
    QVERIFY(store.remove(QStringLiteral("a")));
    QVERIFY(!store.contains(QStringLiteral("a")));
    QVERIFY(store.remove(QStringLiteral("never-there")));
    QVERIFY(store.clear());
    QVERIFY(store.keys().isEmpty());
}

void TestLocalStore::fileIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested/s.db"));
    LocalStore store(path);
    store.setString(LocalStore::kTokenKey, QStringLiteral("secret-token"));
    QCOMPARE(fileMode(path), 0600);
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    QCOMPARE(fileMode(path + QStringLiteral("-wal")), 0600);
}

void TestLocalStore::tokenGoesToKeychainWhenOneAnswers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    auto secrets = std::make_shared<MemorySecrets>();
    LocalStore store(path);
    store.setSecretStore(secrets);
    store.setString(LocalStore::kTokenKey, QStringLiteral("tok-123"));
    QCOMPARE(store.getString(LocalStore::kTokenKey), std::optional<QString>(QStringLiteral("tok-123")));
    QCOMPARE(secrets->values.value(LocalStore::kTokenKey), QStringLiteral("tok-123"));
    QVERIFY(!rawFileValue(path, LocalStore::kTokenKey).isValid());
    QVERIFY(store.keys().contains(LocalStore::kTokenKey));

    store.clear();
    QVERIFY(secrets->values.isEmpty());
    QVERIFY(!store.getString(LocalStore::kTokenKey).has_value());
}

void TestLocalStore::tokenStaysInFileWithoutKeychain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.db"));
    auto secrets = std::make_shared<MemorySecrets>();
    secrets->answers = false;
    LocalStore store(path);
    store.setSecretStore(secrets);
    store.setString(LocalStore::kTokenKey, QStringLiteral("tok-456"));
    QCOMPARE(store.getString(LocalStore::kTokenKey), std::optional<QString>(QStringLiteral("tok-456")));
    QCOMPARE(rawFileValue(path, LocalStore::kTokenKey).toString(), QStringLiteral("tok-456"));
    QCOMPARE(fileMode(path), 0600);
    store.remove(LocalStore::kTokenKey);
    QVERIFY(!rawFileValue(path, LocalStore::kTokenKey).isValid());
}

void TestLocalStore::killedWriterLeavesEveryCompletedWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("burst.db"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELKO_STORE_WRITER"), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());

    // Let it write a good number of values, then kill it mid-burst.
    int lastDone = -1;
    QByteArray pending;
    while (lastDone < 200 && child.waitForReadyRead(10000)) {
        pending += child.readAllStandardOutput();
        const int nl = pending.lastIndexOf('\n');
        if (nl < 0)
            continue;
        const QList<QByteArray> lines = pending.left(nl).split('\n');
        lastDone = lines.last().toInt();
        pending = pending.mid(nl + 1);
    }
    child.kill();
    child.waitForFinished();
    QVERIFY(lastDone >= 200);

    LocalStore store(path);
    QVERIFY(store.isOpen());
    for (int i = 0; i <= lastDone; ++i) {
        const auto v = store.getString(QStringLiteral("k%1").arg(i));
        QVERIFY2(v.has_value(), qPrintable(QStringLiteral("write %1 lost").arg(i)));
        QVERIFY(v->endsWith(QString::number(i)));
    }
}

int main(int argc, char *argv[])
{
    const QString writerPath = qEnvironmentVariable("VELKO_STORE_WRITER");
    if (!writerPath.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runWriter(writerPath);
    }
    QApplication app(argc, argv);
    TestLocalStore tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_localstore.moc"
