// Attendance routes of the demo business: the employee's shift (08:00–17:00, or from the demo
// program's start), the main branch's geofence, face registration and clocking in and out; the
// employee's payslips (last month paid, this month a draft) and the owner's team attendance and
// payroll reports, whose log holds every clock-in made here with its selfie. State lives as long
// as the server.
#include "AttendanceRules.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"

#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <memory>

namespace {

// One user's record for a single day. The reports do not read it; they work from the log, so the
// clocking handlers have to write to both.
struct DemoAttendance {
    // ISO date text. It is empty in a fresh record, which therefore never equals today's date and
    // gets initialised on first use.
    QString date; // the day the record belongs to
    // Times are "HH:mm:ss" text, and an empty one means that clocking has not happened yet. The
    // handlers use this emptiness as their only test of progress through the day.
    QString clockIn, clockOut, status;
    // Path of the registered face, empty until registration. It outlives the daily reset, so a
    // user registers once and not every morning.
    QString facePhoto;
};

// One line of the owner's attendance log.
struct DemoLogEntry {
    qint64 user = 0;
    QString name;
    qint64 branch = 1;
    QDate date;
    QString clockIn, clockOut, status;
    // Empty when there is no picture, as on the seeded days; the report then sends null.
    QString selfieIn, selfieOut; // below the uploads folder
};

// Everything the routes share. The handlers hold it through a shared pointer, so a change made by
// one request, or by a function in fakedemo, is seen by the next request.
struct DemoAttendanceState {
    // References into this hash are handed out by today(); inserting another user can move the
    // entries, so a reference must not be kept beyond the current request.
    QHash<qint64, DemoAttendance> byUser; // demo user id → today
    // Append only: a picture's file name is its position plus one, so removing or reordering
    // entries would make the paths stored in the log point to the wrong pictures.
    QList<std::pair<qint64, QByteArray>> selfies; // served under uploads/selfies/<index + 1>.jpg
    QList<DemoLogEntry> log;                      // seeded days, then every clock-in made here
    // The employees' work shift.
    QString shiftName = QStringLiteral("Shift Pagi");
    QTime shiftStart{8, 0}, shiftEnd{17, 0};
    // All three are minutes. Only the tolerance is applied here, in clockInStatus(); the two
    // limits are just passed on to the client in the shift data.
    int lateTolerance = 15, preClockLimit = 30, postClockLimit = 30;
    // When the demo program started the shift: a clock-in is late only after this plus the
    // tolerance, also across midnight. Invalid: today's shiftStart.
    QDateTime startedAt;
    bool oncePerDay = true; // off: a second clocking is recorded again
};

// The state as the server's child, so the owner's dashboard reads the same clock-ins.
struct DemoAttendanceHolder : QObject {
    std::shared_ptr<DemoAttendanceState> state;
};

// The demo staff (the cashier and the employee sign in; Dewi only appears in reports).
struct DemoStaff {
    // The same ids key payOf() and the seeded log, so a new member of staff needs an entry in
    // payOf() too, or the payroll report leaves them out.
    qint64 user;
    const char *name;
    const char *number;
    qint64 branch;
};
const DemoStaff kStaff[] = {{2, "Sari Wulandari", "EMP-002", 1}, {3, "Andi Pratama", "EMP-003", 1},
                            {4, "Dewi Lestari", "EMP-004", 2}};

QString branchName(qint64 branch)
{
    return branch == 2 ? QStringLiteral("Cabang Kemang") : QStringLiteral("Cabang Utama");
}

QJsonArray branchesJson()
{
    return {QJsonObject{{"id", 1}, {"name", branchName(1)}}, QJsonObject{{"id", 2}, {"name", branchName(2)}}};
}

// Today's counts of the staff of `branch` (0: all): a clock-in after the tolerance is late,
// no clock-in is absent.
QJsonObject todayCounts(const DemoAttendanceState &s, qint64 branch)
{
    const QDate today = Clock::now().date();
    int present = 0, late = 0, absent = 0, staff = 0;
    for (const DemoStaff &member : kStaff) {
        // The filter uses the branch the person belongs to, not the branch stored in the log
        // entry.
        if (branch > 0 && member.branch != branch)
            continue;
        ++staff;
        const auto in = std::find_if(s.log.cbegin(), s.log.cend(),
                                     [&](const DemoLogEntry &e) { return e.user == member.user && e.date == today; });
        if (in == s.log.cend())
            ++absent;
        else
            ++(in->status == QLatin1String("late") ? late : present);
    }
    return {{"present", present}, {"late", late}, {"sick", 0}, {"leave", 0}, {"on_leave", 0}, {"absent", absent},
            {"total_employees", staff}};
}

// A few earlier days of this month, so the reports show something before anyone clocks in.
QList<DemoLogEntry> seededLog()
{
    QList<DemoLogEntry> out;
    const QDate today = Clock::now().date();
    // Runs from the oldest day to yesterday, keeping the log in date order; the owner's report
    // relies on that when it walks the log backwards.
    for (int back = 3; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        // Days that fall in the previous month are dropped. On the 1st nothing is seeded, on the
        // 2nd only yesterday, and from the 4th on all three days.
        if (day.month() != today.month())
            continue;
        out.append({2, QStringLiteral("Sari Wulandari"), 1, day, QStringLiteral("07:55:12"), QStringLiteral("17:02:40"),
                    QStringLiteral("present"), {}, {}});
        // The day before yesterday is the late one: 08:31:05 is past 08:00 plus the 15 minutes of
        // tolerance. User 3 gets no seeded days, so that employee's counts come only from real
        // clock-ins.
        out.append({4, QStringLiteral("Dewi Lestari"), 2, day, back == 2 ? QStringLiteral("08:31:05") : QStringLiteral("07:58:30"),
                    QStringLiteral("17:00:10"), back == 2 ? QStringLiteral("late") : QStringLiteral("present"), {}, {}});
    }
    return out;
}

// A payslip of the demo business: this month a draft, last month paid, none otherwise.
struct DemoPay {
    qint64 basic, allowances, deductions;
};
// Fixed amounts that do not depend on the month; payStatus() decides whether a month has payroll
// at all. Callers compute the net as basic + allowances - deductions, for user 3: 4500000 + 750000
// - 250000 = 5000000.
std::optional<DemoPay> payOf(qint64 user)
{
    switch (user) {
    case 2: return DemoPay{4200000, 500000, 0};
    case 3: return DemoPay{4500000, 750000, 250000};
    case 4: return DemoPay{4000000, 400000, 100000};
    default: return std::nullopt;
    }
}

// "paid", "approved" or "draft" for a month; none for a month without payroll.
std::optional<QString> payStatus(qint64 user, int month, int year)
{
    const QDate now = Clock::now().date();
    // Months are compared by their first day, so the year counts as well. A month of 0 gives an
    // invalid date, which equals neither valid month below and ends in nullopt.
    const QDate first(year, month, 1);
    if (first == QDate(now.year(), now.month(), 1))
        return user == 2 ? QStringLiteral("approved") : QStringLiteral("draft");
    // addMonths() crosses the year boundary: in January the paid month is December of the year
    // before.
    if (first == QDate(now.year(), now.month(), 1).addMonths(-1))
        return QStringLiteral("paid");
    return std::nullopt;
}

QJsonObject monthStats(const DemoAttendanceState &s, qint64 user, int month, int year)
{
    const QDate now = Clock::now().date();
    // Any month but the current one gets fixed sample figures, since the log only starts with this
    // month's seeded days. The current month is counted from the log, so a new clock-in shows up
    // in the payslip at once.
    if (QDate(year, month, 1) != QDate(now.year(), now.month(), 1))
        return {{"present", 20}, {"late", 2}, {"sick", 1}, {"leave", 0}, {"absent", 1}};
    int present = 0, late = 0;
    for (const DemoLogEntry &e : s.log) {
        if (e.user == user && e.date.month() == month && e.date.year() == year)
            ++(e.status == QLatin1String("late") ? late : present);
    }
    return {{"present", present}, {"late", late}, {"sick", 0}, {"leave", 0}, {"absent", 0}};
}

// The filter of a report request. An unset branch means all branches.
struct Period {
    int month = 0, year = 0;
    std::optional<qint64> branch;
};
Period periodOf(const RecordedRequest &r)
{
    // Text that is not a number becomes 0, which matches no log entry and no payroll month, so a
    // bad period leads to an empty report and not to an error.
    Period p{r.queryValue(QStringLiteral("month")).toInt(), r.queryValue(QStringLiteral("year")).toInt(), std::nullopt};
    bool ok = false;
    const qint64 b = r.queryValue(QStringLiteral("branch_id")).toLongLong(&ok);
    // Zero, a negative number or unreadable text leaves the branch unset, and the report then
    // covers everyone.
    if (ok && b > 0)
        p.branch = b;
    return p;
}

const double kBranchLat = -6.2;
const double kBranchLng = 106.8166;
const int kRadius = 100;

QJsonObject shiftJson(const DemoAttendanceState &s)
{
    return {{"shift_name", s.shiftName}, {"start_time", s.shiftStart.toString(QStringLiteral("HH:mm:ss"))},
            {"end_time", s.shiftEnd.toString(QStringLiteral("HH:mm:ss"))}, {"late_tolerance", s.lateTolerance},
            {"pre_clock_limit", s.preClockLimit}, {"post_clock_limit", s.postClockLimit}};
}

// "late" after the shift's start plus its tolerance, else "present".
QString clockInStatus(const DemoAttendanceState &s, const QDateTime &at)
{
    // The started shift carries its own date, so a clock-in at 00:30 is still measured against a
    // start at 23:45 the evening before. Without it the start is taken on the day of the clock-in
    // itself.
    const QDateTime start = s.startedAt.isValid() ? s.startedAt : QDateTime(at.date(), s.shiftStart);
    // The limit itself still counts as present: with a start at 08:00 and 15 minutes, 08:15:00 is
    // on time and 08:15:01 is late.
    return at > start.addSecs(s.lateTolerance * 60) ? QStringLiteral("late") : QStringLiteral("present");
}

QJsonObject branchJson()
{
    return {{"address", "Jl. Sudirman No. 10, Jakarta Pusat"}, {"lat", kBranchLat}, {"lng", kBranchLng},
            {"gps_radius", kRadius}, {"gps_enabled", true}};
}

// Today's record, forgotten when the day has changed.
DemoAttendance &today(DemoAttendanceState &s, qint64 user)
{
    // operator[] creates a missing entry, so the reference is valid for a first-time user as well.
    DemoAttendance &a = s.byUser[user];
    const QString date = Clock::now().date().toString(Qt::ISODate);
    if (a.date != date) {
        a.date = date;
        a.clockIn.clear();
        a.clockOut.clear();
        a.status.clear();
    }
    return a;
}

// Null until the user has clocked in; after that an object whose clock_out stays null until the
// user clocks out.
QJsonValue recordJson(const DemoAttendance &a)
{
    if (a.clockIn.isEmpty())
        return QJsonValue();
    return QJsonObject{{"clock_in", a.clockIn},
                       {"clock_out", a.clockOut.isEmpty() ? QJsonValue() : QJsonValue(a.clockOut)},
                       {"status", a.status}};
}

// The refusal of a clocking sent from outside the radius; none when inside.
std::optional<FakeResponse> outsideRadius(const RecordedRequest &r)
{
    const RecordedPart *lat = r.part(QStringLiteral("lat"));
    const RecordedPart *lng = r.part(QStringLiteral("lng"));
    bool latOk = false, lngOk = false;
    // A missing part leaves its flag false, just like text that is not a number, so both end in
    // the same 422 below.
    const double la = lat ? lat->bytes.toDouble(&latOk) : 0;
    const double lo = lng ? lng->bytes.toDouble(&lngOk) : 0;
    if (!latOk || !lngOk)
        return FakeResponse::fail(422, QStringLiteral("Lokasi tidak valid."));
    const double d = attendance::haversineMeters(kBranchLat, kBranchLng, la, lo);
    // Exactly on the radius is inside. 0.0005 degrees of latitude away is about 56 m and accepted;
    // 0.001 degrees is about 111 m and refused.
    if (d <= kRadius)
        return std::nullopt;
    return FakeResponse::json(422, QJsonObject{{"status", false},
                                               {"message", QStringLiteral("Anda berada di luar radius cabang (%1m).").arg(qRound(d))},
                                               {"data", QJsonObject{{"distance", qRound(d)}, {"radius", kRadius}}}});
}

// Finds the state through the server's children, which lets the fakedemo functions work from the
// server alone. The pointer is borrowed: it becomes stale once loadDemoAttendance() replaces the
// holder. Null if the attendance routes were not loaded.
DemoAttendanceState *stateOf(const FakeBusinessServer &server)
{
    for (QObject *child : server.children())
        if (auto *holder = dynamic_cast<DemoAttendanceHolder *>(child))
            return holder->state.get();
    return nullptr;
}

} // namespace

namespace fakedemo {

// Does nothing unless loadDemoAttendance() ran first, and a later load restores the default of
// true.
void setAttendanceOncePerDay(FakeBusinessServer &server, bool on)
{
    if (DemoAttendanceState *s = stateOf(server))
        s->oncePerDay = on;
}

// Counts log entries, not people: with once-per-day switched off, two clock-ins by the same user
// give 2, while todayCounts() still counts that person once.
int clockInsToday(const FakeBusinessServer &server, qint64 user)
{
    const DemoAttendanceState *s = stateOf(server);
    if (!s)
        return 0;
    const QDate today = Clock::now().date();
    return int(std::count_if(s->log.cbegin(), s->log.cend(),
                             [&](const DemoLogEntry &e) { return e.user == user && e.date == today; }));
}

// Uses the same rule as todayCounts(), where 0 or less means every branch, so the result matches
// its total_employees.
int staffOf(qint64 branch)
{
    return int(std::count_if(std::begin(kStaff), std::end(kStaff),
                             [branch](const DemoStaff &s) { return branch < 1 || s.branch == branch; }));
}

// Must follow loadDemoAttendance(), as it changes the loaded state and a reload discards the
// change. Started at 23:50, the shift runs from 23:45 to 07:45 and a clock-in counts as late only
// after 03:45.
void startWorkShiftNow(FakeBusinessServer &server)
{
    const QDateTime now = Clock::now();
    // Integer division rounds down to the quarter hour: 50 / 15 * 15 = 45. The start therefore
    // never lies in the future.
    const QTime start(now.time().hour(), now.time().minute() / 15 * 15);
    DemoAttendanceState *state = stateOf(server);
    if (!state)
        return;
    DemoAttendanceState &s = *state;
    s.shiftName = start.hour() < 11 ? QStringLiteral("Shift Pagi")
                  : start.hour() < 15 ? QStringLiteral("Shift Siang")
                  : start.hour() < 19 ? QStringLiteral("Shift Sore")
                                      : QStringLiteral("Shift Malam");
    s.shiftStart = start;
    // QTime wraps at midnight, so the end can be an earlier time of day than the start.
    s.shiftEnd = start.addSecs(8 * 3600);
    // Keeps the date along with the time; shiftStart alone could not tell yesterday's 23:45 from
    // today's.
    s.startedAt = QDateTime(now.date(), start);
    // A newcomer is on time for the first hours of the demo, and clocking in stays open
    // past midnight (the client opens the window from today's start time): a demo
    // started at 23:50 is still usable at 01:00.
    s.lateTolerance = 4 * 60;
    s.preClockLimit = 24 * 60;
    s.postClockLimit = 8 * 60; // the whole shift: clocking out opens at its start
}

QJsonObject attendanceToday(const FakeBusinessServer &server, qint64 branch)
{
    const DemoAttendanceState *s = stateOf(server);
    // Without loaded routes an empty state is counted, which reports all staff of the branch as
    // absent.
    return todayCounts(s ? *s : DemoAttendanceState{}, branch);
}

} // namespace fakedemo

// Builds a fresh state and registers handlers that share it. Calling it again starts over:
// clock-ins, faces, selfies and shift settings are gone.
void FakeBusinessServer::loadDemoAttendance()
{
    auto state = std::make_shared<DemoAttendanceState>();
    // A copy of the list, because deleting a child removes it from the server's own list during
    // the loop.
    const QObjectList kids = children();
    for (QObject *child : kids)
        if (dynamic_cast<DemoAttendanceHolder *>(child))
            delete child;
    auto *holder = new DemoAttendanceHolder;
    holder->state = state;
    // The server now owns the holder and deletes it with its other children. The state itself
    // lives on while any handler still holds the shared pointer.
    holder->setParent(this);
    // Gives the id of the signed-in demo user, or nothing if the request belongs to none. The
    // attendance, payslip and owner routes ask this first and answer 401 without an id.
    const auto userId = [this](const RecordedRequest &r) -> std::optional<qint64> {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return std::nullopt;
        return entry->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInteger();
    };
    const auto userName = [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        return entry ? entry->value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString() : QString();
    };
    const auto signedOut = [] {
        return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
    };

    // The handlers capture by copy: the shared pointer is copied, not the state, so they all work
    // on the same data.
    on("GET", QStringLiteral("/attendance/today"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        // Going through today() means the first request after midnight already shows an empty
        // record, with the face photo kept.
        const DemoAttendance &a = today(*state, *id);
        const QDate d = Clock::now().date();
        return FakeResponse::ok(QJsonObject{{"attendance", recordJson(a)},
                                            {"shift", shiftJson(*state)},
                                            {"face_photo", a.facePhoto},
                                            {"date", d.toString(Qt::ISODate)},
                                            {"day", QLocale(QLocale::Indonesian).dayName(d.dayOfWeek())}});
    });
    on("GET", QStringLiteral("/attendance/branch-location"), [=](const RecordedRequest &r) {
        return userId(r) ? FakeResponse::ok(branchJson()) : signedOut();
    });
    on("POST", QStringLiteral("/attendance/register-face"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        const RecordedPart *face = r.part(QStringLiteral("face"));
        if (!face || face->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto wajah wajib diunggah."));
        // Registration is allowed at any time and can be repeated; the path depends only on the
        // user id, so it stays the same. The image bytes are only checked for presence, not kept.
        DemoAttendance &a = today(*state, *id);
        a.facePhoto = QStringLiteral("uploads/faces/%1.jpg").arg(*id);
        return FakeResponse::ok(QJsonObject{{"face_photo", a.facePhoto}}, QStringLiteral("Wajah berhasil direkam."));
    });
    // The checks run in the order face, selfie, already clocked in, location, and the first that
    // fails gives the answer. The record, the selfie list and the log change only after all have
    // passed.
    on("POST", QStringLiteral("/attendance/clock-in"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        DemoAttendance &a = today(*state, *id);
        const RecordedPart *selfie = r.part(QStringLiteral("selfie"));
        if (a.facePhoto.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Wajah belum terdaftar."));
        if (!selfie || selfie->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto selfie wajib diunggah."));
        // With once-per-day off, a second clock-in overwrites the record's time and status and
        // adds another log entry.
        if (!a.clockIn.isEmpty() && state->oncePerDay)
            return FakeResponse::fail(422, QStringLiteral("Anda sudah absen masuk hari ini."));
        if (const auto refused = outsideRadius(r))
            return *refused;
        // Read once, so that the stored time, the lateness check and the log's date all describe
        // the same moment.
        const QDateTime now = Clock::now();
        a.clockIn = now.time().toString(QStringLiteral("HH:mm:ss"));
        a.status = clockInStatus(*state, now);
        // Must come before the log entry: the new size is the picture's number. The first selfie
        // makes the size 1, so the entry says selfies/1.jpg and the upload route reads index 0.
        state->selfies.append({*id, selfie->bytes});
        const QString name = userName(r);
        // Every clock-in is logged under branch 1, the one whose location is checked.
        state->log.append({*id, name, 1, now.date(), a.clockIn, {}, a.status,
                           QStringLiteral("selfies/%1.jpg").arg(state->selfies.size()), {}});
        return FakeResponse::ok(QJsonObject{{"clock_in", a.clockIn}, {"status", a.status}},
                                QStringLiteral("Absensi masuk berhasil dicatat."));
    });
    on("POST", QStringLiteral("/attendance/clock-out"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        DemoAttendance &a = today(*state, *id);
        // The record is today's, so a clock-in from before midnight does not count here.
        if (a.clockIn.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Anda belum absen masuk hari ini."));
        if (!a.clockOut.isEmpty() && state->oncePerDay)
            return FakeResponse::fail(422, QStringLiteral("Anda sudah absen pulang hari ini."));
        if (const auto refused = outsideRadius(r))
            return *refused;
        const QTime now = Clock::now().time();
        a.clockOut = now.toString(QStringLiteral("HH:mm:ss"));
        QString selfieOut;
        // Unlike at clock-in, the selfie is optional; without one the path stays empty and the
        // report sends null.
        if (const RecordedPart *selfie = r.part(QStringLiteral("selfie"))) {
            state->selfies.append({*id, selfie->bytes});
            selfieOut = QStringLiteral("selfies/%1.jpg").arg(state->selfies.size());
        }
        for (DemoLogEntry &e : state->log) {
            // Brings the log in line with the record. With once-per-day on, only entries still
            // open are closed; with it off, a repeated clock-out replaces the time and selfie on
            // all of the user's entries of today.
            if (e.user == *id && e.date == Clock::now().date() && (e.clockOut.isEmpty() || !state->oncePerDay)) {
                e.clockOut = a.clockOut;
                e.selfieOut = selfieOut;
            }
        }
        // Whole minutes, rounded down: from 08:00:30 to 17:00:00 is 32370 seconds, which gives
        // 539.
        const int minutes = QTime::fromString(a.clockIn, QStringLiteral("HH:mm:ss")).secsTo(now) / 60;
        return FakeResponse::ok(QJsonObject{{"clock_out", a.clockOut}, {"duration_minutes", minutes}},
                                QStringLiteral("Absensi pulang berhasil dicatat."));
    });

    // The handlers above already share this state, so filling the log after their registration is
    // early enough.
    state->log = seededLog();
    on("GET", QStringLiteral("/uploads/selfies/*"), [=](const RecordedRequest &r) {
        const QString file = r.path.section(u'/', -1);
        // Text that is not a number becomes 0 and fails the range check below, as does a number
        // beyond the last picture. So "3.jpg" reads index 2 and "abc.jpg" answers 404.
        const int index = file.section(u'.', 0, 0).toInt();
        if (index < 1 || index > state->selfies.size() || !file.endsWith(QLatin1String(".jpg")))
            return FakeResponse::bytes(404, "Not Found", "text/plain");
        return FakeResponse::bytes(200, state->selfies.at(index - 1).second, "image/jpeg");
    });

    on("GET", QStringLiteral("/attendance/payslip"), [=](const RecordedRequest &r) {
        const auto id = userId(r);
        if (!id)
            return signedOut();
        const Period p = periodOf(r);
        const auto status = payStatus(*id, p.month, p.year);
        const auto pay = payOf(*id);
        // The answer for a month or user without a payslip: still a success, with has_payslip
        // false and a null slip. The two keys are overwritten below when there is one.
        QJsonObject data{{"month", p.month}, {"year", p.year}, {"has_payslip", false}, {"payslip", QJsonValue()}};
        // Only user 3 has a payslip here; the other staff have pay too, but it appears only in the
        // owner's payroll report.
        if (status && pay && *id == 3) {
            QJsonObject slip{{"basic_salary", pay->basic}, {"allowances", pay->allowances}, {"deductions", pay->deductions},
                             {"net_salary", pay->basic + pay->allowances - pay->deductions}, {"status", *status},
                             {"paid_at", QJsonValue()}, {"attendance_stats", monthStats(*state, *id, p.month, p.year)}};
            // Paid on the 1st of the following month: a slip for December 2024 says 2025-01-01
            // 10:00:00. Draft slips keep the null.
            if (*status == QLatin1String("paid"))
                slip.insert("paid_at", QDate(p.year, p.month, 1).addMonths(1).toString(Qt::ISODate) + QStringLiteral(" 10:00:00"));
            data.insert("has_payslip", true);
            data.insert("payslip", slip);
        }
        return FakeResponse::ok(data);
    });

    on("GET", QStringLiteral("/owner/attendance-report"), [=](const RecordedRequest &r) {
        if (!userId(r))
            return signedOut();
        const Period p = periodOf(r);
        // Always about the current day, whichever month was asked for; only the branch filter
        // applies.
        const QJsonObject today = todayCounts(*state, p.branch ? *p.branch : 0);
        QJsonArray recap, log;
        // Staff without a clock-in in the month still get a row, with zeros. The recap filters by
        // the person's own branch, while the log below filters by the branch of the entry.
        for (const DemoStaff &staff : kStaff) {
            if (p.branch && *p.branch != staff.branch)
                continue;
            int present = 0, late = 0;
            for (const DemoLogEntry &e : state->log)
                if (e.user == staff.user && e.date.month() == p.month && e.date.year() == p.year)
                    ++(e.status == QLatin1String("late") ? late : present);
            recap.append(QJsonObject{{"employee_name", QString::fromLatin1(staff.name)}, {"present", present},
                                     {"late", late}, {"sick", 0}, {"leave", 0}, {"absent", 0}});
        }
        // Newest first, as a log is read.
        for (auto it = state->log.crbegin(); it != state->log.crend(); ++it) {
            const DemoLogEntry &e = *it;
            if ((p.branch && *p.branch != e.branch) || e.date.month() != p.month || e.date.year() != p.year)
                continue;
            const auto orNull = [](const QString &v) { return v.isEmpty() ? QJsonValue() : QJsonValue(v); };
            QJsonObject row{{"employee_name", e.name}, {"date", e.date.toString(Qt::ISODate)}, {"clock_in", e.clockIn},
                            {"clock_out", orNull(e.clockOut)}, {"status", e.status}, {"selfie_in", orNull(e.selfieIn)},
                            {"selfie_out", orNull(e.selfieOut)}};
            // The log does not store the position that was sent, so entries with a selfie show the
            // branch's coordinates. Seeded days have no selfie and get no position at all.
            if (!e.selfieIn.isEmpty()) {
                row.insert("lat_in", kBranchLat);
                row.insert("lng_in", kBranchLng);
            }
            log.append(row);
        }
        return FakeResponse::ok(QJsonObject{{"summary_today", today}, {"recap", recap}, {"attendances", log},
                                            {"branches", branchesJson()}});
    });

    on("GET", QStringLiteral("/owner/payroll-report"), [=](const RecordedRequest &r) {
        if (!userId(r))
            return signedOut();
        const Period p = periodOf(r);
        qint64 total = 0, basic = 0, allowances = 0, deductions = 0;
        int paid = 0, approved = 0, draft = 0;
        QJsonArray rows;
        for (const DemoStaff &staff : kStaff) {
            const auto status = payStatus(staff.user, p.month, p.year);
            const auto pay = payOf(staff.user);
            // Someone without payroll in that month is skipped before the sums, so the summary
            // always agrees with the rows listed. A month without payroll gives zero totals and no
            // rows.
            if ((p.branch && *p.branch != staff.branch) || !status || !pay)
                continue;
            const qint64 net = pay->basic + pay->allowances - pay->deductions;
            total += net;
            basic += pay->basic;
            allowances += pay->allowances;
            deductions += pay->deductions;
            // One counter goes up per row, so paid, approved and draft add up to the number of
            // rows. For the current month and all branches that is 0, 1 and 2, with a net total of
            // 4700000 + 5000000 + 4300000 = 14000000.
            ++(*status == QLatin1String("paid") ? paid : *status == QLatin1String("approved") ? approved : draft);
            rows.append(QJsonObject{{"employee_name", QString::fromLatin1(staff.name)},
                                    {"employee_number", QString::fromLatin1(staff.number)},
                                    {"branch_name", branchName(staff.branch)}, {"basic_salary", pay->basic},
                                    {"allowances_total", pay->allowances}, {"deductions_total", pay->deductions},
                                    {"net_salary", net}, {"status", *status}});
        }
        const QJsonObject summary{{"total_payroll", total}, {"total_basic_salary", basic},
                                  {"total_allowances", allowances}, {"total_deductions", deductions},
                                  {"paid_count", paid}, {"approved_count", approved}, {"draft_count", draft}};
        return FakeResponse::ok(QJsonObject{{"summary", summary}, {"payrolls", rows}, {"branches", branchesJson()}});
    });
}
