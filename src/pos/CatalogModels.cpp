/*
 * Feeds the product grid and the cart to QML as Qt list models. For the grid, setProducts() loads
 * the catalog and its search index, then applyFilter() computes which catalog positions are shown;
 * every read goes through those positions. The cart holds its lines directly, and each change to
 * them ends in linesChanged, while countChanged is sent only when the number of rows changes. Both
 * models get pictures from a function set from outside.
 */
#include "CatalogModels.h"

#include "Format.h"

namespace {
const QString kAll = QStringLiteral("Semua");

// Serves variants and addons alike, as it needs only a `name` in each entry. At most three are
// returned: five addons give the first three, with no sign that more exist.
QStringList firstNames(const auto &list, const QString &prefix)
{
    QStringList out;
    for (qsizetype i = 0; i < list.size() && i < 3; ++i)
        out.append(prefix + list.at(i).name);
    return out;
}
} // namespace

void CatalogIndex::reset(const QList<Product> &products)
{
    // The two lists run in parallel: position i in both belongs to product i of the list passed
    // in. They must be rebuilt whenever that list changes, or the filter returns positions of
    // other products.
    m_lowerNames.clear();
    m_categories.clear();
    m_lowerNames.reserve(products.size());
    m_categories.reserve(products.size());
    for (const auto &p : products) {
        m_lowerNames.append(p.name.toLower());
        m_categories.append(p.categoryName);
    }
}

QVector<int> CatalogIndex::filter(const QString &category, const QString &query) const
{
    QVector<int> rows;
    rows.reserve(m_lowerNames.size());
    // The category must match exactly, including case, while the name matches on any part in any
    // case: "KOP" finds "Es Kopi". An empty query lets every name through.
    const bool all = category == kAll;
    const QString q = query.toLower();
    for (int i = 0; i < m_lowerNames.size(); ++i) {
        if (!all && m_categories.at(i) != category)
            continue;
        if (!q.isEmpty() && !m_lowerNames.at(i).contains(q))
            continue;
        rows.append(i);
    }
    return rows;
}

ProductListModel::ProductListModel(QObject *parent) : QAbstractListModel(parent) {}

void ProductListModel::setProducts(QList<Product> products)
{
    // Announces nothing to the views and leaves the shown rows as they were. Those rows still
    // point into the previous catalog, so applyFilter() must follow before anything is read; with
    // a shorter catalog they could lie past its end.
    m_products = std::move(products);
    m_index.reset(m_products);
}

void ProductListModel::applyFilter(const QString &category, const QString &query)
{
    // The old count is taken before the reset so that countChanged goes out only on a real
    // difference, and only after the new rows are in place.
    const int before = m_rows.size();
    beginResetModel();
    m_rows = m_index.filter(category, query);
    endResetModel();
    if (before != m_rows.size())
        emit countChanged();
}

const Product *ProductListModel::at(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    // Two steps: with shown rows {0, 4, 9}, row 2 is product 9 of the catalog. The pointer leads
    // into the model's own list and must not be kept across setProducts().
    return &m_products.at(m_rows.at(row));
}

void ProductListModel::setPictureSource(const std::function<QString(const Product &)> &source)
{
    m_pictureSource = source;
}

void ProductListModel::picturesChanged(const QSet<qint64> &ids)
{
    // Only shown rows are announced; a product hidden by the filter is read afresh once a later
    // filter brings it in.
    for (int r = 0; r < m_rows.size(); ++r)
        if (ids.contains(m_products.at(m_rows.at(r)).id))
            emit dataChanged(index(r), index(r), {HasPictureRole, PictureRole});
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which at() answers with null, so this one test covers bad
    // indexes too.
    const Product *p = at(index.row());
    if (!p)
        return {};
    switch (role) {
    case IdRole: return p->id;
    case NameRole: return p->name;
    case CategoryRole: return p->categoryName;
    // A product with variants shows its price with "ab " in front, as a starting price.
    case PriceTextRole: return (p->variants.isEmpty() ? QString() : QStringLiteral("ab ")) + formatRpFull(p->displayPrice());
    case BasePriceTextRole: return p->showsStruckBasePrice() ? formatRpFull(p->basePrice) : QString();
    case OverriddenRole: return p->isPriceOverridden;
    case VariantChipsRole: return firstNames(p->variants, QString());
    case AddonChipsRole: return firstNames(p->addons, QStringLiteral("+"));
    case PictureRole: return m_pictureSource ? m_pictureSource(*p) : QString();
    // An empty answer from the source counts as no picture, so both roles follow the same
    // function.
    case HasPictureRole: return m_pictureSource && !m_pictureSource(*p).isEmpty();
    default: return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const
{
    // QML delegates bind to these names, so a renamed entry breaks them without a compile error.
    return {{IdRole, "productId"},          {NameRole, "name"},
            {CategoryRole, "category"},     {PriceTextRole, "priceText"},
            {BasePriceTextRole, "basePriceText"}, {OverriddenRole, "overridden"},
            {VariantChipsRole, "variantChips"}, {AddonChipsRole, "addonChips"},
            {HasPictureRole, "hasPicture"}, {PictureRole, "picture"}};
}

CartListModel::CartListModel(QObject *parent) : QAbstractListModel(parent) {}

int CartListModel::add(const Product &p, const std::optional<ProductVariant> &variant,
                       const QList<ProductAddon> &addons, const QString &notes,
                       std::optional<qint64> employeeId, const std::optional<QString> &employeeName)
{
    // The employee's id takes part in the match but the name does not; a merged line keeps the
    // name it already had.
    const qsizetype found = pos::findMergeLine(m_lines, p, variant, addons, notes, employeeId);
    if (found >= 0) {
        // increment() sends the signals for the changed row itself, and the row count stays the
        // same, hence the early return.
        increment(int(found));
        return int(found);
    }
    const int row = m_lines.size();
    // Qt requires the insertion to be announced before the list grows and closed afterwards;
    // otherwise attached views lose track of the rows.
    beginInsertRows({}, row, row);
    m_lines.append(CartItem{p, variant, addons, 1, notes, employeeId, employeeName});
    endInsertRows();
    emit countChanged();
    emit linesChanged();
    return row;
}

void CartListModel::increment(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    ++m_lines[row].qty;
    // The price line contains the quantity, so both roles have to be refreshed.
    emit dataChanged(index(row), index(row), {QtyRole, PriceLineRole});
    emit linesChanged();
}

void CartListModel::decrement(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // A quantity never drops to 0 here: 2 becomes 1, and at 1 the whole line goes, which is the
    // only case that changes the count.
    if (m_lines.at(row).qty > 1) {
        --m_lines[row].qty;
        emit dataChanged(index(row), index(row), {QtyRole, PriceLineRole});
    } else {
        beginRemoveRows({}, row, row);
        m_lines.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }
    emit linesChanged();
}

void CartListModel::clear()
{
    // Clearing an empty cart sends no signals.
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
    emit countChanged();
    emit linesChanged();
}

void CartListModel::setEmployee(int row, std::optional<qint64> id, const std::optional<QString> &name)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // The line is changed in place and not merged, even if it now equals another one. The id has
    // no role of its own, so only the name is announced.
    m_lines[row].employeeId = id;
    m_lines[row].employeeName = name;
    emit dataChanged(index(row), index(row), {EmployeeNameRole});
    emit linesChanged();
}

void CartListModel::setPictureSource(const std::function<QString(const Product &)> &source)
{
    m_pictureSource = source;
}

void CartListModel::picturesChanged()
{
    // An empty cart has no first or last row to build a valid range from.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0), index(m_lines.size() - 1), {PictureRole});
}

int CartListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.size();
}

QVariant CartListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartItem &line = m_lines.at(index.row());
    switch (role) {
    case ProductIdRole: return line.product.id;
    case NameRole: return line.product.name;
    case VariantTextRole: return line.variant ? QStringLiteral("Varian: ") + line.variant->name : QString();
    case AddonsTextRole: {
        QStringList names;
        for (const auto &a : line.addons)
            names.append(a.name);
        return names.isEmpty() ? QString() : QStringLiteral("Addons: ") + names.join(QStringLiteral(", "));
    }
    case NotesTextRole: return line.notes.isEmpty() ? QString() : QStringLiteral("Catatan: ") + line.notes;
    case EmployeeNameRole: return line.employeeName.value_or(QString());
    // Shows unit price and quantity, not their product: three pieces read as the price of one
    // followed by " x 3".
    case PriceLineRole: return formatRpFull(line.unitPrice()) + QStringLiteral(" x ") + QString::number(line.qty);
    case QtyRole: return line.qty;
    case PictureRole: return m_pictureSource ? m_pictureSource(line.product) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> CartListModel::roleNames() const
{
    return {{ProductIdRole, "productId"}, {NameRole, "name"},         {VariantTextRole, "variantText"},
            {AddonsTextRole, "addonsText"}, {NotesTextRole, "notesText"}, {EmployeeNameRole, "employeeName"},
            {PriceLineRole, "priceLine"}, {QtyRole, "qty"},           {PictureRole, "picture"}};
}
