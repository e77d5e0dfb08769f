/*
 * Sorts unsettled writes into those that hold up a shift close and those that are just shown.
 * Other writes come from the shift's own list, kasbon writes from the wider lists by owner and
 * server, whatever shift they belong to. closeGateRow words one write for the dialog.
 */
#include "CloseGate.h"
#include "Json.h"

#include <QSet>

namespace {
// The kasbon roads as they are filed in the store of unsettled writes.
const QString kKasbonCreate = QStringLiteral("kasbon_create");
const QString kKasbonRepay = QStringLiteral("kasbon_repay");

bool paidInCash(const PendingWrite &w)
{
    // Trimmed and case-folded, so " Tunai " counts as cash; any other or missing method makes the
    // repayment a notice.
    const QString method = json::text(w.body.toObject().value(QLatin1String("payment_method"))).trimmed().toCaseFolded();
    return method == QLatin1String("cash") || method == QLatin1String("tunai");
}
} // namespace

CloseGate closeGateOf(const QList<PendingWrite> &shiftWrites, const QList<PendingWrite> &all, const QString &server,
                      const QString &user, const QList<PendingWrite> &neverSent)
{
    CloseGate gate;
    const auto isKasbon = [](const PendingWrite &w) { return w.road == kKasbonCreate || w.road == kKasbonRepay; };
    for (const PendingWrite &w : shiftWrites)
        if (!isKasbon(w))
            gate.holds.append(w);
    // Keeps a write found in both lists from showing twice. A key enters after the owner checks,
    // so a skipped entry does not hide a later one with the same key.
    QSet<QByteArray> seen;
    for (const PendingWrite &w : all + neverSent) {
        const auto owner = w.owner();
        if (!isKasbon(w) || !owner || !WriteOwner::sameServer(owner->server, server) || owner->user != user
            || seen.contains(w.key))
            continue;
        seen.insert(w.key);
        if (w.road == kKasbonRepay && paidInCash(w))
            gate.holds.append(w);
        else
            gate.notices.append(w);
    }
    return gate;
}

QVariantMap closeGateRow(const PendingWrite &w, const QString &user)
{
    const auto owner = w.owner();
    const QString whose = !owner                ? QStringLiteral("Pemilik tidak diketahui")
                          : owner->user == user ? QStringLiteral("Milik Anda")
                                                : QStringLiteral("Milik kasir lain (ID pengguna ") + owner->user + u')';
    return {{QStringLiteral("title"), w.description()}, {QStringLiteral("detail"), whose + QStringLiteral(" · ") + w.reference()}};
}
