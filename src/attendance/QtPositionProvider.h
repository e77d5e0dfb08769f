#pragma once
// One position fix through Qt Positioning: the platform's default source, or the "nmea" plugin
// replaying a recorded file.
#include "AttendanceDevices.h"

#include <optional>

class QtPositionProvider : public PositionProvider
{
public:
    explicit QtPositionProvider(std::optional<QString> nmeaFile = std::nullopt);
    QCoro::Task<PositionFix> current() override;

private:
    std::optional<QString> m_nmeaFile;
};
