#include "ResendGate.h"

#include "Clock.h"

namespace {
QString text(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}
QDateTime timeOf(const QJsonValue &v)
{
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}
} // namespace

void ResendGate::sent(const QDateTime &at)
{
    m_sentAt = at.toUTC();
    m_missingLate = false;
}

void ResendGate::missing(const QDateTime &lookStart)
{
    if (!m_missingAt.isValid())
        m_missingAt = lookStart.toUTC();
    if (lateEnough(lookStart))
        m_missingLate = true;
}

QDateTime ResendGate::lookDue() const
{
    // No send time known (an entry that lost it): wait the whole time from now on.
    const QDateTime from = m_sentAt.isValid() ? m_sentAt : Clock::now().toUTC();
    return from.addMSecs(timing().resendAfter);
}

bool ResendGate::lateEnough(const QDateTime &lookStart) const
{
    return m_sentAt.isValid() && lookStart.toUTC() >= lookDue();
}

qint64 ResendGate::msUntilDue(const QDateTime &now) const
{
    return std::max<qint64>(0, now.toUTC().msecsTo(lookDue()));
}

QJsonObject ResendGate::toJson() const
{
    QJsonObject o{{QStringLiteral("sent_at"), text(m_sentAt)}};
    if (m_missingAt.isValid())
        o.insert(QStringLiteral("missing_at"), text(m_missingAt));
    if (m_missingLate)
        o.insert(QStringLiteral("missing_late"), true);
    return o;
}

ResendGate ResendGate::fromJson(const QJsonObject &o, const QDateTime &sentAt)
{
    ResendGate g;
    g.m_sentAt = timeOf(o.value(QLatin1String("sent_at")));
    if (!g.m_sentAt.isValid())
        g.m_sentAt = sentAt.toUTC();
    g.m_missingAt = timeOf(o.value(QLatin1String("missing_at")));
    g.m_missingLate = o.value(QLatin1String("missing_late")).toBool() && g.m_missingAt.isValid();
    return g;
}
