// The bytes of a print job, apart from the sending: no coroutine here, so the fuzzing build
// (clang) compiles this file on its own.
#include "PrinterHelper.h"

#include <QImage>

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

QByteArray PrinterHelper::buildLogoBitmapBytes(const QByteArray &imageFileBytes)
{
    QImage decoded;
    if (imageFileBytes.isEmpty() || !decoded.loadFromData(imageFileBytes))
        return {};
    const QImage img = decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return {};

    const int width = img.width();
    const int height = img.height();
    const int rowBytes = (width + 7) / 8;
    if (rowBytes > 0xFFFF || height > 0xFFFF)
        return {};

    QByteArray out;
    out.reserve(8 + qsizetype(rowBytes) * height);
    out.append("\x1D\x76\x30\x00", 4);
    out.append(char(rowBytes & 0xFF));
    out.append(char((rowBytes >> 8) & 0xFF));
    out.append(char(height & 0xFF));
    out.append(char((height >> 8) & 0xFF));

    for (int y = 0; y < height; ++y) {
        const uchar *row = img.constScanLine(y);
        for (int bx = 0; bx < rowBytes; ++bx) {
            uchar byte = 0;
            for (int j = 0; j < 8; ++j) {
                const int x = bx * 8 + j;
                if (x >= width)
                    break;
                const uchar *p = row + 4 * x;
                // Premultiplied colour over white: c + (255 - alpha).
                const int white = 255 - p[3];
                const double lum = 0.299 * (p[0] + white) + 0.587 * (p[1] + white)
                                 + 0.114 * (p[2] + white);
                if (std::lround(lum) < 128)
                    byte |= uchar(0x80 >> j);
            }
            out.append(char(byte));
        }
    }
    return out;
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

