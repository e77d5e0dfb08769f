/*
 * Reads the owner console's JSON answers into plain records and gives the screens their shared
 * branch, money and percent texts. Each parser takes its fields one by one through the small key
 * readers, so an odd amount or count costs only that field. A list key holding something else
 * makes the whole record unreadable, and the parser then returns none. Branch helpers share one
 * rule: 0 means all branches, and a single branch has an id of 1 or more. Nothing here keeps state
 * between calls.
 */
#include "OwnerRecords.h"
#include "Format.h"
#include "Json.h"
#include "SessionContext.h"

#include <QVariantMap>
#include <cmath>

namespace owner {

QString tokenOf(const SessionContext *session)
{
    return session ? session->token() : QString();
}

namespace {

// A key that is not there gives an undefined value, not an error, and the readers built on this
// turn it into their own default.
QJsonValue key(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name));
}

Money moneyOf(const QJsonObject &o, const char *name)
{
    return readMoney(key(o, name));
}

double numberOf(const QJsonObject &o, const char *name)
{
    return json::number(key(o, name));
}

} // namespace

Money readMoney(const QJsonValue &v)
{
    return json::money(v);
}

qint64 readCount(const QJsonValue &v)
{
    return json::whole(v);
}

QJsonArray readList(const QJsonValue &v, bool *malformed)
{
    if (v.isArray())
        return v.toArray();
    // The flag is raised here and not lowered again, so one flag can gather the outcome of many
    // lists. The caller must start it at false.
    if (malformed && json::isPresent(v))
        *malformed = true;
    return {};
}

std::optional<qint64> branchIdOf(const QJsonValue &v)
{
    return json::wholeOpt(v);
}

QueryItems branchQuery(qint64 branchId)
{
    // For all branches the parameter is left out altogether: 0 gives an empty query, 7 gives
    // branch_id=7.
    if (branchId < 1)
        return {};
    return {{QStringLiteral("branch_id"), QString::number(branchId)}};
}

BranchInfo BranchInfo::fromJson(const QJsonValue &v)
{
    // A value that is not an object becomes an empty one, so the result has no id and no name
    // instead of failing. The has flags are kept beside the texts because an empty text alone
    // cannot tell "missing" from "sent empty".
    const QJsonObject o = v.toObject();
    BranchInfo b;
    b.id = branchIdOf(key(o, "id"));
    b.hasName = json::isPresent(key(o, "name"));
    b.hasCity = json::isPresent(key(o, "city"));
    b.name = json::text(key(o, "name"));
    b.city = json::text(key(o, "city"));
    return b;
}

QString branchNameIn(const QJsonArray &branches, qint64 id, const QString &allCaption, const QString &missing)
{
    if (id < 1)
        return allCaption;
    for (const QJsonValue &v : branches) {
        const BranchInfo b = BranchInfo::fromJson(v);
        // An entry without a readable id equals no number and is passed over. With duplicate ids
        // the first entry decides, even when it has no name and a later one does.
        if (b.id == id)
            return b.hasName ? b.name : missing;
    }
    return missing;
}

QVariantList branchOptions(const QJsonArray &branches, const QString &firstLabel, const QString &missingName,
                           bool withId)
{
    QVariantList out;
    out.append(QVariantMap{{QStringLiteral("label"), firstLabel}, {QStringLiteral("value"), 0}});
    for (const QJsonValue &v : branches) {
        const BranchInfo b = BranchInfo::fromJson(v);
        // The id is taken from the raw entry, not from the parsed one, so an id that is not a
        // whole number still appears in the caption.
        const QString unnamed = withId ? missingName + u' ' + json::text(key(v.toObject(), "id")) : missingName;
        out.append(QVariantMap{{QStringLiteral("label"), b.hasName ? b.name : unnamed},
                               {QStringLiteral("value"), branchOrAll(b.id)},
                               {QStringLiteral("city"), b.city}});
    }
    return out;
}

int optionIndex(const QVariantList &options, qint64 value)
{
    // With "all" first and then branches 3 and 7, the value 7 gives 2 and an unknown 9 gives 0.
    // Entries that share the value 0 resolve to the first of them, which is the "all" entry in
    // lists made by branchOptions. An empty list gives 0 as well.
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).toMap().value(QStringLiteral("value")).toLongLong() == value)
            return int(i);
    return 0;
}

std::optional<DashboardSummary> parseDashboardSummary(const QJsonObject &d)
{
    bool malformed = false;
    // All list keys report into the same flag, which is looked at once, after the last of them has
    // been read.
    const auto list = [&](const char *name) { return readList(key(d, name), &malformed); };
    DashboardSummary s;
    s.branches = list("branches");
    s.totalSales = moneyOf(d, "total_sales");
    s.totalPurchases = moneyOf(d, "total_purchases");
    s.totalExpenses = moneyOf(d, "total_expenses");
    s.expensesToday = moneyOf(d, "expenses_today");
    s.netProfit = moneyOf(d, "net_profit");
    s.salesToday = moneyOf(d, "sales_today");
    s.purchasesToday = moneyOf(d, "purchases_today");
    s.netProfitToday = moneyOf(d, "net_profit_today");
    s.transactionsToday = readCount(key(d, "transactions_today"));
    s.avgInvoiceToday = moneyOf(d, "avg_invoice_today");
    s.cashPaymentsToday = moneyOf(d, "cash_payments_today");
    s.digitalPaymentsToday = moneyOf(d, "digital_payments_today");
    s.kasbonPaymentsToday = moneyOf(d, "kasbon_payments_today");
    s.recentTransactions = list("recent_transactions");
    s.topSellingProducts = list("top_selling_products");
    s.salesYesterday = moneyOf(d, "sales_yesterday");
    s.salesChangePercent = numberOf(d, "sales_change_percent");
    s.salesThisWeek = moneyOf(d, "sales_this_week");
    s.salesLastWeek = moneyOf(d, "sales_last_week");
    s.weekChangePercent = numberOf(d, "week_change_percent");
    const QJsonValue attendance = key(d, "attendance_summary");
    // Attendance is not held to the rule for lists: a value of the wrong kind becomes an empty
    // object and the summary still reads.
    s.attendanceSummary = attendance.isObject() ? attendance.toObject() : QJsonObject();
    s.kasbonOutstanding = moneyOf(d, "kasbon_outstanding");
    s.kasbonActiveCount = readCount(key(d, "kasbon_active_count"));
    s.kasbonOverdueCount = readCount(key(d, "kasbon_overdue_count"));
    s.branchPerformance = list("branch_performance");
    s.lowStockItems = list("low_stock_items");
    s.alerts = list("alerts");
    s.totalStock = moneyOf(d, "total_stock");
    s.lowStockCount = readCount(key(d, "low_stock_count"));
    if (malformed)
        return std::nullopt;
    return s;
}

std::optional<SalesTrend> parseSalesTrend(const QJsonValue &data)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject d = data.toObject();
    bool malformed = false;
    SalesTrend t;
    t.days = readList(key(d, "days"), &malformed);
    // An object without "days" passes this check with an empty list, so a period without data is a
    // readable trend and not a failure.
    if (malformed)
        return std::nullopt;
    t.totalSales = moneyOf(d, "total_sales");
    t.totalTx = readCount(key(d, "total_tx"));
    t.avgDaily = moneyOf(d, "avg_daily");
    t.totalPurchases = moneyOf(d, "total_purchases");
    t.totalExpenses = moneyOf(d, "total_expenses");
    return t;
}

std::optional<BranchPerformance> parseBranchPerformance(const QJsonValue &data)
{
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject d = data.toObject();
    bool malformed = false;
    BranchPerformance p;
    p.branches = readList(key(d, "branches"), &malformed);
    // As with the trend, a missing "branches" is an empty ranking, while a text or number in its
    // place yields none.
    if (malformed)
        return std::nullopt;
    p.maxSalesMonth = moneyOf(d, "max_sales_month");
    p.month = json::text(key(d, "month"));
    return p;
}

ProductSale ProductSale::fromJson(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    ProductSale p;
    p.name = json::text(key(o, "item_name"), QStringLiteral("Produk"));
    p.sku = json::text(key(o, "item_sku"));
    // The quantity stays a fraction where the counts elsewhere are whole, so 1.5 of a unit is
    // kept.
    p.qty = json::number(key(o, "total_qty"));
    p.unit = json::text(key(o, "unit_code"), QStringLiteral("pcs"));
    p.revenue = moneyOf(o, "total_revenue");
    return p;
}

QString rupiah(Money m)
{
    return formatRpFull(m);
}

std::optional<SalesTrend> readTrendAnswer(const ApiResult &r)
{
    // Success is checked first, so data that comes with a refusal is not taken for a trend. The
    // caller cannot tell a refusal from an unreadable answer.
    if (!r.ok())
        return std::nullopt;
    return parseSalesTrend(r.data());
}

QString refusalText(const ApiResult &r, const QString &fallback)
{
    // An empty message still is a refusal: it must not read as "no error".
    const QString message = json::text(r.object().value(QLatin1String("message"))).trimmed();
    // Trimming comes before the test, so a message of spaces alone also gives the fallback.
    return message.isEmpty() ? fallback : message;
}

QString percentText(double percent)
{
    // A value that is not a number, or infinite, would print as letters; it reads "0.0" instead.
    if (!std::isfinite(percent))
        percent = 0;
    return QString::number(percent, 'f', 1);
}

} // namespace owner
