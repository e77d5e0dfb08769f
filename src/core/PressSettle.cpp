#include "PressSettle.h"

#include "Clock.h"

PressSettle::PressSettle(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A precise timer: a coarse one may end up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { setSettled(true); });
}

void PressSettle::restart()
{
    setSettled(false);
    m_timer.start(timing().labelSettle);
}

void PressSettle::setSettled(bool on)
{
    if (on == m_settled)
        return;
    m_settled = on;
    emit settledChanged();
}
