#pragma once
// The cashier hub, opened from the launcher's "POS" card within the launcher's session.
// For now it only holds the session; the hub's shift and sales overview comes later.
#include "SessionScreen.h"

#include <QtQml/qqmlregistration.h>

class HomeScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HomeScreen(QObject *parent = nullptr) : SessionScreen(parent) {}
};
