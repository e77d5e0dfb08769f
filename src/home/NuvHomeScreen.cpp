/*
 * Turns a user record and its role assignments into the launcher's greeting, branch, role, server
 * badge and module cards. open() copies the session's user into m_localUser, starts the clock
 * timer, then loads the badge and the kept clockings. The name and avatar come from that copy,
 * while the role and the cards read the session each time. Later changes arrive through tick(),
 * the session's signals and the reload methods, which update their state first and then emit the
 * signals the properties listen to.
 */
#include "NuvHomeScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "CloudServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "RoleRules.h"
#include "ServerAddresses.h"
#include "Session.h"
#include "UserRecord.h"

#include <QDebug>
#include "core/Logging.h"

NuvHomeScreen::NuvHomeScreen(QObject *parent) : SessionScreen(parent)
{
    m_now = Clock::now();
    connect(&m_clock, &QTimer::timeout, this, &NuvHomeScreen::tick);
}

QString NuvHomeScreen::greetingForHour(int hour)
{
    // Each bound is exclusive and the tests run upwards: hours 0 to 10 give "Selamat Pagi", 11 to
    // 14 "Selamat Siang", 15 to 17 "Selamat Sore" and 18 onwards "Selamat Malam".
    if (hour < 11)
        return QStringLiteral("Selamat Pagi");
    if (hour < 15)
        return QStringLiteral("Selamat Siang");
    if (hour < 18)
        return QStringLiteral("Selamat Sore");
    return QStringLiteral("Selamat Malam");
}

QString NuvHomeScreen::cashierNameOf(const QJsonObject &user)
{
    // The employee's full name wins; name and username are tried only when it comes back empty.
    if (const QString full = employeeFullName(user); !full.isEmpty())
        return full;
    const QJsonValue name = json::first(user, {"name", "username"});
    return json::isPresent(name) ? json::text(name) : QStringLiteral("Kasir");
}

QString NuvHomeScreen::initialOf(const QString &name)
{
    // The leading :: is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return ::initialOf(name, QStringLiteral("K"));
}

QString NuvHomeScreen::branchNameOf(const QJsonArray &assignments, const QJsonObject &user)
{
    // A blank branch_name is passed over instead of ending the search, so the names "" and "Cabang
    // B" give "Cabang B". The user record is asked only when no assignment names a branch, its
    // branch before its business.
    for (const QJsonValue &a : assignments) {
        if (!a.isObject())
            continue;
        const QString name = json::text(a.toObject().value(QLatin1String("branch_name")));
        if (!name.isEmpty())
            return name;
    }
    for (const char *key : {"branch", "business"}) {
        const QJsonValue holder = user.value(QLatin1String(key));
        if (!holder.isObject())
            continue;
        const QString name = json::text(holder.toObject().value(QLatin1String("name")));
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Cabang Utama");
}

QString NuvHomeScreen::roleLabelOf(const QJsonArray &assignments)
{
    // The cashier test comes first, so a user who passes both tests is labelled as a cashier.
    if (isCashierRole(assignments))
        return QStringLiteral("Kasir (Point of Sale)");
    if (isEmployeeRole(assignments))
        return QStringLiteral("Pegawai Operasional");
    return QStringLiteral("Pegawai Kasir");
}

bool NuvHomeScreen::cloudModeFor(const std::optional<QString> &storedMode, bool storeReadable,
                                 const QString &apiBase)
{
    return ::cloudModeFor(storedMode, storeReadable, apiBase);
}

QList<ModuleCard> NuvHomeScreen::moduleCardsFor(const QJsonArray &assignments, const QJsonObject &user)
{
    QList<ModuleCard> cards;
    // The checks are independent, so the list holds zero to three cards, and the order of
    // appending is the order in the grid. The keys must match those openModule() compares with.
    if (hasPosPermission(assignments))
        cards.append({QStringLiteral("pos"), QStringLiteral("POS"), QStringLiteral("Kasir & Transaksi"),
                      QStringLiteral("cashRegister")});
    if (hasAttendancePermission(assignments, user))
        cards.append({QStringLiteral("attendance"), QStringLiteral("Absensi"), QStringLiteral("Scan Wajah & GPS"),
                      QStringLiteral("fingerprint")});
    if (hasPayrollPermission(assignments, user))
        cards.append({QStringLiteral("payslip"), QStringLiteral("Slip Gaji"), QStringLiteral("Payroll & Gaji Saya"),
                      QStringLiteral("wallet")});
    return cards;
}

QJsonObject NuvHomeScreen::user() const
{
    return session() ? session()->userRecord() : QJsonObject();
}

QJsonArray NuvHomeScreen::assignments() const
{
    return session() ? session()->assignments() : QJsonArray();
}

void NuvHomeScreen::sessionSet()
{
    // A changed user refreshes only the role and the cards, as the header shows its own copy.
    // Changed assignments go through givenUpdated(), because the branch caption depends on them
    // too. That call also runs without a session, so the bindings then read empty values.
    if (SessionContext *s = session()) {
        connect(s, &SessionContext::userChanged, this, &NuvHomeScreen::givenChanged);
        connect(s, &SessionContext::assignmentsChanged, this, &NuvHomeScreen::givenUpdated);
    }
    givenUpdated();
}

void NuvHomeScreen::givenUpdated()
{
    emit givenChanged();
    emit localUserChanged(); // the branch caption reads the assignments first
    emit headerChanged();
}

QString NuvHomeScreen::greeting() const
{
    // Uses the stored time and not a fresh reading, so the greeting agrees with the now property
    // and both move together.
    return greetingForHour(m_now.time().hour());
}

QString NuvHomeScreen::greetingLine() const
{
    return greeting() + QStringLiteral(", ") + cashierName() + QStringLiteral(" \U0001F44B");
}

QString NuvHomeScreen::cashierName() const
{
    return cashierNameOf(m_localUser);
}

QString NuvHomeScreen::userInitial() const
{
    return initialOf(cashierName());
}

QString NuvHomeScreen::avatarUrl() const
{
    const QJsonValue avatar = m_localUser.value(QLatin1String("avatar"));
    const std::optional<QString> text =
        json::isPresent(avatar) ? std::optional<QString>(json::text(avatar)) : std::nullopt;
    return getRealAvatarUrl(text, currentApiBaseUrl());
}

QString NuvHomeScreen::branchName() const
{
    return branchNameOf(assignments(), m_localUser);
}

QString NuvHomeScreen::roleLabel() const
{
    return roleLabelOf(assignments());
}

QString NuvHomeScreen::serverBadge() const
{
    return m_isCloudMode ? QStringLiteral("Mode Cloud") : QStringLiteral("Mode Local");
}

QList<ModuleCard> NuvHomeScreen::cards() const
{
    return moduleCardsFor(assignments(), user());
}

QVariantList NuvHomeScreen::cardList() const
{
    QVariantList out;
    for (const ModuleCard &c : cards())
        out.append(QVariantMap{{QStringLiteral("key"), c.key},
                               {QStringLiteral("title"), c.title},
                               {QStringLiteral("subtitle"), c.subtitle},
                               {QStringLiteral("icon"), c.icon}});
    return out;
}

void NuvHomeScreen::open()
{
    // Both componentComplete() and a direct call can reach this; the flag keeps a second call from
    // overwriting a copy that reloadLocalUser() has refreshed.
    if (m_opened)
        return;
    m_opened = true;
    m_localUser = user();
    m_now = Clock::now();
    m_clock.start(timing().launcherClock);
    emit localUserChanged();
    emit nowChanged();
    emit headerChanged();
    checkServerMode();
    reloadKeptClockings();
}

void NuvHomeScreen::reloadKeptClockings()
{
    QStringList out;
    if (session()) {
        // Clockings are matched by server and user together, so those of another account or
        // another server stay out of the list. Without a session the list is empty, which also
        // clears what was shown before.
        const WriteOwner me{session()->apiBase(), WriteOwner::userOf(session()->userRecord()), 0};
        for (const PendingWrite &w : PendingWrites(LocalStore::instance()).ofOwner(QStringLiteral("attendance_clock"), me))
            out.append(w.description());
    }
    if (out != m_keptClockings) {
        m_keptClockings = out;
        emit keptClockingsChanged();
    }
}

void NuvHomeScreen::tick()
{
    m_now = Clock::now();
    emit nowChanged();
    // greetingLine contains the greeting but listens only to headerChanged, so nowChanged alone
    // would leave the line stale when the hour crosses a bound.
    emit headerChanged();
}

void NuvHomeScreen::checkServerMode()
{
    const bool cloud = storedCloudMode();
    // The flag starts as false, so the badge reads "Mode Local" until a check finds cloud mode,
    // and the signal is sent only on a real change.
    if (cloud == m_isCloudMode)
        return;
    m_isCloudMode = cloud;
    emit serverModeChanged();
}

void NuvHomeScreen::reloadLocalUser()
{
    const LocalStore &store = LocalStore::instance();
    // Each early return leaves m_localUser as it was, so an unreadable store or a missing or
    // malformed record keeps the last good header.
    if (!store.isOpen()) {
        qCDebug(lcHome).noquote() << "Failed to reload local user: the settings store cannot be read";
        return;
    }
    const std::optional<QString> stored = store.getString(SessionKeys::user);
    if (!stored)
        return;
    bool parsed = false;
    const QJsonValue v = json::parse(stored->toUtf8(), &parsed);
    if (!parsed || !v.isObject()) {
        qCDebug(lcHome).noquote() << "Failed to reload local user: the stored user is not a JSON object";
        return;
    }
    m_localUser = v.toObject();
    emit localUserChanged();
    emit headerChanged();
}

void NuvHomeScreen::openModule(const QString &key)
{
    // A key that matches none of the three is ignored without a signal.
    if (key == QLatin1String("pos"))
        emit pageRequested(Pages::HomeScreen);
    else if (key == QLatin1String("attendance"))
        emit pageRequested(Pages::Attendance);
    else if (key == QLatin1String("payslip"))
        emit pageRequested(Pages::Payslip);
}

void NuvHomeScreen::logout()
{
    // Stopped first, so no tick fires while the session ends. m_opened stays set, so open() does
    // not start the clock again on this object.
    m_clock.stop();
    endSession(session());
}
