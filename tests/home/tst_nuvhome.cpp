/*
 * Opens the launcher on made-up users and assignments and checks the greeting, server badge,
 * cards, name, captions and page requests it derives from them. Tests that need a launcher first
 * create a TestStore and set the clock, timing or API base, then call openLauncher, which hands
 * over the session before opening. Caption and unreadable-store rules are static functions and are
 * called directly. Clock, timing and base URL are process-wide, so init puts them back before each
 * row.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "NuvHomeScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QSignalSpy>

namespace {

QJsonArray array(const QString &text)
{
    return json::parse(text.toUtf8()).toArray();
}

QJsonObject object(const QString &text)
{
    return json::parse(text.toUtf8()).toObject();
}

// All times share one date, so greeting rows differ in the time of day alone; seconds matter only
// near a boundary.
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(h, m, s));
}

// A launcher opened the way the view opens it: values first, then the opening.
std::unique_ptr<NuvHomeScreen> openLauncher(const QString &user, const QString &assignments)
{
    // The session takes the screen as its QObject parent and is deleted with it, so a test only
    // holds the screen. The session has to be set before open, as open starts work on the values
    // already given.
    auto screen = std::make_unique<NuvHomeScreen>();
    // The session lives as long as the screen in these tests.
    screen->setSession(new SessionContext({QStringLiteral("1|token"), object(user), array(assignments), {}, {}},
                                          screen.get()));
    screen->open();
    return screen;
}

// Has both a POS and an attendance permission, so it gives two cards and the cashier role. Its
// branch name equals the last-resort branch caption, so it can't show which of the two was used;
// branchCaption brings its own assignments.
const char *kCashier = R"([{"branch_id":1,"branch_name":"Cabang Utama","permissions":["pos.sell","attendance.clock"]}])";

} // namespace

class TestNuvHome : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just once per method, so a row can't inherit
    // the 40 of greetingFollowsTheClock or the base URL of a badge row.
    void init()
    {
        timing() = Timing{};
        Clock::setFixed(QDateTime());
        setCurrentApiBaseUrl(QString());
    }
    // Runs after a failed test as well, so a fixed time doesn't outlive the test that set it.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void greeting_data();
    void greeting();
    void greetingFollowsTheClock();
    void badge_data();
    void badge();
    void badgeWithoutReadableStore();
    void cards_data();
    void cards();
    void displayName_data();
    void displayName();
    void branchCaption_data();
    void branchCaption();
    void roleCaption_data();
    void roleCaption();
    void avatarUrlUsesTheApiServer();
    void reloadAfterProfile();
    void cardsOpenTheirPages();
};

void TestNuvHome::greeting_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("greeting");
    // Set to 10:59:59, the last second of the morning, so together with the next row it pins the
    // change to exactly 11:00.
    QTest::newRow("10:59") << at(10, 59, 59) << "Selamat Pagi";
    QTest::newRow("11:00") << at(11, 0) << "Selamat Siang";
    QTest::newRow("14:59") << at(14, 59) << "Selamat Siang";
    QTest::newRow("15:00") << at(15, 0) << "Selamat Sore";
    QTest::newRow("17:59") << at(17, 59) << "Selamat Sore";
    QTest::newRow("18:00") << at(18, 0) << "Selamat Malam";
    QTest::newRow("23:59") << at(23, 59) << "Selamat Malam";
    // "Selamat Malam" ends at midnight: half past twelve is already morning, not a continuation of
    // the 18:00 range.
    QTest::newRow("00:30") << at(0, 30) << "Selamat Pagi";
}

void TestNuvHome::greeting()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, greeting);
    TestStore store;
    Clock::setFixed(now);
    auto screen = openLauncher(R"({"name":"Sari"})", kCashier);
    QCOMPARE(screen->greeting(), greeting);
    // The line is built from the same greeting, so a boundary that moves must move in both.
    QCOMPARE(screen->greetingLine(), greeting + QStringLiteral(", Sari \U0001F44B"));
}

void TestNuvHome::greetingFollowsTheClock()
{
    TestStore store;
    // The shortened interval is set before the launcher opens, so that its clock already runs on
    // it and ticks well within the wait below.
    timing().launcherClock = 40;
    Clock::setFixed(at(10, 59, 50));
    auto screen = openLauncher(R"({"name":"Sari"})", kCashier);
    QVERIFY(screen->clockRunning());
    QCOMPARE(screen->greeting(), QStringLiteral("Selamat Pagi"));

    // The spy is in place before the time moves, and the test asks nothing of the screen
    // meanwhile: the signal has to come from the launcher's own clock.
    QSignalSpy ticks(screen.get(), &NuvHomeScreen::nowChanged);
    Clock::setFixed(at(11, 0, 20));
    QVERIFY(ticks.wait(testwait::ms(2000)));
    // The launcher takes the time from Clock at the tick and doesn't add the interval to its old
    // 10:59:50; that is what carries it over 11:00.
    QCOMPARE(screen->now(), at(11, 0, 20));
    QCOMPARE(screen->greeting(), QStringLiteral("Selamat Siang"));

    // Logging out has to stop the clock, or a launcher that has been left would keep ticking.
    screen->logout();
    QVERIFY(!screen->clockRunning());
}

void TestNuvHome::badge_data()
{
    QTest::addColumn<QString>("storedMode"); // "-": none stored
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("badge");
    // A stored "offline" or "online" decides alone, whatever the base URL looks like. This row and
    // the next each set the mode against what the URL would suggest.
    QTest::newRow("offline beats an https base") << "offline" << "https://10.0.0.9/api/v1" << "Mode Local";
    QTest::newRow("online beats a plain base") << "online" << "http://192.168.1.10/velko/public/api/v1" << "Mode Cloud";
    QTest::newRow("no mode, https base") << "-" << "https://10.0.0.9/api/v1" << "Mode Cloud";
    QTest::newRow("no mode, plain local base") << "-" << "http://192.168.1.10/velko/public/api/v1" << "Mode Local";
    // With no stored mode, a plain http base can still mean cloud through its host name, compared
    // without regard to case.
    QTest::newRow("no mode, cloud domain") << "-" << "http://API.VELKONUV.COM/api/v1" << "Mode Cloud";
    QTest::newRow("no mode, the word cloud") << "-" << "http://cloud.kopi.local/api" << "Mode Cloud";
    // A mode that is neither word is treated as if none were stored, so the base URL decides.
    QTest::newRow("unknown mode, plain base") << "lan" << "http://192.168.1.10/velko/public/api/v1" << "Mode Local";
}

void TestNuvHome::badge()
{
    QFETCH(QString, storedMode);
    QFETCH(QString, apiBase);
    QFETCH(QString, badge);
    TestStore store;
    // The dash leaves the key unwritten, which is a different case from storing an unknown mode
    // such as "lan".
    if (storedMode != QLatin1String("-"))
        store->setString(SessionKeys::serverMode, storedMode);
    setCurrentApiBaseUrl(apiBase);
    auto screen = openLauncher(QStringLiteral("{}"), kCashier);
    QCOMPARE(screen->serverBadge(), badge);
    // The flag and the badge text are read separately, so they can't drift apart unnoticed.
    QCOMPARE(screen->isCloudMode(), badge == QLatin1String("Mode Cloud"));
}

// The same "offline" with an https base gives "Mode Local" in the badge rows; here the second
// argument, false, makes the stored mode count for nothing.
void TestNuvHome::badgeWithoutReadableStore()
{
    // Only the "https://" test is left when the store cannot answer.
    QVERIFY(NuvHomeScreen::cloudModeFor(QStringLiteral("offline"), false, QStringLiteral("https://10.0.0.9/api/v1")));
    // A host that the badge rows would call cloud by its name is not one here, as the name tests
    // are dropped too.
    QVERIFY(!NuvHomeScreen::cloudModeFor(std::nullopt, false, QStringLiteral("http://cloud.velkonuv.com/api/v1")));
}

void TestNuvHome::cards_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("titles");
    // Titles are compared as an ordered list, so POS, Absensi, Slip Gaji is also the order on
    // screen.
    QTest::newRow("cashier with attendance") << kCashier << "{}" << QStringList{"POS", "Absensi"};
    QTest::newRow("attendance only") << R"([{"permissions":["attendance.clock"]}])" << "{}" << QStringList{"Absensi"};
    QTest::newRow("payroll and attendance") << R"([{"branch_id":1,"permissions":["attendance.clock","payroll.view"]}])"
                                            << "{}" << QStringList{"Absensi", "Slip Gaji"};
    QTest::newRow("no module") << R"([{"branch_id":1,"permissions":["stock.view"]}])" << "{}" << QStringList{};
    // The owner role opens all three cards without a single permission, just as "*" does without a
    // role.
    QTest::newRow("owner by role") << R"([{"role":"owner"}])" << "{}" << QStringList{"POS", "Absensi", "Slip Gaji"};
    QTest::newRow("everything") << R"([{"permissions":["*"]}])" << "{}" << QStringList{"POS", "Absensi", "Slip Gaji"};
    // The user's own permissions count beside those of the assignments, and "gaji" opens the
    // payslip. The bare branch id adds no attendance card.
    QTest::newRow("payroll through the user") << R"([{"branch_id":1}])" << R"({"permissions":["gaji"]})"
                                              << QStringList{"Slip Gaji"};
    // With no assignments, a business on the user opens attendance and payslip but not POS.
    QTest::newRow("business on the user is no POS") << "[]" << R"({"business":{"name":"Kopi"}})"
                                                    << QStringList{"Absensi", "Slip Gaji"};
}

void TestNuvHome::cards()
{
    QFETCH(QString, assignments);
    QFETCH(QString, user);
    QFETCH(QStringList, titles);
    TestStore store;
    auto screen = openLauncher(user, assignments);
    QStringList shown;
    // cardList gives maps inside variants; only their titles are compared, so other fields can
    // change without touching these rows.
    for (const QVariant &c : screen->cardList())
        shown << c.toMap().value(QStringLiteral("title")).toString();
    QCOMPARE(shown, titles);
}

void TestNuvHome::displayName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    // The employee's names win over "name" and keep their case; only the initial is raised, "sari"
    // giving "S".
    QTest::newRow("first and last") << R"({"employee":{"first_name":"sari","last_name":"Wulandari"},"name":"x"})"
                                    << "sari Wulandari" << "S";
    // A null last name must leave no trailing space behind "Andi".
    QTest::newRow("first name only") << R"({"employee":{"first_name":"Andi","last_name":null},"name":"x"})" << "Andi" << "A";
    QTest::newRow("last name only") << R"({"employee":{"last_name":"Pratama"}})" << "Pratama" << "P";
    QTest::newRow("empty employee map") << R"({"employee":{},"name":"Budi"})" << "Budi" << "B";
    // Names of only spaces count as missing, so the lookup moves on to "name" and doesn't show a
    // blank header.
    QTest::newRow("blank names") << R"({"employee":{"first_name":" ","last_name":""},"name":"Budi"})" << "Budi" << "B";
    QTest::newRow("employee not a map") << R"({"employee":"Rudi","username":"rudi"})" << "rudi" << "R";
    QTest::newRow("username") << R"({"name":null,"username":"kasir1"})" << "kasir1" << "K";
    QTest::newRow("nothing") << "{}" << "Kasir" << "K";
    // An empty "name" is taken as given and doesn't fall back to "Kasir", while a null one in the
    // username row is passed over. The initial then has no letter to use and becomes K.
    QTest::newRow("empty name") << R"({"name":""})" << "" << "K";
    QTest::newRow("numeric name") << R"({"name":42})" << "42" << "4";
    // In the raw string the escape reaches the JSON parser untouched, while in the expected values
    // the compiler resolves it. The initial must be raised beyond plain ASCII as well.
    QTest::newRow("non-ASCII initial") << R"({"name":"\u00e9lodie"})" << "\u00e9lodie" << "\u00c9";
}

void TestNuvHome::displayName()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    QFETCH(QString, initial);
    TestStore store;
    auto screen = openLauncher(user, kCashier);
    QCOMPARE(screen->cashierName(), name);
    QCOMPARE(screen->userInitial(), initial);
}

void TestNuvHome::branchCaption_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("caption");
    // Entries that aren't maps are skipped without ending the search, and a branch name found in a
    // later assignment still beats the user's own branch.
    QTest::newRow("plain text first, then a map") << R"(["kasir",{"branch_name":"Cabang Kemang"}])"
                                                  << R"({"branch":{"name":"X"}})" << "Cabang Kemang";
    QTest::newRow("empty branch name is passed over") << R"([{"branch_name":""},{"branch_name":"Cabang Dua"}])" << "{}"
                                                      << "Cabang Dua";
    // The assignment has an id but no name, so the search moves to the user, where the branch
    // comes before the business.
    QTest::newRow("the user's branch") << R"([{"branch_id":1}])" << R"({"branch":{"name":"Cabang Kota"},"business":{"name":"Kopi"}})"
                                       << "Cabang Kota";
    QTest::newRow("the business") << "[]" << R"({"branch":null,"business":{"name":"Kopi Nuv"}})" << "Kopi Nuv";
    // An empty name counts as none at each step, which leaves the fixed caption.
    QTest::newRow("nothing") << "[]" << R"({"branch":{"name":""}})" << "Cabang Utama";
}

void TestNuvHome::branchCaption()
{
    QFETCH(QString, assignments);
    QFETCH(QString, user);
    QFETCH(QString, caption);
    QCOMPARE(NuvHomeScreen::branchNameOf(array(assignments), object(user)), caption);
}

void TestNuvHome::roleCaption_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("caption");
    // kCashier also meets both employee conditions below, a branch id and an attendance
    // permission, so this row shows that POS is tested first.
    QTest::newRow("cashier") << kCashier << "Kasir (Point of Sale)";
    QTest::newRow("employee by branch") << R"([{"branch_id":2}])" << "Pegawai Operasional";
    QTest::newRow("employee by attendance") << R"([{"permissions":["attendance.clock"]}])" << "Pegawai Operasional";
    // A bare "owner" string is not read as a role or a permission; in the cards rows the role sits
    // in a map.
    QTest::newRow("neither") << R"(["owner"])" << "Pegawai Kasir";
}

void TestNuvHome::roleCaption()
{
    QFETCH(QString, assignments);
    QFETCH(QString, caption);
    QCOMPARE(NuvHomeScreen::roleLabelOf(array(assignments)), caption);
}

void TestNuvHome::avatarUrlUsesTheApiServer()
{
    TestStore store;
    setCurrentApiBaseUrl(QStringLiteral("http://10.0.0.5/velko/public/api/v1"));
    auto screen = openLauncher(R"({"avatar":"/uploads/avatars/1.png"})", kCashier);
    // The picture's path replaces the API part of the base, "/api/v1", and keeps the folder before
    // it; joining to the host alone would lose "/velko/public".
    QCOMPARE(screen->avatarUrl(), QStringLiteral("http://10.0.0.5/velko/public/uploads/avatars/1.png"));
    auto none = openLauncher(R"({"avatar":null})", kCashier);
    // Without a picture the URL is empty, not the bare server address.
    QCOMPARE(none->avatarUrl(), QString());
}

void TestNuvHome::reloadAfterProfile()
{
    TestStore store;
    setCurrentApiBaseUrl(QStringLiteral("http://10.0.0.5/velko/public/api/v1"));
    // The given user has no permissions, so a payslip card could later come only from the stored
    // user's "payroll.view".
    auto screen = openLauncher(R"({"name":"Sari","permissions":[]})", R"([{"branch_id":1,"permissions":["pos.sell"]}])");
    QCOMPARE(screen->cashierName(), QStringLiteral("Sari"));

    // Nothing stored: the header stays.
    screen->reloadLocalUser();
    QCOMPARE(screen->cashierName(), QStringLiteral("Sari"));

    store->setString(SessionKeys::user, QStringLiteral("{broken"));
    // Has to come before the reload. The test also fails if the message never appears, so this
    // checks that the broken text is reported while the old header stays.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Failed to reload local user: ")));
    screen->reloadLocalUser();
    QCOMPARE(screen->cashierName(), QStringLiteral("Sari"));

    // Created after the two reloads without a usable user, so the count of 1 covers the successful
    // one alone.
    QSignalSpy header(screen.get(), &NuvHomeScreen::localUserChanged);
    store->setString(SessionKeys::user,
                     QStringLiteral(R"({"name":"Sari W.","avatar":"uploads/avatars/9.png","permissions":["payroll.view"]})"));
    screen->reloadLocalUser();
    QCOMPARE(header.count(), 1);
    QCOMPARE(screen->cashierName(), QStringLiteral("Sari W."));
    // The stored path has no leading slash here, and the result must still have exactly one
    // between folder and path.
    QCOMPARE(screen->avatarUrl(), QStringLiteral("http://10.0.0.5/velko/public/uploads/avatars/9.png"));
    // The cards keep following the user the launcher was given.
    QCOMPARE(screen->cards().size(), 1);
    // reloadLocalUser feeds only the header: the name shown is now "Sari W." while user() still
    // says "Sari". The two sources must stay apart for the card check above to hold.
    QCOMPARE(screen->user().value(QStringLiteral("name")).toString(), QStringLiteral("Sari"));

    // A page above that changes the shared user updates the cards at once, not the header.
    QSignalSpy given(screen.get(), &NuvHomeScreen::givenChanged);
    // The branch is changed through the shared session, not through the screen, so the screen has
    // to listen to the session to raise givenChanged, once per change.
    screen->session()->chooseBranch(4);
    QCOMPARE(given.count(), 1);
    QCOMPARE(screen->user().value(QStringLiteral("branch_id")).toInt(), 4);
    QCOMPARE(screen->cashierName(), QStringLiteral("Sari W."));
}

void TestNuvHome::cardsOpenTheirPages()
{
    TestStore store;
    auto screen = openLauncher(R"({"name":"Sari","branch_id":1})", kCashier);
    QSignalSpy pages(screen.get(), &NuvHomeScreen::pageRequested);
    screen->navigateToPOS();
    screen->navigateToAttendance();
    // kCashier gets no payslip card, yet the call still requests the page: the navigate methods
    // don't look at the cards, which are chosen separately.
    screen->navigateToPayslip();
    QCOMPARE(pages.count(), 3);
    // The POS card leads to Pages::HomeScreen. The requests are checked in call order, so swapped
    // targets would show.
    QCOMPARE(pages.at(0).at(0).value<Pages::Page>(), Pages::HomeScreen);
    QCOMPARE(pages.at(1).at(0).value<Pages::Page>(), Pages::Attendance);
    QCOMPARE(pages.at(2).at(0).value<Pages::Page>(), Pages::Payslip);
}

VELKO_TEST_MAIN(TestNuvHome)
#include "tst_nuvhome.moc"
