#pragma once
// A day's road walked at noon of today: the application's wall clock and the fake server's run
// on from there, so what the road records and what a later screen asks of "today" fall on one
// date even when the run crosses midnight. Both clocks come back when this goes.
#include "Clock.h"
#include "FakeBusinessServer.h"

class MidDay
{
public:
    explicit MidDay(FakeBusinessServer &server) : m_server(server)
    {
        const QDateTime now = Clock::now();
        m_secs = now.secsTo(QDateTime(now.date(), QTime(12, 0)));
        Clock::stepWall(m_secs * 1000);
        m_server.setClockOffset(m_secs);
    }
    ~MidDay()
    {
        Clock::stepWall(-m_secs * 1000);
        m_server.setClockOffset(0);
    }
    MidDay(const MidDay &) = delete;
    MidDay &operator=(const MidDay &) = delete;

private:
    FakeBusinessServer &m_server;
    qint64 m_secs = 0;
};
