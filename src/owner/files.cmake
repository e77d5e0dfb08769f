set(AREA_SOURCES
  OwnerMainScreen.h OwnerMainScreen.cpp
)
set(AREA_QML
  OwnerMainView.qml
)
