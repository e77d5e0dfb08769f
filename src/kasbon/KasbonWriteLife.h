#pragma once
// A kasbon write's life in the store of unsettled writes, as every road keeps one
// (UnsettledWrite on PendingWrites): filed under the server and the user right before it goes
// out (its key, its body as sent, its gate), each send noted, each look that found nothing
// noted, and its life ended once it is settled, refused, sent never, or let go. A write that
// never left lives in the cache alone. Also what is sending or being looked for now.
#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <optional>

#include "ApiResult.h"
#include "KasbonRecord.h"
#include "Clock.h"
#include "PendingWrites.h"
#include "UnsettledWrite.h"

class KasbonCache;

namespace kasbon {

inline const QString kCreateRoad = QStringLiteral("kasbon_create");
inline const QString kRepayRoad = QStringLiteral("kasbon_repay");
bool isKasbonRoad(const QString &road);

// The write waiting under `ref` in a cache, what sending it takes, and its marks.
struct Waiting {
    bool create = false;
    QString path, customer;
    QJsonObject entry, record;
    QJsonObject marks;
};
std::optional<Waiting> findWaiting(const QJsonArray &cache, const QString &ref, const MarkBook &marks);
// The write `entry` as the cache holds it: a new kasbon (the record itself) or a repayment on
// `record`.
Waiting waitingOf(bool create, const QJsonObject &entry, const QJsonObject &record, const QJsonObject &marks);

QJsonObject createBody(const QJsonObject &record, const QJsonObject &user);
QJsonObject repaymentBody(const QJsonObject &entry, const QJsonObject &user);
QString paymentsPath(const QString &kasbonId);
// One send with the write's key; no owner: a write outlives its page.
QCoro::Task<ApiResult> postWrite(QString base, QString path, QString token, QJsonObject body, QString ref);
// Whether the write with this key is on its way to the server now.
bool isSending(const QString &ref);
// Whether its resend is reading the list before sending.
bool isChecking(const QString &ref);
void setChecking(const QString &ref, bool checking);

// The kept life of the write under `ref`, whoever's scope it is filed under.
std::optional<PendingWrite> filedWrite(const QString &ref);
// The kasbon writes the store keeps, by key.
QHash<QString, PendingWrite> filedByRef();
bool ownedBy(const PendingWrite &w, const KasbonCache &whose);
// The write under `ref` may be looked for and sent on this server by this user: it is kept for
// them, or not kept at all (it never left, and lives in their cache alone).
bool filedHere(const QString &ref, const KasbonCache &whose);
UnsettledWrite lifeOf(const PendingWrite &w);
// Every kasbon entry of the store could be read: a write missing there was let go, not lost.
bool filedWritesReadable();

// The write as it is filed under the server and the user, its marks with it; the wait before a
// look may tell starts now.
PendingWrite filedForm(const QString &apiBase, const KasbonCache &whose, const Waiting &w);
// Settled or let go: its kept life ends.
void forgetFiled(const QString &ref);
// Right before a send of the write goes out: the wait before a look may tell starts again.
void noteSend(const QString &ref);
// A complete look begun at `lookStart` listed nothing of the writes still unsure in `records`
// (neither echoed nor look-alike, by `marks`): each keeps that verdict, when the look began after
// its send. Only a write sent to this server, by this user, is looked for in its list: another
// server's list says nothing of it. `recent`: writes made after the look began.
void noteLookedFor(const KasbonCache &whose, const QJsonArray &records, const MarkBook &marks, const Clock::Moment &lookStart,
                   const QSet<QString> &recent);

} // namespace kasbon
