#pragma once
// The opening of a shift, the page's one "shift_open" write: the form (opening cash, POS mode),
// the supervisor PIN when the server asks for one, and an opening whose answer was lost settled
// by the open shift the server shows (the cashier asked when it does not agree with what was sent).
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoroTask>

#include "Clock.h"
#include "Money.h"
#include "ShiftPage.h"
#include "UnsettledWrite.h"

class ShiftBranches;

class ShiftOpening : public ShiftWrite
{
    Q_OBJECT
public:
    struct Opened {
        qint64 shiftId = 0;
        int mode = 0;
    };

    ShiftOpening(ShiftPage &page, ShiftBranches &branches, QObject *parent);

    QString openCash() const { return m_openCash; }
    void setOpenCash(const QString &v);
    int restoMode() const { return m_restoMode; }
    void setRestoMode(int mode);
    QString candidateText() const { return m_candidateText; }
    // An opening went out and its outcome is not known yet.
    bool unknown() const { return m_open.active() && m_open.unknown(); }
    // What the open form says of the kept opening of unknown outcome; empty when none.
    QString pendingNotice() const;

    void openNow();
    // The supervisor PIN dialog: sent, refused, or closed.
    bool pinSubmitting() const { return m_pinSubmitting; }
    QString pinError() const { return m_pinError; }
    void submitPin(const QString &typed);
    void cancelPin();
    void acceptCandidate();
    void rejectCandidate();
    // A shift read open elsewhere: true when the page may follow it (this page's own lost
    // opening is weighed against it first).
    bool mayFollow(const QJsonObject &shift);
    // An opening an earlier page or run left unsettled, taken back (without a PIN kept with it).
    void restoreKept();

signals:
    void pinChanged();
    void candidateChanged();
    void pinDialogRequested();
    void pinDialogClosed();
    void terminalRequested(qint64 shiftId, int mode);

private:
    // The failure handed to the PIN dialog; none when the opening ended without one.
    struct OpenOutcome {
        std::optional<Opened> opened;
        std::optional<QString> failure;
    };
    QCoro::Task<OpenOutcome> openShift(std::optional<QString> pin);
    QCoro::Task<OpenOutcome> sendOpening(Money cash, std::optional<QString> pin);
    // The look after an opening whose answer never came: what it settled (the shift found, or
    // the failure to say), none when a look found nothing (kept as such).
    QCoro::Task<std::optional<OpenOutcome>> lookForOpening(qint64 branch, int chosenMode);
    // A shift the server holds open: its POS mode stored, the opener told, the message shown.
    Opened takeOpenShift(const QJsonObject &shift, int chosenMode, const QString &message);
    QCoro::Task<void> openAndHandOver();
    QCoro::Task<void> submitPinTask(QString pin);
    // What an opening whose answer never came did, from the open shift the server shows.
    OpenOutcome openingFound(const QJsonObject &shift, int chosenMode, const Clock::Moment &lookStart);
    void setPinState(bool submitting, const QString &error);

    ShiftBranches &m_branches;
    QString m_openCash = QStringLiteral("100000");
    int m_restoMode = 0;
    bool m_pinSubmitting = false;
    QString m_pinError;
    UnsettledWrite m_open{QStringLiteral("shift_open")};
    std::optional<QJsonObject> m_candidate;
    QString m_candidateText;
    int m_candidateMode = 0;
    Clock::Moment m_candidateLook;
};
