/*
 * Derives the API, attendance and static addresses from the server mode and host, and places logo
 * and avatar files on the API server. The three address functions share one order of cases: the
 * cloud's own address for "online", empty text for a blank host, a host typed with its scheme, and
 * last a bare host completed with a scheme and a fixed path. The logo and avatar functions work
 * from an API base and drop its version suffix to reach the server root.
 */
#include "ServerAddresses.h"
#include "CloudServer.h"

#include <QUrl>

namespace {

const QLatin1String online("online");
const QLatin1String apiV1("/api/v1");
const QLatin1String apiV2("/api/v2");

bool isOnline(const QString &mode)
{
    return mode == online;
}

bool hasHttpScheme(const QString &s)
{
    return s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://"));
}

QString chopSuffix(QString s, QLatin1String suffix)
{
    if (s.endsWith(suffix))
        s.chop(suffix.size());
    return s;
}

// The base without one trailing "/api/v1" or "/api/v2"; nullopt when it has neither.
std::optional<QString> withoutApiVersion(const QString &base)
{
    // Both suffixes have seven characters, so the size of one serves for either. A base ending in
    // "/api/v1/" has neither, because of its last slash.
    if (base.endsWith(apiV1) || base.endsWith(apiV2))
        return base.left(base.size() - apiV1.size());
    return std::nullopt;
}

} // namespace

QString serverApiUrl(const QString &mode, const QString &host)
{
    if (isOnline(mode))
        return CloudServer::apiBase();
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QString();
    if (hasHttpScheme(h))
        return h;
    return QStringLiteral("http://") + h + QStringLiteral("/velko/public/api/v1");
}

QString serverAttendanceApiUrl(const QString &mode, const QString &host)
{
    if (isOnline(mode))
        return CloudServer::attendanceBase();
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QString();
    if (hasHttpScheme(h))
        return h;
    return QStringLiteral("http://") + h + QStringLiteral(":8000/api/v1");
}

QString serverStaticBase(const QString &mode, const QString &host)
{
    if (isOnline(mode))
        return CloudServer::staticBase();
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QString();
    if (hasHttpScheme(h)) {
        // The v1 suffix is cut first, then v2, so "/velko/public/api/v1" becomes "/velko/public".
        QString s = chopSuffix(chopSuffix(h, apiV1), apiV2);
        // The host was trimmed already; blanks can only show up at the end here when they stood
        // before the suffix just cut.
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    return QStringLiteral("http://") + h + QStringLiteral("/velko/public");
}

QString getRealLogoUrl(const QString &logo, const QString &apiBase)
{
    if (logo.isEmpty())
        return QString();

    QString path;
    // Everything before the first "uploads/" is dropped, whichever host or folder it named:
    // "old/storage/uploads/a.png" gives "uploads/a.png".
    const qsizetype uploads = logo.indexOf(QLatin1String("uploads/"));
    if (uploads >= 0) {
        path = logo.mid(uploads);
    } else {
        const QUrl url(logo);
        if (url.isValid()) {
            // Only the path is kept, without host or query; its leading slash goes because one is
            // added when the parts are joined.
            path = url.path(QUrl::FullyEncoded);
            if (path.startsWith(u'/'))
                path.remove(0, 1);
        } else {
            path = logo;
        }
    }

    // A base without a version suffix is used whole. "srv/public/api/v1" and "uploads/a.png" give
    // "srv/public/uploads/a.png".
    QString root = withoutApiVersion(apiBase).value_or(apiBase);
    if (root.endsWith(u'/'))
        root.chop(1);
    return root + u'/' + path;
}

QString rebaseOnApiOrigin(const QString &url, const QString &apiBase)
{
    const QUrl source(url);
    const QUrl base(apiBase);
    // A base without scheme or host cannot place the file anywhere.
    if (!source.isValid() || !base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return url;
    QUrl out;
    out.setScheme(base.scheme());
    out.setHost(base.host());
    // A base without a port gives -1, which leaves the port unset, so the source's port is not
    // carried over.
    out.setPort(base.port());
    // The path is handed over still encoded, and tolerant mode keeps its escapes; the default mode
    // would turn "%20" into "%2520".
    out.setPath(source.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (source.hasQuery())
        out.setQuery(source.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return out.toString(QUrl::FullyEncoded);
}

QString getRealAvatarUrl(const std::optional<QString> &avatar, const QString &apiBase)
{
    if (!avatar || avatar->isEmpty())
        return QString();
    const QString &a = *avatar;

    // An absolute avatar keeps its whole path and changes only its origin, unlike a logo, which is
    // cut at "uploads/".
    if (hasHttpScheme(a))
        return rebaseOnApiOrigin(a, apiBase);

    const QString rel = a.startsWith(u'/') ? a.mid(1) : a;
    if (const auto root = withoutApiVersion(apiBase))
        return *root + u'/' + rel;
    return apiBase + u'/' + rel;
}

bool cloudModeFor(const std::optional<QString> &storedMode, bool storeReadable, const QString &apiBase)
{
    const QString base = apiBase.toLower();
    if (!storeReadable)
        return base.contains(QLatin1String("https://"));
    // A missing mode equals neither text, so it falls through to the test on the base, as does any
    // other stored value.
    if (storedMode == QLatin1String("offline"))
        return false;
    if (storedMode == QLatin1String("online"))
        return true;
    return base.contains(CloudServer::domain().toLower()) || base.contains(QLatin1String("cloud"))
           || base.contains(QLatin1String("https://"));
}
