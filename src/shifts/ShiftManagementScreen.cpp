#include "ShiftManagementScreen.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "CloseGate.h"
#include "Session.h"
#include "ShiftRules.h"

#include <QJSValue>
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
const QString kCloseStillUnknown =
    QStringLiteral("Status penutupan shift belum dapat dipastikan. Periksa koneksi lalu tekan \"Tutup Shift "
                   "Sekarang\" untuk memeriksa lagi.");

QString withoutException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

} // namespace

ShiftManagementScreen::ShiftManagementScreen(QObject *parent) : SessionScreen(parent)
{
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
    const bool ownOpeningUnknown = m_open.unknown();
    m_open.forget();
    m_activeShift = shift;
    emit givenChanged();
    emit pinDialogClosed();
    // This page's own opening whose answer was lost: the shift read is what it did.
    if (ownOpeningUnknown)
        takeOpenShift(shift, m_restoMode, kOpenFound);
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
    const OpenOutcome outcome = co_await sendOpening(std::get<Money>(cash), std::move(pin));
    setWriting(false);
    if (!withPin)
        setLoading(false);
    co_return outcome;
}

QCoro::Task<ShiftManagementScreen::OpenOutcome> ShiftManagementScreen::sendOpening(Money cash, std::optional<QString> pin)
{
    const bool withPin = pin.has_value();
    const auto fail = [this, withPin](const QString &message) {
        if (withPin)
            return OpenOutcome{std::nullopt, message};
        emit errorShown(message);
        return OpenOutcome{};
    };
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
    if (pin)
        body.insert(QStringLiteral("supervisor_pin"), *pin);

    // An earlier opening whose answer never came may have opened the shift, or may still: look
    // before sending another one, and send only once a look begun late enough found nothing.
    if (m_open.unknown()) {
        const QDateTime lookStart = Clock::now();
        const ActiveShift found = co_await lookForOpenShift(branch);
        if (!found)
            co_return fail(kOpenStillUnknown);
        if (*found)
            co_return OpenOutcome{takeOpenShift(**found, chosenMode, kOpenFound), std::nullopt};
        m_open.lookFoundNothing(lookStart);
        if (!m_open.mayResend())
            co_return fail(m_open.gate().stillWorkingText(kOpeningSubject, Clock::now()));
        // Not open: sent again below, with the same key when the form is unchanged.
    }

    ApiRequest req;
    req.method = "POST";
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/open");
    req.query = {{QStringLiteral("branch_id"), QString::number(branch)}};
    req.json = body;
    req.token = token();
    const QByteArray branchText = QByteArray::number(branch);
    req.headers = {{"X-Branch-Id", branchText}, {"branch_id", branchText}};
    req.idempotencyKey = m_open.keyFor(body);
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_open.settle(r);

    if (r.writeUnsettled()) {
        // Never sent again by itself: the server's own record tells what happened.
        if (withPin)
            setPinState(true, kOpenUnknown);
        else
            emit errorShown(kOpenUnknown);
        const QDateTime lookStart = Clock::now();
        const ActiveShift found = co_await lookForOpenShift(branch);
        if (!found)
            co_return fail(kOpenStillUnknown);
        if (*found)
            co_return OpenOutcome{takeOpenShift(**found, chosenMode, kOpenFound), std::nullopt};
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
    // cashier's; a new kasbon or another repayment is named, and the close goes on once seen.
    const QString me = session() ? WriteOwner::userOf(session()->userRecord()) : QString();
    const PendingWrites kept(LocalStore::instance());
    const CloseGate gate = closeGateOf(kept.ofShift(sessionApiBase(), *id), kept.all(), sessionApiBase(), me);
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
    if (m_close.unknown()) {
        const QDateTime lookStart = Clock::now();
        const std::optional<bool> closed = co_await shiftClosedNow(*id);
        if (!closed) {
            closeEndsOnPage(kCloseStillUnknown);
            co_return;
        }
        if (*closed) {
            closedOnServer(kCloseFound);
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
    ApiRequest req;
    req.method = "POST";
    req.base = sessionApiBase();
    req.path = QStringLiteral("/shifts/") + QString::number(*id) + QStringLiteral("/close");
    req.json = body;
    req.token = token();
    req.idempotencyKey = m_close.keyFor(body);
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_close.settle(r);

    if (r.writeUnsettled()) {
        emit errorShown(kCloseUnknown);
        const QDateTime lookStart = Clock::now();
        const std::optional<bool> closed = co_await shiftClosedNow(*id);
        if (!closed) {
            closeEndsOnPage(kCloseStillUnknown);
        } else if (*closed) {
            closedOnServer(kCloseFound);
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
    // The sales this till saw in the shift are of no use once it is closed with nothing unsettled.
    if (const auto id = m_activeShift ? shiftIdOf(*m_activeShift) : std::nullopt)
        PendingWrites(LocalStore::instance()).dropSeenOfShift(sessionApiBase(), *id);
    emit shiftDone();
    emit successShown(message);
    setWriting(false);
    setLoading(false);
    emit pageCloseRequested();
}

void ShiftManagementScreen::closeEndsOnPage(const QString &error)
{
    emit errorShown(error);
    setWriting(false);
    setLoading(false);
}

void ShiftManagementScreen::openHistory()
{
    // The answer of a write on its way must land on this page, not on one above it.
    if (!m_writing)
        emit historyRequested();
}
