// Rules of the payslip and of the owner's team reports: months, statuses, money lines, selfie
// addresses, branch entries, counts and the lines and sheets the reports show.
#include "OwnerAttendanceReportScreen.h"
#include "OwnerPayrollReportScreen.h"
#include "PayrollRules.h"
#include "TestMain.h"

#include <QJsonDocument>

using namespace payroll;

namespace {
// Text that does not parse, or is no object, gives an empty object. A mistyped literal in a test
// therefore behaves like a record with every key missing.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
// A missing key gives an undefined value and {"v":null} gives null; going through JSON text lets
// the tables test both.
QJsonValue valueOf(const char *json) // `{"v": …}` or `{}` for a missing value
{
    return obj(json).value(QLatin1String("v"));
}
} // namespace

// Checks the rules by direct calls, with no server, store or screen object: free functions from
// the payroll namespace, Payslip::fromJson() and static functions of the two report screens. The
// tests share no state and can run in any order. Where a test has a partner ending in _data, Qt
// Test runs that first and then calls the test once per row.
class TestPayrollRules : public QObject
{
    Q_OBJECT
private slots:
    void monthStepping_data();
    void monthStepping();
    void payslipStatuses_data();
    void payslipStatuses();
    void salaryRowsShowNoSign();
    void payslipMoney_data();
    void payslipMoney();
    void paidAt_data();
    void paidAt();
    void attendanceBadges_data();
    void attendanceBadges();
    void payrollBadges_data();
    void payrollBadges();
    void selfieAddresses_data();
    void selfieAddresses();
    void branchEntriesRead();
    void todayCounts_data();
    void todayCounts();
    void reportAmounts_data();
    void reportAmounts();
    void attendanceLines();
    void selfieSheet();
    void payrollLinesAndSheet();
};

void TestPayrollRules::monthStepping_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("caption");
    // Month 1 back wraps to month 12 and takes the year down with it; the next row is the same
    // step the other way.
    QTest::newRow("january back") << 1 << 2025 << -1 << "Desember 2024";
    QTest::newRow("december on") << 12 << 2025 << 1 << "Januari 2026";
    QTest::newRow("march on") << 3 << 2025 << 1 << "April 2025";
    QTest::newRow("march back") << 3 << 2025 << -1 << "Februari 2025";
    // There is no lower limit on the year: 1 minus 1 gives year 0 and is shown as it is.
    QTest::newRow("far past") << 1 << 1 << -1 << "Desember 0";
}

void TestPayrollRules::monthStepping()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, delta);
    QFETCH(QString, caption);
    const MonthYear at = stepMonth({month, year}, delta);
    QCOMPARE(monthCaption(at.month, at.year), caption);
    // Stepping back must return the start, also across a year's end: January 2025 to December 2024
    // and back. The round brackets keep the comma inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(stepMonth(at, -delta), (MonthYear{month, year}));
}

void TestPayrollRules::payslipStatuses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("paid") << "paid" << "Sudah Dibayar" << QColor(0x10, 0xB9, 0x81);
    QTest::newRow("approved") << "approved" << "Disetujui" << QColor(0xFF, 0x91, 0x00);
    QTest::newRow("draft") << "draft" << "Draft" << QColor(0xF5, 0x7C, 0x00);
    QTest::newRow("cancelled") << "cancelled" << "Dibatalkan" << QColor(0xEF, 0x44, 0x44);
    // The match is exact here, so "Paid" is not "paid" and falls to the grey tone with its own
    // text as label. The badges of the owner's reports ignore case.
    QTest::newRow("case differs") << "Paid" << "Paid" << QColor(0x9E, 0x9E, 0x9E);
    QTest::newRow("other") << "on_hold" << "on_hold" << QColor(0x9E, 0x9E, 0x9E);
}

void TestPayrollRules::payslipStatuses()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    const Tone t = payslipStatus(status);
    QCOMPARE(t.label, label);
    // Only the text colour is compared; the other colour of the tone is left open.
    QCOMPARE(t.text, colour);
}

// A deduction is kept as a negative amount, but its row shows no minus: 50000 is stored as -50000
// and reads "Rp 50.000". The red colour tells the reader that it is taken off.
void TestPayrollRules::salaryRowsShowNoSign()
{
    Payslip p;
    p.basicSalary = Money::fromRupiah(4500000);
    p.allowances = Money::fromRupiah(750000);
    p.deductions = Money::fromRupiah(50000);
    const QList<SalaryRow> rows = salaryRows(p);
    // Stops the test here if a row is missing, before at() would go out of range.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).label, QStringLiteral("Gaji Pokok"));
    QCOMPARE(salaryRowText(rows.at(0)), QStringLiteral("Rp 4.500.000"));
    QCOMPARE(rows.at(1).label, QStringLiteral("Tunjangan"));
    QCOMPARE(rows.at(1).colour, QColor(0x10, 0xB9, 0x81));
    QCOMPARE(rows.at(2).label, QStringLiteral("Potongan"));
    QVERIFY(rows.at(2).amount.isNegative());
    QCOMPARE(salaryRowText(rows.at(2)), QStringLiteral("Rp 50.000"));
    QCOMPARE(rows.at(2).colour, QColor(0xEF, 0x44, 0x44));
}

void TestPayrollRules::payslipMoney_data()
{
    QTest::addColumn<QJsonValue>("sent");
    QTest::addColumn<QString>("text");
    // The minus stands between "Rp " and the digits, unlike in the salary rows, which show none.
    QTest::newRow("negative") << QJsonValue(-1234.0) << "Rp -1.234";
    QTest::newRow("zero") << QJsonValue(0.0) << "Rp 0";
    // A half goes up to the next whole rupiah: 1234567.5 becomes 1.234.568. The row below gives
    // the same rounding for an amount sent as text.
    QTest::newRow("half rounds up") << QJsonValue(1234567.5) << "Rp 1.234.568";
    QTest::newRow("decimal text") << QJsonValue("4500000.50") << "Rp 4.500.001";
    QTest::newRow("three digits") << QJsonValue(999.0) << "Rp 999";
    QTest::newRow("not a number") << QJsonValue("abc") << "Rp 0";
    // QJsonValue() is JSON null, and it reads as zero.
    QTest::newRow("missing") << QJsonValue() << "Rp 0";
}

void TestPayrollRules::payslipMoney()
{
    QFETCH(QJsonValue, sent);
    QFETCH(QString, text);
    // As the payslip reads it, then shown.
    const auto p = Payslip::fromJson(QJsonObject{{QStringLiteral("net_salary"), sent}});
    // Even "abc" must not make the payslip unreadable; the amount becomes zero and the rest stays
    // usable.
    QVERIFY(p);
    // The payroll:: is needed: inside the class the bare name would find this test function and
    // not the rule.
    QCOMPARE(payroll::payslipMoney(p->netSalary), text);
}

void TestPayrollRules::paidAt_data()
{
    QTest::addColumn<std::optional<QString>>("paidAt");
    QTest::addColumn<std::optional<QString>>("line");
    // The time is dropped, leaving the ten characters of the date. The next row shows that a
    // shorter text is taken whole.
    QTest::newRow("date and time") << std::optional<QString>("2025-03-31 09:15:00") << std::optional<QString>("Dibayar: 2025-03-31");
    QTest::newRow("short") << std::optional<QString>("31/03") << std::optional<QString>("Dibayar: 31/03");
    // No payment date gives no line at all, which differs from an empty line.
    QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
}

void TestPayrollRules::paidAt()
{
    QFETCH(std::optional<QString>, paidAt);
    QFETCH(std::optional<QString>, line);
    QCOMPARE(paidAtLine(paidAt), line);
}

// Separates three cases that are easy to mix up: a known status in any case has its own label, an
// unknown or empty text counts as "Alpa", and a missing or null status counts as "Hadir".
void TestPayrollRules::attendanceBadges_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("text");
    QTest::newRow("capitals") << R"({"v":"LATE"})" << "Terlambat" << QColor(0xD9, 0x77, 0x06);
    QTest::newRow("unknown") << R"({"v":"holiday"})" << "Alpa" << QColor(0xDC, 0x26, 0x26);
    QTest::newRow("empty") << R"({"v":""})" << "Alpa" << QColor(0xDC, 0x26, 0x26);
    QTest::newRow("missing") << R"({})" << "Hadir" << QColor(0x10, 0xB9, 0x81);
    QTest::newRow("null") << R"({"v":null})" << "Hadir" << QColor(0x10, 0xB9, 0x81);
    QTest::newRow("sick") << R"({"v":"sick"})" << "Sakit" << QColor(0x25, 0x63, 0xEB);
    QTest::newRow("leave") << R"({"v":"Leave"})" << "Izin/Cuti" << QColor(0x7C, 0x3A, 0xED);
}

void TestPayrollRules::attendanceBadges()
{
    QFETCH(QString, json);
    QFETCH(QString, label);
    QFETCH(QColor, text);
    // The temporary from toUtf8() lives until the end of this full statement, so the pointer stays
    // valid while it is parsed.
    const Tone t = attendanceBadge(valueOf(json.toUtf8().constData()));
    QCOMPARE(t.label, label);
    QCOMPARE(t.text, text);
}

void TestPayrollRules::payrollBadges_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("tone");
    // In the owner's report a cancelled payslip has no label of its own and falls back to "Draft",
    // as a missing status does. On the payslip itself the same status reads "Dibatalkan".
    QTest::newRow("cancelled") << R"({"v":"cancelled"})" << "Draft" << QColor(0xF5, 0x9E, 0x0B);
    QTest::newRow("missing") << R"({})" << "Draft" << QColor(0xF5, 0x9E, 0x0B);
    QTest::newRow("capitals") << R"({"v":"PAID"})" << "Sudah Dibayar" << QColor(0x10, 0xB9, 0x81);
    // Blue here, while payslipStatus() gives "approved" an orange; the two rules keep separate
    // colours.
    QTest::newRow("approved") << R"({"v":"approved"})" << "Disetujui" << QColor(0x3B, 0x82, 0xF6);
}

void TestPayrollRules::payrollBadges()
{
    QFETCH(QString, json);
    QFETCH(QString, label);
    QFETCH(QColor, tone);
    const Tone t = payrollBadge(valueOf(json.toUtf8().constData()));
    QCOMPARE(t.label, label);
    // Compares the badge colour, where the two tests above compare the text colour.
    QCOMPARE(t.badge, tone);
}

void TestPayrollRules::selfieAddresses_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("address");
    // Must stay the same as the address passed in selfieAddresses(), since the expected value of
    // the "path" row is built from it.
    const QString base = QStringLiteral("http://10.0.0.5:8000/api/v1");
    // An empty value stays empty and does not become the bare base address.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full address") << "https://cdn.example.com/s/7.jpg" << "https://cdn.example.com/s/7.jpg";
    // A relative path goes below /uploads/ after the API base, so 7.jpg ends at
    // .../api/v1/uploads/selfies/7.jpg.
    QTest::newRow("path") << "selfies/7.jpg" << base + "/uploads/selfies/7.jpg";
}

void TestPayrollRules::selfieAddresses()
{
    QFETCH(QString, value);
    QFETCH(QString, address);
    QCOMPARE(getFullUrl(value, QStringLiteral("http://10.0.0.5:8000/api/v1")), address);
}

// Nine entries go in and four come out, in their original order. The id may be a number or numeric
// text, and branch_id and branch_name work in place of id and name.
void TestPayrollRules::branchEntriesRead()
{
    const QJsonArray list = QJsonDocument::fromJson(R"([
        {"id": 4, "name": "Cabang Bogor"},
        {"id": "5", "name": "Cabang Depok"},
        {"id": "x", "name": "Tanpa Nomor"},
        {"id": 0, "name": "Nol"},
        "Cabang Teks",
        {"id": 6},
        {"branch_id": 7, "branch_name": "Cabang Bekasi"},
        {"id": 4, "name": "Cabang Bogor Lagi"},
        {"role": "owner", "business_name": "Kopi Nuv"}
    ])").array();
    // Dropped are the id "x", the id 0, the bare text, the entry with no id and the second entry
    // with id 4, where the first one keeps its name. Id 6 has no name and gets "Cabang".
    const QList<BranchEntry> expected{{4, QStringLiteral("Cabang Bogor")}, {5, QStringLiteral("Cabang Depok")},
                                      {6, QStringLiteral("Cabang")}, {7, QStringLiteral("Cabang Bekasi")}};
    QCOMPARE(branchEntries(list), expected);
}

void TestPayrollRules::todayCounts_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("values"); // Hadir, Terlambat, Izin/Cuti, Alpa
    // Sick and leave share one chip: 1 + 2 shows as 3, so four labels cover five counts.
    QTest::newRow("sick and leave") << R"({"present":5,"late":1,"sick":1,"leave":2,"absent":0})"
                                    << QStringList{"5", "1", "3", "0"};
    // Counts sent as text are added as numbers, giving 3 and not "12"; the missing late and absent
    // show as 0.
    QTest::newRow("counts as text") << R"({"present":"5","sick":"1","leave":"2"})" << QStringList{"5", "0", "3", "0"};
    QTest::newRow("no counts") << R"({})" << QStringList{"0", "0", "0", "0"};
}

void TestPayrollRules::todayCounts()
{
    QFETCH(QString, json);
    QFETCH(QStringList, values);
    const QVariantList chips = OwnerAttendanceReportScreen::todayChipsFor(obj(json.toUtf8().constData()));
    QStringList shown, labels;
    for (const QVariant &c : chips) {
        shown << c.toMap().value("value").toString();
        labels << c.toMap().value("label").toString();
    }
    // Fixes the order of the chips too, because the values below are compared by position.
    QCOMPARE(labels, (QStringList{"Hadir", "Terlambat", "Izin/Cuti", "Alpa"}));
    QCOMPARE(shown, values);
}

void TestPayrollRules::reportAmounts_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("numeric text") << R"({"v":"1500000"})" << "Rp 1.500.000";
    QTest::newRow("not a number") << R"({"v":"abc"})" << "Rp 0";
    QTest::newRow("missing") << R"({})" << "Rp 0";
    // Same rounding as on the payslip, though this function takes the raw JSON value and not a
    // Money.
    QTest::newRow("number with half") << R"({"v":1500000.5})" << "Rp 1.500.001";
}

void TestPayrollRules::reportAmounts()
{
    QFETCH(QString, json);
    QFETCH(QString, text);
    QCOMPARE(amountText(valueOf(json.toUtf8().constData())), text);
}

void TestPayrollRules::attendanceLines()
{
    // Andi has no sick or leave days and so gets no badge. Sari has sick "1" as text plus leave 1,
    // which gives "Izin: 2".
    const QList<QJsonObject> recap{obj(R"({"employee_name":"Andi","present":20,"late":2,"sick":0,"leave":0})"),
                                   obj(R"({"employee_name":"Sari","present":18,"late":0,"sick":"1","leave":1})")};
    const QList<QJsonObject> log{obj(R"({"employee_name":"","date":"2025-03-03","clock_in":"08:01:00","status":"late"})")};
    const QList<ReportLine> lines = OwnerAttendanceReportScreen::reportLines(recap, log, 3);
    // Two headings, two recap rows and one log row.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).title, QStringLiteral("Rekap Kehadiran (Maret)"));
    QCOMPARE(lines.at(1).subtitle, QStringLiteral("Hadir: 20 hr  •  Terlambat: 2 hr"));
    QCOMPARE(lines.at(1).amount, QString()); // no "Izin: " badge
    QCOMPARE(lines.at(2).amount, QStringLiteral("Izin: 2"));
    QCOMPARE(lines.at(3).title, QStringLiteral("Log Absensi Harian Pegawai"));
    const ReportLine &row = lines.at(4);
    QCOMPARE(row.title, QString());
    // An empty name leaves the title empty, and the letter falls back to P.
    QCOMPARE(row.letter, QStringLiteral("P"));
    // The log row has no clock_out, so a dash stands in for the time.
    QCOMPARE(row.subtitle, QStringLiteral("2025-03-03  •  In: 08:01:00  Out: -"));
    QCOMPARE(row.badge.label, QStringLiteral("Terlambat"));
    // The position in the log list, 0, and not the position among the shown lines, 4.
    QCOMPARE(row.source, 0);

    const QList<ReportLine> empty = OwnerAttendanceReportScreen::reportLines({}, {}, 12);
    // With no data both headings stay and each gets one line saying so, which makes four.
    QCOMPARE(empty.size(), 4);
    QCOMPARE(empty.at(0).title, QStringLiteral("Rekap Kehadiran (Desember)"));
    QCOMPARE(empty.at(1).title, QStringLiteral("Belum ada data rekap bulan ini."));
    QCOMPARE(empty.at(3).title, QStringLiteral("Belum ada log transaksi absensi bulan ini."));
}

// A complete record first, then one with almost nothing in it, to show what stands in for each
// missing value.
void TestPayrollRules::selfieSheet()
{
    const QString base = QStringLiteral("http://h/api/v1");
    const QVariantMap full = OwnerAttendanceReportScreen::selfieSheet(
        obj(R"({"employee_name":"andi","date":"2025-03-03","clock_in":"08:01:00","clock_out":"17:00:00",
                "selfie_in":"selfies/7.jpg","selfie_out":"https://x/8.jpg","lat_in":-6.2,"lng_in":"106.8166"})"),
        base);
    QCOMPARE(full.value("subtitle").toString(), QStringLiteral("2025-03-03  •  Masuk: 08:01:00  Pulang: 17:00:00"));
    QCOMPARE(full.value("selfieIn").toString(), base + QStringLiteral("/uploads/selfies/7.jpg"));
    QCOMPARE(full.value("selfieOut").toString(), QStringLiteral("https://x/8.jpg"));
    // Latitude came as a number and longitude as text; both are shown as sent.
    QCOMPARE(full.value("gps").toString(), QStringLiteral("GPS Masuk: -6.2, 106.8166"));
    // The record has no status, and a missing status counts as present.
    QCOMPARE(full.value("badgeLabel").toString(), QStringLiteral("Hadir"));

    const QVariantMap half = OwnerAttendanceReportScreen::selfieSheet(obj(R"({"lat_in":-6.2,"selfie_in":7})"), base);
    QCOMPARE(half.value("title").toString(), QStringLiteral("Pegawai"));
    // The place is shown only with both coordinates; a latitude alone gives an empty text.
    QCOMPARE(half.value("gps").toString(), QString());
    // The number 7 is taken as a path just as the text "7" would be.
    QCOMPARE(half.value("selfieIn").toString(), base + QStringLiteral("/uploads/7"));
    QCOMPARE(half.value("selfieOut").toString(), QString()); // "Belum Pulang"
    // A missing date leaves its place empty, so the line begins with the separator, while missing
    // times become dashes.
    QCOMPARE(half.value("subtitle").toString(), QStringLiteral("  •  Masuk: -  Pulang: -"));
}

void TestPayrollRules::payrollLinesAndSheet()
{
    // The two rows differ in what they lack: the first has no employee number, the second has no
    // branch name and an amount that is no number.
    const QList<QJsonObject> rows{obj(R"({"employee_name":"Andi","branch_name":"Cabang Utama","net_salary":"1500000","status":"cancelled"})"),
                                  obj(R"({"employee_name":"sari","employee_number":1024,"net_salary":"abc","status":"PAID"})")};
    const QList<ReportLine> lines = OwnerPayrollReportScreen::reportLines(rows);
    // One heading and one line per employee.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).title, QStringLiteral("Rincian Slip Gaji Seluruh Pegawai"));
    QCOMPARE(lines.at(1).subtitle, QStringLiteral("Cabang Utama  •  Take-home Pay:"));
    QCOMPARE(lines.at(1).amount, QStringLiteral("Rp 1.500.000"));
    QCOMPARE(lines.at(1).badge.label, QStringLiteral("Draft"));
    // Without a branch name the general word "Cabang" is shown.
    QCOMPARE(lines.at(2).subtitle, QStringLiteral("Cabang  •  Take-home Pay:"));
    QCOMPARE(lines.at(2).amount, QStringLiteral("Rp 0"));
    // The letter is a capital although the name was sent as "sari"; unlike the empty name in the
    // attendance log, it is taken from the name.
    QCOMPARE(lines.at(2).letter, QStringLiteral("S"));
    QCOMPARE(lines.at(2).badge.label, QStringLiteral("Sudah Dibayar"));

    const QList<ReportLine> none = OwnerPayrollReportScreen::reportLines({});
    // As in the attendance report, an empty list keeps its heading at 0 and has one explaining
    // line at 1.
    QCOMPARE(none.at(1).title, QStringLiteral("Belum ada data penggajian untuk periode bulan ini."));

    // Reuses the first row, so the sheet must agree with the list on "Draft" for a cancelled
    // payslip.
    const QVariantMap withoutNumber = OwnerPayrollReportScreen::payslipSheet(rows.at(0));
    QCOMPARE(withoutNumber.value("subtitle").toString(), QStringLiteral("-  •  Cabang Utama"));
    QCOMPARE(withoutNumber.value("badgeLabel").toString(), QStringLiteral("Draft"));
    QCOMPARE(withoutNumber.value("exportMessage").toString(),
             QStringLiteral("Menyiapkan rincian slip gaji Andi untuk dicetak / PDF..."));
    const QVariantMap numbered = OwnerPayrollReportScreen::payslipSheet(
        obj(R"({"employee_number":1024,"basic_salary":"4500000","allowances_total":750000,"deductions_total":50000,"net_salary":5200000})"));
    // The number 1024 is shown as plain digits, without the thousands point that amounts get.
    QCOMPARE(numbered.value("subtitle").toString(), QStringLiteral("1024  •  Cabang"));
    QStringList amounts;
    for (const QVariant &r : numbered.value("rows").toList())
        amounts << r.toMap().value("label").toString() + u'=' + r.toMap().value("amount").toString();
    // The sign is in the label here: "(-)" marks the deduction and the amount itself has no minus.
    // The basic salary was sent as text and the others as numbers, and all are shown alike.
    QCOMPARE(amounts, (QStringList{"Gaji Pokok=Rp 4.500.000", "Tunjangan (+)=Rp 750.000",
                                   "Potongan Kasbon/BPJS (-)=Rp 50.000"}));
    // The figures fit together: 4500000 + 750000 - 50000 = 5200000. Keep them so when changing
    // one.
    QCOMPARE(numbered.value("net").toString(), QStringLiteral("Rp 5.200.000"));
}

VELKO_TEST_MAIN(TestPayrollRules)
#include "tst_payrollrules.moc"
