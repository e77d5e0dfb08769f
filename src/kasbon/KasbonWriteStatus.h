#pragma once
// How the server took a kasbon write, where one without an answer stands after the read that
// followed it, what the cashier is told of it, and the writes of the cache still waiting.
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include "KasbonRecord.h"
#include "Money.h"

struct ApiResult;

namespace kasbon {

// How the server took a write.
enum class WriteOutcome { Accepted, Refused, Pending };
WriteOutcome classifyWrite(const ApiResult &r);
// Whether a write got as far as the wire (a pending one may then be on the server).
bool wentOut(const ApiResult &r);
// What the cashier's "Kirim Ulang" came to. It looks at the server's list first and sends only
// when the look went through and still shows nothing of the write.
enum class ResendOutcome {
    NotWaiting, // nothing waits under that key, or it is being looked at or sent now
    LookFailed, // the list could not be read: nothing sent
    OnServer,   // the look found it: settled, nothing sent
    LookAlikes, // the server lists look-alikes: the cashier decides, nothing sent
    TooEarly,   // the look found nothing, but too soon after the send to tell: nothing sent
    Missing,    // only a look was asked: it found nothing, late enough; it may now be sent again
    Accepted,
    Refused,
    Unknown, // sent again, again without an answer
    NotSent, // it could not leave this time either
};
// A refusal's text: the body's "message", else "Gagal memproses transaksi.".
QString refusalMessage(const ApiResult &r);
// Where a write without an answer stands after the read that followed it.
enum class WaitState {
    Settled,    // the list echoed it: it is on the server
    LookAlikes, // the list holds look-alikes: the cashier decides
    Unsure,     // went out, nothing of it listed yet: the server may still be working on it
    NotSent,    // it never left
};
// Where a waiting write (by its reference) stands in the cached records, with the marks of their
// waiting writes.
WaitState waitStateOf(const QJsonArray &records, const QString &ref, const MarkBook &marks);
// What the cashier is told of a write without an answer, after what the read found. Never
// "berhasil" unless the list holds it.
QString pendingWriteMessage(bool create, const QString &customer, Money amount, WaitState state);

// A write made here that got no definite answer: it waits in the cache until the cashier sends
// it again (with its first key and body) or a fetch shows the server holds it.
struct UnsentWrite {
    QString ref;     // its Idempotency-Key and "client_ref"
    bool create = false; // a new kasbon; else a repayment
    QString customer, invoice;
    Money amount;
    QString createdAt;
    qint64 queuedAt = 0;
    bool wentOut = false; // it may be on the server
    int lookAlikes = 0;   // new look-alikes the server lists
    // From its life in the store of unsettled writes (a write that went out):
    QDateTime lookDue;       // when a look may tell that it is not there, as the wall clock went when read
    qint64 lookDueMono = -1; // the same on the clock that does not step (Clock::monotonicMs)
    QDateTime sentAt;        // its latest send: one wait per send
    bool wasMissing = false; // a look after its send found nothing: a later look-alike may be it, stored late
    bool mayResend = false;  // a look late enough found nothing: it may go out again
    // Kept for another server (named here): looked for and sent again only there.
    QString elsewhere;
};
// The unsent writes of the cached records, oldest first.
QList<UnsentWrite> unsentWrites(const QJsonArray &records, const MarkBook &marks);

} // namespace kasbon
