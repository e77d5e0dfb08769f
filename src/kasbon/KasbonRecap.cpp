/*
 * Flattens one customer group into the plain data the printed recap takes: the group's sums are
 * copied as they stand, not added up again from the notes, and each invoice becomes one note with
 * its goods, date and figures.
 */
#include "KasbonRecap.h"
#include "KasbonGroups.h"
#include "KasbonRecord.h"
#include "Json.h"

namespace kasbon {

receipt::KasbonRecapData recapOf(const CustomerGroup &group)
{
    receipt::KasbonRecapData recap;
    recap.customerName = group.customerName;
    recap.customerPhone = group.customerPhone;
    recap.totalDebt = group.totalDebt;
    recap.totalPaid = group.totalPaid;
    recap.totalRemaining = group.totalRemaining;
    for (const QJsonValue &v : group.invoices) {
        const QJsonObject r = v.toObject();
        // One sample invoice marks the whole recap, and the flag stays set through the notes that
        // follow.
        recap.holdsSample = recap.holdsSample || r.value(kIsSample).toBool();
        receipt::KasbonRecapNote note;
        note.invoice = json::text(json::first(r, {"invoice_no", "kasbon_number"}), QStringLiteral("INV"));
        note.date = formatDate(json::text(r.value(QLatin1String("created_at"))));
        for (const GoodsLine &g : goodsLines(r))
            note.goods.append({g.name, qtyText(g.qty), g.unitPrice, g.amount});
        note.notes = json::text(r.value(QLatin1String("notes")));
        note.total = amountOf(r, QStringLiteral("total_amount"));
        note.paid = amountOf(r, QStringLiteral("paid_amount"));
        note.remaining = remainingOf(r);
        recap.notes.append(note);
    }
    return recap;
}

} // namespace kasbon
