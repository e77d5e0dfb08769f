#pragma once
// Where and as whom a cart sale goes out: the session's server, token, branch and cashier, and
// the shift it belongs to. The checkout keeps it current from the terminal's inputs.
#include "ApiClient.h"
#include "PendingWrites.h"
#include "StoredSaleFinder.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class SessionContext;

class CartSaleRoad
{
public:
    void setSession(SessionContext *session) { m_session = session; }
    void setShiftId(qint64 id) { m_shiftId = id; }
    bool hasSession() const { return m_session; }
    qint64 shiftId() const { return m_shiftId; }

    QString token() const;
    QString base() const;
    std::optional<qint64> branchId() const;
    QJsonObject user() const;
    bool kasbonAllowed() const;
    // Whose a sale made now is: this server, this cashier, this shift.
    WriteOwner owner() const;
    // Where the shift's sales seen by this till are kept.
    QString seenScope() const { return owner().shiftScope(); }
    // Where this shift's sales are read, each read bounded by `timeoutMs`.
    pos::SaleRoad road(int timeoutMs) const;
    // Whose and when the sale goes out, on what the look expects: cashier, branch, shift, sent at.
    void stamp(pos::ExpectedSale &expected) const;
    // The sale's one POST: this body under this key, to the chosen branch.
    ApiRequest salePost(const QJsonValue &body, const QByteArray &key) const;
    // The server stored the sale: a 201 even when its body cannot be read.
    static bool stored(const ApiResult &r);
    // Refused, or it never left: what the cashier is told.
    static QString refusal(const ApiResult &r);

private:
    QPointer<SessionContext> m_session;
    qint64 m_shiftId = 0;
};
