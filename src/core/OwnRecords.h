#pragma once
// The server records that are this till's own: those a write of it was answered with (a cart
// sale, a table payment, a split part, a kasbon, a repayment) and those the cashier confirmed as
// a lost write's outcome. No look ever takes one of them for another write's record, whatever
// was read before that write went out. Kept per server and list in the local store, across
// restarts and logouts.
//
// A list is named by what it holds under its server: the sales of one shift (every road that
// stores a sale files there, since a look reads the shift's sales), or one user's records of a
// kind that belongs to no shift ("kasbon", "kasbon_payment"). Ids are kept as text; sales use
// the whole-number forms.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class LocalStore;

class OwnRecords
{
public:
    // `server`: any form of its address; `list`: see shiftSales / ofUser.
    OwnRecords(LocalStore &store, const QString &server, const QString &list);
    // The sales of shift `shiftId` of `server` (0: sales made with no shift known).
    static OwnRecords shiftSales(LocalStore &store, const QString &server, qint64 shiftId);
    // The shifts of `server` whose sales lists are kept (once read closed with nothing of them
    // kept, PendingWrites::dropSeenOfShift lets each go).
    static QList<qint64> keptShifts(const LocalStore &store, const QString &server);
    // The records of `kind` ("kasbon", "kasbon_payment") `user` made on `server`.
    static OwnRecords ofUser(LocalStore &store, const QString &server, const QString &kind, const QString &user);

    QSet<QString> ids() const;
    // Those that read as whole numbers (a sale's id).
    QSet<qint64> wholeIds() const;
    bool contains(const QString &id) const { return ids().contains(id); }
    bool contains(qint64 id) const { return contains(QString::number(id)); }
    // Adds them (blank ids are skipped); false when the store refused the write.
    bool add(const QStringList &ids);
    bool add(const QList<qint64> &ids);
    bool add(qint64 id) { return add(QList<qint64>{id}); }
    bool clear();
    // Takes them out (a list that ends empty goes); false when the store refused the write.
    bool remove(const QSet<QString> &ids);

    QString storeKey() const { return m_key; }
    // Facts of what this till did: a logout keeps them.
    static QStringList keysKeptAtLogout(const LocalStore &store);

private:
    LocalStore &m_store;
    QString m_key;
};
