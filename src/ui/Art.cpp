/*
 * Draws icons and glows into images and serves them to QML through an image provider. Art only
 * builds a URL carrying the name, colour and stroke; when QML loads it, the engine passes the part
 * after the provider name to requestImage, which splits it on slashes and paints. The URL layout
 * is therefore written in one place and read in another, and both must change together.
 */
#include "Art.h"
#include "SvgPath.h"

#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QRadialGradient>

namespace {

const QSize kIconSize(24, 24);

// Alpha comes first and is kept, so an opaque #ff6d00 becomes "ffff6d00".
QString colourKey(const QColor &c)
{
    return c.name(QColor::HexArgb).mid(1); // no '#': it would start a URL fragment
}

QColor colourFromKey(const QString &key)
{
    return QColor(u'#' + key);
}

// Icons are asked for again and again with the same few names: read each path once. Image
// providers may be called from QML's loader threads too.
QPainterPath parsedIcon(const QString &name)
{
    // The lock covers lookup, parsing and insertion, since QHash cannot be modified by two threads
    // at once.
    static QMutex lock;
    static QHash<QString, QPainterPath> parsed;
    QMutexLocker locker(&lock);
    const auto found = parsed.constFind(name);
    if (found != parsed.cend())
        return *found;
    // An unknown name is looked up as an empty string, and its result is cached like any other.
    return *parsed.insert(name, svgPath(iconPaths().value(name)));
}

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so without this fill the unpainted areas would show
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage paintIcon(const QString &name, const QColor &color, qreal strokeWidth, QSize size)
{
    QImage image = transparentImage(size);
    const QPainterPath path = parsedIcon(name);
    if (path.isEmpty() || size.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen scales with the grid: at 48 x 48 the factor is 2, so a stroke of 2 is drawn 4 pixels
    // wide.
    p.scale(qreal(size.width()) / kIconSize.width(), qreal(size.height()) / kIconSize.height());
    QPen pen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // A Qt pen of width 0 still draws a one-pixel line, so zero or less has to switch the pen off.
    p.setPen(strokeWidth > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    return image;
}

QImage paintGlow(const QColor &centre, QSize size)
{
    QImage image = transparentImage(size);
    if (size.isEmpty())
        return image;
    QColor rim = centre;
    rim.setAlphaF(0);
    const QRectF box(QPointF(0, 0), size);
    // The radius is half the shorter side: in a 100 x 60 box it is 30, and the ellipse beyond it
    // stays transparent.
    QRadialGradient gradient(box.center(), std::min(box.width(), box.height()) / 2);
    gradient.setColorAt(0, centre);
    gradient.setColorAt(1, rim);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(box);
    return image;
}

ArtImageProvider::ArtImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// "icon/<name>/<argb>/<stroke>" or "glow/<argb>", painted at the requested size.
QImage ArtImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(u'/');
    QImage image;
    // An id of any other shape leaves the image null, which Qt Quick treats as a failed load.
    if (parts.size() == 4 && parts[0] == u"icon") {
        const QSize want = requestedSize.isValid() ? requestedSize : kIconSize;
        image = paintIcon(parts[1], colourFromKey(parts[2]), parts[3].toDouble(), want);
    } else if (parts.size() == 2 && parts[0] == u"glow") {
        const QSize want = requestedSize.isValid() ? requestedSize : QSize(64, 64);
        image = paintGlow(colourFromKey(parts[1]), want);
    }
    if (size)
        *size = image.size();
    return image;
}

Art *Art::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine owns the provider; the check keeps a second call from replacing the registered
    // one.
    if (engine && !engine->imageProvider(ArtImageProvider::kName))
        engine->addImageProvider(ArtImageProvider::kName, new ArtImageProvider);
    return new Art;
}

QString Art::icon(const QString &name, const QColor &color, qreal strokeWidth) const
{
    return QStringLiteral("image://art/icon/%1/%2/%3").arg(name, colourKey(color), QString::number(strokeWidth));
}

QString Art::glow(const QColor &centre) const
{
    return QStringLiteral("image://art/glow/") + colourKey(centre);
}
