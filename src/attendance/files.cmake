set(AREA_SOURCES
  AttendanceHomeScreen.h AttendanceHomeScreen.cpp
  PayslipScreen.h PayslipScreen.cpp
)
set(AREA_QML
  AttendanceHomeView.qml
  PayslipView.qml
)
