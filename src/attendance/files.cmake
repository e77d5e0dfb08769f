set(AREA_SOURCES
  AttendanceRecords.h AttendanceRecords.cpp
  AttendanceService.h AttendanceService.cpp
  AttendanceRules.h AttendanceRules.cpp
  AttendanceDevices.h AttendanceDevices.cpp
  SignalLatch.h
  FileCamera.h FileCamera.cpp
  HaarFaceAnalyzer.h HaarFaceAnalyzer.cpp
  QtCameraDevice.h QtCameraDevice.cpp
  QtPositionProvider.h QtPositionProvider.cpp
  AttendanceHomeScreen.h AttendanceHomeScreen.cpp
  PayslipScreen.h PayslipScreen.cpp
)
set(AREA_QML
  AttendanceHomeView.qml
  OvalProgress.qml
  PayslipView.qml
)
