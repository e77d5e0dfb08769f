/*
 * Changes the kept notes and the repayment log as a kasbon write goes from waiting to confirmed,
 * refused or set aside. An edit of the list reads all of it, finds the entry by its client ref,
 * alters a copy and writes the whole list back; a repayment's second copy in the log is then
 * brought into line. A third place, the store of unsettled writes, decides what may be sent: a
 * write is filed there first, and takeUpWaiting() compares the list with it.
 */
#include "KasbonCacheEdits.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonOwnRecords.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "KasbonWriteLife.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"

#include <optional>

namespace kasbon {

namespace {

QString kasbonToday()
{
    return Clock::now().date().toString(Qt::ISODate);
}

OwnRecords ownList(const KasbonCache &whose, const QString &kind)
{
    return ownKasbonList(LocalStore::instance(), whose.server(), WriteOwner::userOf(whose.user()), kind);
}

// Hands the first log entry with this ref to `change`, as the whole log and a position, so that it
// can replace the entry or remove it. The log is stored only if `change` returns true; with no
// such entry nothing is written.
void updateLog(const KasbonCache &whose, const QString &ref, const std::function<bool(QJsonArray &, qsizetype)> &change)
{
    const QString key = whose.logKey();
    QJsonArray log = logAsRead(readArray(key, false));
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log.at(i).toObject().value(kClientRef).toString() == ref) {
            if (!change(log, i))
                return;
            if (log.isEmpty()) // the one entry undone: as before it, no log at all
                LocalStore::instance().remove(key);
            else
                writeLog(key, log);
            return;
        }
}

} // namespace

// Strips the marks of a waiting write but leaves the client ref, by which countRepayment() and the
// log are still given the entry after it has settled.
void dropSyncMarks(QJsonObject &entry)
{
    for (const QString &key : {kSyncStatus, kQueuedAt, kWentOut, kLookAlikes, kLookAlikeKeys, kFiled})
        entry.remove(key);
}

// The day goes into the marks and the went-out flag onto the entry. A day is listed once: two
// tries on Monday and one on Tuesday leave two days.
void markGoingOut(QJsonObject &entry, QJsonObject &marks)
{
    QJsonArray days = marks.value(kSentDays).toArray();
    if (!days.contains(QJsonValue(kasbonToday())))
        days.append(kasbonToday());
    marks.insert(kSentDays, days);
    entry.insert(kWentOut, true);
}

// Puts both flags back as they stood in `before`, removing one that was absent there. A write that
// went out on an earlier try therefore keeps its went-out flag when this try did not leave. The
// sent days are not touched.
void markNotSent(QJsonObject &entry, const QJsonObject &before)
{
    for (const QString &key : {kWentOut, kFiled})
        if (before.contains(key))
            entry.insert(key, before.value(key));
        else
            entry.remove(key);
}

// The result is the index of a note in both modes: for a repayment it is the note that holds it,
// and the caller walks that note's repayments again to reach the entry. -1 when nothing matches.
qsizetype findByRef(const QJsonArray &records, const QString &ref, bool inRepayments)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject r = records.at(i).toObject();
        if (!inRepayments && r.value(kClientRef).toString() == ref)
            return i;
        if (inRepayments)
            for (const QJsonValue &p : r.value(QLatin1String("repayments")).toArray())
                if (p.toObject().value(kClientRef).toString() == ref)
                    return i;
    }
    return -1;
}


QSet<QString> ownRecords(const KasbonCache &whose)
{
    return ownList(whose, kOwnKasbon).ids() + ownList(whose, kOwnPayment).ids();
}

void keepOwn(const KasbonCache &whose, const QString &kind, const QStringList &ids)
{
    if (!ids.isEmpty() && !ownList(whose, kind).add(ids))
        qCWarning(lcKasbon) << "Kasbon: the till's own records could not be kept";
}

// Settles a new kasbon and returns it, or an empty object when no note has the ref. An id in the
// answer replaces the note's own and is added to the till's own records; without one the note
// keeps the id it had.
QJsonObject confirmCreate(const KasbonCache &whose, const QString &ref, const ApiResult &r)
{
    QJsonArray cache = whose.notes();
    const qsizetype i = findByRef(cache, ref, false);
    if (i < 0)
        return {};
    QJsonObject rec = cache.at(i).toObject();
    dropSyncMarks(rec);
    const QJsonValue serverId = r.answered() ? json::at(r.body, {"data", "id"}) : QJsonValue();
    if (json::isPresent(serverId) && !json::text(serverId).isEmpty()) {
        rec.insert(QStringLiteral("id"), json::text(serverId));
        keepOwn(whose, kOwnKasbon, {json::text(serverId)});
    }
    cache.replace(i, rec);
    whose.keep(cache);
    return rec;
}

void refuseCreate(const KasbonCache &whose, const QString &ref)
{
    QJsonArray cache = whose.notes();
    if (const qsizetype i = findByRef(cache, ref, false); i >= 0) {
        cache.removeAt(i);
        whose.keep(cache);
    }
}


// Applies `change` to the note or repayment with this ref and stops after the first note that
// holds it, so the list is written at most once. Without a match nothing is written.
void editWrite(const KasbonCache &whose, const QString &ref, const std::function<void(QJsonObject &)> &change)
{
    QJsonArray cache = whose.notes();
    std::optional<QJsonObject> repayment;
    for (qsizetype i = 0; i < cache.size(); ++i) {
        QJsonObject rec = cache.at(i).toObject();
        bool changed = false;
        if (rec.value(kClientRef).toString() == ref) {
            change(rec);
            changed = true;
        }
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = 0; j < reps.size(); ++j)
            if (QJsonObject e = reps.at(j).toObject(); e.value(kClientRef).toString() == ref) {
                change(e);
                repayment = e;
                // JSON values are copies, so the edited entry has to be put back at each level:
                // into the repayments, the note and then the list.
                reps.replace(j, e);
                rec.insert(QStringLiteral("repayments"), reps);
                changed = true;
            }
        if (changed) {
            cache.replace(i, rec);
            whose.keep(cache);
            break;
        }
    }
    // Only repayments have a log entry, so an edit of a new kasbon ends here.
    if (!repayment)
        return;
    // The log shows only whether it went out.
    updateLog(whose, ref, [&](QJsonArray &log, qsizetype i) {
        QJsonObject e = log.at(i).toObject();
        for (const QString &key : {kWentOut})
            if (repayment->contains(key))
                e.insert(key, repayment->value(key));
            else
                e.remove(key);
        log.replace(i, e);
        return true;
    });
}

// Files the write in the store and only then flags it in the list. The order matters:
// takeUpWaiting() reads a flagged entry that the store does not hold as set aside and drops it, so
// a flag without a successful save would lose the write. On false the write must not be sent.
bool fileWrite(const QString &apiBase, const KasbonCache &whose, const Waiting &w)
{
    const QString ref = w.entry.value(kClientRef).toString();
    if (!PendingWrites(LocalStore::instance()).save(filedForm(apiBase, whose, w))) {
        qCWarning(lcKasbon) << "A kasbon write could not be kept in the store, so it is not sent";
        return false;
    }
    editWrite(whose, ref, [](QJsonObject &e) { e.insert(kFiled, true); });
    return true;
}

void settleInLog(const KasbonCache &whose, const QStringList &refs)
{
    for (const QString &ref : refs)
        updateLog(whose, ref, [](QJsonArray &log, qsizetype i) {
            QJsonObject e = log.at(i).toObject();
            dropSyncMarks(e);
            log.replace(i, e);
            return true;
        });
}

QJsonObject confirmRepayment(const KasbonCache &whose, const QString &ref)
{
    QJsonArray cache = whose.notes();
    QJsonObject rec;
    if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
        rec = cache.at(i).toObject();
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = 0; j < reps.size(); ++j) {
            QJsonObject e = reps.at(j).toObject();
            if (e.value(kClientRef).toString() == ref) {
                dropSyncMarks(e);
                reps.replace(j, e);
            }
        }
        rec.insert(QStringLiteral("repayments"), reps);
        rec = countRepayment(rec, ref); // settled: in its note's figures now
        cache.replace(i, rec);
        whose.keep(cache);
    }
    // Done even when no note holds the payment any more; the returned note is then empty, but the
    // log entry still settles.
    updateLog(whose, ref, [](QJsonArray &log, qsizetype i) {
        QJsonObject e = log.at(i).toObject();
        dropSyncMarks(e);
        log.replace(i, e);
        return true;
    });
    return rec;
}

// Once a payment settles, its note has that much more paid before the payments still unsure. Each
// of those has its paid-before figure raised: with 100 recorded and 50 settled, it becomes 150.
// The settled payment itself is skipped, and a payment with no figure gets none.
void raisePaidBefore(const KasbonCache &whose, const QString &noteId, const QString &ref, Money amount)
{
    const QJsonArray cache = whose.notes();
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        if (json::text(rec.value(QLatin1String("id"))) != noteId)
            continue;
        KasbonMarks marks;
        const bool kept = LocalStore::instance().transaction([&] {
            bool ok = true;
            for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray()) {
                const QJsonObject e = p.toObject();
                if (refOf(e) == ref || !isUnsure(e))
                    continue;
                // The call stands before `&& ok`, so the remaining payments are still tried after
                // one has failed.
                ok = marks.change(whose, refOf(e), [amount](QJsonObject &m) {
                    if (json::isPresent(m.value(kPaidBefore)))
                        m.insert(kPaidBefore, (json::money(m.value(kPaidBefore)) + amount).toJson());
                }) && ok;
            }
            return ok;
        });
        if (!kept)
            qCWarning(lcKasbon) << "Kasbon: what a note had paid before its waiting payments could not be kept";
        return;
    }
}

void ownPayment(const KasbonCache &whose, const QString &noteId, const QString &ref, const ApiResult &r, Money amount)
{
    const QJsonValue payId = r.answered() ? json::at(r.body, {"data", "id"}) : QJsonValue();
    // A payment is recorded as note id and payment id, such as 12/5, in the set that ownRecords()
    // joins with plain note ids.
    if (json::isPresent(payId) && !json::text(payId).isEmpty())
        keepOwn(whose, kOwnPayment, {noteId + u'/' + json::text(payId)});
    raisePaidBefore(whose, noteId, ref, amount);
}

// Undoes the payment in its note, then either deletes its log entry or, with keepInLog, leaves it
// there as rejected and no longer queued.
void refuseRepayment(const KasbonCache &whose, const QString &ref, bool keepInLog)
{
    QJsonArray cache = whose.notes();
    if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
        cache.replace(i, undoRepayment(cache.at(i).toObject(), ref, KasbonMarks().book(cache)));
        whose.keep(cache);
    }
    updateLog(whose, ref, [keepInLog](QJsonArray &log, qsizetype i) {
        if (!keepInLog) {
            log.removeAt(i);
            return true;
        }
        QJsonObject e = log.at(i).toObject();
        e.insert(kSyncStatus, kRejected);
        e.remove(kQueuedAt);
        log.replace(i, e);
        return true;
    });
}

// A new kasbon leaves the list altogether. A payment is undone in its note but stays in the log
// without its sync marks, so unlike after refuseRepayment() it does not read as rejected.
void dropWaiting(const KasbonCache &whose, const Waiting &w, const QString &ref)
{
    if (w.create) {
        refuseCreate(whose, ref);
    } else {
        QJsonArray cache = whose.notes();
        if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
            cache.replace(i, undoRepayment(cache.at(i).toObject(), ref, KasbonMarks().book(cache)));
            whose.keep(cache);
        }
        settleInLog(whose, {ref});
    }
}

void takeUpWaiting(const QString &apiBase, const KasbonCache &whose)
{
    if (!filedWritesReadable())
        return; // what the store keeps is not known: nothing is dropped on a guess
    const QJsonArray cache = whose.notes();
    QStringList refs;
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        if (isUnsure(rec))
            refs.append(rec.value(kClientRef).toString());
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (isUnsure(p.toObject()))
                refs.append(p.toObject().value(kClientRef).toString());
    }
    // The refs were collected beforehand because each round may rewrite the list. A write being
    // sent, or already in the store, is left as it is.
    for (const QString &ref : std::as_const(refs)) {
        if (ref.isEmpty() || isSending(ref) || filedWrite(ref))
            continue;
        // Read anew for each ref, since the round before may have removed a note or changed its
        // figures.
        const QJsonArray notes = whose.notes();
        const auto waiting = findWaiting(notes, ref, KasbonMarks().book(notes));
        if (!waiting)
            continue;
        // Filed once but no longer in the store means it was taken out there, so it leaves the
        // list too. An entry never filed is filed now, or stays waiting when there is no API base
        // to file it under.
        if (waiting->entry.value(kFiled).toBool()) {
            qCWarning(lcKasbon).noquote() << "A kasbon write set aside by the cashier leaves the list:" << ref;
            dropWaiting(whose, *waiting, ref);
        } else if (!apiBase.isEmpty()) {
            fileWrite(apiBase, whose, *waiting);
        }
    }
}

} // namespace kasbon
