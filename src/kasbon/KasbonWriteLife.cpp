/*
 * Sends kasbon writes and keeps their record in the store of unsettled writes, tied together by
 * the write's reference, which is also its idempotency key. A write is filed in the shape
 * filedForm gives, noteSend restarts its wait, postWrite sends it, and forgetFiled ends its record
 * once the answer is definite. Which writes are being sent or looked for is held in two sets in
 * memory only, so a restart empties them.
 */
#include "KasbonWriteLife.h"
#include "KasbonCache.h"
#include "KasbonCacheForm.h"
#include "KasbonMarks.h"
#include "KasbonWriteStatus.h"
#include "ApiClient.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"

#include <QTimeZone>

namespace kasbon {

namespace {

// Writes on their way to the server right now: a resend leaves them to their first sending.
QSet<QString> s_inFlight;
// Writes whose resend is reading the list first.
QSet<QString> s_checking;

// An outlet that is not present becomes JSON null, so the request still carries the key.
QJsonValue outletOf(const QJsonObject &user)
{
    const QJsonValue v = user.value(QLatin1String("outlet_id"));
    return json::isPresent(v) ? v : QJsonValue();
}

} // namespace

// All but the outlet comes from the cached record, so a resend repeats the first body as long as
// the record and the user's outlet are unchanged. The record's local id, invoice number and items
// are not sent.
QJsonObject createBody(const QJsonObject &record, const QJsonObject &user)
{
    return QJsonObject{{QStringLiteral("payment_method"), QStringLiteral("kasbon")},
                       {QStringLiteral("customer_name"), record.value(QLatin1String("customer_name"))},
                       {QStringLiteral("customer_phone"), record.value(QLatin1String("customer_phone"))},
                       {QStringLiteral("total_amount"), record.value(QLatin1String("total_amount"))},
                       {QStringLiteral("due_date"), record.value(QLatin1String("due_date"))},
                       {QStringLiteral("notes"), record.value(QLatin1String("notes"))},
                       {QStringLiteral("outlet_id"), outletOf(user)},
                       {kClientRef, record.value(kClientRef)}};
}

QJsonObject repaymentBody(const QJsonObject &entry, const QJsonObject &user)
{
    return QJsonObject{{QStringLiteral("amount"), entry.value(QLatin1String("amount"))},
                       {QStringLiteral("payment_method"), entry.value(QLatin1String("payment_method"))},
                       {QStringLiteral("notes"), entry.value(QLatin1String("notes"))},
                       {QStringLiteral("outlet_id"), outletOf(user)},
                       {kClientRef, entry.value(kClientRef)}};
}

QString paymentsPath(const QString &kasbonId)
{
    return QStringLiteral("/orders/") + ApiClient::segment(kasbonId) + QStringLiteral("/payments");
}

// The parameters are taken by value because the coroutine still uses them after it suspends, when
// the caller's own strings may be gone.
QCoro::Task<ApiResult> postWrite(QString base, QString path, QString token, QJsonObject body, QString ref)
{
    ApiRequest req;
    req.method = "POST";
    req.base = base;
    req.path = path;
    req.json = body;
    req.token = token;
    req.idempotencyKey = ref.toLatin1();
    req.timeoutMs = timing().kasbonWrite;
    // Marked before the wait, so a resend started meanwhile sees it through isSending. The mark is
    // gone again before the caller gets the result.
    s_inFlight.insert(ref);
    const ApiResult r = co_await ApiClient::instance().send(req); // no owner: a write outlives its page
    s_inFlight.remove(ref);
    qCInfo(lcKasbon).noquote() << "Kasbon write [" + path + "] → HTTP" << r.status;
    co_return r;
}

bool isSending(const QString &ref)
{
    return s_inFlight.contains(ref);
}

bool isChecking(const QString &ref)
{
    return s_checking.contains(ref);
}

void setChecking(const QString &ref, bool checking)
{
    if (checking)
        s_checking.insert(ref);
    else
        s_checking.remove(ref);
}

// For a new kasbon the entry serves as the record too, and `record` gives just the customer's
// name. For a repayment the path is built from the note's id.
Waiting waitingOf(bool create, const QJsonObject &entry, const QJsonObject &record, const QJsonObject &marks)
{
    const QString customer = json::text(record.value(QLatin1String("customer_name")));
    if (create)
        return Waiting{true, QStringLiteral("/orders"), customer, entry, entry, marks};
    return Waiting{false, paymentsPath(json::text(record.value(QLatin1String("id")))), customer, entry, record, marks};
}

// Matches pending entries only. resendWrite relies on this: when its look has settled the write,
// nothing is found here and it reports OnServer instead of sending again.
std::optional<Waiting> findWaiting(const QJsonArray &cache, const QString &ref, const MarkBook &marks)
{
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        if (isPending(rec) && rec.value(kClientRef).toString() == ref)
            return waitingOf(true, rec, rec, marks.value(ref));
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (const QJsonObject e = p.toObject(); isPending(e) && e.value(kClientRef).toString() == ref)
                return waitingOf(false, e, rec, marks.value(ref));
    }
    return std::nullopt;
}

bool isKasbonRoad(const QString &road)
{
    return road == kCreateRoad || road == kRepayRoad;
}

std::optional<PendingWrite> filedWrite(const QString &ref)
{
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
        if (isKasbonRoad(w.road) && QString::fromLatin1(w.key) == ref)
            return w;
    return std::nullopt;
}

// The shift is not compared, so a write is still its user's after a shift change. A write whose
// owner cannot be told belongs to nobody here.
bool ownedBy(const PendingWrite &w, const KasbonCache &whose)
{
    const auto owner = w.owner();
    return owner && WriteOwner::sameServer(owner->server, whose.server()) && owner->user == WriteOwner::userOf(whose.user());
}

bool filedHere(const QString &ref, const KasbonCache &whose)
{
    const auto filed = filedWrite(ref);
    return !filed || ownedBy(*filed, whose);
}

UnsettledWrite lifeOf(const PendingWrite &w)
{
    UnsettledWrite life(w.road);
    life.restore(w);
    return life;
}

bool filedWritesReadable()
{
    for (const PendingWrites::Entry &e : PendingWrites(LocalStore::instance()).entries())
        if (!e.write && (e.failedRead || isKasbonRoad(PendingWrites::roadOfKey(e.storeKey))))
            return false;
    return true;
}

QHash<QString, PendingWrite> filedByRef()
{
    QHash<QString, PendingWrite> out;
    // Should two entries share a key, the later one replaces the earlier, while filedWrite returns
    // the first it meets.
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
        if (isKasbonRoad(w.road))
            out.insert(QString::fromLatin1(w.key), w);
    return out;
}

PendingWrite filedForm(const QString &apiBase, const KasbonCache &whose, const Waiting &w)
{
    const QString ref = w.entry.value(kClientRef).toString();
    PendingWrite kept;
    kept.road = w.create ? kCreateRoad : kRepayRoad;
    kept.scope = WriteOwner{apiBase, WriteOwner::userOf(whose.user()), 0}.scopeAt(QStringLiteral("kasbon:") + ref);
    kept.key = ref.toLatin1();
    kept.body = w.create ? createBody(w.record, whose.user()) : repaymentBody(w.entry, whose.user());
    const qint64 queued = json::whole(w.entry.value(kQueuedAt));
    // The time the write was made is kept when known, so filing it late does not make it look new.
    // Without a queue time above 0, the current time stands in.
    kept.sentAt = queued > 0 ? QDateTime::fromMSecsSinceEpoch(queued, QTimeZone::utc()) : Clock::now().toUTC();
    kept.gate.sent(Clock::moment());
    // The marks travel in the context; forgetFiled reads them back from there.
    kept.context = QJsonObject{{QStringLiteral("path"), w.path}, {QStringLiteral("uid"), KasbonCache::uidOf(whose.user())},
                               {kMarks, w.marks}};
    kept.what = w.create ? QStringLiteral("Kasbon baru") : QStringLiteral("Pembayaran kasbon");
    kept.place = w.customer;
    if (!w.create && json::isPresent(w.record.value(QLatin1String("invoice_no"))))
        kept.place += QStringLiteral(" (") + json::text(w.record.value(QLatin1String("invoice_no"))) + u')';
    kept.amount = json::money(w.create ? w.record.value(QLatin1String("total_amount")) : w.entry.value(QLatin1String("amount")));
    return kept;
}

void forgetFiled(const QString &ref)
{
    if (const auto w = filedWrite(ref)) {
        // The marks must be taken out before finish ends the record that holds them. A second call
        // for the same reference finds nothing filed and does nothing.
        keepSettledMarks(ref, w->context.value(kMarks).toObject());
        UnsettledWrite life = lifeOf(*w);
        life.finish();
    }
}

void noteSend(const QString &ref)
{
    // Does nothing for a write that is not filed, so filing has to come first.
    if (const auto w = filedWrite(ref)) {
        UnsettledWrite life = lifeOf(*w);
        life.resendKey();
    }
}

void noteLookedFor(const KasbonCache &whose, const QJsonArray &records, const MarkBook &marks, const Clock::Moment &lookStart,
                   const QSet<QString> &recent)
{
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all()) {
        const QString ref = QString::fromLatin1(w.key);
        // The list can speak only for this user's writes on this server, and only for those sent
        // before the look began. If the look began at 10:00 and the write was sent again at 10:01,
        // its absence proves nothing. waitStateOf gives Settled for a reference no longer in the
        // records, so such a write is passed over as well.
        if (!isKasbonRoad(w.road) || !ownedBy(w, whose) || recent.contains(ref) || isSending(ref)
            || waitStateOf(records, ref, marks) != WaitState::Unsure || !w.gate.begunAfterSend(lookStart))
            continue;
        UnsettledWrite life = lifeOf(w);
        life.lookFoundNothing(lookStart);
    }
}

} // namespace kasbon
