#include "AttendanceHomeScreen.h"
#include "ApiService.h"

AttendanceHomeScreen::AttendanceHomeScreen(QObject *parent)
    : QObject(parent), m_apiBase(ApiService::getBaseUrl())
{
    const auto token = ApiService::getToken();
    m_signedIn = token && !token->isEmpty();
}
