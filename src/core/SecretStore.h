#pragma once
// Where the bearer token rests: the system keychain when one answers, else nowhere (the caller
// then keeps it in its own owner-only file).
#include <QString>
#include <optional>

class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual bool available() = 0;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool write(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
};

// The system keychain through QtKeychain. The first use probes it once; with no keychain
// (headless machines) or with VELKO_KEYCHAIN=off it reports unavailable.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("VelkoNuv"));
    bool available() override;
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;

private:
    QString m_service;
    int m_state = -1; // -1 not probed, 0 none, 1 answers
};
