#pragma once
// One deadline made short only for the requests meant to go unanswered:
//   ShortDeadline lost(server, &Timing::request, 800, "POST", "/orders");
// gives the value before back as soon as the fake server has recorded that request (`times`
// of them). The client reads a deadline when it sends, so the lost request keeps the short one,
// and a read that must be answered (a reload, a look meant to succeed) has the full one, however
// busy the machine. The value before also comes back when `lost` goes.
#include "Clock.h"
#include "FakeBusinessServer.h"

#include <QObject>

class ShortDeadline
{
public:
    ShortDeadline(FakeBusinessServer &server, int Timing::*deadline, int ms, const QByteArray &method,
                  const QString &path, int times = 1)
        : m_deadline(deadline), m_full(timing().*deadline), m_left(times)
    {
        timing().*m_deadline = ms;
        m_watch = QObject::connect(&server, &FakeBusinessServer::requestRecorded, &server,
                                   [this, method, path](const RecordedRequest &r) {
                                       if (r.method == method && r.path == path && --m_left <= 0)
                                           restore();
                                   });
    }
    ~ShortDeadline() { restore(); }
    ShortDeadline(const ShortDeadline &) = delete;
    ShortDeadline &operator=(const ShortDeadline &) = delete;

    // The full deadline from here on, the lost request recorded or not.
    void restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        QObject::disconnect(m_watch);
        timing().*m_deadline = m_full;
    }

private:
    int Timing::*m_deadline;
    const int m_full;
    int m_left;
    bool m_restored = false;
    QMetaObject::Connection m_watch;
};
