#include "ApiClient.h"
#include "Clock.h"
#include "CloudServer.h"
#include "ServerClock.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "Json.h"

namespace {
QString g_currentBase;
constexpr const char *kTimedOutProp = "velkoTimedOut";
constexpr const char *kCancelledProp = "velkoCancelled";
constexpr const char *kOwnerProp = "velkoOwner";
constexpr const char *kRedirectRefusedProp = "velkoRedirectRefused";
constexpr const char *kWriteProp = "velkoWrite";
constexpr const char *kSentProp = "velkoSent";
constexpr const char *kEmptyBodyProp = "velkoEmptyBody";
constexpr const char *kUploadProp = "velkoUpload";

// Reads are the methods a server must not act on; every other method is a write.
bool isWrite(const QByteArray &method)
{
    const QByteArray m = method.toUpper();
    return m != "GET" && m != "HEAD" && m != "OPTIONS";
}

// Errors raised before a request could leave this machine: a write that ends with one of them
// cannot have reached the server.
bool neverLeft(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: // no route
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

// A write's body that Qt's network layer cannot rewind. Qt sends a request again by itself when
// a kept-alive connection closes before the answer; for that it rewinds the body, and this
// refuses once any of it was read, so the reply fails (ContentReSendError) instead of the server
// getting the write twice. An empty body refuses at once: its headers alone are the request.
class OnceBody : public QIODevice
{
public:
    OnceBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return m_pos == 0 && !m_data.isEmpty(); }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos; }
    bool atEnd() const override { return m_pos >= m_data.size(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 left = m_data.size() - m_pos;
        if (left <= 0)
            return -1; // the end of a sequential stream
        const qint64 n = std::min(left, max);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

// A failure of the connection itself (closed, reset, timed out, proxy): when the status line had
// already come, the body was cut off before its end.
bool transportFailed(QNetworkReply::NetworkError e)
{
    return (e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied)
        || e == QNetworkReply::ProtocolFailure || e == QNetworkReply::ContentReSendError;
}

// Ends a running reply and says why. A reply that has already reported its error is still
// "running" until its finished() comes in a later event; aborting it then would end it twice
// (Qt warns "must only be called once"). It is left to finish: a cancel is still recorded, so the
// caller gets the cancellation it asked for; the deadline and a refused redirect came too late
// to be what ended it.
void abortAs(QNetworkReply *reply, const char *why, const QVariant &value = true)
{
    if (!reply || !reply->isRunning())
        return;
    if (reply->error() != QNetworkReply::NoError) {
        if (std::strcmp(why, kCancelledProp) == 0)
            reply->setProperty(why, value);
        return;
    }
    reply->setProperty(why, value);
    reply->abort();
}

// A total deadline (Qt's own transfer time-out only measures silence), and an abort when the
// object that asked goes away.
void armDeadlineAndOwner(QNetworkReply *reply, int timeoutMs, QObject *owner)
{
    QPointer<QNetworkReply> guard(reply);
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, reply, [guard] { abortAs(guard, kTimedOutProp); });
    if (owner) {
        // Only compared, never dereferenced: see ApiClient::cancel.
        reply->setProperty(kOwnerProp, QVariant::fromValue(quintptr(owner)));
        QObject::connect(owner, &QObject::destroyed, reply, [guard] { abortAs(guard, kCancelledProp); });
    }
}

// A multipart/form-data body: text fields, then files, in the order given. Built as bytes so it
// goes out through OnceBody like any other write. Empty when a file cannot be read (`unreadable`
// names it).
std::optional<QByteArray> buildMultipart(const QueryItems &fields, const FileItems &files,
                                         const QByteArray &boundary, QString *unreadable)
{
    QByteArray body;
    const auto open = [&](const QByteArray &disposition) {
        body += "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\n\r\n";
    };
    for (const auto &[name, value] : fields) {
        open("form-data; name=\"" + name.toUtf8() + '"');
        body += value.toUtf8() + "\r\n";
    }
    for (const auto &[name, path] : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *unreadable = QFileInfo(path).fileName();
            return std::nullopt;
        }
        open("form-data; name=\"" + name.toUtf8() + "\"; filename=\"" + QFileInfo(path).fileName().toUtf8() + '"');
        body += file.readAll() + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

// Takes the body in as it arrives, a bounded step at a time. One readAll() of a large answer
// (a year of orders, tens of MB) copies it in one go on the page's thread and stalls it for
// hundreds of ms; small copies between events do not.
class BodyDrain : public QObject
{
public:
    explicit BodyDrain(QNetworkReply *reply) : QObject(reply), m_reply(reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &BodyDrain::reserve);
        connect(reply, &QIODevice::readyRead, this, &BodyDrain::step);
        connect(reply, &QNetworkReply::redirected, this, [this] { m_body.clear(); });
    }

    // Not findChild(): without its own meta-object that would match any child.
    static BodyDrain *of(QNetworkReply *reply)
    {
        for (QObject *child : reply->children()) {
            if (auto *drain = dynamic_cast<BodyDrain *>(child))
                return drain;
        }
        return nullptr;
    }

    // Copies at most one step; true while more is waiting.
    bool step()
    {
        constexpr qint64 kStep = 512 * 1024;
        if (!m_reply->isOpen())
            return false;
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return false;
        const qint64 take = std::min(available, kStep);
        const qsizetype had = m_body.size();
        m_body.resize(had + qsizetype(take));
        const qint64 got = m_reply->read(m_body.data() + had, take);
        m_body.resize(had + qsizetype(std::max<qint64>(got, 0)));
        return got > 0 && m_reply->bytesAvailable() > 0;
    }

    // The whole body once step() is done; empty for an aborted reply, as a closed reply gives
    // nothing.
    QByteArray take()
    {
        if (!m_reply->isOpen())
            return {};
        return std::exchange(m_body, {});
    }

private:
    void reserve()
    {
        // Bounded: the announced length is the server's word, and a compressed body grows anyway.
        constexpr qint64 kMaxReserve = 256LL * 1024 * 1024;
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > m_body.capacity())
            m_body.reserve(qsizetype(std::min(announced, kMaxReserve)));
    }

    QNetworkReply *m_reply;
    QByteArray m_body;
};

ApiResult failed(ApiResult::Kind kind, const QString &error)
{
    ApiResult r;
    r.kind = kind;
    r.error = error;
    return r;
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

ApiClient::ApiClient(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

ApiClient &ApiClient::instance()
{
    // A child of the application: Qt's network thread stops with it, not after the libraries'
    // own statics have gone at exit (a crash there while a request was still being torn down).
    // It also goes in a post routine, which runs while the application is still whole: deleted
    // with the application's children, its network thread could still be delivering an event
    // after the application object had gone (a rare crash at the exit of a test).
    static QPointer<ApiClient> client;
    if (!client) {
        client = new ApiClient(QCoreApplication::instance());
        qAddPostRoutine([] { delete client.data(); });
    }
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

QByteArray ApiRequest::newIdempotencyKey()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

QNetworkReply *ApiClient::start(const ApiRequest &req, const QUrl &url, QObject *owner, QByteArray body,
                                const QByteArray &boundary)
{
    QNetworkRequest nr(url);
    const bool tokenAllowed = !req.token.isEmpty() && sameOrigin(url, QUrl(req.base));
    const bool upload = !boundary.isEmpty();
    const bool write = isWrite(req.method);
    if (upload) {
        nr.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    } else if (req.jsonContentType) {
        nr.setRawHeader("Content-Type", "application/json");
    }
    if (tokenAllowed)
        nr.setRawHeader("Authorization", "Bearer " + req.token.toUtf8());
    if (!req.idempotencyKey.isEmpty())
        nr.setRawHeader("Idempotency-Key", req.idempotencyKey);
    for (const auto &[name, value] : req.headers)
        nr.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    if (write) {
        // Goes on the wire once: Qt may not buffer it (it would rewind the copy) and cannot
        // rewind OnceBody.
        nr.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        nr.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *device = new OnceBody(std::move(body), nullptr);
        reply = m_nam->sendCustomRequest(nr, req.method, device);
        device->setParent(reply);
        reply->setProperty(kWriteProp, true);
        reply->setProperty(kUploadProp, upload);
        reply->setProperty(kEmptyBodyProp, nr.header(QNetworkRequest::ContentLengthHeader).toLongLong() == 0);
        connect(reply, &QNetworkReply::requestSent, reply, [reply] { reply->setProperty(kSentProp, true); });
    } else {
        reply = m_nam->sendCustomRequest(nr, req.method, body);
    }
    reply->setParent(this);

    // Redirects that carry the token must stay on its origin; a write is never replayed, so its
    // redirect is refused (the server answered without doing it).
    const QUrl origin = url;
    QPointer<QNetworkReply> guard(reply);
    connect(reply, &QNetworkReply::redirected, reply, [guard, origin, tokenAllowed, upload, write](const QUrl &to) {
        if (!guard)
            return;
        if (write || (tokenAllowed && !sameOrigin(origin, origin.resolved(to)))) {
            abortAs(guard, kRedirectRefusedProp,
                    upload  ? QStringLiteral("Pengalihan unggahan ditolak")
                    : write ? QStringLiteral("Pengalihan permintaan ditolak")
                            : QStringLiteral("Pengalihan ke server lain ditolak"));
            return;
        }
        emit guard->redirectAllowed();
    });

    new BodyDrain(reply);
    armDeadlineAndOwner(reply, req.timeoutMs < 0 ? timing().request : req.timeoutMs, owner);
    return reply;
}

void ApiClient::cancel(QObject *owner)
{
    if (!owner)
        return;
    const QVariant key = QVariant::fromValue(quintptr(owner));
    for (QNetworkReply *reply : findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (reply->property(kOwnerProp) == key)
            abortAs(reply, kCancelledProp);
    }
}

QCoro::Task<ApiResult> ApiClient::finish(QNetworkReply *reply, bool decodeJson)
{
    if (reply->isRunning())
        co_await reply;
    ApiResult r;
    if (BodyDrain *drain = BodyDrain::of(reply)) {
        // What came faster than the steps took it: the rest, a step per turn of the event loop.
        while (drain->step()) {
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(0);
            co_await turn;
        }
        r.raw = drain->take();
    } else if (reply->isOpen()) {
        r.raw = reply->readAll();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool write = reply->property(kWriteProp).toBool();
    if (status.isValid() && reply->hasRawHeader("Date")) {
        r.serverDate = ServerClock::parseHttpDate(reply->rawHeader("Date"));
        ServerClock::instance().record(ServerClock::originOf(reply->url()), r.serverDate, Clock::now());
    }
    if (reply->property(kCancelledProp).toBool()) {
        r.kind = ApiResult::Kind::Cancelled;
        r.error = QStringLiteral("Permintaan dibatalkan");
    } else if (reply->property(kTimedOutProp).toBool()) {
        // A write past its deadline may have been done: only a read of the server's state tells.
        // One whose request had not been sent yet cannot have been.
        // Qt tells "sent" only for a request with a body; one without is taken as gone out.
        const bool left = reply->property(kSentProp).toBool() || reply->property(kEmptyBodyProp).toBool()
                          || status.isValid();
        if (write && !left) {
            r.kind = ApiResult::Kind::NetworkError;
            r.error = QStringLiteral("Waktu koneksi habis sebelum permintaan terkirim");
        } else {
            r.kind = write ? ApiResult::Kind::OutcomeUnknown : ApiResult::Kind::TimedOut;
            r.error = QStringLiteral("Waktu koneksi habis");
        }
    } else if (const QVariant refused = reply->property(kRedirectRefusedProp); refused.isValid()) {
        r.kind = ApiResult::Kind::NetworkError;
        r.error = refused.toString();
    } else if (!status.isValid()) {
        const bool reached = reply->property(kSentProp).toBool() || !neverLeft(reply->error());
        r.kind = write && reached ? ApiResult::Kind::OutcomeUnknown : ApiResult::Kind::NetworkError;
        r.error = reply->errorString();
    } else if (write && status.toInt() >= 300 && status.toInt() < 400) {
        // Qt hands a write's redirect over unfollowed (its body cannot be sent again); it is
        // refused like any other redirect of a write.
        r.kind = ApiResult::Kind::NetworkError;
        r.error = reply->property(kUploadProp).toBool() ? QStringLiteral("Pengalihan unggahan ditolak")
                                                        : QStringLiteral("Pengalihan permintaan ditolak");
    } else if (transportFailed(reply->error())) {
        // The status came but the body was cut off: not an answer. A write was received and
        // may have been done.
        r.status = status.toInt();
        r.kind = write ? ApiResult::Kind::OutcomeUnknown : ApiResult::Kind::NetworkError;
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
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        co_return failed(ApiResult::Kind::NetworkError, QStringLiteral("Alamat server tidak valid"));
    QByteArray body = req.json ? json::compact(*req.json) : QByteArray();
    QByteArray boundary;
    if (req.multipart) {
        QString unreadable;
        boundary = "velko-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        std::optional<QByteArray> multipart =
            buildMultipart(req.multipart->first, req.multipart->second, boundary, &unreadable);
        if (!multipart)
            co_return failed(ApiResult::Kind::NetworkError,
                             QStringLiteral("Berkas tidak dapat dibaca: ") + unreadable);
        body = std::move(*multipart);
    }
    QNetworkReply *reply = start(req, url, owner, std::move(body), boundary);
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
                                                FileItems files, int timeoutMs, QObject *owner)
{
    ApiRequest req;
    req.method = "POST";
    req.base = base;
    req.path = path;
    req.token = token;
    req.timeoutMs = timeoutMs;
    req.jsonContentType = false;
    req.multipart = std::pair{std::move(fields), std::move(files)};
    co_return co_await send(std::move(req), owner);
}
