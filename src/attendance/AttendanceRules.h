#pragma once
// Pure rules of the attendance screen: the geofence, the clock windows, the blink check and the
// texts the screen shows. Time and places come in as values.
#include "AttendanceRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace attendance {

// Great-circle distance in metres on a sphere of radius 6378137 m.
double haversineMeters(double lat1, double lng1, double lat2, double lng2);

struct GeofenceCheck {
    bool failed = false;            // the branch lacks a latitude or longitude
    bool withinRadius = false;
    std::optional<double> distance; // none when no geofence applies
};
// No branch or a geofence switched off: inside, no distance.
GeofenceCheck checkGeofence(const std::optional<BranchLocation> &branch, double lat, double lng);
bool geofenceActive(const std::optional<BranchLocation> &branch);

// Why the clock window is still closed, or none when it is open (also for unreadable times).
std::optional<QString> clockRestrictionReason(const std::optional<ShiftSchedule> &shift, bool clockedIn,
                                              const QDateTime &now);

QString outsideAreaMessage(std::optional<double> distance, int radius);
QString distanceLine(double distance, int radius);
QString shiftLine(const ShiftSchedule &shift);
QString chipTime(const std::optional<QString> &time); // "07:58" or "--:--"
QString clockText(const QDateTime &now);              // 07:05:09
QString dateText(const QDateTime &now);               // 5/3/2025

// One face as a detector reports it; eye-open probabilities from 0 to 1 when it can tell.
struct Face {
    std::optional<double> leftEyeOpen;
    std::optional<double> rightEyeOpen;
};

struct BlinkState {
    bool faceDetected = false;
    bool eyesClosed = false;
    bool blinkDetected = false;
    bool operator==(const BlinkState &) const = default;
};
// One detection tick: both eyes below 0.35 close, both above 0.65 after that is a blink; no
// face forgets the closed eyes. Only the first face counts; a missing probability is open.
BlinkState applyBlink(BlinkState state, const QList<Face> &faces);

QString cameraStatusLine(bool processing, const BlinkState &s, bool registering);
QString faceFrameText(const BlinkState &s, bool registering);

} // namespace attendance
