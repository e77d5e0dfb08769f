// The demo business the fake server answers with: one business with two branches, an owner,
// a cashier, an employee and a small café catalog. Kept in the binary so the installed demo
// server needs no files next to it.
#include "FakeBusinessServer.h"
#include "PngBytes.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <optional>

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

// Whether (x, y) lies in a bowl of a letter: from `left`, between `top` and `bottom`, ending in a
// half disc whose right edge is at `right`.
bool inBowl(double x, double y, double left, double top, double bottom, double right)
{
    const double r = (bottom - top) / 2;
    if (x < left || y < top || y > bottom)
        return false;
    return x <= right - r || std::hypot(x - (right - r), y - (top + bottom) / 2) <= r;
}

// A size x size PNG: a disc of `colour`, its edge smoothed, and, when `ink` is given, a bold
// capital B across its middle, its outline worked out per pixel (16 samples each) as a font
// would draw it, so it stays sharp at any size it is shown (and needs no font: the test server
// has no GUI).
QByteArray discPng(int size, QRgb colour, std::optional<QRgb> ink = std::nullopt)
{
    // The B on a 100 x 100 grid: a stem and two bowls, each with its hole.
    const auto inB = [](double x, double y) {
        const bool stem = x >= 33 && x <= 44 && y >= 24 && y <= 76;
        const bool upper = inBowl(x, y, 33, 24, 53.5, 63) && !inBowl(x, y, 44, 33, 44.5, 54);
        const bool lower = inBowl(x, y, 33, 44.5, 76, 67) && !inBowl(x, y, 44, 53.5, 67, 58);
        return stem || upper || lower;
    };
    QImage img(size, size, QImage::Format_ARGB32);
    const double c = (size - 1) / 2.0;
    const double r = size / 2.0 - 1.0;
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double cover = std::clamp(r - std::hypot(x - c, y - c) + 0.5, 0.0, 1.0);
            int inked = 0;
            for (int sy = 0; ink && sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    inked += inB((x + (sx + 0.5) / 4) * 100.0 / size, (y + (sy + 0.5) / 4) * 100.0 / size) ? 1 : 0;
            const double t = inked / 16.0;
            const QRgb top = ink.value_or(colour);
            const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
            line[x] = qRgba(mix(qRed(colour), qRed(top)), mix(qGreen(colour), qGreen(top)), mix(qBlue(colour), qBlue(top)),
                            int(cover * 255));
        }
    }
    return pngBytes(img);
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
    // The owner's (Budi's) portrait: his initial on a disc, as a photo shows a face; large
    // enough to be shown smaller, never larger, than drawn.
    static const QByteArray portrait = discPng(256, qRgb(0xFF, 0xF3, 0xE0), qRgb(0xE6, 0x5C, 0x00));
    return portrait;
}
