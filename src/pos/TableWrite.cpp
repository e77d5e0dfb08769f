#include "TableWrite.h"

#include "Guarded.h"

#include "core/Logging.h"

namespace {

// The attempt is one request: a body sent to another order is another write.
QJsonValue identity(const ApiRequest &req)
{
    return QJsonObject{{QStringLiteral("path"), req.path}, {QStringLiteral("body"), req.json.value_or(QJsonValue())}};
}

} // namespace

TableWrite::TableWrite(const QString &subject, QObject *parent) : QObject(parent), m_subject(subject) {}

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

QCoro::Task<void> TableWrite::send(ApiRequest req, qint64 tableId)
{
    if (m_stage != Stage::Idle && m_stage != Stage::NotFound)
        co_return;
    if (m_stage == Stage::NotFound && identity(req) != identity(m_req))
        co_return; // only the same request may follow a lost answer
    req.idempotencyKey = m_attempt.keyFor(identity(req));
    m_req = req;
    m_tableId = tableId;
    setStage(Stage::Sending);
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_attempt.settle(r);
    if (r.outcomeUnknown()) {
        qCDebug(lcPos) << "Table write" << req.path << "outcome unknown; reading the table's order";
        co_await look();
        co_return;
    }
    setStage(Stage::Idle);
    if (answered)
        answered(r);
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
        m_attempt.forget();
        setStage(Stage::Idle);
        if (found)
            found(*read);
        co_return;
    }
    setStage(Stage::NotFound);
}

void TableWrite::resend()
{
    if (m_stage == Stage::NotFound)
        send(m_req, m_tableId);
}

void TableWrite::checkAgain()
{
    if (m_stage == Stage::CheckFailed)
        look();
}

void TableWrite::discard()
{
    if (m_stage != Stage::NotFound)
        return;
    m_attempt.forget();
    setStage(Stage::Idle);
}
