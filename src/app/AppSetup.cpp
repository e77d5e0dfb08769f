/*
 * Sets the application's names, style and font, and fits the main window to its screen:
 * placeWindow() applies what windowPlacement() works out from the available area alone.
 */
#include "AppSetup.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QScreen>
#include <QWindow>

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

AppSetup::WindowPlacement AppSetup::windowPlacement(const QRect &available)
{
    const QSize wanted(1280, 800);
    // The frame is unknown until the window manager has drawn it: room for a title bar and borders.
    const QSize frame(16, 48);
    // An available area of 1366 × 768 less the frame leaves 1350 × 720, so the size becomes 1280 ×
    // 720; that differs from the wanted one and asks for maximising.
    const QSize size = wanted.boundedTo(available.size() - frame);
    QRect geometry(QPoint(0, 0), size);
    // Centring on the area itself keeps its offset, as on a second screen.
    geometry.moveCenter(available.center());
    return {geometry, size != wanted};
}

void AppSetup::placeWindow(QWindow &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const WindowPlacement p = windowPlacement(screen->availableGeometry());
    window.setGeometry(p.geometry);
    if (p.maximised)
        window.showMaximized();
}
