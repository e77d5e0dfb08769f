set(AREA_SOURCES
  KasbonRules.h KasbonRules.cpp
  KasbonWaiting.h KasbonWaiting.cpp
  KasbonService.h KasbonService.cpp
  KasbonUnsent.h KasbonUnsent.cpp
  KasbonOwnRecords.h KasbonOwnRecords.cpp
  KasbonForms.h KasbonForms.cpp
  KasbonHomeScreen.h KasbonHomeScreen.cpp
)
set(AREA_QML
  KasbonHomeView.qml
  KasbonListHeader.qml
  KasbonSummaryCard.qml
  KasbonGroupCard.qml
  KasbonRepaymentCard.qml
  KasbonRepaymentSheet.qml
  KasbonCreateSheet.qml
  KasbonInvoicesSheet.qml
  KasbonDetailDialog.qml
  KasbonItemSheet.qml
  KasbonRecapPreview.qml
  KasbonSyncPanel.qml
  KasbonSaveButton.qml
)
