/*
 * Turns unsettled writes into JSON entries of the local store and finds them again by road and
 * scope, whichever form of the server's address they were filed under. A scope is built from a
 * WriteOwner and parsed back into one, so the stored text itself tells whose a write is, and most
 * lookups go through entries(), which reads the store anew. A write that may have stored a sale
 * can move to the sale_unknown road; a later complete sales list then fixes which records it can
 * be, and closing the shift removes it. SeenRecords keeps plain id lists beside these entries,
 * under its own prefix and the same canonical scopes.
 */
#include "PendingWrites.h"

#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "OwnRecords.h"
#include "ServerAddress.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace {
// Both prefixes are part of the stored format: entries are found, recognised and kept at logout by
// them alone, so changing one would orphan what a till already holds.
const QString kPendingPrefix = QStringLiteral("pending_write:");
const QString kSeenPrefix = QStringLiteral("seen_records:");

// An invalid time is written as an empty text, which timeOf turns back into an invalid time, so
// "unknown" survives the round trip. Milliseconds are kept because timeOf parses with the same
// format.
QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeOf(const QJsonValue &v)
{
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// A scope's parts never hold its separators.
QString encoded(const QString &part)
{
    // A "/" inside a user id becomes "%2F" and a "|" becomes "%7C", so splitting a scope at "/"
    // and a store key at its first "|" still cuts where intended.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// Every form of one server's address files under the same scope.
QString serverPart(const QString &server)
{
    return QStringLiteral("server:") + encoded(canonicalServer(server));
}

QString shiftPart(qint64 shiftId)
{
    return QStringLiteral("shift:") + QString::number(shiftId);
}
} // namespace

// User 7 on shift 12 gives "server:<encoded base>/user:7/shift:12". fromScope and canonicalScope
// rely on this order and on the lengths of these labels, so the three must change together.
QString WriteOwner::scope() const
{
    return serverPart(server) + QStringLiteral("/user:") + encoded(user) + u'/' + shiftPart(shiftId);
}

QString WriteOwner::shiftScopeOf(const QString &server, qint64 shiftId)
{
    return serverPart(server) + u'/' + shiftPart(shiftId);
}

bool WriteOwner::sameServer(const QString &a, const QString &b)
{
    return canonicalServer(a) == canonicalServer(b);
}

// Only the server is compared loosely, by its canonical form; the user must match as exact text.
bool WriteOwner::operator==(const WriteOwner &o) const
{
    return sameServer(server, o.server) && user == o.user && shiftId == o.shiftId;
}

// Rewrites only the first part and leaves user, shift and place as they were. A scope that names
// no server, such as "shift:12", comes back unchanged, so it still compares equal to itself.
QString WriteOwner::canonicalScope(const QString &scope)
{
    const QStringList parts = scope.split(u'/');
    if (parts.size() < 2 || !parts.at(0).startsWith(QLatin1String("server:")))
        return scope;
    QStringList out = parts;
    out[0] = serverPart(QUrl::fromPercentEncoding(parts.at(0).mid(7).toLatin1()));
    return out.join(u'/');
}

// Parts after the third (a table, "aside:", "sale:") are ignored, so a write keeps its owner
// wherever it is placed. A shift that is not a whole number, a negative one, or an empty server or
// user gives none. The server stays in the form it was filed under; comparisons go through
// sameServer.
std::optional<WriteOwner> WriteOwner::fromScope(const QString &scope)
{
    const QStringList parts = scope.split(u'/');
    if (parts.size() < 3 || !parts.at(0).startsWith(QLatin1String("server:"))
        || !parts.at(1).startsWith(QLatin1String("user:")) || !parts.at(2).startsWith(QLatin1String("shift:")))
        return std::nullopt;
    WriteOwner o;
    o.server = QUrl::fromPercentEncoding(parts.at(0).mid(7).toLatin1());
    o.user = QUrl::fromPercentEncoding(parts.at(1).mid(5).toLatin1());
    bool ok = false;
    o.shiftId = parts.at(2).mid(6).toLongLong(&ok);
    if (!ok || !o.complete())
        return std::nullopt;
    return o;
}

// The first field with text wins. The choice ends up in stored scopes, so a different order could
// stop a user's earlier writes from matching their owner.
QString WriteOwner::userOf(const QJsonObject &userRecord)
{
    for (const char *field : {"id", "email", "username"})
        if (const QString v = json::text(userRecord.value(QLatin1String(field))); !v.isEmpty())
            return v;
    return {};
}

// A road missing from the table is shown under its raw name, never as an empty label.
QString PendingWrites::roadLabel(const QString &road)
{
    static const QHash<QString, QString> labels{{QStringLiteral("cart_sale"), QStringLiteral("Penjualan kasir")},
                                                {QStringLiteral("table_pay"), QStringLiteral("Pembayaran meja")},
                                                {QStringLiteral("table_split"), QStringLiteral("Pembayaran split bill")},
                                                {QStringLiteral("table_place"), QStringLiteral("Pesanan meja")},
                                                {QStringLiteral("table_add"), QStringLiteral("Tambah menu meja")},
                                                {QStringLiteral("table_cancel"), QStringLiteral("Pembatalan pesanan meja")},
                                                {QStringLiteral("sale_unknown"), QStringLiteral("Penjualan mungkin tersimpan")},
                                                {QStringLiteral("kasbon_create"), QStringLiteral("Kasbon baru")},
                                                {QStringLiteral("kasbon_repay"), QStringLiteral("Pembayaran kasbon")},
                                                {QStringLiteral("attendance_clock"), QStringLiteral("Absensi")},
                                                {QStringLiteral("shift_open"), QStringLiteral("Pembukaan shift")},
                                                {QStringLiteral("shift_close"), QStringLiteral("Penutupan shift")},
                                                {QStringLiteral("pin_generate"), QStringLiteral("PIN otorisasi")},
                                                {QStringLiteral("member_save"), QStringLiteral("Pelanggan baru")}};
    return labels.value(road, road);
}

QString PendingWrite::description() const
{
    QStringList out{what.isEmpty() ? PendingWrites::roadLabel(road) : what};
    if (!place.isEmpty())
        out.append(place);
    if (amount)
        out.append(QStringLiteral("Rp ") + formatRupiah(*amount));
    if (sentAt.isValid())
        out.append(sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    return out.join(QStringLiteral(", "));
}

// The later of the two waits decides: with 20 s left on the look and 60 s on the set-aside, the
// answer is 60 s. A set-aside never pressed has no send time and is left out. backAt and backMono
// apply the same rule on their own clocks and must stay in step with it.
qint64 PendingWrite::msUntilBack(const Clock::Moment &now) const
{
    const qint64 look = gate.msUntilDue(now);
    return aside.sentAt().isValid() ? std::max(look, aside.msUntilDue(now)) : look;
}

QDateTime PendingWrite::backAt() const
{
    const QDateTime look = gate.lookDue();
    return aside.sentAt().isValid() ? std::max(look, aside.lookDue()) : look;
}

qint64 PendingWrite::backMono() const
{
    const qint64 look = gate.dueMono();
    return aside.sentAt().isValid() ? std::max(look, aside.dueMono()) : look;
}

// Eight characters are enough to quote; a shorter key is shown whole.
QString PendingWrite::reference() const
{
    return QStringLiteral("Ref. ") + QString::fromLatin1(key.left(8));
}

QJsonObject PendingWrite::toJson() const
{
    // A write whose gate never saw a send waits from the write's own send time.
    const QJsonObject looks = gate.sentAt().isValid() ? gate.toJson() : ResendGate::fromJson({}, sentAt).toJson();
    QJsonObject o{{QStringLiteral("road"), road},
                  {QStringLiteral("scope"), scope},
                  {QStringLiteral("key"), QString::fromLatin1(key)},
                  {QStringLiteral("body"), body},
                  {QStringLiteral("sent_at"), timeText(sentAt)},
                  {QStringLiteral("server_sent_at"), timeText(serverSentAt)},
                  {QStringLiteral("context"), context},
                  {QStringLiteral("looks"), looks}};
    // Optional parts are written only when set; fromJson reads a missing one as never set aside,
    // no text or no amount.
    if (aside.sentAt().isValid())
        o.insert(QStringLiteral("aside"), aside.toJson());
    if (!what.isEmpty())
        o.insert(QStringLiteral("what"), what);
    if (!place.isEmpty())
        o.insert(QStringLiteral("place"), place);
    if (amount)
        o.insert(QStringLiteral("amount"), amount->toJson());
    return o;
}

std::optional<PendingWrite> PendingWrite::fromJson(const QJsonObject &o)
{
    PendingWrite w;
    w.road = o.value(QLatin1String("road")).toString();
    w.scope = o.value(QLatin1String("scope")).toString();
    w.key = o.value(QLatin1String("key")).toString().toLatin1();
    w.body = o.value(QLatin1String("body"));
    w.sentAt = timeOf(o.value(QLatin1String("sent_at")));
    w.serverSentAt = timeOf(o.value(QLatin1String("server_sent_at")));
    w.context = o.value(QLatin1String("context")).toObject();
    // Needs sentAt read before it, since the send time stands in when the stored looks hold none.
    w.gate = ResendGate::fromJson(o.value(QLatin1String("looks")).toObject(), w.sentAt);
    if (o.value(QLatin1String("aside")).isObject())
        w.aside = ResendGate::fromJson(o.value(QLatin1String("aside")).toObject(), {}, asideKind());
    w.what = o.value(QLatin1String("what")).toString();
    w.place = o.value(QLatin1String("place")).toString();
    if (json::isPresent(o.value(QLatin1String("amount"))))
        w.amount = json::money(o.value(QLatin1String("amount")));
    // Without road, scope or key the write could not be filed or sent again, and without a send
    // time its wait could not be counted. The other fields may be missing and keep their empty
    // values.
    if (w.road.isEmpty() || w.scope.isEmpty() || w.key.isEmpty() || !w.sentAt.isValid())
        return std::nullopt;
    return w;
}

PendingWrites::PendingWrites(LocalStore &store) : m_store(store) {}

QString PendingWrites::keyOf(const QString &road, const QString &scope)
{
    return kPendingPrefix + road + u'|' + scope;
}

bool PendingWrites::isEntryKey(const QString &storeKey)
{
    return storeKey.startsWith(kPendingPrefix);
}

bool PendingWrites::takenUpByItsPage(const QString &road)
{
    static const QSet<QString> roads{QStringLiteral("attendance_clock"), QStringLiteral("shift_open"),
                                     QStringLiteral("shift_close"), QStringLiteral("pin_generate"),
                                     QStringLiteral("member_save")};
    return roads.contains(road);
}

// Goes by the prefix, so a new road whose name starts with "kasbon_" is left to the kasbon page
// without a change here.
bool PendingWrites::takenUpByTerminal(const QString &road)
{
    return !road.startsWith(QLatin1String("kasbon_"));
}

// "pending_write:table_pay|server:..." gives "table_pay". It reads only the key, so it works when
// the entry's JSON does not parse, but it expects a key that passes isEntryKey.
QString PendingWrites::roadOfKey(const QString &storeKey)
{
    return storeKey.mid(kPendingPrefix.size()).section(u'|', 0, 0);
}

// The store key comes from the write's own road and scope. Saving a copy with either one changed
// adds a second entry, so the caller must remove the old one, as fileWeighedAt does.
bool PendingWrites::save(const PendingWrite &w)
{
    const QByteArray text = QJsonDocument(w.toJson()).toJson(QJsonDocument::Compact);
    return m_store.setString(keyOf(w.road, w.scope), QString::fromUtf8(text));
}

std::optional<PendingWrite> PendingWrites::load(const QString &road, const QString &scope) const
{
    if (const auto text = m_store.getString(keyOf(road, scope))) {
        auto w = PendingWrite::fromJson(json::parse(text->toUtf8()).toObject());
        // An entry at the exact key that cannot be read, or that names another road or scope, ends
        // the search here; older address forms are tried only when that key holds nothing.
        if (!w || w->road != road || w->scope != scope)
            return std::nullopt;
        return w;
    }
    // Filed by an older run under another form of the server's address.
    const QString wanted = WriteOwner::canonicalScope(scope);
    for (const PendingWrite &w : all(road))
        if (WriteOwner::canonicalScope(w.scope) == wanted)
            return w;
    return std::nullopt;
}

QList<PendingWrites::Entry> PendingWrites::entries() const
{
    QStringList keys = m_store.keysWithPrefix(kPendingPrefix);
    // Sorting fixes the order of the result, so when several entries match, load picks the same
    // one each time.
    std::sort(keys.begin(), keys.end());
    QList<Entry> out;
    for (const QString &k : keys) {
        Entry e{k, std::nullopt, false};
        const LocalStore::Read r = m_store.read(k);
        // Tells a store that refused the read from an entry whose content is unusable; both leave
        // `write` empty.
        e.failedRead = r.failed;
        if (r.found()) {
            auto w = PendingWrite::fromJson(json::parse(r.value.toString().toUtf8()).toObject());
            // The content must name the very key it was found under. Otherwise remove(road, scope)
            // on this write would aim at a different entry, so a mismatch is handed out as
            // unreadable.
            if (w && keyOf(w->road, w->scope) == k)
                e.write = w;
        }
        out.append(e);
    }
    return out;
}

// The prefix check keeps a wrong key from deleting other data in the local store.
bool PendingWrites::removeEntry(const QString &storeKey)
{
    return isEntryKey(storeKey) && m_store.remove(storeKey);
}

namespace {
const QString kStoredBy = QStringLiteral("stored_by");
// A read showed it stored by its filing; without it (a let-go, or an entry of an older run) a
// list binds it only once a look late enough after its latest send could have been made.
const QString kShownStored = QStringLiteral("shown_stored");
// Holds the ids of the list that bound the write, as text. Missing means no list has bound it yet;
// an empty array means it was bound and no record can be its.
const QString kWithin = QStringLiteral("within");
const QString kWeighedKind = QStringLiteral("weighed");

// A list begun at `listStart` may bind weighed `w`: begun after it was filed and, unless a read
// showed it stored, late enough after its latest send on the till's own clocks, counted across
// restarts as its look's wait is (ResendGate). Its filing is kept as a moment already passed,
// never one still to come, so a new run never counts it from the restart.
bool listMayBind(const PendingWrite &w, const Clock::Moment &listStart)
{
    // Without a filing moment the first test is skipped, and the wait after the latest send
    // decides alone, unless a read showed the sale stored.
    const QJsonValue by = w.context.value(kStoredBy);
    const ResendGate filed = by.isObject() ? ResendGate::fromJson(by.toObject(), {}, kWeighedKind) : ResendGate();
    if (filed.sentAt().isValid() && !filed.begunAfterSend(listStart))
        return false;
    if (w.context.value(kShownStored).toBool())
        return true;
    // The same fallback as in toJson: a gate that never saw a send waits from the write's own send
    // time.
    const ResendGate look = w.gate.sentAt().isValid() ? w.gate : ResendGate::fromJson({}, w.sentAt);
    return look.lateEnough(listStart);
}
} // namespace

// The expected sale sits either directly in the context or one level down under "road"; both
// places must be checked, or letGo would drop a write that may have stored a sale.
bool PendingWrites::maySell(const PendingWrite &w)
{
    return w.context.value(QLatin1String("expected")).isObject()
           || w.context.value(QLatin1String("road")).toObject().value(QLatin1String("expected")).isObject();
}

bool PendingWrites::fileWeighed(const PendingWrite &w, const Clock::Moment &storedBy)
{
    return fileWeighedAt(w, storedBy, true);
}

// Gives the write a new scope and notes how and when it was filed. A payment at
// ".../shift:12/table:5/aside:K" with key K moves to ".../shift:12/table:5/sale:K", a cart sale to
// ".../shift:12/sale:K". The key in the scope keeps several weighed writes of one table apart. A
// write whose scope names no owner cannot be filed and returns false.
bool PendingWrites::fileWeighedAt(const PendingWrite &w, const Clock::Moment &filed, bool shownStored)
{
    const auto o = w.owner();
    if (!o)
        return false;
    PendingWrite done = w;
    done.road = saleUnknownRoad();
    // Its place (a table) stays in its scope: a table write's is "<owner>/table:<id>/...".
    const QStringList parts = w.scope.split(u'/');
    const QString place = parts.size() > 3 && parts.at(3).startsWith(QLatin1String("table:")) ? parts.at(3) + u'/' : QString();
    done.scope = o->scopeAt(place + QStringLiteral("sale:") + QString::fromLatin1(w.key));
    // A write already on this road keeps its first road, filing moment and binding; setting them
    // again would lose what is known of it.
    if (w.road != saleUnknownRoad()) {
        done.context.insert(QStringLiteral("done_road"), w.road);
        ResendGate by(kWeighedKind);
        by.sent(filed);
        done.context.insert(kStoredBy, by.toJson());
        if (shownStored)
            done.context.insert(kShownStored, true);
        // weighedListed passes over a write that has this field, so one carried along would keep
        // the write from being bound.
        done.context.remove(kWithin);
    }
    // One step: never both held and weighed, never neither.
    return m_store.transaction([&] { return save(done) && (done.scope == w.scope || remove(w.road, w.scope)); });
}

// Removes the write outright when it is already weighed, expects no sale, has no readable owner to
// file it under, or may be sent again. Any other is filed as weighed from now, without the mark
// that a read showed it stored.
bool PendingWrites::letGo(const PendingWrite &w)
{
    // A look late enough after its latest send found nothing: it stored nothing.
    if (w.road == saleUnknownRoad() || !maySell(w) || !w.owner() || w.gate.mayResend())
        return remove(w.road, w.scope);
    // It may still land until its look would have been due: no list binds it before then
    // (listMayBind counts that wait from its latest send, as its look's).
    return fileWeighedAt(w, Clock::moment(), false);
}

bool PendingWrites::letGoEntry(const QString &storeKey)
{
    // Only a readable entry can be weighed. An unreadable one holds no facts to judge by and is
    // removed by its key.
    for (const Entry &e : entries())
        if (e.storeKey == storeKey && e.write)
            return letGo(*e.write);
    return removeEntry(storeKey);
}

bool PendingWrites::weighedListed(const QString &server, qint64 shiftId, const Clock::Moment &listStart,
                                  const QList<qint64> &ids)
{
    QJsonArray listed;
    for (const qint64 id : ids)
        listed.append(QString::number(id));
    bool kept = true;
    for (PendingWrite w : ofShift(server, shiftId)) {
        // The first list that qualifies binds a write for good; later lists leave it alone, so
        // sales made since then cannot become candidates.
        if (w.road != saleUnknownRoad() || w.context.contains(kWithin) || !listMayBind(w, listStart))
            continue;
        w.context.insert(kWithin, listed);
        // save stands before `kept`, so one refusal does not stop the rest: if the first of two
        // writes fails and the second is saved, the second stays bound and the result is still
        // false.
        kept = save(w) && kept;
    }
    return kept;
}

std::optional<QSet<qint64>> PendingWrites::weighedWithin(const PendingWrite &w)
{
    // Callers must tell none (no list yet, any record possible) from an empty set (bound, no
    // record possible).
    if (!w.context.value(kWithin).isArray())
        return std::nullopt;
    QSet<qint64> out;
    for (const QJsonValue &v : w.context.value(kWithin).toArray())
        if (const auto id = json::wholeOpt(v))
            out.insert(*id);
    return out;
}

// Returns copies taken at the time of the call, so a loop over the result may save or remove
// entries, as weighedListed and dropSeenOfShift do.
QList<PendingWrite> PendingWrites::all(const QString &road) const
{
    QList<PendingWrite> out;
    for (const Entry &e : entries())
        if (e.write && (road.isEmpty() || e.write->road == road))
            out.append(*e.write);
    return out;
}

QList<PendingWrite> PendingWrites::ofShift(const QString &server, qint64 shiftId) const
{
    // Older scopes carry only the shift. The "/" in the prefix test below keeps shift 1 from
    // matching "shift:12".
    const QString legacy = shiftPart(shiftId);
    QList<PendingWrite> out;
    for (const PendingWrite &w : all()) {
        const auto o = w.owner();
        if (o ? WriteOwner::sameServer(o->server, server) && o->shiftId == shiftId
              : w.scope == legacy || w.scope.startsWith(legacy + u'/'))
            out.append(w);
    }
    return out;
}

// A write whose scope names no owner equals no owner and is left out; an incomplete owner gets an
// empty list.
QList<PendingWrite> PendingWrites::ofOwner(const QString &road, const WriteOwner &owner) const
{
    QList<PendingWrite> out;
    if (!owner.complete())
        return out;
    for (const PendingWrite &w : all(road))
        if (w.owner() == owner)
            out.append(w);
    return out;
}

bool PendingWrites::remove(const QString &road, const QString &scope)
{
    // The write may be filed under an older form of its server's address too.
    const QString wanted = WriteOwner::canonicalScope(scope);
    // The exact key goes in first, so an entry there is removed even if it cannot be read. A
    // readable one is added again by the loop, so the result counts on m_store.remove answering
    // true for a key already gone.
    QStringList keys{keyOf(road, scope)};
    for (const Entry &e : entries())
        if (e.write && e.write->road == road && WriteOwner::canonicalScope(e.write->scope) == wanted)
            keys.append(e.storeKey);
    return m_store.transaction([&] {
        for (const QString &k : std::as_const(keys))
            if (!m_store.remove(k))
                return false;
        return true;
    });
}

bool PendingWrites::dropSeenOfShift(const QString &server, qint64 shiftId)
{
    const QList<PendingWrite> kept = ofShift(server, shiftId);
    // One write that still holds the shift keeps everything, before anything is removed. Past this
    // point only sale_unknown writes are left in the list.
    if (std::any_of(kept.cbegin(), kept.cend(), holdsShift))
        return false;
    // These removals are separate steps. A refusal stops here with the seen and own records still
    // in place, so a later call can carry on with what remains.
    for (const PendingWrite &w : kept)
        if (!remove(w.road, w.scope))
            return false;
    return SeenRecords(m_store, WriteOwner::shiftScopeOf(server, shiftId)).clear()
           && OwnRecords::shiftSales(m_store, server, shiftId).clear();
}

QList<PendingWrites::Entry> PendingWrites::strays(const QString &server, const QString &user,
                                                  std::optional<qint64> openShiftId) const
{
    QList<Entry> out;
    for (const Entry &e : entries()) {
        // Taken up by its own page (a clocking by the attendance page, a shift's opening or close
        // by the shift page, ...), whatever shift is open.
        if (e.write && (takenUpByItsPage(e.write->road) || !holdsShift(*e.write)))
            continue;
        // An unreadable entry has no owner either and so is listed for whoever asks, while another
        // cashier's readable write is not.
        const auto owner = e.write ? e.write->owner() : std::nullopt;
        const bool own = owner && WriteOwner::sameServer(owner->server, server) && owner->user == user;
        // With shift 12 open, this cashier's cart sale of shift 11 is listed, while one of shift
        // 12 is listed only when it was set aside and is back. While the open shift is unknown
        // both of those tests are skipped; 0 counts as known and lists the writes of any other
        // shift. `own` implies that `e.write` is set, so reading its road is valid.
        if (!owner || (own && openShiftId && owner->shiftId != *openShiftId) || (own && !takenUpByTerminal(e.write->road))
            || (own && openShiftId && e.write->setAside() && e.write->back()))
            out.append(e);
    }
    return out;
}

// Drops "seen_records:shift:12" and keeps "seen_records:server:.../shift:12". A key the store
// refuses to remove is simply met again on the next call.
void PendingWrites::pruneOlderSeen()
{
    for (const QString &key : m_store.keysWithPrefix(kSeenPrefix))
        if (key.mid(kSeenPrefix.size()).startsWith(QLatin1String("shift:")))
            m_store.remove(key);
}

QStringList PendingWrites::keysKeptAtLogout(const LocalStore &store)
{
    return store.keysWithPrefix(kPendingPrefix) + store.keysWithPrefix(kSeenPrefix);
}

// The scope is made canonical once here, so callers using different forms of one address share a
// key.
SeenRecords::SeenRecords(LocalStore &store, QString scope)
    : m_store(store), m_key(kSeenPrefix + WriteOwner::canonicalScope(scope))
{
}

QStringList SeenRecords::keys() const
{
    // Those an older run kept under another form of the server's address count too.
    QStringList out{m_key};
    for (const QString &k : m_store.keysWithPrefix(kSeenPrefix))
        if (k != m_key && kSeenPrefix + WriteOwner::canonicalScope(k.mid(kSeenPrefix.size())) == m_key)
            out.append(k);
    return out;
}

// Gives the union over the address forms. A missing list adds nothing, and an element that is not
// a whole number is skipped.
QSet<qint64> SeenRecords::ids() const
{
    QSet<qint64> out;
    for (const QString &key : keys()) {
        const auto text = m_store.getString(key);
        if (!text)
            continue;
        for (const QJsonValue &v : json::parse(text->toUtf8()).toArray())
            if (const auto id = json::wholeOpt(v))
                out.insert(*id);
    }
    return out;
}

bool SeenRecords::add(const QList<qint64> &ids)
{
    // Starts from the ids of every address form but writes only to m_key, so older lists are
    // merged into it while their own keys stay until clear.
    QSet<qint64> all = this->ids();
    const qsizetype before = all.size();
    for (qint64 id : ids)
        all.insert(id);
    // Nothing new means no write, but only once m_key exists: adding no ids to a fresh scope still
    // stores an empty list. With 3 and 5 seen, adding 5 and 9 stores [3,5,9].
    if (all.size() == before && m_store.contains(m_key))
        return true;
    // A QSet has no fixed order; sorting makes the same ids always give the same stored text.
    QList<qint64> sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray arr;
    for (qint64 id : sorted)
        arr.append(id);
    return m_store.setString(m_key, QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
}

// Clears the older address forms too, since ids() would go on reporting any that stayed. One
// refused removal makes the whole step fail.
bool SeenRecords::clear()
{
    const QStringList all = keys();
    return m_store.transaction([&] {
        for (const QString &k : all)
            if (!m_store.remove(k))
                return false;
        return true;
    });
}
