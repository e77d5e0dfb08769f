// The business server's side of restaurant tables: the table list, one open order per table,
// placing and adding to it, cancelling, paying it whole or in split parts. Placing occupies the
// table; a split lowers what the order holds; paying, or paying the last part, frees the table.
// A payment or a part is stored as a sale of its own (its own id, invoice number and time, in
// the order list) and counts in today's summary and the open shift. A part's discount is what it
// left unpaid of its lines; the order's discount is lowered by it (or kept whole, by the switch
// setPartDiscount); amounts are kept exact to the hundredth.
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakeDemoKasbon.h"
#include "Json.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <memory>

namespace {

FakeResponse unauthorised()
{
    return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
}

// Takes a quantity sent as a number or as text. Null, a missing key and unreadable text all give
// 0, which the checks for qty <= 0 then turn down.
double number(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The one state behind all the table routes. Whether a table is occupied is not stored anywhere:
// it follows from there being an open order with its id, so closing the order is all it takes to
// free the table.
struct TableBook {
    QJsonArray tables;   // as configured: id, name, capacity
    QJsonArray products; // for the names of ordered items
    struct Order {
        // The amounts in here are derived from details and discount by recount(), which has to run
        // after either of them changes; the other fields are set once when the order is placed.
        QJsonObject invoice;
        QJsonArray details;
        qint64 tableId = 0;
        Money discount; // what the order still gives off its lines
        bool open = true;
    };
    // Finished orders stay in the list with open set to false. Appending may move the elements, so
    // a pointer from the two lookups below must not be used after an append.
    QList<Order> orders;
    // Numbers the orders only. The sale that a payment creates takes its id from the size of the
    // order list instead, and points back here through table_order_id.
    qint64 nextInvoice = 501;

    // Returns the first match, which is the only one as long as placing refuses a table that
    // already has an open order.
    Order *openOrderOfTable(qint64 tableId)
    {
        for (auto &o : orders)
            if (o.open && o.tableId == tableId)
                return &o;
        return nullptr;
    }
    // Closed orders are passed over, so an order that was paid or cancelled reads as not found to
    // a later payment, split or cancellation.
    Order *openOrder(qint64 id)
    {
        for (auto &o : orders)
            if (o.open && o.invoice.value(QLatin1String("id")).toInteger() == id)
                return &o;
        return nullptr;
    }
    QString productName(qint64 id) const
    {
        for (const QJsonValue &p : products)
            if (p.toObject().value(QLatin1String("id")).toInteger() == id)
                return p.toObject().value(QLatin1String("name")).toString();
        return QStringLiteral("Menu");
    }
    // Gives a copy of the configured row, or an empty object for an unknown id; the handlers use
    // isEmpty() as their test that the table exists.
    QJsonObject tableOf(qint64 id) const
    {
        for (const QJsonValue &t : tables)
            if (t.toObject().value(QLatin1String("id")).toInteger() == id)
                return t.toObject();
        return {};
    }
    // Lines of a posted "items" list; empty when one of them is unusable.
    std::optional<QJsonArray> readLines(const QJsonValue &items) const
    {
        // A missing list, a value that is no array and an empty array are refused as well. Callers
        // get either all the lines or none and change the order only afterwards, so a bad line
        // cannot leave half a list on it.
        if (!items.isArray() || items.toArray().isEmpty())
            return std::nullopt;
        QJsonArray out;
        for (const QJsonValue &v : items.toArray()) {
            const QJsonObject i = v.toObject();
            const double qty = number(i.value(QLatin1String("qty")));
            // The id must be a whole JSON number, since toInteger() gives 0 for text and 0 is
            // refused, while qty may come as text.
            const qint64 id = i.value(QLatin1String("item_id")).toInteger();
            if (qty <= 0 || id <= 0)
                return std::nullopt;
            // total_price is the unit price times qty, so 2 pieces at 12000 give 24000; add-ons
            // are stored but add nothing to it. tax_amount is taken as the tax of the whole line,
            // not of one piece, and a split later divides it on that footing.
            const Money unit = json::money(i.value(QLatin1String("unit_price")));
            out.append(QJsonObject{{QStringLiteral("item_id"), id},
                                   {QStringLiteral("item_name"), productName(id)},
                                   // A line without a variant holds null, as the server's rows do.
                                   {QStringLiteral("variant_name"), i.value(QLatin1String("variant_name")).isUndefined()
                                                                        ? QJsonValue(QJsonValue::Null)
                                                                        : i.value(QLatin1String("variant_name"))},
                                   {QStringLiteral("qty"), qty},
                                   {QStringLiteral("unit_price"), unit.toJson()},
                                   {QStringLiteral("total_price"), unit.times(qty).toJson()},
                                   {QStringLiteral("tax_amount"), json::money(i.value(QLatin1String("tax_amount"))).toJson()},
                                   {QStringLiteral("addons"), i.value(QLatin1String("addons")).isArray()
                                                                  ? i.value(QLatin1String("addons"))
                                                                  : QJsonValue(QJsonArray())},
                                   {QStringLiteral("notes"), i.value(QLatin1String("notes"))}});
        }
        return out;
    }
    static Money subtotalOf(const Order &o)
    {
        Money subtotal;
        for (const QJsonValue &d : o.details)
            subtotal += json::money(d.toObject().value(QLatin1String("total_price")));
        return subtotal;
    }
    // Rebuilds the invoice's four amounts from the lines, so it may be called any number of times
    // with the same result. The discount comes off the lines and not off the tax: with the lines
    // fully discounted, the tax is still due.
    static void recount(Order &o)
    {
        const Money subtotal = subtotalOf(o);
        Money tax;
        for (const QJsonValue &d : o.details)
            tax += json::money(d.toObject().value(QLatin1String("tax_amount")));
        // The cap applies to the shown discount and leaves o.discount alone. With lines of 42000
        // and a discount of 50000, the invoice shows 42000 off; once 20000 is added, the full
        // 50000 counts and 12000 is left to pay, before tax.
        const Money discount = Money::min(o.discount, subtotal);
        o.invoice.insert(QStringLiteral("subtotal"), subtotal.toJson());
        o.invoice.insert(QStringLiteral("discount"), discount.toJson());
        o.invoice.insert(QStringLiteral("tax_amount"), tax.toJson());
        o.invoice.insert(QStringLiteral("grand_total"), (subtotal - discount + tax).toJson());
    }
    QJsonArray tableList()
    {
        QJsonArray out;
        for (const QJsonValue &v : tables) {
            QJsonObject t = v.toObject();
            // Looked up afresh for each listing, so there is no occupied flag to reset after a
            // payment or a cancellation. The pending invoice is added only for a table with an
            // open order.
            const Order *o = openOrderOfTable(t.value(QLatin1String("id")).toInteger());
            t.insert(QStringLiteral("is_occupied"), o != nullptr);
            if (o)
                t.insert(QStringLiteral("pending_invoice"),
                         QJsonObject{{QStringLiteral("grand_total"), o->invoice.value(QLatin1String("grand_total"))},
                                     {QStringLiteral("customer_name"), o->invoice.value(QLatin1String("customer_name"))}});
            out.append(t);
        }
        return out;
    }
};

} // namespace

// Whole payments and split parts both pass through here, so each is listed once and counted once
// in the shift. The list gets a copy stamped with the branch, while the shift gets the payment as
// it was passed in.
void FakeBusinessServer::demoTookTablePayment(const RecordedRequest &req, const QJsonObject &payment)
{
    // This append also moves the next sale id on, as ids are counted from the size of the list. A
    // caller must therefore have worked out its id before the call.
    m_orders.append(fakedemo::stampBranch(payment, req, demoUserFor(req)));
    demoShiftTookOrder(req, payment);
}

void FakeBusinessServer::loadDemoTables(const QJsonObject &data)
{
    // Each handler holds a share of the book, so it lives as long as they do, and what one route
    // changes the others see. Loading again starts a new book with no orders.
    auto book = std::make_shared<TableBook>();
    book->tables = data.value(QLatin1String("tables")).toArray();
    book->products = data.value(QLatin1String("products")).toArray();
    // The branch a table write is made in, as a sale's.
    const auto branchOf = [this](const RecordedRequest &r) {
        // Stamps an empty object and reads the branch back, so the branch in an invoice number
        // follows the same rule as the one stored with the sale.
        return json::whole(fakedemo::stampBranch({}, r, demoUserFor(r)).value(QLatin1String("branch_id")));
    };

    on("GET", QStringLiteral("/pos/tables"), [this, book](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return unauthorised();
        return FakeResponse::ok(QJsonObject{{QStringLiteral("tables"), book->tableList()}});
    });

    on("GET", QStringLiteral("/pos/table-order/*"), [this, book](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return unauthorised();
        bool ok = false;
        // The rest of the path has to be one whole number. Text such as "3/pay" fails to convert
        // and gets the same 404 as an unknown table.
        const qint64 tableId = r.path.mid(QStringLiteral("/pos/table-order/").size()).toLongLong(&ok);
        if (!ok || book->tableOf(tableId).isEmpty())
            return FakeResponse::fail(404, QStringLiteral("Meja tidak ditemukan"));
        const TableBook::Order *o = book->openOrderOfTable(tableId);
        // A table that exists but is free is not an error: it answers with a null invoice and no
        // lines.
        if (!o)
            return FakeResponse::ok(QJsonObject{{QStringLiteral("invoice"), QJsonValue()},
                                                {QStringLiteral("details"), QJsonArray()}});
        return FakeResponse::ok(QJsonObject{{QStringLiteral("invoice"), o->invoice},
                                            {QStringLiteral("details"), o->details}});
    });

    on("POST", QStringLiteral("/pos/place-table-order"), [this, book, branchOf](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return unauthorised();
        const QJsonObject body = r.json.toObject();
        const qint64 tableId = body.value(QLatin1String("table_id")).toInteger();
        if (book->tableOf(tableId).isEmpty())
            return FakeResponse::fail(404, QStringLiteral("Meja tidak ditemukan"));
        // Keeps the rule of one open order per table. A second one would be hidden behind the
        // first in openOrderOfTable and would not show in the table list.
        if (book->openOrderOfTable(tableId))
            return FakeResponse::fail(422, QStringLiteral("Meja masih memiliki pesanan aktif"));
        const auto lines = book->readLines(body.value(QLatin1String("items")));
        if (!lines)
            return FakeResponse::fail(422, QStringLiteral("Item pesanan tidak valid"));
        QString customer = body.value(QLatin1String("customer_name_manual")).toString();
        const QJsonValue contact = body.value(QLatin1String("contact_id"));
        // A known member's name replaces the typed one. An id that finds nobody leaves the typed
        // name in place.
        if (const QJsonObject member = fakedemo::member(*this, contact); !member.isEmpty())
            customer = member.value(QLatin1String("name")).toString();
        TableBook::Order o;
        // Taken only after all the checks, so a refused request uses up no number.
        const qint64 id = book->nextInvoice++;
        o.tableId = tableId;
        o.details = *lines;
        // A negative discount becomes zero, as it would raise the total. The upper limit is left
        // to recount(), since it depends on the lines.
        o.discount = Money::max(Money(), json::money(body.value(QLatin1String("discount"))));
        o.invoice = QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("invoice_number"), fakedemo::invoiceNumber(QDate::currentDate(), branchOf(r), id)},
                                {QStringLiteral("customer_name"), customer.isEmpty() ? QStringLiteral("-") : customer},
                                {QStringLiteral("contact_id"), contact.isNull() ? QJsonValue() : contact},
                                {QStringLiteral("notes"), body.value(QLatin1String("notes"))},
                                {QStringLiteral("created_at"), now()}};
        // Has to come before the append, which stores a copy: totals added afterwards would be in
        // the answer but not in the book.
        TableBook::recount(o);
        book->orders.append(o);
        return FakeResponse::ok(o.invoice, QStringLiteral("Pesanan meja berhasil disimpan"));
    });

    // The number in this path is the order's id, from 501 up, whereas the GET route with the same
    // prefix takes a table id.
    on("POST", QStringLiteral("/pos/table-order/*"), [this, book, branchOf](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return unauthorised();
        static const QRegularExpression shape(QStringLiteral("^/pos/table-order/(\\d+)/(add-items|cancel|pay|split)$"));
        const auto m = shape.match(r.path);
        if (!m.hasMatch())
            return FakeResponse::fail(404, QStringLiteral("Tidak ditemukan"));
        // The pointer stays good through the whole handler because nothing below appends to the
        // book's orders.
        TableBook::Order *o = book->openOrder(m.captured(1).toLongLong());
        if (!o)
            return FakeResponse::fail(404, QStringLiteral("Pesanan tidak ditemukan atau sudah selesai"));
        const QString action = m.captured(2);
        const QJsonObject body = r.json.toObject();
        const QString tableName = book->tableOf(o->tableId).value(QLatin1String("name")).toString();

        if (action == QLatin1String("add-items")) {
            const auto lines = book->readLines(body.value(QLatin1String("items")));
            if (!lines)
                return FakeResponse::fail(422, QStringLiteral("Item pesanan tidak valid"));
            // New lines are put behind the old ones and not merged with them, so one item can
            // stand on several lines. The split below allows for that.
            for (const QJsonValue &l : *lines)
                o->details.append(l);
            // Without this the invoice would keep its old total and a payment would charge too
            // little.
            TableBook::recount(*o);
            return FakeResponse::ok(o->invoice, QStringLiteral("Menu ditambahkan"));
        }
        if (action == QLatin1String("cancel")) {
            // No sale is made, so neither the order list nor the shift changes; the table is free
            // at the next listing. This branch comes before the payment checks because a
            // cancellation carries no payment.
            o->open = false;
            return FakeResponse::ok(QJsonValue(), QStringLiteral("Pesanan dibatalkan"));
        }
        // Read here for both remaining actions, so a payment or a split without a method is
        // refused before the order is touched.
        const QJsonObject payment = body.value(QLatin1String("payment")).toObject();
        const QString method = payment.value(QLatin1String("payment_method")).toString();
        if (method.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Metode pembayaran wajib diisi"));
        const QString cashier = entry->value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString();
        // Paid by a member chosen at the payment, the sale is theirs; else the order's customer.
        const QJsonObject payer = fakedemo::member(*this, payment.value(QLatin1String("contact_id")));
        // The name and the id are chosen by the same test, so they belong to the same person.
        const QJsonValue customer = payer.isEmpty() ? o->invoice.value(QLatin1String("customer_name")) : payer.value(QLatin1String("name"));
        const QJsonValue contactId = payer.isEmpty() ? o->invoice.value(QLatin1String("contact_id")) : payer.value(QLatin1String("id"));

        if (action == QLatin1String("pay")) {
            // The lines are rewritten under a sale's field names: item_name becomes product_name,
            // unit_price becomes price, and item_id is given as product_id too.
            QJsonArray items;
            for (const QJsonValue &d : o->details) {
                const QJsonObject l = d.toObject();
                items.append(QJsonObject{{QStringLiteral("item_id"), l.value(QLatin1String("item_id"))},
                                         {QStringLiteral("product_id"), l.value(QLatin1String("item_id"))},
                                         {QStringLiteral("product_name"), l.value(QLatin1String("item_name"))},
                                         {QStringLiteral("variant_name"), l.value(QLatin1String("variant_name"))},
                                         {QStringLiteral("qty"), l.value(QLatin1String("qty"))},
                                         {QStringLiteral("price"), l.value(QLatin1String("unit_price"))},
                                         {QStringLiteral("addons"), QJsonArray()}});
            }
            const QJsonValue total = o->invoice.value(QLatin1String("grand_total"));
            // Counted from the list before this sale joins it: with 5 orders stored the id is 93,
            // and the next sale gets 94. Ids stay unique as long as orders are not taken out of
            // the list.
            const qint64 saleId = 88 + m_orders.size();
            const QString invoice = fakedemo::invoiceNumber(QDate::currentDate(), branchOf(r), saleId);
            // Kept as it was posted, while the total comes from the order: 50000 handed over for
            // 42000 leaves both numbers in the sale.
            const QJsonValue paidAmount = payment.value(QLatin1String("amount_paid"));
            QJsonObject paid{{QStringLiteral("id"), saleId},
                             {QStringLiteral("invoice_no"), invoice},
                             {QStringLiteral("invoice_number"), invoice},
                             {QStringLiteral("table_order_id"), o->invoice.value(QLatin1String("id"))},
                             {QStringLiteral("created_at"), stampNow()},
                             {QStringLiteral("customer_name"), customer},
                             {QStringLiteral("contact_id"), contactId},
                             {QStringLiteral("table_name"), tableName},
                             {QStringLiteral("cashier_name"), cashier},
                             {QStringLiteral("subtotal"), o->invoice.value(QLatin1String("subtotal"))},
                             {QStringLiteral("discount"), o->invoice.value(QLatin1String("discount"))},
                             {QStringLiteral("tax"), o->invoice.value(QLatin1String("tax_amount"))},
                             {QStringLiteral("total"), total},
                             {QStringLiteral("grand_total"), total},
                             {QStringLiteral("paid_amount"), paidAmount},
                             {QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), method},
                                                                     {QStringLiteral("paid_amount"), paidAmount}}},
                             {QStringLiteral("items"), items}};
            // From here on openOrder no longer finds this order, so a repeated payment gets a 404
            // and the sale is not counted twice.
            o->open = false;
            paid = inFieldForms(paid, entry->value(QLatin1String("user")).toObject());
            demoTookTablePayment(r, paid);
            // On credit, the member owes it: the kasbon screen finds the debt at its next load.
            if (method == QLatin1String("kasbon"))
                if (FakeKasbonLedger *ledger = FakeKasbonLedger::of(*this)) {
                    // The debt is opened for the order's grand total. Without a ledger on the
                    // server this step is skipped and the sale stands. "contact" is an empty
                    // object if the payment named no known member, while contact_id then falls
                    // back to the order's.
                    ledger->openTableDebt(QJsonObject{{QStringLiteral("contact"), payer},
                                                      {QStringLiteral("contact_id"), contactId},
                                                      {QStringLiteral("items"), items},
                                                      {QStringLiteral("notes"), QStringLiteral("Pesanan ") + tableName}},
                                          json::money(total));
                }
            // demoTookTablePayment stamped its own copy, so paid itself still lacks the branch and
            // is stamped again for the answer, from the same request and user.
            return FakeResponse::ok(historyOrder(fakedemo::stampBranch(paid, r, demoUserFor(r))), QStringLiteral("Pembayaran berhasil"));
        }

        // split: every chosen piece must still be on the order.
        const QJsonArray chosen = body.value(QLatin1String("items")).toArray();
        if (chosen.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Pilih item untuk split bill"));
        // A working copy. The order itself is untouched until all the chosen pieces are found, so
        // a refusal halfway through the loop leaves it as it was.
        QJsonArray details = o->details;
        QJsonArray partItems; // the part's share of the lines, as a sale's items
        Money partSubtotal, partTax;
        for (const QJsonValue &c : chosen) {
            const QJsonObject want = c.toObject();
            double qty = number(want.value(QLatin1String("qty")));
            if (qty <= 0)
                return FakeResponse::fail(422, QStringLiteral("Jumlah split tidak valid"));
            // One request may draw on several lines of the same item. Asking for 3 with lines of 2
            // and 4 takes 2 from the first, leaving 0, and 1 from the second, leaving 3; the loop
            // ends once nothing more is wanted.
            for (qsizetype i = 0; i < details.size() && qty > 0; ++i) {
                QJsonObject l = details.at(i).toObject();
                // A JSON null and a missing key are different values here. Lines without a variant
                // hold null, so the request must send variant_name as null to match them. The
                // price is not compared: lines of one item at different prices are used up in
                // their order.
                if (l.value(QLatin1String("item_id")).toInteger() != want.value(QLatin1String("item_id")).toInteger()
                    || l.value(QLatin1String("variant_name")) != want.value(QLatin1String("variant_name")))
                    continue;
                const double have = number(l.value(QLatin1String("qty")));
                const double take = std::min(have, qty);
                const double left = have - take;
                qty -= take;
                const Money unit = json::money(l.value(QLatin1String("unit_price")));
                // This is the tax still left on the line. With 3000 on 3 pieces, taking 1 carries
                // 1000 and leaves 2000 for the other 2. The rest is found by subtraction and not
                // as a second share, so rounding cannot lose or add a hundredth.
                const Money tax = json::money(l.value(QLatin1String("tax_amount")));
                // The pieces taken carry their share of the line's tax; the rest stays, exactly.
                const Money takenTax = have > 0 ? tax.share(take, have) : Money();
                // A line emptied by an earlier entry of the same request is still in the copy with
                // qty 0, and would otherwise put an item of no pieces on the sale.
                if (take > 0) {
                    partItems.append(QJsonObject{{QStringLiteral("item_id"), l.value(QLatin1String("item_id"))},
                                                 {QStringLiteral("product_id"), l.value(QLatin1String("item_id"))},
                                                 {QStringLiteral("product_name"), l.value(QLatin1String("item_name"))},
                                                 {QStringLiteral("variant_name"), l.value(QLatin1String("variant_name"))},
                                                 {QStringLiteral("qty"), take},
                                                 {QStringLiteral("price"), unit.toJson()},
                                                 {QStringLiteral("addons"), want.value(QLatin1String("addons")).isArray() ? want.value(QLatin1String("addons")) : QJsonValue(QJsonArray())}});
                    partSubtotal += unit.times(take);
                    partTax += takenTax;
                }
                // All three values must shrink together, since recount() adds up total_price and
                // tax_amount and the next split starts from qty. The line is a copy, so the
                // replace is what makes a later entry in this request see fewer pieces.
                l.insert(QStringLiteral("tax_amount"), (tax - takenTax).toJson());
                l.insert(QStringLiteral("qty"), left);
                l.insert(QStringLiteral("total_price"), unit.times(left).toJson());
                details.replace(i, l);
            }
            // Some pieces were not found, either because too few are left or because no line
            // matches. The whole split is refused, including entries that did match.
            if (qty > 0)
                return FakeResponse::fail(422, QStringLiteral("Jumlah split melebihi pesanan"));
        }
        // Emptied lines are dropped only now, so the indexes held still during the loop above.
        QJsonArray kept;
        for (const QJsonValue &d : details)
            if (number(d.toObject().value(QLatin1String("qty"))) > 0)
                kept.append(d);
        // The part's discount is what it left unpaid of its lines; the order's is lowered by it,
        // or, as some servers do, kept whole on what remains.
        const Money amountPaid = json::money(payment.value(QLatin1String("amount_paid")));
        // Lines of 30000 with 3000 tax, paid with 28000, give a part discount of 5000.
        const Money partDiscount = partSubtotal + partTax - amountPaid;
        // With 8000 still to give, those 5000 leave 3000 for the rest of the order. The amount
        // taken off is held between zero and what the order has: a part paid in full or above
        // lowers nothing, and a larger gap stops at zero.
        if (m_partDiscount == PartDiscount::LowersByShare)
            o->discount -= Money::max(Money(), Money::min(partDiscount, o->discount));
        o->details = kept;
        // Has to follow both the new discount and the new lines, as the remaining total is worked
        // out from the two.
        TableBook::recount(*o);
        // Taking the last pieces closes the order, which frees the table without a separate
        // payment.
        if (kept.isEmpty())
            o->open = false;
        // The same count as for a whole payment, and again before the sale is added. The part
        // needs an id of its own because several parts can share one table_order_id.
        const qint64 partId = 88 + m_orders.size();
        // What was paid serves as the part's total, and the figures agree because the discount was
        // derived from it: 30000 + 3000 - 5000 = 28000.
        const QJsonValue amount = json::money(payment.value(QLatin1String("amount_paid"))).toJson();
        const QString invoice = fakedemo::invoiceNumber(QDate::currentDate(), branchOf(r), partId);
        // A part is a sale of its own: its lines, cashier, customer and table, as a whole payment's.
        QJsonObject part{{QStringLiteral("id"), partId},
                               {QStringLiteral("invoice_id"), partId},
                               {QStringLiteral("invoice_no"), invoice},
                               {QStringLiteral("invoice_number"), invoice},
                               {QStringLiteral("table_order_id"), o->invoice.value(QLatin1String("id"))},
                               {QStringLiteral("created_at"), stampNow()},
                               {QStringLiteral("customer_name"), o->invoice.value(QLatin1String("customer_name"))},
                               {QStringLiteral("contact_id"), o->invoice.value(QLatin1String("contact_id"))},
                               {QStringLiteral("table_name"), tableName},
                               {QStringLiteral("cashier_name"), cashier},
                               {QStringLiteral("subtotal"), partSubtotal.toJson()},
                               {QStringLiteral("discount"), partDiscount.toJson()},
                               {QStringLiteral("tax"), partTax.toJson()},
                               {QStringLiteral("total"), amount},
                               {QStringLiteral("grand_total"), amount},
                               {QStringLiteral("paid_amount"), amount},
                               {QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), method},
                                                                       {QStringLiteral("paid_amount"), amount}}},
                               {QStringLiteral("items"), partItems}};
        part = inFieldForms(part, entry->value(QLatin1String("user")).toObject());
        // Comes after every check, so a refused split leaves no sale behind. Each part adds its
        // own amount to the shift, and the order itself is not counted again when the last part
        // closes it.
        demoTookTablePayment(r, part);
        return FakeResponse::ok(historyOrder(fakedemo::stampBranch(part, r, demoUserFor(r))), QStringLiteral("Split bill berhasil"));
    });
}
