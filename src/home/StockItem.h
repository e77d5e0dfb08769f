#pragma once
// One item of the stock list as the server sends it, and the rules the stock screen shows it by.
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

struct WarehouseStock {
    QString name; // "-" when missing
    double qty = 0;
};

struct StockItem {
    QString name;      // shown; "-" when missing
    QString sku;       // text form; empty when missing
    QString type;      // "product", "raw_material", ... as sent
    double totalQty = 0;
    QString unit;
    QList<WarehouseStock> warehouses;
    // Lower-cased name and SKU, kept so a keystroke's search does no case folding.
    QString nameKey;
    QString skuKey;

    static StockItem fromJson(const QJsonValue &v);
    bool matches(const QString &lowerQuery) const;
};

QList<StockItem> parseStockItems(const QJsonArray &stocks);

enum class StockStatus { Out, Low, Safe };
// q ≤ 0 is out, up to 10 low, above 10 safe.
StockStatus stockStatusOf(double qty);
QString stockStatusText(StockStatus status); // "Habis", "Minim", "Aman"

// A whole number without decimals, any other with two, no grouping: 12, 12.50, 0.33.
QString formatStockNumber(double v);
// "Produk", "Bahan Baku", "Barang Jadi", "Aset", else "Lainnya".
QString stockItemTypeLabel(const QString &type);
