// The bytes of a print job, apart from the sending: no coroutine here, so the fuzzing build
// (clang) compiles this file on its own.
#include "PrinterHelper.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace {
const QByteArray kInit("\x1B\x40", 2);
const QByteArray kAlignCentre("\x1B\x61\x01", 3);
const QByteArray kAlignLeft("\x1B\x61\x00", 3);
const QByteArray kLineFeed("\x0A", 1);
const QByteArray kFeedFive("\x1B\x64\x05", 3);
const QByteArray kFullCut("\x1D\x56\x00", 3);
} // namespace

QByteArray PrinterHelper::encodeLatin1Safe(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        char b;
        if (u == u'\n' || u == u'\r')
            b = char(u);
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            b = '?'; // ESC, GS, DLE ... would reach the printer as commands
        else if (u <= 0xFF)
            b = char(u);
        else if (u == 0x2013 || u == 0x2014)
            b = '-';
        else if (u == 0x2018 || u == 0x2019)
            b = '\'';
        else if (u == 0x201C || u == 0x201D)
            b = '"';
        else
            b = '?';
        out.append(b);
    }
    return out;
}

QByteArray PrinterHelper::encodeText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return encodeLatin1Safe(t);
}

namespace {

// Whether a pixel prints: its luminance (0.299 R + 0.587 G + 0.114 B, rounded) below 128. Exact
// in integers except where the sum lies on the half, where the double sum decides as it
// always has.
inline bool isDark(int r, int g, int b)
{
    const int sum = 299 * r + 587 * g + 114 * b;
    if (sum != 127500)
        return sum < 127500;
    return std::lround(0.299 * r + 0.587 * g + 0.114 * b) < 128;
}

QByteArray rasterOf(const QByteArray &imageFileBytes)
{
    if (imageFileBytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(imageFileBytes);
    QImageReader reader(&buffer);
    // A header that claims more than a raster can carry is refused before anything is decoded.
    if (const QSize claimed = reader.size();
        claimed.isValid() && (claimed.width() > 0xFFFF * 8 || claimed.height() > 0xFFFF))
        return {};
    QImage img;
    if (!reader.read(&img))
        return {};
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return {};

    const int width = img.width();
    const int height = img.height();
    const int rowBytes = (width + 7) / 8;
    if (rowBytes > 0xFFFF || height > 0xFFFF)
        return {};

    QByteArray out(8 + qsizetype(rowBytes) * height, Qt::Uninitialized);
    uchar *dst = reinterpret_cast<uchar *>(out.data());
    const uchar header[8] = {0x1D, 0x76, 0x30, 0x00, uchar(rowBytes & 0xFF), uchar(rowBytes >> 8),
                             uchar(height & 0xFF), uchar(height >> 8)};
    std::memcpy(dst, header, sizeof header);
    dst += sizeof header;

    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int bx = 0; bx < rowBytes; ++bx) {
            const QRgb *px = row + bx * 8;
            const int count = std::min(8, width - bx * 8);
            uchar byte = 0;
            for (int j = 0; j < count; ++j) {
                // Premultiplied colour over white: c + (255 - alpha).
                const int white = 255 - qAlpha(px[j]);
                if (isDark(qRed(px[j]) + white, qGreen(px[j]) + white, qBlue(px[j]) + white))
                    byte |= uchar(0x80 >> j);
            }
            *dst++ = byte;
        }
    }
    return out;
}

} // namespace

QByteArray PrinterHelper::buildLogoBitmapBytes(const QByteArray &imageFileBytes)
{
    // Every receipt carries the same logo, and decoding the picture is most of the work: the
    // last raster is kept for the same bytes.
    thread_local QByteArray lastInput;
    thread_local QByteArray lastRaster;
    if (!imageFileBytes.isEmpty() && imageFileBytes == lastInput)
        return lastRaster;
    QByteArray raster = rasterOf(imageFileBytes);
    lastInput = imageFileBytes;
    lastRaster = raster;
    return raster;
}


// ---- the job ----

QList<PrintJobPart> PrinterHelper::buildJob(const QString &text, const QByteArray &logoBytes,
                                            bool *logoUndecodable)
{
    QList<PrintJobPart> parts;
    parts.append({kInit, false, false});
    if (!logoBytes.isEmpty()) {
        const QByteArray raster = buildLogoBitmapBytes(logoBytes);
        if (raster.isEmpty()) {
            if (logoUndecodable)
                *logoUndecodable = true;
        } else {
            parts.append({kAlignCentre, false, true});
            parts.append({raster, true, true});
            parts.append({kLineFeed, false, true});
            parts.append({kAlignLeft, false, true});
        }
    }
    parts.append({encodeText(text), true, false});
    parts.append({kFeedFive, false, false});
    parts.append({kFullCut, false, false});
    return parts;
}

QByteArray PrinterHelper::jobBytes(const QList<PrintJobPart> &parts)
{
    QByteArray out;
    for (const PrintJobPart &p : parts)
        out += p.bytes;
    return out;
}

