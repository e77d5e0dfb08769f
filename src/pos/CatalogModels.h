#pragma once
// The list models under the terminal's grid and cart. The catalog keeps every name lower-cased
// once per load, so a keystroke's filter is a plain scan (tens of thousands of products).
#include "PosModels.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <QSet>
#include <QVector>

// The filter of the grid over one loaded catalog.
class CatalogIndex
{
public:
    void reset(const QList<Product> &products);
    // Rows, in catalog order, in `category` ("Semua" for all) whose name holds `query` (any case).
    QVector<int> filter(const QString &category, const QString &query) const;

private:
    QStringList m_lowerNames;
    QStringList m_categories;
};

class ProductListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        CategoryRole,
        PriceTextRole,   // "Rp 22.000" or "ab Rp 18.000"
        BasePriceTextRole, // "" unless struck through
        OverriddenRole,
        VariantChipsRole,
        AddonChipsRole,
        HasPictureRole,
        PictureRole,      // image source for the tile
    };
    explicit ProductListModel(QObject *parent = nullptr);

    void setProducts(QList<Product> products);
    const QList<Product> &products() const { return m_products; }
    void applyFilter(const QString &category, const QString &query);
    // The product shown at `row`; null when out of range.
    const Product *at(int row) const;
    // A picture became available (or its source changed) for these product ids.
    void setPictureSource(const std::function<QString(const Product &)> &source);
    void picturesChanged(const QSet<qint64> &ids);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Product> m_products;
    CatalogIndex m_index;
    QVector<int> m_rows;
    std::function<QString(const Product &)> m_pictureSource;
};

class CartListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        VariantTextRole,
        AddonsTextRole,
        NotesTextRole,
        EmployeeNameRole,
        PriceLineRole,
        QtyRole,
        PictureRole,
    };
    explicit CartListModel(QObject *parent = nullptr);

    const QList<CartItem> &lines() const { return m_lines; }
    // Counts up the matching line or appends a new one; the row changed.
    int add(const Product &p, const std::optional<ProductVariant> &variant, const QList<ProductAddon> &addons,
            const QString &notes, std::optional<qint64> employeeId, const std::optional<QString> &employeeName);
    void increment(int row);
    // Removes the line at quantity 1.
    void decrement(int row);
    void clear();
    void setEmployee(int row, std::optional<qint64> id, const std::optional<QString> &name);
    void setPictureSource(const std::function<QString(const Product &)> &source);
    void picturesChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void linesChanged();

private:
    QList<CartItem> m_lines;
    std::function<QString(const Product &)> m_pictureSource;
};
