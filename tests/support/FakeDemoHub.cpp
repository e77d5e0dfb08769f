#include "FakeDemoHub.h"

namespace fakehub {

QJsonObject shift(const QJsonValue &id, const QJsonValue &restoMode)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("status"), QStringLiteral("open")},
                       {QStringLiteral("resto_mode"), restoMode},
                       {QStringLiteral("started_at"), QStringLiteral("2024-03-05 08:00:00")},
                       {QStringLiteral("starting_cash"), 500000},
                       {QStringLiteral("total_orders"), 3},
                       {QStringLiteral("total_sales"), 86000},
                       {QStringLiteral("branch"), QJsonObject{{QStringLiteral("id"), 1},
                                                              {QStringLiteral("name"), QStringLiteral("Cabang Utama")}}}};
}

FakeResponse activeShift(const std::optional<QJsonObject> &open)
{
    return FakeResponse::ok(QJsonObject{{QStringLiteral("has_active_shift"), open.has_value()},
                                        {QStringLiteral("shift"), open ? QJsonValue(*open) : QJsonValue()}});
}

QJsonArray demoStocks()
{
    const auto item = [](const char *name, const char *sku, const char *type, double total, const char *unit,
                         QJsonArray warehouses) {
        return QJsonObject{{QStringLiteral("item_name"), QString::fromUtf8(name)},
                           {QStringLiteral("item_sku"), QString::fromUtf8(sku)},
                           {QStringLiteral("item_type"), QString::fromUtf8(type)},
                           {QStringLiteral("total_qty"), total},
                           {QStringLiteral("unit_name"), QString::fromUtf8(unit)},
                           {QStringLiteral("warehouse_stocks"), warehouses}};
    };
    const auto wh = [](const char *name, double qty) {
        return QJsonObject{{QStringLiteral("warehouse_name"), QString::fromUtf8(name)}, {QStringLiteral("qty"), qty}};
    };
    return QJsonArray{
        item("Biji Kopi Arabika", "BK-ARB", "raw_material", 12.5, "kg",
             {wh("Gudang Utama", 10), wh("Gudang Kemang", 2.5)}),
        item("Susu Segar", "SS-1L", "raw_material", 8, "liter", {wh("Gudang Utama", 8)}),
        item("Gula Aren Cair", "GA-01", "raw_material", 0, "liter", {wh("Gudang Utama", 0), wh("Gudang Kemang", 0)}),
        item("Croissant Butter", "CRS-01", "finished_goods", 24, "pcs", {wh("Gudang Utama", 14), wh("Gudang Kemang", 10)}),
        item("Air Mineral 600ml", "8991002101234", "product", 96, "botol", {wh("Gudang Utama", 96)}),
        item("Mesin Espresso", "", "asset", 2, "unit", {}),
    };
}

} // namespace fakehub

void FakeBusinessServer::loadDemoHub()
{
    // The demo cashier starts inside an open walk-in shift, so the terminal can be reached.
    on("GET", QStringLiteral("/shifts/active"), [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        const bool cashier = entry->value(QLatin1String("role")).toString() == QLatin1String("cashier");
        if (!cashier)
            return fakehub::activeShift(std::nullopt);
        // The sales taken since count into the open shift.
        QJsonObject open = fakehub::shift(1);
        double sales = open.value(QLatin1String("total_sales")).toDouble();
        for (const QJsonValue &o : m_orders)
            sales += o.toObject().value(QLatin1String("total")).toDouble();
        open.insert(QStringLiteral("total_orders"), open.value(QLatin1String("total_orders")).toInt() + m_orders.size());
        open.insert(QStringLiteral("total_sales"), sales);
        return fakehub::activeShift(open);
    });

    on("GET", QStringLiteral("/inventory/stocks"), [this](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        QJsonArray stocks = fakehub::demoStocks();
        // One branch sees only its own warehouse.
        const QString branch = r.queryValue(QStringLiteral("branch_id"));
        if (!branch.isNull()) {
            const QString warehouse = branch == QLatin1String("2") ? QStringLiteral("Gudang Kemang")
                                                                    : QStringLiteral("Gudang Utama");
            for (qsizetype i = 0; i < stocks.size(); ++i) {
                QJsonObject item = stocks.at(i).toObject();
                QJsonArray kept;
                double total = 0;
                for (const QJsonValue &w : item.value(QLatin1String("warehouse_stocks")).toArray())
                    if (w.toObject().value(QLatin1String("warehouse_name")).toString() == warehouse) {
                        kept.append(w);
                        total += w.toObject().value(QLatin1String("qty")).toDouble();
                    }
                item.insert(QStringLiteral("warehouse_stocks"), kept);
                item.insert(QStringLiteral("total_qty"), total);
                stocks.replace(i, item);
            }
        }
        return FakeResponse::ok(QJsonObject{{QStringLiteral("stocks"), stocks}});
    });

    on("POST", QStringLiteral("/users/update-avatar"), [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        const auto avatar = std::find_if(r.parts.cbegin(), r.parts.cend(),
                                         [](const RecordedPart &p) { return p.name == QLatin1String("avatar"); });
        if (avatar == r.parts.cend() || avatar->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto wajib diunggah"));
        // Served under a new name each time, as the server does, so no cache shows the old one.
        static int uploads = 0;
        const QString id = QString::number(entry->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInt());
        const QString path = QStringLiteral("uploads/avatars/") + id + u'-' + QString::number(++uploads) + QStringLiteral(".jpg");
        onStatic(u'/' + path, FakeResponse::bytes(200, avatar->bytes, "image/jpeg"));
        return FakeResponse::ok(QJsonObject{{QStringLiteral("avatar"), path}}, QStringLiteral("Foto profil diperbarui"));
    });

    on("POST", QStringLiteral("/users/change-password"), [this](const RecordedRequest &r) {
        const auto it = m_tokens.constFind(QString::fromUtf8(r.header("authorization").mid(7)));
        if (!r.header("authorization").startsWith("Bearer ") || it == m_tokens.cend())
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        QJsonObject &entry = m_demoUsers[*it];
        const QJsonObject body = r.json.toObject();
        if (body.value(QLatin1String("current_password")).toString() != entry.value(QLatin1String("password")).toString())
            return FakeResponse::json(200, QJsonObject{{QStringLiteral("status"), false},
                                                       {QStringLiteral("message"), QStringLiteral("Password saat ini salah")}});
        const QString next = body.value(QLatin1String("new_password")).toString();
        if (next.size() < 6 || next != body.value(QLatin1String("new_password_confirm")).toString())
            return FakeResponse::fail(422, QStringLiteral("Password baru tidak valid"));
        entry.insert(QStringLiteral("password"), next);
        return FakeResponse::ok(QJsonValue(), QStringLiteral("Password berhasil diubah"));
    });
}
