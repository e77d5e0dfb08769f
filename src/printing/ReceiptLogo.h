#pragma once
// The business logo printed above receipts and shown on the point of sale's on-screen receipt.
#include <QByteArray>
#include <QString>
#include <optional>

#include <QCoroTask>

#include "Session.h"

namespace ReceiptLogo {

inline const QString &kStoreKey = SessionKeys::businessLogo;

// The point of sale's logo download address (not the session's logo rule): an absolute logo
// URL keeps its path and query but is fetched from the API server's scheme, host and port; a
// path is placed under the API base without its "/api/v1" or "/api/v2".
QString posRealLogoUrl(const QString &logo, const QString &apiBase);

// The point of sale's logo loader. Without `forceRefresh` a non-empty stored logo is decoded and
// no request is made; otherwise (or when none is stored) the profile is asked for the business
// and the stored logo is replaced by its "logo_base64" or its downloaded "logo". Gives the new
// logo bytes, or none when the caller's bytes stay as they were; never fails. The caller
// applies the bytes only while its screen is shown. With an `owner`, its requests end when the
// owner goes, and nothing is stored then.
QCoro::Task<std::optional<QByteArray>> loadCachedLogo(QString baseUrl, QString token,
                                                      bool forceRefresh = false, QObject *owner = nullptr);

// The stored logo's bytes; none when absent, empty or not valid Base64.
std::optional<QByteArray> storedLogoBytes();

} // namespace ReceiptLogo
