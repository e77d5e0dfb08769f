#pragma once
// The sales reports' shown rows: the local search, category, sort and figures over the rows
// read, and the shares a card shows.
#include "BreakdownRows.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace breakdown {

struct EmployeeView {
    QList<EmployeeReportRow> rows;
    Money totalRevenue;
    qint64 totalTransactions = 0;
    QString topEmployee = QStringLiteral("-");
};
// sortBy: "revenue_desc", "tx_desc", "name_asc", "avg_desc"; equal rows keep source order.
EmployeeView viewEmployees(const QList<EmployeeReportRow> &all, const QString &search, const QString &sortBy);

struct ProductView {
    QStringList categories{QStringLiteral("Semua")};
    QString selectedCategory = QStringLiteral("Semua");
    QList<ProductReportRow> rows;
    qint64 totalQtyMilli = 0;
    Money totalRevenue;
    QString topProduct = QStringLiteral("-");
};
// sortBy: "qty_desc", "revenue_desc", "name_asc", "price_desc".
ProductView viewProducts(const QList<ProductReportRow> &all, const QString &search, const QString &category,
                         const QString &sortBy);

// share of `part` in `total` in percent; 0 when the total is not positive.
double sharePercent(Money part, Money total);
// "12.5%"
QString shareText(double percent);

// The breakdown entries a card lists, and whether an entry is a service.
inline constexpr int kBreakdownShown = 6;
bool isServiceName(const QString &name);

} // namespace breakdown
