#include "AttendanceHomeScreen.h"

AttendanceHomeScreen::AttendanceHomeScreen(QObject *parent)
    : SessionScreen(parent)
{
}
