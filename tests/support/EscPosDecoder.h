#pragma once
// Turns the bytes a printer received back into what it would do: text lines (with the line end
// each one had), raster images, alignment, feeds and cuts. Unknown commands are kept as such.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct EscPosEvent {
    enum Kind { Init, Align, Raster, Text, Feed, Cut, Unknown };
    Kind kind = Unknown;
    int value = 0;        // Align: 0 left, 1 centre, 2 right; Feed: lines; Cut: mode
    QString text;         // Text: the line's characters (Latin-1)
    QByteArray lineEnd;   // Text: "\r\n", "\n", "\r", or empty when the text ran into a command
    QImage image;         // Raster: black pixels for set bits
    int rowBytes = 0;     // Raster: bytes per row
    QByteArray raw;       // the bytes of this event
};

struct EscPosDocument {
    QList<EscPosEvent> events;

    QList<EscPosEvent::Kind> kinds() const;
    QStringList lines() const;             // texts of the Text events
    QList<QByteArray> lineEnds() const;    // line ends of the Text events
    QList<EscPosEvent> rasters() const;
    int count(EscPosEvent::Kind kind) const;
};

EscPosDocument decodeEscPos(const QByteArray &bytes);
