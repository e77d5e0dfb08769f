/*
 * Turns SVG path text into a QPainterPath in one forward pass. A small reader hands out numbers,
 * command letters and arc flags, and puts its position back when a number cannot be read. The loop
 * in svgPath keeps the pen position, the subpath's start and the last control point between
 * rounds, and handles one command or one implicit repeat per round. Arcs are first turned into
 * cubic curves.
 */
#include "SvgPath.h"

#include <QtMath>
#include <cmath>
#include <optional>

namespace {

class Reader
{
public:
    explicit Reader(QStringView text) : s(text) {}

    bool atEnd()
    {
        skipSeparators();
        return i >= s.size();
    }
    // Looks at one character only, so "-x" passes here and fails in number(), which ends the
    // reading.
    bool atNumber()
    {
        skipSeparators();
        if (i >= s.size())
            return false;
        const QChar c = s[i];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    std::optional<QChar> command()
    {
        skipSeparators();
        if (i < s.size() && s[i].isLetter())
            return s[i++];
        return std::nullopt;
    }
    // "1.5", "-.5", ".6-7.96" (two numbers), "1e-3".
    std::optional<qreal> number()
    {
        skipSeparators();
        const qsizetype start = i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        bool digits = false, dot = false;
        // A second dot ends the number: ".5.5" gives 0.5 and leaves ".5" for the next call.
        for (; i < s.size(); ++i) {
            if (s[i].isDigit())
                digits = true;
            else if (s[i] == u'.' && !dot)
                dot = true;
            else
                break;
        }
        if (!digits) {
            i = start;
            return std::nullopt;
        }
        // The exponent is taken only when a digit follows it. In "2em" the number is 2, and the
        // "e" stays behind as the next command letter.
        if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
            qsizetype e = i + 1;
            if (e < s.size() && (s[e] == u'-' || s[e] == u'+'))
                ++e;
            if (e < s.size() && s[e].isDigit()) {
                while (e < s.size() && s[e].isDigit())
                    ++e;
                i = e;
            }
        }
        bool ok = false;
        const double v = s.sliced(start, i - start).toDouble(&ok);
        // A number too large for a double, such as 1e999, counts as unreadable.
        if (!ok || !std::isfinite(v)) {
            i = start;
            return std::nullopt;
        }
        return v;
    }
    // Arc flags are one digit each and may touch what follows ("a1 1 0 01.5.5").
    std::optional<bool> flag()
    {
        skipSeparators();
        if (i < s.size() && (s[i] == u'0' || s[i] == u'1'))
            return s[i++] == u'1';
        return std::nullopt;
    }

private:
    void skipSeparators()
    {
        while (i < s.size() && (s[i].isSpace() || s[i] == u','))
            ++i;
    }
    QStringView s;
    qsizetype i = 0;
};

// An elliptical arc as cubic curves, from the endpoint form SVG uses (its implementation notes,
// "conversion from endpoint to center parameterization").
void arcTo(QPainterPath &path, QPointF from, qreal rx, qreal ry, qreal rotationDeg, bool large,
           bool sweep, QPointF to)
{
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A zero radius gives a straight line, and must leave here because the radii are divisors
    // below.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const qreal phi = qDegreesToRadians(rotationDeg);
    const qreal cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const qreal dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const qreal x1 = cosPhi * dx + sinPhi * dy;
    const qreal y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1 the radii are too small to span the two ends, and scaling both by its root makes
    // them just fit. From (0,0) to (10,0) with radii of 1, x1 is -5, lambda is 25 and both radii
    // become 5.
    const qreal lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const qreal num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const qreal den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding after that scaling can leave num slightly below 0, hence the clamp before the root.
    qreal coef = den > 0 ? std::sqrt(std::max<qreal>(0, num / den)) : 0;
    // Two centres fit the same ends and radii; the sign of coef picks the one that matches the
    // flags.
    if (large == sweep)
        coef = -coef;
    const qreal cxp = coef * rx * y1 / ry;
    const qreal cyp = -coef * ry * x1 / rx;
    const qreal cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const qreal cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;

    const qreal theta1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
    // The raw difference may run the wrong way round. From 170 to -170 degrees it is -340; with
    // sweep set, a full turn is added and the arc covers 20.
    qreal delta = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx) - theta1;
    if (sweep && delta < 0)
        delta += 2 * M_PI;
    else if (!sweep && delta > 0)
        delta -= 2 * M_PI;

    const auto map = [&](qreal ux, qreal uy) {
        return QPointF(cx + rx * ux * cosPhi - ry * uy * sinPhi, cy + rx * ux * sinPhi + ry * uy * cosPhi);
    };
    // Each piece spans at most a quarter turn. The 1e-9 stops rounding from adding a piece, so a
    // half turn gives 2 and not 3.
    const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    const qreal step = delta / pieces;
    // Length of the control handles on a unit circle, about 0.5523 for a quarter turn. It takes
    // the sign of step, so the handles follow the arc's direction.
    const qreal k = 4.0 / 3.0 * std::tan(step / 4);
    for (int n = 0; n < pieces; ++n) {
        const qreal a1 = theta1 + n * step, a2 = a1 + step;
        const QPointF c1 = map(std::cos(a1) - k * std::sin(a1), std::sin(a1) + k * std::cos(a1));
        const QPointF c2 = map(std::cos(a2) + k * std::sin(a2), std::sin(a2) - k * std::cos(a2));
        // The last piece ends on the given point itself, so rounding leaves no gap before the next
        // segment.
        path.cubicTo(c1, c2, n == pieces - 1 ? to : map(std::cos(a2), std::sin(a2)));
    }
}

} // namespace

QPainterPath svgPath(QStringView data, bool *complete)
{
    QPainterPath path;
    Reader in(data);
    QPointF current, start, lastControl;
    QChar command;
    QChar previous;
    bool ok = true;

    // Relative pairs count from current, which a curve changes only once its points are all read,
    // so its three pairs share one origin.
    const auto point = [&](bool relative) -> std::optional<QPointF> {
        const auto x = in.number();
        const auto y = x ? in.number() : std::nullopt;
        if (!y)
            return std::nullopt;
        return relative ? current + QPointF(*x, *y) : QPointF(*x, *y);
    };

    while (!in.atEnd()) {
        if (!in.atNumber()) {
            const auto c = in.command();
            if (!c) {
                ok = false;
                break;
            }
            // Kept for later rounds: numbers that follow a finished segment repeat this command.
            command = *c;
        } else if (command.isNull() || command.toUpper() == u'Z') {
            ok = false; // numbers with no command to repeat
            break;
        }
        const bool rel = command.isLower();
        const QChar op = command.toUpper();
        bool read = true;
        if (op == u'M') {
            if (const auto p = point(rel)) {
                path.moveTo(*p);
                current = start = *p;
                // "m1 1 2 2" moves to (1,1) and then draws a line to (3,3).
                command = rel ? u'l' : u'L'; // further pairs draw lines
            } else {
                read = false;
            }
        } else if (op == u'L') {
            if (const auto p = point(rel)) {
                path.lineTo(*p);
                current = *p;
            } else {
                read = false;
            }
        } else if (op == u'H' || op == u'V') {
            if (const auto v = in.number()) {
                if (op == u'H')
                    current.setX(rel ? current.x() + *v : *v);
                else
                    current.setY(rel ? current.y() + *v : *v);
                path.lineTo(current);
            } else {
                read = false;
            }
        } else if (op == u'C' || op == u'S') {
            std::optional<QPointF> c1;
            if (op == u'C') {
                c1 = point(rel);
            } else {
                const QChar p = previous.toUpper();
                // S mirrors the last control point through the pen: pen (10,0) and control (8,3)
                // give (12,-3). After another command lastControl is stale, so the pen itself is
                // used.
                c1 = (p == u'C' || p == u'S') ? 2 * current - lastControl : current;
            }
            const auto c2 = c1 ? point(rel) : std::nullopt;
            const auto end = c2 ? point(rel) : std::nullopt;
            if (end) {
                path.cubicTo(*c1, *c2, *end);
                lastControl = *c2;
                current = *end;
            } else {
                read = false;
            }
        } else if (op == u'A') {
            const auto rx = in.number();
            const auto ry = rx ? in.number() : std::nullopt;
            const auto rotation = ry ? in.number() : std::nullopt;
            const auto large = rotation ? in.flag() : std::nullopt;
            const auto sweep = large ? in.flag() : std::nullopt;
            const auto end = sweep ? point(rel) : std::nullopt;
            if (end) {
                arcTo(path, current, *rx, *ry, *rotation, *large, *sweep, *end);
                current = *end;
            } else {
                read = false;
            }
        } else if (op == u'Z') {
            path.closeSubpath();
            // Z puts the pen back at the subpath's start, where a relative command after it counts
            // from.
            current = start;
        } else {
            read = false;
        }
        if (!read) {
            ok = false;
            break;
        }
        previous = command;
    }
    if (complete)
        *complete = ok;
    return path;
}
