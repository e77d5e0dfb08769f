/*
 * Finds which other unsettled writes a stored sale may belong to and words them for the cashier.
 * otherWritesFitting filters the writes through judgeSale; labelsOf reduces a list of writes to
 * the distinct labels that otherWritesNote takes, while choiceWithOthers works from the shorter
 * briefs. The functions keep no state, so the result depends on the arguments alone.
 */
#include "OtherWrites.h"

#include "Format.h"

namespace pos {

QString otherWriteLabel(const QString &what, const QString &place, const QDateTime &sentAt, std::optional<Money> amount)
{
    // An empty `what` becomes "Transaksi", so the label never starts with a comma.
    QStringList parts{what.isEmpty() ? QStringLiteral("Transaksi") : what};
    if (!place.isEmpty())
        parts.append(place);
    if (sentAt.isValid())
        parts.append(QStringLiteral("dikirim pukul ") + sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    // Tests whether an amount is given, not its value: a known amount of zero is still shown.
    if (amount)
        parts.append(QStringLiteral("Rp ") + formatRupiah(*amount));
    return parts.join(QStringLiteral(", "));
}

QString otherWriteBrief(const QString &place, const QDateTime &sentAt)
{
    QStringList parts;
    if (!place.isEmpty())
        parts.append(place);
    if (sentAt.isValid())
        parts.append(QStringLiteral("pukul ") + sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    return parts.isEmpty() ? QStringLiteral("transaksi lain") : parts.join(u' ');
}

QList<OtherWrite> otherWritesFitting(const QJsonObject &order, const QList<OtherWrite> &others, const SaleEchoes &echoes)
{
    QList<OtherWrite> out;
    // Only a definite No drops a write; any other verdict keeps it. Checking against `out` lets
    // the first write with a label win.
    for (const OtherWrite &w : others)
        if (judgeSale(order, w.expected, echoes).fit != SaleVerdict::Fit::No && !labelsOf(out).contains(w.label))
            out.append(w);
    return out;
}

QStringList labelsOf(const QList<OtherWrite> &writes)
{
    QStringList out;
    for (const OtherWrite &w : writes)
        if (!out.contains(w.label))
            out.append(w.label);
    return out;
}

QString otherWritesNote(const QStringList &labels, qsizetype rows)
{
    QStringList names = labels;
    names.removeDuplicates();
    // Any count other than 1, zero included, takes the second wording.
    const QString which = rows == 1 ? QStringLiteral("Transaksi tersimpan yang cocok dengan transaksi ini juga cocok")
                                    : QStringLiteral("Ada transaksi tersimpan di antaranya yang juga cocok");
    return which + QStringLiteral(" dengan transaksi lain di kasir ini yang belum pasti (") + names.join(QStringLiteral("; "))
           + QStringLiteral("), jadi bisa jadi itu milik transaksi tersebut, bukan transaksi ini. ");
}

QString choiceWithOthers(const QString &row, const QList<OtherWrite> &writes)
{
    QStringList briefs;
    for (const OtherWrite &w : writes)
        briefs.append(w.brief);
    briefs.removeDuplicates();
    // With no other writes the row comes back unchanged.
    return briefs.isEmpty() ? row : row + QStringLiteral(" · juga cocok: ") + briefs.join(QStringLiteral("; "));
}

} // namespace pos
