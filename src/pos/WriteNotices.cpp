/*
 * Composes the Indonesian sentences the cashier reads about writes whose outcome is still unknown.
 * The functions join their arguments to fixed wording and keep no state, so the caller decides
 * when a notice is due and passes descriptions and times in ready.
 */
#include "WriteNotices.h"

namespace pos {

QString noneOfTheseLabel(qsizetype rows)
{
    return rows == 1 ? QStringLiteral("Bukan transaksi ini") : QStringLiteral("Bukan salah satunya");
}

// The button's label comes from noneOfTheseLabel with the same count, so the prompt quotes the
// button word for word. Only a count of exactly 1 takes the singular wording.
QString choosePrompt(qsizetype rows)
{
    return (rows == 1 ? QStringLiteral("Pilih jika itu transaksi ini, atau \"")
                      : QStringLiteral("Pilih transaksi yang merupakan transaksi ini, atau \""))
           + noneOfTheseLabel(rows) + QStringLiteral("\".");
}

QString asideDueNotice(const QString &description)
{
    return QStringLiteral("Transaksi yang disisihkan sudah waktunya diperiksa lagi (") + description
           + QStringLiteral("). Transaksi itu dibuka setelah lembar yang sedang dipakai ditutup.");
}

QString withAsideNote(const QString &message, const QString &asideNote)
{
    if (asideNote.isEmpty())
        return message;
    // Avoids a doubled full stop: "Gagal." gains only a space, while "Gagal" gains ". ", and both
    // read "Gagal. " before the note.
    return message + (message.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + asideNote;
}

QString heldTableNotice(const QString &whose, const QString &description, const QDateTime &sentAt, bool ownAside)
{
    // Converted to local time before formatting, so a time held in UTC still reads as this
    // machine's clock.
    QString out = QStringLiteral("Meja ini masih punya transaksi yang belum pasti milik ") + whose + QStringLiteral(" (")
                  + description + QStringLiteral("), dikirim pukul ")
                  + sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + u'.';
    if (ownAside)
        out += QStringLiteral(" Tunggu sampai transaksi itu diperiksa lagi.");
    return out;
}

QString restoredSaleNote(bool setAside, const QDateTime &sentAt, bool cartEmpty)
{
    const QString at = sentAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    QString note = setAside
                       ? QStringLiteral("Ini transaksi yang disisihkan (dikirim pukul ") + at
                             + QStringLiteral("), kembali untuk diperiksa.")
                       : QStringLiteral("Ini transaksi yang jawabannya belum diterima saat halaman kasir ditutup (dikirim "
                                        "pukul ")
                             + at + QStringLiteral("), kembali untuk diperiksa.");
    note += cartEmpty ? QStringLiteral(" Barangnya tercatat di transaksi ini, bukan di keranjang, jadi keranjang kosong.")
                      : QStringLiteral(" Barangnya tercatat di transaksi ini; isi keranjang saat ini milik pelanggan "
                                       "berikutnya dan tidak ikut transaksi ini.");
    return note;
}

} // namespace pos
