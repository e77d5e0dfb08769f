#pragma once
// The shift's sales as the server lists them, read before a sale goes out (what the till knew
// before) and after its answer was lost (the look): the shift's detail, or where the detail
// lists no sales, every page of the order list of the server's day. The look then reads every
// stored sale that may be the write's in full and judges them by the pure rules of SaleMatch.
// Any road that stores a sale (a cart sale, a table payment, a split part) looks with its own
// expected fields. A read that fails is never widened to other sales. Never sends anything but
// reads.
#include "OwnRecords.h"
#include "SaleMatch.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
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
    QString seenScope;              // where the shift's sales this till has seen are kept; empty: nowhere
};

// The shift's sales as listed.
struct ShiftSales {
    bool complete = false;          // every page read; false: nothing may be concluded
    QJsonArray rows;
    QString listFrom;               // the order list's first day when it was read; empty otherwise
    QString error;                  // why it is incomplete, for the log
};
// The shift's detail, or (where it lists no "orders", or no shift is known) the order list from
// `listFrom` (empty: the day before the earliest day this till's or the server's clock is in)
// to the day after the latest, every page by the history's paging of 20.
QCoro::Task<ShiftSales> readShiftSales(QObject *owner, SaleRoad road, QString listFrom = {});

// What the till knew of the shift's sales right before a write went out.
struct KnownBefore {
    bool read = false;              // the read before the send went through
    QSet<qint64> ids;               // what it listed, with those this till already knew
    QString listFrom;
};
// Reads the shift's sales now and keeps their ids with those this till has seen of the shift
// (under the road's seenScope).
// A failed read still gives what was seen before (read stays false).
QCoro::Task<KnownBefore> readKnownBefore(QObject *owner, SaleRoad road);
// The write's expected sale takes what was known before it went out.
void takeKnownBefore(ExpectedSale &expected, const KnownBefore &known);

struct SaleLook {
    // Found: exactly one stored sale is the write's. Several: more than one could be, or one
    // could be while the till could not read the shift before the send; the user picks.
    // NotFound: every sale of the shift was read and none is it. Failed: some read failed or
    // some row could not be judged; nothing may be concluded.
    enum class Outcome { Found, Several, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    QList<QJsonObject> matches;     // the matching sales in full, in list order (doubtful ones too)
    // Why Several when some match differs in a field this server may keep in its own form (a
    // doubtful one, SaleVerdict): for the cashier. Empty otherwise.
    QString reason;
    QList<qint64> listed;           // every stored sale the look listed (known from now on)
    QString error;                  // why it failed, for the log

    QJsonObject found() const { return outcome == Outcome::Found ? matches.value(0) : QJsonObject(); }
};

// Reads are bound to `owner` (aborted when it goes; the caller awaits through guarded()).
// It judges by what the road's server has shown of its forms (saleEchoesOf).
QCoro::Task<SaleLook> findStoredSale(QObject *owner, SaleRoad road, ExpectedSale expected);

// The sales of shift `shiftId` of `base` that are this till's own (OwnRecords): those it was
// answered with and those confirmed as a lost write's. No look takes one for another write's.
OwnRecords ownSales(const QString &base, qint64 shiftId);
// `saleId` (an answered or confirmed write's sale) is this till's own from now on.
void saleIsOwn(const QString &base, qint64 shiftId, const QJsonValue &saleId);

// What the server at `base` has shown of the sale fields it may keep in its own form, kept per
// server across logouts and restarts.
SaleEchoes saleEchoesOf(const QString &base);
// A write to `base` that went out as `sent` is known to have stored `stored` (read as a look
// reads it): what it shows where the forms differ is kept.
void learnSaleEchoes(const QString &base, const ExpectedSale &sent, const QJsonObject &stored);
// A write to the road's server that went out as `sent` was answered with its sale `saleId`: that
// sale is read as a look reads it ("/orders/{id}") and what it shows is kept. A failed read
// teaches nothing.
QCoro::Task<void> learnSaleForms(QObject *owner, SaleRoad road, ExpectedSale sent, QJsonValue saleId);

// One stored sale as the cashier chooses among several: "INV/2024/88 · 14:05:12 · TUNAI · Rp 27.500".
QString saleChoiceText(const QJsonObject &order);

} // namespace pos
