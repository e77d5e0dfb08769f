#pragma once
// The amount fields' reading of what is typed, for QML (which does no money arithmetic).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Format.h"

class AmountText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit AmountText(QObject *parent = nullptr) : QObject(parent) {}
    // "Rp 200.000" for "200000" or "200.000"; empty while the text is no amount.
    Q_INVOKABLE static QString echo(const QString &typed) { return typedRupiahEcho(typed); }
};
