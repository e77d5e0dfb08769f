// Time from process start to the first frame of the program's window (empty store: the
// start-up check ends at the login screen). Run under a display (xvfb-run works).
#include "AppSetup.h"
#include "LocalStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelkoPlugin)

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    AppSetup::prepareApplication(app);
    QTemporaryDir dir;
    LocalStore store(dir.filePath(QStringLiteral("bench.db")));
    LocalStore::setInstance(&store);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QString::fromLatin1(AppSetup::mainQmlUrl())));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("time to first frame: %lld ms\n", sinceStart.elapsed());
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    QTimer::singleShot(20000, &app, [] { std::printf("no frame within 20 s\n"); QCoreApplication::exit(1); });
    return app.exec();
}
