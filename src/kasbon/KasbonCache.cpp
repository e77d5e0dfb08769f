/*
 * Keeps the notes, the repayment log and the time of the last read in the local store, each under
 * a key made from the server and the user's uid. Reading or writing the notes or the log first
 * takes over an older per-user cache, and the stored form is converted on the way in and out. At
 * logout the work runs the other way: the stored keys are taken apart to find the lists that still
 * hold waiting writes.
 */
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonOlderCaches.h"
#include "KasbonRefusals.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "LogoutKeeps.h"

#include <QUrl>

using namespace kasbon;

namespace {

// Read as it is kept (an older cache is taken over only with the user's whole record, which a
// logout does not have): a write waits there, sent or not.
bool holdsWaiting(const QJsonArray &kept)
{
    bool found = false;
    eachEntry(kept, [&found](QJsonObject &e, const QJsonObject &, bool) {
        const QString status = e.value(kSyncStatus).toString();
        found = found || status == kPending || status == kSent;
        return false;
    });
    return found;
}

// A logout keeps every waiting kasbon write and every refusal not yet dismissed.
const bool kasbonKeysKeptAtLogout = LogoutKeeps::add(&KasbonCache::keysKeptAtLogout)
                                    && LogoutKeeps::add(&KasbonRefusals::keysKeptAtLogout);

} // namespace

KasbonCache::KasbonCache(QString server, QJsonObject user)
    : m_server(std::move(server))
    , m_user(std::move(user))
{
}

QString KasbonCache::uidOf(const QJsonObject &user)
{
    const QString uid = json::text(json::first(user, {"id", "outlet_id", "merchant_id"}));
    return uid.isEmpty() ? QStringLiteral("default") : uid;
}

QString KasbonCache::listKey() const
{
    return cacheKey(kListPrefix, m_server, uidOf(m_user));
}

QString KasbonCache::logKey() const
{
    return cacheKey(kLogPrefix, m_server, uidOf(m_user));
}

QString KasbonCache::readAtKey() const
{
    return cacheKey(QStringLiteral("kasbon_read_at:"), m_server, uidOf(m_user));
}

QDateTime KasbonCache::readAt() const
{
    return QDateTime::fromString(LocalStore::instance().getString(readAtKey()).value_or(QString()), Qt::ISODateWithMs);
}

void KasbonCache::noteRead(const QDateTime &at) const
{
    // Written in UTC, so the stored moment does not depend on the time zone the till is set to.
    if (!LocalStore::instance().setString(readAtKey(), at.toUTC().toString(Qt::ISODateWithMs)))
        qCWarning(lcKasbon) << "Kasbon: when the list was read could not be kept";
}

QJsonArray KasbonCache::notes() const
{
    takeOverPerUserCache(uidOf(m_user));
    const QJsonArray a = readArray(listKey(), true);
    // One element that is not an object voids the whole answer: of a list with nine notes and one
    // bare number, none is returned.
    for (const QJsonValue &v : a)
        if (!v.isObject()) {
            qCWarning(lcKasbon) << "Error parsing local kasbon cache: an element is not an object";
            return {};
        }
    // When older marks are taken over, the list that step hands back replaces the one read above.
    if (const auto taken = takeOverOlderMarks(a, *this))
        return *taken;
    return notesAsRead(a);
}

void KasbonCache::keep(const QJsonArray &records) const
{
    takeOverPerUserCache(uidOf(m_user));
    QJsonArray stored;
    for (const QJsonValue &v : records)
        if (!v.toObject().value(kIsSample).toBool()) // samples are never stored
            stored.append(v);
    LocalStore &store = LocalStore::instance();
    if (!store.setString(listKey(), QString::fromUtf8(json::compact(keptForm(stored)))))
        qCWarning(lcKasbon) << "Kasbon: the cache could not be written";
}

QJsonArray KasbonCache::repaymentLog() const
{
    takeOverPerUserCache(uidOf(m_user));
    QJsonArray out;
    // Here a bad element is skipped by itself, unlike in notes(), where it empties the whole
    // result.
    for (const QJsonValue &v : logAsRead(readArray(logKey(), false)))
        if (v.isObject())
            out.append(v);
    return out;
}

void KasbonCache::logRepayment(const QJsonObject &entry) const
{
    takeOverPerUserCache(uidOf(m_user));
    const QString key = logKey();
    QJsonArray log = logAsRead(readArray(key, false));
    // Adding at the front is what keeps the log newest first; nothing sorts it on reading.
    log.prepend(entry);
    writeLog(key, log);
}

kasbon::Summary KasbonCache::summary() const
{
    const QJsonArray records = notes();
    return summarise(records, Clock::now().date(), KasbonMarks().book(records));
}

bool KasbonCache::holdsWaitingWrites() const
{
    // A note counts through its own state or through one of its repayments, so the search ends at
    // the first of either.
    for (const QJsonValue &v : notes())
        if (isPending(v.toObject()) || hasPendingRepayment(v.toObject()))
            return true;
    return false;
}

QStringList KasbonCache::keysKeptAtLogout()
{
    // An older cache is taken over now, under the server the till is signed in to.
    takeOverEveryPerUserCache();
    QStringList kept;
    for (const QString &key : LocalStore::instance().keysWithPrefix(kListPrefix)) {
        // The server stands between the prefix and the uid part: "kasbon_list:<server>/uid:7"
        // splits into the server and id 7. A key without a uid part names no user and is passed
        // over.
        const qsizetype at = key.indexOf(kUidPart, kListPrefix.size());
        if (at < 0)
            continue;
        const QString server = QUrl::fromPercentEncoding(key.mid(kListPrefix.size(), at - kListPrefix.size()).toLatin1());
        const QJsonObject user{{QStringLiteral("id"), QUrl::fromPercentEncoding(key.mid(at + kUidPart.size()).toLatin1())}};
        const KasbonCache cache(server, user);
        // The key is built again from the decoded parts and must come out the same. Otherwise the
        // log and read-time keys made from this cache would belong to a different list than the
        // one examined.
        if (cache.listKey() == key && holdsWaiting(readArray(key, false)))
            kept << key << cache.logKey() << cache.readAtKey();
    }
    return kept;
}
