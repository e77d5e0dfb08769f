/*
 * Turns kasbon records and waiting writes into the Indonesian texts and value maps that rows,
 * sheets and dialogs show. No state is kept here: the same input reads differently later only
 * where the clock is asked, as for an overdue badge or a countdown. For a waiting write,
 * stillInWait feeds actionOf and that feeds pressLabel, so a change to one condition moves the
 * button as well; unsentNote tests the same fields and has to stay in step with them. For a
 * record, figures and labels come from the kasbon functions and are formatted here.
 */
#include "KasbonRowText.h"
#include "KasbonFacts.h"
#include "KasbonLookAlikes.h"
#include "KasbonWaiting.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"


namespace kasbonrow {

QString upperInitial(const QString &name)
{
    // A nameless customer still gets a letter, "P", so the result is never empty.
    return name.isEmpty() ? QStringLiteral("P") : name.left(1).toUpper();
}

QString syncLabel(const QJsonObject &entry)
{
    // Rejection is tested first because pendingLabel speaks only for pending entries and would
    // give a rejected one no text.
    if (entry.value(kasbon::kSyncStatus).toString() == kasbon::kRejected)
        return QStringLiteral("DITOLAK");
    return kasbon::pendingLabel(entry);
}

// Whether a waiting write is within the wait after its send, when a look proves nothing yet.
bool stillInWait(const kasbon::UnsentWrite &w)
{
    // A write that never left needs no wait, and one with look-alikes needs the cashier's choice,
    // so neither counts as waiting here.
    return w.wentOut && !w.mayResend && w.lookAlikes == 0 && w.elsewhere.isEmpty();
}

// What its button does, as its label says: a look ("Periksa Lagi"), a send ("Kirim Ulang"), or
// nothing here (a write kept for another server has no button).
QString actionOf(const kasbon::UnsentWrite &w)
{
    // This must come first: stillInWait is false for such a write, so the line below would offer
    // "send" for it.
    if (!w.elsewhere.isEmpty())
        return QString();
    return stillInWait(w) ? QStringLiteral("look") : QStringLiteral("send");
}

// Its button's label as a press reads it: what it does, and whether "Kirim Ulang" asks first.
QString pressLabel(const kasbon::UnsentWrite &w)
{
    // Look-alikes make stillInWait false, so a write that has them gets "send" here, unless it
    // belongs to another server and has no action at all.
    const QString action = actionOf(w);
    return action == QLatin1String("send") && w.lookAlikes > 0 ? QStringLiteral("send:ask") : action;
}

// What a waiting write's row tells the cashier.
QString unsentNote(const kasbon::UnsentWrite &w)
{
    // The order of the tests matters: the other server outranks look-alikes, and look-alikes
    // outrank the states of a plain wait, so the text agrees with what actionOf offers.
    if (!w.elsewhere.isEmpty())
        return QStringLiteral("Menunggu server ") + w.elsewhere
               + QStringLiteral(": terkirim ke sana tanpa jawaban, jadi hanya diperiksa dan dikirim ulang di server itu. "
                                "Masuk ke server itu untuk menyelesaikannya.");
    if (w.lookAlikes > 0)
        return kasbon::lookAlikeNote(w.lookAlikes, w.wasMissing);
    if (!w.wentOut)
        return QStringLiteral("Belum terkirim ke server.");
    if (w.mayResend)
        return QStringLiteral("Tidak ditemukan di server setelah ditunggu. \"Kirim Ulang\" mengirimnya lagi dengan kunci yang sama.");
    // Without a due time there is no countdown to show, so the text promises a look once the
    // server can be reached.
    if (!w.lookDue.isValid())
        return QStringLiteral("Terkirim tanpa jawaban: server mungkin sudah mencatatnya. Diperiksa saat server terjangkau.");
    // Counted on the clock that does not step: a time sync neither hastens nor stalls it.
    const qint64 ms = w.lookDueMono - Clock::monotonicMs();
    // Once the due moment has passed, a countdown would show zero or less.
    if (ms <= 0)
        return QStringLiteral("Terkirim tanpa jawaban: server sedang diperiksa.");
    // Seconds are rounded up so that the count never shows 0 while time is left: 1 ms gives 1,
    // 4200 ms gives 5, and 5000 ms gives 5.
    return QStringLiteral("Terkirim tanpa jawaban: server mungkin masih memprosesnya. Diperiksa lagi otomatis dalam ")
           + QString::number((ms + 999) / 1000) + QStringLiteral(" detik; tidak dikirim ulang sebelum itu.");
}

// What a record still waits for, or that it is no real debt.
QString recordMark(const QJsonObject &r)
{
    // The sample mark hides any waiting label, since a sample is not owed whatever else it says.
    if (r.value(kasbon::kIsSample).toBool())
        return QStringLiteral("CONTOH");
    return kasbon::recordPendingLabel(r);
}

bool canPayRecord(const QJsonObject &r, const kasbon::MarkBook &marks)
{
    // Three conditions must hold: something is owed once the waiting writes are considered, the
    // note is no sample, and the note itself is not still pending.
    return kasbon::owedAfterWaiting(r, marks).isPositive() && !r.value(kasbon::kIsSample).toBool() && !kasbon::isPending(r);
}

QString dateOf(const QJsonObject &o)
{
    // A record without a creation time shows "-", which formatDate gives for empty text.
    return kasbon::formatDate(json::text(o.value(QLatin1String("created_at"))));
}

QString dueText(const QJsonObject &r)
{
    const auto d = kasbon::dueDay(r);
    // The date is the one written in the record; no readable date gives empty text, not a "-".
    return d ? QStringLiteral("Jatuh Tempo: ") + formatDateStr(*d) : QString();
}

QVariantList panelLines(const QJsonObject &r)
{
    QVariantList out;
    for (const kasbon::GoodsLine &g : kasbon::goodsLines(r))
        out.append(QVariantMap{{QStringLiteral("text"), g.name + QStringLiteral(" (x") + kasbon::qtyText(g.qty) + u')'},
                               {QStringLiteral("amountText"), formatRpFull(g.amount)}});
    return out;
}

// Spaces a line break may not take.
QString unbroken(QString text)
{
    return text.replace(u' ', QChar(0x00A0));
}

// Beside a remaining amount: what waits for the server on it, counted once settled.
QString waitingText(Money waiting)
{
    // Zero or less gives empty text, so nothing appears beside the remaining amount.
    return waiting.isPositive() ? QStringLiteral("Menunggu server: ") + formatRpFull(waiting) : QString();
}

QString panelBadge(const QJsonObject &r)
{
    // The stored remaining amount decides, so a repayment that is only held beside the figures
    // does not turn the badge to "LUNAS".
    if (!kasbon::remainingOf(r).isPositive())
        return QStringLiteral("LUNAS");
    return kasbon::isOverdue(r, Clock::now()) ? QStringLiteral("JATUH TEMPO") : QString();
}

QVariantMap noteDetail(const QJsonObject &r, const QString &fallbackCashier, const kasbon::MarkBook &marks)
{
    QVariantList lines, payments;
    for (const kasbon::GoodsLine &g : kasbon::goodsLines(r))
        lines.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("• ") + g.name + QStringLiteral(" x") + kasbon::qtyText(g.qty)},
                                 {QStringLiteral("amountText"), formatRpFull(g.amount)}});
    // Waiting repayments are listed too, each with its mark, although one held beside the figures
    // is not part of paidText; waitingText accounts for what waits.
    for (const QJsonValue &v : r.value(QLatin1String("repayments")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString cashier = json::text(p.value(QLatin1String("cashier_name")), fallbackCashier);
        payments.append(QVariantMap{
            {QStringLiteral("dateText"), dateOf(p)},
            {QStringLiteral("viaText"), QStringLiteral("Via ")
                                            + json::text(p.value(QLatin1String("payment_method")), QStringLiteral("cash")).toUpper()
                                            + QStringLiteral(" • ") + cashier},
            {QStringLiteral("amountText"), formatRpFull(json::money(p.value(QLatin1String("amount"))))},
            {QStringLiteral("mark"), syncLabel(p)}});
    }
    return {{QStringLiteral("title"), QStringLiteral("Detail Kas Bon #") + json::text(r.value(QLatin1String("invoice_no")))},
            {QStringLiteral("customerLine"), QStringLiteral("Pelanggan: ") + json::text(r.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan"))},
            {QStringLiteral("phoneLine"), QStringLiteral("Telepon: ") + json::text(r.value(QLatin1String("customer_phone")), QStringLiteral("-"))},
            {QStringLiteral("dateLine"), QStringLiteral("Tanggal: ") + dateOf(r)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("totalText"), formatRpFull(kasbon::amountOf(r, QStringLiteral("total_amount")))},
            {QStringLiteral("paidText"), formatRpFull(kasbon::amountOf(r, QStringLiteral("paid_amount")))},
            {QStringLiteral("remainingText"), formatRpFull(kasbon::remainingOf(r))},
            {QStringLiteral("waitingText"), waitingText(kasbon::waitingPaid(r, marks))},
            {QStringLiteral("payments"), payments},
            {QStringLiteral("canPay"), canPayRecord(r, marks)},
            {QStringLiteral("mark"), recordMark(r)}};
}

QVariantMap itemDetail(const QJsonObject &r, const kasbon::GoodsLine &g)
{
    const QString notes = json::text(r.value(QLatin1String("notes")));
    // A lone "-" in the notes stands for no notes and is shown as empty.
    return {{QStringLiteral("name"), g.name},
            {QStringLiteral("noteLine"), QStringLiteral("Nota: ")
                                             + json::text(json::first(r, {"invoice_no", "kasbon_number"}), QStringLiteral("-"))
                                             + QStringLiteral(" • Tgl: ") + dateOf(r)},
            {QStringLiteral("unitText"), formatRpFull(g.unitPrice)},
            {QStringLiteral("qtyText"), kasbon::qtyText(g.qty) + QStringLiteral(" Pcs")},
            {QStringLiteral("subtotalText"), formatRpFull(g.amount)},
            {QStringLiteral("notes"), notes == QLatin1String("-") ? QString() : notes}};
}

} // namespace kasbonrow
