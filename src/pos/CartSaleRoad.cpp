/*
 * Gathers the session's server, token, branch and cashier with the current shift, and builds from
 * them what a cart sale needs: its owner, the settings for reading stored sales, the stamp on the
 * expected sale and the POST itself. Values are read from the session at each call, so a later
 * call sees a changed session. Two static helpers then judge the answer.
 */
#include "CartSaleRoad.h"

#include "Clock.h"
#include "Json.h"
#include "RoleRules.h"
#include "ServerClock.h"
#include "SessionContext.h"

QString CartSaleRoad::token() const
{
    // The session is held by a QPointer, which becomes null when the object is destroyed; the
    // accessors then give empty values instead of reading a dead object.
    return m_session ? m_session->token() : QString();
}

QString CartSaleRoad::base() const
{
    return m_session ? m_session->apiBase() : QString();
}

std::optional<qint64> CartSaleRoad::branchId() const
{
    return m_session ? m_session->sellingBranchId() : std::nullopt;
}

QJsonObject CartSaleRoad::user() const
{
    return m_session ? m_session->userRecord() : QJsonObject();
}

bool CartSaleRoad::kasbonAllowed() const
{
    return m_session && hasKasbonPermission(QJsonValue(m_session->userRecord()));
}

WriteOwner CartSaleRoad::owner() const
{
    return {base(), m_session ? WriteOwner::userOf(m_session->userRecord()) : QString(), m_shiftId};
}

pos::SaleRoad CartSaleRoad::road(int timeoutMs) const
{
    pos::SaleRoad r;
    r.base = base();
    r.token = token();
    r.shiftId = m_shiftId;
    r.branchId = branchId();
    // A caller can shorten the wait but not stretch it: with a request limit of 15000, asking for
    // 5000 gives 5000 and asking for 60000 gives 15000.
    r.timeoutMs = std::min(timeoutMs, timing().request);
    // Zero means no shift, and then the scope keeps its default.
    if (m_shiftId > 0)
        r.seenScope = seenScope();
    return r;
}

void CartSaleRoad::stamp(pos::ExpectedSale &expected) const
{
    expected.cashierId = json::wholeOpt(user().value(QLatin1String("id")));
    expected.branchId = branchId();
    if (m_shiftId > 0)
        expected.shiftId = m_shiftId;
    const QDateTime now = Clock::now();
    expected.sentLocal = now.toUTC();
    // Server time is filled in only when an offset for this server is known; the local UTC time
    // above is set regardless.
    if (ServerClock::instance().offsetMs(base()))
        expected.sentAt = ServerClock::instance().toServer(base(), now);
}

ApiRequest CartSaleRoad::salePost(const QJsonValue &body, const QByteArray &key) const
{
    ApiRequest req;
    req.method = "POST";
    req.base = base();
    req.path = QStringLiteral("/orders");
    req.token = token();
    req.json = body;
    req.idempotencyKey = key;
    req.timeoutMs = timing().request;
    if (const auto branch = branchId()) {
        const QByteArray id = QByteArray::number(*branch);
        req.headers.append({"X-Branch-Id", id});
        req.headers.append({"X-Branch-ID", id});
    }
    return req;
}

bool CartSaleRoad::stored(const ApiResult &r)
{
    // A 201 is enough even with a body that is not JSON, but a 200 must be an answered result
    // whose status is true.
    return (r.answered() || r.kind == ApiResult::Kind::NotJson)
           && (r.status == 201 || (r.answered() && r.status == 200 && r.statusTrue()));
}

QString CartSaleRoad::refusal(const ApiResult &r)
{
    const QJsonValue m = r.answered() ? r.object().value(QLatin1String("message")) : QJsonValue();
    // Without an answer `m` is null too, so answered() is asked first; otherwise a lost connection
    // could read as a refusal by the server.
    if (r.answered() && (!json::isPresent(m) || (m.isString() && m.toString().isEmpty())))
        return QStringLiteral("Gagal memproses transaksi.");
    if (r.answered() && m.isString())
        return m.toString();
    return QStringLiteral("Kesalahan jaringan saat memproses transaksi.");
}
