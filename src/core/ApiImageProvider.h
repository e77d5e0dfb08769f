#pragma once
// Pictures from the business server (avatars, logos, product pictures, selfies) for QML,
// loaded through ApiClient: its deadline, the token only to the API's origin, and optionally a
// LocalStore cache of bytes that decoded as a picture. A view never names an http URL:
//
//     Image { source: Pictures.source(screen.avatarUrl) }   // "image://api/<encoded url>"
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
