#pragma once
// The employee and product sales reports' data: how each server source is read and accepted,
// the on-device aggregation over the owner's sales list, the local filter, sort and figures,
// the period presets, the URLs and the printed summaries. All pure, so the worker thread can
// run the reading and the tests can table it.
#include "ApiResult.h"
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>

namespace breakdown {

// The fallback asks for this many orders at most; that many back means the figures are partial.
inline constexpr int kFallbackLimit = 300;
inline constexpr int kPageSize = 25;

// --- reading server values -----------------------------------------------------------------
// The printed form of a value: 5 → "5", 2.5 → "2.5", "x" → "x"; empty for null or missing.
QString jsonText(const QJsonValue &v);
// An amount read from its text; none when missing, null or unreadable.
std::optional<Money> decimalOf(const QJsonValue &v);
// A whole number read from its text ("2.0" does not read); none otherwise.
std::optional<qint64> wholeOf(const QJsonValue &v);
// A quantity in thousandths read from its text (2.5 kg → 2500, "2.00" → 2000); none otherwise.
std::optional<qint64> quantityOf(const QJsonValue &v);
// A quantity in thousandths shown whole, halves away from zero.
qint64 wholeQuantity(qint64 milli);

// --- rows ----------------------------------------------------------------------------------
struct EmployeeProductEntry {
    QString name;
    qint64 qtyMilli = 1000;
    Money revenue;
};

// Where a row's name falls among the rows read with it, set off the page's thread by
// rankNames(): rows of one reading then sort by name without comparing text on the page's
// thread. Rows of different readings (a next page) still compare their names.
struct NamePlace {
    qint32 reading = 0; // 0: not ranked
    qint32 order = 0;
};

struct EmployeeReportRow {
    QString employeeName;
    QString role;
    Money totalRevenue;
    qint64 totalTransactions = 0;
    Money averageTransaction;
    QList<EmployeeProductEntry> products;
    QString searchKey; // name and role lower-cased
    NamePlace namePlace;
};

struct ProductReportRow {
    QString productName;
    QString category;
    QString sku;
    qint64 qtyMilli = 0;
    Money totalRevenue;
    Money averagePrice;
    QString searchKey; // name, SKU and category lower-cased
    NamePlace namePlace;
};

// Sets each row's NamePlace for this reading.
void rankNames(QList<EmployeeReportRow> &rows);
void rankNames(QList<ProductReportRow> &rows);

// revenue ÷ count, 0 below one.
Money averageOf(Money total, qint64 count);
Money averageOfQuantity(Money total, qint64 qtyMilli);

QList<EmployeeReportRow> parseApiSales(const QJsonArray &list);
// Details group under their employee id as text (7 and "7" are one employee), else their name.
QList<EmployeeReportRow> parseDedicatedEmployeeSales(const QJsonArray &recap, const QJsonArray &details);
// None when an order is not an object or its amount or lines are of the wrong type.
std::optional<QList<EmployeeReportRow>> aggregateEmployeeOrders(const QJsonArray &orders);

QList<ProductReportRow> parseApiProducts(const QJsonArray &list);
// None when an order or a line is not an object.
std::optional<QList<ProductReportRow>> aggregateProductOrders(const QJsonArray &orders);

// --- sources -------------------------------------------------------------------------------
enum class Source {
    DedicatedReport,   // /owner/reports/employee-sales
    EmployeeList,      // /owner/employee-sales
    DashboardProducts, // /owner/dashboard/products
    SalesByProduct,    // /owner/sales-by-product
    EmployeeOrders,    // /owner/sales, aggregated per employee
    ProductOrders,     // /owner/sales, aggregated per product
    EmployeeNextPage,
    ProductNextPage,
};

struct SourceOutcome {
    // Accepted: rows to show. Pass: try the next source (a next page: change nothing).
    // Refused: the fallback said no (message). Failed: the fallback broke (network, not JSON,
    // wrong types).
    enum class Verdict { Accepted, Pass, Refused, Failed };
    Verdict verdict = Verdict::Pass;
    QList<EmployeeReportRow> employees;
    QList<ProductReportRow> products;
    bool hasMore = false;
    bool partial = false; // the fallback came back full: more orders may exist
    QString message;
    QString log; // for the debug console
};

// Reads one answer of `source`; the body is taken from `r.raw` when `r.body` is not decoded.
// Its rows come with their names ranked (rankNames).
SourceOutcome readSource(Source source, const ApiResult &r);

// --- the shown rows ------------------------------------------------------------------------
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

// --- period and URLs -----------------------------------------------------------------------
// "Hari Ini", "7 Hari", "30 Hari"; none for any other label.
std::optional<std::pair<QDate, QDate>> presetRange(const QString &label, QDate today);

struct Query {
    QString base;
    qint64 branchId = 0; // below 1: all branches
    QString search;
    std::optional<QDate> start, end;
};
QString encodeComponent(const QString &text);
QString dedicatedReportUrl(const Query &q);
QString employeeListUrl(const Query &q);
QString employeeNextPageUrl(const Query &q, int page);
QString dashboardProductsUrl(const Query &q, int page);
QString salesByProductUrl(const Query &q);
QString ordersFallbackUrl(const Query &q);

// --- printed summaries ---------------------------------------------------------------------
QString employeeThermalReport(const EmployeeView &view, const std::optional<QDate> &start,
                              const std::optional<QDate> &end, bool partial);
QString productThermalReport(const ProductView &view, const std::optional<QDate> &start,
                             const std::optional<QDate> &end, bool partial);
inline QString partialMark() { return QStringLiteral("Data sebagian (maks 300 trx)"); }

// The breakdown entries a card lists, and whether an entry is a service.
inline constexpr int kBreakdownShown = 6;
bool isServiceName(const QString &name);

} // namespace breakdown
