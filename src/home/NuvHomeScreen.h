#pragma once
// The employee launcher.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class NuvHomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY changed)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY changed)
    Q_PROPERTY(QVariantList assignments MEMBER m_assignments NOTIFY changed)
public:
    explicit NuvHomeScreen(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void changed();

private:
    QString m_token;
    QVariantMap m_user;
    QVariantList m_assignments;
};
