#include "Clock.h"

#include <QElapsedTimer>
#include <QFile>

namespace {
QDateTime g_fixed;
qint64 g_wallStep = 0;   // added to the real wall clock (tests)
qint64 g_monoOffset = 0; // added to the monotonic clock (tests letting time pass)
Timing g_timing;
QString g_bootOverride;

QString readBootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll().trimmed());
}
} // namespace

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime().addMSecs(g_wallStep);
}

qint64 Clock::monotonicMs()
{
    // The system's monotonic clock: its reference is the machine's start, shared by every run.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference() + g_monoOffset;
}

QString Clock::bootId()
{
    if (!g_bootOverride.isEmpty())
        return g_bootOverride;
    // Only a monotonic clock's readings outlive a run; any other reference tells nothing.
    static const QString id = QElapsedTimer::clockType() == QElapsedTimer::MonotonicClock ? readBootId() : QString();
    return id;
}

void Clock::setBootId(const QString &id)
{
    g_bootOverride = id;
}

Clock::Moment Clock::moment()
{
    return {now(), monotonicMs()};
}

Clock::Moment Clock::momentOf(const QDateTime &wall)
{
    if (!wall.isValid())
        return {};
    // The clocks are taken to have kept pace between (a time ahead of now: as far ahead).
    const Moment at = moment();
    return {wall, at.mono - wall.msecsTo(at.wall)};
}

void Clock::setFixed(const QDateTime &t)
{
    if (t.isValid())
        g_monoOffset += std::max<qint64>(0, now().msecsTo(t));
    g_fixed = t;
    emit moves()->moved();
}

void Clock::stepWall(qint64 ms)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addMSecs(ms);
    else
        g_wallStep += ms;
    emit moves()->moved();
}

Clock::Moves *Clock::moves()
{
    static Moves m;
    return &m;
}

Timing &timing()
{
    return g_timing;
}
