#pragma once
// The till's own kasbon records (OwnRecords of one user on one server): the kasbon rows it was
// answered with or the cashier took for a write ("kasbon", by row id) and the payments on them
// ("kasbon_payment", as "<note id>/<payment>"). Kept only while a look may still need them: a
// note the server lists as paid off, with nothing of this till waiting that could take it for
// itself, leaves them, so the lists stay as small as what is open.
#include "OwnRecords.h"

#include <QJsonArray>
#include <QString>

class LocalStore;

namespace kasbon {

inline const QString kOwnKasbon = QStringLiteral("kasbon");
inline const QString kOwnPayment = QStringLiteral("kasbon_payment");

// `user`: the user as a write's owner (WriteOwner::userOf).
OwnRecords ownKasbonList(LocalStore &store, const QString &server, const QString &user, const QString &kind);

// After a read: `listed` the server's rows as read, `cache` the cache merged with them. A note
// listed paid off with no payment waiting on it leaves the payments list; it leaves the kasbon
// list too when no new kasbon waits (only a new one could take a row for itself). False when
// the store refused a change.
bool dropPaidOffNotes(LocalStore &store, const QString &server, const QString &user, const QJsonArray &listed,
                      const QJsonArray &cache);

} // namespace kasbon
