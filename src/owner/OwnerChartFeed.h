#pragma once
// Feeds a Qt Charts area chart with what it cannot draw by itself: the smooth curve (points
// interpolated here), the vertical gradient under it, the growth from the baseline (a factor
// that rescales every point), text labels at chosen days, and the nearest-point hit test.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OwnerChartFeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // One y per day, in order.
    Q_PROPERTY(QList<double> values READ values WRITE setValues NOTIFY valuesChanged)
    // The axis text under each labelled day (indexes from `labelIndexes`).
    Q_PROPERTY(QStringList labels MEMBER m_labels NOTIFY valuesChanged)
    Q_PROPERTY(QList<int> labelIndexes MEMBER m_labelIndexes NOTIFY valuesChanged)
    Q_PROPERTY(double maxX MEMBER m_maxX NOTIFY valuesChanged)
    Q_PROPERTY(double maxY MEMBER m_maxY NOTIFY valuesChanged)
    // 0..1: the entrance's growth; every drawn y is y × growth.
    Q_PROPERTY(double growth READ growth WRITE setGrowth NOTIFY growthChanged)
    // The day under the pointer (-1 for none), highlighted among the dots.
    Q_PROPERTY(int touched READ touched WRITE setTouched NOTIFY touchedChanged)
    // Dots whose drawn value equals this are highlighted too (the best day); < 0 for none.
    Q_PROPERTY(double highlightValue MEMBER m_highlightValue NOTIFY valuesChanged)
    Q_PROPERTY(QColor fillTop MEMBER m_fillTop NOTIFY valuesChanged)
    Q_PROPERTY(QColor fillBottom MEMBER m_fillBottom NOTIFY valuesChanged)
public:
    explicit OwnerChartFeed(QObject *parent = nullptr);

    QList<double> values() const { return m_values; }
    void setValues(const QList<double> &v);
    double growth() const { return m_growth; }
    void setGrowth(double g);
    int touched() const { return m_touched; }
    void setTouched(int index);

    // The series to fill: the area (with its upper line), the stroke, plain and highlighted dots
    // (either dot series may be null).
    Q_INVOKABLE void attach(QObject *area, QObject *line, QObject *dots, QObject *highlightDots);
    // The day whose dot lies within 10 px of (x, y) in a chart whose plot area is `plot`.
    Q_INVOKABLE int pointAt(double x, double y, const QRectF &plot) const;
    Q_INVOKABLE QPointF pixelOf(int index, const QRectF &plot) const;
    // [{x, text}] for the labelled days, x in the chart's pixels; labels closer than `minGap`
    // pixels are thinned out so none overlaps its neighbour.
    Q_INVOKABLE QVariantList axisLabels(const QRectF &plot, double minGap = 0) const;
    // The longest of the labels, for measuring the gap they need.
    Q_INVOKABLE QString widestLabel() const;
    // The drawn y of a day (y × growth).
    Q_INVOKABLE double drawnValue(int index) const;

signals:
    void valuesChanged();
    void growthChanged();
    void touchedChanged();

private:
    void refill();
    QList<QPointF> drawnPoints() const;

    QList<double> m_values;
    QStringList m_labels;
    QList<int> m_labelIndexes;
    double m_maxX = 0;
    double m_maxY = 1;
    double m_growth = 1;
    int m_touched = -1;
    double m_highlightValue = -1;
    QColor m_fillTop;
    QColor m_fillBottom;
    QPointer<QObject> m_area, m_line, m_dots, m_highlightDots;
    // The fill the area was given last: set again only when it changes, not at every frame of
    // the chart's growth (each setting redraws the area once more).
    QPointer<QObject> m_filledArea;
    QColor m_filledTop, m_filledBottom;
};
