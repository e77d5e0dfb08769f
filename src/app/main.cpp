#include "AccessibleState.h"
#include "ApiImageProvider.h"
#include "AppSetup.h"
#include "AppShutdown.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelkoPlugin)

int main(int argc, char *argv[])
{
    // QApplication, not QGuiApplication: the charts need widgets underneath.
    QApplication app(argc, argv);
    AppSetup::prepareApplication(app);
    AppShutdown::quitOnSignals(app);
    AppShutdown::endCleanlyWhenTheDisplayGoes();

    installAccessibleState(); // before the first item makes its interface
    int status = 0;
    {
        QQmlApplicationEngine engine;
        ApiImageProvider::install(engine);
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                         [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        engine.load(QUrl(QString::fromLatin1(AppSetup::mainQmlUrl())));
        if (auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0)))
            AppSetup::placeWindow(*window);
        status = app.exec();
    }
    // The pages have gone with the engine, each write they made with them; the store closes last.
    AppShutdown::closeStore();
    return status;
}
