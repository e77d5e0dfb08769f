#pragma once
// The first page: restores the stored session, verifies it with the server and decides which
// screen shows — the login, the owner's console or the employee launcher.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

class AppStartupWrapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // "login", "owner" or "employee" once decided; empty while checking.
    Q_PROPERTY(QString destination READ destination NOTIFY changed)
    Q_PROPERTY(QString token READ token NOTIFY changed)
    Q_PROPERTY(QVariantMap user READ userMap NOTIFY changed)
    Q_PROPERTY(QVariantList assignments READ assignmentList NOTIFY changed)
public:
    explicit AppStartupWrapper(QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    QString destination() const { return m_destination; }
    QString token() const { return m_token; }
    QVariantMap userMap() const { return m_user.toVariantMap(); }
    QVariantList assignmentList() const { return m_assignments.toVariantList(); }
    QJsonObject user() const { return m_user; }
    QJsonArray assignments() const { return m_assignments; }

    // Runs the start-up check once; the outcome becomes this object's state.
    Q_INVOKABLE void checkSession();

signals:
    void changed();
    void finished();

private:
    QCoro::Task<void> runCheck();
    void decide(bool haveSession);

    bool m_started = false;
    bool m_checking = true;
    QString m_destination;
    QString m_token;
    QJsonObject m_user;
    QJsonArray m_assignments;
};
