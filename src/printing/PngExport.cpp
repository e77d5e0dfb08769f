/*
 * Encodes the image in memory first and passes it on only when bytes came out, so a null image or
 * failed encoding never touches the disk.
 */
#include "PngExport.h"

#include <QBuffer>

namespace PngExport {

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

SaveResult save(const QImage &image, const QString &fileName)
{
    const QByteArray png = encode(image);
    if (png.isEmpty())
        return {false, {}, QStringLiteral("Gambar kosong.")};
    return FileSaverHelper::saveImage(fileName, png);
}

} // namespace PngExport
