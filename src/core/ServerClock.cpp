#include "ServerClock.h"

#include "LocalStore.h"
#include "ServerAddress.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
const QString kZonePrefix = QStringLiteral("server_record_zone:");

// The key an older run filed a zone under: "scheme://host:port", the port always written.
QString olderZoneKey(const QString &base)
{
    const QUrl url(base.trimmed());
    const int port = url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    return kZonePrefix + url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}
} // namespace

ServerClock &ServerClock::instance()
{
    static ServerClock clock;
    return clock;
}

QDateTime ServerClock::parseHttpDate(const QByteArray &text)
{
    // The day's name goes first: Qt checks it against the date, and a two-digit year would make
    // the check fail (read as 19xx).
    const QString t = QString::fromLatin1(text).simplified().section(u' ', 1);
    const QLocale c = QLocale::c();
    // IMF-fixdate, RFC 850, asctime: the forms HTTP/1.1 servers may send.
    static const char *const formats[] = {"dd MMM yyyy HH:mm:ss 'GMT'", "dd-MMM-yy HH:mm:ss 'GMT'", "MMM d HH:mm:ss yyyy"};
    for (const char *f : formats) {
        QDateTime d = c.toDateTime(t, QLatin1String(f));
        if (!d.isValid())
            continue;
        if (d.date().year() < 1970) // two-digit years of RFC 850
            d = d.addYears(100);
        d.setTimeSpec(Qt::UTC);
        return d;
    }
    return {};
}

QDateTime ServerClock::parseRecordTime(const QJsonValue &v, std::optional<int> naiveOffsetSecs)
{
    if (!v.isString())
        return {};
    const QString t = v.toString().trimmed();
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    if (!shape.match(t).hasMatch())
        return {};
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        return {};
    if (d.timeSpec() == Qt::LocalTime && naiveOffsetSecs) {
        d.setTimeSpec(Qt::UTC);
        return d.addSecs(-*naiveOffsetSecs);
    }
    return d.toUTC();
}

QString ServerClock::originOf(const QUrl &url)
{
    return canonicalOrigin(url.toString());
}

void ServerClock::record(const QString &origin, const QDateTime &serverUtc, const QDateTime &localReceived)
{
    if (origin.isEmpty() || !serverUtc.isValid() || !localReceived.isValid())
        return;
    m_offsets.insert(origin, localReceived.msecsTo(serverUtc));
}

std::optional<qint64> ServerClock::offsetMs(const QString &base) const
{
    const auto it = m_offsets.constFind(canonicalOrigin(base));
    if (it == m_offsets.cend())
        return std::nullopt;
    return *it;
}

QDateTime ServerClock::toServer(const QString &base, const QDateTime &local) const
{
    return local.toUTC().addMSecs(offsetMs(base).value_or(0));
}

void ServerClock::learnRecordZone(const QString &base, const QJsonValue &createdAt, const QDateTime &serverDate)
{
    if (!serverDate.isValid() || !createdAt.isString())
        return;
    // Only a time without a zone needs one.
    const QDateTime asUtc = parseRecordTime(createdAt, 0);
    if (!asUtc.isValid()
        || QDateTime::fromString(createdAt.toString().trimmed(), Qt::ISODateWithMs).timeSpec() != Qt::LocalTime)
        return;
    constexpr qint64 kQuarter = 15 * 60;
    const qint64 gap = serverDate.secsTo(asUtc);
    const qint64 rounded = (gap >= 0 ? gap + kQuarter / 2 : gap - kQuarter / 2) / kQuarter * kQuarter;
    // A record made by this very answer: seconds apart, never minutes.
    if (qAbs(gap - rounded) > 120 || qAbs(rounded) > 14 * 3600)
        return;
    const QString origin = canonicalOrigin(base);
    m_zones.insert(origin, int(rounded));
    LocalStore &store = LocalStore::instance();
    store.transaction([&] {
        const QString older = olderZoneKey(base);
        return store.setInt(kZonePrefix + origin, rounded) && (older == kZonePrefix + origin || store.remove(older));
    });
}

std::optional<int> ServerClock::recordZone(const QString &base) const
{
    const QString origin = canonicalOrigin(base);
    if (const auto it = m_zones.constFind(origin); it != m_zones.cend())
        return *it;
    // One an older run filed under another form of the address counts too.
    for (const QString &key : {kZonePrefix + origin, olderZoneKey(base)})
        if (const auto kept = LocalStore::instance().getInt(key)) {
            m_zones.insert(origin, int(*kept));
            return int(*kept);
        }
    return std::nullopt;
}

QStringList ServerClock::keysKeptAtLogout()
{
    return LocalStore::instance().keysWithPrefix(kZonePrefix);
}

void ServerClock::reset()
{
    m_offsets.clear();
    m_zones.clear();
}
