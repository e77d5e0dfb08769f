#pragma once
// A kasbon write as the cashier makes it: a new kasbon or a repayment, its resend and its look,
// and the waiting writes the page lists.
// Writes are local first: the change is cached (KasbonCache), then sent once with its
// Idempotency-Key (also the body's "client_ref"). A write without a definite answer stays
// pending in the cache, "not sent" when it never left and "unsure" when it went out; an unsure
// one lives in the store of unsettled writes (KasbonWriteLife), where the hub lists it too. A
// fetch settles it only when a row echoes its reference; look-alikes hold it for the cashier. It
// is sent again only when the cashier asks (resendWrite), after a look begun late enough finds
// nothing, with the same key and body, and only on the server it was sent to: another server's
// list is no look for it. The till's own records (answered to it, or taken by the cashier for a
// write; OwnRecords) are never a look-alike. One the server refused is undone and its refusal
// kept until dismissed (KasbonRefusals). Writes are never tied to a screen: closing the page
// does not abort one.
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include "KasbonWriteStatus.h"
#include "Money.h"

namespace kasbon {

// {"success", "message", "pending"?, "went_out"? (pending: it may be on the server),
//  "refused"? (the server said no), "refusal_id"? (the kept refusal notice), "kasbon"?}
QCoro::Task<QJsonObject> createKasbon(QString apiBase, QString cashierName, QString customerName, QString customerPhone,
                                      QDateTime dueDate, QString notes, Money amount, QString token,
                                      QJsonObject user);
// {"success", "message", "pending"?, "went_out"?, "refused"?, "refusal_id"?, "remaining_amount",
//  "is_lunas", "kasbon", "repayment"}
QCoro::Task<QJsonObject> repayKasbon(QString apiBase, QString cashierName, QString kasbonId, QString notes,
                                     QString paymentMethod, QString token, Money amount, QJsonObject user);

// "Kirim Ulang" (or "Periksa Lagi") of one waiting write (by its key): reads the list first
// (a complete look, which may settle it) and sends, with the key and body of its first send,
// only when the read went through, shows nothing of it and, for a write that went out, began
// late enough after its latest send (ResendGate). `notTheLookAlikes`: the cashier has said
// the look-alikes listed are not this write; they are then never taken for it. A refusal
// undoes the write and is kept as a refusal notice.
// `send` false: the look alone ("Periksa Lagi"), Missing when it found nothing late enough;
// it never sends.
QCoro::Task<ResendOutcome> resendWrite(QString apiBase, QString token, QJsonObject user, QString ref,
                                       bool notTheLookAlikes = false, bool send = true);
QCoro::Task<ResendOutcome> lookForWrite(QString apiBase, QString token, QJsonObject user, QString ref);
// The cashier's word that the server holds a write whose look-alikes it lists: it stops
// waiting (it already counts nowhere). False when no such write waits.
bool settleAsStored(const QString &server, const QJsonObject &user, const QString &ref);
// The waiting writes of this server's cache, oldest first, with what their kept life says of
// the looks; then this user's writes of unknown outcome kept for other servers, each named by
// its server: looked for and sent again only there.
QList<UnsentWrite> waitingWrites(const QString &server, const QJsonObject &user);

} // namespace kasbon
