set(AREA_SOURCES
  ShiftRules.h ShiftRules.cpp
  ShiftManagementScreen.h
  ShiftHistoryScreen.h
)
set(AREA_QML
  ShiftManagementView.qml
  ShiftHistoryView.qml
)
