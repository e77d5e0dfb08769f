#pragma once
// What went out with a cart sale's attempt: the receipt and the look use these, never the
// sheet's controls. Kept beside the write in the local store, so a sale come back (set aside, or
// left by an earlier terminal or run) shows what was sent.
#include "Checkout.h"
#include "Money.h"
#include "PosModels.h"
#include "SaleMatch.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct PendingWrite;

namespace pos {

struct SentSale {
    QList<CartItem> lines;
    CartTotals totals;
    QString method;
    Money paid;
    QString customer;
    ExpectedSale expected;

    // As kept in the store before it goes out (gone once settled).
    QJsonObject kept() const;
    // Read back from the kept write: its body's lines and its kept context.
    static SentSale fromKept(const PendingWrite &w);
    // The write kept in `scope` before `body` goes out.
    PendingWrite pending(const QString &scope, const QJsonObject &body) const;
    // Its receipt from the server's answer, or (`readable` false) from what was sent.
    ReceiptData receipt(const QJsonObject &order, bool readable, const QJsonObject &user) const;
    // The sheet shows what went out (`body`, as posted).
    void showOn(CheckoutValues &values, const QJsonObject &body) const;
};

} // namespace pos
