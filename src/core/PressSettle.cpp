/*
 * One flag and one single-shot timer decide whether a press counts: restart() and a successful
 * take() clear the flag and start the timer, and its timeout or release() sets the flag again.
 */
#include "PressSettle.h"

#include "Clock.h"

#include <QGuiApplication>
#include <QStyleHints>

PressSettle::PressSettle(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A precise timer: a coarse one may end up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { setSettled(true); });
}

int PressSettle::gestureMs()
{
    // Style hints need a QGuiApplication; without one the cast gives null and the label time alone
    // counts.
    const int doubleClick = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::styleHints()->mouseDoubleClickInterval()
                                : 0;
    return qMax(doubleClick, timing().labelSettle);
}

void PressSettle::restart()
{
    waitFor(timing().labelSettle);
}

bool PressSettle::take()
{
    if (!m_settled)
        return false;
    waitFor(gestureMs());
    return true;
}

void PressSettle::release()
{
    m_timer.stop();
    setSettled(true);
}

void PressSettle::waitFor(int ms)
{
    setSettled(false);
    // Starting a timer that already runs begins its wait anew.
    m_timer.start(ms);
}

void PressSettle::setSettled(bool on)
{
    if (on == m_settled)
        return;
    m_settled = on;
    emit settledChanged();
}
