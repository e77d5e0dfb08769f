#include "ApiClient.h"
#include "Clock.h"
#include "CloudServer.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "Json.h"

namespace {
QString g_currentBase;
constexpr const char *kTimedOutProp = "velkoTimedOut";
constexpr const char *kRedirectRefusedProp = "velkoRedirectRefused";

// A total deadline (Qt's own transfer time-out only measures silence), and an abort when the
// object that asked goes away.
void armDeadlineAndOwner(QNetworkReply *reply, int timeoutMs, QObject *owner)
{
    QPointer<QNetworkReply> guard(reply);
    if (timeoutMs > 0) {
        QTimer::singleShot(timeoutMs, reply, [guard] {
            if (guard && guard->isRunning()) {
                guard->setProperty(kTimedOutProp, true);
                guard->abort();
            }
        });
    }
    if (owner) {
        QObject::connect(owner, &QObject::destroyed, reply, [guard] {
            if (guard && guard->isRunning())
                guard->abort();
        });
    }
}
} // namespace

QString currentApiBaseUrl()
{
    return g_currentBase.isEmpty() ? CloudServer::apiBase() : g_currentBase;
}

void setCurrentApiBaseUrl(const QString &base)
{
    g_currentBase = base;
}

bool ApiResult::statusTrue() const
{
    const QJsonValue s = object().value(QLatin1String("status"));
    return s.isBool() && s.toBool();
}

bool ApiResult::statusFalse() const
{
    const QJsonValue s = object().value(QLatin1String("status"));
    return s.isBool() && !s.toBool();
}

QString ApiResult::message() const
{
    const QJsonValue m = object().value(QLatin1String("message"));
    return m.isString() ? m.toString() : QString();
}

ApiClient::ApiClient(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

ApiClient &ApiClient::instance()
{
    static ApiClient *client = new ApiClient();
    return *client;
}

QString ApiClient::segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool ApiClient::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
               == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QUrl ApiClient::buildUrl(const ApiRequest &req)
{
    QString text;
    if (req.path.startsWith(QLatin1String("http://")) || req.path.startsWith(QLatin1String("https://")))
        text = req.path;
    else
        text = req.base + req.path;
    if (!req.query.isEmpty()) {
        QStringList parts;
        for (const auto &[k, v] : req.query)
            parts << QString::fromLatin1(QUrl::toPercentEncoding(k)) + u'='
                         + QString::fromLatin1(QUrl::toPercentEncoding(v));
        text += (text.contains(u'?') ? u'&' : u'?') + parts.join(u'&');
    }
    return QUrl(text, QUrl::StrictMode);
}

QNetworkReply *ApiClient::start(const ApiRequest &req, const QUrl &url, QObject *owner)
{
    QNetworkRequest nr(url);
    const bool tokenAllowed = !req.token.isEmpty() && sameOrigin(url, QUrl(req.base));
    if (req.jsonContentType)
        nr.setRawHeader("Content-Type", "application/json");
    if (tokenAllowed)
        nr.setRawHeader("Authorization", "Bearer " + req.token.toUtf8());
    for (const auto &[name, value] : req.headers)
        nr.setRawHeader(name, value);

    QByteArray payload;
    if (req.json)
        payload = json::compact(*req.json);
    QNetworkReply *reply = m_nam->sendCustomRequest(nr, req.method, payload);
    reply->setParent(this);

    // Redirects that carry the token must stay on its origin.
    const QUrl origin = url;
    QPointer<QNetworkReply> guard(reply);
    connect(reply, &QNetworkReply::redirected, reply, [guard, origin, tokenAllowed](const QUrl &to) {
        if (!guard)
            return;
        if (tokenAllowed && !sameOrigin(origin, origin.resolved(to))) {
            guard->setProperty(kRedirectRefusedProp, true);
            guard->abort();
            return;
        }
        emit guard->redirectAllowed();
    });

    armDeadlineAndOwner(reply, req.timeoutMs < 0 ? timing().request : req.timeoutMs, owner);
    return reply;
}

QCoro::Task<ApiResult> ApiClient::finish(QNetworkReply *reply, bool decodeJson)
{
    if (reply->isRunning())
        co_await reply;
    ApiResult r;
    if (reply->isOpen())
        r.raw = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->property(kTimedOutProp).toBool()) {
        r.kind = ApiResult::Kind::TimedOut;
        r.error = QStringLiteral("Waktu koneksi habis");
    } else if (reply->property(kRedirectRefusedProp).toBool()) {
        r.kind = ApiResult::Kind::NetworkError;
        r.error = QStringLiteral("Pengalihan ke server lain ditolak");
    } else if (!status.isValid()) {
        r.kind = ApiResult::Kind::NetworkError;
        r.error = reply->errorString();
    } else {
        r.status = status.toInt();
        if (!decodeJson) {
            r.kind = ApiResult::Kind::Answered;
        } else {
            bool parsed = false;
            r.body = json::parse(r.raw, &parsed);
            r.kind = parsed ? ApiResult::Kind::Answered : ApiResult::Kind::NotJson;
        }
    }
    reply->deleteLater();
    co_return r;
}

QCoro::Task<ApiResult> ApiClient::send(ApiRequest req, QObject *owner)
{
    const QUrl url = buildUrl(req);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        ApiResult r;
        r.kind = ApiResult::Kind::NetworkError;
        r.error = QStringLiteral("Alamat server tidak valid");
        co_return r;
    }
    QNetworkReply *reply = start(req, url, owner);
    co_return co_await finish(reply, req.decodeJson);
}

QCoro::Task<ApiResult> ApiClient::get(const QString &base, const QString &path, const QString &token,
                                      QueryItems query, int timeoutMs, QObject *owner)
{
    ApiRequest req;
    req.base = base;
    req.path = path;
    req.token = token;
    req.query = std::move(query);
    req.timeoutMs = timeoutMs;
    co_return co_await send(std::move(req), owner);
}

QCoro::Task<ApiResult> ApiClient::postJson(const QString &base, const QString &path, const QString &token,
                                           QJsonValue body, int timeoutMs, QObject *owner)
{
    ApiRequest req;
    req.method = "POST";
    req.base = base;
    req.path = path;
    req.token = token;
    req.json = std::move(body);
    req.timeoutMs = timeoutMs;
    co_return co_await send(std::move(req), owner);
}

QCoro::Task<ApiResult> ApiClient::postMultipart(const QString &base, const QString &path,
                                                const QString &token, QueryItems fields,
                                                QueryItems files, int timeoutMs,
                                                QObject *owner)
{
    ApiRequest req;
    req.method = "POST";
    req.base = base;
    req.path = path;
    req.token = token;
    req.timeoutMs = timeoutMs;
    req.jsonContentType = false;
    const QUrl url = buildUrl(req);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    for (const auto &[name, path] : files) {
        auto *file = new QFile(path, multi);
        if (!file->open(QIODevice::ReadOnly)) {
            delete multi;
            ApiResult r;
            r.kind = ApiResult::Kind::NetworkError;
            r.error = QStringLiteral("Berkas tidak dapat dibaca: ") + QFileInfo(path).fileName();
            co_return r;
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                           .arg(name, QFileInfo(path).fileName()));
        part.setBodyDevice(file);
        multi->append(part);
    }

    QNetworkRequest nr(url);
    if (!token.isEmpty() && sameOrigin(url, QUrl(base)))
        nr.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = m_nam->post(nr, multi);
    multi->setParent(reply);
    reply->setParent(this);
    QPointer<QNetworkReply> guard(reply);
    connect(reply, &QNetworkReply::redirected, reply, [guard](const QUrl &) {
        if (guard)
            guard->abort(); // an upload is never replayed elsewhere
    });
    armDeadlineAndOwner(reply, timeoutMs, owner);
    co_return co_await finish(reply, true);
}
