#pragma once
// The bearer token at rest ("auth_token"): in the system keychain when one answers, else in the
// owner-only store file. The keychain is asked only asynchronously and within a deadline; the
// token read at start-up or written at login is then held here for the process.
//
// Which copy wins: a token in the store file is always the newer one (the file copy is removed
// only after the keychain confirmed the same token), so start-up reads the keychain only when
// the file has none. Keychain operations run one after another; one that answers after a newer
// one has settled is followed by the newest state again, so the last write wins.
#include <QObject>
#include <QString>
#include <QCoroTask>
#include <memory>
#include <optional>

#include "SecretStore.h"

class LocalStore;

class TokenVault : public QObject
{
    Q_OBJECT
public:
    // `backend` null: no keychain, the store file is the token's only home.
    explicit TokenVault(std::unique_ptr<SecretBackend> backend, QObject *parent = nullptr);
    ~TokenVault() override;

    // The process-wide vault: the system keychain unless VELKO_KEYCHAIN=off, or what a test set.
    static TokenVault &instance();
    static void setInstance(TokenVault *vault);

    bool hasKeychain() const { return m_backend != nullptr; }

    // The token held for this process; none before load()/save() or after forget().
    std::optional<QString> current() const { return m_current; }

    // Start-up: the file's token, else the keychain's (none when it is missing, refuses or does
    // not answer in time). A token found in the file moves into the keychain in the background.
    QCoro::Task<std::optional<QString>> load();

    // Login: holds `token` and writes it to the keychain. True when the keychain confirmed it;
    // false means the caller keeps it in the store file.
    QCoro::Task<bool> save(QString token);

    // Logout: forgets the token and removes it from the keychain. True when the keychain
    // confirmed (or there is none).
    QCoro::Task<bool> forget();

    // How many keychain operations have not answered yet, and whether one is being awaited.
    int pending() const { return m_pending; }
    bool busy() const { return m_busy; }

signals:
    void settled();  // one keychain operation answered or passed its deadline

private:
    enum class Op { Read, Write, Remove };
    QCoro::Task<SecretResult> run(Op op, QString value = QString());
    SecretJob *start(Op op, const QString &value);
    void onLateAnswer(quint64 generation);
    QCoro::Task<void> moveFileTokenToKeychain(QString token, quint64 generation);

    std::unique_ptr<SecretBackend> m_backend;
    std::optional<QString> m_current;
    bool m_busy = false;
    int m_pending = 0;
    quint64 m_generation = 0;     // of the newest write or removal asked for
    bool m_wantStored = false;    // the newest state the keychain should hold
};
