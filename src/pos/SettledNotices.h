#pragma once
// A table write settled while another sheet was open leaves a message for its cashier: which
// table, how it ended, its invoice and its receipt. Kept in the local store (across leaving the
// terminal, restarts and logouts) until the cashier reads it or opens its receipt.
#include "PosModels.h"
#include "ReceiptText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class LocalStore;

struct SettledNotice {
    QString id;    // its own key in the store
    QString server; // whose: the server and cashier of the write
    QString user;
    QString text;  // "Pembayaran meja T1 sudah tercatat di server (INV-...)."
    std::optional<ReceiptData> receipt;
    QList<CartItem> items;
    QDateTime at;  // when it was left (UTC); the oldest is listed first
};

class SettledNotices
{
public:
    explicit SettledNotices(LocalStore &store);

    // Kept; its id is set here. False when the store refused.
    bool add(SettledNotice &n);
    // Those of `user` of `server`, oldest first; an entry that cannot be read is skipped.
    QList<SettledNotice> of(const QString &server, const QString &user) const;
    // Read: gone for good.
    bool remove(const QString &id);

    static QStringList keysKeptAtLogout();

private:
    LocalStore &m_store;
};
