#pragma once
// Product pictures: kept in the settings store as Base64 under "product_image_base64_<id>",
// found on the server by trying candidate URLs in order, and drawn through an image provider
// that reads and decodes a picture only when its tile or cart line shows.
#include "PosModels.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QSet>

#include <QCoroTask>

class ProductPictures : public QObject
{
    Q_OBJECT
public:
    // Downloads (picture addresses) running at once: Qt opens at most 6 connections per host and a request's deadline
    // counts its wait in Qt's queue, so more would time out and hold up the sale's own calls.
    static constexpr int kMaxRunning = 4;
    static inline const QString kProvider = QStringLiteral("productpicture");

    explicit ProductPictures(QObject *parent = nullptr);

    void setServer(const QString &apiBase, const QString &token);
    // Installs the image provider on the QML engine of `qmlObject` (once per engine).
    void attachTo(QObject *qmlObject);

    // The image source of a product's stored picture; empty when none is stored.
    QString sourceFor(const Product &p) const;
    // What a product card shows: the stored picture, else the picture at the first candidate URL
    // loaded directly (no token, not stored); empty when there is neither.
    QString cardSourceFor(const Product &p) const;
    bool isDownloading(qint64 id) const { return m_inFlight.contains(id); }
    int runningCount() const { return m_running; }

    // After a catalog load: which products have a stored picture (one query), then a download
    // queued for each picture address, stored pictures skipped unless `force`: products sharing
    // an address wait on one download, stored under each of them.
    void catalogLoaded(const QList<Product> &products, bool force);

    // Bytes are kept as a picture only when they decode as an image.
    static bool isPicture(const QByteArray &bytes);

signals:
    void picturesChanged(const QSet<qint64> &ids);
    void downloadFinished(qint64 id, bool stored);

private:
    // One picture address and the products showing it.
    struct Job {
        QString image;
        QList<qint64> ids;
        QStringList names;
        bool force;
    };
    void pump();
    QCoro::Task<void> download(Job job);

    QString m_base;
    QString m_token;
    QSet<qint64> m_stored;
    QHash<qint64, int> m_version;
    QSet<qint64> m_inFlight;
    QList<Job> m_queue;
    int m_running = 0;
};

// Reads "<id>/<version>" from the store and decodes it; keeps the last pictures decoded.
class ProductPictureProvider : public QQuickImageProvider
{
public:
    ProductPictureProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QCache<QString, QImage> m_cache;
};
