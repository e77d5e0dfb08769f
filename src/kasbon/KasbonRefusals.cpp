/*
 * Keeps notices of refused writes in local storage, one list per user. An object holds only the
 * user; keep and dismiss read the list anew through notices, change that copy and write it back.
 * storageKey derives the key from the user's id, and keysKeptAtLogout goes the other way, from
 * stored keys to users.
 */
#include "KasbonRefusals.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonRecord.h"
#include "Clock.h"
#include "LocalStore.h"

#include <QUuid>

namespace {

const QString kRefusedPrefix = QStringLiteral("kasbon_refused_uid_");
const QString kRefusedSuffix = QStringLiteral("_v2");

} // namespace

KasbonRefusals::KasbonRefusals(QJsonObject user)
    : m_user(std::move(user))
{
}

QString KasbonRefusals::line(bool create, const QString &customer, const QString &reason)
{
    return (create ? QStringLiteral("Kasbon ") : QStringLiteral("Pembayaran kasbon ")) + customer
           + QStringLiteral(" ditolak server: ") + reason;
}

QString KasbonRefusals::storageKey() const
{
    return kRefusedPrefix + KasbonCache::uidOf(m_user) + kRefusedSuffix;
}

QJsonArray KasbonRefusals::notices() const
{
    QJsonArray out;
    // Entries that are no objects are skipped, and because keep writes back what it got from here,
    // its next write drops them from storage too.
    for (const QJsonValue &v : kasbon::readArray(storageKey(), false))
        if (v.isObject())
            out.append(v);
    return out;
}

QString KasbonRefusals::keep(const QString &message) const
{
    QJsonArray kept = notices();
    // Only the notice's own id, to dismiss it by; no request carries it.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kept.prepend(QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("created_at"), kasbon::isoLocal(Clock::now())}});
    kasbon::writeArray(storageKey(), kept);
    return id;
}

void KasbonRefusals::dismiss(const QString &id) const
{
    QJsonArray kept = notices();
    // Going from the end keeps the indexes still to be visited right after a removal.
    for (qsizetype i = kept.size() - 1; i >= 0; --i)
        if (kept.at(i).toObject().value(QLatin1String("id")).toString() == id)
            kept.removeAt(i);
    // The last dismissal removes the key itself, so no empty list stays behind.
    if (kept.isEmpty())
        LocalStore::instance().remove(storageKey());
    else
        kasbon::writeArray(storageKey(), kept);
}

QStringList KasbonRefusals::keysKeptAtLogout()
{
    QStringList kept;
    for (const QString &key : LocalStore::instance().keysWithPrefix(kRefusedPrefix)) {
        if (!key.endsWith(kRefusedSuffix))
            continue;
        const KasbonRefusals ofUser(QJsonObject{
            {QStringLiteral("id"), key.mid(kRefusedPrefix.size(), key.size() - kRefusedPrefix.size() - kRefusedSuffix.size())}});
        // "kasbon_refused_uid_7_v2" gives the id "7", and the key built from it has to match the
        // stored one; a key that does not, or whose list holds no notice, is not kept.
        if (ofUser.storageKey() == key && !ofUser.notices().isEmpty())
            kept << key;
    }
    return kept;
}
