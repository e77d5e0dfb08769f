#pragma once
// A cashier's unsettled write that another cashier on this till ended (let it go, or settled it
// by a look at what it held) is told to its owner: which write it was, who ended it and when,
// and what that cashier's look found. Kept in the local store, across restarts and logouts,
// until the owner says it was read, on whichever screen of this till the owner comes to first
// (the cashier hub, or the owner's POS dashboard).
#include "PendingWrites.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class LocalStore;

struct LetGoNotice {
    // What the look of the cashier who ended it found.
    enum class Found { Stored, NotSeen, NotRead, NotLooked };

    QByteArray key;      // the write's key: one notice per write
    WriteOwner owner;    // whose the write was
    QString description; // "Pembayaran meja, T1, Rp 33.300, 17/12/2026 10:01"
    QString by;          // who ended it
    QDateTime at;        // when (UTC)
    Found found = Found::NotLooked;

    // "Pembayaran meja, T1, Rp 33.300, 17/12/2026 10:01 dilepaskan oleh Dewi pukul 10:20 ..."
    QString text() const;
    QJsonObject toJson() const;
    static std::optional<LetGoNotice> fromJson(const QJsonObject &o);
};

class LetGoNotices
{
public:
    explicit LetGoNotices(LocalStore &store);

    // Kept for its owner; false when the store refused.
    bool add(const LetGoNotice &n);
    // The notices of user `user` of `server` not read yet, whatever the shift, oldest first.
    QList<LetGoNotice> of(const QString &server, const QString &user) const;
    // As a screen lists them: [{key, text}].
    QVariantList shownTo(const QString &server, const QString &user) const;
    // Read by its owner: gone for good.
    bool acknowledge(const QByteArray &key);

    static QStringList keysKeptAtLogout();

private:
    LocalStore &m_store;
};
