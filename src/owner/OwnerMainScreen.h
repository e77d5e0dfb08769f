#pragma once
// The owner's console page: its own copy of the user (for its header), the home tab and the logout.
#include "SessionScreen.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class OwnerMainScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap user READ user NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY userChanged)
public:
    explicit OwnerMainScreen(QObject *parent = nullptr);

    QVariantMap user() const { return m_user.toVariantMap(); }
    QString displayName() const;
    QString initial() const;

    // Re-reads "auth_user" into this page's copy (after the profile screen closes).
    Q_INVOKABLE void reloadUser();
    // Ends the session; the server and printer settings survive.
    Q_INVOKABLE void logout();

signals:
    void userChanged();

protected:
    void sessionSet() override;

private:
    void setUser(const QJsonObject &user);

    QJsonObject m_user;
};
