set(AREA_SOURCES
  AppSetup.h AppSetup.cpp
  AppStartupWrapper.h AppStartupWrapper.cpp
  Pages.h
  main.cpp
)
set(AREA_QML
  Main.qml
  AppStartupView.qml
  NotBuiltView.qml
)
