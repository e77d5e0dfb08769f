#pragma once
// Sees a state that may come and go between two looks of a wait: a spinner shown while a request
// runs, a message shown for its few seconds, on a machine too busy to look in time. From its
// making, `holds` is asked at once and each time one of the object's named properties changes;
// once it held, seen() stays true.
#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <functional>

class Witness : public QObject
{
    Q_OBJECT
public:
    Witness(QObject *object, const QByteArrayList &properties, std::function<bool()> holds);

    bool seen() const { return m_seen; }
    // Waits until it was seen; `timeoutMs` is a quiet machine's figure (TestWait.h).
    bool wait(int timeoutMs = 10000);

private slots:
    void check();

private:
    std::function<bool()> m_holds;
    bool m_seen = false;
};
