set(AREA_SOURCES
  Theme.h
  Pages.h
  DesktopKeyboardHelper.h DesktopKeyboardHelper.cpp
  SvgPath.h SvgPath.cpp
  Art.h Art.cpp AppIconPaths.cpp
  AccessibleState.h AccessibleState.cpp
  AmountText.h
  DialogEnter.h DialogEnter.cpp
)
set(AREA_QML
  SnackBar.qml
  ListUnread.qml
  ReadAgainNote.qml
  BottomSheet.qml
  ToastBanner.qml
  AppIcon.qml
  BackgroundOrnaments.qml
  DesktopKeyboardWrapper.qml
  ElevatedCard.qml
  SoftGlow.qml
  ShortcutGuideDialog.qml
  PullToRefresh.qml
  DatePickerDialog.qml
  DateRangePicker.qml
  MessageClearance.qml
  AppDialog.qml
  ScrollKeys.qml
  CardTapArea.qml
  AppComboBox.qml
  AmountField.qml
  WriteButton.qml
)
