#pragma once
// When a write whose answer never came may be sent again, and what the looks after it found.
//
// A server or proxy may hold a request long past the till's deadline and store it afterwards, so
// a look that finds nothing soon after the send proves nothing: only a complete look begun at
// least `Timing::resendAfter` after the latest send that finds nothing lets the same body go out
// again. Every complete look that found nothing is remembered too: a record that turns up after
// one may be this write stored late or another party's, so it is never taken alone.
// The till's own clock measures the wait; the server's clock and zone play no part.
#include <QDateTime>
#include <QJsonObject>

class ResendGate
{
public:
    // A send of the body went out at `at` (the till's clock): the wait starts again.
    void sent(const QDateTime &at);
    // A complete look begun at `lookStart` found no record of the write.
    void missing(const QDateTime &lookStart);
    void clear() { *this = ResendGate(); }

    QDateTime sentAt() const { return m_sentAt; }
    // The first moment a look may begin and count as a verdict.
    QDateTime lookDue() const;
    // A look begun at `lookStart` was late enough for the server to have finished.
    bool lateEnough(const QDateTime &lookStart) const;
    // Milliseconds until lookDue() from `now` (0 once due).
    qint64 msUntilDue(const QDateTime &now) const;
    // A late-enough complete look found nothing since the latest send: it may go out again.
    bool mayResend() const { return m_missingLate; }
    // Some complete look after a send found nothing: a record listed later is the user's to confirm.
    bool wasMissing() const { return m_missingAt.isValid(); }
    QDateTime missingAt() const { return m_missingAt; }

    // Kept with a pending write; an entry without it starts from its send time.
    QJsonObject toJson() const;
    static ResendGate fromJson(const QJsonObject &o, const QDateTime &sentAt);

private:
    QDateTime m_sentAt;     // UTC
    QDateTime m_missingAt;  // the first look that found nothing (UTC); invalid: none
    bool m_missingLate = false;
};
