#pragma once
// A button whose label changes while the cashier may be reaching for it: a countdown's own look
// turns "Periksa Lagi" into "Kirim Ulang" in the same place. A press that comes sooner after a
// change than the new label can be read (`Timing::labelSettle`) was aimed at a label before it,
// so it stands for the latest one shown long enough to be read (else the first one). Measured
// on a clock that never steps.
#include <QElapsedTimer>
#include <QList>
#include <QString>

class PressGuard
{
public:
    // What the button says now; empty while it offers nothing (a spinner, hidden). A change from
    // one label to another, with or without an empty one between, is timed.
    void shown(const QString &label);
    // The button is gone (its window closed): the next label is a first one, not a change.
    void reset() { m_shown.clear(); }
    // The label a press made now stands for; empty when none was shown.
    QString pressed() const;

private:
    struct Shown {
        QString label;
        QElapsedTimer since;
    };
    QList<Shown> m_shown; // the latest last; a few at most
};
