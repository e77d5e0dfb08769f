#pragma once
// The cashier hub, opened from the launcher's "POS" card with the launcher's session values.
// For now it only holds them; the hub's shift and sales overview comes later.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY changed)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY changed)
    Q_PROPERTY(QVariantList assignments MEMBER m_assignments NOTIFY changed)
public:
    explicit HomeScreen(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void changed();

private:
    QString m_token;
    QVariantMap m_user;
    QVariantList m_assignments;
};
