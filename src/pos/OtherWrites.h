#pragma once
// The till's other unsettled writes that would store a sale, as a look weighs them. Pure rules:
// a stored sale that one of them may as well have stored is never taken alone for the write
// looked for; it is offered to the cashier, naming that write (what, where, when sent, amount).
#include "Money.h"
#include "SaleMatch.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pos {

// Another unsettled write of the same server and shift, held or set aside: what it fixed (with
// the sales known to it: those known before it went out, those its cashier ruled out, the till's
// own) and how a cashier knows it.
struct OtherWrite {
    ExpectedSale expected;
    QString label; // otherWriteLabel
    QString brief; // otherWriteBrief, for a row with little room
};

// "Penjualan kasir, Meja 2, dikirim pukul 10:01:02, Rp 27.500": `what`, the place when there is
// one, the send on this till's clock, the amount when known.
QString otherWriteLabel(const QString &what, const QString &place, const QDateTime &sentAt, std::optional<Money> amount);
// "Meja 2 pukul 10:01:02": the place when there is one and the send.
QString otherWriteBrief(const QString &place, const QDateTime &sentAt);

// The other writes `order` may as well be: those whose fields do not rule it out (judgeSale), in
// their order, each label once.
QList<OtherWrite> otherWritesFitting(const QJsonObject &order, const QList<OtherWrite> &others, const SaleEchoes &echoes = {});
// Their labels, each once.
QStringList labelsOf(const QList<OtherWrite> &writes);

// Why stored sales (`rows` of them offered) are offered when some may be other unsettled writes'
// (`labels`): names those writes. Without the closing prompt.
QString otherWritesNote(const QStringList &labels, qsizetype rows);

// A choice row naming what else it may be: "<row> · juga cocok: <brief>".
QString choiceWithOthers(const QString &row, const QList<OtherWrite> &writes);

} // namespace pos
