#pragma once
// The sales reports' rows as the server's answers give them: values read from their text, the
// rows of each list, the on-device aggregation over the owner's orders, and the names' places.
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace breakdown {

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

} // namespace breakdown
