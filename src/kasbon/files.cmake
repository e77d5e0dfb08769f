set(AREA_SOURCES
  KasbonRules.h KasbonRules.cpp
  KasbonService.h KasbonService.cpp
  KasbonHomeScreen.h KasbonHomeScreen.cpp
)
set(AREA_QML
  KasbonHomeView.qml
  KasbonListHeader.qml
  KasbonSummaryCard.qml
  KasbonGroupCard.qml
  KasbonRepaymentCard.qml
)
