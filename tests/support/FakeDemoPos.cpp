/*
 * Answers a point of sale's requests for products, members, employees and product pictures from
 * memory, and lets the rest of the fake server look up a member by id. loadDemoPos adjusts and
 * extends the given products, then registers the handlers; all but the pictures' are wrapped in a
 * sign-in check. The members sit in one shared array that the contact handlers read and append to
 * and that member() reaches through a child object of the server, so a member just posted is found
 * at once. Until loadDemoPos has run, member() finds nobody and customerOf() has only the names
 * written in the sale.
 */
#include "FakeDemoPos.h"

#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "Json.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <memory>

namespace {

FakeResponse unauthorised()
{
    return FakeResponse::fail(401, QStringLiteral("Unauthenticated."));
}

// price and base_price get the same value, which is what is_price_overridden = false says; a
// caller that changes one of the three has to keep them in step. Without an image argument the
// field is null, not absent.
QJsonObject product(int id, const QString &name, const QString &sku, const QString &category, double price,
                    const QJsonValue &image = QJsonValue())
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("sku"), sku},
            {QStringLiteral("description"), QJsonValue()},
            {QStringLiteral("price"), price},
            {QStringLiteral("base_price"), price},
            {QStringLiteral("is_price_overridden"), false},
            {QStringLiteral("image"), image},
            {QStringLiteral("category_name"), category},
            {QStringLiteral("tax_rate"), 0},
            {QStringLiteral("tax_id"), QJsonValue()},
            {QStringLiteral("variants"), QJsonArray()},
            {QStringLiteral("addons"), QJsonArray()}};
}

// The members as the server's child, so a sale, a table payment and the kasbon ledger find the
// one a request names by its id.
struct DemoMembersHolder : QObject {
    // The same array the contact handlers capture, not a copy. Shared ownership keeps it alive
    // whether the holder or the handlers go first.
    std::shared_ptr<QJsonArray> members;
};

} // namespace

QJsonObject fakedemo::member(const FakeBusinessServer &server, const QJsonValue &id)
{
    // An id that reads as zero or less names no member and ends the search at once. Callers get an
    // empty object for this and for an unknown id alike, and test it with isEmpty().
    const qint64 wanted = json::whole(id);
    if (wanted <= 0)
        return {};
    // The holder type declares no Q_OBJECT, so it is found with dynamic_cast and not with
    // qobject_cast.
    for (QObject *child : server.children())
        if (auto *holder = dynamic_cast<DemoMembersHolder *>(child))
            for (const QJsonValue &m : *holder->members)
                if (json::whole(m.toObject().value(QLatin1String("id"))) == wanted)
                    return m.toObject();
    return {};
}

QString fakedemo::customerOf(const FakeBusinessServer &server, const QJsonObject &sale)
{
    // A known member's name wins over typed names. A sale with contact_id 2 and walkin_name "Tono"
    // gives "Sari Dewi"; with an unknown contact it gives "Tono", and customer_name is read only
    // if walkin_name is blank.
    const QString name = json::text(member(server, sale.value(QLatin1String("contact_id"))).value(QLatin1String("name")));
    if (!name.isEmpty())
        return name;
    for (const char *key : {"walkin_name", "customer_name"})
        if (const QString text = json::text(sale.value(QLatin1String(key))).trimmed(); !text.isEmpty())
            return text;
    return QString();
}

namespace FakeDemoPos {

QByteArray picturePng(const QString &colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(colour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file extension to tell it from. The buffer
    // writes straight into bytes, so the array holds the finished PNG afterwards.
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonArray largeCatalog(int count)
{
    static const char *categories[] = {"Minuman", "Makanan", "Snack", "Roti", "Frozen", "Sembako",
                                       "Perawatan", "Rumah Tangga", "Alat Tulis", "Rokok", "Bumbu", "Lainnya"};
    static const char *words[] = {"Kopi", "Teh", "Susu", "Roti", "Mie", "Beras", "Gula", "Sabun", "Sampo",
                                  "Keripik", "Coklat", "Jus", "Air", "Kecap", "Saus", "Minyak"};
    QJsonArray out;
    // Everything follows from i, so two runs give the same catalog. For i = 35: words 35 % 16 = 3
    // and 35 / 16 = 2 make "Roti Susu Varian 35", the SKU is SKU-000035, category 35 % 12 = 11 is
    // "Lainnya", and the price is 1000 + 35 * 500 = 18500. It has variants and add-ons, as 35
    // divides by both 5 and 7.
    for (int i = 1; i <= count; ++i) {
        QJsonObject p = product(i, QStringLiteral("%1 %2 Varian %3").arg(QLatin1String(words[i % 16]),
                                                                           QLatin1String(words[(i / 16) % 16]))
                                       .arg(i),
                                QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0')),
                                QLatin1String(categories[i % 12]), 1000 + (i % 97) * 500,
                                QStringLiteral("uploads/products/%1.jpg").arg(i));
        p.insert(QStringLiteral("description"), QStringLiteral("Produk nomor %1").arg(i));
        // Variant ids are i * 10 + 1 and + 2, so they do not meet across products: 351 and 352 for
        // product 35. One price is a number and the other a decimal string, so a reader of the
        // catalog must take both.
        if (i % 5 == 0)
            p.insert(QStringLiteral("variants"),
                     QJsonArray{QJsonObject{{QStringLiteral("id"), i * 10 + 1}, {QStringLiteral("name"), QStringLiteral("Kecil")}, {QStringLiteral("price"), 5000}},
                                QJsonObject{{QStringLiteral("id"), i * 10 + 2}, {QStringLiteral("name"), QStringLiteral("Besar")}, {QStringLiteral("price"), "8000.00"}}});
        if (i % 7 == 0)
            p.insert(QStringLiteral("addons"),
                     QJsonArray{QJsonObject{{QStringLiteral("addon_id"), 1}, {QStringLiteral("addon_name"), QStringLiteral("Ekstra")}, {QStringLiteral("addon_price"), 2000}}});
        out.append(p);
    }
    return out;
}

} // namespace FakeDemoPos

// The point of sale's demo routes: the catalog with services and pictures, members and
// employees. Pictures, among the static files and at the site root: Kopi Susu's is served to
// anyone; Croissant's answers 401 to a request that carries "Authorization" (as servers behind a
// static-file proxy do) and 200 without.
void loadDemoPos(FakeBusinessServer &server, const QJsonObject &data)
{
    QJsonArray products = data.value(QLatin1String("products")).toArray();
    // Each element comes out as a copy and has to be written back. The two image paths differ in
    // form, one without and one with a leading slash, though both name files registered below.
    for (qsizetype i = 0; i < products.size(); ++i) {
        QJsonObject p = products.at(i).toObject();
        const int id = p.value(QLatin1String("id")).toInt();
        if (id == 1)
            p.insert(QStringLiteral("image"), QStringLiteral("uploads/products/kopi.png"));
        if (id == 4)
            p.insert(QStringLiteral("image"), QStringLiteral("/uploads/products/croissant.png"));
        products[i] = p;
    }
    // These ids are fixed, so the products passed in have to leave 7 and 8 free.
    products.append(product(7, QStringLiteral("Cuci Mobil Premium"), QStringLiteral("CMP-01"),
                            QStringLiteral("Cuci Mobil"), 50000));
    products.append(product(8, QStringLiteral("Potong Rambut Pria"), QStringLiteral("PRP-01"),
                            QStringLiteral("Barbershop"), 35000));

    // The check runs at each request, not at registration, so signing out takes effect on the next
    // call. The inner handler does not run for a refused request and so changes nothing.
    const auto signedIn = [&server](FakeHandler handler) {
        return FakeHandler([&server, handler](const RecordedRequest &r) {
            return server.isSignedIn(r) ? handler(r) : unauthorised();
        });
    };
    server.on("GET", QStringLiteral("/products"), signedIn([products](const RecordedRequest &) {
                  return FakeResponse::ok(QJsonObject{{QStringLiteral("products"), products}});
              }));

    auto contacts = std::make_shared<QJsonArray>(QJsonArray{
        QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Budi Santoso")},
                    {QStringLiteral("phone"), QStringLiteral("081234567890")}, {QStringLiteral("email"), QStringLiteral("budi@example.com")}},
        QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("Sari Dewi")},
                    {QStringLiteral("phone"), QJsonValue()}, {QStringLiteral("email"), QJsonValue()}}});
    // Works on a copy of the child list, because deleting a child alters the server's own. An old
    // holder must go: member() searches the children in order and would find the earlier load's
    // members first.
    const QObjectList kids = server.children();
    for (QObject *child : kids)
        if (dynamic_cast<DemoMembersHolder *>(child))
            delete child;
    auto *holder = new DemoMembersHolder;
    holder->members = contacts;
    holder->setParent(&server);
    // The array is read when the request comes, so posted members are included. The products above
    // are captured by value instead and stay as they were at load.
    server.on("GET", QStringLiteral("/contacts"), signedIn([contacts](const RecordedRequest &) {
                  return FakeResponse::ok(*contacts);
              }));
    server.on("POST", QStringLiteral("/contacts"), signedIn([contacts](const RecordedRequest &r) {
                  const QJsonObject body = r.json.toObject();
                  const QString name = body.value(QLatin1String("name")).toString().trimmed();
                  if (name.size() < 2)
                      return FakeResponse::fail(422, QStringLiteral("Nama wajib diisi"));
                  // The size plus one is a free id only because members are never removed here:
                  // after the two seeded ones the first new member gets 3. A body without "phone"
                  // leaves the key out, as an undefined value is not stored.
                  const QJsonObject contact{{QStringLiteral("id"), contacts->size() + 1},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("phone"), body.value(QLatin1String("phone"))},
                                            {QStringLiteral("email"), QJsonValue()}};
                  contacts->append(contact);
                  return FakeResponse::json(201, QJsonObject{{QStringLiteral("status"), true},
                                                             {QStringLiteral("message"), QStringLiteral("Kontak dibuat")},
                                                             {QStringLiteral("data"), contact}});
              }));

    // The rows differ in shape: ids are numbers, the text "13" and a text that is no number, and a
    // role is null in one row and absent in another. Evening them out would drop those cases.
    const QJsonArray employees{
        QJsonObject{{QStringLiteral("id"), 11}, {QStringLiteral("name"), QStringLiteral("Andi Barber")}, {QStringLiteral("role_name"), QStringLiteral("Capster")}},
        QJsonObject{{QStringLiteral("id"), 12}, {QStringLiteral("name"), QStringLiteral("Rina")}, {QStringLiteral("role_name"), QStringLiteral("Terapis")}},
        QJsonObject{{QStringLiteral("id"), "13"}, {QStringLiteral("name"), QStringLiteral("Joko")}, {QStringLiteral("role_name"), QJsonValue()}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("tamu")}, {QStringLiteral("name"), QStringLiteral("Tanpa Id")}}};
    server.on("GET", QStringLiteral("/pos/employees"), signedIn([employees](const RecordedRequest &) {
                  return FakeResponse::ok(QJsonObject{{QStringLiteral("employees"), employees}});
              }));

    const QByteArray kopi = FakeDemoPos::picturePng(QStringLiteral("#8D6E63"));
    const QByteArray croissant = FakeDemoPos::picturePng(QStringLiteral("#FFB74D"));
    const FakeHandler kopiFile = [kopi](const RecordedRequest &) { return FakeResponse::bytes(200, kopi, "image/png"); };
    const FakeHandler croissantFile = [croissant](const RecordedRequest &r) {
        return r.header("authorization").isEmpty() ? FakeResponse::bytes(200, croissant, "image/png") : unauthorised();
    };
    server.onStatic(QStringLiteral("/uploads/products/kopi.png"), kopiFile);
    server.onStatic(QStringLiteral("/uploads/products/croissant.png"), croissantFile);
    // The site root (port 8080 of the host, the first place asked) holds the same public files.
    server.onSite(QStringLiteral("/uploads/products/kopi.png"), kopiFile);
    // The same handler serves both places, so the refusal of requests with "Authorization" holds
    // at the site root too.
    server.onSite(QStringLiteral("/uploads/products/croissant.png"), croissantFile);
}
