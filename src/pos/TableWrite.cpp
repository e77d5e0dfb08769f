#include "TableWrite.h"

#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "ServerClock.h"
#include "TableWriteEnd.h"
#include "WriteNotices.h"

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
    connect(&m_timers, &WriteTimers::due, this, &TableWrite::dueLook);
    connect(&m_timers, &WriteTimers::tick, this, &TableWrite::changed); // the countdown
}

QString TableWrite::storeRoad(const QString &road)
{
    return pos::tableStoreRoad(road);
}

ApiRequest TableWrite::serverOf(const SessionContext *session)
{
    return pos::tableServerOf(session);
}

QString TableWrite::notice() const
{
    switch (m_stage) {
    case Stage::Waiting:
        return m_subject + QStringLiteral(" belum terlihat di pesanan meja, tetapi server mungkin masih memprosesnya. "
                                          "Jangan kirim ulang dulu: pemeriksaan otomatis dalam %1.")
                               .arg(WriteTimers::countdown(m_attempt.gate().msUntilDue(Clock::now())));
    case Stage::Confirming:
        return m_subject + QStringLiteral(" baru terlihat tercatat di server setelah pemeriksaan sebelumnya tidak "
                                          "menemukannya: bisa jadi itu transaksi ini yang tersimpan terlambat, atau "
                                          "transaksi lain. Apakah itu transaksi ini?");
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

namespace {
const QString kCheckLabel = QStringLiteral("Periksa Lagi");
const QString kResendLabel = QStringLiteral("Kirim Ulang");
const QString kOursLabel = QStringLiteral("Ya, Transaksi Ini");
const QString kSetAsideLabel = QStringLiteral("Sisihkan");
const QString kNotOursLabel = QStringLiteral("Bukan");
const QString kDropAsksLabel = QStringLiteral("Lepaskan");
const QString kDropLabel = QStringLiteral("Tidak Jadi");
} // namespace

QString TableWrite::shownRecord() const
{
    if (m_stage != Stage::Confirming || !m_shown)
        return {};
    QString sent = QStringLiteral("Yang dikirim: ") + m_subject;
    if (const auto a = amount ? amount() : std::nullopt)
        sent += QStringLiteral(", Rp ") + formatRupiah(*a);
    if (m_sentAt.isValid())
        sent += QStringLiteral(", pukul ") + m_sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    const QJsonObject before = actedOn ? actedOn() : QJsonObject();
    const auto part = m_road == QLatin1String("split") && amount ? amount() : std::nullopt;
    return sent + QStringLiteral(".\n")
           + (part ? pos::partRecordText(before, *m_shown, *part) : pos::confirmRecordText(before, *m_shown));
}

QString TableWrite::about() const
{
    if (!m_sentAt.isValid())
        return {};
    QStringList parts{m_subject, pos::tableName(m_table)};
    if (const auto a = amount ? amount() : std::nullopt)
        parts.append(QStringLiteral("Rp ") + formatRupiah(*a));
    if (m_sentAt.isValid())
        parts.append(QStringLiteral("dikirim pukul ") + m_sentAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    return parts.join(QStringLiteral(" · "));
}

QString TableWrite::firstLabel() const
{
    if (canResend())
        return kResendLabel;
    if (canCheckAgain())
        return kCheckLabel;
    return confirming() ? kOursLabel : QString();
}

QString TableWrite::secondLabel() const
{
    if (canSetAside())
        return kSetAsideLabel;
    return confirming() ? kNotOursLabel : QString();
}

QString TableWrite::dropLabel() const
{
    if (canCheckAgain())
        return kDropAsksLabel;
    return canResend() ? kDropLabel : QString();
}

void TableWrite::pressFirst()
{
    const QString as = m_firstGuard.pressed();
    if (as == kResendLabel && canResend())
        resend();
    else if (as == kOursLabel && confirming())
        confirmFound(true);
    else if (canCheckAgain() || canResend() || confirming())
        look(); // "Periksa Lagi", or a label not read yet: a read never sends
}

void TableWrite::pressSecond()
{
    const QString as = m_secondGuard.pressed();
    if (as == kSetAsideLabel && canSetAside())
        setAside();
    else if (as == kNotOursLabel && confirming())
        confirmFound(false);
}

bool TableWrite::pressDrop()
{
    const QString as = m_dropGuard.pressed();
    if (as == kDropAsksLabel)
        return m_stage == Stage::NotFound || canCheckAgain();
    if (as == kDropLabel && canResend())
        discard();
    return false;
}

void TableWrite::setStage(Stage s)
{
    m_stage = s;
    if (s != Stage::Waiting && s != Stage::CheckFailed)
        m_timers.stopDue();
    if (s == Stage::Waiting)
        m_timers.tickOn();
    else
        m_timers.tickOff();
    if (s != Stage::Confirming)
        m_shown.reset();
    // The window closes when idle: its next labels are first ones.
    if (s == Stage::Idle) {
        m_firstGuard.reset();
        m_secondGuard.reset();
        m_dropGuard.reset();
    } else {
        m_firstGuard.shown(firstLabel());
        m_secondGuard.shown(secondLabel());
        m_dropGuard.shown(dropLabel());
    }
    emit changed();
}

void TableWrite::armDueLook()
{
    m_timers.armDue(m_attempt.gate(), m_attempt.mayResend(), m_stage == Stage::CheckFailed);
}

void TableWrite::dueLook()
{
    if (m_attempt.unknown() && (m_stage == Stage::Waiting || m_stage == Stage::CheckFailed))
        look();
}

void TableWrite::drop()
{
    m_attempt.finish();
}

void TableWrite::shownDone(const pos::TableOrderRead &read)
{
    // Its life ends where every table write's does: a sale it stored stays weighed until known.
    PendingWrite done = m_attempt.kept();
    done.key = m_attempt.key();
    if (!pos::endShownDone(done)) {
        // Kept as it was, never dropped: a sale it stored must stay weighed.
        qCWarning(lcPos) << "A table write shown done could not be filed as done";
        setStage(Stage::CheckFailed);
        emit notSent(m_subject + QStringLiteral(" sudah terlihat tercatat di server, tetapi perangkat ini tidak dapat "
                                                "mencatatnya. Periksa ruang penyimpanan, lalu periksa lagi."));
        return;
    }
    m_doneKey = done.key;
    m_attempt.release();
    setStage(Stage::Idle);
    if (found)
        found(read);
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
    // A write of this table set aside may still land, whoever sent it on this till and in
    // whatever shift: the table takes nothing else before it is settled.
    const qint64 tableId = json::whole(table.value(QLatin1String("id")));
    if (const auto holding = pos::heldBy(m_owner, tableId)) {
        const bool own = holding->owner() == m_owner;
        if (own) {
            emit notSent(pos::heldTableNotice(pos::whoseWrite(*holding, m_owner), holding->description(),
                                              holding->sentAt, true));
        } else {
            emit heldByOther(holding->road, holding->scope); // its box names whose it is and offers its look
        }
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
                 {QStringLiteral("road"), context ? context() : QJsonObject()},
                 {QStringLiteral("by"), m_ownerName}};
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
    const std::optional<PendingWrite> pick = nextKept();
    if (!pick)
        return false;
    const PendingWrite &w = *pick;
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

std::optional<PendingWrite> TableWrite::nextKept() const
{
    // Only this server's, this cashier's and this shift's: another account never sees it. One
    // left on its way first; a set-aside one once its read is due, the earliest due first.
    return m_attempt.nextFor(m_owner);
}

QCoro::Task<void> TableWrite::look()
{
    setStage(Stage::Checking);
    // Taken before the read: only a read begun late enough can say "not found".
    const Clock::Moment lookStart = Clock::moment();
    ApiRequest get;
    get.base = m_req.base;
    get.token = m_req.token;
    get.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(m_tableId));
    get.timeoutMs = m_req.timeoutMs;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(get, this));
    const auto read = pos::tableOrderFrom(r);
    if (!m_attempt.unknown())
        co_return; // settled meanwhile
    if (!read) {
        setStage(Stage::CheckFailed);
        armDueLook();
        co_return;
    }
    if (readBack)
        readBack(m_tableId, *read);
    if (seen && seen(*read)) {
        // Shown only after an earlier read showed nothing: the cashier's to confirm.
        if (m_attempt.gate().wasMissing()) {
            setStage(Stage::Confirming);
            m_shown = *read;
            m_lookStart = lookStart;
            emit changed();
            co_return;
        }
        shownDone(*read);
        co_return;
    }
    m_attempt.lookFoundNothing(lookStart);
    setStage(m_attempt.mayResend() ? Stage::NotFound : Stage::Waiting);
    armDueLook();
}

void TableWrite::confirmFound(bool ours)
{
    if (m_stage != Stage::Confirming || !m_shown)
        return;
    const pos::TableOrderRead read = *m_shown;
    if (ours) {
        shownDone(read);
        return;
    }
    // Not this write's: the read found nothing of it.
    m_attempt.lookFoundNothing(m_lookStart);
    setStage(m_attempt.mayResend() ? Stage::NotFound : Stage::Waiting);
    armDueLook();
}

QCoro::Task<void> TableWrite::lookThenResend()
{
    // The write may have landed since the last read: only a table that still shows nothing of
    // it gets the same request again.
    co_await look();
    if (m_stage != Stage::NotFound || !m_attempt.unknown() || !m_attempt.mayResend())
        co_return;
    m_req.idempotencyKey = m_attempt.resendKey();
    co_await post();
}

void TableWrite::resend()
{
    if (canResend())
        lookThenResend();
}

void TableWrite::checkAgain()
{
    if (canCheckAgain())
        look();
}

std::optional<PendingWrite> TableWrite::earliestAside() const
{
    std::optional<PendingWrite> first;
    // The one taken back and being settled here is still filed as set aside: it never waits for
    // itself.
    const QByteArray own = busy() ? m_attempt.key() : QByteArray();
    for (const PendingWrite &k : m_attempt.keptFor(m_owner))
        if (k.setAside() && k.key != own && (!first || k.backAt() < first->backAt()))
            first = k;
    return first;
}

std::optional<QDateTime> TableWrite::asideDue() const
{
    const auto first = earliestAside();
    return first ? std::optional(first->backAt()) : std::nullopt;
}

void TableWrite::setAside()
{
    if (!canSetAside())
        return;
    const QString place =
        QStringLiteral("table:") + QString::number(m_tableId) + u'/' + PendingWrite::asidePlace(m_attempt.key());
    const std::optional<QDateTime> due = m_attempt.setAside(place);
    if (!due) {
        emit notSent(m_subject + QStringLiteral(" tidak dapat disisihkan karena penyimpanan perangkat menolak. "
                                                "Selesaikan transaksi ini dahulu."));
        return;
    }
    setStage(Stage::Idle);
    emit putAside(m_tableId, UnsettledWrite::setAsideText(m_subject, *due));
}

void TableWrite::discard()
{
    if (m_stage != Stage::NotFound && m_stage != Stage::CheckFailed && m_stage != Stage::Waiting)
        return;
    // A sale it may have stored stays weighed by every look of its shift.
    if (!m_attempt.letGo()) {
        emit notSent(UnsettledWrite::letGoRefusedText(m_subject));
        return;
    }
    setStage(Stage::Idle);
    emit discarded(m_tableId);
}
