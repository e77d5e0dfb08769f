/*
 * Keeps the receipt outline for the current width and height: each setter ignores an unchanged
 * value, otherwise rebuilds the whole outline before clipChanged goes out.
 */
#include "TicketClipper.h"

#include "Checkout.h"

#include <QPointF>

QVariantList TicketClipper::getClip(double w, double h)
{
    QVariantList out;
    for (const QPointF &p : pos::ticketClip(w, h))
        out.append(p);
    return out;
}

void TicketClipper::setWidth(double w)
{
    if (w == m_w)
        return;
    m_w = w;
    m_clip = getClip(m_w, m_h);
    emit clipChanged();
}

void TicketClipper::setHeight(double h)
{
    if (h == m_h)
        return;
    m_h = h;
    m_clip = getClip(m_w, m_h);
    emit clipChanged();
}
