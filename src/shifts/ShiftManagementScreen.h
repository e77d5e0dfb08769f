#pragma once
// The cashier's shift page: with no open shift, the form that opens one (branch, opening cash,
// POS mode, a supervisor PIN when the server asks for one) and hands over to the terminal; with
// the open shift, its header kept fresh by a silent refresh, and the blind close. The branch
// choice, the opening and the close are parts of their own (ShiftBranches, ShiftOpening,
// ShiftClosing); this page holds the shift it shows, its spinner, and wires the parts for its view.
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

#include "LatestOnly.h"
#include "SessionScreen.h"
#include "ShiftBranches.h"
#include "ShiftClosing.h"
#include "ShiftOpening.h"
#include "ShiftPage.h"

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
    explicit ShiftManagementScreen(QObject *parent = nullptr);

    QVariant activeShiftValue() const;
    void setActiveShift(const QVariant &shift);
    bool hasActiveShift() const { return m_page.shownShift().has_value(); }
    bool isLoading() const { return m_page.loading(); }
    QString waitingText() const { return m_page.waitingText(); }
    bool writing() const { return m_page.writing(); }
    // An opening or a close went out and its outcome is not known yet.
    bool openUnknown() const { return m_opening.unknown(); }
    bool closeUnknown() const { return m_closing.unknown(); }
    QString openCandidateText() const { return m_opening.candidateText(); }
    QString pendingNotice() const;
    // "Ya, Shift Ini": the shift shown is this opening's; the page follows it.
    Q_INVOKABLE void acceptOpenCandidate() { m_opening.acceptCandidate(); }
    // "Bukan": it stays unsettled; the shift shown counts as a look that did not find it.
    Q_INVOKABLE void rejectOpenCandidate() { m_opening.rejectCandidate(); }
    QString openCash() const { return m_opening.openCash(); }
    void setOpenCash(const QString &v) { m_opening.setOpenCash(v); }
    QString closeCash() const { return m_closing.closeCash(); }
    void setCloseCash(const QString &v) { m_closing.setCloseCash(v); }
    int restoMode() const { return m_opening.restoMode(); }
    void setRestoMode(int mode) { m_opening.setRestoMode(mode); }
    QVariantList branchOptionList() const { return m_branches.optionList(); }
    int selectedBranchIndex() const { return m_branches.selectedIndex(); }
    bool showsBranchPicker() const;
    std::optional<qint64> selectedBranchId() const { return m_branches.selectedId(); }
    QJsonArray branches() const { return m_branches.branches(); }
    QString shiftIdText() const;
    QString startText() const;
    bool restoHeader() const;
    QString cashierName() const;
    bool pinSubmitting() const { return m_opening.pinSubmitting(); }
    QString pinError() const { return m_opening.pinError(); }
    std::optional<QJsonObject> shiftDetail() const { return m_detail; }
    bool refreshRunning() const { return m_refresh.isActive(); }
    bool isUserOwner() const { return m_page.userIsOwner(); }

    // Starts the branch list and, with an open shift, its detail and the refresh. Runs once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseBranchAt(int index) { m_branches.chooseAt(index); }
    // "Buka Shift Sekarang": opens without a PIN and hands over to the terminal.
    Q_INVOKABLE void openShiftNow() { m_opening.openNow(); }
    // The PIN dialog's "Verifikasi" (and Enter).
    Q_INVOKABLE void submitPin(const QString &typed) { m_opening.submitPin(typed); }
    Q_INVOKABLE void cancelPin() { m_opening.cancelPin(); }
    // "Tutup Shift Sekarang".
    Q_INVOKABLE void closeShift() { m_closing.close(); }
    QVariantList closeBlockers() const { return m_closing.blockers(); }
    bool closeNoticesOnly() const { return m_closing.noticesOnly(); }
    // The refusal was read: it goes.
    Q_INVOKABLE void dismissCloseBlockers() { m_closing.dismissBlockers(); }
    // The cashier has seen the writes listed: the close goes on.
    Q_INVOKABLE void continueClose() { m_closing.continueClose(); }
    Q_INVOKABLE void openHistory();

    QCoro::Task<void> fetchBranches() { return m_branches.fetch(); }
    void applyBranchContext(qint64 id) { m_branches.apply(id); }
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
    // Writes an earlier page or run left unsettled, taken back.
    QCoro::Task<void> restoreWrites();
    // The open form gives way to a shift the session read open elsewhere (the hub).
    void followOpenShift(const QJsonObject &shift);
    QCoro::Task<void> loadDetail(bool withSpinner);

    std::optional<QJsonObject> m_detail;
    bool m_started = false;
    QTimer m_refresh;
    LatestOnly m_detailLoads;
    ShiftPage m_page{this};
    ShiftBranches m_branches{m_page, this};
    ShiftOpening m_opening{m_page, m_branches, this};
    ShiftClosing m_closing{m_page, this};
};
