#include "AccessibleState.h"
#include "ApiImageProvider.h"
#include "AppSetup.h"
#include "AppShutdown.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelkoPlugin)

int main(int argc, char *argv[])
{
    // QApplication, not QGuiApplication: the charts need widgets underneath.
    QApplication app(argc, argv);
    AppSetup::prepareApplication(app);
    AppShutdown::quitOnSignals(app);
    AppShutdown::endCleanlyWhenTheDisplayGoes();

    installAccessibleState(); // before the first item makes its interface
    auto engine = std::make_unique<QQmlApplicationEngine>();
    ApiImageProvider::install(*engine);
    QObject::connect(engine.get(), &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine->load(QUrl(QString::fromLatin1(AppSetup::mainQmlUrl())));
    if (auto *window = qobject_cast<QWindow *>(engine->rootObjects().value(0)))
        AppSetup::placeWindow(*window);
    const int status = app.exec();
    // The pages first, each write they make on the way out landing in the open store; the
    // engine after them; the store last.
    AppShutdown::endQml(std::move(engine));
    AppShutdown::closeStore();
    return status;
}
