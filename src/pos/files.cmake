set(AREA_SOURCES
  PosModels.h PosModels.cpp
  CatalogModels.h CatalogModels.cpp
  ClickSound.h ClickSound.cpp
  ProductPictures.h ProductPictures.cpp
  PosTerminalScreen.h PosTerminalScreen.cpp
)
set(AREA_QML
  PosTerminalView.qml
  PosChip.qml
  ProductTile.qml
  ProductPicture.qml
  ShimmerProductImage.qml
  CartPanel.qml
  ProductCustomizationSheet.qml
  EmployeePickerSheet.qml
  AddMemberDialog.qml
)
