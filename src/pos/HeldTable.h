#pragma once
// A table held by a kept write this terminal does not own: another cashier's on this till, or one
// of another shift. The cashier it blocks is told whose it is and when it was sent, and may take
// it up: read the table (the read decides as it would for its owner: shown done, it ends as its
// owner's road ends it, TableWriteEnd, with the look for its sale; shown after an earlier read
// showed nothing, the cashier says whether it is that write; not shown, the look is kept with
// the write), or, after a confirmation naming whose it is, let it go. Either way its owner is told
// (LetGoNotices). It is never sent again from here: its body and key stay its owner's.
#include "ApiClient.h"
#include "Clock.h"
#include "PendingWrites.h"
#include "PressGuard.h"
#include "TableRules.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QCoroTask>

class SessionContext;

class HeldTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the terminal")
    // Its box is open.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    // Whose the write is and what it is, when it was sent, and what the latest read showed.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // While confirming: what was sent beside the record the read shows.
    Q_PROPERTY(QString shownRecord READ shownRecord NOTIFY changed)
    // The question before it is let go, naming whose it is.
    Q_PROPERTY(QString letGoQuestion READ letGoQuestion NOTIFY changed)
public:
    enum class Stage {
        Hidden,
        Refused,     // a write of this terminal was refused over it
        Checking,    // the table is being read
        NotSeen,     // the read shows nothing of it (kept as its owner's look)
        CheckFailed, // the read failed
        Confirming,  // shown after an earlier read showed nothing: is it that write?
    };

    explicit HeldTable(QObject *parent = nullptr);

    void setSession(SessionContext *session);
    // Whose this terminal's writes are (its server, cashier, shift).
    void setOwner(const WriteOwner &owner) { m_me = owner; }
    // A write of this terminal was refused over `held`: its box opens.
    void show(const PendingWrite &held);

    Stage stage() const { return m_stage; }
    bool shown() const { return m_stage != Stage::Hidden; }
    bool checking() const { return m_stage == Stage::Checking; }
    bool confirming() const { return m_stage == Stage::Confirming; }
    QString notice() const;
    QString shownRecord() const;
    QString letGoQuestion() const;

    // "Periksa" / "Periksa Lagi", or "Ya, Transaksi Ini" while confirming (PressGuard: a label
    // not read yet only reads again).
    Q_INVOKABLE void pressFirst();
    // "Bukan" while confirming.
    Q_INVOKABLE void notThisOne();
    // "Ya, Lepaskan": forgotten from the store of unsettled writes; its table is free. When the
    // store refuses it or its owner's notice, nothing changes and the notice says so.
    Q_INVOKABLE void letGo();
    // "Tutup": the box closes, the table stays held.
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    // What a read of its table showed (shown on the table's page).
    void readBack(qint64 tableId, const pos::TableOrderRead &read);
    // The write is over (shown done, or let go): its table is free for this terminal.
    void released(qint64 tableId, const QString &message);

private:
    QCoro::Task<void> look();
    void setStage(Stage s);
    void settle(const QString &message, bool shownDone);
    // False when the store refused its notice (none is needed for one's own write).
    bool tellOwner(const PendingWrite &w, bool shownDone) const;
    bool reload();
    qint64 tableId() const;
    QString firstLabel() const;

    QPointer<SessionContext> m_session;
    WriteOwner m_me;
    Stage m_stage = Stage::Hidden;
    std::optional<PendingWrite> m_write;
    std::optional<pos::TableOrderRead> m_shown;
    QString m_refusal; // the store refused the let-go: it stays, and the cashier is told why
    Clock::Moment m_lookStart;
    PressGuard m_firstGuard;
};
