/*
 * Turns the server's JSON into employee and product rows, either by reading lists the server has
 * already summed or by adding up raw orders on the device. Field readers try several key names and
 * fall back to a default, so one odd field seldom costs a whole row. Quantities are held in
 * thousandths throughout, which lets fractional amounts add up as integers. The aggregators keep a
 * list in first-seen order beside a hash from name to position, then derive averages once the sums
 * are complete. rankNames() runs last, on finished rows, to record where each name sorts.
 */
#include "BreakdownRows.h"
#include "Json.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

namespace breakdown {

namespace {

QString textOf(const QJsonObject &o, std::initializer_list<const char *> keys, const QString &fallback)
{
    const QJsonValue v = json::first(o, keys);
    // The fallback stands in for an undefined value only; a field holding empty text stays empty.
    return v.isUndefined() ? fallback : jsonText(v);
}

Money moneyOf(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    return decimalOf(json::first(o, keys)).value_or(Money());
}

QString sortKeyLower(std::initializer_list<QString> parts)
{
    QStringList lowered;
    for (const QString &p : parts)
        lowered.append(p.toLower());
    // The control character keeps the fields apart: with name "Ana" and role "Kasir", a search for
    // "anakasir" finds nothing, though "ana" and "kasir" each match.
    return lowered.join(QChar(0x1));
}

EmployeeReportRow employeeRow(QString name, QString role, Money revenue, qint64 tx, QList<EmployeeProductEntry> products)
{
    EmployeeReportRow row;
    row.employeeName = std::move(name);
    row.role = std::move(role);
    row.totalRevenue = revenue;
    row.totalTransactions = tx;
    row.averageTransaction = averageOf(revenue, tx);
    row.products = std::move(products);
    // Built from the row's fields, because the parameters have been moved from by now.
    row.searchKey = sortKeyLower({row.employeeName, row.role});
    return row;
}

void sortByRevenue(QList<EmployeeProductEntry> &entries)
{
    // Stable, so entries with equal revenue stay in the order they were given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EmployeeProductEntry &a, const EmployeeProductEntry &b) { return a.revenue > b.revenue; });
}

// Entries of one group, in first-seen order, keyed by name.
struct EntryTable {
    // index holds positions in entries, so nothing may be removed or reordered while add() is
    // still being called. Sorting the entries is left until the table is complete.
    QList<EmployeeProductEntry> entries;
    QHash<QString, qsizetype> index;
    void add(const QString &name, qint64 qtyMilli, Money revenue)
    {
        auto it = index.constFind(name);
        if (it == index.constEnd()) {
            // The size before the append is the new entry's position, so this line must come
            // first.
            index.insert(name, entries.size());
            entries.append({name, qtyMilli, revenue});
            return;
        }
        EmployeeProductEntry &e = entries[*it];
        e.qtyMilli += qtyMilli;
        e.revenue += revenue;
    }
};

// Gives each row its place in name order without moving any row. It sorts a list of positions,
// then walks it and numbers the distinct names: "B", "A", "A" get orders 1, 0, 0.
template<typename Row, typename NameOf>
void rankBy(QList<Row> &rows, NameOf nameOf)
{
    // Atomic so that calls on different threads get different numbers. Counting starts at 1, which
    // leaves 0 to mean not ranked.
    static std::atomic<qint32> readings{0};
    const qint32 reading = ++readings;
    std::vector<qsizetype> byName(size_t(rows.size()));
    std::iota(byName.begin(), byName.end(), qsizetype(0));
    std::sort(byName.begin(), byName.end(), [&](qsizetype a, qsizetype b) {
        const int c = nameOf(rows.at(a)).compare(nameOf(rows.at(b)));
        // Equal names fall back to position, which makes the result the same on each run even
        // though std::sort is not stable.
        return c != 0 ? c < 0 : a < b;
    });
    qint32 order = 0;
    for (size_t k = 0; k < byName.size(); ++k) {
        // The order grows only when the name changes. Equal names thus share a place and compare
        // as equal, just as their text would.
        if (k > 0 && nameOf(rows.at(byName[k])) != nameOf(rows.at(byName[k - 1])))
            ++order;
        rows[byName[k]].namePlace = {reading, order};
    }
}

} // namespace

QString jsonText(const QJsonValue &v)
{
    return json::text(v);
}

std::optional<Money> decimalOf(const QJsonValue &v)
{
    return json::moneyOpt(v);
}

std::optional<qint64> wholeOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    bool ok = false;
    // Going through the text treats 7 and "7" alike, and surrounding spaces are dropped.
    const qint64 n = jsonText(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> quantityOf(const QJsonValue &v)
{
    double d = 0;
    bool ok = false;
    // Only numbers and strings are read; a boolean, list or object leaves ok false and gives none.
    if (v.isDouble()) {
        d = v.toDouble();
        ok = true;
    } else if (v.isString()) {
        d = v.toString().trimmed().toDouble(&ok);
    }
    // The bound keeps the multiplication below within 1e15, well inside qint64. It also has to
    // come before llround(), whose result is unspecified for infinities, NaN and values out of
    // range.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e12)
        return std::nullopt;
    return qint64(std::llround(d * 1000.0));
}

qint64 wholeQuantity(qint64 milli)
{
    // Integer division cuts toward zero, so a half is added first: 2499 gives 2 and 2500 gives 3.
    // Negatives are rounded as positives and negated, so -2500 gives -3.
    return milli >= 0 ? (milli + 500) / 1000 : -((-milli + 500) / 1000);
}

Money averageOf(Money total, qint64 count)
{
    if (count < 1)
        return Money();
    return total.share(1, double(count));
}

Money averageOfQuantity(Money total, qint64 qtyMilli)
{
    // Less than one whole unit gives 0 rather than a price scaled up from a fraction.
    if (qtyMilli < 1000)
        return Money();
    // The 1000 cancels the thousandths: a total of 50000 over 2500 (2.5 units) is 20000 per unit.
    return total.share(1000, double(qtyMilli));
}

// Reads lists whose rows already carry their totals. Elements that are not objects are skipped, so
// the result can be shorter than the list; callers that page must count the list itself.
QList<EmployeeReportRow> parseApiSales(const QJsonArray &list)
{
    QList<EmployeeReportRow> rows;
    rows.reserve(list.size());
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        QList<EmployeeProductEntry> products;
        const QJsonValue breakdown = json::first(o, {"products", "items", "services", "product_sales", "details"});
        // toArray() gives an empty list for anything but an array, so a row without a breakdown
        // simply has no products.
        for (const QJsonValue &e : breakdown.toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject p = e.toObject();
            const std::optional<qint64> qty = wholeOf(json::first(p, {"qty", "quantity", "total_qty"}));
            // A quantity wholeOf() cannot read counts as one piece, stored as 1000.
            products.append({textOf(p, {"name", "product_name", "item_name"}, QStringLiteral("Produk / Jasa")),
                             qty.value_or(1) * 1000, moneyOf(p, {"revenue", "total_sales", "total_revenue", "subtotal"})});
        }
        rows.append(employeeRow(textOf(o, {"employee_name", "sales_name", "cashier_name", "name"}, QStringLiteral("Kasir / Sales")),
                                textOf(o, {"role", "position", "employee_code"}, QStringLiteral("Pegawai")),
                                moneyOf(o, {"total_revenue", "total_sales", "revenue", "total_amount"}),
                                wholeOf(json::first(o, {"total_transactions", "transaction_count", "total_orders", "total_tx"})).value_or(0),
                                std::move(products)));
    }
    return rows;
}

// Works in two passes: the details are first gathered into one table per employee, then each recap
// row picks up its table. Totals come from the recap and are not recomputed from the details.
QList<EmployeeReportRow> parseDedicatedEmployeeSales(const QJsonArray &recap, const QJsonArray &details)
{
    QHash<QString, EntryTable> groups;
    for (const QJsonValue &v : details) {
        if (!v.isObject())
            continue;
        const QJsonObject d = v.toObject();
        const QJsonValue who = json::first(d, {"employee_id", "employee_name"});
        // Details with neither id nor name gather under "0", the same key a recap row without an
        // id looks up below.
        const QString key = who.isUndefined() ? QStringLiteral("0") : jsonText(who);
        const std::optional<qint64> qty = wholeOf(d.value(QLatin1String("qty")));
        // total_price is added as it stands, without multiplying by the quantity, unlike the price
        // of an order line in aggregateEmployeeOrders().
        groups[key].add(textOf(d, {"item_name"}, QStringLiteral("Layanan / Produk")), qty.value_or(1) * 1000,
                        decimalOf(d.value(QLatin1String("total_price"))).value_or(Money()));
    }
    QList<EmployeeReportRow> rows;
    for (const QJsonValue &v : recap) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const QString name = textOf(o, {"employee_name"}, QStringLiteral("Pegawai"));
        const QJsonValue id = o.value(QLatin1String("employee_id"));
        const QString idKey = id.isUndefined() || id.isNull() ? QStringLiteral("0") : jsonText(id);
        QList<EmployeeProductEntry> products;
        // The id is tried first and the name only when no group has that id. The entries are
        // copied out, so sorting them leaves the group unchanged for another recap row with the
        // same key.
        if (groups.contains(idKey))
            products = groups.value(idKey).entries;
        else if (groups.contains(name))
            products = groups.value(name).entries;
        sortByRevenue(products);
        rows.append(employeeRow(name, QStringLiteral("Pegawai / Sales"), moneyOf(o, {"total_revenue"}),
                                wholeOf(o.value(QLatin1String("total_items"))).value_or(0), std::move(products)));
    }
    return rows;
}

// Groups orders by the cashier's name, as text and case-sensitive. Revenue is the sum of the
// orders' own totals, while the products are summed from the lines, so the two need not agree.
std::optional<QList<EmployeeReportRow>> aggregateEmployeeOrders(const QJsonArray &orders)
{
    struct Group {
        QString name, role;
        Money revenue;
        qint64 tx = 0;
        EntryTable table;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> index;
    for (const QJsonValue &v : orders) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        const QString key = textOf(o, {"cashier_name", "employee_name", "sales_name", "user_name"}, QStringLiteral("Kasir Umum"));
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, groups.size());
            // The role comes from the first order seen for this name; later orders do not change
            // it.
            groups.append({key, textOf(o, {"role"}, QStringLiteral("Pegawai Kasir")), Money(), 0, {}});
        }
        // Taken after the append, which may move the groups in memory; the reference is used only
        // within this pass of the loop.
        Group &g = groups[*it];
        const QJsonValue amount = json::first(o, {"total", "grand_total"});
        // A list or object as amount rejects the whole answer, whereas a missing or unreadable
        // amount counts as zero and the order is still counted.
        if (amount.isArray() || amount.isObject())
            return std::nullopt;
        g.revenue += decimalOf(amount).value_or(Money());
        ++g.tx;
        const QJsonValue lines = json::first(o, {"items", "details"});
        if (!lines.isUndefined() && !lines.isArray())
            return std::nullopt;
        for (const QJsonValue &l : lines.toArray()) {
            // A line that is not an object is skipped here, while aggregateProductOrders() gives
            // up on one.
            if (!l.isObject())
                continue;
            const QJsonObject line = l.toObject();
            // Without a readable quantity the line counts as one unit, 1000 thousandths.
            const qint64 qty = quantityOf(line.value(QLatin1String("qty"))).value_or(1000);
            const Money price = decimalOf(line.value(QLatin1String("price"))).value_or(Money());
            // Price times quantity, with the thousandths divided out: 20000 at 2500 adds 50000.
            g.table.add(textOf(line, {"product_name", "name", "item_name"}, QStringLiteral("Produk / Jasa")), qty,
                        price.share(double(qty), 1000));
        }
    }
    QList<EmployeeReportRow> rows;
    rows.reserve(groups.size());
    for (Group &g : groups) {
        sortByRevenue(g.table.entries);
        rows.append(employeeRow(g.name, g.role, g.revenue, g.tx, std::move(g.table.entries)));
    }
    return rows;
}

QList<ProductReportRow> parseApiProducts(const QJsonArray &list)
{
    QList<ProductReportRow> rows;
    rows.reserve(list.size());
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        ProductReportRow row;
        row.productName = textOf(o, {"item_name", "product_name", "name"}, QStringLiteral("Produk Unnamed"));
        row.category = textOf(o, {"category_name", "category"}, QStringLiteral("Umum"));
        row.sku = textOf(o, {"item_sku", "sku", "product_code"}, QStringLiteral("-"));
        const qint64 qty = quantityOf(json::first(o, {"total_qty", "qty", "quantity"})).value_or(0);
        // Rounds to whole units before the average is taken: 2.5 is held as 3000, so the average
        // below divides by 3.
        row.qtyMilli = wholeQuantity(qty) * 1000;
        row.totalRevenue = moneyOf(o, {"total_revenue", "total_sales", "revenue", "subtotal"});
        const std::optional<Money> price = decimalOf(json::first(o, {"price", "avg_price"}));
        // A price from the server wins, even when it is zero; otherwise the average is derived,
        // and is 0 when the quantity is missing.
        row.averagePrice = price ? *price : averageOfQuantity(row.totalRevenue, row.qtyMilli);
        row.searchKey = sortKeyLower({row.productName, row.sku, row.category});
        rows.append(row);
    }
    return rows;
}

// Sums order lines per product name. Category and SKU come from the first line seen with that
// name, and an order whose "items" is absent or not a list adds nothing.
std::optional<QList<ProductReportRow>> aggregateProductOrders(const QJsonArray &orders)
{
    QList<ProductReportRow> rows;
    QHash<QString, qsizetype> index;
    for (const QJsonValue &v : orders) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonValue lines = v.toObject().value(QLatin1String("items"));
        for (const QJsonValue &l : lines.toArray()) {
            if (!l.isObject())
                return std::nullopt;
            const QJsonObject line = l.toObject();
            QString name = textOf(line, {"product_name", "name"}, QStringLiteral("Produk"));
            const QString variant = jsonText(line.value(QLatin1String("variant_name")));
            // The variant becomes part of the key, so "Kopi (Besar)" and "Kopi" are separate rows.
            if (!variant.isEmpty())
                name += QStringLiteral(" (") + variant + u')';
            const qint64 qty = quantityOf(line.value(QLatin1String("qty"))).value_or(1000);
            const Money price = decimalOf(line.value(QLatin1String("price"))).value_or(Money());
            auto it = index.constFind(name);
            if (it == index.constEnd()) {
                it = index.insert(name, rows.size());
                ProductReportRow row;
                row.productName = name;
                row.category = textOf(line, {"category_name", "category"}, QStringLiteral("Umum"));
                row.sku = textOf(line, {"sku", "product_code"}, QStringLiteral("-"));
                row.searchKey = sortKeyLower({row.productName, row.sku, row.category});
                rows.append(row);
            }
            ProductReportRow &row = rows[*it];
            row.qtyMilli += qty;
            row.totalRevenue += price.share(double(qty), 1000);
        }
    }
    // Averages wait until all lines are in, since both the total and the quantity grow until then.
    for (ProductReportRow &row : rows)
        row.averagePrice = averageOfQuantity(row.totalRevenue, row.qtyMilli);
    return rows;
}

void rankNames(QList<EmployeeReportRow> &rows)
{
    // The view borrows the row's text, so ranking copies no names.
    rankBy(rows, [](const EmployeeReportRow &r) { return QStringView(r.employeeName); });
}

void rankNames(QList<ProductReportRow> &rows)
{
    rankBy(rows, [](const ProductReportRow &r) { return QStringView(r.productName); });
}

} // namespace breakdown
