#pragma once
// The owner charts' geometry as pure functions: the smooth curve through the days, where axis
// labels stand, which point the pointer is on, bar fills, the cards' entrance stagger, the
// payment bar and the cost donut. None divides by zero or yields NaN for any day count.
#include "Money.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace chart {

// A smooth curve through `points` (x increasing) sampled `steps` times per segment: monotone
// cubic, so it never swings below a day of 0 sales or above the highest day.
QList<QPointF> smoothCurve(const QList<QPointF> &points, int steps = 8);

// Label indexes: 0, every multiple of `interval`, and `lastIndex`; none when lastIndex < 0.
QList<int> labelIndexes(int lastIndex, int interval);
// Of the labels at `xs` (pixels, increasing), those that stand at least `minGap` apart: the
// first always, the last instead of a neighbour too close to it; positions into `xs`.
QList<int> spacedLabels(const QList<double> &xs, double minGap);
// The report tab: the number of days divided by 5, rounded up (at least 1).
int reportLabelInterval(int dayCount);
// The report tab's horizontal scale: days - 1, within 0..100.
int reportMaxX(int dayCount);
// The report tab's top: 1.15 × the larger of 100 and the highest day.
double reportMaxY(const QList<double> &sales);
// The trend screen: every day for 7 and 14 days, every fourth for 30.
int trendLabelInterval(int period);
// The trend's reference: the highest day, 1000 when none is above 0.
double trendMaxSales(const QList<double> &sales);
// The trend's top: 1.25 × its reference.
inline double trendMaxY(const QList<double> &sales) { return trendMaxSales(sales) * 1.25; }
// The four labelled levels of the trend's left axis, bottom up (0 has no label).
QList<double> trendLevels(double maxY);

// A value point in pixels inside `plot`; a zero-wide x range puts every point at the left.
QPointF toPixels(QPointF value, const QRectF &plot, double maxX, double maxY);
// The index of the point nearest `at` within `radius` pixels (the first of equals); -1 for none.
int nearestPoint(const QList<QPointF> &pixels, QPointF at, double radius = 10);

double easeOutCubic(double t);
// The branch ranking's entrance: card i runs from 0.12 i (at most 0.8) for half the time.
double staggerBegin(int index);
double staggerValue(int index, double t);

// The performance tab's bar: sales / highest within 0.05..1; 0.1 when the highest is 0.
double rankingFill(Money sales, Money highest);
// A share of the highest (not limited): 0 when the highest is not above 0.
double share(Money value, Money highest);
// A day's bar in the trend list: value / reference within 0..1.
double dayFill(double value, double reference);

struct PaymentPart {
    QString method;    // "cash", "digital", "kasbon"
    Money value;
    int weight = 0;    // flex weight in the bar; 0 = no segment
    int percent = 0;   // the legend's whole percent
    bool inLegend = false;
};
// The payment bar and its legend, in the order cash, digital, kasbon.
QList<PaymentPart> paymentParts(Money cash, Money digital, Money kasbon);

struct DonutSlice {
    double share = 0;  // per cent of the total cost
    QString label;     // "60%"
    double weight = 0; // the drawn weight; 0 = not drawn
};
// Purchases then expenses; a slice of 0 % is left out of the ring (the legend keeps it).
QList<DonutSlice> costSlices(Money purchases, Money expenses);

} // namespace chart
