// The owner's team attendance and payroll reports against the fake server: the requests of the
// filter bar, failures that keep the report, the branch list, the demo routes (a clock-in shows
// in the owner's log with its selfie) and the payroll totals. The clock is fixed in March 2025.
#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "AttendanceService.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "OwnerAttendanceReportScreen.h"
#include "OwnerPayrollReportScreen.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QSignalSpy>

Q_DECLARE_METATYPE(FakeResponse)

namespace {
using Query = QList<std::pair<QString, QString>>;
// The adjacent literals are joined at compile time. The same picture serves as the registered
// face, as the clock-in selfie and as the size the downloaded selfie is compared with.
const QString kPortrait = QStringLiteral(VELKO_FIXTURES_DIR "/faces/portrait-open.jpg");
} // namespace

// Tests both report screens through their common base TeamReportScreen. A test starts signed in as
// the owner with the clock on 14 March 2025; where a test applies to both reports, the "kind"
// string picks the screen in make() and the route in path(), so one body covers the two. Tests
// that need members of one report create that screen directly.
class TestTeamReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filterBarRequests_data();
    void filterBarRequests();
    void failureKeepsTheReport_data();
    void failureKeepsTheReport();
    void branchListReplacedOnlyByANonEmptyOne();
    void noBranchesNoDropdown();
    void clockInShowsInTheOwnersLogWithItsSelfie();
    void selfieIsAskedWithoutTheToken();
    void payrollTotalsAreTheSumsOfItsRows();
    void reportWithoutSummaryShowsZeros();
    void closingWhileLoadingAppliesNothing();

private:
    void signIn(const char *email, const char *password);
    std::unique_ptr<TeamReportScreen> make(const QString &kind, const QJsonArray &assignments = {}) const;
    // Any kind other than "payroll" means attendance, the same rule as in make(); the two must
    // stay in step or a test would watch the wrong route.
    QString path(const QString &kind) const
    {
        return kind == QLatin1String("payroll") ? QStringLiteral("/owner/payroll-report")
                                                : QStringLiteral("/owner/attendance-report");
    }

    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
};

void TestTeamReports::initTestCase()
{
    QVERIFY(server.start());
}

void TestTeamReports::init()
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    server.reset();
    server.loadDemoData();
    // Must exist before signIn(), which writes the token into it.
    store = std::make_unique<TestStore>();
    (*store)->setString(SessionKeys::apiUrl, server.apiBase());
    signIn("owner@velko.test", "owner123");
    // Drops the login from the record, so that a test sees only its own requests.
    server.clearRequests();
}

void TestTeamReports::cleanup()
{
    store.reset();
    Clock::setFixed({});
}

// Can be called again within a test to change the user: the new token overwrites the old one in
// the store, and later calls run as that account.
void TestTeamReports::signIn(const char *email, const char *password)
{
    const ApiResult login = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), QStringLiteral("/login"), QString(),
        QJsonObject{{"email", QString::fromLatin1(email)}, {"password", QString::fromLatin1(password)}}));
    // On failure this returns from signIn() only; the calling test is marked as failed but goes on
    // to its next statement.
    QVERIFY(login.ok());
    (*store)->setString(SessionKeys::token, login.data().toObject().value("token").toString());
}

// Hands back a screen that is not started yet, so a test can attach a spy or check the state
// before the first request. The assignments are set here because the branch list can show them
// before an answer arrives.
std::unique_ptr<TeamReportScreen> TestTeamReports::make(const QString &kind, const QJsonArray &assignments) const
{
    std::unique_ptr<TeamReportScreen> s;
    if (kind == QLatin1String("payroll"))
        s = std::make_unique<OwnerPayrollReportScreen>();
    else
        s = std::make_unique<OwnerAttendanceReportScreen>();
    s->setAssignments(assignments.toVariantList());
    return s;
}

void TestTeamReports::filterBarRequests_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("attendance") << "attendance";
    QTest::newRow("payroll") << "payroll";
}

void TestTeamReports::filterBarRequests()
{
    QFETCH(QString, kind);
    const auto s = make(kind, QJsonArray{QJsonObject{{"role", "owner"}, {"business_name", "Kopi Nuv"}}});
    s->start();
    QVERIFY(s->loading());
    QTRY_VERIFY(!s->loading());
    // No branch_id while the first entry, "Semua Cabang", is chosen.
    QCOMPARE(server.requests("GET", path(kind)).last().query, (Query{{"month", "3"}, {"year", "2025"}}));
    QCOMPARE(s->branchOptions(), (QStringList{"Semua Cabang", "Cabang Utama", "Cabang Kemang"}));
    // The options run through the calendar year of the fixed clock, not through the twelve months
    // up to today.
    QCOMPARE(s->monthOptions().first(), QStringLiteral("Januari 2025"));
    QCOMPARE(s->monthOptions().last(), QStringLiteral("Desember 2025"));

    // An index into branchOptions(), where 0 is "Semua Cabang". Index 2 is Cabang Kemang, whose id
    // happens to be 2 as well; branchListReplacedOnlyByANonEmptyOne has an id that differs from
    // the index.
    s->chooseBranch(2);
    QVERIFY(s->loading());
    QTRY_VERIFY(!s->loading());
    QCOMPARE(server.requests("GET", path(kind)).last().query,
             (Query{{"month", "3"}, {"year", "2025"}, {"branch_id", "2"}}));
    QCOMPARE(s->branchIndex(), 2);

    // Takes the calendar month counted from 1, and must keep the branch chosen before.
    s->chooseMonth(1);
    QTRY_VERIFY(!s->loading());
    QCOMPARE(server.requests("GET", path(kind)).last().query,
             (Query{{"month", "1"}, {"year", "2025"}, {"branch_id", "2"}}));

    // Going back to all branches leaves branch_id out altogether instead of sending it empty,
    // while January stays chosen.
    s->chooseBranch(0);
    QTRY_VERIFY(!s->loading());
    QCOMPARE(server.requests("GET", path(kind)).last().query, (Query{{"month", "1"}, {"year", "2025"}}));
    // One request from start() and one for each of the three choices; a filter change that loaded
    // twice would fail here.
    QCOMPARE(server.count("GET", path(kind)), 4);
}

void TestTeamReports::failureKeepsTheReport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<QString>("message");
    // A failure without a message, which makes the screen fall back on the text of its own report.
    const QJsonObject silent{{"status", false}};
    QTest::newRow("attendance, server's message") << "attendance" << FakeResponse::fail(500, "Server sedang sibuk.")
                                                  << "Server sedang sibuk.";
    QTest::newRow("attendance, no message") << "attendance" << FakeResponse::json(422, silent) << "Gagal memuat laporan absensi.";
    // Status 200 and "status": true are not enough: without data the answer counts as a failure,
    // with the report's own text.
    QTest::newRow("attendance, success without data")
        << "attendance" << FakeResponse::json(200, QJsonObject{{"status", true}}) << "Gagal memuat laporan absensi.";
    // The server did answer, but not with JSON, so the user gets the same message as for a dropped
    // connection.
    QTest::newRow("attendance, html") << "attendance" << FakeResponse::html(502) << "Gagal terhubung ke server.";
    QTest::newRow("payroll, server's message") << "payroll" << FakeResponse::fail(403, "Akses ditolak.") << "Akses ditolak.";
    QTest::newRow("payroll, no message") << "payroll" << FakeResponse::json(500, silent) << "Gagal memuat laporan payroll.";
    QTest::newRow("payroll, dropped") << "payroll" << FakeResponse::dropped() << "Gagal terhubung ke server.";
}

void TestTeamReports::failureKeepsTheReport()
{
    QFETCH(QString, kind);
    QFETCH(FakeResponse, answer);
    QFETCH(QString, message);
    const auto s = make(kind);
    // Attached before start(), so that a failure of the first load would be counted as well.
    QSignalSpy failed(s.get(), &TeamReportScreen::failed);
    s->start();
    QTRY_VERIFY(!s->loading());
    QCOMPARE(failed.size(), 0);
    // auto makes a copy here, so these rows stay as they were when the model changes.
    const auto before = s->lineModel().rows();
    // An empty payroll report already has two lines, its caption and the empty-list text. More
    // than two means there are real rows that could get lost.
    QVERIFY(before.size() > 2);
    const QStringList branches = s->branchOptions();

    // Registered only after the first load succeeded, because there must be a report to keep.
    server.on("GET", path(kind), answer);
    s->chooseMonth(2);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), message);
    QVERIFY(!s->loading());
    // The filter stays on the month the user picked, although the rows still belong to the last
    // successful load.
    QCOMPARE(s->month(), 2);
    QCOMPARE(s->lineModel().rows().size(), before.size());
    QCOMPARE(s->lineModel().rows().last().title, before.last().title);
    QCOMPARE(s->branchOptions(), branches);
}

void TestTeamReports::branchListReplacedOnlyByANonEmptyOne()
{
    // Handed out one per request: Bogor, then an empty list, then Depok. After that the handler
    // keeps answering with an empty list. The ids come once as a number and once as a string.
    QList<QJsonArray> answers{QJsonArray{QJsonObject{{"id", 4}, {"name", "Cabang Bogor"}}}, QJsonArray{},
                              QJsonArray{QJsonObject{{"id", "5"}, {"name", "Cabang Depok"}}}};
    server.on("GET", path("attendance"), [&answers](const RecordedRequest &) {
        const QJsonArray branches = answers.isEmpty() ? QJsonArray{} : answers.takeFirst();
        return FakeResponse::ok(QJsonObject{{"branches", branches}});
    });
    // The bare string "kasir" is not an object and must add no branch; only Cabang Utama is taken
    // from the assignments.
    const auto s = make("attendance", QJsonArray{QJsonObject{{"branch_id", 1}, {"branch_name", "Cabang Utama"}}, "kasir"});
    s->start();
    QCOMPARE(s->branchOptions(), (QStringList{"Semua Cabang", "Cabang Utama"}));
    QTRY_VERIFY(!s->loading());
    // The server's list replaces the one from the assignments instead of being merged into it, so
    // Cabang Utama is gone.
    QCOMPARE(s->branchOptions(), (QStringList{"Semua Cabang", "Cabang Bogor"}));

    // Index 1 is Bogor with id 4. The request must carry 4, which shows that the id is sent and
    // not the index.
    s->chooseBranch(1);
    QTRY_VERIFY(!s->loading());
    QCOMPARE(server.requests("GET", path("attendance")).last().queryValue("branch_id"), QStringLiteral("4"));
    QCOMPARE(s->branchOptions(), (QStringList{"Semua Cabang", "Cabang Bogor"})); // an empty list keeps it

    s->refresh();
    QTRY_VERIFY(!s->loading());
    // Bogor is no longer listed but stays chosen, under the name it had.
    QCOMPARE(s->branchOptions(), (QStringList{"Semua Cabang", "Cabang Depok", "Cabang Bogor"}));
    // Bogor moved from index 1 to 2 because it was appended after Depok. The selection follows the
    // branch, not the position, and the next refresh still asks for id 4.
    QCOMPARE(s->branchIndex(), 2);
    s->refresh();
    QTRY_VERIFY(!s->loading());
    QCOMPARE(server.requests("GET", path("attendance")).last().queryValue("branch_id"), QStringLiteral("4"));
}

void TestTeamReports::noBranchesNoDropdown()
{
    // Neither source offers a branch: the answer has no "branches" and make() gets no assignments,
    // so the filter is hidden.
    server.on("GET", path("payroll"), FakeResponse::ok(QJsonObject{{"payrolls", QJsonArray{}}}));
    const auto s = make("payroll");
    s->start();
    QTRY_VERIFY(!s->loading());
    QVERIFY(!s->showBranchFilter());
}

void TestTeamReports::clockInShowsInTheOwnersLogWithItsSelfie()
{
    // The clock-in belongs to the employee, so the session is switched for the service calls and
    // back to the owner before the report is opened.
    signIn("pegawai@velko.test", "pegawai123");
    const AttendanceService service;
    QVERIFY(QCoro::waitFor(service.registerFace(kPortrait)).success);
    QVERIFY(QCoro::waitFor(service.clockIn(QStringLiteral("test"), kPortrait, -6.2, 106.8166)).success);
    signIn("owner@velko.test", "owner123");

    OwnerAttendanceReportScreen s;
    // Set before start(); the selfie address checked further down has to begin with this base.
    s.setProperty("apiBaseUrl", server.apiBase());
    s.start();
    QTRY_VERIFY(!s.loading());
    // Stays -1 when the employee is missing, which the QVERIFY below catches before the row is
    // used as an index.
    int row = -1;
    for (int i = 0; i < s.logRows().size(); ++i) {
        if (s.logRows().at(i).value("employee_name").toString() == QLatin1String("Andi Pratama"))
            row = i;
    }
    QVERIFY(row >= 0);
    QCOMPARE(s.logRows().at(row).value("date").toString(), QStringLiteral("2025-03-14"));
    QCOMPARE(s.logRows().at(row).value("status").toString(), QStringLiteral("late"));
    QCOMPARE(s.todayChips().at(1).toMap().value("value").toString(), QStringLiteral("1")); // Terlambat

    // Created after loading, so the count covers only the opening of the sheet.
    QSignalSpy sheet(&s, &OwnerAttendanceReportScreen::sheetChanged);
    s.showSelfieDetailModal(row);
    QCOMPARE(sheet.size(), 1);
    const QString url = s.sheet().value("selfieIn").toString();
    QCOMPARE(url, server.apiBase() + QStringLiteral("/uploads/selfies/1.jpg"));
    // There was no clock-out, so the second picture is an empty string rather than an address that
    // leads nowhere.
    QCOMPARE(s.sheet().value("selfieOut").toString(), QString());
    QCOMPARE(s.sheet().value("gps").toString(), QStringLiteral("GPS Masuk: -6.2, 106.8166"));

    // Loads the address exactly as the sheet gives it. With the same flags
    // selfieIsAskedWithoutTheToken finds no authorization header.
    const ApiImageProvider::Picture picture = QCoro::waitFor(ApiImageProvider::load(url, false, &s, false));
    QVERIFY2(picture.error.isEmpty(), qPrintable(picture.error));
    // Compares the dimensions only, so a picture that was encoded again would still pass.
    QCOMPARE(picture.image.size(), QImage(kPortrait).size());
}

void TestTeamReports::selfieIsAskedWithoutTheToken()
{
    QObject owner;
    const QString url = server.apiBase() + QStringLiteral("/uploads/selfies/7.jpg");
    // No such selfie was uploaded in this test, so the load must end in an error. The request is
    // recorded all the same, and its headers are what matters here.
    const ApiImageProvider::Picture missing = QCoro::waitFor(ApiImageProvider::load(url, false, &owner, false));
    QVERIFY(!missing.error.isEmpty());
    const QList<RecordedRequest> asked = server.requests("GET", QStringLiteral("/uploads/selfies/7.jpg"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(!asked.first().headers.contains("authorization"));
    // The plain source names the same address under its own prefix.
    QCOMPARE(ApiImageProvider::plainSource(url), QStringLiteral("image://api/plain/") + QUrl::toPercentEncoding(url));
    // An empty address gives an empty source, not the bare prefix, so no image is requested for a
    // missing selfie.
    QCOMPARE(ApiImageProvider::plainSource(QString()), QString());
}

void TestTeamReports::payrollTotalsAreTheSumsOfItsRows()
{
    OwnerPayrollReportScreen s;
    s.start();
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.payrollRows().size(), 3);
    // Added up here from the rows in 64 bits, so the displayed total is checked against the rows
    // as well as against the fixed figure.
    qint64 net = 0;
    for (const QJsonObject &row : s.payrollRows())
        net += row.value("net_salary").toInteger();
    QCOMPARE(net, 14000000);
    QCOMPARE(s.totalPayrollText(), QStringLiteral("Rp 14.000.000"));
    QStringList chips;
    for (const QVariant &c : s.statusChips())
        chips << c.toMap().value("label").toString() + u'=' + c.toMap().value("value").toString();
    // The three counts add up to the three rows: 0 + 1 + 2.
    QCOMPARE(chips, (QStringList{"Sudah Dibayar=0", "Disetujui=1", "Draft/Pending=2"}));

    s.chooseBranch(2); // Cabang Kemang
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.payrollRows().size(), 1);
    QCOMPARE(s.totalPayrollText(), QStringLiteral("Rp 4.300.000"));

    // The branch filter stays on Kemang, so chip 0, "Sudah Dibayar", counts its one paid payslip
    // of February.
    s.chooseMonth(2);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.statusChips().at(0).toMap().value("value").toString(), QStringLiteral("1"));
    // The index refers to the rows as filtered now, so 0 is the first Kemang row of February.
    s.showPayslipDetailModal(0);
    QCOMPARE(s.sheet().value("title").toString(), QStringLiteral("Dewi Lestari"));
    QCOMPARE(s.sheet().value("badgeLabel").toString(), QStringLiteral("Sudah Dibayar"));
}

void TestTeamReports::reportWithoutSummaryShowsZeros()
{
    // "payrolls" is a string instead of an array and there is no summary: the load still succeeds,
    // with no rows and zero amounts.
    server.on("GET", path("payroll"), FakeResponse::ok(QJsonObject{{"payrolls", "none"}}));
    OwnerPayrollReportScreen s;
    s.start();
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.totalPayrollText(), QStringLiteral("Rp 0"));
    for (const QVariant &c : s.heroColumns())
        QCOMPARE(c.toMap().value("amount").toString(), QStringLiteral("Rp 0"));
    for (const QVariant &c : s.statusChips())
        QCOMPARE(c.toMap().value("value").toString(), QStringLiteral("0"));
    QCOMPARE(s.lineModel().count(), 2); // the caption and the empty-list text
}

void TestTeamReports::closingWhileLoadingAppliesNothing()
{
    // The delay keeps the request open long enough to destroy the screen before the answer.
    server.on("GET", path("attendance"), FakeResponse::ok(QJsonObject{{"attendances", QJsonArray{}}}).delayed(200));
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    auto s = make("attendance");
    s->start();
    // Waits until the request has reached the server. Closing earlier could cancel the load before
    // it was sent, and nothing would be under way.
    QTRY_COMPARE(server.count("GET", path("attendance")), 1);
    // Destroys the screen in the middle of its load. The test passes when the answer then arrives
    // without touching the deleted object.
    s.reset();
    QTRY_COMPARE(served.size(), 1);
    QCoreApplication::processEvents(); // the answer arrives for nobody
}

VELKO_TEST_MAIN(TestTeamReports)
#include "tst_teamreports.moc"
