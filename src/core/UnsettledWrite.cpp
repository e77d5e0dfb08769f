#include "UnsettledWrite.h"

#include "ApiResult.h"
#include "LocalStore.h"
#include "Logging.h"

#include "Clock.h"

bool UnsettledWrite::begin(PendingWrite w)
{
    WriteAttempt fresh;
    w.road = m_road;
    w.key = fresh.keyFor(w.body);
    w.gate = fresh.gate();
    if (!PendingWrites(LocalStore::instance()).save(w)) {
        qCWarning(lcStore).noquote() << "A write could not be kept in the store, so it is not sent:" << m_road;
        return false;
    }
    m_kept = w;
    m_attempt = fresh;
    m_active = true;
    return true;
}

bool UnsettledWrite::keep(const QJsonObject &context)
{
    if (!m_active)
        return false;
    m_kept.context = context;
    return PendingWrites(LocalStore::instance()).save(m_kept);
}

QByteArray UnsettledWrite::resendKey()
{
    const QByteArray key = m_attempt.keyFor(m_kept.body);
    m_kept.gate = m_attempt.gate();
    if (m_active && !PendingWrites(LocalStore::instance()).save(m_kept))
        qCWarning(lcStore).noquote() << "A resent write's send time could not be kept:" << m_road;
    return key;
}

void UnsettledWrite::lookFoundNothing(const Clock::Moment &lookStart)
{
    m_attempt.lookFoundNothing(lookStart);
    m_kept.gate = m_attempt.gate();
    if (m_active && !PendingWrites(LocalStore::instance()).save(m_kept))
        qCWarning(lcStore).noquote() << "A look's verdict could not be kept:" << m_road;
}

void UnsettledWrite::settle(const ApiResult &r)
{
    m_attempt.settle(r);
    if (!m_attempt.unknown())
        finish();
}

void UnsettledWrite::finish()
{
    if (m_active && !PendingWrites(LocalStore::instance()).remove(m_road, m_kept.scope))
        qCWarning(lcStore).noquote() << "A settled write could not be removed from the store:" << m_road;
    m_attempt.forget();
    m_active = false;
}

void UnsettledWrite::release()
{
    m_attempt.forget();
    m_active = false;
}

bool UnsettledWrite::letGo()
{
    if (!m_active)
        return true;
    // As it stands now: its key and what its looks found decide whether it may have stored one.
    PendingWrite gone = m_kept;
    gone.key = m_attempt.key();
    gone.gate = m_attempt.gate();
    if (!PendingWrites(LocalStore::instance()).letGo(gone))
        return false;
    release();
    return true;
}

QString UnsettledWrite::letGoRefusedText(const QString &subject)
{
    return subject + QStringLiteral(" tidak dapat dilepaskan karena penyimpanan perangkat menolak. Periksa ruang "
                                    "penyimpanan, lalu coba lagi.");
}

bool UnsettledWrite::fileAside(const PendingWrite &w, const QString &place)
{
    const auto owner = w.owner();
    if (!owner)
        return false;
    PendingWrite moved = w;
    moved.scope = owner->scopeAt(place);
    PendingWrites store(LocalStore::instance());
    if (!store.save(moved))
        return false;
    if (moved.scope == w.scope)
        return true; // set aside again where it was: only its wait changed
    // Never two entries of one write: it stays where it was when the old one cannot go.
    if (!store.remove(w.road, w.scope)) {
        store.remove(w.road, moved.scope);
        return false;
    }
    return true;
}

std::optional<QDateTime> UnsettledWrite::setAside(const QString &place)
{
    if (!m_active)
        return std::nullopt;
    PendingWrite aside = m_kept;
    aside.aside.sent(Clock::moment());
    if (!fileAside(aside, place))
        return std::nullopt;
    m_attempt.forget();
    m_active = false;
    return aside.backAt();
}

QString UnsettledWrite::setAsideText(const QString &subject, const QDateTime &back)
{
    return subject + QStringLiteral(" disisihkan. Transaksi akan muncul lagi untuk diperiksa mulai pukul ")
           + back.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + u'.';
}

void UnsettledWrite::restore(const PendingWrite &w)
{
    m_kept = w;
    m_attempt.restore(w.body, w.key, w.gate);
    m_active = true;
}

QList<PendingWrite> UnsettledWrite::keptFor(const WriteOwner &owner) const
{
    return PendingWrites(LocalStore::instance()).ofOwner(m_road, owner);
}

std::optional<PendingWrite> UnsettledWrite::nextFor(const WriteOwner &owner) const
{
    const QList<PendingWrite> kept = keptFor(owner);
    const Clock::Moment now = Clock::moment();
    std::optional<PendingWrite> next;
    for (const PendingWrite &w : kept) {
        if (!w.setAside())
            return w;
        if (w.msUntilBack(now) == 0 && (!next || w.backMono() < next->backMono()))
            next = w;
    }
    return next;
}
