/*
 * Runs the shift page around one optional shift, m_page.shownShift(): without it the opening form
 * applies, with it the detail load, the refresh timer and the close. The branch, opening and
 * closing parts share m_page, and their signals are passed on here so that the view listens to one
 * object. The opener's shift must be set before start(), which then takes back unsettled writes
 * and begins loading. After that, followOpenShift() can still fill an empty page with a shift the
 * session read.
 */
#include "ShiftManagementScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "ShiftRules.h"

#include <QJSValue>
#include <QScopeGuard>
#include <initializer_list>

ShiftManagementScreen::ShiftManagementScreen(QObject *parent) : SessionScreen(parent)
{
    // The notice names the opening on the open form and the close on the active shift: a page
    // that follows a shift read open elsewhere drops the settled opening's notice.
    connect(this, &ShiftManagementScreen::writingChanged, this, &ShiftManagementScreen::pendingChanged);
    connect(this, &ShiftManagementScreen::givenChanged, this, &ShiftManagementScreen::pendingChanged);
    // The shift is looked up at each tick, so a tick without one sends nothing.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_page.shownShift())
            fetchShiftDetailSilent();
    });

    connect(&m_page, &ShiftPage::loadingChanged, this, &ShiftManagementScreen::loadingChanged);
    connect(&m_page, &ShiftPage::writingChanged, this, &ShiftManagementScreen::writingChanged);
    connect(&m_branches, &ShiftBranches::changed, this, &ShiftManagementScreen::branchesChanged);
    // What both writes tell alike.
    for (ShiftWrite *part : std::initializer_list<ShiftWrite *>{&m_opening, &m_closing}) {
        connect(part, &ShiftWrite::formChanged, this, &ShiftManagementScreen::formChanged);
        connect(part, &ShiftWrite::shiftDone, this, &ShiftManagementScreen::shiftDone);
        connect(part, &ShiftWrite::errorShown, this, &ShiftManagementScreen::errorShown);
        connect(part, &ShiftWrite::successShown, this, &ShiftManagementScreen::successShown);
    }
    connect(&m_opening, &ShiftOpening::pinChanged, this, &ShiftManagementScreen::pinChanged);
    connect(&m_opening, &ShiftOpening::candidateChanged, this, &ShiftManagementScreen::openCandidateChanged);
    connect(&m_opening, &ShiftOpening::pinDialogRequested, this, &ShiftManagementScreen::pinDialogRequested);
    connect(&m_opening, &ShiftOpening::pinDialogClosed, this, &ShiftManagementScreen::pinDialogClosed);
    connect(&m_opening, &ShiftOpening::terminalRequested, this, &ShiftManagementScreen::terminalRequested);
    connect(&m_closing, &ShiftClosing::blockersChanged, this, &ShiftManagementScreen::closeBlockersChanged);
    // Stopping the timer prevents later ticks only; a detail request already sent still gets its
    // answer.
    connect(&m_closing, &ShiftClosing::closed, &m_refresh, &QTimer::stop);
    connect(&m_closing, &ShiftClosing::pageCloseRequested, this, &ShiftManagementScreen::pageCloseRequested);
}

QVariant ShiftManagementScreen::activeShiftValue() const
{
    // An invalid QVariant reaches QML as undefined, which is how the view sees that no shift is
    // open.
    return m_page.shownShift() ? QVariant(m_page.shownShift()->toVariantMap()) : QVariant();
}

void ShiftManagementScreen::setActiveShift(const QVariant &shift)
{
    // The opener's shift is taken once: the page never switches between its two views.
    if (m_started)
        return;
    // A JS object handed on by a view arrives as a QJSValue, not as a map.
    const QVariant given = shift.metaType() == QMetaType::fromType<QJSValue>() ? shift.value<QJSValue>().toVariant() : shift;
    // Anything that is not an object, such as undefined or null, means no shift and leads to the
    // opening form. An empty object still counts as a shift, though one without an id to load.
    const QJsonValue v = QJsonValue::fromVariant(given);
    m_page.setShownShift(v.isObject() ? std::optional(v.toObject()) : std::nullopt);
    emit givenChanged();
}

bool ShiftManagementScreen::showsBranchPicker() const
{
    // An owner gets the picker even while the list is empty, for example before the fetch has
    // answered; other users get it once there is a branch to show.
    return !m_branches.branches().isEmpty() || m_page.userIsOwner();
}

QString ShiftManagementScreen::shiftIdText() const
{
    return m_page.shownShift() ? json::text(m_page.shownShift()->value(QLatin1String("id"))) : QString();
}

QString ShiftManagementScreen::startText() const
{
    // m_detail is empty until the first load succeeds, so the shift handed over goes along as a
    // second source. restoHeader() does the same.
    return m_page.shownShift() ? shiftStartText(m_detail, *m_page.shownShift()) : QStringLiteral("-");
}

bool ShiftManagementScreen::restoHeader() const
{
    return m_page.shownShift() && isRestoHeader(m_detail, *m_page.shownShift());
}

QString ShiftManagementScreen::cashierName() const
{
    const QJsonValue name = session() ? session()->userRecord().value(QLatin1String("username")) : QJsonValue();
    return json::isPresent(name) ? json::text(name) : QStringLiteral("User");
}

void ShiftManagementScreen::start()
{
    if (m_started)
        return;
    // Set before any work: from here setActiveShift() is ignored and followOpenShift() begins to
    // listen. It also keeps a second start(), callable from QML besides componentComplete(), from
    // restoring and loading twice.
    m_started = true;
    // Comes first because it runs at once up to its first wait: a kept opening is back in
    // m_opening before the requests below go out.
    restoreWrites();
    fetchBranches();
    if (m_page.shownShift()) {
        fetchShiftDetail();
        startSilentRefreshTimer();
    }
}

void ShiftManagementScreen::sessionSet()
{
    // A null session is handed on as well; it just has no signal to connect.
    m_page.setSession(session());
    if (session())
        connect(session(), &SessionContext::openShiftRead, this, &ShiftManagementScreen::followOpenShift);
}

void ShiftManagementScreen::followOpenShift(const QJsonObject &shift)
{
    // An opening on its way settles itself on this page; a shift without a readable id
    // addresses no detail.
    if (!m_started || m_page.shownShift() || m_page.writing() || m_opening.pinSubmitting() || !shiftIdOf(shift))
        return;
    // Asked last because it is more than a test. With an opening of unknown outcome it weighs this
    // shift against what was sent, and may settle that opening or put a question to the cashier.
    // The guards above must have passed before that happens.
    if (!m_opening.mayFollow(shift))
        return;
    // The shift is stored before givenChanged, whose listeners read it back through hasActiveShift
    // and shiftIdText.
    m_page.setShownShift(shift);
    emit givenChanged();
    // The PIN dialog may still stand over the opening form, which is gone now.
    emit pinDialogClosed();
    fetchShiftDetail();
    startSilentRefreshTimer();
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
    const std::optional<qint64> id = m_page.shownShift() ? shiftIdOf(*m_page.shownShift()) : std::nullopt;
    if (!id)
        co_return; // an id that cannot be read addresses no shift
    // Taken after the id check, so a call that sends nothing does not make a load still under way
    // look outdated.
    const LatestOnly::Token load = m_detailLoads.start();
    if (withSpinner)
        m_page.setLoading(true);
    const QString base = sessionApiBase(), token = m_page.bearer();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/shifts/") + QString::number(*id),
                                                                         token, {}, timing().request, this));
    // An answer overtaken by a newer load is dropped.
    if (m_detailLoads.isCurrent(load) && r.ok()) {
        const QJsonValue data = r.data();
        if (data.isObject()) {
            m_detail = data.toObject();
            emit detailChanged();
        } else if (withSpinner && !json::isPresent(data)) {
            // Only a load with a spinner may clear the detail, and only when the answer carries no
            // data. A silent refresh with the same answer keeps the header as it was, and a failed
            // request changes nothing in either case.
            m_detail.reset();
            emit detailChanged();
        }
    }
    // Outside the isCurrent() test: a silent tick may overtake this load, and as silent loads
    // never touch the spinner, it would otherwise stay on.
    if (withSpinner)
        m_page.setLoading(false);
}

void ShiftManagementScreen::startSilentRefreshTimer()
{
    m_refresh.stop();
    // The first tick comes a full interval later, so callers load the detail themselves
    // beforehand.
    m_refresh.start(timing().hubRefresh);
}

void ShiftManagementScreen::openHistory()
{
    // The answer of a write on its way must land on this page, not on one above it.
    if (!m_page.writing())
        emit historyRequested();
}

QCoro::Task<void> ShiftManagementScreen::restoreWrites()
{
    // Kept writes are looked up by their owner; with an incomplete one nothing is taken back.
    if (!m_page.ownerOf(0).complete())
        co_return;
    m_opening.restoreKept();
    // Fires when the coroutine ends, after both parts are restored. It is emitted even if
    // writing() did not change, because pendingChanged hangs on it and the view must read
    // pendingNotice() again.
    const auto notice = qScopeGuard([this] { emit writingChanged(); });
    co_await m_closing.restoreKept();
}

QString ShiftManagementScreen::pendingNotice() const
{
    // A write on its way has no settled notice yet; the waiting text speaks for it meanwhile.
    if (m_page.writing())
        return {};
    return m_page.shownShift() ? m_closing.pendingNotice() : m_opening.pendingNotice();
}
