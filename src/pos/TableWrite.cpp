#include "TableWrite.h"

#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "SessionContext.h"

#include "core/Logging.h"

#include <QJsonDocument>

namespace {

// The attempt is one request: a body sent to another order is another write.
QJsonValue identity(const ApiRequest &req)
{
    return QJsonObject{{QStringLiteral("path"), req.path}, {QStringLiteral("body"), req.json.value_or(QJsonValue())}};
}

} // namespace

TableWrite::TableWrite(const QString &subject, const QString &road, QObject *parent)
    : QObject(parent), m_subject(subject), m_road(road)
{
}

QString TableWrite::storeKey(const QString &road)
{
    return QStringLiteral("pending_table_write_") + road;
}

ApiRequest TableWrite::serverOf(const SessionContext *session)
{
    ApiRequest req;
    if (session) {
        req.base = session->apiBase();
        req.token = session->token();
    }
    req.timeoutMs = timing().request;
    return req;
}

QString TableWrite::notice() const
{
    switch (m_stage) {
    case Stage::Checking:
        return m_subject + QStringLiteral(" mungkin sudah tercatat, tetapi jawaban server tidak diterima. "
                                          "Memeriksa pesanan meja di server...");
    case Stage::NotFound:
        return m_subject + QStringLiteral(" tidak ditemukan di server. Kirim ulang, atau tidak jadi?");
    case Stage::CheckFailed:
        return m_subject + QStringLiteral(" mungkin sudah tercatat, tetapi pesanan meja tidak dapat diperiksa. "
                                          "Periksa lagi sebelum melanjutkan.");
    case Stage::Idle:
    case Stage::Sending:
        break;
    }
    return {};
}

void TableWrite::setStage(Stage s)
{
    m_stage = s;
    emit changed();
}

void TableWrite::keep()
{
    const QJsonObject kept{{QStringLiteral("base"), m_req.base},
                           {QStringLiteral("method"), QString::fromLatin1(m_req.method)},
                           {QStringLiteral("path"), m_req.path},
                           {QStringLiteral("body"), m_req.json.value_or(QJsonValue())},
                           {QStringLiteral("key"), QString::fromLatin1(m_attempt.key())},
                           {QStringLiteral("table"), m_table},
                           {QStringLiteral("sent_at"), m_sentAt.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("context"), context ? context() : QJsonObject()}};
    if (!LocalStore::instance().setString(storeKey(m_road), QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact))))
        qCWarning(lcPos) << "A table write could not be kept in the settings store:" << m_req.path;
}

void TableWrite::drop()
{
    m_attempt.forget();
    LocalStore::instance().remove(storeKey(m_road));
}

QCoro::Task<void> TableWrite::send(ApiRequest req, qint64 tableId)
{
    return send(std::move(req), QJsonObject{{QStringLiteral("id"), tableId}});
}

QCoro::Task<void> TableWrite::send(ApiRequest req, QJsonObject table)
{
    if (m_stage != Stage::Idle)
        co_return;
    // Only idle: any earlier attempt was answered or dropped, so this one has a new key.
    req.idempotencyKey = m_attempt.keyFor(identity(req));
    m_sentAt = Clock::now();
    m_req = req;
    m_table = table;
    m_tableId = json::whole(table.value(QLatin1String("id")));
    co_await post();
}

QCoro::Task<void> TableWrite::post()
{
    // Kept before it leaves: a terminal closed while it is on its way finds it again.
    keep();
    setStage(Stage::Sending);
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(m_req, this));
    m_attempt.settle(r);
    if (r.outcomeUnknown()) {
        qCDebug(lcPos) << "Table write" << m_req.path << "outcome unknown; reading the table's order";
        co_await look();
        co_return;
    }
    drop();
    setStage(Stage::Idle);
    if (answered)
        answered(r);
}

bool TableWrite::restore(const QString &base, const QString &token)
{
    if (m_stage != Stage::Idle)
        return false;
    const auto text = LocalStore::instance().getString(storeKey(m_road));
    if (!text)
        return false;
    const QJsonObject kept = QJsonDocument::fromJson(text->toUtf8()).object();
    const QString key = json::text(kept.value(QLatin1String("key")));
    const QString path = json::text(kept.value(QLatin1String("path")));
    if (key.isEmpty() || path.isEmpty()) {
        LocalStore::instance().remove(storeKey(m_road)); // unreadable: nothing to settle
        return false;
    }
    if (json::text(kept.value(QLatin1String("base"))) != base)
        return false; // another server's: left for a terminal of that server
    ApiRequest req;
    req.method = json::text(kept.value(QLatin1String("method")), QStringLiteral("POST")).toLatin1();
    req.base = base;
    req.token = token;
    req.path = path;
    const QJsonValue body = kept.value(QLatin1String("body"));
    if (json::isPresent(body))
        req.json = body;
    req.timeoutMs = timing().request;
    req.idempotencyKey = key.toLatin1();
    m_req = req;
    m_table = kept.value(QLatin1String("table")).toObject();
    m_tableId = json::whole(m_table.value(QLatin1String("id")));
    m_sentAt = QDateTime::fromString(json::text(kept.value(QLatin1String("sent_at"))), Qt::ISODateWithMs);
    m_attempt.restore(identity(req), req.idempotencyKey);
    if (restoreContext)
        restoreContext(kept.value(QLatin1String("context")).toObject());
    qCDebug(lcPos) << "A table write of an earlier terminal is unsettled:" << path;
    look();
    return true;
}

QCoro::Task<void> TableWrite::look()
{
    setStage(Stage::Checking);
    ApiRequest get;
    get.base = m_req.base;
    get.token = m_req.token;
    get.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(m_tableId));
    get.timeoutMs = m_req.timeoutMs;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(get, this));
    const auto read = pos::tableOrderFrom(r);
    if (!read) {
        setStage(Stage::CheckFailed);
        co_return;
    }
    if (readBack)
        readBack(m_tableId, *read);
    if (seen && seen(*read)) {
        drop();
        setStage(Stage::Idle);
        if (found)
            found(*read);
        co_return;
    }
    setStage(Stage::NotFound);
}

QCoro::Task<void> TableWrite::lookThenResend()
{
    // The write may have landed since the last read: only a table that still shows nothing of
    // it gets the same request again.
    co_await look();
    if (m_stage != Stage::NotFound || !m_attempt.unknown())
        co_return;
    m_req.idempotencyKey = m_attempt.keyFor(identity(m_req));
    co_await post();
}

void TableWrite::resend()
{
    if (m_stage == Stage::NotFound)
        lookThenResend();
}

void TableWrite::checkAgain()
{
    if (m_stage == Stage::CheckFailed)
        look();
}

void TableWrite::discard()
{
    if (m_stage != Stage::NotFound && m_stage != Stage::CheckFailed)
        return;
    drop();
    m_sentAt = QDateTime();
    setStage(Stage::Idle);
}
