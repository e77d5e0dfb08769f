#pragma once
// Where the demo's owner figures meet the rest of the demo business: the staff and today's
// clock-ins (FakeDemoAttendance.cpp), the seeded sales of today and the kasbon ledger's totals
// (FakeDemoOwner.cpp). The owner's dashboard, the team report and the POS dashboard read them,
// so each shows the same day.
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>
#include <QtGlobal>

class FakeBusinessServer;
struct RecordedRequest;

namespace fakedemo {

// The demo staff of a branch (0: all branches).
int staffOf(qint64 branch);
// Today's attendance of that staff: "present", "late", "absent", "on_leave", "total_employees".
QJsonObject attendanceToday(const FakeBusinessServer &server, qint64 branch);
// Off: a server without the once-a-day rule. A second clock-in is recorded as another line of
// the day (today's record shows the latest) and a second clock-out moves the recorded end.
void setAttendanceOncePerDay(FakeBusinessServer &server, bool on);
// The clock-ins recorded today for a demo user.
int clockInsToday(const FakeBusinessServer &server, qint64 user);

// The seeded history's sales of today (no sale taken by the demo), for a branch or all (0).
struct DayTotals {
    qint64 sales = 0, tx = 0, cash = 0, digital = 0, kasbon = 0;
};
DayTotals seededToday(qint64 branch);

// The average sale every demo answer gives: unrounded, as amounts are sent, so each screen
// rounds it once when it shows it (0 without sales).
double averageInvoice(double sales, double transactions);

// The kasbon ledger's unpaid debts: what is owed, by how many customers (one per phone, else
// per name, as the kasbon list groups them), how many debts are past their due date.
struct KasbonTotals {
    qint64 outstanding = 0, active = 0, overdue = 0;
};
KasbonTotals kasbonTotals(const FakeBusinessServer &server, qint64 branch);

// The demo's member of that id ("contact_id" as sent: a number or its text), those registered
// through POST "/contacts" included; empty when there is none.
QJsonObject member(const FakeBusinessServer &server, const QJsonValue &id);

// The customer a posted sale names: its member's name, else its walk-in name, else its own
// "customer_name"; empty when it names none.
QString customerOf(const FakeBusinessServer &server, const QJsonObject &sale);

// What a stored sale or a shift report says of where it was sold: the business's name and logo,
// the branch's name, address and phone, from the one list of branches.
QJsonObject branchKeys(qint64 branch);

// Every demo sale's invoice number: "INV-", the day, the branch and the id in five digits.
QString invoiceNumber(QDate day, qint64 branch, qint64 id);

// The stock book: what each branch's warehouse holds of each item. The stock list, the
// dashboard's low-stock sheet and counts and the branch ranking all read it.
struct StockLevel {
    QString name, sku, branchName;
    qint64 branch = 0;
    double qty = 0;
};
// The items of a branch (0: all) at or below the low mark, the empty ones first.
QList<StockLevel> lowStock(qint64 branch);
// The quantity of every item a branch (0: all) holds, added up.
double stockTotal(qint64 branch);

// The employees' work shift is 08:00–17:00 unless this moves it: to eight hours from the quarter
// hour before now, a clock-in on time for its first four hours, clocking in open all day and
// clocking out open from its start. The demo program calls it at its start, so a newcomer can
// clock in on time and out at once whenever the program runs.
void startWorkShiftNow(FakeBusinessServer &server);

// A taken sale as the demo keeps it: with the "branch_id" it was sold in (its own, else the
// request's branch, else the seller's, else the main branch), so every branch filter finds it.
QJsonObject stampBranch(const QJsonObject &order, const RecordedRequest &req, const QJsonObject *userEntry);

} // namespace fakedemo
