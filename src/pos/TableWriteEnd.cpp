/*
 * Reads table writes back from the local store and settles what becomes of them. The road name and
 * the JSON context kept with a write drive everything: the road picks where in the context the
 * order lies and which rule compares it with a fresh read of the table. A write shown done goes to
 * endShownDone, which files or removes it. lookForDoneSale then searches for the sale of a filed
 * one and, when found, passes its id to endSaleKnown, which drops the entry by its key.
 */
#include "TableWriteEnd.h"

#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "SessionContext.h"

#include "core/Logging.h"

namespace pos {

namespace {

// A missing or non-object "road" gives an empty object, so lookups in it yield undefined values
// instead of failing.
QJsonObject roadContext(const PendingWrite &w)
{
    return w.context.value(QLatin1String("road")).toObject();
}

bool isTableRoad(const QString &road)
{
    return road.startsWith(QLatin1String("table_"));
}

} // namespace

QString tableStoreRoad(const QString &road)
{
    return QStringLiteral("table_") + road;
}

ApiRequest tableServerOf(const SessionContext *session)
{
    ApiRequest req;
    if (session) {
        req.base = session->apiBase();
        req.token = session->token();
    }
    // Set with or without a session; only the base and the token depend on one.
    req.timeoutMs = timing().request;
    return req;
}

qint64 tableOfWrite(const PendingWrite &w)
{
    return json::whole(w.context.value(QLatin1String("table")).toObject().value(QLatin1String("id")));
}

// Each road keeps its order elsewhere: pay nests it in the bill, split holds it directly, and
// cancel has only an id, which is wrapped in an object so that a caller can read "id" the same way
// for all three.
QJsonObject actedOnBy(const PendingWrite &w)
{
    const QJsonObject c = roadContext(w);
    if (w.road == tableStoreRoad(QStringLiteral("pay")))
        return c.value(QLatin1String("bill")).toObject().value(QLatin1String("order")).toObject();
    if (w.road == tableStoreRoad(QStringLiteral("split")))
        return c.value(QLatin1String("order")).toObject();
    if (w.road == tableStoreRoad(QStringLiteral("cancel")))
        return {{QStringLiteral("id"), c.value(QLatin1String("order_id"))}};
    return {};
}

std::optional<bool> seenIn(const PendingWrite &w, const TableOrderRead &read)
{
    const QJsonObject c = roadContext(w);
    const QJsonArray items = c.value(QLatin1String("items")).toArray();
    if (w.road == tableStoreRoad(QStringLiteral("pay")))
        return orderClosedSeen(actedOnBy(w).value(QLatin1String("id")), read);
    if (w.road == tableStoreRoad(QStringLiteral("cancel")))
        return orderClosedSeen(c.value(QLatin1String("order_id")), read);
    if (w.road == tableStoreRoad(QStringLiteral("split")))
        return splitSeen(actedOnBy(w).value(QLatin1String("id")), c.value(QLatin1String("lines")).toArray(), read, items);
    if (w.road == tableStoreRoad(QStringLiteral("place")))
        return placedSeen(read, items);
    if (w.road == tableStoreRoad(QStringLiteral("add")))
        return itemsAddedSeen(c.value(QLatin1String("lines_before")).toArray(), read, items);
    // Not the same as false: no rule was run, so nothing is said about whether the write took
    // effect.
    return std::nullopt;
}

QString whoseWrite(const PendingWrite &w, const WriteOwner &me)
{
    const auto o = w.owner();
    if (o && o->user == me.user)
        return o->shiftId == me.shiftId ? QStringLiteral("Anda") : QStringLiteral("Anda (shift lain)");
    const QString name = json::text(w.context.value(QLatin1String("by"))).trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("kasir lain (ID pengguna ") + (o ? o->user : QStringLiteral("?")) + u')';
}

QHash<qint64, PendingWrite> heldTables(const WriteOwner &owner)
{
    QHash<qint64, PendingWrite> held;
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all()) {
        const auto o = w.owner();
        if (!isTableRoad(w.road) || !o || !WriteOwner::sameServer(o->server, owner.server))
            continue;
        // "<server>/<user>/<shift>/table:<id>[/aside:<key>]": table ids are the server's own.
        const QStringList parts = w.scope.split(u'/');
        // For example "srv/7/12/table:5/aside:k" splits into five parts; part 3 is "table:5", and
        // mid(6) below drops "table:" to leave 5. Scopes of another shape are skipped.
        if (parts.size() < 4 || !parts.at(3).startsWith(QLatin1String("table:")))
            continue;
        // Another cashier's (or another shift's) write is not this terminal's to settle: it is
        // as good as set aside.
        if (w.setAside() || !(*o == owner))
            held.insert(parts.at(3).mid(6).toLongLong(), w);
    }
    return held;
}

// Scans the store anew on each call. The write is copied into the result, so it outlives the local
// hash.
std::optional<PendingWrite> heldBy(const WriteOwner &owner, qint64 tableId)
{
    const auto held = heldTables(owner);
    const auto it = held.constFind(tableId);
    return it == held.cend() ? std::nullopt : std::optional(*it);
}

TableSaleShift saleShiftOf(const PendingWrite &w)
{
    const auto o = w.owner();
    const auto expected = expectedSaleOf(w);
    return {o ? o->server : QString(), o ? o->shiftId : 0, expected ? expected->branchId : std::nullopt};
}

bool endShownDone(const PendingWrite &w)
{
    PendingWrites kept(LocalStore::instance());
    // Without an expected sale or a readable owner there is nothing to search a sale by, so the
    // entry is removed outright.
    if (!expectedSaleOf(w) || !w.owner())
        return kept.remove(w.road, w.scope);
    // The read that showed it done was answered: its sale is stored by now.
    return kept.fileWeighed(w, Clock::moment());
}

std::optional<PendingWrite> doneWrite(const QByteArray &key)
{
    // An empty key identifies no write and must not match an entry whose key is empty too.
    if (key.isEmpty())
        return std::nullopt;
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()))
        if (w.key == key)
            return w;
    return std::nullopt;
}

void endSaleKnown(const TableSaleShift &shift, const QByteArray &key, const QJsonValue &saleId)
{
    saleSeen(shift, saleId);
    // No entry under the key counts as finished. A refused removal is only logged, as the sale has
    // already been noted by saleSeen.
    if (const auto done = doneWrite(key); done && !PendingWrites(LocalStore::instance()).remove(done->road, done->scope))
        qCWarning(lcPos) << "A table write whose sale is known could not be removed from the store";
}

// The request and the write are taken by value because the coroutine suspends during the search,
// when a caller's own copies may be gone. Without an expected sale the default look is returned
// and no request is made.
QCoro::Task<SaleLook> lookForDoneSale(QObject *owner, ApiRequest server, PendingWrite done)
{
    SaleLook look;
    const auto expected = expectedSaleOf(done);
    if (!expected)
        co_return look;
    const TableSaleShift shift = saleShiftOf(done);
    look = co_await guarded(owner, findTableSale(owner, server, shift, *expected, done.sentAt, done.serverSentAt, done.key));
    if (look.outcome == SaleLook::Outcome::Found)
        endSaleKnown(shift, done.key, look.found().value(QLatin1String("id")));
    co_return look;
}

} // namespace pos
