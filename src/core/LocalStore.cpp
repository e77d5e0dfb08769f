/*
 * Keeps key/value rows in one SQLite table through a named Qt connection that each method looks up
 * again. Every changing statement goes through one helper, which reports a refusal and marks an
 * open transaction as failed. Transactions nest by a depth counter: just the outermost level sends
 * BEGIN and COMMIT or ROLLBACK, so a failure at an inner level undoes the whole. A process-wide
 * pointer selects the store in use, opened lazily at the default path unless one was installed or
 * the default was forbidden first.
 */
#include "LocalStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Logging.h"

namespace {
// The store handed out by instance(), not owned through this pointer: it may be an installed store
// or the one g_owned holds.
LocalStore *g_instance = nullptr;
bool g_defaultForbidden = false;
std::unique_ptr<LocalStore> g_owned;

// The file may hold the token: create it readable by its owner only, before SQLite opens it
// (SQLite gives its WAL and shared-memory files the same mode).
void createOwnerOnly(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_TRUNC an existing store keeps its contents. The mode given here applies to a newly
    // created file alone, so the chmod below also narrows a file that was already there.
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
    ::chmod(native.constData(), S_IRUSR | S_IWUSR);
}
} // namespace

// The random suffix gives each object its own connection name, so several stores can be open at
// once without replacing each other's connection.
LocalStore::LocalStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path),
      m_connection(QStringLiteral("localstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // ":memory:" is SQLite's special name, not a path; without this test a real file of that name
    // would be created.
    if (path != QLatin1String(":memory:")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        createOwnerOnly(path);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another connection holding the file is waited for this long, from the very first statement.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        qCWarning(lcStore) << "[store] cannot open settings store:" << db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    // SQLite answers the journal mode it settled on: anything but "wal" means it refused.
    if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next())
        m_wal = q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    q.finish();
    if (!m_wal && path != QLatin1String(":memory:"))
        qCWarning(lcStore) << "[store] the settings store runs without its write-ahead journal";
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The store counts as open once the table is there, not when the connection opens. The value
    // column has no declared type, so SQLite keeps text as text and integers as integers, which
    // the typed getters rely on.
    m_open = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"));
    if (!m_open)
        qCWarning(lcStore) << "[store] cannot create settings table:" << q.lastError().text();
}

LocalStore::~LocalStore()
{
    // Keeps instance() from returning a dangling reference when an installed store is destroyed
    // before it is replaced.
    if (g_instance == this)
        g_instance = nullptr;
    {
        // The inner scope ends this handle before removeDatabase(), which requires that no handle
        // to the connection is still in use. Passing false avoids opening the connection just to
        // close it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString LocalStore::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.velko-nuv");
    return dir + QStringLiteral("/settings.db");
}

LocalStore &LocalStore::instance()
{
    // The ban matters just when no store is set; an installed one is returned as usual.
    if (!g_instance && g_defaultForbidden)
        qFatal("LocalStore::instance() reached for the user's own store: install a test store");
    if (!g_instance) {
        g_owned = std::make_unique<LocalStore>(defaultPath());
        g_instance = g_owned.get();
    }
    return *g_instance;
}

void LocalStore::closeDefault()
{
    // The pointer is cleared before its object goes, and only if it refers to the owned store, so
    // an installed one stays current.
    if (g_owned && g_instance == g_owned.get())
        g_instance = nullptr;
    g_owned.reset();
}

void LocalStore::forbidDefaultStore()
{
    g_defaultForbidden = true;
}

void LocalStore::setInstance(LocalStore *store)
{
    // Takes no ownership: the caller keeps the store alive while it is installed. Null makes the
    // next instance() call open the default store, or abort if that is forbidden.
    g_instance = store;
}

bool LocalStore::isOpen() const
{
    return m_open;
}

void LocalStore::reportError(const QString &key, const QString &message) const
{
    qCWarning(lcStore).noquote() << "[store]" << key << message;
    emit errorOccurred(key, message);
}

bool LocalStore::scrubFreedSpace()
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // VACUUM copies the live rows into a new file over the old one; TRUNCATE then empties the
    // journal, which still held the old pages as they were written.
    if (!q.exec(QStringLiteral("VACUUM"))) {
        reportError(QString(), QStringLiteral("scrub failed: ") + q.lastError().text());
        return false;
    }
    if (m_wal && !q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) {
        reportError(QString(), QStringLiteral("journal truncate failed: ") + q.lastError().text());
        return false;
    }
    q.finish();
    return true;
}

// Three outcomes: a row sets value, a missing key leaves it invalid with failed false, and a
// closed store or refused query sets failed and is reported.
LocalStore::Read LocalStore::readRow(const QString &key) const
{
    Read out;
    if (!m_open) {
        out.failed = true;
        reportError(key, QStringLiteral("the settings store is not open"));
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec()) {
        out.failed = true;
        reportError(key, QStringLiteral("read failed: ") + q.lastError().text());
        return out;
    }
    if (q.next())
        out.value = q.value(0);
    return out;
}

// Binds are matched to the question marks by position. A closed store returns false without a
// report, yet still marks an open transaction as failed.
bool LocalStore::change(const QString &sql, const QVariantList &binds, const QString &key, const QString &what)
{
    bool ok = false;
    if (m_open) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        ok = q.exec();
        if (!ok)
            reportError(key, what + QStringLiteral(" failed: ") + q.lastError().text());
    }
    // A failed change inside a transaction dooms the whole transaction.
    if (!ok && m_txDepth > 0)
        m_txFailed = true;
    return ok;
}

bool LocalStore::writeRow(const QString &key, const QVariant &value)
{
    // The upsert keeps one row per key: a second write to the same key replaces its value instead
    // of failing on the primary key.
    return change(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                  {key, value}, key, QStringLiteral("write"));
}

bool LocalStore::deleteRow(const QString &key)
{
    return change(QStringLiteral("DELETE FROM kv WHERE key = ?"), {key}, key, QStringLiteral("delete"));
}

LocalStore::Read LocalStore::read(const QString &key) const
{
    return readRow(key);
}

QVariant LocalStore::value(const QString &key) const
{
    return read(key).value;
}

std::optional<QString> LocalStore::getString(const QString &key) const
{
    const QVariant v = value(key);
    // No conversion takes place: after setInt("n", 5), getString("n") gives none.
    if (!v.isValid() || v.isNull() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> LocalStore::getInt(const QString &key) const
{
    const QVariant v = value(key);
    // The mirror of getString(): the text "5" gives none here rather than the number 5.
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool LocalStore::contains(const QString &key) const
{
    return value(key).isValid();
}

QStringList LocalStore::keys() const
{
    QStringList out;
    if (!m_open)
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(QStringLiteral("SELECT key FROM kv ORDER BY key"))) {
        while (q.next())
            out << q.value(0).toString();
    } else {
        reportError(QStringLiteral("*"), QStringLiteral("listing failed: ") + q.lastError().text());
    }
    return out;
}

QStringList LocalStore::keysWithPrefix(const QString &prefix) const
{
    QStringList out;
    if (!m_open)
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Comparing with substr() rather than LIKE makes "_" and "%" in a prefix plain characters and
    // the match case-sensitive. Empty text is left out, while a stored 0 has length 1 and stays
    // in.
    q.prepare(QStringLiteral("SELECT key FROM kv WHERE substr(key, 1, ?) = ? AND length(value) > 0"));
    q.addBindValue(prefix.size());
    q.addBindValue(prefix);
    if (q.exec()) {
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

bool LocalStore::setString(const QString &key, const QString &value)
{
    return writeRow(key, value);
}

bool LocalStore::setInt(const QString &key, qint64 value)
{
    return writeRow(key, QVariant::fromValue<qint64>(value));
}

bool LocalStore::remove(const QString &key)
{
    return deleteRow(key);
}

bool LocalStore::clear()
{
    return change(QStringLiteral("DELETE FROM kv"), {}, QStringLiteral("*"), QStringLiteral("clearing"));
}

bool LocalStore::removeAllExcept(const QStringList &kept)
{
    QStringList marks;
    QVariantList binds;
    for (const QString &k : kept) {
        marks << QStringLiteral("?");
        binds << k;
    }
    // Keeping "a" and "b" yields "NOT IN (?,?)" with two binds, so keys never become part of the
    // SQL text. An empty list means nothing is kept, the same as clear().
    const QString sql = kept.isEmpty() ? QStringLiteral("DELETE FROM kv")
                                       : QStringLiteral("DELETE FROM kv WHERE key NOT IN (%1)").arg(marks.join(u','));
    return change(sql, binds, QStringLiteral("*"), QStringLiteral("clearing"));
}

bool LocalStore::beginTransaction()
{
    // The depth rises even when BEGIN fails below, so each call needs its matching
    // endTransaction().
    if (m_txDepth++ > 0)
        return true;
    m_txFailed = false;
    if (!m_open) {
        m_txFailed = true;
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // IMMEDIATE takes the write lock now, so waiting for another connection happens here rather
    // than at the first write.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_txFailed = true;
        reportError(QStringLiteral("*"), QStringLiteral("cannot begin a transaction: ") + q.lastError().text());
        return false;
    }
    return true;
}

bool LocalStore::endTransaction(bool commit)
{
    if (m_txDepth == 0)
        return false;
    // Example: at depth 2 an inner endTransaction(false) sets the flag and lowers the depth to 1;
    // the outer endTransaction(true) then finds the flag set, rolls back and returns false.
    if (!commit)
        m_txFailed = true;
    if (--m_txDepth > 0)
        return !m_txFailed;
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!m_txFailed) {
        if (q.exec(QStringLiteral("COMMIT")))
            return true;
        reportError(QStringLiteral("*"), QStringLiteral("commit failed: ") + q.lastError().text());
    }
    // Reached after a failed COMMIT too, since SQLite can leave the transaction open then and the
    // next BEGIN would be refused.
    q.exec(QStringLiteral("ROLLBACK"));
    m_txFailed = false;
    return false;
}

LocalStore::Transaction::Transaction(LocalStore &store) : m_store(store)
{
    m_store.beginTransaction();
}

LocalStore::Transaction::~Transaction()
{
    if (!m_done)
        m_store.endTransaction(false);
}

bool LocalStore::Transaction::commit()
{
    // A second commit must not lower the depth again, or it would end an enclosing transaction
    // early.
    if (m_done)
        return false;
    m_done = true;
    return m_store.endTransaction(true);
}

bool LocalStore::transaction(const std::function<bool()> &writes)
{
    Transaction t(*this);
    // The guard also ends the transaction when `writes` throws and the stack unwinds.
    if (!writes())
        return false; // the destructor rolls back
    return t.commit();
}
