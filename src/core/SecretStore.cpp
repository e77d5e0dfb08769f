#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr int kKeychainWaitMs = 3000;

// Runs a keychain job to its end, or gives up after a few seconds (a keychain that hangs
// must not freeze the till).
bool runJob(QKeychain::Job *job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeychainWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::available()
{
    if (m_state >= 0)
        return m_state == 1;
    m_state = 0;
    if (qEnvironmentVariable("VELKO_KEYCHAIN") == QLatin1String("off"))
        return false;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(QStringLiteral("probe"));
    const bool done = runJob(job);
    if (done && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound))
        m_state = 1;
    job->deleteLater();
    return m_state == 1;
}

std::optional<QString> KeychainSecretStore::read(const QString &key)
{
    if (!available())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(key);
    std::optional<QString> out;
    if (runJob(job) && job->error() == QKeychain::NoError)
        out = job->textData();
    job->deleteLater();
    return out;
}

bool KeychainSecretStore::write(const QString &key, const QString &value)
{
    if (!available())
        return false;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    const bool ok = runJob(job) && job->error() == QKeychain::NoError;
    job->deleteLater();
    return ok;
}

bool KeychainSecretStore::remove(const QString &key)
{
    if (!available())
        return false;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(false);
    job->setKey(key);
    const bool ok = runJob(job)
        && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
    job->deleteLater();
    return ok;
}
