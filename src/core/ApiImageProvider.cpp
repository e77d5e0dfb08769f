#include "ApiImageProvider.h"
#include "ApiClient.h"
#include "ApiService.h"
#include "Clock.h"
#include "Guarded.h"
#include "LocalStore.h"

#include <QCoreApplication>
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
    const ApiResult r = co_await ApiClient::instance().send(std::move(req), owner);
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

#include "ApiImageProvider.moc"
