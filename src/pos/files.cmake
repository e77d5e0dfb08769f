set(AREA_SOURCES
  PosModels.h PosModels.cpp
  CatalogModels.h CatalogModels.cpp
  ClickSound.h ClickSound.cpp
  ProductPictures.h ProductPictures.cpp
  PosTerminalScreen.h PosTerminalScreen.cpp TerminalSession.h TerminalSession.cpp TerminalReceipt.h TerminalReceipt.cpp TerminalResto.h TerminalResto.cpp
  TerminalCustomer.h TerminalCustomer.cpp TerminalCatalog.h TerminalCatalog.cpp TerminalCart.h TerminalCart.cpp
  TerminalTables.h TerminalTables.cpp TableMoneyKeep.h TableMoneyKeep.cpp
  Checkout.h Checkout.cpp CartCheckout.h CartCheckout.cpp CartSaleLook.h CartSaleLook.cpp CartSentSale.h CartSentSale.cpp CartSaleRoad.h CartSaleRoad.cpp CartAside.h CartAside.cpp
  SaleMatch.h SaleMatch.cpp OtherWrites.h OtherWrites.cpp StoredSaleFinder.h StoredSaleFinder.cpp WriteNotices.h WriteNotices.cpp SettledNotices.h SettledNotices.cpp
  TableRules.h TableRules.cpp
  TableWriteEnd.h TableWriteEnd.cpp TableWrite.h TableWrite.cpp HeldTable.h HeldTable.cpp TableOrderWrites.h TableOrderWrites.cpp TablePayment.h TablePayment.cpp
  TableRoad.h TableRoad.cpp TableRoads.h TableRoads.cpp SplitBill.h SplitBill.cpp TableSale.h TableSale.cpp
  TerminalKeys.h TerminalKeys.cpp
  TicketClipper.h TicketClipper.cpp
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
  DiscountDialog.qml
  CheckoutSheet.qml
  SaleSuccessSheet.qml
  SaleReceiptView.qml
  PosModeChip.qml
  RestoTablesView.qml
  TableOrderView.qml
  TableCheckoutSheet.qml
  SplitBillSheet.qml
  LinesBelow.qml
  TableWriteDialog.qml
  HeldTableDialog.qml
  TableReceiptChoiceDialog.qml
)
