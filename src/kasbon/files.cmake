set(AREA_SOURCES
  KasbonRecord.h KasbonRecord.cpp
  KasbonFacts.h KasbonFacts.cpp
  KasbonGroups.h KasbonGroups.cpp
  KasbonLookAlikes.h KasbonLookAlikes.cpp
  KasbonWriteStatus.h KasbonWriteStatus.cpp
  KasbonFormInput.h KasbonFormInput.cpp
  KasbonRecap.h KasbonRecap.cpp
  KasbonRecapRows.h KasbonRecapRows.cpp
  KasbonWaiting.h KasbonWaiting.cpp
  KasbonCache.h KasbonCache.cpp
  KasbonCacheForm.h KasbonCacheForm.cpp
  KasbonCacheEdits.h KasbonCacheEdits.cpp
  KasbonOlderCaches.h KasbonOlderCaches.cpp
  KasbonWriteLife.h KasbonWriteLife.cpp
  KasbonMarks.h KasbonMarks.cpp
  KasbonNotes.h KasbonNotes.cpp
  KasbonWrites.h KasbonWrites.cpp
  KasbonRefusals.h KasbonRefusals.cpp
  KasbonSamples.h KasbonSamples.cpp
  KasbonUnsent.h KasbonUnsent.cpp
  KasbonOwnRecords.h KasbonOwnRecords.cpp
  KasbonForms.h KasbonForms.cpp
  KasbonRowText.h KasbonRowText.cpp
  KasbonRowModels.h KasbonRowModels.cpp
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
