#include "ShiftManagementScreen.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "CloseGate.h"
#include "KasbonUnsent.h"
#include "Session.h"
#include "ShiftRules.h"

#include <QJSValue>
#include <QScopeGuard>
#include <QLoggingCategory>

#include "core/Logging.h"

namespace {

const QString kNetworkOnClose = QStringLiteral("Kesalahan jaringan saat menutup shift.");
// An opening or a close whose answer never came, and what the look at the server found.
const QString kOpenUnknown =
    QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah dibuka, sedang memeriksa shift aktif...");
const QString kOpenFound = QStringLiteral("Shift sudah dibuka.");
const QString kOpenNotOpened = QStringLiteral("Shift belum terbuka. Silakan coba buka shift lagi.");
const QString kOpenStillUnknown =
    QStringLiteral("Status pembukaan shift belum dapat dipastikan. Periksa koneksi lalu coba lagi; "
                   "shift akan diperiksa dulu sebelum dikirim ulang.");
const QString kCloseUnknown =
    QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah ditutup, sedang memeriksa status shift...");
const QString kCloseFound = QStringLiteral("Shift sudah ditutup.");
const QString kCloseNotClosed = QStringLiteral("Shift belum ditutup. Silakan coba tutup shift lagi.");
const QString kOpeningSubject = QStringLiteral("Pembukaan shift");
const QString kClosingSubject = QStringLiteral("Penutupan shift");
// The supervisor's PIN is never kept on this device: an opening kept for a resend is kept
// without it, and the PIN is asked for again before the same opening goes out again.
const QString kPinField = QStringLiteral("supervisor_pin");
const QString kPinAsked = QStringLiteral("supervisor_pin_asked");
const QString kPinAgain =
    QStringLiteral("Pembukaan shift sebelumnya dikirim dengan PIN supervisor, dan PIN tidak disimpan di perangkat ini. "
                   "Masukkan PIN supervisor lagi untuk mengirim ulang pembukaan yang sama.");
const QString kCloseStillUnknown =
    QStringLiteral("Status penutupan shift belum dapat dipastikan. Periksa koneksi lalu tekan \"Tutup Shift "
                   "Sekarang\" untuk memeriksa lagi.");

QString withoutException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

// An opening as it is kept: everything sent but the PIN.
QJsonObject keptOpening(QJsonObject body)
{
    body.remove(kPinField);
    return body;
}

} // namespace

ShiftManagementScreen::ShiftManagementScreen(QObject *parent) : SessionScreen(parent)
{
    // The notice names the opening on the open form and the close on the active shift: a page
    // that follows a shift read open elsewhere drops the settled opening's notice.
    connect(this, &ShiftManagementScreen::writingChanged, this, &ShiftManagementScreen::pendingChanged);
    connect(this, &ShiftManagementScreen::givenChanged, this, &ShiftManagementScreen::pendingChanged);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_activeShift)
            fetchShiftDetailSilent();
    });
}

QString ShiftManagementScreen::token() const
{
    return session() ? session()->token() : QString();
}

QVariant ShiftManagementScreen::activeShiftValue() const
{
    return m_activeShift ? QVariant(m_activeShift->toVariantMap()) : QVariant();
}

void ShiftManagementScreen::setActiveShift(const QVariant &shift)
{
    // The opener's shift is taken once: the page never switches between its two views.
    if (m_started)
        return;
    // A JS object handed on by a view arrives as a QJSValue, not as a map.
    const QVariant given = shift.metaType() == QMetaType::fromType<QJSValue>() ? shift.value<QJSValue>().toVariant() : shift;
    const QJsonValue v = QJsonValue::fromVariant(given);
    m_activeShift = v.isObject() ? std::optional(v.toObject()) : std::nullopt;
    emit givenChanged();
}

void ShiftManagementScreen::setOpenCash(const QString &v)
{
    if (v == m_openCash)
        return;
    m_openCash = v;
    emit formChanged();
}

void ShiftManagementScreen::setCloseCash(const QString &v)
{
    if (v == m_closeCash)
        return;
    m_closeCash = v;
    emit formChanged();
}

void ShiftManagementScreen::setRestoMode(int mode)
{
    if ((mode != 0 && mode != 1) || mode == m_restoMode)
        return;
    m_restoMode = mode;
    emit formChanged();
}

QVariantList ShiftManagementScreen::branchOptionList() const
{
    QVariantList out;
    for (const BranchOption &o : branchOptions(m_branches))
        out.append(QVariantMap{{QStringLiteral("value"), o.value}, {QStringLiteral("label"), o.label}});
    return out;
}

int ShiftManagementScreen::selectedBranchIndex() const
{
    if (!m_selectedBranchId)
        return -1;
    const QList<BranchOption> options = branchOptions(m_branches);
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).value == *m_selectedBranchId)
            return int(i);
    return -1;
}

bool ShiftManagementScreen::showsBranchPicker() const
{
    return !m_branches.isEmpty() || isUserOwner();
}

bool ShiftManagementScreen::isUserOwner() const
{
    return session() && ::isUserOwner(session()->userRecord());
}

QString ShiftManagementScreen::shiftIdText() const
{
    return m_activeShift ? json::text(m_activeShift->value(QLatin1String("id"))) : QString();
}

QString ShiftManagementScreen::startText() const
{
    return m_activeShift ? shiftStartText(m_detail, *m_activeShift) : QStringLiteral("-");
}

bool ShiftManagementScreen::restoHeader() const
{
    return m_activeShift && isRestoHeader(m_detail, *m_activeShift);
}

QString ShiftManagementScreen::cashierName() const
{
    const QJsonValue name = session() ? session()->userRecord().value(QLatin1String("username")) : QJsonValue();
    return json::isPresent(name) ? json::text(name) : QStringLiteral("User");
}

void ShiftManagementScreen::setLoading(bool v)
{
    if (v == m_loading)
        return;
    m_loading = v;
    if (!v)
        m_waitingText.clear();
    emit loadingChanged();
}

void ShiftManagementScreen::setWaitingText(const QString &text)
{
    if (text == m_waitingText)
        return;
    m_waitingText = text;
    emit loadingChanged();
}

void ShiftManagementScreen::setPinState(bool submitting, const QString &error)
{
    if (submitting == m_pinSubmitting && error == m_pinError)
        return;
    m_pinSubmitting = submitting;
    m_pinError = error;
    emit pinChanged();
}

void ShiftManagementScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    restoreWrites();
    fetchBranches();
    if (m_activeShift) {
        fetchShiftDetail();
        startSilentRefreshTimer();
    }
}

void ShiftManagementScreen::sessionSet()
{
    if (session())
        connect(session(), &SessionContext::openShiftRead, this, &ShiftManagementScreen::followOpenShift);
}

void ShiftManagementScreen::followOpenShift(const QJsonObject &shift)
{
    // An opening on its way settles itself on this page; a shift without a readable id
    // addresses no detail.
    if (!m_started || m_activeShift || m_writing || m_pinSubmitting || !shiftIdOf(shift))
        return;
    // This page's own opening whose answer was lost: the shift read is weighed against what was
    // sent; when the cashier is asked, the page does not switch under the question. When the read
    // began is not known here: as a look it never counts as late.
    if (openUnknown() && !m_openCandidate) {
        if (!openingFound(shift, m_restoMode, m_open.gate().sentMoment()).opened)
            return;
    } else if (openUnknown()) {
        return;
    }
    m_activeShift = shift;
    emit givenChanged();
    emit pinDialogClosed();
    fetchShiftDetail();
    startSilentRefreshTimer();
}

// ---- branch choice ----

std::optional<qint64> ShiftManagementScreen::fallbackBranchId() const
{
    if (const auto stored = LocalStore::instance().getInt(SessionKeys::branchId))
        return stored;
    return session() ? json::wholeOpt(session()->userRecord().value(QLatin1String("branch_id"))) : std::nullopt;
}

QCoro::Task<void> ShiftManagementScreen::fetchBranches()
{
    if (!session())
        co_return;
    const std::optional<qint64> fallback = fallbackBranchId();
    QJsonValue source = userAssignments(session()->userRecord());
    // A user record without a list of its own: the list login gave, so a cashier whom the
    // dashboard refuses still has a branch.
    if (!source.isArray())
        source = session()->assignments();
    const QJsonArray own = branchesFromAssignments(source);
    if (!own.isEmpty()) {
        m_branches = own;
        m_selectedBranchId = fallback ? fallback : json::wholeOpt(own.first().toObject().value(QLatin1String("id")));
        emit branchesChanged();
    }

    const QString base = sessionApiBase(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/owner/dashboard"), bearer,
                                                                         {}, timing().request, this));
    if (r.ok()) {
        const QJsonValue data = r.data();
        const QJsonValue rows = data.isObject() ? data.toObject().value(QLatin1String("branches")) : QJsonValue();
        if ((json::isPresent(data) && !data.isObject()) || (json::isPresent(rows) && !rows.isArray())) {
            qCDebug(lcShifts).noquote() << "Error fetching branches in ShiftManagementScreen: unexpected answer";
        } else if (!rows.toArray().isEmpty()) {
            m_branches = rows.toArray();
            m_selectedBranchId = branchChoice(m_branches, m_selectedBranchId, fallback);
            emit branchesChanged();
        }
    } else if (!r.answered()) {
        qCDebug(lcShifts).noquote() << "Error fetching branches in ShiftManagementScreen:" << r.error;
    }
    if (m_selectedBranchId)
        applyBranchContext(*m_selectedBranchId);
}

void ShiftManagementScreen::applyBranchContext(qint64 id)
{
    SessionContext *s = session();
    if (!s)
        return;
    if (s->applyBranchContext(id, assignmentsForBranch(s->assignments(), id)))
        qCDebug(lcShifts).noquote() << "[ShiftMgmt] Branch context applied: branch_id=" << id;
    else
        qCWarning(lcShifts).noquote() << "[ShiftMgmt] Failed to apply branch context: the stored login could not be rewritten";
}

void ShiftManagementScreen::chooseBranchAt(int index)
{
    const QList<BranchOption> options = branchOptions(m_branches);
    if (index < 0 || index >= options.size())
        return;
    m_selectedBranchId = options.at(index).value;
    emit branchesChanged();
    applyBranchContext(*m_selectedBranchId);
}

// ---- opening ----

QCoro::Task<ShiftManagementScreen::OpenOutcome> ShiftManagementScreen::openShift(std::optional<QString> pin)
{
    if (!m_selectedBranchId && !m_branches.isEmpty()) {
        m_selectedBranchId = json::wholeOpt(m_branches.first().toObject().value(QLatin1String("id")));
        emit branchesChanged();
    }
    if (!m_selectedBranchId) {
        emit errorShown(QStringLiteral("Silakan pilih cabang toko terlebih dahulu."));
        co_return OpenOutcome{};
    }
    const TypedCash cash = readOpeningCash(m_openCash);
    if (const QString *refused = std::get_if<QString>(&cash)) {
        emit errorShown(*refused);
        co_return OpenOutcome{};
    }
    const bool withPin = pin.has_value();
    if (!withPin)
        setLoading(true);
    setWriting(true);
    OpenOutcome outcome = co_await sendOpening(std::get<Money>(cash), std::move(pin));
    setWriting(false);
    if (withPin)
        co_return outcome;
    // Said once the spinner is gone: no error lies over the waiting box.
    setLoading(false);
    if (outcome.failure)
        emit errorShown(*std::exchange(outcome.failure, std::nullopt));
    co_return outcome;
}

QCoro::Task<ShiftManagementScreen::OpenOutcome> ShiftManagementScreen::sendOpening(Money cash, std::optional<QString> pin)
{
    const bool withPin = pin.has_value();
    // Shown by the caller: in the PIN dialog, or once the spinner is gone.
    const auto fail = [](const QString &message) { return OpenOutcome{std::nullopt, message}; };
    const qint64 branch = *m_selectedBranchId;
    applyBranchContext(branch);

    const bool owner = isUserOwner();
    const int chosenMode = m_restoMode;
    QJsonObject body{{QStringLiteral("open_cash"), cash.toJson()},
                     {QStringLiteral("resto_mode"), chosenMode},
                     {QStringLiteral("branch_id"), branch},
                     {QStringLiteral("branchId"), branch}};
    if (owner)
        body.insert(QStringLiteral("is_owner"), true);
    const QJsonObject kept = keptOpening(body);
    if (pin)
        body.insert(kPinField, *pin);

    // An earlier opening whose answer never came may have opened the shift, or may still: look
    // before sending another one, and send only once a look begun late enough found nothing.
    if (openUnknown()) {
        if (m_openCandidate)
            co_return OpenOutcome{};
        const Clock::Moment lookStart = Clock::moment();
        const ActiveShift found = co_await lookForOpenShift(branch);
        if (!found)
            co_return fail(kOpenStillUnknown);
        if (*found)
            co_return openingFound(**found, chosenMode, lookStart);
        m_open.lookFoundNothing(lookStart);
        if (!m_open.mayResend())
            co_return fail(m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
        // Not open: sent again below, with the same key when the form is unchanged.
        // The same opening went out with a PIN, which was not kept: it is asked for again.
        if (!withPin && m_open.body() == QJsonValue(kept) && m_open.kept().context.value(kPinAsked).toBool()) {
            setLoading(false);
            setPinState(false, kPinAgain);
            emit pinDialogRequested();
            co_return OpenOutcome{};
        }
    }
    const std::optional<QByteArray> key =
        keyFor(m_open, kept, 0, kOpeningSubject, cash, withPin ? QJsonObject{{kPinAsked, true}} : QJsonObject{});
    if (key && withPin && !m_open.kept().context.value(kPinAsked).toBool()) {
        QJsonObject context = m_open.kept().context;
        context.insert(kPinAsked, true);
        m_open.keep(context);
    }
    if (!key)
        co_return fail(QStringLiteral("Pembukaan shift tidak dikirim: perangkat gagal mencatatnya lebih dulu. "
                                      "Silakan coba lagi."));

    ApiRequest req;
    req.method = "POST";
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/open");
    req.query = {{QStringLiteral("branch_id"), QString::number(branch)}};
    req.json = body;
    req.token = token();
    const QByteArray branchText = QByteArray::number(branch);
    req.headers = {{"X-Branch-Id", branchText}, {"branch_id", branchText}};
    req.idempotencyKey = *key;
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_open.settle(r);

    if (r.writeUnsettled()) {
        // Never sent again by itself: the server's own record tells what happened.
        if (withPin)
            setPinState(true, kOpenUnknown);
        else
            setWaitingText(kOpenUnknown);
        const Clock::Moment lookStart = Clock::moment();
        const ActiveShift found = co_await lookForOpenShift(branch);
        if (!found)
            co_return fail(kOpenStillUnknown);
        if (*found)
            co_return openingFound(**found, chosenMode, lookStart);
        // The attempt stays unknown: the server may still be working on it, so a second press
        // looks again first and repeats the same key, once a late look found nothing.
        m_open.lookFoundNothing(lookStart);
        co_return fail(m_open.mayResend() ? kOpenNotOpened
                                          : m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
    }
    if (!r.answered())
        co_return fail(failureText(r));
    const QJsonObject answer = r.object();
    if (!(r.status == 201 || (r.status == 200 && r.statusTrue())))
        co_return fail(openRefusalText(answer));
    const QJsonValue dataValue = answer.value(QLatin1String("data"));
    if (!r.body.isObject() || (json::isPresent(dataValue) && !dataValue.isObject()))
        co_return fail(QStringLiteral("Kesalahan jaringan saat membuka shift."));
    const QJsonObject data = dataValue.toObject();

    const QJsonValue approval = data.value(QLatin1String("requires_approval"));
    if (approval.isBool() && approval.toBool() && !owner) {
        // Whatever the role text says, a step the server asks to authorise is authorised.
        if (!withPin) {
            setLoading(false);
            emit pinDialogRequested();
        }
        co_return OpenOutcome{};
    }
    co_return OpenOutcome{takeOpenShift(data, chosenMode, QStringLiteral("Shift berhasil dibuka.")), std::nullopt};
}

ShiftManagementScreen::Opened ShiftManagementScreen::takeOpenShift(const QJsonObject &shift, int chosenMode,
                                                                   const QString &message)
{
    const std::optional<qint64> id = shiftIdOf(shift);
    const int mode = isRestoShift(shift) ? 1 : chosenMode;
    if (!id)
        qCWarning(lcShifts) << "the opened shift came without a readable id; no mode is stored for it";
    else if (!LocalStore::instance().setInt(restoModeKey(*id), mode))
        qCWarning(lcShifts) << "the POS mode of shift" << *id << "was not stored";
    emit shiftDone();
    emit successShown(message);
    return Opened{id.value_or(0), mode};
}

QCoro::Task<ShiftManagementScreen::ActiveShift> ShiftManagementScreen::lookForOpenShift(std::optional<qint64> branch)
{
    ApiRequest req;
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/active");
    req.token = token();
    req.timeoutMs = timing().request;
    if (branch) {
        req.query = {{QStringLiteral("branch_id"), QString::number(*branch)}};
        req.headers = {{"X-Branch-Id", QByteArray::number(*branch)}};
    }
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    co_return readActiveShift(r);
}

void ShiftManagementScreen::setWriting(bool v)
{
    if (v == m_writing)
        return;
    m_writing = v;
    emit writingChanged();
}

void ShiftManagementScreen::openShiftNow()
{
    if (m_loading || m_pinSubmitting)
        return;
    openAndHandOver();
}

QCoro::Task<void> ShiftManagementScreen::openAndHandOver()
{
    const OpenOutcome outcome = co_await guarded(this, openShift(std::nullopt));
    if (outcome.opened)
        emit terminalRequested(outcome.opened->shiftId, outcome.opened->mode);
}

void ShiftManagementScreen::submitPin(const QString &typed)
{
    if (m_pinSubmitting)
        return;
    const std::optional<QString> pin = normalisedPin(typed);
    if (!pin) {
        setPinState(false, QStringLiteral("PIN harus terdiri dari 6 karakter."));
        return;
    }
    submitPinTask(*pin);
}

QCoro::Task<void> ShiftManagementScreen::submitPinTask(QString pin)
{
    setPinState(true, QString());
    const OpenOutcome outcome = co_await guarded(this, openShift(pin));
    if (outcome.failure) {
        setPinState(false, withoutException(*outcome.failure));
        co_return;
    }
    setPinState(false, QString());
    emit pinDialogClosed();
    if (outcome.opened)
        emit terminalRequested(outcome.opened->shiftId, outcome.opened->mode);
}

void ShiftManagementScreen::cancelPin()
{
    if (m_pinSubmitting)
        return;
    setPinState(false, QString());
    emit pinDialogClosed();
}

// ---- the active shift ----

QCoro::Task<void> ShiftManagementScreen::fetchShiftDetail()
{
    return loadDetail(true);
}

QCoro::Task<void> ShiftManagementScreen::fetchShiftDetailSilent()
{
    return loadDetail(false);
}

QCoro::Task<void> ShiftManagementScreen::loadDetail(bool withSpinner)
{
    const std::optional<qint64> id = m_activeShift ? shiftIdOf(*m_activeShift) : std::nullopt;
    if (!id)
        co_return; // an id that cannot be read addresses no shift
    const LatestOnly::Token load = m_detailLoads.start();
    if (withSpinner)
        setLoading(true);
    const QString base = sessionApiBase(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/shifts/") + QString::number(*id),
                                                                         bearer, {}, timing().request, this));
    // An answer overtaken by a newer load is dropped.
    if (m_detailLoads.isCurrent(load) && r.ok()) {
        const QJsonValue data = r.data();
        if (data.isObject()) {
            m_detail = data.toObject();
            emit detailChanged();
        } else if (withSpinner && !json::isPresent(data)) {
            m_detail.reset();
            emit detailChanged();
        }
    }
    if (withSpinner)
        setLoading(false);
}

void ShiftManagementScreen::startSilentRefreshTimer()
{
    m_refresh.stop();
    m_refresh.start(timing().hubRefresh);
}

void ShiftManagementScreen::closeShift()
{
    if (m_loading)
        return;
    closeTask();
}

QCoro::Task<void> ShiftManagementScreen::closeTask()
{
    if (!m_activeShift)
        co_return;
    const TypedCash cash = readClosingCash(m_closeCash);
    if (const QString *refused = std::get_if<QString>(&cash)) {
        emit errorShown(*refused);
        co_return;
    }
    const std::optional<qint64> id = shiftIdOf(*m_activeShift);
    if (!id) {
        emit errorShown(QStringLiteral("ID shift tidak terbaca. Muat ulang halaman shift."));
        co_return;
    }
    // A sale or payment of this shift whose answer never came is settled in the terminal first:
    // a closed shift would leave it without its road. So is a cash kasbon repayment of this
    // cashier's, sent without an answer or never sent; a new kasbon or another repayment is named,
    // and the close goes on once seen.
    // Whoever sent it on this till, table roads included; the close itself is this page's to settle.
    const QString me = session() ? WriteOwner::userOf(session()->userRecord()) : QString();
    const PendingWrites kept(LocalStore::instance());
    QList<PendingWrite> ofShift = kept.ofShift(sessionApiBase(), *id);
    ofShift.removeIf([this](const PendingWrite &w) { return w.road == m_close.road() || !PendingWrites::holdsShift(w); });
    const QList<PendingWrite> kasbonNeverSent =
        session() ? kasbon::writesNeverSent(sessionApiBase(), session()->userRecord()) : QList<PendingWrite>();
    const CloseGate gate = closeGateOf(ofShift, kept.all(), sessionApiBase(), me, kasbonNeverSent);
    bool seen = true;
    for (const PendingWrite &w : gate.notices)
        seen = seen && m_seenCloseNotices.contains(w.key);
    if (!gate.holds.isEmpty() || !seen) {
        // It stays on screen until read: each write, and whose it is.
        QVariantList rows;
        for (const PendingWrite &w : gate.holds)
            rows.append(closeGateRow(w, me));
        m_shownCloseNotices.clear();
        for (const PendingWrite &w : gate.notices) {
            rows.append(closeGateRow(w, me));
            m_shownCloseNotices.append(w.key);
        }
        m_closeNoticesOnly = gate.holds.isEmpty();
        m_closeBlockers = rows;
        emit closeBlockersChanged();
        co_return;
    }
    setLoading(true);
    setWriting(true);
    // An earlier close whose answer never came may have closed the shift, or may still: look
    // before sending another one, and send only once a look begun late enough found it open.
    if (closeUnknown()) {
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
    const std::optional<QByteArray> key = keyFor(m_close, body, *id, kClosingSubject, std::get<Money>(cash));
    if (!key) {
        closeEndsOnPage(QStringLiteral("Penutupan shift tidak dikirim: perangkat gagal mencatatnya lebih dulu. "
                                       "Silakan coba lagi."));
        co_return;
    }
    ApiRequest req;
    req.method = "POST";
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/") + QString::number(*id) + QStringLiteral("/close");
    req.json = body;
    req.token = token();
    req.idempotencyKey = *key;
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_close.settle(r);

    if (r.writeUnsettled()) {
        setWaitingText(kCloseUnknown);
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

QCoro::Task<std::optional<bool>> ShiftManagementScreen::shiftClosedNow(qint64 id)
{
    // Asked in the shift's own branch: none open there means it was closed. Another one open
    // says nothing of this one, so this one itself is read then.
    std::optional<qint64> branch = m_activeShift ? json::wholeOpt(m_activeShift->value(QLatin1String("branch_id")))
                                                 : std::nullopt;
    if (!branch && session())
        branch = session()->branchId();
    const ActiveShift found = co_await lookForOpenShift(branch);
    if (!found)
        co_return std::nullopt;
    if (!*found)
        co_return true;
    if (shiftIdOf(**found) == id)
        co_return false;
    ApiRequest req;
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/") + QString::number(id);
    req.token = token();
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    const QString status = json::text(json::at(r.body, {"data", "status"}));
    if (!r.ok() || (status != QLatin1String("closed") && status != QLatin1String("open")))
        co_return std::nullopt;
    co_return status == QLatin1String("closed");
}

void ShiftManagementScreen::continueClose()
{
    if (!m_closeNoticesOnly || m_closeBlockers.isEmpty())
        return;
    for (const QByteArray &key : std::as_const(m_shownCloseNotices))
        m_seenCloseNotices.insert(key);
    dismissCloseBlockers();
    closeShift();
}

void ShiftManagementScreen::dismissCloseBlockers()
{
    if (m_closeBlockers.isEmpty())
        return;
    m_closeBlockers.clear();
    emit closeBlockersChanged();
}

void ShiftManagementScreen::closedOnServer(const QString &message)
{
    m_refresh.stop();
    if (m_close.active())
        m_close.finish();
    // The sales this till saw in the shift are of no use once it is closed with nothing unsettled.
    if (const auto id = m_activeShift ? shiftIdOf(*m_activeShift) : std::nullopt)
        PendingWrites(LocalStore::instance()).dropSeenOfShift(sessionApiBase(), *id);
    setWriting(false);
    setLoading(false);
    emit shiftDone();
    emit successShown(message);
    emit pageCloseRequested();
}

QString ShiftManagementScreen::closeFoundText() const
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

void ShiftManagementScreen::closeEndsOnPage(const QString &error)
{
    // Said once the spinner is gone: no error lies over the waiting box.
    setWriting(false);
    setLoading(false);
    emit errorShown(error);
}

void ShiftManagementScreen::openHistory()
{
    // The answer of a write on its way must land on this page, not on one above it.
    if (!m_writing)
        emit historyRequested();
}

// ---- writes kept until settled ----

WriteOwner ShiftManagementScreen::ownerOf(qint64 shiftId) const
{
    return WriteOwner{sessionApiBase(), session() ? WriteOwner::userOf(session()->userRecord()) : QString(), shiftId};
}

std::optional<QByteArray> ShiftManagementScreen::keyFor(UnsettledWrite &write, const QJsonObject &body, qint64 shiftId,
                                                        const QString &what, Money amount, const QJsonObject &context)
{
    if (write.active() && write.unknown() && write.body() == QJsonValue(body))
        return write.resendKey();
    // Another body after a look late enough found nothing: the earlier one never came about.
    if (write.active())
        write.finish();
    PendingWrite w;
    w.scope = ownerOf(shiftId).scope();
    w.body = body;
    w.sentAt = Clock::now().toUTC();
    w.what = what;
    if (shiftId > 0)
        w.place = QStringLiteral("Shift #") + QString::number(shiftId);
    w.amount = amount;
    w.context = context;
    if (!write.begin(w))
        return std::nullopt;
    return write.key();
}

QCoro::Task<void> ShiftManagementScreen::restoreWrites()
{
    const WriteOwner opening = ownerOf(0);
    if (!opening.complete())
        co_return;
    if (QList<PendingWrite> kept = m_open.keptFor(opening); !kept.isEmpty()) {
        // An older run kept the PIN with the opening: it goes from the store now.
        PendingWrite &w = kept.first();
        if (w.body.toObject().contains(kPinField)) {
            w.body = keptOpening(w.body.toObject());
            w.context.insert(kPinAsked, true);
            if (!PendingWrites(LocalStore::instance()).save(w))
                qCWarning(lcShifts) << "the kept opening could not be stored again without its PIN";
            // The old value's bytes stay in freed pages and the journal until rewritten.
            else if (!LocalStore::instance().scrubFreedSpace())
                qCWarning(lcShifts) << "the settings file could not be scrubbed of the old PIN";
        }
        m_open.restore(w);
        // Opened with the shift the hub read open: it is weighed as this opening's look (when the
        // read began is not known here, so it never counts as late).
        if (m_activeShift)
            openingFound(*m_activeShift, int(json::whole(m_open.body().toObject().value(QLatin1String("resto_mode")))),
                         m_open.gate().sentMoment());
    }
    const auto notice = qScopeGuard([this] { emit writingChanged(); });
    const std::optional<qint64> shown = m_activeShift ? shiftIdOf(*m_activeShift) : std::nullopt;
    PendingWrites pending(LocalStore::instance());
    for (const PendingWrite &w : pending.all(m_close.road())) {
        const auto owner = w.owner();
        if (!owner || !WriteOwner::sameServer(owner->server, opening.server) || owner->user != opening.user)
            continue;
        if (shown && owner->shiftId == *shown) {
            m_close.restore(w);
            continue;
        }
        // A close of another shift: closed on the server, it is done; else it waits for the page
        // that shows its shift.
        ApiRequest req;
        req.base = sessionApiBase();
        req.path = QStringLiteral("/shifts/") + QString::number(owner->shiftId);
        req.token = token();
        req.timeoutMs = timing().request;
        const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
        if (r.ok() && json::text(json::at(r.body, {"data", "status"})) == QLatin1String("closed")) {
            UnsettledWrite done(m_close.road());
            done.restore(w);
            done.finish();
            pending.dropSeenOfShift(opening.server, owner->shiftId);
            emit successShown(QStringLiteral("Penutupan shift #") + QString::number(owner->shiftId)
                              + QStringLiteral(" sudah tercatat di server."));
        }
    }
}

ShiftManagementScreen::OpenOutcome ShiftManagementScreen::openingFound(const QJsonObject &shift, int chosenMode,
                                                                   const Clock::Moment &lookStart)
{
    // Alone only when it agrees with every field sent that it shows, and no look since the send
    // found nothing: else it may be another opening's (another device, or one stored late).
    const QJsonObject sent = m_open.body().toObject();
    const QJsonValue cash = json::first(shift, {"open_cash", "starting_cash"});
    const QJsonValue branch = json::first(shift, {"branch_id"});
    const bool cashAgrees = !json::isPresent(cash) || json::money(cash) == json::money(sent.value(QLatin1String("open_cash")));
    const bool branchAgrees = !json::isPresent(branch) || json::wholeOpt(branch) == json::wholeOpt(sent.value(QLatin1String("branch_id")));
    // A shift that names another user as its opener is another cashier's, never this opening's
    // alone (an opener given as a name, not an id, tells nothing).
    const std::optional<qint64> opener = json::wholeOpt(json::first(shift, {"user_id", "cashier_id", "opened_by", "created_by"}));
    const std::optional<qint64> me = session() ? json::wholeOpt(session()->userRecord().value(QLatin1String("id"))) : std::nullopt;
    const bool openerAgrees = !opener || opener == me;
    if (cashAgrees && branchAgrees && openerAgrees && !m_open.gate().wasMissing()) {
        m_open.finish();
        return OpenOutcome{takeOpenShift(shift, chosenMode, kOpenFound), std::nullopt};
    }
    m_openCandidate = shift;
    m_openCandidateMode = chosenMode;
    m_openCandidateLook = lookStart;
    const QStringList parts{
        QStringLiteral("Shift #") + json::text(shift.value(QLatin1String("id"))),
        json::isPresent(cash) ? QStringLiteral("kas awal Rp ") + formatRupiah(json::money(cash)) : QString(),
        json::isPresent(json::first(shift, {"opened_at", "started_at"}))
            ? QStringLiteral("dibuka ") + json::text(json::first(shift, {"opened_at", "started_at"}))
            : QString()};
    QStringList said;
    for (const QString &p : parts)
        if (!p.isEmpty())
            said.append(p);
    m_openCandidateText = QStringLiteral("Jawaban server untuk pembukaan shift Anda (kas awal Rp ")
                          + formatRupiah(json::money(sent.value(QLatin1String("open_cash"))))
                          + QStringLiteral(") tidak diterima. Server kini menunjukkan shift terbuka: ") + said.join(QStringLiteral(", "))
                          + (!openerAgrees ? QStringLiteral(". Shift ini tercatat atas nama pengguna lain.")
                             : m_open.gate().wasMissing()
                                 ? QStringLiteral(". Shift ini baru muncul setelah pemeriksaan sebelumnya tidak menemukannya.")
                                 : QStringLiteral(". Datanya tidak sama dengan yang dikirim."))
                          + QStringLiteral(" Apakah ini shift yang Anda buka?");
    setLoading(false);
    emit openCandidateChanged();
    return OpenOutcome{};
}

void ShiftManagementScreen::acceptOpenCandidate()
{
    if (!m_openCandidate)
        return;
    const QJsonObject shift = *std::exchange(m_openCandidate, std::nullopt);
    m_openCandidateText.clear();
    emit openCandidateChanged();
    qCInfo(lcShifts) << "the cashier took the open shift for the opening whose answer was lost";
    if (m_open.active())
        m_open.finish();
    const Opened opened = takeOpenShift(shift, m_openCandidateMode, kOpenFound);
    emit pinDialogClosed();
    emit terminalRequested(opened.shiftId, opened.mode);
}

void ShiftManagementScreen::rejectOpenCandidate()
{
    if (!m_openCandidate)
        return;
    m_openCandidate.reset();
    m_openCandidateText.clear();
    emit openCandidateChanged();
    // Not this opening's: as a look that found nothing of it, begun when that look began.
    if (m_open.active())
        m_open.lookFoundNothing(m_openCandidateLook);
    emit errorShown(m_open.mayResend() ? kOpenNotOpened : m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
}

QString ShiftManagementScreen::pendingNotice() const
{
    const bool closing = m_activeShift.has_value();
    const UnsettledWrite &w = closing ? m_close : m_open;
    if (m_writing || !w.active() || !w.unknown())
        return {};
    const QJsonObject body = w.body().toObject();
    const QString sent = w.kept().sentAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (closing)
        return QStringLiteral("Penutupan shift ini (kas akhir Rp ") + formatRupiah(json::money(body.value(QLatin1String("close_cash"))))
               + QStringLiteral(", dikirim ") + sent
               + QStringLiteral(") belum pasti tercatat di server. \"Tutup Shift Sekarang\" memeriksa server dulu; penutupan "
                                "hanya dikirim ulang setelah pemeriksaan yang cukup lama tidak menemukannya.");
    return QStringLiteral("Pembukaan shift sebelumnya (kas awal Rp ") + formatRupiah(json::money(body.value(QLatin1String("open_cash"))))
           + QStringLiteral(", dikirim ") + sent
           + QStringLiteral(") belum pasti tercatat di server. \"Buka Shift Sekarang\" memeriksa server dulu; pembukaan "
                            "hanya dikirim ulang setelah pemeriksaan yang cukup lama tidak menemukannya.")
           + (w.kept().context.value(kPinAsked).toBool()
                  ? QStringLiteral(" PIN supervisor diminta lagi sebelum dikirim ulang, karena PIN tidak disimpan di perangkat ini.")
                  : QString());
}
