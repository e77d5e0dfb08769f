// A year of all branches' orders for the owner reports: an "/owner/sales" body of 100,000
// orders with three lines each. Prints the JSON decode time (the baseline of this run), each
// on-device aggregation, 300 orders read and aggregated, a sort and a chip change over 20,000
// rows, the sales list's time to its first rows, and the page thread's longest stall (a 16 ms
// timer on it) while each report loads. Machine-dependent figures are also given as ratios to
// the decode time, next to the ratio each target allows.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "LocalStore.h"
#include "OwnerSalesReportScreen.h"
#include "SalesBreakdown.h"
#include "SalesBreakdownReport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <cstdio>

using namespace breakdown;

namespace {

// The decode time the targets were set against (about 3 s).
constexpr double kTargetDecodeMs = 3000.0;

QByteArray ordersBody(int count)
{
    static const char *products[] = {"Kopi Susu Gula Aren", "Es Teh Manis", "Roti Bakar Coklat", "Nasi Goreng Spesial",
                                     "Air Mineral 600ml", "Croissant Butter", "Mie Ayam Bakso", "Jus Alpukat"};
    static const char *categories[] = {"Minuman", "Minuman", "Makanan", "Makanan", "Minuman", "Roti", "Makanan", "Minuman"};
    static const char *cashiers[] = {"Sari Wulandari", "Andi Pratama", "Rudi Hartono", "Maya Sari", "Budi Santoso"};
    QByteArray out;
    out.reserve(count * 600);
    out += R"({"status":true,"message":"OK","data":{"orders":[)";
    for (int i = 0; i < count; ++i) {
        QByteArray items;
        qint64 total = 0;
        for (int l = 0; l < 3; ++l) {
            const int p = (i * 7 + l * 3) % 8;
            const int qty = 1 + (i + l) % 3;
            const qint64 price = 8000 + p * 3500;
            total += qty * price;
            items += (l ? "," : "") + QByteArrayLiteral(R"({"product_name":")") + products[p] + R"(","sku":"SKU-)"
                   + QByteArray::number(p) + R"(","category_name":")" + categories[p] + R"(","qty":)"
                   + QByteArray::number(qty) + R"(,"price":)" + QByteArray::number(price) + "}";
        }
        out += (i ? "," : "") + QByteArrayLiteral(R"({"id":)") + QByteArray::number(100000 + i) + R"(,"invoice_no":"INV-2024)"
             + QByteArray::number(100000 + i) + R"(","total":)" + QByteArray::number(total) + R"(,"grand_total":)"
             + QByteArray::number(total) + R"(,"payment_method":"cash","created_at":"2024-03-05 10:00","branch_name":"Cabang Utama",)"
             + R"("cashier_name":")" + cashiers[i % 5] + R"(","role":"kasir","items":[)" + items + "]}";
    }
    out += "]}}";
    return out;
}

ApiResult answered(const QByteArray &raw)
{
    ApiResult r;
    r.kind = ApiResult::Kind::Answered;
    r.status = 200;
    r.raw = raw;
    return r;
}

template<typename F>
double timeMs(F &&f, int repeat = 1)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / repeat;
}

void line(const char *what, double ms, double baseMs, double targetRatio)
{
    std::printf("%-46s %9.2f ms   ratio to decode %.4f   (target ratio <= %.4f)%s\n", what, ms, ms / baseMs, targetRatio,
                ms / baseMs <= targetRatio ? "" : "   OVER");
}

// The longest gap between ticks of a 16 ms timer on this thread while `screen` loads once.
template<typename Screen>
std::pair<double, double> loadWatched(Screen &screen)
{
    QElapsedTimer since, whole;
    double worst = 0;
    QTimer tick;
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, double(since.nsecsElapsed()) / 1e6);
        since.restart();
    });
    QSignalSpy done(&screen, &Screen::loadFinished);
    whole.start();
    since.start();
    tick.start();
    screen.fetch();
    done.wait(120000);
    const double first = double(whole.nsecsElapsed()) / 1e6;
    tick.stop();
    return {first, std::max(0.0, worst - 16.0)};
}

struct Fetching : OwnerSalesReportScreen {
    void fetch() { OwnerListReport::fetch(); }
};
struct EmployeesFetching : OwnerEmployeeSalesReportScreen {
    void fetch() { fetchData(); }
};
struct ProductsFetching : OwnerProductSalesReportScreen {
    void fetch() { fetchData(); }
};

// The measures that run on this thread alone: the decode (the baseline, into `decodeMs`), both
// aggregations, 300 orders, and a sort and a chip change over 20,000 rows.
void measureOnThisThread(const QByteArray &body, double &decodeMs)
{
    QJsonDocument doc;
    decodeMs = timeMs([&] { doc = QJsonDocument::fromJson(body); });
    std::printf("%-46s %9.2f ms   (the targets assume about %.0f ms)\n", "decode (baseline)", decodeMs, kTargetDecodeMs);
    const QJsonArray orders = doc.object().value(QLatin1String("data")).toObject().value(QLatin1String("orders")).toArray();

    const double perEmployee = timeMs([&] { (void)aggregateEmployeeOrders(orders); });
    const double perProduct = timeMs([&] { (void)aggregateProductOrders(orders); });
    line("aggregate per employee", perEmployee, decodeMs, 1.0 / 3.0);
    line("aggregate per product", perProduct, decodeMs, 1.0 / 3.0);

    const QByteArray small = ordersBody(kFallbackLimit);
    const double small300 = timeMs([&] { (void)readSource(Source::ProductOrders, answered(small)); }, 20);
    line("300 orders decoded and aggregated", small300, decodeMs, 20.0 / kTargetDecodeMs);

    QList<ProductReportRow> rows;
    for (int i = 0; i < 20000; ++i) {
        ProductReportRow r;
        r.productName = QStringLiteral("Produk %1").arg((i * 7919) % 20000, 5, 10, QLatin1Char('0'));
        r.category = QStringLiteral("Kategori %1").arg(i % 12);
        r.sku = QStringLiteral("SKU-%1").arg(i);
        r.qtyMilli = qint64((i * 37) % 500) * 1000;
        r.totalRevenue = Money::fromRupiah((i * 131) % 900000);
        r.averagePrice = Money::fromRupiah((i * 17) % 50000);
        r.searchKey = r.productName.toLower() + QChar(0x1) + r.sku.toLower() + QChar(0x1) + r.category.toLower();
        rows.append(r);
    }
    // As readSource() hands rows over, off the page's thread.
    const double rankMs = timeMs([&] { rankNames(rows); });
    line("names ranked (worker, once per load)", rankMs, decodeMs, 1.0 / 3.0);
    const double sortMs = timeMs([&] { (void)viewProducts(rows, {}, QStringLiteral("Semua"), QStringLiteral("name_asc")); }, 10);
    const double chipMs = timeMs([&] { (void)viewProducts(rows, {}, QStringLiteral("Kategori 3"), QStringLiteral("qty_desc")); }, 10);
    line("sort over 20,000 rows", sortMs, decodeMs, 16.0 / kTargetDecodeMs);
    line("chip change over 20,000 rows", chipMs, decodeMs, 16.0 / kTargetDecodeMs);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    LocalStore store(QStringLiteral(":memory:")); // the pages read the logo from the settings
    LocalStore::setInstance(&store);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    // "pages" skips the measures on this thread, so a profile of the run shows only the pages.
    const bool pagesOnly = argc > 2 && QByteArray(argv[2]) == "pages";
    const QByteArray body = ordersBody(count);
    std::printf("body: %d orders, 3 lines each, %.1f MB\n", count, double(body.size()) / 1e6);

    // The baseline: decoding the body.
    double decodeMs = kTargetDecodeMs;
    if (!pagesOnly)
        measureOnThisThread(body, decodeMs);

    // The pages against a server on its own thread, so only the client's work is on this one.
    QThread serverThread;
    serverThread.start();
    QObject home;
    home.moveToThread(&serverThread);
    FakeBusinessServer *server = nullptr;
    QMetaObject::invokeMethod(&home, [&] {
        server = new FakeBusinessServer;
        server->start();
        server->on("GET", QStringLiteral("/owner/sales"), FakeResponse::bytes(200, body, "application/json"));
        for (const char *path : {"/owner/reports/employee-sales", "/owner/employee-sales", "/owner/dashboard/products",
                                 "/owner/sales-by-product"})
            server->on("GET", QString::fromLatin1(path), FakeResponse::fail(500, QStringLiteral("x")));
    }, Qt::BlockingQueuedConnection);
    timing().ownerReports = 120000;

    std::printf("\npage thread while a report loads the body (stall: longest gap beyond the 16 ms tick)\n");
    {
        Fetching sales;
        sales.setProperty("apiBase", server->apiBase());
        const auto [first, stall] = loadWatched(sales);
        std::printf("%-46s %9.2f ms   ratio to decode %.3f   rows %d\n", "sales list: first rows", first, first / decodeMs,
                    sales.rows().rows().size() > 0 ? int(sales.rows().rows().size()) : 0);
        line("sales list: longest stall", stall, decodeMs, 50.0 / kTargetDecodeMs);
        // A new search or range over the same year: the rows shown are let go as well.
        const auto [again, reloadStall] = loadWatched(sales);
        std::printf("%-46s %9.2f ms   ratio to decode %.3f\n", "sales list: reload", again, again / decodeMs);
        line("sales list reload: longest stall", reloadStall, decodeMs, 50.0 / kTargetDecodeMs);
    }
    {
        EmployeesFetching employees;
        employees.setProperty("apiBase", server->apiBase());
        const auto [first, stall] = loadWatched(employees);
        std::printf("%-46s %9.2f ms   ratio to decode %.3f   rows %d\n", "per employee (fallback): shown", first,
                    first / decodeMs, employees.employeeCount());
        line("per employee: longest stall", stall, decodeMs, 50.0 / kTargetDecodeMs);
    }
    {
        ProductsFetching products;
        products.setProperty("apiBase", server->apiBase());
        const auto [first, stall] = loadWatched(products);
        std::printf("%-46s %9.2f ms   ratio to decode %.3f   rows %d\n", "per product (fallback): shown", first,
                    first / decodeMs, products.productCount());
        line("per product: longest stall", stall, decodeMs, 50.0 / kTargetDecodeMs);
    }
    QMetaObject::invokeMethod(&home, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    LocalStore::setInstance(nullptr);
    return 0;
}
