/*
 * Holds the rules behind the history lists and the shift report. PagingState tracks which page to
 * ask for next: begin() hands out a token, and the fetch gives it back to succeeded() or failed(),
 * which ignore it once it is out of date. The other functions keep no state: they build the order
 * query, read a shift row, judge a cash difference, and lay out the report text and its file name.
 */
#include "HistoryRules.h"

#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "OrderRecords.h"
#include "ReceiptText.h"

LatestOnly::Token PagingState::begin(bool loadMore)
{
    if (!loadMore) {
        // A reload starts over at the first page, even if the list had already reached its end;
        // loading more keeps the page that succeeded() left.
        m_page = 1;
        m_hasMore = true;
    }
    m_loading = true;
    return m_fetches.start();
}

bool PagingState::succeeded(LatestOnly::Token token, qsizetype rows)
{
    // A late answer must not touch m_loading or the page, which belong to the newer fetch. The
    // caller should drop its rows on false.
    if (!m_fetches.isCurrent(token))
        return false;
    m_loading = false;
    // A short page is the last one. A full page may be the last as well; the next request then
    // brings 0 rows and ends the paging here.
    if (rows < kHistoryPageSize)
        m_hasMore = false;
    else
        ++m_page;
    return true;
}

bool PagingState::failed(LatestOnly::Token token)
{
    if (!m_fetches.isCurrent(token))
        return false;
    // Page and m_hasMore stay as they were, so the next loadMore asks for the same page again.
    m_loading = false;
    return true;
}

QueryItems orderListQuery(int page, const QString &search, const std::optional<QDate> &start,
                          const std::optional<QDate> &end)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QueryItems q{{QStringLiteral("limit"), QString::number(kHistoryPageSize)},
                 {QStringLiteral("page"), QString::number(page)},
                 {QStringLiteral("search"), search}};
    if (start) {
        // The start day goes out under two keys, "start_date" and "date"; an end day alone sends
        // neither of them.
        q.append({QStringLiteral("start_date"), start->toString(iso)});
        q.append({QStringLiteral("date"), start->toString(iso)});
    }
    if (end)
        q.append({QStringLiteral("end_date"), end->toString(iso)});
    return q;
}

ShiftRow ShiftRow::from(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    ShiftRow r;
    r.id = rowId(o.value(QLatin1String("id")));
    r.idText = json::text(o.value(QLatin1String("id")));
    // Compares whole JSON values, so just the exact string "open" counts: "OPEN", a number or a
    // missing status reads as not open.
    r.open = o.value(QLatin1String("status")) == QJsonValue(QStringLiteral("open"));
    const QJsonValue opened = json::first(o, {"opened_at", "started_at"});
    r.openedAt = json::isPresent(opened) ? json::text(opened) : QStringLiteral("-");
    r.openCash = json::money(o.value(QLatin1String("open_cash")));
    r.closeCash = json::money(o.value(QLatin1String("close_cash")));
    const QJsonValue orders = o.value(QLatin1String("total_orders"));
    r.totalOrders = json::isPresent(orders) ? json::text(orders) : QStringLiteral("0");
    r.totalSales = json::money(o.value(QLatin1String("total_sales")));
    return r;
}

CashVerdict verdictOf(Money difference)
{
    return difference.isZero() ? CashVerdict::Even : difference.isPositive() ? CashVerdict::Over : CashVerdict::Short;
}

QString verdictText(CashVerdict v)
{
    // Without a default case, compilers can warn when a new verdict is not handled; the return
    // below serves values outside the enum.
    switch (v) {
    case CashVerdict::Even: return QStringLiteral("(SESUAI)");
    case CashVerdict::Over: return QStringLiteral("(SURPLUS/LEBIH)");
    case CashVerdict::Short: return QStringLiteral("(MINUS/KURANG)");
    }
    return QString();
}

QString signedDifference(Money difference)
{
    // Zero gets a plus too. A negative amount gets no sign here, so its minus has to come from
    // formatRpFull.
    return (difference.isNegative() ? QString() : QStringLiteral("+")) + formatRpFull(difference);
}

QString buildPlainTextShiftReport(const ShiftDetail &d)
{
    using receipt::center;
    using receipt::justify;
    const QString eq(receipt::kWidth, u'=');
    const QString dash(receipt::kWidth, u'-');
    QString out;
    auto line = [&out](const QString &l) { out += l + u'\n'; };
    // A lone "-" counts as no value, so address and phone lines are left out for it just as for an
    // empty text.
    const auto shown = [](const QString &t) { return !t.isEmpty() && t != QLatin1String("-"); };

    line(center(d.businessName));
    line(center(d.branchName));
    if (shown(d.branchAddress))
        for (const QString &piece : receipt::wrapText(d.branchAddress))
            line(center(piece));
    if (shown(d.branchPhone))
        line(center(QStringLiteral("Telp: ") + d.branchPhone));
    line(eq);
    line(center(QStringLiteral("LAPORAN SHIFT KASIR")));
    line(eq);
    line(justify(QStringLiteral("Shift:"), u'#' + d.idText));
    line(justify(QStringLiteral("Kasir:"), d.username));
    line(justify(QStringLiteral("Buka:"), d.openedAt));
    line(justify(QStringLiteral("Tutup:"), d.closedAt));
    line(justify(QStringLiteral("Status:"), (d.status.isEmpty() ? QStringLiteral("closed") : d.status).toUpper()));
    line(dash);
    line(justify(QStringLiteral("Modal Awal:"), formatRpFull(d.openCash)));
    line(justify(QStringLiteral("Total Omzet:"), formatRpFull(d.totalRevenue)));
    if (!d.payments.isEmpty()) {
        line(QStringLiteral("Rincian Pembayaran:"));
        for (const auto &p : d.payments)
            line(justify(QStringLiteral("  ") + p.method + u':', formatRpFull(p.amount)));
    }
    line(dash);
    line(justify(QStringLiteral("Uang Seharusnya:"), formatRpFull(d.expectedCash)));
    // The counted cash, the difference and the verdict need a finished count; for an "open" shift
    // the block ends at the expected cash.
    if (d.status == QLatin1String("closed")) {
        line(justify(QStringLiteral("Uang Aktual:"), formatRpFull(d.closeCash)));
        line(justify(QStringLiteral("Selisih:"), signedDifference(d.difference)));
        line(center(verdictText(verdictOf(d.difference))));
    }
    if (!d.products.isEmpty()) {
        line(eq);
        line(center(QStringLiteral("PENJUALAN PRODUK")));
        line(eq);
        for (const auto &p : d.products)
            line(justify(p.hasVariant ? p.name + QStringLiteral(" (") + p.variant + u')' : p.name,
                         u'x' + QString::number(p.qty)));
    }
    if (!d.notes.isEmpty()) {
        line(dash);
        line(QStringLiteral("Catatan:"));
        for (const QString &piece : receipt::wrapText(d.notes))
            line(piece);
    }
    line(eq);
    line(center(QStringLiteral("Laporan Shift Ekspor")));
    line(center(QStringLiteral("Waktu Cetak: ") + formatDateTimeNow()));
    line(dash);
    line(center(QStringLiteral("Generated by VELKO POS")));
    return out;
}

QString exportFileName(const QString &prefix, const QString &value, bool present)
{
    // Without a value the current time in milliseconds keeps file names apart.
    QString v = present ? value : QString::number(Clock::now().toMSecsSinceEpoch());
    // These characters are not allowed in Windows file names or separate folders, so "A/12:3"
    // becomes "A_12_3". The prefix is not filtered and must be a valid name part already.
    for (QChar &c : v)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    return prefix + v + QStringLiteral(".png");
}
