#include "BreakdownView.h"
#include "Format.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace breakdown {

namespace {

int threeWay(qint64 a, qint64 b)
{
    return (a > b) - (a < b);
}

// Sorts positions in `all` by one key of their rows, ties kept in their order. The keys are
// read once into a flat list: comparing through the rows chases pointers on every comparison,
// too slow for a year's products on each change of the sort.
template<typename Row, typename KeyOf, typename Compare>
void sortPositions(QList<qsizetype> &shown, const QList<Row> &all, KeyOf keyOf, Compare compare)
{
    using Key = decltype(keyOf(all.front()));
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(size_t(shown.size()));
    for (qsizetype i : shown)
        keyed.emplace_back(keyOf(all.at(i)), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const int c = compare(a.first, b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    for (size_t k = 0; k < keyed.size(); ++k)
        shown[qsizetype(k)] = keyed[k].second;
}

template<typename Row>
QList<Row> rowsAt(const QList<Row> &all, const QList<qsizetype> &positions)
{
    QList<Row> rows;
    rows.reserve(positions.size());
    for (qsizetype i : positions)
        rows.append(all.at(i));
    return rows;
}

const auto descending = [](qint64 a, qint64 b) { return threeWay(b, a); };

// The row's category without surrounding spaces; trimmed only when it has any.
QStringView categoryOf(const ProductReportRow &r)
{
    const QStringView c(r.category);
    return !c.isEmpty() && (c.front().isSpace() || c.back().isSpace()) ? c.trimmed() : c;
}

struct NameKey {
    NamePlace place;
    QStringView text;
};
// The same order as comparing the names: within one reading the places agree with the text.
const auto ascendingName = [](const NameKey &a, const NameKey &b) {
    if (a.place.reading != 0 && a.place.reading == b.place.reading)
        return threeWay(a.place.order, b.place.order);
    return a.text.compare(b.text);
};

} // namespace

EmployeeView viewEmployees(const QList<EmployeeReportRow> &all, const QString &search, const QString &sortBy)
{
    EmployeeView view;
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
    view.rows = rowsAt(all, shown);
    const EmployeeReportRow *top = nullptr;
    for (const EmployeeReportRow &r : view.rows) {
        view.totalRevenue += r.totalRevenue;
        view.totalTransactions += r.totalTransactions;
        if (!top || r.totalRevenue >= top->totalRevenue) // the later of equals wins
            top = &r;
    }
    if (top)
        view.topEmployee = top->employeeName + QStringLiteral(" (Rp ") + formatRupiah(top->totalRevenue) + u')';
    return view;
}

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
    view.rows = rowsAt(all, shown);
    const ProductReportRow *top = nullptr;
    for (const ProductReportRow &r : view.rows) {
        view.totalQtyMilli += r.qtyMilli;
        view.totalRevenue += r.totalRevenue;
        if (!top || r.qtyMilli >= top->qtyMilli)
            top = &r;
    }
    if (top)
        view.topProduct = top->productName + QStringLiteral(" (") + QString::number(wholeQuantity(top->qtyMilli)) + QStringLiteral(" pcs)");
    return view;
}

double sharePercent(Money part, Money total)
{
    return total.isPositive() ? double(part.cents()) * 100.0 / double(total.cents()) : 0.0;
}

QString shareText(double percent)
{
    return QString::number(percent, 'f', 1) + u'%';
}

bool isServiceName(const QString &name)
{
    // The report's own words; the point of sale keeps a list of its own for its service rules.
    static const QStringList ServiceKeywords{QStringLiteral("jasa"),    QStringLiteral("cukur"), QStringLiteral("treatment"),
                                              QStringLiteral("potong"),  QStringLiteral("cuci"),  QStringLiteral("service"),
                                              QStringLiteral("pijat"),   QStringLiteral("styling")};
    const QString lower = name.toLower();
    return std::any_of(ServiceKeywords.cbegin(), ServiceKeywords.cend(), [&](const QString &k) { return lower.contains(k); });
}

} // namespace breakdown
