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
public:
    explicit AmountText(QObject *parent = nullptr) : QObject(parent) {}
    // "Rp 200.000" for "200000"; empty while the text is no amount.
    Q_INVOKABLE static QString echo(const QString &typed) { return typedRupiahEcho(typed); }
    // What a field says of a text it would not take ("Hanya angka", "Maksimal Rp 9.999.999.999",
    // "Maksimal 100%"); empty for a text it takes.
    Q_INVOKABLE static QString refusal(const QString &typed, bool percent) { return refusalText(typed, percent); }
    static QString refusalText(const QString &typed, bool percent)
    {
        switch (percent ? typedPercentRefusal(typed) : typedRupiahRefusal(typed)) {
        case TypedRefusal::NotDigits:
            return typedDigitsOnlyText();
        case TypedRefusal::TooLarge:
            return percent ? typedPercentLimitText() : typedRupiahLimitText();
        case TypedRefusal::None:
            break;
        }
        return {};
    }
};

// An amount field's validator: refuses an edit (a key, a paste) that would leave anything but
// digits in the text (a point too in percent), or an amount past what the field can show and
// store as money (past 100 in percent), and says why through refused(). The form still judges
// what it takes (an empty amount, one above the bill).
class AmountLimit : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool percent READ percent WRITE setPercent NOTIFY percentChanged)
public:
    explicit AmountLimit(QObject *parent = nullptr) : QValidator(parent) {}
    bool percent() const { return m_percent; }
    void setPercent(bool on)
    {
        if (on == m_percent)
            return;
        m_percent = on;
        emit percentChanged();
        emit changed(); // the field reads its text again
    }
    State validate(QString &input, int &) const override
    {
        const QString why = AmountText::refusalText(input, m_percent);
        if (why.isEmpty())
            return Acceptable;
        emit const_cast<AmountLimit *>(this)->refused(why);
        return Invalid;
    }

signals:
    void refused(const QString &why);
    void percentChanged();

private:
    bool m_percent = false;
};
