/*
 * Turns the standing of a sale that went out into the words the checkout sheet shows: its message
 * box, its main button and the question asked before discarding. The functions only read the phase
 * and the state passed in; they send nothing and change nothing. The message box text depends on
 * three things together: whether the outcome is unknown, whether the answer is late, and the
 * phase. While a choice is open, the wording also follows the stored sales on offer.
 */
#include "CartSaleLook.h"

#include "StoredSaleFinder.h"
#include "WriteNotices.h"
#include "WriteTimers.h"

namespace pos {

namespace {

// Common opening for the texts that cannot rule out a stored sale. It ends at the full stop, so
// whatever is appended must bring its own leading space.
const QString kMaybeStored = QStringLiteral("Jawaban server tidak diterima. Transaksi mungkin sudah tersimpan.");

} // namespace

QVariantList SaleChoices::rows() const
{
    // The conversion goes through QVariant; a value it could not turn into a list would come out
    // as an empty list, not as an error.
    return QVariant(saleChoiceRows(sales, also)).toList();
}

QString SaleChoices::noneLabel() const
{
    return noneOfTheseLabel(sales.size());
}

QString saleDiscardQuestion(SalePhase phase)
{
    // The phases that warn of a stored sale must be caught before the last return. That return
    // serves the remaining phases and says the sale was not found, so a new phase in which the
    // sale may be stored needs its own branch here.
    if (phase == SalePhase::Waiting)
        return QStringLiteral("Server mungkin masih memproses transaksi ini, jadi transaksi ini MUNGKIN SUDAH TERSIMPAN. "
                              "Jika dibatalkan, periksa riwayat transaksi sebelum menjual keranjang yang sama lagi. "
                              "Tetap batalkan?");
    if (phase == SalePhase::LookFailed)
        return QStringLiteral("Transaksi ini belum bisa diperiksa dan MUNGKIN SUDAH TERSIMPAN di server. Jika dibatalkan, "
                              "periksa riwayat transaksi sebelum menjual keranjang yang sama lagi. Tetap batalkan?");
    return QStringLiteral("Transaksi ini tidak ditemukan di server. Jika dibatalkan, pembayaran bisa diubah dan dikirim "
                          "sebagai transaksi baru. Lanjutkan?");
}

QString salePayLabel(SalePhase phase)
{
    // Only NotFound offers sending again; LookFailed and Waiting share a label that asks for
    // another look, since the sale may still be on the server. The empty result of the default
    // case leaves the label to the sheet.
    switch (phase) {
    case SalePhase::NotFound:
        return QStringLiteral("Kirim Ulang");
    case SalePhase::LookFailed:
    case SalePhase::Waiting:
        return QStringLiteral("Periksa Lagi");
    case SalePhase::Choosing:
        return QStringLiteral("Pilih transaksi di atas");
    default:
        return {};
    }
}

QString saleUnknownText(const SaleLookState &s)
{
    // First attempt, still in flight but past its deadline. This has to stand before the `unknown`
    // test below, which would otherwise return an empty text. Adding 999 rounds milliseconds up to
    // whole seconds: 12500 becomes 13499 / 1000 = 13, while 12000 stays 12.
    if (s.phase == SalePhase::Posting && s.late && !s.unknown)
        return QStringLiteral("Server belum menjawab dalam %1 detik. Transaksi mungkin sedang diproses; jika jawaban "
                              "tidak datang, transaksi diperiksa di server. Jangan bayar ulang.")
            .arg((timing().request + 999) / 1000);
    if (!s.unknown)
        return {};
    switch (s.phase) {
    case SalePhase::Looking:
        return kMaybeStored + QStringLiteral(" Sedang memeriksa transaksi yang tersimpan...");
    case SalePhase::NotFound:
        return QStringLiteral("Transaksi tidak ditemukan di server. Tekan \"Kirim Ulang\" untuk mengirim transaksi "
                              "yang sama, atau batalkan transaksi ini.");
    case SalePhase::LookFailed:
        return kMaybeStored + QStringLiteral(" Transaksi belum bisa diperiksa; periksa koneksi, lalu tekan "
                                             "\"Periksa Lagi\".");
    case SalePhase::Waiting:
        return QStringLiteral("Jawaban server tidak diterima dan transaksi belum terlihat di server, tetapi server "
                              "mungkin masih memprosesnya. Jangan kirim ulang dulu: pemeriksaan otomatis dalam %1. "
                              "Transaksi ini boleh disisihkan untuk melayani pelanggan berikutnya.")
            .arg(WriteTimers::countdown(s.msUntilDue));
    case SalePhase::Choosing: {
        // `choices` is null by default and is not tested here, so whoever sets Choosing together
        // with `unknown` must also point it at the offered sales. The order of the tests decides
        // the wording: fitOthers returns the reason as it is, then `late` wins over a reason, then
        // the reason wins over the general texts.
        const SaleChoices &c = *s.choices;
        // Another unsettled write of this till may have stored it: that write is named.
        if (c.fitOthers)
            return c.reason;
        // Listed only after a look found nothing: stored late, or another's.
        if (c.late)
            return (c.sales.size() == 1
                        ? QStringLiteral("Transaksi yang sama persis baru muncul di server setelah pemeriksaan sebelumnya "
                                         "tidak menemukannya: bisa jadi itu transaksi ini yang tersimpan terlambat, atau "
                                         "transaksi lain. ")
                        : QStringLiteral("Beberapa transaksi yang sama persis baru muncul di server setelah pemeriksaan "
                                         "sebelumnya tidak menemukannya: bisa jadi salah satunya transaksi ini yang "
                                         "tersimpan terlambat, atau semuanya transaksi lain. "))
                   + choosePrompt(c.sales.size());
        if (!c.reason.isEmpty())
            return c.reason;
        // One: the shift could not be read before the send, so it may be a sale made elsewhere.
        if (c.sales.size() == 1)
            return QStringLiteral("Ada transaksi tersimpan yang sama persis dengan transaksi ini, tetapi daftar transaksi "
                                  "shift tidak terbaca sebelum transaksi dikirim, jadi bisa jadi itu transaksi lain. ")
                   + choosePrompt(1);
        return QStringLiteral("Ada beberapa transaksi tersimpan yang sama persis dengan transaksi ini. ")
               + choosePrompt(c.sales.size());
    }
    // `unknown` is set by now, so this is a repeated send; the first attempt was dealt with at the
    // top.
    case SalePhase::Posting:
        if (s.late)
            return QStringLiteral("Server belum menjawab kiriman ulang dalam %1 detik. Jika jawaban tidak datang, "
                                  "transaksi diperiksa lagi di server.")
                .arg((timing().request + 999) / 1000);
        return QStringLiteral("Mengirim ulang transaksi yang sama...");
    // The switch has no default, so a compiler can warn when a new phase is not handled. Editing
    // leaves it for the general sentence below.
    case SalePhase::Editing:
        break;
    }
    return kMaybeStored;
}

} // namespace pos
