#include "WriteAttempt.h"

#include "ApiClient.h"
#include "Clock.h"

QByteArray WriteAttempt::keyFor(const QJsonValue &body)
{
    if (!m_unknown || m_key.isEmpty() || body != m_body) {
        m_body = body;
        m_key = ApiRequest::newIdempotencyKey();
        m_unknown = false;
        m_gate.clear();
    }
    m_gate.sent(Clock::moment());
    return m_key;
}

void WriteAttempt::settle(const ApiResult &r)
{
    if (r.writeUnsettled() || r.kind == ApiResult::Kind::Cancelled) {
        m_unknown = true;
        return;
    }
    forget();
}

void WriteAttempt::forget()
{
    m_body = QJsonValue();
    m_key.clear();
    m_unknown = false;
    m_gate.clear();
}

void WriteAttempt::restore(const QJsonValue &body, const QByteArray &key, const ResendGate &gate)
{
    m_body = body;
    m_key = key;
    m_unknown = !key.isEmpty();
    m_gate = gate;
}
