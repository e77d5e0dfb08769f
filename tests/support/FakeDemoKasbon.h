#pragma once
// The fake server's kasbon ledger: POST "/orders" records an order (and a debt when it is paid
// by kasbon), GET "/kasbon/list" serves the debts in pages with "meta", POST
// "/orders/{id}/payments" lowers a debt. Rows and payments echo the write's "client_ref"; a
// write whose "client_ref" was seen already answers as the first time and adds nothing.
// A test replaces any of the three routes with server.on(...) after installing.
#include "FakeBusinessServer.h"
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class FakeKasbonLedger : public QObject
{
public:
    // Registers the routes on `server` (replacing an earlier ledger's) with these debts, newest
    // first; the ledger lives as the server's child.
    static FakeKasbonLedger *install(FakeBusinessServer &server, const QJsonArray &debts = {});
    // The same with plain rows (setPlainRows), as the kasbon tests read them.
    static FakeKasbonLedger *installPlain(FakeBusinessServer &server, const QJsonArray &debts = {});
    // The ledger installed last on `server`, or null.
    static FakeKasbonLedger *of(const FakeBusinessServer &server);

    // As the business server's rows: no row or payment echoes a "client_ref", and a body's
    // "client_ref" is not remembered (a repeated write is one more debt or payment).
    void setPlainRows(bool on) { m_plain = on; }
    // Its times ("kasbon_date", a payment's "created_at") are written `secs` off this till's
    // clock, zone-less: a server in another zone, or one already past its midnight.
    void setStampShift(qint64 secs) { m_stampShift = secs; }

    // The next `times` kasbon writes (a new kasbon or a payment) are never answered and are
    // stored `holdMs` after they arrived: a server or proxy holding them past the client's
    // deadline, the work done late; never stored when `holdMs` is negative.
    void holdWrites(int holdMs, int times = 1)
    {
        m_holdMs = holdMs;
        m_holds = times;
    }
    // Another till's record identical to `write` (a posted kasbon or payment): stored now, under
    // no reference.
    void recordTwinOf(const RecordedRequest &write);
    // The next `times` kasbon writes find their twin made by another till just before they arrive
    // (while the write is on its way).
    void twinBeforeNextWrites(int times = 1) { m_twins = times; }

    // A kasbon write as it arrives (a new kasbon when `create`, else a payment), held or twinned
    // as asked above. The demo's order route hands it a kasbon written by hand.
    FakeResponse receiveWrite(const RecordedRequest &r, bool create);

    QJsonArray debts() const { return m_debts; }
    QList<QJsonObject> orders() const { return m_orders; } // every order body, as posted
    // Five invented debts: unpaid, partial, paid, overdue, and two sharing a phone.
    static QJsonArray demoDebts();
    // Records a posted order; a sale on credit opens a debt. The demo's order route calls it too.
    FakeResponse createOrder(const RecordedRequest &r);
    // A table paid by kasbon: the sale (its "contact", "items", "notes") becomes a debt.
    void openTableDebt(const QJsonObject &sale, Money total);

private:
    explicit FakeKasbonLedger(QObject *parent) : QObject(parent) {}
    FakeResponse listPage(const RecordedRequest &r) const;
    FakeResponse pay(const RecordedRequest &r);
    void openDebt(const QJsonObject &body, int id, Money total);

    QJsonArray m_debts;
    QList<QJsonObject> m_orders;
    QHash<QString, FakeResponse> m_byRef; // client_ref → first answer
    int m_nextId = 1;
    bool m_plain = false;
    int m_holdMs = 0, m_holds = 0, m_twins = 0;
    qint64 m_stampShift = 0;
    QString stampNow() const;
    QString refOf(const QJsonObject &body) const;
};
