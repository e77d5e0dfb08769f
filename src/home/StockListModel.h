#pragma once
// The stock list as the view shows it: every loaded item, the ones the search lets through, and
// which cards are unfolded. Only the rows in sight get delegates.
#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

#include "StockItem.h"

class StockListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        SkuRole,
        TypeLabelRole,
        QtyTextRole,     // "12.50 kg"
        StatusRole,      // 0 out, 1 low, 2 safe
        StatusTextRole,
        WarehousesRole,  // [{name, qtyText}]
        ExpandedRole,
    };

    explicit StockListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new list; the current search is applied to it at once, every card folded.
    void setItems(QList<StockItem> items);
    // `lowerQuery` trimmed and lower-cased; empty shows everything.
    void setQuery(const QString &lowerQuery);
    Q_INVOKABLE void toggleExpanded(int row);

    const QList<StockItem> &items() const { return m_items; }
    const StockItem &shown(int row) const { return m_items.at(m_shown.at(row)); }

signals:
    void countChanged();

private:
    void refilter();

    QList<StockItem> m_items;
    QList<int> m_shown; // indexes into m_items, in the server's order
    QSet<int> m_expanded;
    QString m_query;
};
