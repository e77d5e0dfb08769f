#include "TokenVault.h"
#include "Clock.h"
#include "LocalStore.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <chrono>
#include "Logging.h"

namespace {
TokenVault *g_vault = nullptr;
std::unique_ptr<TokenVault> g_ownedVault;

const char *kindName(SecretResult::Kind k)
{
    switch (k) {
    case SecretResult::Done: return "done";
    case SecretResult::Missing: return "missing";
    case SecretResult::Refused: return "refused";
    case SecretResult::TimedOut: return "no answer in time";
    }
    return "?";
}
} // namespace

TokenVault::TokenVault(std::unique_ptr<SecretBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
}

TokenVault::~TokenVault()
{
    if (g_vault == this)
        g_vault = nullptr;
}

TokenVault &TokenVault::instance()
{
    if (!g_vault) {
        const bool off = qEnvironmentVariable("VELKO_KEYCHAIN") == QLatin1String("off");
        g_ownedVault = std::make_unique<TokenVault>(off ? nullptr : std::make_unique<KeychainBackend>());
        g_vault = g_ownedVault.get();
    }
    return *g_vault;
}

void TokenVault::setInstance(TokenVault *vault)
{
    g_vault = vault;
}

SecretJob *TokenVault::start(Op op, const QString &value)
{
    switch (op) {
    case Op::Read: return m_backend->read(LocalStore::kTokenKey);
    case Op::Write: return m_backend->write(LocalStore::kTokenKey, value);
    case Op::Remove: return m_backend->remove(LocalStore::kTokenKey);
    }
    return nullptr;
}

QCoro::Task<SecretResult> TokenVault::run(Op op, QString value)
{
    QPointer<TokenVault> self(this);
    // One keychain operation at a time, in the order they were asked for.
    while (m_busy) {
        co_await qCoro(this, &TokenVault::settled);
        if (!self)
            co_return SecretResult{};
    }
    m_busy = true;
    const quint64 generation = m_generation;
    auto answeredLate = std::make_shared<bool>(false);
    SecretJob *job = start(op, value);
    ++m_pending;
    connect(job, &SecretJob::finished, this, [this, job, op, generation, answeredLate] {
        --m_pending;
        if (!*answeredLate)
            return; // the awaiting coroutine resumes (queued) and deletes the job
        job->deleteLater();
        if (op != Op::Read)
            onLateAnswer(generation);
    });
    QPointer<SecretJob> guard(job);
    const auto answer = co_await qCoro(job, &SecretJob::finished, std::chrono::milliseconds(timing().keychain));
    if (!self)
        co_return SecretResult{};
    SecretResult r;
    // QCoro resumes a signal await through a queued call on the sender: the job may go only now.
    if (answer && guard) {
        r = guard->result;
        guard->deleteLater();
    } else {
        *answeredLate = true;
    }
    m_busy = false;
    emit settled();
    co_return r;
}

void TokenVault::onLateAnswer(quint64 generation)
{
    // A write or removal that passed its deadline has landed after all. When something newer
    // was asked for since, the keychain may now hold an older state: put the newest one back.
    if (generation >= m_generation)
        return;
    qCWarning(lcStore) << "[vault] a late keychain answer was overtaken; restoring the newest state";
    if (m_wantStored && m_current)
        run(Op::Write, *m_current);
    else if (!m_wantStored)
        run(Op::Remove);
}

QCoro::Task<std::optional<QString>> TokenVault::load()
{
    QPointer<TokenVault> self(this);
    const auto fileToken = LocalStore::instance().getString(LocalStore::kTokenKey);
    if (fileToken) {
        m_current = fileToken;
        if (m_backend)
            moveFileTokenToKeychain(*fileToken, m_generation);
        co_return fileToken;
    }
    if (!m_backend)
        co_return std::nullopt;
    const quint64 generation = m_generation;
    const SecretResult r = co_await run(Op::Read);
    if (!self)
        co_return std::nullopt;
    if (generation != m_generation)
        co_return m_current; // a login or logout came first: its state stands
    if (r.done()) {
        m_current = r.value;
        co_return r.value;
    }
    if (r.kind != SecretResult::Missing)
        qCWarning(lcStore).noquote() << "[vault] keychain read:" << kindName(r.kind) << r.error;
    co_return std::nullopt;
}

QCoro::Task<void> TokenVault::moveFileTokenToKeychain(QString token, quint64 generation)
{
    QPointer<TokenVault> self(this);
    m_wantStored = true;
    const SecretResult r = co_await run(Op::Write, token);
    if (!self || !r.done() || generation != m_generation)
        co_return;
    // Only the copy that was moved goes; a newer login's token stays.
    LocalStore &store = LocalStore::instance();
    if (store.getString(LocalStore::kTokenKey) == token)
        store.remove(LocalStore::kTokenKey);
}

QCoro::Task<bool> TokenVault::save(QString token)
{
    QPointer<TokenVault> self(this);
    m_current = token;
    m_wantStored = true;
    const quint64 generation = ++m_generation;
    if (!m_backend)
        co_return false;
    const SecretResult r = co_await run(Op::Write, token);
    if (!self)
        co_return false;
    if (!r.done())
        qCWarning(lcStore).noquote() << "[vault] keychain write:" << kindName(r.kind) << r.error;
    co_return r.done() && generation == m_generation;
}

QCoro::Task<bool> TokenVault::forget()
{
    QPointer<TokenVault> self(this);
    m_current.reset();
    m_wantStored = false;
    ++m_generation;
    if (!m_backend)
        co_return true;
    const SecretResult r = co_await run(Op::Remove);
    if (!self)
        co_return false;
    const bool gone = r.done() || r.kind == SecretResult::Missing;
    if (!gone)
        qCWarning(lcStore).noquote() << "[vault] keychain removal:" << kindName(r.kind) << r.error;
    co_return gone;
}
