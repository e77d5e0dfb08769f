#pragma once
// Money and date texts as the program shows them.
#include <QDate>
#include <QString>
#include <optional>

// Whole rupiah, halves away from zero, "." every three digits: 1234567.4 → "1.234.567".
QString formatRupiah(double amount);
// "Rp " + formatRupiah.
QString formatRpFull(double amount);
// Short chart labels: "Rp 1.5M", "Rp 2.3Jt", "Rp 15rb", "Rp 999".
QString formatRpCompact(double amount);
// "dd/MM/yyyy", or "-" for no date.
QString formatDateStr(const std::optional<QDate> &date);
// Local time now as "yyyy-MM-dd HH:mm" (from the replaceable clock).
QString formatDateTimeNow();

// An amount typed by a person: whole rupiah as plain digits ("50000") or grouped by "." in
// threes as the program shows money ("50.000", "1.500.000"); blanks around it are ignored.
// Anything else — empty, negative, decimals, commas, letters — gives none.
std::optional<qint64> parseTypedRupiah(const QString &typed);
