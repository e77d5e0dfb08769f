#pragma once
// The cashier hub's rules over the session and the server's answers, free of any screen.
#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QString>
#include <optional>

#include "Money.h"

// The branch the point of sale works for: the first map assignment holding a permission that
// begins with "pos." (any case) and a whole "branch_id", else the user's whole "branch_id".
std::optional<qint64> hubBranchId(const QJsonArray &assignments, const QJsonObject &user);

// Today's figures as the hub shows them.
struct TodaySummary {
    Money sales;      // "total_sales", else "total_revenue"
    qint64 orders = 0; // "total_orders" when it is an integer text
    Money cashIn;     // "total_cash_in"
    Money qrisIn;     // "total_qris_in"
    bool operator==(const TodaySummary &) const = default;
};
TodaySummary readTodaySummary(const QJsonObject &data);

// Where an unsettled write listed on the hub stands: what takes it up, if anything does.
enum class StrayKind {
    Unreadable,  // its record cannot be read from this till
    StoreRefused, // the store itself refused to read it
    Orphan,      // readable, but whose it is is not known: nothing takes it up
    ShiftClosed, // this cashier's, of a shift no longer open: nothing takes it up
    Kasbon,      // the kasbon page takes it up
    AsideDue,    // set aside in the terminal, its look due: the terminal takes it up
    AsideWaiting, // set aside in the terminal, back there at `back`
};
// The line under a listed write: who takes it up (or that nothing does any more) and, for one
// set aside, from when; then its short reference (empty for an unreadable one).
QString strayDetail(StrayKind kind, qint64 shiftId, const QString &reference, const QDateTime &back = {});
// The confirmation of "Lepaskan": the write leaves this till for good, and where it will no
// longer come back.
QString strayLetGoQuestion(StrayKind kind);
