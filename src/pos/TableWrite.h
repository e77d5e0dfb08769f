#pragma once
// One write to a table's order (placing it, adding to it, cancelling, paying, a split part) and
// its attempt: the body and key sent, and what is known of its outcome. It is put on the wire
// once; when its answer never comes the outcome is unknown, and before the cashier can act
// again the table's order is read back and shown: found done, the write is over; not found,
// the cashier sends the same body with the same key again, or drops it. Nothing is resent by
// itself.
#include "ApiClient.h"
#include "TableRules.h"
#include "WriteAttempt.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <QCoroTask>

class TableWrite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    // The answer was lost: the window is held until this is settled.
    Q_PROPERTY(bool unsettled READ unsettled NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    Q_PROPERTY(bool canCheckAgain READ canCheckAgain NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
public:
    enum class Stage {
        Idle,
        Sending,
        Checking,    // the answer was lost; the table's order is being read
        NotFound,    // the read shows nothing of it: send again (same key) or drop
        CheckFailed, // the read failed too: read again
    };

    // `subject` names the write in the window's texts ("Pesanan meja", "Pembayaran meja").
    explicit TableWrite(const QString &subject, QObject *parent = nullptr);

    // Hooks of the owner. `answered`: a definite answer, or a write that never reached the
    // server. `readBack`: every read of the table's order after a lost answer (shown whatever
    // it found). `seen`: whether that read shows this write done. `found`: it does; the write
    // is over.
    std::function<void(const ApiResult &)> answered;
    std::function<void(qint64 tableId, const pos::TableOrderRead &)> readBack;
    std::function<bool(const pos::TableOrderRead &)> seen;
    std::function<void(const pos::TableOrderRead &)> found;

    // Sends `req` (its method, path and body) for table `tableId`, with the attempt's key: the
    // held one while an earlier send of the same request is unsettled, else a new one.
    // Refused while another send or an unsettled outcome is under way, except to send again
    // after nothing was found.
    QCoro::Task<void> send(ApiRequest req, qint64 tableId);

    Stage stage() const { return m_stage; }
    bool idle() const { return m_stage == Stage::Idle; }
    bool sending() const { return m_stage == Stage::Sending; }
    bool unsettled() const { return m_stage == Stage::Checking || m_stage == Stage::NotFound || m_stage == Stage::CheckFailed; }
    bool checking() const { return m_stage == Stage::Checking; }
    bool canResend() const { return m_stage == Stage::NotFound; }
    bool canCheckAgain() const { return m_stage == Stage::CheckFailed; }
    QString notice() const;
    // What went out last (key and body), for the tests and the owner.
    QByteArray key() const { return m_attempt.key(); }
    const ApiRequest &lastRequest() const { return m_req; }

    // "Kirim Ulang": the same request with the same key; only after the read found nothing.
    Q_INVOKABLE void resend();
    // "Periksa Lagi": read the table's order again.
    Q_INVOKABLE void checkAgain();
    // "Tidak Jadi": the cashier drops the attempt the read did not find; the next send gets a
    // new key.
    Q_INVOKABLE void discard();

signals:
    void changed();

private:
    QCoro::Task<void> look();
    void setStage(Stage s);

    QString m_subject;
    Stage m_stage = Stage::Idle;
    WriteAttempt m_attempt;
    ApiRequest m_req;
    qint64 m_tableId = 0;
};
