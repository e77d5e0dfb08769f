#pragma once
// A single-shot timer for a moment on the clock (a look due, a set-aside write coming back). It
// fires a little past the moment, asks again when a timer fires early, and counts again from the
// new reading whenever a test moves the clock, so no test waits out the real time.
#include <QObject>
#include <QTimer>

#include <functional>

class DueTimer : public QObject
{
    Q_OBJECT
public:
    explicit DueTimer(QObject *parent = nullptr);

    // timeout() once `msLeft()` (read now, again after each move or early firing) reaches 0.
    void start(std::function<qint64()> msLeft);
    // timeout() after `ms` of real time, whatever the clock shows (a poll while busy).
    void startIn(int ms);
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    int remainingTime() const { return m_timer.remainingTime(); }

    // A single-shot timer's interval `ms` from now (0 and more), a little past it.
    static int pastDue(qint64 ms);

signals:
    void timeout();

private:
    void arm();

    QTimer m_timer;
    std::function<qint64()> m_msLeft;
};
