/*
 * Swaps the session a screen works in, and answers for its API base and token from that session,
 * or from ApiService without one.
 */
#include "SessionScreen.h"
#include "ApiService.h"

void SessionScreen::setSession(SessionContext *session)
{
    if (session == m_session)
        return;
    // The old session may live on and emit, so its connections go first.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    sessionSet();
    emit sessionChanged();
}

QString SessionScreen::sessionApiBase() const
{
    return m_session ? m_session->apiBase() : ApiService::getBaseUrl();
}

bool SessionScreen::sessionHasToken() const
{
    if (m_session)
        return !m_session->token().isEmpty();
    const auto token = ApiService::getToken();
    return token && !token->isEmpty();
}
