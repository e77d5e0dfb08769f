/*
 * Three independent timers report through signals, and the wait for a due look is measured against
 * a copy of the gate kept here.
 */
#include "WriteTimers.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

WriteTimers::WriteTimers(QObject *parent) : QObject(parent)
{
    m_late.setSingleShot(true);
    connect(&m_late, &QTimer::timeout, this, &WriteTimers::late);
    // The gate tells the time left, so a wall clock stepped since never moves it.
    connect(&m_due, &DueTimer::timeout, this, &WriteTimers::due);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &WriteTimers::tick);
}

void WriteTimers::countLate(int ms)
{
    // Starting an active QTimer again restarts its interval, so a repeated call would push the
    // deadline back.
    if (!m_late.isActive())
        m_late.start(ms);
}

void WriteTimers::armDue(const ResendGate &gate, bool open, bool failed)
{
    m_due.stop();
    const qint64 left = gate.msUntilDue(Clock::moment());
    if (open || (failed && left == 0))
        return;
    m_dueGate = gate;
    m_due.start([this] { return m_dueGate.msUntilDue(Clock::moment()); });
}

QString WriteTimers::countdown(qint64 ms)
{
    // Adding 999 before the whole division rounds up: 44001 ms gives 45, shown as "0:45".
    const qint64 secs = (std::max<qint64>(0, ms) + 999) / 1000;
    return QString::number(secs / 60) + u':' + QString::number(secs % 60).rightJustified(2, u'0');
}
