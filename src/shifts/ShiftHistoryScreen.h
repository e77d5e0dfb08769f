#pragma once
// The cashier's shifts with their reports. It stands as a tab inside the hub, without a title
// bar of its own. For now it holds what the hub hands it.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ShiftHistoryScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY givenChanged)
    Q_PROPERTY(QString baseUrl MEMBER m_baseUrl NOTIFY givenChanged)
public:
    explicit ShiftHistoryScreen(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void givenChanged();

private:
    QString m_token;
    QString m_baseUrl;
};
