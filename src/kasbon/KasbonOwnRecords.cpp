/*
 * Opens a user's own-record lists and trims them after a read. The merged cache tells what still
 * waits, the listed rows tell which notes have nothing left to pay. A waiting payment holds back
 * only its own note, while one waiting new kasbon holds back every kasbon row.
 */
#include "KasbonOwnRecords.h"

#include "Json.h"
#include "KasbonRecord.h"

#include <QSet>

namespace kasbon {

OwnRecords ownKasbonList(LocalStore &store, const QString &server, const QString &user, const QString &kind)
{
    return OwnRecords::ofUser(store, server, kind, user);
}

bool dropPaidOffNotes(LocalStore &store, const QString &server, const QString &user, const QJsonArray &listed,
                      const QJsonArray &cache)
{
    bool createWaits = false;
    QSet<QString> paymentWaits; // notes with a payment of this till waiting
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        createWaits = createWaits || isPending(rec);
        if (hasPendingRepayment(rec))
            paymentWaits.insert(json::text(rec.value(QLatin1String("id"))));
    }
    QSet<QString> paidOff;
    for (const QJsonValue &v : listed) {
        const QJsonObject row = v.toObject();
        const QString id = json::text(row.value(QLatin1String("id")));
        if (!id.isEmpty() && !remainingOf(row).isPositive() && !paymentWaits.contains(id))
            paidOff.insert(id);
    }
    if (paidOff.isEmpty())
        return true;
    OwnRecords payments = ownKasbonList(store, server, user, kOwnPayment);
    QSet<QString> goingPayments;
    // Payment keys are matched by the part before the slash: "17/4" goes when note "17" is paid
    // off.
    for (const QString &key : payments.ids())
        if (paidOff.contains(key.section(u'/', 0, 0)))
            goingPayments.insert(key);
    bool ok = goingPayments.isEmpty() || payments.remove(goingPayments);
    if (!createWaits) {
        OwnRecords notes = ownKasbonList(store, server, user, kOwnKasbon);
        const QSet<QString> goingNotes = notes.ids() & paidOff;
        // The removal is tried even if the payments were refused, and ok still carries that
        // refusal.
        ok = (goingNotes.isEmpty() || notes.remove(goingNotes)) && ok;
    }
    return ok;
}

} // namespace kasbon
