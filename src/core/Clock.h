#pragma once
// Time and waiting, replaceable by tests so no test sleeps through a real deadline.
#include <QDateTime>
#include <QObject>

namespace Clock {
// The local time now; a fixed or offset time once a test has set one. It may step (a time sync,
// the user setting the clock).
QDateTime now();
// Milliseconds on a clock that never steps, counted from the machine's start: readings of
// earlier runs of the same boot compare with it.
qint64 monotonicMs();
// Which start of the machine the monotonic readings belong to (empty when not known).
QString bootId();
// One moment on both clocks. `mono` is -1 when not known (a time not read from this clock).
struct Moment {
    QDateTime wall;
    qint64 mono = -1;
};
Moment moment();
// A wall time read from now() a moment ago, on both clocks: its monotonic reading is estimated
// from the clocks' gap now.
Moment momentOf(const QDateTime &wall);

// Tests: the wall clock shows `t` from now on, the time between counted as passed on both
// clocks (never backwards on the monotonic one); an invalid time goes back to the real clock.
void setFixed(const QDateTime &t);
// Tests: the wall clock steps by `ms` (forward or back) while time does not pass.
void stepWall(qint64 ms);
// Tests: the machine started again as `id` (an empty id goes back to the real one).
void setBootId(const QString &id);

// Tells when a test moved the clock (setFixed, stepWall), so what counts down to a moment on it
// counts again from the new reading (DueTimer). Never emitted by the real clock.
class Moves : public QObject
{
    Q_OBJECT
signals:
    void moved();
};
Moves *moves();
}

// Every deadline and period of the program, in milliseconds.
struct Timing {
    int request = 10000;        // the default for a server call
    int startupCheck = 4000;    // profile check at start
    int logoDownload = 5000;
    int employeeList = 8000;
    int productImage = 8000;
    int reportFallback = 8000;
    int ownerReports = 12000;
    int stockList = 15000;
    int kasbonWrite = 4000;
    int knownBefore = 3000;     // the read of a shift's sales right before a sale goes out
    // A write whose answer never came is sent again only after a look begun this long after it
    // went out finds nothing: a server or proxy's usual longest hold.
    int resendAfter = 60000;
    int hubRefresh = 8000;      // cashier hub and shift screen refresh
    int launcherClock = 60000;
    int printerChunkPause = 10; // between 512-byte slices sent to a printer
    int printerSettle = 500;    // before a print job's socket is closed
    int printerConnect = 5000;
    int keychain = 3000;        // one keychain read, write or removal
    int printerWrite = 10000;   // a printer that takes no bytes for this long has stopped reading
    int toast = 3000;
    int attendanceClock = 1000;  // the attendance page's live clock
    int attendancePulse = 1200;  // one way of the attendance page's pulse
    int faceDetectTick = 600;    // a still for the blink check
    int faceFallback = 8000;     // no face by then: the direct photo is offered
    // A button's new label is not read sooner than this after it changed (PressGuard).
    int labelSettle = 600;
};

// The process-wide timing; tests shorten values, defaults are the shipped ones.
Timing &timing();
