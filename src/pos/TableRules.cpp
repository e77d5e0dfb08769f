/*
 * Turns the JSON of restaurant tables and their orders into names, cart lines, receipts and
 * request bodies, and works out what a cart or a split part costs. The functions keep no state, so
 * each result depends on the arguments alone. In a split, addedPieces finds the pieces added after
 * the order was placed, in the form TableBill::added holds them; splitTotals prices the chosen
 * pieces with it, splitItems and splitBody form the request, and addedLeftAfterPart reduces the
 * added records by what the part took. The "Seen" functions compare an order read through
 * tableOrderFrom with what was sent, to tell whether a write took effect.
 */
#include "TableRules.h"

#include "Format.h"
#include "Json.h"

#include <QHash>

#include <algorithm>

namespace pos {

namespace {

const QJsonValue kNull(QJsonValue::Null);

// An integer read from a value's text ("7", 7); none otherwise.
std::optional<qint64> integerFromText(const QJsonValue &v)
{
    bool ok = false;
    // The whole trimmed text must be an integer: " 7 " gives 7, while the string "2.5" gives none
    // and leaves the caller to its fallback.
    const qint64 n = json::text(v).trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

Money moneyFromText(const QJsonValue &v)
{
    return json::money(v);
}

// Order lines carry only the price charged, so it serves as both price and base price, and the
// product shows no markdown between the two.
Product plainProduct(qint64 id, const QString &name, Money price, const QString &category)
{
    Product p;
    p.id = id;
    p.name = name;
    p.price = price;
    p.basePrice = price;
    p.categoryName = category;
    return p;
}

// An order line names its variant but gives no id for it, so the id is 0. A missing name means no
// variant; a name that is present but empty still makes one unless `skipEmpty` is set.
std::optional<ProductVariant> variantNamed(const QJsonValue &name, Money price, bool skipEmpty)
{
    if (!json::isPresent(name))
        return std::nullopt;
    const QString text = json::text(name);
    if (skipEmpty && text.isEmpty())
        return std::nullopt;
    return ProductVariant{0, text, price};
}

QString nameOf(const QJsonObject &line, const char *key)
{
    return json::text(line.value(QLatin1String(key)), QStringLiteral("Menu"));
}

// Pieces per "item_id" over order lines (or posted items).
QHash<qint64, double> piecesByItem(const QJsonArray &lines)
{
    QHash<qint64, double> out;
    for (const QJsonValue &v : lines) {
        const QJsonObject l = v.toObject();
        // Lines that share an id add up: two lines of item 5 with 1 and 2 pieces give 3. An
        // unreadable "qty" adds 0 but still creates the key.
        out[json::whole(l.value(QLatin1String("item_id")))] += json::number(l.value(QLatin1String("qty")), 0);
    }
    return out;
}

// Pieces are whole or simple shares; this only absorbs the noise of doubles.
constexpr double kPieceSlack = 1e-6;

// `chosen` may be shorter than the lines, so an index past its end counts as nothing chosen
// instead of reading out of range.
double chosenAt(const QList<double> &chosen, qsizetype i)
{
    return i < chosen.size() ? chosen.at(i) : 0;
}

} // namespace

QString tableName(const QJsonValue &table)
{
    const QJsonValue name = table.toObject().value(QLatin1String("name"));
    return json::isPresent(name) ? json::text(name, QStringLiteral("Meja")) : QStringLiteral("Meja");
}

bool isTableOccupied(const QJsonValue &table)
{
    const QJsonValue v = table.toObject().value(QLatin1String("is_occupied"));
    // The type is tested first, so a 1 or the string "true" leaves the table free.
    return v.isBool() && v.toBool();
}

bool hasActiveTableOrders(const QJsonArray &tables)
{
    return std::any_of(tables.begin(), tables.end(), [](const QJsonValue &t) { return isTableOccupied(t); });
}

QStringList occupiedTableNames(const QJsonArray &tables)
{
    QStringList out;
    for (const QJsonValue &t : tables)
        if (isTableOccupied(t))
            out.append(tableName(t));
    return out;
}

// Each bound belongs to the wider class: 599 gives 2 columns, 600 gives 3, and 1400 or more gives
// 6. The tests run upwards, so each needs only its upper bound.
GridShape tableGridShapeFor(double width)
{
    if (width < 600)
        return {2, 0.9};
    if (width < 800)
        return {3, 0.82};
    if (width < 1024)
        return {4, 0.82};
    if (width < 1400)
        return {5, 0.78};
    return {6, 0.78};
}

namespace {

// The tax of a whole order line, the discount not taken off.
Money orderLineTax(const CartItem &item)
{
    // The rate applies to the price of all pieces at once: 2 pieces at 15,000 with 10 percent give
    // 3,000. tableOrderLine and tableCartTotals both use this, which keeps the posted tax and the
    // shown tax equal.
    return item.product.taxRate > 0 ? item.unitPrice().times(item.qty).percent(item.product.taxRate) : Money();
}

} // namespace

QJsonObject tableOrderLine(const CartItem &item)
{
    const Money unit = item.unitPrice();
    const Money lineTax = orderLineTax(item);
    return {{QStringLiteral("item_id"), item.product.id},
            {QStringLiteral("qty"), item.qty},
            {QStringLiteral("unit_price"), unit.toJson()},
            {QStringLiteral("tax_id"), item.product.taxId ? QJsonValue(*item.product.taxId) : kNull},
            {QStringLiteral("tax_amount"), lineTax.toJson()}};
}

QJsonArray tableOrderLines(const QList<CartItem> &cart)
{
    QJsonArray out;
    for (const auto &item : cart)
        out.append(tableOrderLine(item));
    return out;
}

CartTotals tableCartTotals(const QList<CartItem> &cart, Money discount)
{
    CartTotals t;
    for (const auto &item : cart) {
        t.subtotal += item.lineTotal();
        t.tax += orderLineTax(item);
    }
    // The discount is held between 0 and the subtotal: 60,000 off a subtotal of 50,000 counts as
    // 50,000, and the total is then the tax alone, since the discount does not lower the tax.
    t.discount = Money::max(Money(), Money::min(discount, t.subtotal));
    t.total = Money::max(Money(), t.subtotal - t.discount + t.tax);
    return t;
}

QJsonObject placeTableOrderBody(const PlaceOrderInput &in)
{
    // The customer type decides which of the two customer fields may be filled, so a body never
    // carries both. A member order without a member record, or a walk-in with a blank name, sends
    // null for both.
    const bool member = in.customerType == QLatin1String("member");
    const QString walkin = in.walkinName.trimmed();
    return {{QStringLiteral("table_id"), in.table.value(QLatin1String("id"))},
            {QStringLiteral("notes"), QStringLiteral("Pesanan ") + json::text(in.table.value(QLatin1String("name")))},
            {QStringLiteral("discount"), in.discount.toJson()},
            {QStringLiteral("contact_id"), member && in.member ? in.member->value(QLatin1String("id")) : kNull},
            {QStringLiteral("customer_name_manual"),
             !member && !walkin.isEmpty() ? QJsonValue(walkin) : kNull},
            {QStringLiteral("items"), tableOrderLines(in.cart)}};
}

// Telling "no open order" from "unusable answer" matters here: orderClosedSeen takes a read
// without an invoice as proof that the order ended. A failed or misshapen answer must therefore
// give nullopt and not an empty read.
std::optional<TableOrderRead> tableOrderFrom(const ApiResult &r)
{
    if (!r.ok())
        return std::nullopt;
    const QJsonValue invoice = json::at(r.body, {"data", "invoice"});
    const QJsonValue details = json::at(r.body, {"data", "details"});
    // Missing or null parts are accepted and read as no invoice and no lines. A present part of
    // the wrong type, such as "details" as an object, rejects the whole answer.
    const bool shaped = (r.data().isObject() || r.data().isUndefined() || r.data().isNull())
                        && (!json::isPresent(invoice) || invoice.isObject())
                        && (!json::isPresent(details) || details.isArray());
    if (!shaped)
        return std::nullopt;
    return TableOrderRead{invoice.isObject() ? std::optional(invoice.toObject()) : std::nullopt, details.toArray()};
}

bool placedSeen(const TableOrderRead &read, const QJsonArray &sentItems)
{
    // A new order has nothing before it, so the empty baseline asks only that the table's order
    // hold at least the pieces sent.
    return itemsAddedSeen(QJsonArray(), read, sentItems);
}

bool itemsAddedSeen(const QJsonArray &linesBefore, const TableOrderRead &read, const QJsonArray &sentItems)
{
    // Without an open order there is nothing the items could have been added to, so the write is
    // not confirmed.
    if (!read.invoice)
        return false;
    const auto before = piecesByItem(linesBefore);
    const auto now = piecesByItem(read.details);
    const auto sent = piecesByItem(sentItems);
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (now.value(it.key()) + kPieceSlack < before.value(it.key()) + it.value())
            return false;
    // An empty send passes the loop untested, so it is reported as not seen instead of as
    // confirmed.
    return !sent.isEmpty();
}

QString orderRecordLine(const QJsonObject &order)
{
    QStringList parts;
    // The invoice number is preferred; when it is missing or its text is empty, the id stands in
    // with a "#" before it, so id 12 reads "#12".
    const QJsonValue invoice = json::first(order, {"invoice_number", "invoice_no"});
    if (json::isPresent(invoice) && !json::text(invoice).isEmpty())
        parts.append(json::text(invoice));
    else if (json::isPresent(order.value(QLatin1String("id"))))
        parts.append(u'#' + json::text(order.value(QLatin1String("id"))));
    if (const QString at = json::text(order.value(QLatin1String("created_at"))); !at.isEmpty())
        parts.append(at);
    if (json::isPresent(order.value(QLatin1String("grand_total"))))
        parts.append(QStringLiteral("Rp ") + formatRupiah(moneyFromText(order.value(QLatin1String("grand_total")))));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(" · "));
}

// There are three outcomes: the order is still the table's, it is gone (with the table's other
// order named, if there is one), or there is nothing to tell and the text is empty.
QString confirmRecordText(const QJsonObject &before, const TableOrderRead &read)
{
    const QString beforeId = json::text(before.value(QLatin1String("id")));
    // Ids are compared as text, so a number and a string with the same digits match. With no id in
    // `before`, any order found on the table is taken as the one meant.
    const bool same = read.invoice && (beforeId.isEmpty() || json::text(read.invoice->value(QLatin1String("id"))) == beforeId);
    if (same)
        return QStringLiteral("Pesanan di meja: ") + orderRecordLine(*read.invoice) + u'.';
    if (beforeId.isEmpty())
        return {};
    QString text = QStringLiteral("Pesanan ") + orderRecordLine(before) + QStringLiteral(" sudah tidak terbuka di meja ini.");
    if (read.invoice)
        text += QStringLiteral(" Meja kini memuat pesanan lain: ") + orderRecordLine(*read.invoice) + u'.';
    return text;
}

QString partRecordText(const QJsonObject &before, const TableOrderRead &read, Money part)
{
    const QString beforeId = json::text(before.value(QLatin1String("id")));
    // This must stay the same test as `same` in confirmRecordText: when it fails here, that
    // function fails it too and words the case of an order that has left the table.
    const bool open = read.invoice && (beforeId.isEmpty() || json::text(read.invoice->value(QLatin1String("id"))) == beforeId);
    if (!open)
        return confirmRecordText(before, read);
    QString text = QStringLiteral("Tercatat di meja: bagian senilai Rp ") + formatRupiah(part)
                   + QStringLiteral(" sudah keluar dari pesanan");
    const QJsonValue invoice = json::first(*read.invoice, {"invoice_number", "invoice_no"});
    if (!json::text(invoice).isEmpty())
        text += u' ' + json::text(invoice);
    if (json::isPresent(read.invoice->value(QLatin1String("grand_total"))))
        text += QStringLiteral(" (sisa tagihan Rp ")
                + formatRupiah(moneyFromText(read.invoice->value(QLatin1String("grand_total")))) + u')';
    return text + u'.';
}

bool orderClosedSeen(const QJsonValue &orderId, const TableOrderRead &read)
{
    // Without an invoice the order counts as closed, so pass only a read that tableOrderFrom
    // accepted.
    return !read.invoice || json::text(read.invoice->value(QLatin1String("id"))) != json::text(orderId);
}

bool splitSeen(const QJsonValue &orderId, const QJsonArray &linesBefore, const TableOrderRead &read,
               const QJsonArray &sentItems)
{
    // A part that takes the last pieces can end the order, and then there are no lines left to
    // compare, so this test comes first.
    if (orderClosedSeen(orderId, read))
        return true;
    const auto before = piecesByItem(linesBefore);
    const auto now = piecesByItem(read.details);
    const auto sent = piecesByItem(sentItems);
    // The mirror of itemsAddedSeen: with 5 pieces before and 2 sent, at most 3 may remain. The
    // slack lets a remainder such as 3.0000000001 still count as 3.
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (now.value(it.key()) > before.value(it.key()) - it.value() + kPieceSlack)
            return false;
    return !sent.isEmpty();
}

QList<CartItem> convertDetailsToCartItems(const QJsonArray &details)
{
    QList<CartItem> out;
    for (const QJsonValue &v : details) {
        const QJsonObject line = v.toObject();
        const Money unit = moneyFromText(line.value(QLatin1String("unit_price")));
        CartItem item;
        item.product = plainProduct(json::whole(line.value(QLatin1String("item_id"))), nameOf(line, "item_name"), unit,
                                    QString());
        // The unit price goes on the variant as well as on the product, so the line's price is the
        // same whichever of them is read. An empty variant name gives no variant here, unlike in
        // draftTableItem.
        item.variant = variantNamed(line.value(QLatin1String("variant_name")), unit, true);
        const auto qty = json::wholeOpt(line.value(QLatin1String("qty")));
        item.qty = qty.value_or(1);
        out.append(item);
    }
    return out;
}

CartItem draftTableItem(const QJsonObject &line)
{
    const Money unit = moneyFromText(line.value(QLatin1String("unit_price")));
    CartItem item;
    // An id that cannot be read becomes 0 and the line is kept, so the draft still lists it by
    // name and price.
    item.product = plainProduct(integerFromText(line.value(QLatin1String("item_id"))).value_or(0),
                                nameOf(line, "item_name"), unit, QString());
    item.variant = variantNamed(line.value(QLatin1String("variant_name")), unit, false);
    item.qty = integerFromText(line.value(QLatin1String("qty"))).value_or(1);
    return item;
}

CartItem paidTableItem(const QJsonObject &line)
{
    const Money price = moneyFromText(line.value(QLatin1String("price")));
    CartItem item;
    item.product = plainProduct(integerFromText(line.value(QLatin1String("item_id"))).value_or(0),
                                nameOf(line, "product_name"), price, QString());
    item.variant = variantNamed(line.value(QLatin1String("variant_name")), price, false);
    // A missing or non-array "addons" reads as an empty array, so the item simply has no add-ons.
    // Each add-on field is looked up under two keys, the prefixed one first.
    for (const QJsonValue &a : line.value(QLatin1String("addons")).toArray()) {
        const QJsonObject o = a.toObject();
        item.addons.append(ProductAddon{integerFromText(json::first(o, {"addon_id", "id"})).value_or(0),
                                        json::text(json::first(o, {"addon_name", "name"})),
                                        moneyFromText(json::first(o, {"addon_price", "price"}))});
    }
    item.qty = integerFromText(line.value(QLatin1String("qty"))).value_or(1);
    return item;
}

// Builds the receipt from whatever is known: each missing text gets its fallback, and a cashier
// without a name is shown by username, then as "-". The amount due comes from the caller, not from
// the order's "grand_total", so that a bill with its own remaining sum shows the right figure.
ReceiptData tableDraftReceipt(const QJsonObject &order, const QJsonObject &user, const QString &tableName,
                              Money totalDue, const QString &method, Money paid, const QDateTime &now)
{
    const auto textOr = [](const QJsonValue &v, const QString &fallback) {
        return json::isPresent(v) ? json::text(v, fallback) : fallback;
    };
    const QJsonObject business = user.value(QLatin1String("business")).toObject();
    const QJsonObject branch = user.value(QLatin1String("branch")).toObject();
    return {{QStringLiteral("invoice_no"), textOr(order.value(QLatin1String("invoice_number")), QStringLiteral("DRAFT"))},
            {QStringLiteral("created_at"), textOr(order.value(QLatin1String("created_at")),
                                                   now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))},
            {QStringLiteral("cashier_name"),
             textOr(user.value(QLatin1String("name")), textOr(user.value(QLatin1String("username")), QStringLiteral("-")))},
            {QStringLiteral("customer_name"), textOr(order.value(QLatin1String("customer_name")), QStringLiteral("-"))},
            {QStringLiteral("table_name"), tableName},
            {QStringLiteral("total"), totalDue.toJson()},
            {QStringLiteral("grand_total"), totalDue.toJson()},
            {QStringLiteral("tax"), json::money(order.value(QLatin1String("tax_amount"))).toJson()},
            {QStringLiteral("discount"), orderDiscount(order).toJson()},
            {QStringLiteral("business_name"), textOr(business.value(QLatin1String("name")), QStringLiteral("VELKO NUV"))},
            {QStringLiteral("branch_name"), textOr(branch.value(QLatin1String("name")), QStringLiteral("Cabang Utama"))},
            {QStringLiteral("branch_address"), textOr(branch.value(QLatin1String("address")), QString())},
            {QStringLiteral("branch_phone"), textOr(branch.value(QLatin1String("phone")), QString())},
            {QStringLiteral("business_logo"), textOr(business.value(QLatin1String("logo")), QString())},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("paid_amount"), paid.toJson()},
                                                    {QStringLiteral("method"), method}}}};
}

double splitMaxPieces(const QJsonObject &line)
{
    return json::number(line.value(QLatin1String("qty")), 0);
}

Money orderDiscount(const QJsonObject &order)
{
    // With a subtotal of 100,000, tax of 10,000 and a total of 99,000 the discount is 11,000. A
    // total above subtotal plus tax would give a negative amount, which is cut to 0.
    const Money d = json::money(order.value(QLatin1String("subtotal"))) + json::money(order.value(QLatin1String("tax_amount")))
                    - json::money(order.value(QLatin1String("grand_total")));
    return Money::max(Money(), d);
}

Money TableBill::restDue() const
{
    return rest.value_or(json::money(order.value(QLatin1String("grand_total"))));
}

QJsonObject TableBill::toJson() const
{
    QJsonArray addedOut;
    for (double a : added)
        addedOut.append(a);
    QJsonObject o{{QStringLiteral("table"), table}, {QStringLiteral("order"), order}, {QStringLiteral("lines"), lines},
                  {QStringLiteral("added"), addedOut}};
    // The key is written only when `rest` is set, because fromJson tells "not set" from a rest of
    // 0 by whether it is present; restDue falls back to the order's total only in the first case.
    if (rest)
        o.insert(QStringLiteral("rest"), rest->toJson());
    return o;
}

TableBill TableBill::fromJson(const QJsonObject &o)
{
    TableBill b{o.value(QLatin1String("table")).toObject(), o.value(QLatin1String("order")).toObject(),
                o.value(QLatin1String("lines")).toArray()};
    for (const QJsonValue &v : o.value(QLatin1String("added")).toArray())
        b.added.append(v.toDouble());
    if (json::isPresent(o.value(QLatin1String("rest"))))
        b.rest = json::money(o.value(QLatin1String("rest")));
    return b;
}

namespace {

double addedAt(const QList<double> &added, qsizetype i, double most)
{
    // A line can hold no more added pieces than it has pieces at all. The upper bound is raised to
    // 0 for a negative `most`, as std::clamp is undefined when its bounds cross.
    return std::clamp(i < added.size() ? added.at(i) : 0.0, 0.0, std::max(most, 0.0));
}

// Whole rupiah, never above `ceiling`: what a part shows is what it sends.
Money wholeRupiahUpTo(Money amount, Money ceiling)
{
    Money whole = Money::fromRupiah(amount.roundedRupiah());
    // Rounding can step over the ceiling: 1,000.60 rounds to 1,001, and under a ceiling of
    // 1,000.80 it becomes 1,000.
    if (whole > ceiling)
        whole = Money::fromRupiah(whole.roundedRupiah() - 1);
    return Money::max(Money(), whole);
}

// The unit price is part of the match, so the same item sold at another price is kept apart and
// its pieces are not counted as added.
bool sameAddedLine(const QJsonObject &line, const QJsonObject &added)
{
    return json::whole(line.value(QLatin1String("item_id"))) == json::whole(added.value(QLatin1String("item_id")))
           && moneyFromText(line.value(QLatin1String("unit_price"))) == moneyFromText(added.value(QLatin1String("unit_price")));
}

} // namespace

// One pass over the lines sums the chosen pieces and the pieces placed with the order; the part's
// share of the discount follows from these sums. The caller must keep each choice within
// splitMaxPieces, since the subtotal and tax use it uncapped.
SplitTotals splitTotals(const TableBill &bill, const QList<double> &chosen)
{
    SplitTotals t;
    Money placed, partPlaced; // subtotals of the pieces placed with the order: what its discount was on
    bool takesAll = true, takesAllPlaced = true, takesAny = false;
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        const QJsonObject line = bill.lines.at(i).toObject();
        const Money unit = moneyFromText(line.value(QLatin1String("unit_price")));
        const double most = splitMaxPieces(line);
        const double ownPieces = std::max(0.0, most - addedAt(bill.added, i, most));
        placed += unit.times(ownPieces);
        const double c = chosenAt(chosen, i);
        // Placed pieces are used up first: of a line of 5 with 2 added later, choosing 4 takes the
        // 3 placed ones and 1 added.
        const double cPlaced = std::min(std::max(c, 0.0), ownPieces);
        // Both flags are updated before lines without a choice are skipped, because an untouched
        // line with pieces left must clear them.
        takesAll = takesAll && c + kPieceSlack >= most;
        takesAllPlaced = takesAllPlaced && cPlaced + kPieceSlack >= ownPieces;
        if (c <= 0)
            continue;
        takesAny = true;
        t.subtotal += unit.times(c);
        partPlaced += unit.times(cPlaced);
        // Tax is shared by pieces: 3,000 on a line of 3 gives 1,000 for one piece. A missing "qty"
        // counts as 1 here, and a quantity of 0 or less adds no tax, which avoids dividing by it.
        const double pieces = json::number(line.value(QLatin1String("qty")), 1);
        if (pieces > 0)
            t.tax += moneyFromText(line.value(QLatin1String("tax_amount"))).share(c, pieces);
    }
    const Money gross = t.subtotal + t.tax;
    t.total = gross;
    // With nothing chosen, all four amounts stay zero; going on could let the next steps treat an
    // order without lines as fully taken.
    if (!takesAny)
        return t;
    // An order without a total gives no discount.
    const bool known = bill.rest || json::isPresent(bill.order.value(QLatin1String("grand_total")));
    const Money due = bill.restDue();
    if (takesAll) {
        // The last lines: exactly what the order still costs.
        t.total = known ? Money::max(Money(), Money::min(due, gross)) : gross;
    } else {
        const Money orderGross = json::money(bill.order.value(QLatin1String("subtotal")))
                                 + json::money(bill.order.value(QLatin1String("tax_amount")));
        // The discount still to be given is what the order's subtotal and tax exceed the amount
        // due by. A `rest` set on the bill changes that amount, so discount already used by paid
        // parts is not given again.
        const Money left = known ? Money::max(Money(), orderGross - due) : Money();
        Money share;
        if (left.isPositive() && partPlaced.isPositive())
            share = takesAllPlaced ? left : left.share(double(partPlaced.cents()), double(placed.cents()));
        t.total = wholeRupiahUpTo(gross - Money::min(share, gross), gross);
    }
    // Derived from the final total, so it includes the rounding and subtotal + tax - discount
    // equals the total exactly.
    t.discount = gross - t.total;
    return t;
}

SplitTotals splitTotals(const QJsonObject &order, const QJsonArray &lines, const QList<double> &chosen)
{
    // With no added pieces and no `rest`, every piece counts as placed and the amount due is the
    // order's own "grand_total".
    return splitTotals(TableBill{{}, order, lines}, chosen);
}

QList<double> addedPieces(const QJsonArray &lines, const QJsonArray &added)
{
    QList<double> out(lines.size(), 0.0);
    for (const QJsonValue &a : added) {
        const QJsonObject add = a.toObject();
        double left = json::number(add.value(QLatin1String("qty")), 0);
        for (qsizetype i = lines.size() - 1; i >= 0 && left > kPieceSlack; --i) {
            const QJsonObject line = lines.at(i).toObject();
            if (!sameAddedLine(line, add))
                continue;
            // Pieces already assigned by an earlier record are subtracted, so no piece is counted
            // twice. For lines of 3 and 2 equal pieces and 4 added, the last line gives 2 and the
            // first gives 2.
            const double take = std::min(left, splitMaxPieces(line) - out.at(i));
            if (take <= 0)
                continue;
            out[i] += take;
            left -= take;
        }
    }
    return out;
}

QJsonArray addedLeftAfterPart(const TableBill &bill, const QList<double> &chosen, const QJsonArray &added)
{
    QJsonArray out = added;
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        const QJsonObject line = bill.lines.at(i).toObject();
        const double most = splitMaxPieces(line);
        const double ownPieces = std::max(0.0, most - addedAt(bill.added, i, most));
        // This follows the same order of use as splitTotals: on a line of 5 with 2 added, choosing
        // 4 takes 1 added piece, and a record of 2 goes down to 1.
        double taken = std::max(0.0, chosenAt(chosen, i) - ownPieces); // added pieces go last
        for (qsizetype k = out.size() - 1; k >= 0 && taken > kPieceSlack; --k) {
            QJsonObject add = out.at(k).toObject();
            if (!sameAddedLine(line, add))
                continue;
            const double qty = json::number(add.value(QLatin1String("qty")), 0);
            const double take = std::min(qty, taken);
            taken -= take;
            add.insert(QStringLiteral("qty"), qty - take);
            // The reduced record is written back at once, so a later bill line that matches it
            // sees only what is left.
            out.replace(k, add);
        }
    }
    // Used-up records are dropped only now, because removing them inside the loops would shift the
    // indexes; the slack also drops remainders that are mere double noise.
    QJsonArray kept;
    for (const QJsonValue &a : out)
        if (json::number(a.toObject().value(QLatin1String("qty")), 0) > kPieceSlack)
            kept.append(a);
    return kept;
}

QJsonArray splitItems(const QJsonArray &lines, const QList<double> &chosen)
{
    QJsonArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double c = chosenAt(chosen, i);
        if (c <= 0)
            continue;
        const QJsonObject line = lines.at(i).toObject();
        const QJsonValue variant = line.value(QLatin1String("variant_name"));
        const QJsonValue addons = line.value(QLatin1String("addons"));
        out.append(QJsonObject{{QStringLiteral("item_id"), line.value(QLatin1String("item_id"))},
                               {QStringLiteral("qty"), c},
                               {QStringLiteral("variant_name"), variant.isUndefined() ? kNull : variant},
                               {QStringLiteral("addons"), addons.isArray() ? addons : QJsonArray()}});
    }
    return out;
}

QJsonObject splitBody(const QJsonArray &items, const QString &method, Money total, const QString &email)
{
    // A blank address counts as no address and is sent as null, not as an empty string.
    const QString address = email.trimmed();
    return {{QStringLiteral("items"), items},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("payment_method"), method},
                                                    {QStringLiteral("amount_paid"), total.toJson()},
                                                    {QStringLiteral("cash_account_id"), 0}}},
            {QStringLiteral("email_receipt"), address.isEmpty() ? kNull : QJsonValue(address)}};
}

QList<CartItem> splitReceiptItems(const QJsonArray &lines, const QList<double> &chosen)
{
    QList<CartItem> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double c = chosenAt(chosen, i);
        if (c <= 0)
            continue;
        const QJsonObject line = lines.at(i).toObject();
        const Money unit = moneyFromText(line.value(QLatin1String("unit_price")));
        CartItem item;
        item.product = plainProduct(json::whole(line.value(QLatin1String("item_id"))), nameOf(line, "item_name"), unit,
                                    QStringLiteral("General"));
        item.variant = variantNamed(line.value(QLatin1String("variant_name")), unit, true);
        item.qty = static_cast<qint64>(c);
        out.append(item);
    }
    return out;
}

ReceiptData splitReceipt(const QJsonObject &answerData, const QJsonObject &order, const QString &tableName,
                         const SplitTotals &totals, const QString &method, const QDateTime &now)
{
    const QJsonValue id = answerData.value(QLatin1String("invoice_id"));
    const QJsonValue number = answerData.value(QLatin1String("invoice_number"));
    // The number is stored under both keys, so a reader of either finds the same value, with a
    // placeholder when the answer carries none.
    const QJsonValue invoice = json::isPresent(number) ? number : QJsonValue(QStringLiteral("SPL-TEMP"));
    const QJsonValue customer = order.value(QLatin1String("customer_name"));
    // One value fills total, grand total and both paid amounts, so the receipt of a part shows it
    // as paid exactly, with no change due.
    const QJsonValue total = totals.total.toJson();
    return {{QStringLiteral("id"), json::isPresent(id) ? id : QJsonValue(0)},
            {QStringLiteral("invoice_no"), invoice},
            {QStringLiteral("invoice_number"), invoice},
            {QStringLiteral("created_at"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("table_name"), tableName},
            {QStringLiteral("customer_name"), json::isPresent(customer) ? customer : QJsonValue(QStringLiteral("Walk-in"))},
            {QStringLiteral("subtotal"), totals.subtotal.toJson()},
            {QStringLiteral("tax_amount"), totals.tax.toJson()},
            {QStringLiteral("tax"), totals.tax.toJson()},
            {QStringLiteral("discount"), totals.discount.toJson()},
            {QStringLiteral("grand_total"), total},
            {QStringLiteral("total"), total},
            {QStringLiteral("paid_amount"), total},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), method},
                                                    {QStringLiteral("paid_amount"), total}}}};
}

} // namespace pos
