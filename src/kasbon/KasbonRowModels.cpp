/*
 * Supplies the rows of the kasbon views as ready texts, flags and colours. Each constructor gives
 * RowListModel a table that pairs a name with a function computing that value from one row: a
 * customer group, a JSON object or an UnsentWrite. The functions hold no state of their own beyond
 * a pointer to the marks in two of the models. Wording and money formatting happen here, while the
 * decisions behind badges, payability and waiting sums come from the kasbon functions they call.
 */
#include "KasbonRowModels.h"
#include "KasbonFacts.h"
#include "KasbonRecord.h"
#include "KasbonRowText.h"
#include "KasbonWaiting.h"
#include "KasbonWriteLife.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"

namespace kasbonrow {

// canPay captures the address of `marks`, not a copy, so it sees the book as it is when the value
// is read. The book therefore has to outlive this model, and a change in it can alter canPay while
// the group stays the same.
GroupRows::GroupRows(const kasbon::MarkBook &marks, QObject *parent)
    : RowListModel({{"customerName", [](const kasbon::CustomerGroup &g) { return g.customerName; }},
                    {"customerPhone", [](const kasbon::CustomerGroup &g) { return g.customerPhone; }},
                    {"initial", [](const kasbon::CustomerGroup &g) { return upperInitial(g.customerName); }},
                    {"countText", [](const kasbon::CustomerGroup &g) { return QString::number(g.kasbonCount) + QStringLiteral(" Nota Kasbon"); }},
                    {"detailText", [](const kasbon::CustomerGroup &g) {
                         // The same count as in countText, in brackets: 3 notes give "Rincian Nota
                         // & Item (3)".
                         return QStringLiteral("Rincian Nota & Item (") + QString::number(g.kasbonCount) + u')';
                     }},
                    {"remainingText", [](const kasbon::CustomerGroup &g) { return formatRpFull(g.totalRemaining); }},
                    {"waitingText", [](const kasbon::CustomerGroup &g) { return waitingText(g.totalWaiting); }},
                    {"hasRemaining", [](const kasbon::CustomerGroup &g) { return g.totalRemaining.isPositive(); }},
                    {"totalDebtText", [](const kasbon::CustomerGroup &g) { return QStringLiteral("Total Piutang: ") + formatRpFull(g.totalDebt); }},
                    {"totalPaidText", [](const kasbon::CustomerGroup &g) { return QStringLiteral("Terbayar: ") + formatRpFull(g.totalPaid); }},
                    {"paidFraction", [](const kasbon::CustomerGroup &g) { return kasbon::paidFraction(g); }},
                    {"badgeText", [](const kasbon::CustomerGroup &g) { return kasbon::statusBadge(g).text; }},
                    {"badgeColor", [](const kasbon::CustomerGroup &g) { return kasbon::statusBadge(g).colour; }},
                    {"hasOverdue", [](const kasbon::CustomerGroup &g) { return g.hasOverdue; }},
                    {"isSample", [](const kasbon::CustomerGroup &g) { return g.isSample; }},
                    {"hasPending", [](const kasbon::CustomerGroup &g) { return g.hasPending; }},
                    {"pendingText", [](const kasbon::CustomerGroup &g) {
                         // One unsure write outweighs the unsent ones. A group with nothing
                         // pending gets "BELUM TERKIRIM" here as well, so the text means something
                         // only when hasPending is true.
                         return g.hasUnsure ? QStringLiteral("BELUM PASTI") : QStringLiteral("BELUM TERKIRIM");
                     }},
                    {"canPay", [m = &marks](const kasbon::CustomerGroup &g) { return kasbon::payTarget(g, *m) >= 0; }}},
                   parent)
{
}

// Log entries are read straight from their JSON, with fallback words such as "Pelanggan" for a
// customer name that cannot be read.
LogRows::LogRows(QObject *parent)
    : RowListModel({{"customerName", [](const QJsonObject &e) { return json::text(e.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan")); }},
                    {"methodLine", [](const QJsonObject &e) {
                         // Invoice "INV-12" paid by "transfer" gives "No. INV-12 • Met. TRANSFER".
                         // The fallback method passes through the same upper-casing and shows as
                         // "CASH".
                         return QStringLiteral("No. ") + json::text(e.value(QLatin1String("invoice_no")), QStringLiteral("-"))
                                + QStringLiteral(" • Met. ")
                                + json::text(e.value(QLatin1String("payment_method")), QStringLiteral("cash")).toUpper();
                     }},
                    {"cashierName", [](const QJsonObject &e) { return json::text(e.value(QLatin1String("cashier_name"))); }},
                    {"amountText", [](const QJsonObject &e) { return formatRpFull(json::money(e.value(QLatin1String("amount")))); }},
                    {"dateText", [](const QJsonObject &e) { return kasbon::formatDate(json::text(e.value(QLatin1String("created_at")))); }},
                    {"syncLabel", [](const QJsonObject &e) { return syncLabel(e); }}},
                   parent)
{
}

// `overdue` is judged against the clock at the moment it is read, so it can change while the
// record does not. As in GroupRows, the marks are held by address in subtitle and canPay and have
// to outlive the model.
PanelRows::PanelRows(const kasbon::MarkBook &marks, QObject *parent)
    : RowListModel({{"invoiceText", [](const QJsonObject &r) { return json::text(r.value(QLatin1String("invoice_no"))); }},
                    {"badgeText", [](const QJsonObject &r) { return panelBadge(r); }},
                    {"overdue", [](const QJsonObject &r) { return kasbon::isOverdue(r, Clock::now()); }},
                    {"hasRemaining", [](const QJsonObject &r) { return kasbon::remainingOf(r).isPositive(); }},
                    {"subtitle", [m = &marks](const QJsonObject &r) {
                         // Repayments still waiting are not taken off the remaining sum, as
                         // applyRepayment leaves the figures alone for them, so their amount is
                         // shown as a part of its own. The separator is added only with that part,
                         // or the line would end in a loose bullet.
                         const QString waiting = waitingText(kasbon::waitingPaid(r, *m));
                         return QStringLiteral("Sisa: ") + formatRpFull(kasbon::remainingOf(r)) + QStringLiteral(" • Total: ")
                                + formatRpFull(kasbon::amountOf(r, QStringLiteral("total_amount")))
                                + (waiting.isEmpty() ? QString() : QStringLiteral(" • ") + waiting);
                     }},
                    {"createdText", [](const QJsonObject &r) { return QStringLiteral("Tgl Transaksi: ") + dateOf(r); }},
                    {"dueText", [](const QJsonObject &r) { return dueText(r); }},
                    {"lines", [](const QJsonObject &r) { return panelLines(r); }},
                    {"noLinesText", [](const QJsonObject &r) {
                         // The record's notes take the place of goods lines; the fixed text is
                         // used only when no notes value is present.
                         const QJsonValue notes = r.value(QLatin1String("notes"));
                         return json::isPresent(notes) ? json::text(notes) : QStringLiteral("Item kasbon kasir");
                     }},
                    {"canPay", [m = &marks](const QJsonObject &r) { return canPayRecord(r, *m); }},
                    {"mark", [](const QJsonObject &r) { return recordMark(r); }}},
                   parent)
{
}

// Whether a write is being checked or sent is asked by its reference at each read and is not part
// of the row, so those values can change while the row stays equal. canSettle and askFirst both
// depend on the look-alike count: a write with none can be sent again without a question.
UnsentRows::UnsentRows(QObject *parent)
    : RowListModel({{"title", [](const kasbon::UnsentWrite &w) {
                         return (w.create ? QStringLiteral("Kasbon baru • ") : QStringLiteral("Pembayaran • ")) + w.customer;
                     }},
                    {"detailText", [](const kasbon::UnsentWrite &w) {
                         // A repayment ends with the invoice it belongs to, as in "• 5/3/2024 •
                         // No. INV-12". For a new kasbon the number is left out even when the
                         // write has one.
                         QString t = formatRpFull(w.amount) + QStringLiteral(" • ") + kasbon::formatDate(w.createdAt);
                         if (!w.create && !w.invoice.isEmpty())
                             t += QStringLiteral(" • No. ") + w.invoice;
                         return t;
                     }},
                    {"label", [](const kasbon::UnsentWrite &w) {
                         // A write that belongs elsewhere gets this label before wentOut is looked
                         // at, so whether it was sent does not show in its label.
                         if (!w.elsewhere.isEmpty())
                             return QStringLiteral("SERVER LAIN");
                         return w.wentOut ? QStringLiteral("BELUM PASTI") : QStringLiteral("BELUM TERKIRIM");
                     }},
                    {"writeRef", [](const kasbon::UnsentWrite &w) { return w.ref; }},
                    {"action", [](const kasbon::UnsentWrite &w) { return actionOf(w); }},
                    {"note", [](const kasbon::UnsentWrite &w) { return unsentNote(w); }},
                    {"canSettle", [](const kasbon::UnsentWrite &w) { return w.lookAlikes > 0; }},
                    // "Kirim Ulang" beside look-alikes asks first whether they are not this write.
                    {"askFirst", [](const kasbon::UnsentWrite &w) { return w.lookAlikes > 0; }},
                    {"resendText", [](const kasbon::UnsentWrite &w) {
                         // The order of these tests decides the text. Work in progress comes
                         // first, so a write that belongs elsewhere still shows "Memeriksa..." or
                         // "Mengirim..." while it runs, and has no text once idle. Only the
                         // remaining writes choose between checking again, while stillInWait
                         // holds, and sending again.
                         if (kasbon::isChecking(w.ref))
                             return QStringLiteral("Memeriksa...");
                         if (kasbon::isSending(w.ref))
                             return QStringLiteral("Mengirim...");
                         if (!w.elsewhere.isEmpty())
                             return QString();
                         return stillInWait(w) ? QStringLiteral("Periksa Lagi") : QStringLiteral("Kirim Ulang");
                     }},
                    {"checking", [](const kasbon::UnsentWrite &w) { return kasbon::isChecking(w.ref); }},
                    {"sending", [](const kasbon::UnsentWrite &w) { return kasbon::isSending(w.ref); }}},
                   parent)
{
}

// Reads the message and created_at keys that KasbonRefusals::keep writes. That time is local and
// carries no zone, so formatDate shows the day on which the notice was kept.
RefusalRows::RefusalRows(QObject *parent)
    : RowListModel({{"message", [](const QJsonObject &e) { return json::text(e.value(QLatin1String("message"))); }},
                    {"dateText", [](const QJsonObject &e) { return kasbon::formatDate(json::text(e.value(QLatin1String("created_at")))); }}},
                   parent)
{
}

} // namespace kasbonrow
