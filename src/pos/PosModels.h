#pragma once
// The point of sale's records (catalog products with their variants and add-ons, cart lines) and
// the pure rules of the sale being built: prices, the merge rule, totals, the service rule,
// layout breakpoints, employee and member look-ups, and where a product picture may be found.
#include "Money.h"
#include "ReceiptText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct ProductVariant {
    qint64 id = 0;
    QString name;
    Money price;

    // None when a present "name" is not text.
    static std::optional<ProductVariant> fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct ProductAddon {
    qint64 id = 0;
    QString name;
    Money price;

    // "addon_id"/"id", "addon_name"/"name", "addon_price"/"price": the first present wins.
    static std::optional<ProductAddon> fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct Product {
    qint64 id = 0;
    QString name;
    QString sku;
    std::optional<QString> description;
    Money price;
    Money basePrice;
    bool isPriceOverridden = false;
    std::optional<QString> image;
    QString categoryName = QStringLiteral("General");
    double taxRate = 0;
    std::optional<qint64> taxId;
    QList<ProductVariant> variants;
    QList<ProductAddon> addons;

    // None when a present text, list or object has another type; `error` then says which.
    static std::optional<Product> fromJson(const QJsonObject &o, QString *error = nullptr);
    QJsonObject toJson() const;

    bool needsCustomization() const { return !variants.isEmpty() || !addons.isEmpty(); }
    // The lowest variant price ("ab Rp"), else the product's price.
    Money displayPrice() const;
    // The base price struck through beside a branch's own price.
    bool showsStruckBasePrice() const;
};

struct CartItem {
    Product product;
    std::optional<ProductVariant> variant;
    QList<ProductAddon> addons;
    qint64 qty = 1;
    QString notes;
    std::optional<qint64> employeeId;
    std::optional<QString> employeeName;

    Money unitPrice() const;
    Money lineTotal() const { return unitPrice().times(qty); }
    // The order line the checkout posts.
    QJsonObject toJson() const;
    // The line as every receipt and ticket reads it.
    receipt::ReceiptLine toReceiptLine() const;
};

namespace pos {

// Reads data."products" of the catalog answer; none when any row breaks the reading rules.
std::optional<QList<Product>> readProducts(const QJsonValue &productsValue, QString *error = nullptr);
// "Semua", then each distinct non-empty category in order of first appearance.
QStringList categoriesOf(const QList<Product> &products);

// The variant's price (else the product's) plus every add-on's.
Money itemPrice(const Product &p, const std::optional<ProductVariant> &variant,
                const QList<ProductAddon> &addons);

// Same length, and every new add-on id occurs among the line's.
bool areAddonsEqual(const QList<ProductAddon> &lineAddons, const QList<ProductAddon> &newAddons);
// The first line the new selection counts up, or -1.
qsizetype findMergeLine(const QList<CartItem> &cart, const Product &p,
                        const std::optional<ProductVariant> &variant,
                        const QList<ProductAddon> &addons, const QString &notes,
                        std::optional<qint64> employeeId);

struct CartTotals {
    Money subtotal;
    Money discount;
    Money tax;
    Money total;
};
// discountType "percent" takes discountValue as percent of the subtotal, else as rupiah.
CartTotals cartTotals(const QList<CartItem> &cart, double discountValue, const QString &discountType);

// The service rule's words, lower case, in order.
const QStringList &serviceCategoryWords();
const QStringList &serviceNameWords();
bool isServiceProduct(const Product &p);

// Retail entry: the first product whose SKU or name equals the trimmed text, any case; -1 when
// none (or the text is blank).
qsizetype findByCodeOrName(const QList<Product> &products, const QString &typed);

// Layout by window width W.
struct GridShape {
    int columns;
    double aspect; // tile width / height
};
GridShape gridShapeFor(double width);
bool showsSidePanel(double width, int mode);
// A POS mode (0 Walk-in, 1 Resto, 2 Retail) as a sentence names it, and as its chip shows it.
QString modeName(int mode);
QString modeLabel(int mode);

// Employees of "/pos/employees": elements whose "id" is a whole number, copied.
QList<QJsonObject> readEmployees(const QJsonArray &list);
QString employeeName(const QJsonObject &e);
QString employeeRole(const QJsonObject &e);
qint64 employeeId(const QJsonObject &e);
// Empty search passes all; else name or role, lower-cased, contains the lower-cased text.
bool employeeMatches(const QJsonObject &e, const QString &search);
// First two characters upper-cased; "??" for an empty name.
QString initialsOf(const QString &name);

// "name (phone)", "-" for a missing phone.
QString memberLabel(const QJsonObject &contact);
// The member whose "id" equals `id` as integers (numbers or numeric text); -1 when none.
qsizetype memberIndexById(const QJsonArray &contacts, const QJsonValue &id);
// After a registration whose answer was lost: the members (their indexes) whose id was not among
// `knownIds` (ids as text) before it went out and whose name (ignoring case and surrounding
// blanks) and phone (a missing one reads as empty) are the ones sent.
QList<qsizetype> newMembersMatching(const QJsonArray &contacts, const QSet<QString> &knownIds, const QString &name,
                                    const QString &phone);

// Product pictures.
QString productImageKey(qint64 productId);
// The first place a picture is looked for; empty when none can be formed.
QString firstImageUrl(const QString &image, const QString &apiBase);
// Every candidate in the order tried; `staticBase` is the stored "server_static_base".
QStringList imageCandidates(const QString &image, const QString &apiBase, const QString &staticBase);

} // namespace pos
