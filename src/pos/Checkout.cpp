/*
 * Turns what a cashier enters at checkout into checked amounts, a posted order and receipt data.
 * CheckoutValues holds the sheet's entries and offers cash amounts from paymentSuggestions; a
 * typed discount goes through discountRefusal first and discountValueOf after. orderBody then
 * builds the JSON of the sale, while completedSaleReceipt and localReceipt build the data that
 * receiptViewFields completes for the screen. No sale state is kept between calls outside
 * CheckoutValues, so the total and the kasbon permission are passed in each time.
 */
#include "Checkout.h"

#include "Format.h"
#include "Json.h"

#include <QJsonArray>
#include <QPointF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace pos {

// Cents are divided as integers, so 12,500.75 gives "12500": nothing is rounded up and no
// separators are put in.
QString wholeDigits(Money m)
{
    return QString::number(m.cents() / 100);
}

QString memberEmail(const std::optional<QJsonObject> &member)
{
    if (!member)
        return {};
    // A missing key gives an undefined value, which isString refuses just as it refuses null or a
    // number.
    const QJsonValue e = member->value(QLatin1String("email"));
    return e.isString() ? e.toString().trimmed() : QString();
}

bool sameMember(const std::optional<QJsonObject> &a, const std::optional<QJsonObject> &b)
{
    if (!a || !b)
        return !a && !b;
    return json::text(a->value(QLatin1String("id"))) == json::text(b->value(QLatin1String("id")));
}

void CheckoutValues::reset(Money total, const QString &receiptEmail)
{
    *this = CheckoutValues{};
    // paid keeps the cents of the total while amountText drops them, so the two are set side by
    // side rather than one being read back from the other.
    paid = total;
    amountText = wholeDigits(total);
    email = receiptEmail;
}

// An unknown method, or kasbon without permission, leaves all values as they were. Choosing cash
// keeps paid and its text, so cash after qris starts from the total that qris had set.
void CheckoutValues::chooseMethod(const QString &chosen, Money total, bool kasbonAllowed)
{
    if (chosen == QLatin1String("cash")) {
        method = chosen;
    } else if (chosen == QLatin1String("qris") || (chosen == QLatin1String("kasbon") && kasbonAllowed)) {
        method = chosen;
        paid = total;
        amountText = wholeDigits(paid);
    }
}

void CheckoutValues::typeAmount(const QString &text)
{
    // The raw text stays even when it cannot be read, so the field keeps what was typed while paid
    // falls to 0.
    amountText = text;
    paid = parseTypedRupiah(text).value_or(Money());
}

// The list is built again from `total`, so `index` must come from suggestions made for the same
// total. An index out of range changes nothing.
bool CheckoutValues::pickSuggestion(int index, Money total)
{
    const QList<Money> list = paymentSuggestions(total);
    if (index < 0 || index >= list.size())
        return false;
    paid = list.at(index);
    amountText = wholeDigits(paid);
    return true;
}

QString CheckoutValues::methodShown(bool kasbonAllowed) const
{
    // The stored method is left alone: should the permission come back, kasbon is in force again
    // without a new choice.
    return method == QLatin1String("kasbon") && !kasbonAllowed ? QStringLiteral("cash") : method;
}

QVariantList CheckoutValues::suggestionTexts(Money total)
{
    QVariantList out;
    // Order and length follow paymentSuggestions, which lets pickSuggestion take a text's position
    // as its index.
    for (const Money &m : paymentSuggestions(total))
        out.append(m == total ? QStringLiteral("Uang Pas") : QStringLiteral("Rp ") + formatRupiah(m));
    return out;
}

namespace {

// `total` rounded up to a multiple of `step` rupiah.
Money roundUp(Money total, qint64 step)
{
    const qint64 stepCents = step * 100;
    const qint64 c = total.cents();
    // Counts whole steps, then adds one for a remainder: 12,300 with a step of 5,000 gives q = 2,
    // the remaining 2,300 makes it 3, and the result is 15,000. An exact multiple stays as it is.
    qint64 q = c / stepCents;
    if (c % stepCents > 0)
        ++q;
    return Money::fromCents(q * stepCents);
}

// A value the receipt fields would read as text.
bool holdsText(const QJsonValue &v)
{
    return json::isPresent(v) && !v.isArray() && !v.isObject();
}

const QString kInvalidFixed = QStringLiteral("Nominal diskon tidak valid.");
const QString kInvalidPercent = QStringLiteral("Persentase diskon tidak valid.");

} // namespace

// For 3,000 the rounding gives 5,000, 10,000, 50,000 and 100,000, the notes add 20,000, and the
// sorted list cut to five is 3,000, 5,000, 10,000, 20,000 and 50,000.
QList<Money> paymentSuggestions(Money x)
{
    QList<Money> list{x};
    const Money r5 = roundUp(x, 5000);
    if (x < r5)
        list.append(r5);
    const Money r10 = roundUp(x, 10000);
    // r10 is never below r5, so equality is the one case to skip: 7,000 rounds to 10,000 both
    // ways.
    if (r5 < r10)
        list.append(r10);
    for (qint64 step : {50000, 100000}) {
        const Money r = roundUp(x, step);
        if (x < r && !list.contains(r))
            list.append(r);
    }
    // Small totals depend on the notes: 0 rounds to 0 at every step, and the notes alone make the
    // list 0, 1,000, 2,000, 5,000, 10,000.
    for (qint64 note : {1000, 2000, 5000, 10000, 20000, 50000, 100000}) {
        const Money n = Money::fromRupiah(note);
        if (x < n && !list.contains(n))
            list.append(n);
    }
    // Sorting has to come before the cut, because notes are appended after larger rounded amounts;
    // for 3,000 an earlier cut would keep 100,000 and lose 20,000.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list.mid(0, 5);
}

std::optional<double> readPercent(const QString &typed)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,6}(\\.\\d{1,6})?$"));
    const QString t = typed.trimmed();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString discountRefusal(const QString &typed, const QString &type, Money subtotal)
{
    // Blank is let through before either reader runs; readPercent refuses an empty text, so an
    // untouched percent field would otherwise be reported as invalid.
    if (typed.trimmed().isEmpty())
        return {};
    if (type == QLatin1String("percent")) {
        const auto p = readPercent(typed);
        if (!p)
            return kInvalidPercent;
        // The bound is inclusive: 100 passes and 100.5 does not. A fixed discount equal to the
        // subtotal passes in the same way.
        if (*p > 100)
            return QStringLiteral("Diskon persentase maksimal 100%.");
        return {};
    }
    // Any type other than "percent" is read as rupiah, here and in discountValueOf.
    const auto m = parseTypedRupiah(typed);
    if (!m)
        return kInvalidFixed;
    if (*m > subtotal)
        return QStringLiteral("Diskon tidak boleh melebihi subtotal.");
    return {};
}

// No bounds are applied here: "150" as a percent returns 150, and unreadable input becomes 0 just
// like blank. That is why discountRefusal has to accept the text first.
double discountValueOf(const QString &typed, const QString &type)
{
    if (type == QLatin1String("percent"))
        return readPercent(typed).value_or(0);
    const auto m = parseTypedRupiah(typed);
    return m ? m->toDouble() : 0;
}

QString customerText(const QString &customerType, const std::optional<QJsonObject> &member,
                     const QString &walkinName)
{
    if (customerType == QLatin1String("member")) {
        // Without a member the name is a null value, so one test below covers both no member and a
        // member without a usable name.
        const QJsonValue name = member ? member->value(QLatin1String("name")) : QJsonValue();
        return holdsText(name) ? json::text(name) : QStringLiteral("-");
    }
    const QString trimmed = walkinName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Walk-in") : trimmed;
}

QString memberPickText(const QString &customerType, bool pickAwaited)
{
    if (customerType != QLatin1String("member") || !pickAwaited)
        return {};
    return QStringLiteral("Pilih member yang benar dari daftar sebelum membayar: pendaftaran pelanggan baru belum pasti, "
                          "dan ada pelanggan dengan nama dan telepon yang sama.");
}

QJsonObject orderBody(const OrderInput &in)
{
    const QJsonValue null(QJsonValue::Null);
    QJsonValue contact = null;
    // Contact and walk-in name exclude each other: each is filled for its own customer type alone,
    // so a name left in the walk-in field is not sent with a member's sale.
    if (in.customerType == QLatin1String("member") && in.member)
        contact = in.member->value(QLatin1String("id"));
    QJsonValue walkin = null;
    if (in.customerType == QLatin1String("walkin") && !in.walkinName.trimmed().isEmpty())
        walkin = in.walkinName.trimmed();
    QJsonArray items;
    for (const auto &line : in.cart)
        items.append(line.toJson());
    const QJsonObject payment{{QStringLiteral("method"), in.method},
                              {QStringLiteral("paid_amount"), in.paid.toJson()},
                              {QStringLiteral("reference_no"),
                               in.referenceNo.isEmpty() ? null : QJsonValue(in.referenceNo)}};
    // QJsonObject drops a key whose value is undefined, so a member without an id is turned into
    // null to keep contact_id in the body. A missing branch, walk-in name or reference is sent as
    // null as well.
    return {{QStringLiteral("branch_id"), in.branchId ? QJsonValue(*in.branchId) : null},
            {QStringLiteral("order_type"), QStringLiteral("take_away")},
            {QStringLiteral("notes"), in.notes},
            {QStringLiteral("discount"), in.discount.toJson()},
            {QStringLiteral("tax"), in.tax.toJson()},
            {QStringLiteral("contact_id"), contact.isUndefined() ? null : contact},
            {QStringLiteral("walkin_name"), walkin},
            {QStringLiteral("items"), items},
            {QStringLiteral("send_email"), in.sendEmail},
            {QStringLiteral("email_receipt"), in.email.trimmed()},
            {QStringLiteral("payment"), payment}};
}

ReceiptData completedSaleReceipt(const QJsonObject &answerData, const QString &method, Money paid,
                                 const QString &customer)
{
    ReceiptData data = answerData;
    // insert replaces, so the payment and customer name given here win over the server's, while
    // its other fields, such as the id receiptEmailId looks for, stay.
    data.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), method},
                                                       {QStringLiteral("paid_amount"), paid.toJson()}});
    data.insert(QStringLiteral("customer_name"), customer);
    return data;
}

ReceiptData localReceipt(const QJsonObject &user, const CartTotals &totals, const QString &method, Money paid,
                         const QString &customer, const QDateTime &now, bool draft)
{
    const auto userText = [&user](std::initializer_list<const char *> path, const QString &fallback) {
        const QJsonValue v = json::at(QJsonValue(user), path);
        return holdsText(v) ? json::text(v) : fallback;
    };
    ReceiptData data;
    // The draft number is the millisecond clock without its first eight digits: 1700000012345
    // gives "DRAFT-12345".
    if (draft)
        data.insert(QStringLiteral("invoice_no"),
                    QStringLiteral("DRAFT-") + QString::number(now.toMSecsSinceEpoch()).mid(8));
    data.insert(QStringLiteral("created_at"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The inner call supplies the fallback of the outer one: name, then username, then "-".
    data.insert(QStringLiteral("cashier_name"), userText({"name"}, userText({"username"}, QStringLiteral("-"))));
    data.insert(QStringLiteral("customer_name"), customer);
    data.insert(QStringLiteral("total"), totals.total.toJson());
    data.insert(QStringLiteral("grand_total"), totals.total.toJson());
    data.insert(QStringLiteral("tax"), totals.tax.toJson());
    // The total is already net of the discount.
    data.insert(QStringLiteral("discount"), 0);
    data.insert(QStringLiteral("business_name"), userText({"business", "name"}, QStringLiteral("VELKO NUV")));
    data.insert(QStringLiteral("branch_name"), userText({"branch", "name"}, QStringLiteral("Cabang Utama")));
    data.insert(QStringLiteral("branch_address"), userText({"branch", "address"}, QString()));
    data.insert(QStringLiteral("branch_phone"), userText({"branch", "phone"}, QString()));
    data.insert(QStringLiteral("business_logo"), userText({"business", "logo"}, QString()));
    data.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("paid_amount"), paid.toJson()},
                                                       {QStringLiteral("method"), method}});
    return data;
}

receipt::SaleReceiptFields receiptViewFields(const ReceiptData &data, const QJsonObject &user,
                                             const QList<receipt::ReceiptLine> &lines)
{
    ReceiptData shown = data;
    if (!holdsText(data.value(QLatin1String("created_at"))))
        shown.insert(QStringLiteral("created_at"), QStringLiteral("-"));
    // The placeholder waits until the user record has no branch name either, so it does not take
    // the place of a name that is still to be had.
    if (!holdsText(data.value(QLatin1String("branch_name")))
        && !holdsText(json::at(QJsonValue(user), {"branch", "name"})))
        shown.insert(QStringLiteral("branch_name"), QStringLiteral("Cabang Kasir Utama"));
    return receipt::saleReceiptFields(shown, user, lines);
}

CartItem cartItemFromSent(const QJsonObject &line, const QString &category)
{
    CartItem item;
    item.product.id = json::whole(line.value(QLatin1String("product_id")));
    item.product.name = json::text(line.value(QLatin1String("product_name")));
    if (!category.isEmpty())
        item.product.categoryName = category;
    Money addonsTotal;
    for (const QJsonValue &v : line.value(QLatin1String("addons")).toArray()) {
        const QJsonObject a = v.toObject();
        ProductAddon addon{json::whole(a.value(QLatin1String("addon_id"))), json::text(a.value(QLatin1String("addon_name"))),
                           json::money(a.value(QLatin1String("price")))};
        addonsTotal += addon.price;
        item.addons.append(addon);
    }
    // The sent price includes the add-ons, so they are taken off again: 25,000 with add-ons of
    // 3,000 and 2,000 leaves a base of 20,000. Skipping this would count them twice once the
    // add-ons are added back.
    const Money base = json::money(line.value(QLatin1String("price"))) - addonsTotal;
    item.product.price = base;
    // An id or a name alone is enough to make a variant, and it carries the same base price as the
    // product.
    if (json::isPresent(line.value(QLatin1String("variant_id"))) || json::isPresent(line.value(QLatin1String("variant_name"))))
        item.variant = ProductVariant{json::whole(line.value(QLatin1String("variant_id"))),
                                      json::text(line.value(QLatin1String("variant_name"))), base};
    item.qty = json::whole(line.value(QLatin1String("qty")), 1);
    item.notes = json::text(line.value(QLatin1String("notes")));
    item.employeeId = json::wholeOpt(line.value(QLatin1String("employee_id")));
    if (json::isPresent(line.value(QLatin1String("employee_name"))))
        item.employeeName = json::text(line.value(QLatin1String("employee_name")));
    return item;
}

std::optional<qint64> receiptEmailId(const ReceiptData &data)
{
    QJsonValue id = data.value(QLatin1String("id"));
    // Only an absent "id" leads to "invoice_id". One that is present but unusable, such as "abc",
    // ends in none even when "invoice_id" is good.
    if (!json::isPresent(id))
        id = data.value(QLatin1String("invoice_id"));
    if (!json::isPresent(id))
        return std::nullopt;
    // Fifteen digits fit well inside a qint64, so toLongLong cannot overflow on a text that
    // matches.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,15}$"));
    qint64 value = 0;
    if (id.isDouble()) {
        const double d = id.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || d > 1e15)
            return std::nullopt;
        value = static_cast<qint64>(d);
    } else if (id.isString() && digits.match(id.toString().trimmed()).hasMatch()) {
        value = id.toString().trimmed().toLongLong();
    } else {
        return std::nullopt;
    }
    if (value <= 0)
        return std::nullopt;
    return value;
}

// For w = 20 and h = 100 the bottom runs (8,100), (16,94), (20,100) and the top comes back (12,0),
// (4,6), (0,0), before the first point (0,6) closes the outline.
QList<QPointF> ticketClip(double w, double h)
{
    constexpr double step = 8, depth = 6;
    QList<QPointF> points{{0, depth}, {0, h - depth}};
    bool low = true;
    for (double x = step;; x += step) {
        // Clamping to the edge narrows the last tooth when w is no multiple of 8, and gives the
        // loop its end.
        const double px = std::min(x, w);
        points.append({px, low ? h : h - depth});
        low = !low;
        if (px >= w)
            break;
    }
    points.append({w, depth});
    bool top = true;
    // The top edge is walked from right to left, so the points go round in one direction and the
    // outline does not cross itself.
    for (double x = w - step;; x -= step) {
        const double px = std::max(x, 0.0);
        points.append({px, top ? 0 : depth});
        top = !top;
        if (px <= 0)
            break;
    }
    points.append(points.first());
    return points;
}

} // namespace pos
