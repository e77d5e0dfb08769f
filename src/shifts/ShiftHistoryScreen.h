#pragma once
// The cashier's shifts with their reports. It stands as a tab inside the hub, without a title
// bar of its own. For now it holds what the hub hands it.
#include "SessionScreen.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ShiftHistoryScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ShiftHistoryScreen(QObject *parent = nullptr) : SessionScreen(parent) {}
};
