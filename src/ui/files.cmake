set(AREA_SOURCES
  Theme.h
)
set(AREA_QML
  SnackBar.qml
  ToastBanner.qml
)
