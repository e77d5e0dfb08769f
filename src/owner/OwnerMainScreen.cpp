/*
 * Prepares what the owner's home page shows: names, avatar, server badge, permitted tiles and the
 * tile layout. The session fills m_user and m_assignments through sessionSet(), and open() copies
 * m_user into m_localUser, from which the header texts are read. After that the copy is replaced
 * either by a new session or by reloadLocalUser(), which reads the stored record. The tiles depend
 * on m_user and m_assignments, so reloading the stored record does not change them.
 */
#include "OwnerMainScreen.h"
#include "ApiClient.h"
#include "Json.h"
#include "LocalStore.h"
#include "RoleRules.h"
#include "ServerAddresses.h"
#include "Session.h"
#include "UserRecord.h"

#include <QDebug>
#include <algorithm>
#include "core/Logging.h"

OwnerMainScreen::OwnerMainScreen(QObject *parent) : SessionScreen(parent) {}

QString OwnerMainScreen::displayNameOf(const QJsonObject &user)
{
    if (const QString full = employeeFullName(user); !full.isEmpty())
        return full;
    const QJsonValue username = user.value(QLatin1String("username"));
    return json::isPresent(username) ? json::text(username) : QStringLiteral("Owner");
}

QString OwnerMainScreen::initialOf(const QString &name)
{
    // The leading :: picks the free function; without it the lookup would stop at this
    // one-argument member.
    return ::initialOf(name, QStringLiteral("O"));
}

// The user's own business wins, then the first assignment that yields a name, then a fixed text.
// Within an assignment "business_name" goes before the nested "business" object. A user without a
// business and assignments [{}, {"business": {"name": "Toko A"}}] give "Toko A".
QString OwnerMainScreen::businessNameOf(const QJsonObject &user, const QJsonArray &assignments)
{
    const QJsonValue business = user.value(QLatin1String("business"));
    if (business.isObject()) {
        const QJsonValue name = business.toObject().value(QLatin1String("name"));
        if (json::isPresent(name) && !json::text(name).isEmpty())
            return json::text(name);
    }
    for (const QJsonValue &a : assignments) {
        if (!a.isObject())
            continue;
        const QJsonObject o = a.toObject();
        const QJsonValue named = o.value(QLatin1String("business_name"));
        if (json::isPresent(named) && !json::text(named).isEmpty())
            return json::text(named);
        const QJsonValue nested = o.value(QLatin1String("business"));
        if (nested.isObject() && json::isPresent(nested.toObject().value(QLatin1String("name"))))
            return json::text(nested.toObject().value(QLatin1String("name")));
    }
    return QStringLiteral("Velko Business");
}

// Three tiles are unconditional; attendance and payroll each need their permission, so the list
// holds three to five. The order of the appends is the order on the page.
QList<OwnerTile> OwnerMainScreen::tilesFor(const QJsonArray &assignments, const QJsonObject &user)
{
    QList<OwnerTile> tiles;
    tiles.append({QStringLiteral("monitor"), QStringLiteral("Monitor"), QStringLiteral("Grafik & Laporan"),
                  QStringLiteral("analytics"), QStringLiteral("#FF6D00")});
    tiles.append({QStringLiteral("pos"), QStringLiteral("POS"), QStringLiteral("Kasir & Transaksi"),
                  QStringLiteral("cashRegister"), QStringLiteral("#10B981")});
    if (hasAttendancePermission(assignments, user))
        tiles.append({QStringLiteral("attendance"), QStringLiteral("Absensi Tim"),
                      QStringLiteral("Laporan & Scan Wajah"), QStringLiteral("fingerprint"), QStringLiteral("#059669")});
    tiles.append({QStringLiteral("pin"), QStringLiteral("PIN OTP"), QStringLiteral("Otorisasi Kasir"),
                  QStringLiteral("key"), QStringLiteral("#3B82F6")});
    if (hasPayrollPermission(assignments, user))
        tiles.append({QStringLiteral("payroll"), QStringLiteral("Payroll Tim"), QStringLiteral("Laporan & Slip Gaji"),
                      QStringLiteral("wallet"), QStringLiteral("#EA580C")});
    return tiles;
}

// A null session empties both records. Before open() the page's own copy is left alone, since
// open() fills it; afterwards it follows the session, dropping whatever reloadLocalUser() had
// read.
void OwnerMainScreen::sessionSet()
{
    m_user = session() ? session()->userRecord() : QJsonObject();
    m_assignments = session() ? session()->assignments() : QJsonArray();
    emit givenChanged();
    if (m_opened) {
        m_localUser = m_user;
        emit localUserChanged();
    }
}

QString OwnerMainScreen::greetingLine() const
{
    return QStringLiteral("Halo, ") + displayName() + QStringLiteral(" \U0001F44B");
}

QString OwnerMainScreen::avatarUrl() const
{
    const QJsonValue avatar = m_localUser.value(QLatin1String("avatar"));
    return getRealAvatarUrl(json::isPresent(avatar) ? std::optional<QString>(json::text(avatar)) : std::nullopt,
                            currentApiBaseUrl());
}

QString OwnerMainScreen::serverBadge() const
{
    return m_isCloudMode ? QStringLiteral("Mode Cloud") : QStringLiteral("Mode Local");
}

QVariantList OwnerMainScreen::tileList() const
{
    QVariantList out;
    for (const OwnerTile &t : tilesFor(m_assignments, m_user))
        out.append(QVariantMap{{QStringLiteral("key"), t.key},
                               {QStringLiteral("title"), t.title},
                               {QStringLiteral("subtitle"), t.subtitle},
                               {QStringLiteral("icon"), t.icon},
                               {QStringLiteral("tone"), t.tone}});
    return out;
}

// Tries each column count and keeps the one with the widest tile that fits both ways. Five tiles
// in 400 x 300 with spacing 10 and aspect 1.1 come to about 57 wide in one column, 103 in two, 127
// in three, 92 in four and 72 in five, so three columns win, each tile about 127 x 115.
TileGrid OwnerMainScreen::menuGrid(int count, double width, double height, double spacing, double aspect,
                                   double minWidth, double maxWidth)
{
    TileGrid best;
    // Returns one column of zero size. The check also keeps the division by aspect and the clamp
    // to count below valid.
    if (count <= 0 || width <= 0 || aspect <= 0)
        return best;
    for (int columns = 1; columns <= count; ++columns) {
        // Rounds up, so a partly filled last row counts: 5 tiles in 2 columns need 3 rows.
        const int rows = (count + columns - 1) / columns;
        const double byWidth = (width - spacing * (columns - 1)) / columns;
        const double byHeight = (height - spacing * (rows - 1)) / rows * aspect;
        // The cap makes several column counts tie on a roomy page. The margin of half a unit below
        // keeps the first of them, and also keeps rounding noise from adding a column.
        const double cell = std::min({byWidth, byHeight, maxWidth});
        // Larger tiles win; of equal ones, fewer columns.
        if (cell > best.cellWidth + 0.5) {
            best.columns = columns;
            best.cellWidth = cell;
        }
    }
    // Too little room for any: tiles of the least width in as many columns as fit, the page scrolls.
    if (best.cellWidth < minWidth) {
        // n columns need only n - 1 gaps, hence the spacing added to the width: 300 wide with
        // spacing 10 and least width 120 gives 310 / 130, so 2 columns. The clamp keeps one column
        // even when the page is narrower than a single tile.
        best.columns = std::clamp(int((width + spacing) / (minWidth + spacing)), 1, count);
        best.cellWidth = minWidth;
    }
    best.cellHeight = best.cellWidth / aspect;
    return best;
}

QVariantMap OwnerMainScreen::tileGrid(int count, double width, double height, double spacing) const
{
    const TileGrid g = menuGrid(count, width, height, spacing);
    return {{QStringLiteral("columns"), g.columns},
            {QStringLiteral("cellWidth"), g.cellWidth},
            {QStringLiteral("cellHeight"), g.cellHeight}};
}

void OwnerMainScreen::open()
{
    // Runs once, so a second call cannot overwrite a copy that reloadLocalUser() has refreshed.
    if (m_opened)
        return;
    m_opened = true;
    m_localUser = m_user;
    emit localUserChanged();
    checkServerMode();
}

void OwnerMainScreen::checkServerMode()
{
    const bool cloud = storedCloudMode();
    // Signals only a real change. m_isCloudMode starts false, so the first check stays silent
    // unless the stored mode is cloud.
    if (cloud == m_isCloudMode)
        return;
    m_isCloudMode = cloud;
    emit serverModeChanged();
}

// A closed store, a missing record or one that is no object keeps the current copy, so the header
// never goes blank through a failed read. m_user is not touched.
void OwnerMainScreen::reloadLocalUser()
{
    const LocalStore &store = LocalStore::instance();
    const std::optional<QString> stored = store.isOpen() ? store.getString(SessionKeys::user) : std::nullopt;
    if (!stored)
        return;
    const QJsonValue parsed = json::parse(stored->toUtf8());
    if (!parsed.isObject()) {
        qCDebug(lcOwner).noquote() << "[owner] stored user is not an object; kept the current one";
        return;
    }
    m_localUser = parsed.toObject();
    emit localUserChanged();
}

void OwnerMainScreen::handleLogout()
{
    endSession(session());
}
