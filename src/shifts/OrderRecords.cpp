/*
 * Turns the JSON of a stored sale into plain records, and those into the fields of a receipt.
 * OrderRecord::from settles missing values and derived amounts once, so orderReceiptFields only
 * copies them and the screen view and the printed text agree. The amounts build on each other:
 * total first, then paid, then change. Objects and arrays of the wrong shape read as empty ones,
 * so parsing reports no failure. OrderRow::from is the short reading used for the list.
 */
#include "OrderRecords.h"

#include <QJsonArray>
#include <QUrl>

#include "Json.h"

namespace {

QString orderText(const QJsonValue &v, const QString &fallback)
{
    return json::isPresent(v) ? json::text(v, fallback) : fallback;
}

// The first present, non-null value of a chain that may reach into nested objects.
QJsonValue firstOf(std::initializer_list<QJsonValue> chain)
{
    for (const QJsonValue &v : chain)
        if (json::isPresent(v))
            return v;
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue nameOf(const QJsonValue &holder)
{
    // A holder that is missing or no object reads as an empty one, whose name is Undefined, so
    // firstOf moves on to its next candidate.
    return holder.toObject().value(QLatin1String("name"));
}

} // namespace

PaymentInfo PaymentInfo::from(const QJsonObject &p)
{
    // Both amounts stay as raw JSON values; OrderRecord::from reads the money itself, because its
    // chains also look outside the payment object.
    return {orderText(p.value(QLatin1String("method")), QStringLiteral("-")),
            p.value(QLatin1String("paid_amount")), p.value(QLatin1String("change"))};
}

OrderLine OrderLine::from(const QJsonObject &o)
{
    OrderLine l;
    l.productName = orderText(o.value(QLatin1String("product_name")), QStringLiteral("-"));
    const QJsonValue variant = o.value(QLatin1String("variant_name"));
    // A null leaves the variant unset, while an empty text sets it, and displayName tells the two
    // apart.
    if (json::isPresent(variant))
        l.variantName = json::text(variant);
    l.qty = json::whole(o.value(QLatin1String("qty")), 1);
    l.price = json::money(o.value(QLatin1String("price")));
    for (const QJsonValue &a : o.value(QLatin1String("addons")).toArray())
        l.addonNames.append(json::text(a.toObject().value(QLatin1String("addon_name"))));
    return l;
}

QString OrderLine::displayName() const
{
    // "Kopi" with the variant "Besar" reads "Kopi (Besar)"; an empty but present variant still
    // adds its brackets.
    return variantName ? productName + QStringLiteral(" (") + *variantName + u')' : productName;
}

receipt::ReceiptLine OrderLine::toReceiptLine() const
{
    receipt::ReceiptLine r;
    r.productName = productName;
    r.variantName = variantName;
    // A record keeps only the names of add-ons, so each one goes in with a default Money().
    for (const QString &name : addonNames)
        r.addons.append(receipt::ReceiptAddon{name, Money()});
    r.qty = qty;
    r.unitPrice = price;
    return r;
}

OrderRecord OrderRecord::from(const QJsonObject &o)
{
    OrderRecord r;
    r.raw = o;
    r.id = rowId(o.value(QLatin1String("id")));
    const QJsonValue invoice = o.value(QLatin1String("invoice_no"));
    r.hasInvoiceNo = json::isPresent(invoice);
    r.invoiceNo = orderText(invoice, QStringLiteral("-"));
    r.createdAt = orderText(o.value(QLatin1String("created_at")), QStringLiteral("-"));
    // The id stands last, so a bare number is shown only when none of the three names was sent.
    r.cashier = orderText(firstOf({o.value(QLatin1String("cashier_name")), nameOf(o.value(QLatin1String("cashier"))),
                                nameOf(o.value(QLatin1String("user"))), o.value(QLatin1String("cashier_id"))}),
                       QStringLiteral("-"));
    r.customer = orderText(firstOf({nameOf(o.value(QLatin1String("contact"))), o.value(QLatin1String("walkin_name")),
                                 o.value(QLatin1String("customer_name"))}),
                        QStringLiteral("-"));
    const QJsonValue table = o.value(QLatin1String("table_name"));
    r.tableName = json::isPresent(table) ? json::text(table) : QString();
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray())
        r.lines.append(OrderLine::from(v.toObject()));
    const QJsonObject payment = o.value(QLatin1String("payment")).toObject();
    r.payment = PaymentInfo::from(payment);

    r.total = json::money(json::first(o, {"total", "grand_total"}));
    r.tax = json::money(o.value(QLatin1String("tax")));
    r.discount = json::money(o.value(QLatin1String("discount")));
    // A value that is present but unreadable ends its chain as 0; the fallbacks below follow.
    r.paid = json::money(firstOf({payment.value(QLatin1String("paid_amount")), o.value(QLatin1String("paid_amount")),
                                  o.value(QLatin1String("payment_amount"))}));
    // A total of 45.000 with no paid amount counts as paid in full, so paid becomes 45.000; a sent
    // 0 or negative amount is treated the same. This has to run before the change, which is worked
    // out from paid.
    if (!r.paid.isPositive())
        r.paid = r.total;
    r.change = json::money(firstOf({payment.value(QLatin1String("change")), o.value(QLatin1String("change")),
                                    o.value(QLatin1String("kembalian"))}));
    // With a total of 45.000 and 50.000 paid, a missing change becomes 5.000. With 40.000 paid it
    // becomes 0, so the fallback never gives a negative change.
    if (!r.change.isPositive())
        r.change = r.paid > r.total ? r.paid - r.total : Money();

    r.businessName = orderText(o.value(QLatin1String("business_name")), QStringLiteral("VELKO POS"));
    r.businessLogo = json::text(o.value(QLatin1String("business_logo")));
    r.branchName = orderText(o.value(QLatin1String("branch_name")), QStringLiteral("Cabang Kasir Utama"));
    r.branchAddress = json::text(o.value(QLatin1String("branch_address")));
    r.branchPhone = json::text(o.value(QLatin1String("branch_phone")));
    return r;
}

receipt::SaleReceiptFields orderReceiptFields(const OrderRecord &o)
{
    receipt::SaleReceiptFields f;
    f.businessName = o.businessName;
    f.branchName = o.branchName;
    f.branchAddress = o.branchAddress;
    f.branchPhone = o.branchPhone;
    f.invoiceNo = o.invoiceNo;
    f.date = o.createdAt;
    f.cashier = o.cashier;
    f.customer = o.customer;
    f.tableName = o.tableName;
    for (const OrderLine &l : o.lines)
        f.lines.append(l.toReceiptLine());
    f.total = o.total;
    f.tax = o.tax;
    f.discount = o.discount;
    f.paid = o.paid;
    f.change = o.change;
    f.paymentMethod = o.payment.method;
    return f;
}

QString buildOrderReceiptText(const OrderRecord &order)
{
    return receipt::buildSaleReceipt(orderReceiptFields(order));
}

OrderRow OrderRow::from(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    // The values are matched to the fields by position, so their order must follow the declaration
    // of OrderRow.
    return {rowId(o.value(QLatin1String("id"))),
            orderText(o.value(QLatin1String("invoice_no")), QStringLiteral("-")),
            orderText(o.value(QLatin1String("created_at")), QStringLiteral("-")),
            json::money(json::first(o, {"total", "grand_total"}))};
}

qint64 rowId(const QJsonValue &v)
{
    return json::wholeOpt(v).value_or(0);
}

QString getHostRebasedUrl(const QString &logo, const QString &apiBase)
{
    if (logo.isEmpty())
        return QString();
    const QUrl base(apiBase, QUrl::StrictMode);
    const QUrl logoUrl(logo, QUrl::StrictMode);
    // Strict parsing makes malformed text invalid here. A base without a host has nothing to
    // rebase onto, so the logo is returned as it came.
    if (!base.isValid() || !logoUrl.isValid() || base.host().isEmpty())
        return logo;
    QString path = logoUrl.path();
    // Beside a host, QUrl accepts only a path with a leading slash; without it the result would be
    // invalid and toString would give an empty text. "img/a.png" becomes "/img/a.png".
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    QUrl out;
    out.setScheme(base.scheme());
    out.setHost(base.host());
    const int port = base.port();
    const int defaultPort = base.scheme() == QLatin1String("https") ? 443 : base.scheme() == QLatin1String("http") ? 80 : -1;
    // port() is -1 when the base names none, and setPort(-1) then leaves it unset. An https base
    // with 443 loses the port, one with 8443 keeps it.
    if (port != defaultPort)
        out.setPort(port);
    out.setPath(path);
    return out.toString();
}
