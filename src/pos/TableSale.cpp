/*
 * Describes a table's payment, whole or split, as a sale to look for on the server, and searches
 * the shift's stored sales for it. expectedTableSale sets the lines and money, takeTableKnown adds
 * the sales already known so they can be told from the new one, and findTableSale runs the search
 * and records the ids it listed. Those ids persist in SeenRecords under the shift's scope, and a
 * shift id of 0 or less skips that store throughout.
 */
#include "TableSale.h"

#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"

#include "core/Logging.h"

namespace pos {

namespace {

// The scope the shift's sales are known under, shared with the cart's sales.
QString shiftScope(const TableSaleShift &shift)
{
    return WriteOwner::shiftScopeOf(shift.server, shift.shiftId);
}

} // namespace

ExpectedSale expectedTableSale(const QJsonArray &lines, const QList<double> &chosen, Money total,
                               const QString &method, Money paid, const QJsonValue &contactId)
{
    ExpectedSale e;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject l = lines.at(i).toObject();
        // An empty `chosen` means the whole order, otherwise indexes past its end count 0: for
        // lines of 2 and 1 pieces, {} expects both, while {1} expects one piece of the first line
        // only.
        const double pieces = chosen.isEmpty() ? json::number(l.value(QLatin1String("qty")), 0)
                                               : (i < chosen.size() ? chosen.at(i) : 0);
        if (pieces <= 0)
            continue;
        QJsonObject line{{QStringLiteral("product_id"), l.value(QLatin1String("item_id"))},
                         {QStringLiteral("product_name"), l.value(QLatin1String("item_name"))},
                         {QStringLiteral("qty"), qint64(pieces)},
                         {QStringLiteral("price"), json::money(l.value(QLatin1String("unit_price"))).toJson()}};
        const QString variant = json::text(l.value(QLatin1String("variant_name")));
        if (!variant.isEmpty())
            line.insert(QStringLiteral("variant_name"), variant);
        e.lines.append(line);
    }
    e.total = total;
    e.method = method;
    e.paid = paid;
    // The customer is fixed only when a member id can be read; otherwise the expected sale leaves
    // the customer open.
    if (const auto contact = memberIdOf(contactId)) {
        e.customerFixed = true;
        e.contactId = contact;
    }
    return e;
}

QSet<qint64> knownSales(const TableSaleShift &shift)
{
    return shift.shiftId > 0 ? SeenRecords(LocalStore::instance(), shiftScope(shift)).ids() : QSet<qint64>();
}

namespace {

SaleRoad roadOf(const ApiRequest &server, const TableSaleShift &shift)
{
    SaleRoad road;
    road.base = server.base;
    road.token = server.token;
    road.shiftId = shift.shiftId;
    road.branchId = shift.branchId;
    road.timeoutMs = server.timeoutMs;
    // Without a shift there is no scope to name, so `seenScope` keeps its default.
    if (shift.shiftId > 0)
        road.seenScope = shiftScope(shift);
    return road;
}

} // namespace

QCoro::Task<void> readTableKnown(QObject *owner, SheetKnown *into, ApiRequest server, TableSaleShift shift)
{
    // Clearing and counting come before the shift test, so a call without a shift also drops the
    // old result and outdates a read still running. If read 1 ends after read 2 began, the counter
    // is 2 and its result is discarded.
    into->known = {};
    const int read = ++into->reads;
    if (shift.shiftId <= 0)
        co_return;
    const KnownBefore known = co_await guarded(owner, readKnownBefore(owner, roadOf(server, shift)));
    if (read == into->reads) // `owner`, and so `into`, lives: guarded unwinds otherwise
        into->known = known;
}

void takeTableKnown(ExpectedSale &expected, const SheetKnown &known, const TableSaleShift &shift,
                    std::optional<qint64> cashierId)
{
    // Assigned before takeKnownBefore is given `expected`, because the assignment replaces
    // whatever the set holds.
    expected.known = knownSales(shift);
    takeKnownBefore(expected, known.known);
    expected.cashierId = cashierId;
    expected.branchId = shift.branchId;
    if (shift.shiftId > 0)
        expected.shiftId = shift.shiftId;
}

void saleSeen(const TableSaleShift &shift, const QJsonValue &saleId)
{
    // Only an id readable as a whole number, in a real shift, is stored; saleIsOwn is told in
    // either case.
    if (const auto id = json::wholeOpt(saleId); id && shift.shiftId > 0)
        SeenRecords(LocalStore::instance(), shiftScope(shift)).add({*id});
    saleIsOwn(shift.server, shift.shiftId, saleId);
}

QCoro::Task<void> learnTableSaleForms(QObject *owner, ApiRequest server, TableSaleShift shift, ExpectedSale sent,
                                      QJsonValue saleId)
{
    co_await learnSaleForms(owner, roadOf(server, shift), std::move(sent), std::move(saleId));
}

QCoro::Task<SaleLook> findTableSale(QObject *owner, ApiRequest server, TableSaleShift shift, ExpectedSale expected,
                                    QDateTime sentLocal, QDateTime sentServer, QByteArray ownKey)
{
    const SaleRoad road = roadOf(server, shift);
    expected.sentLocal = sentLocal.toUTC();
    expected.sentAt = sentServer;
    const SaleLook look = co_await guarded(owner, findStoredSale(owner, road, expected, ownKey));
    // The listed ids are stored whatever the outcome, so later lookups know them. A failed write
    // is only logged, as the result of the look itself still stands.
    if (shift.shiftId > 0 && !SeenRecords(LocalStore::instance(), shiftScope(shift)).add(look.listed))
        qCWarning(lcPos) << "The sales a table look listed could not be kept";
    if (look.outcome == SaleLook::Outcome::Failed)
        qCInfo(lcPos).noquote() << "The look for a table's stored sale failed:" << look.error;
    co_return look;
}

} // namespace pos
