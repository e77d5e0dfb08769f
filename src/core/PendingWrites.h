#pragma once
// Writes whose answer never came, kept in the local store until they are settled (a read of the
// server showed what it did, or the user decided), so closing a screen or the program never
// forgets one: the screen that opens again on the same road brings it back and looks again.
//
// A write is filed under its road (what kind: "cart_sale", "table_pay", ...) and its scope: whose
// it is (the server it went to, the user who sent it, the shift it belongs to; see WriteOwner)
// and, where a road needs it, its place ("table:5"). One road and scope hold one write at most,
// since a road is locked while its write is unsettled. It is brought back only for the same
// server, user and shift, and the shift is not closed over it. Each road keeps what it needs to
// settle the write and to finish it (its receipt) in `context`, and says what the write was
// (`what`, `place`, `amount`) for the pages that list it.
//
// SeenRecords keeps the ids of server records this till has seen in one scope (the sales of a
// shift of one server), so a record known before a write went out is never taken for that write's.
#include "ResendGate.h"
#include "Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class LocalStore;

// Whose a write is.
struct WriteOwner {
    QString server; // the API base it went to; any form of the address names the same server
    QString user;   // the id of the user who sent it
    qint64 shiftId = 0;

    // A till without a shift (0) still files its writes under the server and the user.
    bool complete() const { return !server.isEmpty() && !user.isEmpty() && shiftId >= 0; }
    // "server:<base, encoded>/user:<id>/shift:<id>"
    QString scope() const;
    // The scope with a road's place after it: "<scope>/table:5".
    QString scopeAt(const QString &place) const { return scope() + u'/' + place; }
    // The shift of one server, whoever works it: where its seen records are kept.
    QString shiftScope() const { return shiftScopeOf(server, shiftId); }
    static QString shiftScopeOf(const QString &server, qint64 shiftId);
    // The owner a scope names; none when it does not name all three (a scope of an older run).
    static std::optional<WriteOwner> fromScope(const QString &scope);
    // The user as a write's owner: the record's id, else its e-mail or user name.
    static QString userOf(const QJsonObject &userRecord);
    // Two forms of one server's address (canonicalServer).
    static bool sameServer(const QString &a, const QString &b);
    // A scope with its server in the one form of its address (an older run's may not be).
    static QString canonicalScope(const QString &scope);
    bool operator==(const WriteOwner &o) const;
};

struct PendingWrite {
    QString road;
    QString scope;
    QByteArray key;        // its "Idempotency-Key": sent again only with the same body
    QJsonValue body;       // exactly as sent
    QDateTime sentAt;      // when it went out, on this till's clock (UTC)
    QDateTime serverSentAt; // the same moment on the server's clock (UTC); invalid when unknown
    ResendGate gate;       // its latest send and what the looks after it found
    // "Sisihkan": the wait before it comes back, counted from the press as a send's wait is
    // (invalid: never pressed). A write that came back due and is set aside again waits anew.
    ResendGate aside{asideKind()};
    static QString asideKind() { return QStringLiteral("aside"); }
    QJsonObject context;   // the road's own facts (expected fields, receipt lines, known ids)
    // What it is, as a cashier reads it: "Pembayaran meja", "Meja 3", Rp 50.000.
    QString what;
    QString place;
    std::optional<Money> amount;

    std::optional<WriteOwner> owner() const { return WriteOwner::fromScope(scope); }
    // Set aside by the cashier to serve the next customer while its look is not due yet.
    bool setAside() const { return scope.contains(QLatin1String("/aside:")); }
    // Until it may come back (0: now): its look due, and a wait from its latest "Sisihkan".
    qint64 msUntilBack(const Clock::Moment &now) const;
    bool back() const { return msUntilBack(Clock::moment()) == 0; }
    // When that is, on the wall clock as it goes now.
    QDateTime backAt() const;
    // The same on the clock that does not step: orders writes already back by when each came due.
    qint64 backMono() const;
    static QString asidePlace(const QByteArray &key) { return QStringLiteral("aside:") + QString::fromLatin1(key); }
    // "Pembayaran meja, Meja 3, Rp 50.000, 15/12/2026 21:05"
    QString description() const;
    // A short reference a cashier can quote, never the key itself: "Ref. 398782da".
    QString reference() const;

    QJsonObject toJson() const;
    // None when `o` is not a pending write (no road, scope, key or send time).
    static std::optional<PendingWrite> fromJson(const QJsonObject &o);
};

class PendingWrites
{
public:
    explicit PendingWrites(LocalStore &store);

    // Files (or replaces) the write of its road and scope in one atomic write; false when the
    // store refused it.
    bool save(const PendingWrite &w);
    // The write of that road and scope; none when there is none or it cannot be read.
    std::optional<PendingWrite> load(const QString &road, const QString &scope) const;
    // Every readable write of a road (every road when `road` is empty).
    QList<PendingWrite> all(const QString &road = {}) const;
    // Every readable write of the shift `shiftId` of `server`, whoever sent it and whatever its
    // road; an older run's write of a shift with that id too, since its server is not known.
    QList<PendingWrite> ofShift(const QString &server, qint64 shiftId) const;
    // The readable writes of a road kept for `owner` (any place).
    QList<PendingWrite> ofOwner(const QString &road, const WriteOwner &owner) const;
    // Settled: forgets it. True when it is gone.
    bool remove(const QString &road, const QString &scope);

    // Every entry of the store of unsettled writes, readable or not: one that cannot be read (or
    // whose owner is not known) is still there for the cashier to see.
    struct Entry {
        QString storeKey;
        std::optional<PendingWrite> write; // none: unreadable
        bool failedRead = false;           // the store itself refused the read
    };
    QList<Entry> entries() const;
    bool removeEntry(const QString &storeKey);
    static bool isEntryKey(const QString &storeKey);
    // A road as a cashier reads it ("Pembayaran meja").
    static QString roadLabel(const QString &road);
    // What an unreadable entry's key still tells (its road and scope as filed).
    static QString roadOfKey(const QString &storeKey);

    // A table payment or split part a read of its table showed done, whose stored sale is not
    // known yet, or a sale write let go that may have stored one (a cart sale too): filed under
    // this road it holds no table and is taken back by no page, but every look for a sale of its
    // shift weighs it, until its sale is known or its shift closes.
    static QString saleUnknownRoad() { return QStringLiteral("sale_unknown"); }
    // Whether `w` still holds its shift open (every unsettled write; not one whose only doubt is
    // which stored sale is its).
    static bool holdsShift(const PendingWrite &w) { return w.road != saleUnknownRoad(); }
    // Whether `w` may have stored a sale (it keeps the sale it expects).
    static bool maySell(const PendingWrite &w);
    // `w` leaves the till with its sale not known (a read showed it done, or it was let go): filed
    // under saleUnknownRoad at `<its place>/sale:<key>` in one step with its old entry gone, so
    // every look of its shift weighs it. A read showed its sale stored by `storedBy` (a moment
    // passed): the first complete list of the shift's sales begun after that moment holds it, and
    // fixes which records can be its (weighedListed). False when the store refused (it stays as
    // it was).
    bool fileWeighed(const PendingWrite &w, const Clock::Moment &storedBy);
    // Let go (its cashier's "Lepaskan" or "Batalkan Transaksi", another cashier's on a held table,
    // the hub's "Lepaskan"): a write that may have stored a sale (no look late enough found it
    // missing) stays weighed until its shift closes; only a list begun late enough after its
    // latest send (ResendGate::lateEnough, across restarts too) binds it. Any other goes. False
    // when the store refused.
    bool letGo(const PendingWrite &w);
    bool letGoEntry(const QString &storeKey);
    // A complete list of shift `shiftId`'s sales of `server`, begun at `listStart`, listed `ids`:
    // each weighed write of the shift stored by then takes them as the only records that can be
    // its. False when the store refused.
    bool weighedListed(const QString &server, qint64 shiftId, const Clock::Moment &listStart, const QList<qint64> &ids);
    // The records a weighed write can be (none: any, no list has bound it yet).
    static std::optional<QSet<qint64>> weighedWithin(const PendingWrite &w);

    // A road the terminal takes back; kasbon writes belong to no shift and are taken up on the
    // kasbon page.
    static bool takenUpByTerminal(const QString &road);
    // A road whose own page takes its writes back (clockings, a shift's opening and close, PIN
    // generation, member registration): never listed as strays.
    static bool takenUpByItsPage(const QString &road);
    // What the cashier `user` of `server` must be shown outside the terminal: every entry that
    // cannot be read or whose owner is not known (whoever's it was), this cashier's writes of
    // roads no terminal takes up (kasbon), and, once the open shift is known (`openShiftId`, 0:
    // none open), this cashier's writes of a shift that is not open and those of the open shift
    // set aside whose look is due. Clockings ("attendance_clock") are never among them: the
    // attendance page takes them up.
    QList<Entry> strays(const QString &server, const QString &user, std::optional<qint64> openShiftId) const;

    // The seen and own records of a shift go once it is closed and nothing of it is unsettled, and
    // with them its writes whose sale was not known (no look weighs them any more); false when
    // they stay (something is unsettled, or the store refused).
    bool dropSeenOfShift(const QString &server, qint64 shiftId);
    // Seen records of older runs, which name no server, go: no look reads them any more.
    void pruneOlderSeen();

    // The store keys a logout keeps: an unsettled write outlives the session that made it.
    static QStringList keysKeptAtLogout(const LocalStore &store);

private:
    static QString keyOf(const QString &road, const QString &scope);
    // Filed weighed at `filed`; `shownStored`: a read showed its sale stored by then.
    bool fileWeighedAt(const PendingWrite &w, const Clock::Moment &filed, bool shownStored);
    LocalStore &m_store;
};

class SeenRecords
{
public:
    SeenRecords(LocalStore &store, QString scope);

    QSet<qint64> ids() const;
    // Adds `ids` to those seen; false when the store refused the write.
    bool add(const QList<qint64> &ids);
    bool contains(qint64 id) const { return ids().contains(id); }
    bool clear();

private:
    // Its key, with those under another form of the server's address.
    QStringList keys() const;
    LocalStore &m_store;
    QString m_key;
};
