set(AREA_SOURCES
  NuvHomeScreen.h NuvHomeScreen.cpp
  HomeScreen.h
)
set(AREA_QML
  NuvHomeView.qml
  LauncherHeaderCard.qml
  LauncherNavEntry.qml
  LogoutDialog.qml
  ModuleCardView.qml
  ModulePageHeader.qml
  NotBuiltNotice.qml
  HomeView.qml
)
