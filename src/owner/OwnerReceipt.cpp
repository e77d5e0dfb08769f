/*
 * Turns an order's JSON into a receipt, either as fixed-width text or as a map of labelled rows
 * for a view. Both forms start from read(), which fills in missing fields and works out the
 * amounts, so they show the same figures. The MoneyStyle given by the caller only changes how
 * amounts are written, not their values.
 */
#include "OwnerReceipt.h"
#include "FileSaverHelper.h"
#include "Format.h"
#include "Json.h"
#include "OwnerRecords.h"

namespace OwnerReceipt {
namespace {

QString textOr(const QJsonObject &o, const char *key, const QString &missing)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return json::isPresent(v) ? json::text(v) : missing;
}

// Pads on the left so that amounts end in the same column: "TUNAI" gets 7 spaces before it. A
// longer text is kept whole, since a wider line is better than lost digits.
QString right12(const QString &s)
{
    return s.size() >= 12 ? s : QString(12 - s.size(), u' ') + s;
}

QString left12(const QString &s)
{
    return s.size() >= 12 ? s : s + QString(12 - s.size(), u' ');
}

// The text is laid out for 32 characters. An item line takes 30 plus the quantity text, so it fits
// with quantities of up to two characters and amounts of up to 12.
const QString kRule(32, u'-');

} // namespace

// Expects one order object. Missing texts get a default that can be printed, and an absent "items"
// list gives a receipt without lines.
Parts read(const QJsonObject &order)
{
    Parts p;
    p.invoice = textOr(order, "invoice_no", QStringLiteral("-"));
    p.date = textOr(order, "created_at", QStringLiteral("-"));
    p.cashier = textOr(order, "cashier_name", QStringLiteral("-"));
    p.customer = textOr(order, "customer_name", QStringLiteral("Pelanggan Umum"));
    p.businessName = textOr(order, "business_name", QStringLiteral("VELKO POS")).toUpper();
    p.branchName = textOr(order, "branch_name", QStringLiteral("Cabang Utama"));
    p.branchAddress = textOr(order, "branch_address", QString());
    for (const QJsonValue &v : order.value(QLatin1String("items")).toArray()) {
        const QJsonObject o = v.toObject();
        Line l;
        l.name = textOr(o, "product_name", QStringLiteral("Produk"));
        const QJsonValue variant = o.value(QLatin1String("variant_name"));
        if (json::isPresent(variant))
            l.name += QStringLiteral(" (") + json::text(variant) + u')';
        const QJsonValue qty = o.value(QLatin1String("qty"));
        l.qtyText = json::isPresent(qty) ? json::text(qty) : QStringLiteral("1");
        l.price = owner::readMoney(o.value(QLatin1String("price")));
        // A quantity that yields no number counts as one, matching the "1" shown when it is
        // missing. A price of 5000 with quantity 3 gives 15000.
        l.amount = l.price.times(json::numberOpt(qty).value_or(1.0));
        p.lines.append(l);
    }
    const QJsonValue total = json::first(order, {"total", "grand_total"});
    p.total = owner::readMoney(total);
    p.tax = owner::readMoney(order.value(QLatin1String("tax")));
    p.discount = owner::readMoney(order.value(QLatin1String("discount")));
    // Worked back from the total instead of summed from the lines, so subtotal, tax and discount
    // always lead to the printed total: 108000 with tax 10000 and discount 2000 gives 100000.
    p.subtotal = p.total - p.tax + p.discount;
    const QJsonObject payment = order.value(QLatin1String("payment")).toObject();
    const Money paid = owner::readMoney(payment.value(QLatin1String("paid_amount")));
    // Without a positive paid amount the order counts as paid exactly, which makes the change
    // zero.
    p.paid = paid.isPositive() ? paid : p.total;
    // Never negative: 50000 paid on 45000 gives 5000, while a payment below the total gives zero.
    p.change = p.paid > p.total ? p.paid - p.total : Money();
    p.method = textOr(payment, "method", QStringLiteral("TUNAI")).toUpper();
    return p;
}

QString money(Money m, MoneyStyle style)
{
    return style == MoneyStyle::Rupiah ? formatRpFull(m) : formatRupiah(m);
}

// Each label in the totals is padded to 16 characters, so with right12() the values line up. A new
// label must keep that width.
QString plainText(const QJsonObject &order, MoneyStyle style)
{
    const Parts p = read(order);
    QString out;
    const auto line = [&out](const QString &s) { out += s + u'\n'; };
    line(p.businessName);
    line(p.branchName);
    if (!p.branchAddress.isEmpty())
        line(p.branchAddress);
    line(kRule);
    line(QStringLiteral("No Struk: ") + p.invoice);
    line(QStringLiteral("Tanggal:  ") + p.date);
    line(QStringLiteral("Kasir:    ") + p.cashier);
    line(QStringLiteral("Pelanggan: ") + p.customer);
    line(kRule);
    for (const Line &l : p.lines) {
        line(l.name);
        line(QStringLiteral("  ") + l.qtyText + QStringLiteral(" x ") + left12(money(l.price, style)) + u' '
             + right12(money(l.amount, style)));
    }
    line(kRule);
    line(QStringLiteral("Subtotal:       ") + right12(money(p.subtotal, style)));
    if (p.tax.isPositive())
        line(QStringLiteral("Pajak:          ") + right12(money(p.tax, style)));
    // The minus sign is the 16th character of the label, so the amount itself stays in its column.
    // Tax and discount lines appear only when positive.
    if (p.discount.isPositive())
        line(QStringLiteral("Diskon:        -") + right12(money(p.discount, style)));
    line(QStringLiteral("TOTAL:          ") + right12(money(p.total, style)));
    line(QStringLiteral("Metode:         ") + right12(p.method));
    line(QStringLiteral("Bayar:          ") + right12(money(p.paid, style)));
    line(QStringLiteral("Kembali:        ") + right12(money(p.change, style)));
    for (const char *s : {"", "TERIMA KASIH", "Atas Kunjungan Anda", "", "", ""})
        line(QString::fromLatin1(s));
    return out;
}

// Carries the same content as plainText() but without column padding, as label and value are
// separate fields here. Only the TOTAL row is marked bold. The address is passed even when empty,
// whereas the text form leaves its line out.
QVariantMap viewModel(const QJsonObject &order, MoneyStyle style)
{
    const Parts p = read(order);
    const auto row = [](const char *label, const QString &value, bool bold = false) {
        return QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("bold"), bold}};
    };
    QVariantList lines;
    for (const Line &l : p.lines)
        lines.append(QVariantMap{{QStringLiteral("name"), l.name},
                                 {QStringLiteral("detail"), QStringLiteral("  ") + l.qtyText + QStringLiteral(" x ")
                                                                + money(l.price, style)},
                                 {QStringLiteral("amount"), money(l.amount, style)}});
    QVariantList totals{row("Subtotal:", money(p.subtotal, style))};
    if (p.tax.isPositive())
        totals.append(row("Pajak:", money(p.tax, style)));
    // The sign belongs to the value here, not to the label as in the text form.
    if (p.discount.isPositive())
        totals.append(row("Diskon:", u'-' + money(p.discount, style)));
    totals += QVariantList{row("TOTAL:", money(p.total, style), true), row("Metode:", p.method),
                           row("Bayar:", money(p.paid, style)), row("Kembali:", money(p.change, style))};
    return {{QStringLiteral("businessName"), p.businessName},
            {QStringLiteral("branchName"), p.branchName},
            {QStringLiteral("branchAddress"), p.branchAddress},
            {QStringLiteral("rows"), QVariantList{row("No Struk:", p.invoice), row("Tanggal:", p.date),
                                                  row("Kasir:", p.cashier), row("Pelanggan:", p.customer)}},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("totals"), totals}};
}

// The invoice number comes from the order and may hold characters a file name cannot, such as a
// slash, so the whole name goes through safeFileName(). An order without a number asks for
// "Invoice-Order.png", not the "-" printed on the receipt.
QString imageFileName(const QJsonObject &order)
{
    return FileSaverHelper::safeFileName(QStringLiteral("Invoice-") + textOr(order, "invoice_no", QStringLiteral("Order"))
                                         + QStringLiteral(".png"));
}

} // namespace OwnerReceipt
