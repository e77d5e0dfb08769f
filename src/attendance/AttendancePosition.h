#pragma once
// Where the employee is against the branch's geofence: the branch's place and radius read from
// the server, the device's position, the distance and whether it is within the radius.
#include "AttendanceDevices.h"
#include "AttendanceService.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <QCoroTask>

class AttendancePosition : public QObject
{
    Q_OBJECT
public:
    AttendancePosition(const AttendanceService &service, QObject *parent);

    QCoro::Task<void> loadBranch();
    QCoro::Task<void> locate();
    // The page closes: late answers change nothing.
    void close() { m_closed = true; }

    bool isWithinRadius() const { return m_isWithinRadius; }
    bool locating() const { return !m_fix; }
    std::optional<double> distance() const { return m_distance; }
    QString distanceText() const;
    // Clocking is allowed here: within the radius, or the branch has no geofence.
    bool allowsClocking() const;
    // Why not, when it is not.
    QString outsideText() const;
    double latitude() const { return m_fix ? m_fix->latitude : 0.0; }
    double longitude() const { return m_fix ? m_fix->longitude : 0.0; }

signals:
    void changed();

private:
    bool check(double lat, double lng); // false when the check cannot be made

    const AttendanceService &m_service;
    std::unique_ptr<PositionProvider> m_provider;
    bool m_closed = false;
    std::optional<BranchLocation> m_branch;
    std::optional<PositionFix> m_fix;
    std::optional<double> m_distance;
    bool m_isWithinRadius = false;
};
