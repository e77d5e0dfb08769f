#include "HomeScreen.h"
#include "HubRules.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "OwnRecords.h"
#include "PendingWrites.h"
#include "ReadFailure.h"
#include "RoleRules.h"
#include "Session.h"
#include "ShiftRules.h"

#include <QDebug>
#include <algorithm>
#include <utility>
#include "core/Logging.h"

HomeScreen::HomeScreen(QObject *parent) : SessionScreen(parent)
{
    connect(&m_refresh, &QTimer::timeout, this, &HomeScreen::tick);
}

QString HomeScreen::userId() const
{
    return session() ? WriteOwner::userOf(session()->userRecord()) : QString();
}

void HomeScreen::reloadStrayWrites()
{
    // A write of another shift only once the open one is known: the open shift's is the terminal's.
    const std::optional<qint64> open = m_shiftKnown ? std::optional(m_shift ? shiftIdOf(*m_shift).value_or(0) : 0)
                                                    : std::nullopt;
    PendingWrites pending(LocalStore::instance());
    QVariantList out;
    QSet<QString> listed;
    const auto add = [&out, &listed](const QString &storeKey, const QString &title, StrayKind kind, qint64 shiftId,
                                     const QString &reference, const QDateTime &back = {}) {
        listed.insert(storeKey);
        out.append(QVariantMap{{QStringLiteral("storeKey"), storeKey},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("detail"), strayDetail(kind, shiftId, reference, back)},
                               {QStringLiteral("letGoQuestion"), strayLetGoQuestion(kind)}});
    };
    const auto unreadableTitle = [](const QString &storeKey) {
        return QStringLiteral("Catatan transaksi tidak terbaca (") + PendingWrites::roadLabel(PendingWrites::roadOfKey(storeKey))
               + u')';
    };
    for (const PendingWrites::Entry &e : pending.strays(baseUrl(), userId(), open)) {
        if (!e.write) {
            add(e.storeKey, unreadableTitle(e.storeKey), StrayKind::Unreadable, 0, QString());
            continue;
        }
        const auto owner = e.write->owner();
        // Of the open shift only when set aside and due: the terminal takes it up. One set aside
        // whose shift has closed since is taken up by nothing.
        const StrayKind kind = !owner                                            ? StrayKind::Orphan
                               : !PendingWrites::takenUpByTerminal(e.write->road) ? StrayKind::Kasbon
                               : open && owner->shiftId == *open                  ? StrayKind::AsideDue
                                                                                  : StrayKind::ShiftClosed;
        add(e.storeKey, e.write->description(), kind, owner ? owner->shiftId : 0, e.write->reference());
    }
    // Set aside in the terminal and not due yet: listed from the press on, with when it comes
    // back there (its table, if it is a table write, takes nothing else meanwhile).
    for (const PendingWrites::Entry &e : open ? pending.entries() : QList<PendingWrites::Entry>()) {
        const auto owner = e.write ? e.write->owner() : std::nullopt;
        if (!owner || listed.contains(e.storeKey) || !e.write->setAside() || e.write->back()
            || !PendingWrites::takenUpByTerminal(e.write->road) || !PendingWrites::holdsShift(*e.write)
            || !WriteOwner::sameServer(owner->server, baseUrl()) || owner->user != userId() || owner->shiftId != *open)
            continue;
        add(e.storeKey, e.write->description(), StrayKind::AsideWaiting, owner->shiftId, e.write->reference(),
            e.write->backAt());
    }
    // What the store refused to read even once is listed too, though no read finds it now.
    for (const QString &key : std::as_const(m_failedKeys))
        if (!listed.contains(key) && LocalStore::instance().keysWithPrefix(key).contains(key))
            add(key, unreadableTitle(key), StrayKind::StoreRefused, 0, QString());
    if (out != m_strays) {
        m_strays = out;
        emit strayWritesChanged();
    }
    const QVariantList told = LetGoNotices(LocalStore::instance()).shownTo(baseUrl(), userId());
    if (told != m_letGo) {
        m_letGo = told;
        emit letGoNoticesChanged();
    }
    // Another cashier's shift on this till may still be open: only the close on this till (or
    // an older run's records, which no look reads) lets seen sales go.
    pending.pruneOlderSeen();
}

void HomeScreen::checkStrayWrite()
{
    emit pageRequested(Pages::OrderHistory, {});
}

bool HomeScreen::letGoStrayWrite(const QString &storeKey)
{
    bool listed = false;
    for (const QVariant &v : std::as_const(m_strays))
        listed = listed || v.toMap().value(QStringLiteral("storeKey")).toString() == storeKey;
    if (!listed)
        return false;
    qCWarning(lcHome).noquote() << "An unsettled write was let go by the cashier:" << storeKey;
    // A sale it may have stored stays weighed by every look of its shift.
    const bool gone = PendingWrites(LocalStore::instance()).letGoEntry(storeKey);
    if (gone)
        m_failedKeys.remove(storeKey);
    reloadStrayWrites();
    return gone;
}

void HomeScreen::acknowledgeLetGo(const QString &key)
{
    if (!LetGoNotices(LocalStore::instance()).acknowledge(key.toLatin1()))
        qCWarning(lcHome) << "A read notice could not be removed from the store";
    reloadStrayWrites();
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

QString HomeScreen::shiftState() const
{
    if (m_shift)
        return QStringLiteral("open");
    if (!m_shiftError.isEmpty())
        return QStringLiteral("unread");
    return m_shiftKnown ? QStringLiteral("none") : QStringLiteral("loading");
}

QString HomeScreen::shiftTitle() const
{
    const QString state = shiftState();
    if (state == QLatin1String("open"))
        return QStringLiteral("Shift Aktif");
    if (state == QLatin1String("none"))
        return QStringLiteral("Shift Belum Dibuka");
    return state == QLatin1String("unread") ? QStringLiteral("Status Shift Belum Diketahui")
                                            : QStringLiteral("Memuat Status Shift...");
}

QString HomeScreen::shiftReadNote() const
{
    if (m_shiftError.isEmpty())
        return {};
    if (m_shift)
        return QStringLiteral("Status shift tidak dapat dimuat ulang: ") + m_shiftError
               + QStringLiteral(" Ditampilkan shift terakhir yang terbaca ") + readfailure::whenRead(m_shiftReadAt) + u'.';
    return QStringLiteral("Status shift tidak dapat dimuat: ") + m_shiftError
           + QStringLiteral(" Jadi belum diketahui apakah ada shift yang terbuka.");
}

QString HomeScreen::summaryReadNote() const
{
    if (m_summaryError.isEmpty())
        return {};
    if (m_summaryKnown)
        return QStringLiteral("Ringkasan tidak dapat dimuat ulang: ") + m_summaryError
               + QStringLiteral(" Ditampilkan angka terakhir yang terbaca ") + readfailure::whenRead(m_summaryReadAt) + u'.';
    return QStringLiteral("Ringkasan hari ini tidak dapat dimuat: ") + m_summaryError;
}

// Figures never read show "-", never Rp 0.
QString HomeScreen::summarySales() const
{
    return m_summaryKnown ? formatRpFull(m_summary ? m_summary->sales : Money()) : QStringLiteral("-");
}

QString HomeScreen::summaryOrders() const
{
    return m_summaryKnown ? QString::number(m_summary ? m_summary->orders : 0) + QStringLiteral(" Transaksi")
                          : QStringLiteral("-");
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
    // An unsettled write the store cannot read is shown, never skipped.
    connect(&LocalStore::instance(), &LocalStore::errorOccurred, this, [this](const QString &key, const QString &) {
        if (!PendingWrites::isEntryKey(key) || m_failedKeys.contains(key))
            return;
        m_failedKeys.insert(key);
        reloadStrayWrites();
    });
    saveBranchIdFromAssignments();
    reloadStrayWrites(); // a notice for this cashier waits for no shift read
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
    m_loadAsked = true;
    setLoadingShift(true);
    setLoadingSummary(true);
    ask(m_shiftRead, true, &HomeScreen::fetchActiveShift);
    ask(m_summaryRead, true, &HomeScreen::fetchTodaySummary);
}

void HomeScreen::tick()
{
    emit refreshTicked();
    if (m_tab != 0)
        return;
    ask(m_shiftRead, false, &HomeScreen::fetchActiveShift);
    ask(m_summaryRead, false, &HomeScreen::fetchTodaySummary);
}

// One read of a kind is on its way at a time: a slow server is not asked again at every tick.
// A load asked meanwhile (a shift just opened on the page above) reads again once it ends, as the
// answer on its way may tell what was before.
void HomeScreen::ask(Read &read, bool fresh, QCoro::Task<void> (HomeScreen::*fetch)())
{
    if (read.running)
        read.again = read.again || fresh;
    else
        (this->*fetch)();
}

void HomeScreen::readEnded()
{
    if (m_loadAsked && !m_shiftRead.running && !m_summaryRead.running) {
        m_loadAsked = false;
        emit loaded();
    }
}

QCoro::Task<void> HomeScreen::fetchActiveShift()
{
    m_shiftRead.running = true;
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = baseUrl(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/shifts/active"), bearer,
                                                                         {}, timing().request, this));
    m_shiftRead.running = false;
    if (std::exchange(m_shiftRead.again, false)) {
        fetchActiveShift();
        co_return;
    }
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
        m_shiftKnown = true;
        m_shiftError.clear();
        m_shiftReadAt = Clock::now();
        emit shiftChanged();
        // The shift page above may still show its open form (an opening whose answer was lost).
        if (m_shift && session())
            session()->tellOpenShiftRead(*m_shift);
    }
    else {
        // What was read before stays, said to be old; no shift is ever taken from a failed read.
        m_shiftError = r.ok() ? readfailure::unreadableAnswer() : readfailure::reason(r);
        emit shiftChanged();
    }
    setLoadingShift(false);
    reloadStrayWrites();
    if (shift && !m_keptShiftsLooked) {
        m_keptShiftsLooked = true;
        dropListsOfClosedShifts(*shift ? shiftIdOf(**shift) : std::nullopt);
    }
    readEnded();
}

QCoro::Task<void> HomeScreen::dropListsOfClosedShifts(std::optional<qint64> openId)
{
    // The sales lists of shifts closed since (on another device too) would be kept for ever: a
    // read of each, once per hub, lets go those closed with nothing of them kept.
    const QString base = baseUrl(), bearer = token();
    QList<qint64> shifts = OwnRecords::keptShifts(LocalStore::instance(), base);
    // A sale let go or shown done weighs its shift's looks only until that shift is read closed,
    // whether or not the till kept sales of it.
    for (const PendingWrite &w : PendingWrites(LocalStore::instance()).all(PendingWrites::saleUnknownRoad()))
        if (const auto o = w.owner(); o && o->shiftId > 0 && WriteOwner::sameServer(o->server, base) && !shifts.contains(o->shiftId))
            shifts.append(o->shiftId);
    for (const qint64 id : std::as_const(shifts)) {
        const QList<PendingWrite> kept = PendingWrites(LocalStore::instance()).ofShift(base, id);
        if (id == openId || std::any_of(kept.cbegin(), kept.cend(), PendingWrites::holdsShift))
            continue;
        const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/shifts/") + QString::number(id),
                                                                             bearer, {}, timing().request, this));
        if (r.ok() && json::text(json::at(r.body, {"data", "status"})) == QLatin1String("closed"))
            PendingWrites(LocalStore::instance()).dropSeenOfShift(base, id);
    }
}

QCoro::Task<void> HomeScreen::fetchTodaySummary()
{
    m_summaryRead.running = true;
    const QString base = baseUrl(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/orders/summary"),
                                                                         bearer, {}, timing().request, this));
    m_summaryRead.running = false;
    if (std::exchange(m_summaryRead.again, false)) {
        fetchTodaySummary();
        co_return;
    }
    if (r.ok()) {
        const QJsonValue data = r.data();
        if (data.isObject() || !json::isPresent(data)) {
            m_summary = data.isObject() ? std::optional(readTodaySummary(data.toObject())) : std::nullopt;
            m_summaryKnown = true;
            m_summaryError.clear();
            m_summaryReadAt = Clock::now();
            emit summaryChanged();
            setLoadingSummary(false);
            readEnded();
            co_return;
        }
    }
    m_summaryError = r.ok() ? readfailure::unreadableAnswer() : readfailure::reason(r);
    emit summaryChanged();
    setLoadingSummary(false);
    readEnded();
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
