/*
 * Keeps Qt Charts series in step with a list of daily values set from QML. Changes to the values,
 * scales, growth or touched day emit a signal that runs refill, which scales the values by growth,
 * smooths them and pushes the points into the series given to attach. The hit test and pixel
 * queries use the same scaled values, so they match what is drawn in the middle of the animation.
 */
#include "OwnerChartFeed.h"
#include "ChartGeometry.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPen>
#include <QScatterSeries>
#include <QVariantMap>
#include <QXYSeries>

OwnerChartFeed::OwnerChartFeed(QObject *parent) : QObject(parent)
{
    // The MEMBER properties share valuesChanged as their notifier, so changing maxX, labels or a
    // fill colour refills the series as well.
    connect(this, &OwnerChartFeed::valuesChanged, this, &OwnerChartFeed::refill);
    connect(this, &OwnerChartFeed::growthChanged, this, &OwnerChartFeed::refill);
    connect(this, &OwnerChartFeed::touchedChanged, this, &OwnerChartFeed::refill);
}

void OwnerChartFeed::setValues(const QList<double> &v)
{
    m_values = v;
    emit valuesChanged();
}

void OwnerChartFeed::setGrowth(double g)
{
    if (qFuzzyCompare(g, m_growth))
        return;
    m_growth = g;
    emit growthChanged();
}

void OwnerChartFeed::setTouched(int index)
{
    if (index == m_touched)
        return;
    m_touched = index;
    emit touchedChanged();
}

void OwnerChartFeed::attach(QObject *area, QObject *line, QObject *dots, QObject *highlightDots)
{
    // Held as QPointers: the series are not owned, and one destroyed later reads as null and is
    // skipped in refill.
    m_area = area;
    m_line = line;
    m_dots = dots;
    m_highlightDots = highlightDots;
    refill();
}

double OwnerChartFeed::drawnValue(int index) const
{
    return index >= 0 && index < m_values.size() ? m_values.at(index) * m_growth : 0.0;
}

QList<QPointF> OwnerChartFeed::drawnPoints() const
{
    QList<QPointF> points;
    // Days beyond maxX are left out. Starting at day 0 without gaps keeps a point's position equal
    // to its day, which refill and pointAt rely on.
    for (qsizetype i = 0; i < m_values.size() && i <= qsizetype(m_maxX); ++i)
        points.append(QPointF(double(i), drawnValue(int(i))));
    return points;
}

void OwnerChartFeed::refill()
{
    const QList<QPointF> points = drawnPoints();
    const QList<QPointF> curve = chart::smoothCurve(points);
    if (auto *area = qobject_cast<QAreaSeries *>(m_area.data())) {
        if (area->upperSeries())
            area->upperSeries()->replace(curve);
        if (m_filledArea != area || m_filledTop != m_fillTop || m_filledBottom != m_fillBottom) {
            QLinearGradient gradient(0, 0, 0, 1);
            // Object bounding mode makes 0..1 span the filled shape, so the gradient needs no
            // update when that shape changes size.
            gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
            gradient.setColorAt(0, m_fillTop);
            gradient.setColorAt(1, m_fillBottom);
            area->setBrush(gradient);
            area->setPen(Qt::NoPen);
            m_filledArea = area;
            m_filledTop = m_fillTop;
            m_filledBottom = m_fillBottom;
        }
    }
    if (auto *line = qobject_cast<QXYSeries *>(m_line.data()))
        line->replace(curve);
    QList<QPointF> plain, highlighted;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The added 1 is there because qFuzzyCompare works relatively and cannot match a tiny
        // value with 0. The comparison uses the grown y: at growth 0.5 a day of 200 counts as 100.
        const bool lit = i == m_touched || (m_highlightValue >= 0 && qFuzzyCompare(1 + points[i].y(), 1 + m_highlightValue));
        (lit ? highlighted : plain).append(points[i]);
    }
    if (auto *dots = qobject_cast<QXYSeries *>(m_dots.data()))
        dots->replace(plain);
    if (auto *dots = qobject_cast<QXYSeries *>(m_highlightDots.data()))
        dots->replace(highlighted);
}

QPointF OwnerChartFeed::pixelOf(int index, const QRectF &plot) const
{
    return chart::toPixels(QPointF(index, drawnValue(index)), plot, m_maxX, m_maxY);
}

int OwnerChartFeed::pointAt(double x, double y, const QRectF &plot) const
{
    QList<QPointF> pixels;
    for (const QPointF &p : drawnPoints())
        pixels.append(chart::toPixels(p, plot, m_maxX, m_maxY));
    return chart::nearestPoint(pixels, QPointF(x, y), 10);
}

QVariantList OwnerChartFeed::axisLabels(const QRectF &plot, double minGap) const
{
    QList<double> xs;
    for (int index : m_labelIndexes)
        xs.append(chart::toPixels(QPointF(index, 0), plot, m_maxX, m_maxY).x());
    QVariantList out;
    for (int at : chart::spacedLabels(xs, minGap)) {
        // Two index levels meet here: `at` is a position in m_labelIndexes, whose entry is the
        // day. With {0, 4, 8}, position 2 means day 8.
        const int index = m_labelIndexes.at(at);
        out.append(QVariantMap{{QStringLiteral("x"), xs.at(at)},
                               {QStringLiteral("text"), index >= 0 && index < m_labels.size() ? m_labels.at(index) : QString()}});
    }
    return out;
}

QString OwnerChartFeed::widestLabel() const
{
    QString widest;
    // Length is counted in characters, not pixels; the first of equally long labels stays.
    for (int index : m_labelIndexes)
        if (index >= 0 && index < m_labels.size() && m_labels.at(index).size() > widest.size())
            widest = m_labels.at(index);
    return widest;
}
