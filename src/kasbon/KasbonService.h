#pragma once
// The only code that reads or writes kasbon records, their per-user cache and the repayment log.
// Writes are local first: the change is cached, then sent with its Idempotency-Key (also the
// body's "client_ref"). A write the server did not answer stays pending in the cache and is
// sent again, with the same key, by the next resendPending; one the server refused is undone.
// Writes are never tied to a screen: closing the page does not abort one.
#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "KasbonRules.h"
#include "Money.h"

// Where a fetched list came from.
struct KasbonList {
    enum class Source { Server, Cache, Samples };
    QJsonArray records; // filtered
    QList<kasbon::RecordFacts> facts; // one per record, in order
    Source source = Source::Samples;
};

class KasbonService
{
public:
    KasbonService() = delete;

    static QString getStorageKey(const QJsonObject &user);
    static QString getRepaymentStorageKey(const QJsonObject &user);
    static QJsonArray loadLocalKasbon(const QJsonObject &user);
    static void saveLocalKasbon(const QJsonArray &records, const QJsonObject &user);
    static QJsonArray loadRepaymentLogs(const QJsonObject &user);
    static void saveRepaymentLog(const QJsonObject &entry, const QJsonObject &user);
    // Four sample records, marked "is_sample"; never stored.
    static QJsonArray getSeedKasbonData();
    static kasbon::Summary getKasbonSummary(const QJsonObject &user);
    // "1.234.567"
    static QString formatRupiah(Money amount);

    // The list from the first answering endpoint, merged into the cache; else the cache; else
    // the samples. Never fails. `owner` (a screen) aborts the requests when it goes.
    static QCoro::Task<KasbonList> fetchKasbonList(QString apiBase, QString search, QString statusFilter,
                                                   QString token, QJsonObject user, QObject *owner = nullptr);

    // {"success", "message", "pending"?, "kasbon"?}
    static QCoro::Task<QJsonObject> createKasbon(QString apiBase, QString cashierName, QString customerName,
                                                 QString customerPhone, QDateTime dueDate, QString notes,
                                                 Money amount, QString token, QJsonObject user);
    // {"success", "message", "pending"?, "remaining_amount", "is_lunas", "kasbon", "repayment"}
    static QCoro::Task<QJsonObject> processRepayment(QString apiBase, QString cashierName, QString kasbonId,
                                                     QString notes, QString paymentMethod, QString token,
                                                     Money amount, QJsonObject user);

    // Sends the user's pending writes again, oldest first, each with its own key; stops at the
    // first the server does not answer. Gives the messages of the writes it refused (undone).
    static QCoro::Task<QStringList> resendPending(QString apiBase, QString token, QJsonObject user);
    static bool hasPendingWrites(const QJsonObject &user);
    // The stored kasbon keys (list and log) of every user who holds a pending write: a logout
    // keeps them so the write is sent after the next login.
    static QStringList keysHoldingPendingWrites();
};
