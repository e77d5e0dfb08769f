#include "ResendGate.h"

#include <QHash>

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

// The anchors of this run's sends and of earlier runs' sends as first read, by send time: an
// entry read again (every list of the store reads it afresh) keeps its first anchor.
struct RunAnchor {
    QDateTime wall;
    qint64 mono = 0;
    qint64 before = 0;
};
QHash<QString, RunAnchor> &runAnchors()
{
    static QHash<QString, RunAnchor> anchors;
    return anchors;
}
} // namespace

QString ResendGate::anchorKey() const
{
    return m_kind.isEmpty() ? text(m_sentAt) : m_kind + u'|' + text(m_sentAt);
}

void ResendGate::sent(const Clock::Moment &at)
{
    m_sentAt = at.wall.toUTC();
    m_missingLate = false;
    if (m_sentAt.isValid())
        runAnchors().insert(anchorKey(), {m_sentAt, at.mono >= 0 ? at.mono : Clock::monotonicMs(), 0});
}

void ResendGate::forgetRun()
{
    runAnchors().clear();
}

ResendGate::Anchor ResendGate::anchor() const
{
    auto &anchors = runAnchors();
    const Clock::Moment now = Clock::moment();
    // No send time known (an entry that lost it): the whole wait from now on.
    if (!m_sentAt.isValid())
        return {now.wall.toUTC(), now.mono, 0};
    const QString key = anchorKey();
    auto it = anchors.constFind(key);
    if (it == anchors.constEnd()) {
        // An earlier run's send: the wall time since it counts, none when it is still to come.
        const QDateTime wall = now.wall.toUTC();
        it = anchors.insert(key, {wall, now.mono, std::max<qint64>(0, m_sentAt.msecsTo(wall))});
    }
    return {it->wall, it->mono, it->before};
}

void ResendGate::takeBack(const QJsonObject &o) const
{
    if (!m_sentAt.isValid())
        return;
    auto &anchors = runAnchors();
    const QString key = anchorKey();
    const QString boot = o.value(QLatin1String("boot")).toString();
    if (anchors.contains(key) || boot.isEmpty() || boot != Clock::bootId())
        return;
    bool ok = false;
    const qint64 mono = o.value(QLatin1String("sent_mono")).toString().toLongLong(&ok);
    // A reading still to come cannot be of this boot: the wall clock decides as for another boot.
    if (ok && mono <= Clock::monotonicMs())
        anchors.insert(key, {m_sentAt, mono, 0});
}

void ResendGate::missing(const Clock::Moment &lookStart)
{
    if (!m_missingAt.isValid())
        m_missingAt = lookStart.wall.toUTC();
    if (lateEnough(lookStart))
        m_missingLate = true;
}

qint64 ResendGate::msUntilDue(const Clock::Moment &at) const
{
    const Anchor a = anchor();
    const qint64 wait = timing().resendAfter;
    const qint64 mono = at.mono >= 0 ? at.mono : Clock::momentOf(at.wall).mono;
    const qint64 monoLeft = wait - (a.before + (mono - a.mono));
    // A wall clock set back before the anchor tells nothing any more: the monotonic clock does.
    const qint64 wallPassed = a.wall.msecsTo(at.wall.toUTC());
    const qint64 wallLeft = wallPassed < 0 ? 0 : wait - (a.before + wallPassed);
    return std::max<qint64>({0, monoLeft, wallLeft});
}

qint64 ResendGate::dueMono() const
{
    const Anchor a = anchor();
    return a.mono + timing().resendAfter - a.before;
}

bool ResendGate::lateEnough(const Clock::Moment &lookStart) const
{
    return m_sentAt.isValid() && lookStart.wall.isValid() && msUntilDue(lookStart) == 0;
}

bool ResendGate::begunAfterSend(const Clock::Moment &lookStart) const
{
    if (!m_sentAt.isValid() || !lookStart.wall.isValid())
        return false;
    const Anchor a = anchor();
    const qint64 mono = lookStart.mono >= 0 ? lookStart.mono : Clock::momentOf(lookStart.wall).mono;
    return a.before + (mono - a.mono) >= 0;
}

Clock::Moment ResendGate::sentMoment() const
{
    if (!m_sentAt.isValid())
        return Clock::moment();
    const Anchor a = anchor();
    return {m_sentAt, a.mono - a.before};
}

QDateTime ResendGate::lookDue() const
{
    const Anchor a = anchor();
    const Clock::Moment now = Clock::moment();
    // While the clocks keep pace since the anchor the due time is a fixed point; after a step it
    // is reckoned from now.
    const qint64 gap = a.wall.msecsTo(now.wall.toUTC()) - (now.mono - a.mono);
    if (std::abs(gap) < 1000)
        return a.wall.addMSecs(std::max<qint64>(0, timing().resendAfter - a.before));
    return now.wall.toUTC().addMSecs(msUntilDue(now));
}

QString ResendGate::stillWorkingText(const QString &subject, const QDateTime &now) const
{
    const qint64 secs = (msUntilDue(now) + 999) / 1000;
    return subject + QStringLiteral(" belum tercatat di server, tetapi server mungkin masih memprosesnya. Tunggu "
                                    "sekitar %1 detik, lalu coba lagi; akan diperiksa dulu sebelum dikirim ulang.")
                         .arg(std::max<qint64>(secs, 1));
}

QJsonObject ResendGate::toJson() const
{
    QJsonObject o{{QStringLiteral("sent_at"), text(m_sentAt)}};
    const QString boot = Clock::bootId();
    if (m_sentAt.isValid() && !boot.isEmpty()) {
        // Where the wait counts from on the clock that does not step, for a later run of this boot.
        const Anchor a = anchor();
        o.insert(QStringLiteral("sent_mono"), QString::number(a.mono - a.before));
        o.insert(QStringLiteral("boot"), boot);
    }
    if (m_missingAt.isValid())
        o.insert(QStringLiteral("missing_at"), text(m_missingAt));
    if (m_missingLate)
        o.insert(QStringLiteral("missing_late"), true);
    return o;
}

ResendGate ResendGate::fromJson(const QJsonObject &o, const QDateTime &sentAt, const QString &kind)
{
    ResendGate g(kind);
    g.m_sentAt = timeOf(o.value(QLatin1String("sent_at")));
    if (!g.m_sentAt.isValid())
        g.m_sentAt = sentAt.toUTC();
    g.m_missingAt = timeOf(o.value(QLatin1String("missing_at")));
    g.m_missingLate = o.value(QLatin1String("missing_late")).toBool() && g.m_missingAt.isValid();
    g.takeBack(o);
    g.anchor(); // counts from this first read in this run at the latest
    return g;
}
