#pragma once
// What the terminal tells the cashier about its sales of unknown outcome, worded for how many
// rows are offered and for what the screen beside them shows. Pure.
#include <QDateTime>
#include <QString>

namespace pos {

// The button that rules out the stored sales offered: "Bukan transaksi ini" for one row,
// "Bukan salah satunya" for several.
QString noneOfTheseLabel(qsizetype rows);
// The closing sentence of a choice between `rows` stored sales, naming that button.
QString choosePrompt(qsizetype rows);
// A set-aside write (`description`: what, amount, when) is due for its look while a sheet is in
// use: it waits for that sheet and says so, calmly.
QString asideDueNotice(const QString &description);
// A failed read's `message`, followed by `asideNote` (when a write of that table is set aside:
// when it comes back), so that the failure never hides the time.
QString withAsideNote(const QString &message, const QString &asideNote);
// A table write refused over a kept write of its table: whose that write is (`whose`: "Anda",
// a cashier's name), what it is and when it was sent; this terminal's own set-aside write
// (`ownAside`) is waited for until its look.
QString heldTableNotice(const QString &whose, const QString &description, const QDateTime &sentAt, bool ownAside);
// Why the checkout sheet holds a sale the cart beside it does not: it came back set aside
// (`setAside`) or left unsettled by an earlier terminal or run, sent at `sentAt` (this till's
// clock); the cart is empty, or holds the next customer's items.
QString restoredSaleNote(bool setAside, const QDateTime &sentAt, bool cartEmpty);

} // namespace pos
