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
  AttendancePhotos.h AttendancePhotos.cpp
  AttendanceDay.h AttendanceDay.cpp
  AttendancePosition.h AttendancePosition.cpp
  AttendanceCamera.h AttendanceCamera.cpp
  AttendanceClockWrite.h AttendanceClockWrite.cpp
  AttendanceHomeScreen.h AttendanceHomeScreen.cpp
  PayrollRules.h PayrollRules.cpp
  PayslipScreen.h PayslipScreen.cpp
  TeamReportScreen.h TeamReportScreen.cpp
  OwnerAttendanceReportScreen.h OwnerAttendanceReportScreen.cpp
  OwnerPayrollReportScreen.h OwnerPayrollReportScreen.cpp
)
set(AREA_QML
  AttendanceHomeView.qml
  AttendanceStatusCard.qml
  AttendanceLetGoCard.qml
  AttendanceUnsettledCard.qml
  AttendanceCameraView.qml
  OvalProgress.qml
  PayslipView.qml
  OwnerAttendanceReportView.qml
  OwnerPayrollReportView.qml
  TeamReportFilterBar.qml
  ReportBadge.qml
)
