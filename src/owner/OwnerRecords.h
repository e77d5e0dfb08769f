#pragma once
// The owner console's server records and how they are read: branches, the dashboard summary,
// the sales trend, the branch ranking and one product's sales. Amounts are Money, counts whole
// numbers; missing or unreadable values read as 0.
#include "ApiClient.h"
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class SessionContext;

namespace owner {

// The session's bearer token; empty without a session.
QString tokenOf(const SessionContext *session);

// An amount: a number or numeric text; 0 when missing, null or unreadable.
Money readMoney(const QJsonValue &v);
// A count: a whole number or its text (12, "12", 12.0); 0 otherwise.
qint64 readCount(const QJsonValue &v);
// A list: the value when it is one; empty when missing or null. Anything else sets *malformed.
QJsonArray readList(const QJsonValue &v, bool *malformed = nullptr);

// A branch id as the owner screens compare it: none when unreadable. Ids below 1 stand for
// all branches together; 0 carries "all" in properties.
std::optional<qint64> branchIdOf(const QJsonValue &v);
inline qint64 branchOrAll(std::optional<qint64> id) { return id && *id > 0 ? *id : 0; }
// "branch_id" only for one branch.
QueryItems branchQuery(qint64 branchId);

struct BranchInfo {
    std::optional<qint64> id;
    QString name; // as sent; empty when missing
    QString city;
    bool hasName = false;
    bool hasCity = false;
    static BranchInfo fromJson(const QJsonValue &v);
};

// The name of the branch `id` in `branches`: `allCaption` for all branches, `missing` when
// no entry matches or the match has no name.
QString branchNameIn(const QJsonArray &branches, qint64 id, const QString &allCaption, const QString &missing);
// The entries of a branch dropdown: [{label, value}], `firstLabel` with 0 first; an id that is
// not a whole number gives 0 (all branches). A branch without a name reads `missingName`, followed
// by a space and its id as sent when `withId` is set ("Cabang 7").
QVariantList branchOptions(const QJsonArray &branches, const QString &firstLabel, const QString &missingName,
                           bool withId = false);
// Where `value` stands among dropdown entries [{label, value}]; 0 (the first) when nowhere.
int optionIndex(const QVariantList &options, qint64 value);

struct DashboardSummary {
    QJsonArray branches;
    Money totalSales, totalPurchases, totalExpenses, expensesToday, netProfit;
    Money salesToday, purchasesToday, netProfitToday;
    qint64 transactionsToday = 0;
    Money avgInvoiceToday, cashPaymentsToday, digitalPaymentsToday, kasbonPaymentsToday;
    QJsonArray recentTransactions, topSellingProducts;
    Money salesYesterday;
    double salesChangePercent = 0;
    Money salesThisWeek, salesLastWeek;
    double weekChangePercent = 0;
    QJsonObject attendanceSummary; // empty unless an object was sent
    Money kasbonOutstanding;
    qint64 kasbonActiveCount = 0, kasbonOverdueCount = 0;
    QJsonArray branchPerformance, lowStockItems, alerts;
    Money totalStock;
    qint64 lowStockCount = 0;
};
// None when a list key holds something other than a list.
std::optional<DashboardSummary> parseDashboardSummary(const QJsonObject &data);

struct SalesTrend {
    QJsonArray days;
    Money totalSales, avgDaily, totalPurchases, totalExpenses;
    qint64 totalTx = 0;
};
// None when `data` is not an object or "days" is not a list.
std::optional<SalesTrend> parseSalesTrend(const QJsonValue &data);

struct BranchPerformance {
    QJsonArray branches;
    Money maxSalesMonth;
    QString month;
};
std::optional<BranchPerformance> parseBranchPerformance(const QJsonValue &data);

// One product's sales as the dashboard and its sheet read it: first keys only.
struct ProductSale {
    QString name;    // "Produk" when missing
    QString sku;     // as sent, empty when missing
    double qty = 0;
    QString unit;    // "pcs" when missing
    Money revenue;
    static ProductSale fromJson(const QJsonValue &v);
};

// "Rp " and the grouped whole rupiah; negatives keep their sign after "Rp ".
QString rupiah(Money m);
// The sales-trend answer when it is a success that reads; none otherwise.
std::optional<SalesTrend> readTrendAnswer(const ApiResult &r);

// A refusal's text: the envelope's "message" as text when it says something, else `fallback`
// (also for a missing, null or empty message), so a refusal is never an empty text.
QString refusalText(const ApiResult &r, const QString &fallback);

// Percent with one decimal, its own sign: 12.34 → "12.3", -12.34 → "-12.3".
QString percentText(double percent);

} // namespace owner
