#pragma once
// What a kasbon write's sending and its answer change in the cache of its server and user: a send
// (its day joins its marks), the write confirmed (its server id, counted in its note's figures),
// refused (undone), settled by a read or by the cashier, filed for the store of unsettled writes,
// and the till's own records it adds. Marks that change are written to the write's life at once
// (KasbonMarks).
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "ApiResult.h"
#include "Money.h"

class KasbonCache;

namespace kasbon {

struct Waiting;

void dropSyncMarks(QJsonObject &entry);
// A write about to go out: it went out, and the day joins the days in its marks.
void markGoingOut(QJsonObject &entry, QJsonObject &marks);
// A send that never left: the write is as it was before it (`before` its earlier state); its
// marks are put back apart.
void markNotSent(QJsonObject &entry, const QJsonObject &before);
// The record holding `ref` (as itself or as one of its repayments): its index, else -1.
qsizetype findByRef(const QJsonArray &records, const QString &ref, bool inRepayments);

// The records this till was answered with, or the cashier took for a write, on this server:
// never a look-alike of another write. Kasbon rows by id; payments as "<note id>/<payment>".
QSet<QString> ownRecords(const KasbonCache &whose);
void keepOwn(const KasbonCache &whose, const QString &kind, const QStringList &ids);

// Changes the write under `ref` where it is kept: the record or the repayment in the cache, and
// a repayment's entry in the log.
void editWrite(const KasbonCache &whose, const QString &ref, const std::function<void(QJsonObject &)> &change);
// Files the waiting write (about to go out, or one an older run left in the cache alone), with
// its marks. False when the store refused: it is then not sent.
bool fileWrite(const QString &apiBase, const KasbonCache &whose, const Waiting &w);

QJsonObject confirmCreate(const KasbonCache &whose, const QString &ref, const ApiResult &r);
void refuseCreate(const KasbonCache &whose, const QString &ref);
QJsonObject confirmRepayment(const KasbonCache &whose, const QString &ref);
// Undone in the cache; in the log removed (`keepInLog` false) or kept and marked refused.
void refuseRepayment(const KasbonCache &whose, const QString &ref, bool keepInLog);
// A payment of `amount` on note `noteId` is on the server now (answered, or taken by the cashier):
// what it adds to the note's paid amount is never taken for another payment waiting there.
void raisePaidBefore(const KasbonCache &whose, const QString &noteId, const QString &ref, Money amount);
// A payment this till was answered for is its own: its id on the server (when the answer names
// one) is never another payment's look-alike, nor what it adds to its note's paid amount.
void ownPayment(const KasbonCache &whose, const QString &noteId, const QString &ref, const ApiResult &r, Money amount);
// The log's entries of writes a fetch settled: no longer waiting.
void settleInLog(const KasbonCache &whose, const QStringList &refs);
// The write is forgotten here as the server's row would stand for it: a new kasbon leaves the
// cache, a payment is undone on its note (a held one never changed the figures).
void dropWaiting(const KasbonCache &whose, const Waiting &w, const QString &ref);
// Before a look: a write an older run left only in the cache is filed (the wait starts now,
// since when it last went out was not kept); one filed and gone from the store was set aside by
// the cashier on the hub and goes here too.
void takeUpWaiting(const QString &apiBase, const KasbonCache &whose);

} // namespace kasbon
