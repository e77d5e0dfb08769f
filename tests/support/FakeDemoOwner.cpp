// The owner's demo figures: one seeded history of 60 days of orders in both branches, with
// purchases, expenses and low stock, joined by the sales the demo took today (terminal sales,
// table payments and split parts), the kasbon ledger's debts and today's clock-ins. Every owner
// route computes from it, so the dashboard, the trend, the ranking, the reports and the POS
// dashboard agree with each other and with what the cashier did.
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "FakeDemoKasbon.h"
#include "Json.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Counts today, so the history starts 59 days back. That covers the running month and the whole of
// last week, which the dashboard needs; the trend and the expense list stop at the same limit.
constexpr int kHistoryDays = 60;

struct DemoLine {
    QString name, sku, category;
    double qty;
    qint64 price;
    // A taken sale may hold a fractional quantity, so the amount is rounded per line: 1.5 at 15333
    // is 22999.5 and becomes 23000.
    qint64 amount() const { return qint64(std::llround(qty * double(price))); }
};

// Holds a seeded order or a taken sale in one shape, so the routes need not tell them apart. A
// seeded order's total is the sum of its lines; a taken one brings its own, which discount and tax
// may move away from that sum.
struct DemoOrder {
    qint64 id;
    QDate date;
    QTime time;
    int branch; // 1 or 2
    QString invoice;
    QString customer;
    QString method; // cash, qris, kasbon (a taken sale may send another digital method)
    QList<DemoLine> lines;
    qint64 total = 0;
    QString cashier; // a taken sale's cashier; the seeded ones are named by cashierOf
};

struct DemoBranch {
    int id;
    QString name, city;
    int employees;
};

// A small fixed generator, so a calendar day always holds the same orders.
struct Seeded {
    // Unsigned on purpose of the arithmetic: the multiplications overflow and wrap, which is well
    // defined for quint32 and would not be for a signed type.
    quint32 state;
    explicit Seeded(quint32 seed) : state(seed * 2654435761u + 12345u) {}
    // Gives a number from 0 to bound - 1 and moves the state on. The bound must be above 0, as it
    // is a divisor. Results depend on how many draws came before, so adding, dropping or
    // reordering a call changes the later values of that generator.
    int next(int bound)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so eight of them are dropped
        // before the remainder is taken.
        return int((state >> 8) % quint32(bound));
    }
};

// A snapshot built anew for a request and then read. Purchases and expenses are not stored but
// computed from the date and branch, so asking twice gives the same amounts.
struct History {
    QDate today;
    QTime now;
    QList<DemoBranch> branches;
    QJsonArray catalog;
    // The reports walk this list backwards to get newest first, so its order matters to them.
    QList<DemoOrder> orders; // oldest first

    qint64 purchasesOn(QDate d, int branch) const
    {
        // A generator of its own, seeded from day and branch, leaves the draws that make the
        // orders untouched.
        Seeded r(quint32(d.toJulianDay()) * 7 + quint32(branch));
        const qint64 base = branch == 1 ? 180000 : 110000;
        // Monday carries the big purchase: branch 1 spends 540000 to 635000 then and 180000 to
        // 225000 on other days, in steps of 5000.
        return d.dayOfWeek() == 1 ? base * 3 + r.next(20) * 5000 : base + r.next(10) * 5000;
    }
    qint64 expensesOn(QDate d, int branch) const
    {
        // The first of the month adds the rent to the daily amount: 1560000 in branch 1 and
        // 1540000 in branch 2.
        return (branch == 1 ? 60000 : 40000) + (d.day() == 1 ? 1500000 : 0);
    }
};

// Builds the seeded part alone: branches and catalog from the demo data, then the orders day by
// day and branch by branch. The list comes out sorted by day, then branch, then time, which is not
// yet order of time across the branches.
History makeHistory()
{
    History h;
    // Read once, so the day and the time belong to the same moment even around midnight.
    const QDateTime now = Clock::now();
    h.today = now.date();
    h.now = now.time();
    const QJsonObject demo = FakeBusinessServer::demoData();
    // Must hold at least one product: the number of products is the bound of a draw below, and a
    // bound of 0 would divide by zero.
    h.catalog = demo.value(QLatin1String("products")).toArray();
    for (const QJsonValue &b : demo.value(QLatin1String("branches")).toArray()) {
        const QJsonObject o = b.toObject();
        const int id = o.value(QLatin1String("id")).toInt();
        h.branches.append({id, o.value(QLatin1String("name")).toString(), o.value(QLatin1String("city")).toString(),
                           fakedemo::staffOf(id)});
    }
    // The walk-in name stands twice among the six, so it is drawn about one time in three.
    static const QStringList customers{QStringLiteral("Pelanggan Umum"), QStringLiteral("Rina"),
                                       QStringLiteral("Dewi Lestari"), QStringLiteral("Agus"),
                                       QStringLiteral("Pelanggan Umum"), QStringLiteral("Yusuf")};
    // Raised before use, so the first order gets 1001. Counting restarts at the window's first
    // day, so an id means the same order just as long as today is the same.
    qint64 id = 1000;
    for (int back = kHistoryDays - 1; back >= 0; --back) {
        const QDate day = h.today.addDays(-back);
        for (const DemoBranch &b : h.branches) {
            // Seeded anew for a day and branch, so a day's orders do not depend on the days before
            // it or on where the window starts.
            Seeded r(quint32(day.toJulianDay()) * 31 + quint32(b.id));
            const bool weekend = day.dayOfWeek() >= 6;
            // Branch 1 gets 12 to 20 orders on a weekday and 16 to 24 at the weekend, branch 2
            // gets 6 to 11 and 10 to 15.
            const int count = (b.id == 1 ? 12 : 6) + r.next(b.id == 1 ? 9 : 6) + (weekend ? 4 : 0);
            QList<DemoOrder> dayOrders;
            for (int n = 0; n < count; ++n) {
                DemoOrder o;
                o.date = day;
                // Fourteen hours from seven in the morning, so the last possible time is one
                // second before 21:00.
                o.time = QTime(7, 0).addSecs(r.next(14 * 3600));
                o.branch = b.id;
                // Ten equal chances: 0 to 5 is cash, 6 to 8 qris and 9 kasbon, so about 60, 30 and
                // 10 percent.
                const int pick = r.next(10);
                o.method = pick < 6 ? QStringLiteral("cash") : pick < 9 ? QStringLiteral("qris") : QStringLiteral("kasbon");
                o.customer = customers.at(r.next(int(customers.size())));
                const int lines = 1 + r.next(3);
                for (int l = 0; l < lines; ++l) {
                    const QJsonObject product = h.catalog.at(r.next(int(h.catalog.size()))).toObject();
                    DemoLine line{product.value(QLatin1String("name")).toString(), product.value(QLatin1String("sku")).toString(),
                                  product.value(QLatin1String("category_name")).toString(), double(1 + r.next(3)),
                                  qint64(product.value(QLatin1String("price")).toDouble())};
                    // Summed from the rounded line amounts, so the total agrees with the lines
                    // shown in a detail.
                    o.total += line.amount();
                    o.lines.append(line);
                }
                dayOrders.append(o);
            }
            // The times were drawn at random; sorting before ids are given makes ids and invoice
            // numbers rise with the time within a day and branch.
            std::sort(dayOrders.begin(), dayOrders.end(),
                      [](const DemoOrder &a, const DemoOrder &b) { return a.time < b.time; });
            for (DemoOrder &o : dayOrders) {
                // Skipped here and not while drawing, so the whole day is drawn whatever the hour:
                // as the clock moves on, further orders appear and the earlier ones keep their
                // content. Skipped orders use up no id.
                if (back == 0 && o.time > h.now)
                    continue; // today's later orders have not happened yet
                o.id = ++id;
                o.invoice = fakedemo::invoiceNumber(day, b.id, o.id);
                h.orders.append(o);
            }
        }
    }
    return h;
}

// A sale the demo took, as the owner's history holds it. Taken sales carry the wall clock's
// time; one of today counts on the history's today, which tests may fix elsewhere.
DemoOrder takenOrder(const History &h, const QJsonObject &t)
{
    // Fills the fields from the stored sale, with a fallback where one is missing, so a sale
    // written in another of the server's forms still counts.
    DemoOrder o;
    o.id = json::whole(t.value(QLatin1String("id")));
    // The first 19 characters hold date and time to the second; cutting there drops fractions and
    // a zone, and replacing the T lets one format read both spellings.
    const QDateTime at = QDateTime::fromString(json::text(t.value(QLatin1String("created_at"))).left(19).replace(u'T', u' '),
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An unreadable stamp or one of the real today lands on the history's today; a sale of another
    // date keeps that date. Without this, a test with a fixed clock would miss its own sales in
    // today's figures.
    o.date = !at.isValid() || at.date() == QDate::currentDate() ? h.today : at.date();
    o.time = at.isValid() ? at.time() : h.now;
    // A sale that names no branch is counted in branch 1.
    const qint64 branch = json::whole(t.value(QLatin1String("branch_id")));
    o.branch = branch > 0 ? int(branch) : 1;
    o.invoice = json::text(json::first(t, {"invoice_no", "invoice_number"}));
    // The customer as a receipt names it: the member, the walk-in's name, the order's own
    // ("-" on a table order is none).
    for (const QJsonValue &v : {t.value(QLatin1String("contact")).toObject().value(QLatin1String("name")),
                                t.value(QLatin1String("walkin_name")), t.value(QLatin1String("customer_name"))})
        if (const QString name = json::text(v).trimmed(); o.customer.isEmpty() && !name.isEmpty() && name != QLatin1String("-"))
            o.customer = name;
    if (o.customer.isEmpty())
        o.customer = QStringLiteral("Pelanggan Umum");
    o.method = json::text(t.value(QLatin1String("payment")).toObject().value(QLatin1String("method")), QStringLiteral("cash"));
    o.cashier = json::text(t.value(QLatin1String("cashier_name")));
    // Taken from the sale and not from its lines, because discount and tax are in it.
    o.total = qint64(std::llround(json::number(json::first(t, {"grand_total", "total"}))));
    for (const QJsonValue &v : t.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = v.toObject();
        const qint64 productId = json::whole(json::first(item, {"product_id", "item_id"}));
        // Stays empty when the catalog has no such id; the SKU and category then end up blank, and
        // the line is still kept.
        QJsonObject product;
        for (const QJsonValue &c : h.catalog)
            if (json::whole(c.toObject().value(QLatin1String("id"))) == productId)
                product = c.toObject();
        // The item's own name comes first, then the catalog's, and a fixed word if both are empty.
        // The name is what the product reports group by, so it should not be blank.
        const QString name = json::text(json::first(item, {"product_name", "item_name", "name"}),
                                        product.value(QLatin1String("name")).toString());
        o.lines.append({name.isEmpty() ? QStringLiteral("Produk") : name, product.value(QLatin1String("sku")).toString(),
                        product.value(QLatin1String("category_name")).toString(), json::number(item.value(QLatin1String("qty"))),
                        qint64(std::llround(json::number(item.value(QLatin1String("price")))))});
    }
    return o;
}

// The seeded history with the sales `server` took (none without a server), oldest first.
History makeHistory(const FakeBusinessServer *server)
{
    // Calls the overload without arguments, which gives the seeded part; the taken sales join it
    // below.
    History h = makeHistory();
    if (!server)
        return h;
    for (const QJsonValue &t : server->takenOrders())
        h.orders.append(takenOrder(h, t.toObject()));
    // Needed even for the seeded orders, which come branch by branch within a day. Being stable,
    // it keeps a seeded order ahead of a taken one of the same second.
    std::stable_sort(h.orders.begin(), h.orders.end(), [](const DemoOrder &a, const DemoOrder &b) {
        return std::pair(a.date, a.time) < std::pair(b.date, b.time);
    });
    return h;
}

// An id that no branch has gives an empty name.
QString branchName(const History &h, int id)
{
    for (const DemoBranch &b : h.branches)
        if (b.id == id)
            return b.name;
    return {};
}

// The branch a request asks for; 0 for all.
int askedBranch(const RecordedRequest &r)
{
    // Missing, unreadable, zero and negative values mean no filter. An unknown positive id is
    // passed on and simply matches nothing.
    bool ok = false;
    const int id = r.queryValue(QStringLiteral("branch_id")).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// One span's sums. An order's total goes to one of cash, digital and kasbon, so the three add up
// to sales.
struct Totals {
    qint64 sales = 0, purchases = 0, expenses = 0, tx = 0;
    qint64 cash = 0, digital = 0, kasbon = 0;
};

// Both end dates count, and branch 0 takes in all branches. A span whose start lies after its end
// gives zeros.
Totals totalsBetween(const History &h, QDate from, QDate to, int branch)
{
    Totals t;
    for (const DemoOrder &o : h.orders) {
        if (o.date < from || o.date > to || (branch && o.branch != branch))
            continue;
        t.sales += o.total;
        ++t.tx;
        (o.method == QLatin1String("cash") ? t.cash : o.method == QLatin1String("qris") ? t.digital : t.kasbon) += o.total;
    }
    // Costs run by calendar day, so a day without orders still has them, and today's count in full
    // at any hour. The loop takes one round per day: pass it bounded dates, not the open ends
    // askedDates can return.
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        for (const DemoBranch &b : h.branches) {
            if (branch && b.id != branch)
                continue;
            t.purchases += h.purchasesOn(d, b.id);
            t.expenses += h.expensesOn(d, b.id);
        }
    }
    return t;
}

// 120000 after 100000 gives 20, and 80000 gives -20. With nothing before there is no base to
// divide by, so the answer is 0.
double changePercent(qint64 now, qint64 before)
{
    return before > 0 ? double(now - before) * 100.0 / double(before) : 0.0;
}

QDate monthStart(const History &h)
{
    return QDate(h.today.year(), h.today.month(), 1);
}

int lowStockIn(int branch)
{
    return int(fakedemo::lowStock(branch).size());
}

// Sums the lines of the matching orders by product name, sorts by quantity and applies the search
// last. An empty search keeps the whole list.
QJsonArray productRows(const History &h, QDate from, QDate to, int branch, const QString &search)
{
    struct Row {
        QString sku, category;
        double qty = 0;
        qint64 revenue = 0;
    };
    // The map hands its rows out in order of name, and the stable sort below keeps that order
    // between products with equal quantities.
    QMap<QString, Row> rows; // by product name
    for (const DemoOrder &o : h.orders) {
        if (o.date < from || o.date > to || (branch && o.branch != branch))
            continue;
        for (const DemoLine &l : o.lines) {
            Row &row = rows[l.name];
            // Overwritten by each further line, so the latest sale's SKU and category stand;
            // products sharing a name merge into one row.
            row.sku = l.sku;
            row.category = l.category;
            row.qty += l.qty;
            row.revenue += l.amount();
        }
    }
    QList<std::pair<QString, Row>> sorted;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        sorted.append({it.key(), it.value()});
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second.qty > b.second.qty; });
    QJsonArray out;
    for (const auto &[name, row] : sorted) {
        const QString &sku = row.sku;
        // Matches part of the name or SKU in either case. It runs after the sums, so a search
        // hides rows without changing their figures.
        if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive) && !sku.contains(search, Qt::CaseInsensitive))
            continue;
        // The price is the average actually charged: two at 15000 and one at 12000 make 42000 over
        // 3, so 14000. A quantity of 0 gives 0 instead of a division by zero.
        out.append(QJsonObject{{QStringLiteral("item_name"), name},
                               {QStringLiteral("item_sku"), sku},
                               {QStringLiteral("category_name"), row.category},
                               {QStringLiteral("total_qty"), row.qty},
                               {QStringLiteral("unit_code"), QStringLiteral("pcs")},
                               {QStringLiteral("total_revenue"), row.revenue},
                               {QStringLiteral("price"), row.qty > 0 ? double(row.revenue) / row.qty : 0.0}});
    }
    return out;
}

// Computes a row per branch for the month and for today, sorted by the month's sales. maxSales is
// written without a check, so it must not be null.
QJsonArray branchRanking(const History &h, qint64 *maxSales)
{
    QList<QJsonObject> rows;
    for (const DemoBranch &b : h.branches) {
        const Totals month = totalsBetween(h, monthStart(h), h.today, b.id);
        const Totals today = totalsBetween(h, h.today, h.today, b.id);
        // The margin takes both purchases and expenses off the sales, as the dashboard's net
        // profit does, so the two agree for one branch. The average invoice is the month's, not
        // today's.
        rows.append(QJsonObject{{QStringLiteral("id"), b.id},
                                {QStringLiteral("name"), b.name},
                                {QStringLiteral("city"), b.city},
                                {QStringLiteral("sales_month"), month.sales},
                                {QStringLiteral("purchases_month"), month.purchases},
                                {QStringLiteral("margin_month"), month.sales - month.purchases - month.expenses},
                                {QStringLiteral("sales_today"), today.sales},
                                {QStringLiteral("avg_invoice"), fakedemo::averageInvoice(double(month.sales), double(month.tx))},
                                {QStringLiteral("tx_month"), month.tx},
                                {QStringLiteral("tx_today"), today.tx},
                                {QStringLiteral("low_stock"), lowStockIn(b.id)},
                                {QStringLiteral("employees"), b.employees}});
    }
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("sales_month")).toDouble() > b.value(QLatin1String("sales_month")).toDouble();
    });
    QJsonArray out;
    *maxSales = 0;
    for (const QJsonObject &r : rows) {
        *maxSales = std::max(*maxSales, qint64(r.value(QLatin1String("sales_month")).toDouble()));
        out.append(r);
    }
    return out;
}

// The locale is fixed to Indonesian, so the month's name does not change with the machine the
// tests run on.
QString monthCaption(QDate d)
{
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(d, QStringLiteral("MMMM yyyy"));
}

// Builds a single history and draws its order figures from it, so totals, rankings and recent
// sales in one answer cannot disagree. The branch filter applies to the totals and lists but not
// to the branch ranking.
FakeResponse dashboard(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const int branch = askedBranch(r);
    const Totals month = totalsBetween(h, monthStart(h), h.today, branch);
    const Totals today = totalsBetween(h, h.today, h.today, branch);
    // The same day serves as start and end, as both ends count.
    const Totals yesterday = totalsBetween(h, h.today.addDays(-1), h.today.addDays(-1), branch);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back to Monday: 3 days on a
    // Thursday, 6 on a Sunday, none on a Monday.
    const QDate weekStart = h.today.addDays(1 - h.today.dayOfWeek());
    const Totals thisWeek = totalsBetween(h, weekStart, h.today, branch);
    // Last week is its full seven days, while this week ends today.
    const Totals lastWeek = totalsBetween(h, weekStart.addDays(-7), weekStart.addDays(-1), branch);

    QJsonArray recent;
    // Walks from the newest order back and stops at eight matches; a quiet day gives fewer.
    for (auto it = h.orders.crbegin(); it != h.orders.crend() && recent.size() < 8; ++it) {
        if (it->date != h.today || (branch && it->branch != branch))
            continue;
        recent.append(QJsonObject{{QStringLiteral("id"), it->id},
                                  {QStringLiteral("invoice_number"), it->invoice},
                                  {QStringLiteral("grand_total"), it->total},
                                  {QStringLiteral("created_at"), QDateTime(it->date, it->time).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                  {QStringLiteral("branch_name"), branchName(h, it->branch)},
                                  {QStringLiteral("customer_name"), it->customer},
                                  {QStringLiteral("payment_method"), it->method}});
    }
    QJsonArray top = productRows(h, monthStart(h), h.today, branch, {});
    // The rows arrive sorted by quantity, so cutting from the end leaves the five best sellers.
    while (top.size() > 5)
        top.removeLast();

    qint64 maxSales = 0;
    // Covers all branches even when the request asks for one, so they can still be compared.
    QJsonArray performance = branchRanking(h, &maxSales);
    QJsonArray lowItems;
    // These rows also give the alert's number and "low_stock_count" below, so the three match.
    for (const fakedemo::StockLevel &s : fakedemo::lowStock(branch))
        lowItems.append(QJsonObject{{QStringLiteral("item_name"), s.name},
                                    {QStringLiteral("item_sku"), s.sku},
                                    {QStringLiteral("branch_name"), s.branchName},
                                    {QStringLiteral("qty"), s.qty}});
    // Today's clock-ins and the kasbon ledger, as the team report and the kasbon list read them.
    const QJsonObject attendance = fakedemo::attendanceToday(server, branch);
    const int absent = attendance.value(QLatin1String("absent")).toInt();
    const fakedemo::KasbonTotals kasbon = fakedemo::kasbonTotals(server, branch);
    // An alert is added just for a count above zero, so a day with nothing to report sends an
    // empty array.
    QJsonArray alerts;
    if (!lowItems.isEmpty())
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stock")},
                                  {QStringLiteral("message"), QStringLiteral("%1 item stok menipis").arg(lowItems.size())}});
    if (kasbon.overdue > 0)
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("kasbon")},
                                  {QStringLiteral("message"), QStringLiteral("%1 kasbon jatuh tempo").arg(kasbon.overdue)}});
    if (absent)
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("attendance")},
                                  {QStringLiteral("message"), QStringLiteral("%1 karyawan belum absen").arg(absent)}});
    QJsonArray branches;
    for (const DemoBranch &b : h.branches)
        branches.append(QJsonObject{{QStringLiteral("id"), b.id}, {QStringLiteral("name"), b.name}, {QStringLiteral("city"), b.city}});

    // Today's profit takes the whole day's purchases and expenses off the sales made so far, so it
    // is negative before the first sale of the day.
    const QJsonObject data{
        {QStringLiteral("branches"), branches},
        {QStringLiteral("total_sales"), month.sales},
        {QStringLiteral("total_purchases"), month.purchases},
        {QStringLiteral("total_expenses"), month.expenses},
        {QStringLiteral("expenses_today"), today.expenses},
        {QStringLiteral("net_profit"), month.sales - month.purchases - month.expenses},
        {QStringLiteral("sales_today"), today.sales},
        {QStringLiteral("purchases_today"), today.purchases},
        {QStringLiteral("net_profit_today"), today.sales - today.purchases - today.expenses},
        {QStringLiteral("transactions_today"), today.tx},
        {QStringLiteral("avg_invoice_today"), fakedemo::averageInvoice(double(today.sales), double(today.tx))},
        {QStringLiteral("cash_payments_today"), today.cash},
        {QStringLiteral("digital_payments_today"), today.digital},
        {QStringLiteral("kasbon_payments_today"), today.kasbon},
        {QStringLiteral("recent_transactions"), recent},
        {QStringLiteral("top_selling_products"), top},
        {QStringLiteral("sales_yesterday"), yesterday.sales},
        {QStringLiteral("sales_change_percent"), changePercent(today.sales, yesterday.sales)},
        {QStringLiteral("sales_this_week"), thisWeek.sales},
        {QStringLiteral("sales_last_week"), lastWeek.sales},
        {QStringLiteral("week_change_percent"), changePercent(thisWeek.sales, lastWeek.sales)},
        {QStringLiteral("attendance_summary"), attendance},
        {QStringLiteral("kasbon_outstanding"), kasbon.outstanding},
        {QStringLiteral("kasbon_active_count"), kasbon.active},
        {QStringLiteral("kasbon_overdue_count"), kasbon.overdue},
        {QStringLiteral("branch_performance"), performance},
        {QStringLiteral("low_stock_items"), lowItems},
        {QStringLiteral("alerts"), alerts},
        {QStringLiteral("total_stock"), fakedemo::stockTotal(branch)},
        {QStringLiteral("low_stock_count"), lowItems.size()},
    };
    return FakeResponse::ok(data);
}

// Sends one entry per day, ending today, with the sums over the same days. A day without sales
// still gets its entry, so the number of entries equals the period.
FakeResponse salesTrend(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const int branch = askedBranch(r);
    bool ok = false;
    int period = r.queryValue(QStringLiteral("period")).toInt(&ok);
    // A missing, unreadable or non-positive period becomes a week, which also keeps the division
    // for the daily average away from zero.
    if (!ok || period < 1)
        period = 7;
    // Days before the seeded window hold no seeded orders, so a longer period is cut to 60.
    period = std::min(period, kHistoryDays);
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    QJsonArray days;
    Totals all;
    // Counts down from the farthest day, so the entries run oldest first; a period of 7 starts 6
    // days back.
    for (int back = period - 1; back >= 0; --back) {
        const QDate d = h.today.addDays(-back);
        const Totals t = totalsBetween(h, d, d, branch);
        all.sales += t.sales;
        all.tx += t.tx;
        all.purchases += t.purchases;
        all.expenses += t.expenses;
        days.append(QJsonObject{{QStringLiteral("label"), id.toString(d, QStringLiteral("dd MMM"))},
                                {QStringLiteral("day"), d.toString(QStringLiteral("dd/MM"))},
                                {QStringLiteral("date"), id.toString(d, QStringLiteral("dddd, dd MMM yyyy"))},
                                {QStringLiteral("sales"), t.sales},
                                {QStringLiteral("transactions"), t.tx}});
    }
    // The daily average is a whole-number division that drops the rest: 1000000 over 7 days gives
    // 142857. Days without sales count in the divisor.
    return FakeResponse::ok(QJsonObject{{QStringLiteral("days"), days},
                                        {QStringLiteral("total_sales"), all.sales},
                                        {QStringLiteral("total_tx"), all.tx},
                                        {QStringLiteral("avg_daily"), all.sales / period},
                                        {QStringLiteral("total_purchases"), all.purchases},
                                        {QStringLiteral("total_expenses"), all.expenses}});
}

// Takes the request to fit the common route signature and reads nothing from it, so a "branch_id"
// has no effect here.
FakeResponse branchPerformance(const FakeBusinessServer &server, const RecordedRequest &)
{
    const History h = makeHistory(&server);
    qint64 maxSales = 0;
    const QJsonArray rows = branchRanking(h, &maxSales);
    return FakeResponse::ok(QJsonObject{{QStringLiteral("branches"), rows},
                                        {QStringLiteral("max_sales_month"), maxSales},
                                        {QStringLiteral("month"), monthCaption(h.today)}});
}

// Declared ahead because dashboardProducts uses it before its definition further down.
std::pair<QDate, QDate> askedDates(const RecordedRequest &r);

FakeResponse dashboardProducts(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    // The dashboard asks for this month; the product report sends its own dates.
    auto [from, to] = askedDates(r);
    // The start date decides: without one, an end date sent alone is dropped too and the running
    // month is used.
    if (r.queryValue(QStringLiteral("start_date")).isEmpty())
        std::tie(from, to) = std::pair{monthStart(h), h.today};
    const QJsonArray all = productRows(h, from, to, askedBranch(r), r.queryValue(QStringLiteral("search")).trimmed());
    // A missing or unreadable page reads as 0 and becomes the first page.
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    int limit = r.queryValue(QStringLiteral("limit")).toInt();
    if (limit < 1)
        limit = 20;
    QJsonArray slice;
    // Page 2 with 20 a page starts at row 20; a page past the end gives an empty list. The offset
    // is computed as qsizetype, so a large page number does not overflow an int where qsizetype is
    // 64 bits wide.
    for (qsizetype i = qsizetype(page - 1) * limit; i < all.size() && slice.size() < limit; ++i)
        slice.append(all.at(i));
    // The total counts the rows matching the search, not those on this page, so the caller can
    // tell whether more pages follow.
    return FakeResponse::ok(QJsonObject{{QStringLiteral("products"), slice},
                                        {QStringLiteral("page"), page},
                                        {QStringLiteral("total"), all.size()}});
}


// The report lists' own view of one order.
QString cashierOf(const DemoOrder &o)
{
    // A taken sale knows who rang it up; the names below are for orders that carry none.
    if (!o.cashier.isEmpty())
        return o.cashier;
    static const QStringList names{QStringLiteral("Sari Wulandari"), QStringLiteral("Andi Pratama"),
                                   QStringLiteral("Rudi Hartono"), QStringLiteral("Maya Sari")};
    // The id picks the name, so an order keeps its cashier from one request to the next. Branch 1
    // uses the first three names and branch 2 the last two: id 1001 in branch 1 leaves 2 and takes
    // the third name, id 1002 in branch 2 leaves 0 and takes the third as well.
    return names.at(int(o.id % (o.branch == 1 ? 3 : 2)) + (o.branch == 1 ? 0 : 2));
}

// Seconds are left out, so two orders of the same minute show the same stamp although the history
// sorts them by the second.
QString stampOf(const DemoOrder &o)
{
    return o.date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + o.time.toString(QStringLiteral("HH:mm"));
}

// The price is for one unit; the line's amount is left for the reader to multiply.
QJsonArray linesOf(const DemoOrder &o)
{
    QJsonArray items;
    for (const DemoLine &l : o.lines)
        items.append(QJsonObject{{QStringLiteral("product_name"), l.name},
                                 {QStringLiteral("sku"), l.sku},
                                 {QStringLiteral("category_name"), l.category},
                                 {QStringLiteral("qty"), l.qty},
                                 {QStringLiteral("price"), l.price}});
    return items;
}

QJsonObject saleRow(const History &h, const DemoOrder &o)
{
    // The total goes out under both names, as readers may look for either. The role is the same
    // fixed word for seeded and taken sales.
    return {{QStringLiteral("id"), o.id},
            {QStringLiteral("invoice_no"), o.invoice},
            {QStringLiteral("total"), o.total},
            {QStringLiteral("grand_total"), o.total},
            {QStringLiteral("payment_method"), o.method},
            {QStringLiteral("created_at"), stampOf(o)},
            {QStringLiteral("branch_name"), branchName(h, o.branch)},
            {QStringLiteral("cashier_name"), cashierOf(o)},
            {QStringLiteral("role"), QStringLiteral("kasir")},
            {QStringLiteral("items"), linesOf(o)}};
}

// The dates a report asks for; an unreadable or missing end stays open.
std::pair<QDate, QDate> askedDates(const RecordedRequest &r)
{
    // An empty or malformed value gives an invalid date, which the next step replaces.
    const QDate from = QDate::fromString(r.queryValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate to = QDate::fromString(r.queryValue(QStringLiteral("end_date")), Qt::ISODate);
    // The open ends are real, very distant dates, so callers can compare without special cases.
    // They suit comparisons with an order's date, not a loop over the days between them.
    return {from.isValid() ? from : QDate(1, 1, 1), to.isValid() ? to : QDate(9999, 12, 31)};
}

FakeResponse ownerSales(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const int branch = askedBranch(r);
    const auto [from, to] = askedDates(r);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    // A missing, zero or negative limit lists the matching orders without a cut.
    const int limit = r.queryValue(QStringLiteral("limit")).toInt();
    QJsonArray rows;
    for (auto it = h.orders.crbegin(); it != h.orders.crend(); ++it) { // newest first
        const DemoOrder &o = *it;
        // The search looks at the invoice number alone, not at customers or products.
        if ((branch && o.branch != branch) || o.date < from || o.date > to
            || (!search.isEmpty() && !o.invoice.contains(search, Qt::CaseInsensitive)))
            continue;
        rows.append(saleRow(h, o));
        // Tested after a row is added, so the limit counts matching rows and not orders looked at.
        if (limit > 0 && rows.size() >= limit)
            break;
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("orders"), rows}});
}

FakeResponse orderDetail(const RecordedRequest &r)
{
    // Built without the server, so sales taken in the demo are not found here, just seeded ones.
    const History h = makeHistory();
    bool ok = false;
    // The path starts with a slash, so part 0 is empty, part 1 is "orders" and part 2 the id.
    const qint64 id = r.path.section(u'/', 2, 2).toLongLong(&ok);
    for (const DemoOrder &o : h.orders) {
        // An id that is not a number skips each order and ends in the 404 below.
        if (!ok || o.id != id)
            continue;
        // Cash is handed over rounded up to the next 50.000.
        const qint64 paid = o.method == QLatin1String("cash") ? (o.total + 49999) / 50000 * 50000 : o.total;
        QJsonObject detail = fakedemo::branchKeys(o.branch);
        // A cash sale of 62000 shows 100000 paid, since 111999 over 50000 gives 2 whole notes; one
        // of exactly 50000 stays at 50000, because 99999 over 50000 gives 1.
        const QJsonObject sale{
            {QStringLiteral("id"), o.id},
            {QStringLiteral("invoice_no"), o.invoice},
            {QStringLiteral("created_at"), stampOf(o)},
            {QStringLiteral("cashier_name"), cashierOf(o)},
            {QStringLiteral("customer_name"), o.customer},
            {QStringLiteral("items"), linesOf(o)},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), o.method}, {QStringLiteral("paid_amount"), paid}}},
            {QStringLiteral("total"), o.total},
            {QStringLiteral("grand_total"), o.total},
            {QStringLiteral("tax"), 0},
            {QStringLiteral("discount"), 0}};
        // Inserted over the branch's keys, so where both have a key the sale's value stands.
        for (auto it = sale.begin(); it != sale.end(); ++it)
            detail.insert(it.key(), it.value());
        return FakeResponse::ok(detail);
    }
    return FakeResponse::fail(404, QStringLiteral("Transaksi tidak ditemukan."));
}

// Makes a row per day and branch from the same expensesOn that feeds the totals, so the list adds
// up to the dashboard's expenses over the same days.
FakeResponse ownerExpenses(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const int branch = askedBranch(r);
    const auto [from, to] = askedDates(r);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    QJsonArray rows;
    int n = 0;
    for (int back = 0; back < kHistoryDays; ++back) {
        const QDate d = h.today.addDays(-back);
        for (const DemoBranch &b : h.branches) {
            // Counted before the filters, so a row keeps its id whichever branch, dates or search
            // are asked. With two branches today has 1 and 2, yesterday 3 and 4.
            ++n;
            if ((branch && b.id != branch) || d < from || d > to)
                continue;
            // On the first of the month the rent and the daily amount share one row, named and
            // booked as rent.
            const bool rent = d.day() == 1;
            const QString number = QStringLiteral("EXP-%1-%2").arg(d.toString(QStringLiteral("yyyyMMdd"))).arg(b.id);
            const QString notes = rent ? QStringLiteral("Sewa tempat bulan ") + monthCaption(d)
                                       : QStringLiteral("Belanja harian: es batu, gas dan kebersihan");
            // Matches the number or the notes, so the text has to be made before the search can be
            // applied.
            if (!search.isEmpty() && !number.contains(search, Qt::CaseInsensitive) && !notes.contains(search, Qt::CaseInsensitive))
                continue;
            rows.append(QJsonObject{{QStringLiteral("id"), n},
                                    {QStringLiteral("expense_number"), number},
                                    {QStringLiteral("amount"), h.expensesOn(d, b.id)},
                                    {QStringLiteral("expense_date"), d.toString(QStringLiteral("yyyy-MM-dd"))},
                                    {QStringLiteral("branch_name"), b.name},
                                    {QStringLiteral("cash_account_name"), rent ? QStringLiteral("Bank BCA") : QStringLiteral("Kas Kecil")},
                                    {QStringLiteral("notes"), notes}});
        }
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("expenses"), rows}});
}

// The orders a report covers, newest first (as "/owner/sales" lists them).
QList<const DemoOrder *> ordersAsked(const History &h, const RecordedRequest &r)
{
    // Returns pointers into h.orders instead of copies, so h must outlive the result and its list
    // must not change meanwhile. The callers keep h as a local for that long.
    const int branch = askedBranch(r);
    const auto [from, to] = askedDates(r);
    QList<const DemoOrder *> out;
    for (auto it = h.orders.crbegin(); it != h.orders.crend(); ++it)
        if ((!branch || it->branch == branch) && it->date >= from && it->date <= to)
            out.append(&*it);
    return out;
}

// One page of `rows` as the paged report routes send it (25 a page unless asked otherwise).
QJsonArray pageOf(const QJsonArray &rows, const RecordedRequest &r)
{
    // A missing, unreadable or negative page becomes the first.
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    int limit = r.queryValue(QStringLiteral("limit")).toInt();
    if (limit < 1)
        limit = 25;
    QJsonArray slice;
    // Page 3 with 25 a page starts at row 50 and stops at the last row there is; a page past the
    // end is empty.
    for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && slice.size() < limit; ++i)
        slice.append(rows.at(i));
    return slice;
}

// Each cashier of the asked orders in first-seen order: revenue, receipts and lines sold.
struct CashierSales {
    QString name;
    qint64 revenue = 0, receipts = 0;
    // A list and not a map, so the items keep the order in which they were first met.
    QList<std::pair<QString, std::pair<double, qint64>>> items; // name → qty, revenue
};

// Groups by the cashier's name, so two people of one name would share an entry. The orders come
// newest first, so the cashier with the latest sale leads the list.
QList<CashierSales> cashierSales(const QList<const DemoOrder *> &orders)
{
    QList<CashierSales> out;
    for (const DemoOrder *o : orders) {
        const QString name = cashierOf(*o);
        auto it = std::find_if(out.begin(), out.end(), [&](const CashierSales &c) { return c.name == name; });
        if (it == out.end())
            it = out.insert(out.end(), CashierSales{name, 0, 0, {}});
        // Revenue comes from the order's total and the items below from the line amounts, so the
        // two sums differ where a sale had a discount or tax.
        it->revenue += o->total;
        ++it->receipts;
        for (const DemoLine &l : o->lines) {
            // A product sold again adds to its entry; a new one is appended and the iterator then
            // points at it, so the sums below serve both cases.
            auto e = std::find_if(it->items.begin(), it->items.end(), [&](const auto &p) { return p.first == l.name; });
            if (e == it->items.end())
                e = it->items.insert(it->items.end(), {l.name, {0.0, 0}});
            e->second.first += l.qty;
            e->second.second += l.amount();
        }
    }
    return out;
}

// The dedicated report: its recap and line details for a first page; the list shape of its
// rows for a further page (one asked with "page").
FakeResponse employeeReport(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const QList<CashierSales> sales = cashierSales(ordersAsked(h, r));
    // The mere presence of "page" picks the shape, so asking for page 1 already gives the list and
    // not the recap.
    if (!r.queryValue(QStringLiteral("page")).isEmpty()) {
        QJsonArray rows;
        for (const CashierSales &c : sales)
            rows.append(QJsonObject{{QStringLiteral("employee_name"), c.name},
                                    {QStringLiteral("total_revenue"), c.revenue},
                                    {QStringLiteral("total_transactions"), c.receipts}});
        return FakeResponse::ok(pageOf(rows, r));
    }
    QJsonArray recap, details;
    // Numbers the cashiers 1, 2, 3 within this answer to tie details to the recap. It is no user
    // id and may change when other orders are asked for.
    int id = 0;
    for (const CashierSales &c : sales) {
        ++id;
        // "total_items" carries the number of receipts, not of goods sold.
        recap.append(QJsonObject{{QStringLiteral("employee_id"), id},
                                 {QStringLiteral("employee_name"), c.name},
                                 {QStringLiteral("total_revenue"), c.revenue},
                                 {QStringLiteral("total_items"), c.receipts}});
        // Here the id is text while the recap has a number, so a reader has to convert before
        // matching them.
        for (const auto &[item, sold] : c.items)
            details.append(QJsonObject{{QStringLiteral("employee_id"), QString::number(id)},
                                       {QStringLiteral("item_name"), item},
                                       {QStringLiteral("qty"), sold.first},
                                       {QStringLiteral("total_price"), sold.second}});
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("employee_recap"), recap},
                                        {QStringLiteral("transaction_details"), details}});
}

FakeResponse employeeSalesList(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    QJsonArray rows;
    // The search runs on names already summed up, and the page is cut afterwards, so pages hold
    // matching cashiers without gaps.
    for (const CashierSales &c : cashierSales(ordersAsked(h, r))) {
        if (!search.isEmpty() && !c.name.contains(search, Qt::CaseInsensitive))
            continue;
        QJsonArray products;
        for (const auto &[item, sold] : c.items)
            products.append(QJsonObject{{QStringLiteral("name"), item},
                                        {QStringLiteral("qty"), sold.first},
                                        {QStringLiteral("revenue"), sold.second}});
        rows.append(QJsonObject{{QStringLiteral("employee_name"), c.name},
                                {QStringLiteral("role"), QStringLiteral("kasir")},
                                {QStringLiteral("total_revenue"), c.revenue},
                                {QStringLiteral("total_transactions"), c.receipts},
                                {QStringLiteral("products"), products}});
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("employees"), pageOf(rows, r)}});
}

// Like productRows it sums by name, but its rows stay in first-seen order, the most recently sold
// product first, and come in pages.
FakeResponse salesByProduct(const FakeBusinessServer &server, const RecordedRequest &r)
{
    const History h = makeHistory(&server);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    // Points into the lines held by h, which stays unchanged until the answer is built.
    QList<const DemoLine *> seen; // each product's first line, in first-seen order
    QHash<QString, std::pair<double, qint64>> sold;
    for (const DemoOrder *o : ordersAsked(h, r))
        for (const DemoLine &l : o->lines) {
            // Has to be asked before the sums below, because sold[...] creates the missing entry
            // and the product would then never reach the list.
            if (!sold.contains(l.name))
                seen.append(&l);
            sold[l.name].first += l.qty;
            sold[l.name].second += l.amount();
        }
    QJsonArray rows;
    for (const DemoLine *first : seen) {
        // Name, SKU and category come from the newest sale of the product, as the orders run
        // newest first.
        const QString &name = first->name;
        const QString &sku = first->sku;
        if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive) && !sku.contains(search, Qt::CaseInsensitive))
            continue;
        const auto [qty, revenue] = sold.value(name);
        rows.append(QJsonObject{{QStringLiteral("product_name"), name},
                                {QStringLiteral("sku"), sku},
                                {QStringLiteral("category_name"), first->category},
                                {QStringLiteral("total_qty"), qty},
                                {QStringLiteral("total_revenue"), revenue}});
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("products"), pageOf(rows, r)}});
}

} // namespace

namespace fakedemo {

// Gives the seeded part of today up to the present hour, for branch 0 of all branches. The sales
// taken are left out because the order summary adds them itself and would count them twice.
DayTotals seededToday(qint64 branch)
{
    const History h = makeHistory();
    const Totals t = totalsBetween(h, h.today, h.today, int(branch));
    // Filled by position, so this order must follow the fields of DayTotals.
    return {t.sales, t.tx, t.cash, t.digital, t.kasbon};
}

// Sums the open debts for the dashboard. Without a ledger, or for a branch other than the
// supervised one, the zeros of a fresh KasbonTotals are returned; branch 0 asks for all and gets
// the ledger's debts.
KasbonTotals kasbonTotals(const FakeBusinessServer &server, qint64 branch)
{
    KasbonTotals t;
    const FakeKasbonLedger *ledger = FakeKasbonLedger::of(server);
    // The ledger's debts are the cashier's branch's (the demo's only kasbon desk).
    if (!ledger || (branch > 0 && branch != FakeBusinessServer::supervisedBranch))
        return t;
    // Taken from Clock and not the wall clock, so a test that fixes the day also fixes which debts
    // are late.
    const QDate today = Clock::now().date();
    QSet<QString> customers;
    for (const QJsonValue &v : ledger->debts()) {
        const QJsonObject d = v.toObject();
        const qint64 remaining = qint64(std::llround(json::number(d.value(QLatin1String("remaining")))));
        // A settled debt stays in the ledger and is passed over here, before it can count as
        // overdue or add its customer.
        if (remaining <= 0)
            continue;
        t.outstanding += remaining;
        // A seeded debt names its customer in "contact", a written one in its own keys.
        const QJsonObject contact = d.value(QLatin1String("contact")).toObject();
        const QString phone = json::text(d.value(QLatin1String("customer_phone")), json::text(contact.value(QLatin1String("phone")))).trimmed();
        const QString name = json::text(d.value(QLatin1String("customer_name")), json::text(contact.value(QLatin1String("name")))).trimmed();
        // The phone identifies a customer and the lower-cased name stands in when there is none or
        // just a dash. Two debts with one phone thus count as one customer, even under different
        // names.
        customers.insert(!phone.isEmpty() && phone != QLatin1String("-") ? phone : name.toLower());
        // The first ten characters are the date, so a due date that also carries a time is read as
        // well.
        const QDate due = QDate::fromString(json::text(d.value(QLatin1String("due_date"))).left(10), Qt::ISODate);
        // A debt due today is not late yet, and one without a readable due date is not counted as
        // late.
        if (due.isValid() && due < today)
            ++t.overdue;
    }
    // Counts customers while overdue counts debts: three open debts, two of them under one phone,
    // give 2 active and up to 3 overdue.
    t.active = customers.size();
    return t;
}

// The order summary and the owner's routes share this, so their averages agree; without
// transactions it is 0 and not a division by zero.
double averageInvoice(double sales, double transactions)
{
    return transactions > 0 ? sales / transactions : 0.0;
}

} // namespace fakedemo

// GET "/orders/{id}" of the owner's seeded history; the shift history's route asks it for ids it
// does not keep, so one path serves both.
FakeResponse demoOwnerOrderDetail(const RecordedRequest &r)
{
    // orderDetail lies in the unnamed namespace and cannot be reached from another source, so this
    // function passes the call on.
    return orderDetail(r);
}

// Registers the owner's GET routes, which are plain functions that rebuild their history when
// called. Nothing is kept between requests, so a sale taken in between shows up in the next
// answer.
void loadDemoOwnerRoutes(FakeBusinessServer &server)
{
    // Puts the sign-in check in front of a route, so the route functions need none of their own; a
    // route registered without it would answer anyone. The handler keeps a reference to the
    // server, which must therefore live as long as the handler.
    const auto guarded = [&server](FakeResponse (*route)(const FakeBusinessServer &, const RecordedRequest &)) {
        // The route pointer is copied into the handler, since the parameter is gone by the time a
        // request arrives.
        return FakeHandler([&server, route](const RecordedRequest &r) {
            return server.isSignedIn(r) ? route(server, r) : FakeResponse::fail(401, QStringLiteral("Unauthenticated."));
        });
    };
    server.on("GET", QStringLiteral("/owner/dashboard"), guarded(dashboard));
    server.on("GET", QStringLiteral("/owner/sales-trend"), guarded(salesTrend));
    server.on("GET", QStringLiteral("/owner/branch-performance"), guarded(branchPerformance));
    server.on("GET", QStringLiteral("/owner/dashboard/products"), guarded(dashboardProducts));
    server.on("GET", QStringLiteral("/owner/sales"), guarded(ownerSales));
    server.on("GET", QStringLiteral("/owner/expenses"), guarded(ownerExpenses));
    server.on("GET", QStringLiteral("/owner/reports/employee-sales"), guarded(employeeReport));
    server.on("GET", QStringLiteral("/owner/employee-sales"), guarded(employeeSalesList));
    server.on("GET", QStringLiteral("/owner/sales-by-product"), guarded(salesByProduct));
}
