set(AREA_SOURCES
  BluetoothPrinterList.h BluetoothPrinterList.cpp
  FileSaverHelper.h FileSaverHelper.cpp
  PrinterChooser.h PrinterChooser.cpp
  PrinterHelper.h PrinterHelper.cpp PrinterBytes.cpp
  PrintWorkflowSheet.h PrintWorkflowSheet.cpp
  ReceiptLogo.h ReceiptLogo.cpp
  ReceiptText.h ReceiptText.cpp
  PngExport.h PngExport.cpp
  PrintSetupSheet.h PrintSetupSheet.cpp
)
set(AREA_QML
  PrintIcon.qml
  PrinterOptionCard.qml
  PrinterChooserView.qml
  PrintWorkflowSheetView.qml
  WifiIpDialogView.qml
  PrintSetupSheetView.qml
)
