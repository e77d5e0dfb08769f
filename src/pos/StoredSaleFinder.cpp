#include "StoredSaleFinder.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "ServerClock.h"

#include <QJsonArray>

namespace pos {

namespace {

constexpr int kPageSize = 50;
// A list that never ends (a server ignoring "page") is not read for ever.
constexpr int kMostPages = 400;

QCoro::Task<ApiResult> readPath(QObject *owner, const SaleRoad &road, QString path, QueryItems query)
{
    const QString base = road.base, token = road.token;
    const int timeout = road.timeoutMs;
    const ApiResult r = co_await guarded(owner, ApiClient::instance().get(base, path, token, std::move(query), timeout, owner));
    co_return r;
}

QList<qint64> idsOf(const QJsonArray &rows)
{
    QList<qint64> ids;
    for (const QJsonValue &v : rows)
        if (const auto id = json::wholeOpt(v.toObject().value(QLatin1String("id"))))
            ids.append(*id);
    return ids;
}

QString dayText(const QDateTime &t)
{
    return t.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QCoro::Task<SaleLook> findStoredSale(QObject *owner, SaleRoad road, ExpectedSale expected)
{
    SaleLook look;
    // The shift's sales: its detail lists all of them.
    std::optional<QJsonArray> rows;
    if (road.shiftId > 0) {
        const QString shiftPath = QStringLiteral("/shifts/") + QString::number(road.shiftId);
        const QueryItems none;
        const ApiResult r = co_await readPath(owner, road, shiftPath, none);
        const QJsonValue orders = json::at(r.body, {"data", "orders"});
        if (r.ok() && r.data().isObject() && (orders.isArray() || !json::isPresent(orders)))
            rows = orders.toArray();
    }
    // Else every page of the order list from the day the write went out.
    if (!rows) {
        // Without the server's clock the day may be off by one either way: read from the day before.
        QDateTime since = expected.sentAt;
        if (!since.isValid())
            since = (expected.sentLocal.isValid() ? expected.sentLocal : Clock::now()).addDays(-1);
        const QDateTime serverNow = ServerClock::instance().toServer(road.base, Clock::now());
        const QString from = dayText(since);
        const QString to = dayText(std::max(serverNow, Clock::now().toUTC()));
        QJsonArray all;
        QList<qint64> previous;
        bool complete = false;
        for (int page = 1; page <= kMostPages; ++page) {
            QueryItems query;
            query.append(std::pair(QStringLiteral("limit"), QString::number(kPageSize)));
            query.append(std::pair(QStringLiteral("page"), QString::number(page)));
            query.append(std::pair(QStringLiteral("search"), QString()));
            query.append(std::pair(QStringLiteral("start_date"), from));
            query.append(std::pair(QStringLiteral("end_date"), to));
            if (road.branchId)
                query.append(std::pair(QStringLiteral("branch_id"), QString::number(*road.branchId)));
            const QString ordersPath = QStringLiteral("/orders");
            const ApiResult r = co_await readPath(owner, road, ordersPath, query);
            const QJsonValue orders = json::at(r.body, {"data", "orders"});
            if (!r.ok() || !(orders.isArray() || !json::isPresent(orders))) {
                look.error = QStringLiteral("daftar transaksi tidak terbaca");
                co_return look;
            }
            const QJsonArray pageRows = orders.toArray();
            const QList<qint64> ids = idsOf(pageRows);
            if (!ids.isEmpty() && ids == previous) {
                look.error = QStringLiteral("halaman daftar transaksi berulang");
                co_return look;
            }
            previous = ids;
            for (const QJsonValue &v : pageRows)
                all.append(v);
            if (pageRows.size() < kPageSize) {
                complete = true;
                break;
            }
        }
        if (!complete) {
            look.error = QStringLiteral("daftar transaksi terlalu panjang");
            co_return look;
        }
        rows = all;
    }
    look.listed = idsOf(*rows);
    if (!expected.recordZone)
        expected.recordZone = ServerClock::instance().recordZone(road.base);
    // A send made before the server had ever answered is put on its clock now that it has.
    if (!expected.sentAt.isValid() && expected.sentLocal.isValid() && ServerClock::instance().offsetMs(road.base))
        expected.sentAt = ServerClock::instance().toServer(road.base, expected.sentLocal);

    bool unreadable = false;
    const QList<qint64> candidates = saleCandidates(*rows, expected, &unreadable);
    if (unreadable) {
        look.error = QStringLiteral("transaksi tanpa id");
        co_return look;
    }
    // Every candidate is read in full: one that cannot be read may be the sale.
    for (const qint64 id : candidates) {
        const QString orderPath = QStringLiteral("/orders/") + QString::number(id);
        const QueryItems none;
        const ApiResult r = co_await readPath(owner, road, orderPath, none);
        if (!r.ok() || !r.data().isObject()) {
            look.error = QStringLiteral("transaksi ") + QString::number(id) + QStringLiteral(" tidak terbaca");
            co_return look;
        }
        const QJsonObject order = r.data().toObject();
        if (saleMatches(order, expected))
            look.matches.append(order);
    }
    if (look.matches.size() == 1)
        look.outcome = SaleLook::Outcome::Found;
    else if (look.matches.size() > 1)
        look.outcome = SaleLook::Outcome::Several;
    else
        look.outcome = SaleLook::Outcome::NotFound;
    co_return look;
}

QString saleChoiceText(const QJsonObject &order)
{
    const QString invoice = json::text(order.value(QLatin1String("invoice_no")), QStringLiteral("-"));
    const QString at = json::text(order.value(QLatin1String("created_at")), QStringLiteral("-"));
    QJsonValue method = order.value(QLatin1String("payment")).toObject().value(QLatin1String("method"));
    if (!json::isPresent(method))
        method = order.value(QLatin1String("payment_method"));
    const Money total = json::money(json::first(order, {"total", "grand_total"}));
    return invoice + QStringLiteral(" · ") + at + QStringLiteral(" · ") + json::text(method, QStringLiteral("-")).toUpper()
           + QStringLiteral(" · Rp ") + formatRupiah(total);
}

} // namespace pos
