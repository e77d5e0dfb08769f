#pragma once
// The only code that reads or writes kasbon records, their cache and the repayment log, kept per
// server and user.
// Writes are local first: the change is cached, then sent once with its Idempotency-Key (also
// the body's "client_ref"). A write without a definite answer stays pending in the cache, "not
// sent" when it never left and "unsure" when it went out; an unsure one lives in the store of
// unsettled writes (UnsettledWrite: its key, body, latest send, the looks' verdicts and its marks:
// what was listed before it, the look-alikes of the last list), where the hub lists it too; the
// cache keeps only the write and that it went out. An older cache's marks move there once. A fetch settles it only when a row echoes its reference; look-alikes hold
// it for the cashier. It is sent again only when the cashier asks (resendWrite), after a look
// begun late enough finds nothing, with the same key and body, and only on the server it was sent
// to: another server's list is no look for it. The till's own records (answered to it, or taken by
// the cashier for a write; OwnRecords) are never a look-alike. One the server refused is undone
// and its refusal kept until dismissed. Writes are never tied to a screen: closing the page does
// not abort one.
#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include <QCoroTask>

#include "KasbonFacts.h"
#include "KasbonWriteStatus.h"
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

    // The cache and the log are kept per server and user: a note of one server is never read
    // against another's list. The older per-user keys ("kasbon_list_uid_<id>_v2") are taken over
    // once, under the server they were written for.
    static QString getStorageKey(const QString &server, const QJsonObject &user);
    static QString getRepaymentStorageKey(const QString &server, const QJsonObject &user);
    static QJsonArray loadLocalKasbon(const QString &server, const QJsonObject &user);
    static void saveLocalKasbon(const QJsonArray &records, const QString &server, const QJsonObject &user);
    static QJsonArray loadRepaymentLogs(const QString &server, const QJsonObject &user);
    static void saveRepaymentLog(const QJsonObject &entry, const QString &server, const QJsonObject &user);
    // Four sample records, marked "is_sample"; never stored.
    static QJsonArray getSeedKasbonData();
    static kasbon::Summary getKasbonSummary(const QString &server, const QJsonObject &user);
    // "1.234.567"
    static QString formatRupiah(Money amount);

    // The list from the first answering endpoint, merged into the cache; else the cache; else
    // the samples. Never fails. `owner` (a screen) aborts the requests when it goes.
    static QCoro::Task<KasbonList> fetchKasbonList(QString apiBase, QString search, QString statusFilter,
                                                   QString token, QJsonObject user, QObject *owner = nullptr);

    // {"success", "message", "pending"?, "went_out"? (pending: it may be on the server),
    //  "refused"? (the server said no), "refusal_id"? (the kept refusal notice), "kasbon"?}
    static QCoro::Task<QJsonObject> createKasbon(QString apiBase, QString cashierName, QString customerName,
                                                 QString customerPhone, QDateTime dueDate, QString notes,
                                                 Money amount, QString token, QJsonObject user);
    // {"success", "message", "pending"?, "went_out"?, "refused"?, "refusal_id"?, "remaining_amount",
    //  "is_lunas", "kasbon", "repayment"}
    static QCoro::Task<QJsonObject> processRepayment(QString apiBase, QString cashierName, QString kasbonId,
                                                     QString notes, QString paymentMethod, QString token,
                                                     Money amount, QJsonObject user);

    // "Kirim Ulang" (or "Periksa Lagi") of one waiting write (by its key): reads the list first
    // (a complete look, which may settle it) and sends, with the key and body of its first send,
    // only when the read went through, shows nothing of it and, for a write that went out, began
    // late enough after its latest send (ResendGate). `notTheLookAlikes`: the cashier has said
    // the look-alikes listed are not this write; they are then never taken for it. A refusal
    // undoes the write and is kept as a refusal notice.
    // `send` false: the look alone ("Periksa Lagi"), Missing when it found nothing late enough;
    // it never sends.
    static QCoro::Task<kasbon::ResendOutcome> resendWrite(QString apiBase, QString token, QJsonObject user, QString ref,
                                                          bool notTheLookAlikes = false, bool send = true);
    static QCoro::Task<kasbon::ResendOutcome> lookForWrite(QString apiBase, QString token, QJsonObject user, QString ref);
    // The cashier's word that the server holds a write whose look-alikes it lists: it stops
    // waiting (it already counts nowhere). False when no such write waits.
    static bool settleAsStored(const QString &server, const QJsonObject &user, const QString &ref);
    // The waiting writes of this server's cache, oldest first, with what their kept life says of
    // the looks; then this user's writes of unknown outcome kept for other servers, each named by
    // its server: looked for and sent again only there.
    static QList<kasbon::UnsentWrite> waitingWrites(const QString &server, const QJsonObject &user);
    // Whether the write with this key is on its way to the server now.
    static bool isSending(const QString &ref);
    // Whether its resend is reading the list before sending.
    static bool isChecking(const QString &ref);
    static bool hasPendingWrites(const QString &server, const QJsonObject &user);

    // Refused writes the cashier has not dismissed yet, newest first: {"id", "message", "created_at"}.
    static QString getRefusalStorageKey(const QJsonObject &user);
    static QJsonArray loadRefusals(const QJsonObject &user);
    // Returns the notice's id.
    static QString keepRefusal(const QJsonObject &user, const QString &message);
    static void dismissRefusal(const QJsonObject &user, const QString &id);
    // "Kasbon Budi ditolak server: …" / "Pembayaran kasbon Budi ditolak server: …"
    static QString refusalLine(bool create, const QString &customer, const QString &reason);

    // The stored kasbon keys a logout keeps: the list and log of every user who holds an unsent
    // write (it is sent after the next login) and refusals not yet dismissed.
    static QStringList keysKeptAtLogout();
};
