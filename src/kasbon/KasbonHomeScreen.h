#pragma once
// The kasbon (customer credit) page. For now it holds what the hub hands it.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class KasbonHomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY givenChanged)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY givenChanged)
    Q_PROPERTY(QString baseUrl MEMBER m_baseUrl NOTIFY givenChanged)
public:
    explicit KasbonHomeScreen(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void givenChanged();

private:
    QString m_token;
    QVariantMap m_user;
    QString m_baseUrl;
};
