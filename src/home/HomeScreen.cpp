#include "HomeScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "RoleRules.h"
#include "Session.h"
#include "ShiftRules.h"

#include <QDebug>
#include "core/Logging.h"

HomeScreen::HomeScreen(QObject *parent) : SessionScreen(parent)
{
    connect(&m_refresh, &QTimer::timeout, this, &HomeScreen::tick);
}

QString HomeScreen::token() const
{
    return session() ? session()->token() : QString();
}

QString HomeScreen::baseUrl() const
{
    return sessionApiBase();
}

bool HomeScreen::restoShift() const
{
    return m_shift && isRestoShift(*m_shift);
}

QString HomeScreen::shiftStartedAt() const
{
    return m_shift ? ShiftRecord::from(*m_shift).startedAt : QStringLiteral("-");
}

QString HomeScreen::shiftOpeningCash() const
{
    return formatRpFull(m_shift ? ShiftRecord::from(*m_shift).startingCash : Money());
}

QString HomeScreen::shiftOrders() const
{
    return (m_shift ? ShiftRecord::from(*m_shift).totalOrders : QStringLiteral("0")) + QStringLiteral(" Transaksi");
}

QString HomeScreen::shiftSales() const
{
    return formatRpFull(m_shift ? ShiftRecord::from(*m_shift).totalSales : Money());
}

QString HomeScreen::summarySales() const
{
    return formatRpFull(m_summary ? m_summary->sales : Money());
}

QString HomeScreen::summaryOrders() const
{
    return QString::number(m_summary ? m_summary->orders : 0) + QStringLiteral(" Transaksi");
}

QString HomeScreen::summaryCashIn() const
{
    return formatRpFull(m_summary ? m_summary->cashIn : Money());
}

QString HomeScreen::summaryQrisIn() const
{
    return formatRpFull(m_summary ? m_summary->qrisIn : Money());
}

bool HomeScreen::showsKasbon() const
{
    return session() && hasKasbonPermission(session()->assignments());
}

void HomeScreen::open()
{
    if (m_opened)
        return;
    m_opened = true;
    saveBranchIdFromAssignments();
    loadDashboardData();
    m_refresh.start(timing().hubRefresh);
}

void HomeScreen::saveBranchIdFromAssignments()
{
    if (!session())
        return;
    const std::optional<qint64> id = hubBranchId(session()->assignments(), session()->userRecord());
    if (!id)
        return;
    if (!session()->setBranchId(*id)) {
        qCDebug(lcHome).noquote() << "Failed to cache branch_id in HomeScreen: the settings store cannot be written";
        return;
    }
    qCDebug(lcHome).noquote() << "HomeScreen cached branch_id:" << *id;
}

void HomeScreen::loadDashboardData()
{
    loadBoth();
}

QCoro::Task<void> HomeScreen::loadBoth()
{
    auto shift = fetchActiveShift(Mode::WithIndicator);
    auto summary = fetchTodaySummary(Mode::WithIndicator);
    co_await guarded(this, std::move(shift));
    co_await guarded(this, std::move(summary));
    emit loaded();
}

void HomeScreen::tick()
{
    emit refreshTicked();
    if (m_tab != 0)
        return;
    fetchActiveShift(Mode::Silent);
    fetchTodaySummary(Mode::Silent);
}

QCoro::Task<void> HomeScreen::fetchActiveShift(Mode mode)
{
    if (mode == Mode::WithIndicator)
        setLoadingShift(true);
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = baseUrl(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/shifts/active"), bearer,
                                                                         {}, timing().request, this));
    std::optional<std::optional<QJsonObject>> shift; // outer none: the load failed
    if (r.ok()) {
        const QJsonObject data = r.data().toObject();
        const QJsonValue has = data.value(QLatin1String("has_active_shift"));
        const QJsonValue s = data.value(QLatin1String("shift"));
        if (!(has.isBool() && has.toBool()))
            shift.emplace(std::nullopt);
        else if (s.isObject())
            shift.emplace(s.toObject());
    }
    if (shift) {
        if (*shift && isRestoShift(**shift)) {
            // The terminal reopens a restaurant shift in Resto mode; a shift without a whole id
            // has no key of its own.
            if (const auto id = shiftIdOf(**shift))
                LocalStore::instance().setInt(restoModeKey(*id), 1);
        }
        m_shift = *shift;
        emit shiftChanged();
    }
    if (mode == Mode::WithIndicator)
        setLoadingShift(false);
}

QCoro::Task<void> HomeScreen::fetchTodaySummary(Mode mode)
{
    if (mode == Mode::WithIndicator)
        setLoadingSummary(true);
    const QString base = baseUrl(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/orders/summary"),
                                                                         bearer, {}, timing().request, this));
    if (r.ok()) {
        const QJsonValue data = r.data();
        if (data.isObject() || !json::isPresent(data)) {
            m_summary = data.isObject() ? std::optional(readTodaySummary(data.toObject())) : std::nullopt;
            emit summaryChanged();
        }
    }
    if (mode == Mode::WithIndicator)
        setLoadingSummary(false);
}

void HomeScreen::selectTab(int tab)
{
    if (tab < 0 || tab > 2)
        return;
    if (tab != m_tab) {
        m_tab = tab;
        emit tabChanged();
    }
    if (tab == 0)
        loadDashboardData();
}

void HomeScreen::openTerminal()
{
    if (!m_shift)
        return;
    const std::optional<qint64> id = shiftIdOf(*m_shift);
    const std::optional<qint64> stored = id ? LocalStore::instance().getInt(restoModeKey(*id)) : std::nullopt;
    const int mode = terminalModeFor(stored, isRestoShift(*m_shift));
    emit pageRequested(Pages::PosTerminal,
                       {{QStringLiteral("shiftId"), id.value_or(0)},
                        {QStringLiteral("mode"), mode}});
}

void HomeScreen::openShiftPage()
{
    emit pageRequested(Pages::ShiftManagement,
                       {{QStringLiteral("activeShift"), m_shift ? QVariant(m_shift->toVariantMap()) : QVariant()}});
}

void HomeScreen::openKasbon()
{
    emit pageRequested(Pages::KasbonHome, {});
}

void HomeScreen::setLoadingShift(bool v)
{
    if (v == m_loadingShift)
        return;
    m_loadingShift = v;
    emit loadingChanged();
}

void HomeScreen::setLoadingSummary(bool v)
{
    if (v == m_loadingSummary)
        return;
    m_loadingSummary = v;
    emit loadingChanged();
}
