#include "AppStartupWrapper.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "RoleRules.h"
#include "Session.h"

#include <QDebug>
#include <QPointer>

AppStartupWrapper::AppStartupWrapper(QObject *parent) : QObject(parent) {}

void AppStartupWrapper::checkSession()
{
    if (m_started)
        return;
    m_started = true;
    runCheck();
}

void AppStartupWrapper::decide(bool haveSession)
{
    m_checking = false;
    if (!haveSession) {
        m_token.clear();
        m_user = {};
        m_assignments = {};
        m_destination = QStringLiteral("login");
    } else {
        m_destination = routesToOwner(m_assignments) ? QStringLiteral("owner") : QStringLiteral("employee");
    }
    emit changed();
    emit finished();
}

QCoro::Task<void> AppStartupWrapper::runCheck()
{
    QPointer<AppStartupWrapper> self(this);
    LocalStore &store = LocalStore::instance();

    const auto apiUrl = store.getString(SessionKeys::apiUrl);
    if (apiUrl && !apiUrl->isEmpty())
        setCurrentApiBaseUrl(*apiUrl);

    const auto stored = readStoredSession();
    if (!stored) {
        decide(false);
        co_return;
    }
    m_token = stored->token;
    m_user = stored->user;
    m_assignments = stored->assignments;

    // Only owners and cashiers may resume a session; everybody else signs in again.
    if (!passesStartupGate(m_assignments)) {
        clearUserSession();
        decide(false);
        co_return;
    }

    const ApiResult r = co_await ApiClient::instance().get(
        currentApiBaseUrl(), QStringLiteral("/users/get-profile"), m_token, {},
        timing().startupCheck, this);
    if (!self)
        co_return;

    if (r.status == 401 || r.status == 403) {
        clearUserSession();
        decide(false);
        co_return;
    }
    if (!r.answered()) {
        // No server, no answer in time or an unreadable body: start offline on the stored session.
        qDebug() << "[startup] profile check did not answer; starting offline";
        decide(readStoredSession().has_value());
        co_return;
    }
    if (r.status == 200 && r.statusTrue()) {
        const QJsonObject fresh = userRecordFrom(json::at(r.body, {"data", "user"}));
        store.setString(SessionKeys::user, QString::fromUtf8(json::compact(fresh)));
        m_user = fresh;
        co_await cacheBusinessLogo(fresh.value(QLatin1String("business")), currentApiBaseUrl());
        if (!self)
            co_return;
        decide(true);
        co_return;
    }
    if (r.statusFalse()) {
        clearUserSession();
        decide(false);
        co_return;
    }
    decide(true);
}
