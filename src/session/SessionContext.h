#pragma once
// The signed-in session, made by the start-up check or by login and handed to every page as one
// object: pages share it, so a change made deeper down (the working branch) reaches the pages
// above. The token is read in C++ only; nothing of it is a property or a signal argument.
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SessionContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A session is made by the start-up check or by login.")
    // The user record as the server sent it (with a "branch_id" a page may have written).
    Q_PROPERTY(QVariantMap user READ userMap NOTIFY userChanged)
    Q_PROPERTY(QVariantList assignments READ assignmentList NOTIFY assignmentsChanged)
    // The working branch (the stored "branch_id"); null when there is none.
    Q_PROPERTY(QVariant branchId READ branchIdValue NOTIFY branchIdChanged)
    Q_PROPERTY(QString apiBase READ apiBase NOTIFY apiBaseChanged)
public:
    struct Values {
        QString token;
        QJsonValue user;   // as sent: an object, or null when the server sent no object
        QJsonArray assignments;
        std::optional<qint64> branchId;
        QString apiBase;
    };
    explicit SessionContext(Values values, QObject *parent = nullptr);
    ~SessionContext() override;

    // A new session that becomes the process's live one (what ApiService answers from). The
    // previous live session is deleted once control returns to the event loop.
    static SessionContext *begin(Values values);
    // The live session; null when signed out.
    static SessionContext *live();

    // C++ only: the bearer token.
    QString token() const { return m_token; }

    const QJsonObject &userRecord() const { return m_user; }
    UserRecord user() const { return UserRecord::from(m_user); }
    BusinessInfo business() const { return user().business; }
    const QJsonArray &assignments() const { return m_assignments; }
    QList<RoleAssignment> roleAssignments() const { return RoleAssignment::listFrom(m_assignments); }
    std::optional<qint64> branchId() const { return m_branchId; }
    // Where this session sells: the branch chosen for it, else the user's own.
    std::optional<qint64> sellingBranchId() const { return m_branchId ? m_branchId : user().branchId; }
    QString apiBase() const { return m_apiBase; }

    QVariantMap userMap() const { return m_user.toVariantMap(); }
    QVariantList assignmentList() const { return m_assignments.toVariantList(); }
    QVariant branchIdValue() const;

    // Login: "auth_user", "auth_assignments", "branch_id" (removed when none) and the token's
    // file copy (removed when the keychain holds it), stored together.
    enum TokenHome { TokenInFile, TokenInKeychain };
    bool storeSession(TokenHome tokenHome = TokenInFile);
    // A fresh user record (the profile check): stored under "auth_user".
    bool replaceUser(const QJsonObject &user);
    // The working branch: stored under "branch_id" (removed when none).
    bool setBranchId(std::optional<qint64> id);
    // A page chose the branch to work in: written into the user's "branch_id" as well, and both
    // "branch_id" and "auth_user" are stored together.
    Q_INVOKABLE bool chooseBranch(qint64 id);
    // The shift page made a branch the working one: "branch_id" of the stored user (its other keys
    // as stored; nothing when no user is stored), the assignment list given (none: unchanged),
    // "branch_id" and "active_branch_id", stored in one transaction; the user in memory gets the
    // same "branch_id". False when the store refused or its user is unreadable (left as it is).
    bool applyBranchContext(qint64 id, const std::optional<QJsonArray> &assignments);
    void setApiBase(const QString &base);
    // A page read this session's open shift from the server (the hub's refresh): a page that
    // shows no open shift follows it.
    void tellOpenShiftRead(const QJsonObject &shift) { emit openShiftRead(shift); }

    // Logout: the session ends (its token is forgotten) and is no longer the live one.
    void end();
    bool ended() const { return m_ended; }

signals:
    void userChanged();
    void assignmentsChanged();
    void branchIdChanged();
    void apiBaseChanged();
    void sessionEnded();
    void openShiftRead(const QJsonObject &shift);

private:
    void adoptBranch(const QJsonObject &user, qint64 id, const std::optional<QJsonArray> &assignments);

    QString m_token;
    QJsonObject m_user;
    QJsonArray m_assignments;
    std::optional<qint64> m_branchId;
    QString m_apiBase;
    bool m_ended = false;
    bool m_userWasNull = false;
};
