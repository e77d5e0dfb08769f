#pragma once
// The owner's console page: its own copy of the user, the home tab and the logout.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class OwnerMainScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY changed)
    Q_PROPERTY(QVariantMap user READ user WRITE setUser NOTIFY changed)
    Q_PROPERTY(QVariantList assignments MEMBER m_assignments NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
public:
    explicit OwnerMainScreen(QObject *parent = nullptr);

    QVariantMap user() const { return m_user; }
    void setUser(const QVariantMap &user);
    QString displayName() const;
    QString initial() const;

    // Re-reads "auth_user" into this page's copy (after the profile screen closes).
    Q_INVOKABLE void reloadUser();
    // Ends the session; the server and printer settings survive.
    Q_INVOKABLE void logout();

signals:
    void changed();

private:
    QString m_token;
    QVariantMap m_user;
    QVariantList m_assignments;
};
