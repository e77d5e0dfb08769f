set(AREA_SOURCES
  AppSetup.h AppSetup.cpp
  AppShutdown.h AppShutdown.cpp
  AppStartupWrapper.h AppStartupWrapper.cpp
  StartupCheck.h StartupCheck.cpp
  main.cpp
)
set(AREA_QML
  Main.qml
  AppStartupView.qml
  NotBuiltView.qml
)
