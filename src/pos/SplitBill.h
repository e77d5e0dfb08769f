#pragma once
// Paying one guest's part of a table's order: the split sheet's choices, afresh each opening,
// and the part's write (TableWrite) with its attempt. It is given the session and the table's
// bill; the order's lines follow the terminal while nothing is on its way. What it decides goes
// out as signals. While a part is on its way or unsettled the sheet stays open as sent.
#include "TableSale.h"
#include "TableWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SessionContext;

class SplitBill : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(TableWrite *write READ write CONSTANT)
public:
    explicit SplitBill(QObject *parent = nullptr);

    void setSession(SessionContext *session);
    // The shift and branch whose sales hold a part (for the look after a lost answer).
    void setShift(const pos::TableSaleShift &shift) { m_shift = shift; }
    // The order's lines as the terminal holds them now (kept as sent while a part is busy).
    void setLines(const QJsonArray &lines);

    void open(const pos::TableBill &bill);
    // Refused (false) while a part is on its way or unsettled.
    Q_INVOKABLE bool close();
    Q_INVOKABLE void toggleLine(int index, bool ticked);
    Q_INVOKABLE void plus(int index);
    Q_INVOKABLE void minus(int index);
    Q_INVOKABLE void chooseMethod(const QString &method);
    Q_INVOKABLE void setEmail(const QString &email);
    // "Bayar Bagian Ini".
    Q_INVOKABLE void submit();
    // A part an earlier terminal left unsettled: its sheet opens locked and its table is read.
    bool restore();

    bool isOpen() const { return m_open; }
    // On its way, unsettled, or its stored sale being looked for: the table is held.
    bool busy() const { return !m_write->idle() || m_finding; }
    QVariantMap view() const;
    TableWrite *write() const { return m_write; }

signals:
    void changed();
    void openRequested();
    void closed();
    // The part is paid: its receipt; the table's order is to be read again.
    void paid(const ReceiptData &data, const QList<CartItem> &items, qint64 tableId);
    // The part is paid, as a read of the table showed after a lost answer, but which stored
    // sale holds it is not known: no receipt.
    void paidWithoutReceipt(qint64 tableId);

private:
    bool editable() const { return !busy(); }
    void settle();
    // The read showed the part paid: the stored sale gives the receipt, or there is none.
    QCoro::Task<void> findReceipt();
    void paidBy(const QJsonObject &answerData, const QJsonValue &storedAt = QJsonValue());

    QPointer<SessionContext> m_session;
    pos::TableSaleShift m_shift;
    pos::SheetKnown m_known; // the shift's sales read as the sheet opened
    bool m_finding = false;
    TableWrite *m_write;
    bool m_open = false;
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
