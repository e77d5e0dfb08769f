/*
 * Moves the kasbon cache between its stored JSON and the shape the code works on. On reading, a
 * stored "sent" becomes "pending" plus the went-out and filed flags; on writing, those flags are
 * folded back into "sent" and the marks are stripped. Records and their repayments pass through
 * eachEntry both ways. The repayment log has its own pair of conversions, which tell only whether
 * an entry went out.
 */
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonWriteLife.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "ServerAddress.h"

#include <QUrl>

namespace kasbon {

namespace {

QString encodedPart(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

QString cacheKey(const QString &prefix, const QString &server, const QString &uid)
{
    // Percent-encoding turns a "/" or ":" inside the address or the id into %2F or %3A, so neither
    // part can be mistaken for the "/uid:" between them.
    return prefix + encodedPart(canonicalServer(server)) + kUidPart + encodedPart(uid);
}


QJsonArray readArray(const QString &key, bool logErrors)
{
    const auto text = LocalStore::instance().getString(key);
    // A missing or empty text is an ordinary empty cache and is not logged; a broken one also
    // gives an empty array, so callers cannot tell the two apart.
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

QJsonArray notesAsRead(const QJsonArray &kept)
{
    std::optional<QHash<QString, PendingWrite>> filed; // read once, and only when some write asks
    return eachEntry(kept, [&filed](QJsonObject &e, const QJsonObject &, bool) {
        const QString ref = e.value(kClientRef).toString();
        const QString status = e.value(kSyncStatus).toString();
        if (ref.isEmpty() || (status != kSent && status != kPending))
            return false;
        // "sent" proves by itself that the write went out, while "pending" counts as such only if
        // its reference is in the store.
        if (status == kPending) {
            if (!filed)
                filed = filedByRef();
            if (!filed->contains(ref))
                return false; // it never left
        }
        e.insert(kSyncStatus, kPending);
        e.insert(kWentOut, true);
        e.insert(kFiled, true);
        return true;
    });
}

QJsonObject asKept(QJsonObject e, bool wentOutIsSent)
{
    // The status must be folded before the flags are removed below, as it is derived from them.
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
        // The record is changed first, so its repayments are read from, and see as parent, the
        // changed record.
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

QJsonArray keptForm(const QJsonArray &records)
{
    return eachEntry(records, [](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject kept = asKept(e);
        // Reporting no change keeps eachEntry from rewriting an entry that is already in kept
        // form.
        if (kept == e)
            return false;
        e = kept;
        return true;
    });
}

} // namespace kasbon
