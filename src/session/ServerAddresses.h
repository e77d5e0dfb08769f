#pragma once
// Server addresses derived from the server choice made at login, and the URLs of logos and
// avatars served by the API server.
#include <QString>
#include <optional>

// `mode` is the stored server mode ("online" = the cloud server, anything else self-hosted);
// `host` is the host field's text as typed (trimmed here).
QString serverApiUrl(const QString &mode, const QString &host);
QString serverAttendanceApiUrl(const QString &mode, const QString &host);
QString serverStaticBase(const QString &mode, const QString &host);

// Where a business logo is downloaded from: its uploads path on the API server's root.
QString getRealLogoUrl(const QString &logo, const QString &apiBase);

// A user's photo on the API server; the empty text when there is none.
// An absolute URL moved onto the API base's scheme, host and port, keeping its own path and
// query; unchanged when either cannot be read as a URL.
QString rebaseOnApiOrigin(const QString &url, const QString &apiBase);

QString getRealAvatarUrl(const std::optional<QString> &avatar, const QString &apiBase);

// The server badge: "offline" and "online" as stored decide; otherwise the base tells (the
// cloud's domain, "cloud" or https). `storeReadable` false: only https counts as the cloud.
bool cloudModeFor(const std::optional<QString> &storedMode, bool storeReadable, const QString &apiBase);
