#pragma once
// The kasbon writes of one cashier that never left this till: kept only in the kasbon cache,
// "not sent", since the store of unsettled writes holds a write once it went out. Given in the
// store's form, so the shift close treats them as it treats those of unknown outcome: a cash
// repayment's money is in the counted drawer while the server knows nothing of it.
#include "PendingWrites.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kasbon {

// Of the cache of `server` and `user`: each new kasbon and repayment waiting that never went out.
// Its road, scope (the server, the user, no shift), key, the body's payment method and amount,
// when it was made, and what it is as the close names it.
QList<PendingWrite> writesNeverSent(const QString &server, const QJsonObject &user);

} // namespace kasbon
