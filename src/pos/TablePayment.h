#pragma once
// Paying a table's whole order: the table checkout sheet's values, afresh each opening, and the
// payment write (TableWrite) with its attempt. The customer choice is the terminal's own, shared
// with the cart checkout.
#include "Money.h"
#include "TableWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PosTerminalScreen;

class TablePayment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(TableWrite *write READ write CONSTANT)
public:
    explicit TablePayment(PosTerminalScreen *terminal);

    // Opens the sheet for `order` (the table's order as shown).
    void open(const QJsonObject &order);
    // The close button, a tap outside, a drag: a payment on its way still ends on its receipt.
    Q_INVOKABLE void close();
    Q_INVOKABLE void chooseMethod(const QString &method);
    // The amount as typed; read as a typed rupiah amount, 0 when unreadable.
    Q_INVOKABLE void typeAmount(const QString &text);
    Q_INVOKABLE void pickSuggestion(int index);
    Q_INVOKABLE void chooseCustomer(const QString &type);
    Q_INVOKABLE void chooseMember(int index);
    Q_INVOKABLE void setNotes(const QString &notes);
    Q_INVOKABLE void setSendEmail(bool on);
    Q_INVOKABLE void setEmail(const QString &email);
    // "Pratinjau".
    Q_INVOKABLE void preview();
    // "Bayar & Selesai".
    Q_INVOKABLE void pay();

    bool isOpen() const { return m_open; }
    QVariantMap view() const;
    // The body "Bayar & Selesai" posts now.
    QJsonObject bodyNow() const;
    Money paidAmount() const { return m_paid; }
    TableWrite *write() const { return m_write; }

signals:
    void changed();
    void openRequested();
    void closed();

private:
    // The values can change only while no payment is on its way or unsettled.
    bool editable() const { return m_write->idle(); }
    void setError(const QString &message);
    void answered(const ApiResult &r);
    void paid(const ReceiptData &data, const QList<CartItem> &items);
    QString method() const;

    PosTerminalScreen *m_terminal;
    TableWrite *m_write;
    bool m_open = false;
    QJsonObject m_order;
    Money m_total;
    QString m_method = QStringLiteral("cash");
    Money m_paid;
    QString m_amountText;
    bool m_sendEmail = false;
    QString m_email;
    QString m_notes = QStringLiteral("Transaksi POS Kasir Mobile");
    QString m_error;
    // What the payment on its way was sent for: its receipt whatever the sheet shows since.
    struct Sent {
        QJsonObject order;
        QJsonArray lines;
        QString method;
        Money paid;
        qint64 tableId = 0;
        QString tableName;
    };
    Sent m_sent;
};
