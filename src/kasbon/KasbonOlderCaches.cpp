#include "KasbonOlderCaches.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonRecord.h"
#include "KasbonWriteStatus.h"
#include "KasbonWriteLife.h"
#include "ApiService.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "PendingWrites.h"
#include "ServerAddress.h"

#include <QHash>
#include <QSet>

namespace kasbon {

namespace {

QString legacyListKey(const QString &uid)
{
    return QStringLiteral("kasbon_list_uid_") + uid + QStringLiteral("_v2");
}

QString legacyLogKey(const QString &uid)
{
    return QStringLiteral("kasbon_repayments_uid_") + uid + QStringLiteral("_v2");
}

// An older per-user cache may hold writes sent to several servers (its user signed in to each).
// A write kept in the store for a server other than `server` leaves `records` for that server's
// cache, the only place it is looked for and sent again: a new kasbon whole, a payment with a copy
// of its note. What goes where, by server (canonical).
QHash<QString, QJsonArray> splitOffOtherServers(QJsonArray &records, const QString &server)
{
    const auto otherServer = [&server](const QJsonObject &e) -> QString {
        if (!isPending(e))
            return {};
        const auto filed = filedWrite(e.value(kClientRef).toString());
        if (!filed || !filed->owner() || WriteOwner::sameServer(filed->owner()->server, server))
            return {};
        return canonicalServer(filed->owner()->server);
    };
    QHash<QString, QJsonArray> out;
    QJsonArray kept;
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        if (const QString there = otherServer(rec); !there.isEmpty()) {
            out[there].append(rec);
            continue;
        }
        const QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        QSet<QString> servers;
        for (const QJsonValue &p : reps)
            if (const QString there = otherServer(p.toObject()); !there.isEmpty())
                servers.insert(there);
        // The note with only the waiting payments of `keepServer` ("" for `server`) on it.
        const auto with = [&](const QString &keepServer) {
            QJsonObject note = rec;
            for (const QJsonValue &p : reps)
                if (const QJsonObject e = p.toObject(); isPending(e) && otherServer(e) != keepServer)
                    note = undoRepayment(note, e.value(kClientRef).toString(),
                                         {{e.value(kClientRef).toString(), carriedMarks(e)}}); // the marks it carries
            return note;
        };
        kept.append(servers.isEmpty() ? rec : with(QString()));
        for (const QString &there : std::as_const(servers))
            out[there].append(with(there));
    }
    if (!out.isEmpty())
        records = kept;
    return out;
}

// `moved` joins the cache under `key`: a note it holds already takes the moved note's waiting
// payments; anything else goes to the head.
QJsonArray joinCache(const QJsonArray &moved, const QString &key)
{
    QJsonArray there = readArray(key, false);
    QJsonArray head;
    for (const QJsonValue &v : moved) {
        const QJsonObject rec = v.toObject();
        qsizetype at = -1;
        if (!isPending(rec))
            for (qsizetype i = 0; i < there.size() && at < 0; ++i)
                if (json::text(there.at(i).toObject().value(QLatin1String("id"))) == json::text(rec.value(QLatin1String("id"))))
                    at = i;
        if (at < 0) {
            head.append(rec);
            continue;
        }
        QJsonObject note = there.at(at).toObject();
        const QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = reps.size() - 1; j >= 0; --j) // oldest first: each goes to the head
            if (isPending(reps.at(j).toObject()))
                note = applyRepayment(note, reps.at(j).toObject());
        there.replace(at, note);
    }
    for (const QJsonValue &v : std::as_const(there))
        head.append(v);
    return head;
}

} // namespace

// The older per-user cache and log, written before they were kept per server: taken over once,
// under the server they were written for. A write of theirs kept in the store of unsettled writes
// names it; else it is the server the store is signed in to now, as it was when they were written.
void takeOverPerUserCache(const QString &uid)
{
    LocalStore &store = LocalStore::instance();
    const QString oldList = legacyListKey(uid), oldLog = legacyLogKey(uid);
    const auto list = store.getString(oldList);
    const auto log = store.getString(oldLog);
    if (!list && !log)
        return;
    QString server = ApiService::getBaseUrl();
    const QJsonArray records = list ? readArray(oldList, false) : QJsonArray();
    for (const UnsentWrite &w : unsentWrites(records, MarkBook()))
        if (const auto filed = filedWrite(w.ref); filed && filed->owner()) {
            server = filed->owner()->server;
            break;
        }
    QJsonArray here = records;
    const QHash<QString, QJsonArray> elsewhere = splitOffOtherServers(here, server);
    const QString newList = cacheKey(kListPrefix, server, uid), newLog = cacheKey(kLogPrefix, server, uid);
    const bool moved = store.transaction([&] {
        // A cache already kept under the server is newer than the old one.
        const QString text = elsewhere.isEmpty() ? list.value_or(QString()) : QString::fromUtf8(json::compact(here));
        if (list && !store.contains(newList) && !store.setString(newList, text))
            return false;
        for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it) {
            const QString key = cacheKey(kListPrefix, it.key(), uid);
            if (!store.setString(key, QString::fromUtf8(json::compact(joinCache(it.value(), key)))))
                return false;
        }
        if (log && !store.contains(newLog) && !store.setString(newLog, *log))
            return false;
        return (!list || store.remove(oldList)) && (!log || store.remove(oldLog));
    });
    if (moved)
        qCInfo(lcKasbon).noquote() << "Kasbon: the older cache of user" << uid << "is now kept under" << canonicalServer(server);
    else
        qCWarning(lcKasbon) << "Kasbon: the older cache could not be taken over; it is read again next time";
}

namespace {

// An entry in an older cache's form: marks kept on the write itself.
bool carriesMarks(const QJsonObject &entry)
{
    if (entry.contains(kWentOut) || entry.contains(kFiled))
        return true;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            return true;
    return false;
}

bool anyMarks(const QJsonArray &entries)
{
    bool found = false;
    eachEntry(entries, [&found](QJsonObject &e, const QJsonObject &, bool) {
        found = found || carriesMarks(e);
        return false;
    });
    return found;
}

// An older cache kept a waiting write's marks on the write itself, beside its life in the store
// of unsettled writes. They move there once, and the cache keeps the write and its status: a
// write kept in the store keeps it (its key, server and gate) and takes the marks it lacks; one
// that went out and was never filed is filed now (its wait starts now: when it last went out
// was not kept); one filed and gone from the store was let go on the hub and stays "sent" until
// a look drops it. All or nothing: false when the store refused, and the cache is read as it
// stands and taken over next time.
bool takeOverMarks(const QJsonArray &raw, const KasbonCache &whose)
{
    LocalStore &store = LocalStore::instance();
    PendingWrites pending(store);
    const QHash<QString, PendingWrite> filed = filedByRef();
    const QString listKey = whose.listKey();
    const QString logKey = whose.logKey();
    return store.transaction([&] {
        bool ok = true;
        const QJsonArray kept = eachEntry(raw, [&](QJsonObject &e, const QJsonObject &rec, bool create) {
            if (!carriesMarks(e))
                return false;
            const QString ref = e.value(kClientRef).toString();
            if (isPending(e) && !ref.isEmpty()) {
                if (const auto w = filed.constFind(ref); w != filed.cend()) {
                    if (!w->context.contains(kMarks)) {
                        PendingWrite given = *w;
                        given.context.insert(kMarks, carriedMarks(e));
                        ok = pending.save(given) && ok;
                    }
                    e.insert(kFiled, true);
                } else if (!e.value(kFiled).toBool() && e.value(kWentOut).toBool()) {
                    ok = pending.save(filedForm(whose.server(), whose, waitingOf(create, e, rec, carriedMarks(e)))) && ok;
                    e.insert(kFiled, true);
                }
            }
            e = asKept(e);
            return true;
        });
        if (!ok || !store.setString(listKey, QString::fromUtf8(json::compact(kept))))
            return false;
        const QJsonArray log = readArray(logKey, false);
        return !anyMarks(log) || store.setString(logKey, QString::fromUtf8(json::compact(logAsKept(log))));
    });
}

} // namespace

std::optional<QJsonArray> takeOverOlderMarks(const QJsonArray &kept, const KasbonCache &whose)
{
    if (!anyMarks(kept))
        return std::nullopt;
    if (whose.server().isEmpty() || !takeOverMarks(kept, whose)) {
        qCWarning(lcKasbon) << "Kasbon: the older cache's waiting marks could not be moved; it is read as it stands";
        return kept; // as it stands it is the form read here
    }
    qCInfo(lcKasbon) << "Kasbon: the waiting marks of the older cache are kept with their writes now";
    return notesAsRead(readArray(whose.listKey(), true));
}

void takeOverEveryPerUserCache()
{
    static const QString prefix = QStringLiteral("kasbon_list_uid_"), suffix = QStringLiteral("_v2");
    for (const QString &key : LocalStore::instance().keysWithPrefix(prefix))
        if (key.endsWith(suffix))
            takeOverPerUserCache(key.mid(prefix.size(), key.size() - prefix.size() - suffix.size()));
}


} // namespace kasbon
