#pragma once
// The 32-column texts of a thermal receipt printer: the customer receipt and the kitchen and
// barista tickets, plus the line rules they are made of. Pure functions: the point of sale, the
// histories, the kasbon recap and the owner reports all build their texts here.
//
// `ReceiptData` is the sale as a JSON object (a completed sale as the server returned it, a
// table payment, a split-bill part or a locally built draft); the user record is the signed-in
// `UserRecord` object. Lines come as `ReceiptLine`s, see below.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QStringList>
#include <optional>

#include "Money.h"

using ReceiptData = QJsonObject;

class QDateTime;

namespace receipt {

inline constexpr int kWidth = 32;

// Every value is placed on one line: a line break inside it (CR or LF) prints as a blank.

// A text as one 32-column line: blanks in front up to (length + 32) / 2, then behind up to 32;
// a text of 32 or more is cut to its first 32 columns.
QString center(const QString &text);
// Left text at the left edge, right text at the right edge of one 32-column line. The right
// text is never cut; the left one is cut to make room (emptied when the right one has 31+).
QString justify(const QString &left, const QString &right);
// Pieces of at most 32 columns, broken at the last blank at or before index 32, else hard at
// 32; the rest is trimmed before the next piece. An empty text gives no piece.
QStringList wrapText(const QString &text);

struct ReceiptAddon {
    QString name;
    Money price;
};

// One sale line as the texts need it. The point of sale maps its `CartItem` onto it:
//   productName  = CartItem::product.name
//   categoryName = CartItem::product.categoryName   (read by the drink test only)
//   variantName  = CartItem::variant->name          (set only when a variant is chosen)
//   addons       = CartItem::addons (name, price)
//   qty          = CartItem::qty
//   unitPrice    = CartItem::unitPrice()             (see cartUnitPrice)
//   notes        = CartItem::notes
// A stored order fills the same fields from its own record ("product_name", "variant_name",
// "price", "qty", "addon_name"...).
struct ReceiptLine {
    QString productName;
    QString categoryName;
    std::optional<QString> variantName;
    QList<ReceiptAddon> addons;
    qint64 qty = 1;
    Money unitPrice;
    QString notes;

    // The product name, plus " (" variant ")" when a variant is chosen.
    QString displayName() const;
    QStringList addonNames() const;
};

// The unit price of a cart line: the variant's price when one is chosen, else the product's,
// plus the prices of all chosen add-ons.
Money cartUnitPrice(Money productPrice, std::optional<Money> variantPrice,
                    const QList<ReceiptAddon> &addons);

// The fixed drink words, in order.
const QStringList &drinkKeywords();
// A line is a drink when its lower-cased category or product name contains a drink word
// anywhere (no word boundaries: "Fried Rice" holds "ice").
bool isDrink(const ReceiptLine &line);

// Every value the customer receipt shows, each already resolved by its producer.
struct SaleReceiptFields {
    QString businessName;   // shown upper-cased
    QString branchName;
    QString branchAddress;  // no lines when empty or "-"
    QString branchPhone;    // no line when empty or "-"
    QString invoiceNo;
    QString date;
    QString cashier;
    QString customer;
    QString tableName;      // no line when empty
    QList<ReceiptLine> lines;
    Money total;
    Money tax;
    Money discount;         // a line only when above 0
    Money paid;
    Money change;           // a line only when above 0
    QString paymentMethod;  // shown upper-cased
};

// The customer receipt from resolved values; every line ends with "\n".
QString buildSaleReceipt(const SaleReceiptFields &f);
// What the on-screen receipt shows of the same values: texts ready to lay out ("Rp " amounts,
// empty where a line is left out). The caller adds the logo.
QVariantMap saleReceiptView(const SaleReceiptFields &f);

// The point of sale's fallback chains over `ReceiptData` and the signed-in user.
SaleReceiptFields saleReceiptFields(const ReceiptData &data, const QJsonObject &user,
                                    const QList<ReceiptLine> &lines);

// `SaleReceipt`: the point of sale's customer receipt.
QString buildPlainTextStruk(const ReceiptData &data, const QJsonObject &user,
                            const QList<ReceiptLine> &lines);

// What the tickets read of the point of sale's own state.
struct TicketContext {
    QString walkinName;            // typed walk-in customer name
    QString selectedTableName;     // the table chosen in the table grid, empty when none
};

// `KitchenTicket`: the lines that are not drinks.
QString buildPlainTextKitchenStruk(const ReceiptData &data, const QJsonObject &user,
                                   const QList<ReceiptLine> &lines, const TicketContext &ctx = {});
// `BaristaTicket`: the drinks.
QString buildPlainTextBaristaStruk(const ReceiptData &data, const QJsonObject &user,
                                   const QList<ReceiptLine> &lines, const TicketContext &ctx = {});

// One customer's kasbon as the recap prints it, every value resolved by the kasbon page.
struct KasbonRecapGoods {
    QString name;
    QString qty; // as shown: "2", "2.5"
    Money unitPrice;
    Money amount;
};
struct KasbonRecapNote {
    QString invoice;
    QString date; // as shown: "5/3/2024", "-"
    QList<KasbonRecapGoods> goods;
    QString notes; // no line when empty
    Money total, paid, remaining;
};
struct KasbonRecapData {
    QString customerName;
    QString customerPhone; // no line when empty or "-"
    QList<KasbonRecapNote> notes;
    Money totalDebt, totalPaid, totalRemaining; // the customer's own sums
    bool holdsSample = false; // a sample record is among the notes
};

// `KasbonRecapReceipt`: one customer's kasbon with goods, totals and what remains, printed at
// `printedAt`. None when it holds a sample record, which is no debt to hand out as proof.
std::optional<QString> buildKasbonRecap(const KasbonRecapData &recap, const QJsonObject &user,
                                        const QDateTime &printedAt);
// The business name the recap starts with: the user's business name upper-cased, else "VELKO NUV".
QString recapBusinessName(const QJsonObject &user);

} // namespace receipt
