set(AREA_SOURCES
  NuvHomeScreen.h NuvHomeScreen.cpp
  HomeScreen.h HomeScreen.cpp
  HubRules.h HubRules.cpp
  ProfileScreen.h ProfileScreen.cpp
  StockItem.h StockItem.cpp
  StockListModel.h StockListModel.cpp
  StockMonitoringScreen.h StockMonitoringScreen.cpp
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
  HubInfoRow.qml
  HubWideButton.qml
  StrayWritesCard.qml
  LetGoNoticesCard.qml
  ProfileView.qml
  ProfileRow.qml
  ChangePasswordDialog.qml
  StockMonitoringView.qml
  StockItemCard.qml
)
