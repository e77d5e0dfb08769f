#pragma once
// Lets a coroutine wait for whichever of several signals comes first: connect each to
// release(), then co_await wait(). A release before the wait is not lost.
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTask>

class SignalLatch
{
public:
    SignalLatch() { m_timer.setSingleShot(true); }
    QObject *context() { return &m_timer; } // connections die with the latch
    void release()
    {
        if (!m_released) {
            m_released = true;
            m_timer.start(0);
        }
    }
    bool released() const { return m_released; }
    QCoro::Task<void> wait()
    {
        if (m_released && !m_timer.isActive())
            co_return;
        co_await qCoro(&m_timer, &QTimer::timeout);
    }

private:
    QTimer m_timer;
    bool m_released = false;
};
