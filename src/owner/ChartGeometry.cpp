/*
 * Turns report figures into numbers a view can draw: curve samples, label positions, pixel points,
 * bar fills and animation progress. The functions keep no state, so call order does not matter.
 * Money is divided through ratio and stray doubles pass through finiteOr0, so a zero total or a
 * NaN becomes 0. toPixels maps values into a plot, and nearestPoint searches points already mapped
 * that way.
 */
#include "ChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

double ratio(Money part, Money whole)
{
    return whole.isPositive() ? static_cast<double>(part.cents()) / static_cast<double>(whole.cents()) : 0.0;
}

double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

QList<QPointF> smoothCurve(const QList<QPointF> &p, int steps)
{
    const qsizetype n = p.size();
    // Below three points there is no inner tangent to shape, so the input goes back unsampled;
    // this also keeps the indexes n - 1 and n - 2 below valid.
    if (n < 3 || steps < 1)
        return p;
    // Fritsch–Carlson tangents: zero at turning points, so the curve never overshoots.
    QList<double> slope(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double dx = p[i + 1].x() - p[i].x();
        slope[i] = dx > 0 ? (p[i + 1].y() - p[i].y()) / dx : 0.0;
    }
    QList<double> tangent(n);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0.0 : (slope[i - 1] + slope[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // A flat segment needs zero tangents at both ends to stay flat, and skipping it here
        // avoids dividing by a zero slope.
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const double a = tangent[i] / slope[i];
        const double b = tangent[i + 1] / slope[i];
        const double h = a * a + b * b;
        // Limits the two tangents to a circle of radius 3 times the segment's slope, which keeps
        // it monotone. For y = 0, 1, 11 one unit apart, the slopes are 1 and 10 and the middle
        // tangent 5.5; the first segment has h = 31.25, so its tangents shrink to about 0.54 and
        // 2.95.
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    QList<QPointF> out;
    out.reserve((n - 1) * steps + 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double dx = p[i + 1].x() - p[i].x();
        // Stops short of the segment's end, which the next segment adds as its start; the last
        // point is appended after the loop. Seven points at 8 steps give 49 samples.
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps;
            const double t2 = t * t, t3 = t2 * t;
            const double y = (2 * t3 - 3 * t2 + 1) * p[i].y() + (t3 - 2 * t2 + t) * dx * tangent[i]
                             + (-2 * t3 + 3 * t2) * p[i + 1].y() + (t3 - t2) * dx * tangent[i + 1];
            out.append(QPointF(p[i].x() + t * dx, finiteOr0(y)));
        }
    }
    out.append(p.last());
    return out;
}

QList<int> labelIndexes(int lastIndex, int interval)
{
    QList<int> out;
    if (lastIndex < 0)
        return out;
    // An interval of 0 or less would keep the loop from ending.
    interval = std::max(1, interval);
    for (int i = 0; i <= lastIndex; i += interval)
        out.append(i);
    if (out.last() != lastIndex)
        out.append(lastIndex);
    return out;
}

QList<int> spacedLabels(const QList<double> &xs, double minGap)
{
    QList<int> kept;
    for (int i = 0; i < xs.size(); ++i) {
        if (kept.isEmpty() || xs.at(i) - xs.at(kept.last()) >= minGap) {
            kept.append(i);
            continue;
        }
        // The last day's label matters more than the one before it, but never more than the first.
        if (i == xs.size() - 1 && kept.size() > 1) {
            // Makes room for the last label: with xs 0, 40, 80, 90 and a gap of 30, position 2 is
            // dropped and 3 takes its place, giving 0, 1, 3.
            kept.removeLast();
            while (kept.size() > 1 && xs.at(i) - xs.at(kept.last()) < minGap)
                kept.removeLast();
            if (xs.at(i) - xs.at(kept.last()) >= minGap)
                kept.append(i);
        }
    }
    return kept;
}

int reportLabelInterval(int dayCount)
{
    return std::max(1, (dayCount + 4) / 5);
}

int reportMaxX(int dayCount)
{
    return std::clamp(dayCount - 1, 0, 100);
}

double reportMaxY(const QList<double> &sales)
{
    double top = 100;
    for (double v : sales)
        top = std::max(top, finiteOr0(v));
    return top * 1.15;
}

int trendLabelInterval(int period)
{
    return period >= 30 ? 4 : 1;
}

double trendMaxSales(const QList<double> &sales)
{
    double top = 0;
    for (double v : sales)
        top = std::max(top, finiteOr0(v));
    return top > 0 ? top : 1000;
}

QList<double> trendLevels(double maxY)
{
    QList<double> out;
    for (int i = 1; i <= 4; ++i)
        out.append(maxY / 4 * i);
    return out;
}

QPointF toPixels(QPointF value, const QRectF &plot, double maxX, double maxY)
{
    const double fx = maxX > 0 ? value.x() / maxX : 0.0;
    const double fy = maxY > 0 ? value.y() / maxY : 0.0;
    // Pixel y grows downwards, so the value's height is subtracted from the plot's bottom.
    return {plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height()};
}

int nearestPoint(const QList<QPointF> &pixels, QPointF at, double radius)
{
    int best = -1;
    double bestDistance = radius;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        const double d = std::hypot(pixels[i].x() - at.x(), pixels[i].y() - at.y());
        if (d <= radius && (best < 0 || d < bestDistance)) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

double easeOutCubic(double t)
{
    t = std::clamp(finiteOr0(t), 0.0, 1.0);
    const double u = 1 - t;
    return 1 - u * u * u;
}

double staggerBegin(int index)
{
    return std::clamp(0.12 * index, 0.0, 0.8);
}

double staggerValue(int index, double t)
{
    const double begin = staggerBegin(index);
    // Begin is at most 0.8, so the span is at least 0.2 and cannot be a zero divisor. Card 2 runs
    // from 0.24 to 0.74 and at t = 0.49 is halfway, which eases to 0.875; cards starting after 0.5
    // get a shorter run.
    const double end = std::min(begin + 0.5, 1.0);
    return easeOutCubic((t - begin) / (end - begin));
}

double rankingFill(Money sales, Money highest)
{
    if (!highest.isPositive())
        return 0.1;
    return std::clamp(ratio(sales, highest), 0.05, 1.0);
}

double share(Money value, Money highest)
{
    return ratio(value, highest);
}

double dayFill(double value, double reference)
{
    return reference > 0 ? std::clamp(finiteOr0(value / reference), 0.0, 1.0) : 0.0;
}

QList<PaymentPart> paymentParts(Money cash, Money digital, Money kasbon)
{
    const Money total = cash + digital + kasbon;
    QList<PaymentPart> parts{{QStringLiteral("cash"), cash},
                             {QStringLiteral("digital"), digital},
                             {QStringLiteral("kasbon"), kasbon}};
    for (PaymentPart &p : parts) {
        const double pct = ratio(p.value, total) * 100;
        p.percent = int(std::lround(pct));
        // A tiny part still gets a visible segment: 0.2% rounds to 0 in the legend, but its weight
        // is raised to 1.
        if (total.isPositive() && p.value.isPositive())
            p.weight = std::clamp(int(std::lround(pct)), 1, 100);
        // When the total is zero the legend keeps its cash entry rather than going empty.
        p.inLegend = p.value.isPositive() || (p.method == QLatin1String("cash") && total.isZero());
    }
    return parts;
}

QList<DonutSlice> costSlices(Money purchases, Money expenses)
{
    const Money total = purchases + expenses;
    QList<DonutSlice> out;
    for (Money part : {purchases, expenses}) {
        DonutSlice s;
        s.share = ratio(part, total) * 100;
        s.label = QString::number(std::lround(s.share)) + u'%';
        s.weight = s.share > 0 ? s.share : 0;
        out.append(s);
    }
    return out;
}

} // namespace chart
