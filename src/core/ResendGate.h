#pragma once
// When a write whose answer never came may be sent again, and what the looks after it found.
//
// A server or proxy may hold a request long past the till's deadline and store it afterwards, so
// a look that finds nothing soon after the send proves nothing: only a complete look begun at
// least `Timing::resendAfter` after the latest send that finds nothing lets the same body go out
// again. Every complete look that found nothing is remembered too: a record that turns up after
// one may be this write stored late or another party's, so it is never taken alone.
// The till's own clocks measure the wait, the server's clock and zone play no part: within a run
// both the monotonic clock and the wall clock must have let the wait pass (a time sync stepping
// the wall clock forward never makes a look late; a step back past the send no longer counts).
// A write taken back from an earlier run of the same boot counts from the monotonic reading kept
// with its send; one of another boot (or kept without it) counts from its send time by the wall
// clock, and from the moment it was taken back when that time is still to come.
#include "Clock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class ResendGate
{
public:
    // `kind` keeps the anchors of another wait counted the same way (a set-aside write's, from
    // its press) apart from those of the sends, even where both fall on one moment.
    ResendGate() = default;
    explicit ResendGate(QString kind) : m_kind(std::move(kind)) {}

    // A send of the body went out at `at`: the wait starts again.
    void sent(const Clock::Moment &at);
    // A send time read from the wall clock a moment ago (a fixture's stored entry).
    void sent(const QDateTime &at) { sent(Clock::momentOf(at)); }
    // A complete look begun at `lookStart` found no record of the write. A look's start is only
    // ever taken as a moment (Clock::moment()): a wall time read earlier cannot tell how much
    // time passed since once the clock has stepped.
    void missing(const Clock::Moment &lookStart);
    void clear() { *this = ResendGate(m_kind); }

    QDateTime sentAt() const { return m_sentAt; }
    // The first moment a look may begin and count as a verdict, on the wall clock as it goes now.
    QDateTime lookDue() const;
    // A look begun at `lookStart` was late enough for the server to have finished.
    bool lateEnough(const Clock::Moment &lookStart) const;
    // A look begun at `lookStart` began after the latest send, on the clock that does not step.
    bool begunAfterSend(const Clock::Moment &lookStart) const;
    // The latest send on both clocks: a look taken to have begun then never counts as late (one
    // whose start is not known).
    Clock::Moment sentMoment() const;
    // Milliseconds until a look begun then would be late enough (0 once due).
    qint64 msUntilDue(const Clock::Moment &now) const;
    qint64 msUntilDue(const QDateTime &now) const { return msUntilDue(Clock::momentOf(now)); }
    // When that is on the clock that does not step (Clock::monotonicMs), past or to come: what
    // orders waits already over, which lookDue shows alike as now once the wall clock stepped.
    qint64 dueMono() const;
    // A late-enough complete look found nothing since the latest send: it may go out again.
    bool mayResend() const { return m_missingLate; }
    // Some complete look after a send found nothing: a record listed later is the user's to confirm.
    bool wasMissing() const { return m_missingAt.isValid(); }
    QDateTime missingAt() const { return m_missingAt; }

    // What a screen says when a look found nothing before the due time: `subject` ("Pembukaan
    // shift") may still be in the server's hands, and when to try again.
    QString stillWorkingText(const QString &subject, const QDateTime &now) const;

    // Kept with a pending write; an entry without it starts from its send time. A send keeps its
    // monotonic reading and the boot it belongs to; one of another boot counts from the first
    // time this run read it.
    QJsonObject toJson() const;
    static ResendGate fromJson(const QJsonObject &o, const QDateTime &sentAt, const QString &kind = {});
    // Tests: forget which sends were made or read in this run (a new run).
    static void forgetRun();

private:
    // Where the wait counts from on both clocks, and how much of it had passed before (the wall
    // time between an earlier run's send and the moment this run took it back).
    struct Anchor {
        QDateTime wall; // UTC
        qint64 mono = 0;
        qint64 before = 0;
    };
    Anchor anchor() const;
    // An earlier run of this boot sent it: the wait counts from that send's monotonic reading.
    void takeBack(const QJsonObject &o) const;
    // Where its anchor is kept in this run.
    QString anchorKey() const;
    QString m_kind;
    QDateTime m_sentAt;     // UTC
    QDateTime m_missingAt;  // the first look that found nothing (UTC); invalid: none
    bool m_missingLate = false;
};
