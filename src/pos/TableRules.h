#pragma once
// The pure rules of restaurant service: the table list, the grid's columns, the lines a table
// order posts, order lines read back as cart lines (for tickets, drafts and receipts), and the
// shares of a split bill.
#include "ApiResult.h"
#include "Money.h"
#include "PosModels.h"
#include "ReceiptText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pos {

// A table's name as shown; "Meja" when it has none.
QString tableName(const QJsonValue &table);
// Only the JSON value true counts as occupied.
bool isTableOccupied(const QJsonValue &table);
bool hasActiveTableOrders(const QJsonArray &tables);
// The names of the occupied tables, in list order.
QStringList occupiedTableNames(const QJsonArray &tables);
// The table grid by window width.
GridShape tableGridShapeFor(double width);

// One line of a placed order or of added items: product, pieces, unit price (add-ons already in
// it, so they are never sent apart to be charged twice), tax id and the tax of the undiscounted
// line. Nothing else.
QJsonObject tableOrderLine(const CartItem &item);
struct PlaceOrderInput {
    QJsonObject table;
    Money discount;
    QString customerType;
    std::optional<QJsonObject> member;
    QString walkinName;
    QList<CartItem> cart;
};
QJsonObject placeTableOrderBody(const PlaceOrderInput &in);
QJsonArray tableOrderLines(const QList<CartItem> &cart);
// The cart as the table's order will hold it: each line's tax whole, as its line carries it, and
// `discount` off the subtotal (none for items added to an open order, whose request has none).
CartTotals tableCartTotals(const QList<CartItem> &cart, Money discount);

// What a table checkout or a split part is for: the table, its order and the order's lines as
// the terminal shows them.
struct TableBill {
    QJsonObject table;
    QJsonObject order;
    QJsonArray lines;
    // Pieces of each line (by index) added after the order was placed: the order's discount was
    // given on the others only.
    QList<double> added = {};
    // What the order should still cost as this till counts it, when the server's total differs
    // (it kept a discount the parts paid already took their share of): the parts collect this.
    std::optional<Money> rest = std::nullopt;

    // What the order still costs: `rest`, else the order's "grand_total".
    Money restDue() const;
    QJsonObject toJson() const;
    static TableBill fromJson(const QJsonObject &o);
};

// A table's open order as a read of GET "/pos/table-order/{table}" found it.
struct TableOrderRead {
    std::optional<QJsonObject> invoice; // none: the table has no open order
    QJsonArray details;
};
// The order of a successful, well-shaped answer; none for anything else.
std::optional<TableOrderRead> tableOrderFrom(const ApiResult &r);

// After a write whose answer was lost, whether the table's order as read back shows it done.
// Lines are compared by pieces per "item_id", so a server that merges lines still counts.
bool placedSeen(const TableOrderRead &read, const QJsonArray &sentItems);
bool itemsAddedSeen(const QJsonArray &linesBefore, const TableOrderRead &read, const QJsonArray &sentItems);
// Cancel and payment end the order: no open order, or another one than `orderId`.
bool orderClosedSeen(const QJsonValue &orderId, const TableOrderRead &read);
bool splitSeen(const QJsonValue &orderId, const QJsonArray &linesBefore, const TableOrderRead &read,
               const QJsonArray &sentItems);

// A table order as the cashier tells it apart: its invoice (else its id), its time as the
// server wrote it and its amount, each only when known: "INV-... · 2026-12-16 14:02:00 · Rp 150.000".
QString orderRecordLine(const QJsonObject &order);
// What a read that shows a lost write done holds, for the cashier to tell whether it is that
// write: the order the write acted on (`before`, empty for a new order) and the table's order
// as read.
QString confirmRecordText(const QJsonObject &before, const TableOrderRead &read);
// The same for a split part of `part` rupiah: the record is the part gone from the order, named
// by its own amount; what stays on the order is named as what remains.
QString partRecordText(const QJsonObject &before, const TableOrderRead &read, Money part);

// Order lines as cart lines for the tickets: "qty" a whole number (2.0 gives 2), else 1.
QList<CartItem> convertDetailsToCartItems(const QJsonArray &details);
// An order line for the table checkout's draft: "qty" read from its text, 1 when unreadable; a
// name that is not text shows its text form.
CartItem draftTableItem(const QJsonObject &line);
// A line of the payment answer for its receipt, add-ons included.
CartItem paidTableItem(const QJsonObject &line);

// The draft the table checkout previews, with the order's discount as the table page shows it.
ReceiptData tableDraftReceipt(const QJsonObject &order, const QJsonObject &user, const QString &tableName,
                              Money totalDue, const QString &method, Money paid, const QDateTime &now);

// What an order gives off its lines: subtotal + tax − total as the server reports it, 0 when
// that is not above 0.
Money orderDiscount(const QJsonObject &order);

// Split bill: `chosen` holds the pieces chosen per line index (missing indexes count 0).
struct SplitTotals {
    Money subtotal;
    Money tax;
    Money discount;
    Money total;
};
// The most pieces a line offers: its "qty", 0 when unreadable.
double splitMaxPieces(const QJsonObject &line);
// A part pays its lines less its share of the discount the order still gives (as `restDue`
// leaves it), in proportion to the subtotal of its pieces placed with the order among those the
// order still holds; added pieces take no share, and a part counts the placed pieces of a line
// first. Every part is whole rupiah (never above its lines), as shown; the part that takes every
// piece left pays exactly what the order still costs, so the parts add up to its total.
SplitTotals splitTotals(const TableBill &bill, const QList<double> &chosen);
SplitTotals splitTotals(const QJsonObject &order, const QJsonArray &lines, const QList<double> &chosen);
// The pieces of each line of `lines` that were added after the order was placed: `added` holds
// what was added ({item_id, unit_price, qty}), matched to the lines from the last one up.
QList<double> addedPieces(const QJsonArray &lines, const QJsonArray &added);
// `added` less the added pieces a part of `chosen` took from `bill`'s lines.
QJsonArray addedLeftAfterPart(const TableBill &bill, const QList<double> &chosen, const QJsonArray &added);
QJsonArray splitItems(const QJsonArray &lines, const QList<double> &chosen);
QJsonObject splitBody(const QJsonArray &items, const QString &method, Money total, const QString &email);
QList<CartItem> splitReceiptItems(const QJsonArray &lines, const QList<double> &chosen);
ReceiptData splitReceipt(const QJsonObject &answerData, const QJsonObject &order, const QString &tableName,
                         const SplitTotals &totals, const QString &method, const QDateTime &now);

} // namespace pos
