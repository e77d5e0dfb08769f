#pragma once
// The one HTTP client every request goes through: URL building, headers, a total deadline,
// JSON decoding, and a result that tells an answer from a time-out, a network error, a body
// that is not JSON and a request its owner gave up. Callers judge success themselves (see
// ApiResult helpers).
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QUrl>
#include <optional>
#include <utility>

#include <QCoroTask>

#include "ApiResult.h"

class QNetworkAccessManager;
class QNetworkReply;

// Query items and form fields, sent in the order listed.
using QueryItems = QList<std::pair<QString, QString>>;
// Multipart files: field name → local path, in the order listed.
using FileItems = QList<std::pair<QString, QString>>;

struct ApiRequest {
    QByteArray method = "GET";
    QString base;            // the API base the token belongs to, e.g. http://host/velko/public/api/v1
    QString path;            // appended to base ("/users/get-profile"); an absolute URL stands alone
    QueryItems query;        // percent-encoded here, "+" included
    std::optional<QJsonValue> json; // request body
    QString token;           // sent only to the base's own origin
    QList<std::pair<QByteArray, QByteArray>> headers; // more headers (X-Branch-Id ...)
    // Sent as "Idempotency-Key" when set. A server may answer a repeat with its first answer, but
    // nothing relies on it: keep one key per body (WriteAttempt), reused only to send again a
    // body whose outcome is unknown.
    QByteArray idempotencyKey;
    // multipart/form-data in place of a JSON body: text fields, then files (name → local path).
    std::optional<std::pair<QueryItems, FileItems>> multipart;
    int timeoutMs = -1;      // -1: the default request deadline; 0: none
    bool jsonContentType = true;
    bool decodeJson = true;  // false for file downloads: raw bytes, Answered on any status

    // A fresh key for one write (a UUID).
    static QByteArray newIdempotencyKey();
};

class ApiClient : public QObject
{
    Q_OBJECT
public:
    static ApiClient &instance();

    // Sends the request; when `owner` is destroyed first, the request is aborted and the task
    // completes with Kind::Cancelled. Screens await it through guarded() (Guarded.h), which
    // never resumes them once they are gone.
    QCoro::Task<ApiResult> send(ApiRequest req, QObject *owner = nullptr);

    QCoro::Task<ApiResult> get(const QString &base, const QString &path, const QString &token,
                               QueryItems query = {}, int timeoutMs = -1, QObject *owner = nullptr);
    QCoro::Task<ApiResult> postJson(const QString &base, const QString &path, const QString &token,
                                    QJsonValue body, int timeoutMs = -1, QObject *owner = nullptr);

    // multipart/form-data POST: text fields, then files (field name → local path), each in the
    // order listed. No JSON content type; an unreadable file gives a NetworkError result.
    QCoro::Task<ApiResult> postMultipart(const QString &base, const QString &path, const QString &token,
                                         QueryItems fields, FileItems files,
                                         int timeoutMs = 0, QObject *owner = nullptr);

    // Aborts the running requests sent for `owner`; they complete with Kind::Cancelled.
    void cancel(QObject *owner);

    static QUrl buildUrl(const ApiRequest &req);
    // A server id made safe as one path segment ("a/b" → "a%2Fb").
    static QString segment(const QString &id);
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    explicit ApiClient(QObject *parent = nullptr);
    // `boundary` set: `body` is multipart/form-data with that boundary.
    QNetworkReply *start(const ApiRequest &req, const QUrl &url, QObject *owner, QByteArray body,
                         const QByteArray &boundary);
    QCoro::Task<ApiResult> finish(QNetworkReply *reply, bool decodeJson);

    QNetworkAccessManager *m_nam;
};

// The process-wide API base, set at start-up and login; defaults to the cloud server.
QString currentApiBaseUrl();
void setCurrentApiBaseUrl(const QString &base);
