#pragma once
// One intended write and the "Idempotency-Key" that belongs to its body. The client never relies
// on the server honouring the key: a body whose outcome is unknown may only be sent again by the
// user, with the same key; after any answer the next attempt is a new write with a new key, so a
// corrected write never has an old refusal replayed to it.
#include "ResendGate.h"

#include <QByteArray>
#include <QJsonValue>

struct ApiResult;

class WriteAttempt
{
public:
    // The key to send `body` with: the held one while an earlier send of this same body has an
    // unknown outcome, else a new one. Called right before each send: the send's time starts
    // the wait before it may go out again.
    QByteArray keyFor(const QJsonValue &body);
    // Records how a send ended. No answer (outcome unknown, or given up while it may have gone
    // out) or an answer that leaves it open (5xx, 408, 429) keeps body and key; any other answer
    // or a write that never left forgets them.
    void settle(const ApiResult &r);
    // The user discarded the attempt, or a read showed what the server did.
    void forget();
    // Takes back a write of unknown outcome kept from an earlier screen or run (PendingWrites).
    void restore(const QJsonValue &body, const QByteArray &key, const ResendGate &gate = {});
    // A complete look begun at `lookStart` found no record of it.
    void lookFoundNothing(const Clock::Moment &lookStart) { m_gate.missing(lookStart); }
    // Nothing unknown, or a look begun late enough found nothing: sending it (again) cannot
    // make a second record of a first one still on its way.
    bool mayResend() const { return !m_unknown || m_gate.mayResend(); }
    const ResendGate &gate() const { return m_gate; }

    bool unknown() const { return m_unknown; }
    const QJsonValue &body() const { return m_body; }
    const QByteArray &key() const { return m_key; }

private:
    QJsonValue m_body;
    QByteArray m_key;
    bool m_unknown = false;
    ResendGate m_gate;
};
