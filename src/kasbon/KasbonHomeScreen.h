#pragma once
// The kasbon (customer credit) page. For now it holds what the hub hands it.
#include "SessionScreen.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class KasbonHomeScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit KasbonHomeScreen(QObject *parent = nullptr) : SessionScreen(parent) {}
};
