#pragma once
// The kasbon list by customer: the groups of records, their paid share and status badge, the
// record "Bayar Kas Bon" pays, and the filter badge's name.
#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "KasbonFacts.h"
#include "Money.h"

namespace kasbon {

struct CustomerGroup {
    QString key;
    QString customerName;
    QString customerPhone;
    QJsonValue customerAvatar;
    Money totalDebt, totalPaid, totalRemaining;
    Money totalWaiting; // repayments not settled yet, beside the remaining
    int kasbonCount = 0;
    int unpaidCount = 0;
    bool hasOverdue = false;
    bool isSample = false;  // built from sample records
    bool hasPending = false; // a record or repayment in it not yet sent
    bool hasUnsure = false;  // one of those went out without an answer
    QJsonArray invoices;
};
QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QDateTime &now, const MarkBook &marks);
// The same with the records' facts already read (one per record, in order).
QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QList<RecordFacts> &facts, const QDateTime &now,
                                     const MarkBook &marks);

// The paid share of a group, 0 to 1 (0 without a total).
double paidFraction(const CustomerGroup &g);
// 100 times the paid share, halves rounding up.
int paidPercent(const CustomerGroup &g);
struct Badge {
    QString text;
    QColor colour;
};
Badge statusBadge(const CustomerGroup &g);
// The record that "Bayar Kas Bon" pays: the first with something left beside its waiting
// repayments that is neither a sample nor waiting for the server. -1 when none.
int payTarget(const CustomerGroup &g, const MarkBook &marks);

// The filter badge's short name.
QString filterName(const QString &filter);

} // namespace kasbon
