/*
 * Maps view rows to stock items through a list of indexes, so a search never moves or copies the
 * items themselves. A new list or a changed search rebuilds those indexes inside one model reset,
 * while folding or unfolding a card announces a change of that single row. Fold marks are held by
 * index into the full list, not by row, so they outlast a search but not a new list.
 */
#include "StockListModel.h"

#include <QVariantMap>
#include <numeric>

StockListModel::StockListModel(QObject *parent) : QAbstractListModel(parent) {}

int StockListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant StockListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int source = m_shown.at(index.row());
    const StockItem &item = m_items.at(source);
    const StockStatus status = stockStatusOf(item.totalQty);
    switch (role) {
    case NameRole:
        return item.name;
    case SkuRole:
        return item.sku;
    case TypeLabelRole:
        return stockItemTypeLabel(item.type);
    case QtyTextRole:
        return formatStockNumber(item.totalQty) + u' ' + item.unit;
    case StatusRole:
        return static_cast<int>(status);
    case StatusTextRole:
        return stockStatusText(status);
    case WarehousesRole: {
        QVariantList rows;
        for (const WarehouseStock &w : item.warehouses)
            rows.append(QVariantMap{{QStringLiteral("name"), w.name},
                                    {QStringLiteral("qtyText"), formatStockNumber(w.qty) + u' ' + item.unit}});
        return rows;
    }
    case ExpandedRole:
        return m_expanded.contains(source);
    default:
        return {};
    }
}

QHash<int, QByteArray> StockListModel::roleNames() const
{
    return {{NameRole, "name"},         {SkuRole, "sku"},
            {TypeLabelRole, "typeLabel"}, {QtyTextRole, "qtyText"},
            {StatusRole, "status"},     {StatusTextRole, "statusText"},
            {WarehousesRole, "warehouses"}, {ExpandedRole, "expanded"}};
}

void StockListModel::setItems(QList<StockItem> items)
{
    m_items = std::move(items);
    // The marks are positions in the list just replaced; left in place they would unfold whichever
    // items now stand there.
    m_expanded.clear();
    refilter();
}

void StockListModel::setQuery(const QString &lowerQuery)
{
    if (lowerQuery == m_query)
        return;
    m_query = lowerQuery;
    refilter();
}

void StockListModel::refilter()
{
    // Taken before the indexes are cleared, because countChanged is sent only when the number of
    // rows differs: going from 3 matches to 3 other ones resets the view but sends no
    // countChanged.
    const int before = static_cast<int>(m_shown.size());
    beginResetModel();
    m_shown.clear();
    if (m_query.isEmpty()) {
        m_shown.resize(m_items.size());
        std::iota(m_shown.begin(), m_shown.end(), 0);
    } else {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items.at(i).matches(m_query))
                m_shown.append(i);
    }
    endResetModel();
    if (before != m_shown.size())
        emit countChanged();
}

void StockListModel::toggleExpanded(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const int source = m_shown.at(row);
    // remove() says whether the mark was there, so one call both tests and folds; only a folded
    // card reaches the insert.
    if (!m_expanded.remove(source))
        m_expanded.insert(source);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {ExpandedRole});
}
