/*
 * Gives the default server's API, attendance, static file and site addresses as inline functions
 * returning fixed literals; only siteRoot() ends in a slash.
 */
#pragma once
// Addresses of the default cloud server.
#include <QString>

namespace CloudServer {
inline QString apiBase() { return QStringLiteral("https://api.velkonuv.com/api/v1"); }
inline QString attendanceBase() { return QStringLiteral("https://api.velkonuv.com/api/v1"); }
inline QString staticBase() { return QStringLiteral("https://api.velkonuv.com"); }
inline QString domain() { return QStringLiteral("velkonuv.com"); }
inline QString siteRoot() { return QStringLiteral("https://velkonuv.com/"); }
}
