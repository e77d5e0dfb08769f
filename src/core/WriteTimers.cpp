#include "WriteTimers.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

WriteTimers::WriteTimers(QObject *parent) : QObject(parent)
{
    m_late.setSingleShot(true);
    connect(&m_late, &QTimer::timeout, this, &WriteTimers::late);
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, [this] {
        // A timer may fire early; the gate tells, so a wall clock stepped since never moves it.
        const qint64 left = m_dueGate.msUntilDue(Clock::moment());
        if (left > 0)
            m_due.start(pastDue(left));
        else
            emit due();
    });
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &WriteTimers::tick);
}

void WriteTimers::countLate(int ms)
{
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
    m_due.start(pastDue(left));
}

QString WriteTimers::countdown(qint64 ms)
{
    const qint64 secs = (std::max<qint64>(0, ms) + 999) / 1000;
    return QString::number(secs / 60) + u':' + QString::number(secs % 60).rightJustified(2, u'0');
}

int WriteTimers::pastDue(qint64 ms)
{
    return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max() - 100)) + 20;
}
