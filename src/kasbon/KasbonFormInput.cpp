/*
 * Does the stateless arithmetic and date wording behind the kasbon forms, from the suggested
 * amounts to the default due date.
 */
#include "KasbonFormInput.h"
#include "Format.h"

#include <QLocale>

namespace kasbon {

qint64 quickAmount(Money remaining, double share)
{
    // Hundredths of the cents are whole rupiah: one exact rounding.
    return Money::fromCents(remaining.cents()).share(share, 100).cents();
}

RepaymentEstimate estimateAfter(Money remaining, const QString &typed)
{
    const Money amount = parseTypedRupiah(typed).value_or(Money());
    // Paying more than is owed also shows as paid off.
    if (amount >= remaining && remaining.isPositive())
        return {true, Money()};
    return {false, Money::max(Money(), remaining - amount)};
}

Money settledAmount(Money amount, Money remaining)
{
    // With 1000.60 left, 1001 is 0.40 over and becomes 1000.60, while 1002 stays.
    if (amount > remaining && amount - remaining < Money::fromRupiah(1))
        return remaining;
    return amount;
}

QString dueDateLabel(const QDate &day)
{
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(day, QStringLiteral("dddd, dd MMMM yyyy"));
}

QDateTime defaultDueDate(const QDateTime &openedAt)
{
    return openedAt.addSecs(7 * 24 * 3600);
}

} // namespace kasbon
