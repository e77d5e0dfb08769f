#pragma once
// The shift's sales as the server lists them, read before a sale goes out (what the till knew
// before) and after its answer was lost (the look): the shift's detail, or where the detail
// lists no sales, every page of the order list of the server's day. The look then reads every
// stored sale that may be the write's in full and judges them by the pure rules of SaleMatch.
// Any road that stores a sale (a cart sale, a table payment, a split part) looks with its own
// expected fields. A read that fails is never widened to other sales. Never sends anything but
// reads.
#include "OtherWrites.h"
#include "OwnRecords.h"
#include "SaleMatch.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

#include <QCoroTask>

struct PendingWrite;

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
    // Per match, the till's other unsettled writes it may as well be.
    QList<QList<OtherWrite>> alsoFits;
    // Why Several when some match differs in a field this server may keep in its own form (a
    // doubtful one, SaleVerdict), or may be another unsettled write's: for the cashier, with
    // the closing prompt. Empty otherwise.
    QString reason;
    QList<qint64> listed;           // every stored sale the look listed (known from now on)
    QString error;                  // why it failed, for the log

    QJsonObject found() const { return outcome == Outcome::Found ? matches.value(0) : QJsonObject(); }
    // Some match may be another unsettled write's of the till: offered, never taken alone.
    bool othersFit() const;
};

// Reads are bound to `owner` (aborted when it goes; the caller awaits through guarded()).
// It judges by what the road's server has shown of its forms (saleEchoesOf), and weighs the
// till's other unsettled writes of the road's server and shift as they are kept when it has
// read the sales (but for the write of key `ownKey`, the one looked for).
QCoro::Task<SaleLook> findStoredSale(QObject *owner, SaleRoad road, ExpectedSale expected, QByteArray ownKey = {});

// The sale a kept write would store, as it keeps it: a cart sale's "expected", a table write's
// under its road's facts; none for a write that stores no sale.
std::optional<ExpectedSale> expectedSaleOf(const PendingWrite &w);
// The unsettled writes of shift `shiftId` of `base` that would store a sale, whoever sent them,
// held or set aside, but for the one of key `ownKey`; each knows the till's own sales as well.
QList<OtherWrite> otherUnsettledSales(const QString &base, qint64 shiftId, const QByteArray &ownKey);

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
// The rows of a choice among `sales`, each naming the other unsettled writes it may as well be
// (`alsoFits`, per sale).
QStringList saleChoiceRows(const QList<QJsonObject> &sales, const QList<QList<OtherWrite>> &alsoFits);

} // namespace pos
