/*
 * Brings the stored session back at start-up and picks the first page, in one coroutine. It takes
 * up the stored server address, loads the token when a user is stored, checks the assignments and
 * asks the server for the profile; each outcome ends in decide(), which sets the state and
 * announces it. Until then checking() stays true, even once the session object exists.
 */
#include "core/Guarded.h"
#include "AppStartupWrapper.h"
#include "StartupCheck.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "RoleRules.h"
#include "Session.h"
#include "SessionContext.h"
#include "TokenVault.h"

#include <QDebug>
#include "core/Logging.h"

AppStartupWrapper::AppStartupWrapper(QObject *parent) : QObject(parent) {}

void AppStartupWrapper::checkSession()
{
    if (m_started)
        return;
    // Set before runCheck(), which can suspend and let a second call in meanwhile.
    m_started = true;
    runCheck();
}

void AppStartupWrapper::decide(Pages::Page destination)
{
    m_checking = false;
    m_destination = destination;
    // Ended and dropped before the signals, so a handler that reads session() finds null when the
    // login shows.
    if (destination == Pages::Login && m_session) {
        m_session->end();
        m_session = nullptr;
    }
    emit changed();
    emit finished();
}

QCoro::Task<void> AppStartupWrapper::runCheck()
{
    // Comes first because the session and the profile request below both take currentApiBaseUrl().
    const auto apiUrl = LocalStore::instance().getString(SessionKeys::apiUrl);
    if (apiUrl && !apiUrl->isEmpty())
        setCurrentApiBaseUrl(*apiUrl);

    // The keychain is asked (once, within its deadline) only when a session was stored.
    std::optional<QString> token;
    if (LocalStore::instance().contains(SessionKeys::user)) {
        token = co_await guarded(this, TokenVault::instance().load());
    }
    const auto stored = readStoredSession(token);
    if (!stored) {
        decide(Pages::Login);
        co_return;
    }

    // Only owners and cashiers may resume a session; everybody else signs in again.
    if (!passesStartupGate(stored->assignments)) {
        clearUserSession();
        decide(Pages::Login);
        co_return;
    }

    m_session = SessionContext::begin({stored->token, stored->user, stored->assignments,
                                       LocalStore::instance().getInt(SessionKeys::branchId), currentApiBaseUrl()});
    const Pages::Page home = routesToOwner(stored->assignments) ? Pages::OwnerMain : Pages::NuvHome;

    const ApiResult r = co_await guarded(this, ApiClient::instance().get(
        currentApiBaseUrl(), QStringLiteral("/users/get-profile"), stored->token, {},
        timing().startupCheck, this));

    switch (startup::readProfileAnswer(r)) {
    case startup::ProfileVerdict::SignOut:
        clearUserSession();
        decide(Pages::Login);
        co_return;
    case startup::ProfileVerdict::Offline:
        // No server, no answer in time or an unreadable body: start offline on the stored session.
        qCDebug(lcApp) << "[startup] profile check did not answer; starting offline";
        // The stored session is read again: it may have been cleared while the request was
        // waiting, and then there is nothing to start offline on.
        decide(readStoredSession(stored->token).has_value() ? home : Pages::Login);
        co_return;
    case startup::ProfileVerdict::Refresh: {
        const QJsonObject fresh = userRecordFrom(json::at(r.body, {"data", "user"}));
        // m_session is a QPointer and can have become null during the wait.
        if (m_session)
            m_session->replaceUser(fresh);
        // Awaited before decide(), so the home page shows only after the logo step has ended.
        co_await guarded(this, cacheBusinessLogo(fresh.value(QLatin1String("business")), currentApiBaseUrl()));
        decide(home);
        co_return;
    }
    case startup::ProfileVerdict::KeepHome:
        break;
    }
    decide(home);
}
