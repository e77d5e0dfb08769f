// Time from process start to the first frame of the program's window (empty store: the
// start-up check ends at the login screen), beside an empty Material ApplicationWindow started
// the same way in the same run; the ratio of the two is the figure that travels between
// machines. Run under a display (xvfb-run works).
#include "AppSetup.h"
#include "LocalStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelkoPlugin)

namespace {

const char kEmptyWindow[] = "import QtQuick\n"
                            "import QtQuick.Controls\n"
                            "ApplicationWindow { visible: true; width: 1280; height: 800 }\n";

// One start in this process: prints "first-frame <ms>" and quits.
int startOnce(int argc, char *argv[], bool empty)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    AppSetup::prepareApplication(app);
    QTemporaryDir dir;
    LocalStore store(dir.filePath(QStringLiteral("bench.db")));
    LocalStore::setInstance(&store);

    QQmlApplicationEngine engine;
    if (empty)
        engine.loadData(kEmptyWindow);
    else
        engine.load(QUrl(QString::fromLatin1(AppSetup::mainQmlUrl())));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("first-frame %lld\n", sinceStart.elapsed());
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}

// Starts this program again for one window; -1 when it gave no figure.
int childFirstFrame(const QString &self, const QString &which)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {QStringLiteral("--start"), which});
    if (!p.waitForFinished(30000))
        return -1;
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("first-frame ");
    return at < 0 ? -1 : out.mid(at + 12).trimmed().toInt();
}

int median(QList<int> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, qstrcmp(argv[2], "empty") == 0);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const int rounds = 7;
    QList<int> empty, login;
    // Taken in turns, so a change in the machine's load touches both alike.
    for (int i = 0; i < rounds; ++i) {
        empty << childFirstFrame(self, QStringLiteral("empty"));
        login << childFirstFrame(self, QStringLiteral("login"));
    }
    if (empty.contains(-1) || login.contains(-1)) {
        std::printf("bench_startup: a window showed no frame within 20 s\n");
        return 1;
    }
    const int e = median(empty), l = median(login);
    std::printf("bench_startup: time to the first frame, median of %d starts each\n", rounds);
    std::printf("  empty Material ApplicationWindow  %5d ms\n", e);
    std::printf("  the program (login screen)        %5d ms\n", l);
    std::printf("  ratio                             %5.2fx\n", double(l) / double(e));
    return 0;
}
