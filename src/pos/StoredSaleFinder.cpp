#include "StoredSaleFinder.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "ServerAddress.h"
#include "ServerClock.h"
#include "ServerForms.h"
#include "WriteNotices.h"
#include "OwnRecords.h"

#include "core/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace pos {

namespace {

// The order list pages as the history reads it: 20 rows, and a shorter page is its end.
constexpr int kPageSize = 20;
// A list that never ends (a server ignoring "page") is not read for ever.
constexpr int kMostPages = 1000;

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

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The days the server's "today" may be in: its zone is not known for sure, so the till's day
// and the server's UTC day, a day either side.
std::pair<QDate, QDate> serverDays(const QString &base)
{
    const QDateTime now = Clock::now();
    const QDate here = now.toLocalTime().date();
    const QDate there = ServerClock::instance().toServer(base, now).toUTC().date();
    return {std::min(here, there).addDays(-1), std::max(here, there).addDays(1)};
}

QCoro::Task<ShiftSales> readOrderList(QObject *owner, SaleRoad road, QString listFrom)
{
    ShiftSales out;
    const auto [first, last] = serverDays(road.base);
    out.listFrom = listFrom.isEmpty() ? dayText(first) : listFrom;
    const QString to = dayText(last);
    QJsonArray all;
    QList<qint64> previous;
    for (int page = 1; page <= kMostPages; ++page) {
        QueryItems query;
        query.append(std::pair(QStringLiteral("limit"), QString::number(kPageSize)));
        query.append(std::pair(QStringLiteral("page"), QString::number(page)));
        query.append(std::pair(QStringLiteral("search"), QString()));
        query.append(std::pair(QStringLiteral("start_date"), out.listFrom));
        query.append(std::pair(QStringLiteral("date"), out.listFrom));
        query.append(std::pair(QStringLiteral("end_date"), to));
        if (road.branchId)
            query.append(std::pair(QStringLiteral("branch_id"), QString::number(*road.branchId)));
        const QString ordersPath = QStringLiteral("/orders");
        const ApiResult r = co_await readPath(owner, road, ordersPath, query);
        const QJsonValue orders = json::at(r.body, {"data", "orders"});
        if (!r.ok() || !(orders.isArray() || !json::isPresent(orders))) {
            out.error = QStringLiteral("daftar transaksi tidak terbaca");
            co_return out;
        }
        const QJsonArray pageRows = orders.toArray();
        const QList<qint64> ids = idsOf(pageRows);
        if (!ids.isEmpty() && ids == previous) {
            out.error = QStringLiteral("halaman daftar transaksi berulang");
            co_return out;
        }
        previous = ids;
        for (const QJsonValue &v : pageRows)
            all.append(v);
        if (pageRows.size() < kPageSize) {
            out.rows = all;
            out.complete = true;
            co_return out;
        }
    }
    out.error = QStringLiteral("daftar transaksi terlalu panjang");
    co_return out;
}

} // namespace

namespace {

// Every complete list binds the writes of its shift weighed since before it began.
ShiftSales bindWeighed(const SaleRoad &road, const Clock::Moment &start, ShiftSales sales)
{
    if (sales.complete && !road.base.isEmpty()
        && !PendingWrites(LocalStore::instance()).weighedListed(road.base, std::max<qint64>(road.shiftId, 0), start, idsOf(sales.rows)))
        qCWarning(lcPos) << "[sales] the records a weighed write can be could not be kept";
    return sales;
}

QCoro::Task<ShiftSales> readShiftSalesNow(QObject *owner, SaleRoad road, QString listFrom)
{
    if (road.shiftId > 0) {
        const QString shiftPath = QStringLiteral("/shifts/") + QString::number(road.shiftId);
        const QueryItems none;
        const ApiResult r = co_await readPath(owner, road, shiftPath, none);
        const QJsonValue orders = json::at(r.body, {"data", "orders"});
        if (!r.ok() || !r.data().isObject() || (json::isPresent(orders) && !orders.isArray())) {
            ShiftSales failed;
            failed.error = QStringLiteral("shift tidak terbaca");
            co_return failed;
        }
        if (orders.isArray()) {
            ShiftSales out;
            out.rows = orders.toArray();
            out.complete = true;
            co_return out;
        }
        // A detail without its sales says nothing of them: the list of the day does.
    }
    co_return co_await readOrderList(owner, road, listFrom);
}

} // namespace

QCoro::Task<ShiftSales> readShiftSales(QObject *owner, SaleRoad road, QString listFrom)
{
    const Clock::Moment start = Clock::moment();
    const ShiftSales sales = co_await readShiftSalesNow(owner, road, std::move(listFrom));
    co_return bindWeighed(road, start, sales);
}

QCoro::Task<KnownBefore> readKnownBefore(QObject *owner, SaleRoad road)
{
    KnownBefore known;
    const QString scope = road.seenScope;
    const ShiftSales sales = co_await readShiftSales(owner, road);
    known.ids = !scope.isEmpty() ? SeenRecords(LocalStore::instance(), scope).ids() : QSet<qint64>();
    known.ids.unite(ownSales(road.base, road.shiftId).wholeIds());
    if (!sales.complete) {
        qCInfo(lcPos).noquote() << "[sales] the shift's sales could not be read before a send:" << sales.error;
        co_return known;
    }
    // A row without an id cannot be known; the look will not judge past it either.
    const QList<qint64> ids = idsOf(sales.rows);
    known.read = true;
    known.listFrom = sales.listFrom;
    for (const qint64 id : ids)
        known.ids.insert(id);
    if (!scope.isEmpty() && !SeenRecords(LocalStore::instance(), scope).add(ids))
        qCWarning(lcPos) << "[sales] the shift's sales read could not be kept";
    co_return known;
}

void takeKnownBefore(ExpectedSale &expected, const KnownBefore &known)
{
    expected.known.unite(known.ids);
    expected.knownRead = known.read;
    expected.listFrom = known.listFrom;
}

bool SaleLook::othersFit() const
{
    return std::any_of(alsoFits.cbegin(), alsoFits.cend(), [](const QList<OtherWrite> &l) { return !l.isEmpty(); });
}

std::optional<ExpectedSale> expectedSaleOf(const PendingWrite &w)
{
    QJsonValue kept = w.context.value(QLatin1String("expected"));
    if (!kept.isObject())
        kept = w.context.value(QLatin1String("road")).toObject().value(QLatin1String("expected"));
    if (!kept.isObject())
        return std::nullopt;
    ExpectedSale e = ExpectedSale::fromJson(kept.toObject());
    // Nothing fixed: it would fit any sale, so it is no sale write.
    if (e.lines.isEmpty() && !e.total)
        return std::nullopt;
    e.within = PendingWrites::weighedWithin(w);
    return e;
}

QList<OtherWrite> otherUnsettledSales(const QString &base, qint64 shiftId, const QByteArray &ownKey)
{
    QList<OtherWrite> out;
    const QSet<qint64> own = ownSales(base, shiftId).wholeIds();
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).ofShift(base, std::max<qint64>(shiftId, 0))) {
        if (!ownKey.isEmpty() && w.key == ownKey)
            continue;
        auto expected = expectedSaleOf(w);
        if (!expected)
            continue;
        expected->known.unite(own);
        out.append({*expected, otherWriteLabel(w.what, w.place, w.sentAt, w.amount), otherWriteBrief(w.place, w.sentAt)});
    }
    return out;
}

QCoro::Task<SaleLook> findStoredSale(QObject *owner, SaleRoad road, ExpectedSale expected, QByteArray ownKey)
{
    SaleLook look;
    const ShiftSales sales = co_await readShiftSales(owner, road, expected.listFrom);
    if (!sales.complete) {
        look.error = sales.error;
        co_return look;
    }
    look.listed = idsOf(sales.rows);
    // A write that left the till weighed is only ever one of the records listed once it was stored.
    if (!ownKey.isEmpty())
        for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()))
            if (w.key == ownKey)
                expected.within = PendingWrites::weighedWithin(w);
    // The till's own records as they stand now (a sale answered after this one went out, one
    // confirmed since) are never this write's, whatever was read before the send.
    expected.known.unite(ownSales(road.base, road.shiftId).wholeIds());

    const SaleEchoes echoes = saleEchoesOf(road.base);
    // The till's other writes whose sale may be among these, as kept now.
    const QList<OtherWrite> others = otherUnsettledSales(road.base, road.shiftId, ownKey);
    bool unreadable = false;
    const QList<qint64> candidates = saleCandidates(sales.rows, expected, &unreadable, echoes);
    if (unreadable) {
        look.error = QStringLiteral("transaksi tanpa id");
        co_return look;
    }
    // Every candidate is read in full: one that cannot be read may be the sale.
    QStringList doubts;
    for (const qint64 id : candidates) {
        const QString orderPath = QStringLiteral("/orders/") + QString::number(id);
        const QueryItems none;
        const ApiResult r = co_await readPath(owner, road, orderPath, none);
        if (!r.ok() || !r.data().isObject()) {
            look.error = QStringLiteral("transaksi ") + QString::number(id) + QStringLiteral(" tidak terbaca");
            co_return look;
        }
        const QJsonObject order = r.data().toObject();
        const SaleVerdict verdict = judgeSale(order, expected, echoes);
        if (verdict.fit == SaleVerdict::Fit::No)
            continue;
        look.matches.append(order);
        look.alsoFits.append(otherWritesFitting(order, others, echoes));
        doubts.append(verdict.doubts);
    }
    // A server's own forms of a field never make its sale "not found": a sale that differs only
    // there is offered with its reason. One that may be another unsettled write's is offered
    // naming that write.
    const qsizetype rows = look.matches.size();
    if (look.othersFit()) {
        QStringList labels;
        for (const QList<OtherWrite> &l : std::as_const(look.alsoFits))
            labels.append(labelsOf(l));
        look.reason = otherWritesNote(labels, rows) + (doubts.isEmpty() ? choosePrompt(rows) : doubtReason(doubts, rows));
    } else if (!doubts.isEmpty()) {
        look.reason = doubtReason(doubts, rows);
    }
    // Without a read before the send, a match may be a sale made elsewhere before it: the
    // cashier decides, even between one.
    if (rows == 1 && expected.knownRead && doubts.isEmpty() && !look.othersFit())
        look.outcome = SaleLook::Outcome::Found;
    else if (!look.matches.isEmpty())
        look.outcome = SaleLook::Outcome::Several;
    else
        look.outcome = SaleLook::Outcome::NotFound;
    co_return look;
}

OwnRecords ownSales(const QString &base, qint64 shiftId)
{
    return OwnRecords::shiftSales(LocalStore::instance(), base, std::max<qint64>(shiftId, 0));
}

void saleIsOwn(const QString &base, qint64 shiftId, const QJsonValue &saleId)
{
    const auto id = json::wholeOpt(saleId);
    if (!id || base.isEmpty())
        return;
    if (!ownSales(base, shiftId).add(*id))
        qCWarning(lcPos) << "[sales] a sale of this till could not be kept as its own";
}

SaleEchoes saleEchoesOf(const QString &base)
{
    return SaleEchoes::fromJson(ServerForms::load(base));
}

QCoro::Task<void> learnSaleForms(QObject *owner, SaleRoad road, ExpectedSale sent, QJsonValue saleId)
{
    const auto id = json::wholeOpt(saleId);
    if (!id || road.base.isEmpty())
        co_return;
    const QString orderPath = QStringLiteral("/orders/") + QString::number(*id);
    const QueryItems none;
    const ApiResult r = co_await readPath(owner, road, orderPath, none);
    if (!r.ok() || !r.data().isObject())
        co_return; // nothing learnt: a difference stays the cashier's to judge
    learnSaleEchoes(road.base, sent, r.data().toObject());
}

void learnSaleEchoes(const QString &base, const ExpectedSale &sent, const QJsonObject &stored)
{
    const SaleEchoes shown = echoesShown(stored, sent);
    if (base.isEmpty() || shown.known.isEmpty())
        return;
    SaleEchoes echoes = saleEchoesOf(base);
    const QJsonObject before = echoes.toJson();
    echoes.learn(shown);
    if (echoes.toJson() == before)
        return;
    if (!ServerForms::save(base, echoes.toJson()))
        qCWarning(lcPos) << "[sales] what the server echoes could not be kept";
}

namespace {

QString methodText(const QString &method)
{
    const QString m = method.trimmed().toLower();
    if (m == QLatin1String("cash"))
        return QStringLiteral("Tunai");
    if (m == QLatin1String("qris"))
        return QStringLiteral("QRIS");
    if (m == QLatin1String("kasbon"))
        return QStringLiteral("Kas Bon");
    if (m == QLatin1String("transfer"))
        return QStringLiteral("Transfer");
    if (m == QLatin1String("debit") || m == QLatin1String("card"))
        return QStringLiteral("Kartu Debit");
    return method.isEmpty() ? QStringLiteral("-") : method;
}

} // namespace

QString saleChoiceText(const QJsonObject &order)
{
    const QString invoice = json::text(order.value(QLatin1String("invoice_no")), QStringLiteral("-"));
    const QString at = json::text(order.value(QLatin1String("created_at")), QStringLiteral("-"));
    QJsonValue method = order.value(QLatin1String("payment")).toObject().value(QLatin1String("method"));
    if (!json::isPresent(method))
        method = order.value(QLatin1String("payment_method"));
    const Money total = json::money(json::first(order, {"total", "grand_total"}));
    return invoice + QStringLiteral(" · ") + at + QStringLiteral(" · ") + methodText(json::text(method))
           + QStringLiteral(" · Rp ") + formatRupiah(total);
}

QStringList saleChoiceRows(const QList<QJsonObject> &sales, const QList<QList<OtherWrite>> &alsoFits)
{
    QStringList out;
    for (qsizetype i = 0; i < sales.size(); ++i)
        out.append(choiceWithOthers(saleChoiceText(sales.at(i)), alsoFits.value(i)));
    return out;
}

} // namespace pos
