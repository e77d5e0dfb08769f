#include "OtherWrites.h"

#include "Format.h"

namespace pos {

QString otherWriteLabel(const QString &what, const QString &place, const QDateTime &sentAt, std::optional<Money> amount)
{
    QStringList parts{what.isEmpty() ? QStringLiteral("Transaksi") : what};
    if (!place.isEmpty())
        parts.append(place);
    if (sentAt.isValid())
        parts.append(QStringLiteral("dikirim pukul ") + sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    if (amount)
        parts.append(QStringLiteral("Rp ") + formatRupiah(*amount));
    return parts.join(QStringLiteral(", "));
}

QStringList otherWritesFitting(const QJsonObject &order, const QList<OtherWrite> &others, const SaleEchoes &echoes)
{
    QStringList out;
    for (const OtherWrite &w : others)
        if (judgeSale(order, w.expected, echoes).fit != SaleVerdict::Fit::No && !out.contains(w.label))
            out.append(w.label);
    return out;
}

QString otherWritesNote(const QStringList &labels, qsizetype rows)
{
    QStringList names = labels;
    names.removeDuplicates();
    const QString which = rows == 1 ? QStringLiteral("Transaksi tersimpan yang cocok dengan transaksi ini juga cocok")
                                    : QStringLiteral("Ada transaksi tersimpan di antaranya yang juga cocok");
    return which + QStringLiteral(" dengan transaksi lain di kasir ini yang belum pasti (") + names.join(QStringLiteral("; "))
           + QStringLiteral("), jadi bisa jadi itu milik transaksi tersebut, bukan transaksi ini. ");
}

QString choiceWithOthers(const QString &row, const QStringList &labels)
{
    return labels.isEmpty() ? row : row + QStringLiteral(" · juga cocok: ") + labels.join(QStringLiteral("; "));
}

} // namespace pos
