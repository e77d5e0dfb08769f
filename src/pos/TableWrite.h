#pragma once
// One write to a table's order (placing it, adding to it, cancelling, paying, a split part) and
// its attempt: the body and key sent, and what is known of its outcome. It is put on the wire
// once; when its answer never comes the outcome is unknown, and before the cashier can act
// again the table's order is read back and shown: found done, it ends (TableWriteEnd: a sale it
// stored stays weighed until that sale is known); not found,
// the cashier sends the same body with the same key again (after one more read), or drops it.
// Nothing is resent by itself. From before it leaves until it is settled the attempt is kept in
// the store of unsettled writes under its server, cashier, shift and table (UnsettledWrite), so a
// terminal of the same cashier and shift closed (or a program quit) meanwhile finds it again;
// one that cannot be kept is not sent.
#include "ApiClient.h"
#include "Money.h"
#include "PressGuard.h"
#include "TableRules.h"
#include "UnsettledWrite.h"
#include "WriteTimers.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <QCoroTask>

class SessionContext;

class TableWrite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    // The write is on its way or its outcome is not settled: its table is held.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The answer was lost: the window is held until this is settled.
    Q_PROPERTY(bool unsettled READ unsettled NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(bool canCheckAgain READ canCheckAgain NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    // The unsettled write may be set aside (kept, read again when due) to free the counter.
    Q_PROPERTY(bool canSetAside READ canSetAside NOTIFY changed)
    // While confirming: what was sent and the record the read shows (invoice, time, amount).
    Q_PROPERTY(QString shownRecord READ shownRecord NOTIFY changed)
    // What the write is, for its box: what, its table, its amount and when it went out.
    Q_PROPERTY(QString about READ about NOTIFY changed)
public:
    enum class Stage {
        Idle,
        Sending,
        Checking,    // the answer was lost; the table's order is being read
        NotFound,    // a read begun late enough shows nothing of it: send again (same key) or drop
        CheckFailed, // the read failed too: read again
        Waiting,     // a read shows nothing yet, but the server may still be at work: the due read
                     // is counted down and made by itself
        Confirming,  // a read shows it done, but an earlier one showed nothing: stored late, or
                     // another's; the cashier says which
    };

    // `subject` names the write in the window's texts ("Pesanan meja", "Pembayaran meja");
    // `road` names its place in the settings store ("pay", "split", ...).
    TableWrite(const QString &subject, const QString &road, QObject *parent = nullptr);

    // Hooks of the owner. `answered`: a definite answer, or a write that never reached the
    // server. `readBack`: every read of the table's order after a lost answer (shown whatever
    // it found). `seen`: whether that read shows this write done. `found`: it does; the write
    // is over. `context` / `restoreContext`: what the owner needs to know the write again,
    // kept and brought back with the attempt.
    std::function<void(const ApiResult &)> answered;
    std::function<void(qint64 tableId, const pos::TableOrderRead &)> readBack;
    std::function<bool(const pos::TableOrderRead &)> seen;
    std::function<void(const pos::TableOrderRead &)> found;
    std::function<QJsonObject()> context;
    std::function<void(const QJsonObject &)> restoreContext;
    // The amount it moves, for the pages that list it unsettled (none: no amount of its own).
    std::function<std::optional<Money>()> amount;
    // The table's order the write acted on, as the till knew it (none for a new order).
    std::function<QJsonObject()> actedOn;

    // Whose the writes sent from now on are, and whose kept ones this brings back; `name` (the
    // cashier's, kept with each write) tells another cashier whose a held table's write is.
    void setOwner(const WriteOwner &owner, const QString &name = {})
    {
        m_owner = owner;
        m_ownerName = name;
    }
    const WriteOwner &owner() const { return m_owner; }

    // Sends `req` (its method, path and body) for `table` (its map as listed), with a new key.
    // Refused while another send or an unsettled outcome is under way.
    QCoro::Task<void> send(ApiRequest req, QJsonObject table);
    QCoro::Task<void> send(ApiRequest req, qint64 tableId);
    // An attempt kept by an earlier terminal of the same server, cashier and shift (the owner),
    // or one set aside whose read is due: brought back (sent again later with `token`) and its
    // table read. False when there is none.
    bool restore(const QString &token);
    // The kept write `restore` would bring back now (none: none is waiting).
    std::optional<PendingWrite> nextKept() const;
    // When the earliest write of this road set aside is due for its read (none: none set aside).
    std::optional<QDateTime> asideDue() const;
    // That write itself.
    std::optional<PendingWrite> earliestAside() const;

    Stage stage() const { return m_stage; }
    bool idle() const { return m_stage == Stage::Idle; }
    bool sending() const { return m_stage == Stage::Sending; }
    bool busy() const { return m_stage != Stage::Idle; }
    bool unsettled() const { return m_stage != Stage::Idle && m_stage != Stage::Sending; }
    bool checking() const { return m_stage == Stage::Checking; }
    bool canResend() const { return m_stage == Stage::NotFound && m_attempt.mayResend(); }
    bool canCheckAgain() const { return m_stage == Stage::CheckFailed || m_stage == Stage::Waiting; }
    bool waiting() const { return m_stage == Stage::Waiting; }
    bool confirming() const { return m_stage == Stage::Confirming; }
    bool canSetAside() const
    {
        return m_stage == Stage::Waiting || m_stage == Stage::CheckFailed || m_stage == Stage::NotFound;
    }
    const ResendGate &gate() const { return m_attempt.gate(); }
    QString notice() const;
    QString shownRecord() const;
    QString about() const;
    // What went out last (key and body), for the tests and the owner.
    QByteArray key() const { return m_attempt.key(); }
    // The key of the latest write a read showed done (its sale looked for under it).
    QByteArray doneKey() const { return m_doneKey; }
    const ApiRequest &lastRequest() const { return m_req; }
    qint64 tableId() const { return m_tableId; }
    // The table as it was listed when the write went out (its "id" at least).
    const QJsonObject &table() const { return m_table; }
    // When the attempt first went out: by this machine's clock, and by the server's (invalid
    // when the server had not answered yet).
    QDateTime sentAt() const { return m_sentAt; }
    QDateTime serverSentAt() const { return m_serverSentAt; }
    // The road an unsettled attempt of `road` is kept under in the store of unsettled writes.
    static QString storeRoad(const QString &road);
    // A request to the session's server with its token and the table calls' deadline; empty
    // without a session.
    static ApiRequest serverOf(const SessionContext *session);

    // "Kirim Ulang": the table is read once more; only when it still shows nothing, the same
    // request goes out with the same key.
    Q_INVOKABLE void resend();
    // "Periksa Lagi": read the table's order again.
    Q_INVOKABLE void checkAgain();
    // The cashier's answer while confirming: the write shown done is this one (settled), or not
    // (it counts as not found).
    Q_INVOKABLE void confirmFound(bool ours);
    // "Tidak Jadi" / "Lepaskan": the cashier drops the attempt; the next send gets a new key,
    // and starts from a fresh read of the table.
    Q_INVOKABLE void discard();
    // "Sisihkan": kept in the store under its table, no longer held here; its table takes no
    // other write until it is settled, and it comes back when its read is due.
    Q_INVOKABLE void setAside();

    // The window's buttons as pressed, each slot by the label it showed long enough to be read
    // (PressGuard): the first ("Periksa Lagi", "Kirim Ulang", "Ya, Transaksi Ini"), the second
    // ("Sisihkan", "Bukan") and the drop ("Lepaskan", "Tidak Jadi"). A label that took the
    // place of another too recently never sends, settles or drops: the first slot then only
    // reads the table again.
    Q_INVOKABLE void pressFirst();
    Q_INVOKABLE void pressSecond();
    // True when the drop asks first ("Lepaskan"); "Tidak Jadi" drops at once.
    Q_INVOKABLE bool pressDrop();

signals:
    void changed();
    // Let go by the cashier: what the table holds is not known until it is read again.
    void discarded(qint64 tableId);
    // It was not sent (it could not be kept first, or its table is held): the message says why.
    void notSent(const QString &message);
    // It was not sent: its table is held by a kept write that is not this terminal's to settle
    // (another cashier's, or another shift's), filed under `road` and `scope`.
    void heldByOther(const QString &road, const QString &scope);
    // Set aside: what its table holds is not known until it is read again.
    void putAside(qint64 tableId, const QString &message);

private:
    QCoro::Task<void> post();
    QCoro::Task<void> look();
    QCoro::Task<void> lookThenResend();
    void setStage(Stage s);
    void drop();
    void shownDone(const pos::TableOrderRead &read);
    void armDueLook();
    QString firstLabel() const;
    QString secondLabel() const;
    QString dropLabel() const;
    void dueLook();

    QString m_subject;
    QString m_road;
    Stage m_stage = Stage::Idle;
    WriteOwner m_owner;
    QString m_ownerName;
    UnsettledWrite m_attempt;
    ApiRequest m_req;
    qint64 m_tableId = 0;
    QJsonObject m_table;
    QDateTime m_sentAt;
    QDateTime m_serverSentAt;
    std::optional<pos::TableOrderRead> m_shown; // the read that shows it done, while confirming
    Clock::Moment m_lookStart;                  // when that read began
    QByteArray m_doneKey;
    WriteTimers m_timers{this};
    PressGuard m_firstGuard, m_secondGuard, m_dropGuard;
};
