/*
 * Sorts a server answer into accepted, refused or still open, then words the open cases for the
 * cashier and lists the writes that wait. Callers act on classifyWrite first and ask wentOut when
 * the outcome is Pending, to tell an unsure write from an unsent one. Nothing here changes the
 * cache or the store.
 */
#include "KasbonWriteStatus.h"
#include "KasbonRecord.h"
#include "ApiResult.h"
#include "Format.h"
#include "Json.h"

#include <QJsonObject>
#include <algorithm>

namespace kasbon {

WriteOutcome classifyWrite(const ApiResult &r)
{
    if (r.kind != ApiResult::Kind::Answered && r.kind != ApiResult::Kind::NotJson)
        return WriteOutcome::Pending;
    // A 201 is enough by itself, even when its body is not JSON.
    if (r.status == 201)
        return WriteOutcome::Accepted;
    // A 200 is judged by the status in its body: true accepts, false refuses, and a body with
    // neither leaves the write Pending.
    if (r.status == 200 && r.answered() && r.statusTrue())
        return WriteOutcome::Accepted;
    if (r.status == 200 && r.answered() && r.statusFalse())
        return WriteOutcome::Refused;
    // Refused makes the callers drop the write, so 401, 408 and 429 are kept out of it and stay
    // Pending like a 500. A 422, for example, is final.
    if (r.status >= 400 && r.status < 500 && r.status != 401 && r.status != 408 && r.status != 429)
        return WriteOutcome::Refused;
    return WriteOutcome::Pending;
}

bool wentOut(const ApiResult &r)
{
    return r.kind != ApiResult::Kind::NetworkError;
}

QString refusalMessage(const ApiResult &r)
{
    const QString m = r.answered() ? r.message() : QString();
    return m.isEmpty() ? QStringLiteral("Gagal memproses transaksi.") : m;
}

WaitState waitStateOf(const QJsonArray &records, const QString &clientRef, const MarkBook &marks)
{
    const auto stateOf = [&marks](const QJsonObject &e) {
        if (!isPending(e))
            return WaitState::Settled;
        // Tested before isUnsure, so an entry that is both held and unsure is put to the cashier
        // as having look-alikes.
        if (isHeld(e, marks))
            return WaitState::LookAlikes;
        return isUnsure(e) ? WaitState::Unsure : WaitState::NotSent;
    };
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        if (refOf(rec) == clientRef)
            return stateOf(rec);
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (refOf(p.toObject()) == clientRef)
                return stateOf(p.toObject());
    }
    return WaitState::Settled; // the server's row stands for it
}

QString pendingWriteMessage(bool create, const QString &customer, Money amount, WaitState state)
{
    const QString what = (create ? QStringLiteral("Kasbon ") : QStringLiteral("Pembayaran kasbon ")) + customer
                         + QStringLiteral(" (Rp ") + formatRupiah(amount) + u')';
    switch (state) {
    case WaitState::Settled:
        return what + QStringLiteral(" sudah tercatat di server.");
    case WaitState::LookAlikes:
        return QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, dan server mencatat catatan serupa. ")
               + what + QStringLiteral(" ditandai \"BELUM PASTI\" dan tidak dihitung sampai Anda memilih \"Sudah Tercatat\" "
                                       "atau \"Kirim Ulang\" di daftar Kas Bon.");
    case WaitState::Unsure:
        return QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih memprosesnya. ") + what
               + QStringLiteral(" ditandai \"BELUM PASTI\" di daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang.");
    case WaitState::NotSent:
        // Leaves the switch for the text below, which also ends the function for the compiler.
        break;
    }
    return QStringLiteral("Belum terkirim ke server: ") + what
           + QStringLiteral(" disimpan di perangkat ini. Tekan \"Kirim Ulang\" di daftar Kas Bon.");
}

QList<UnsentWrite> unsentWrites(const QJsonArray &records, const MarkBook &marks)
{
    QList<UnsentWrite> out;
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        const QString customer = json::text(rec.value(QLatin1String("customer_name")), QStringLiteral("Pelanggan"));
        const QString invoice = json::text(rec.value(QLatin1String("invoice_no")));
        const auto add = [&](const QJsonObject &e, bool create, const QString &amountKey) {
            // Resending finds a write by its reference, so one without it is not listed. The
            // fields after the look-alike count keep their defaults here; waitingWrites fills
            // them.
            if (isPending(e) && !refOf(e).isEmpty())
                out.append({refOf(e), create, customer, invoice, json::money(e.value(amountKey)),
                            json::text(e.value(QLatin1String("created_at"))), json::whole(e.value(kQueuedAt)),
                            isUnsure(e), int(json::whole(markOf(marks, e, kLookAlikes)))});
        };
        add(rec, true, QStringLiteral("total_amount"));
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            add(p.toObject(), false, QStringLiteral("amount"));
    }
    // Entries with equal queue times keep their cache order: times 300, 100, 100 come out as the
    // two 100s in the order they stood, then 300.
    std::stable_sort(out.begin(), out.end(), [](const UnsentWrite &a, const UnsentWrite &b) { return a.queuedAt < b.queuedAt; });
    return out;
}

} // namespace kasbon
