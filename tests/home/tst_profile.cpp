/*
 * Checks the profile screen against a fake HTTP server: the texts it derives from user data, the
 * password form and the avatar upload. The owner and initials rules are static functions fed from
 * data tables, while the other tests get an opened screen from openProfile(). A network test first
 * prepares the server's answer, then triggers the action, waits on a signal spy and finally looks
 * at the recorded request or the store. Two tokens are in play: the session carries "1|token" and
 * some tests store "9|stored", so the authorization header tells which one was sent.
 */
#include "ApiClient.h"
#include "FakeBusinessServer.h"
#include "FakeDemoHub.h"
#include "Json.h"
#include "ProfileScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

// Needed for FakeResponse to serve as a QTest data column, as in uploadFailures_data().
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Shorthand for JSON literals in the tests. Text holding another JSON type gives an empty object,
// so a slip in a literal shows up as fallback texts on the screen, not as a parse error.
QJsonObject object(const char *text)
{
    return json::parse(QByteArray(text)).toObject();
}

// The gaps are deliberate: the null avatar, the "-" employee address and the empty branch address
// drive the fallbacks checked in shownValues(). The full name differs from the short name so that
// a test can tell which of them is shown.
const char *kCashier = R"({"id":2,"name":"Sari","username":"kasir","email":"kasir@velko.test","avatar":null,
    "branch_id":1,"employee":{"full_name":"Sari Wulandari","phone":"0812","address":"-"},
    "branch":{"name":"Cabang Utama","address":"","phone":"021-5550101"},"business":{"name":"Kopi Nuv"}})";

} // namespace

// Qt Test runs the private slots; one ending in _data only fills the rows for the test of the same
// name.
class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    // One server serves the whole class. If it doesn't start, the failure here makes Qt Test skip
    // the tests instead of letting them wait for timeouts.
    void initTestCase() { QVERIFY(server.start()); }
    // Runs before every test and again before every data row. Without the reset, the request
    // counts and the first() lookups below would see requests of earlier tests.
    void init()
    {
        server.reset();
        setCurrentApiBaseUrl(server.apiBase());
    }

    void ownerTest_data();
    void ownerTest();
    void initials_data();
    void initials();
    void shownValues();
    void ownerCard();
    void passwordForm_data();
    void passwordForm();
    void passwordIsSentTrimmed();
    void passwordRefusedKeepsTheDialog();
    void passwordCancelWhileWaiting();
    void uploadSendsOneJpegPart();
    void uploadFailures_data();
    void uploadFailures();

private:
    // Gives the session its user and assignments before open(), so the screen has its data from
    // the start. A test may call this repeatedly and assign over its old screen: the new one is
    // built first, then the old one is destroyed, and its session is still alive then.
    std::unique_ptr<ProfileScreen> openProfile(const QJsonObject &user, const QJsonArray &assignments = {})
    {
        sessions.emplace_back(std::make_unique<SessionContext>(
            SessionContext::Values{QStringLiteral("1|token"), user, assignments, std::nullopt, server.apiBase()}));
        auto screen = std::make_unique<ProfileScreen>();
        screen->setSession(sessions.back().get());
        screen->open();
        return screen;
    }
    // Writes a half-transparent PNG, so the upload can't pass the file on unchanged and still be a
    // JPEG. The 64x48 size is checked again on the server's side. Later calls overwrite the same
    // file.
    QUrl pictureFile()
    {
        QImage img(64, 48, QImage::Format_ARGB32);
        img.fill(qRgba(255, 109, 0, 200));
        const QString path = dir.path() + QStringLiteral("/foto.png");
        img.save(path, "PNG");
        return QUrl::fromLocalFile(path);
    }

    FakeBusinessServer server;
    QTemporaryDir dir;
    // Owns the sessions, since screens get only a raw pointer. It isn't emptied between tests, and
    // the unique_ptr keeps each session's address stable when the vector grows.
    std::vector<std::unique_ptr<SessionContext>> sessions;
};

void TestProfile::ownerTest_data()
{
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("owner");
    QTest::newRow("store manager role") << R"([{"role_names":["Store Manager"]}])" << "{}" << true;
    QTest::newRow("pemilik") << R"([{"role_names":["Pemilik Toko"]}])" << "{}" << true;
    QTest::newRow("cashier role") << R"([{"role_names":["Kasir"]}])" << "{}" << false;
    // Role names are expected as a list; the bare text "owner" doesn't count even though the word
    // itself would suggest it.
    QTest::newRow("role names not a list") << R"([{"role_names":"owner"}])" << "{}" << false;
    QTest::newRow("group Admin") << "[]" << R"({"groups":["Admin"]})" << true;
    // Containing "admin" isn't enough for a group to count.
    QTest::newRow("group administrators") << "[]" << R"({"groups":["administrators"]})" << false;
    // This row and the next share the assignment ["owner"] and differ only in the group, so the
    // true here must come from tenant_admin and not from the plain text.
    QTest::newRow("group tenant_admin") << R"(["owner"])" << R"({"groups":["tenant_admin"]})" << true;
    QTest::newRow("plain text assignment") << R"(["owner"])" << R"({"groups":["kasir"]})" << false;
}

void TestProfile::ownerTest()
{
    QFETCH(QString, assignments);
    QFETCH(QString, user);
    QFETCH(bool, owner);
    QCOMPARE(ProfileScreen::isOwnerOf(json::parse(assignments.toUtf8()).toArray(), json::parse(user.toUtf8()).toObject()),
             owner);
}

void TestProfile::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("two words") << "sari wulandari" << "SW";
    // The first two words count, not the first and the last.
    QTest::newRow("three words") << "Budi Santoso Putra" << "BS";
    QTest::newRow("one word") << "kasir" << "K";
    // A double blank costs the second initial: split at single blanks, the name gives "Sari", ""
    // and "Wulandari", and the second piece has no letter to offer.
    QTest::newRow("two blanks") << "Sari  Wulandari" << "S";
    QTest::newRow("empty") << "" << "U";
    QTest::newRow("leading blank") << " Sari" << "S";
}

void TestProfile::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(ProfileScreen::initialsOf(name), initials);
}

void TestProfile::shownValues()
{
    auto screen = openProfile(object(kCashier));
    QCOMPARE(screen->displayName(), QStringLiteral("Sari Wulandari"));
    QCOMPARE(screen->initials(), QStringLiteral("SW"));
    QCOMPARE(screen->roleChip(), QStringLiteral("Staf Kasir"));
    QCOMPARE(screen->businessHeading(), QStringLiteral("Informasi Toko & Cabang"));
    QCOMPARE(screen->businessName(), QStringLiteral("Kopi Nuv"));
    QCOMPARE(screen->branchName(), QStringLiteral("Cabang Utama"));
    QCOMPARE(screen->branchAddress(), QStringLiteral("Tidak ada alamat"));
    QCOMPARE(screen->branchPhone(), QStringLiteral("021-5550101"));
    QCOMPARE(screen->userPhone(), QStringLiteral("0812"));
    QCOMPARE(screen->userAddress(), QStringLiteral("Tidak ada alamat pengguna"));
    QCOMPARE(screen->avatarUrl(), QString());

    // An empty full name is used as it is; missing parts read as empty maps.
    screen = openProfile(object(R"({"name":"Sari","employee":{"full_name":""},"branch":null})"));
    // Only a missing full name falls back to other names. Here "Sari" is available as the plain
    // name and still isn't used, and the initials of the empty text become "U".
    QCOMPARE(screen->displayName(), QString());
    QCOMPARE(screen->initials(), QStringLiteral("U"));
    QCOMPARE(screen->email(), QStringLiteral("-"));
    // The same text as in the first half, but there it came from the data; with a null branch it
    // is the fallback.
    QCOMPARE(screen->branchName(), QStringLiteral("Cabang Utama"));
    QCOMPARE(screen->businessName(), QStringLiteral("Velko Business"));
    QCOMPARE(screen->userPhone(), QStringLiteral("Tidak ada nomor telepon"));
    screen = openProfile(object(R"({})"));
    QCOMPARE(screen->displayName(), QStringLiteral("User"));
}

void TestProfile::ownerCard()
{
    // Three entries of different quality: with a branch name, without one, and a plain string. All
    // three count towards "3 Cabang", and the last two are listed under the bare label "Cabang".
    auto screen = openProfile(object(R"({"groups":["owner"],"business":{"name":"Kopi Nuv"}})"),
                              json::parse(R"([{"role_names":["Owner"],"branch_name":"Cabang Utama"},
                                              {"role_names":["Owner"]}, "owner"])").toArray());
    QVERIFY(screen->isOwner());
    QCOMPARE(screen->roleChip(), QStringLiteral("Owner / Pemilik"));
    QCOMPARE(screen->branchTotal(), QStringLiteral("3 Cabang"));
    QCOMPARE(screen->assignedBranches(), (QStringList{"Cabang Utama", "Cabang", "Cabang"}));
    // A branch_count in the business data wins over the number of assignments, 5 against 1, and
    // may arrive as text.
    screen = openProfile(object(R"({"business":{"branch_count":"5"}})"),
                         json::parse(R"([{"role_names":["Owner"]}])").toArray());
    QCOMPARE(screen->branchTotal(), QStringLiteral("5 Cabang"));
}

// An empty error column means that the form accepts the input and sends it.
void TestProfile::passwordForm_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty current") << "   " << "rahasia1" << "rahasia1" << "Semua field wajib diisi.";
    QTest::newRow("different") << "lama" << "rahasia1" << "rahasia2" << "Konfirmasi password baru tidak cocok.";
    // Trimming comes before both checks: "abcde " and "abcde" count as equal, so the complaint is
    // about five characters and not about a mismatch.
    QTest::newRow("five and a blank") << "lama" << "abcde " << "abcde" << "Password baru minimal 6 karakter.";
    QTest::newRow("outer blanks differ") << "lama" << " rahasia1" << "rahasia1  " << "";
}

void TestProfile::passwordForm()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirm);
    QFETCH(QString, error);
    TestStore store;
    // The server would accept any password, so a refusal in this test can only come from the
    // form's own checks.
    server.on("POST", QStringLiteral("/users/change-password"), FakeResponse::ok(QJsonValue()));
    auto screen = openProfile(object(kCashier));
    QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
    screen->changePassword(current, next, confirm);
    // Form errors are reported inside changePassword() itself, so the toast is checked without
    // waiting, and no request may have gone out.
    if (!error.isEmpty()) {
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), error);
        QVERIFY(!screen->passwordBusy());
        QCOMPARE(server.requests().size(), 0);
        return;
    }
    QVERIFY(screen->passwordBusy());
    // Lets the answer arrive while the screen and the store still exist.
    QVERIFY(toasts.wait(testwait::ms(5000)));
}

void TestProfile::passwordIsSentTrimmed()
{
    TestStore store;
    // Differs from the session's "1|token" to prove that the request reads the token from the
    // store.
    store->setString(SessionKeys::token, QStringLiteral("9|stored"));
    server.on("POST", QStringLiteral("/users/change-password"), FakeResponse::ok(QJsonValue()));
    auto screen = openProfile(object(kCashier));
    QSignalSpy changed(screen.get(), &ProfileScreen::passwordChanged);
    QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
    // Blanks sit on different sides of each value; the body checked below must hold all three
    // without them.
    screen->changePassword(QStringLiteral(" lama "), QStringLiteral("rahasia1 "), QStringLiteral(" rahasia1"));
    QVERIFY(changed.wait(testwait::ms(5000)));
    // wait() returns only after the emitting code has handed control back to the event loop, so
    // the toast may come before or after passwordChanged within the same handler.
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first(), (QVariantList{QStringLiteral("Password berhasil diperbarui."), true}));
    const RecordedRequest r = server.requests().first();
    QCOMPARE(r.header("authorization"), QByteArray("Bearer 9|stored"));
    QCOMPARE(r.json.toObject(), object(R"({"current_password":"lama","new_password":"rahasia1",
                                          "new_password_confirm":"rahasia1"})"));
    QVERIFY(!screen->passwordBusy());
}

void TestProfile::passwordRefusedKeepsTheDialog()
{
    // No token is stored here, yet the password request still reaches the server. The upload
    // behaves differently, see the "no token" row of uploadFailures_data().
    TestStore store;
    // The server's own message is shown when there is one, even with HTTP 200. JSON without a
    // message gives the general refusal, and a body that isn't JSON gives the network text.
    const QList<std::pair<FakeResponse, QString>> answers = {
        {FakeResponse::json(200, QJsonObject{{"status", false}, {"message", "Password saat ini salah"}}),
         QStringLiteral("Password saat ini salah")},
        {FakeResponse::json(422, QJsonObject{{"status", false}}), QStringLiteral("Gagal merubah password.")},
        {FakeResponse::html(500), QStringLiteral("Kesalahan jaringan saat mengubah password.")},
    };
    auto screen = openProfile(object(kCashier));
    // One screen takes all three failures in a row, so each of them must leave the form ready for
    // the next attempt. The spies are made anew per round to start counting at zero.
    for (const auto &[answer, message] : answers) {
        server.on("POST", QStringLiteral("/users/change-password"), answer);
        QSignalSpy changed(screen.get(), &ProfileScreen::passwordChanged);
        QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
        screen->changePassword(QStringLiteral("lama"), QStringLiteral("rahasia1"), QStringLiteral("rahasia1"));
        QVERIFY(toasts.wait(testwait::ms(5000)));
        QCOMPARE(toasts.first(), (QVariantList{message, false}));
        QCOMPARE(changed.size(), 0);
        QVERIFY(!screen->passwordBusy());
    }
}

void TestProfile::passwordCancelWhileWaiting()
{
    TestStore store;
    server.on("POST", QStringLiteral("/users/change-password"), FakeResponse::hanging());
    auto screen = openProfile(object(kCashier));
    QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
    QSignalSpy recorded(&server, &FakeBusinessServer::requestRecorded);
    screen->changePassword(QStringLiteral("lama"), QStringLiteral("rahasia1"), QStringLiteral("rahasia1"));
    QVERIFY(screen->passwordBusy());
    // Waits until the server has the request, so that the cancel hits one in flight and not one
    // still unsent.
    QVERIFY(recorded.wait(testwait::ms(5000)));
    screen->cancelPasswordChange();
    QVERIFY(!screen->passwordBusy());
    // Gives a late result of the cancelled request the chance to raise a toast; without this, the
    // zero below would prove little.
    QCoreApplication::processEvents();
    QCOMPARE(toasts.size(), 0); // abandoned, not failed

    // The form can be sent again.
    server.on("POST", QStringLiteral("/users/change-password"), FakeResponse::ok(QJsonValue()));
    QSignalSpy changed(screen.get(), &ProfileScreen::passwordChanged);
    screen->changePassword(QStringLiteral("lama"), QStringLiteral("rahasia1"), QStringLiteral("rahasia1"));
    QVERIFY(changed.wait(testwait::ms(5000)));
}

void TestProfile::uploadSendsOneJpegPart()
{
    TestStore store;
    store->setString(SessionKeys::token, QStringLiteral("9|stored"));
    // Another page stored a branch into the user meanwhile.
    QJsonObject stored = object(kCashier);
    // The session's user keeps branch_id 1 while the store says 7. The check for 7 at the end
    // fails if the upload writes the session's copy back instead of adding the avatar to the
    // stored user.
    stored.insert(QStringLiteral("branch_id"), 7);
    store->setString(SessionKeys::user, QString::fromUtf8(json::compact(stored)));
    server.on("POST", QStringLiteral("/users/update-avatar"),
              FakeResponse::ok(QJsonObject{{"avatar", "uploads/avatars/2-1.jpg"}}));
    auto screen = openProfile(object(kCashier));
    QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
    screen->pickAndUploadImage(pictureFile());
    // Set before the call returns, while the request is still open.
    QVERIFY(screen->isUploading());
    QVERIFY(toasts.wait(testwait::ms(5000)));
    QCOMPARE(toasts.first(), (QVariantList{QStringLiteral("Foto profil berhasil diperbarui."), true}));
    QVERIFY(!screen->isUploading());
    // Only the end is compared because the server sends a relative path; the store keeps that path
    // as it came, see below.
    QVERIFY(screen->avatarUrl().endsWith(QStringLiteral("uploads/avatars/2-1.jpg")));

    const RecordedRequest r = server.requests().first();
    QCOMPARE(r.header("authorization"), QByteArray("Bearer 9|stored"));
    QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
    QVERIFY(r.header("x-branch-id").isEmpty());
    QCOMPARE(r.parts.size(), 1);
    QCOMPARE(r.parts.first().name, QStringLiteral("avatar"));
    QVERIFY(!r.parts.first().filename.isEmpty());
    // A part that can't be decoded gives a null image of size 0x0 and fails here as well.
    QVERIFY(QImage::fromData(r.parts.first().bytes, "JPEG").size() == QSize(64, 48));

    const QJsonObject after = json::parse(store->getString(SessionKeys::user)->toUtf8()).toObject();
    QCOMPARE(after.value("avatar").toString(), QStringLiteral("uploads/avatars/2-1.jpg"));
    QCOMPARE(after.value("branch_id").toInt(), 7);
    QCOMPARE(after.value("email").toString(), QStringLiteral("kasir@velko.test"));
}

void TestProfile::uploadFailures_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<bool>("token");
    QTest::addColumn<QString>("message"); // empty: none shown
    QTest::newRow("refused with message") << FakeResponse::fail(413, QStringLiteral("Foto terlalu besar")) << true
                                          << "Foto terlalu besar";
    QTest::newRow("status false") << FakeResponse::json(200, QJsonObject{{"status", false}}) << true
                                  << "Gagal mengunggah foto.";
    QTest::newRow("not JSON") << FakeResponse::html(200) << true << "Kesalahan jaringan saat mengunggah foto.";
    // The prepared answer would be a success, so the missing token alone causes this failure, and
    // the user sees the network text.
    QTest::newRow("no token") << FakeResponse::ok(QJsonObject{{"avatar", "a.jpg"}}) << false
                              << "Kesalahan jaringan saat mengunggah foto.";
    // A success without an avatar path changes nothing and stays silent.
    QTest::newRow("no avatar in data") << FakeResponse::ok(QJsonObject{}) << true << "";
}

void TestProfile::uploadFailures()
{
    QFETCH(FakeResponse, answer);
    QFETCH(bool, token);
    QFETCH(QString, message);
    TestStore store;
    if (token)
        store->setString(SessionKeys::token, QStringLiteral("9|stored"));
    server.on("POST", QStringLiteral("/users/update-avatar"), answer);
    auto screen = openProfile(object(kCashier));
    QSignalSpy toasts(screen.get(), &ProfileScreen::toastShown);
    QSignalSpy uploading(screen.get(), &ProfileScreen::uploadingChanged);
    screen->pickAndUploadImage(pictureFile());
    // Waits for the end of the upload and not for a toast, because one row shows none.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isUploading(), 5000);
    // Once on and once off, also when the token is missing.
    QCOMPARE(uploading.size(), 2);
    // value(0) gives an empty list when no toast came, so the comparison fails cleanly where
    // first() would assert.
    if (message.isEmpty())
        QCOMPARE(toasts.size(), 0);
    else
        QCOMPARE(toasts.value(0), (QVariantList{message, false}));
    QCOMPARE(screen->avatarUrl(), QString());
    // The test stored no user, so any entry here would have been written by the failed upload.
    QVERIFY(!store->contains(SessionKeys::user));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
VELKO_TEST_MAIN(TestProfile)
#include "tst_profile.moc"
