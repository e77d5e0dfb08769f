#pragma once
// The amount fields' reading of what is typed, for QML (which does no money arithmetic).
#include <QObject>
#include <QString>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

#include "Format.h"

class AmountText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString limitText READ limitText CONSTANT)
public:
    explicit AmountText(QObject *parent = nullptr) : QObject(parent) {}
    // "Rp 200.000" for "200000" or "200.000"; empty while the text is no amount.
    Q_INVOKABLE static QString echo(const QString &typed) { return typedRupiahEcho(typed); }
    // What a field says when it refuses a key: "Maksimal Rp 9.999.999.999".
    static QString limitText() { return typedRupiahLimitText(); }
};

// An amount field's validator: refuses an edit (a key, a paste) that would take the text past
// what the field can show and store as money, and says so through refused(). Everything else
// passes, so a form still reads and judges what was typed.
class AmountLimit : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AmountLimit(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &) const override
    {
        if (typedRupiahFits(input))
            return Acceptable;
        emit const_cast<AmountLimit *>(this)->refused();
        return Invalid;
    }

signals:
    void refused();
};
