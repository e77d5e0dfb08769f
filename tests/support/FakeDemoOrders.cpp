// The business server's side of a sale: POST "/orders" keeps the order it took and answers with
// it (id, invoice number, date, totals, the branch's name, address and phone); today's summary
// and the open shift count it. The
// receipt e-mail answers for any taken order.
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakeDemoKasbon.h"
#include "Json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// The order, summary and receipt routes below share this answer, so a request without a demo user
// is refused alike by the three.
FakeResponse unauthorised()
{
    return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
}

double number(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace

// The id is padded with zeros to five digits and a longer one is kept whole: id 88 in branch 1
// ends in "-1-00088". The seeded history numbers its orders here too, so both kinds of sale look
// alike.
QString fakedemo::invoiceNumber(QDate day, qint64 branch, qint64 id)
{
    return QStringLiteral("INV-%1-%2-%3").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(branch).arg(id, 5, 10, QLatin1Char('0'));
}

// Takes the first branch above 0 from the order itself, the request, and the signed-in user, and
// falls back to supervisedBranch. A null userEntry just skips the user's step.
QJsonObject fakedemo::stampBranch(const QJsonObject &order, const RecordedRequest &req, const QJsonObject *userEntry)
{
    if (json::whole(order.value(QLatin1String("branch_id"))) > 0)
        return order;
    // An absent branch becomes 0, so the one test below covers it together with an id under 1.
    qint64 branch = FakeBusinessServer::askedBranch(req).value_or(0);
    if (branch < 1 && userEntry)
        branch = json::whole(userEntry->value(QLatin1String("user")).toObject().value(QLatin1String("branch_id")));
    QJsonObject stamped = order;
    stamped.insert(QStringLiteral("branch_id"), branch > 0 ? branch : FakeBusinessServer::supervisedBranch);
    return stamped;
}

// Rewrites a finished sale as the m_fieldForms bits ask. The bits are tested one by one and can be
// combined; both payment steps read the payment object afresh, so the second keeps what the first
// wrote.
QJsonObject FakeBusinessServer::inFieldForms(QJsonObject sale, const QJsonObject &user) const
{
    if (m_fieldForms & EmployeeCashier) {
        sale.remove(QStringLiteral("user_id"));
        // User 3 gets cashier_id 1003 while the nested "cashier" keeps the plain id 3, so the two
        // ids differ.
        sale.insert(QStringLiteral("cashier_id"), 1000 + json::whole(user.value(QLatin1String("id"))));
        sale.insert(QStringLiteral("cashier"), QJsonObject{{QStringLiteral("id"), user.value(QLatin1String("id"))},
                                                           {QStringLiteral("name"), user.value(QLatin1String("name"))}});
    }
    if ((m_fieldForms & WalkinAsZero) && json::whole(sale.value(QLatin1String("contact_id"))) == 0)
        sale.insert(QStringLiteral("contact_id"), 0);
    if (m_fieldForms & MethodInCapitals) {
        QJsonObject payment = sale.value(QLatin1String("payment")).toObject();
        payment.insert(QStringLiteral("method"), payment.value(QLatin1String("method")).toString().toUpper());
        sale.insert(QStringLiteral("payment"), payment);
    }
    if (m_fieldForms & PaidAsApplied) {
        // The amount handed over is replaced by the amount due: 50000 paid on a total of 45000 is
        // kept as 45000, and the change can no longer be worked out from the sale.
        const QJsonValue total = json::first(sale, {"grand_total", "total"});
        QJsonObject payment = sale.value(QLatin1String("payment")).toObject();
        payment.insert(QStringLiteral("paid_amount"), total);
        sale.insert(QStringLiteral("payment"), payment);
        // The top-level copy is rewritten just where the sale has one, so no new key appears.
        if (sale.contains(QLatin1String("paid_amount")))
            sale.insert(QStringLiteral("paid_amount"), total);
    }
    return sale;
}

// The handlers run later, on a request, and share m_orders: the order route appends to it, the
// summary and the receipt route read it. todaySummary is captured by value, so it outlives this
// call.
void FakeBusinessServer::loadDemoOrders(const QJsonObject &todaySummary)
{
    on("POST", QStringLiteral("/orders"), [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return unauthorised();
        if (!r.json.isObject())
            return FakeResponse::fail(422, QStringLiteral("Data transaksi tidak valid"));
        // The test reads the top-level "payment_method"; an ordinary sale keeps its method inside
        // "payment" and passes on. It has to come before the items check, which would refuse a
        // handwritten kasbon. Without a ledger such a body falls through to that check.
        const QJsonObject body = r.json.toObject();
        // A kasbon written by hand is a debt, not a sale: it carries no items.
        if (body.value(QLatin1String("payment_method")).toString() == QLatin1String("kasbon"))
            if (FakeKasbonLedger *ledger = FakeKasbonLedger::of(*this))
                return ledger->receiveWrite(r, true);
        // A missing or wrongly typed "items" also reads as an empty array, so one test refuses
        // them all.
        const QJsonArray items = body.value(QLatin1String("items")).toArray();
        if (items.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Item transaksi wajib diisi"));
        // Adds up the posted price times quantity; the catalog is not consulted. Two at 15000 and
        // one at 5000 make 35000.
        double subtotal = 0;
        for (const QJsonValue &i : items)
            subtotal += number(i.toObject().value(QLatin1String("price"))) * number(i.toObject().value(QLatin1String("qty")));
        // With a subtotal of 35000, a discount of 5000 and a tax of 3000 the total is 33000. An
        // absent discount or tax counts as 0.
        const double total = subtotal - number(body.value(QLatin1String("discount"))) + number(body.value(QLatin1String("tax")));
        const QJsonObject user = entry->value(QLatin1String("user")).toObject();

        // The branch must be settled before the invoice number below is built from it.
        QJsonObject order = fakedemo::stampBranch(body, r, entry);
        if (m_blankVariants) {
            QJsonArray stored;
            for (const QJsonValue &v : items) {
                QJsonObject line = v.toObject();
                // A line that names its variant by id or by name is stored as it came; the blanks
                // go to lines with neither.
                if (!json::isPresent(line.value(QLatin1String("variant_id"))) && !json::isPresent(line.value(QLatin1String("variant_name")))) {
                    line.insert(QStringLiteral("variant_id"), 0);
                    line.insert(QStringLiteral("variant_name"), QString());
                }
                stored.append(line);
            }
            order.insert(QStringLiteral("items"), stored);
        }
        // Ids follow the number of kept orders: 88 for the first, 89 for the next. They stay
        // unique as long as entries are not removed from m_orders.
        const qint64 id = 88 + m_orders.size();
        const QDateTime now = QDateTime::currentDateTime();
        order.insert(QStringLiteral("id"), id);
        order.insert(QStringLiteral("invoice_no"),
                     fakedemo::invoiceNumber(now.date(), json::whole(order.value(QLatin1String("branch_id"))), id));
        order.insert(QStringLiteral("created_at"), stampNow());
        // The sale names its member by id only; every reader after it wants the name.
        if (const QJsonObject member = fakedemo::member(*this, body.value(QLatin1String("contact_id"))); !member.isEmpty())
            order.insert(QStringLiteral("contact"), member);
        if (const QString customer = fakedemo::customerOf(*this, body); !customer.isEmpty())
            order.insert(QStringLiteral("customer_name"), customer);
        // These inserts come after the copy of the body, so the figures worked out here replace
        // posted ones of the same name.
        order.insert(QStringLiteral("subtotal"), subtotal);
        order.insert(QStringLiteral("total"), total);
        order.insert(QStringLiteral("grand_total"), total);
        order.insert(QStringLiteral("status"), QStringLiteral("completed"));
        // The cashier is the signed-in user, whatever the body says.
        order.insert(QStringLiteral("cashier_name"), user.value(QLatin1String("name")));
        order.insert(QStringLiteral("user_id"), user.value(QLatin1String("id")));
        // Has to follow the inserts above, since it reads the totals and may take "user_id" away
        // again. What is stored, counted in the shift and answered is thus the same rewritten
        // order.
        order = inFieldForms(order, user);
        m_orders.append(order);
        // A sale on credit also opens a debt in the kasbon ledger, as the business server does.
        if (FakeKasbonLedger *ledger = FakeKasbonLedger::of(*this))
            ledger->createOrder(r);
        demoShiftTookOrder(r, order);
        // The answer names the branch as GET "/orders/{id}" does: an owner has no branch of his
        // own for the receipt to fall back on.
        return FakeResponse::json(201, QJsonObject{{QStringLiteral("status"), true},
                                                   {QStringLiteral("message"), QStringLiteral("Transaksi berhasil disimpan")},
                                                   {QStringLiteral("data"), historyOrder(order)}});
    });

    // Today's figures in both shapes: the cashier hub's totals and the owner's per-method
    // figures, from the orders taken today: of the asked branch; unasked, of the user's own
    // branch (the cashier hub asks none), or of all for an owner, who has none.
    on("GET", QStringLiteral("/orders/summary"), [this, todaySummary](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return unauthorised();
        // An asked branch wins over the user's own; with neither, the optional stays empty and the
        // orders are not filtered.
        std::optional<qint64> branch = askedBranch(r);
        if (const qint64 own = json::whole(entry->value(QLatin1String("user")).toObject().value(QLatin1String("branch_id")));
            !branch && own > 0)
            branch = own;
        // Works on a copy, so figures do not pile up from one request to the next.
        QJsonObject s = todaySummary;
        const auto add = [&s](const char *key, double v) {
            s.insert(QLatin1String(key), number(s.value(QLatin1String(key))) + v);
        };
        // Adding 0 creates a missing key and turns a textual figure into a number, so a day
        // without sales still answers with these keys.
        for (const char *key : {"sales_today", "transactions_today", "avg_invoice_today", "cash_payments_today",
                                "digital_payments_today", "kasbon_payments_today"})
            add(key, 0);
        // The day's seeded sales come first, as on the owner's dashboard.
        const fakedemo::DayTotals seeded = fakedemo::seededToday(branch.value_or(0));
        // The same sums go in under two sets of names, "total_..." and "..._today"; a change to
        // one has to be made to its twin, here and in the loop below.
        add("total_sales", double(seeded.sales));
        add("total_orders", double(seeded.tx));
        add("sales_today", double(seeded.sales));
        add("transactions_today", double(seeded.tx));
        add("total_cash_in", double(seeded.cash));
        add("cash_payments_today", double(seeded.cash));
        add("total_qris_in", double(seeded.digital));
        add("digital_payments_today", double(seeded.digital));
        add("kasbon_payments_today", double(seeded.kasbon));
        for (const QJsonValue &o : m_orders) {
            const QJsonObject order = o.toObject();
            const QJsonValue orderBranch = order.value(QLatin1String("branch_id"));
            // An order without a branch counts for whichever branch is asked. Comparing as numbers
            // lets a branch sent as text match too.
            if (branch && !orderBranch.isNull() && !orderBranch.isUndefined() && number(orderBranch) != double(*branch))
                continue;
            const double total = number(order.value(QLatin1String("total")));
            add("total_sales", total);
            add("total_orders", 1);
            add("sales_today", total);
            add("transactions_today", 1);
            const QString method = order.value(QLatin1String("payment")).toObject().value(QLatin1String("method")).toString();
            if (method == QLatin1String("cash")) {
                add("total_cash_in", total);
                add("cash_payments_today", total);
            } else if (method == QLatin1String("kasbon")) {
                add("kasbon_payments_today", total);
            } else {
                // A qris sale counts under both keys, other methods in this branch just as
                // digital.
                if (method == QLatin1String("qris"))
                    add("total_qris_in", total);
                add("digital_payments_today", total);
            }
        }
        // Worked out last, from the final sums: 900000 seeded over 18 sales plus one of 50000
        // gives 950000 over 19, which is 50000.
        const double count = number(s.value(QLatin1String("transactions_today")));
        s.insert(QStringLiteral("avg_invoice_today"), fakedemo::averageInvoice(number(s.value(QLatin1String("sales_today"))), count));
        return FakeResponse::ok(s);
    });

    on("POST", QStringLiteral("/pos/receipt/*"), [this](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return unauthorised();
        // The route's wildcard lets other paths in, so the handler checks the shape itself and
        // takes the id from it.
        static const QRegularExpression shape(QStringLiteral("^/pos/receipt/(\\d+)/email$"));
        const auto m = shape.match(r.path);
        const QString email = r.json.toObject().value(QLatin1String("email")).toString();
        if (!m.hasMatch())
            return FakeResponse::fail(404, QStringLiteral("Tidak ditemukan"));
        // A number too long for 64 bits converts to 0, which matches no order, as ids start at 88.
        const bool known = std::any_of(m_orders.cbegin(), m_orders.cend(), [&](const QJsonValue &o) {
            return o.toObject().value(QLatin1String("id")).toInteger() == m.captured(1).toLongLong();
        });
        if (!known)
            return FakeResponse::fail(404, QStringLiteral("Transaksi tidak ditemukan"));
        // Tested after the order, so an unknown order answers 404 even when the address is
        // malformed too.
        if (!email.contains(QLatin1Char('@')))
            return FakeResponse::fail(422, QStringLiteral("Format email tidak valid"));
        return FakeResponse::ok(QJsonValue(), QStringLiteral("Struk dikirim"));
    });
}
