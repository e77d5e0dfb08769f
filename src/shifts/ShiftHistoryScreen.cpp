/*
 * Holds the shift list, one loaded shift detail and the two presentations of that detail, a
 * summary map and a printable report. start() asks for the list, and showShiftDetail() fetches one
 * shift into m_detail, refills the order rows from it and then asks the view to open the sheet.
 * detail(), report(), reportText() and saveReportImage() read that same m_detail, so they describe
 * the shift whose detail loaded last, whatever row was tapped since. A failed load leaves the
 * previous detail in place.
 */
#include "ShiftHistoryScreen.h"

#include <QJsonArray>

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"

// Each role pairs the name a view reads with a function that makes its value from the row. The
// rows keep their raw amounts and ids, which is why shiftIdAt() and detailOrderIdAt() can read an
// id that is no role.
ShiftHistoryScreen::ShiftHistoryScreen(QObject *parent)
    : HistoryScreenBase(parent),
      m_shifts({{"idText", [](const ShiftRow &r) { return r.idText; }},
                {"open", [](const ShiftRow &r) { return r.open; }},
                {"openedAt", [](const ShiftRow &r) { return r.openedAt; }},
                {"openCashText", [](const ShiftRow &r) { return formatRpFull(r.openCash); }},
                {"closeText", [](const ShiftRow &r) {
                     // An open shift has no final cash count, and a formatted zero would read as a
                     // drawer closed empty.
                     return r.open ? QStringLiteral("Shift Masih Aktif") : formatRpFull(r.closeCash);
                 }},
                {"ordersText", [](const ShiftRow &r) { return r.totalOrders + QStringLiteral(" Transaksi"); }},
                {"salesText", [](const ShiftRow &r) { return formatRpFull(r.totalSales); }}},
               this),
      m_detailOrders({{"invoiceNo", [](const ShiftDetail::Order &o) { return o.invoiceNo.isEmpty() ? QStringLiteral("-") : o.invoiceNo; }},
                      {"createdAt", [](const ShiftDetail::Order &o) { return o.createdAt.isEmpty() ? QStringLiteral("-") : o.createdAt; }},
                      {"totalText", [](const ShiftDetail::Order &o) { return formatRpFull(o.grandTotal); }}},
                     this)
{
}

void ShiftHistoryScreen::start()
{
    HistoryScreenBase::start();
    fetchShifts(false);
}

void ShiftHistoryScreen::fetchShifts(bool loadMore)
{
    // The task is not awaited: a QCoro task starts at the call and runs on when its handle is
    // dropped.
    fetchTask(loadMore);
}

QCoro::Task<void> ShiftHistoryScreen::fetchTask(bool loadMore)
{
    // Page 3, for example, gives limit=kHistoryPageSize and page=3.
    std::function<QueryItems(int)> query = [](int page) {
        return QueryItems{{QStringLiteral("limit"), QString::number(kHistoryPageSize)},
                          {QStringLiteral("page"), QString::number(page)}};
    };
    PageTexts texts{QStringLiteral("shifts"), QStringLiteral("Gagal mengambil riwayat shift."),
                    QStringLiteral("Kesalahan koneksi saat mengambil riwayat shift.")};
    // This function is no coroutine: its locals end on return while the fetch may still be
    // waiting. So the query and texts are moved into the call, and the lambda captures nothing of
    // this frame.
    return fetchPage(m_shifts, QStringLiteral("/shifts"), std::move(query), std::move(texts), loadMore);
}

qint64 ShiftHistoryScreen::shiftIdAt(int row) const
{
    // 0 means "no such row", so a caller must not address a shift with it. With three rows, 0 to 2
    // give an id, while -1 and 3 give 0.
    return row >= 0 && row < m_shifts.count() ? m_shifts.at(row).id : 0;
}

qint64 ShiftHistoryScreen::detailOrderIdAt(int row) const
{
    return row >= 0 && row < m_detailOrders.count() ? m_detailOrders.at(row).id : 0;
}

void ShiftHistoryScreen::setDetailLoading(bool on)
{
    if (m_detailLoading == on)
        return;
    m_detailLoading = on;
    emit detailLoadingChanged();
}

void ShiftHistoryScreen::showShiftDetail(qint64 shiftId)
{
    // A tap during a load is dropped, not queued. detailTask() sets the flag before its first
    // wait, so a second tap already finds it set and two answers cannot race for m_detail.
    if (m_detailLoading)
        return;
    detailTask(shiftId);
}

QCoro::Task<void> ShiftHistoryScreen::detailTask(qint64 shiftId)
{
    setDetailLoading(true);
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(
        sessionApiBase(), QStringLiteral("/shifts/") + QString::number(shiftId), token(), {}, timing().request, this));
    setDetailLoading(false); // the spinner closes once, whatever follows
    const QString network = QStringLiteral("Gagal menghubungkan ke server untuk memuat detail.");
    // The failures are told apart in order: no usable answer gives the connection text, a refusal
    // gives the server's own message when it has one, and a success without a detail object gives
    // the connection text again. Each leaves before m_detail is touched, and no sheet opens.
    if (!r.answered() || !r.body.isObject()) {
        emit errorShown(network);
        co_return;
    }
    if (!r.ok()) {
        const QString m = r.message();
        emit errorShown(m.isEmpty() ? QStringLiteral("Gagal memuat detail shift.") : m);
        co_return;
    }
    if (!r.data().isObject()) {
        emit errorShown(network);
        co_return;
    }
    // The order matters: detailChanged makes bindings read detail() and report() again, so
    // m_detail and the order rows must be new by then. The sheet is requested last and opens on
    // the new shift, not the previous one.
    m_detail = ShiftDetail::from(r.data().toObject());
    m_detailOrders.reset(m_detail.orders);
    emit detailChanged();
    emit detailSheetRequested();
}

QVariantMap ShiftHistoryScreen::detail() const
{
    const ShiftDetail &d = m_detail;
    // Two separate tests, not opposites: an empty or unfamiliar status leaves both flags false, so
    // a view must not take "not open" for closed.
    const bool open = d.status == QLatin1String("open");
    const bool closed = d.status == QLatin1String("closed");
    return {{QStringLiteral("title"), QStringLiteral("Detail Shift #") + d.idText},
            {QStringLiteral("statusText"), (d.status.isEmpty() ? QStringLiteral("unknown") : d.status).toUpper()},
            {QStringLiteral("open"), open},
            {QStringLiteral("closed"), closed},
            {QStringLiteral("openedAt"), d.openedAt},
            {QStringLiteral("closedAt"), d.closedAt},
            {QStringLiteral("username"), d.username},
            {QStringLiteral("openCash"), formatRpFull(d.openCash)},
            {QStringLiteral("revenue"), formatRpFull(d.totalRevenue)},
            {QStringLiteral("expected"), formatRpFull(d.expectedCash)},
            {QStringLiteral("closeCash"), formatRpFull(d.closeCash)},
            {QStringLiteral("difference"), signedDifference(d.difference)},
            {QStringLiteral("differenceShort"), d.difference.isNegative()},
            {QStringLiteral("ordersText"), QString::number(d.orders.size()) + QStringLiteral(" Transaksi")}};
}

// Built anew at each call, so printedAt is the time the map was made, not the time the detail was
// loaded.
QVariantMap ShiftHistoryScreen::report() const
{
    const ShiftDetail &d = m_detail;
    // A lone "-" counts as no value, like an empty text. A branch phone of "-" therefore gives an
    // empty line instead of "Telp: -".
    const auto shown = [](const QString &t) { return !t.isEmpty() && t != QLatin1String("-"); };
    QVariantList payments, products;
    for (const auto &p : d.payments)
        payments.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("  ") + p.method},
                                    {QStringLiteral("value"), formatRpFull(p.amount)}});
    // hasVariant decides about the brackets, not the variant text. A product "Kopi" with variant
    // "Besar" and quantity 2 becomes "Kopi (Besar)" and "x2".
    for (const auto &p : d.products)
        products.append(QVariantMap{{QStringLiteral("label"), p.hasVariant ? p.name + QStringLiteral(" (") + p.variant + u')' : p.name},
                                    {QStringLiteral("value"), u'x' + QString::number(p.qty)}});
    // Worked out once so that the verdict's words and its number agree. The view gets the number
    // as a plain int, so reordering CashVerdict changes what it receives.
    const CashVerdict verdict = verdictOf(d.difference);
    QVariantMap v{{QStringLiteral("businessName"), d.businessName},
                  {QStringLiteral("branchName"), d.branchName},
                  {QStringLiteral("branchAddress"), shown(d.branchAddress) ? d.branchAddress : QString()},
                  {QStringLiteral("branchPhone"), shown(d.branchPhone) ? QStringLiteral("Telp: ") + d.branchPhone : QString()},
                  {QStringLiteral("shift"), QStringLiteral("Shift: #") + d.idText},
                  {QStringLiteral("cashier"), QStringLiteral("Kasir: ") + d.username},
                  {QStringLiteral("opened"), QStringLiteral("Buka : ") + d.openedAt},
                  {QStringLiteral("closed"), QStringLiteral("Tutup: ") + d.closedAt},
                  {QStringLiteral("status"), QStringLiteral("Status: ") + (d.status.isEmpty() ? QStringLiteral("closed") : d.status).toUpper()},
                  {QStringLiteral("openCash"), formatRpFull(d.openCash)},
                  {QStringLiteral("revenue"), formatRpFull(d.totalRevenue)},
                  {QStringLiteral("payments"), payments},
                  {QStringLiteral("expected"), formatRpFull(d.expectedCash)},
                  {QStringLiteral("isClosed"), d.status == QLatin1String("closed")},
                  {QStringLiteral("closeCash"), formatRpFull(d.closeCash)},
                  {QStringLiteral("difference"), signedDifference(d.difference)},
                  {QStringLiteral("verdict"), verdictText(verdict)},
                  {QStringLiteral("verdictKind"), int(verdict)},
                  {QStringLiteral("products"), products},
                  {QStringLiteral("notes"), d.notes},
                  {QStringLiteral("printedAt"), QStringLiteral("Waktu Cetak: ") + formatDateTimeNow()}};
    putLogo(v, d.businessLogo);
    return v;
}

QString ShiftHistoryScreen::reportText() const
{
    // Built from m_detail, not from the map of report(): a label changed there does not reach the
    // printed text.
    return buildPlainTextShiftReport(m_detail);
}

bool ShiftHistoryScreen::saveReportImage(const QImage &image)
{
    // idText is a string whether or not the server sent an id, so the raw answer is asked and the
    // file name is told if one was present.
    const QJsonValue id = m_detail.raw.value(QLatin1String("id"));
    return savePng(image, exportFileName(QStringLiteral("laporan_shift_"), m_detail.idText, json::isPresent(id)),
                   QStringLiteral("Laporan berhasil diunduh sebagai gambar"));
}
