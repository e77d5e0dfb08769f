#pragma once
// The blind close of the shown shift, the page's one "shift_close" write: the gate of this
// shift's writes whose answer never came (held, or named once), and a close whose answer was lost
// settled by the shift's state on the server. Closes of other shifts kept from before are read once.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

#include <QCoroTask>

#include "ShiftPage.h"
#include "UnsettledWrite.h"


class ShiftClosing : public ShiftWrite
{
    Q_OBJECT
public:
    ShiftClosing(ShiftPage &page, QObject *parent);

    QString closeCash() const { return m_closeCash; }
    void setCloseCash(const QString &v);
    // A close went out and its outcome is not known yet.
    bool unknown() const { return m_close.active() && m_close.unknown(); }
    QVariantList blockers() const { return m_blockers; }
    bool noticesOnly() const { return m_noticesOnly; }
    // What the active shift says of the kept close of unknown outcome; empty when none.
    QString pendingNotice() const;

    void close();
    void dismissBlockers();
    void continueClose();
    // Closes an earlier page or run left unsettled: the shown shift's taken back, another
    // shift's read once and let go when it shows closed.
    QCoro::Task<void> restoreKept();

signals:
    void blockersChanged();
    // The shift is closed on the server: nothing of it is refreshed any more.
    void closed();
    // ...and the page goes.
    void pageCloseRequested();

private:
    QCoro::Task<void> closeTask();
    // The close's outcome as the server holds it: true when this shift is no longer open.
    QCoro::Task<std::optional<bool>> shiftClosedNow(qint64 id);
    void closedOnServer(const QString &message);
    // What a look that found the shift closed says.
    QString closeFoundText() const;
    void closeEndsOnPage(const QString &error);

    QString m_closeCash;
    UnsettledWrite m_close{QStringLiteral("shift_close")};
    QVariantList m_blockers;
    bool m_noticesOnly = false;
    QList<QByteArray> m_shownNotices;
    QSet<QByteArray> m_seenNotices; // by key: named to the cashier, the close goes on
};
