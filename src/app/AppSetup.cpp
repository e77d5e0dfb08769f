#include "AppSetup.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>

void AppSetup::prepareApplication(QGuiApplication &app)
{
    app.setOrganizationName(QStringLiteral("Velko"));
    app.setApplicationName(QStringLiteral("VelkoNuv"));
    app.setApplicationDisplayName(QStringLiteral("Velko Nuv"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    app.setFont(font);
}

const char *AppSetup::mainQmlUrl()
{
    return "qrc:/Velko/Main.qml";
}
