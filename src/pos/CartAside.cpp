#include "CartAside.h"

#include "Clock.h"
#include "PendingWrites.h"
#include "WriteNotices.h"

CartAside::CartAside(Hooks hooks) : m_hooks(std::move(hooks))
{
    QObject::connect(&m_timer, &DueTimer::timeout, &m_timer, [this] { comeDue(); });
}

std::optional<qint64> CartAside::nextBackMs() const
{
    // The earliest due set-aside sale of this till's cashier and shift.
    std::optional<qint64> next;
    const Clock::Moment now = Clock::moment();
    for (const PendingWrite &w : m_hooks.keptSales())
        if (w.setAside()) {
            const qint64 ms = w.msUntilBack(now);
            next = next ? std::min(*next, ms) : ms;
        }
    return next;
}

void CartAside::armBack()
{
    if (!nextBackMs()) {
        m_timer.stop();
        return;
    }
    m_timer.start([this] { return nextBackMs().value_or(0); });
}

void CartAside::comeDue()
{
    // The sheet busy with another sale, or a sheet in use over the terminal (the next sale's
    // receipt): it waits until that is closed, and says once that it is due.
    if (m_hooks.sheetBusy() || m_held) {
        for (const PendingWrite &w : m_hooks.keptSales())
            if (w.setAside() && w.key != m_hooks.sheetKey() && w.back()) {
                if (w.key != m_toldDue) {
                    m_toldDue = w.key;
                    m_hooks.sayWaiting(pos::asideDueNotice(w.description()));
                }
                break;
            }
        m_timer.startIn(1000);
        return;
    }
    m_hooks.bringBack();
}

void CartAside::holdFor(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Released: one due meanwhile comes back now.
    if (!held && !m_hooks.sheetBusy())
        armBack();
}
