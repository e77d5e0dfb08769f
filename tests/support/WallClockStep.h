#pragma once
// A time sync in a test: the wall clock steps while the clock that does not step runs on, either
// at once (after a send) or when the next request of a kind reaches the fake server (while a
// look reads). The wall clock is held where it stands from the start so every step is undone;
// the real clock comes back when this goes.
#include "Clock.h"
#include "FakeBusinessServer.h"

#include <QList>
#include <QObject>
#include <QtTest>

class WallClockStep
{
public:
    // The cases every write road is tried with: 2 min forward or back right after the send, or
    // 2 min forward while the due look is on its way (a look that began late enough stays so).
    struct Case {
        const char *name;
        qint64 ms;
        bool duringLook;
    };
    static QList<Case> cases()
    {
        return {{"2 min forward after the send", 120000, false},
                {"2 min back after the send", -120000, false},
                {"2 min forward during the due look", 120000, true}};
    }

    WallClockStep(FakeBusinessServer &server, qint64 ms) : m_server(server), m_ms(ms) { Clock::setFixed(Clock::now()); }
    ~WallClockStep()
    {
        QObject::disconnect(m_connection);
        Clock::setFixed({});
    }
    WallClockStep(const WallClockStep &) = delete;
    WallClockStep &operator=(const WallClockStep &) = delete;

    void now()
    {
        Clock::stepWall(m_ms);
        ++m_steps;
    }
    // Once, when the next `method` request whose path ends with `pathEnd` arrives.
    void onNextRequest(const QByteArray &method, const QString &pathEnd)
    {
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_server, &FakeBusinessServer::requestRecorded, &m_server,
                                        [this, method, pathEnd](const RecordedRequest &r) {
                                            if (r.method != method || !r.path.endsWith(pathEnd))
                                                return;
                                            QObject::disconnect(m_connection);
                                            now();
                                        });
    }
    // The wait before a resend passes on both clocks, and a second more.
    static void letTheWaitPass() { Clock::setFixed(Clock::now().addMSecs(timing().resendAfter + 1000)); }
    int steps() const { return m_steps; }

private:
    FakeBusinessServer &m_server;
    const qint64 m_ms;
    int m_steps = 0;
    QMetaObject::Connection m_connection;
};
