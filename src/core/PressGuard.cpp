/*
 * Keeps the latest labels, each with its own timer, and searches them backwards for the one a
 * press meant.
 */
#include "PressGuard.h"

#include "Clock.h"

void PressGuard::shown(const QString &label)
{
    // A, then empty, then A again adds nothing, so A's first timer runs on.
    if (label.isEmpty() || (!m_shown.isEmpty() && m_shown.last().label == label))
        return;
    Shown s{label, {}};
    s.since.start();
    m_shown.append(s);
    if (m_shown.size() > 4)
        m_shown.removeFirst();
}

QString PressGuard::pressed() const
{
    for (qsizetype i = m_shown.size() - 1; i >= 0; --i)
        if (i == 0 || m_shown.at(i).since.elapsed() >= timing().labelSettle)
            return m_shown.at(i).label;
    return {};
}
