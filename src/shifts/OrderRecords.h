#pragma once
// A stored sale as the histories read it: the full record of GET "/orders/{id}", its lines and
// payment, the rows of the order list and of a shift's sales. Every reader works out the
// cashier, customer, totals, paid amount and change the same way; the receipt of a stored sale
// is the point of sale's own receipt filled from these values.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "Money.h"
#include "ReceiptText.h"

// The payment object inside a record; a missing one reads as empty.
struct PaymentInfo {
    QString method;            // as sent, "-" when missing (shown upper-cased)
    QJsonValue paidAmount;     // first key of the paid chain, as sent
    QJsonValue change;         // first key of the change chain, as sent

    static PaymentInfo from(const QJsonObject &payment);
};

// One sold line of a record.
struct OrderLine {
    QString productName;                 // "-" when missing
    std::optional<QString> variantName;  // present and not null, even when empty
    qint64 qty = 1;                      // whole-number reading, 1 when none
    Money price;                         // unit price as sold
    QStringList addonNames;              // "addon_name" of each add-on, prices never read

    static OrderLine from(const QJsonObject &line);
    // Name plus " (" variant ")" when a variant is present.
    QString displayName() const;
    Money amount() const { return price.times(qty); }
    receipt::ReceiptLine toReceiptLine() const;
};

// One stored sale in full, with every derived value.
struct OrderRecord {
    QJsonObject raw;
    qint64 id = 0;
    QString invoiceNo;       // "-" when missing
    bool hasInvoiceNo = false;
    QString createdAt;       // as sent, "-" when missing
    QString cashier;         // "cashier_name", "cashier"."name", "user"."name", "cashier_id"; "-"
    QString customer;        // "contact"."name", "walkin_name", "customer_name"; "-"
    QString tableName;       // empty when there is no table
    QList<OrderLine> lines;
    PaymentInfo payment;
    Money total, tax, discount, paid, change;
    QString businessName;    // "VELKO POS" when missing (shown upper-cased)
    QString businessLogo;    // empty when none
    QString branchName;      // "Cabang Kasir Utama" when missing
    QString branchAddress, branchPhone;

    Money subtotal() const { return total - tax + discount; }
    static OrderRecord from(const QJsonObject &order);
};

// The receipt of a stored sale: the same fields and lines the point of sale prints.
receipt::SaleReceiptFields orderReceiptFields(const OrderRecord &order);
QString buildOrderReceiptText(const OrderRecord &order);

// A row of the order list: total is "total", else "grand_total".
struct OrderRow {
    qint64 id = 0;
    QString invoiceNo;  // "-" when missing
    QString createdAt;  // "-" when missing
    Money total;
    static OrderRow from(const QJsonValue &row);
};

// An id read as a whole number from its text; 0 when missing or unreadable.
qint64 rowId(const QJsonValue &v);

// The logo URL of a stored receipt: the API base's scheme, host and port with the logo's path
// (its own host, query and fragment and the base's path dropped, a default port left out). An
// empty logo gives an empty text; text that is no URL comes back unchanged.
QString getHostRebasedUrl(const QString &logo, const QString &apiBase);
