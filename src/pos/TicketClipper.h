#pragma once
// The torn-paper outline of the on-screen receipt, for a Shape's PathPolyline. It depends on the
// size alone, so it is made again only when the size changes.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class TicketClipper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY clipChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY clipChanged)
    Q_PROPERTY(QVariantList clip READ clip NOTIFY clipChanged)
public:
    using QObject::QObject;
    double width() const { return m_w; }
    void setWidth(double w);
    double height() const { return m_h; }
    void setHeight(double h);
    QVariantList clip() const { return m_clip; }
    static QVariantList getClip(double w, double h);

signals:
    void clipChanged();

private:
    double m_w = 0, m_h = 0;
    QVariantList m_clip;
};
