#pragma once
// Pictures from the business server (avatars, logos, product pictures, selfies) for QML,
// loaded through ApiClient: its deadline, the token only to the API's origin, and optionally a
// LocalStore cache of bytes that decoded as a picture. A view never names an http URL:
//
//     Image { source: Pictures.source(screen.avatarUrl) }   // "image://api/<encoded url>"
#include "ApiClient.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include <QCoroTask>

class QQmlEngine;

class ApiImageProvider : public QQuickAsyncImageProvider
{
public:
    static inline const QString kName = QStringLiteral("api");

    explicit ApiImageProvider(bool cache = true);

    // Registers a provider as "image://api" on the engine (which owns it).
    static void install(QQmlEngine &engine, bool cache = true);
    // The QML source for a server picture URL; empty for an empty URL.
    static QString source(const QString &serverUrl);
    // The same picture asked without the bearer token and never cached (selfies).
    static QString plainSource(const QString &serverUrl);
    // The LocalStore key a picture's bytes are cached under.
    static QString cacheKey(const QString &serverUrl);
    // Where the bearer token comes from (the stored session unless set).
    static void setTokenSource(std::function<QString()> source);

    struct Picture {
        QImage image;
        QString error; // empty when the picture loaded
    };
    // One picture, on the GUI thread: from the cache when allowed and present, else from the
    // server. Aborted (and never cached) when `owner` goes away first.
    static QCoro::Task<Picture> load(QString serverUrl, bool cache, QObject *owner, bool withToken = true);

    // Called on QML's image reader thread.
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    bool m_cache;
};

// The QML side: `Pictures.source(url)`.
class Pictures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString source(const QString &serverUrl) const { return ApiImageProvider::source(serverUrl); }
    Q_INVOKABLE QString plainSource(const QString &serverUrl) const { return ApiImageProvider::plainSource(serverUrl); }
};

// One GET per address at a time: a read asked while the same one is running (the same URL, the
// same token on the wire) waits on it and gets its result, a failure included. Pictures shared by
// many products or tiles are asked for once.
class SharedGet : public QObject
{
    Q_OBJECT
public:
    static SharedGet &instance();

    // As ApiClient::send. A caller whose `owner` goes first completes with Kind::Cancelled; the
    // request itself is aborted once no caller waits on it. Anything but a GET goes out alone.
    QCoro::Task<ApiResult> send(ApiRequest req, QObject *owner = nullptr);

    // Requests on the wire now, one per address.
    int runningCount() const { return int(m_running.size()); }

    // What makes two requests the same: the URL and the token that would go with it.
    static QString keyOf(const ApiRequest &req);

private:
    class Entry;
    using QObject::QObject;
    QCoro::Task<void> run(Entry *entry, QString key, ApiRequest req);
    void leave(Entry *entry, const QString &key);

    QHash<QString, Entry *> m_running;
};
