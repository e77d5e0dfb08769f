/*
 * Keeps a list of customer debts in memory and answers the requests that create orders, pay debts
 * and list them. Each POST goes through receiveWrite, which can first record a duplicate or hold
 * back the reply, and then reaches createOrder or pay. Both change m_debts, which the list pages
 * read, newest first. Answers to writes that carry a "client_ref" are kept in m_byRef, so that a
 * repeated request gets the first answer and records nothing twice.
 */
#include "FakeDemoKasbon.h"

#include <QTimer>
#include "Clock.h"
#include "FakeDemoBook.h"
#include "Json.h"

namespace {

QString iso(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// What remains is tested first, so a debt with nothing left is paid even if no payment was
// recorded. With 300000 owed and 120000 paid, 180000 remains and the result is "partial".
QString status(Money remaining, Money paid)
{
    if (!remaining.isPositive())
        return QStringLiteral("paid");
    return paid.isPositive() ? QStringLiteral("partial") : QStringLiteral("unpaid");
}

// Builds a ready-made debt with dates relative to Clock::now, so it keeps its age whenever the
// tests run. A negative dueInDays puts the due date in the past. The customer is nested under
// "contact" here, while openDebt writes flat "customer_name" and "customer_phone" keys, so a
// reader of the list meets both shapes.
QJsonObject debt(int id, const char *name, const char *phone, qint64 total, qint64 paid, int createdDaysAgo,
                 int dueInDays, const char *notes, QJsonArray items)
{
    const QDateTime now = Clock::now();
    QJsonArray repayments;
    // All that was paid appears as a single repayment made yesterday, so the repayments add up to
    // "paid_amount"; with nothing paid the list stays empty.
    if (paid > 0)
        repayments.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("PAY-%1").arg(id)},
                                      {QStringLiteral("amount"), paid},
                                      {QStringLiteral("payment_method"), QStringLiteral("cash")},
                                      {QStringLiteral("created_at"), iso(now.addDays(-1))},
                                      {QStringLiteral("cashier_name"), QStringLiteral("Dewi Kasir")}});
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("kasbon_number"), QStringLiteral("KSB/DEMO/%1").arg(id, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("contact"), QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)},
                                                               {QStringLiteral("phone"), QString::fromUtf8(phone)}}},
                       {QStringLiteral("amount"), total},
                       {QStringLiteral("paid_amount"), paid},
                       {QStringLiteral("remaining"), total - paid},
                       {QStringLiteral("status"), status(Money::fromRupiah(total - paid), Money::fromRupiah(paid))},
                       {QStringLiteral("kasbon_date"), iso(now.addDays(-createdDaysAgo))},
                       {QStringLiteral("due_date"), now.addDays(dueInDays).date().toString(Qt::ISODate)},
                       {QStringLiteral("notes"), QString::fromUtf8(notes)},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("repayments"), repayments}};
}

// Quantity times price, summed over a debt's lines, has to match the total passed to debt().
QJsonObject line(const char *name, int qty, qint64 price)
{
    return QJsonObject{{QStringLiteral("item_name"), QString::fromUtf8(name)},
                       {QStringLiteral("quantity"), qty},
                       {QStringLiteral("unit_price"), price}};
}

// The customer of a sale: the manual kasbon's fields, else its contact or member, else the
// member its "contact_id" names (a sale sends only that), else a walk-in's name.
QString customerField(const QObject *ledger, const QJsonObject &body, const char *field, const char *manualKey)
{
    const QJsonValue manual = body.value(QLatin1String(manualKey));
    if (json::isPresent(manual))
        return json::text(manual);
    // The first holder that has this field wins, so name and phone may come from different
    // holders.
    for (const char *holder : {"contact", "member", "customer"})
        if (const QJsonValue v = body.value(QLatin1String(holder)).toObject().value(QLatin1String(field)); json::isPresent(v))
            return json::text(v);
    // The member list belongs to the server, which is reached as the ledger's parent. With any
    // other parent this step is skipped.
    if (const auto *server = qobject_cast<const FakeBusinessServer *>(ledger->parent()))
        if (const QJsonValue v = fakedemo::member(*server, body.value(QLatin1String("contact_id"))).value(QLatin1String(field));
            json::isPresent(v))
            return json::text(v);
    // A walk-in has only a name, so any other field ends up empty.
    return qstrcmp(field, "name") == 0 ? json::text(body.value(QLatin1String("walkin_name"))).trimmed() : QString();
}

} // namespace

FakeKasbonLedger *FakeKasbonLedger::install(FakeBusinessServer &server, const QJsonArray &debts)
{
    // Removes an earlier ledger first, so that of() finds just one. With none installed this
    // deletes a null pointer, which does nothing.
    delete of(server);
    auto *ledger = new FakeKasbonLedger(&server);
    ledger->m_debts = debts;
    // New ids start above the highest one given: debts 1 to 5 make the next id 6, so a new order
    // cannot share an id with a given debt.
    for (const QJsonValue &d : debts)
        ledger->m_nextId = std::max<int>(ledger->m_nextId, int(json::whole(d.toObject().value(QLatin1String("id")))) + 1);
    // The handlers keep the bare ledger pointer, so the ledger has to live as long as they can be
    // called.
    server.on("POST", QStringLiteral("/orders"), [ledger](const RecordedRequest &r) { return ledger->receiveWrite(r, true); });
    server.on("GET", QStringLiteral("/kasbon/list"), [ledger](const RecordedRequest &r) { return ledger->listPage(r); });
    server.on("POST", QStringLiteral("/orders/*"), [ledger](const RecordedRequest &r) { return ledger->receiveWrite(r, false); });
    return ledger;
}

// The twin is recorded before any hold is considered, so with both set the duplicate exists at
// once while the real write is still waiting. Each counter covers one write per unit and then
// stops having an effect.
FakeResponse FakeKasbonLedger::receiveWrite(const RecordedRequest &r, bool create)
{
    if (m_twins > 0) {
        --m_twins;
        recordTwinOf(r);
    }
    if (m_holds > 0) {
        --m_holds;
        // With a negative m_holdMs the write is lost and never recorded; otherwise it is recorded
        // later although its reply never comes. The request is captured by value because the
        // reference is gone by then, and passing this as context cancels the timer if the ledger
        // is deleted. A retry with the same "client_ref" then gets the answer stored by the late
        // write.
        if (m_holdMs >= 0)
            QTimer::singleShot(m_holdMs, this, [this, r, create] { create ? createOrder(r) : pay(r); });
        return FakeResponse::hanging();
    }
    return create ? createOrder(r) : pay(r);
}

// Records the same write once more without its "client_ref", so that it cannot be matched with the
// real one. A payment of 50000 on 160000 leaves 110000 after the twin and 60000 after the real
// write; on 60000 the twin leaves 10000 and the real one is refused.
void FakeKasbonLedger::recordTwinOf(const RecordedRequest &write)
{
    RecordedRequest twin = write;
    QJsonObject body = write.json.toObject();
    body.remove(QStringLiteral("client_ref"));
    twin.json = body;
    if (twin.path == QLatin1String("/orders"))
        createOrder(twin);
    else
        pay(twin);
}

FakeKasbonLedger *FakeKasbonLedger::installPlain(FakeBusinessServer &server, const QJsonArray &debts)
{
    FakeKasbonLedger *ledger = install(server, debts);
    ledger->setPlainRows(true);
    return ledger;
}

// Looks through the server's direct children and gives null when no ledger is installed.
FakeKasbonLedger *FakeKasbonLedger::of(const FakeBusinessServer &server)
{
    for (QObject *child : server.children())
        if (auto *ledger = dynamic_cast<FakeKasbonLedger *>(child))
            return ledger;
    return nullptr;
}

// Covers the cases a list has to show: two unpaid debts, two partly paid, one of them four days
// overdue, and one settled. Debts 1 and 2 share a phone number, so the number alone does not tell
// them apart. The ids descend but the dates do not: debt 1 is newer than debts 2, 3 and 4.
QJsonArray FakeKasbonLedger::demoDebts()
{
    return QJsonArray{
        debt(5, "Yuliana Pertiwi", "0812-0000-5505", 120000, 0, 1, 10, "Kue pesanan arisan",
             {line("Kue Lapis Legit", 2, 60000)}),
        debt(4, "Hendra Wijaya", "0813-0000-4404", 300000, 120000, 6, 8, "Belanja bulanan warung",
             {line("Beras Pandan 10kg", 2, 150000)}),
        debt(3, "Siti Nurhaliza Putri", "0857-0000-3303", 85000, 85000, 9, 3, "Titip bayar gas",
             {line("Gas Melon 3kg", 1, 25000), line("Telur Ayam 1kg", 2, 30000)}),
        debt(2, "Joko Santoso", "0878-0000-2202", 210000, 50000, 20, -4, "Kasbon proyek renovasi",
             {line("Semen 40kg", 3, 70000)}),
        debt(1, "Ibu Joko Santoso", "0878-0000-2202", 45000, 0, 3, 12, "Sayur dan bumbu dapur",
             {line("Paket Sayur Sop", 3, 15000)}),
    };
}

// m_stampShift moves the ledger's time stamps by that many seconds, so -60 makes new entries look
// a minute old. Ready-made debts do not use it.
QString FakeKasbonLedger::stampNow() const
{
    return iso(Clock::now().addSecs(m_stampShift));
}

// With m_plain set every reference reads as empty, so repeated writes are recorded again and rows
// carry no "client_ref".
QString FakeKasbonLedger::refOf(const QJsonObject &body) const
{
    return m_plain ? QString() : json::text(body.value(QLatin1String("client_ref")));
}

FakeResponse FakeKasbonLedger::createOrder(const RecordedRequest &r)
{
    const QJsonObject body = r.json.toObject();
    const QString ref = refOf(body);
    // A known reference returns the stored answer before anything is recorded. Orders and payments
    // share this map, so a reference has to be unique across both.
    if (!ref.isEmpty() && m_byRef.contains(ref))
        return m_byRef.value(ref);
    m_orders.append(body);
    // The order and its debt get the same id, which is what lets a payment to
    // "/orders/{id}/payments" find the debt.
    const int id = m_nextId++;
    QJsonObject order{{QStringLiteral("id"), id},
                      {QStringLiteral("order_number"), QStringLiteral("ORD/FAKE/%1").arg(id)},
                      {QStringLiteral("created_at"), stampNow()}};
    if (!ref.isEmpty())
        order.insert(QStringLiteral("client_ref"), ref);

    const QJsonObject payment = body.value(QLatin1String("payment")).toObject();
    // A debt arrives in two shapes: a manual one has "payment_method" at the top level and its sum
    // in "total_amount", a sale has the method and sum inside "payment". Any other order is
    // recorded without a debt.
    const bool manual = body.value(QLatin1String("payment_method")).toString() == QLatin1String("kasbon");
    const bool memberSale = payment.value(QLatin1String("method")).toString() == QLatin1String("kasbon");
    if (manual || memberSale)
        openDebt(body, id, json::money(manual ? body.value(QLatin1String("total_amount"))
                                              : json::first(payment, {"amount", "paid_amount"})));
    const FakeResponse answer = FakeResponse::json(
        201, QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("message"), QStringLiteral("Order berhasil dibuat")},
                         {QStringLiteral("data"), order}});
    if (!ref.isEmpty())
        m_byRef.insert(ref, answer);
    return answer;
}

// Brings the differing item keys of both request shapes to one form, so the list shows the same
// keys whichever way the debt arose.
void FakeKasbonLedger::openDebt(const QJsonObject &body, int id, Money total)
{
    const QString ref = refOf(body);
    QJsonArray items;
    for (const QJsonValue &i : body.value(QLatin1String("items")).toArray()) {
        const QJsonObject o = i.toObject();
        items.append(QJsonObject{{QStringLiteral("item_name"), json::text(json::first(o, {"name", "product_name"}), QStringLiteral("Barang"))},
                                 {QStringLiteral("quantity"), json::first(o, {"qty", "quantity"})},
                                 {QStringLiteral("unit_price"), json::first(o, {"price", "unit_price"})}});
    }
    // Nothing is paid yet, so "remaining" starts equal to "amount"; pay() works from the stored
    // "remaining" and does not compute it again. Id 6 gives the number "KSB/00006".
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("kasbon_number"), QStringLiteral("KSB/%1").arg(id, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("contact_id"), body.value(QLatin1String("contact_id"))},
                    {QStringLiteral("customer_name"), customerField(this, body, "name", "customer_name")},
                    {QStringLiteral("customer_phone"), customerField(this, body, "phone", "customer_phone")},
                    {QStringLiteral("amount"), total.toJson()},
                    {QStringLiteral("paid_amount"), 0},
                    {QStringLiteral("remaining"), total.toJson()},
                    {QStringLiteral("status"), QStringLiteral("unpaid")},
                    {QStringLiteral("kasbon_date"), stampNow()},
                    {QStringLiteral("due_date"), body.value(QLatin1String("due_date"))},
                    {QStringLiteral("notes"), body.value(QLatin1String("notes"))},
                    {QStringLiteral("items"), items},
                    {QStringLiteral("repayments"), QJsonArray()}};
    if (!ref.isEmpty())
        row.insert(QStringLiteral("client_ref"), ref);
    // New debts go to the front, so they appear first on page 1.
    m_debts.prepend(row);
}

// Records a sale and its debt without going through a request. No answer is stored in m_byRef, so
// a later request with the same reference would be recorded as new.
void FakeKasbonLedger::openTableDebt(const QJsonObject &sale, Money total)
{
    m_orders.append(sale);
    openDebt(sale, m_nextId++, total);
}

// Page and limit are raised to at least 1, which also keeps the division from failing on 0. Five
// debts with a limit of 2 give (5 + 2 - 1) / 2 = 3 pages, the last starting at position 4 with one
// row. An empty ledger still reports one page, and a page past the end gives no rows.
FakeResponse FakeKasbonLedger::listPage(const RecordedRequest &r) const
{
    const int perPage = std::max<int>(1, int(json::whole(QJsonValue(r.queryValue(QStringLiteral("limit"))), 50)));
    const int page = std::max<int>(1, int(json::whole(QJsonValue(r.queryValue(QStringLiteral("page"))), 1)));
    const int lastPage = std::max<int>(1, int((m_debts.size() + perPage - 1) / perPage));
    QJsonArray rows;
    for (qsizetype i = qsizetype(page - 1) * perPage; i < m_debts.size() && rows.size() < perPage; ++i)
        rows.append(m_debts.at(i));
    return FakeResponse::ok(QJsonObject{
        {QStringLiteral("kasbons"), rows},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                             {QStringLiteral("last_page"), lastPage},
                                             {QStringLiteral("per_page"), perPage},
                                             {QStringLiteral("total"), m_debts.size()}}}});
}

FakeResponse FakeKasbonLedger::pay(const RecordedRequest &r)
{
    // "/orders/{id}/payments", the id one segment ("%2F" kept encoded).
    static const QString prefix = QStringLiteral("/orders/"), suffix = QStringLiteral("/payments");
    if (!r.path.startsWith(prefix) || !r.path.endsWith(suffix))
        return FakeResponse::fail(404, QStringLiteral("Route tidak ditemukan"));
    // The id is what lies between prefix and suffix: "/orders/4/payments" has 18 characters, less
    // 8 and 9 leaves the single "4".
    const QString id = r.path.mid(prefix.size(), r.path.size() - prefix.size() - suffix.size());
    const QJsonObject body = r.json.toObject();
    const QString ref = refOf(body);
    // This has to come before the amount check: repeating a payment that settled the debt would
    // otherwise be refused, since nothing remains.
    if (!ref.isEmpty() && m_byRef.contains(ref))
        return m_byRef.value(ref);
    for (qsizetype i = 0; i < m_debts.size(); ++i) {
        QJsonObject row = m_debts.at(i).toObject();
        if (json::text(row.value(QLatin1String("id"))) != id)
            continue;
        const Money amount = json::money(body.value(QLatin1String("amount")));
        const Money remaining = json::money(row.value(QLatin1String("remaining")));
        // Paying exactly the rest is allowed, zero or more than the rest is not. A refusal is not
        // stored, so the same reference can be used again with a valid amount.
        if (!amount.isPositive() || amount > remaining)
            return FakeResponse::fail(422, QStringLiteral("Nominal melebihi sisa piutang"));
        const Money paid = json::money(row.value(QLatin1String("paid_amount"))) + amount;
        QJsonArray repayments = row.value(QLatin1String("repayments")).toArray();
        // Payments are numbered per debt by how many exist already: the second one on debt 4 is
        // "PAY-4-2".
        QJsonObject repayment{{QStringLiteral("id"), QStringLiteral("PAY-%1-%2").arg(id).arg(repayments.size() + 1)},
                              {QStringLiteral("amount"), amount.toJson()},
                              {QStringLiteral("payment_method"), body.value(QLatin1String("payment_method"))},
                              {QStringLiteral("notes"), body.value(QLatin1String("notes"))},
                              {QStringLiteral("created_at"), stampNow()}};
        if (!ref.isEmpty())
            repayment.insert(QStringLiteral("client_ref"), ref);
        repayments.prepend(repayment);
        // These fields have to change together. Debt 4 with 120000 paid and 180000 left, paid
        // 180000 more, becomes 300000 paid, 0 left and "paid".
        row.insert(QStringLiteral("paid_amount"), paid.toJson());
        row.insert(QStringLiteral("remaining"), (remaining - amount).toJson());
        row.insert(QStringLiteral("status"), status(remaining - amount, paid));
        row.insert(QStringLiteral("repayments"), repayments);
        // The row is a copy, so the payment counts only once it is put back, at the same position
        // to keep the list order.
        m_debts.replace(i, row);
        const FakeResponse answer = FakeResponse::json(
            201, QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("message"), QStringLiteral("Pembayaran tercatat")},
                             {QStringLiteral("data"), repayment}});
        if (!ref.isEmpty())
            m_byRef.insert(ref, answer);
        return answer;
    }
    return FakeResponse::fail(404, QStringLiteral("Kasbon tidak ditemukan"));
}
