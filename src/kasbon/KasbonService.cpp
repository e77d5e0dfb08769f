#include "KasbonService.h"
#include "KasbonOwnRecords.h"
#include "KasbonGroups.h"
#include "KasbonLookAlikes.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "OwnRecords.h"
#include "PendingWrites.h"
#include "ServerAddress.h"
#include "UnsettledWrite.h"
#include "ApiService.h"

#include <QHash>
#include <functional>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <algorithm>

using namespace kasbon;

namespace {

constexpr int kPageSize = 50;
constexpr int kMaxPages = 200; // a server that never ends its paging stops here

// Writes made in this process, in order: a fetch that started before one of them may not hold
// it yet, so the merge keeps it.
quint64 s_writeSeq = 0;
QHash<QString, quint64> s_writtenAt;
// Writes on their way to the server right now: a resend leaves them to their first sending.
QSet<QString> s_inFlight;
// Writes whose resend is reading the list first.
QSet<QString> s_checking;
qint64 s_lastQueued = 0;

void noteWrite(const QString &ref)
{
    s_writtenAt.insert(ref, ++s_writeSeq);
}

QSet<QString> writtenSince(quint64 seq)
{
    QSet<QString> refs;
    for (auto it = s_writtenAt.cbegin(); it != s_writtenAt.cend(); ++it)
        if (it.value() > seq)
            refs.insert(it.key());
    return refs;
}

// Strictly increasing, so pending writes are resent in the order they were made.
qint64 nextQueuedAt()
{
    s_lastQueued = std::max(Clock::now().toMSecsSinceEpoch(), s_lastQueued + 1);
    return s_lastQueued;
}

QString uidOf(const QJsonObject &user)
{
    const QString uid = json::text(json::first(user, {"id", "outlet_id", "merchant_id"}));
    return uid.isEmpty() ? QStringLiteral("default") : uid;
}

// Whose a cache is: the server it was read from and written to, and the user.
struct Whose {
    QString server;
    QJsonObject user;
};

const QString kListPrefix = QStringLiteral("kasbon_list:");
const QString kLogPrefix = QStringLiteral("kasbon_repayments:");
const QString kUidPart = QStringLiteral("/uid:");

QString encodedPart(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// "<prefix><server, encoded>/uid:<id, encoded>": every form of a server's address files together.
QString cacheKey(const QString &prefix, const QString &server, const QString &uid)
{
    return prefix + encodedPart(canonicalServer(server)) + kUidPart + encodedPart(uid);
}

QString legacyListKey(const QString &uid)
{
    return QStringLiteral("kasbon_list_uid_") + uid + QStringLiteral("_v2");
}

QString legacyLogKey(const QString &uid)
{
    return QStringLiteral("kasbon_repayments_uid_") + uid + QStringLiteral("_v2");
}

QJsonValue outletOf(const QJsonObject &user)
{
    const QJsonValue v = user.value(QLatin1String("outlet_id"));
    return json::isPresent(v) ? v : QJsonValue();
}

QJsonObject result(bool success, const QString &message)
{
    return QJsonObject{{QStringLiteral("success"), success}, {QStringLiteral("message"), message}};
}

// The server said no: its reason, marked as the server's (not a check made here), and kept as a
// refusal notice: the form that sent it may be gone by now. A form still showing dismisses it.
QJsonObject refused(const ApiResult &r, const QJsonObject &user, bool create, const QString &customer)
{
    QJsonObject out = result(false, refusalMessage(r));
    out.insert(QStringLiteral("refused"), true);
    out.insert(QStringLiteral("refusal_id"),
               KasbonService::keepRefusal(user, KasbonService::refusalLine(create, customer, refusalMessage(r))));
    return out;
}

QJsonArray readArray(const QString &key, bool logErrors)
{
    const auto text = LocalStore::instance().getString(key);
    if (!text || text->isEmpty())
        return {};
    bool ok = false;
    const QJsonValue v = json::parse(text->toUtf8(), &ok);
    if (!ok || !v.isArray()) {
        if (logErrors)
            qCWarning(lcKasbon) << "Error parsing local kasbon cache: not a JSON array";
        return {};
    }
    return v.toArray();
}

// The records a search and a chip leave, with their facts read once for the grouping too.
KasbonList shownList(const QJsonArray &all, const QString &search, const QString &filter, KasbonList::Source source)
{
    const QList<kasbon::RecordFacts> facts = kasbon::factsOf(all);
    KasbonList list;
    list.source = source;
    for (const qsizetype i : kasbon::matchingRecords(facts, search, filter, Clock::now())) {
        list.records.append(all.at(i));
        list.facts.append(facts.at(i));
    }
    return list;
}

void writeArray(const QString &key, const QJsonArray &a)
{
    LocalStore::instance().setString(key, QString::fromUtf8(json::compact(a)));
}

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
    s_inFlight.insert(ref);
    const ApiResult r = co_await ApiClient::instance().send(req); // no owner: a write outlives its page
    s_inFlight.remove(ref);
    qCInfo(lcKasbon).noquote() << "Kasbon write [" + path + "] → HTTP" << r.status;
    co_return r;
}

void dropSyncMarks(QJsonObject &entry)
{
    for (const QString &key : {kSyncStatus, kQueuedAt, kWentOut, kLookAlikes, kLookAlikeKeys, kFiled})
        entry.remove(key);
}

QString today()
{
    return Clock::now().date().toString(Qt::ISODate);
}

// A write about to go out: the day joins its days.
void markGoingOut(QJsonObject &entry)
{
    QJsonArray days = entry.value(kSentDays).toArray();
    if (!days.contains(QJsonValue(today())))
        days.append(today());
    entry.insert(kSentDays, days);
    entry.insert(kWentOut, true);
}

// A send that never left: the write is as it was before it (`before` its earlier state).
void markNotSent(QJsonObject &entry, const QJsonObject &before)
{
    for (const QString &key : {kWentOut, kSentDays, kFiled})
        if (before.contains(key))
            entry.insert(key, before.value(key));
        else
            entry.remove(key);
}

// The record holding `ref` (as itself or as one of its repayments): its index, else -1.
qsizetype findByRef(const QJsonArray &records, const QString &ref, bool inRepayments)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject r = records.at(i).toObject();
        if (!inRepayments && r.value(kClientRef).toString() == ref)
            return i;
        if (inRepayments)
            for (const QJsonValue &p : r.value(QLatin1String("repayments")).toArray())
                if (p.toObject().value(kClientRef).toString() == ref)
                    return i;
    }
    return -1;
}

// The records this till was answered with, or the cashier took for a write, on this server:
// never a look-alike of another write. Kasbon rows by id; payments as "<note id>/<payment>".
OwnRecords ownList(const Whose &user, const QString &kind)
{
    return ownKasbonList(LocalStore::instance(), user.server, WriteOwner::userOf(user.user), kind);
}

QSet<QString> ownRecords(const Whose &user)
{
    return ownList(user, kOwnKasbon).ids() + ownList(user, kOwnPayment).ids();
}

void keepOwn(const Whose &user, const QString &kind, const QStringList &ids)
{
    if (!ids.isEmpty() && !ownList(user, kind).add(ids))
        qCWarning(lcKasbon) << "Kasbon: the till's own records could not be kept";
}

QJsonObject confirmCreate(const Whose &user, const QString &ref, const ApiResult &r)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    const qsizetype i = findByRef(cache, ref, false);
    if (i < 0)
        return {};
    QJsonObject rec = cache.at(i).toObject();
    dropSyncMarks(rec);
    const QJsonValue serverId = r.answered() ? json::at(r.body, {"data", "id"}) : QJsonValue();
    if (json::isPresent(serverId) && !json::text(serverId).isEmpty()) {
        rec.insert(QStringLiteral("id"), json::text(serverId));
        keepOwn(user, kOwnKasbon, {json::text(serverId)});
    }
    cache.replace(i, rec);
    KasbonService::saveLocalKasbon(cache, user.server, user.user);
    return rec;
}

void refuseCreate(const Whose &user, const QString &ref)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    if (const qsizetype i = findByRef(cache, ref, false); i >= 0) {
        cache.removeAt(i);
        KasbonService::saveLocalKasbon(cache, user.server, user.user);
    }
}

QJsonArray logAsRead(const QJsonArray &kept);
void writeLog(const QString &key, const QJsonArray &log);

void updateLog(const Whose &user, const QString &ref, const std::function<bool(QJsonArray &, qsizetype)> &change)
{
    const QString key = KasbonService::getRepaymentStorageKey(user.server, user.user);
    QJsonArray log = logAsRead(readArray(key, false));
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log.at(i).toObject().value(kClientRef).toString() == ref) {
            if (!change(log, i))
                return;
            if (log.isEmpty()) // the one entry undone: as before it, no log at all
                LocalStore::instance().remove(key);
            else
                writeLog(key, log);
            return;
        }
}

// Changes the write under `ref` where it is kept: the record or the repayment in the cache, and
// a repayment's entry in the log.
void editWrite(const Whose &user, const QString &ref, const std::function<void(QJsonObject &)> &change)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    std::optional<QJsonObject> repayment;
    for (qsizetype i = 0; i < cache.size(); ++i) {
        QJsonObject rec = cache.at(i).toObject();
        bool changed = false;
        if (rec.value(kClientRef).toString() == ref) {
            change(rec);
            changed = true;
        }
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = 0; j < reps.size(); ++j)
            if (QJsonObject e = reps.at(j).toObject(); e.value(kClientRef).toString() == ref) {
                change(e);
                repayment = e;
                reps.replace(j, e);
                rec.insert(QStringLiteral("repayments"), reps);
                changed = true;
            }
        if (changed) {
            cache.replace(i, rec);
            KasbonService::saveLocalKasbon(cache, user.server, user.user);
            break;
        }
    }
    if (!repayment)
        return;
    // The log shows only whether it went out.
    updateLog(user, ref, [&](QJsonArray &log, qsizetype i) {
        QJsonObject e = log.at(i).toObject();
        for (const QString &key : {kWentOut})
            if (repayment->contains(key))
                e.insert(key, repayment->value(key));
            else
                e.remove(key);
        log.replace(i, e);
        return true;
    });
}

// The log's entries of writes a fetch settled: no longer waiting.
void settleInLog(const Whose &user, const QStringList &refs)
{
    for (const QString &ref : refs)
        updateLog(user, ref, [](QJsonArray &log, qsizetype i) {
            QJsonObject e = log.at(i).toObject();
            dropSyncMarks(e);
            log.replace(i, e);
            return true;
        });
}

QJsonObject confirmRepayment(const Whose &user, const QString &ref)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    QJsonObject rec;
    if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
        rec = cache.at(i).toObject();
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = 0; j < reps.size(); ++j) {
            QJsonObject e = reps.at(j).toObject();
            if (e.value(kClientRef).toString() == ref) {
                dropSyncMarks(e);
                reps.replace(j, e);
            }
        }
        rec.insert(QStringLiteral("repayments"), reps);
        rec = countRepayment(rec, ref); // settled: in its note's figures now
        cache.replace(i, rec);
        KasbonService::saveLocalKasbon(cache, user.server, user.user);
    }
    updateLog(user, ref, [](QJsonArray &log, qsizetype i) {
        QJsonObject e = log.at(i).toObject();
        dropSyncMarks(e);
        log.replace(i, e);
        return true;
    });
    return rec;
}

// A payment of `amount` on note `noteId` is on the server now (answered, or taken by the cashier):
// what it adds to the note's paid amount is never taken for another payment waiting there.
void raisePaidBefore(const Whose &user, const QString &noteId, const QString &ref, Money amount)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    for (qsizetype i = 0; i < cache.size(); ++i) {
        QJsonObject rec = cache.at(i).toObject();
        if (json::text(rec.value(QLatin1String("id"))) != noteId)
            continue;
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        bool changed = false;
        for (qsizetype j = 0; j < reps.size(); ++j) {
            QJsonObject e = reps.at(j).toObject();
            if (e.value(kClientRef).toString() == ref || !isUnsure(e) || !json::isPresent(e.value(kPaidBefore)))
                continue;
            e.insert(kPaidBefore, (json::money(e.value(kPaidBefore)) + amount).toJson());
            reps.replace(j, e);
            changed = true;
        }
        if (changed) {
            rec.insert(QStringLiteral("repayments"), reps);
            cache.replace(i, rec);
            KasbonService::saveLocalKasbon(cache, user.server, user.user);
        }
        return;
    }
}

// A payment this till was answered for is its own: its id on the server (when the answer names
// one) is never another payment's look-alike, nor what it adds to its note's paid amount.
void ownPayment(const Whose &user, const QString &noteId, const QString &ref, const ApiResult &r, Money amount)
{
    const QJsonValue payId = r.answered() ? json::at(r.body, {"data", "id"}) : QJsonValue();
    if (json::isPresent(payId) && !json::text(payId).isEmpty())
        keepOwn(user, kOwnPayment, {noteId + u'/' + json::text(payId)});
    raisePaidBefore(user, noteId, ref, amount);
}

// Undone in the cache; in the log removed (`keepInLog` false) or kept and marked refused.
void refuseRepayment(const Whose &user, const QString &ref, bool keepInLog)
{
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
        cache.replace(i, undoRepayment(cache.at(i).toObject(), ref));
        KasbonService::saveLocalKasbon(cache, user.server, user.user);
    }
    updateLog(user, ref, [keepInLog](QJsonArray &log, qsizetype i) {
        if (!keepInLog) {
            log.removeAt(i);
            return true;
        }
        QJsonObject e = log.at(i).toObject();
        e.insert(kSyncStatus, kRejected);
        e.remove(kQueuedAt);
        log.replace(i, e);
        return true;
    });
}

QJsonObject sample(const char *id, const char *invoice, int contactId, const char *name, const char *phone,
                   qint64 total, qint64 paid, const char *status, const QDateTime &created, const QDateTime &due,
                   const char *notes, QJsonArray items, QJsonArray repayments)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("invoice_no"), QString::fromUtf8(invoice)},
                       {QStringLiteral("contact_id"), contactId},
                       {QStringLiteral("customer_name"), QString::fromUtf8(name)},
                       {QStringLiteral("customer_phone"), QString::fromUtf8(phone)},
                       {QStringLiteral("customer_avatar"), QJsonValue()},
                       {QStringLiteral("total_amount"), total},
                       {QStringLiteral("paid_amount"), paid},
                       {QStringLiteral("remaining_amount"), total - paid},
                       {QStringLiteral("status"), QString::fromUtf8(status)},
                       {QStringLiteral("created_at"), isoLocal(created)},
                       {QStringLiteral("due_date"), isoLocal(due)},
                       {QStringLiteral("notes"), QString::fromUtf8(notes)},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("repayments"), repayments},
                       {kIsSample, true}};
}

// The write waiting under `ref` and what resending it takes.
struct Waiting {
    bool create = false;
    QString path, customer;
    QJsonObject entry, record;
};

std::optional<Waiting> findWaiting(const QJsonArray &cache, const QString &ref)
{
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        if (isPending(rec) && rec.value(kClientRef).toString() == ref)
            return Waiting{true, QStringLiteral("/orders"), json::text(rec.value(QLatin1String("customer_name"))), rec, rec};
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (const QJsonObject e = p.toObject(); isPending(e) && e.value(kClientRef).toString() == ref)
                return Waiting{false, paymentsPath(json::text(rec.value(QLatin1String("id")))),
                               json::text(rec.value(QLatin1String("customer_name"))), e, rec};
    }
    return std::nullopt;
}

// A write whose outcome is unknown lives in the store of unsettled writes, like every road's:
// its key, its body as sent, when it went out and what the looks after it found. The cache
// keeps the figures and the marks.
const QString kCreateRoad = QStringLiteral("kasbon_create");
const QString kRepayRoad = QStringLiteral("kasbon_repay");

bool isKasbonRoad(const QString &road)
{
    return road == kCreateRoad || road == kRepayRoad;
}

// The kept life of the write under `ref`, whoever's scope it is filed under.
std::optional<PendingWrite> filedWrite(const QString &ref)
{
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
        if (isKasbonRoad(w.road) && QString::fromLatin1(w.key) == ref)
            return w;
    return std::nullopt;
}

// A server as the cashier knows it: its host (and port), else the address as kept.
QString serverName(const QString &server)
{
    const QUrl url(canonicalServer(server));
    if (url.host().isEmpty())
        return canonicalServer(server);
    return url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port());
}

bool ownedBy(const PendingWrite &w, const Whose &user)
{
    const auto owner = w.owner();
    return owner && WriteOwner::sameServer(owner->server, user.server) && owner->user == WriteOwner::userOf(user.user);
}

// The write under `ref` may be looked for and sent on this server by this user: it is kept for
// them, or not kept at all (it never left, and lives in their cache alone).
bool filedHere(const QString &ref, const Whose &user)
{
    const auto filed = filedWrite(ref);
    return !filed || ownedBy(*filed, user);
}

UnsettledWrite lifeOf(const PendingWrite &w)
{
    UnsettledWrite life(w.road);
    life.restore(w);
    return life;
}

// Every kasbon entry of the store could be read: a write missing there was let go, not lost.
bool filedWritesReadable()
{
    for (const PendingWrites::Entry &e : PendingWrites(LocalStore::instance()).entries())
        if (!e.write && (e.failedRead || isKasbonRoad(PendingWrites::roadOfKey(e.storeKey))))
            return false;
    return true;
}

// The marks a write that went out carries while it waits (what was listed before it, which
// look-alikes the last list held, the days it went out on): kept only with its life in the store
// of unsettled writes, under "marks" in its context. The cache keeps the write itself and its
// status: "pending" (waiting, never left) or "sent" (it went out: its life is in the store; gone
// from there, the cashier let it go on the hub).
const QString kMarks = QStringLiteral("marks");
const QString kSent = QStringLiteral("sent");
const QStringList kKeptMarks{kSentDays, kSeenBefore, kPaidBefore, kLookAlikes, kLookAlikeKeys, kUnreadBefore};

QJsonObject marksOf(const QJsonObject &entry)
{
    QJsonObject marks;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            marks.insert(key, entry.value(key));
    return marks;
}

bool carriesMarks(const QJsonObject &entry)
{
    if (entry.contains(kWentOut) || entry.contains(kFiled))
        return true;
    for (const QString &key : kKeptMarks)
        if (entry.contains(key))
            return true;
    return false;
}

// What a write settled in this run was listed beside before it went out: a fetch begun before
// its answer still reads the list against it.
QHash<QString, QJsonObject> s_settledMarks;

// The kasbon writes the store keeps, by key.
QHash<QString, PendingWrite> filedByRef()
{
    QHash<QString, PendingWrite> out;
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all())
        if (isKasbonRoad(w.road))
            out.insert(QString::fromLatin1(w.key), w);
    return out;
}

// An entry as kept → as read here: a write that went out carries its marks from the store.
// `filed` is read once, and only when some entry needs it.
QJsonObject asRead(QJsonObject e, const std::function<const QHash<QString, PendingWrite> &()> &filed)
{
    const QString ref = e.value(kClientRef).toString();
    if (ref.isEmpty())
        return e;
    const QString status = e.value(kSyncStatus).toString();
    if (status == kSent || status == kPending) {
        const auto w = filed().constFind(ref);
        if (status == kPending && w == filed().cend())
            return e; // it never left
        e.insert(kSyncStatus, kPending);
        e.insert(kWentOut, true);
        e.insert(kFiled, true);
        const QJsonObject marks = w != filed().cend() ? w->context.value(kMarks).toObject() : s_settledMarks.value(ref);
        for (auto it = marks.begin(); it != marks.end(); ++it)
            e.insert(it.key(), it.value());
    } else if (const auto m = s_settledMarks.constFind(ref); m != s_settledMarks.cend() && status != kRejected) {
        for (const QString &key : {kSeenBefore, kPaidBefore})
            if (m->contains(key))
                e.insert(key, m->value(key));
    }
    return e;
}

// An entry as read here → as kept: no marks, a filed write "sent". `wentOutIsSent`: the log
// shows only whether it went out.
QJsonObject asKept(QJsonObject e, bool wentOutIsSent = false)
{
    if (isPending(e) && e.value(wentOutIsSent ? kWentOut : kFiled).toBool())
        e.insert(kSyncStatus, kSent);
    for (const QString &key : kKeptMarks)
        e.remove(key);
    e.remove(kWentOut);
    e.remove(kFiled);
    return e;
}

// Every entry of `records` written here (each record and its repayments, by their reference)
// through `change`, which says whether it changed one; `parent` is the record a repayment is on.
using EntryChange = std::function<bool(QJsonObject &entry, const QJsonObject &parent, bool isRecord)>;
QJsonArray eachEntry(const QJsonArray &records, const EntryChange &change)
{
    QJsonArray out = records;
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject rec = records.at(i).toObject();
        bool changed = false;
        if (rec.contains(kClientRef))
            changed = change(rec, rec, true);
        QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        bool repsChanged = false;
        for (qsizetype j = 0; j < reps.size(); ++j) {
            QJsonObject e = reps.at(j).toObject();
            if (e.contains(kClientRef) && change(e, rec, false)) {
                reps.replace(j, e);
                repsChanged = true;
            }
        }
        if (repsChanged)
            rec.insert(QStringLiteral("repayments"), reps);
        if (changed || repsChanged)
            out.replace(i, rec);
    }
    return out;
}

// The log shows only whether a waiting payment went out ("sent").
QJsonArray logAsRead(const QJsonArray &kept)
{
    QJsonArray out;
    for (const QJsonValue &v : kept) {
        QJsonObject e = v.toObject();
        if (v.isObject() && e.value(kSyncStatus).toString() == kSent) {
            e.insert(kSyncStatus, kPending);
            e.insert(kWentOut, true);
            out.append(e);
        } else {
            out.append(v);
        }
    }
    return out;
}

QJsonArray logAsKept(const QJsonArray &log)
{
    QJsonArray out;
    for (const QJsonValue &v : log)
        out.append(v.isObject() ? QJsonValue(asKept(v.toObject(), true)) : v);
    return out;
}

void writeLog(const QString &key, const QJsonArray &log)
{
    writeArray(key, logAsKept(log));
}

QJsonArray readForm(const QJsonArray &kept)
{
    std::optional<QHash<QString, PendingWrite>> filed;
    const auto lazy = [&filed]() -> const QHash<QString, PendingWrite> & {
        if (!filed)
            filed = filedByRef();
        return *filed;
    };
    return eachEntry(kept, [&](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject read = asRead(e, lazy);
        if (read == e)
            return false;
        e = read;
        return true;
    });
}

QJsonArray keptForm(const QJsonArray &records)
{
    return eachEntry(records, [](QJsonObject &e, const QJsonObject &, bool) {
        const QJsonObject kept = asKept(e);
        if (kept == e)
            return false;
        e = kept;
        return true;
    });
}

// The marks of the waiting writes in `records` go to their lives in the store (where they
// changed); false when the store refused.
bool keepMarks(const QJsonArray &records, const Whose &user)
{
    std::optional<QHash<QString, PendingWrite>> filed;
    bool ok = true;
    eachEntry(records, [&](QJsonObject &e, const QJsonObject &, bool) {
        if (!isPending(e) || !e.value(kFiled).toBool())
            return false;
        if (!filed)
            filed = filedByRef();
        const auto w = filed->find(e.value(kClientRef).toString());
        if (w == filed->end() || !ownedBy(*w, user))
            return false;
        const QJsonObject marks = marksOf(e);
        if (w->context.value(kMarks).toObject() != marks) {
            w->context.insert(kMarks, marks);
            ok = PendingWrites(LocalStore::instance()).save(*w) && ok;
        }
        return false;
    });
    return ok;
}

// The write as it is filed under the server and the user, its marks with it; the wait before a
// look may tell starts now.
PendingWrite filedForm(const QString &apiBase, const Whose &user, const Waiting &w)
{
    const QString ref = w.entry.value(kClientRef).toString();
    PendingWrite kept;
    kept.road = w.create ? kCreateRoad : kRepayRoad;
    kept.scope = WriteOwner{apiBase, WriteOwner::userOf(user.user), 0}.scopeAt(QStringLiteral("kasbon:") + ref);
    kept.key = ref.toLatin1();
    kept.body = w.create ? createBody(w.record, user.user) : repaymentBody(w.entry, user.user);
    const qint64 queued = json::whole(w.entry.value(kQueuedAt));
    kept.sentAt = queued > 0 ? QDateTime::fromMSecsSinceEpoch(queued, QTimeZone::utc()) : Clock::now().toUTC();
    kept.gate.sent(Clock::moment());
    kept.context = QJsonObject{{QStringLiteral("path"), w.path}, {QStringLiteral("uid"), uidOf(user.user)},
                               {kMarks, marksOf(w.entry)}};
    kept.what = w.create ? QStringLiteral("Kasbon baru") : QStringLiteral("Pembayaran kasbon");
    kept.place = w.customer;
    if (!w.create && json::isPresent(w.record.value(QLatin1String("invoice_no"))))
        kept.place += QStringLiteral(" (") + json::text(w.record.value(QLatin1String("invoice_no"))) + u')';
    kept.amount = json::money(w.create ? w.record.value(QLatin1String("total_amount")) : w.entry.value(QLatin1String("amount")));
    return kept;
}

// Files the waiting write (about to go out, or one an older run left in the cache alone), with
// its marks. False when the store refused: it is then not sent.
bool fileWrite(const QString &apiBase, const Whose &user, const Waiting &w)
{
    const QString ref = w.entry.value(kClientRef).toString();
    if (!PendingWrites(LocalStore::instance()).save(filedForm(apiBase, user, w))) {
        qCWarning(lcKasbon) << "A kasbon write could not be kept in the store, so it is not sent";
        return false;
    }
    editWrite(user, ref, [](QJsonObject &e) { e.insert(kFiled, true); });
    return true;
}

// Settled or let go: its kept life ends.
void forgetFiled(const QString &ref)
{
    if (const auto w = filedWrite(ref)) {
        if (const QJsonObject marks = w->context.value(kMarks).toObject(); !marks.isEmpty())
            s_settledMarks.insert(ref, marks);
        UnsettledWrite life = lifeOf(*w);
        life.finish();
    }
}

// Right before a send of the write goes out: the wait before a look may tell starts again.
void noteSend(const QString &ref)
{
    if (const auto w = filedWrite(ref)) {
        UnsettledWrite life = lifeOf(*w);
        life.resendKey();
    }
}

// A complete look begun at `lookStart` listed nothing of the writes still unsure in `records`
// (neither echoed nor look-alike): each keeps that verdict, when the look began after its send.
// Only a write sent to this server, by this user, is looked for in its list: another server's
// list says nothing of it.
void noteLookedFor(const Whose &user, const QJsonArray &records, const Clock::Moment &lookStart, const QSet<QString> &recent)
{
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all()) {
        const QString ref = QString::fromLatin1(w.key);
        if (!isKasbonRoad(w.road) || !ownedBy(w, user) || recent.contains(ref) || s_inFlight.contains(ref)
            || waitStateOf(records, ref) != WaitState::Unsure || !w.gate.begunAfterSend(lookStart))
            continue;
        UnsettledWrite life = lifeOf(w);
        life.lookFoundNothing(lookStart);
    }
}

// The write is forgotten here as the server's row would stand for it: a new kasbon leaves the
// cache, a payment is undone on its note (a held one never changed the figures).
void dropWaiting(const Whose &user, const Waiting &w, const QString &ref)
{
    if (w.create) {
        refuseCreate(user, ref);
    } else {
        QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
        if (const qsizetype i = findByRef(cache, ref, true); i >= 0) {
            cache.replace(i, undoRepayment(cache.at(i).toObject(), ref));
            KasbonService::saveLocalKasbon(cache, user.server, user.user);
        }
        settleInLog(user, {ref});
    }
}

// Before a look: a write an older run left only in the cache is filed (the wait starts now,
// since when it last went out was not kept); one filed and gone from the store was set aside by
// the cashier on the hub and goes here too.
void takeUpWaiting(const QString &apiBase, const Whose &user)
{
    if (!filedWritesReadable())
        return; // what the store keeps is not known: nothing is dropped on a guess
    const QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    QStringList refs;
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        if (isUnsure(rec))
            refs.append(rec.value(kClientRef).toString());
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray())
            if (isUnsure(p.toObject()))
                refs.append(p.toObject().value(kClientRef).toString());
    }
    for (const QString &ref : std::as_const(refs)) {
        if (ref.isEmpty() || s_inFlight.contains(ref) || filedWrite(ref))
            continue;
        const auto waiting = findWaiting(KasbonService::loadLocalKasbon(user.server, user.user), ref);
        if (!waiting)
            continue;
        if (waiting->entry.value(kFiled).toBool()) {
            qCWarning(lcKasbon).noquote() << "A kasbon write set aside by the cashier leaves the list:" << ref;
            dropWaiting(user, *waiting, ref);
        } else if (!apiBase.isEmpty()) {
            fileWrite(apiBase, user, *waiting);
        }
    }
}

QJsonObject item(const char *name, int qty, qint64 price)
{
    return QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("qty"), qty},
                       {QStringLiteral("price"), price}};
}

QJsonObject sampleRepayment(const char *id, qint64 amount, const char *method, const QDateTime &at, const char *notes)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("amount"), amount},
                       {QStringLiteral("payment_method"), QString::fromUtf8(method)},
                       {QStringLiteral("created_at"), isoLocal(at)},
                       {QStringLiteral("notes"), QString::fromUtf8(notes)},
                       {QStringLiteral("cashier_name"), QStringLiteral("Kasir Utama")}};
}

} // namespace

namespace {

// The older per-user cache and log, written before they were kept per server: taken over once,
// under the server they were written for. A write of theirs kept in the store of unsettled writes
// names it; else it is the server the store is signed in to now, as it was when they were written.
// An older per-user cache may hold writes sent to several servers (its user signed in to each).
// A write kept in the store for a server other than `server` leaves `records` for that server's
// cache, the only place it is looked for and sent again: a new kasbon whole, a payment with a copy
// of its note. What goes where, by server (canonical).
QHash<QString, QJsonArray> splitOffOtherServers(QJsonArray &records, const QString &server)
{
    const auto otherServer = [&server](const QJsonObject &e) -> QString {
        if (!isPending(e))
            return {};
        const auto filed = filedWrite(e.value(kClientRef).toString());
        if (!filed || !filed->owner() || WriteOwner::sameServer(filed->owner()->server, server))
            return {};
        return canonicalServer(filed->owner()->server);
    };
    QHash<QString, QJsonArray> out;
    QJsonArray kept;
    for (const QJsonValue &v : records) {
        const QJsonObject rec = v.toObject();
        if (const QString there = otherServer(rec); !there.isEmpty()) {
            out[there].append(rec);
            continue;
        }
        const QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        QSet<QString> servers;
        for (const QJsonValue &p : reps)
            if (const QString there = otherServer(p.toObject()); !there.isEmpty())
                servers.insert(there);
        // The note with only the waiting payments of `keepServer` ("" for `server`) on it.
        const auto with = [&](const QString &keepServer) {
            QJsonObject note = rec;
            for (const QJsonValue &p : reps)
                if (const QJsonObject e = p.toObject(); isPending(e) && otherServer(e) != keepServer)
                    note = undoRepayment(note, e.value(kClientRef).toString());
            return note;
        };
        kept.append(servers.isEmpty() ? rec : with(QString()));
        for (const QString &there : std::as_const(servers))
            out[there].append(with(there));
    }
    if (!out.isEmpty())
        records = kept;
    return out;
}

// `moved` joins the cache under `key`: a note it holds already takes the moved note's waiting
// payments; anything else goes to the head.
QJsonArray joinCache(const QJsonArray &moved, const QString &key)
{
    QJsonArray there = readArray(key, false);
    QJsonArray head;
    for (const QJsonValue &v : moved) {
        const QJsonObject rec = v.toObject();
        qsizetype at = -1;
        if (!isPending(rec))
            for (qsizetype i = 0; i < there.size() && at < 0; ++i)
                if (json::text(there.at(i).toObject().value(QLatin1String("id"))) == json::text(rec.value(QLatin1String("id"))))
                    at = i;
        if (at < 0) {
            head.append(rec);
            continue;
        }
        QJsonObject note = there.at(at).toObject();
        const QJsonArray reps = rec.value(QLatin1String("repayments")).toArray();
        for (qsizetype j = reps.size() - 1; j >= 0; --j) // oldest first: each goes to the head
            if (isPending(reps.at(j).toObject()))
                note = applyRepayment(note, reps.at(j).toObject());
        there.replace(at, note);
    }
    for (const QJsonValue &v : std::as_const(there))
        head.append(v);
    return head;
}

void takeOverLegacy(const QString &uid)
{
    LocalStore &store = LocalStore::instance();
    const QString oldList = legacyListKey(uid), oldLog = legacyLogKey(uid);
    const auto list = store.getString(oldList);
    const auto log = store.getString(oldLog);
    if (!list && !log)
        return;
    QString server = ApiService::getBaseUrl();
    const QJsonArray records = list ? readArray(oldList, false) : QJsonArray();
    for (const UnsentWrite &w : unsentWrites(records))
        if (const auto filed = filedWrite(w.ref); filed && filed->owner()) {
            server = filed->owner()->server;
            break;
        }
    QJsonArray here = records;
    const QHash<QString, QJsonArray> elsewhere = splitOffOtherServers(here, server);
    const QString newList = cacheKey(kListPrefix, server, uid), newLog = cacheKey(kLogPrefix, server, uid);
    const bool moved = store.transaction([&] {
        // A cache already kept under the server is newer than the old one.
        const QString text = elsewhere.isEmpty() ? list.value_or(QString()) : QString::fromUtf8(json::compact(here));
        if (list && !store.contains(newList) && !store.setString(newList, text))
            return false;
        for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it) {
            const QString key = cacheKey(kListPrefix, it.key(), uid);
            if (!store.setString(key, QString::fromUtf8(json::compact(joinCache(it.value(), key)))))
                return false;
        }
        if (log && !store.contains(newLog) && !store.setString(newLog, *log))
            return false;
        return (!list || store.remove(oldList)) && (!log || store.remove(oldLog));
    });
    if (moved)
        qCInfo(lcKasbon).noquote() << "Kasbon: the older cache of user" << uid << "is now kept under" << canonicalServer(server);
    else
        qCWarning(lcKasbon) << "Kasbon: the older cache could not be taken over; it is read again next time";
}

// Read as it is kept (an older cache is taken over only with the user's whole record, which a
// logout does not have): a write waits there, sent or not.
bool holdsWaiting(const QJsonArray &kept)
{
    bool found = false;
    eachEntry(kept, [&found](QJsonObject &e, const QJsonObject &, bool) {
        const QString status = e.value(kSyncStatus).toString();
        found = found || status == kPending || status == kSent;
        return false;
    });
    return found;
}

bool anyMarks(const QJsonArray &entries)
{
    bool found = false;
    eachEntry(entries, [&found](QJsonObject &e, const QJsonObject &, bool) {
        found = found || carriesMarks(e);
        return false;
    });
    return found;
}

// An older cache kept a waiting write's marks on the write itself, beside its life in the store
// of unsettled writes. They move there once, and the cache keeps the write and its status: a
// write kept in the store keeps it (its key, server and gate) and takes the marks it lacks; one
// that went out and was never filed is filed now (its wait starts now: when it last went out
// was not kept); one filed and gone from the store was let go on the hub and stays "sent" until
// a look drops it. All or nothing: false when the store refused, and the cache is read as it
// stands and taken over next time.
bool takeOverMarks(const QJsonArray &raw, const Whose &user)
{
    LocalStore &store = LocalStore::instance();
    PendingWrites pending(store);
    const QHash<QString, PendingWrite> filed = filedByRef();
    const QString listKey = KasbonService::getStorageKey(user.server, user.user);
    const QString logKey = KasbonService::getRepaymentStorageKey(user.server, user.user);
    return store.transaction([&] {
        bool ok = true;
        const QJsonArray kept = eachEntry(raw, [&](QJsonObject &e, const QJsonObject &rec, bool create) {
            if (!carriesMarks(e))
                return false;
            const QString ref = e.value(kClientRef).toString();
            if (isPending(e) && !ref.isEmpty()) {
                if (const auto w = filed.constFind(ref); w != filed.cend()) {
                    if (!w->context.contains(kMarks)) {
                        PendingWrite given = *w;
                        given.context.insert(kMarks, marksOf(e));
                        ok = pending.save(given) && ok;
                    }
                    e.insert(kFiled, true);
                } else if (!e.value(kFiled).toBool() && e.value(kWentOut).toBool()) {
                    const QString customer = json::text(rec.value(QLatin1String("customer_name")));
                    const Waiting w = create ? Waiting{true, QStringLiteral("/orders"), customer, e, e}
                                             : Waiting{false, paymentsPath(json::text(rec.value(QLatin1String("id")))), customer, e, rec};
                    ok = pending.save(filedForm(user.server, user, w)) && ok;
                    e.insert(kFiled, true);
                }
            }
            e = asKept(e);
            return true;
        });
        if (!ok || !store.setString(listKey, QString::fromUtf8(json::compact(kept))))
            return false;
        const QJsonArray log = readArray(logKey, false);
        return !anyMarks(log) || store.setString(logKey, QString::fromUtf8(json::compact(logAsKept(log))));
    });
}

} // namespace

QString KasbonService::getStorageKey(const QString &server, const QJsonObject &user)
{
    return cacheKey(kListPrefix, server, uidOf(user));
}

QString KasbonService::getRepaymentStorageKey(const QString &server, const QJsonObject &user)
{
    return cacheKey(kLogPrefix, server, uidOf(user));
}

QJsonArray KasbonService::loadLocalKasbon(const QString &server, const QJsonObject &user)
{
    takeOverLegacy(uidOf(user));
    const QJsonArray a = readArray(getStorageKey(server, user), true);
    for (const QJsonValue &v : a)
        if (!v.isObject()) {
            qCWarning(lcKasbon) << "Error parsing local kasbon cache: an element is not an object";
            return {};
        }
    if (anyMarks(a)) {
        if (server.isEmpty() || !takeOverMarks(a, Whose{server, user})) {
            qCWarning(lcKasbon) << "Kasbon: the older cache's waiting marks could not be moved; it is read as it stands";
            return a; // as it stands it is the form read here
        }
        qCInfo(lcKasbon) << "Kasbon: the waiting marks of the older cache are kept with their writes now";
        return readForm(readArray(getStorageKey(server, user), true));
    }
    return readForm(a);
}

void KasbonService::saveLocalKasbon(const QJsonArray &records, const QString &server, const QJsonObject &user)
{
    takeOverLegacy(uidOf(user));
    QJsonArray stored;
    for (const QJsonValue &v : records)
        if (!v.toObject().value(kIsSample).toBool()) // samples are never stored
            stored.append(v);
    LocalStore &store = LocalStore::instance();
    const bool saved = store.transaction([&] {
        return keepMarks(stored, Whose{server, user})
               && store.setString(getStorageKey(server, user), QString::fromUtf8(json::compact(keptForm(stored))));
    });
    if (!saved)
        qCWarning(lcKasbon) << "Kasbon: the cache could not be written";
}

QJsonArray KasbonService::loadRepaymentLogs(const QString &server, const QJsonObject &user)
{
    takeOverLegacy(uidOf(user));
    QJsonArray out;
    for (const QJsonValue &v : logAsRead(readArray(getRepaymentStorageKey(server, user), false)))
        if (v.isObject())
            out.append(v);
    return out;
}

void KasbonService::saveRepaymentLog(const QJsonObject &entry, const QString &server, const QJsonObject &user)
{
    takeOverLegacy(uidOf(user));
    const QString key = getRepaymentStorageKey(server, user);
    QJsonArray log = logAsRead(readArray(key, false));
    log.prepend(entry);
    writeLog(key, log);
}

QJsonArray KasbonService::getSeedKasbonData()
{
    const QDateTime t = Clock::now();
    return QJsonArray{
        sample("KB-1001", "INV/20260718/001", 101, "Sri Wahyuningsih", "0812-0000-1101", 250000, 100000, "partial",
               t.addDays(-2), t.addDays(5), "Belanja sembako & snack kasbon kasir",
               {item("Minyak Goreng 2L", 2, 35000), item("Beras Premium 5kg", 1, 78000),
                item("Gula Pasir 1kg", 2, 17000), item("Kopi Bubuk Cap Kapal Layar 200g", 2, 34000)},
               {sampleRepayment("REP-1001-1", 100000, "cash", t.addDays(-1), "DP awal kasbon")}),
        sample("KB-1002", "INV/20260717/005", 102, "Bambang Sutrisno", "0813-0000-2202", 180000, 0, "unpaid",
               t.addDays(-3), t.addDays(-1), "Kasbon catering kantor",
               {item("Nasi Kotak Ayam Bakar", 6, 25000), item("Es Teh Manis", 6, 5000)}, {}),
        sample("KB-1003", "INV/20260715/012", 103, "Rina Marlina", "0857-0000-3303", 320000, 320000, "paid",
               t.addDays(-5), t.addDays(2), "Pelunasan lunas",
               {item("Gas Melon Cap Api Biru 3kg", 5, 22000), item("Air Mineral Galon", 10, 21000)},
               {sampleRepayment("REP-1003-1", 320000, "qris", t.addSecs(-4 * 3600), "Pelunasan via QRIS")}),
        sample("KB-1004", "INV/20260719/002", 104, "Agus Prasetyo", "0878-0000-4404", 95000, 0, "unpaid", t,
               t.addDays(7), "Kasbon harian toko",
               {item("Deterjen Bubuk 1kg", 2, 24000), item("Sabun Mandi Pack", 1, 27000), item("Shampoo 170ml", 1, 20000)},
               {}),
    };
}

kasbon::Summary KasbonService::getKasbonSummary(const QString &server, const QJsonObject &user)
{
    return summarise(loadLocalKasbon(server, user), Clock::now().date());
}

QString KasbonService::formatRupiah(Money amount)
{
    return ::formatRupiah(amount);
}

QCoro::Task<KasbonList> KasbonService::fetchKasbonList(QString apiBase, QString search, QString statusFilter,
                                                       QString token, QJsonObject userRecord, QObject *owner)
{
    const Whose user{apiBase, userRecord};
    const quint64 since = s_writeSeq;
    const QPointer<QObject> alive(owner);
    const bool owned = owner != nullptr;
    if (!token.isEmpty() && !apiBase.isEmpty()) {
        takeUpWaiting(apiBase, user);
        const Clock::Moment lookStart = Clock::moment(); // every complete read is a look for the waiting writes
        QString branch = QString::number(LocalStore::instance().getInt(QStringLiteral("branch_id")).value_or(0));
        if (branch.isEmpty() || branch == QLatin1String("0"))
            branch = json::text(userRecord.value(QLatin1String("branch_id")));
        const QString outlet = json::text(json::first(userRecord, {"outlet_id", "merchant_id"}));
        qCInfo(lcKasbon).noquote() << "Kasbon filter: branch_id=" + branch + ", outlet_id=" + outlet;

        const QList<std::pair<QString, QueryItems>> endpoints{
            {QStringLiteral("/kasbon/list"), {}},
            {QStringLiteral("/kasbon"), {}},
            {QStringLiteral("/orders"), {{QStringLiteral("payment_method"), QStringLiteral("kasbon")}}}};
        for (const auto &[path, fixed] : endpoints) {
            QJsonArray collected, previous;
            bool succeeded = false;
            int page = 1;
            for (;; ++page) {
                QueryItems query = fixed;
                query.append({QStringLiteral("limit"), QString::number(kPageSize)});
                query.append({QStringLiteral("page"), QString::number(page)});
                query.append({QStringLiteral("per_page"), QString::number(kPageSize)});
                if (!outlet.isEmpty() && outlet != QLatin1String("null"))
                    query.append({QStringLiteral("outlet_id"), outlet});
                if (!branch.isEmpty() && branch != QLatin1String("null"))
                    query.append({QStringLiteral("branch_id"), branch});
                const ApiResult r = co_await ApiClient::instance().get(apiBase, path, token, query, timing().request,
                                                                       alive.data());
                if (owned && !alive)
                    co_return KasbonList{}; // the page that asked is gone
                qCDebug(lcKasbon).noquote() << "Kasbon API [" + path + "] → HTTP" << r.status;
                if (!r.ok() || !json::isPresent(r.data())) {
                    if (r.answered() && r.status == 404)
                        qCInfo(lcKasbon).noquote() << "Kasbon: 404 for [" + path + "], trying next endpoint";
                    else
                        qCInfo(lcKasbon).noquote() << "Kasbon endpoint failed [" + path + "]:" << r.status << r.error;
                    break;
                }
                const QJsonValue data = r.data();
                QJsonValue rowsValue = data;
                if (data.isObject())
                    rowsValue = json::first(data.toObject(), {"kasbons", "customers", "orders", "kasbon", "data"});
                if (!json::isPresent(rowsValue) || (rowsValue.isArray() && rowsValue.toArray().isEmpty())) {
                    succeeded = true;
                    break;
                }
                if (!rowsValue.isArray())
                    break;
                const QJsonArray rows = rowsValue.toArray();
                if (page > 1 && rows == previous) { // a server that ignores "page"
                    succeeded = true;
                    break;
                }
                const QDateTime now = Clock::now();
                bool readable = true;
                for (const QJsonValue &row : rows) {
                    const auto rec = recordFromRow(row, now);
                    if (!rec) {
                        readable = false;
                        break;
                    }
                    collected.append(*rec);
                }
                if (!readable) {
                    qCInfo(lcKasbon).noquote() << "Kasbon endpoint failed [" + path + "]: a row cannot be read";
                    break;
                }
                if (data.isObject()) {
                    const QJsonObject meta = json::first(data.toObject(), {"meta", "pagination", "paginator"}).toObject();
                    const auto last = json::wholeOpt(json::first(meta, {"last_page", "total_pages"}));
                    const auto current = json::wholeOpt(meta.value(QLatin1String("current_page")));
                    if (last && current && *current >= *last) {
                        succeeded = true;
                        break;
                    }
                }
                if (rows.size() < kPageSize || page >= kMaxPages) {
                    succeeded = true;
                    break;
                }
                previous = rows;
            }
            if (!succeeded)
                continue;
            qCInfo(lcKasbon).noquote() << "Kasbon: total loaded" << collected.size() << "records across" << page << "page(s)";
            QStringList settled;
            const QJsonArray merged = mergeFetched(collected, KasbonService::loadLocalKasbon(user.server, user.user), writtenSince(since),
                                                   &settled, ownRecords(user));
            KasbonService::saveLocalKasbon(merged, user.server, user.user);
            if (!dropPaidOffNotes(LocalStore::instance(), user.server, WriteOwner::userOf(user.user), collected, merged))
                qCWarning(lcKasbon) << "Kasbon: the till's own records of paid-off notes could not be dropped";
            if (!settled.isEmpty()) {
                qCInfo(lcKasbon).noquote() << "Kasbon: the list holds" << settled.size() << "write(s) without an answer";
                settleInLog(user, settled);
                for (const QString &ref : std::as_const(settled))
                    forgetFiled(ref);
            }
            noteLookedFor(user, merged, lookStart, writtenSince(since));
            co_return shownList(merged, search, statusFilter, KasbonList::Source::Server);
        }
    }
    const QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    if (!cache.isEmpty()) {
        qCInfo(lcKasbon) << "Kasbon: using local cache (" << cache.size() << "records)";
        co_return shownList(cache, search, statusFilter, KasbonList::Source::Cache);
    }
    qCInfo(lcKasbon) << "Kasbon: API offline and cache empty — showing demo seed data";
    co_return shownList(getSeedKasbonData(), search, statusFilter, KasbonList::Source::Samples);
}

namespace {

// A fresh read of the list (merged into the cache): true when the server answered it.
QCoro::Task<bool> listedNow(QString apiBase, QString token, QJsonObject user)
{
    const KasbonList fresh = co_await KasbonService::fetchKasbonList(apiBase, QString(), QStringLiteral("all"), token, user);
    co_return fresh.source == KasbonList::Source::Server;
}

} // namespace

QCoro::Task<QJsonObject> KasbonService::createKasbon(QString apiBase, QString cashierName, QString customerName,
                                                     QString customerPhone, QDateTime dueDate, QString notes,
                                                     Money amount, QString token, QJsonObject userRecord)
{
    const Whose user{apiBase, userRecord};
    if (customerName.trimmed().isEmpty())
        co_return result(false, QStringLiteral("Nama pelanggan wajib diisi."));
    if (!amount.isPositive())
        co_return result(false, QStringLiteral("Nominal Kasbon harus lebih dari 0."));

    const QDateTime now = Clock::now();
    const QString ref = QString::fromLatin1(ApiRequest::newIdempotencyKey());
    const QString itemName = notes.isEmpty() ? QStringLiteral("Catatan Kasbon Manual") : notes;
    QJsonObject record{
        {QStringLiteral("id"), QStringLiteral("KB-") + QString::number(now.toMSecsSinceEpoch())},
        {QStringLiteral("invoice_no"), QStringLiteral("KB/MANUAL/") + now.toString(QStringLiteral("yyyyMMdd")) + u'/'
                                           + QString::number(now.time().msec())},
        {QStringLiteral("contact_id"), QJsonValue()},
        {QStringLiteral("customer_name"), customerName.trimmed()},
        {QStringLiteral("customer_phone"), customerPhone.trimmed()},
        {QStringLiteral("customer_avatar"), QJsonValue()},
        {QStringLiteral("total_amount"), amount.toJson()},
        {QStringLiteral("paid_amount"), 0},
        {QStringLiteral("remaining_amount"), amount.toJson()},
        {QStringLiteral("status"), QStringLiteral("unpaid")},
        {QStringLiteral("created_at"), isoLocal(now)},
        {QStringLiteral("due_date"), isoLocal(dueDate)},
        {QStringLiteral("notes"), notes.isEmpty() ? QStringLiteral("Pencatatan Kasbon Manual Kasir (") + cashierName + u')' : notes},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("name"), itemName},
                                                         {QStringLiteral("qty"), 1},
                                                         {QStringLiteral("price"), amount.toJson()}}}},
        {QStringLiteral("repayments"), QJsonArray()},
        {kClientRef, ref},
        {kSyncStatus, kPending},
        {kQueuedAt, nextQueuedAt()}};
    const bool sending = !token.isEmpty() && !apiBase.isEmpty();
    // What the server lists right before it goes out: only a row missing from it can be this
    // one, whatever its day says. Without it, a look-alike never settles it alone.
    if (sending && !co_await listedNow(apiBase, token, userRecord))
        record.insert(kUnreadBefore, true);
    QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    if (sending)
        markGoingOut(record);
    record.insert(kSeenBefore, lookAlikeIds(cache, record)); // none of these can be it
    cache.prepend(record);
    KasbonService::saveLocalKasbon(cache, user.server, user.user);
    noteWrite(ref);

    QJsonObject out = result(true, QStringLiteral("Kasbon baru berhasil dicatat!"));
    const QString customer = customerName.trimmed();
    if (!sending) {
        out.insert(QStringLiteral("message"), pendingWriteMessage(true, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("kasbon"), record);
        co_return out;
    }
    out.insert(kClientRef, ref);
    if (!fileWrite(apiBase, user, Waiting{true, QStringLiteral("/orders"), customer, record, record})) {
        editWrite(user, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        out.insert(QStringLiteral("message"), pendingWriteMessage(true, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("kasbon"), record);
        co_return out;
    }
    noteSend(ref);
    const ApiResult r = co_await postWrite(apiBase, QStringLiteral("/orders"), token, createBody(record, userRecord), ref);
    switch (classifyWrite(r)) {
    case WriteOutcome::Accepted:
        forgetFiled(ref);
        out.insert(QStringLiteral("kasbon"), confirmCreate(user, ref, r));
        break;
    case WriteOutcome::Refused:
        forgetFiled(ref);
        refuseCreate(user, ref);
        co_return refused(r, userRecord, true, customerName.trimmed());
    case WriteOutcome::Pending:
        if (!wentOut(r)) {
            forgetFiled(ref);
            editWrite(user, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        }
        out.insert(QStringLiteral("message"),
                   pendingWriteMessage(true, customer, amount, wentOut(r) ? WaitState::Unsure : WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("went_out"), wentOut(r));
        out.insert(QStringLiteral("kasbon"), record);
        break;
    }
    co_return out;
}

QCoro::Task<QJsonObject> KasbonService::processRepayment(QString apiBase, QString cashierName, QString kasbonId,
                                                         QString notes, QString paymentMethod, QString token,
                                                         Money amount, QJsonObject userRecord)
{
    const Whose user{apiBase, userRecord};
    const bool sending = !token.isEmpty() && !apiBase.isEmpty();
    QJsonArray cache;
    qsizetype at = -1;
    // The note and the amount as the cache holds them: nothing goes out, nor is read, for a
    // payment this till can refuse by itself.
    const auto refusal = [&]() -> std::optional<QJsonObject> {
        cache = KasbonService::loadLocalKasbon(user.server, user.user);
        at = -1;
        for (qsizetype i = 0; i < cache.size() && at < 0; ++i)
            if (json::text(cache.at(i).toObject().value(QLatin1String("id"))) == kasbonId)
                at = i;
        if (at < 0 || cache.at(at).toObject().value(kIsSample).toBool())
            return result(false, QStringLiteral("Data Kasbon tidak ditemukan."));
        const QJsonObject record = cache.at(at).toObject();
        if (isUnsure(record))
            return result(false, QStringLiteral("Kasbon ini belum pasti tercatat di server. Pembayaran bisa dicatat setelah dipastikan."));
        if (isPending(record))
            return result(false, QStringLiteral("Kasbon ini belum terkirim ke server. Pembayaran bisa dicatat setelah terkirim."));
        if (!amount.isPositive())
            return result(false, QStringLiteral("Nominal pembayaran harus lebih dari 0."));
        const Money remaining = owedAfterWaiting(record); // what waits on it is not to be paid twice
        if (settledAmount(amount, remaining) > remaining)
            return result(false, QStringLiteral("Nominal melebihi sisa piutang (Rp ") + formatRupiah(remaining) + QStringLiteral(")."));
        return std::nullopt;
    };
    if (const auto no = refusal())
        co_return *no;
    // The note as the server lists it right before the payment goes out: a payment missing from
    // it is new, whatever its day says. Without it, a look-alike never settles it alone.
    const bool readBefore = sending && co_await listedNow(apiBase, token, userRecord);
    if (sending)
        if (const auto no = refusal()) // as the server holds it now
            co_return *no;
    const QJsonObject record = cache.at(at).toObject();
    amount = settledAmount(amount, owedAfterWaiting(record)); // "100%" of a remaining with a fraction pays it off

    const QDateTime now = Clock::now();
    const QString ref = QString::fromLatin1(ApiRequest::newIdempotencyKey());
    QJsonObject entry{{QStringLiteral("id"), QStringLiteral("REP-") + QString::number(now.toMSecsSinceEpoch())},
                      {QStringLiteral("kasbon_id"), kasbonId},
                      {QStringLiteral("invoice_no"), record.value(QLatin1String("invoice_no"))},
                      {QStringLiteral("customer_name"), record.value(QLatin1String("customer_name"))},
                      {QStringLiteral("amount"), amount.toJson()},
                      {QStringLiteral("payment_method"), paymentMethod},
                      {QStringLiteral("created_at"), isoLocal(now)},
                      {QStringLiteral("notes"), notes},
                      {QStringLiteral("cashier_name"), cashierName},
                      {kClientRef, ref},
                      {kSyncStatus, kPending},
                      {kQueuedAt, nextQueuedAt()},
                      // What the note listed before: a list that echoes nothing is read against it.
                      {kSeenBefore, listedPaymentKeys(record)},
                      {kPaidBefore, serverPaid(record).toJson()}};
    if (sending && !readBefore)
        entry.insert(kUnreadBefore, true);
    if (sending)
        markGoingOut(entry);
    QJsonObject updated = applyRepayment(record, entry);
    cache.replace(at, updated);
    KasbonService::saveLocalKasbon(cache, user.server, user.user);
    QJsonObject logged = entry;
    logged.remove(kSeenBefore);
    logged.remove(kPaidBefore);
    KasbonService::saveRepaymentLog(logged, user.server, user.user);
    noteWrite(ref);

    const Money left = owedAfterWaiting(updated); // as it will be once this payment settles
    const bool lunas = !left.isPositive();
    QJsonObject out = result(true, lunas ? QStringLiteral("Pelunasan Kasbon ") + json::text(record.value(QLatin1String("customer_name")))
                                               + QStringLiteral(" Berhasil! Status: LUNAS ✨")
                                         : QStringLiteral("Pembayaran cicilan Rp ") + formatRupiah(amount)
                                               + QStringLiteral(" disimpan. Sisa Kasbon Real-time: Rp ") + formatRupiah(left));
    const QString customer = json::text(record.value(QLatin1String("customer_name")));
    if (!sending) {
        out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
    } else if (!fileWrite(apiBase, user, Waiting{false, paymentsPath(kasbonId), customer, entry, updated})) {
        editWrite(user, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        markNotSent(entry, {});
        out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
    } else {
        noteSend(ref);
        const ApiResult r = co_await postWrite(apiBase, paymentsPath(kasbonId), token, repaymentBody(entry, userRecord), ref);
        switch (classifyWrite(r)) {
        case WriteOutcome::Accepted:
            forgetFiled(ref);
            if (const QJsonObject confirmed = confirmRepayment(user, ref); !confirmed.isEmpty())
                updated = confirmed;
            ownPayment(user, kasbonId, ref, r, amount);
            dropSyncMarks(entry);
            break;
        case WriteOutcome::Refused:
            forgetFiled(ref);
            refuseRepayment(user, ref, false);
            co_return refused(r, userRecord, false, json::text(record.value(QLatin1String("customer_name"))));
        case WriteOutcome::Pending:
            if (!wentOut(r)) {
                forgetFiled(ref);
                editWrite(user, ref, [](QJsonObject &e) { markNotSent(e, {}); });
                markNotSent(entry, {});
            }
            out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount,
                                                                      wentOut(r) ? WaitState::Unsure : WaitState::NotSent));
            out.insert(kPending, true);
            out.insert(QStringLiteral("went_out"), wentOut(r));
            break;
        }
    }
    out.insert(kClientRef, ref);
    out.insert(QStringLiteral("remaining_amount"), left.toJson());
    out.insert(QStringLiteral("is_lunas"), lunas);
    out.insert(QStringLiteral("kasbon"), updated);
    out.insert(QStringLiteral("repayment"), entry);
    co_return out;
}

QCoro::Task<ResendOutcome> KasbonService::lookForWrite(QString apiBase, QString token, QJsonObject user, QString ref)
{
    co_return co_await resendWrite(apiBase, token, user, ref, false, false);
}

QCoro::Task<ResendOutcome> KasbonService::resendWrite(QString apiBase, QString token, QJsonObject userRecord, QString ref,
                                                      bool notTheLookAlikes, bool send)
{
    const Whose user{apiBase, userRecord};
    if (token.isEmpty() || apiBase.isEmpty() || ref.isEmpty() || s_inFlight.contains(ref) || s_checking.contains(ref)
        || !findWaiting(KasbonService::loadLocalKasbon(user.server, user.user), ref) || !filedHere(ref, user))
        co_return ResendOutcome::NotWaiting;
    // Look first: the first send may be on the server although its answer never came.
    s_checking.insert(ref);
    const Clock::Moment lookStart = Clock::moment();
    const KasbonList look = co_await fetchKasbonList(apiBase, QString(), QStringLiteral("all"), token, userRecord);
    s_checking.remove(ref);
    if (look.source != KasbonList::Source::Server)
        co_return ResendOutcome::LookFailed;
    // Read now, not from what a list showed: the look or another send may have settled it.
    auto waiting = findWaiting(KasbonService::loadLocalKasbon(user.server, user.user), ref);
    if (!waiting)
        co_return ResendOutcome::OnServer;
    if (s_inFlight.contains(ref))
        co_return ResendOutcome::NotWaiting;
    if (isHeld(waiting->entry)) {
        if (!notTheLookAlikes)
            co_return ResendOutcome::LookAlikes;
        // The cashier's word: the look-alikes listed are others' records, never this write; so
        // this look found nothing of it.
        const QString rowPrefix = json::text(waiting->record.value(QLatin1String("id"))) + u'/';
        const Money paidNow = serverPaid(waiting->record);
        // What the payments ruled out added to the note's paid amount is theirs, not this one's:
        // a later list never asks about them again as the note's grown total.
        const Money ruledOut = waiting->create ? Money() : listedPaid(waiting->record, waiting->entry.value(kLookAlikeKeys).toArray());
        editWrite(user, ref, [&](QJsonObject &e) {
            QJsonArray seen = e.value(kSeenBefore).toArray();
            bool grownTotal = false;
            for (const QJsonValue &k : e.value(kLookAlikeKeys).toArray()) {
                QString key = k.toString();
                if (!waiting->create && key.startsWith(rowPrefix))
                    key = key.mid(rowPrefix.size());
                if (!waiting->create && key.startsWith(QLatin1String("paid"))) {
                    e.insert(kPaidBefore, paidNow.toJson()); // its note's total grew by another's payment
                    grownTotal = true;
                } else if (!seen.contains(QJsonValue(key))) {
                    seen.append(key);
                }
            }
            if (!grownTotal && ruledOut.isPositive() && json::isPresent(e.value(kPaidBefore)))
                e.insert(kPaidBefore, (json::money(e.value(kPaidBefore)) + ruledOut).toJson());
            e.insert(kSeenBefore, seen);
            e.remove(kLookAlikes);
            e.remove(kLookAlikeKeys);
        });
        if (const auto filed = filedWrite(ref)) {
            UnsettledWrite life = lifeOf(*filed);
            life.lookFoundNothing(lookStart);
        }
        waiting = findWaiting(KasbonService::loadLocalKasbon(user.server, user.user), ref);
        if (!waiting)
            co_return ResendOutcome::OnServer;
    }
    const bool wasUnsure = isUnsure(waiting->entry);
    if (wasUnsure) {
        // Only a look begun late enough, after its latest send, that found nothing: before that
        // the server may still be storing the first one.
        const auto filed = filedWrite(ref);
        if (!filed || !filed->gate.mayResend())
            co_return ResendOutcome::TooEarly;
    }
    if (!send)
        co_return ResendOutcome::Missing; // a look, never a send: the cashier sends it, if at all
    // What the look showed cannot be this send: a list after it is read against that.
    const QJsonArray cache = KasbonService::loadLocalKasbon(user.server, user.user);
    const QJsonObject before = waiting->entry;
    const QJsonArray seen = waiting->create ? lookAlikeIds(cache, waiting->entry) : listedPaymentKeys(waiting->record);
    const QJsonValue paidBefore = serverPaid(waiting->record).toJson();
    const bool create = waiting->create;
    const auto goingOut = [&](QJsonObject &e) {
        QJsonArray all = e.value(kSeenBefore).toArray();
        for (const QJsonValue &k : seen)
            if (!all.contains(k))
                all.append(k);
        e.insert(kSeenBefore, all);
        if (!create)
            e.insert(kPaidBefore, paidBefore);
        markGoingOut(e);
    };
    if (wasUnsure) {
        editWrite(user, ref, goingOut); // its marks live with its life in the store
    } else {
        // Never filed: its marks go into the store with it, or it stays as it was.
        goingOut(waiting->entry);
        if (create)
            waiting->record = waiting->entry;
        if (!fileWrite(apiBase, user, *waiting))
            co_return ResendOutcome::NotSent;
    }
    noteSend(ref);
    const QJsonObject body = create ? createBody(waiting->record, userRecord) : repaymentBody(waiting->entry, userRecord);
    const ApiResult r = co_await postWrite(apiBase, waiting->path, token, body, ref);
    switch (classifyWrite(r)) {
    case WriteOutcome::Accepted:
        forgetFiled(ref);
        if (create) {
            confirmCreate(user, ref, r);
        } else {
            confirmRepayment(user, ref);
            ownPayment(user, json::text(waiting->record.value(QLatin1String("id"))), ref, r,
                       json::money(waiting->entry.value(QLatin1String("amount"))));
        }
        co_return ResendOutcome::Accepted;
    case WriteOutcome::Refused:
        forgetFiled(ref);
        if (create)
            refuseCreate(user, ref);
        else
            refuseRepayment(user, ref, true);
        keepRefusal(userRecord, refusalLine(create, waiting->customer, refusalMessage(r)));
        co_return ResendOutcome::Refused;
    case WriteOutcome::Pending:
        break;
    }
    if (wentOut(r))
        co_return ResendOutcome::Unknown;
    if (!wasUnsure)
        forgetFiled(ref);
    editWrite(user, ref, [&](QJsonObject &e) { markNotSent(e, before); });
    co_return ResendOutcome::NotSent;
}

bool KasbonService::settleAsStored(const QString &server, const QJsonObject &userRecord, const QString &ref)
{
    const Whose user{server, userRecord};
    const auto waiting = findWaiting(loadLocalKasbon(server, userRecord), ref);
    if (!waiting || !isHeld(waiting->entry) || s_inFlight.contains(ref) || s_checking.contains(ref) || !filedHere(ref, user))
        return false;
    // What the cashier took for it is the till's own now: never a look-alike of another write.
    QStringList taken;
    for (const QJsonValue &k : waiting->entry.value(kLookAlikeKeys).toArray())
        if (const QString key = k.toString(); !key.endsWith(QLatin1String("/paid")) && !key.endsWith(QLatin1String("/paid+")))
            taken.append(key);
    keepOwn(user, waiting->create ? kOwnKasbon : kOwnPayment, taken);
    if (!waiting->create) // its note's paid amount holds it now
        raisePaidBefore(user, json::text(waiting->record.value(QLatin1String("id"))), ref,
                        json::money(waiting->entry.value(QLatin1String("amount"))));
    forgetFiled(ref);
    dropWaiting(user, *waiting, ref); // the server's row stands for it
    return true;
}

QList<UnsentWrite> KasbonService::waitingWrites(const QString &server, const QJsonObject &user)
{
    QList<UnsentWrite> out = unsentWrites(loadLocalKasbon(server, user));
    for (UnsentWrite &w : out) {
        w.mayResend = !w.wentOut;
        if (!w.wentOut)
            continue;
        if (const auto filed = filedWrite(w.ref)) {
            w.lookDue = filed->gate.lookDue();
            const Clock::Moment now = Clock::moment();
            w.lookDueMono = now.mono + filed->gate.msUntilDue(now);
            w.sentAt = filed->gate.sentAt();
            w.wasMissing = filed->gate.wasMissing();
            w.mayResend = filed->gate.mayResend();
        }
    }
    // This user's writes kept for another server: only that server can tell whether it holds one.
    const QString me = WriteOwner::userOf(user);
    for (const PendingWrite &p : PendingWrites(LocalStore::instance()).all()) {
        const auto owner = p.owner();
        if (!isKasbonRoad(p.road) || !owner || owner->user != me || WriteOwner::sameServer(owner->server, server))
            continue;
        UnsentWrite w;
        w.ref = QString::fromLatin1(p.key);
        w.create = p.road == kCreateRoad;
        w.customer = p.place;
        w.amount = p.amount.value_or(Money());
        w.createdAt = isoLocal(p.sentAt.toLocalTime());
        w.queuedAt = p.sentAt.toMSecsSinceEpoch();
        w.wentOut = true;
        w.elsewhere = serverName(owner->server);
        out.append(w);
    }
    return out;
}

bool KasbonService::isChecking(const QString &ref)
{
    return s_checking.contains(ref);
}

bool KasbonService::isSending(const QString &ref)
{
    return s_inFlight.contains(ref);
}

QString KasbonService::refusalLine(bool create, const QString &customer, const QString &reason)
{
    return (create ? QStringLiteral("Kasbon ") : QStringLiteral("Pembayaran kasbon ")) + customer
           + QStringLiteral(" ditolak server: ") + reason;
}

QString KasbonService::getRefusalStorageKey(const QJsonObject &user)
{
    return QStringLiteral("kasbon_refused_uid_") + uidOf(user) + QStringLiteral("_v2");
}

QJsonArray KasbonService::loadRefusals(const QJsonObject &user)
{
    QJsonArray out;
    for (const QJsonValue &v : readArray(getRefusalStorageKey(user), false))
        if (v.isObject())
            out.append(v);
    return out;
}

QString KasbonService::keepRefusal(const QJsonObject &user, const QString &message)
{
    QJsonArray kept = loadRefusals(user);
    // Only the notice's own id, to dismiss it by; no request carries it.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kept.prepend(QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("created_at"), isoLocal(Clock::now())}});
    writeArray(getRefusalStorageKey(user), kept);
    return id;
}

void KasbonService::dismissRefusal(const QJsonObject &user, const QString &id)
{
    QJsonArray kept = loadRefusals(user);
    for (qsizetype i = kept.size() - 1; i >= 0; --i)
        if (kept.at(i).toObject().value(QLatin1String("id")).toString() == id)
            kept.removeAt(i);
    if (kept.isEmpty())
        LocalStore::instance().remove(getRefusalStorageKey(user));
    else
        writeArray(getRefusalStorageKey(user), kept);
}

bool KasbonService::hasPendingWrites(const QString &server, const QJsonObject &user)
{
    for (const QJsonValue &v : loadLocalKasbon(server, user))
        if (isPending(v.toObject()) || hasPendingRepayment(v.toObject()))
            return true;
    return false;
}

QStringList KasbonService::keysKeptAtLogout()
{
    LocalStore &store = LocalStore::instance();
    static const QString legacy = QStringLiteral("kasbon_list_uid_"), suffix = QStringLiteral("_v2");
    // An older cache is taken over now, under the server the till is signed in to.
    for (const QString &key : store.keysWithPrefix(legacy))
        if (key.endsWith(suffix))
            takeOverLegacy(key.mid(legacy.size(), key.size() - legacy.size() - suffix.size()));
    QStringList kept;
    for (const QString &key : store.keysWithPrefix(kListPrefix)) {
        const qsizetype at = key.indexOf(kUidPart, kListPrefix.size());
        if (at < 0)
            continue;
        const QString server = QUrl::fromPercentEncoding(key.mid(kListPrefix.size(), at - kListPrefix.size()).toLatin1());
        const QJsonObject user{{QStringLiteral("id"), QUrl::fromPercentEncoding(key.mid(at + kUidPart.size()).toLatin1())}};
        if (getStorageKey(server, user) == key && holdsWaiting(readArray(key, false)))
            kept << key << getRepaymentStorageKey(server, user);
    }
    static const QString refused = QStringLiteral("kasbon_refused_uid_");
    for (const QString &key : store.keysWithPrefix(refused)) {
        if (!key.endsWith(suffix))
            continue;
        const QJsonObject user{{QStringLiteral("id"), key.mid(refused.size(), key.size() - refused.size() - suffix.size())}};
        if (getRefusalStorageKey(user) == key && !loadRefusals(user).isEmpty())
            kept << key;
    }
    return kept;
}
