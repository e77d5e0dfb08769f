#include "Format.h"
#include "Clock.h"

#include <QRegularExpression>

QString formatRupiah(Money amount)
{
    const qint64 whole = amount.roundedRupiah();
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return whole < 0 ? u'-' + digits : digits;
}

QString formatRpFull(Money amount)
{
    return QStringLiteral("Rp ") + formatRupiah(amount);
}

QString formatRpCompact(Money amount)
{
    const qint64 cents = amount.cents();
    // Tenths (or wholes) of the unit, halves up; only positive amounts reach these branches.
    const auto scaled = [cents](qint64 centsPerStep) { return (cents + centsPerStep / 2) / centsPerStep; };
    const auto tenths = [](qint64 t) { return QStringLiteral("%1.%2").arg(t / 10).arg(t % 10); };
    if (cents >= 100'000'000'000LL)
        return QStringLiteral("Rp ") + tenths(scaled(10'000'000'000LL)) + u'M';
    if (cents >= 100'000'000LL)
        return QStringLiteral("Rp ") + tenths(scaled(10'000'000LL)) + QStringLiteral("Jt");
    if (cents >= 100'000LL)
        return QStringLiteral("Rp %1rb").arg(scaled(100'000LL));
    return QStringLiteral("Rp %1").arg(amount.roundedRupiah());
}

QString formatRpCompact(double axisValue)
{
    return formatRpCompact(Money::fromDouble(axisValue).value_or(Money()));
}

CashChange cashChange(Money paid, Money due)
{
    if (paid < due)
        return {true, QStringLiteral("Kurang Rp ") + formatRupiah(due - paid)};
    return {false, formatRpFull(paid - due)};
}

QString formatDateStr(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatDateTimeNow()
{
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<Money> parseTypedRupiah(const QString &typed)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,15}$"));
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3}){1,4}$"));
    const QString s = typed.trimmed();
    qint64 rupiah = -1;
    if (plain.match(s).hasMatch())
        rupiah = s.toLongLong();
    else if (grouped.match(s).hasMatch())
        rupiah = QString(s).remove(u'.').toLongLong();
    if (rupiah < 0 || rupiah > Money::kMaxCents / 100)
        return std::nullopt;
    return Money::fromRupiah(rupiah);
}

QString typedRupiahEcho(const QString &typed)
{
    const auto amount = parseTypedRupiah(typed);
    return amount ? formatRpFull(*amount) : QString();
}
