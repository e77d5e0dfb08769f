#pragma once
// The persistent key/value settings store: text and integer values in one SQLite table (WAL),
// each write atomic and touching only its own row.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class SecretStore;

class LocalStore : public QObject
{
    Q_OBJECT
public:
    // The key whose value rests in the keychain when one answers.
    static inline const QString kTokenKey = QStringLiteral("auth_token");

    // Opens (creating owner-only) the store at `path`; ":memory:" keeps it in memory.
    explicit LocalStore(const QString &path, QObject *parent = nullptr);
    ~LocalStore() override;

    // The process-wide store: the user's data folder unless a test installed its own.
    static LocalStore &instance();
    static void setInstance(LocalStore *store);
    // From now on instance() aborts instead of opening the user's store (tests never touch it).
    static void forbidDefaultStore();
    static QString defaultPath();

    bool isOpen() const;
    QString path() const { return m_path; }

    // The keychain used for the token; none keeps the token in the store file.
    void setSecretStore(std::shared_ptr<SecretStore> secrets);

    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    QVariant value(const QString &key) const;  // invalid when missing
    bool contains(const QString &key) const;
    QStringList keys() const;

    bool setString(const QString &key, const QString &value);
    bool setInt(const QString &key, qint64 value);
    bool remove(const QString &key);
    bool clear();

private:
    QVariant readRow(const QString &key) const;
    bool writeRow(const QString &key, const QVariant &value);
    bool deleteRow(const QString &key);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    std::shared_ptr<SecretStore> m_secrets;
};
