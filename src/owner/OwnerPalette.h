#pragma once
// Colours that belong to a figure's meaning (payment methods, alert kinds, ranks); the screens
// hand them to their views with the figures.
#include <QColor>
#include <QString>
#include <QVariantMap>

namespace palette {
inline QColor cash() { return QColor(0xFF, 0x6D, 0x00); }
inline QColor digital() { return QColor(0xFF, 0xAB, 0x40); }
inline QColor kasbon() { return QColor(0x25, 0x63, 0xEB); }
inline QColor rising() { return QColor(0x10, 0xB9, 0x81); }
inline QColor falling() { return QColor(0xEF, 0x44, 0x44); }
// Figures on the dark panels: a loss or a cost, a gain.
inline QColor negativeOnDark() { return QColor(0xF8, 0x71, 0x71); }
inline QColor positiveOnDark() { return QColor(0x34, 0xD3, 0x99); }
inline QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }
inline QColor blue() { return QColor(0x3B, 0x82, 0xF6); }
inline QColor gold() { return QColor(0xFF, 0xD7, 0x00); }
inline QColor silver() { return QColor(0xC0, 0xC0, 0xC0); }
inline QColor bronze() { return QColor(0xCD, 0x7F, 0x32); }
inline QColor slate() { return QColor(0x94, 0xA3, 0xB8); }
inline QColor accent() { return QColor(0xFF, 0x6D, 0x00); }

// A rank's colour in the branch ranking: gold, silver, bronze, orange, green, violet, then pink.
inline QColor rank(int place)
{
    static const QColor colours[] = {gold(), silver(), bronze(), QColor(0xFF, 0x91, 0x00), rising(),
                                     QColor(0xA7, 0x8B, 0xFA), QColor(0xF4, 0x72, 0xB6)};
    return colours[qBound(1, place, 7) - 1];
}

// One entry card of the report and performance tabs.
inline QVariantMap entryCard(const char *key, const char *title, const char *subtitle, const char *description,
                             const char *icon, QColor colour)
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("title"), QString::fromUtf8(title)},
            {QStringLiteral("subtitle"), QString::fromUtf8(subtitle)},
            {QStringLiteral("description"), QString::fromUtf8(description)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("color"), colour}};
}
} // namespace palette
