/*
 * Turns a business's logo into image bytes and keeps a Base64 copy in the local store under one
 * key. A load tries its sources in order: the stored text, an inline Base64 logo in the profile
 * answer, then a download. The first source that holds something decides the result, so text that
 * does not decode gives none instead of moving on to the next source. Failures come back as an
 * empty optional, and some also leave a debug line.
 */
#include "ReceiptLogo.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "ServerAddresses.h"

#include <QDebug>
#include <QUrl>
#include "core/Logging.h"

namespace ReceiptLogo {

namespace {

void logFailure(const QString &error)
{
    qCDebug(lcPrinting).noquote() << "Failed to load cached logo: " + error;
}

std::optional<QByteArray> decodeBase64(const QString &text)
{
    // The default decoding skips illegal characters and would return damaged bytes; this option
    // makes a single one fail the whole text.
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return *r;
}

} // namespace

QString posRealLogoUrl(const QString &logo, const QString &apiBase)
{
    // Absolute logos come from the API server's own host; paths follow the session's rule.
    if (logo.startsWith(QLatin1String("http://")) || logo.startsWith(QLatin1String("https://")))
        return rebaseOnApiOrigin(logo, apiBase);
    return getRealLogoUrl(logo, apiBase);
}

std::optional<QByteArray> storedLogoBytes()
{
    const auto stored = LocalStore::instance().getString(kStoreKey);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return decodeBase64(*stored);
}

// The strings are taken by value because the coroutine reads them after it suspends, when a
// caller's temporaries may be gone.
QCoro::Task<std::optional<QByteArray>> loadCachedLogo(QString baseUrl, QString token,
                                                      bool forceRefresh, QObject *owner)
{
    LocalStore &store = LocalStore::instance();
    if (!forceRefresh) {
        const auto stored = store.getString(kStoreKey);
        if (stored && !stored->isEmpty()) {
            if (auto bytes = decodeBase64(*stored))
                co_return bytes;
            logFailure(QStringLiteral("the stored logo is not valid Base64"));
            co_return std::nullopt;
        }
    }

    ApiRequest profile;
    profile.base = baseUrl;
    profile.path = QStringLiteral("/users/get-profile");
    profile.token = token;
    profile.timeoutMs = timing().logoDownload;
    const ApiResult r = co_await ApiClient::instance().send(profile, owner);
    if (!r.answered()) {
        logFailure(r.kind == ApiResult::Kind::NotJson ? QStringLiteral("the profile answer is not JSON")
                                                      : r.error);
        co_return std::nullopt;
    }
    if (r.status != 200 || !r.statusTrue())
        co_return std::nullopt;
    const QJsonValue business = json::at(r.body, {"data", "user", "business"});
    if (!business.isObject())
        co_return std::nullopt;

    // The old logo goes only once a business object has arrived, so a failed profile request
    // leaves it stored. From here on, a business without a logo or a failed download leaves
    // nothing stored.
    LocalStore::instance().remove(kStoreKey);
    const QJsonObject b = business.toObject();
    const QString inlineLogo = json::text(b.value(QLatin1String("logo_base64")));
    if (!inlineLogo.isEmpty()) {
        LocalStore::instance().setString(kStoreKey, inlineLogo);
        if (auto bytes = decodeBase64(inlineLogo))
            co_return bytes;
        logFailure(QStringLiteral("the business logo is not valid Base64"));
        co_return std::nullopt;
    }
    const QString logo = json::text(b.value(QLatin1String("logo")));
    if (logo.isEmpty())
        co_return std::nullopt;

    // The base stays unset because the path already carries the resolved logo address.
    ApiRequest download;
    download.path = posRealLogoUrl(logo, baseUrl);
    download.jsonContentType = false; // no headers at all, no token
    download.decodeJson = false;
    download.timeoutMs = timing().logoDownload;
    const ApiResult d = co_await ApiClient::instance().send(download, owner);
    if (!d.answered()) {
        logFailure(d.error);
        co_return std::nullopt;
    }
    if (d.status != 200)
        co_return std::nullopt;
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing and storedLogoBytes() gets
    // the same bytes back.
    LocalStore::instance().setString(kStoreKey, QString::fromLatin1(d.raw.toBase64()));
    co_return d.raw;
}

} // namespace ReceiptLogo
