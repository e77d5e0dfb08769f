#pragma once
// The three writes of a table's open order: placing it from the cart, adding the cart to it and
// cancelling it. Each is a TableWrite of its own; what each sent (the lines, the lines the order
// held before, the order cancelled) is kept here, with the attempt, so a read of the table after
// a lost answer can tell whether it landed, also in a terminal opened later.
#include "TableWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class TableOrderWrites : public QObject
{
    Q_OBJECT
public:
    explicit TableOrderWrites(QObject *parent = nullptr);

    TableWrite *place() const { return m_place; }
    TableWrite *add() const { return m_add; }
    TableWrite *cancel() const { return m_cancel; }
    QList<TableWrite *> writes() const { return {m_place, m_add, m_cancel}; }

    // `server` carries the base, token and deadline; the path, method and body are set here.
    // Refused (nothing sent) while any of the three is on its way or unsettled.
    void placeOrder(ApiRequest server, const QJsonObject &body, const QJsonObject &table);
    void addItems(ApiRequest server, const QJsonValue &orderId, const QJsonArray &items,
                  const QJsonArray &linesBefore, const QJsonObject &table);
    void cancelOrder(ApiRequest server, const QJsonValue &orderId, const QJsonObject &table);
    bool busy() const;

signals:
    // Done: answered with success, or a read-back found it done.
    void placed();
    void itemsAdded();
    void cancelled();
    // A refusal or a failure to reach the server, in the write's own words.
    void failed(const QString &message);

private:
    TableWrite *m_place;
    TableWrite *m_add;
    TableWrite *m_cancel;
    QJsonArray m_sentItems;
    QJsonArray m_linesBefore;
    QJsonValue m_cancelledOrderId;
};
