set(AREA_SOURCES
  OwnerRecords.h OwnerRecords.cpp
  ChartGeometry.h ChartGeometry.cpp
  OwnerPalette.h
  OwnerChartFeed.h OwnerChartFeed.cpp
  OwnerMainScreen.h OwnerMainScreen.cpp
  OwnerMonitorScreen.h OwnerMonitorScreen.cpp
  OwnerDashboardScreen.h OwnerDashboardScreen.cpp
  OwnerLaporanTab.h OwnerLaporanTab.cpp
  OwnerKinerjaTab.h OwnerKinerjaTab.cpp
  ProfitRatioDialog.h ProfitRatioDialog.cpp
  OwnerSalesTrendScreen.h OwnerSalesTrendScreen.cpp
  OwnerBranchPerformanceScreen.h OwnerBranchPerformanceScreen.cpp
  AllProductSalesSheet.h AllProductSalesSheet.cpp
  OwnerReceipt.h OwnerReceipt.cpp
  OwnerReceiptFlow.h OwnerReceiptFlow.cpp
  OwnerReportScreen.h OwnerReportScreen.cpp
  OwnerListReport.h OwnerListReport.cpp
  OwnerSalesReportScreen.h OwnerSalesReportScreen.cpp
  SalesBreakdown.h
  BreakdownRows.h BreakdownRows.cpp
  BreakdownSources.h BreakdownSources.cpp
  BreakdownView.h BreakdownView.cpp
  BreakdownQuery.h BreakdownQuery.cpp
  BreakdownPrint.h BreakdownPrint.cpp
  SalesBreakdownReport.h SalesBreakdownReport.cpp
)
set(AREA_QML
  OwnerMainView.qml
  OwnerMenuTile.qml
  OwnerMonitorView.qml
  OwnerDashboardView.qml
  OwnerLaporanView.qml
  OwnerKinerjaView.qml
  ProfitRatioDialogView.qml
  OwnerAreaChart.qml
  OwnerEntryCard.qml
  OwnerPendingView.qml
  OwnerSalesTrendView.qml
  OwnerBranchPerformanceView.qml
  AllProductSalesSheetView.qml
  OwnerReportHeader.qml
  OwnerErrorView.qml
  OwnerEmptyView.qml
  DashboardPrimaryCard.qml
  DashboardDetailCards.qml
  OwnerReceiptView.qml
  OwnerDetailOverlay.qml
  OwnerReceiptRow.qml
  OwnerInvoiceSheet.qml
  OwnerReportFilters.qml
  OwnerDatePicker.qml
  OwnerSalesReportView.qml
  OwnerExpenseReportView.qml
  SkeletonCard.qml
  RankBadge.qml
  OwnerMetricCard.qml
  BreakdownFilterHeader.qml
  BreakdownExportSheet.qml
  SalesBreakdownPage.qml
  OwnerEmployeeSalesReportView.qml
  OwnerProductSalesReportView.qml
)
