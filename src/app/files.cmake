set(AREA_SOURCES
  AppSetup.h AppSetup.cpp
  AppStartupWrapper.h AppStartupWrapper.cpp
  main.cpp
)
set(AREA_QML
  Main.qml
  AppStartupView.qml
)
