#include "OwnerMainScreen.h"
#include "Json.h"
#include "LocalStore.h"
#include "Session.h"

OwnerMainScreen::OwnerMainScreen(QObject *parent) : SessionScreen(parent) {}

void OwnerMainScreen::sessionSet()
{
    setUser(session() ? session()->userRecord() : QJsonObject());
}

void OwnerMainScreen::setUser(const QJsonObject &user)
{
    m_user = user;
    emit userChanged();
}

QString OwnerMainScreen::displayName() const
{
    const QString full = json::text(json::at(m_user, {"employee", "full_name"})).trimmed();
    if (!full.isEmpty())
        return full;
    const QString name = json::text(m_user.value(QLatin1String("name"))).trimmed();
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
        setUser(stored->user);
}

void OwnerMainScreen::logout()
{
    endSession(session());
}
