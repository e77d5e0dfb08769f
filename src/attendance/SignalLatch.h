#pragma once
// Lets a coroutine wait for whichever of several signals comes first: connect each to
// release(), then co_await wait(). A release before the wait is not lost; the waiter resumes
// from the event loop, never inside the emitting object's signal.
#include <QObject>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTask>

class SignalLatch : public QObject
{
    Q_OBJECT
public:
    QObject *context() { return this; } // connections die with the latch
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        QTimer::singleShot(0, this, [this] {
            m_delivered = true;
            emit released();
        });
    }
    bool isReleased() const { return m_released; }
    QCoro::Task<void> wait()
    {
        if (m_delivered)
            co_return;
        co_await qCoro(this, &SignalLatch::released);
    }

signals:
    void released();

private:
    bool m_released = false;
    bool m_delivered = false;
};
