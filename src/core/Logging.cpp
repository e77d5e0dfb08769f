/*
 * Defines the logging categories, one per area, whose dotted names let Qt's logging rules switch a
 * single area or all of "velko.*" on or off.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcApp, "velko.app")
Q_LOGGING_CATEGORY(lcStore, "velko.store")
Q_LOGGING_CATEGORY(lcNet, "velko.net")
Q_LOGGING_CATEGORY(lcSession, "velko.session")
Q_LOGGING_CATEGORY(lcHome, "velko.home")
Q_LOGGING_CATEGORY(lcPos, "velko.pos")
Q_LOGGING_CATEGORY(lcShifts, "velko.shifts")
Q_LOGGING_CATEGORY(lcKasbon, "velko.kasbon")
Q_LOGGING_CATEGORY(lcPrinting, "velko.printing")
Q_LOGGING_CATEGORY(lcAttendance, "velko.attendance")
Q_LOGGING_CATEGORY(lcOwner, "velko.owner")
Q_LOGGING_CATEGORY(lcUi, "velko.ui")
