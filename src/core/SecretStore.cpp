/*
 * Wraps QtKeychain's read, write and delete jobs so that each outcome arrives as a SecretResult on
 * a SecretJob. The backend methods prepare the keychain job, run() connects it before starting it,
 * and finish() stores the outcome and queues the signal. The SecretJob has no parent, so it lives
 * until the caller deletes it.
 */
#include "SecretStore.h"

#include <qt6keychain/keychain.h>

void SecretJob::finish(SecretResult r)
{
    // The first result stands: a later call neither overwrites it nor signals again.
    if (m_finished)
        return;
    m_finished = true;
    result = std::move(r);
    QMetaObject::invokeMethod(this, &SecretJob::finished, Qt::QueuedConnection);
}

namespace {

// Starts `job` and turns its end into the SecretJob's result. QtKeychain deletes its own job
// after `finished` (autoDelete).
template <typename Job, typename Read>
SecretJob *run(Job *job, Read readValue)
{
    // Until the keychain answers, its result keeps the default kind, TimedOut.
    auto *out = new SecretJob;
    // With `out` as context the connection ends when the SecretJob is deleted, so a late answer
    // does not reach a dead object.
    QObject::connect(job, &QKeychain::Job::finished, out, [out, job, readValue] {
        SecretResult r;
        switch (job->error()) {
        case QKeychain::NoError:
            r.kind = SecretResult::Done;
            r.value = readValue(job);
            break;
        case QKeychain::EntryNotFound:
            r.kind = SecretResult::Missing;
            break;
        default:
            r.kind = SecretResult::Refused;
            r.error = job->errorString();
            break;
        }
        out->finish(std::move(r));
    });
    job->start();
    return out;
}

} // namespace

KeychainBackend::KeychainBackend(QString service) : m_service(std::move(service)) {}

SecretJob *KeychainBackend::read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    return run(job, [](QKeychain::ReadPasswordJob *j) { return j->textData(); });
}

SecretJob *KeychainBackend::write(const QString &key, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    return run(job, [](QKeychain::WritePasswordJob *) { return QString(); });
}

SecretJob *KeychainBackend::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return run(job, [](QKeychain::DeletePasswordJob *) { return QString(); });
}
