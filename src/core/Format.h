#pragma once
// Money and date texts as the program shows them.
#include <QDate>
#include <QString>
#include <optional>

#include "Money.h"

// Whole rupiah, halves away from zero, "." every three digits: 1234567.4 → "1.234.567".
QString formatRupiah(Money amount);
// "Rp " + formatRupiah.
QString formatRpFull(Money amount);
// Short chart labels: "Rp 1.5M", "Rp 2.3Jt", "Rp 15rb", "Rp 999"; one decimal or whole
// thousands, halves away from zero.
QString formatRpCompact(Money amount);
// A chart axis level (maxY / 4 and its multiples), which is no amount of money itself.
QString formatRpCompact(double axisValue);

// The cash change row of a payment: "Rp " + (paid − due) when the payment covers the amount
// due, else "Kurang Rp " + the missing amount, shown as short.
struct CashChange {
    bool isShort = false;
    QString text;
};
CashChange cashChange(Money paid, Money due);

// "dd/MM/yyyy", or "-" for no date.
QString formatDateStr(const std::optional<QDate> &date);
// Local time now as "yyyy-MM-dd HH:mm" (from the replaceable clock).
QString formatDateTimeNow();

// The largest amount a person may type: Rp 9.999.999.999, just under ten billion rupiah. A
// till's sale, drawer cash, kasbon or discount stays far below it; its text and its echo fit an
// amount field side by side; and a thousand such amounts still add up inside Money.
inline constexpr qint64 kTypedRupiahMax = 9'999'999'999LL;
// The longest text an amount field takes, blanks and separators included.
inline constexpr int kTypedRupiahChars = 20;

// An amount typed by a person: whole rupiah as plain digits ("50000") or grouped by "." in
// threes as the program shows money ("50.000", "1.500.000"); blanks around it are ignored.
// Anything else — empty, negative, decimals, commas, letters, beyond kTypedRupiahMax — gives none.
std::optional<Money> parseTypedRupiah(const QString &typed);
// What an amount field shows beside the text typed: the amount as read ("200.000" and "200000"
// both show "Rp 200.000"), or nothing while the text is no amount.
QString typedRupiahEcho(const QString &typed);
// Why an amount field refuses the text a key or a paste would leave in it: a character other
// than a digit ("abc12", "50.000", a pasted name), or an amount past what the field takes.
enum class TypedRefusal { None, NotDigits, TooLarge };
// A rupiah field holds digits only, at most kTypedRupiahChars of them, read as at most
// kTypedRupiahMax. An empty field is taken.
TypedRefusal typedRupiahRefusal(const QString &typed);
// A percent field holds digits with at most one "." among them ("12.5"), at most 100; six digits
// at most on either side of the point.
TypedRefusal typedPercentRefusal(const QString &typed);
// What an amount field says when it refuses a key: "Maksimal Rp 9.999.999.999".
QString typedRupiahLimitText();
// ... a percent field past 100: "Maksimal 100%".
QString typedPercentLimitText();
// ... a character other than a digit: "Hanya angka".
QString typedDigitsOnlyText();
