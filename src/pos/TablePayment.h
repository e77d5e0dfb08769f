#pragma once
// Paying a table's whole order: the table checkout sheet's values, afresh each opening, and the
// payment write (TableWrite) with its attempt. It is given the session, the member list and the
// customer chosen in the terminal (shared with the cart checkout), and the table's bill at each
// opening; what it decides goes out as signals. While the payment is on its way or unsettled
// the sheet stays open with the values as sent.
#include "Money.h"
#include "TableSale.h"
#include "TableWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SessionContext;

class TablePayment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(TableWrite *write READ write CONSTANT)
public:
    explicit TablePayment(QObject *parent = nullptr);

    void setSession(SessionContext *session);
    // The shift and branch whose sales hold a payment (for the look after a lost answer).
    void setShift(const pos::TableSaleShift &shift) { m_shift = shift; }
    void setContacts(const QJsonArray &contacts);
    // The terminal's customer changed elsewhere (a member registered): shown, not announced.
    void setCustomer(const QString &type, const std::optional<QJsonObject> &member);

    // Opens the sheet for the table's bill; refused while a payment is on its way or unsettled.
    void open(const pos::TableBill &bill);
    // The close button, a tap outside, a drag: refused (false) while a payment is on its way or
    // unsettled.
    Q_INVOKABLE bool close();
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

    bool isOpen() const { return m_open; }
    // On its way, unsettled, or its stored sale being looked for: the table is held.
    bool busy() const { return !m_write->idle() || m_finding; }
    QVariantMap view() const;
    // The body "Bayar & Selesai" posts now.
    QJsonObject bodyNow() const;
    Money paidAmount() const { return m_paid; }
    TableWrite *write() const { return m_write; }
    QString customerType() const { return m_customerType; }
    std::optional<QJsonObject> member() const { return m_member; }

signals:
    void changed();
    void openRequested();
    void closed();
    // The sheet's customer controls chose this customer (an empty member: none).
    void customerChosen(const QString &type, const QJsonObject &member);
    void errorShown(const QString &message);
    void previewRequested(const ReceiptData &data, const QList<CartItem> &items);
    // The order is paid: its receipt (the table's page then goes back to fresh tables).
    void paid(const ReceiptData &data, const QList<CartItem> &items);
    // The order is paid, as a read of the table showed after a lost answer, but which stored
    // sale holds it is not known: no receipt.
    void paidWithoutReceipt();

private:
    // The values can change only while no payment is on its way or unsettled.
    bool editable() const { return !busy(); }
    bool kasbonAllowed() const;
    QJsonObject user() const;
    void setError(const QString &message);
    void answered(const ApiResult &r);
    void settle();
    // The read showed the order paid: the stored sale gives the receipt, or there is none.
    QCoro::Task<void> findReceipt();
    void paidBy(const QJsonObject &sale);
    QString method() const;
    void announceCustomer();

    QPointer<SessionContext> m_session;
    pos::TableSaleShift m_shift;
    pos::SheetKnown m_known; // the shift's sales read as the sheet opened
    bool m_finding = false;
    TableWrite *m_write;
    QJsonArray m_contacts;
    QString m_customerType = QStringLiteral("walkin");
    std::optional<QJsonObject> m_member;
    bool m_open = false;
    pos::TableBill m_bill;
    Money m_total;
    QString m_method = QStringLiteral("cash");
    Money m_paid;
    QString m_amountText;
    bool m_sendEmail = false;
    QString m_email;
    QString m_notes = QStringLiteral("Transaksi POS Kasir Mobile");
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
