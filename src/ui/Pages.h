#pragma once
// Every page the window can show. Main.qml's table maps each to its view; screens name pages,
// never view files. A page without a view of its own yet opens the least page.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pages {
Q_NAMESPACE
QML_ELEMENT

enum Page {
    Startup,          // the session check
    Login,
    NuvHome,          // the employee launcher
    HomeScreen,       // the cashier hub
    PosTerminal,
    ShiftManagement,
    ShiftHistory,
    KasbonHome,
    Profile,
    StockMonitoring,
    Attendance,
    Payslip,
    OwnerMain,
    OwnerMonitor,
    OwnerSalesTrend,
    OwnerBranchPerformance,
    OwnerPending,     // an owner page not built yet, with its own title
    OwnerSalesReport,
    OwnerExpenseReport,
    OwnerAttendanceReport,
    OwnerPayrollReport,
    OrderHistory,
    OwnerPosDashboard,
    OwnerPosPin,
    OwnerEmployeeSalesReport,
    OwnerProductSalesReport,
};
Q_ENUM_NS(Page)

} // namespace Pages
