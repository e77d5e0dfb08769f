#include "OwnerMainScreen.h"
#include "Json.h"
#include "LocalStore.h"
#include "Session.h"

#include <QJsonObject>

OwnerMainScreen::OwnerMainScreen(QObject *parent) : QObject(parent) {}

void OwnerMainScreen::setUser(const QVariantMap &user)
{
    m_user = user;
    emit changed();
}

QString OwnerMainScreen::displayName() const
{
    const QJsonObject u = QJsonObject::fromVariantMap(m_user);
    const QString full = json::text(json::at(u, {"employee", "full_name"})).trimmed();
    if (!full.isEmpty())
        return full;
    const QString name = json::text(u.value(QLatin1String("name"))).trimmed();
    return name.isEmpty() ? QStringLiteral("Owner") : name;
}

QString OwnerMainScreen::initial() const
{
    const QString name = displayName();
    return name.isEmpty() ? QStringLiteral("O") : name.left(1).toUpper();
}

void OwnerMainScreen::reloadUser()
{
    if (const auto stored = readStoredSession())
        setUser(stored->user.toVariantMap());
}

void OwnerMainScreen::logout()
{
    clearUserSession();
}
