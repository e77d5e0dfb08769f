set(AREA_SOURCES
  ShiftRules.h ShiftRules.cpp
  ShiftManagementScreen.h ShiftManagementScreen.cpp
  ShiftHistoryScreen.h
)
set(AREA_QML
  ShiftManagementView.qml
  ShiftOpenForm.qml
  ShiftModeTile.qml
  ShiftActiveView.qml
  SupervisorPinDialog.qml
  ShiftHistoryView.qml
)
