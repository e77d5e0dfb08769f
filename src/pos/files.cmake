set(AREA_SOURCES
  PosTerminalScreen.h PosTerminalScreen.cpp
)
set(AREA_QML
  PosTerminalView.qml
)
