#pragma once
// Whether a listed row or payment may be a write made here, and the merge of a fetched list with
// the cache it replaces, which holds such writes out of every figure until the cashier decides.
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "KasbonRecord.h"
#include "Money.h"

namespace kasbon {

// A look-alike is never taken for a write alone, whoever made it: kasbon rows carry no cashier,
// shift or till, so one made by another till for the same customer, amount and notes while this
// write was on its way looks the same. Only a row or payment echoing the write's reference
// settles it; look-alikes hold it, out of every figure, for the cashier to decide.
// Whether a listed row may be the new kasbon `pending` (same customer by contact id, else name
// and phone; same amount; the same notes and due date where the row carries them). Its day
// decides nothing: whether it is new is told by the list read right before the send.
bool createLooksLike(const QJsonObject &pending, const QJsonObject &row);
// The ids of the listed records that already look like `pending` (before it goes out).
QJsonArray lookAlikeIds(const QJsonArray &records, const QJsonObject &pending);
// What a repayment on `record` must not take for itself: the payments listed there now.
QJsonArray listedPaymentKeys(const QJsonObject &record);
// What the server had paid on `record`: its paid amount less the waiting payments applied here.
Money serverPaid(const QJsonObject &record, const MarkBook &marks);
// What the payments listed on `record` that `keys` name ("<note id>/<payment>") paid together.
Money listedPaid(const QJsonObject &record, const QJsonArray &keys);

// A fetched list joined with the cache it replaces: records and repayments written here that
// wait for the server (or whose reference is in `recent`, written while the fetch ran) are kept:
// pending records at the head, pending repayments applied again to their row (also to the row
// that confirms the record they were taken on). A row or a repayment echoing a reference
// settles it; nothing else does. A write that went out whose look-alikes the list holds (new
// since the list read right before it went out: a row of the same customer, amount, notes and
// due date; a payment of the same amount, method and notes on its note, or the note's paid
// amount grown by it) waits, held out of every figure, for the cashier; which they are is kept
// with its marks. `marks`: the waiting writes' marks, read and changed here (which look-alikes the
// list holds; what a note had paid before a payment on it). `settled` receives the references
// settled. The till's own records (`own`: the ids of
// kasbon rows, "<note id>/<payment>" for payments) this till was answered with or the cashier took
// for a write are never a look-alike of another write.
QJsonArray mergeFetched(const QJsonArray &server, const QJsonArray &cache, const QSet<QString> &recent, MarkBook &marks,
                        QStringList *settled = nullptr, const QSet<QString> &own = {});

// What a waiting write's row says of the `count` look-alikes the server lists (1 or more),
// worded for one or for several; `wasMissing`: they turned up after a look had found nothing.
QString lookAlikeNote(int count, bool wasMissing);

} // namespace kasbon
