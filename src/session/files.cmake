set(AREA_SOURCES
  RoleRules.h RoleRules.cpp
  ServerAddresses.h ServerAddresses.cpp
  Session.h Session.cpp
  SessionContext.h SessionContext.cpp
  SessionScreen.h SessionScreen.cpp
  UserRecord.h UserRecord.cpp
  LoginScreen.h LoginScreen.cpp
  LoginAnswer.cpp
)
set(AREA_QML
  LoginView.qml
  LoginTextField.qml
  LoginLogo.qml
  ServerTile.qml
)
