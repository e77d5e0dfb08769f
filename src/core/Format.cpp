/*
 * Turns Money and dates into display texts, and judges what is typed into amount and percent
 * fields. Full amounts go through formatRupiah for their grouping, while the compact labels scale
 * cents by integer arithmetic. On the typed side digitsValue reads the digits and applies the
 * limit for both parseTypedRupiah, which yields an amount, and typedRupiahRefusal, which only
 * tells why a text is refused.
 */
#include "Format.h"
#include "Clock.h"

#include <QRegularExpression>

#include <algorithm>

QString formatRupiah(Money amount)
{
    const qint64 whole = amount.roundedRupiah();
    QString digits = QString::number(whole < 0 ? -whole : whole);
    // Going from the right keeps the places still to come unshifted: 1234567 gets a dot at 4, then
    // at 1. Stopping above 0 keeps a dot from leading a three-digit number.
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
    // Takes a count of tenths: Rp 2.340.000 is 234'000'000 cents, which scaled(10'000'000) makes
    // 23, shown as 2.3.
    const auto tenths = [](qint64 t) { return QStringLiteral("%1.%2").arg(t / 10).arg(t % 10); };
    if (cents >= 100'000'000'000LL)
        return QStringLiteral("Rp ") + tenths(scaled(10'000'000'000LL)) + u'M';
    if (cents >= 100'000'000LL)
        return QStringLiteral("Rp ") + tenths(scaled(10'000'000LL)) + QStringLiteral("Jt");
    if (cents >= 100'000LL)
        return QStringLiteral("Rp %1rb").arg(scaled(100'000LL));
    // Every negative amount ends here too, so it is shown in whole rupiah without a unit or
    // grouping.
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

namespace {
// The ASCII digits of `text` read as one number; none once it passes kTypedRupiahMax.
std::optional<qint64> digitsValue(QStringView text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        // Skipping lets the dots of grouped text through; callers check the shape of the text
        // themselves.
        if (c < u'0' || c > u'9')
            continue;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so value stays below a hundred billion and a long run of digits
        // cannot overflow qint64.
        if (value > kTypedRupiahMax)
            return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<Money> parseTypedRupiah(const QString &typed)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    const QString s = typed.trimmed();
    // The shape must be settled before digitsValue runs, since that skips anything but digits and
    // would read "1.50" as 150.
    if (s.size() > kTypedRupiahChars || (!plain.match(s).hasMatch() && !grouped.match(s).hasMatch()))
        return std::nullopt;
    const auto rupiah = digitsValue(s);
    if (!rupiah)
        return std::nullopt;
    return Money::fromRupiah(*rupiah);
}

QString typedRupiahEcho(const QString &typed)
{
    const auto amount = parseTypedRupiah(typed);
    return amount ? formatRpFull(*amount) : QString();
}

TypedRefusal typedRupiahRefusal(const QString &typed)
{
    // Empty text passes this test and digitsValue reads it as 0, so clearing the field is
    // accepted.
    if (!std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return TypedRefusal::NotDigits;
    if (typed.size() > kTypedRupiahChars || !digitsValue(typed))
        return TypedRefusal::TooLarge;
    return TypedRefusal::None;
}

TypedRefusal typedPercentRefusal(const QString &typed)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]*(\\.[0-9]*)?$"));
    if (!shape.match(typed).hasMatch())
        return TypedRefusal::NotDigits;
    const qsizetype point = typed.indexOf(u'.');
    const qsizetype whole = point < 0 ? typed.size() : point;
    const qsizetype decimals = point < 0 ? 0 : typed.size() - point - 1;
    // Counts digits, not value: "0000012.5" has seven before the point and is TooLarge although it
    // is under 100.
    if (whole > 6 || decimals > 6)
        return TypedRefusal::TooLarge;
    // "." alone or "12." while typed: read as far as there are digits.
    const double value = whole == 0 && decimals == 0 ? 0 : typed.toDouble();
    return value > 100 ? TypedRefusal::TooLarge : TypedRefusal::None;
}

QString typedRupiahLimitText()
{
    return QStringLiteral("Maksimal ") + formatRpFull(Money::fromRupiah(kTypedRupiahMax));
}

QString typedPercentLimitText()
{
    return QStringLiteral("Maksimal 100%");
}

QString typedDigitsOnlyText()
{
    return QStringLiteral("Hanya angka");
}
