#pragma once
// Where a table write's life ends, whoever ends it: its own terminal (TableWrite, TableRoad) or
// another cashier's look at the table it holds (HeldTable). A payment or split part that a read
// of its table shows done is not over with that read: it is filed again as done with its sale
// not known, and every look for a sale of its shift weighs it (a record it may have stored is
// never taken alone by another write) until its sale is known (a look found it alone, or the
// cashier picked it) or its shift closes. Any other write shown done is gone; so is one let go.
// Also what both ends read of a kept table write: its road in the store, its table, whose it is
// and whether a read of its table shows it done.
#include "ApiClient.h"
#include "PendingWrites.h"
#include "StoredSaleFinder.h"
#include "TableRules.h"
#include "TableSale.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <optional>

#include <QCoroTask>

class SessionContext;

namespace pos {

// The store road of a table road ("pay" -> "table_pay").
QString tableStoreRoad(const QString &road);
// A request to the session's server with its token and the table calls' deadline; empty
// without a session.
ApiRequest tableServerOf(const SessionContext *session);

// The table a kept table write is about (0: none readable).
qint64 tableOfWrite(const PendingWrite &w);
// The order it acted on, as its owner knew it (none for a new order).
QJsonObject actedOnBy(const PendingWrite &w);
// Whether a read of its table shows it done, by its road's own rule; none when it cannot be
// told (a road or context not known).
std::optional<bool> seenIn(const PendingWrite &w, const TableOrderRead &read);
// Whose a kept write is, as this terminal's cashier reads it ("Dewi", "Anda (shift lain)").
QString whoseWrite(const PendingWrite &w, const WriteOwner &me);
// Every table of `owner`'s server held against a new write by a kept table write that is not
// this terminal's to settle (set aside, or another cashier's or shift's), by its id.
QHash<qint64, PendingWrite> heldTables(const WriteOwner &owner);
std::optional<PendingWrite> heldBy(const WriteOwner &owner, qint64 tableId);

// The shift (and branch) whose sales hold a kept table write's sale.
TableSaleShift saleShiftOf(const PendingWrite &w);
// `w` is shown done by a read of its table (or the cashier confirmed it): a write that stores a
// sale stays weighed, filed as done with its sale not known; any other is gone. False when the
// store refused (then it stays as it was).
bool endShownDone(const PendingWrite &w);
// The sale of the table write of key `key` is known: `saleId` is the till's own from now on and
// the write is over.
void endSaleKnown(const TableSaleShift &shift, const QByteArray &key, const QJsonValue &saleId);
// The kept entry of a table write shown done, by its key.
std::optional<PendingWrite> doneWrite(const QByteArray &key);
// The look for the sale of a table write shown done (`done`, filed by endShownDone), as its
// owner's road makes it; found alone, its sale is known. Anything else leaves it weighed.
QCoro::Task<SaleLook> lookForDoneSale(QObject *owner, ApiRequest server, PendingWrite done);

} // namespace pos
