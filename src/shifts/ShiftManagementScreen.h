#pragma once
// The page that opens or manages a cashier shift. For now it holds what the hub hands it; the
// opening and closing of shifts come later. `shiftDone` is the hub's reload after either.
#include "SessionScreen.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ShiftManagementScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The open shift, or undefined when none is open.
    Q_PROPERTY(QVariant activeShift MEMBER m_activeShift NOTIFY givenChanged)
public:
    explicit ShiftManagementScreen(QObject *parent = nullptr) : SessionScreen(parent) {}

signals:
    void givenChanged();
    // After a shift was opened or closed.
    void shiftDone();

private:
    QVariant m_activeShift;
};
