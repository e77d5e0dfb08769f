/*
 * Latches a passing state from property change signals, so the wait polls only the stored flag.
 */
#include "Witness.h"
#include "TestWait.h"

#include <QMetaProperty>
#include <QTest>
#include <utility>

Witness::Witness(QObject *object, const QByteArrayList &properties, std::function<bool()> holds)
    : m_holds(std::move(holds))
{
    // Without an object `holds` is never called, and wait() runs out its time and returns false.
    if (!object)
        return;
    // A notify signal comes as a QMetaMethod, and connect then needs the slot as one too.
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("check()"));
    const QMetaObject *meta = object->metaObject();
    for (const QByteArray &name : properties) {
        const QMetaProperty p = meta->property(meta->indexOfProperty(name.constData()));
        if (p.hasNotifySignal())
            connect(object, p.notifySignal(), this, slot);
        else
            qWarning() << "Witness:" << name << "of" << object << "tells no change";
    }
    check();
}

void Witness::check()
{
    if (!m_seen && m_holds())
        m_seen = true;
}

bool Witness::wait(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_seen; }, testwait::ms(timeoutMs));
}
