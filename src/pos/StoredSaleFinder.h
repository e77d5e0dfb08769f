#pragma once
// The look for the sale a write stored when its answer never came: reads the shift's sales (or
// every page of the order list since the write went out when the shift cannot be read), then
// every stored sale that may be it in full, and judges them by the pure rules of SaleMatch.
// Any road that stores a sale (a cart sale, a table payment, a split part) looks with its own
// expected fields. Never sends anything but reads.
#include "SaleMatch.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoroTask>

namespace pos {

// Where to look.
struct SaleRoad {
    QString base;                   // the API base
    QString token;
    qint64 shiftId = 0;             // the shift the sale belongs to; 0: none known
    std::optional<qint64> branchId; // asked of the order list when known
    int timeoutMs = -1;             // per read; -1: the default request deadline
};

struct SaleLook {
    // Found: exactly one stored sale is the write's. Several: more than one could be; the user
    // picks. NotFound: every sale since the write was read and none is it. Failed: some read
    // failed or some row could not be judged; nothing may be concluded.
    enum class Outcome { Found, Several, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    QList<QJsonObject> matches;     // the matching sales in full, in list order
    QList<qint64> listed;           // every stored sale the look listed (known from now on)
    QString error;                  // why it failed, for the log

    QJsonObject found() const { return outcome == Outcome::Found ? matches.value(0) : QJsonObject(); }
};

// Reads are bound to `owner` (aborted when it goes; the caller awaits through guarded()).
QCoro::Task<SaleLook> findStoredSale(QObject *owner, SaleRoad road, ExpectedSale expected);

// One stored sale as the cashier chooses among several: "INV/2024/88 · 14:05:12 · TUNAI · Rp 27.500".
QString saleChoiceText(const QJsonObject &order);

} // namespace pos
