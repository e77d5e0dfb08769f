// The payslip page against the fake server's demo employee (last month paid, this month a
// draft), with the clock fixed in March 2025.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "PayslipScreen.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QCoroTask>
#include <QSignalSpy>

// Lets QTest carry a FakeResponse as a data column, as failedReadIsNoEmptyPayslip does with its
// "failure" column.
Q_DECLARE_METATYPE(FakeResponse)

class TestPayslipScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensAtTheCurrentMonthAskingMonthAndYearOnly();
    void steppingBackShowsThePaidMonth();
    void failedReadIsNoEmptyPayslip_data();
    void failedReadIsNoEmptyPayslip();
    void anEarlierMonthsLateAnswerShowsNothing();
    void printOnlySaysWhatItPrepares();

private:
    std::unique_ptr<PayslipScreen> open();
    // True after a failed read as well, so a test that waits on this must still look at
    // loadError() or hasContent() to tell the outcomes apart.
    static bool loaded(const PayslipScreen &s) { return !s.loading(); }

    // Started once in initTestCase and shared by the tests. init() resets it, so answers set with
    // on() have to be registered inside the test that needs them.
    FakeBusinessServer server;
    std::unique_ptr<TestStore> store;
};

void TestPayslipScreen::initTestCase()
{
    QVERIFY(server.start());
}

void TestPayslipScreen::init()
{
    // The months expected below follow from this date: month 3 of 2025, "Maret 2025" as the first
    // caption.
    Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    server.reset();
    server.loadDemoData();
    store = std::make_unique<TestStore>();
    // A real login against the fake server, with an empty token because there is no session yet.
    // waitFor runs the event loop until the answer is there, so init() stays sequential.
    const ApiResult login = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), QStringLiteral("/login"), QString(),
        QJsonObject{{"email", "pegawai@velko.test"}, {"password", "pegawai123"}}));
    QVERIFY(login.ok());
    (*store)->setString(SessionKeys::apiUrl, server.apiBase());
    (*store)->setString(SessionKeys::token, login.data().toObject().value("token").toString());
    // Forgets the login request, so that a test counts from zero; printOnlySaysWhatItPrepares
    // expects exactly one request in total.
    server.clearRequests();
}

void TestPayslipScreen::cleanup()
{
    store.reset();
    Clock::setFixed({});
}

// Returns the screen already started but still loading: the event loop has not run yet, so no
// answer can have been handled. Callers wait with QTRY_VERIFY(loaded(*s)).
std::unique_ptr<PayslipScreen> TestPayslipScreen::open()
{
    auto s = std::make_unique<PayslipScreen>();
    s->start();
    return s;
}

void TestPayslipScreen::opensAtTheCurrentMonthAskingMonthAndYearOnly()
{
    const auto s = open();
    QVERIFY(s->loading());
    QCOMPARE(s->monthCaption(), QStringLiteral("Maret 2025"));
    QTRY_VERIFY(loaded(*s));
    const QList<RecordedRequest> asked = server.requests("GET", QStringLiteral("/attendance/payslip"));
    QCOMPARE(asked.size(), 1);
    // Comparing the whole list fixes the order of the parameters too, and fails if the page adds
    // another one, such as an employee id.
    const QList<std::pair<QString, QString>> query{{"month", "3"}, {"year", "2025"}};
    QCOMPARE(asked.first().query, query);
    QVERIFY(asked.first().header("authorization").startsWith("Bearer "));

    QVERIFY(s->hasContent());
    QCOMPARE(s->statusLabel(), QStringLiteral("Draft"));
    QCOMPARE(s->netSalaryText(), QStringLiteral("Rp 5.000.000"));
    // A draft has no payment date, so the text is empty; steppingBackShowsThePaidMonth checks the
    // paid form.
    QCOMPARE(s->paidAtText(), QString());
    const QVariantList rows = s->salaryRowList();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).toMap().value("label").toString(), QStringLiteral("Potongan"));
    QCOMPARE(rows.at(2).toMap().value("amount").toString(), QStringLiteral("Rp 250.000"));
    QVERIFY(s->hasAttendanceStats());
    QCOMPARE(s->statDotList().size(), 5);
}

void TestPayslipScreen::steppingBackShowsThePaidMonth()
{
    const auto s = open();
    QTRY_VERIFY(loaded(*s));
    // The argument is a step relative to the month shown, not a month number. Three steps of -1
    // lead from March through February and January to December 2024.
    s->changeMonth(-1);
    QVERIFY(s->loading()); // the old month is not shown under the new caption
    QCOMPARE(s->monthCaption(), QStringLiteral("Februari 2025"));
    QTRY_VERIFY(loaded(*s));
    QVERIFY(s->hasContent());
    QCOMPARE(s->statusLabel(), QStringLiteral("Sudah Dibayar"));
    QCOMPARE(s->statusColor(), QColor(0x10, 0xB9, 0x81));
    QCOMPARE(s->paidAtText(), QStringLiteral("Dibayar: 2025-03-01"));

    // January has no payslip in the demo data. The server does answer, so the page shows its empty
    // text and leaves loadError() blank, unlike in failedReadIsNoEmptyPayslip.
    s->changeMonth(-1);
    QTRY_VERIFY(loaded(*s));
    QVERIFY(!s->hasContent());
    QCOMPARE(s->emptyText(), QStringLiteral("Slip gaji belum tersedia\nuntuk Januari 2025"));
    QCOMPARE(s->loadError(), QString()); // answered: none for that month
    // Crosses the year: one step back from month 1 of 2025 must give month 12 of 2024, in the
    // caption and in the request alike.
    s->changeMonth(-1);
    QCOMPARE(s->monthCaption(), QStringLiteral("Desember 2024"));
    QTRY_VERIFY(loaded(*s));
    const RecordedRequest last = server.requests("GET", QStringLiteral("/attendance/payslip")).last();
    QCOMPARE(last.queryValue("month"), QStringLiteral("12"));
    QCOMPARE(last.queryValue("year"), QStringLiteral("2024"));
}

void TestPayslipScreen::failedReadIsNoEmptyPayslip_data()
{
    QTest::addColumn<FakeResponse>("failure");
    QTest::addColumn<QString>("reason");
    // The FakeResponse here is only a filler for the column. The test recognises this row by its
    // name and never registers the answer, so the name has to match the string compared there.
    QTest::newRow("no server") << FakeResponse() << QStringLiteral("Gagal terhubung ke server.");
    QTest::newRow("500") << FakeResponse::fail(500, QStringLiteral("Server error")) << QStringLiteral("Server error");
    QTest::newRow("dropped") << FakeResponse::dropped() << QStringLiteral("Gagal terhubung ke server.");
}

// A month whose read failed is not "Slip gaji belum tersedia": the page says it could not read
// it, and "Muat Ulang" reads the same month again.
void TestPayslipScreen::failedReadIsNoEmptyPayslip()
{
    QFETCH(FakeResponse, failure);
    QFETCH(QString, reason);
    const bool noServer = QByteArray(QTest::currentDataTag()) == "no server";
    if (noServer) {
        QString base;
        {
            // Started only to obtain an address. base is declared outside the block so that it
            // outlives the server.
            FakeBusinessServer gone; // nothing listens on its port once it is gone
            QVERIFY(gone.start());
            base = gone.apiBase();
        }
        (*store)->setString(SessionKeys::apiUrl, base);
    } else {
        // Has to be registered before open(), because start() already sends the request.
        server.on("GET", QStringLiteral("/attendance/payslip"), failure);
    }
    const auto s = open();
    QTRY_VERIFY(loaded(*s));
    QVERIFY(!s->hasContent());
    QCOMPARE(s->loadError(), reason);

    (*store)->setString(SessionKeys::apiUrl, server.apiBase());
    // Takes the place of the failing answer on this route. In the "no server" row the address is
    // put back as well, so the reload succeeds only if the screen uses the new address.
    server.on("GET", QStringLiteral("/attendance/payslip"),
              FakeResponse::ok(QJsonObject{{"has_payslip", true},
                                           {"payslip", QJsonObject{{"net_salary", 5000000}, {"status", "paid"}}}}));
    // The failed read may have been recorded too; clearing makes the count below cover the reload
    // alone.
    server.clearRequests();
    s->reload();
    QVERIFY(s->loading());
    QTRY_VERIFY(loaded(*s));
    const QList<RecordedRequest> asked = server.requests("GET", QStringLiteral("/attendance/payslip"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryValue("month"), QStringLiteral("3"));
    QVERIFY(s->hasContent());
    QCOMPARE(s->loadError(), QString());
}

void TestPayslipScreen::anEarlierMonthsLateAnswerShowsNothing()
{
    // March (with a payslip) answers after April was chosen but before April's own answer.
    server.on("GET", QStringLiteral("/attendance/payslip"), [](const RecordedRequest &r) {
        // March answers after 50 ms and any other month after 600 ms, which leaves roughly 550 ms
        // in which March's answer is out and April's is not.
        if (r.queryValue("month") == QLatin1String("3"))
            return FakeResponse::ok(QJsonObject{{"has_payslip", true},
                                                {"payslip", QJsonObject{{"net_salary", 5000000}, {"status", "paid"}}}})
                .delayed(50);
        return FakeResponse::ok(QJsonObject{{"has_payslip", false}, {"payslip", QJsonValue()}}).delayed(600);
    });
    QSignalSpy served(&server, &FakeBusinessServer::requestServed);
    const auto s = open();
    // Called without waiting, so March's request is still open when April is chosen.
    s->changeMonth(1);
    QCOMPARE(s->monthCaption(), QStringLiteral("April 2025"));
    QTRY_COMPARE(served.size(), 1); // March's answer
    // requestServed comes from the server's side. Running the events gives the client a chance to
    // receive March's answer; without it the checks below could pass merely because nothing had
    // arrived.
    QCoreApplication::processEvents();
    // The late answer must not end the loading state either, since April is still awaited.
    QVERIFY(s->loading());
    QVERIFY(!s->hasContent());
    QTRY_VERIFY(loaded(*s));
    QCOMPARE(served.size(), 2);
    QVERIFY(!s->hasContent());
    QCOMPARE(s->monthCaption(), QStringLiteral("April 2025"));
}

void TestPayslipScreen::printOnlySaysWhatItPrepares()
{
    const auto s = open();
    QTRY_VERIFY(loaded(*s));
    QCOMPARE(s->printMessage(), QStringLiteral("Menyiapkan dokumen Slip Gaji Maret 2025 (PDF/PNG)..."));
    // requests() without arguments counts all methods and paths, so a print request to any route
    // would show up here.
    QCOMPARE(server.requests().size(), 1); // nothing but the payslip itself was asked
}

VELKO_TEST_MAIN(TestPayslipScreen)
#include "tst_payslipscreen.moc"
