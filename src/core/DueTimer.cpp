/*
 * Wraps one single-shot QTimer around a callable that tells the milliseconds left. start() stores
 * it and arm() turns its reading into an interval; an early firing or a clock move arms again.
 */
#include "DueTimer.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

DueTimer::DueTimer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_msLeft && m_msLeft() > 0)
            arm();
        else
            emit timeout();
    });
    connect(Clock::moves(), &Clock::Moves::moved, this, [this] {
        if (m_timer.isActive() && m_msLeft)
            arm();
    });
}

void DueTimer::start(std::function<qint64()> msLeft)
{
    m_msLeft = std::move(msLeft);
    arm();
}

void DueTimer::startIn(int ms)
{
    // Without a callable the first firing emits timeout() and clock moves are ignored.
    m_msLeft = nullptr;
    m_timer.start(ms);
}

void DueTimer::stop()
{
    m_timer.stop();
    m_msLeft = nullptr;
}

void DueTimer::arm()
{
    m_timer.start(pastDue(m_msLeft()));
}

int DueTimer::pastDue(qint64 ms)
{
    // The cap leaves room for the 20 ms added, so the sum stays within int: 250 gives 270, -5
    // gives 20.
    return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max() - 100)) + 20;
}
