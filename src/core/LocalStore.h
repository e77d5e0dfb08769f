#pragma once
// The persistent key/value settings store: text and integer values in one SQLite table (WAL),
// each write atomic and touching only its own row.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class LocalStore : public QObject
{
    Q_OBJECT
public:
    // The token's key: TokenVault decides whether its value rests here or in the keychain.
    static inline const QString kTokenKey = QStringLiteral("auth_token");

    // Opens (creating owner-only) the store at `path`; ":memory:" keeps it in memory.
    explicit LocalStore(const QString &path, QObject *parent = nullptr);
    ~LocalStore() override;

    // The process-wide store: the user's data folder unless a test installed its own.
    static LocalStore &instance();
    static void setInstance(LocalStore *store);
    // From now on instance() aborts instead of opening the user's store (tests never touch it).
    static void forbidDefaultStore();
    // Closes the store instance() opened for itself (the user's own), checkpointing its journal;
    // a later instance() opens it again. A store a test installed is left alone.
    static void closeDefault();
    static QString defaultPath();

    bool isOpen() const;
    QString path() const { return m_path; }
    // Whether the write-ahead journal is on (a file store); false for ":memory:" or when SQLite
    // refused to switch.
    bool walEnabled() const { return m_wal; }

    // A read that tells "missing" apart from "could not read".
    struct Read {
        QVariant value;      // invalid when missing or failed
        bool failed = false;
        bool found() const { return value.isValid(); }
    };
    Read read(const QString &key) const;

    // Missing and unreadable both give none here; a failed read is logged and reported through
    // errorOccurred. Callers that must tell them apart use read().
    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    QVariant value(const QString &key) const;  // invalid when missing
    bool contains(const QString &key) const;
    QStringList keys() const;
    // Keys of the file starting with `prefix` whose value is not empty (one query; no keychain).
    QStringList keysWithPrefix(const QString &prefix) const;

    bool setString(const QString &key, const QString &value);
    bool setInt(const QString &key, qint64 value);
    bool remove(const QString &key);   // true when the key is gone (also when it was never there)
    bool clear();
    // Removes every key but `kept` in one statement: all of it happens or none.
    bool removeAllExcept(const QStringList &kept);

    // Rewrites the file and empties its journal, so no byte of a removed or overwritten value is
    // left in freed pages or old journal frames (used once a secret kept by an older version is
    // taken out). Not inside a transaction. False when SQLite refused it.
    bool scrubFreedSpace();

    // Several writes that stand or fall together. Writes made while a transaction is open join
    // it; a nested transaction joins the outer one. Without commit() everything is rolled back.
    class Transaction
    {
    public:
        explicit Transaction(LocalStore &store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // False when a write inside failed or SQLite refused the commit (then nothing was kept).
        bool commit();

    private:
        LocalStore &m_store;
        bool m_done = false;
    };
    // Runs `writes` in one transaction; commits when it returns true, else rolls back.
    bool transaction(const std::function<bool()> &writes);

signals:
    // A read, write or delete that SQLite refused (never "missing"); the key, not the value.
    void errorOccurred(const QString &key, const QString &message) const;

private:
    // Runs one changing statement; a failure is reported and dooms an open transaction.
    bool change(const QString &sql, const QVariantList &binds, const QString &key, const QString &what);
    bool beginTransaction();
    bool endTransaction(bool commit);
    void reportError(const QString &key, const QString &message) const;

    Read readRow(const QString &key) const;
    bool writeRow(const QString &key, const QVariant &value);
    bool deleteRow(const QString &key);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_wal = false;
    int m_txDepth = 0;
    bool m_txFailed = false;
};
