#pragma once
// Where the demo's owner figures meet the rest of the demo business: the staff and today's
// clock-ins (FakeDemoAttendance.cpp), the seeded sales of today and the kasbon ledger's totals
// (FakeDemoOwner.cpp). The owner's dashboard, the team report and the POS dashboard read them,
// so each shows the same day.
#include <QJsonObject>
#include <QtGlobal>

class FakeBusinessServer;
struct RecordedRequest;

namespace fakedemo {

// The demo staff of a branch (0: all branches).
int staffOf(qint64 branch);
// Today's attendance of that staff: "present", "late", "absent", "on_leave", "total_employees".
QJsonObject attendanceToday(const FakeBusinessServer &server, qint64 branch);

// The seeded history's sales of today (no sale taken by the demo), for a branch or all (0).
struct DayTotals {
    qint64 sales = 0, tx = 0, cash = 0, digital = 0, kasbon = 0;
};
DayTotals seededToday(qint64 branch);

// The kasbon ledger's unpaid debts: what is owed, how many, how many past their due date.
struct KasbonTotals {
    qint64 outstanding = 0, active = 0, overdue = 0;
};
KasbonTotals kasbonTotals(const FakeBusinessServer &server, qint64 branch);

// A taken sale as the demo keeps it: with the "branch_id" it was sold in (its own, else the
// request's branch, else the seller's, else the main branch), so every branch filter finds it.
QJsonObject stampBranch(const QJsonObject &order, const RecordedRequest &req, const QJsonObject *userEntry);

} // namespace fakedemo
