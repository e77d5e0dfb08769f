#pragma once
// The clock-in and clock-out page. It takes no values: the session comes from the store
// through ApiService. The clock-in itself (selfie, geofence) is not part of this version.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AttendanceHomeScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString apiBase READ apiBase CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT)
public:
    explicit AttendanceHomeScreen(QObject *parent = nullptr);

    QString apiBase() const { return m_apiBase; }
    bool signedIn() const { return m_signedIn; }

private:
    QString m_apiBase;
    bool m_signedIn = false;
};
