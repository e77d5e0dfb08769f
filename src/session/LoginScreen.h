#pragma once
// The login page: server choice, e-mail and password.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LoginScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LoginScreen(QObject *parent = nullptr) : QObject(parent) {}

    // The addresses derived from the server choice at login.
    Q_INVOKABLE static QString getApiUrl(const QString &mode, const QString &host);
    static QString getAttendanceApiUrl(const QString &mode, const QString &host);
    static QString getServerStaticBase(const QString &mode, const QString &host);
};
