#pragma once
// The owner's receipt of a stored order: the same reading for the on-screen view and the
// 32-column printer text. The money style and nothing else tells the sales report's receipt
// (bare digits) from the dashboard's ("Rp " digits).
#include "Money.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace OwnerReceipt {

enum class MoneyStyle { Digits, Rupiah };

struct Line {
    QString name;     // product, then " (variant)" whenever a variant was sent
    QString qtyText;  // as sent; "1" when missing
    Money price;
    Money amount;     // quantity read as a number (1 when unreadable) times the price
};

struct Parts {
    QString invoice, date, cashier, customer, businessName, branchName, branchAddress, method;
    QList<Line> lines;
    Money total, tax, discount, subtotal, paid, change;
};

Parts read(const QJsonObject &order);
QString money(Money m, MoneyStyle style);
// The printer text, every line ending in "\n"; nothing is cut or wrapped.
QString plainText(const QJsonObject &order, MoneyStyle style);
// The texts of the on-screen view: header, rows [{label, value}], lines [{name, detail,
// amount}], totals [{label, value, bold}].
QVariantMap viewModel(const QJsonObject &order, MoneyStyle style);
// "Invoice-" + the invoice number ("Order" when missing) + ".png", as one plain file name.
QString imageFileName(const QJsonObject &order);

} // namespace OwnerReceipt
