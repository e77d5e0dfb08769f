#pragma once
// Requests over the stored "api_url" and "auth_token", for screens that take no constructor
// values (attendance, payslip). No deadline; callers judge the answer.
#include "ApiClient.h"

#include <QMap>
#include <QString>

namespace ApiService {
QString getBaseUrl();                  // stored "api_url" when non-empty, else the cloud base
std::optional<QString> getToken();     // "auth_token": the store file's, else the keychain's
QMap<QByteArray, QByteArray> headers(const std::optional<QString> &token);

// GET base + "/" + endpoint (endpoint without a leading "/").
// Query items are sent in the order listed.
QCoro::Task<ApiResult> get(QString endpoint, QueryItems queryParams = {}, QObject *owner = nullptr);
// multipart POST base + "/" + endpoint with text fields and files (field → local path), each
// in the order listed; "Idempotency-Key" when a key is given; `timeoutMs` 0: no deadline.
QCoro::Task<ApiResult> postMultipart(QString endpoint, QueryItems fields, FileItems files = {},
                                     QByteArray idempotencyKey = {}, int timeoutMs = 0, QObject *owner = nullptr);
} // namespace ApiService
