#pragma once
// The point-of-sale terminal. For now it holds what it is opened with: the shift and the POS
// mode (0 Walk-in, 1 Resto, 2 Retail).
#include "SessionScreen.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PosTerminalScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 shiftId MEMBER m_shiftId NOTIFY givenChanged)
    Q_PROPERTY(int mode MEMBER m_mode NOTIFY givenChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY givenChanged)
public:
    explicit PosTerminalScreen(QObject *parent = nullptr) : SessionScreen(parent) {}

    // "Walk-in", "Resto", "Retail"; any other mode works as Walk-in.
    static QString modeNameOf(int mode);
    QString modeName() const { return modeNameOf(m_mode); }

signals:
    void givenChanged();

private:
    qint64 m_shiftId = 0;
    int m_mode = 0;
};
