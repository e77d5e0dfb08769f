#include "OwnerPosPinScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "PendingWrites.h"
#include "Session.h"
#include "SessionContext.h"

#include <QClipboard>
#include <QJsonArray>
#include <QGuiApplication>

namespace {

const QString kNetworkRead = QStringLiteral("Kesalahan jaringan. Gagal mengambil data.");
const QString kNetworkWrite = QStringLiteral("Kesalahan jaringan. Gagal memproses data.");
// A generation or revocation whose answer never came: the list tells what the server holds.
const QString kGenerateUnknown =
    QStringLiteral("Jawaban server tidak diterima. PIN mungkin sudah dibuat; daftar PIN dimuat ulang.");
const QString kRevokeUnknown =
    QStringLiteral("Jawaban server tidak diterima. PIN mungkin sudah dinonaktifkan; daftar PIN dimuat ulang.");

ApiRequest pinRequest(const QByteArray &method, const QString &base, const QString &path, const QString &token)
{
    ApiRequest req;
    req.method = method;
    req.base = base;
    req.path = path;
    req.token = token;
    req.timeoutMs = timing().ownerReports; // 12 s, as the owner's other pages
    return req;
}

// A refusal the server explained: its "message", else the call's own text.
QString refusal(const ApiResult &r, const QString &fallback)
{
    const QString m = r.message();
    return m.isEmpty() ? fallback : m;
}

} // namespace

OwnerPosPinScreen::OwnerPosPinScreen(QObject *parent) : SessionScreen(parent) {}

QString OwnerPosPinScreen::token() const
{
    return session() ? session()->token() : QString();
}

QVariantList OwnerPosPinScreen::pinList() const
{
    QVariantList out;
    for (const PinRow &row : m_pins) {
        const auto revoked = m_revokedHere.constFind(row.id);
        const bool here = revoked != m_revokedHere.cend();
        PinRow p = here ? *revoked : row;
        if (here) {
            p.pinText = QString(6, QChar(0x2022));
            p.statusLabel = QStringLiteral("Dicabut");
        }
        out.append(QVariantMap{{QStringLiteral("id"), p.id},
                               {QStringLiteral("status"), here ? QStringLiteral("revoked") : p.status},
                               {QStringLiteral("active"), !here && p.active()},
                               {QStringLiteral("revoked"), here},
                               {QStringLiteral("pinText"), p.pinText},
                               {QStringLiteral("statusLabel"), p.statusLabel},
                               {QStringLiteral("permissionName"), p.permissionName},
                               {QStringLiteral("creatorLine"), p.creatorLine},
                               {QStringLiteral("detailLine"), p.detailLine}});
    }
    return out;
}

void OwnerPosPinScreen::setSelectedPermissionCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit permissionChanged();
}

int OwnerPosPinScreen::selectedPermissionIndex() const
{
    const auto &all = pinPermissions();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).code == m_code)
            return int(i);
    return -1;
}

QVariantList OwnerPosPinScreen::permissionOptions() const
{
    QVariantList out;
    for (const PinPermission &p : pinPermissions())
        out.append(QVariantMap{{QStringLiteral("code"), p.code},
                               {QStringLiteral("name"), p.name},
                               {QStringLiteral("desc"), p.desc},
                               {QStringLiteral("icon"), p.icon}});
    return out;
}

QVariantList OwnerPosPinScreen::revokingIds() const
{
    QVariantList out;
    for (qint64 id : m_revoking)
        out.append(id);
    return out;
}

void OwnerPosPinScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    restoreGeneration();
    fetchPins();
}

WriteOwner OwnerPosPinScreen::generationOwner() const
{
    return WriteOwner{sessionApiBase(), session() ? WriteOwner::userOf(session()->userRecord()) : QString(), 0};
}

void OwnerPosPinScreen::restoreGeneration()
{
    const WriteOwner owner = generationOwner();
    if (!owner.complete())
        return;
    const QList<PendingWrite> kept = m_generation.keptFor(owner);
    if (kept.isEmpty())
        return;
    m_generation.restore(kept.first());
    const QJsonObject context = kept.first().context;
    m_generationCode = kept.first().body.toObject().value(QLatin1String("permission_code")).toString();
    m_idsBeforeGeneration.clear();
    for (const QJsonValue &id : context.value(QLatin1String("known_ids")).toArray())
        m_idsBeforeGeneration.insert(json::whole(id));
    emit listStateChanged();
}

void OwnerPosPinScreen::fetchPins()
{
    fetchTask(false);
}

QCoro::Task<void> OwnerPosPinScreen::fetchTask(bool quiet)
{
    // The newest list wins: one fetched before a revocation must not show the PIN active again.
    const LatestOnly::Token token = m_lists.start();
    if (m_quietLoad != quiet) {
        m_quietLoad = quiet;
        emit loadingChanged();
    }
    // Only a list asked for after a generation's answer was lost can tell what it did.
    const bool settles = generationUnknown();
    const Clock::Moment lookStart = Clock::moment();
    setLoading(true);
    ApiRequest req = pinRequest("GET", sessionApiBase(), QStringLiteral("/owner/pos-pins"), this->token());
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    if (!m_lists.isCurrent(token))
        co_return;
    setLoading(false);
    if (!r.answered() || (r.ok() && !r.data().isObject())) {
        setListFailed(true);
        emit errorShown(kNetworkRead + unsettledGenerationText());
    } else if (!r.ok()) {
        setListFailed(true);
        emit errorShown(refusal(r, QStringLiteral("Gagal mengambil daftar PIN.")) + unsettledGenerationText());
    } else {
        m_pins.clear();
        m_listRead = true;
        for (const QJsonValue &row : r.data().toObject().value(QLatin1String("pins")).toArray())
            m_pins.append(readPinRow(row.toObject()));
        if (!quiet) {
            m_revokedHere.clear();
            m_generatedRevoked = false;
        }
        emit pinsChanged();
        setListFailed(false);
        if (settles && generationUnknown()) {
            settleGeneration(lookStart);
            emit listStateChanged();
        }
        // The result card follows the list: a PIN revoked, used or gone is no longer offered
        // (one revoked here stays greyed in its place until a reload by hand).
        if (!m_generatedPin.isEmpty() && !m_generatedRevoked && !pinStillActive(m_pins, m_generatedPin)) {
            m_generatedPin.clear();
            emit generatedChanged();
        }
    }
    emit pinsLoaded();
}

QString OwnerPosPinScreen::generationAsked() const
{
    const PendingWrite &w = m_generation.kept();
    const QDateTime sent = w.sentAt.toLocalTime();
    QString when;
    if (sent.isValid())
        when = (sent.date() == Clock::now().date() ? QString() : QStringLiteral(" pada ") + sent.toString(QStringLiteral("dd/MM/yyyy")))
               + QStringLiteral(" pukul ") + sent.toString(QStringLiteral("HH:mm"));
    return QStringLiteral("Permintaan ") + (w.what.isEmpty() ? QStringLiteral("PIN otorisasi") : w.what)
           + (when.isEmpty() ? QString() : QStringLiteral(" yang dikirim") + when);
}

QString OwnerPosPinScreen::unsettledGenerationText() const
{
    if (!generationUnknown())
        return {};
    // The list could not tell what the kept generation did: the owner learns it is still kept
    // and that nothing goes out before a list is read.
    return u' ' + generationAsked()
           + QStringLiteral(" belum pasti: PIN itu mungkin sudah dibuat. Tidak ada PIN baru yang dibuat sebelum daftar "
                            "PIN terbaca; tekan \"Perbarui Daftar PIN\" atau \"Generate PIN Otorisasi\" untuk "
                            "memeriksanya lagi.");
}

QString OwnerPosPinScreen::generationUnknownText() const
{
    if (!generationUnknown())
        return {};
    // Stays on the page once the snack bar has gone: the server may hold a PIN no row shows.
    return generationAsked()
           + QStringLiteral(" belum pasti: jawaban server tidak diterima, jadi PIN itu mungkin sudah dibuat. Tidak ada "
                            "PIN baru yang dibuat sebelum hal ini pasti; tekan \"Perbarui Daftar PIN\" atau "
                            "\"Generate PIN Otorisasi\" untuk memeriksanya.");
}

QString OwnerPosPinScreen::listText() const
{
    if (m_listFailed)
        return m_pins.isEmpty() ? QStringLiteral("Daftar PIN tidak dapat dimuat, jadi belum diketahui PIN apa saja yang "
                                                 "ada di server. Tekan \"Perbarui Daftar PIN\" untuk mencoba lagi.")
                                : QStringLiteral("Daftar PIN tidak dapat dimuat ulang; di bawah ini daftar yang terakhir "
                                                 "terbaca.");
    return m_listRead && m_pins.isEmpty() ? QStringLiteral("Belum ada PIN otorisasi yang dibuat.") : QString();
}

void OwnerPosPinScreen::setListFailed(bool failed)
{
    m_listFailed = failed;
    emit listStateChanged();
}

void OwnerPosPinScreen::generatePin()
{
    if (m_generating || m_code.isEmpty())
        return;
    generateTask();
}

QCoro::Task<void> OwnerPosPinScreen::generateTask()
{
    setGenerating(true);
    // An earlier generation whose answer never came may have made its PIN, or may still: this
    // press only reads the list, which settles it once asked late enough (the owner then sees
    // the PIN, or that none was made and may press again).
    if (generationUnknown()) {
        co_await fetchTask(true);
        setGenerating(false);
        emit generationEnded();
        co_return;
    }
    if (!m_generatedPin.isEmpty()) {
        m_generatedPin.clear();
        m_generatedRevoked = false;
        emit generatedChanged();
    }
    ApiRequest req = pinRequest("POST", sessionApiBase(), QStringLiteral("/owner/pos-pins/generate"), token());
    const QJsonObject body{{QStringLiteral("permission_code"), m_code}};
    req.json = body;
    m_generationCode = m_code;
    m_idsBeforeGeneration.clear();
    QJsonArray known;
    for (const PinRow &p : m_pins) {
        m_idsBeforeGeneration.insert(p.id);
        known.append(p.id);
    }
    // Kept before it leaves, with the PINs listed before it: a reopened page or a restart
    // looks for it in the list before anything else goes out.
    PendingWrite w;
    w.scope = generationOwner().scope();
    w.body = body;
    w.sentAt = Clock::now().toUTC();
    w.what = QStringLiteral("PIN otorisasi (") + getPermissionName(m_code) + u')';
    w.context = QJsonObject{{QStringLiteral("known_ids"), known}, {QStringLiteral("known_read"), m_listRead}};
    if (!m_generation.begin(w)) {
        setGenerating(false);
        emit errorShown(QStringLiteral("PIN tidak dibuat: perangkat gagal mencatat permintaan ini lebih dulu. "
                                       "Silakan coba lagi."));
        emit generationEnded();
        co_return;
    }
    req.idempotencyKey = m_generation.key();
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    m_generation.settle(r);
    emit listStateChanged();
    setGenerating(false);
    // Only 201 means a PIN was made; a 200 is a refusal even with "status" true.
    const bool created = r.answered() && r.status == 201 && r.statusTrue();
    if (r.writeUnsettled()) {
        // Never generated again by itself: the list shows whether the PIN exists.
        emit errorShown(kGenerateUnknown);
        fetchPins();
    } else if (!r.answered() || (created && !r.data().isObject())) {
        emit errorShown(kNetworkWrite);
    } else if (!created) {
        emit errorShown(refusal(r, QStringLiteral("Gagal membuat PIN.")));
    } else {
        m_generatedPin = json::text(r.data().toObject().value(QLatin1String("pin")));
        emit generatedChanged();
        emit successShown(QStringLiteral("PIN Otorisasi Berhasil Dibuat!"));
        fetchPins();
    }
    emit generationEnded();
}

void OwnerPosPinScreen::settleGeneration(const Clock::Moment &lookStart)
{
    const QList<qsizetype> found = newActivePins(m_pins, m_idsBeforeGeneration, m_generationCode);
    if (found.isEmpty()) {
        // Only a list asked late enough after the send says the PIN was not made.
        m_generation.lookFoundNothing(lookStart);
        if (!m_generation.mayResend()) {
            emit noticeShown(m_generation.gate().stillWorkingText(QStringLiteral("PIN baru"), Clock::now()));
            return;
        }
    }
    // Alone only when the list before the send was read, no look since found it missing and it
    // names no other maker: else a new PIN of this right may be another's, and the owner reads
    // the list.
    const std::optional<qint64> me = session() ? json::wholeOpt(session()->userRecord().value(QLatin1String("id"))) : std::nullopt;
    const bool mine = found.size() == 1 && (!m_pins.at(found.first()).creatorId || m_pins.at(found.first()).creatorId == me);
    const bool knownRead = m_generation.kept().context.value(QLatin1String("known_read")).toBool();
    const bool missed = m_generation.gate().wasMissing();
    const bool alone = mine && knownRead && !missed;
    m_generation.finish();
    if (found.size() == 1 && !alone) {
        emit noticeShown(QStringLiteral("PIN baru ") + m_pins.at(found.first()).pinText
                         + QStringLiteral(" untuk hak ini ada di daftar, tetapi belum pasti itu PIN dari permintaan Anda (")
                         + (!mine ? QStringLiteral("tercatat dibuat oleh pengguna lain")
                            : missed ? QStringLiteral("pemeriksaan sebelumnya belum menemukannya")
                                                               : QStringLiteral("daftar PIN sebelum permintaan tidak terbaca"))
                         + QStringLiteral("). Periksa daftar PIN sebelum memberikannya."));
    } else if (found.size() == 1) {
        m_generatedPin = m_pins.at(found.first()).pinText;
        emit generatedChanged();
        emit successShown(QStringLiteral("PIN Otorisasi Berhasil Dibuat!"));
    } else if (found.isEmpty()) {
        emit noticeShown(QStringLiteral("PIN belum dibuat oleh server. Tekan \"Generate PIN Otorisasi\" untuk membuat PIN."));
    } else {
        emit noticeShown(QStringLiteral("Ada beberapa PIN baru untuk hak ini; lihat daftar PIN."));
    }
}

void OwnerPosPinScreen::revokePin(qint64 id)
{
    if (m_revoking.contains(id))
        return; // its DELETE is on its way
    revokeTask(id);
}

QCoro::Task<void> OwnerPosPinScreen::revokeTask(qint64 id)
{
    m_revoking.insert(id);
    emit revokingChanged();
    ApiRequest req = pinRequest("DELETE", sessionApiBase(),
                                QStringLiteral("/owner/pos-pins/") + QString::number(id) + QStringLiteral("/revoke"), token());
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    m_revoking.remove(id);
    emit revokingChanged();
    if (r.writeUnsettled()) {
        emit errorShown(kRevokeUnknown);
        fetchPins();
    } else if (!r.answered()) {
        emit errorShown(kNetworkWrite);
    } else if (!r.ok()) {
        emit errorShown(refusal(r, QStringLiteral("Gagal menonaktifkan PIN.")));
    } else {
        emit noticeShown(QStringLiteral("PIN Berhasil Dinonaktifkan."));
        // The row stays where it was, greyed; the revoked PIN is no longer offered for copying.
        for (const PinRow &p : m_pins) {
            if (p.id != id)
                continue;
            m_revokedHere.insert(id, p);
            if (p.pinText == m_generatedPin && !m_generatedPin.isEmpty()) {
                m_generatedRevoked = true;
                emit generatedChanged();
            }
        }
        emit pinsChanged();
        fetchTask(true);
    }
    emit revocationEnded();
}

void OwnerPosPinScreen::copyGeneratedPin()
{
    if (m_generatedPin.isEmpty() || m_generatedRevoked)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_generatedPin);
    emit successShown(QStringLiteral("PIN berhasil disalin ke clipboard!"));
}

void OwnerPosPinScreen::setLoading(bool v)
{
    if (v == m_loading)
        return;
    m_loading = v;
    emit loadingChanged();
}

void OwnerPosPinScreen::setGenerating(bool v)
{
    if (v == m_generating)
        return;
    m_generating = v;
    emit generatingChanged();
}
