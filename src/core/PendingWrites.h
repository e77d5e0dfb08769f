#pragma once
// Writes whose answer never came, kept in the local store until they are settled (a read of the
// server showed what it did, or the user decided), so closing a screen or the program never
// forgets one: the screen that opens again on the same road brings it back and looks again.
//
// A write is filed under its road (what kind: "cart_sale", "table_payment", ...) and its scope
// (where: "shift:12", "shift:12/table:5/split", ...); one road and scope hold one write at most,
// since a road is locked while its write is unsettled. Each road keeps what it needs to settle
// the write and to finish it (its receipt) in `context`.
//
// SeenRecords keeps the ids of server records this till has seen in one scope (the sales of a
// shift), so a record known before a write went out is never taken for that write's.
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

struct PendingWrite {
    QString road;
    QString scope;
    QByteArray key;        // its "Idempotency-Key": sent again only with the same body
    QJsonValue body;       // exactly as sent
    QDateTime sentAt;      // when it went out, on this till's clock (UTC)
    QDateTime serverSentAt; // the same moment on the server's clock (UTC); invalid when unknown
    QJsonObject context;   // the road's own facts (expected fields, receipt lines, known ids)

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
    // Settled: forgets it. True when it is gone.
    bool remove(const QString &road, const QString &scope);

    // The store keys a logout keeps: an unsettled write outlives the session that made it.
    static QStringList keysKeptAtLogout(const LocalStore &store);

private:
    static QString keyOf(const QString &road, const QString &scope);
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
    LocalStore &m_store;
    QString m_key;
};
