#pragma once
// One form of a server's address for everything the till files under it (unsettled writes, seen
// records, the server's clock and zone, what it echoes): the address as typed at login may come
// with a trailing "/", capitals or its scheme's own port, and must still name the same server.
#include <QString>

// Lower-case scheme and host, the scheme's default port dropped (80 for http, 443 for https),
// no trailing "/"; the path is kept as it is. Text that is not "scheme://..." is only trimmed
// of blanks and trailing "/".
QString canonicalServer(const QString &address);
// The same address without its path: "http://host", "https://host:8443".
QString canonicalOrigin(const QString &address);
