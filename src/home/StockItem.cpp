/*
 * Reads stock entries from JSON into StockItem values and supplies the texts and levels for
 * showing them. fromJson() also prepares lower-case keys, so matches() can search without
 * converting each item again.
 */
#include "StockItem.h"
#include "Json.h"

#include <QJsonObject>
#include <cmath>

StockItem StockItem::fromJson(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    StockItem item;
    const QJsonValue name = o.value(QLatin1String("item_name"));
    item.name = json::isPresent(name) ? json::text(name) : QString();
    // Taken before the "-" placeholder is set, so a search for "-" does not find items just
    // because they have no name.
    item.nameKey = item.name.toLower();
    if (!json::isPresent(name))
        item.name = QStringLiteral("-");
    item.sku = json::text(o.value(QLatin1String("item_sku")));
    item.skuKey = item.sku.toLower();
    item.type = json::text(o.value(QLatin1String("item_type")));
    item.totalQty = json::number(o.value(QLatin1String("total_qty")));
    item.unit = json::text(o.value(QLatin1String("unit_name")));
    for (const QJsonValue &w : o.value(QLatin1String("warehouse_stocks")).toArray()) {
        const QJsonObject wo = w.toObject();
        item.warehouses.append({json::text(wo.value(QLatin1String("warehouse_name")), QStringLiteral("-")),
                                json::number(wo.value(QLatin1String("qty")))});
    }
    return item;
}

bool StockItem::matches(const QString &lowerQuery) const
{
    // The query must already be lower-case, as the keys are; an empty query matches every item.
    return nameKey.contains(lowerQuery) || skuKey.contains(lowerQuery);
}

QList<StockItem> parseStockItems(const QJsonArray &stocks)
{
    QList<StockItem> out;
    out.reserve(stocks.size());
    // Each entry gives one item in the same order, even one that is not an object, which is read
    // as an empty object.
    for (const QJsonValue &v : stocks)
        out.append(StockItem::fromJson(v));
    return out;
}

StockStatus stockStatusOf(double qty)
{
    // Zero and negative quantities are out of stock, anything above 0 up to and including 10 is
    // low, and 10.5 is safe.
    if (qty <= 0)
        return StockStatus::Out;
    if (qty <= 10)
        return StockStatus::Low;
    return StockStatus::Safe;
}

QString stockStatusText(StockStatus status)
{
    switch (status) {
    case StockStatus::Out:
        return QStringLiteral("Habis");
    case StockStatus::Low:
        return QStringLiteral("Minim");
    case StockStatus::Safe:
        break;
    }
    return QStringLiteral("Aman");
}

QString formatStockNumber(double v)
{
    // Whole numbers lose their decimals: 12.0 gives "12" and 2.5 gives "2.50". The size limit
    // keeps the cast within qint64; larger values and infinity take the second form.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', 2);
}

QString stockItemTypeLabel(const QString &type)
{
    if (type == QLatin1String("product"))
        return QStringLiteral("Produk");
    if (type == QLatin1String("raw_material"))
        return QStringLiteral("Bahan Baku");
    if (type == QLatin1String("finished_goods"))
        return QStringLiteral("Barang Jadi");
    if (type == QLatin1String("asset"))
        return QStringLiteral("Aset");
    // An empty or unknown type also ends here.
    return QStringLiteral("Lainnya");
}
