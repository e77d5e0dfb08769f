#pragma once
// The business server's clock as seen from this till. Tills and servers in small shops are set
// by hand and drift apart by minutes, and a server may write its times in another zone: these
// are used to show and sort the server's times, never to decide whether a record is a write's.
//
// The offset is a lower bound of the true one (the header is cut to the second and travels),
// so a moment converted here is never later than the server saw it: a record the server made
// after a write left is never judged older than the write.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class ServerClock
{
public:
    // The one clock every answer of ApiClient feeds.
    static ServerClock &instance();

    // An HTTP "Date" header ("Tue, 15 Dec 2026 16:35:35 GMT", also the obsolete RFC 850 and
    // asctime forms) as UTC; invalid when unreadable.
    static QDateTime parseHttpDate(const QByteArray &text);
    // A time a server record carries ("created_at"): with "Z" or an offset it is that moment;
    // without a zone ("2026-12-15 16:35:35", "2026-12-15T16:35:35.123") it is read at
    // `naiveOffsetSecs` from UTC (the server's zone, see recordZone), else in this till's zone.
    // Invalid when unreadable.
    static QDateTime parseRecordTime(const QJsonValue &v, std::optional<int> naiveOffsetSecs = std::nullopt);
    // The server a clock belongs to: its address without the path, in one form
    // (canonicalOrigin: "http://host", "https://host:8443").
    static QString originOf(const QUrl &url);

    // An answer of `origin` stamped `serverUtc` arrived at `localReceived` (Clock::now()).
    void record(const QString &origin, const QDateTime &serverUtc, const QDateTime &localReceived);
    // Server time minus ours, in ms, from the latest answer of the server at `base`; none
    // before its first answer.
    std::optional<qint64> offsetMs(const QString &base) const;
    // `local` (a moment on this till's clock) on the clock of the server at `base`, in UTC;
    // `local` itself while that server has not answered yet.
    QDateTime toServer(const QString &base, const QDateTime &local) const;
    // The zone a server writes its zone-less record times in, learnt from a record it has just
    // made (`createdAt`) and the "Date" of the same answer: their gap rounded to a quarter
    // hour. Kept in the local store, so a restart knows it too.
    void learnRecordZone(const QString &base, const QJsonValue &createdAt, const QDateTime &serverDate);
    std::optional<int> recordZone(const QString &base) const;
    // The stored zones, one per server: facts of the server, not of the user, so a logout keeps them.
    static QStringList keysKeptAtLogout();
    // Forgets every server (tests).
    void reset();

private:
    QHash<QString, qint64> m_offsets;
    mutable QHash<QString, int> m_zones;
};
