#pragma once
// What this till knows of a table order's money beyond the server's figures, kept in the local
// store by server and order until the order closes: a terminal opened again or a new run shares
// the next split part exactly as the one that paid the last. Also that an order was placed here,
// so an order with a discount this till knows nothing of (placed or split on another till, or in
// a run that kept nothing) can be told apart and said so.
#include "Money.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class LocalStore;

struct TableMoney {
    qint64 tableId = 0;
    QJsonArray added;              // pieces added after its discount, still on it
    Money offset;                  // what it should cost less what the server says
    std::optional<Money> expected; // after a part, until the next read checks it
    QString note;                  // the server's rest is not what the parts left: both figures
};

class TableMoneyKeep
{
public:
    // `server`: any form of its address.
    TableMoneyKeep(LocalStore &store, const QString &server);

    // What is kept for order `orderId`; none when nothing is (or it cannot be read).
    std::optional<TableMoney> of(qint64 orderId) const;
    // False when the store refused.
    bool keep(qint64 orderId, const TableMoney &money);
    // Table `tableId` holds order `openOrderId` now (0: none): what is kept of its other orders
    // goes, they have closed. With no order open, the mark of one placed here goes too.
    void closedBut(qint64 tableId, qint64 openOrderId);

    // This till placed an order on `tableId`: its first read takes it as known here.
    bool placedOn(qint64 tableId);
    // Whether one was placed here on `tableId` (the mark is taken).
    bool takePlaced(qint64 tableId);

    // Facts of orders still open: a logout keeps them.
    static QStringList keysKeptAtLogout();

private:
    QString orderKey(qint64 orderId) const;
    QString placedKey(qint64 tableId) const;

    LocalStore &m_store;
    QString m_head;
};
