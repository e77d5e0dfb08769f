// What a sale waits for before it goes out: the read of the shift's sales the till takes right
// before the POST (what it knew before the send). Measured against the fake business server on
// loopback, beside the sale's own POST in the same run: the read's median and worst as a ratio
// of that POST, for a shift whose detail lists its sales and for one whose sales come from the
// order list read by pages of 20; and beside the same requests sent bare, which shows what the
// till adds to the server's and the wire's own time.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "StoredSaleFinder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoroTask>

namespace {

constexpr int kRuns = 40;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

QString signIn(FakeBusinessServer &server)
{
    const QJsonObject body{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
    const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, body));
    return json::text(json::at(r.body, {"data", "token"}));
}

QJsonObject saleBody(int i)
{
    return QJsonObject{{"branch_id", 1},
                       {"items", QJsonArray{QJsonObject{{"product_id", 3}, {"product_name", "Air Mineral 600ml"},
                                                        {"variant_id", QJsonValue()}, {"qty", 1 + i % 3}, {"price", 5000}}}},
                       {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", 20000}}},
                       {"walkin_name", "Bench"}};
}

double postOnce(FakeBusinessServer &server, const QString &token, int i)
{
    ApiRequest req;
    req.method = "POST";
    req.base = server.apiBase();
    req.path = QStringLiteral("/orders");
    req.token = token;
    req.json = saleBody(i);
    req.idempotencyKey = ApiRequest::newIdempotencyKey();
    QElapsedTimer t;
    t.start();
    const ApiResult r = QCoro::waitFor(ApiClient::instance().send(req));
    const double ms = t.nsecsElapsed() / 1e6;
    if (r.status != 201)
        std::printf("  a sale was not stored (HTTP %d)\n", r.status);
    return ms;
}

// The same requests bare (no reading of the rows, no store): what the server and the wire cost.
double bareOnce(const pos::SaleRoad &road, bool listed)
{
    QElapsedTimer t;
    t.start();
    if (!listed) {
        QCoro::waitFor(ApiClient::instance().get(road.base, QStringLiteral("/shifts/") + QString::number(road.shiftId), road.token));
        return t.nsecsElapsed() / 1e6;
    }
    for (int page = 1;; ++page) {
        const QString from = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        const QString to = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        const QueryItems query{{QStringLiteral("limit"), QStringLiteral("20")}, {QStringLiteral("page"), QString::number(page)},
                               {QStringLiteral("search"), QString()},          {QStringLiteral("start_date"), from},
                               {QStringLiteral("date"), from},                 {QStringLiteral("end_date"), to},
                               {QStringLiteral("branch_id"), QStringLiteral("1")}};
        const ApiResult r = QCoro::waitFor(ApiClient::instance().get(road.base, QStringLiteral("/orders"), road.token, query));
        if (json::at(r.body, {"data", "orders"}).toArray().size() < 20)
            break;
    }
    return t.nsecsElapsed() / 1e6;
}

double readOnce(const pos::SaleRoad &road, bool *read)
{
    QObject owner;
    QElapsedTimer t;
    t.start();
    const pos::KnownBefore known = QCoro::waitFor(pos::readKnownBefore(&owner, road));
    const double ms = t.nsecsElapsed() / 1e6;
    *read = *read && known.read;
    return ms;
}

void report(const char *what, const std::vector<double> &reads, double post, double bare, bool read)
{
    std::printf("%-40s median %7.2f ms, worst %7.2f ms  (%6.2fx a sale's POST; %4.2fx the same requests bare)%s\n", what,
                median(reads), worst(reads), median(reads) / post, median(reads) / bare, read ? "" : "  [a read failed]");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    LocalStore store(QStringLiteral(":memory:"));
    LocalStore::setInstance(&store);
    timing().request = 60000;

    FakeBusinessServer server;
    server.start();
    server.loadDemoData();
    server.setKeyMemory(false);
    const QString token = signIn(server);
    const qint64 shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test")).value("id").toInteger();

    pos::SaleRoad road;
    road.base = server.apiBase();
    road.token = token;
    road.shiftId = shiftId;
    road.branchId = 1;
    road.timeoutMs = timing().knownBefore;

    std::printf("a sale's wait for the read of its shift's sales (loopback fake server, %d runs each)\n", kRuns);
    for (const int sales : {50, 300}) {
        while (int(server.takenOrders().size()) < sales)
            postOnce(server, token, int(server.takenOrders().size()));
        std::vector<double> posts, detail, listed, bareDetail, bareListed;
        bool detailRead = true, listRead = true;
        for (int i = 0; i < kRuns; ++i) {
            server.setShiftDetailWithoutOrders(false);
            detail.push_back(readOnce(road, &detailRead));
            bareDetail.push_back(bareOnce(road, false));
            server.setShiftDetailWithoutOrders(true);
            server.setListPageSize(20);
            listed.push_back(readOnce(road, &listRead));
            bareListed.push_back(bareOnce(road, true));
            server.setListPageSize(0);
            posts.push_back(postOnce(server, token, i)); // the baseline: one sale's own POST
        }
        const double post = median(posts);
        std::printf("shift of %d sales: a sale's POST median %.2f ms\n", sales, post);
        report("  read of the shift's detail", detail, post, median(bareDetail), detailRead);
        report("  read of the day's list by pages of 20", listed, post, median(bareListed), listRead);
    }
    std::printf("a read that fails gives up after %d ms at most (its own deadline); the sale then goes out\n",
                timing().knownBefore);
    LocalStore::setInstance(nullptr);
    return 0;
}
