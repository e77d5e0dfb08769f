#pragma once
// What the program and the UI tests set up alike before the first QML is loaded.
#include <QRect>

class QGuiApplication;
class QQmlApplicationEngine;
class QWindow;

namespace AppSetup {
// Application name, Material style, the Inter font. Call before creating the engine.
void prepareApplication(QGuiApplication &app);
// The root QML file of the program.
const char *mainQmlUrl();

// Where the main window opens in a screen's available area: 1280 × 800 centred where that fits
// with its frame, else as much as fits, maximised (a 1366 × 768 screen).
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;
};
WindowPlacement windowPlacement(const QRect &available);
// Places the window on its screen so; call before the event loop shows it.
void placeWindow(QWindow &window);
}
