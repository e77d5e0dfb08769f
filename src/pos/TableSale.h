#pragma once
// The sale a table payment or a split part stores, as the look after a lost answer knows it:
// what the write fixed of it, and the look itself. A read of the table tells that the write
// landed; only the stored sale found here gives its receipt a true invoice number.
#include "ApiClient.h"
#include "SaleMatch.h"
#include "StoredSaleFinder.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <optional>

#include <QCoroTask>

namespace pos {

// `lines` are the table order's lines; `chosen` the pieces per line of a split part (empty: every
// line whole). `contactId` is the member sent with a payment (null: none sent, not judged).
ExpectedSale expectedTableSale(const QJsonArray &lines, const QList<double> &chosen, Money total,
                               const QString &method, Money paid, const QJsonValue &contactId);

// Where a table's sales are looked for: the shift they belong to and its branch.
struct TableSaleShift {
    QString server;
    qint64 shiftId = 0;
    std::optional<qint64> branchId;
};
// The sales this till knew of the shift before a write went out (kept with the look's).
QSet<qint64> knownSales(const TableSaleShift &shift);
// What a table's payment or split sheet read of the shift's sales as it opened: what the till
// knows before the write that sheet sends. Only the newest opening's read counts.
struct SheetKnown {
    KnownBefore known;
    int reads = 0;
};
// Reads them into `into` (a member of `owner`, the sheet).
QCoro::Task<void> readTableKnown(QObject *owner, SheetKnown *into, ApiRequest server, TableSaleShift shift);
// The write about to go out takes what was known before it, and whose sale it is.
void takeTableKnown(ExpectedSale &expected, const SheetKnown &known, const TableSaleShift &shift,
                    std::optional<qint64> cashierId);

// Looks for the sale of a table write a read showed done; `sentLocal` / `sentServer` are when it
// went out on this till's clock and on the server's (invalid when unknown); `ownKey` is its key
// (it never counts as another write whose sale it may be). What the look listed is known from
// then on.
QCoro::Task<SaleLook> findTableSale(QObject *owner, ApiRequest server, TableSaleShift shift, ExpectedSale expected,
                                    QDateTime sentLocal, QDateTime sentServer, QByteArray ownKey);
// A sale a table write's answer gave, or the look found for it, is known from now on: the till's
// own, never another write's.
void saleSeen(const TableSaleShift &shift, const QJsonValue &saleId);
// What the server keeps of an answered table write's sale `saleId`, read as a look reads it.
QCoro::Task<void> learnTableSaleForms(QObject *owner, ApiRequest server, TableSaleShift shift, ExpectedSale sent,
                                      QJsonValue saleId);

} // namespace pos
