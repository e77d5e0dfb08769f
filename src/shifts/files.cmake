set(AREA_SOURCES
  ShiftRules.h ShiftRules.cpp
  ShiftPage.h ShiftPage.cpp
  ShiftBranches.h ShiftBranches.cpp
  ShiftOpening.h ShiftOpening.cpp
  ShiftClosing.h ShiftClosing.cpp
  ShiftManagementScreen.h ShiftManagementScreen.cpp
  CloseGate.h CloseGate.cpp
  OrderRecords.h OrderRecords.cpp
  HistoryRules.h HistoryRules.cpp
  HistoryScreenBase.h HistoryScreenBase.cpp
  ShiftHistoryScreen.h ShiftHistoryScreen.cpp
  OrderHistoryScreen.h OrderHistoryScreen.cpp
  OwnerPosRules.h OwnerPosRules.cpp
  OwnerPosDashboardScreen.h OwnerPosDashboardScreen.cpp
  OwnerPosPinScreen.h OwnerPosPinScreen.cpp
)
set(AREA_QML
  ShiftManagementView.qml
  ShiftOpenForm.qml
  ShiftModeTile.qml
  ShiftActiveView.qml
  SupervisorPinDialog.qml
  ShiftCloseBlockedDialog.qml
  ShiftHistoryView.qml
  OrderHistoryView.qml
  StoredReceiptSheet.qml
  ShiftDetailSheet.qml
  ShiftReportSheet.qml
  ShiftReportView.qml
  HistoryBusyLayer.qml
  HistoryButtonContent.qml
  OwnerPosDashboardView.qml
  OwnerPosInfoItem.qml
  OwnerPosMetricCard.qml
  OwnerPosPaymentRow.qml
  OwnerPosPinView.qml
  OwnerPosPinRow.qml
)
