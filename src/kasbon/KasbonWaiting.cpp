/*
 * Works out what may still be paid on a note while repayments wait, and moves a repayment into the
 * note's figures once it settles. The sums rest on countedInFigures, so an entry is either in the
 * figures or in the waiting total, never in both. countRepayment works on a copy, and saving it is
 * left to the caller.
 */
#include "KasbonWaiting.h"

#include "Json.h"
#include "KasbonRecord.h"

#include <QJsonArray>

namespace kasbon {

bool countedInFigures(const QJsonObject &entry, const MarkBook &marks)
{
    return !isPending(entry) || (entry.contains(kStatusBefore) && !isHeld(entry, marks));
}

Money waitingPaid(const QJsonObject &record, const MarkBook &marks)
{
    Money sum;
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QJsonObject e = p.toObject(); p.isObject() && !countedInFigures(e, marks))
            sum += json::money(e.value(QLatin1String("amount")));
    return sum;
}

Money owedAfterWaiting(const QJsonObject &record, const MarkBook &marks)
{
    // With 100 remaining and repayments of 30 and 20 waiting, 50 is left. The result is not
    // clamped, so it falls below zero when more waits than remains.
    return remainingOf(record) - waitingPaid(record, marks);
}

QJsonObject countRepayment(QJsonObject record, const QString &clientRef)
{
    QJsonArray repayments = record.value(QLatin1String("repayments")).toArray();
    for (qsizetype i = 0; i < repayments.size(); ++i) {
        QJsonObject e = repayments.at(i).toObject();
        // An empty reference must match nothing, or it would equal that of an entry that has none.
        if (clientRef.isEmpty() || e.value(kClientRef).toString() != clientRef)
            continue;
        if (e.contains(kStatusBefore))
            return record; // in the figures already
        const Money amount = json::money(e.value(QLatin1String("amount")));
        // Taken before the figures change below. With 50 remaining, a payment of 20 leaves 30 and
        // "partial"; one of 50 leaves 0 and "paid".
        const Money left = remainingOf(record) - amount;
        // This key also marks the entry as counted. A missing status is stored as null, because
        // inserting an undefined value would remove the key and the repayment could be counted
        // twice.
        e.insert(kStatusBefore, record.value(QLatin1String("status")).isUndefined() ? QJsonValue()
                                                                                    : record.value(QLatin1String("status")));
        repayments.replace(i, e);
        record.insert(QStringLiteral("repayments"), repayments);
        record.insert(QStringLiteral("paid_amount"), (amountOf(record, QStringLiteral("paid_amount")) + amount).toJson());
        record.insert(QStringLiteral("remaining_amount"), left.toJson());
        record.insert(QStringLiteral("status"), left.isPositive() ? QStringLiteral("partial") : QStringLiteral("paid"));
        return record;
    }
    return record;
}

} // namespace kasbon
