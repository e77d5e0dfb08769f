#pragma once
// What a shift close must show first: every write of the closing cashier's the server may not
// have, of unknown outcome or never sent. The shift's own writes (sales, table payments, whoever
// sent them on this till) and the cashier's cash kasbon repayments hold the close: their cash is
// in the counted drawer while the server may not have it. A new kasbon or a non-cash repayment
// moves no cash of the drawer: it is named, and the close goes on once the cashier has seen it.
#include "PendingWrites.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct CloseGate {
    QList<PendingWrite> holds;
    QList<PendingWrite> notices;
};

// `shiftWrites`: the writes of the shift being closed (PendingWrites::ofShift); `all`: every
// readable write of the store, of which the kasbon writes `user` sent to `server` count;
// `neverSent`: the cashier's kasbon writes that never left (kept in the kasbon cache alone),
// which count as those of unknown outcome do.
CloseGate closeGateOf(const QList<PendingWrite> &shiftWrites, const QList<PendingWrite> &all, const QString &server,
                      const QString &user, const QList<PendingWrite> &neverSent = {});
// A row of the close dialog: {"title": what it is, "detail": whose it is and its reference}.
QVariantMap closeGateRow(const PendingWrite &w, const QString &user);
