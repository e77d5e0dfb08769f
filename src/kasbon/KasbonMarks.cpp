/*
 * Serves the marks of waiting writes from one in-memory table of filed writes, loaded on first use
 * and updated after each save the store accepts. Writes no longer filed are looked up in a
 * process-wide table that outlives any one object and is filled through keepSettledMarks. A caller
 * takes a book, lets a merge alter a copy, then hands both to saveChanged, which stores only the
 * differences.
 */
#include "KasbonMarks.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonWriteLife.h"
#include "LocalStore.h"

namespace kasbon {

namespace {

// What a write settled in this run was listed beside before it went out.
QHash<QString, QJsonObject> s_settledMarks;

} // namespace

const QStringList kKeptMarks{kSentDays, kSeenBefore, kPaidBefore, kLookAlikes, kLookAlikeKeys, kUnreadBefore};

QJsonObject carriedMarks(const QJsonObject &entry)
{
    QJsonObject marks;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            marks.insert(key, entry.value(key));
    return marks;
}

void keepSettledMarks(const QString &ref, const QJsonObject &marks)
{
    if (!marks.isEmpty())
        s_settledMarks.insert(ref, marks);
}

QHash<QString, PendingWrite> &KasbonMarks::byRef()
{
    // The table is a snapshot: a write filed or forgotten elsewhere after this first call is not
    // seen by the same object.
    if (!m_filed)
        m_filed = filedByRef();
    return *m_filed;
}

const PendingWrite *KasbonMarks::filed(const QString &ref)
{
    const auto w = byRef().constFind(ref);
    return w != byRef().cend() ? &*w : nullptr;
}

QJsonObject KasbonMarks::of(const QString &ref)
{
    if (const PendingWrite *w = filed(ref))
        return w->context.value(kMarks).toObject();
    return s_settledMarks.value(ref);
}

MarkBook KasbonMarks::book(const QJsonArray &notes)
{
    MarkBook out;
    eachEntry(notes, [&](QJsonObject &e, const QJsonObject &, bool) {
        const QString ref = e.value(kClientRef).toString();
        if (ref.isEmpty())
            return false;
        if (const QJsonObject carried = carriedMarks(e); !carried.isEmpty()) {
            out.insert(ref, carried); // an older cache whose marks could not move yet
            return false;
        }
        if (isPending(e)) {
            if (e.value(kFiled).toBool()) // it went out; one that never left has none
                out.insert(ref, of(ref));
            return false;
        }
        // Settled in this run: a fetch begun before its answer reads the list against these.
        const auto m = s_settledMarks.constFind(ref);
        if (m == s_settledMarks.cend() || e.value(kSyncStatus).toString() == kRejected)
            return false;
        // Only these two keys are passed on for a settled write; with neither present it gets no
        // entry in the book.
        QJsonObject listed;
        for (const QString &key : {kSeenBefore, kPaidBefore})
            if (m->contains(key))
                listed.insert(key, m->value(key));
        if (!listed.isEmpty())
            out.insert(ref, listed);
        return false;
    });
    return out;
}

bool KasbonMarks::save(const KasbonCache &whose, const QString &ref, const QJsonObject &marks)
{
    const auto w = byRef().find(ref);
    if (w == byRef().end() || !ownedBy(*w, whose) || w->context.value(kMarks).toObject() == marks)
        return true; // not filed here: a write that never left has no marks to keep
    // The change is made on a copy and enters the table only after the store took it, so memory
    // never holds marks the store refused.
    PendingWrite changed = *w;
    changed.context.insert(kMarks, marks);
    if (!PendingWrites(LocalStore::instance()).save(changed))
        return false;
    *w = changed;
    return true;
}

bool KasbonMarks::saveChanged(const KasbonCache &whose, const MarkBook &before, const MarkBook &after)
{
    bool ok = true;
    // A ref missing from the earlier book compares as empty marks, and one missing from the later
    // book is left alone. save stands before ok in the condition, so one refusal does not stop the
    // rest from being tried.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            ok = save(whose, it.key(), it.value()) && ok;
    return ok;
}

bool KasbonMarks::change(const KasbonCache &whose, const QString &ref, const std::function<void(QJsonObject &)> &change)
{
    const PendingWrite *w = filed(ref);
    if (!w)
        return true;
    QJsonObject marks = w->context.value(kMarks).toObject();
    change(marks);
    return save(whose, ref, marks);
}

} // namespace kasbon
