/*
 * Answers each call from the session held at that moment, so a request keeps the server and token
 * it was built with even if setSession() follows; sessionChanged goes out after the switch, so
 * listeners already read the new session.
 */
#include "TerminalSession.h"

#include "ApiService.h"
#include "Clock.h"

void TerminalSession::setSession(SessionContext *session)
{
    m_session = session;
    emit sessionChanged();
}

QString TerminalSession::baseUrl() const
{
    return m_session ? m_session->apiBase() : ApiService::getBaseUrl();
}

QString TerminalSession::token() const
{
    return m_session ? m_session->token() : QString();
}

std::optional<qint64> TerminalSession::branchId() const
{
    return m_session ? m_session->sellingBranchId() : std::nullopt;
}

ApiRequest TerminalSession::request(const QString &path) const
{
    ApiRequest req;
    req.base = baseUrl();
    req.path = path;
    req.token = token();
    req.timeoutMs = timing().request;
    return req;
}
