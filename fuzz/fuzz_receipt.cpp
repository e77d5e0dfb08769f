// The receipt and the tickets from any field values: where the layout promises 32 columns a
// line has at most 32, and the totals lines always carry their whole amounts.
//
// The input is a JSON object {"data": {...}, "user": {...}, "lines": [{"name", "category",
// "variant", "qty", "unit", "notes", "addons": [{"name", "price"}]}], "walkin", "table"};
// any other input is used as the text of every field.
#include "Format.h"
#include "FuzzCheck.h"
#include "Json.h"
#include "ReceiptText.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace receipt;

namespace {

QList<ReceiptLine> linesFrom(const QJsonArray &list)
{
    QList<ReceiptLine> lines;
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        ReceiptLine l;
        l.productName = json::text(o.value(QLatin1String("name")));
        l.categoryName = json::text(o.value(QLatin1String("category")));
        if (o.value(QLatin1String("variant")).isString())
            l.variantName = o.value(QLatin1String("variant")).toString();
        l.qty = json::whole(o.value(QLatin1String("qty")), 1);
        l.unitPrice = json::money(o.value(QLatin1String("unit")));
        l.notes = json::text(o.value(QLatin1String("notes")));
        for (const QJsonValue &a : o.value(QLatin1String("addons")).toArray())
            l.addons.append({json::text(a.toObject().value(QLatin1String("name"))),
                             json::money(a.toObject().value(QLatin1String("price")))});
        lines.append(l);
    }
    return lines;
}

// A value as the texts print it: on one line.
QString flat(QString v)
{
    return v.replace(u'\r', u' ').replace(u'\n', u' ');
}

QStringList textLines(const QString &text)
{
    QStringList l = text.split(u'\n');
    FUZZ_CHECK(l.last().isEmpty()); // every line ends with a line feed
    l.removeLast();
    return l;
}

void checkSaleReceipt(const ReceiptData &data, const QJsonObject &user, const QList<ReceiptLine> &lines)
{
    const SaleReceiptFields f = saleReceiptFields(data, user, lines);
    const QStringList out = textLines(buildSaleReceipt(f));
    // Only a header value longer than a line may make one: it is never cut.
    QStringList uncut;
    for (const QString &v : {f.invoiceNo, f.date, f.cashier, f.customer, f.tableName, f.paymentMethod.toUpper()})
        uncut << flat(v);
    for (const QString &l : out) {
        FUZZ_CHECK(l.size() <= kWidth || uncut.contains(l));
    }

    const auto has = [&out](const QString &label, const QString &amount) {
        return out.contains(justify(label, amount));
    };
    FUZZ_CHECK(has(QStringLiteral("Subtotal:"), formatRpFull(f.total - f.tax + f.discount)));
    FUZZ_CHECK(has(QStringLiteral("Pajak:"), formatRpFull(f.tax)));
    FUZZ_CHECK(has(QStringLiteral("Total:"), formatRpFull(f.total)));
    FUZZ_CHECK(has(QStringLiteral("Bayar:"), formatRpFull(f.paid)));
    FUZZ_CHECK(has(QStringLiteral("Diskon:"), QStringLiteral("-Rp ") + formatRupiah(f.discount))
               == f.discount.isPositive());
    FUZZ_CHECK(has(QStringLiteral("Kembali:"), formatRpFull(f.change)) == f.change.isPositive());
    for (const ReceiptLine &l : lines)
        FUZZ_CHECK(out.contains(justify(l.displayName(), formatRpFull(l.unitPrice.times(l.qty)))));
}

void checkTicket(const QString &text, const QString &title, const QList<ReceiptLine> &lines, bool drinks)
{
    const QStringList out = textLines(text);
    FUZZ_CHECK(out.size() >= 12);
    FUZZ_CHECK(out.first() == center(title));
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(out.at(i).size() == kWidth);
    int shown = 0;
    for (const ReceiptLine &l : lines) {
        if (isDrink(l) == drinks)
            ++shown;
    }
    // Each line of its kind is there, by name and quantity.
    for (const ReceiptLine &l : lines) {
        if (isDrink(l) == drinks)
            FUZZ_CHECK(text.contains(flat(l.displayName())) && text.contains(u'x' + QString::number(l.qty)));
    }
    FUZZ_CHECK(shown > 0 || text.contains(QStringLiteral("- Tidak ada pesanan")));
}

} // namespace

VELKO_FUZZ_TARGET(receipt)
{
    bool ok = false;
    const QJsonValue parsed = json::parse(input, &ok);
    QJsonObject data, user;
    QList<ReceiptLine> lines;
    TicketContext ctx;
    if (ok && parsed.isObject()) {
        const QJsonObject o = parsed.toObject();
        data = o.value(QLatin1String("data")).toObject();
        user = o.value(QLatin1String("user")).toObject();
        lines = linesFrom(o.value(QLatin1String("lines")).toArray());
        ctx.walkinName = json::text(o.value(QLatin1String("walkin")));
        ctx.selectedTableName = json::text(o.value(QLatin1String("table")));
    } else {
        const QString t = QString::fromUtf8(input);
        for (const char *k : {"business_name", "branch_name", "branch_address", "branch_phone", "invoice_no",
                              "created_at", "cashier_name", "customer_name", "table_name", "total", "tax",
                              "discount", "paid_amount", "change"})
            data.insert(QLatin1String(k), t);
        ReceiptLine l;
        l.productName = l.categoryName = l.notes = t;
        l.variantName = t;
        l.addons = {{t, Money()}};
        lines = {l};
        ctx = {t, t};
    }
    for (const QString &piece : wrapText(json::text(data.value(QLatin1String("branch_address")))))
        FUZZ_CHECK(!piece.isEmpty() && piece.size() <= kWidth);

    checkSaleReceipt(data, user, lines);
    checkTicket(buildPlainTextKitchenStruk(data, user, lines, ctx), QStringLiteral("STRUK DAPUR (KITCHEN)"),
                lines, false);
    checkTicket(buildPlainTextBaristaStruk(data, user, lines, ctx), QStringLiteral("STRUK MINUMAN (BARISTA)"),
                lines, true);
}
