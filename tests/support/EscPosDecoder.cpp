/*
 * Walks a printer byte stream once from front to back and splits it into events; the document's
 * methods then filter or count them. Text bytes gather in a buffer until a line end, a command or
 * the end of the input closes them, so events keep the order of the stream. Each event also holds
 * its raw bytes, and joining those in order gives back the input.
 */
#include "EscPosDecoder.h"

QList<EscPosEvent::Kind> EscPosDocument::kinds() const
{
    QList<EscPosEvent::Kind> out;
    for (const auto &e : events)
        out << e.kind;
    return out;
}

QStringList EscPosDocument::lines() const
{
    QStringList out;
    for (const auto &e : events)
        if (e.kind == EscPosEvent::Text)
            out << e.text;
    return out;
}

QList<QByteArray> EscPosDocument::lineEnds() const
{
    QList<QByteArray> out;
    for (const auto &e : events)
        if (e.kind == EscPosEvent::Text)
            out << e.lineEnd;
    return out;
}

QList<EscPosEvent> EscPosDocument::rasters() const
{
    QList<EscPosEvent> out;
    for (const auto &e : events)
        if (e.kind == EscPosEvent::Raster)
            out << e;
    return out;
}

int EscPosDocument::count(EscPosEvent::Kind kind) const
{
    int n = 0;
    for (const auto &e : events)
        n += e.kind == kind;
    return n;
}

EscPosDocument decodeEscPos(const QByteArray &b)
{
    EscPosDocument doc;
    QByteArray pending; // text bytes of the line being read
    // Closes the line being read. With neither text nor a line end there is nothing to add, but a
    // bare line end still counts: "A\n\n" gives the texts "A" and "".
    auto flushText = [&](const QByteArray &end) {
        if (pending.isEmpty() && end.isEmpty())
            return;
        EscPosEvent e;
        e.kind = EscPosEvent::Text;
        e.text = QString::fromLatin1(pending);
        e.lineEnd = end;
        e.raw = pending + end;
        doc.events << e;
        pending.clear();
    };
    auto add = [&](EscPosEvent::Kind kind, int value, qsizetype from, qsizetype length) {
        EscPosEvent e;
        e.kind = kind;
        e.value = value;
        e.raw = b.mid(from, length);
        doc.events << e;
    };
    // Reads past the end as 0, so a command cut short decodes with zero parameters and its raw
    // bytes are simply shorter.
    auto at = [&](qsizetype i) { return i < b.size() ? uchar(b[i]) : uchar(0); };

    qsizetype i = 0;
    while (i < b.size()) {
        const uchar c = uchar(b[i]);
        if (c == 0x1B) {
            flushText({});
            const uchar cmd = at(i + 1);
            if (cmd == '@') {
                add(EscPosEvent::Init, 0, i, 2);
                i += 2;
            } else if (cmd == 'a') {
                add(EscPosEvent::Align, at(i + 2), i, 3);
                i += 3;
            } else if (cmd == 'd') {
                add(EscPosEvent::Feed, at(i + 2), i, 3);
                i += 3;
            } else {
                // The length of an unknown command can't be told, so two bytes are taken and
                // whatever follows is read as ordinary input.
                add(EscPosEvent::Unknown, cmd, i, 2);
                i += 2;
            }
        } else if (c == 0x1D) {
            flushText({});
            const uchar cmd = at(i + 1);
            if (cmd == 'V') {
                const uchar m = at(i + 2);
                // Modes 65 and 66 carry one more parameter byte than the others.
                const int len = (m == 65 || m == 66) ? 4 : 3;
                add(EscPosEvent::Cut, m, i, len);
                i += len;
            } else if (cmd == 'v' && at(i + 2) == '0') {
                // Both sizes are low byte first: 0x30 0x00 is 48 bytes per row, 0x10 0x01 is 272
                // rows, so the command spans 8 + 48 * 272 = 13064 bytes.
                const int x = at(i + 4) | (at(i + 5) << 8);
                const int y = at(i + 6) | (at(i + 7) << 8);
                const qsizetype length = 8 + qsizetype(x) * y;
                EscPosEvent e;
                e.kind = EscPosEvent::Raster;
                e.rowBytes = x;
                e.raw = b.mid(i, length);
                e.image = QImage(x * 8, y, QImage::Format_RGB32);
                // Only set bits are painted below, so the paper has to be white beforehand.
                e.image.fill(Qt::white);
                for (int row = 0; row < y; ++row)
                    for (int col = 0; col < x; ++col) {
                        const uchar byte = at(i + 8 + qsizetype(row) * x + col);
                        // The highest bit is the leftmost dot: 0xA0 blackens the first and third
                        // of its eight columns.
                        for (int bit = 0; bit < 8; ++bit)
                            if (byte & (0x80 >> bit))
                                e.image.setPixel(col * 8 + bit, row, qRgb(0, 0, 0));
                    }
                doc.events << e;
                i += length;
            } else {
                add(EscPosEvent::Unknown, cmd, i, 2);
                i += 2;
            }
        } else if (c == '\r' && at(i + 1) == '\n' && i + 1 < b.size()) {
            // The pair is tested before the lone "\r", or it would count as two line ends.
            flushText("\r\n");
            i += 2;
        } else if (c == '\n') {
            flushText("\n");
            i += 1;
        } else if (c == '\r') {
            flushText("\r");
            i += 1;
        } else {
            pending.append(char(c));
            i += 1;
        }
    }
    // Text that runs to the end of the input still becomes an event, with an empty line end.
    flushText({});
    return doc;
}
