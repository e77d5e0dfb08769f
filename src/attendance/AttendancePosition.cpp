/*
 * Joins two separate loads, the branch and the device's fix, into a distance and a within-radius
 * flag. locate() measures against the branch held at that moment and loadBranch() does not measure
 * again, so a newly loaded branch counts only after another locate().
 */
#include "AttendancePosition.h"
#include "AttendanceRules.h"
#include "core/Guarded.h"
#include "core/Logging.h"

using namespace attendance;

AttendancePosition::AttendancePosition(const AttendanceService &service, QObject *parent)
    : QObject(parent), m_service(service), m_provider(AttendanceDevices::factory().position())
{
}

QCoro::Task<void> AttendancePosition::loadBranch()
{
    const auto location = co_await guarded(this, m_service.getBranchLocation());
    if (m_closed)
        co_return;
    m_branch = location;
    emit changed();
}

QCoro::Task<void> AttendancePosition::locate()
{
    if (!m_provider)
        co_return;
    const PositionFix fix = co_await guarded(this, m_provider->current());
    // close() may have run during the wait; a late fix must then change nothing.
    if (m_closed)
        co_return;
    // A failed fix withdraws the within-radius flag, while the last good position and distance
    // stay.
    if (!fix.ok()) {
        qCInfo(lcAttendance).noquote() << "[GPS] no fix:" << fix.error;
        m_isWithinRadius = false;
        emit changed();
        co_return;
    }
    m_fix = fix;
    emit changed();
    if (!check(fix.latitude, fix.longitude)) {
        m_isWithinRadius = false;
        emit changed();
    }
}

bool AttendancePosition::check(double lat, double lng)
{
    const GeofenceCheck c = checkGeofence(m_branch, lat, lng);
    if (c.failed)
        return false;
    m_distance = c.distance;
    m_isWithinRadius = c.withinRadius;
    emit changed();
    return true;
}

QString AttendancePosition::distanceText() const
{
    return m_distance ? distanceLine(*m_distance, m_branch ? m_branch->gpsRadius : 100) : QString();
}

bool AttendancePosition::allowsClocking() const
{
    // With no active geofence the flag does not matter: clocking is allowed even after a failed
    // fix.
    return m_isWithinRadius || !geofenceActive(m_branch);
}

QString AttendancePosition::outsideText() const
{
    return allowsClocking() ? QString() : outsideAreaMessage(m_distance, m_branch->gpsRadius);
}
