#pragma once
// Paying a table's whole order: the table checkout sheet's values, afresh each opening, and the
// payment write (TableWrite) with its attempt. It is given the session, the member list and the
// customer chosen in the terminal (shared with the cart checkout), and the table's bill at each
// opening; what it decides goes out as signals. While the payment is on its way or unsettled
// the sheet stays open with the values as sent.
#include "Checkout.h"
#include "Money.h"
#include "TableRoad.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TablePayment : public TableRoad
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
public:
    explicit TablePayment(QObject *parent = nullptr);

    void setContacts(const QJsonArray &contacts);
    // The terminal's customer changed elsewhere (a member registered): shown, not announced.
    void setCustomer(const QString &type, const std::optional<QJsonObject> &member);
    // A lost registration's look-alikes wait for the cashier's pick: a member's payment waits too.
    void setMemberPickAwaited(bool awaited);

    // Opens the sheet for the table's bill; refused while a payment is on its way or unsettled.
    void open(const pos::TableBill &bill);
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
    // A payment an earlier terminal left unsettled: its sheet opens locked and its table is read.
    bool restore();

    QVariantMap view() const;
    // The body "Bayar & Selesai" posts now.
    QJsonObject bodyNow() const;
    Money paidAmount() const { return m_values.paid; }
    QString customerType() const { return m_customerType; }
    std::optional<QJsonObject> member() const { return m_member; }

signals:
    // The sheet's customer controls chose this customer (an empty member: none).
    void customerChosen(const QString &type, const QJsonObject &member);
    void errorShown(const QString &message);
    void previewRequested(const ReceiptData &data, const QList<CartItem> &items);
    // The order is paid: its receipt (the table's page then goes back to fresh tables).
    void paid(const ReceiptData &data, const QList<CartItem> &items);
    // The order is paid, as a read of the table showed after a lost answer, but which stored
    // sale holds it is not known: no receipt.
    void paidWithoutReceipt();

protected:
    void receiptFound(const QJsonObject &sale) override { paidBy(sale); }
    void receiptUnknown() override { emit paidWithoutReceipt(); }

private:
    bool kasbonAllowed() const;
    QJsonObject user() const;
    void setError(const QString &message);
    void answered(const ApiResult &r);
    void paidBy(const QJsonObject &sale);
    QString method() const;
    void announceCustomer();

    QJsonArray m_contacts;
    QString m_customerType = QStringLiteral("walkin");
    std::optional<QJsonObject> m_member;
    bool m_pickAwaited = false;
    pos::TableBill m_bill;
    Money m_total;
    pos::CheckoutValues m_values;
    QString m_error;
    // What the payment on its way was sent for: its receipt and its look, whatever the sheet
    // shows since; kept with the attempt.
    struct Sent {
        pos::TableBill bill;
        QString method;
        Money paid;
        pos::ExpectedSale expected;
    };
    Sent m_sent;
};
