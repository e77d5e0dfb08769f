/*
 * Loads the active shift and today's sales figures side by side and opens the pages that work on
 * them. loadBoth gives one token to both fetches, and each changes state only while that token is
 * the newest. Shift and summary each keep their last good value beside a ReadState, so a failed
 * reload shows the old value with the reason instead of emptying the card. A shift that names a
 * branch also moves the working branch in the store and the session, which later requests read
 * back. A new shift is offered only after a successful read that found no owner's shift.
 */
#include "OwnerPosDashboardScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "Session.h"
#include "ShiftRules.h"

#include "core/Logging.h"

namespace {

const QString kBranchKey = QStringLiteral("branch_id");
const QString kActiveBranchKey = QStringLiteral("active_branch_id");

// The branch the page's requests ask for, read when each starts.
std::optional<qint64> storedBranchId()
{
    const LocalStore &store = LocalStore::instance();
    // "branch_id" wins; the other key is asked only when this one gives no number.
    if (const auto id = store.getInt(kBranchKey))
        return id;
    return store.getInt(kActiveBranchKey);
}

ApiRequest branchRequest(const QString &base, const QString &path, const QString &token)
{
    ApiRequest req;
    req.base = base;
    req.path = path;
    req.token = token;
    req.timeoutMs = timing().request;
    // The branch goes out both as a query item and as a header. With no stored branch neither is
    // set, and fetchActiveShift recognises that case by the empty query.
    if (const auto id = storedBranchId()) {
        req.query = {{QStringLiteral("branch_id"), QString::number(*id)}};
        req.headers = {{"X-Branch-Id", QByteArray::number(*id)}};
    }
    return req;
}

// A load that got no readable answer leaves a line; a refusal leaves none.
void noteFailure(const char *what, const ApiResult &r)
{
    if (r.answered() || r.kind == ApiResult::Kind::Cancelled)
        return;
    const QString why = r.kind == ApiResult::Kind::TimedOut ? QStringLiteral("time-out")
                        : r.kind == ApiResult::Kind::NotJson ? QStringLiteral("the body is not JSON")
                                                             : r.error;
    qCDebug(lcShifts).noquote() << what << why;
}

// Why a read gave nothing to show: the server's refusal in its words, else what went wrong.
QString readFailure(const ApiResult &r)
{
    if (!r.answered())
        return failureText(r);
    const QString message = r.message();
    // A refusal without words still tells its status, for example "(HTTP 503)" at the end of the
    // text.
    return message.isEmpty() ? QStringLiteral("Server menolak permintaan (HTTP %1).").arg(r.status) : message;
}

QString readTime(const QDateTime &at)
{
    return at.toString(QStringLiteral("HH:mm"));
}

// Both keys of the working branch, "branch_id" first.
bool storeBranch(qint64 id)
{
    LocalStore &store = LocalStore::instance();
    // The second write is skipped when the first fails, so false means that either no key or only
    // "branch_id" was written.
    return store.setInt(kBranchKey, id) && store.setInt(kActiveBranchKey, id);
}

// The shift of an answer of GET "/shifts/active": none unless "has_active_shift" is true.
std::optional<QJsonObject> activeShiftOf(const ApiResult &r)
{
    const QJsonObject data = r.data().toObject();
    const QJsonValue has = data.value(QLatin1String("has_active_shift"));
    // Only a JSON true counts; the number 1 or the text "true" reads as no active shift.
    if (has.isBool() && has.toBool())
        return data.value(QLatin1String("shift")).toObject();
    return std::nullopt;
}

} // namespace

OwnerPosDashboardScreen::OwnerPosDashboardScreen(QObject *parent) : SessionScreen(parent) {}

void OwnerPosDashboardScreen::ReadState::answered()
{
    // A later failure sets only the failure text and leaves known and readAt alone, which is how
    // the problem texts can name the time of the values still shown.
    known = true;
    readAt = Clock::now();
    failure.clear();
}

QString OwnerPosDashboardScreen::shiftStatus() const
{
    // The order of the tests matters. An owner's shift kept from an earlier read outranks a failed
    // reload, and a failure outranks known, which stays true once any read has succeeded.
    if (isShiftOwnerActive())
        return QStringLiteral("SHIFT OWNER AKTIF");
    if (!m_shiftRead.failure.isEmpty())
        return QStringLiteral("STATUS SHIFT TIDAK TERBACA");
    return m_shiftRead.known ? QStringLiteral("SHIFT BELUM DIBUKA") : QStringLiteral("MEMERIKSA SHIFT...");
}

bool OwnerPosDashboardScreen::offersOpenShift() const
{
    // known alone would not do: after a failed reload it is still true although the present state
    // is uncertain, so the failure must be empty as well.
    return m_shiftRead.known && m_shiftRead.failure.isEmpty() && !isShiftOwnerActive();
}

QString OwnerPosDashboardScreen::shiftProblem() const
{
    if (m_shiftRead.failure.isEmpty())
        return {};
    // The time is named only while an owner's shift is still held. When the last good read gave a
    // cashier's shift or none, the text says that the owner's shift is unknown.
    if (isShiftOwnerActive())
        return QStringLiteral("Shift di bawah terbaca pukul %1; memuat ulang gagal: %2")
            .arg(readTime(m_shiftRead.readAt), m_shiftRead.failure);
    return QStringLiteral("Belum diketahui apakah shift owner sudah dibuka; memuat status shift gagal: %1")
        .arg(m_shiftRead.failure);
}

QString OwnerPosDashboardScreen::summaryProblem() const
{
    if (m_summaryRead.failure.isEmpty())
        return {};
    // After one good read the old figures stay on screen and are dated; before that there is
    // nothing to date, so the text calls the summary unknown.
    if (m_summaryRead.known)
        return QStringLiteral("Angka di bawah terbaca pukul %1; memuat ulang gagal: %2")
            .arg(readTime(m_summaryRead.readAt), m_summaryRead.failure);
    return QStringLiteral("Ringkasan penjualan belum diketahui; memuat gagal: %1").arg(m_summaryRead.failure);
}

bool OwnerPosDashboardScreen::isShiftOwnerActive() const
{
    // The leading :: reaches the free function; the bare name would find this method, which takes
    // no arguments. Without a session the user is an empty record.
    return ::isShiftOwnerActive(m_shift, session() ? session()->userRecord() : QJsonObject());
}

QString OwnerPosDashboardScreen::branchLabel() const
{
    // This and the getters below read the raw shift anew at each call, so m_shift is the only copy
    // that has to be kept current.
    return m_shift ? ShiftRecord::from(*m_shift).branchName : QString();
}

QString OwnerPosDashboardScreen::startText() const
{
    return m_shift ? ShiftRecord::from(*m_shift).startedAt : QStringLiteral("-");
}

QString OwnerPosDashboardScreen::openingCash() const
{
    return formatRpFull(m_shift ? ShiftRecord::from(*m_shift).startingCash : Money());
}

QString OwnerPosDashboardScreen::shiftOrders() const
{
    return (m_shift ? ShiftRecord::from(*m_shift).totalOrders : QStringLiteral("0")) + QStringLiteral(" Transaksi");
}

QString OwnerPosDashboardScreen::shiftSales() const
{
    return formatRpFull(m_shift ? ShiftRecord::from(*m_shift).totalSales : Money());
}

bool OwnerPosDashboardScreen::showsKasbon() const
{
    return session() && ownerShowsKasbon(session()->assignments(), session()->userRecord());
}

QString OwnerPosDashboardScreen::salesToday() const { return figure(formatRpFull(m_summary.sales)); }
QString OwnerPosDashboardScreen::transactionsToday() const
{
    return figure(QString::number(m_summary.transactions) + QStringLiteral(" Transaksi"));
}
QString OwnerPosDashboardScreen::avgInvoiceToday() const { return figure(formatRpFull(m_summary.avgInvoice)); }
QString OwnerPosDashboardScreen::cashPaymentsToday() const { return figure(formatRpFull(m_summary.cash)); }
QString OwnerPosDashboardScreen::digitalPaymentsToday() const { return figure(formatRpFull(m_summary.digital)); }
QString OwnerPosDashboardScreen::kasbonPaymentsToday() const { return figure(formatRpFull(m_summary.kasbon)); }

void OwnerPosDashboardScreen::start()
{
    // Only the first call loads; a later reload goes through loadPosDashboardData.
    if (m_started)
        return;
    m_started = true;
    loadPosDashboardData();
}

void OwnerPosDashboardScreen::loadPosDashboardData()
{
    reloadLetGoNotices(); // waits for no server read
    loadBoth();
}

void OwnerPosDashboardScreen::reloadLetGoNotices()
{
    // Notices are looked up by API base and user, so with no session or no readable user the list
    // becomes empty.
    const QString user = session() ? WriteOwner::userOf(session()->userRecord()) : QString();
    const QVariantList told = user.isEmpty() ? QVariantList()
                                             : LetGoNotices(LocalStore::instance()).shownTo(sessionApiBase(), user);
    // An unchanged list sends no signal, so a reload does not make the view rebuild its notices.
    if (told == m_letGo)
        return;
    m_letGo = told;
    emit letGoNoticesChanged();
}

void OwnerPosDashboardScreen::acknowledgeLetGo(const QString &key)
{
    if (!LetGoNotices(LocalStore::instance()).acknowledge(key.toLatin1()))
        qCWarning(lcShifts) << "A read notice could not be removed from the store";
    // The list is read again whether or not the removal worked, so a notice that is still stored
    // stays on screen.
    reloadLetGoNotices();
}

void OwnerPosDashboardScreen::openShiftHistory()
{
    if (session())
        emit pageRequested(Pages::ShiftHistory,
                           {{QStringLiteral("session"), QVariant::fromValue(session())}, {QStringLiteral("asPage"), true}},
                           false);
}

QCoro::Task<void> OwnerPosDashboardScreen::loadBoth()
{
    // Only the newest load applies its answers (and its store writes): an older one arriving
    // late would bring back a shift or figures the newer one replaced.
    const LatestOnly::Token token = m_loads.start();
    setLoading(true);
    // Both tasks are created before either is awaited. A QCoro task runs at once up to its first
    // wait, so the two requests overlap instead of following each other.
    auto shift = fetchActiveShift(token);
    auto summary = fetchTodaySummary(token);
    co_await guarded(this, std::move(shift));
    co_await guarded(this, std::move(summary));
    // An overtaken load leaves the loading flag and the loaded signal to the newer one, which may
    // still be running.
    if (!m_loads.isCurrent(token))
        co_return;
    setLoading(false);
    emit loaded();
}

// Asks once for the stored branch and, when that answer holds no shift of the owner, a second time
// without a branch. Gives true only when the answer was applied and a branch named by the shift
// was stored.
QCoro::Task<bool> OwnerPosDashboardScreen::fetchActiveShift(LatestOnly::Token token)
{
    const QString bearer = session() ? session()->token() : QString();
    ApiRequest req = branchRequest(sessionApiBase(), QStringLiteral("/shifts/active"), bearer);
    // Noted now because req is moved into the call below and must not be read afterwards.
    const bool byBranch = !req.query.isEmpty();
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    noteFailure("Failed to fetch active shift:", r);
    // Tested before the failure is looked at, so an overtaken load cannot mark the newer read as
    // failed.
    if (!m_loads.isCurrent(token))
        co_return false;
    // A failed read keeps the shift last read, and the card says that it is not known now.
    const auto failed = [this](const ApiResult &answer) {
        m_shiftRead.failure = readFailure(answer);
        emit shiftChanged();
        return false;
    };
    if (!r.ok())
        co_return failed(r);
    std::optional<QJsonObject> shift = activeShiftOf(r);
    // Asked by the stored branch (the home branch after a new sign-in), a server that answers by
    // branch hides the owner's own shift open in another one: asked without a branch, his own
    // shift wherever it is. Only his own is taken from that answer.
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    // Say the store holds branch 3 and the owner's shift is open at branch 5: the first answer
    // gives no shift or a cashier's, and the second finds his. When the second has none of his
    // either, the first answer stands, a cashier's shift included.
    if (byBranch && !::isShiftOwnerActive(shift, user)) {
        ApiRequest anywhere = branchRequest(sessionApiBase(), QStringLiteral("/shifts/active"), bearer);
        // branchRequest adds the stored branch by itself, so the query and the header both have to
        // go; either one left in would still name the branch.
        anywhere.query.clear();
        anywhere.headers.clear();
        const ApiResult own = co_await guarded(this, ApiClient::instance().send(std::move(anywhere), this));
        noteFailure("Failed to fetch active shift:", own);
        if (!m_loads.isCurrent(token))
            co_return false;
        // Unread, his own shift may be open elsewhere: the branch's answer alone is no answer.
        if (!own.ok())
            co_return failed(own);
        if (const auto found = activeShiftOf(own); ::isShiftOwnerActive(found, user))
            shift = found;
    }
    // An empty result is stored too: a good answer without a shift clears the one shown before.
    m_shift = shift;
    m_shiftRead.answered();
    emit shiftChanged();
    // A cashier's shift at the branch makes the branch current too.
    if (shift) {
        if (const auto branch = shiftBranchToStore(*shift)) {
            // The shift is already on the card here. Leaving now keeps the session on its old
            // branch when the store did not take the new one.
            if (!storeBranch(*branch)) {
                qCDebug(lcShifts).noquote() << "Failed to fetch active shift: the settings store cannot be written";
                co_return false;
            }
            // The setter is called only for a real change; a session without a branch counts as
            // different.
            if (session() && session()->branchId() != branch)
                session()->setBranchId(*branch);
        }
    }
    co_return true;
}

// Follows the pattern of the shift fetch with a single request. A failure records its reason and
// leaves m_summary alone; a good answer replaces all figures together, and only then is the read
// marked as known.
QCoro::Task<bool> OwnerPosDashboardScreen::fetchTodaySummary(LatestOnly::Token token)
{
    const QString bearer = session() ? session()->token() : QString();
    ApiRequest req = branchRequest(sessionApiBase(), QStringLiteral("/orders/summary"), bearer);
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(std::move(req), this));
    noteFailure("Failed to fetch today summary:", r);
    if (!m_loads.isCurrent(token))
        co_return false;
    if (!r.ok()) {
        m_summaryRead.failure = readFailure(r);
        emit summaryChanged();
        co_return false;
    }
    m_summary = readOwnerSummary(r.data().toObject());
    m_summaryRead.answered();
    emit summaryChanged();
    co_return true;
}

// The caller must have checked session(), which is read here without a test. The new context takes
// token, assignments and API base as they are now but has its own user and branch, so a page can
// work with a user record that differs from this screen's. This screen is passed as its parent.
SessionContext *OwnerPosDashboardScreen::sessionFor(const QJsonObject &user, std::optional<qint64> branch)
{
    SessionContext::Values values{session()->token(), user, session()->assignments(), branch, session()->apiBase()};
    return new SessionContext(std::move(values), this);
}

void OwnerPosDashboardScreen::openNewShiftForm()
{
    if (!offersOpenShift())
        return; // the owner's shift may be open: no second one on a read that failed
    openShiftPage(std::nullopt);
}

void OwnerPosDashboardScreen::openShiftManagementScreen()
{
    // Passes on the shift last read, which may be a cashier's or none; openShiftPage hands none
    // over as an invalid QVariant.
    openShiftPage(m_shift);
}

void OwnerPosDashboardScreen::openShiftPage(const std::optional<QJsonObject> &shift)
{
    if (!session())
        return;
    const QJsonObject user = userCopyForShiftScreen(session()->userRecord(), session()->assignments());
    SessionContext *pageSession = sessionFor(user, session()->branchId());
    emit pageRequested(Pages::ShiftManagement,
                       {{QStringLiteral("session"), QVariant::fromValue(pageSession)},
                        {QStringLiteral("activeShift"), shift ? QVariant(shift->toVariantMap()) : QVariant()}},
                       true);
}

void OwnerPosDashboardScreen::openPosTerminalScreen()
{
    if (!m_shift || !session())
        return;
    // All steps below read this one copy, so the stored branch, the mode and the shift id belong
    // to the same shift even if m_shift is replaced.
    const QJsonObject shift = *m_shift;
    LocalStore &store = LocalStore::instance();
    const std::optional<qint64> branch = shiftBranchToStore(shift);
    if (branch) {
        storeBranch(*branch);
        if (session()->branchId() != branch)
            session()->setBranchId(*branch);
        // The stored user follows the branch; a record that cannot be read stays as it is.
        if (const auto stored = store.getString(SessionKeys::user)) {
            bool ok = false;
            const QJsonValue user = json::parse(stored->toUtf8(), &ok);
            if (ok && user.isObject())
                store.setString(SessionKeys::user,
                                QString::fromUtf8(json::compact(userWithShiftBranch(user.toObject(), shift))));
        }
    }
    // The stored mode is looked up under a key made from the shift; when nothing is stored,
    // ownerPosMode gets an empty optional and the shift to decide from.
    const int mode = ownerPosMode(store.getInt(ownerRestoModeKey(shift)), shift);
    // Built from the session's user and not from the stored one, so the page gets the shift's
    // branch even when the stored record was missing or unreadable.
    const QJsonObject user = userWithShiftBranch(session()->userRecord(), shift);
    // A shift that names no branch leaves the page on the session's current one. In the request
    // below, an unreadable shift id is passed as 0.
    SessionContext *pageSession = sessionFor(user, branch ? branch : session()->branchId());
    emit pageRequested(Pages::PosTerminal,
                       {{QStringLiteral("session"), QVariant::fromValue(pageSession)},
                        {QStringLiteral("shiftId"), shiftIdOf(shift).value_or(0)},
                        {QStringLiteral("mode"), mode}},
                       true);
}

void OwnerPosDashboardScreen::openKasbon()
{
    if (session())
        emit pageRequested(Pages::KasbonHome, {{QStringLiteral("session"), QVariant::fromValue(session())}}, false);
}

void OwnerPosDashboardScreen::setLoading(bool v)
{
    // Setting the same value again sends no signal, as when a second load starts while the first
    // still runs.
    if (v == m_loading)
        return;
    m_loading = v;
    emit loadingChanged();
}
