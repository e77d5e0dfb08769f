#pragma once
// Paying one guest's part of a table's order: the split sheet's choices, afresh each opening,
// and the part's write (TableWrite) with its attempt. It is given the session and the table's
// bill; the order's lines follow the terminal while nothing is on its way. What it decides goes
// out as signals. While a part is on its way or unsettled the sheet stays open as sent.
#include "TableRoad.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SplitBill : public TableRoad
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
public:
    explicit SplitBill(QObject *parent = nullptr);

    // The order and its lines as the terminal holds them now (kept as sent while a part is busy,
    // and as shown once the sheet closes): a part's share of the discount is read from the order
    // as it stands.
    void setOrder(const pos::TableBill &bill);

    void open(const pos::TableBill &bill);
    Q_INVOKABLE void toggleLine(int index, bool ticked);
    Q_INVOKABLE void plus(int index);
    Q_INVOKABLE void minus(int index);
    Q_INVOKABLE void chooseMethod(const QString &method);
    Q_INVOKABLE void setEmail(const QString &email);
    // "Bayar Bagian Ini".
    Q_INVOKABLE void submit();
    // A part an earlier terminal left unsettled: its sheet opens locked and its table is read.
    bool restore();

    QVariantMap view() const;
    // The part last sent: the bill it was taken from, its pieces and what it paid.
    const pos::TableBill &sentBill() const { return m_sent.bill; }
    const QList<double> &sentChosen() const { return m_sent.chosen; }

signals:
    // The part is paid: its receipt; the table's order is to be read again.
    void paid(const ReceiptData &data, const QList<CartItem> &items, qint64 tableId);
    // The part is paid, as a read of the table showed after a lost answer, but which stored
    // sale holds it is not known: no receipt.
    void paidWithoutReceipt(qint64 tableId);

protected:
    void receiptFound(const QJsonObject &sale) override;
    void receiptUnknown() override;

private:
    void paidBy(const QJsonObject &answerData, const QJsonValue &storedAt = QJsonValue());

    pos::TableBill m_bill;
    QList<double> m_chosen;
    QString m_method = QStringLiteral("cash");
    QString m_email;
    QString m_error;
    // The part on its way: its receipt and its look are made of what was sent; kept with the
    // attempt.
    struct Sent {
        pos::TableBill bill;
        QList<double> chosen;
        QJsonArray items;
        QString method;
        pos::ExpectedSale expected;
    };
    Sent m_sent;
};
