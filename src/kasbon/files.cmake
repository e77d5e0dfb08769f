set(AREA_SOURCES
  KasbonHomeScreen.h
)
set(AREA_QML
  KasbonHomeView.qml
)
