#pragma once
// How the program ends when it is told to from outside: SIGINT (Ctrl+C), SIGTERM, SIGHUP, or its
// display going away. Each ends it as closing the window does: the settings store is closed
// whole, and the writes still waiting for an answer stay in it for the next start.
#include <memory>

class QCoreApplication;
class QQmlApplicationEngine;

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
// Ends the QML side once the event loop has returned, in an order where nothing goes under
// something still using it: the windows with their pages first, while the engine, its picture
// reader thread and the store still stand (a page stores its unsettled write as it goes); then
// what they let go on their way out (deleteLater, a picture's cancel); then the engine, with no
// item left to post to its reader thread as that thread ends. The store stays open: closeStore()
// comes after.
void endQml(std::unique_ptr<QQmlApplicationEngine> engine);
// Closes the settings store the program opened for itself; the last step before main returns.
void closeStore();
}
