#pragma once
// A list that can grow (catalog, cart, histories, kasbon, reports) shown to QML as a model.
// Rows are plain values; each role is a name and a function that reads it from a row. A screen
// holds one as a member and hands it out as a CONSTANT property:
//
//   Q_PROPERTY(RowListModelBase *lines READ lines CONSTANT)
//   RowListModel<CartLine> m_lines{{{"name", [](const CartLine &l) { return l.name; }}}, this};
//
// A view binds `model: screen.lines` and takes roles as required properties of its delegate.
// Only the rows that change are announced, so delegates in sight stay and the rest are not
// rebuilt; `count` changes only when rows come or go.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <initializer_list>
#include <utility>

class RowListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();
};

template <typename Row>
class RowListModel : public RowListModelBase
{
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row &)> read;
    };

    explicit RowListModel(std::initializer_list<Role> roles, QObject *parent = nullptr)
        : RowListModelBase(parent), m_roles(roles)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int r = role - Qt::UserRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
            || r < 0 || r >= m_roles.size())
            return QVariant();
        return m_roles.at(r).read(m_rows.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + i, m_roles.at(i).name);
        return names;
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(int row) const { return m_rows.at(row); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // A new list altogether (a reload, a new filter). Gives back the rows it replaced, so a
    // caller holding a large list can let go of it elsewhere (releaseOnWorker).
    QList<Row> reset(QList<Row> rows)
    {
        const int before = count();
        beginResetModel();
        std::swap(m_rows, rows);
        endResetModel();
        if (count() != before)
            emit countChanged();
        return rows;
    }
    void clear() { reset({}); }

    // Rows added at the end (the next page of a history).
    void append(QList<Row> rows)
    {
        if (rows.isEmpty())
            return;
        beginInsertRows(QModelIndex(), count(), count() + int(rows.size()) - 1);
        m_rows.append(std::move(rows));
        endInsertRows();
        emit countChanged();
    }
    void append(Row row) { append(QList<Row>{std::move(row)}); }

    void replace(int row, Row value)
    {
        if (row < 0 || row >= count())
            return;
        m_rows[row] = std::move(value);
        emit dataChanged(index(row), index(row));
    }

    void remove(int row)
    {
        if (row < 0 || row >= count())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }

    // Roles that read state beside the rows (which row is selected) may read otherwise now.
    void refresh()
    {
        if (!isEmpty())
            emit dataChanged(index(0), index(count() - 1));
    }

private:
    QList<Role> m_roles;
    QList<Row> m_rows;
};
