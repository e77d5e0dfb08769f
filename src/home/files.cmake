set(AREA_SOURCES
  NuvHomeScreen.h
)
set(AREA_QML
  NuvHomeView.qml
)
