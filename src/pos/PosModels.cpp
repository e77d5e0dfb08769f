/*
 * Reads products and employees from JSON, prices and totals the cart, matches typed text and
 * contacts, and works out where a product picture may lie. Product reading is strict about shape:
 * a text field of another type or a malformed list makes fromJson return nothing, and readList and
 * readProducts pass that up, so one bad row rejects the whole list. Ids are lenient and fall back
 * to 0. Cart lines take their price from itemPrice, for the sale's JSON and the receipt line
 * alike. Apart from two constant word lists the functions keep no state.
 */
#include "PosModels.h"

#include <cmath>

#include "CloudServer.h"
#include "Json.h"

#include <QUrl>

namespace {

const QLatin1String kPrefix("product_image_base64_");

Money moneyOf(const QJsonValue &v, Money fallback = {})
{
    return json::money(v, fallback);
}

std::optional<Money> moneyOpt(const QJsonValue &v)
{
    return json::moneyOpt(v);
}

// A value that is no whole number becomes 0, so a bad id alone does not reject the record.
qint64 integerOf(const QJsonValue &v)
{
    return json::wholeOpt(v).value_or(0);
}

// A present value must be text; `ok` goes false otherwise.
std::optional<QString> textOpt(const QJsonValue &v, bool &ok)
{
    // An absent value is no error and leaves `ok` alone. The flag is only ever lowered here, so
    // the caller starts it at true and may share it between several reads.
    if (!json::isPresent(v))
        return std::nullopt;
    if (!v.isString()) {
        ok = false;
        return std::nullopt;
    }
    return v.toString();
}

// An absent list counts as read and adds nothing. On false, `out` may already hold the rows before
// the bad one, so the caller must discard it, as Product::fromJson does by returning nothing.
template <typename T>
bool readList(const QJsonValue &v, QList<T> &out)
{
    if (!json::isPresent(v))
        return true;
    if (!v.isArray())
        return false;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            return false;
        const auto item = T::fromJson(e.toObject());
        if (!item)
            return false;
        out.append(*item);
    }
    return true;
}

// Writes an explicit null for a missing text, so the key stays in the object.
QJsonValue optionalText(const std::optional<QString> &t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}

} // namespace

std::optional<ProductVariant> ProductVariant::fromJson(const QJsonObject &o)
{
    bool ok = true;
    ProductVariant v;
    v.id = integerOf(o.value(QLatin1String("id")));
    v.name = textOpt(o.value(QLatin1String("name")), ok).value_or(QString());
    v.price = moneyOf(o.value(QLatin1String("price")));
    // A missing name gives an empty one, while a name such as 7 rejects the variant.
    return ok ? std::optional(v) : std::nullopt;
}

QJsonObject ProductVariant::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("price"), price.toJson()}};
}

std::optional<ProductAddon> ProductAddon::fromJson(const QJsonObject &o)
{
    bool ok = true;
    ProductAddon a;
    // Two spellings are accepted for each field. toJson writes the addon_ keys, so they must stay
    // in these lists for a written addon to read back.
    a.id = integerOf(json::first(o, {"addon_id", "id"}));
    a.name = textOpt(json::first(o, {"addon_name", "name"}), ok).value_or(QString());
    a.price = moneyOf(json::first(o, {"addon_price", "price"}));
    return ok ? std::optional(a) : std::nullopt;
}

QJsonObject ProductAddon::toJson() const
{
    return {{QStringLiteral("addon_id"), id},
            {QStringLiteral("addon_name"), name},
            {QStringLiteral("addon_price"), price.toJson()}};
}

std::optional<Product> Product::fromJson(const QJsonObject &o, QString *error)
{
    bool ok = true;
    // Returns nullopt so that each check can leave in one statement. The message names the product
    // by its id and is written only when the caller gave a place for it.
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("product %1: %2").arg(json::text(o.value(QLatin1String("id"))), QLatin1String(what));
        return std::nullopt;
    };
    Product p;
    p.id = integerOf(o.value(QLatin1String("id")));
    p.name = textOpt(o.value(QLatin1String("name")), ok).value_or(QString());
    // Checked after each text field rather than once at the end, so that the message names the
    // field at fault.
    if (!ok)
        return fail("name is not text");
    p.sku = json::text(o.value(QLatin1String("sku")));
    p.description = textOpt(o.value(QLatin1String("description")), ok);
    if (!ok)
        return fail("description is not text");
    p.price = moneyOf(o.value(QLatin1String("price")));
    // Without a base price the selling price stands in; the two are then equal and
    // showsStruckBasePrice stays false.
    p.basePrice = moneyOpt(o.value(QLatin1String("base_price"))).value_or(p.price);
    // Only a real true or the number 1: the text "1" is not a branch price.
    const QJsonValue overridden = o.value(QLatin1String("is_price_overridden"));
    p.isPriceOverridden = (overridden.isBool() && overridden.toBool())
                          || (overridden.isDouble() && overridden.toDouble() == 1.0);
    p.image = textOpt(o.value(QLatin1String("image")), ok);
    if (!ok)
        return fail("image is not text");
    // Only a missing category becomes "General". An empty text stays empty, and categoriesOf
    // leaves it out.
    p.categoryName = textOpt(o.value(QLatin1String("category_name")), ok).value_or(QStringLiteral("General"));
    if (!ok)
        return fail("category_name is not text");
    p.taxRate = json::number(o.value(QLatin1String("tax_rate")));
    if (json::isPresent(o.value(QLatin1String("tax_id"))))
        p.taxId = json::wholeOpt(o.value(QLatin1String("tax_id")));
    if (!readList(o.value(QLatin1String("variants")), p.variants))
        return fail("variants are not a list of objects");
    if (!readList(o.value(QLatin1String("addons")), p.addons))
        return fail("addons are not a list of objects");
    return p;
}

// Uses the keys that Product::fromJson reads. Renaming one on a single side would lose that field
// when the product is read back.
QJsonObject Product::toJson() const
{
    QJsonArray vs, as;
    for (const auto &v : variants)
        vs.append(v.toJson());
    for (const auto &a : addons)
        as.append(a.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("sku"), sku},
            {QStringLiteral("description"), optionalText(description)},
            {QStringLiteral("price"), price.toJson()},
            {QStringLiteral("base_price"), basePrice.toJson()},
            {QStringLiteral("is_price_overridden"), isPriceOverridden},
            {QStringLiteral("image"), optionalText(image)},
            {QStringLiteral("category_name"), categoryName},
            {QStringLiteral("tax_rate"), taxRate},
            {QStringLiteral("tax_id"), taxId ? QJsonValue(*taxId) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("variants"), vs},
            {QStringLiteral("addons"), as}};
}

// Once there are variants the product's own price plays no part: price 10.000 with variants at
// 12.000 and 9.000 shows 9.000.
Money Product::displayPrice() const
{
    if (variants.isEmpty())
        return price;
    Money lowest = variants.first().price;
    for (const auto &v : variants)
        lowest = Money::min(lowest, v.price);
    return lowest;
}

bool Product::showsStruckBasePrice() const
{
    // A base of 20.000 against an overridden price of 18.000 is struck through. Equal prices, or a
    // base of zero, show nothing.
    return isPriceOverridden && basePrice.isPositive() && basePrice != price;
}

Money CartItem::unitPrice() const
{
    return pos::itemPrice(product, variant, addons);
}

QJsonObject CartItem::toJson() const
{
    QJsonArray addonRows;
    // Each addon goes out with qty 1; how many units were ordered is told by the line's own qty.
    for (const auto &a : addons)
        addonRows.append(QJsonObject{{QStringLiteral("addon_id"), a.id},
                                     {QStringLiteral("addon_name"), a.name},
                                     {QStringLiteral("qty"), 1},
                                     {QStringLiteral("price"), a.price.toJson()}});
    const QJsonValue null(QJsonValue::Null);
    // A missing variant or employee is sent as null, so every line has the same set of keys.
    return {{QStringLiteral("product_id"), product.id},
            {QStringLiteral("product_name"), product.name},
            {QStringLiteral("variant_id"), variant ? QJsonValue(variant->id) : null},
            {QStringLiteral("variant_name"), variant ? QJsonValue(variant->name) : null},
            {QStringLiteral("qty"), qty},
            {QStringLiteral("price"), unitPrice().toJson()},
            {QStringLiteral("notes"), notes},
            {QStringLiteral("employee_id"), employeeId ? QJsonValue(*employeeId) : null},
            {QStringLiteral("employee_name"), optionalText(employeeName)},
            {QStringLiteral("addons"), addonRows}};
}

receipt::ReceiptLine CartItem::toReceiptLine() const
{
    receipt::ReceiptLine line;
    line.productName = product.name;
    line.categoryName = product.categoryName;
    if (variant)
        line.variantName = variant->name;
    for (const auto &a : addons)
        line.addons.append(receipt::ReceiptAddon{a.name, a.price});
    line.qty = qty;
    // The same calculation toJson uses, so the receipt and the stored sale show one unit price.
    line.unitPrice = unitPrice();
    line.notes = notes;
    return line;
}

namespace pos {

// An absent or null list is a success with no products; nullopt means the data is malformed.
// Callers must tell the two apart, since only the second fills `error`.
std::optional<QList<Product>> readProducts(const QJsonValue &productsValue, QString *error)
{
    QList<Product> out;
    if (productsValue.isNull() || productsValue.isUndefined())
        return out;
    if (!productsValue.isArray()) {
        if (error)
            *error = QStringLiteral("products is not a list");
        return std::nullopt;
    }
    const QJsonArray rows = productsValue.toArray();
    out.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (!row.isObject()) {
            if (error)
                *error = QStringLiteral("a product is not an object");
            return std::nullopt;
        }
        // Passes `error` on, so a rejected product reports its id and field.
        auto p = Product::fromJson(row.toObject(), error);
        if (!p)
            return std::nullopt;
        out.append(std::move(*p));
    }
    return out;
}

// Starts with "Semua", then lists categories in order of first appearance: Kopi, Teh, Kopi gives
// Semua, Kopi, Teh.
QStringList categoriesOf(const QList<Product> &products)
{
    QStringList out{QStringLiteral("Semua")};
    QSet<QString> seen;
    for (const auto &p : products) {
        if (p.categoryName.isEmpty() || seen.contains(p.categoryName))
            continue;
        seen.insert(p.categoryName);
        out.append(p.categoryName);
    }
    return out;
}

// Does no arithmetic of its own but converts the addons and leaves the rule to
// receipt::cartUnitPrice. No variant is passed as nullopt, which is not the same as a variant
// priced at zero.
Money itemPrice(const Product &p, const std::optional<ProductVariant> &variant, const QList<ProductAddon> &addons)
{
    QList<receipt::ReceiptAddon> priced;
    for (const auto &a : addons)
        priced.append(receipt::ReceiptAddon{a.name, a.price});
    return receipt::cartUnitPrice(p.price, variant ? std::optional(variant->price) : std::nullopt, priced);
}

bool areAddonsEqual(const QList<ProductAddon> &lineAddons, const QList<ProductAddon> &newAddons)
{
    // The loop looks only for the new addons, so without this a line with addons 1 and 2 would
    // match a request for 1 alone.
    if (lineAddons.size() != newAddons.size())
        return false;
    for (const auto &a : newAddons) {
        const bool found = std::any_of(lineAddons.cbegin(), lineAddons.cend(),
                                       [&](const ProductAddon &b) { return b.id == a.id; });
        if (!found)
            return false;
    }
    return true;
}

// Gives the index of the first line that agrees in product, variant, addons, notes and employee,
// or -1. Notes are compared exactly, so a differing note keeps its own line; two unset employees
// count as equal.
qsizetype findMergeLine(const QList<CartItem> &cart, const Product &p, const std::optional<ProductVariant> &variant,
                        const QList<ProductAddon> &addons, const QString &notes, std::optional<qint64> employeeId)
{
    for (qsizetype i = 0; i < cart.size(); ++i) {
        const CartItem &line = cart.at(i);
        if (line.product.id != p.id)
            continue;
        // Comparing has_value first means both variants exist by the time their ids are read.
        if (line.variant.has_value() != variant.has_value() || (variant && line.variant->id != variant->id))
            continue;
        if (!areAddonsEqual(line.addons, addons) || line.notes != notes || line.employeeId != employeeId)
            continue;
        return i;
    }
    return -1;
}

CartTotals cartTotals(const QList<CartItem> &cart, double discountValue, const QString &discountType)
{
    CartTotals t;
    for (const auto &line : cart)
        t.subtotal += line.lineTotal();
    // Bounded to [0, subtotal]: a negative discount or one beyond the cart would send a negative
    // tax or total (a fixed discount also outlives lines removed after it was set).
    const double value = std::isfinite(discountValue) ? std::max(0.0, discountValue) : 0.0;
    // Any type other than "percent" is a fixed amount, and one that Money cannot hold counts as no
    // discount. A fixed 50.000 on a subtotal of 30.000 is cut to 30.000 on the next line.
    const Money discount = discountType == QLatin1String("percent") ? t.subtotal.percent(std::min(value, 100.0))
                                                                    : Money::fromDouble(value).value_or(Money());
    t.discount = Money::max(Money(), Money::min(discount, t.subtotal));
    // Each line carries its own rate; the discount lowers the taxed base in proportion. Summed
    // exactly and rounded once.
    QList<std::pair<Money, double>> taxed;
    taxed.reserve(cart.size());
    for (const auto &line : cart)
        taxed.append({line.lineTotal(), line.product.taxRate});
    // One line of 100.000 at 10 percent tax with a 10 percent discount: the discount is 10.000,
    // the taxed base 90.000, the tax 9.000 and the total 99.000.
    t.tax = Money::percentSum(taxed, t.subtotal - t.discount, t.subtotal);
    t.total = Money::max(Money(), t.subtotal - t.discount + t.tax);
    return t;
}

// Words must be lower case, because isServiceProduct lowers the product's text before looking for
// them. The list is built on first use and lives as long as the program, so the reference stays
// valid.
const QStringList &serviceCategoryWords()
{
    static const QStringList words{
        QStringLiteral("jasa"),  QStringLiteral("service"),   QStringLiteral("cukur"), QStringLiteral("barber"),
        QStringLiteral("treatment"), QStringLiteral("cuci"),  QStringLiteral("pijat"), QStringLiteral("spa"),
        QStringLiteral("salon"), QStringLiteral("styling"),   QStringLiteral("potong"), QStringLiteral("facial"),
        QStringLiteral("creambath"), QStringLiteral("waxing"), QStringLiteral("rambut")};
    return words;
}

const QStringList &serviceNameWords()
{
    static const QStringList words{
        QStringLiteral("jasa"),   QStringLiteral("cukur"),     QStringLiteral("treatment"), QStringLiteral("potong"),
        QStringLiteral("pijat"),  QStringLiteral("creambath"), QStringLiteral("cuci"),      QStringLiteral("styling"),
        QStringLiteral("barber"), QStringLiteral("service")};
    return words;
}

// Looks for the words anywhere in the text, not as whole words. The category list is the wider
// one: "Salon" marks a service as a category but not as a product name.
bool isServiceProduct(const Product &p)
{
    const QString category = p.categoryName.toLower();
    const QString name = p.name.toLower();
    for (const auto &w : serviceCategoryWords())
        if (category.contains(w))
            return true;
    for (const auto &w : serviceNameWords())
        if (name.contains(w))
            return true;
    return false;
}

qsizetype findByCodeOrName(const QList<Product> &products, const QString &typed)
{
    const QString code = typed.trimmed().toLower();
    // Without this an empty entry would match the first product that has no code.
    if (code.isEmpty())
        return -1;
    // The whole code or name must match, ignoring case. Both are tested product by product, so an
    // earlier product's name wins over a later one's code.
    for (qsizetype i = 0; i < products.size(); ++i)
        if (products.at(i).sku.toLower() == code || products.at(i).name.toLower() == code)
            return i;
    return -1;
}

// A width on a boundary takes the next shape: 599 gives {2, 0.68}, 600 gives {3, 0.62} and 1024
// gives {5, 0.58}.
GridShape gridShapeFor(double width)
{
    if (width < 600)
        return {2, 0.68};
    if (width < 1024)
        return {3, 0.62};
    return {5, 0.58};
}

bool showsSidePanel(double width, int mode)
{
    // Mode 1, "Resto" in modeName, has no side panel at any width; the others get one from 750 up.
    return width >= 750 && mode != 1;
}

// Every number other than 1 and 2 reads as "Walk-in".
QString modeName(int mode)
{
    if (mode == 1)
        return QStringLiteral("Resto");
    if (mode == 2)
        return QStringLiteral("Retail");
    return QStringLiteral("Walk-in");
}

QString modeLabel(int mode)
{
    return modeName(mode).toUpper();
}

QList<QJsonObject> readEmployees(const QJsonArray &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : list) {
        // An id that is no whole number could not be sent with a line.
        if (e.isObject() && json::wholeOpt(e.toObject().value(QLatin1String("id"))))
            out.append(e.toObject());
    }
    return out;
}

QString employeeName(const QJsonObject &e)
{
    const QJsonValue v = e.value(QLatin1String("name"));
    // The compact JSON is passed as the fallback text, so a name of an unexpected type still shows
    // something.
    return json::isPresent(v) ? json::text(v, QString::fromUtf8(json::compact(v))) : QStringLiteral("Pegawai");
}

QString employeeRole(const QJsonObject &e)
{
    const QJsonValue v = e.value(QLatin1String("role_name"));
    return json::isPresent(v) ? json::text(v, QString::fromUtf8(json::compact(v))) : QStringLiteral("Pegawai");
}

// Fits rows that came through readEmployees, which keeps only those with a whole id.
qint64 employeeId(const QJsonObject &e)
{
    return json::whole(e.value(QLatin1String("id")));
}

bool employeeMatches(const QJsonObject &e, const QString &search)
{
    if (search.isEmpty())
        return true;
    const QString s = search.toLower();
    // An absent field reads as empty text, which contains no search that gets this far.
    const auto field = [&](const char *key) {
        const QJsonValue v = e.value(QLatin1String(key));
        return json::isPresent(v) ? json::text(v).toLower() : QString();
    };
    return field("name").contains(s) || field("role_name").contains(s);
}

// Takes the first two characters, not the first letter of each word: "kasir" gives "KA". A name of
// one letter gives one.
QString initialsOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("??");
    return name.left(2).toUpper();
}

// A contact without a phone shows "(-)" after the name.
QString memberLabel(const QJsonObject &contact)
{
    const QJsonValue phone = contact.value(QLatin1String("phone"));
    return json::text(contact.value(QLatin1String("name"))) + QStringLiteral(" (")
           + (json::isPresent(phone) ? json::text(phone) : QStringLiteral("-")) + QLatin1Char(')');
}

qsizetype memberIndexById(const QJsonArray &contacts, const QJsonValue &id)
{
    const auto wanted = json::wholeOpt(id);
    // Has to return before the loop: an unset `wanted` would compare equal to the first contact
    // whose own id is not a whole number.
    if (!wanted)
        return -1;
    for (qsizetype i = 0; i < contacts.size(); ++i)
        if (json::wholeOpt(contacts.at(i).toObject().value(QLatin1String("id"))) == wanted)
            return i;
    return -1;
}

// Returns the indexes of all contacts that fit, so the caller can tell a single match from
// several. The name is compared ignoring case, the phone exactly, both trimmed.
QList<qsizetype> newMembersMatching(const QJsonArray &contacts, const QSet<QString> &knownIds, const QString &name,
                                    const QString &phone)
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const QJsonObject c = contacts.at(i).toObject();
        const QJsonValue id = c.value(QLatin1String("id"));
        // knownIds must hold ids in the form json::text gives them, or known contacts would pass
        // as new. A contact without an id is skipped.
        if (!json::isPresent(id) || knownIds.contains(json::text(id)))
            continue;
        if (json::text(c.value(QLatin1String("name"))).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0
            && json::text(c.value(QLatin1String("phone"))).trimmed() == phone.trimmed())
            out.append(i);
    }
    return out;
}

// Product 42 gives product_image_base64_42.
QString productImageKey(qint64 productId)
{
    return kPrefix + QString::number(productId);
}

namespace {

bool isAbsoluteUrl(const QString &image)
{
    return image.startsWith(QLatin1String("http://")) || image.startsWith(QLatin1String("https://"));
}

// The picture under the site root, or on the self-hosted server's picture port.
QString hostedImageUrl(const QString &image, const QString &apiBase)
{
    // One leading slash is dropped because both roots below are joined to the path directly.
    QString path = image;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (apiBase.contains(CloudServer::domain()))
        return CloudServer::siteRoot() + path;
    const QUrl base(apiBase);
    // Only the host of the API base is kept; its scheme, port and path give way to plain http on
    // port 8080. Without a host the answer is empty, which callers check for.
    if (base.isValid() && !base.host().isEmpty())
        return QStringLiteral("http://") + base.host() + QStringLiteral(":8080/") + path;
    return {};
}

} // namespace

// Gives the address that heads the imageCandidates list, except when hostedImageUrl finds none:
// then this is empty, while the list goes on to the static and API roots.
QString firstImageUrl(const QString &image, const QString &apiBase)
{
    const QString text = image.trimmed();
    if (text.isEmpty())
        return {};
    // An absolute URL names its picture itself; anything before it would be a request elsewhere.
    return isAbsoluteUrl(text) ? text : hostedImageUrl(text, apiBase);
}

// Lists the possible addresses in order: hosted, static base, then API root. With all three
// available "a.png" gives six entries and "uploads/a.png" three. An absolute URL comes first and
// is followed at most by its hosted form.
QStringList imageCandidates(const QString &imageText, const QString &apiBase, const QString &staticBase)
{
    QStringList out;
    const QString image = imageText.trimmed();
    if (image.isEmpty())
        return out;
    const QString hosted = hostedImageUrl(image, apiBase);
    if (isAbsoluteUrl(image)) {
        out.append(image);
        if (!hosted.isEmpty() && hosted != image)
            out.append(hosted);
        return out;
    }
    if (!hosted.isEmpty())
        out.append(hosted);
    QString path = image;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const bool hasUploads = path.contains(QLatin1String("uploads/"));
    // Drops trailing spaces and then one slash, so that joining with "/" below does not double it.
    const auto withoutTrailingSlash = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        if (s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return s;
    };
    const QString stat = withoutTrailingSlash(staticBase);
    if (!staticBase.isEmpty()) {
        out.append(stat + QLatin1Char('/') + path);
        // A path that already names uploads/ gets no second prefix.
        if (!hasUploads) {
            out.append(stat + QStringLiteral("/uploads/") + path);
            out.append(stat + QStringLiteral("/uploads/items/") + path);
        }
    }
    QString root = apiBase;
    // Both suffixes are seven characters long, which the chop relies on; a suffix of another
    // length needs its own count.
    if (root.endsWith(QLatin1String("/api/v1")) || root.endsWith(QLatin1String("/api/v2")))
        root.chop(7);
    root = withoutTrailingSlash(root);
    // An empty root is left out, as it would yield a bare path with no server.
    if (!root.isEmpty()) {
        out.append(root + QLatin1Char('/') + path);
        if (!hasUploads)
            out.append(root + QStringLiteral("/uploads/") + path);
    }
    return out;
}

} // namespace pos
