#include "AppShutdown.h"
#include "LocalStore.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};
QtMessageHandler g_previousHandler = nullptr;

void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    const int saved = errno;
    // Nothing to do when the pipe is full: a quit is already on its way.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

// Qt's own words when the X server has gone; exit(1) follows as soon as this returns.
bool displayGone(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void watchLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!displayGone(type, message))
        return;
    // Reported from the event loop of the GUI thread, the store's own; elsewhere the store is
    // left as every committed write already stands.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        AppShutdown::closeStore();
    std::fprintf(stderr, "velko-nuv: the display has gone; settings kept, ending.\n");
    std::fflush(stderr);
    std::fflush(stdout);
    ::_exit(0);
}
} // namespace

void AppShutdown::quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        qCWarning(lcApp) << "signals cannot be watched; Ctrl+C ends the program at once";
        return;
    }
    ::fcntl(g_signalPipe[0], F_SETFL, ::fcntl(g_signalPipe[0], F_GETFL) | O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        unsigned char byte = 0;
        while (::read(g_signalPipe[1], &byte, 1) == 1)
            qCInfo(lcApp) << "signal" << int(byte) << "received; ending";
        QCoreApplication::quit();
    });
    ::fcntl(g_signalPipe[1], F_SETFL, ::fcntl(g_signalPipe[1], F_GETFL) | O_NONBLOCK);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void AppShutdown::endCleanlyWhenTheDisplayGoes()
{
    g_previousHandler = qInstallMessageHandler(watchLog);
}

void AppShutdown::endQml(std::unique_ptr<QQmlApplicationEngine> engine)
{
    if (!engine)
        return;
    // The engine forgets a root object as it is destroyed.
    const QList<QObject *> roots = engine->rootObjects();
    qDeleteAll(roots);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.reset();
    // What the engine's own objects (its singletons) let go as they went.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppShutdown::closeStore()
{
    LocalStore::closeDefault();
}
