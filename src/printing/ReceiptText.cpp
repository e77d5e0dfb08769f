/*
 * Builds fixed-width receipt, ticket and recap texts from sale data, and a map of ready texts for
 * the on-screen receipt. For a sale, saleReceiptFields() first resolves the JSON into plain values
 * through fallback chains, then buildSaleReceipt() or saleReceiptView() lays them out, so paper
 * and screen can work from the same figures. The kitchen and barista tickets share buildTicket(),
 * which reads the JSON itself and uses isDrink() to split the lines. The debt recap gets values
 * already resolved and has its own layout. Each builder appends to a local string and keeps no
 * state between calls.
 */
#include "ReceiptText.h"

#include "Clock.h"
#include "Format.h"
#include "Json.h"

#include <QDateTime>
#include <QJsonValue>

namespace receipt {

namespace {

const QString kRuleEq = QString(kWidth, u'=');
const QString kRuleDash = QString(kWidth, u'-');

QString rp(Money amount)
{
    return formatRpFull(amount);
}

// A value shown as text; arrays and objects count as missing.
std::optional<QString> textOf(const QJsonValue &v)
{
    if (!json::isPresent(v) || v.isArray() || v.isObject())
        return std::nullopt;
    return json::text(v);
}

// The first of the candidates that holds a value, as text.
QString firstText(std::initializer_list<QJsonValue> candidates, const QString &fallback)
{
    // The order of the candidates is their priority. An array or object is passed over, so a later
    // candidate still gets its turn; the fallback is used only when none can be shown as text.
    for (const QJsonValue &v : candidates) {
        if (auto t = textOf(v))
            return *t;
    }
    return fallback;
}

// Unlike firstText(), this stops at the first present value whatever its type. An array or object
// there hides the later candidates, and the caller has to deal with a value it cannot read.
QJsonValue firstPresent(std::initializer_list<QJsonValue> candidates)
{
    for (const QJsonValue &v : candidates) {
        if (json::isPresent(v))
            return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue key(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name));
}

QJsonValue sub(const QJsonObject &o, const char *object, const char *name)
{
    return json::at(QJsonValue(o), {object, name});
}

// A value as it goes on one line: a line break inside it would start a line the layout does
// not know of.
QString oneLine(QString text)
{
    // Each break is replaced by exactly one blank, so the length stays the same; CR LF becomes two
    // blanks.
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

// Label, blanks, value: `room` - length(value) blanks while that is above 0, else one.
QString ticketHeader(const QString &label, const QString &value, int room)
{
    const QString v = oneLine(value);
    // Callers pass 32 minus the label's length as `room`: 28 for "Inv:", 27 for "Meja:". A value
    // of 7 characters after "Inv:" gets 21 blanks, and 4 + 21 + 7 fills the 32 columns. A value of
    // 28 or more is not cut; it follows after one blank and the line grows past the width.
    const int gap = room - int(v.size());
    return label + QString(gap > 0 ? gap : 1, u' ') + v;
}

// `drinks` picks both the wording and the lines kept. The kitchen and barista calls differ only in
// this flag, so with the same list each sale line lands on exactly one of the two tickets.
QString buildTicket(const ReceiptData &data, const QJsonObject &user,
                    const QList<ReceiptLine> &lines, const TicketContext &ctx, bool drinks)
{
    const QString title = drinks ? QStringLiteral("STRUK MINUMAN (BARISTA)")
                                 : QStringLiteral("STRUK DAPUR (KITCHEN)");
    const QString heading = drinks ? QStringLiteral("Pesanan Minuman:")
                                   : QStringLiteral("Pesanan Makanan:");
    const QString none = drinks ? QStringLiteral("- Tidak ada pesanan minuman -")
                                : QStringLiteral("- Tidak ada pesanan makanan -");

    // Tickets take the business and branch from the signed-in user only, while the customer
    // receipt prefers names carried by the sale itself.
    const QString business = firstText({sub(user, "business", "name")}, QStringLiteral("VELKO POS"));
    const QString branch = firstText({sub(user, "branch", "name")}, QStringLiteral("Cabang"));
    const QString invoice = firstText({key(data, "invoice_number"), key(data, "invoice_no")},
                                      QStringLiteral("-"));
    const QString date = firstText({key(data, "created_at"), key(data, "invoice_date")},
                                   QStringLiteral("-"));
    // The sale's own table name wins over the one selected on screen, so a ticket for a stored
    // sale does not pick up whatever table happens to be selected now.
    QString table;
    if (auto t = textOf(key(data, "table_name")))
        table = *t;
    else if (!ctx.selectedTableName.isEmpty())
        table = ctx.selectedTableName;
    else
        table = QStringLiteral("-");
    // Same order for the customer: the sale first, then the typed name. A typed name of blanks
    // only counts as empty and gives "Walk-in".
    QString customer;
    if (auto c = textOf(key(data, "customer_name")))
        customer = *c;
    else if (!ctx.walkinName.trimmed().isEmpty())
        customer = ctx.walkinName.trimmed();
    else
        customer = QStringLiteral("Walk-in");

    QString out;
    auto line = [&out](const QString &l) { out += l + u'\n'; };
    line(center(title));
    line(center(business));
    line(center(branch));
    line(kRuleEq);
    line(ticketHeader(QStringLiteral("Inv:"), invoice, 28));
    line(ticketHeader(QStringLiteral("Tgl:"), date, 28));
    line(ticketHeader(QStringLiteral("Meja:"), table, 27));
    line(ticketHeader(QStringLiteral("Plg:"), customer, 28));
    line(kRuleEq);
    line(heading);
    bool any = false;
    for (const ReceiptLine &l : lines) {
        if (isDrink(l) != drinks)
            continue;
        any = true;
        const QString name = oneLine(l.displayName());
        const QString qty = u'x' + QString::number(l.qty);
        // A name of 6 characters with "x2" gets 24 blanks, which puts the quantity at the right
        // edge. A name too long for the line is kept whole with one blank before the quantity, as
        // the kitchen needs both; justify() would cut the name instead.
        const int gap = kWidth - int(name.size()) - int(qty.size());
        line(name + QString(gap > 0 ? gap : 1, u' ') + qty);
        if (!l.notes.isEmpty())
            line(QStringLiteral("  * Catatan: ") + oneLine(l.notes));
    }
    // A ticket without matching lines is still produced, with a placeholder in place of the items,
    // so the caller gets a text even for a sale with no drinks or no food.
    if (!any)
        line(none);
    line(kRuleEq);
    // Four empty lines follow the last rule. The customer receipt ends without them.
    out += QStringLiteral("\n\n\n\n");
    return out;
}

} // namespace

QString center(const QString &value)
{
    const QString text = oneLine(value);
    if (text.size() >= kWidth)
        return text.left(kWidth);
    // `front` is the width of the leading blanks plus the text. For 5 characters it is (5 + 32) /
    // 2 = 18, so 13 blanks go in front and 14 behind: an odd blank ends up on the right.
    const int front = (int(text.size()) + kWidth) / 2;
    return text.rightJustified(front, u' ').leftJustified(kWidth, u' ');
}

QString justify(const QString &left, const QString &value)
{
    QString l = oneLine(left);
    const QString right = oneLine(value);
    // The test includes a sum of exactly 32, because one column is kept free between the two
    // texts: 20 and 12 characters cut the left to 19. A right text of 31 or more needs its own
    // case, since QString::left() with a negative count returns the whole string instead of
    // nothing.
    if (l.size() + right.size() >= kWidth)
        l = right.size() >= kWidth - 1 ? QString() : l.left(kWidth - 1 - right.size());
    // With a right text of 32 or more the gap is 0 or negative; the clamp then leaves that text
    // alone on the line, at its full length.
    const int gap = kWidth - int(l.size()) - int(right.size());
    return l + QString(gap > 0 ? gap : 0, u' ') + right;
}

QStringList wrapText(const QString &text)
{
    QStringList pieces;
    QString rest = oneLine(text);
    while (!rest.isEmpty()) {
        if (rest.size() <= kWidth) {
            pieces << rest;
            break;
        }
        // The search starts at index 32, the 33rd character, so a word that ends exactly at column
        // 32 stays whole. The index exists because shorter texts have already left the loop.
        qsizetype cut = rest.lastIndexOf(u' ', kWidth);
        // Cutting at 0 would take nothing off; trimming the leading blank makes the rest shorter,
        // so the loop moves on.
        if (cut == 0) {
            // Only leading blanks to break at: they would make an empty piece.
            rest = rest.trimmed();
            continue;
        }
        if (cut < 0)
            cut = kWidth;
        // The piece stops before the blank, and trimming the rest drops it. A hard cut loses no
        // character: 70 letters without a blank give pieces of 32, 32 and 6.
        pieces << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    return pieces;
}

// Nothing is cut or padded to 32 columns here, as the screen does its own layout. Which parts are
// left out follows the same tests as buildSaleReceipt(); change both together or paper and screen
// will differ.
QVariantMap saleReceiptView(const SaleReceiptFields &f)
{
    QVariantList lines;
    for (const ReceiptLine &l : f.lines) {
        const QStringList addons = l.addonNames();
        lines.append(QVariantMap{
            {QStringLiteral("name"), l.displayName()},
            {QStringLiteral("qtyText"), QStringLiteral("  ") + QString::number(l.qty) + QStringLiteral(" x Rp ")
                                            + formatRupiah(l.unitPrice)},
            {QStringLiteral("amountText"), formatRpFull(l.unitPrice.times(l.qty))},
            {QStringLiteral("addonsText"),
             addons.isEmpty() ? QString() : QStringLiteral("Addons: ") + addons.join(QStringLiteral(", "))}});
    }
    // "-" is the placeholder for a missing value and is hidden like an empty text.
    const auto shown = [](const QString &t) { return !t.isEmpty() && t != QLatin1String("-"); };
    // The subtotal is worked back from the total: 105 with tax 10 and discount 5 gives 105 - 10 +
    // 5 = 100. Discount and change turn into empty texts when not above 0, while the tax text is
    // filled even for 0.
    return {{QStringLiteral("businessName"), f.businessName.toUpper()},
            {QStringLiteral("branchName"), f.branchName},
            {QStringLiteral("branchAddress"), shown(f.branchAddress) ? f.branchAddress : QString()},
            {QStringLiteral("branchPhone"), shown(f.branchPhone) ? QStringLiteral("Telp: ") + f.branchPhone : QString()},
            {QStringLiteral("invoice"), f.invoiceNo},
            {QStringLiteral("date"), f.date},
            {QStringLiteral("cashier"), f.cashier},
            {QStringLiteral("customer"), f.customer},
            {QStringLiteral("table"), f.tableName},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("subtotalText"), formatRpFull(f.total - f.tax + f.discount)},
            {QStringLiteral("discountText"), f.discount.isPositive() ? QStringLiteral("-") + formatRpFull(f.discount) : QString()},
            {QStringLiteral("taxText"), formatRpFull(f.tax)},
            {QStringLiteral("totalText"), formatRpFull(f.total)},
            {QStringLiteral("methodText"), f.paymentMethod.toUpper()},
            {QStringLiteral("paidText"), formatRpFull(f.paid)},
            {QStringLiteral("changeText"), f.change.isPositive() ? formatRpFull(f.change) : QString()}};
}

QString ReceiptLine::displayName() const
{
    // The test is whether a variant is set, not whether its name has any text.
    return variantName ? productName + QStringLiteral(" (") + *variantName + u')' : productName;
}

QStringList ReceiptLine::addonNames() const
{
    QStringList names;
    for (const ReceiptAddon &a : addons)
        names << a.name;
    return names;
}

Money cartUnitPrice(Money productPrice, std::optional<Money> variantPrice,
                    const QList<ReceiptAddon> &addons)
{
    // The variant's price replaces the product's instead of being added to it, even when it is 0.
    // Product 10000, variant 12000 and add-ons of 2000 and 1000 give 15000.
    Money unit = variantPrice.value_or(productPrice);
    for (const ReceiptAddon &a : addons)
        unit += a.price;
    return unit;
}

const QStringList &drinkKeywords()
{
    // Built once, on the first call. Words must be in lower case, because isDrink() compares them
    // with lower-cased text and an upper-case letter here would never match.
    static const QStringList words = {
        QStringLiteral("minum"),  QStringLiteral("drink"),    QStringLiteral("beverage"),
        QStringLiteral("kopi"),   QStringLiteral("coffee"),   QStringLiteral("tea"),
        QStringLiteral("teh"),    QStringLiteral("jus"),      QStringLiteral("juice"),
        QStringLiteral("soda"),   QStringLiteral("milk"),     QStringLiteral("matcha"),
        QStringLiteral("cokelat"), QStringLiteral("chocolate"), QStringLiteral("water"),
        QStringLiteral("beer"),   QStringLiteral("wine"),     QStringLiteral("boba"),
        QStringLiteral("yakult"), QStringLiteral("float"),    QStringLiteral("ice"),
        QStringLiteral("syrup"),  QStringLiteral("sirup"),    QStringLiteral("blend"),
    };
    return words;
}

bool isDrink(const ReceiptLine &line)
{
    const QString category = line.categoryName.toLower();
    const QString name = line.productName.toLower();
    // One hit in either text is enough, so the order of the words does not change the result.
    // Adding a word moves every line that contains it from the kitchen ticket to the barista
    // ticket.
    for (const QString &w : drinkKeywords()) {
        if (category.contains(w) || name.contains(w))
            return true;
    }
    return false;
}

QString buildSaleReceipt(const SaleReceiptFields &f)
{
    QString out;
    auto line = [&out](const QString &l) { out += l + u'\n'; };

    // Upper-casing comes before centring because it can change the length ("ß" becomes "SS"), and
    // the blanks must be counted on the final text.
    line(center(f.businessName.toUpper()));
    line(center(f.branchName));
    // The address is wrapped first and each piece centred on its own; centring the whole text
    // would cut it at 32 columns.
    if (!f.branchAddress.isEmpty() && f.branchAddress != QLatin1String("-")) {
        for (const QString &piece : wrapText(f.branchAddress))
            line(center(piece));
    }
    if (!f.branchPhone.isEmpty() && f.branchPhone != QLatin1String("-"))
        line(center(QStringLiteral("Telp: ") + f.branchPhone));
    line(kRuleEq);
    line(justify(QStringLiteral("Inv:"), f.invoiceNo));
    line(justify(QStringLiteral("Tgl:"), f.date));
    line(justify(QStringLiteral("Kasir:"), f.cashier));
    line(justify(QStringLiteral("Pelanggan:"), f.customer));
    if (!f.tableName.isEmpty())
        line(justify(QStringLiteral("Meja:"), f.tableName));
    line(kRuleEq);
    line(QStringLiteral("Items:"));
    for (const ReceiptLine &l : f.lines) {
        // The amount is the right-hand text, so a long product name gives way and the amount
        // prints in full.
        line(justify(l.displayName(), rp(l.unitPrice.times(l.qty))));
        // With an empty right text justify() pads the line to 32 columns, or cuts it to 31 when it
        // has 32 or more. For the add-ons line below, the 10-character prefix leaves 21 characters
        // for the names.
        line(justify(QStringLiteral("  ") + QString::number(l.qty) + QStringLiteral(" x Rp ")
                         + formatRupiah(l.unitPrice),
                     QString()));
        if (!l.addons.isEmpty())
            line(justify(QStringLiteral("  Addons: ") + l.addonNames().join(QStringLiteral(", ")),
                         QString()));
    }
    line(kRuleDash);
    // The subtotal comes from the sale's own totals, not from adding up the lines.
    line(justify(QStringLiteral("Subtotal:"), rp(f.total - f.tax + f.discount)));
    if (f.discount.isPositive())
        line(justify(QStringLiteral("Diskon:"), QStringLiteral("-Rp ") + formatRupiah(f.discount)));
    // Unlike discount and change, the tax has its line even when it is 0.
    line(justify(QStringLiteral("Pajak:"), rp(f.tax)));
    line(justify(QStringLiteral("Total:"), rp(f.total)));
    line(kRuleDash);
    line(justify(QStringLiteral("Metode:"), f.paymentMethod.toUpper()));
    line(justify(QStringLiteral("Bayar:"), rp(f.paid)));
    if (f.change.isPositive())
        line(justify(QStringLiteral("Kembali:"), rp(f.change)));
    line(kRuleEq);
    line(center(QStringLiteral("Terima Kasih Belanja")));
    line(center(QStringLiteral("Selamat Datang Kembali")));
    line(kRuleDash);
    line(center(QStringLiteral("Generated by VELKO POS")));
    return out;
}

// Resolves each value by priority, in general the sale's own data before the signed-in user's.
// Amounts have an order of their own: the total must be set before the paid amount, and both
// before the change.
SaleReceiptFields saleReceiptFields(const ReceiptData &data, const QJsonObject &user,
                                    const QList<ReceiptLine> &lines)
{
    SaleReceiptFields f;
    f.businessName = firstText({key(data, "business_name"), sub(user, "business", "name")},
                               QStringLiteral("VELKO POS"));
    f.branchName = firstText({key(data, "branch_name"), sub(user, "branch", "name")},
                             QStringLiteral("Cabang Utama"));
    f.branchAddress = firstText({key(data, "branch_address"), sub(user, "branch", "address")},
                                QString());
    f.branchPhone = firstText({key(data, "branch_phone"), sub(user, "branch", "phone")}, QString());
    // Only "invoice_no" is read here, while the tickets look at "invoice_number" first.
    f.invoiceNo = firstText({key(data, "invoice_no")}, QStringLiteral("-"));
    // A sale without a creation time gets the current one; a time from the sale is shown as it
    // came, without reformatting.
    f.date = firstText({key(data, "created_at")},
                       Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The sale's cashier id comes before the signed-in user's name: an id from the sale still
    // points to who made it, while the user may only be reprinting it.
    f.cashier = firstText({key(data, "cashier_name"), sub(data, "cashier", "name"),
                           sub(data, "user", "name"), key(data, "cashier_id"), key(user, "name"),
                           key(user, "username")},
                          QStringLiteral("-"));
    f.customer = firstText({sub(data, "contact", "name"), key(data, "walkin_name"),
                            key(data, "customer_name")},
                           QStringLiteral("-"));
    f.tableName = firstText({key(data, "table_name")}, QString());
    f.lines = lines;

    // Within each chain the first present key is read; an unreadable amount counts as 0.
    f.total = json::money(firstPresent({key(data, "total"), key(data, "grand_total")}));
    f.tax = json::money(key(data, "tax"));
    f.discount = json::money(key(data, "discount"));

    const auto paid = json::moneyOpt(firstPresent(
        {sub(data, "payment", "paid_amount"), key(data, "paid_amount"), key(data, "payment_amount")}));
    // A missing, zero or negative paid amount is taken as payment of the exact total, which also
    // makes the change computed below 0.
    f.paid = paid && paid->isPositive() ? *paid : f.total;
    const auto change = json::moneyOpt(
        firstPresent({sub(data, "payment", "change"), key(data, "change"), key(data, "kembalian")}));
    // A positive change from the sale is used as given. Otherwise it is worked out: paid 50000 for
    // a total of 45000 gives 5000. Paying less than the total gives 0, not a negative change.
    if (change && change->isPositive())
        f.change = *change;
    else
        f.change = f.paid > f.total ? f.paid - f.total : Money();

    f.paymentMethod = firstText({sub(data, "payment", "method")}, QStringLiteral("-"));
    return f;
}

QString buildPlainTextStruk(const ReceiptData &data, const QJsonObject &user,
                            const QList<ReceiptLine> &lines)
{
    return buildSaleReceipt(saleReceiptFields(data, user, lines));
}

QString buildPlainTextKitchenStruk(const ReceiptData &data, const QJsonObject &user,
                                   const QList<ReceiptLine> &lines, const TicketContext &ctx)
{
    return buildTicket(data, user, lines, ctx, false);
}

QString buildPlainTextBaristaStruk(const ReceiptData &data, const QJsonObject &user,
                                   const QList<ReceiptLine> &lines, const TicketContext &ctx)
{
    return buildTicket(data, user, lines, ctx, true);
}

QString recapBusinessName(const QJsonObject &user)
{
    // The emptiness test is made on the text itself, so a business name that is present but empty
    // also gets the default.
    const QString name = json::text(json::at(QJsonValue(user), {"business", "name"}));
    return name.isEmpty() ? QStringLiteral("VELKO NUV") : name.toUpper();
}

std::optional<QString> buildKasbonRecap(const KasbonRecapData &recap, const QJsonObject &user,
                                        const QDateTime &printedAt)
{
    // A field the customer or the server wrote: no CR, LF or TAB may start or skew a line.
    const auto field = [](QString text) {
        for (QChar &c : text)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        return text;
    };
    // Checked before any text is built: one sample record among the notes withholds the whole
    // recap, not just that note.
    if (recap.holdsSample)
        return std::nullopt;

    QString out;
    const auto line = [&out](const QString &l) { out += l + u'\n'; };
    line(field(recapBusinessName(user)));
    line(QStringLiteral("Cabang Utama"));
    line(kRuleEq);
    // Padded by hand to 32 columns. center() would put 3 blanks in front of these 25 characters
    // instead of 4, moving the heading one column to the left.
    line(QStringLiteral("    REKAP KASBON & PEMBAYARAN   "));
    line(kRuleEq);
    line(QStringLiteral("Tgl Cetak : ") + printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    line(QStringLiteral("Pelanggan : ") + field(recap.customerName));
    if (!recap.customerPhone.isEmpty() && recap.customerPhone != QLatin1String("-"))
        line(QStringLiteral("No. HP    : ") + field(recap.customerPhone));
    line(kRuleEq);
    line(QStringLiteral("DAFTAR KASBON (UTANG):"));
    // Recap lines do not go through justify() or wrapText(), so long names and notes run past 32
    // columns uncut.
    for (const KasbonRecapNote &n : recap.notes) {
        line(field(n.invoice) + QStringLiteral(" (") + n.date + u')');
        for (const KasbonRecapGoods &g : n.goods) {
            line(QStringLiteral("- ") + field(g.name) + QStringLiteral(" (x") + g.qty + u')');
            line(QStringLiteral("  ") + g.qty + QStringLiteral(" x ") + rp(g.unitPrice) + QStringLiteral(" = ") + rp(g.amount));
        }
        if (!n.notes.isEmpty())
            line(QStringLiteral("  Catatan: ") + field(n.notes));
        // Total, paid and remaining are printed as the note carries them; they are not summed from
        // the goods above or checked against them.
        line(QStringLiteral("Total: ") + rp(n.total) + QStringLiteral(" | Lunas: ") + rp(n.paid));
        line(QStringLiteral("Sisa : ") + rp(n.remaining));
        line(kRuleDash);
    }
    line(kRuleEq);
    // These sums also come ready from the caller. The labels are padded to 15 characters so that
    // the colons line up.
    line(QStringLiteral("TOTAL HUTANG   : ") + rp(recap.totalDebt));
    line(QStringLiteral("TOTAL TERBAYAR : ") + rp(recap.totalPaid));
    line(kRuleDash);
    line(QStringLiteral("SISA HUTANG    : ") + rp(recap.totalRemaining));
    line(kRuleEq);
    line(QStringLiteral("  Simpan Struk Ini Sebagai Bukti"));
    line(QStringLiteral("     Generated by VELKO NUV     "));
    out += QStringLiteral("\n\n\n\n");
    return out;
}

} // namespace receipt
