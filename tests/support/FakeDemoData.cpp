// The demo business the fake server answers with: one business with two branches, an owner,
// a cashier, an employee and a small café catalog. Kept in the binary so the installed demo
// server needs no files next to it.
#include "FakeBusinessServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

namespace {

const char kDemoJson[] = R"json(
{
  "business": {"id": 1, "name": "Kopi Nuv", "logo": "uploads/logo.png", "branch_count": 2},
  "branches": [
    {"id": 1, "name": "Cabang Utama", "city": "Jakarta",
     "address": "Jl. Sudirman No. 10, Jakarta Pusat", "phone": "021-5550101"},
    {"id": 2, "name": "Cabang Kemang", "city": "Jakarta",
     "address": "Jl. Kemang Raya No. 8, Jakarta Selatan", "phone": "021-5550202"}
  ],
  "users": [
    {
      "role": "owner",
      "password": "owner123",
      "assignments": [{"role": "owner", "role_names": ["Owner"], "business_name": "Kopi Nuv",
                       "permissions": ["pos.kasbon"]}],
      "user": {
        "id": 1, "name": "Budi Santoso", "username": "owner", "email": "owner@velko.test",
        "avatar": "uploads/avatars/1.png", "role": "owner", "groups": ["owner"],
        "permissions": ["pos.kasbon"],
        "employee": {"first_name": "Budi", "last_name": "Santoso", "full_name": "Budi Santoso",
                     "phone": "081200000001", "address": "Jl. Melati No. 1, Jakarta"},
        "branch": null,
        "business": {"id": 1, "name": "Kopi Nuv", "logo": "uploads/logo.png", "branch_count": 2}
      }
    },
    {
      "role": "cashier",
      "password": "kasir123",
      "assignments": [{"branch_id": 1, "branch_name": "Cabang Utama", "business_name": "Kopi Nuv",
                       "permissions": ["pos.sell", "pos.kasbon", "attendance.clock"],
                       "role_names": ["Kasir"]}],
      "user": {
        "id": 2, "name": "Sari Wulandari", "username": "kasir", "email": "kasir@velko.test",
        "avatar": null, "role": "kasir", "groups": ["kasir"],
        "permissions": ["pos.sell", "pos.kasbon", "attendance.clock"],
        "employee": {"first_name": "Sari", "last_name": "Wulandari", "full_name": "Sari Wulandari",
                     "phone": "081200000002", "address": "Jl. Kenanga No. 2, Jakarta"},
        "branch_id": 1,
        "branch": {"name": "Cabang Utama", "address": "Jl. Sudirman No. 10, Jakarta Pusat",
                   "phone": "021-5550101"},
        "business": {"id": 1, "name": "Kopi Nuv", "logo": "uploads/logo.png", "branch_count": 2},
        "assignments": [{"branch_id": 1, "branch_name": "Cabang Utama", "business_name": "Kopi Nuv",
                         "permissions": ["pos.sell", "pos.kasbon", "attendance.clock"],
                         "role_names": ["Kasir"]}]
      }
    },
    {
      "role": "employee",
      "password": "pegawai123",
      "assignments": [{"branch_id": 1, "branch_name": "Cabang Utama", "business_name": "Kopi Nuv",
                       "permissions": ["attendance.clock", "payroll.view"],
                       "role_names": ["Staf"]}],
      "user": {
        "id": 3, "name": "Andi Pratama", "username": "pegawai", "email": "pegawai@velko.test",
        "avatar": null, "role": "staf", "groups": ["staf"],
        "permissions": ["attendance.clock", "payroll.view"],
        "employee": {"first_name": "Andi", "last_name": "Pratama", "full_name": "Andi Pratama",
                     "phone": "081200000003", "address": "Jl. Mawar No. 3, Jakarta"},
        "branch_id": 1,
        "branch": {"name": "Cabang Utama", "address": "Jl. Sudirman No. 10, Jakarta Pusat",
                   "phone": "021-5550101"},
        "business": {"id": 1, "name": "Kopi Nuv", "logo": "uploads/logo.png", "branch_count": 2}
      }
    }
  ],
  "products": [
    {"id": 1, "name": "Kopi Susu Gula Aren", "sku": "KSGA-01", "description": "Espresso, susu segar dan gula aren",
     "price": 22000, "base_price": 22000, "is_price_overridden": false, "image": null,
     "category_id": 1, "category_name": "Minuman", "tax_rate": 0, "tax_id": null,
     "variants": [{"id": 11, "name": "Regular", "price": 22000}, {"id": 12, "name": "Large", "price": 28000}],
     "addons": [{"addon_id": 101, "addon_name": "Extra Shot", "addon_price": 5000},
                {"addon_id": 102, "addon_name": "Oat Milk", "addon_price": 7000}]},
    {"id": 2, "name": "Americano", "sku": "AMR-01", "description": null,
     "price": 18000, "base_price": 18000, "is_price_overridden": false, "image": null,
     "category_id": 1, "category_name": "Minuman", "tax_rate": 0, "tax_id": null,
     "variants": [{"id": 21, "name": "Hot", "price": 18000}, {"id": 22, "name": "Iced", "price": 20000}],
     "addons": [{"addon_id": 101, "addon_name": "Extra Shot", "addon_price": 5000}]},
    {"id": 3, "name": "Matcha Latte", "sku": "MTL-01", "description": "Matcha Jepang dengan susu",
     "price": 25000, "base_price": 27000, "is_price_overridden": true, "image": null,
     "category_id": 1, "category_name": "Minuman", "tax_rate": 0, "tax_id": null,
     "variants": [], "addons": [{"addon_id": 102, "addon_name": "Oat Milk", "addon_price": 7000}]},
    {"id": 4, "name": "Croissant Butter", "sku": "CRS-01", "description": null,
     "price": 18000, "base_price": 18000, "is_price_overridden": false, "image": null,
     "category_id": 2, "category_name": "Makanan", "tax_rate": 0, "tax_id": null,
     "variants": [], "addons": []},
    {"id": 5, "name": "Nasi Goreng Kampung", "sku": "NGK-01", "description": "Nasi goreng dengan ayam suwir",
     "price": 32000, "base_price": 32000, "is_price_overridden": false, "image": null,
     "category_id": 2, "category_name": "Makanan", "tax_rate": 0, "tax_id": null,
     "variants": [], "addons": [{"addon_id": 201, "addon_name": "Telur Ceplok", "addon_price": 5000}]},
    {"id": 6, "name": "Air Mineral 600ml", "sku": "8991002101234", "description": null,
     "price": 8000, "base_price": 8000, "is_price_overridden": false, "image": null,
     "category_id": 3, "category_name": "Lainnya", "tax_rate": 0, "tax_id": null,
     "variants": [], "addons": []}
  ],
  "tables": [
    {"id": 1, "name": "T1", "capacity": 4},
    {"id": 2, "name": "T2", "capacity": 2},
    {"id": 3, "name": "T3", "capacity": 6},
    {"id": 4, "name": "Meja VIP", "capacity": 8}
  ],
  "today_summary": {"total_sales": 0, "total_orders": 0, "total_cash_in": 0, "total_qris_in": 0}
}
)json";

// A filled disc with a soft edge, drawn per pixel so no font or paint device is needed.
// `glyph` (rows of '#' and '.', all of one length), when given, is drawn in `ink` at its middle,
// a size/16 pixels square per cell.
QByteArray discPng(int size, QRgb colour, const QList<QByteArray> &glyph = {}, QRgb ink = 0)
{
    QImage img(size, size, QImage::Format_ARGB32);
    const double c = (size - 1) / 2.0;
    const double r = size / 2.0 - 1.0;
    const int cell = std::max(1, size / 16);
    const int glyphWidth = glyph.isEmpty() ? 0 : int(glyph.first().size()) * cell;
    const int left = (size - glyphWidth) / 2;
    const int top = (size - int(glyph.size()) * cell) / 2;
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            const double cover = std::clamp(r - d + 0.5, 0.0, 1.0);
            const int row = y < top ? -1 : (y - top) / cell;
            const int col = x < left ? -1 : (x - left) / cell;
            const bool inked = row >= 0 && row < glyph.size() && col >= 0 && col < glyph.at(row).size()
                && glyph.at(row).at(col) == '#';
            const QRgb shown = inked ? ink : colour;
            line[x] = qRgba(qRed(shown), qGreen(shown), qBlue(shown), int(cover * 255));
        }
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

} // namespace

QJsonObject FakeBusinessServer::demoData()
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(kDemoJson), &err);
    Q_ASSERT_X(err.error == QJsonParseError::NoError, "demoData", qPrintable(err.errorString()));
    return doc.object();
}

QByteArray FakeBusinessServer::demoLogoPng()
{
    return discPng(128, qRgb(0xFF, 0x6D, 0x00));
}

QList<FakeBusinessServer::DemoAccount> FakeBusinessServer::demoAccounts()
{
    QList<DemoAccount> out;
    for (const QJsonValue &u : demoData().value(QLatin1String("users")).toArray()) {
        const QJsonObject o = u.toObject();
        out.append({o.value(QLatin1String("user")).toObject().value(QLatin1String("email")).toString(),
                    o.value(QLatin1String("password")).toString(),
                    o.value(QLatin1String("role")).toString()});
    }
    return out;
}

// Avatar pictures of the demo users (only the owner has one).
QByteArray fakeDemoAvatarPng()
{
    // The owner's (Budi's) portrait: his initial on a disc, as a photo shows a face.
    return discPng(96, qRgb(0xFF, 0xF3, 0xE0),
                   {"#####.", "##..##", "##..##", "#####.", "##..##", "##..##", "##..##", "#####."},
                   qRgb(0xE6, 0x5C, 0x00));
}
