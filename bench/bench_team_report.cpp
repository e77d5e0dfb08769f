// The owner's team reports at the size of a large business's month: a 5,000-row attendance
// report and a 1,000-row payroll report, each decoded from its JSON body and read into the lines
// the views show. Prints each step's time beside the aim (50 ms) and beside decoding the same
// body alone, measured in this run.
#include "Clock.h"
#include "OwnerAttendanceReportScreen.h"
#include "OwnerPayrollReportScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Spreads the rows over 200 names and days 01 to 28, so every date is valid. Each third row has a
// null clock_out and each fifth is late. Row 30 is "Pegawai 30" on 2025-03-03, late and without a
// clock_out.
QByteArray attendanceJson(int rows)
{
    QJsonArray log, recap;
    for (int i = 0; i < rows; ++i) {
        log.append(QJsonObject{{"employee_name", QStringLiteral("Pegawai %1").arg(i % 200)},
                               {"date", QStringLiteral("2025-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                               {"clock_in", "08:01:00"}, {"clock_out", i % 3 ? QJsonValue("17:00:00") : QJsonValue()},
                               {"status", i % 5 ? "present" : "late"}, {"selfie_in", QStringLiteral("selfies/%1.jpg").arg(i)},
                               {"lat_in", -6.2}, {"lng_in", 106.8166}});
    }
    // One recap row for each of the 200 names the log can use. The leave count is text while the
    // other counts are numbers, so the reader meets both forms.
    for (int i = 0; i < 200; ++i)
        recap.append(QJsonObject{{"employee_name", QStringLiteral("Pegawai %1").arg(i)}, {"present", 20}, {"late", 2},
                                 {"sick", i % 2}, {"leave", "1"}});
    const QJsonObject data{{"summary_today", QJsonObject{{"present", 150}, {"late", 20}, {"sick", 3}, {"leave", 2}}},
                           {"recap", recap}, {"attendances", log}};
    return QJsonDocument(QJsonObject{{"status", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// Amounts come as text, as whole numbers and with a fraction, so reading a row includes converting
// each form.
QByteArray payrollJson(int rows)
{
    QJsonArray payrolls;
    for (int i = 0; i < rows; ++i) {
        payrolls.append(QJsonObject{{"employee_name", QStringLiteral("Pegawai %1").arg(i)},
                                    {"employee_number", QStringLiteral("EMP-%1").arg(i)}, {"branch_name", "Cabang Utama"},
                                    {"basic_salary", "4500000"}, {"allowances_total", 750000}, {"deductions_total", 250000.5},
                                    {"net_salary", "5000000"}, {"status", i % 3 ? "paid" : "draft"}});
    }
    // The factor is a double because the product outgrows a 32-bit int: 1,000 rows already make
    // 5,000,000,000.
    const QJsonObject data{{"summary", QJsonObject{{"total_payroll", 5000000.0 * rows}}}, {"payrolls", payrolls}};
    return QJsonDocument(QJsonObject{{"status", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// Runs the step seven times and returns the fourth smallest time, so up to three slow runs, such
// as a cold first one, do not set the figure.
double medianMs(const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int r = 0; r < 7; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Takes the screens' common base, so one function measures both reports. The read time includes
// decoding the body again: with 10 ms for decoding alone and 25 ms for the read, the line shows
// 0.50x of the aim and a ratio of 2.50x.
void report(const char *name, const QByteArray &body, TeamReportScreen &screen)
{
    const double decode = medianMs([&] { (void)QJsonDocument::fromJson(body); });
    const double read = medianMs([&] {
        // The same screen is filled on every run, and the line count printed below is what the
        // last run left in it.
        screen.showReport(QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject());
    });
    std::printf("%-30s %8.2f ms  (aim 50 ms: %.2fx; decoding alone %.2f ms, ratio %.2fx)  lines %d\n", name, read,
                read / 50.0, decode, read / decode, screen.lineModel().count());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Fixed before the screens are constructed, and inside the month of the attendance rows, so
    // what is read from Clock does not change with the day of the run.
    Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    OwnerAttendanceReportScreen attendance;
    OwnerPayrollReportScreen payroll;
    // The row count in the label is plain text; change it together with the argument beside it.
    report("attendance report, 5000 rows", attendanceJson(5000), attendance);
    report("payroll report, 1000 rows", payrollJson(1000), payroll);
    return 0;
}
