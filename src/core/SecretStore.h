#pragma once
// Where the bearer token rests when a system keychain answers: an asynchronous backend. Each
// operation returns a job that reports once through `finished` (or never, for a keychain that
// hangs). The caller owns the job and deletes it after it reported. Nothing here waits.
#include <QObject>
#include <QString>

struct SecretResult {
    enum Kind { Done, Missing, Refused, TimedOut };
    Kind kind = TimedOut;
    QString value;   // what a read found
    QString error;   // the keychain's own words, for the log

    bool done() const { return kind == Done; }
};

class SecretJob : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    SecretResult result;
    bool isFinished() const { return m_finished; }
    // Sets the result; `finished` follows from the event loop (never inside the caller, even when
    // a keychain answers at once).
    void finish(SecretResult r);

signals:
    void finished();

private:
    bool m_finished = false;
};

class SecretBackend
{
public:
    virtual ~SecretBackend() = default;
    virtual SecretJob *read(const QString &key) = 0;
    virtual SecretJob *write(const QString &key, const QString &value) = 0;
    virtual SecretJob *remove(const QString &key) = 0;
};

// The system keychain through QtKeychain's own asynchronous jobs.
class KeychainBackend : public SecretBackend
{
public:
    explicit KeychainBackend(QString service = QStringLiteral("VelkoNuv"));
    SecretJob *read(const QString &key) override;
    SecretJob *write(const QString &key, const QString &value) override;
    SecretJob *remove(const QString &key) override;

private:
    QString m_service;
};
