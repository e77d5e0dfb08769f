#pragma once
// The page that opens or manages a cashier shift. For now it holds what the hub hands it; the
// opening and closing of shifts come later. `shiftDone` is the hub's reload after either.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ShiftManagementScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY givenChanged)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY givenChanged)
    Q_PROPERTY(QString baseUrl MEMBER m_baseUrl NOTIFY givenChanged)
    // The open shift, or undefined when none is open.
    Q_PROPERTY(QVariant activeShift MEMBER m_activeShift NOTIFY givenChanged)
public:
    explicit ShiftManagementScreen(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void givenChanged();
    // After a shift was opened or closed.
    void shiftDone();

private:
    QString m_token;
    QVariantMap m_user;
    QString m_baseUrl;
    QVariant m_activeShift;
};
