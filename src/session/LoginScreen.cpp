#include "LoginScreen.h"
#include "ServerAddresses.h"

QString LoginScreen::getApiUrl(const QString &mode, const QString &host)
{
    return serverApiUrl(mode, host);
}

QString LoginScreen::getAttendanceApiUrl(const QString &mode, const QString &host)
{
    return serverAttendanceApiUrl(mode, host);
}

QString LoginScreen::getServerStaticBase(const QString &mode, const QString &host)
{
    return serverStaticBase(mode, host);
}
