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
// A finite double as mantissa × 10^-scale from its shortest decimal text ("2.345" → 2345, 3).
bool decimalParts(double v, __int128 &mantissa, int &scale)
{
    const QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    mantissa = 0;
    scale = 0;
    bool negative = false, point = false;
    int digits = 0;
    for (QChar c : t) {
        if (c == u'-') { negative = true; continue; }
        if (c == u'.') { point = true; continue; }
        if (!c.isDigit() || ++digits > 19)
            return false;
        mantissa = mantissa * 10 + (c.unicode() - '0');
        if (point)
            ++scale;
    }
    if (negative)
        mantissa = -mantissa;
    return true;
}

// cents × mantissa ÷ 10^scale, halves away from zero, saturating.
qint64 scaledRound(qint64 cents, __int128 mantissa, int scale)
{
    __int128 num = static_cast<__int128>(cents) * mantissa;
    __int128 den = 1;
    for (int i = 0; i < scale; ++i)
        den *= 10;
    const bool negative = num < 0;
    if (negative)
        num = -num;
    __int128 q = (num + den / 2) / den;
    if (q > Money::kMaxCents)
        q = Money::kMaxCents;
    return static_cast<qint64>(negative ? -q : q);
}
} // namespace

Money Money::times(double factor) const
{
    __int128 m;
    int scale;
    if (!std::isfinite(factor) || std::fabs(factor) > 1e12 || !decimalParts(factor, m, scale))
        return Money();
    return Money(scaledRound(m_cents, m, scale));
}

Money Money::times(qint64 quantity) const
{
    return Money(clamp(static_cast<long double>(m_cents) * quantity));
}

Money Money::percent(double pct) const
{
    __int128 m;
    int scale;
    if (!std::isfinite(pct) || std::fabs(pct) > 1e12 || !decimalParts(pct, m, scale))
        return Money();
    return Money(scaledRound(m_cents, m, scale + 2));
}
