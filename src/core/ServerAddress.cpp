/*
 * Brings differently typed server addresses to one spelling: split() cuts an address into
 * normalized parts and joined() puts them together, with or without what follows the host and
 * port. Under HTTPS, "Till:443/Api/" becomes "till/Api"; the path keeps its case.
 */
#include "ServerAddress.h"

namespace {

struct Parts {
    QString scheme, userInfo, host, port, rest;
    bool ok = false;
};

Parts split(const QString &address)
{
    Parts p;
    QString t = address.trimmed();
    while (t.endsWith(u'/'))
        t.chop(1);
    const qsizetype sep = t.indexOf(QLatin1String("://"));
    // Without a scheme the trimmed text stays whole in `rest`, and joined() returns it unchanged
    // even when only the origin is asked for.
    if (sep <= 0) {
        p.rest = t;
        return p;
    }
    p.ok = true;
    p.scheme = t.left(sep).toLower();
    const qsizetype hostStart = sep + 3;
    qsizetype end = t.size();
    // The nearest of the three ends the authority, so an "@" or ":" in a path or query is not
    // taken for user info or a port.
    for (const QChar c : {u'/', u'?', u'#'})
        if (const qsizetype at = t.indexOf(c, hostStart); at >= 0 && at < end)
            end = at;
    QString authority = t.mid(hostStart, end - hostStart);
    p.rest = t.mid(end);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        // The "@" stays with the user info, so joined() needs no separator of its own.
        p.userInfo = authority.left(at + 1);
        authority = authority.mid(at + 1);
    }
    // A port follows the last ":" outside an IPv6 literal's brackets.
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0 && colon > authority.lastIndexOf(u']')) {
        // "[::1]:8080" gives port 8080; in "[::1]" the last colon lies before the bracket, so
        // there is none.
        p.port = authority.mid(colon + 1);
        authority = authority.left(colon);
    }
    p.host = authority.toLower();
    const bool defaultPort = p.port.isEmpty() || (p.scheme == QLatin1String("http") && p.port == QLatin1String("80"))
                             || (p.scheme == QLatin1String("https") && p.port == QLatin1String("443"));
    if (defaultPort)
        p.port.clear();
    return p;
}

QString joined(const Parts &p, bool withRest)
{
    if (!p.ok)
        return p.rest;
    QString out = p.scheme + QLatin1String("://") + p.userInfo + p.host;
    if (!p.port.isEmpty())
        out += u':' + p.port;
    if (withRest)
        out += p.rest;
    return out;
}

} // namespace

QString canonicalServer(const QString &address)
{
    return joined(split(address), true);
}

QString canonicalOrigin(const QString &address)
{
    return joined(split(address), false);
}
