#pragma once
// One write's life from before it leaves until it is settled, the same for every road (the
// cart's sale, each table write):
//  - kept in the store before it leaves; when the store refuses, it is not sent at all;
//  - its answer settles it (gone from the store), or it never comes and its outcome is unknown;
//  - the road looks (how is its own) and then settles it, or the cashier sends the same body
//    with the same key again, or lets it go after a confirmation;
//  - a later screen or run of the same server, user and shift takes it back.
// The road keeps its own phase (looking, not found, ...); this keeps the write.
#include "PendingWrites.h"
#include "WriteAttempt.h"

#include <optional>

struct ApiResult;

class UnsettledWrite
{
public:
    explicit UnsettledWrite(QString road) : m_road(std::move(road)) {}

    const QString &road() const { return m_road; }

    // A new write: `w` (its scope, body, send times, context, what it is) gets a new key and is
    // kept before it leaves. False when the store refused: nothing kept, no key, not to be sent.
    bool begin(PendingWrite w);
    // Kept again with a changed context (what a look ruled out); false when the store refused.
    bool keep(const QJsonObject &context);
    // How a send ended: an answer, or a write that never left, settles it (gone from the
    // store); no answer keeps it with its outcome unknown.
    void settle(const ApiResult &r);
    // The key for sending the same body again while its outcome is unknown; the send's time is
    // kept (the wait before another starts again). Only once mayResend().
    QByteArray resendKey();
    // A complete look begun at `lookStart` found no record of the write: kept, across restarts.
    void lookFoundNothing(const Clock::Moment &lookStart);
    // Not unknown, or a look begun late enough after the latest send found nothing.
    bool mayResend() const { return m_attempt.mayResend(); }
    const ResendGate &gate() const { return m_attempt.gate(); }
    // Settled by a read, or let go by the cashier: forgotten, gone from the store.
    void finish();
    // No longer held here, its entry already moved on in the store (weighed): only forgotten.
    void release();
    // Let go by the cashier while its outcome is unknown: a sale it may have stored stays weighed
    // by every look of its shift (PendingWrites::letGo), and it is no longer held here. False
    // when the store refused (still held, as it was).
    bool letGo();
    // What the cashier is told when the store refused a let-go (`subject`: "Transaksi").
    static QString letGoRefusedText(const QString &subject);
    // "Sisihkan": filed again at `place` under its owner, and no longer held here: the road is
    // free for the next write while this one waits. It comes back `Timing::resendAfter` after this
    // press (never sooner, however long ago it went out, so its next look is a verdict too):
    // that time is given back. None when the store refused (still held).
    std::optional<QDateTime> setAside(const QString &place);
    // What the cashier is told of a write (`subject`: "Transaksi", "Pembayaran meja") set aside
    // until `back`.
    static QString setAsideText(const QString &subject, const QDateTime &back);
    // A kept write no screen holds filed again at `place` under its owner, as setAside files it
    // (with the wait it already had).
    static bool fileAside(const PendingWrite &w, const QString &place);
    // Takes back a write an earlier screen or run kept.
    void restore(const PendingWrite &w);
    // The writes of this road kept for `owner` (a road without places holds one at most).
    QList<PendingWrite> keptFor(const WriteOwner &owner) const;
    // The one of them to take back now: one left on its way (not set aside) first, else of those
    // set aside and back, the one back earliest, whatever order the store lists them in.
    std::optional<PendingWrite> nextFor(const WriteOwner &owner) const;

    // Begun or restored, and not settled yet.
    bool active() const { return m_active; }
    bool unknown() const { return m_attempt.unknown(); }
    QByteArray key() const { return m_attempt.key(); }
    QJsonValue body() const { return m_active ? m_kept.body : QJsonValue(); }
    const PendingWrite &kept() const { return m_kept; }

private:
    QString m_road;
    PendingWrite m_kept;
    WriteAttempt m_attempt;
    bool m_active = false;
};
