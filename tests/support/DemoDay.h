#pragma once
// A demo cashier's day made through the client's own screens against the demo server: the shift
// opened with the PIN "VELKO1"; two croissants on credit to the member Sari Dewi; a water for
// the walk-in Rudi; T1, ordered for the member Budi Santoso (two croissants, three waters),
// paid in two split parts (the croissants, then the waters).
#include <QString>

class FakeBusinessServer;

struct DemoDay {
    QString cashierToken;
    qint64 shiftId = 0;
    QString failure; // the step that went wrong; empty when the day was made
};

DemoDay makeDemoDay(FakeBusinessServer &server);
