#pragma once
// Pictures painted once with QPainter and shown as images: line icons and soft glows. On a
// software renderer each scene-graph shape (a multisampled layer per icon, a gradient fill)
// costs a pipeline of its own at start-up; a picture costs a place in the texture atlas.
//
//     Image { source: Art.icon("mail", Theme.accent, 2) }   // "image://art/icon/mail/ffff6d00/2"
#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The icons by name: SVG path data on a 24 x 24 grid.
const QHash<QString, QString> &iconPaths();

// A named icon stroked in `color`, `strokeWidth` in grid units, scaled to `size`; transparent
// when the name is unknown.
QImage paintIcon(const QString &name, const QColor &color, qreal strokeWidth, QSize size);
// A disc filling `size` that fades from `centre` to transparent at its rim.
QImage paintGlow(const QColor &centre, QSize size);

class ArtImageProvider : public QQuickImageProvider
{
public:
    static inline const QString kName = QStringLiteral("art");
    ArtImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// The QML side; using it registers "image://art" on the engine.
class Art : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML makes it through create() (Qt 6.4 prefers a default constructor when one is public).
    static Art *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QString icon(const QString &name, const QColor &color, qreal strokeWidth = 2) const;
    Q_INVOKABLE QString glow(const QColor &centre) const;

private:
    Art() = default;
};
