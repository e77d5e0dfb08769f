#pragma once
// What the program and the UI tests set up alike before the first QML is loaded.
class QGuiApplication;
class QQmlApplicationEngine;

namespace AppSetup {
// Application name, Material style, the Inter font. Call before creating the engine.
void prepareApplication(QGuiApplication &app);
// The root QML file of the program.
const char *mainQmlUrl();
}
