/*
 * Builds requests from the stored session and hands them to ApiClient. Base and token are read
 * anew on each call, so a changed login takes effect with the next request.
 */
#include "ApiService.h"
#include "CloudServer.h"
#include "LocalStore.h"
#include "TokenVault.h"

QString ApiService::getBaseUrl()
{
    const auto stored = LocalStore::instance().getString(QStringLiteral("api_url"));
    return stored && !stored->isEmpty() ? *stored : CloudServer::apiBase();
}

std::optional<QString> ApiService::getToken()
{
    // A token in the store file is the newest; otherwise the one the keychain gave this process.
    if (auto inFile = LocalStore::instance().getString(LocalStore::kTokenKey))
        return inFile;
    // Reached only when the store has no entry; an empty string from the store is returned as it
    // is.
    return TokenVault::instance().current();
}

QMap<QByteArray, QByteArray> ApiService::headers(const std::optional<QString> &token)
{
    QMap<QByteArray, QByteArray> h{{"Content-Type", "application/json"}};
    if (token)
        h.insert("Authorization", "Bearer " + token->toUtf8());
    return h;
}

// Parameters are taken by value because the coroutine may outlive the caller's arguments once it
// suspends.
QCoro::Task<ApiResult> ApiService::get(QString endpoint, QueryItems queryParams, QObject *owner)
{
    ApiRequest req;
    req.base = getBaseUrl();
    req.path = u'/' + endpoint;
    req.token = getToken().value_or(QString());
    req.query = std::move(queryParams);
    // Zero switches the deadline off; leaving the field at -1 would apply the default one.
    req.timeoutMs = 0;
    co_return co_await ApiClient::instance().send(std::move(req), owner);
}

QCoro::Task<ApiResult> ApiService::postMultipart(QString endpoint, QueryItems fields, FileItems files,
                                                 QByteArray idempotencyKey, int timeoutMs, QObject *owner)
{
    ApiRequest req;
    req.method = "POST";
    req.base = getBaseUrl();
    req.path = u'/' + endpoint;
    req.token = getToken().value_or(QString());
    req.timeoutMs = timeoutMs;
    // A multipart body needs a Content-Type that names its boundary, which a JSON one would not
    // give.
    req.jsonContentType = false;
    req.idempotencyKey = std::move(idempotencyKey);
    req.multipart = std::pair{std::move(fields), std::move(files)};
    co_return co_await ApiClient::instance().send(std::move(req), owner);
}
