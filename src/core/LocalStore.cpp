#include "LocalStore.h"
#include "SecretStore.h"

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

namespace {
LocalStore *g_instance = nullptr;
bool g_defaultForbidden = false;
std::unique_ptr<LocalStore> g_owned;

// The file may hold the token: create it readable by its owner only, before SQLite opens it
// (SQLite gives its WAL and shared-memory files the same mode).
void createOwnerOnly(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
    ::chmod(native.constData(), S_IRUSR | S_IWUSR);
}
} // namespace

LocalStore::LocalStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path),
      m_connection(QStringLiteral("localstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (path != QLatin1String(":memory:")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        createOwnerOnly(path);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        qWarning() << "[store] cannot open settings store:" << db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    q.exec(QStringLiteral("PRAGMA busy_timeout=2000"));
    m_open = q.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"));
    if (!m_open)
        qWarning() << "[store] cannot create settings table:" << q.lastError().text();
}

LocalStore::~LocalStore()
{
    if (g_instance == this)
        g_instance = nullptr;
    {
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
    if (!g_instance && g_defaultForbidden)
        qFatal("LocalStore::instance() reached for the user's own store: install a test store");
    if (!g_instance) {
        g_owned = std::make_unique<LocalStore>(defaultPath());
        g_owned->setSecretStore(std::make_shared<KeychainSecretStore>());
        g_instance = g_owned.get();
    }
    return *g_instance;
}

void LocalStore::forbidDefaultStore()
{
    g_defaultForbidden = true;
}

void LocalStore::setInstance(LocalStore *store)
{
    g_instance = store;
}

bool LocalStore::isOpen() const
{
    return m_open;
}

void LocalStore::setSecretStore(std::shared_ptr<SecretStore> secrets)
{
    m_secrets = std::move(secrets);
}

QVariant LocalStore::readRow(const QString &key) const
{
    if (!m_open)
        return {};
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
    q.addBindValue(key);
    if (q.exec() && q.next())
        return q.value(0);
    return {};
}

bool LocalStore::writeRow(const QString &key, const QVariant &value)
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral(
        "INSERT INTO kv (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    q.addBindValue(key);
    q.addBindValue(value);
    if (!q.exec()) {
        qWarning() << "[store] write failed for key" << key << q.lastError().text();
        return false;
    }
    return true;
}

bool LocalStore::deleteRow(const QString &key)
{
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?"));
    q.addBindValue(key);
    return q.exec();
}

QVariant LocalStore::value(const QString &key) const
{
    if (key == kTokenKey && m_secrets && m_secrets->available()) {
        if (auto secret = m_secrets->read(key))
            return *secret;
    }
    return readRow(key);
}

std::optional<QString> LocalStore::getString(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid() || v.isNull() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> LocalStore::getInt(const QString &key) const
{
    const QVariant v = value(key);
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
    }
    if (m_secrets && m_secrets->available() && !out.contains(kTokenKey) && m_secrets->read(kTokenKey))
        out << kTokenKey;
    return out;
}

bool LocalStore::setString(const QString &key, const QString &value)
{
    if (key == kTokenKey && m_secrets && m_secrets->available() && m_secrets->write(key, value)) {
        deleteRow(key); // never keep a second copy in the file
        return true;
    }
    return writeRow(key, value);
}

bool LocalStore::setInt(const QString &key, qint64 value)
{
    return writeRow(key, QVariant::fromValue<qint64>(value));
}

bool LocalStore::remove(const QString &key)
{
    if (key == kTokenKey && m_secrets && m_secrets->available())
        m_secrets->remove(key);
    return deleteRow(key);
}

bool LocalStore::clear()
{
    if (m_secrets && m_secrets->available())
        m_secrets->remove(kTokenKey);
    if (!m_open)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return q.exec(QStringLiteral("DELETE FROM kv"));
}
