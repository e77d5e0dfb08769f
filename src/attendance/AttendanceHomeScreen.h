#pragma once
// The clock-in and clock-out page. Without a session given it works from the stored one
// through ApiService. The clock-in itself (selfie, geofence) is not part of this version.
#include "SessionScreen.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AttendanceHomeScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString apiBase READ apiBase NOTIFY sessionChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY sessionChanged)
public:
    explicit AttendanceHomeScreen(QObject *parent = nullptr);

    QString apiBase() const { return sessionApiBase(); }
    bool signedIn() const { return sessionHasToken(); }

private:
};
