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

QJsonObject marksOf(const QJsonObject &entry)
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

const QHash<QString, PendingWrite> &KasbonMarks::byRef()
{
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

QJsonArray KasbonMarks::onto(const QJsonArray &kept)
{
    return eachEntry(kept, [this](QJsonObject &e, const QJsonObject &, bool) {
        const QString ref = e.value(kClientRef).toString();
        if (ref.isEmpty())
            return false;
        const QString status = e.value(kSyncStatus).toString();
        if (status == kSent || status == kPending) {
            if (status == kPending && !filed(ref))
                return false; // it never left
            e.insert(kSyncStatus, kPending);
            e.insert(kWentOut, true);
            e.insert(kFiled, true);
            const QJsonObject marks = of(ref);
            for (auto it = marks.begin(); it != marks.end(); ++it)
                e.insert(it.key(), it.value());
            return true;
        }
        // Settled in this run: a fetch begun before its answer reads the list against these.
        const auto m = s_settledMarks.constFind(ref);
        if (m == s_settledMarks.cend() || status == kRejected)
            return false;
        bool changed = false;
        for (const QString &key : {kSeenBefore, kPaidBefore})
            if (m->contains(key)) {
                e.insert(key, m->value(key));
                changed = true;
            }
        return changed;
    });
}

bool KasbonMarks::keep(const QJsonArray &records, const KasbonCache &whose)
{
    bool ok = true;
    eachEntry(records, [&](QJsonObject &e, const QJsonObject &, bool) {
        if (!isPending(e) || !e.value(kFiled).toBool())
            return false;
        const PendingWrite *w = filed(e.value(kClientRef).toString());
        if (!w || !ownedBy(*w, whose))
            return false;
        const QJsonObject marks = marksOf(e);
        if (w->context.value(kMarks).toObject() != marks) {
            PendingWrite changed = *w;
            changed.context.insert(kMarks, marks);
            ok = PendingWrites(LocalStore::instance()).save(changed) && ok;
        }
        return false;
    });
    return ok;
}

} // namespace kasbon
