/*
 * Converts a sent sale to and from the write kept in the local store, and produces its receipt and
 * the sheet's values from it. pending() stores the posted body beside a context made by kept(),
 * and fromKept() needs both to rebuild the sale: the lines come from the body, the rest from the
 * context. The keys written and read must therefore stay the same on both sides.
 */
#include "CartSentSale.h"

#include "Clock.h"
#include "Json.h"
#include "PendingWrites.h"

#include <QJsonArray>

namespace pos {

namespace {

QJsonObject keptTotals(const CartTotals &t)
{
    return {{QStringLiteral("subtotal"), t.subtotal.toJson()},
            {QStringLiteral("discount"), t.discount.toJson()},
            {QStringLiteral("tax"), t.tax.toJson()},
            {QStringLiteral("total"), t.total.toJson()}};
}

CartTotals totalsKept(const QJsonObject &o)
{
    // Filled by position, so the order here must follow that of CartTotals: subtotal, discount,
    // tax, total.
    return {json::money(o.value(QLatin1String("subtotal"))), json::money(o.value(QLatin1String("discount"))),
            json::money(o.value(QLatin1String("tax"))), json::money(o.value(QLatin1String("total")))};
}

} // namespace

QJsonObject SentSale::kept() const
{
    // One entry for each line, even when the name is empty, because reading back pairs categories
    // with the body's items by index; skipping one would shift the rest.
    QJsonArray categories;
    for (const CartItem &line : lines)
        categories.append(line.product.categoryName);
    return {{QStringLiteral("totals"), keptTotals(totals)},
            {QStringLiteral("method"), method},
            {QStringLiteral("paid"), paid.toJson()},
            {QStringLiteral("customer"), customer},
            {QStringLiteral("categories"), categories},
            {QStringLiteral("expected"), expected.toJson()}};
}

SentSale SentSale::fromKept(const PendingWrite &w)
{
    const QJsonObject c = w.context;
    const QJsonArray items = w.body.toObject().value(QLatin1String("items")).toArray();
    const QJsonArray categories = c.value(QLatin1String("categories")).toArray();
    SentSale s;
    // The body's items set the number of lines. QJsonArray gives an undefined value past its end,
    // so with three items and two categories the third line gets an empty category.
    for (qsizetype i = 0; i < items.size(); ++i)
        s.lines.append(cartItemFromSent(items.at(i).toObject(), categories.at(i).toString()));
    s.totals = totalsKept(c.value(QLatin1String("totals")).toObject());
    s.method = c.value(QLatin1String("method")).toString();
    s.paid = json::money(c.value(QLatin1String("paid")));
    s.customer = c.value(QLatin1String("customer")).toString();
    s.expected = ExpectedSale::fromJson(c.value(QLatin1String("expected")).toObject());
    // Falls back to the write's own time, which pending() took from the same field.
    if (!s.expected.sentLocal.isValid())
        s.expected.sentLocal = w.sentAt;
    return s;
}

PendingWrite SentSale::pending(const QString &scope, const QJsonObject &body) const
{
    // `expected` should already carry its sending times, since they are copied here and again
    // inside the context.
    PendingWrite w;
    w.scope = scope;
    w.body = body;
    w.sentAt = expected.sentLocal;
    w.serverSentAt = expected.sentAt;
    w.context = kept();
    w.what = QStringLiteral("Penjualan kasir");
    w.amount = totals.total;
    return w;
}

ReceiptData SentSale::receipt(const QJsonObject &order, bool readable, const QJsonObject &user) const
{
    // With an unreadable answer `order` is ignored and the receipt is built from what was sent,
    // dated at the moment of this call and not of sending.
    if (readable)
        return completedSaleReceipt(order, method, paid, customer);
    return localReceipt(user, totals, method, paid, customer, Clock::now(), false);
}

void SentSale::showOn(CheckoutValues &values, const QJsonObject &body) const
{
    // Method and payment come from this record; notes and e-mail settings are not held in it, so
    // they are taken from the posted body.
    values.method = method;
    values.paid = paid;
    values.amountText = wholeDigits(paid);
    values.notes = json::text(body.value(QLatin1String("notes")));
    values.sendEmail = json::truthy(body.value(QLatin1String("send_email")));
    values.email = json::text(body.value(QLatin1String("email_receipt")));
}

} // namespace pos
