#include "ShiftClosing.h"
#include "ApiClient.h"
#include "Clock.h"
#include "CloseGate.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "KasbonUnsent.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "SessionContext.h"
#include "ShiftPage.h"
#include "ShiftRules.h"

#include <QLoggingCategory>

#include "core/Logging.h"

namespace {

const QString kNetworkOnClose = QStringLiteral("Kesalahan jaringan saat menutup shift.");
const QString kCloseUnknown =
    QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah ditutup, sedang memeriksa status shift...");
const QString kCloseFound = QStringLiteral("Shift sudah ditutup.");
const QString kCloseNotClosed = QStringLiteral("Shift belum ditutup. Silakan coba tutup shift lagi.");
const QString kClosingSubject = QStringLiteral("Penutupan shift");
const QString kCloseStillUnknown =
    QStringLiteral("Status penutupan shift belum dapat dipastikan. Periksa koneksi lalu tekan \"Tutup Shift "
                   "Sekarang\" untuk memeriksa lagi.");

} // namespace

ShiftClosing::ShiftClosing(ShiftPage &page, QObject *parent) : ShiftWrite(page, parent) {}

void ShiftClosing::setCloseCash(const QString &v)
{
    if (takeNew(m_closeCash, v))
        emit formChanged();
}

void ShiftClosing::close()
{
    if (m_page.loading())
        return;
    closeTask();
}

QCoro::Task<void> ShiftClosing::closeTask()
{
    if (!m_page.shownShift())
        co_return;
    const TypedCash cash = readClosingCash(m_closeCash);
    if (const QString *refused = std::get_if<QString>(&cash)) {
        emit errorShown(*refused);
        co_return;
    }
    const std::optional<qint64> id = shiftIdOf(*m_page.shownShift());
    if (!id) {
        emit errorShown(QStringLiteral("ID shift tidak terbaca. Muat ulang halaman shift."));
        co_return;
    }
    // A sale or payment of this shift whose answer never came is settled in the terminal first:
    // a closed shift would leave it without its road. So is a cash kasbon repayment of this
    // cashier's, sent without an answer or never sent; a new kasbon or another repayment is named,
    // and the close goes on once seen.
    // Whoever sent it on this till, table roads included; the close itself is this page's to settle.
    const QString me = m_page.session() ? WriteOwner::userOf(m_page.session()->userRecord()) : QString();
    const PendingWrites kept(LocalStore::instance());
    QList<PendingWrite> ofShift = kept.ofShift(m_page.apiBase(), *id);
    ofShift.removeIf([this](const PendingWrite &w) { return w.road == m_close.road() || !PendingWrites::holdsShift(w); });
    const QList<PendingWrite> kasbonNeverSent =
        m_page.session() ? kasbon::writesNeverSent(m_page.apiBase(), m_page.session()->userRecord()) : QList<PendingWrite>();
    const CloseGate gate = closeGateOf(ofShift, kept.all(), m_page.apiBase(), me, kasbonNeverSent);
    bool seen = true;
    for (const PendingWrite &w : gate.notices)
        seen = seen && m_seenNotices.contains(w.key);
    if (!gate.holds.isEmpty() || !seen) {
        // It stays on screen until read: each write, and whose it is.
        QVariantList rows;
        for (const PendingWrite &w : gate.holds)
            rows.append(closeGateRow(w, me));
        m_shownNotices.clear();
        for (const PendingWrite &w : gate.notices) {
            rows.append(closeGateRow(w, me));
            m_shownNotices.append(w.key);
        }
        m_noticesOnly = gate.holds.isEmpty();
        m_blockers = rows;
        emit blockersChanged();
        co_return;
    }
    m_page.setLoading(true);
    m_page.setWriting(true);
    // An earlier close whose answer never came may have closed the shift, or may still: look
    // before sending another one, and send only once a look begun late enough found it open.
    if (unknown()) {
        const Clock::Moment lookStart = Clock::moment();
        const std::optional<bool> closed = co_await shiftClosedNow(*id);
        if (!closed) {
            closeEndsOnPage(kCloseStillUnknown);
            co_return;
        }
        if (*closed) {
            closedOnServer(closeFoundText());
            co_return;
        }
        m_close.lookFoundNothing(lookStart);
        if (!m_close.mayResend()) {
            closeEndsOnPage(m_close.gate().stillWorkingText(kClosingSubject, Clock::now()));
            co_return;
        }
        // Still open: sent again below, with the same key when the count is unchanged.
    }

    const QJsonObject body{{QStringLiteral("close_cash"), std::get<Money>(cash).toJson()}};
    const std::optional<QByteArray> key = m_page.keyFor(m_close, body, *id, kClosingSubject, std::get<Money>(cash));
    if (!key) {
        closeEndsOnPage(QStringLiteral("Penutupan shift tidak dikirim: perangkat gagal mencatatnya lebih dulu. "
                                       "Silakan coba lagi."));
        co_return;
    }
    ApiRequest req;
    req.method = "POST";
    req.base = m_page.apiBase();
    req.path = QStringLiteral("/shifts/") + QString::number(*id) + QStringLiteral("/close");
    req.json = body;
    req.token = m_page.bearer();
    req.idempotencyKey = *key;
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_close.settle(r);

    if (r.writeUnsettled()) {
        m_page.setWaitingText(kCloseUnknown);
        const Clock::Moment lookStart = Clock::moment();
        const std::optional<bool> closed = co_await shiftClosedNow(*id);
        if (!closed) {
            closeEndsOnPage(kCloseStillUnknown);
        } else if (*closed) {
            closedOnServer(closeFoundText());
        } else {
            m_close.lookFoundNothing(lookStart);
            closeEndsOnPage(m_close.mayResend() ? kCloseNotClosed
                                                : m_close.gate().stillWorkingText(kClosingSubject, Clock::now()));
        }
        co_return;
    }
    const QJsonValue message = r.object().value(QLatin1String("message"));
    if (!r.answered() || !r.body.isObject() || (json::isPresent(message) && !message.isString())) {
        closeEndsOnPage(kNetworkOnClose);
    } else if (r.ok()) {
        closedOnServer(QStringLiteral("Shift berhasil ditutup."));
    } else {
        const QString text = r.message();
        closeEndsOnPage(text.isEmpty() ? QStringLiteral("Gagal menutup shift.") : text);
    }
}

QCoro::Task<std::optional<bool>> ShiftClosing::shiftClosedNow(qint64 id)
{
    // Asked in the shift's own branch: none open there means it was closed. Another one open
    // says nothing of this one, so this one itself is read then.
    const std::optional<QJsonObject> &shown = m_page.shownShift();
    std::optional<qint64> branch = shown ? json::wholeOpt(shown->value(QLatin1String("branch_id"))) : std::nullopt;
    if (!branch && m_page.session())
        branch = m_page.session()->branchId();
    const ShiftPage::ActiveShift found = co_await m_page.lookForOpenShift(this, branch);
    if (!found)
        co_return std::nullopt;
    if (!*found)
        co_return true;
    if (shiftIdOf(**found) == id)
        co_return false;
    ApiRequest req;
    req.base = m_page.apiBase();
    req.path = QStringLiteral("/shifts/") + QString::number(id);
    req.token = m_page.bearer();
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    const QString status = json::text(json::at(r.body, {"data", "status"}));
    if (!r.ok() || (status != QLatin1String("closed") && status != QLatin1String("open")))
        co_return std::nullopt;
    co_return status == QLatin1String("closed");
}

void ShiftClosing::continueClose()
{
    if (!m_noticesOnly || m_blockers.isEmpty())
        return;
    for (const QByteArray &key : std::as_const(m_shownNotices))
        m_seenNotices.insert(key);
    dismissBlockers();
    close();
}

void ShiftClosing::dismissBlockers()
{
    if (m_blockers.isEmpty())
        return;
    m_blockers.clear();
    emit blockersChanged();
}

void ShiftClosing::closedOnServer(const QString &message)
{
    emit closed();
    if (m_close.active())
        m_close.finish();
    // The sales this till saw in the shift are of no use once it is closed with nothing unsettled.
    if (const auto id = m_page.shownShift() ? shiftIdOf(*m_page.shownShift()) : std::nullopt)
        PendingWrites(LocalStore::instance()).dropSeenOfShift(m_page.apiBase(), *id);
    m_page.setWriting(false);
    m_page.setLoading(false);
    emit shiftDone();
    emit successShown(message);
    emit pageCloseRequested();
}

QString ShiftClosing::closeFoundText() const
{
    // Closed only after a look since the send found it open: this close stored late, or another
    // device's, whose count may not be this one. Nothing can be sent to a closed shift; the
    // cashier is told where to see what was recorded.
    if (m_close.active() && m_close.gate().wasMissing())
        return QStringLiteral("Shift sudah ditutup di server, tetapi pemeriksaan sebelumnya masih menemukannya terbuka: "
                              "penutupan ini tercatat terlambat atau shift ditutup dari perangkat lain. Periksa kas "
                              "akhir yang tercatat di Riwayat Shift.");
    return kCloseFound;
}

void ShiftClosing::closeEndsOnPage(const QString &error)
{
    // Said once the spinner is gone: no error lies over the waiting box.
    m_page.setWriting(false);
    m_page.setLoading(false);
    emit errorShown(error);
}

QCoro::Task<void> ShiftClosing::restoreKept()
{
    const WriteOwner page = m_page.ownerOf(0);
    const std::optional<qint64> shown = m_page.shownShift() ? shiftIdOf(*m_page.shownShift()) : std::nullopt;
    PendingWrites pending(LocalStore::instance());
    for (const PendingWrite &w : pending.all(m_close.road())) {
        const auto owner = w.owner();
        if (!owner || !WriteOwner::sameServer(owner->server, page.server) || owner->user != page.user)
            continue;
        if (shown && owner->shiftId == *shown) {
            m_close.restore(w);
            continue;
        }
        // A close of another shift: closed on the server, it is done; else it waits for the page
        // that shows its shift.
        ApiRequest req;
        req.base = m_page.apiBase();
        req.path = QStringLiteral("/shifts/") + QString::number(owner->shiftId);
        req.token = m_page.bearer();
        req.timeoutMs = timing().request;
        const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
        if (r.ok() && json::text(json::at(r.body, {"data", "status"})) == QLatin1String("closed")) {
            UnsettledWrite done(m_close.road());
            done.restore(w);
            done.finish();
            pending.dropSeenOfShift(page.server, owner->shiftId);
            emit successShown(QStringLiteral("Penutupan shift #") + QString::number(owner->shiftId)
                              + QStringLiteral(" sudah tercatat di server."));
        }
    }
}

QString ShiftClosing::pendingNotice() const
{
    return ShiftPage::unknownWriteNotice(m_close, QStringLiteral("Penutupan shift ini (kas akhir Rp "),
                                         QLatin1String("close_cash"), QStringLiteral("Tutup Shift Sekarang"),
                                         QStringLiteral("penutupan"));
}
