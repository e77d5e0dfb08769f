#pragma once
// How the program ends when it is told to from outside: SIGINT (Ctrl+C), SIGTERM, SIGHUP, or its
// display going away. Each ends it as closing the window does: the settings store is closed
// whole, and the writes still waiting for an answer stay in it for the next start.
class QCoreApplication;

namespace AppShutdown {
// Turns SIGINT, SIGTERM and SIGHUP into a quit of the event loop (a self-pipe read by a
// QSocketNotifier: a signal handler may do nothing more than write a byte). Call once the
// application object exists.
void quitOnSignals(QCoreApplication &app);
// Watches for the X server going away. Qt then reports "The X11 connection broke" and ends the
// process with exit() from inside the event loop, which runs the libraries' static destructors
// under live windows and threads (a crash). This ends it first, after closing the store, with
// status 0. Call once, before the first window.
void endCleanlyWhenTheDisplayGoes();
// Closes the settings store the program opened for itself; the last step before main returns.
void closeStore();
}
