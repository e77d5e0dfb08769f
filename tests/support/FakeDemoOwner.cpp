// The owner's demo figures: one seeded history of 60 days of orders in both branches, with
// purchases, expenses, kasbon, attendance and low stock. Every owner route computes from it,
// so the dashboard, the trend, the ranking and the product list agree with each other.
#include "Clock.h"
#include "FakeBusinessServer.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <algorithm>

namespace {

constexpr int kHistoryDays = 60;

struct DemoLine {
    int product; // index into the catalog
    int qty;
    qint64 price;
};

struct DemoOrder {
    qint64 id;
    QDate date;
    QTime time;
    int branch; // 1 or 2
    QString invoice;
    QString customer;
    QString method; // cash, qris, kasbon
    QList<DemoLine> lines;
    qint64 total = 0;
};

struct DemoBranch {
    int id;
    QString name, city;
    int employees;
};

// A small fixed generator, so a calendar day always holds the same orders.
struct Seeded {
    quint32 state;
    explicit Seeded(quint32 seed) : state(seed * 2654435761u + 12345u) {}
    int next(int bound)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(bound));
    }
};

struct History {
    QDate today;
    QTime now;
    QList<DemoBranch> branches;
    QJsonArray catalog;
    QList<DemoOrder> orders; // oldest first

    qint64 purchasesOn(QDate d, int branch) const
    {
        Seeded r(quint32(d.toJulianDay()) * 7 + quint32(branch));
        const qint64 base = branch == 1 ? 180000 : 110000;
        return d.dayOfWeek() == 1 ? base * 3 + r.next(20) * 5000 : base + r.next(10) * 5000;
    }
    qint64 expensesOn(QDate d, int branch) const
    {
        return (branch == 1 ? 60000 : 40000) + (d.day() == 1 ? 1500000 : 0);
    }
};

History makeHistory()
{
    History h;
    const QDateTime now = Clock::now();
    h.today = now.date();
    h.now = now.time();
    const QJsonObject demo = FakeBusinessServer::demoData();
    h.catalog = demo.value(QLatin1String("products")).toArray();
    for (const QJsonValue &b : demo.value(QLatin1String("branches")).toArray()) {
        const QJsonObject o = b.toObject();
        const int id = o.value(QLatin1String("id")).toInt();
        h.branches.append({id, o.value(QLatin1String("name")).toString(), o.value(QLatin1String("city")).toString(),
                           id == 1 ? 5 : 3});
    }
    static const QStringList customers{QStringLiteral("Pelanggan Umum"), QStringLiteral("Rina"),
                                       QStringLiteral("Dewi Lestari"), QStringLiteral("Agus"),
                                       QStringLiteral("Pelanggan Umum"), QStringLiteral("Yusuf")};
    qint64 id = 1000;
    for (int back = kHistoryDays - 1; back >= 0; --back) {
        const QDate day = h.today.addDays(-back);
        for (const DemoBranch &b : h.branches) {
            Seeded r(quint32(day.toJulianDay()) * 31 + quint32(b.id));
            const bool weekend = day.dayOfWeek() >= 6;
            const int count = (b.id == 1 ? 12 : 6) + r.next(b.id == 1 ? 9 : 6) + (weekend ? 4 : 0);
            QList<DemoOrder> dayOrders;
            for (int n = 0; n < count; ++n) {
                DemoOrder o;
                o.date = day;
                o.time = QTime(7, 0).addSecs(r.next(14 * 3600));
                o.branch = b.id;
                const int pick = r.next(10);
                o.method = pick < 6 ? QStringLiteral("cash") : pick < 9 ? QStringLiteral("qris") : QStringLiteral("kasbon");
                o.customer = customers.at(r.next(int(customers.size())));
                const int lines = 1 + r.next(3);
                for (int l = 0; l < lines; ++l) {
                    const int p = r.next(int(h.catalog.size()));
                    const qint64 price = qint64(h.catalog.at(p).toObject().value(QLatin1String("price")).toDouble());
                    DemoLine line{p, 1 + r.next(3), price};
                    o.total += line.qty * line.price;
                    o.lines.append(line);
                }
                dayOrders.append(o);
            }
            std::sort(dayOrders.begin(), dayOrders.end(),
                      [](const DemoOrder &a, const DemoOrder &b) { return a.time < b.time; });
            for (DemoOrder &o : dayOrders) {
                if (back == 0 && o.time > h.now)
                    continue; // today's later orders have not happened yet
                o.id = ++id;
                o.invoice = QStringLiteral("INV-%1-%2-%3")
                                .arg(day.toString(QStringLiteral("yyyyMMdd")))
                                .arg(b.id)
                                .arg(o.id, 5, 10, QLatin1Char('0'));
                h.orders.append(o);
            }
        }
    }
    return h;
}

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
    bool ok = false;
    const int id = r.queryValue(QStringLiteral("branch_id")).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

struct Totals {
    qint64 sales = 0, purchases = 0, expenses = 0, tx = 0;
    qint64 cash = 0, digital = 0, kasbon = 0;
};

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

double changePercent(qint64 now, qint64 before)
{
    return before > 0 ? double(now - before) * 100.0 / double(before) : 0.0;
}

QDate monthStart(const History &h)
{
    return QDate(h.today.year(), h.today.month(), 1);
}

struct LowStock {
    QString name, sku;
    int branch;
    int qty;
};

const QList<LowStock> &lowStock()
{
    static const QList<LowStock> items{{QStringLiteral("Susu Segar 1L"), QStringLiteral("SSG-1L"), 1, 2},
                                       {QStringLiteral("Gula Aren Cair"), QStringLiteral("GAC-500"), 2, 1},
                                       {QStringLiteral("Croissant Butter"), QStringLiteral("CRS-01"), 1, 3}};
    return items;
}

int lowStockIn(int branch)
{
    return int(std::count_if(lowStock().begin(), lowStock().end(),
                             [branch](const LowStock &s) { return !branch || s.branch == branch; }));
}

QJsonArray productRows(const History &h, QDate from, QDate to, int branch, const QString &search)
{
    struct Row {
        qint64 qty = 0, revenue = 0;
    };
    QMap<int, Row> rows;
    for (const DemoOrder &o : h.orders) {
        if (o.date < from || o.date > to || (branch && o.branch != branch))
            continue;
        for (const DemoLine &l : o.lines) {
            rows[l.product].qty += l.qty;
            rows[l.product].revenue += l.qty * l.price;
        }
    }
    QList<std::pair<int, Row>> sorted;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        sorted.append({it.key(), it.value()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second.qty > b.second.qty; });
    QJsonArray out;
    for (const auto &[p, row] : sorted) {
        const QJsonObject product = h.catalog.at(p).toObject();
        const QString name = product.value(QLatin1String("name")).toString();
        const QString sku = product.value(QLatin1String("sku")).toString();
        if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive) && !sku.contains(search, Qt::CaseInsensitive))
            continue;
        out.append(QJsonObject{{QStringLiteral("item_name"), name},
                               {QStringLiteral("item_sku"), sku},
                               {QStringLiteral("category_name"), product.value(QLatin1String("category_name"))},
                               {QStringLiteral("total_qty"), row.qty},
                               {QStringLiteral("unit_code"), QStringLiteral("pcs")},
                               {QStringLiteral("total_revenue"), row.revenue},
                               {QStringLiteral("price"), row.qty ? double(row.revenue) / double(row.qty) : 0.0}});
    }
    return out;
}

QJsonArray branchRanking(const History &h, qint64 *maxSales)
{
    QList<QJsonObject> rows;
    for (const DemoBranch &b : h.branches) {
        const Totals month = totalsBetween(h, monthStart(h), h.today, b.id);
        const Totals today = totalsBetween(h, h.today, h.today, b.id);
        rows.append(QJsonObject{{QStringLiteral("id"), b.id},
                                {QStringLiteral("name"), b.name},
                                {QStringLiteral("city"), b.city},
                                {QStringLiteral("sales_month"), month.sales},
                                {QStringLiteral("purchases_month"), month.purchases},
                                {QStringLiteral("margin_month"), month.sales - month.purchases - month.expenses},
                                {QStringLiteral("sales_today"), today.sales},
                                {QStringLiteral("avg_invoice"), month.tx ? month.sales / month.tx : 0},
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

QString monthCaption(QDate d)
{
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(d, QStringLiteral("MMMM yyyy"));
}

FakeResponse dashboard(const RecordedRequest &r)
{
    const History h = makeHistory();
    const int branch = askedBranch(r);
    const Totals month = totalsBetween(h, monthStart(h), h.today, branch);
    const Totals today = totalsBetween(h, h.today, h.today, branch);
    const Totals yesterday = totalsBetween(h, h.today.addDays(-1), h.today.addDays(-1), branch);
    const QDate weekStart = h.today.addDays(1 - h.today.dayOfWeek());
    const Totals thisWeek = totalsBetween(h, weekStart, h.today, branch);
    const Totals lastWeek = totalsBetween(h, weekStart.addDays(-7), weekStart.addDays(-1), branch);

    QJsonArray recent;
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
    while (top.size() > 5)
        top.removeLast();

    qint64 maxSales = 0;
    QJsonArray performance = branchRanking(h, &maxSales);
    QJsonArray lowItems;
    for (const LowStock &s : lowStock()) {
        if (branch && s.branch != branch)
            continue;
        lowItems.append(QJsonObject{{QStringLiteral("item_name"), s.name},
                                    {QStringLiteral("item_sku"), s.sku},
                                    {QStringLiteral("branch_name"), branchName(h, s.branch)},
                                    {QStringLiteral("qty"), s.qty}});
    }
    const int employees = branch == 1 ? 5 : branch == 2 ? 3 : 8;
    const int late = branch == 2 ? 0 : 1;
    const int absent = branch == 1 ? 0 : 1;
    const int leave = branch == 2 ? 0 : 1;
    const QJsonObject attendance{{QStringLiteral("present"), employees - late - absent - leave},
                                 {QStringLiteral("late"), late},
                                 {QStringLiteral("absent"), absent},
                                 {QStringLiteral("on_leave"), leave},
                                 {QStringLiteral("total_employees"), employees}};
    const bool kasbonHere = branch != 2;
    QJsonArray alerts;
    if (!lowItems.isEmpty())
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stock")},
                                  {QStringLiteral("message"), QStringLiteral("%1 item stok menipis").arg(lowItems.size())}});
    if (kasbonHere)
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("kasbon")},
                                  {QStringLiteral("message"), QStringLiteral("1 kasbon jatuh tempo")}});
    if (absent)
        alerts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("attendance")},
                                  {QStringLiteral("message"), QStringLiteral("%1 karyawan belum absen").arg(absent)}});
    QJsonArray branches;
    for (const DemoBranch &b : h.branches)
        branches.append(QJsonObject{{QStringLiteral("id"), b.id}, {QStringLiteral("name"), b.name}, {QStringLiteral("city"), b.city}});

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
        {QStringLiteral("avg_invoice_today"), today.tx ? today.sales / today.tx : 0},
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
        {QStringLiteral("kasbon_outstanding"), kasbonHere ? 385000 : 0},
        {QStringLiteral("kasbon_active_count"), kasbonHere ? 3 : 0},
        {QStringLiteral("kasbon_overdue_count"), kasbonHere ? 1 : 0},
        {QStringLiteral("branch_performance"), performance},
        {QStringLiteral("low_stock_items"), lowItems},
        {QStringLiteral("alerts"), alerts},
        {QStringLiteral("total_stock"), branch ? 420 : 780},
        {QStringLiteral("low_stock_count"), lowItems.size()},
    };
    return FakeResponse::ok(data);
}

FakeResponse salesTrend(const RecordedRequest &r)
{
    const History h = makeHistory();
    const int branch = askedBranch(r);
    bool ok = false;
    int period = r.queryValue(QStringLiteral("period")).toInt(&ok);
    if (!ok || period < 1)
        period = 7;
    period = std::min(period, kHistoryDays);
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    QJsonArray days;
    Totals all;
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
    return FakeResponse::ok(QJsonObject{{QStringLiteral("days"), days},
                                        {QStringLiteral("total_sales"), all.sales},
                                        {QStringLiteral("total_tx"), all.tx},
                                        {QStringLiteral("avg_daily"), all.sales / period},
                                        {QStringLiteral("total_purchases"), all.purchases},
                                        {QStringLiteral("total_expenses"), all.expenses}});
}

FakeResponse branchPerformance(const RecordedRequest &)
{
    const History h = makeHistory();
    qint64 maxSales = 0;
    const QJsonArray rows = branchRanking(h, &maxSales);
    return FakeResponse::ok(QJsonObject{{QStringLiteral("branches"), rows},
                                        {QStringLiteral("max_sales_month"), maxSales},
                                        {QStringLiteral("month"), monthCaption(h.today)}});
}

std::pair<QDate, QDate> askedDates(const RecordedRequest &r);

FakeResponse dashboardProducts(const RecordedRequest &r)
{
    const History h = makeHistory();
    // The dashboard asks for this month; the product report sends its own dates.
    auto [from, to] = askedDates(r);
    if (r.queryValue(QStringLiteral("start_date")).isEmpty())
        std::tie(from, to) = std::pair{monthStart(h), h.today};
    const QJsonArray all = productRows(h, from, to, askedBranch(r), r.queryValue(QStringLiteral("search")).trimmed());
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    int limit = r.queryValue(QStringLiteral("limit")).toInt();
    if (limit < 1)
        limit = 20;
    QJsonArray slice;
    for (qsizetype i = qsizetype(page - 1) * limit; i < all.size() && slice.size() < limit; ++i)
        slice.append(all.at(i));
    return FakeResponse::ok(QJsonObject{{QStringLiteral("products"), slice},
                                        {QStringLiteral("page"), page},
                                        {QStringLiteral("total"), all.size()}});
}


// The report lists' own view of one order.
QString cashierOf(const DemoOrder &o)
{
    static const QStringList names{QStringLiteral("Sari Wulandari"), QStringLiteral("Andi Pratama"),
                                   QStringLiteral("Rudi Hartono"), QStringLiteral("Maya Sari")};
    return names.at(int(o.id % (o.branch == 1 ? 3 : 2)) + (o.branch == 1 ? 0 : 2));
}

QString stampOf(const DemoOrder &o)
{
    return o.date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + o.time.toString(QStringLiteral("HH:mm"));
}

QJsonArray linesOf(const History &h, const DemoOrder &o)
{
    QJsonArray items;
    for (const DemoLine &l : o.lines) {
        const QJsonObject product = h.catalog.at(l.product).toObject();
        items.append(QJsonObject{{QStringLiteral("product_name"), product.value(QLatin1String("name"))},
                                 {QStringLiteral("sku"), product.value(QLatin1String("sku"))},
                                 {QStringLiteral("category_name"), product.value(QLatin1String("category_name"))},
                                 {QStringLiteral("qty"), l.qty},
                                 {QStringLiteral("price"), l.price}});
    }
    return items;
}

QJsonObject saleRow(const History &h, const DemoOrder &o)
{
    return {{QStringLiteral("id"), o.id},
            {QStringLiteral("invoice_no"), o.invoice},
            {QStringLiteral("total"), o.total},
            {QStringLiteral("grand_total"), o.total},
            {QStringLiteral("payment_method"), o.method},
            {QStringLiteral("created_at"), stampOf(o)},
            {QStringLiteral("branch_name"), branchName(h, o.branch)},
            {QStringLiteral("cashier_name"), cashierOf(o)},
            {QStringLiteral("role"), QStringLiteral("kasir")},
            {QStringLiteral("items"), linesOf(h, o)}};
}

// The dates a report asks for; an unreadable or missing end stays open.
std::pair<QDate, QDate> askedDates(const RecordedRequest &r)
{
    const QDate from = QDate::fromString(r.queryValue(QStringLiteral("start_date")), Qt::ISODate);
    const QDate to = QDate::fromString(r.queryValue(QStringLiteral("end_date")), Qt::ISODate);
    return {from.isValid() ? from : QDate(1, 1, 1), to.isValid() ? to : QDate(9999, 12, 31)};
}

FakeResponse ownerSales(const RecordedRequest &r)
{
    const History h = makeHistory();
    const int branch = askedBranch(r);
    const auto [from, to] = askedDates(r);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    const int limit = r.queryValue(QStringLiteral("limit")).toInt();
    QJsonArray rows;
    for (auto it = h.orders.crbegin(); it != h.orders.crend(); ++it) { // newest first
        const DemoOrder &o = *it;
        if ((branch && o.branch != branch) || o.date < from || o.date > to
            || (!search.isEmpty() && !o.invoice.contains(search, Qt::CaseInsensitive)))
            continue;
        rows.append(saleRow(h, o));
        if (limit > 0 && rows.size() >= limit)
            break;
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("orders"), rows}});
}

FakeResponse orderDetail(const RecordedRequest &r)
{
    const History h = makeHistory();
    bool ok = false;
    const qint64 id = r.path.section(u'/', 2, 2).toLongLong(&ok);
    for (const DemoOrder &o : h.orders) {
        if (!ok || o.id != id)
            continue;
        const QJsonObject demo = FakeBusinessServer::demoData();
        QString address;
        for (const QJsonValue &b : demo.value(QLatin1String("branches")).toArray())
            if (b.toObject().value(QLatin1String("id")).toInt() == o.branch)
                address = b.toObject().value(QLatin1String("address")).toString();
        // Cash is handed over rounded up to the next 50.000.
        const qint64 paid = o.method == QLatin1String("cash") ? (o.total + 49999) / 50000 * 50000 : o.total;
        return FakeResponse::ok(QJsonObject{
            {QStringLiteral("id"), o.id},
            {QStringLiteral("invoice_no"), o.invoice},
            {QStringLiteral("created_at"), stampOf(o)},
            {QStringLiteral("cashier_name"), cashierOf(o)},
            {QStringLiteral("customer_name"), o.customer},
            {QStringLiteral("business_name"), QStringLiteral("Kopi Nuv")},
            {QStringLiteral("branch_name"), branchName(h, o.branch)},
            {QStringLiteral("branch_address"), address},
            {QStringLiteral("items"), linesOf(h, o)},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), o.method}, {QStringLiteral("paid_amount"), paid}}},
            {QStringLiteral("total"), o.total},
            {QStringLiteral("grand_total"), o.total},
            {QStringLiteral("tax"), 0},
            {QStringLiteral("discount"), 0}});
    }
    return FakeResponse::fail(404, QStringLiteral("Transaksi tidak ditemukan."));
}

FakeResponse ownerExpenses(const RecordedRequest &r)
{
    const History h = makeHistory();
    const int branch = askedBranch(r);
    const auto [from, to] = askedDates(r);
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    QJsonArray rows;
    int n = 0;
    for (int back = 0; back < kHistoryDays; ++back) {
        const QDate d = h.today.addDays(-back);
        for (const DemoBranch &b : h.branches) {
            ++n;
            if ((branch && b.id != branch) || d < from || d > to)
                continue;
            const bool rent = d.day() == 1;
            const QString number = QStringLiteral("EXP-%1-%2").arg(d.toString(QStringLiteral("yyyyMMdd"))).arg(b.id);
            const QString notes = rent ? QStringLiteral("Sewa tempat bulan ") + monthCaption(d)
                                       : QStringLiteral("Belanja harian: es batu, gas dan kebersihan");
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
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    int limit = r.queryValue(QStringLiteral("limit")).toInt();
    if (limit < 1)
        limit = 25;
    QJsonArray slice;
    for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && slice.size() < limit; ++i)
        slice.append(rows.at(i));
    return slice;
}

// Each cashier of the asked orders in first-seen order: revenue, receipts and lines sold.
struct CashierSales {
    QString name;
    qint64 revenue = 0, receipts = 0;
    QList<std::pair<QString, std::pair<qint64, qint64>>> items; // name → qty, revenue
};

QList<CashierSales> cashierSales(const History &h, const QList<const DemoOrder *> &orders)
{
    QList<CashierSales> out;
    for (const DemoOrder *o : orders) {
        const QString name = cashierOf(*o);
        auto it = std::find_if(out.begin(), out.end(), [&](const CashierSales &c) { return c.name == name; });
        if (it == out.end())
            it = out.insert(out.end(), CashierSales{name, 0, 0, {}});
        it->revenue += o->total;
        ++it->receipts;
        for (const DemoLine &l : o->lines) {
            const QString item = h.catalog.at(l.product).toObject().value(QLatin1String("name")).toString();
            auto e = std::find_if(it->items.begin(), it->items.end(), [&](const auto &p) { return p.first == item; });
            if (e == it->items.end())
                e = it->items.insert(it->items.end(), {item, {0, 0}});
            e->second.first += l.qty;
            e->second.second += l.qty * l.price;
        }
    }
    return out;
}

// The dedicated report: its recap and line details for a first page; the list shape of its
// rows for a further page (one asked with "page").
FakeResponse employeeReport(const RecordedRequest &r)
{
    const History h = makeHistory();
    const QList<CashierSales> sales = cashierSales(h, ordersAsked(h, r));
    if (!r.queryValue(QStringLiteral("page")).isEmpty()) {
        QJsonArray rows;
        for (const CashierSales &c : sales)
            rows.append(QJsonObject{{QStringLiteral("employee_name"), c.name},
                                    {QStringLiteral("total_revenue"), c.revenue},
                                    {QStringLiteral("total_transactions"), c.receipts}});
        return FakeResponse::ok(pageOf(rows, r));
    }
    QJsonArray recap, details;
    int id = 0;
    for (const CashierSales &c : sales) {
        ++id;
        recap.append(QJsonObject{{QStringLiteral("employee_id"), id},
                                 {QStringLiteral("employee_name"), c.name},
                                 {QStringLiteral("total_revenue"), c.revenue},
                                 {QStringLiteral("total_items"), c.receipts}});
        for (const auto &[item, sold] : c.items)
            details.append(QJsonObject{{QStringLiteral("employee_id"), QString::number(id)},
                                       {QStringLiteral("item_name"), item},
                                       {QStringLiteral("qty"), sold.first},
                                       {QStringLiteral("total_price"), sold.second}});
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("employee_recap"), recap},
                                        {QStringLiteral("transaction_details"), details}});
}

FakeResponse employeeSalesList(const RecordedRequest &r)
{
    const History h = makeHistory();
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    QJsonArray rows;
    for (const CashierSales &c : cashierSales(h, ordersAsked(h, r))) {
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

FakeResponse salesByProduct(const RecordedRequest &r)
{
    const History h = makeHistory();
    const QString search = r.queryValue(QStringLiteral("search")).trimmed();
    QList<int> seen;
    QHash<int, std::pair<qint64, qint64>> sold;
    for (const DemoOrder *o : ordersAsked(h, r))
        for (const DemoLine &l : o->lines) {
            if (!sold.contains(l.product))
                seen.append(l.product);
            sold[l.product].first += l.qty;
            sold[l.product].second += l.qty * l.price;
        }
    QJsonArray rows;
    for (int p : seen) {
        const QJsonObject product = h.catalog.at(p).toObject();
        const QString name = product.value(QLatin1String("name")).toString();
        const QString sku = product.value(QLatin1String("sku")).toString();
        if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive) && !sku.contains(search, Qt::CaseInsensitive))
            continue;
        const auto [qty, revenue] = sold.value(p);
        rows.append(QJsonObject{{QStringLiteral("product_name"), name},
                                {QStringLiteral("sku"), sku},
                                {QStringLiteral("category_name"), product.value(QLatin1String("category_name"))},
                                {QStringLiteral("total_qty"), qty},
                                {QStringLiteral("total_revenue"), revenue}});
    }
    return FakeResponse::ok(QJsonObject{{QStringLiteral("products"), pageOf(rows, r)}});
}

} // namespace

// GET "/orders/{id}" of the owner's seeded history; the shift history's route asks it for ids it
// does not keep, so one path serves both.
FakeResponse demoOwnerOrderDetail(const RecordedRequest &r)
{
    return orderDetail(r);
}

void loadDemoOwnerRoutes(FakeBusinessServer &server)
{
    const auto guarded = [&server](FakeResponse (*route)(const RecordedRequest &)) {
        return FakeHandler([&server, route](const RecordedRequest &r) {
            return server.isSignedIn(r) ? route(r) : FakeResponse::fail(401, QStringLiteral("Unauthenticated."));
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
