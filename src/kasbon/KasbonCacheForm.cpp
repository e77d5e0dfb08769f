#include "KasbonCacheForm.h"
#include "KasbonCache.h"
#include "KasbonWriteLife.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "PendingWrites.h"
#include "ServerAddress.h"

#include <QHash>
#include <QUrl>
#include <optional>

namespace kasbon {

namespace {

QString encodedPart(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// What a write settled in this run was listed beside before it went out.
QHash<QString, QJsonObject> s_settledMarks;

// An entry as kept → as read here: a write that went out carries its marks from the store.
// `filed` is read once, and only when some entry needs it.
QJsonObject asRead(QJsonObject e, const std::function<const QHash<QString, PendingWrite> &()> &filed)
{
    const QString ref = e.value(kClientRef).toString();
    if (ref.isEmpty())
        return e;
    const QString status = e.value(kSyncStatus).toString();
    if (status == kSent || status == kPending) {
        const auto w = filed().constFind(ref);
        if (status == kPending && w == filed().cend())
            return e; // it never left
        e.insert(kSyncStatus, kPending);
        e.insert(kWentOut, true);
        e.insert(kFiled, true);
        const QJsonObject marks = w != filed().cend() ? w->context.value(kMarks).toObject() : s_settledMarks.value(ref);
        for (auto it = marks.begin(); it != marks.end(); ++it)
            e.insert(it.key(), it.value());
    } else if (const auto m = s_settledMarks.constFind(ref); m != s_settledMarks.cend() && status != kRejected) {
        for (const QString &key : {kSeenBefore, kPaidBefore})
            if (m->contains(key))
                e.insert(key, m->value(key));
    }
    return e;
}

} // namespace

QString cacheKey(const QString &prefix, const QString &server, const QString &uid)
{
    return prefix + encodedPart(canonicalServer(server)) + kUidPart + encodedPart(uid);
}


QJsonArray readArray(const QString &key, bool logErrors)
{
    const auto text = LocalStore::instance().getString(key);
    if (!text || text->isEmpty())
        return {};
    bool ok = false;
    const QJsonValue v = json::parse(text->toUtf8(), &ok);
    if (!ok || !v.isArray()) {
        if (logErrors)
            qCWarning(lcKasbon) << "Error parsing local kasbon cache: not a JSON array";
        return {};
    }
    return v.toArray();
}

void writeArray(const QString &key, const QJsonArray &a)
{
    LocalStore::instance().setString(key, QString::fromUtf8(json::compact(a)));
}

const QStringList kKeptMarks{kSentDays, kSeenBefore, kPaidBefore, kLookAlikes, kLookAlikeKeys, kUnreadBefore};

QJsonObject marksOf(const QJsonObject &entry)
{
    QJsonObject marks;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            marks.insert(key, entry.value(key));
    return marks;
}

bool carriesMarks(const QJsonObject &entry)
{
    if (entry.contains(kWentOut) || entry.contains(kFiled))
        return true;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            return true;
    return false;
}

void keepSettledMarks(const QString &ref, const QJsonObject &marks)
{
    if (!marks.isEmpty())
        s_settledMarks.insert(ref, marks);
}

QJsonObject asKept(QJsonObject e, bool wentOutIsSent)
{
    if (isPending(e) && e.value(wentOutIsSent ? kWentOut : kFiled).toBool())
        e.insert(kSyncStatus, kSent);
    for (const QString &key : kKeptMarks)
        e.remove(key);
    e.remove(kWentOut);
    e.remove(kFiled);
    return e;
}

QJsonArray eachEntry(const QJsonArray &records, const EntryChange &change)
{
    QJsonArray out = records;
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject rec = records.at(i).toObject();
        bool changed = false;
        if (rec.contains(kClientRef))
            changed = change(rec, rec, true);
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        bool repsChanged = false;
        for (qsizetype j = 0; j < reps.size(); ++j) {
            QJsonObject e = reps.at(j).toObject();
            if (e.contains(kClientRef) && change(e, rec, false)) {
                reps.replace(j, e);
                repsChanged = true;
            }
        }
        if (repsChanged)
            rec.insert(QStringLiteral("repayments"), reps);
        if (changed || repsChanged)
            out.replace(i, rec);
    }
    return out;
}

// The log shows only whether a waiting payment went out ("sent").
QJsonArray logAsRead(const QJsonArray &kept)
{
    QJsonArray out;
    for (const QJsonValue &v : kept) {
        QJsonObject e = v.toObject();
        if (v.isObject() && e.value(kSyncStatus).toString() == kSent) {
            e.insert(kSyncStatus, kPending);
            e.insert(kWentOut, true);
            out.append(e);
        } else {
            out.append(v);
        }
    }
    return out;
}

QJsonArray logAsKept(const QJsonArray &log)
{
    QJsonArray out;
    for (const QJsonValue &v : log)
        out.append(v.isObject() ? QJsonValue(asKept(v.toObject(), true)) : v);
    return out;
}

void writeLog(const QString &key, const QJsonArray &log)
{
    writeArray(key, logAsKept(log));
}

QJsonArray readForm(const QJsonArray &kept)
{
    std::optional<QHash<QString, PendingWrite>> filed;
    const auto lazy = [&filed]() -> const QHash<QString, PendingWrite> & {
        if (!filed)
            filed = filedByRef();
        return *filed;
    };
    return eachEntry(kept, [&](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject read = asRead(e, lazy);
        if (read == e)
            return false;
        e = read;
        return true;
    });
}

QJsonArray keptForm(const QJsonArray &records)
{
    return eachEntry(records, [](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject kept = asKept(e);
        if (kept == e)
            return false;
        e = kept;
        return true;
    });
}

bool keepMarks(const QJsonArray &records, const KasbonCache &whose)
{
    std::optional<QHash<QString, PendingWrite>> filed;
    bool ok = true;
    eachEntry(records, [&](QJsonObject &e, const QJsonObject &, bool) {
        if (!isPending(e) || !e.value(kFiled).toBool())
            return false;
        if (!filed)
            filed = filedByRef();
        const auto w = filed->find(e.value(kClientRef).toString());
        if (w == filed->end() || !ownedBy(*w, whose))
            return false;
        const QJsonObject marks = marksOf(e);
        if (w->context.value(kMarks).toObject() != marks) {
            w->context.insert(kMarks, marks);
            ok = PendingWrites(LocalStore::instance()).save(*w) && ok;
        }
        return false;
    });
    return ok;
}

} // namespace kasbon
