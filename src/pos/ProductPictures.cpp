/*
 * Fetches product pictures from the server, keeps them as Base64 text in the local store and hands
 * them to QML. catalogLoaded rebuilds the set of stored ids, announces it and queues jobs; pump
 * starts them up to the limit, and download stores the first candidate that is a picture, then
 * calls pump again. The provider shares only the store with the downloader and finds a picture by
 * the product id in its URL. setServer has to come before catalogLoaded, since requests take their
 * base address and token from it.
 */
#include "ProductPictures.h"

#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "Clock.h"
#include "Guarded.h"
#include "LocalStore.h"
#include "Session.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QQmlEngine>
#include "core/Logging.h"

ProductPictures::ProductPictures(QObject *parent) : QObject(parent) {}

void ProductPictures::setServer(const QString &apiBase, const QString &token)
{
    m_base = apiBase;
    m_token = token;
}

void ProductPictures::attachTo(QObject *qmlObject)
{
    QQmlEngine *engine = qmlEngine(qmlObject);
    if (engine && !engine->imageProvider(kProvider))
        engine->addImageProvider(kProvider, new ProductPictureProvider);
}

QString ProductPictures::sourceFor(const Product &p) const
{
    if (!m_stored.contains(p.id))
        return {};
    // Product 42 gets productpicture/42/0 until a download stores a picture, then 42/1. The new
    // number makes a new URL, so QML does not reuse the old picture from its own cache.
    return QStringLiteral("image://") + kProvider + QLatin1Char('/') + QString::number(p.id) + QLatin1Char('/')
           + QString::number(m_version.value(p.id));
}

QString ProductPictures::cardSourceFor(const Product &p) const
{
    if (m_stored.contains(p.id))
        return sourceFor(p);
    return ApiImageProvider::plainSource(pos::firstImageUrl(p.image.value_or(QString()), m_base));
}

bool ProductPictures::isPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && !reader.read().isNull();
}

void ProductPictures::catalogLoaded(const QList<Product> &products, bool force)
{
    // The key of product 0 without its last digit is the prefix of the picture keys. What follows
    // it must be a number: an ending of 42 gives id 42, and other endings are skipped.
    const QString prefix = pos::productImageKey(0).chopped(1);
    QSet<qint64> stored;
    for (const QString &key : LocalStore::instance().keysWithPrefix(prefix)) {
        bool ok = false;
        const qint64 id = key.mid(prefix.size()).toLongLong(&ok);
        if (ok)
            stored.insert(id);
    }
    m_stored = stored;
    QSet<qint64> shown;
    for (const auto &p : products)
        shown.insert(p.id);
    emit picturesChanged(shown);

    QHash<QString, qsizetype> queuedAt; // picture address → its job of this load
    for (const auto &p : products) {
        const QString image = p.image.value_or(QString());
        if (image.isEmpty())
            continue;
        // Tested and marked before any wait: one product is never fetched twice at once.
        if (m_inFlight.contains(p.id))
            continue;
        if (!force && m_stored.contains(p.id))
            continue;
        m_inFlight.insert(p.id);
        const QString address = image.trimmed();
        // Positions in m_queue hold through this loop because nothing is taken from the queue
        // until pump runs below.
        if (const auto at = queuedAt.constFind(address); at != queuedAt.cend()) {
            Job &job = m_queue[*at];
            job.ids.append(p.id);
            job.names.append(p.name);
            continue;
        }
        queuedAt.insert(address, m_queue.size());
        m_queue.append(Job{image, {p.id}, {p.name}, force});
    }
    pump();
}

void ProductPictures::pump()
{
    while (m_running < kMaxRunning && !m_queue.isEmpty()) {
        // Counted before the call, because download can run to its end without waiting, for
        // example with no candidate address, and then lowers the count and calls pump itself.
        ++m_running;
        download(m_queue.takeFirst());
    }
}

QCoro::Task<void> ProductPictures::download(Job job)
{
    if (!job.force)
        for (const qint64 id : job.ids)
            if (LocalStore::instance().contains(pos::productImageKey(id)))
                LocalStore::instance().remove(pos::productImageKey(id)); // stored but empty: fetch it again
    const QString staticBase = LocalStore::instance().getString(SessionKeys::serverStaticBase).value_or(QString());
    const QStringList candidates = pos::imageCandidates(job.image, m_base, staticBase);
    bool stored = false;
    for (const QString &url : candidates) {
        if (url.isEmpty())
            continue;
        qCDebug(lcPos).noquote() << "[IMG] Trying:" << url;
        ApiRequest req;
        req.base = m_base;
        req.path = url;
        // Sent only when the URL is on the API's own origin.
        req.token = m_token;
        req.jsonContentType = false;
        req.decodeJson = false;
        req.timeoutMs = timing().productImage;
        // The same address asked by the tiles or another download is one request.
        ApiResult r = co_await guarded(this, SharedGet::instance().send(req, this));
        if (!r.answered()) {
            qCDebug(lcPos).noquote() << "[IMG] Failed:" << url << r.error;
            continue;
        }
        // An answer other than 200 is asked once more without the token, for a server that rejects
        // the token but would give the picture to anyone.
        if (r.status != 200) {
            req.token.clear();
            r = co_await guarded(this, SharedGet::instance().send(req, this));
            if (!r.answered()) {
                qCDebug(lcPos).noquote() << "[IMG] Failed:" << url << r.error;
                continue;
            }
        }
        // A 200 answer may still hold an error page, so the bytes must decode first. With force
        // the old picture stays in the store until here, so a failed refresh does not lose it.
        if (r.status != 200 || r.raw.isEmpty() || !isPicture(r.raw)) {
            qCDebug(lcPos).noquote() << "[IMG] No picture at" << url << "status" << r.status;
            continue;
        }
        const QString text = QString::fromLatin1(r.raw.toBase64());
        for (const qint64 id : job.ids) {
            LocalStore::instance().setString(pos::productImageKey(id), text);
            m_stored.insert(id);
            m_version[id] += 1;
        }
        qCDebug(lcPos).noquote() << "[IMG] Stored picture of" << job.names.join(QStringLiteral(", ")) << "from" << url;
        stored = true;
        break;
    }
    if (!stored)
        qCDebug(lcPos).noquote() << "[IMG] No picture found for products" << job.ids << job.names;
    const QSet<qint64> ids(job.ids.cbegin(), job.ids.cend());
    // The ids and the slot are released before the signals, so a handler already sees
    // isDownloading as false.
    m_inFlight.subtract(ids);
    --m_running;
    if (stored)
        emit picturesChanged(ids);
    for (const qint64 id : job.ids)
        emit downloadFinished(id, stored);
    pump();
}

ProductPictureProvider::ProductPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
    // An entry costs its decoded size in bytes, so 64 MiB holds about 419 pictures of 200x200
    // pixels at 4 bytes each.
    m_cache.setMaxCost(64 * 1024 * 1024);
}

QImage ProductPictureProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString cacheKey = id + QLatin1Char('@') + QString::number(requestedSize.width()) + QLatin1Char('x')
                             + QString::number(requestedSize.height());
    if (const QImage *hit = m_cache.object(cacheKey)) {
        if (size)
            *size = hit->size();
        return *hit;
    }
    bool ok = false;
    const qint64 productId = id.section(QLatin1Char('/'), 0, 0).toLongLong(&ok);
    QImage image;
    if (ok) {
        const auto text = LocalStore::instance().getString(pos::productImageKey(productId));
        if (text && !text->isEmpty()) {
            const QByteArray bytes = QByteArray::fromBase64(text->toLatin1());
            image = QImage::fromData(bytes);
            // Expanding fills the requested box and may pass it on one side: a 400x300 picture
            // asked at 100x100 becomes 133x100. Without a positive width and height it keeps its
            // own size.
            if (!image.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
                image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        }
    }
    if (size)
        *size = image.size();
    // The cache owns this copy and may drop it at once when it is over the budget, so the local
    // image is returned. A missing picture is not cached, and the next request reads the store
    // again.
    if (!image.isNull())
        m_cache.insert(cacheKey, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    return image;
}
