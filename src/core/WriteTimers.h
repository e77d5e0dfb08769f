#pragma once
// The timers a write's road runs while its outcome waits on screen: the answer late once the
// request's deadline has passed since the press, the countdown's second, and the look that is
// made by itself when due (ResendGate). Kept apart from the road's own phases.
#include "DueTimer.h"
#include "ResendGate.h"

#include <QObject>
#include <QTimer>

class WriteTimers : public QObject
{
    Q_OBJECT
public:
    explicit WriteTimers(QObject *parent);

    // The answer counts as late `ms` from now, unless stopped first; a running count goes on.
    void countLate(int ms);
    void stopLate() { m_late.stop(); }
    // due() when `gate` is due, a little past it (a look begun before due is no verdict), unless
    // `open` (it may go out again already) or, after a failed look (`failed`), once due: that
    // one waits for "Periksa Lagi".
    void armDue(const ResendGate &gate, bool open, bool failed);
    void stopDue() { m_due.stop(); }
    // Every second while on.
    void tickOn() { m_tick.start(); }
    void tickOff() { m_tick.stop(); }

    // "0:45", the seconds rounded up.
    static QString countdown(qint64 ms);
    static int pastDue(qint64 ms) { return DueTimer::pastDue(ms); }

signals:
    void late();
    void due();
    void tick();

private:
    QTimer m_late;
    DueTimer m_due;
    QTimer m_tick;
    ResendGate m_dueGate; // the wait armDue() counts down
};
