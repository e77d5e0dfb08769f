/*
 * Builds two plain-text sales reports, one per employee and one per product, as lines joined by
 * newlines. Each report starts with headLines, adds its totals and numbered rows between rules,
 * and ends through withFoot. The figures come ready in the view; nothing is summed here.
 */
#include "BreakdownPrint.h"
#include "Format.h"

#include <QStringList>

namespace breakdown {

namespace {

// Sets the 32-character width of the rules; other lines are neither wrapped nor cut to it, so a
// long name runs past.
const QString kRule = QString(32, u'-');

// The title, the period and, when the figures are partial, the mark saying so.
QStringList headLines(const QString &title, const std::optional<QDate> &start, const std::optional<QDate> &end,
                      bool partial)
{
    QStringList lines{title, QStringLiteral("Periode: ") + formatDateStr(start) + QStringLiteral(" - ") + formatDateStr(end)};
    if (partial)
        lines.append(partialMark());
    return lines;
}

// Takes the list by value and extends its own copy. The text ends with a newline, so the last line
// is complete too.
QString withFoot(QStringList lines)
{
    lines << kRule << QStringLiteral("Dicetak via Velko POS App");
    return lines.join(u'\n') + u'\n';
}

} // namespace

QString employeeThermalReport(const EmployeeView &view, const std::optional<QDate> &start,
                              const std::optional<QDate> &end, bool partial)
{
    QStringList lines = headLines(QStringLiteral("LAPORAN PENJUALAN PER SALES"), start, end, partial);
    // The employee count is the number of rows, so an empty view prints 0 pegawai and a heading
    // with nothing under it.
    lines << kRule << QStringLiteral("Total Omzet : Rp ") + formatRupiah(view.totalRevenue)
          << QStringLiteral("Total Trans : ") + QString::number(view.totalTransactions) + QStringLiteral(" struk")
          << QStringLiteral("Total Sales : ") + QString::number(view.rows.size()) + QStringLiteral(" pegawai") << kRule
          << QStringLiteral("REKAP OMZET SALES:");
    int n = 0;
    // Two lines per row: the number and name, then the indented figures, as in "1. " with the name
    // above "   12 struk | Rp " with the amount.
    for (const EmployeeReportRow &r : view.rows) {
        lines << QString::number(++n) + QStringLiteral(". ") + r.employeeName
              << QStringLiteral("   ") + QString::number(r.totalTransactions) + QStringLiteral(" struk | Rp ")
                     + formatRupiah(r.totalRevenue);
    }
    return withFoot(lines);
}

QString productThermalReport(const ProductView &view, const std::optional<QDate> &start,
                             const std::optional<QDate> &end, bool partial)
{
    QStringList lines = headLines(QStringLiteral("LAPORAN PENJUALAN PER PRODUK"), start, end, partial);
    // The total goes through wholeQuantity by itself, as each row does below, so the printed row
    // quantities may not add up to it exactly.
    lines << kRule << QStringLiteral("Total Qty   : ") + QString::number(wholeQuantity(view.totalQtyMilli)) + QStringLiteral(" pcs")
          << QStringLiteral("Total Omzet : Rp ") + formatRupiah(view.totalRevenue)
          << QStringLiteral("Total Jenis : ") + QString::number(view.rows.size()) + QStringLiteral(" produk") << kRule
          << QStringLiteral("PRODUK & OMZET:");
    int n = 0;
    for (const ProductReportRow &r : view.rows) {
        lines << QString::number(++n) + QStringLiteral(". ") + r.productName
              << QStringLiteral("   ") + QString::number(wholeQuantity(r.qtyMilli)) + QStringLiteral(" pcs | Rp ")
                     + formatRupiah(r.totalRevenue);
    }
    return withFoot(lines);
}

} // namespace breakdown
