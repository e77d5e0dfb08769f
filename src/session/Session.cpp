#include "Session.h"
#include "PendingWrites.h"
#include "ServerClock.h"
#include "LogoutKeeps.h"
#include "OwnRecords.h"
#include "ServerForms.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "ServerAddresses.h"
#include "TokenVault.h"
#include "SessionContext.h"

#include <QDebug>
#include "core/Logging.h"

QJsonObject userRecordFrom(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

std::optional<StoredSession> readStoredSession(const std::optional<QString> &token)
{
    LocalStore &store = LocalStore::instance();
    const auto userText = store.getString(SessionKeys::user);
    if (!token || !userText)
        return std::nullopt;
    StoredSession s;
    s.token = *token;
    s.user = userRecordFrom(json::parse(userText->toUtf8()));
    if (const auto a = store.getString(SessionKeys::assignments))
        s.assignments = json::parse(a->toUtf8()).toArray();
    return s;
}

bool clearUserSession()
{
    // One statement: a crash or a refusal midway leaves the server and printer settings (and,
    // at worst, the whole session) in place, never a half-cleared store.
    // A write whose answer never came must survive the logout until it is settled, and so must
    // what each server has shown of itself (its clock's zone, how it stores a sale's fields) and
    // what the areas added to LogoutKeeps (a kasbon write not taken yet, sent after the same user
    // signs in again).
    LocalStore &store = LocalStore::instance();
    const bool cleared = store.removeAllExcept(SessionKeys::keptOnLogout + LogoutKeeps::keys()
                                               + PendingWrites::keysKeptAtLogout(store)
                                               + OwnRecords::keysKeptAtLogout(store)
                                               + ServerClock::keysKeptAtLogout()
                                               + ServerForms::keysKeptAtLogout(store));
    TokenVault::instance().forget(); // checked and logged by the vault
    if (!cleared)
        qCWarning(lcSession) << "[session] the stored session could not be cleared";
    return cleared;
}

bool endSession(SessionContext *session)
{
    if (session)
        session->end();
    return clearUserSession();
}

QCoro::Task<void> cacheBusinessLogo(QJsonValue business, QString apiBase)
{
    LocalStore::instance().remove(SessionKeys::businessLogo);
    if (!business.isObject())
        co_return;
    const QJsonObject b = business.toObject();
    const QString inlineLogo = json::text(b.value(QLatin1String("logo_base64")));
    if (!inlineLogo.isEmpty()) {
        LocalStore::instance().setString(SessionKeys::businessLogo, inlineLogo);
        qCDebug(lcSession) << "[session] Successfully cached business logo from direct base64 payload";
        co_return;
    }
    const QString logo = json::text(b.value(QLatin1String("logo")));
    if (logo.isEmpty())
        co_return;

    ApiRequest req;
    req.path = getRealLogoUrl(logo, apiBase);
    req.jsonContentType = false; // a plain download: no headers, no token
    req.decodeJson = false;
    req.timeoutMs = timing().logoDownload;
    const ApiResult r = co_await ApiClient::instance().send(std::move(req));
    if (r.answered() && r.status == 200) {
        LocalStore::instance().setString(SessionKeys::businessLogo, QString::fromLatin1(r.raw.toBase64()));
        qCDebug(lcSession) << "[session] Successfully downloaded and cached business logo";
    } else if (!r.answered()) {
        qCDebug(lcSession).noquote() << "[session] Failed to cache business logo via download: " + r.error;
    }
}

bool storedCloudMode()
{
    const LocalStore &store = LocalStore::instance();
    const bool readable = store.isOpen();
    const std::optional<QString> mode = readable ? store.getString(SessionKeys::serverMode) : std::nullopt;
    return cloudModeFor(mode, readable, currentApiBaseUrl());
}
