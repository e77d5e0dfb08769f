#pragma once
// An exact amount of money in hundredths of a rupiah. Every price, total, payment, debt and
// report sum is a Money: doubles drift (1000.15 + 1000.15 + 0.10 + 0.10 shows 2.000, not 2.001).
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>
#include <utility>

class Money
{
public:
    // The largest amount held: ten trillion rupiah less a hundredth, far beyond any till. Fifteen
    // digits are what a double carries exactly, so toJson never loses a digit; with one more,
    // 72302758671459.24 would be sent as 72302758671459.23.
    static constexpr qint64 kMaxCents = 999'999'999'999'999LL;

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    static constexpr Money fromRupiah(qint64 rupiah) { return Money(rupiah * 100); }
    // A double rounded half away from zero to the hundredth, read by its shortest decimal form
    // (so 1.005 is 1.01); none when not finite or beyond kMaxCents.
    static std::optional<Money> fromDouble(double v);
    // Plain decimal text: optional sign, digits, optional "." and digits ("12", "-3", "12.50",
    // " 7.5 "); extra decimals round half away from zero. Anything else gives none.
    static std::optional<Money> fromDecimalText(QStringView text);

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return static_cast<double>(m_cents) / 100.0; }
    // Whole rupiah, halves away from zero.
    qint64 roundedRupiah() const;
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr bool isPositive() const { return m_cents > 0; }
    constexpr bool isWhole() const { return m_cents % 100 == 0; }

    // A whole amount as a JSON integer, else a number with its hundredths (1500.5).
    QJsonValue toJson() const;
    // "1500", "1500.5", "-0.25": the plain decimal form, no grouping.
    QString toPlainText() const;

    // Sums saturate at ±kMaxCents rather than wrap.
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator-() const { return Money(-m_cents); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // A price times a quantity (2, 2.5 kg, a 10 % rate as 0.1), rounded half away from zero to
    // the hundredth. A double factor counts as its shortest decimal text (0.1 is exactly a tenth)
    // and the product is exact before that one rounding, whatever the number of digits.
    Money times(double factor) const;
    Money times(qint64 quantity) const;
    // This amount × part ÷ whole, exact and rounded once like times(): the tax of 100 of a line's
    // 300 pieces, which a double share (0.333…) would round differently. Zero when whole is 0.
    Money share(double part, double whole) const;
    // The share `percent` of this amount (10 → a tenth), rounded like times().
    Money percent(double percent) const;
    // Σ amount × percent % over `lines`, times part ÷ whole, exact and rounded once: a sale's tax,
    // each line at its own rate, on the base a discount lowered in proportion. Zero when whole is
    // 0 or a rate is not finite.
    static Money percentSum(const QList<std::pair<Money, double>> &lines, Money part, Money whole);

    constexpr auto operator<=>(const Money &) const = default;

    static Money min(Money a, Money b) { return a < b ? a : b; }
    static Money max(Money a, Money b) { return a < b ? b : a; }

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    static qint64 clamp(long double cents);
    qint64 m_cents = 0;
};

Q_DECLARE_METATYPE(Money)
