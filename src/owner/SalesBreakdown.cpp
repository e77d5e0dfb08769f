/*
 * Turns server answers about sales per employee or per product into typed rows, then into
 * filtered, sorted and totalled views, printable text and the request addresses. An answer enters
 * through readSource(), which checks it, parses ready-made reports or adds up raw orders, and
 * ranks the names. viewEmployees() and viewProducts() work on those rows and can be repeated for
 * each search or sort without parsing again; the thermal reports print a finished view. Quantities
 * are held in thousandths of a piece throughout, so 1.5 pieces is 1500. The only state kept
 * between calls is the counter that numbers the readings in rankBy().
 */
#include "SalesBreakdown.h"
#include "WorkerDecode.h"
#include "Format.h"
#include "Json.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

namespace breakdown {

namespace {

// Used both when no answer came and when its shape cannot be read; the outcome's log text tells
// the cases apart.
const QString kNetworkText = QStringLiteral("Kesalahan jaringan saat memuat data laporan.");
const QString kRefusedText = QStringLiteral("Gagal mengambil data transaksi.");

// The order of the keys is their precedence. The fallback is used only when json::first() finds
// nothing, so a value that is found but gives empty text stays empty.
QString textOf(const QJsonObject &o, std::initializer_list<const char *> keys, const QString &fallback)
{
    const QJsonValue v = json::first(o, keys);
    return v.isUndefined() ? fallback : jsonText(v);
}

// A missing or unreadable amount counts as zero, so one bad field does not cost the whole row.
Money moneyOf(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    return decimalOf(json::first(o, keys)).value_or(Money());
}

// The body of an answer: decoded here when the client left it raw.
QJsonValue bodyOf(const ApiResult &r, bool *notJson)
{
    // A body that is JSON null looks the same as one left undecoded, so it takes the decoding path
    // as well.
    if (!r.body.isUndefined() && !r.body.isNull()) {
        *notJson = false;
        return r.body;
    }
    const ApiResult decoded = decodedAnswer(r);
    *notJson = decoded.kind == ApiResult::Kind::NotJson;
    return decoded.body;
}

// A list under the first present key of an object, or the data itself when it is a list.
// Undefined when there is none; *wrongType when the value found is not a list.
QJsonValue listOf(const QJsonValue &data, std::initializer_list<const char *> keys, bool *wrongType)
{
    *wrongType = false;
    // A bare list is accepted before any key is looked at, so the same reader serves answers with
    // and without a wrapping object.
    if (data.isArray())
        return data;
    if (!data.isObject())
        return {};
    const QJsonValue v = json::first(data.toObject(), keys);
    // The flag is needed because the result alone does not tell a missing list from a value of the
    // wrong type: both give an empty array in toArray().
    if (!v.isUndefined() && !v.isArray())
        *wrongType = true;
    return v.isArray() ? v : QJsonValue();
}

QString sortKeyLower(std::initializer_list<QString> parts)
{
    QStringList lowered;
    for (const QString &p : parts)
        lowered.append(p.toLower());
    // The control character between the parts keeps a search from matching across them: for "Ani"
    // and "Kasir" the text "nik" finds nothing, although the plain join "anikasir" would contain
    // it.
    return lowered.join(QChar(0x1));
}

// Common end of the employee parsers: the average and the search key are derived here, so they
// agree with the revenue, count and names of the row.
EmployeeReportRow employeeRow(QString name, QString role, Money revenue, qint64 tx, QList<EmployeeProductEntry> products)
{
    EmployeeReportRow row;
    row.employeeName = std::move(name);
    row.role = std::move(role);
    row.totalRevenue = revenue;
    row.totalTransactions = tx;
    row.averageTransaction = averageOf(revenue, tx);
    row.products = std::move(products);
    // Built from the row's fields, as the parameters have been moved from by now.
    row.searchKey = sortKeyLower({row.employeeName, row.role});
    return row;
}

void sortByRevenue(QList<EmployeeProductEntry> &entries)
{
    // Stable, so products with equal revenue keep the order they were given in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EmployeeProductEntry &a, const EmployeeProductEntry &b) { return a.revenue > b.revenue; });
}

// Entries of one group, in first-seen order, keyed by name.
struct EntryTable {
    QList<EmployeeProductEntry> entries;
    // Maps a name to its position in entries. Sorting entries makes these positions wrong, so sort
    // only after the last add().
    QHash<QString, qsizetype> index;
    void add(const QString &name, qint64 qtyMilli, Money revenue)
    {
        auto it = index.constFind(name);
        if (it == index.constEnd()) {
            // The size is read before the append, which makes it the position the new entry is
            // about to get.
            index.insert(name, entries.size());
            entries.append({name, qtyMilli, revenue});
            return;
        }
        EmployeeProductEntry &e = entries[*it];
        e.qtyMilli += qtyMilli;
        e.revenue += revenue;
    }
};

// The date has to be set: the optional is dereferenced without a check, and datePart() tests each
// date before calling.
QString dateText(const std::optional<QDate> &d)
{
    return d->toString(QStringLiteral("yyyy-MM-dd"));
}

// Each part starts with "&", so the result can only follow an address that already has a "?"
// parameter. A missing start or end is left out, which allows a range open on one side.
QString datePart(const Query &q)
{
    QString s;
    if (q.start)
        s += QStringLiteral("&start_date=") + dateText(q.start);
    if (q.end)
        s += QStringLiteral("&end_date=") + dateText(q.end);
    return s;
}

// For addresses that carry branch_id in every request: all branches is sent as 0, and negative ids
// become 0 too.
QString branchAlways(const Query &q)
{
    return QString::number(q.branchId > 0 ? q.branchId : 0);
}

// For addresses where all branches is expressed by leaving the parameter out. Like datePart(), it
// needs a parameter before it.
QString branchPart(const Query &q)
{
    return q.branchId > 0 ? QStringLiteral("&branch_id=") + QString::number(q.branchId) : QString();
}

const QString kRule = QString(32, u'-');

int threeWay(qint64 a, qint64 b)
{
    // Gives -1, 0 or 1 by comparing; a subtraction could overflow for values far apart.
    return (a > b) - (a < b);
}

// Sorts positions in `all` by one key of their rows, ties kept in their order. The keys are
// read once into a flat list: comparing through the rows chases pointers on every comparison,
// too slow for a year's products on each change of the sort.
template<typename Row, typename KeyOf, typename Compare>
void sortPositions(QList<qsizetype> &shown, const QList<Row> &all, KeyOf keyOf, Compare compare)
{
    using Key = decltype(keyOf(all.front()));
    // Keys may hold views into the rows, as NameKey does, so `all` has to stay unchanged until the
    // sort is done.
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(size_t(shown.size()));
    for (qsizetype i : shown)
        keyed.emplace_back(keyOf(all.at(i)), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const int c = compare(a.first, b.first);
        // std::sort does not keep equal elements in order, so the position decides ties. With
        // revenues 5, 9, 5 at positions 0, 1, 2 the descending result is 1, 0, 2.
        return c != 0 ? c < 0 : a.second < b.second;
    });
    // Writes the positions back in place; the number of positions does not change, and the rows
    // themselves are not moved.
    for (size_t k = 0; k < keyed.size(); ++k)
        shown[qsizetype(k)] = keyed[k].second;
}

// Swaps the arguments instead of negating the result, so larger values come first while
// sortPositions() still settles ties by ascending position.
const auto descending = [](qint64 a, qint64 b) { return threeWay(b, a); };

// The row's category without surrounding spaces; trimmed only when it has any.
QStringView categoryOf(const ProductReportRow &r)
{
    // The result points into the row's own string and is valid only while that row lives
    // unchanged. A category of nothing but spaces comes out empty.
    const QStringView c(r.category);
    return !c.isEmpty() && (c.front().isSpace() || c.back().isSpace()) ? c.trimmed() : c;
}

// A name's sort key: its rank from rankBy() for a quick integer comparison, and the text for when
// the ranks cannot be compared.
struct NameKey {
    NamePlace place;
    QStringView text;
};
// The same order as comparing the names: within one reading the places agree with the text.
const auto ascendingName = [](const NameKey &a, const NameKey &b) {
    // Ranks are comparable only within one reading. Rows of two pages come from two readings and
    // each starts counting at 0, so those are compared by text. Reading 0 means the row was not
    // ranked.
    if (a.place.reading != 0 && a.place.reading == b.place.reading)
        return threeWay(a.place.order, b.place.order);
    return a.text.compare(b.text);
};

// Gives each row the rank of its name among the rows read together, so that later sorts by name
// compare integers instead of strings. The rows stay in their order; only namePlace is written.
template<typename Row, typename NameOf>
void rankBy(QList<Row> &rows, NameOf nameOf)
{
    // Atomic, so readings made at the same time on different threads get different numbers. Each
    // row type has a counter of its own, which is enough because employees are never compared with
    // products. The first reading is 1, leaving 0 for unranked rows.
    static std::atomic<qint32> readings{0};
    const qint32 reading = ++readings;
    // Positions are sorted instead of the rows, since the order of the answer has to survive: it
    // settles ties in the views.
    std::vector<qsizetype> byName(size_t(rows.size()));
    std::iota(byName.begin(), byName.end(), qsizetype(0));
    std::sort(byName.begin(), byName.end(), [&](qsizetype a, qsizetype b) {
        const int c = nameOf(rows.at(a)).compare(nameOf(rows.at(b)));
        return c != 0 ? c < 0 : a < b;
    });
    qint32 order = 0;
    for (size_t k = 0; k < byName.size(); ++k) {
        // Equal names share one rank: Budi, Ani, Budi become 1, 0, 1. With different ranks for
        // equal names the comparison would no longer agree with the text.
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

// Reads numbers and numeric text alike by going through the text. Text that is no whole number,
// such as "2.5" or "abc", gives nullopt, and the caller picks the default.
std::optional<qint64> wholeOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = jsonText(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Reads a quantity into thousandths, keeping fractions that wholeOf() would reject: 1.5 and "1.5"
// both give 1500. Other types give nullopt.
std::optional<qint64> quantityOf(const QJsonValue &v)
{
    double d = 0;
    bool ok = false;
    if (v.isDouble()) {
        d = v.toDouble();
        ok = true;
    } else if (v.isString()) {
        d = v.toString().trimmed().toDouble(&ok);
    }
    // The limit applies before scaling: 1e12 pieces become 1e15 thousandths, which still fits
    // qint64. Text such as "inf" or "nan" can convert successfully, so the finite check is needed
    // as well.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e12)
        return std::nullopt;
    // Rounds instead of cutting off, because a decimal fraction is often stored slightly below its
    // value and would lose a thousandth.
    return qint64(std::llround(d * 1000.0));
}

qint64 wholeQuantity(qint64 milli)
{
    // Rounds to the nearest piece, halves away from zero: 1499 gives 1, 1500 gives 2 and -1500
    // gives -2. The negative branch is separate because integer division cuts toward zero.
    return milli >= 0 ? (milli + 500) / 1000 : -((-milli + 500) / 1000);
}

Money averageOf(Money total, qint64 count)
{
    // No transactions gives an average of zero and avoids dividing by zero; negative counts are
    // treated the same.
    if (count < 1)
        return Money();
    return total.share(1, double(count));
}

Money averageOfQuantity(Money total, qint64 qtyMilli)
{
    // Less than one whole piece gives zero instead of a price scaled up from a fraction. Otherwise
    // the share is 1000 / qtyMilli: 30000 for 2500 thousandths is 12000 per piece.
    if (qtyMilli < 1000)
        return Money();
    return total.share(1000, double(qtyMilli));
}

// Reads a ready-made employee list. Several key names are tried for each field because the answers
// of different sources pass through here. Entries that are not objects are skipped, and products
// stay as sent, neither merged nor sorted.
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
        // toArray() gives an empty list for a missing or mistyped value, so the employee is kept
        // without products.
        for (const QJsonValue &e : breakdown.toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject p = e.toObject();
            const std::optional<qint64> qty = wholeOf(json::first(p, {"qty", "quantity", "total_qty"}));
            // A missing or unreadable quantity counts as one piece, stored as 1000.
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

// Joins two lists: recap gives one row per employee, details the products sold. Details are
// grouped first, so each recap row needs only a lookup. Detail groups without a matching recap row
// do not appear.
QList<EmployeeReportRow> parseDedicatedEmployeeSales(const QJsonArray &recap, const QJsonArray &details)
{
    QHash<QString, EntryTable> groups;
    for (const QJsonValue &v : details) {
        if (!v.isObject())
            continue;
        const QJsonObject d = v.toObject();
        // The id is preferred and the name only stands in for it, so a group's key can be either;
        // the recap lookup below tries both. A detail with neither goes under "0".
        const QJsonValue who = json::first(d, {"employee_id", "employee_name"});
        const QString key = who.isUndefined() ? QStringLiteral("0") : jsonText(who);
        const std::optional<qint64> qty = wholeOf(d.value(QLatin1String("qty")));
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
        // Has to produce the same key as the grouping above, including "0" for no id.
        const QString idKey = id.isUndefined() || id.isNull() ? QStringLiteral("0") : jsonText(id);
        QList<EmployeeProductEntry> products;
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

// Builds the employee rows from raw orders when no ready-made report is at hand. An order, total
// or item list of the wrong type gives up the whole result with nullopt, since totals with orders
// left out would look complete. A single odd line inside an order is only skipped.
std::optional<QList<EmployeeReportRow>> aggregateEmployeeOrders(const QJsonArray &orders)
{
    struct Group {
        QString name, role;
        Money revenue;
        qint64 tx = 0;
        EntryTable table;
    };
    // Groups stay in the order their cashier first appears; the hash holds positions in this list,
    // not the groups themselves.
    QList<Group> groups;
    QHash<QString, qsizetype> index;
    for (const QJsonValue &v : orders) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        // Orders are grouped by name, not by an id: two cashiers of the same name share a row, and
        // orders without a name gather under the fallback.
        const QString key = textOf(o, {"cashier_name", "employee_name", "sales_name", "user_name"}, QStringLiteral("Kasir Umum"));
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, groups.size());
            // The role comes from the group's first order; later orders do not change it.
            groups.append({key, textOf(o, {"role"}, QStringLiteral("Pegawai Kasir")), Money(), 0, {}});
        }
        Group &g = groups[*it];
        const QJsonValue amount = json::first(o, {"total", "grand_total"});
        // A total of a structured type means the answer has another shape. A missing or unreadable
        // plain value passes and counts as zero.
        if (amount.isArray() || amount.isObject())
            return std::nullopt;
        // Revenue is the order's own total, not the sum of its lines, so the products of a row
        // need not add up to it.
        g.revenue += decimalOf(amount).value_or(Money());
        ++g.tx;
        const QJsonValue lines = json::first(o, {"items", "details"});
        if (!lines.isUndefined() && !lines.isArray())
            return std::nullopt;
        for (const QJsonValue &l : lines.toArray()) {
            if (!l.isObject())
                continue;
            const QJsonObject line = l.toObject();
            // A line without a readable quantity counts as one piece, here already in thousandths.
            const qint64 qty = quantityOf(line.value(QLatin1String("qty"))).value_or(1000);
            const Money price = decimalOf(line.value(QLatin1String("price"))).value_or(Money());
            g.table.add(textOf(line, {"product_name", "name", "item_name"}, QStringLiteral("Produk / Jasa")), qty,
                        price.share(double(qty), 1000));
        }
    }
    QList<EmployeeReportRow> rows;
    rows.reserve(groups.size());
    for (Group &g : groups) {
        // Sorting is allowed only now that all lines are added, as it invalidates the table's
        // index; the entries are then moved out and the group is spent.
        sortByRevenue(g.table.entries);
        rows.append(employeeRow(g.name, g.role, g.revenue, g.tx, std::move(g.table.entries)));
    }
    return rows;
}

// Reads a ready-made product list, one row per object in the list. Products of the same name are
// not merged.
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
        // Rounded to whole pieces but still stored in thousandths: 2.5 pieces becomes 3000.
        // Missing quantities are 0 here, unlike in order lines, where they count as one.
        row.qtyMilli = wholeQuantity(qty) * 1000;
        row.totalRevenue = moneyOf(o, {"total_revenue", "total_sales", "revenue", "subtotal"});
        const std::optional<Money> price = decimalOf(json::first(o, {"price", "avg_price"}));
        // A price in the answer wins, even a zero. Otherwise it is derived from the rounded
        // quantity: revenue 30000 over 3000 thousandths gives 10000.
        row.averagePrice = price ? *price : averageOfQuantity(row.totalRevenue, row.qtyMilli);
        row.searchKey = sortKeyLower({row.productName, row.sku, row.category});
        rows.append(row);
    }
    return rows;
}

// Builds the product rows from the items of raw orders. It is stricter about lines than
// aggregateEmployeeOrders(): a line that is not an object gives up the whole result. An order
// whose "items" is missing or no list adds nothing.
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
            // The variant is part of the grouping key, so "Kopi (Besar)" and "Kopi (Kecil)" become
            // separate rows, while lines with the same name and variant are added up.
            if (!variant.isEmpty())
                name += QStringLiteral(" (") + variant + u')';
            const qint64 qty = quantityOf(line.value(QLatin1String("qty"))).value_or(1000);
            const Money price = decimalOf(line.value(QLatin1String("price"))).value_or(Money());
            auto it = index.constFind(name);
            if (it == index.constEnd()) {
                // Category, SKU and search key are taken from the first line with this name; later
                // lines add only quantity and revenue.
                it = index.insert(name, rows.size());
                ProductReportRow row;
                row.productName = name;
                row.category = textOf(line, {"category_name", "category"}, QStringLiteral("Umum"));
                row.sku = textOf(line, {"sku", "product_code"}, QStringLiteral("-"));
                row.searchKey = sortKeyLower({row.productName, row.sku, row.category});
                rows.append(row);
            }
            // Taken after the possible append, which may move the rows in memory.
            ProductReportRow &row = rows[*it];
            row.qtyMilli += qty;
            row.totalRevenue += price.share(double(qty), 1000);
        }
    }
    // Averages have to wait until all lines are in. The result is weighted by quantity: 1 piece at
    // 10000 and 3 at 8000 give 34000 / 4 = 8500.
    for (ProductReportRow &row : rows)
        row.averagePrice = averageOfQuantity(row.totalRevenue, row.qtyMilli);
    return rows;
}

void rankNames(QList<EmployeeReportRow> &rows)
{
    rankBy(rows, [](const EmployeeReportRow &r) { return QStringView(r.employeeName); });
}

void rankNames(QList<ProductReportRow> &rows)
{
    rankBy(rows, [](const ProductReportRow &r) { return QStringView(r.productName); });
}

namespace {

// One answer of `source` as it reads; readSource() adds the names' places.
SourceOutcome readAnswer(Source source, const ApiResult &r)
{
    using V = SourceOutcome::Verdict;
    SourceOutcome out;
    // The two order sources are the ones that can end in Failed or Refused, with a message. The
    // others answer Pass when they are unusable.
    const bool fallback = source == Source::EmployeeOrders || source == Source::ProductOrders;
    bool notJson = false;
    const QJsonValue body = r.answered() ? bodyOf(r, &notJson) : QJsonValue();
    if (!r.answered() || notJson) {
        out.verdict = fallback ? V::Failed : V::Pass;
        out.message = kNetworkText;
        out.log = r.answered() ? QStringLiteral("the body is not JSON") : r.error;
        return out;
    }
    const QJsonObject envelope = body.toObject();
    // Both the HTTP code and the envelope have to agree: "status" must be the JSON value true, so
    // the text "true" or the number 1 is a refusal.
    const bool ok = r.status == 200 && envelope.value(QLatin1String("status")) == QJsonValue(true);
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (fallback) {
        if (!ok) {
            out.verdict = V::Refused;
            const QJsonValue m = envelope.value(QLatin1String("message"));
            // The server's own message is preferred to the general text, even when it is empty.
            out.message = m.isUndefined() || m.isNull() ? kRefusedText : jsonText(m);
            return out;
        }
        // Data that is neither an object nor a list leaves this empty, as does a missing or null
        // "orders"; the outcome is then an accepted report without rows.
        QJsonArray orders;
        if (data.isObject()) {
            const QJsonValue list = data.toObject().value(QLatin1String("orders"));
            if (!list.isUndefined() && !list.isNull() && !list.isArray()) {
                out.verdict = V::Failed;
                out.message = kNetworkText;
                out.log = QStringLiteral("\"orders\" is not a list");
                return out;
            }
            orders = list.toArray();
        } else if (data.isArray()) {
            orders = data.toArray();
        }
        // False once the aggregation has returned nullopt; the rows are then empty and the outcome
        // turns into Failed below.
        bool read = true;
        if (source == Source::EmployeeOrders) {
            auto rows = aggregateEmployeeOrders(orders);
            read = rows.has_value();
            out.employees = rows.value_or(QList<EmployeeReportRow>());
        } else {
            auto rows = aggregateProductOrders(orders);
            read = rows.has_value();
            out.products = rows.value_or(QList<ProductReportRow>());
        }
        if (!read) {
            out.verdict = V::Failed;
            out.message = kNetworkText;
            out.log = QStringLiteral("an order of unexpected type");
            return out;
        }
        out.verdict = V::Accepted;
        // As many orders as were asked for means the limit may have cut the list, so the totals
        // may not cover the whole period.
        out.partial = orders.size() >= kFallbackLimit;
        return out;
    }
    if (!ok || data.isNull() || data.isUndefined()) {
        out.log = QStringLiteral("refused (HTTP %1)").arg(r.status);
        return out; // Pass
    }
    if (source == Source::DedicatedReport) {
        // This source has two shapes: an object with a recap and details, or a plain list of
        // employees. The recap form comes whole and leaves hasMore alone. An object without a
        // recap is passed over.
        if (data.isObject() && data.toObject().contains(QLatin1String("employee_recap"))) {
            const QJsonObject o = data.toObject();
            const QJsonValue recap = o.value(QLatin1String("employee_recap"));
            const QJsonValue details = o.value(QLatin1String("transaction_details"));
            // A missing or null list is read as empty; only a value of another type makes the
            // answer unusable.
            const auto listOrNull = [](const QJsonValue &v) { return v.isArray() || v.isNull() || v.isUndefined(); };
            if (!listOrNull(recap) || !listOrNull(details)) {
                out.log = QStringLiteral("\"employee_recap\" or \"transaction_details\" is not a list");
                return out;
            }
            out.employees = parseDedicatedEmployeeSales(recap.toArray(), details.toArray());
            out.verdict = V::Accepted;
            return out;
        }
        if (data.isArray()) {
            out.employees = parseApiSales(data.toArray());
            // An empty list is accepted here, whereas the list sources below pass on an empty
            // first page.
            out.hasMore = data.toArray().size() >= kPageSize;
            out.verdict = V::Accepted;
        }
        return out;
    }
    const bool employees = source == Source::EmployeeList || source == Source::EmployeeNextPage;
    bool wrongType = false;
    const QJsonValue list = employees ? listOf(data, {"employees", "sales", "items"}, &wrongType)
                                      : listOf(data, {"products", "items"}, &wrongType);
    const QJsonArray rows = list.toArray();
    const bool nextPage = source == Source::EmployeeNextPage || source == Source::ProductNextPage;
    // On a later page a wrong type is not reported: the rows are empty then, and the next check
    // takes that as the end of the report.
    if (wrongType && !nextPage) {
        out.log = QStringLiteral("the list is not a list");
        return out;
    }
    // An empty first page stays Pass, so it is not taken as a report without sales; an empty later
    // page is a normal end.
    if (rows.isEmpty()) {
        if (nextPage) { // the end of the report
            out.verdict = V::Accepted;
            out.hasMore = false;
        }
        return out;
    }
    if (employees)
        out.employees = parseApiSales(rows);
    else
        out.products = parseApiProducts(rows);
    // A full page suggests another one. The entries as sent are counted, not the parsed rows,
    // because skipped entries would make a full page look short. When the last page is exactly
    // full, one more request returns an empty page and ends the paging.
    out.hasMore = rows.size() >= kPageSize;
    out.verdict = V::Accepted;
    return out;
}

} // namespace

// The way in for every answer. Ranking happens here, in one place for all verdicts, and each
// answer is a reading of its own. A list the source does not fill is empty, and ranking it changes
// nothing.
SourceOutcome readSource(Source source, const ApiResult &r)
{
    SourceOutcome out = readAnswer(source, r);
    rankNames(out.employees);
    rankNames(out.products);
    return out;
}

// Filters, sorts and totals without changing `all`. The totals and the top employee cover only the
// rows that match the search. An unknown sortBy sorts by revenue.
EmployeeView viewEmployees(const QList<EmployeeReportRow> &all, const QString &search, const QString &sortBy)
{
    EmployeeView view;
    // The search keys are stored in lower case, so lowering the needle is enough to ignore case.
    const QString needle = search.toLower();
    QList<qsizetype> shown; // positions in `all`: sorting these moves no row
    shown.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        if (needle.isEmpty() || all.at(i).searchKey.contains(needle))
            shown.append(i);
    using Row = EmployeeReportRow;
    if (sortBy == QLatin1String("tx_desc"))
        sortPositions(shown, all, [](const Row &r) { return r.totalTransactions; }, descending);
    else if (sortBy == QLatin1String("name_asc"))
        sortPositions(shown, all, [](const Row &r) { return NameKey{r.namePlace, r.employeeName}; }, ascendingName);
    else if (sortBy == QLatin1String("avg_desc"))
        sortPositions(shown, all, [](const Row &r) { return r.averageTransaction.cents(); }, descending);
    else
        sortPositions(shown, all, [](const Row &r) { return r.totalRevenue.cents(); }, descending);
    view.rows.reserve(shown.size());
    for (qsizetype i : shown)
        view.rows.append(all.at(i));
    // Points into view.rows, which must not be changed until the text has been built from it.
    const EmployeeReportRow *top = nullptr;
    for (const EmployeeReportRow &r : view.rows) {
        view.totalRevenue += r.totalRevenue;
        view.totalTransactions += r.totalTransactions;
        if (!top || r.totalRevenue >= top->totalRevenue) // the later of equals wins
            top = &r;
    }
    // Without matching rows the top employee stays empty.
    if (top)
        view.topEmployee = top->employeeName + QStringLiteral(" (Rp ") + formatRupiah(top->totalRevenue) + u')';
    return view;
}

// Works like viewEmployees(), with a category filter added. The category list is gathered from all
// rows before filtering, so the choices do not shrink while searching.
ProductView viewProducts(const QList<ProductReportRow> &all, const QString &search, const QString &category,
                         const QString &sortBy)
{
    ProductView view;
    // Views and a set, not trimmed copies and list searches: this runs over every row on each
    // chip and sort change.
    QSet<QStringView> seen;
    for (const ProductReportRow &r : all) {
        const QStringView c = categoryOf(r);
        if (!c.isEmpty() && !seen.contains(c)) {
            seen.insert(c);
            view.categories.append(c.toString());
        }
    }
    // A category that no longer occurs, for example after a change of period, falls back to all
    // instead of showing an empty list. The view returns the category actually used.
    view.selectedCategory = view.categories.contains(category) ? category : QStringLiteral("Semua");
    const bool every = view.selectedCategory == QLatin1String("Semua");
    const QString needle = search.toLower();
    QList<qsizetype> shown;
    shown.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ProductReportRow &r = all.at(i);
        if ((every || categoryOf(r) == view.selectedCategory)
            && (needle.isEmpty() || r.searchKey.contains(needle)))
            shown.append(i);
    }
    using Row = ProductReportRow;
    if (sortBy == QLatin1String("revenue_desc"))
        sortPositions(shown, all, [](const Row &r) { return r.totalRevenue.cents(); }, descending);
    else if (sortBy == QLatin1String("name_asc"))
        sortPositions(shown, all, [](const Row &r) { return NameKey{r.namePlace, r.productName}; }, ascendingName);
    else if (sortBy == QLatin1String("price_desc"))
        sortPositions(shown, all, [](const Row &r) { return r.averagePrice.cents(); }, descending);
    else
        sortPositions(shown, all, [](const Row &r) { return r.qtyMilli; }, descending);
    view.rows.reserve(shown.size());
    for (qsizetype i : shown)
        view.rows.append(all.at(i));
    const ProductReportRow *top = nullptr;
    for (const ProductReportRow &r : view.rows) {
        view.totalQtyMilli += r.qtyMilli;
        view.totalRevenue += r.totalRevenue;
        // The top product is decided by quantity, whatever the sort; of equal ones the last in the
        // shown order wins.
        if (!top || r.qtyMilli >= top->qtyMilli)
            top = &r;
    }
    if (top)
        view.topProduct = top->productName + QStringLiteral(" (") + QString::number(wholeQuantity(top->qtyMilli)) + QStringLiteral(" pcs)");
    return view;
}

double sharePercent(Money part, Money total)
{
    // A zero or negative total gives 0 instead of a division by zero or a reversed sign. Example:
    // 2500 of 10000 is 25.0.
    return total.isPositive() ? double(part.cents()) * 100.0 / double(total.cents()) : 0.0;
}

QString shareText(double percent)
{
    // One decimal with a point, independent of the system's locale: 33.333 becomes "33.3%".
    return QString::number(percent, 'f', 1) + u'%';
}

// Both ends belong to the range, so seven days reach back only six: on the 10th it runs from the
// 4th to the 10th. Labels without a fixed range give nullopt.
std::optional<std::pair<QDate, QDate>> presetRange(const QString &label, QDate today)
{
    if (label == QLatin1String("Hari Ini"))
        return std::pair{today, today};
    if (label == QLatin1String("7 Hari"))
        return std::pair{today.addDays(-6), today};
    if (label == QLatin1String("30 Hari"))
        return std::pair{today.addDays(-29), today};
    return std::nullopt;
}

QString encodeComponent(const QString &text)
{
    // Leaves the same characters unescaped as JavaScript's encodeURIComponent. Characters such as
    // "&" and "=" are escaped, so the search text cannot end its own parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

// Sends neither search nor page, unlike employeeNextPageUrl(), which uses the same path.
QString dedicatedReportUrl(const Query &q)
{
    return q.base + QStringLiteral("/owner/reports/employee-sales?branch_id=") + branchAlways(q) + datePart(q);
}

QString employeeListUrl(const Query &q)
{
    // Asks for the first page only. The limit has to agree with kPageSize, against which
    // readAnswer() compares the number of rows to set hasMore.
    return q.base + QStringLiteral("/owner/employee-sales?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=1&limit=25") + datePart(q);
}

QString employeeNextPageUrl(const Query &q, int page)
{
    return q.base + QStringLiteral("/owner/reports/employee-sales?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=") + QString::number(page) + QStringLiteral("&limit=25") + datePart(q);
}

QString dashboardProductsUrl(const Query &q, int page)
{
    return q.base + QStringLiteral("/owner/dashboard/products?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=") + QString::number(page) + QStringLiteral("&limit=25") + datePart(q);
}

QString salesByProductUrl(const Query &q)
{
    // Search comes first and is sent even when empty, because the optional branch and date parts
    // need a parameter before them.
    return q.base + QStringLiteral("/owner/sales-by-product?search=") + encodeComponent(q.search)
        + QStringLiteral("&page=1&limit=25") + branchPart(q) + datePart(q);
}

QString ordersFallbackUrl(const Query &q)
{
    // The limit comes from the same constant that readAnswer() uses to mark a result as partial,
    // so the two cannot drift apart.
    return q.base + QStringLiteral("/owner/sales?limit=") + QString::number(kFallbackLimit) + branchPart(q) + datePart(q);
}

// Prints the view as it stands, so an active search or sort shapes the report and its totals cover
// only the listed rows.
QString employeeThermalReport(const EmployeeView &view, const std::optional<QDate> &start,
                              const std::optional<QDate> &end, bool partial)
{
    QStringList lines{QStringLiteral("LAPORAN PENJUALAN PER SALES"),
                      QStringLiteral("Periode: ") + formatDateStr(start) + QStringLiteral(" - ") + formatDateStr(end)};
    // Marks the print when the orders may have been cut off by the limit, as the totals below
    // would otherwise pass for complete.
    if (partial)
        lines.append(partialMark());
    lines << kRule << QStringLiteral("Total Omzet : Rp ") + formatRupiah(view.totalRevenue)
          << QStringLiteral("Total Trans : ") + QString::number(view.totalTransactions) + QStringLiteral(" struk")
          << QStringLiteral("Total Sales : ") + QString::number(view.rows.size()) + QStringLiteral(" pegawai") << kRule
          << QStringLiteral("REKAP OMZET SALES:");
    int n = 0;
    for (const EmployeeReportRow &r : view.rows) {
        lines << QString::number(++n) + QStringLiteral(". ") + r.employeeName
              << QStringLiteral("   ") + QString::number(r.totalTransactions) + QStringLiteral(" struk | Rp ")
                     + formatRupiah(r.totalRevenue);
    }
    lines << kRule << QStringLiteral("Dicetak via Velko POS App");
    return lines.join(u'\n') + u'\n';
}

QString productThermalReport(const ProductView &view, const std::optional<QDate> &start,
                             const std::optional<QDate> &end, bool partial)
{
    QStringList lines{QStringLiteral("LAPORAN PENJUALAN PER PRODUK"),
                      QStringLiteral("Periode: ") + formatDateStr(start) + QStringLiteral(" - ") + formatDateStr(end)};
    if (partial)
        lines.append(partialMark());
    // The total is rounded once from the exact sum, so it can differ from the sum of the rounded
    // rows: two products of 1.5 pieces print as 2 each, but the total is 3.
    lines << kRule << QStringLiteral("Total Qty   : ") + QString::number(wholeQuantity(view.totalQtyMilli)) + QStringLiteral(" pcs")
          << QStringLiteral("Total Omzet : Rp ") + formatRupiah(view.totalRevenue)
          << QStringLiteral("Total Jenis : ") + QString::number(view.rows.size()) + QStringLiteral(" produk") << kRule
          << QStringLiteral("PRODUK & OMZET:");
    int n = 0;
    for (const ProductReportRow &r : view.rows) {
        lines << QString::number(++n) + QStringLiteral(". ") + r.productName
              << QStringLiteral("   ") + QString::number(wholeQuantity(r.qtyMilli)) + QStringLiteral(" pcs | Rp ")
                     + formatRupiah(r.totalRevenue);
    }
    lines << kRule << QStringLiteral("Dicetak via Velko POS App");
    return lines.join(u'\n') + u'\n';
}

bool isServiceName(const QString &name)
{
    // The report's own words; the point of sale keeps a list of its own for its service rules.
    static const QStringList ServiceKeywords{QStringLiteral("jasa"),    QStringLiteral("cukur"), QStringLiteral("treatment"),
                                              QStringLiteral("potong"),  QStringLiteral("cuci"),  QStringLiteral("service"),
                                              QStringLiteral("pijat"),   QStringLiteral("styling")};
    const QString lower = name.toLower();
    // Matches anywhere in the name, not only whole words: "Cuci Mobil" matches through "cuci", and
    // so does a longer word that merely contains a keyword.
    return std::any_of(ServiceKeywords.cbegin(), ServiceKeywords.cend(), [&](const QString &k) { return lower.contains(k); });
}

} // namespace breakdown
