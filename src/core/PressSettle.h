#pragma once
// Buttons that come up where the pointer already is: a sheet opening in the place of the button
// that opened it, whose second press of a double click would land on the sheet's own buttons.
// Such buttons take a press only once they have stood still for `Timing::labelSettle` (as
// PressGuard judges a changed label); a press before that was aimed at what lay there before.
//
// A write button (WriteButton) takes one press per gesture: a press it takes starts the same
// wait, as long as a double click lasts at the least, so the second press of a double click is
// dropped even when the server answered between the two and the button is live again.
// Measured on a clock that never steps.
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class PressSettle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
public:
    explicit PressSettle(QObject *parent = nullptr);

    // Whether a press now is taken; true until the first restart().
    bool settled() const { return m_settled; }
    // The buttons have just come up (their sheet is shown): presses wait again.
    Q_INVOKABLE void restart();
    // A press now: taken (true) only while settled; a press taken starts the wait of one gesture.
    Q_INVOKABLE bool take();
    // The user changed what the next press would send (typed in its form): a new gesture.
    Q_INVOKABLE void release();

    // How long one gesture lasts: the platform's double click, and never less than a label takes
    // to be read.
    static int gestureMs();

signals:
    void settledChanged();

private:
    void setSettled(bool on);
    void waitFor(int ms);

    QTimer m_timer;
    bool m_settled = true;
};
