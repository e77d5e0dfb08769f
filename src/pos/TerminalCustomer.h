#pragma once
// Who the terminal serves: a walk-in (with the name typed for the ticket) or a member picked from
// the server's list, and the registration of a new member with its one write ("member_save"):
// an answer lost, the list as the server holds it tells before anything goes out again.
#include "UnsettledWrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class TerminalSession;

class TerminalCustomer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The terminal owns its customer.")
    Q_PROPERTY(QStringList memberLabels READ memberLabels NOTIFY membersChanged)
    Q_PROPERTY(int selectedMemberIndex READ selectedMemberIndex NOTIFY membersChanged)
    Q_PROPERTY(QString customerType READ customerType WRITE setCustomerType NOTIFY membersChanged)
    Q_PROPERTY(QString walkinName READ walkinName WRITE setWalkinName NOTIFY walkinNameChanged)
    // A lost registration's look found look-alikes: no member is chosen until the cashier picks
    // one, and a member's sale waits for that pick.
    Q_PROPERTY(bool memberPickAwaited READ memberPickAwaited NOTIFY membersChanged)
    // A new member's registration is on its way, from the press to the member list read after its
    // answer: its dialog stays open and busy, and takes no press until it closes.
    Q_PROPERTY(bool memberSaving READ memberSaving NOTIFY memberRegistrationChanged)
    // What the registration dialog says of a registration whose answer was lost; empty otherwise.
    Q_PROPERTY(QString memberNotice READ memberNotice NOTIFY memberRegistrationChanged)
    Q_PROPERTY(QVariantMap memberPending READ memberPending NOTIFY memberRegistrationChanged)
public:
    // The road's name in the store of unsettled writes.
    static inline const QString kRoad = QStringLiteral("member_save");

    // The terminal gives the server, the cashier and the messages' way out.
    TerminalCustomer(const TerminalSession *server, QObject *parent);

    const QJsonArray &contacts() const { return m_contacts; }
    QStringList memberLabels() const;
    int selectedMemberIndex() const;
    std::optional<QJsonObject> selectedMember() const { return m_selectedMember; }
    bool memberPickAwaited() const { return m_memberPickAwaited; }
    QString customerType() const { return m_customerType; }
    void setCustomerType(const QString &t);
    QString walkinName() const { return m_walkinName; }
    void setWalkinName(const QString &n);
    // The customer as chosen on a table's sheet.
    void setCustomer(const QString &type, const std::optional<QJsonObject> &member);
    // The next customer: a walk-in without a name.
    void reset();

    QCoro::Task<void> fetchContacts();
    Q_INVOKABLE void selectMember(int index);
    // The registration dialog's "Simpan": false (and a message) when the name is too short or a
    // registration is on its way.
    Q_INVOKABLE bool registerMember(const QString &name, const QString &phone);
    QCoro::Task<void> addNewMember(QString name, QString phone);
    // The look after a member's answer was lost: found, it is selected; true when nothing was
    // found by a look begun late enough, so it may go out again.
    QCoro::Task<bool> lookForLostMember();
    // A registration an earlier terminal or run left unsettled: taken back and looked for.
    QCoro::Task<void> restoreMemberWrite();
    WriteOwner memberOwner() const;
    // The registration of unknown outcome, as typed: {name, phone}; empty when none.
    QVariantMap memberPending() const;
    bool memberSaving() const { return m_memberSaving || m_registering; }
    QString memberNotice() const { return m_memberNotice; }
    // The dialog was closed: a lost registration's notice goes with it.
    Q_INVOKABLE void memberDialogClosed();

signals:
    void membersChanged();
    void walkinNameChanged();
    void memberRegistrationFinished();
    void memberRegistrationChanged();
    // As the terminal's own.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:
    QCoro::Task<void> registerThenRefresh(QString name, QString phone);
    // The member list read again; false when the read failed (the list stays).
    QCoro::Task<bool> reloadContacts();
    void letMemberCandidatesGo();
    void setMemberState(bool saving, const QString &notice);
    void showError(const QString &message);
    void showSuccess(const QString &message);

    const TerminalSession *m_server;
    QJsonArray m_contacts;
    std::optional<QJsonObject> m_selectedMember;
    bool m_memberPickAwaited = false;
    QString m_customerType = QStringLiteral("walkin");
    QString m_walkinName;
    // A registration whose answer never came, kept with the members listed before it went out;
    // its key is sent again only with the same name and phone while its outcome is unknown.
    UnsettledWrite m_memberWrite{kRoad};
    QSet<QString> m_membersBefore; // the members listed before the member on its way went out
    // New members that fit a lost registration but may not be its own: until the cashier picks
    // one, "Simpan" with the same data only looks again.
    QSet<QString> m_memberCandidates;
    bool m_memberSaving = false;
    bool m_registering = false; // a press's registration, its answer and the list read after it
    QString m_memberNotice;
};
