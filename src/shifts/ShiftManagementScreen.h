#pragma once
// The cashier's shift page: with no open shift, the form that opens one (branch, opening cash,
// POS mode, a supervisor PIN when the server asks for one) and hands over to the terminal; with
// the open shift, its header kept fresh by a silent refresh, and the blind close.
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

#include "ApiClient.h"
#include "LatestOnly.h"
#include "Money.h"
#include "SessionScreen.h"
#include "UnsettledWrite.h"

class ShiftManagementScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The open shift the opener handed over, or undefined when none is open. Read once.
    Q_PROPERTY(QVariant activeShift READ activeShiftValue WRITE setActiveShift NOTIFY givenChanged)
    Q_PROPERTY(bool hasActiveShift READ hasActiveShift NOTIFY givenChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // What the spinner waits for, in calm words under it (a lost answer being checked); empty
    // when it says nothing. Never a snack bar over the waiting box.
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY loadingChanged)
    // An opening or a close is on its way or being checked: the page must stay where it is, so
    // its answer lands on this page (history and back are off).
    Q_PROPERTY(bool writing READ writing NOTIFY writingChanged)
    // The open form.
    Q_PROPERTY(QString openCash READ openCash WRITE setOpenCash NOTIFY formChanged)
    Q_PROPERTY(int restoMode READ restoMode WRITE setRestoMode NOTIFY formChanged)
    Q_PROPERTY(QVariantList branchOptions READ branchOptionList NOTIFY branchesChanged) // {value, label}
    Q_PROPERTY(int selectedBranchIndex READ selectedBranchIndex NOTIFY branchesChanged) // -1: none shown
    Q_PROPERTY(bool showsBranchPicker READ showsBranchPicker NOTIFY branchesChanged)
    // The active shift.
    Q_PROPERTY(QString closeCash READ closeCash WRITE setCloseCash NOTIFY formChanged)
    Q_PROPERTY(QString shiftIdText READ shiftIdText NOTIFY givenChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY detailChanged)
    Q_PROPERTY(bool restoHeader READ restoHeader NOTIFY detailChanged)
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY sessionChanged)
    // The supervisor PIN dialog.
    // The writes of this shift whose answer never came, which refused the close: each a map of
    // "title" (what it is) and "detail" (whose it is, a short reference). Empty once dismissed.
    Q_PROPERTY(QVariantList closeBlockers READ closeBlockers NOTIFY closeBlockersChanged)
    // The writes listed are only to be seen (kasbon writes that move no cash of the drawer): the
    // close may go on (continueClose).
    Q_PROPERTY(bool closeNoticesOnly READ closeNoticesOnly NOTIFY closeBlockersChanged)
    // An open shift the server shows after an opening whose answer never came, which does not
    // agree with what was sent (or turned up after a look found nothing): the cashier says
    // whether it is this opening. Empty when none is asked about.
    Q_PROPERTY(QString openCandidateText READ openCandidateText NOTIFY openCandidateChanged)
    // The opening (open form) or close (active shift) kept from before whose outcome is not known:
    // what it was and that the button looks first. Empty when none.
    Q_PROPERTY(QString pendingNotice READ pendingNotice NOTIFY pendingChanged)
    Q_PROPERTY(bool pinSubmitting READ pinSubmitting NOTIFY pinChanged)
    Q_PROPERTY(QString pinError READ pinError NOTIFY pinChanged)
public:
    struct Opened {
        qint64 shiftId = 0;
        int mode = 0;
    };

    explicit ShiftManagementScreen(QObject *parent = nullptr);

    QVariant activeShiftValue() const;
    void setActiveShift(const QVariant &shift);
    bool hasActiveShift() const { return m_activeShift.has_value(); }
    bool isLoading() const { return m_loading; }
    QString waitingText() const { return m_loading ? m_waitingText : QString(); }
    bool writing() const { return m_writing; }
    // An opening or a close went out and its outcome is not known yet.
    bool openUnknown() const { return m_open.active() && m_open.unknown(); }
    bool closeUnknown() const { return m_close.active() && m_close.unknown(); }
    QString openCandidateText() const { return m_openCandidateText; }
    QString pendingNotice() const;
    // "Ya, Shift Ini": the shift shown is this opening's; the page follows it.
    Q_INVOKABLE void acceptOpenCandidate();
    // "Bukan": it stays unsettled; the shift shown counts as a look that did not find it.
    Q_INVOKABLE void rejectOpenCandidate();
    QString openCash() const { return m_openCash; }
    void setOpenCash(const QString &v);
    QString closeCash() const { return m_closeCash; }
    void setCloseCash(const QString &v);
    int restoMode() const { return m_restoMode; }
    void setRestoMode(int mode);
    QVariantList branchOptionList() const;
    int selectedBranchIndex() const;
    bool showsBranchPicker() const;
    std::optional<qint64> selectedBranchId() const { return m_selectedBranchId; }
    QJsonArray branches() const { return m_branches; }
    QString shiftIdText() const;
    QString startText() const;
    bool restoHeader() const;
    QString cashierName() const;
    bool pinSubmitting() const { return m_pinSubmitting; }
    QString pinError() const { return m_pinError; }
    std::optional<QJsonObject> shiftDetail() const { return m_detail; }
    bool refreshRunning() const { return m_refresh.isActive(); }
    bool isUserOwner() const;

    // Starts the branch list and, with an open shift, its detail and the refresh. Runs once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseBranchAt(int index);
    // "Buka Shift Sekarang": opens without a PIN and hands over to the terminal.
    Q_INVOKABLE void openShiftNow();
    // The PIN dialog's "Verifikasi" (and Enter).
    Q_INVOKABLE void submitPin(const QString &typed);
    Q_INVOKABLE void cancelPin();
    // "Tutup Shift Sekarang".
    Q_INVOKABLE void closeShift();
    QVariantList closeBlockers() const { return m_closeBlockers; }
    bool closeNoticesOnly() const { return m_closeNoticesOnly; }
    // The refusal was read: it goes.
    Q_INVOKABLE void dismissCloseBlockers();
    // The cashier has seen the writes listed: the close goes on.
    Q_INVOKABLE void continueClose();
    Q_INVOKABLE void openHistory();

    QCoro::Task<void> fetchBranches();
    void applyBranchContext(qint64 id);
    QCoro::Task<void> fetchShiftDetail();
    QCoro::Task<void> fetchShiftDetailSilent();
    void startSilentRefreshTimer();

    void classBegin() override {}
    void componentComplete() override { start(); }

protected:
    void sessionSet() override;

signals:
    void givenChanged();
    void loadingChanged();
    void writingChanged();
    void formChanged();
    void branchesChanged();
    void detailChanged();
    void pinChanged();
    void closeBlockersChanged();
    void openCandidateChanged();
    // With every change of the writes and of the view they belong to (writingChanged, givenChanged).
    void pendingChanged();
    // After a shift was opened or closed: the opener reloads.
    void shiftDone();
    void pinDialogRequested();
    void pinDialogClosed();
    // The view replaces this page by the terminal for the shift.
    void terminalRequested(qint64 shiftId, int mode);
    // The view closes this page.
    void pageCloseRequested();
    void historyRequested();
    // Messages for the window's snack bar.
    void errorShown(const QString &message);
    void successShown(const QString &message);

private:
    // The failure handed to the PIN dialog; none when the opening ended without one.
    struct OpenOutcome {
        std::optional<Opened> opened;
        std::optional<QString> failure;
    };
    // What "/shifts/active" said: the open shift, none, or nothing readable (outer none).
    using ActiveShift = std::optional<std::optional<QJsonObject>>;
    QCoro::Task<OpenOutcome> openShift(std::optional<QString> pin);
    QCoro::Task<OpenOutcome> sendOpening(Money cash, std::optional<QString> pin);
    // The open shift as GET "/shifts/active" tells it, for one branch or for any.
    QCoro::Task<ActiveShift> lookForOpenShift(std::optional<qint64> branch);
    // A shift the server holds open: its POS mode stored, the opener told, the message shown.
    Opened takeOpenShift(const QJsonObject &shift, int chosenMode, const QString &message);
    QCoro::Task<void> openAndHandOver();
    QCoro::Task<void> submitPinTask(QString pin);
    QCoro::Task<void> closeTask();
    // The close's outcome as the server holds it: true when this shift is no longer open.
    QCoro::Task<std::optional<bool>> shiftClosedNow(qint64 id);
    void closedOnServer(const QString &message);
    // What a look that found the shift closed says.
    QString closeFoundText() const;
    // Whose the writes of this page are: the opening belongs to no shift yet.
    WriteOwner ownerOf(qint64 shiftId) const;
    // Writes an earlier page or run left unsettled, taken back; a close of a shift that is not
    // this page's is read once and let go when the shift shows closed.
    QCoro::Task<void> restoreWrites();
    // What an opening whose answer never came did, from the open shift the server shows.
    OpenOutcome openingFound(const QJsonObject &shift, int chosenMode, const Clock::Moment &lookStart);
    // A new opening or close is kept (`body`, as kept: an opening without its PIN) before it
    // leaves; the same body of unknown outcome goes again with its key. None when the store refused.
    std::optional<QByteArray> keyFor(UnsettledWrite &write, const QJsonObject &body, qint64 shiftId,
                                     const QString &what, Money amount, const QJsonObject &context = {});
    void closeEndsOnPage(const QString &error);
    // The open form gives way to a shift the session read open elsewhere (the hub).
    void followOpenShift(const QJsonObject &shift);
    void setWriting(bool v);
    QCoro::Task<void> loadDetail(bool withSpinner);
    void setLoading(bool v);
    // The spinner's words while a lost answer is checked; cleared with the spinner.
    void setWaitingText(const QString &text);
    void setPinState(bool submitting, const QString &error);
    std::optional<qint64> fallbackBranchId() const;
    QString token() const;

    std::optional<QJsonObject> m_activeShift;
    std::optional<QJsonObject> m_detail;
    bool m_loading = false;
    QString m_waitingText;
    bool m_writing = false;
    bool m_started = false;
    QString m_openCash = QStringLiteral("100000");
    QString m_closeCash;
    int m_restoMode = 0;
    QJsonArray m_branches;
    std::optional<qint64> m_selectedBranchId;
    bool m_pinSubmitting = false;
    QString m_pinError;
    QTimer m_refresh;
    LatestOnly m_detailLoads;
    UnsettledWrite m_open{QStringLiteral("shift_open")};
    UnsettledWrite m_close{QStringLiteral("shift_close")};
    std::optional<QJsonObject> m_openCandidate;
    QString m_openCandidateText;
    int m_openCandidateMode = 0;
    Clock::Moment m_openCandidateLook;
    QVariantList m_closeBlockers;
    bool m_closeNoticesOnly = false;
    QList<QByteArray> m_shownCloseNotices;
    QSet<QByteArray> m_seenCloseNotices; // by key: named to the cashier, the close goes on
};
