/*
 * Walks the cached notes of one server and user and turns each new kasbon or repayment that waits
 * without having gone out into a PendingWrite. The list is built afresh from the cache on each
 * call, and nothing here is filed in the store of unsettled writes.
 */
#include "KasbonUnsent.h"

#include "Json.h"
#include "KasbonCache.h"
#include "KasbonRecord.h"
#include "KasbonWriteLife.h"

#include <QTimeZone>

namespace kasbon {

namespace {

// The queue time, in milliseconds since the epoch, wins when it is above 0; otherwise the
// created_at text is parsed. With neither, the result is a null QDateTime, so a caller must check
// before comparing times.
QDateTime madeAt(const QJsonObject &entry)
{
    if (const qint64 queued = json::whole(entry.value(kQueuedAt)); queued > 0)
        return QDateTime::fromMSecsSinceEpoch(queued, QTimeZone::utc());
    const auto at = parseIsoTime(json::text(entry.value(QLatin1String("created_at"))));
    return at ? at->toUTC() : QDateTime();
}

// Scope and key follow the same pattern as filedForm, with shift 0. The body is not one to send:
// it holds just the payment method and the amount.
PendingWrite neverSent(const QString &server, const QJsonObject &user, const QJsonObject &entry, bool create)
{
    const QString ref = entry.value(kClientRef).toString();
    PendingWrite w;
    w.road = create ? kCreateRoad : kRepayRoad;
    w.scope = WriteOwner{server, WriteOwner::userOf(user), 0}.scopeAt(QStringLiteral("kasbon:") + ref);
    w.key = ref.toLatin1();
    const QString amountKey = create ? QStringLiteral("total_amount") : QStringLiteral("amount");
    w.body = QJsonObject{{QStringLiteral("payment_method"),
                          create ? QJsonValue(QStringLiteral("kasbon")) : entry.value(QLatin1String("payment_method"))},
                         {amountKey, entry.value(amountKey)}};
    w.sentAt = madeAt(entry);
    w.what = create ? QStringLiteral("Kasbon baru (belum terkirim)") : QStringLiteral("Pembayaran kasbon (belum terkirim)");
    w.amount = json::money(entry.value(amountKey));
    return w;
}

} // namespace

QList<PendingWrite> writesNeverSent(const QString &server, const QJsonObject &user)
{
    QList<PendingWrite> out;
    if (server.isEmpty())
        return out;
    const auto waits = [](const QJsonObject &e) {
        // The reference becomes both the key and the end of the scope, so an entry without one is
        // left out.
        return isPending(e) && !isUnsure(e) && !e.value(kClientRef).toString().isEmpty();
    };
    for (const QJsonValue &v : KasbonCache(server, user).notes()) {
        const QJsonObject rec = v.toObject();
        const QString customer = json::text(rec.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan"));
        if (waits(rec)) {
            out.append(neverSent(server, user, rec, true));
            out.last().place = customer;
        }
        // Looked through even when the note itself is not waiting: a settled note with two unsent
        // repayments gives two writes.
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (const QJsonObject e = p.toObject(); waits(e)) {
                out.append(neverSent(server, user, e, false));
                const QString invoice = json::text(rec.value(QLatin1String("invoice_no")));
                out.last().place = invoice.isEmpty() ? customer : customer + QStringLiteral(" (") + invoice + u')';
            }
    }
    return out;
}

} // namespace kasbon
