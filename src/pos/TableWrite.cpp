#include "TableWrite.h"

#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "ServerClock.h"
#include "SessionContext.h"

#include "core/Logging.h"


namespace {

// The attempt is one request: a body sent to another order is another write.
QJsonValue identity(const ApiRequest &req)
{
    return QJsonObject{{QStringLiteral("path"), req.path}, {QStringLiteral("body"), req.json.value_or(QJsonValue())}};
}

} // namespace

TableWrite::TableWrite(const QString &subject, const QString &road, QObject *parent)
    : QObject(parent), m_subject(subject), m_road(road), m_attempt(storeRoad(road))
{
}

QString TableWrite::storeRoad(const QString &road)
{
    return QStringLiteral("table_") + road;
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

void TableWrite::drop()
{
    m_attempt.finish();
}

QCoro::Task<void> TableWrite::send(ApiRequest req, qint64 tableId)
{
    return send(std::move(req), QJsonObject{{QStringLiteral("id"), tableId}});
}

QCoro::Task<void> TableWrite::send(ApiRequest req, QJsonObject table)
{
    if (m_stage != Stage::Idle)
        co_return;
    if (!m_owner.complete() || m_owner.server != req.base) {
        emit notSent(QStringLiteral("Shift atau akun kasir tidak terbaca, jadi transaksi meja belum dikirim. Buka "
                                    "kembali halaman kasir."));
        co_return;
    }
    m_sentAt = Clock::now();
    // The moment on the server's clock, once it has answered: a record it made after this went
    // out is judged by its own time.
    m_serverSentAt = ServerClock::instance().offsetMs(req.base) ? ServerClock::instance().toServer(req.base, m_sentAt)
                                                                 : QDateTime();
    m_table = table;
    m_tableId = json::whole(table.value(QLatin1String("id")));
    // Only idle: any earlier attempt was answered or dropped, so this one has a new key. It is
    // kept before it leaves: a terminal closed while it is on its way finds it again.
    PendingWrite w;
    w.scope = m_owner.scopeAt(QStringLiteral("table:") + QString::number(m_tableId));
    w.body = identity(req);
    w.sentAt = m_sentAt.toUTC();
    w.serverSentAt = m_serverSentAt;
    w.context = {{QStringLiteral("method"), QString::fromLatin1(req.method)},
                 {QStringLiteral("path"), req.path},
                 {QStringLiteral("table"), m_table},
                 {QStringLiteral("road"), context ? context() : QJsonObject()}};
    w.what = m_subject;
    w.place = pos::tableName(m_table);
    w.amount = amount ? amount() : std::nullopt;
    if (!m_attempt.begin(w)) {
        emit notSent(m_subject + QStringLiteral(" tidak dapat dicatat di perangkat ini, jadi belum dikirim. "
                                                "Periksa ruang penyimpanan, lalu coba lagi."));
        co_return;
    }
    req.idempotencyKey = m_attempt.key();
    m_req = req;
    co_await post();
}

QCoro::Task<void> TableWrite::post()
{
    setStage(Stage::Sending);
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(m_req, this));
    m_attempt.settle(r);
    if (r.writeUnsettled()) {
        qCDebug(lcPos) << "Table write" << m_req.path << "outcome unknown; reading the table's order";
        co_await look();
        co_return;
    }
    drop();
    setStage(Stage::Idle);
    if (answered)
        answered(r);
}

bool TableWrite::restore(const QString &token)
{
    if (m_stage != Stage::Idle)
        return false;
    // Only this server's, this cashier's and this shift's: another account never sees it.
    const QList<PendingWrite> kept = m_attempt.keptFor(m_owner);
    if (kept.isEmpty())
        return false;
    const PendingWrite &w = kept.first();
    const QJsonObject c = w.context;
    const QJsonObject sent = w.body.toObject();
    const QString path = json::text(sent.value(QLatin1String("path")));
    if (path.isEmpty())
        return false; // unreadable: it stays in the store, listed for the cashier
    ApiRequest req;
    req.method = json::text(c.value(QLatin1String("method")), QStringLiteral("POST")).toLatin1();
    req.base = m_owner.server;
    req.token = token;
    req.path = path;
    if (json::isPresent(sent.value(QLatin1String("body"))))
        req.json = sent.value(QLatin1String("body"));
    req.timeoutMs = timing().request;
    req.idempotencyKey = w.key;
    m_req = req;
    m_table = c.value(QLatin1String("table")).toObject();
    m_tableId = json::whole(m_table.value(QLatin1String("id")));
    m_sentAt = w.sentAt.toLocalTime();
    m_serverSentAt = w.serverSentAt;
    m_attempt.restore(w);
    if (restoreContext)
        restoreContext(c.value(QLatin1String("road")).toObject());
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
    m_req.idempotencyKey = m_attempt.resendKey();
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
    setStage(Stage::Idle);
    emit discarded(m_tableId);
}
