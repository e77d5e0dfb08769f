/*
 * Folds the flat list of kasbon records into one group per customer, then derives from a finished
 * group what its card shows and which record a payment goes to. Records and their facts run in
 * parallel, so an index means the same record in both. The badge, the percentage and the pay
 * target only read a group, so they hold for the records and marks it was built from.
 */
#include "KasbonGroups.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"

#include <QHash>
#include <QJsonObject>
#include <algorithm>

namespace kasbon {

QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QDateTime &now, const MarkBook &marks)
{
    return groupByCustomer(records, factsOf(records, marks), now, marks);
}

QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QList<RecordFacts> &facts, const QDateTime &now,
                                     const MarkBook &marks)
{
    // Facts that do not pair one to one with the records would be added to the wrong customer, so
    // they are read anew.
    if (facts.size() != records.size())
        return groupByCustomer(records, now, marks);
    QList<CustomerGroup> groups;
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const RecordFacts &f = facts.at(i);
        if (f.held)
            continue;
        const QString phone = f.phone.trimmed();
        const QString name = (f.nameReadable ? f.name : QStringLiteral("Pelanggan Kasbon")).trimmed();
        // Two spellings of a name under one phone share a group. Without a phone, or with "-", the
        // name decides: "Budi" and "budi " both give "budi".
        const QString key = (!phone.isEmpty() && phone != QLatin1String("-")) ? phone : name.toLower();
        auto at = index.constFind(key);
        if (at == index.cend()) {
            CustomerGroup g;
            g.key = key;
            g.customerName = name;
            g.customerPhone = phone.isEmpty() ? QStringLiteral("-") : phone;
            g.customerAvatar = records.at(i).toObject().value(QLatin1String("customer_avatar"));
            at = index.insert(key, groups.size());
            groups.append(g);
        }
        // The index keeps positions, and this reference is taken only after the append, because a
        // growing list may move its groups.
        CustomerGroup &g = groups[*at];
        g.totalDebt += f.total;
        g.totalPaid += f.paid;
        g.totalRemaining += f.remaining;
        g.totalWaiting += f.waiting;
        ++g.kasbonCount;
        if (f.remaining.isPositive())
            ++g.unpaidCount;
        g.hasOverdue = g.hasOverdue || isOverdue(f, now);
        g.isSample = g.isSample || f.sample;
        g.hasPending = g.hasPending || f.pending;
        g.hasUnsure = g.hasUnsure || f.unsure;
        g.invoices.append(records.at(i));
    }
    return groups;
}

double paidFraction(const CustomerGroup &g)
{
    if (!g.totalDebt.isPositive())
        return 0;
    return std::clamp(double(g.totalPaid.cents()) / double(g.totalDebt.cents()), 0.0, 1.0);
}

int paidPercent(const CustomerGroup &g)
{
    const qint64 debt = g.totalDebt.cents();
    if (debt <= 0)
        return 0;
    const qint64 paid = std::clamp<qint64>(g.totalPaid.cents(), 0, debt);
    // Adding half the divisor before dividing rounds halves up: paid 1 of 8 gives (200 + 8) / 16 =
    // 13 for 12.5 percent.
    return int((200 * paid + debt) / (2 * debt)); // whole cents: no binary fraction near a half
}

Badge statusBadge(const CustomerGroup &g)
{
    // The first match wins: a group with nothing left is never shown as overdue, and an overdue
    // one hides its instalment percentage.
    if (!g.totalRemaining.isPositive())
        return {QStringLiteral("LUNAS"), QColor(0x38, 0x8E, 0x3C)};
    if (g.hasOverdue)
        return {QStringLiteral("JATUH TEMPO"), QColor(0xD3, 0x2F, 0x2F)};
    if (g.totalPaid.isPositive())
        return {QStringLiteral("CICILAN (") + QString::number(paidPercent(g)) + QStringLiteral("%)"), QColor(0xEF, 0x6C, 0x00)};
    return {QStringLiteral("BELUM LUNAS (") + QString::number(g.unpaidCount) + QStringLiteral(" NOTA)"),
            QColor(0xE5, 0x39, 0x35)};
}

int payTarget(const CustomerGroup &g, const MarkBook &marks)
{
    for (int i = 0; i < g.invoices.size(); ++i) {
        const QJsonObject r = g.invoices.at(i).toObject();
        if (owedAfterWaiting(r, marks).isPositive() && !r.value(kIsSample).toBool() && !isPending(r))
            return i;
    }
    return -1;
}

QString filterName(const QString &filter)
{
    if (filter == QLatin1String("unpaid"))
        return QStringLiteral("Belum Lunas");
    if (filter == QLatin1String("partial"))
        return QStringLiteral("Cicilan");
    if (filter == QLatin1String("overdue"))
        return QStringLiteral("Jatuh Tempo");
    if (filter == QLatin1String("paid"))
        return QStringLiteral("Lunas");
    return QStringLiteral("Semua");
}

} // namespace kasbon
