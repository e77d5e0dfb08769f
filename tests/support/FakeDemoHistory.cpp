// What the history screens read of the business server: GET "/shifts" (paged, newest first),
// GET "/orders" (paged, search in invoice numbers, inclusive date range) and GET "/orders/{id}"
// with the business and branch keys; the shift detail gains the report's keys. Besides the
// shifts opened and the sales taken in a run, weeks of closed demo shifts with their sales
// stand behind them (one shift short, one over) so a newcomer has a history to browse.
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "Json.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <algorithm>

// Answers GET "/orders/{id}" for an id found neither among the sales of this run nor in the seeded
// shifts; its reply goes out unchanged.
FakeResponse demoOwnerOrderDetail(const RecordedRequest &r); // FakeDemoOwner.cpp

namespace {

// The handlers below return this before any other work when demoUserFor() gives null. For the
// shift handlers the order matters, since allShifts does arithmetic on that pointer.
FakeResponse signedOut()
{
    return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
}

// Reads an amount sent as a number or as its text, so "22000" and 22000 count the same. Null, an
// absent key and text that is no number count as 0.
double amount(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

struct SeedItem {
    const char *name;
    const char *variant; // nullptr: none
    double price;
};

// The picks in seededShifts() use "% 6", so that number has to change with the length of this
// list. The prices are the history's own: a new price in the demo catalog does not alter past
// sales.
const SeedItem kSeedItems[] = {
    {"Kopi Susu Gula Aren", "Regular", 22000}, {"Americano", "Iced", 20000}, {"Matcha Latte", nullptr, 28000},
    {"Croissant Butter", nullptr, 18000},      {"Nasi Goreng Kampung", nullptr, 35000}, {"Air Mineral 600ml", nullptr, 5000},
};

// Days are counted back from today and stop at 1, so the newest seeded shift is yesterday's and
// none stands for today.
constexpr int kSeedDays = 30;
// Counted in days before today, like the loop variable it is compared with: the short shift is the
// one of three days ago, with id 30 - 3 + 1 = 28.
constexpr int kShortDay = 3; // closed 20.000 short
constexpr int kOverDay = 5;  // closed 50.000 over

// A sale or shift without a positive "branch_id" counts as sold in the supervised branch, so
// branchKeys() gets a usable id.
qint64 branchOf(const QJsonObject &o)
{
    const qint64 branch = json::whole(o.value(QLatin1String("branch_id")));
    return branch > 0 ? branch : FakeBusinessServer::supervisedBranch;
}

// A closed shift on each of the last `kSeedDays` days, 2 to 4 sales each; oldest first.
QJsonArray seededShifts()
{
    QJsonArray shifts;
    // The dates hang on the day this runs. loadDemoHistory() stores the result, so a server left
    // running past midnight keeps the dates it began with.
    const QDate today = QDate::currentDate();
    // Runs on across the days and is not reset per shift: the ids stay unique, and items,
    // quantities and payment methods vary from day to day.
    int orderNo = 0;
    for (int d = kSeedDays; d >= 1; --d) {
        const QDate day = today.addDays(-d);
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        QJsonArray orders;
        double cash = 0;
        // The remainder gives 2, 3 or 4 sales; over the 30 days that makes 90, with ids 5001 to
        // 5090.
        const int count = 2 + d % 3;
        for (int k = 0; k < count; ++k) {
            ++orderNo;
            // Plain arithmetic instead of random numbers, so each run seeds the same sales. Sale 1
            // (k = 0) picks entry 1 for both lines: two Americano and one more, 60000 in all. The
            // same product may thus stand on two lines of one sale, which reportOf() adds up.
            const SeedItem &a = kSeedItems[(orderNo + k) % 6];
            const SeedItem &b = kSeedItems[(orderNo * 5 + 2) % 6];
            const int qa = 1 + orderNo % 3;
            QJsonArray items{QJsonObject{{QStringLiteral("product_name"), QString::fromUtf8(a.name)},
                                         {QStringLiteral("variant_name"), a.variant ? QJsonValue(QString::fromUtf8(a.variant)) : QJsonValue()},
                                         {QStringLiteral("qty"), qa},
                                         {QStringLiteral("price"), a.price},
                                         {QStringLiteral("addons"), QJsonArray()}},
                             QJsonObject{{QStringLiteral("product_name"), QString::fromUtf8(b.name)},
                                         {QStringLiteral("variant_name"), b.variant ? QJsonValue(QString::fromUtf8(b.variant)) : QJsonValue()},
                                         {QStringLiteral("qty"), 1},
                                         {QStringLiteral("price"), b.price},
                                         {QStringLiteral("addons"), QJsonArray()}}};
            const double total = a.price * qa + b.price;
            // Each fourth sale is paid by QRIS, the others in cash.
            const bool isCash = orderNo % 4 != 0;
            // Cash is handed over in steps of 50000, rounded up: a total of 60000 is paid with
            // 100000 and gets 40000 change. QRIS pays the exact total, so its change is 0.
            const double paid = isCash ? std::ceil(total / 50000.0) * 50000.0 : total;
            // The drawer gains the total and not the amount handed over, because the change goes
            // back out.
            if (isCash)
                cash += total;
            QJsonObject order = fakedemo::branchKeys(1);
            order.insert(QStringLiteral("id"), 5000 + orderNo);
            order.insert(QStringLiteral("invoice_no"), fakedemo::invoiceNumber(day, 1, 5000 + orderNo));
            // The hours are 9, 11, 13 and 15, inside the shift's 08:00 to 17:00. Sale 4, the
            // second of its day, gets 11:28. The zero padding is needed because the lists sort and
            // filter these times as text.
            order.insert(QStringLiteral("created_at"), QStringLiteral("%1 %2:%3:00").arg(date).arg(9 + k * 2, 2, 10, QLatin1Char('0')).arg(orderNo * 7 % 60, 2, 10, QLatin1Char('0')));
            order.insert(QStringLiteral("cashier_name"), QStringLiteral("Sari Wulandari"));
            order.insert(QStringLiteral("walkin_name"), k % 2 ? QJsonValue(QStringLiteral("Pak Joko")) : QJsonValue());
            order.insert(QStringLiteral("items"), items);
            order.insert(QStringLiteral("tax"), 0);
            order.insert(QStringLiteral("discount"), 0);
            order.insert(QStringLiteral("total"), total);
            order.insert(QStringLiteral("grand_total"), total);
            order.insert(QStringLiteral("status"), QStringLiteral("completed"));
            order.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), isCash ? QStringLiteral("cash") : QStringLiteral("qris")},
                                                                {QStringLiteral("paid_amount"), paid},
                                                                {QStringLiteral("change"), paid - total}});
            orders.append(order);
        }
        const double openCash = 500000;
        const double expected = openCash + cash;
        // Built from the same expected cash that reportOf() works out again from the sales, so the
        // report's difference comes to exactly -20000, 50000 or 0.
        const double closeCash = expected + (d == kShortDay ? -20000 : d == kOverDay ? 50000 : 0);
        // The oldest shift gets id 1 and yesterday's gets id 30.
        QJsonObject shift{{QStringLiteral("id"), kSeedDays - d + 1},
                          {QStringLiteral("status"), QStringLiteral("closed")},
                          {QStringLiteral("branch_id"), 1},
                          {QStringLiteral("branch_name"), QStringLiteral("Cabang Utama")},
                          {QStringLiteral("opened_at"), date + QStringLiteral(" 08:00:00")},
                          {QStringLiteral("started_at"), date + QStringLiteral(" 08:00:00")},
                          {QStringLiteral("closed_at"), date + QStringLiteral(" 17:00:00")},
                          {QStringLiteral("open_cash"), openCash},
                          {QStringLiteral("close_cash"), closeCash},
                          {QStringLiteral("resto_mode"), 0},
                          {QStringLiteral("username"), QStringLiteral("kasir")},
                          {QStringLiteral("notes"), d == kShortDay ? QJsonValue(QStringLiteral("Kembalian pelanggan terakhir salah hitung.")) : QJsonValue()},
                          {QStringLiteral("orders"), orders}};
        shifts.append(shift);
    }
    return shifts;
}

// The short form of a sale inside a shift report. It lifts the method out of "payment" into a flat
// "payment_method", the shape historyOrdersOf() turns back for sales known only by their summary.
QJsonObject orderSummary(const QJsonObject &o)
{
    QString method = o.value(QLatin1String("payment")).toObject().value(QLatin1String("method")).toString();
    return {{QStringLiteral("id"), o.value(QLatin1String("id"))},
            {QStringLiteral("invoice_no"), o.value(QLatin1String("invoice_no"))},
            {QStringLiteral("created_at"), o.value(QLatin1String("created_at"))},
            {QStringLiteral("grand_total"), amount(o.value(QLatin1String("grand_total")))},
            {QStringLiteral("payment_method"), method}};
}

// One page of `rows` by the request's "limit" and "page".
QJsonArray pageOf(const QList<QJsonObject> &rows, const RecordedRequest &r, int pageSize = 0)
{
    // A positive `pageSize` overrides the request. Otherwise a limit that does not read as a
    // positive number becomes 1, which gives pages of a single row.
    const int limit = pageSize > 0 ? pageSize : std::max(1, r.queryValue(QStringLiteral("limit")).toInt());
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    QJsonArray out;
    // Pages count from 1: with a limit of 20, page 3 starts at row 40. A page past the end gives
    // an empty list, not an error. The cast comes before the product so that a large page number
    // does not overflow an int.
    for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && out.size() < limit; ++i)
        out.append(rows.at(i));
    return out;
}

// The report of a shift from its (full) orders: totals per method, products sold, expected cash.
QJsonObject reportOf(const QJsonObject &s, const QList<QJsonObject> &orders)
{
    double sales = 0, cash = 0;
    // A QMap keeps its keys sorted, so the report lists the payment methods by name and not by
    // first use.
    QMap<QString, double> byMethod;
    QList<QPair<QString, QJsonObject>> products; // name + variant → row, in order of first sale
    for (const QJsonObject &o : orders) {
        const double total = amount(o.value(QLatin1String("grand_total")));
        const QString method = o.value(QLatin1String("payment")).toObject().value(QLatin1String("method")).toString();
        sales += total;
        byMethod[method] += total;
        if (method == QLatin1String("cash"))
            cash += total;
        for (const QJsonValue &v : o.value(QLatin1String("items")).toArray()) {
            const QJsonObject item = v.toObject();
            // A null variant reads as empty text, so "Croissant Butter|" is one row, while Regular
            // and Large of one coffee stay two.
            const QString key = item.value(QLatin1String("product_name")).toString() + u'|'
                                + item.value(QLatin1String("variant_name")).toString();
            auto it = std::find_if(products.begin(), products.end(), [&](const auto &p) { return p.first == key; });
            if (it == products.end()) {
                products.append({key, QJsonObject{{QStringLiteral("product_name"), item.value(QLatin1String("product_name"))},
                                                  {QStringLiteral("variant_name"), item.value(QLatin1String("variant_name"))},
                                                  {QStringLiteral("total_qty"), 0}}});
                // Appending may move the list's storage, so the iterator has to be taken anew
                // before the quantity is added through it.
                it = products.end() - 1;
            }
            // The quantity is cut to a whole number line by line, so 1.5 adds 1.
            it->second.insert(QStringLiteral("total_qty"), it->second.value(QLatin1String("total_qty")).toInt()
                                                               + int(amount(item.value(QLatin1String("qty")))));
        }
    }
    // Only sales whose method is exactly "cash" raise the expected drawer; the others count in the
    // revenue alone.
    const double expected = amount(s.value(QLatin1String("open_cash"))) + cash;
    QJsonArray payments, productRows, summaries;
    for (auto it = byMethod.cbegin(); it != byMethod.cend(); ++it)
        payments.append(QJsonObject{{QStringLiteral("method"), it.key()}, {QStringLiteral("amount"), it.value()}});
    for (const auto &p : products)
        productRows.append(p.second);
    for (const QJsonObject &o : orders)
        summaries.append(orderSummary(o));
    QJsonObject d = fakedemo::branchKeys(branchOf(s));
    // Inserting an absent value into a QJsonObject removes the key, so what the shift lacks is
    // left out of the report and not sent as null.
    for (const char *key : {"id", "status", "opened_at", "closed_at", "username", "open_cash", "close_cash", "resto_mode", "notes"})
        d.insert(QLatin1String(key), s.value(QLatin1String(key)));
    // Replaces the name branchKeys() filled in with the one stored in the shift. It has to come
    // after that call to win.
    d.insert(QStringLiteral("branch_name"), s.value(QLatin1String("branch_name")));
    d.insert(QStringLiteral("total_revenue"), sales);
    d.insert(QStringLiteral("expected_cash"), expected);
    d.insert(QStringLiteral("orders"), summaries);
    d.insert(QStringLiteral("payments"), payments);
    d.insert(QStringLiteral("products"), productRows);
    // An open shift has no counted cash to compare, so the key is left out. Below zero the drawer
    // is short, above zero it is over.
    if (s.value(QLatin1String("status")).toString() == QLatin1String("closed"))
        d.insert(QStringLiteral("difference"), amount(s.value(QLatin1String("close_cash"))) - expected);
    return d;
}

// Works on its own copy of the shift: the totals take the place of the sales, and "user_index",
// which only serves to match a shift to its user, is not sent.
QJsonObject listRow(QJsonObject shift, const QList<QJsonObject> &orders)
{
    double sales = 0;
    for (const QJsonObject &o : orders)
        sales += amount(o.value(QLatin1String("grand_total")));
    shift.insert(QStringLiteral("total_orders"), orders.size());
    shift.insert(QStringLiteral("total_sales"), sales);
    shift.remove(QStringLiteral("orders"));
    shift.remove(QStringLiteral("user_index"));
    return shift;
}

} // namespace

// Looks the branch up in the demo data, which is parsed again at each call. An id outside the list
// gives the business's keys alone.
QJsonObject fakedemo::branchKeys(qint64 branch)
{
    const QJsonObject demo = FakeBusinessServer::demoData();
    const QJsonObject business = demo.value(QLatin1String("business")).toObject();
    QJsonObject keys{{QStringLiteral("business_name"), business.value(QLatin1String("name"))},
                     {QStringLiteral("business_logo"), business.value(QLatin1String("logo"))}};
    for (const QJsonValue &v : demo.value(QLatin1String("branches")).toArray()) {
        const QJsonObject b = v.toObject();
        if (json::whole(b.value(QLatin1String("id"))) != branch)
            continue;
        keys.insert(QStringLiteral("branch_name"), b.value(QLatin1String("name")));
        keys.insert(QStringLiteral("branch_address"), b.value(QLatin1String("address")));
        keys.insert(QStringLiteral("branch_phone"), b.value(QLatin1String("phone")));
    }
    return keys;
}

// Gives a shift's sales in the full shape reportOf() reads, whichever way the shift stores them.
QList<QJsonObject> FakeBusinessServer::historyOrdersOf(const QJsonObject &shift) const
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : shift.value(QLatin1String("orders")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("items"))) { // a seeded shift keeps its sales whole
            out.append(o);
            continue;
        }
        QJsonObject full = o; // a sale the shift counted without a taken order keeps its summary
        // Wraps the flat method as "payment", where the report looks for it. Such a sale has no
        // items, so it counts in the totals but adds no product row.
        full.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), o.value(QLatin1String("payment_method"))}});
        // The ids are compared as JSON values, so a number does not match its text. A match
        // replaces the summary completely.
        for (const QJsonValue &taken : m_orders)
            if (taken.toObject().value(QLatin1String("id")) == o.value(QLatin1String("id")))
                full = historyOrder(taken.toObject());
        out.append(full);
    }
    return out;
}

// The branch's keys go in first and the sale's own over them, so whatever the sale already says of
// its branch is kept.
QJsonObject FakeBusinessServer::historyOrder(const QJsonObject &taken)
{
    QJsonObject o = fakedemo::branchKeys(branchOf(taken));
    for (auto it = taken.begin(); it != taken.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

void FakeBusinessServer::loadDemoHistory()
{
    // Seeded once here, whereas the handlers read `m_orders` and `m_demoShifts` at each request,
    // so new sales and shifts show up at once.
    m_historyShifts = seededShifts();

    // Every shift the user may see, newest first, with its sales in full.
    const auto allShifts = [this](const RecordedRequest &r) {
        QList<std::pair<QJsonObject, QList<QJsonObject>>> out;
        const QJsonObject *entry = demoUserFor(r);
        // The user's place in `m_demoUsers`, which the shifts keep as "user_index". `entry` must
        // not be null, so callers check the sign-in first. A shift without that key reads as 0 and
        // falls to the first user.
        const qsizetype me = entry - m_demoUsers.constData();
        for (const QJsonValue &v : m_demoShifts)
            if (v.toObject().value(QLatin1String("user_index")).toInteger() == me)
                out.append({v.toObject(), historyOrdersOf(v.toObject())});
        // The seeded shifts are added for whichever user is signed in, unlike those opened in this
        // run, which only their own user sees.
        for (const QJsonValue &v : m_historyShifts)
            out.append({v.toObject(), historyOrdersOf(v.toObject())});
        // Times are compared as text, which follows time only while they share the form
        // "yyyy-MM-dd HH:mm:ss". Being stable, the sort keeps this run's shifts ahead of seeded
        // ones with the same time.
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return a.first.value(QLatin1String("opened_at")).toString() > b.first.value(QLatin1String("opened_at")).toString();
        });
        return out;
    };

    on("GET", QStringLiteral("/shifts"), [this, allShifts](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return signedOut();
        QList<QJsonObject> rows;
        for (const auto &[shift, orders] : allShifts(r))
            rows.append(listRow(shift, orders));
        return FakeResponse::ok(QJsonObject{{QStringLiteral("shifts"), pageOf(rows, r)}});
    });
    on("GET", QStringLiteral("/shifts/*"), [this, allShifts](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return signedOut();
        // The path "/shifts/28" splits into an empty part, "shifts" and "28", so the id is part 2.
        // It is compared as text: "028" finds nothing.
        const QString id = r.path.section(u'/', 2, 2);
        // Searches only what this user may see, so another user's shift of this run answers 404.
        for (const auto &[shift, orders] : allShifts(r))
            if (QString::number(shift.value(QLatin1String("id")).toInteger()) == id) {
                QJsonObject report = reportOf(shift, orders);
                // Dropped after the report is worked out, so the totals, payments and products
                // still cover those sales.
                if (m_shiftWithoutOrders)
                    report.remove(QStringLiteral("orders"));
                return FakeResponse::ok(report);
            }
        return FakeResponse::fail(404, QStringLiteral("Shift tidak ditemukan."));
    });

    // Every sale, newest first: those taken in this run, then the seeded ones.
    const auto allOrders = [this]() {
        QList<QJsonObject> out;
        for (const QJsonValue &v : m_orders)
            out.append(historyOrder(v.toObject()));
        for (const QJsonValue &s : m_historyShifts)
            for (const QJsonValue &o : s.toObject().value(QLatin1String("orders")).toArray())
                out.append(o.toObject());
        std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QLatin1String("created_at")).toString() > b.value(QLatin1String("created_at")).toString();
        });
        return out;
    };

    on("GET", QStringLiteral("/orders"), [this, allOrders](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return signedOut();
        const QString search = r.queryValue(QStringLiteral("search")).trimmed();
        const QString from = r.queryValue(QStringLiteral("start_date"));
        const QString to = r.queryValue(QStringLiteral("end_date"));
        QList<QJsonObject> rows;
        for (const QJsonObject &o : allOrders()) {
            const QString invoice = o.value(QLatin1String("invoice_no")).toString();
            // The date part of "created_at". Bounds in the same yyyy-MM-dd form compare correctly
            // as text, and a sale on either bound is kept, so equal bounds select one day.
            const QString day = o.value(QLatin1String("created_at")).toString().left(10);
            if (!search.isEmpty() && !invoice.contains(search, Qt::CaseInsensitive))
                continue;
            if ((!from.isEmpty() && day < from) || (!to.isEmpty() && day > to))
                continue;
            rows.append(QJsonObject{{QStringLiteral("id"), o.value(QLatin1String("id"))},
                                    {QStringLiteral("invoice_no"), invoice},
                                    {QStringLiteral("created_at"), o.value(QLatin1String("created_at"))},
                                    {QStringLiteral("total"), o.value(QLatin1String("total"))},
                                    {QStringLiteral("grand_total"), o.value(QLatin1String("grand_total"))},
                                    {QStringLiteral("status"), o.value(QLatin1String("status"))}});
        }
        // Filtering comes before paging, so pages count matching sales only. `m_listPageSize`,
        // when positive, overrides the limit the request asks for.
        return FakeResponse::ok(QJsonObject{{QStringLiteral("orders"), pageOf(rows, r, m_listPageSize)}});
    });
    on("GET", QStringLiteral("/orders/*"), [this, allOrders](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return signedOut();
        const QString id = r.path.section(u'/', 2, 2);
        // No check of the user's own sales here: whoever is signed in can open any sale in the
        // history.
        for (const QJsonObject &o : allOrders())
            if (QString::number(o.value(QLatin1String("id")).toInteger()) == id)
                return FakeResponse::ok(o);
        return demoOwnerOrderDetail(r);
    });
}
