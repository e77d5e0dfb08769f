#include "Money.h"

#include <QLocale>
#include <cmath>

qint64 Money::clamp(long double cents)
{
    if (cents > static_cast<long double>(kMaxCents))
        return kMaxCents;
    if (cents < -static_cast<long double>(kMaxCents))
        return -kMaxCents;
    return static_cast<qint64>(cents);
}

std::optional<Money> Money::fromDouble(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Most amounts are whole or carry at most two decimals; below 1e12 two such amounts never
    // share a double, so when v is exactly the double of a whole count of cents, that count is
    // what its shortest text says. Lists of thousands read several amounts per row.
    if (std::fabs(v) < 1e12) {
        const double cents = std::round(v * 100);
        if (cents / 100 == v)
            return Money(static_cast<qint64>(cents));
    }
    // The shortest text that reads back as v is what the sender meant ("1000.15", not
    // 1000.149999...); round that exactly.
    return fromDecimalText(QString::number(v, 'f', QLocale::FloatingPointShortest));
}

std::optional<Money> Money::fromDecimalText(QStringView text)
{
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        if (whole > kMaxCents / 100)
            return std::nullopt;
        whole = whole * 10 + (s[i].unicode() - '0');
        ++wholeDigits;
    }
    int fraction = 0;      // hundredths
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            const int d = s[i].unicode() - '0';
            if (fractionDigits < 2)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 2)
                roundUp = d >= 5;  // half away from zero: only the third decimal decides
            ++fractionDigits;
        }
        if (fractionDigits == 0 && wholeDigits == 0)
            return std::nullopt;
    }
    if (i != s.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    qint64 cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    if (cents > kMaxCents)
        return std::nullopt;
    return Money(negative ? -cents : cents);
}

qint64 Money::roundedRupiah() const
{
    return m_cents >= 0 ? (m_cents + 50) / 100 : -((-m_cents + 50) / 100);
}

QJsonValue Money::toJson() const
{
    if (isWhole())
        return QJsonValue(static_cast<qint64>(m_cents / 100));
    return QJsonValue(toDouble());
}

QString Money::toPlainText() const
{
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    QString s = QString::number(a / 100);
    const int frac = static_cast<int>(a % 100);
    if (frac != 0) {
        s += u'.' + QString::number(frac).rightJustified(2, u'0');
        if (s.endsWith(u'0'))
            s.chop(1);
    }
    return m_cents < 0 ? u'-' + s : s;
}

Money Money::operator+(Money o) const
{
    return Money(clamp(static_cast<long double>(m_cents) + o.m_cents));
}

Money Money::operator-(Money o) const
{
    return Money(clamp(static_cast<long double>(m_cents) - o.m_cents));
}

namespace {
using u128 = unsigned __int128;

// A finite double as mantissa × 10^exponent from its shortest decimal text ("0.0025" → 25, -4;
// "1e+20" → 1, 20). The mantissa has at most 17 digits: leading zeros are not digits.
struct Decimal {
    u128 mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

std::optional<Decimal> decimalOf(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const QString t = QString::number(v, 'e', QLocale::FloatingPointShortest);
    Decimal d;
    int fractionDigits = 0;
    bool point = false;
    qsizetype i = 0;
    if (i < t.size() && t[i] == u'-') {
        d.negative = true;
        ++i;
    }
    for (; i < t.size() && t[i] != u'e'; ++i) {
        if (t[i] == u'.') {
            point = true;
            continue;
        }
        d.mantissa = d.mantissa * 10 + (t[i].unicode() - '0');
        if (point)
            ++fractionDigits;
    }
    const int power = i < t.size() ? t.mid(i + 1).toInt() : 0;
    d.exponent = power - fractionDigits;
    return d;
}

// 10^n as a u128, none beyond 10^38.
std::optional<u128> powerOfTen(int n)
{
    if (n < 0 || n > 38)
        return std::nullopt;
    u128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// round(a × b ÷ den), halves up, through a 256-bit product; none when the quotient needs more
// than 128 bits.
std::optional<u128> mulDivRound(quint64 a, u128 b, u128 den)
{
    const u128 mask = ~quint64(0);
    const u128 low = u128(a) * (b & mask);
    const u128 high = u128(a) * (b >> 64);
    u128 lo = low + (high << 64);
    u128 hi = (high >> 64) + (lo < low ? 1 : 0);
    const u128 half = den / 2;
    lo += half;
    if (lo < half)
        ++hi;
    if (hi >= den)
        return std::nullopt;
    // Long division of hi:lo by den, one bit at a time.
    u128 rem = hi;
    u128 q = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = rem >> 127;
        rem = (rem << 1) | ((lo >> bit) & 1);
        if (carry || rem >= den) {
            rem -= den;
            q |= u128(1) << bit;
        }
    }
    return q;
}

// cents × num × 10^exponent ÷ den, halves away from zero, saturating at ±kMaxCents.
qint64 scaledRound(qint64 cents, bool negative, u128 num, int exponent, u128 den)
{
    if (cents == 0 || num == 0 || den == 0)
        return 0;
    negative = negative != (cents < 0);
    const quint64 magnitude = cents < 0 ? quint64(-cents) : quint64(cents);
    std::optional<u128> q;
    if (exponent >= 0) {
        const auto scale = powerOfTen(exponent);
        // num × 10^exponent beyond 128 bits: the product is far beyond any amount.
        if (scale && num <= ~u128(0) / *scale)
            q = mulDivRound(magnitude, num * *scale, den);
    } else {
        const auto scale = powerOfTen(-exponent);
        // den × 10^-exponent beyond 128 bits while |cents × num| < 2^114: rounds to zero.
        if (!scale || den > ~u128(0) / *scale)
            return 0;
        q = mulDivRound(magnitude, num, den * *scale);
    }
    const qint64 c = !q || *q > u128(Money::kMaxCents) ? Money::kMaxCents : qint64(*q);
    return negative ? -c : c;
}
} // namespace

Money Money::times(double factor) const
{
    const auto f = decimalOf(factor);
    if (!f)
        return Money();
    return Money(scaledRound(m_cents, f->negative, f->mantissa, f->exponent, 1));
}

Money Money::times(qint64 quantity) const
{
    return Money(clamp(static_cast<long double>(m_cents) * quantity));
}

Money Money::share(double part, double whole) const
{
    const auto p = decimalOf(part);
    const auto w = decimalOf(whole);
    if (!p || !w || w->mantissa == 0)
        return Money();
    return Money(scaledRound(m_cents, p->negative != w->negative, p->mantissa, p->exponent - w->exponent, w->mantissa));
}

Money Money::percent(double pct) const
{
    const auto f = decimalOf(pct);
    if (!f)
        return Money();
    return Money(scaledRound(m_cents, f->negative, f->mantissa, f->exponent - 2, 1));
}

Money Money::percentSum(const QList<std::pair<Money, double>> &lines, Money part, Money whole)
{
    if (whole.isZero() || part.isZero())
        return Money();
    // Every rate as mantissa × 10^exponent; the sum is kept in units of 10^lowest.
    QList<Decimal> rates;
    rates.reserve(lines.size());
    int lowest = 0;
    for (const auto &line : lines) {
        const auto d = decimalOf(line.second);
        if (!d)
            return Money();
        rates.append(*d);
        lowest = std::min(lowest, d->exponent);
    }
    // |cents| < 2^50, so a scaled rate below 2^70 keeps every term below 2^120 and the sum of
    // a cart's lines far below 2^127. Only rates of wildly different scales (1e-20 beside 11)
    // leave that; those are summed approximately.
    constexpr u128 kRateLimit = u128(1) << 70;
    constexpr __int128 kSumLimit = __int128(1) << 120;
    __int128 sum = 0;
    bool exact = true;
    for (qsizetype i = 0; i < lines.size() && exact; ++i) {
        const auto scale = powerOfTen(rates[i].exponent - lowest);
        exact = scale && rates[i].mantissa <= kRateLimit / *scale;
        if (!exact)
            break;
        const __int128 term = __int128(lines[i].first.cents()) * __int128(rates[i].mantissa * *scale);
        sum += rates[i].negative ? -term : term;
        exact = sum < kSumLimit && sum > -kSumLimit;
    }
    if (!exact) {
        long double cents = 0;
        for (const auto &line : lines)
            cents += static_cast<long double>(line.first.cents()) * line.second / 100.0L;
        return Money(clamp(std::roundl(cents * part.cents() / whole.cents())));
    }
    if (sum == 0)
        return Money();
    // sum × 10^lowest ÷ 100 × part ÷ whole
    const bool negative = ((sum < 0) != (part.cents() < 0)) != (whole.cents() < 0);
    const u128 magnitude = u128(sum < 0 ? -sum : sum);
    const quint64 wholeCents = quint64(whole.cents() < 0 ? -whole.cents() : whole.cents());
    return Money(scaledRound(part.cents() < 0 ? -part.cents() : part.cents(), negative, magnitude, lowest - 2,
                             u128(wholeCents)));
}
