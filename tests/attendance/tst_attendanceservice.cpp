// AttendanceService against the fake business server: every operation and every kind of answer.
#include "AttendanceService.h"
#include "FakeBusinessServer.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QCoroTask>
#include <QTemporaryDir>

namespace {
// Kept at file scope because a Qt message handler is a plain function pointer and cannot carry a
// test object with it.
QStringList g_log;
// Takes the place of Qt's normal handler while installed, keeping just the text of a message and
// dropping its type and context.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log << msg;
}

// Common form for the differing result types, so that one data table can check all eight
// operations. An operation without a message or an unknown state leaves those two at their
// defaults.
struct Outcome {
    bool success = false;
    QString message;
    bool unknown = false;
};

// Holds tags on purpose: if any of this page reached a message, the search for '<' at the end of
// answers() would find it.
const QByteArray kHtml = "<html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server Error</h1>"
                         "<p>The server met an error.</p></body></html>";
} // namespace

// Runs the real AttendanceService against a local server that plays prepared answers and records
// requests. Qt Test calls init() and cleanup() around each data row, so every row starts with a
// fresh store and a reset server. The service takes its address and token from that store, which
// is why tests create the service after init() and change the address before the call. Most tests
// prepare an answer with server.on(), run a call to its end with QCoro::waitFor() and compare the
// result; queryOrder() and uploadParts() look at the recorded request instead.
class TestAttendanceService : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, and the server then stays up for the whole class; init() only resets it. If this
    // check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(server.start()); }
    void init();
    // Also called after a failed row, so the store of one row is gone before init() builds the
    // next.
    void cleanup() { store.reset(); }
    void answers_data();
    void answers();
    void successfulResults();
    void queryOrder_data();
    void queryOrder();
    void uploadParts();
    void answersStayOutOfTheLog_data();
    void answersStayOutOfTheLog();

private:
    Outcome run(const QString &op);
    FakeBusinessServer server;
    // A pointer, so that the store can be built and destroyed per row. In (*store)-> the star
    // opens the unique_ptr and the arrow is TestStore's own.
    std::unique_ptr<TestStore> store;
    // Lives as long as the test object; the directory and its files are removed with it.
    QTemporaryDir dir;
    // The path of the photo, not its bytes; init() sets it and the service opens the file itself.
    QString selfie;
};

void TestAttendanceService::init()
{
    // queryOrder() reads the first recorded request and uploadParts() expects exactly four, so no
    // request of an earlier row may be left.
    server.reset();
    store = std::make_unique<TestStore>();
    (*store)->setString(SessionKeys::apiUrl, server.apiBase());
    (*store)->setString(SessionKeys::token, QStringLiteral("tok-3"));
    // Written anew for each row, as WriteOnly empties an existing file. uploadParts() compares
    // these exact bytes with what arrives at the server.
    selfie = dir.filePath(QStringLiteral("selfie.jpg"));
    QFile f(selfie);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The write is buffered; the destructor of f closes the file when init() returns, so the
    // content is complete on disk before a test uploads it.
    f.write("SELFIE-BYTES");
}

// The path an operation calls, and how it is run.
static QString pathOf(const QString &op)
{
    // The keys are the operation names used by the data tables and by run(). A new operation needs
    // an entry here, a branch in run() and a row of texts in answers_data(). An unknown name gives
    // an empty path.
    static const QMap<QString, QString> paths{{"today", "/attendance/today"},
                                              {"branch", "/attendance/branch-location"},
                                              {"clockIn", "/attendance/clock-in"},
                                              {"clockOut", "/attendance/clock-out"},
                                              {"registerFace", "/attendance/register-face"},
                                              {"payslip", "/attendance/payslip"},
                                              {"payroll", "/owner/payroll-report"},
                                              {"report", "/owner/attendance-report"}};
    return paths.value(op);
}

// Makes one call with fixed arguments on a new service and blocks until the coroutine is done;
// waitFor() turns an event loop meanwhile, so network events are still handled. Only the server's
// answer differs between the rows of one operation.
Outcome TestAttendanceService::run(const QString &op)
{
    AttendanceService s;
    // The today, payslip and report results are accepted as an AttendanceResult too, so only the
    // fields they have in common are kept.
    const auto plain = [](const AttendanceResult &r) { return Outcome{r.success, r.message, r.outcomeUnknown}; };
    if (op == "today")
        return plain(QCoro::waitFor(s.getToday()));
    // This call gives a value or nothing. There is no text to compare, which is why answers_data()
    // blanks the expected message for it.
    if (op == "branch")
        return Outcome{QCoro::waitFor(s.getBranchLocation()).has_value(), {}};
    if (op == "clockIn")
        return plain(QCoro::waitFor(s.clockIn(QStringLiteral("Unknown Device"), selfie, -6.2, 106.8166)));
    if (op == "clockOut")
        return plain(QCoro::waitFor(s.clockOut(selfie, -6.2, 106.8166)));
    if (op == "registerFace")
        return plain(QCoro::waitFor(s.registerFace(selfie)));
    if (op == "payslip")
        return plain(QCoro::waitFor(s.getPayslip(3, 2025)));
    if (op == "payroll")
        return plain(QCoro::waitFor(s.getOwnerPayrollReport(4, 3, 2025)));
    // Also reached by any name not matched above, so a mistyped operation would run the attendance
    // report.
    return plain(QCoro::waitFor(s.getOwnerAttendanceReport(4, 3, 2025)));
}

// Crosses the operations with the kinds of answer. All eight share six rows; the three uploads add
// eleven and the five reads add five, so there are 3 * 17 + 5 * 11 = 106 rows.
void TestAttendanceService::answers_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message"); // a trailing "*" compares the start only
    QTest::addColumn<bool>("unknown");

    // What each operation says: failure for a readable refusal without a usable text, connection
    // for a read whose answer is unreadable or absent, unknown for an upload whose outcome is
    // unclear. Uploads leave connection empty because their rows below name the text directly.
    struct Texts {
        QString failure, connection;
        bool upload;
        QString unknown;
    };
    const QMap<QString, Texts> texts{
        {"today", {"Gagal memuat status absensi.", "Tidak dapat terhubung ke server.", false, {}}},
        {"branch", {"", "", false, {}}},
        {"clockIn", {"Gagal mencatat absensi masuk.", "", true,
                     "Server tidak memberi jawaban yang jelas. Absensi masuk mungkin sudah tercatat; status hari ini diperiksa."}},
        {"clockOut", {"Gagal mencatat absensi pulang.", "", true,
                      "Server tidak memberi jawaban yang jelas. Absensi pulang mungkin sudah tercatat; status hari ini diperiksa."}},
        {"registerFace", {"Gagal merekam wajah.", "", true,
                          "Server tidak memberi jawaban yang jelas. Wajah mungkin sudah terekam; status wajah diperiksa."}},
        {"payslip", {"Gagal memuat slip gaji.", "Gagal terhubung ke server.", false, {}}},
        {"payroll", {"Gagal memuat laporan payroll.", "Gagal terhubung ke server.", false, {}}},
        {"report", {"Gagal memuat laporan absensi.", "Gagal terhubung ke server.", false, {}}},
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QString op = it.key();
        const Texts t = it.value();
        const bool branch = op == "branch";
        // Adds one row named after both parts, such as "clockIn html 500". The answer name is
        // matched again as text in answers(), so a new one needs a branch there.
        const auto row = [&](const char *answer, bool success, const QString &message, bool unknown = false) {
            QTest::addRow("%s %s", qPrintable(op), answer) << op << answer << success << (branch ? QString() : message)
                                                           << unknown;
        };
        // A successful upload carries a text to show, while a successful read leaves the message
        // empty.
        row("ok", true, t.upload ? "OK" : "");
        row("false with message", false, "Ditolak server");
        row("false without message", false, t.failure);
        row("message not text", false, t.failure);
        // Only 200 counts as success: a 201 with status true and good data is still a failure.
        row("201", false, t.failure);
        // The status must be the JSON value true; the text "true" is refused.
        row("status text true", false, t.failure);
        if (t.upload) {
            // The server may have done it: an error page, a proxy's, a body a success cannot be
            // read from, no answer in time. None of what it sent reaches the screen.
            for (const char *a : {"html 500", "json 500", "html 502", "408", "429", "list", "300 characters", "no answer"})
                row(a, false, t.unknown, true);
            // A 404 is a definite refusal, so the outcome is known even though the body is a page.
            // The message names the status and nothing of the page.
            row("html 404", false, "Format respon salah (bukan JSON). Status: 404.");
            // The same "[]" with 200 is an unknown outcome, since the upload may have been
            // recorded; with 422 it was refused, so the user may be told so plainly.
            row("list 422", false, "Respon server tidak valid (bukan JSON object).");
            // Nothing reached a server, so nothing can have been recorded and the outcome is not
            // unknown. The star leaves the text after the colon open.
            row("no server", false, "Gagal terhubung ke server: *");
        } else {
            // A read changes nothing on the server, so these cases need no unknown state and share
            // one connection text.
            for (const char *a : {"html 500", "html 502", "list", "300 characters", "no server"})
                row(a, false, t.connection);
        }
    }
}

void TestAttendanceService::answers()
{
    QFETCH(QString, op);
    QFETCH(QString, answer);
    QFETCH(bool, success);
    QFETCH(QString, message);
    QFETCH(bool, unknown);

    // The comparison and the || bind tighter than ?:, so both clock operations and registerFace
    // give POST and the rest GET.
    const QByteArray method = op.startsWith("clock") || op == "registerFace" ? "POST" : "GET";
    // One data object serves every operation. The "ok" rows therefore also show that null for
    // attendance and shift, and a payslip marked as absent, still count as success.
    const QJsonObject data{{"attendance", QJsonValue()}, {"shift", QJsonValue()}, {"has_payslip", false}};
    const QByteArray gateway = "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head><body>"
                               "<center><h1>502 Bad Gateway</h1></center><hr><center>nginx</center></body></html>";
    FakeResponse response;
    // Declared out here, not in the branch that uses it, so that it is still alive when run()
    // makes the call.
    TimingOverride shortDeadline;
    // The "no server" row matches no branch and keeps the default response, which is never asked
    // for because the address is changed below.
    if (answer == "ok")
        response = FakeResponse::ok(data);
    else if (answer == "false with message")
        response = FakeResponse::fail(200, QStringLiteral("Ditolak server"));
    else if (answer == "false without message")
        response = FakeResponse::json(200, QJsonObject{{"status", false}, {"message", QJsonValue()}});
    else if (answer == "message not text")
        response = FakeResponse::json(422, QJsonObject{{"status", false}, {"message", QJsonObject{{"lat", "<b>wajib</b>"}}}});
    else if (answer == "201")
        response = FakeResponse::json(201, QJsonObject{{"status", true}, {"data", data}});
    else if (answer == "status text true")
        response = FakeResponse::json(200, QJsonObject{{"status", "true"}, {"data", data}});
    else if (answer == "html 500")
        response = FakeResponse::html(500, kHtml);
    else if (answer == "json 500")
        response = FakeResponse::fail(500, QStringLiteral("Server Error"));
    else if (answer == "html 502")
        response = FakeResponse::html(502, gateway);
    else if (answer == "html 404")
        response = FakeResponse::html(404, kHtml);
    else if (answer == "408" || answer == "429")
        response = FakeResponse::fail(answer.toInt(), QStringLiteral("Coba lagi nanti"));
    else if (answer == "list")
        response = FakeResponse::bytes(200, "[]", "application/json");
    else if (answer == "list 422")
        response = FakeResponse::bytes(422, "[]", "application/json");
    else if (answer == "300 characters")
        response = FakeResponse::bytes(200, QByteArray(300, 'x'), "text/plain");
    else if (answer == "no answer") {
        // The request limit of 200 ends well before the answer delayed by 2000. That answer would
        // be a success, so the row shows that the client cannot tell and must report the outcome
        // as unknown.
        shortDeadline->request = 200;
        response = FakeResponse::ok(data).delayed(2000);
    }
    server.on(method, pathOf(op), response);
    // Has to come after init(), which stored the fake server's address, and before run(), which
    // makes the service. Port 1 on this machine is expected to have no listener, so the connection
    // fails.
    if (answer == "no server")
        (*store)->setString(SessionKeys::apiUrl, QStringLiteral("http://127.0.0.1:1/velko/public/api/v1"));

    const Outcome got = run(op);
    QCOMPARE(got.success, success);
    QCOMPARE(got.unknown, unknown);
    // With a star, the start must match and more must follow. The prefix "Gagal terhubung ke
    // server: " has 27 characters and the star makes 28, so the message needs at least 29.
    if (message.endsWith(u'*'))
        QVERIFY2(got.message.startsWith(message.chopped(1)) && got.message.size() > message.size(), qPrintable(got.message));
    else
        QCOMPARE(got.message, message);
    // Matters most for the star row, whose open end is compared with nothing else.
    QVERIFY2(!got.message.contains(u'<'), qPrintable(got.message));
}

// Checks what is read out of good answers, and the few texts the table above does not cover.
// Setting an answer again for the same method and path is relied on to replace the earlier one.
void TestAttendanceService::successfulResults()
{
    AttendanceService s;
    server.on("GET", "/attendance/today",
              FakeResponse::ok(QJsonObject{{"attendance", QJsonObject{{"clock_in", "07:58:12"}, {"status", "late"}}},
                                           {"shift", QJsonObject{{"shift_name", "Pagi"}, {"late_tolerance", "15.0"}}},
                                           {"face_photo", "faces/3.jpg"}, {"date", "2025-03-05"}, {"day", "Rabu"}}));
    const TodayResult today = QCoro::waitFor(s.getToday());
    // QVERIFY leaves the function on failure, so the attendance and shift records below are not
    // opened after a failed call.
    QVERIFY(today.success);
    QCOMPARE(*today.attendance->clockIn, QStringLiteral("07:58:12"));
    QCOMPARE(today.attendance->status, QStringLiteral("late"));
    // The server sent the text "15.0"; it is read as the whole number 15.
    QCOMPARE(today.shift->lateTolerance, 15);
    // Keys outside the two records stay reachable by name in values.
    QCOMPARE(today.values.value("face_photo").toString(), QStringLiteral("faces/3.jpg"));
    QCOMPARE(today.values.value("day").toString(), QStringLiteral("Rabu"));

    // A record with a text key of another type: the connection text, as for an unreadable body.
    server.on("GET", "/attendance/today", FakeResponse::ok(QJsonObject{{"shift", QJsonObject{{"start_time", 8}}}}));
    const TodayResult broken = QCoro::waitFor(s.getToday());
    // The answer was a 200 with status true, yet the number 8 in start_time makes the whole result
    // a failure and not just that field empty.
    QVERIFY(!broken.success);
    QCOMPARE(broken.message, QStringLiteral("Tidak dapat terhubung ke server."));

    // Uploads without a "message" give their own success texts.
    const QJsonObject bare{{"status", true}, {"data", QJsonObject{{"clock_in", "08:01:00"}, {"status", "present"}}}};
    server.on("POST", "/attendance/clock-in", FakeResponse::json(200, bare));
    const AttendanceResult in = QCoro::waitFor(s.clockIn("Unknown Device", selfie, 0, 0));
    QCOMPARE(in.message, QStringLiteral("Absensi masuk berhasil."));
    QCOMPARE(in.values.value("clock_in").toString(), QStringLiteral("08:01:00"));
    server.on("POST", "/attendance/clock-out", FakeResponse::json(200, QJsonObject{{"status", true}}));
    // Clocking out works without a photo, and a bare status with neither message nor data is
    // enough for success.
    QCOMPARE(QCoro::waitFor(s.clockOut(std::nullopt, 0, 0)).message, QStringLiteral("Absensi pulang berhasil."));
    server.on("POST", "/attendance/register-face", FakeResponse::json(200, QJsonObject{{"status", true}}));
    QCOMPARE(QCoro::waitFor(s.registerFace(selfie)).message, QStringLiteral("Perekaman wajah berhasil."));

    // A refused clock-in passes distance and radius on.
    server.on("POST", "/attendance/clock-in",
              FakeResponse::json(422, QJsonObject{{"status", false}, {"data", QJsonObject{{"distance", 150}, {"radius", 100}}}}));
    const AttendanceResult refused = QCoro::waitFor(s.clockIn("Unknown Device", selfie, 0, 0));
    // The data is kept although the call failed, so a caller can tell that 150 lies outside the
    // allowed 100.
    QCOMPARE(refused.values.value("distance").toInt(), 150);
    QCOMPARE(refused.values.value("radius").toInt(), 100);

    server.on("GET", "/attendance/payslip",
              FakeResponse::ok(QJsonObject{{"has_payslip", true}, {"payslip", QJsonObject{{"net_salary", 5000000}}}}));
    const PayslipResult p = QCoro::waitFor(s.getPayslip(3, 2025));
    // Checked first because the next line opens the payslip, which need not be there.
    QVERIFY(p.hasPayslip);
    QCOMPARE(p.payslip->netSalary, Money::fromRupiah(5000000));
}

// The branch column uses -1 for "no branch given", while 0 is handed to the service as a real
// value. Both must leave branch_id out of the query.
void TestAttendanceService::queryOrder_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("branch");
    QTest::addColumn<QString>("query");
    QTest::newRow("payroll branch 4") << "payroll" << 4 << "month=3&year=2025&branch_id=4";
    QTest::newRow("report branch 4") << "report" << 4 << "month=3&year=2025&branch_id=4";
    QTest::newRow("payroll all branches") << "payroll" << 0 << "month=3&year=2025";
    QTest::newRow("report no branch") << "report" << -1 << "month=3&year=2025";
    QTest::newRow("payslip") << "payslip" << -1 << "month=3&year=2025";
}

// Prepares no answer and ignores the results: only the request that was sent matters here.
void TestAttendanceService::queryOrder()
{
    QFETCH(QString, op);
    QFETCH(int, branch);
    AttendanceService s;
    // -1 becomes an empty optional; 0 becomes an optional that holds 0, so the service itself has
    // to drop it.
    const std::optional<int> id = branch < 0 ? std::nullopt : std::optional<int>(branch);
    if (op == "payroll")
        QCoro::waitFor(s.getOwnerPayrollReport(id, 3, 2025));
    else if (op == "report")
        QCoro::waitFor(s.getOwnerAttendanceReport(id, 3, 2025));
    else
        QCoro::waitFor(s.getPayslip(3, 2025));
    // value(0) gives an empty record if no request arrived, so the path comparison fails cleanly
    // where at(0) would stop the program.
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.path, pathOf(op));
    // Joined in the order received, so the comparison fixes the order as well as the values:
    // month, then year, then branch_id.
    QStringList pairs;
    for (const auto &[k, v] : got.query)
        pairs << k + u'=' + v;
    // QTEST compares with the "query" column of the current row, so that column needs no QFETCH.
    QTEST(pairs.join(u'&'), "query");
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-3"));
}

// Makes four uploads first and then checks them by position, so the order of the calls must match
// the indexes below.
void TestAttendanceService::uploadParts()
{
    AttendanceService s;
    server.on("POST", "/attendance/clock-in", FakeResponse::ok(QJsonObject{}));
    server.on("POST", "/attendance/clock-out", FakeResponse::ok(QJsonObject{}));
    server.on("POST", "/attendance/register-face", FakeResponse::ok(QJsonObject{}));
    // The last argument is the idempotency key. This call and the third pass one; the second
    // passes none and its header must be empty.
    QCoro::waitFor(s.clockIn(QStringLiteral("Unknown Device"), selfie, -6.2, 0, "key-in"));
    QCoro::waitFor(s.clockOut(std::nullopt, -6.199101236, 106.8166));
    QCoro::waitFor(s.clockOut(selfie, 1, 2, "key-out"));
    QCoro::waitFor(s.registerFace(selfie));

    // Turns the parts into short texts in the order sent. A part with a file name becomes
    // "selfie=file:SELFIE-BYTES", a plain field "lat=-6.2".
    const auto describe = [](const RecordedRequest &r) {
        QStringList out;
        for (const RecordedPart &p : r.parts)
            out << p.name + u'=' + (p.filename.isEmpty() ? QString::fromUtf8(p.bytes) : QStringLiteral("file:") + QString::fromUtf8(p.bytes));
        return out;
    };
    const QList<RecordedRequest> all = server.requests();
    // One request per call, with no retry or extra query; this also keeps the at() calls below in
    // range.
    QCOMPARE(all.size(), 4);
    // Whole coordinates keep a decimal, so 0 is sent as "0.0", and the file comes after the text
    // fields.
    QCOMPARE(describe(all.at(0)), (QStringList{"lat=-6.2", "lng=0.0", "device_info=Unknown Device", "selfie=file:SELFIE-BYTES"}));
    // All nine decimals survive, and without a photo there is no selfie part at all.
    QCOMPARE(describe(all.at(1)), (QStringList{"lat=-6.199101236", "lng=106.8166"}));
    QCOMPARE(describe(all.at(2)), (QStringList{"lat=1.0", "lng=2.0", "selfie=file:SELFIE-BYTES"}));
    QCOMPARE(describe(all.at(3)), (QStringList{"face=file:SELFIE-BYTES"}));
    QCOMPARE(all.at(0).header("idempotency-key"), QByteArray("key-in"));
    QCOMPARE(all.at(1).header("idempotency-key"), QByteArray());
    QCOMPARE(all.at(2).header("idempotency-key"), QByteArray("key-out"));
    for (const RecordedRequest &r : all) {
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-3"));
        // Only the start is compared, because a multipart type goes on with its boundary. The
        // clock-out without a photo is multipart too.
        QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
    }

    // A selfie that cannot be read fails the call with the connection text.
    const AttendanceResult missing = QCoro::waitFor(s.clockIn("Unknown Device", dir.filePath("none.jpg"), 0, 0));
    QVERIFY(!missing.success);
    QVERIFY(missing.message.startsWith(QStringLiteral("Gagal terhubung ke server: ")));
}

// What the server sent never reaches the log, whatever it is: a clock-in's answer (the
// employee's record), a proxy's error page, a message that is no text, a report that is no
// object. The log says the status and the size.
void TestAttendanceService::answersStayOutOfTheLog_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line"); // the start of the line that tells of the answer
    // "Rina" and "0812" are the marks searched for in the log; each body below contains both.
    const QByteArray record = R"({"status":true,"message":"OK","data":{"employee":{"name":"Rina Marlina",)"
                              R"("phone":"081299887766"},"lat":-6.2,"lng":106.8}})";
    QTest::newRow("clock-in answered") << "clockIn" << record << 200 << "Attendance Clock-In HTTP 200: ";
    // The long run of z catches an excerpt taken from the middle of the body, where neither name
    // nor number would show.
    QTest::newRow("clock-in refused with a page")
        << "clockIn" << QByteArray("<p>Rina Marlina 081299887766 " + QByteArray(400, 'z') + "</p>") << 500
        << "Attendance Clock-In HTTP 500: ";
    QTest::newRow("a message that is no text")
        << "clockOut" << QByteArray(R"({"status":false,"message":{"employee":"Rina Marlina","phone":"081299887766"}})")
        << 422 << "A message that is not text:";
    QTest::newRow("a report that is no object")
        << "report" << QByteArray(R"(["Rina Marlina","081299887766"])") << 200 << "An answer that is no JSON object:";
}

// Catches all log lines written during one call and checks two things: the expected line is there,
// and no line holds a piece of the body.
void TestAttendanceService::answersStayOutOfTheLog()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, line);
    server.on(op == "report" ? "GET" : "POST", pathOf(op), FakeResponse::bytes(status, body, "application/json"));
    // The list outlives a row, so lines of the previous one must go before the handler is set.
    g_log.clear();
    const auto previous = qInstallMessageHandler(captureLog);
    run(op);
    // Put back before the first check: a failing QVERIFY2 returns at once and would leave the
    // capturing handler installed for later tests.
    qInstallMessageHandler(previous);
    // Without this an empty log would pass the loop below and prove nothing.
    QVERIFY2(!g_log.filter(line).isEmpty(), qPrintable(g_log.join(u'\n')));
    for (const QString &l : std::as_const(g_log)) {
        QVERIFY2(!l.contains(QLatin1String("Rina")) && !l.contains(QLatin1String("0812")), qPrintable(l));
        QVERIFY2(!l.contains(QLatin1String("zzz")), qPrintable(l));
    }
}

// The class is defined in a .cpp file, so the moc output is included by hand, and after the class
// because it refers to its full definition.
VELKO_TEST_MAIN(TestAttendanceService)
#include "tst_attendanceservice.moc"
