#include "ApiImageProvider.h"
#include "ApiClient.h"
#include "ApiService.h"
#include "Clock.h"
#include "Guarded.h"
#include "LocalStore.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QTimer>
#include <QCryptographicHash>
#include <QQmlEngine>
#include <QUrl>

namespace {

std::function<QString()> &tokenSource()
{
    static std::function<QString()> source = [] { return ApiService::getToken().value_or(QString()); };
    return source;
}

QImage decoded(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

QImage fitted(const QImage &image, const QSize &requested)
{
    if (image.isNull() || (requested.width() <= 0 && requested.height() <= 0))
        return image;
    if (requested.width() <= 0)
        return image.scaledToHeight(requested.height(), Qt::SmoothTransformation);
    if (requested.height() <= 0)
        return image.scaledToWidth(requested.width(), Qt::SmoothTransformation);
    return image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Lives on QML's reader thread; filled from the GUI thread through a queued signal.
class PictureResponse : public QQuickImageResponse
{
    Q_OBJECT
public:
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override { emit cancelRequested(); }

    void finish(const QImage &image, const QString &error)
    {
        m_image = image;
        m_error = error;
        emit finished();
    }

signals:
    void cancelRequested();

private:
    QImage m_image;
    QString m_error;
};

// Runs one load on the GUI thread, where ApiClient and LocalStore live; deleting it (the
// response was cancelled) aborts the request.
class PictureJob : public QObject
{
    Q_OBJECT
public:
    PictureJob(QString url, QSize size, bool cache, bool withToken)
        : m_url(std::move(url)), m_size(size), m_cache(cache), m_withToken(withToken)
    {
    }

    void start() { run(); }

signals:
    void done(const QImage &image, const QString &error);

private:
    QCoro::Task<> run()
    {
        const ApiImageProvider::Picture p = co_await guarded(this, ApiImageProvider::load(m_url, m_cache, this, m_withToken));
        emit done(fitted(p.image, m_size), p.error);
        deleteLater();
    }

    QString m_url;
    QSize m_size;
    bool m_cache;
    bool m_withToken;
};

const QString kPlain = QStringLiteral("plain/");

} // namespace

ApiImageProvider::ApiImageProvider(bool cache) : m_cache(cache) {}

void ApiImageProvider::install(QQmlEngine &engine, bool cache)
{
    engine.addImageProvider(kName, new ApiImageProvider(cache));
}

QString ApiImageProvider::source(const QString &serverUrl)
{
    if (serverUrl.isEmpty())
        return {};
    return QStringLiteral("image://") + kName + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(serverUrl));
}

QString ApiImageProvider::plainSource(const QString &serverUrl)
{
    if (serverUrl.isEmpty())
        return {};
    // A percent-encoded URL holds no "/", so the prefix cannot be part of one.
    return QStringLiteral("image://") + kName + u'/' + kPlain + QString::fromLatin1(QUrl::toPercentEncoding(serverUrl));
}

QString ApiImageProvider::cacheKey(const QString &serverUrl)
{
    return QStringLiteral("picture_cache:")
         + QString::fromLatin1(QCryptographicHash::hash(serverUrl.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void ApiImageProvider::setTokenSource(std::function<QString()> source)
{
    tokenSource() = std::move(source);
}

QCoro::Task<ApiImageProvider::Picture> ApiImageProvider::load(QString serverUrl, bool cache, QObject *owner,
                                                               bool withToken)
{
    const QString key = cacheKey(serverUrl);
    if (cache) {
        if (const auto stored = LocalStore::instance().getString(key)) {
            const QImage image = decoded(QByteArray::fromBase64(stored->toLatin1()));
            if (!image.isNull())
                co_return Picture{image, {}};
        }
    }

    ApiRequest req;
    req.base = currentApiBaseUrl();
    req.path = serverUrl;
    if (withToken)
        req.token = tokenSource()();
    req.jsonContentType = false;
    req.decodeJson = false;
    req.timeoutMs = timing().productImage;
    // Tiles showing the same picture wait on one request.
    const ApiResult r = co_await SharedGet::instance().send(std::move(req), owner);
    if (!r.answered())
        co_return Picture{{}, r.error};
    if (r.status != 200)
        co_return Picture{{}, QStringLiteral("Gambar tidak tersedia (HTTP %1)").arg(r.status)};
    const QImage image = decoded(r.raw);
    if (image.isNull())
        co_return Picture{{}, QStringLiteral("Berkas bukan gambar")};
    // Only bytes that decode as a picture are kept, so a server's error page never sticks.
    if (cache)
        LocalStore::instance().setString(key, QString::fromLatin1(r.raw.toBase64()));
    co_return Picture{image, {}};
}

QQuickImageResponse *ApiImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new PictureResponse;
    const bool plain = id.startsWith(kPlain);
    const QString encoded = plain ? id.mid(kPlain.size()) : id;
    auto *job = new PictureJob(QUrl::fromPercentEncoding(encoded.toUtf8()), requestedSize, m_cache && !plain, !plain);
    QObject::connect(job, &PictureJob::done, response, &PictureResponse::finish);
    QObject::connect(response, &PictureResponse::cancelRequested, job, &QObject::deleteLater);
    job->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(job, &PictureJob::start, Qt::QueuedConnection);
    return response;
}

// One request on the wire and the callers waiting on it; it is the request's owner, so deleting
// it aborts the request.
class SharedGet::Entry : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<ApiResult> result;
    int waiting = 0;

signals:
    void done();
};

namespace {

// One caller's wait: released by the answer or by its owner going, whichever comes first; the
// caller resumes from the event loop, never inside either signal.
class SharedGetWait : public QObject
{
    Q_OBJECT
public:
    ApiResult result;
    bool released = false;

    void release(ApiResult r)
    {
        if (released)
            return;
        released = true;
        result = std::move(r);
        QTimer::singleShot(0, this, [this] { emit go(); });
    }

signals:
    void go();
};

} // namespace

SharedGet &SharedGet::instance()
{
    // A child of the application, as ApiClient: its requests end while Qt is whole.
    static QPointer<SharedGet> shared;
    if (!shared)
        shared = new SharedGet(QCoreApplication::instance());
    return *shared;
}

QString SharedGet::keyOf(const ApiRequest &req)
{
    const QUrl url = ApiClient::buildUrl(req);
    const bool withToken = !req.token.isEmpty() && ApiClient::sameOrigin(url, QUrl(req.base));
    return url.toString(QUrl::FullyEncoded) + u'\n' + (withToken ? req.token : QString());
}

QCoro::Task<ApiResult> SharedGet::send(ApiRequest req, QObject *owner)
{
    if (req.method != "GET" || req.json || req.multipart)
        co_return co_await ApiClient::instance().send(std::move(req), owner);

    const QString key = keyOf(req);
    Entry *entry = m_running.value(key);
    if (!entry) {
        entry = new Entry(this);
        m_running.insert(key, entry);
        run(entry, key, std::move(req));
        // Ended before its first wait (a URL that cannot be sent): nobody else waits on it.
        if (entry->result)
            co_return *entry->result;
    }
    ++entry->waiting;
    SharedGetWait wait;
    const QPointer<Entry> alive(entry);
    connect(entry, &Entry::done, &wait, [&wait, alive] {
        if (alive)
            wait.release(*alive->result);
    });
    if (owner)
        connect(owner, &QObject::destroyed, &wait, [this, &wait, alive, key] {
            if (wait.released)
                return;
            ApiResult cancelled;
            cancelled.kind = ApiResult::Kind::Cancelled;
            wait.release(cancelled);
            if (alive)
                leave(alive, key);
        });
    co_await qCoro(&wait, &SharedGetWait::go);
    co_return wait.result;
}

QCoro::Task<void> SharedGet::run(Entry *entry, QString key, ApiRequest req)
{
    const QPointer<Entry> alive(entry);
    ApiResult r = co_await ApiClient::instance().send(std::move(req), entry);
    if (!alive)
        co_return; // every caller left: it was aborted for nobody
    if (m_running.value(key) == entry)
        m_running.remove(key);
    entry->result = std::move(r);
    emit entry->done();
    entry->deleteLater();
}

void SharedGet::leave(Entry *entry, const QString &key)
{
    if (--entry->waiting > 0 || entry->result)
        return;
    if (m_running.value(key) == entry)
        m_running.remove(key);
    delete entry; // aborts the request
}


#include "ApiImageProvider.moc"
