#include "Clock.h"

namespace {
QDateTime g_fixed;
Timing g_timing;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &t)
{
    g_fixed = t;
}

Timing &timing()
{
    return g_timing;
}
