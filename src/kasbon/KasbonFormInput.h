#pragma once
// What the kasbon forms make of their input: the repayment's quick amounts, estimate and settled
// amount, and a new kasbon's due date.
#include <QDate>
#include <QDateTime>
#include <QString>

#include "Money.h"

namespace kasbon {

// A quick button's amount: the share of the remaining amount, whole rupiah, halves away from 0.
qint64 quickAmount(Money remaining, double share);
// What the repayment form's estimate shows for the typed text (read as a typed amount, 0 when
// refused): whether it pays the kasbon off, else what is left.
struct RepaymentEstimate {
    bool paysOff = false;
    Money left;
};
RepaymentEstimate estimateAfter(Money remaining, const QString &typed);
// An amount above the remaining by less than a rupiah (the rounded "100%" of a remaining amount
// with a fraction) settles exactly the remaining amount; any other amount stays.
Money settledAmount(Money amount, Money remaining);

// A new kasbon's due date as the form shows it: "Selasa, 12 Maret 2024".
QString dueDateLabel(const QDate &day);
// Its initial value: the opening moment plus seven days.
QDateTime defaultDueDate(const QDateTime &openedAt);

} // namespace kasbon
