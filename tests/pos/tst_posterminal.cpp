#include "ApiClient.h"
#include "ClickSound.h"
#include "ClientIdle.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoPos.h"
#include "Json.h"
#include "LocalStore.h"
#include "LogCapture.h"
#include "PendingWrites.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "ProductPictures.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "WallClockStep.h"

#include <QSignalSpy>

#include <QCoroTask>

using namespace posopening;

class TestPosTerminal : public QObject
{
    Q_OBJECT
    // The site root holds no picture: the static files are asked after it.
    void withoutSitePictures()
    {
        for (const char *path : {"/uploads/products/kopi.png", "/uploads/products/croissant.png"})
            server.onSite(QString::fromLatin1(path), [](const RecordedRequest &) { return FakeResponse::empty(404); });
    }

private slots:
    void initTestCase() { QVERIFY(startServer(server)); }
    void init()
    {
        freshDemo(server);
        token = signIn(server);
        QVERIFY(!token.isEmpty());
        server.clearRequests();
    }

    void openingLoadsCatalogMembersAndEmployees()
    {
        TestStore store;
        store->setInt(SessionKeys::branchId, 3); // the stored branch comes before the user's
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_VERIFY(!t->cart()->isLoadingEmployees());
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);

        const auto products = server.requests("GET", "/products");
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().queryValue("branch_id"), QStringLiteral("3"));
        QCOMPARE(products.first().header("x-branch-id"), QByteArray("3"));
        QCOMPARE(products.first().headers.value("x-branch-id"), QByteArray("3")); // both spellings, one value each
        QCOMPARE(products.first().header("authorization"), ("Bearer " + token).toUtf8());
        const auto employees = server.requests("GET", "/pos/employees");
        QCOMPARE(employees.size(), 1);
        QCOMPARE(employees.first().queryValue("branch_id"), QStringLiteral("3"));
        QCOMPARE(server.count("GET", "/contacts"), 1);
        QVERIFY(server.requests("GET", "/contacts").first().query.isEmpty());

        QCOMPARE(t->catalog()->categories(), (QStringList{"Semua", "Minuman", "Makanan", "Lainnya", "Cuci Mobil", "Barbershop"}));
        QCOMPARE(t->catalog()->products()->rowCount(), 8);
        // The employee whose id is no whole number is left out.
        QCOMPARE(t->cart()->employeeCount(), 3);
        QCOMPARE(t->customer()->memberLabels().at(1), QStringLiteral("Sari Dewi (-)"));

        t->catalog()->setSearchQuery("KOPI");
        QCOMPARE(t->catalog()->products()->rowCount(), 1);
        t->catalog()->setSelectedCategory("Makanan");
        QCOMPARE(t->catalog()->products()->rowCount(), 0);
        t->catalog()->setSearchQuery("");
        QCOMPARE(t->catalog()->products()->rowCount(), 2);
    }

    void branchFromTheUserWhenNoneIsStored()
    {
        TestStore store;
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QCOMPARE(server.requests("GET", "/products").first().queryValue("branch_id"), QStringLiteral("1"));
    }

    void failedLoadsKeepTheCatalog_data()
    {
        QTest::addColumn<int>("kind"); // 0 html 200, 1 refused with message, 2 refused without, 3 bad row, 4 no data
        QTest::addColumn<QString>("message");
        QTest::newRow("HTML 200") << 0 << "Gagal terhubung ke server untuk mengambil produk";
        QTest::newRow("refused with message") << 1 << "Cabang tidak ditemukan";
        QTest::newRow("refused without message") << 2 << "Gagal mengambil produk";
        QTest::newRow("row breaks the rules") << 3 << "Gagal terhubung ke server untuk mengambil produk";
        QTest::newRow("no data object") << 4 << "Gagal terhubung ke server untuk mengambil produk";
    }
    void failedLoadsKeepTheCatalog()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TestStore store;
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        t->catalog()->setSelectedCategory("Minuman");
        const int shown = t->catalog()->products()->rowCount();
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);

        const FakeResponse answers[] = {
            FakeResponse::html(200),
            FakeResponse::fail(404, "Cabang tidak ditemukan"),
            FakeResponse::json(500, QJsonObject{{"status", false}}),
            FakeResponse::ok(QJsonObject{{"products", QJsonArray{QJsonObject{{"id", 1}, {"name", 5}}}}}),
            FakeResponse::json(200, QJsonObject{{"status", true}, {"data", QJsonArray{}}}),
        };
        server.on("GET", "/products", answers[kind]);
        t->refresh();
        QVERIFY(t->catalog()->isLoading());
        QVERIFY(waitLoaded(*t));
        QTRY_VERIFY(snackTexts(snacks).contains(message));
        QCOMPARE(snacks.first().at(1).toString(), QStringLiteral("error"));
        QCOMPARE(t->catalog()->products()->rowCount(), shown);
        QCOMPARE(t->catalog()->categories().size(), 6);
        QCOMPARE(t->catalog()->selectedCategory(), QStringLiteral("Minuman"));
        QVERIFY(t->catalog()->answered()); // the grid keeps its products; only the snack bar tells

        // A terminal opened on the failing read knows no products: the grid says it could not
        // read them (never "Tidak ada produk ditemukan."), and "Muat Ulang" reads again.
        auto fresh = openTerminal(server, token);
        QVERIFY(waitLoaded(*fresh));
        QVERIFY(!fresh->catalog()->answered());
        QVERIFY(!fresh->catalog()->loadError().isEmpty());
        QCOMPARE(fresh->catalog()->products()->rowCount(), 0);
        server.on("GET", "/products", FakeResponse::ok(QJsonObject{{"products", QJsonArray{
            QJsonObject{{"id", 40}, {"name", "Gula Pasir 1kg"}, {"price", 16000}}}}}));
        const int asked = server.count("GET", "/products");
        fresh->catalog()->reload();
        QTRY_VERIFY(fresh->catalog()->answered());
        QCOMPARE(server.count("GET", "/products"), asked + 1);
        QCOMPARE(fresh->catalog()->loadError(), QString());
        QCOMPARE(fresh->catalog()->products()->rowCount(), 1);
    }

    void retailEnterAddsByCode()
    {
        TestStore store;
        auto t = openTerminal(server, token, {.mode = 2});
        QVERIFY(waitLoaded(*t));
        server.on("GET", "/products", FakeResponse::ok(QJsonObject{{"products", QJsonArray{
            QJsonObject{{"id", 40}, {"name", "Gula Pasir 1kg"}, {"sku", "ABC-01"}, {"price", 16000}},
            QJsonObject{{"id", 41}, {"name", "abc-01"}, {"sku", "X"}, {"price", 1}}}}}));
        t->refresh();
        QTRY_COMPARE(t->catalog()->products()->products().size(), 2);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy done(t.get(), &PosTerminalScreen::retailEntryDone);
        const int clicks = ClickSound::playedCount();
        t->catalog()->setSearchQuery(" abc-01 ");
        t->retailEnter(" abc-01 ");
        QCOMPARE(t->cart()->lineCount(), 1);
        QCOMPARE(t->cart()->items()->lines().first().product.id, 40); // the first in catalog order
        QCOMPARE(t->catalog()->searchQuery(), QString());
        QCOMPARE(done.size(), 1);
        QCOMPARE(ClickSound::playedCount(), clicks + 1);
        QCOMPARE(snacks.size(), 2);
        QCOMPARE(snacks.at(1).at(0).toString(), QStringLiteral("Ditambahkan: Gula Pasir 1kg"));
        QCOMPARE(snacks.at(1).at(3).toInt(), 1000);
        QCOMPARE(snacks.at(1).at(4).toBool(), true); // after the confirmation

        t->catalog()->setSearchQuery("zz-9");
        t->retailEnter("  zz-9");
        QCOMPARE(snacks.last().at(0).toString(), QStringLiteral("Produk dengan SKU/Nama \"zz-9\" tidak ditemukan."));
        QCOMPARE(snacks.last().at(3).toInt(), 2000);
        QCOMPARE(t->catalog()->searchQuery(), QStringLiteral("zz-9"));
    }

    void enterDoesNothingOutsideRetail()
    {
        TestStore store;
        auto t = openTerminal(server, token, {.mode = 0});
        QVERIFY(waitLoaded(*t));
        t->retailEnter("KSGA-01");
        QCOMPARE(t->cart()->lineCount(), 0);
    }

    void customisationAndServiceFlow()
    {
        TestStore store;
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_COMPARE(t->cart()->employeeCount(), 3);
        QSignalSpy sheet(t->cart(), &TerminalCart::customizationRequested);
        QSignalSpy picker(t->cart(), &TerminalCart::employeePickerRequested);

        t->addToCartAt(rowOf(*t, "Kopi Susu Gula Aren"));
        QCOMPARE(sheet.size(), 1);
        QVariantMap c = t->cart()->customization();
        QCOMPARE(c.value("variants").toList().first().toMap().value("label").toString(), QStringLiteral("Regular (+Rp 22.000)"));
        QVERIFY(c.value("variants").toList().first().toMap().value("selected").toBool());
        QCOMPARE(c.value("priceText").toString(), QStringLiteral("Rp 22.000"));
        t->cart()->chooseVariant(1);
        t->cart()->toggleAddon(0, true);
        t->cart()->toggleAddon(1, true);
        t->cart()->toggleAddon(1, false);
        QCOMPARE(t->cart()->customization().value("priceText").toString(), QStringLiteral("Rp 33.000"));
        t->cart()->confirmCustomization("  less ice ");
        QCOMPARE(t->cart()->lineCount(), 1);
        QCOMPARE(t->cart()->items()->lines().first().notes, QStringLiteral("less ice"));
        QCOMPARE(t->cart()->items()->lines().first().unitPrice(), Money::fromRupiah(33000));

        // A plain service opens the picker; the chosen employee goes on the line.
        t->addToCartAt(rowOf(*t, "Potong Rambut Pria"));
        QCOMPARE(picker.size(), 1);
        QCOMPARE(t->cart()->pickerTitle(), QStringLiteral("Layanan: Potong Rambut Pria"));
        QCOMPARE(t->cart()->employeesFor("capst").size(), 1);
        t->cart()->pickEmployee(11);
        QCOMPARE(t->cart()->lineCount(), 2);
        QCOMPARE(t->cart()->items()->lines().at(1).employeeName, std::optional<QString>("Andi Barber"));

        // The line's employee changes, then goes.
        t->cart()->editLineEmployee(1);
        QVERIFY(t->cart()->pickerForLine());
        QCOMPARE(t->cart()->pickerCurrentEmployee(), 11);
        t->cart()->setLineEmployee(13);
        QCOMPARE(t->cart()->items()->lines().at(1).employeeId, std::optional<qint64>(13));
        t->cart()->editLineEmployee(1);
        t->cart()->setLineEmployee(-1);
        QVERIFY(!t->cart()->items()->lines().at(1).employeeId);
        QCOMPARE(t->cart()->totalText(), QStringLiteral("Rp 68.000"));
    }

    // The employee list is personal data: the log tells its status, size and count, never what
    // it says, at every opening of the terminal.
    void employeeAnswerStaysOutOfTheLog()
    {
        TestStore store;
        const QJsonObject rina{{"id", 1}, {"name", "Rina Marlina"}, {"phone", "081299887766"},
                               {"address", "Jl. Melati 12"}, {"role_name", "Terapis"}};
        const QJsonObject budi{{"id", 2}, {"name", "Budi Santoso"}, {"phone", "085711223344"}};
        server.on("GET", "/pos/employees", FakeResponse::ok(QJsonObject{{"employees", QJsonArray{rina, budi}}}));
        LogCapture log;
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_VERIFY(!t->cart()->isLoadingEmployees());
        QCOMPARE(t->cart()->employeeCount(), 2);
        const QStringList lines = log.taken();
        const QStringList answer = lines.filter(QStringLiteral("[POS_EMP] HTTP 200"));
        QCOMPARE(answer.size(), 1);
        QVERIFY2(answer.first().contains(QStringLiteral("data.employees: 2 items")), qPrintable(answer.first()));
        QVERIFY2(answer.first().contains(QStringLiteral(" bytes")), qPrintable(answer.first()));
        for (const QString &line : lines) {
            for (const char *secret : {"Rina", "Budi", "0812", "0857", "Melati", "Terapis", "{"})
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        }
    }

    void serviceWithoutEmployeesLoadsThemFirst()
    {
        TestStore store;
        server.on("GET", "/pos/employees", FakeResponse::html(500));
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_VERIFY(!t->cart()->isLoadingEmployees());
        QSignalSpy picker(t->cart(), &TerminalCart::employeePickerRequested);
        server.on("GET", "/pos/employees", FakeResponse::ok(QJsonObject{{"employees", QJsonArray{QJsonObject{{"id", 1}, {"name", "Rina"}}}}}).delayed(100));
        t->addToCartAt(rowOf(*t, "Cuci Mobil Premium"));
        QCOMPARE(picker.size(), 0); // only once the list has come
        QVERIFY(t->cart()->isLoadingEmployees());
        QTRY_COMPARE(picker.size(), 1);
        QCOMPARE(t->cart()->employeeCount(), 1);
        QCOMPARE(server.count("GET", "/pos/employees"), 2);
    }

    void registeringAMember_data()
    {
        QTest::addColumn<int>("answeredId");  // -1: the server's own id
        QTest::addColumn<QString>("selected"); // the member selected afterwards, "" none
        QTest::newRow("the new member") << -1 << "Dewi Lestari (0811)";
        QTest::newRow("id not in the list") << 77 << "";
    }
    void registeringAMember()
    {
        QFETCH(int, answeredId);
        QFETCH(QString, selected);
        TestStore store;
        auto t = openTerminal(server, token, {.mode = 1});
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
        t->customer()->setCustomerType("member");
        QCOMPARE(t->customer()->selectedMemberIndex(), 0); // the first member when none was chosen
        if (answeredId >= 0)
            server.on("POST", "/contacts", FakeResponse::json(201, QJsonObject{{"status", true}, {"data", QJsonObject{{"id", QString::number(answeredId)}}}}));
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);

        QVERIFY(!t->customer()->registerMember(" D ", ""));
        QCOMPARE(snackTexts(snacks), QStringList{"Nama minimal 2 karakter"});
        QVERIFY(t->customer()->registerMember("  Dewi Lestari ", " 0811 "));
        QVERIFY(finished.wait(testwait::ms(5000)));
        const auto posts = server.requests("POST", "/contacts");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json.toObject(), (QJsonObject{{"name", "Dewi Lestari"}, {"phone", "0811"}}));
        QVERIFY(snackTexts(snacks).contains("Pelanggan berhasil ditambahkan"));
        QCOMPARE(server.count("GET", "/contacts"), 3); // opening, right before the send, after it
        if (selected.isEmpty()) {
            QCOMPARE(t->customer()->selectedMemberIndex(), -1);
            QVERIFY(!t->customer()->selectedMember());
        } else {
            QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), selected);
        }
    }

    // The answer never comes, on a server that ignores the key: the registration stays busy (no
    // second save) until then and is never sent again by itself. The member list read again
    // decides when exactly one new member matches; a member the server did not store is sent
    // again only when the cashier saves again, with the same key and body.
    void registrationWithoutAnAnswer_data()
    {
        QTest::addColumn<int>("how"); // 0 stored, answer dropped; 1 stored, answer late; 2 never stored;
                                      // 3 stored, then a proxy's 502 (no refusal)
        QTest::newRow("stored, dropped") << 0;
        QTest::newRow("stored, late") << 1;
        QTest::newRow("never stored") << 2;
        QTest::newRow("stored, 502 after the work") << 3;
    }
    void registrationWithoutAnAnswer()
    {
        QFETCH(int, how);
        TestStore store;
        TimingOverride shortRequests;
        shortRequests->request = 800;
        server.setKeyMemory(false);
        if (how == 0)
            server.dropAnswersAfterWork("POST", "/contacts");
        else if (how == 1)
            server.answerLateAfterWork("POST", "/contacts", 2000);
        else if (how == 3)
            server.failAnswersAfterWork("POST", "/contacts", 502);
        else
            server.hangBeforeWork("POST", "/contacts");
        auto t = openTerminal(server, token);
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(t->customer()->memberSaving());
        QVERIFY(!t->customer()->registerMember("Dewi Lestari", "0811")); // the dialog waits for its answer
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY(!t->customer()->memberSaving());
        QVERIFY(waitClientIdle());
        QCOMPARE(server.count("POST", "/contacts"), 1);
        QCOMPARE(server.count("GET", "/contacts"), 3);
        const RecordedRequest first = server.requests("POST", "/contacts").first();
        QVERIFY(!first.header("Idempotency-Key").isEmpty());
        if (how != 2) {
            QCOMPARE(t->customer()->memberNotice(), QString());
            QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), QStringLiteral("Dewi Lestari (0811)"));
            QVERIFY(snackTexts(snacks).contains("Pelanggan berhasil ditambahkan"));
            QCOMPARE(t->customer()->memberLabels().size(), 3);
            return;
        }
        // Not listed right after the send: the server may still be at work.
        QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
        QCOMPARE(t->customer()->memberLabels().size(), 2);
        QVERIFY(!snackTexts(snacks).contains("Pelanggan berhasil ditambahkan"));
        // Saved again at once: the members are read, none is there yet, but the server may still
        // be at work: nothing is sent.
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
        QCOMPARE(server.count("POST", "/contacts"), 1);
        QCOMPARE(server.count("GET", "/contacts"), 4);
        // Saved again once a look may tell: the same body with the same key.
        Clock::setFixed(QDateTime::currentDateTime().addMSecs(timing().resendAfter + 1000));
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        Clock::setFixed({});
        const auto posts = server.requests("POST", "/contacts");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.last().header("Idempotency-Key"), first.header("Idempotency-Key"));
        QCOMPARE(posts.last().json, first.json);
        QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), QStringLiteral("Dewi Lestari (0811)"));
        QCOMPARE(t->customer()->memberNotice(), QString());
    }

    // The wall clock steps after a registration whose answer never came went out (the server
    // never got it): "Simpan" at once reads the members and sends nothing, however far forward
    // it went; once the wait has passed on the clock that does not step, the same body goes with
    // the same key, however far back it went or whether it stepped while the due read was on
    // its way. One member.
    void registrationClockStepNeverHastensNorStallsTheResend_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<bool>("duringLook");
        for (const WallClockStep::Case &c : WallClockStep::cases())
            QTest::newRow(c.name) << c.ms << c.duringLook;
    }
    void registrationClockStepNeverHastensNorStallsTheResend()
    {
        QFETCH(qint64, stepMs);
        QFETCH(bool, duringLook);
        TestStore store;
        TimingOverride shortRequests;
        auto t = registrationUnseen(*shortRequests);
        QVERIFY(t);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(waitClientIdle());
        QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
        const RecordedRequest first = server.requests("POST", "/contacts").first();

        WallClockStep step(server, stepMs);
        if (!duringLook)
            step.now();
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811")); // at once: a read, nothing sent
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
        QCOMPARE(server.count("POST", "/contacts"), 1);

        WallClockStep::letTheWaitPass();
        if (duringLook)
            step.onNextRequest("GET", QStringLiteral("/contacts"));
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QCOMPARE(step.steps(), 1);
        QVERIFY(waitClientIdle());
        const auto posts = server.requests("POST", "/contacts");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.last().header("Idempotency-Key"), first.header("Idempotency-Key"));
        QCOMPARE(posts.last().json, first.json);
        QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), QStringLiteral("Dewi Lestari (0811)"));
        QCOMPARE(t->customer()->memberLabels().size(), 3);
        QCOMPARE(t->customer()->memberNotice(), QString());
    }

    // Lost with its read after it (a 500 after the work, the member lists before and after it
    // failing, or a slow server that stores the member only after the till gave up): the next
    // "Simpan" reads the members first and sends nothing before a look begun late enough; the
    // member is found once stored and left to the cashier to pick. One member.
    void registrationSettledByReadingFirst_data()
    {
        QTest::addColumn<bool>("held"); // else a 500 after the work, whose read also fails
        QTest::newRow("500 after the work, read failed") << false;
        QTest::newRow("held past the deadline, then stored") << true;
    }
    void registrationSettledByReadingFirst()
    {
        QFETCH(bool, held);
        TestStore store;
        TimingOverride shortRequests;
        auto t = registrationTerminal(*shortRequests);
        QVERIFY(t);
        if (held) {
            server.holdThenWork("POST", "/contacts", 1500);
        } else {
            server.failAnswersAfterWork("POST", "/contacts", 500);
            server.failAnswersAfterWork("GET", "/contacts", 500, 2); // the read before the send, the look
        }
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY(!t->customer()->memberNotice().isEmpty());
        QCOMPARE(server.count("POST", "/contacts"), 1);
        const int reads = server.count("GET", "/contacts");
        if (held) {
            // Not stored yet: pressed again, it reads and sends nothing.
            QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
            QVERIFY(finished.wait(testwait::ms(5000)));
            QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
            QCOMPARE(server.count("POST", "/contacts"), 1);
            QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", "/contacts"), 1, 5000);
        }
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QVERIFY(waitClientIdle());
        QVERIFY(server.count("GET", "/contacts") > reads);
        QCOMPARE(server.count("POST", "/contacts"), 1);
        QCOMPARE(t->customer()->memberLabels().size(), 3);
        QCOMPARE(t->customer()->memberNotice(), QString());
        // Listed only after a look found it missing, or with no list read right before the send:
        // the cashier picks it, it is not taken alone.
        QVERIFY(!t->customer()->selectedMember());
        QVERIFY(snackTexts(snacks).join('|').contains("belum pasti dari pendaftaran ini"));
        sameDataOnlyLooksUntilPicked(t, *store, "Dewi Lestari (0811)");
    }

    // A look-alike member stored by another till before the send was read right before it, so
    // the lost registration's own member is told apart and chosen; one stored while the
    // registration was on its way cannot be told apart: none is chosen and the cashier is told.
    void registrationLostAmongLookAlikes_data()
    {
        QTest::addColumn<bool>("twinDuringWork"); // else stored before the send
        QTest::newRow("look-alike stored before the send") << false;
        QTest::newRow("look-alike stored while it was on its way") << true;
    }
    void registrationLostAmongLookAlikes()
    {
        QFETCH(bool, twinDuringWork);
        TestStore store;
        TimingOverride shortRequests;
        auto t = registrationTerminal(*shortRequests);
        QVERIFY(t);
        const QJsonObject same{{"name", "Dewi Lestari"}, {"phone", "0811"}};
        if (twinDuringWork) {
            server.twinDuringWork("POST", "/contacts");
        } else {
            const ApiResult other = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/contacts", token, same));
            QVERIFY(other.answered() && other.statusTrue());
        }
        server.dropAnswersAfterWork("POST", "/contacts");
        t->customer()->setCustomerType("member");
        t->customer()->selectMember(1);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QCOMPARE(t->customer()->memberLabels().size(), 4);
        QCOMPARE(t->customer()->memberNotice(), QString());
        if (twinDuringWork) {
            // The member chosen before is not the new one: none is chosen until the cashier picks.
            QCOMPARE(t->customer()->selectedMemberIndex(), -1);
            QVERIFY(t->customer()->memberPickAwaited());
            QVERIFY(snackTexts(snacks).join('|').contains("beberapa pelanggan baru"));
            sameDataOnlyLooksUntilPicked(t, *store, "Dewi Lestari (0811)");
        } else {
            QVERIFY(PendingWrites(*store).all().isEmpty());
            QCOMPARE(t->customer()->selectedMemberIndex(), 3);
            QVERIFY(snackTexts(snacks).contains("Pelanggan berhasil ditambahkan"));
        }
    }

    // A registration whose answer never came outlives its terminal: a terminal opened again (as
    // after a restart) takes it back and looks for it; "Simpan" with the same data sends nothing
    // before a look begun late enough found nothing, then the same body with the same key. Edited
    // before that, the registration as sent is read for first and nothing is sent.
    void registrationKeptAcrossTerminals_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("same data") << false;
        QTest::newRow("edited") << true;
    }
    void registrationKeptAcrossTerminals()
    {
        QFETCH(bool, edited);
        TestStore store;
        TimingOverride shortRequests;
        auto t = registrationUnseen(*shortRequests);
        QVERIFY(t);
        const QList<PendingWrite> kept = PendingWrites(*store).all(QStringLiteral("member_save"));
        QCOMPARE(kept.size(), 1);
        t.reset();

        t = openTerminal(server, token);
        QSignalSpy again(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QTRY_VERIFY(!t->customer()->memberSaving());
        QVERIFY(waitClientIdle());
        QCOMPARE(t->customer()->memberPending().value("name").toString(), QStringLiteral("Dewi Lestari"));
        const QString name = edited ? QStringLiteral("Dewi L.") : QStringLiteral("Dewi Lestari");
        QVERIFY(t->customer()->registerMember(name, "0811"));
        QVERIFY(again.wait(testwait::ms(5000)));
        QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
        QCOMPARE(server.count("POST", "/contacts"), 1);

        Clock::setFixed(kept.first().sentAt.toLocalTime().addMSecs(timing().resendAfter + 1000));
        QVERIFY(t->customer()->registerMember(name, "0811"));
        QVERIFY(again.wait(testwait::ms(5000)));
        Clock::setFixed({});
        QVERIFY(waitClientIdle());
        const auto posts = server.requests("POST", "/contacts");
        QCOMPARE(posts.size(), 2);
        if (edited) {
            // Not made: the edited one is a new registration.
            QVERIFY(posts.last().header("Idempotency-Key") != kept.first().key);
            QCOMPARE(posts.last().json.toObject().value("name").toString(), name);
        } else {
            QCOMPARE(posts.last().header("Idempotency-Key"), kept.first().key);
            QCOMPARE(posts.last().json, posts.first().json);
        }
        QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), name + QStringLiteral(" (0811)"));
        QVERIFY(PendingWrites(*store).all().isEmpty());
    }

    // A lost registration's member is taken alone only when the members were read right before
    // it went out and no look since found it missing: stored late by a slow server, a look-alike
    // stored by another till after a look found none, or a list before the send that could not
    // be read, each leaves the choice to the cashier. A restart between the send and the look
    // changes none of it. Never a second post, on a server that keeps no key.
    void registrationSettledOnlyByAFairLook_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("alone");
        QTest::newRow("stored, answer dropped") << "dropped" << false << true;
        QTest::newRow("list before the send unread, stored, answer dropped") << "unread" << false << false;
        for (const bool restart : {false, true}) {
            const char *when = restart ? "restart before the look" : "same run";
            QTest::addRow("slow store, %s", when) << "slow" << restart << false;
            QTest::addRow("look-alike by another till after the look, %s", when) << "other" << restart << false;
        }
    }
    void registrationSettledOnlyByAFairLook()
    {
        QFETCH(QString, how);
        QFETCH(bool, restart);
        QFETCH(bool, alone);
        TestStore store;
        TimingOverride shortRequests;
        auto t = registrationTerminal(*shortRequests);
        QVERIFY(t);
        if (how == "slow") {
            server.holdThenWork("POST", "/contacts", testwait::ms(2500));
        } else if (how == "other") {
            server.hangBeforeWork("POST", "/contacts");
        } else {
            if (how == "unread")
                server.failAnswersAfterWork("GET", "/contacts", 500); // the read right before the send
            server.dropAnswersAfterWork("POST", "/contacts");
        }
        auto finished = std::make_unique<QSignalSpy>(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        auto snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
        QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
        QVERIFY(finished->wait(testwait::ms(5000)));
        if (how == "slow" || how == "other") {
            QVERIFY2(t->customer()->memberNotice().startsWith("Pelanggan ini belum tercatat di server"), qPrintable(t->customer()->memberNotice()));
            if (restart) {
                t.reset();
                ResendGate::forgetRun();
                t = openTerminal(server, token);
                finished = std::make_unique<QSignalSpy>(t->customer(), &TerminalCustomer::memberRegistrationFinished);
                snacks = std::make_unique<QSignalSpy>(t.get(), &PosTerminalScreen::snackRequested);
                QTRY_VERIFY(!t->customer()->memberSaving());
                QVERIFY(waitClientIdle());
                QCOMPARE(t->customer()->memberPending().value("name").toString(), QStringLiteral("Dewi Lestari"));
            }
            if (how == "slow") {
                QTRY_COMPARE_WITH_TIMEOUT(server.handled("POST", "/contacts"), 1, testwait::ms(8000));
            } else {
                const ApiResult other = QCoro::waitFor(ApiClient::instance().postJson(
                    server.apiBase(), "/contacts", token, QJsonObject{{"name", "Dewi Lestari"}, {"phone", "0811"}}));
                QVERIFY(other.answered() && other.statusTrue());
            }
            QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811")); // a look first
            QVERIFY(finished->wait(testwait::ms(5000)));
        }
        QVERIFY(waitClientIdle());
        const auto tills = server.requests("POST", "/contacts");
        QCOMPARE(std::count_if(tills.cbegin(), tills.cend(), [](const RecordedRequest &r) {
                     return !r.header("Idempotency-Key").isEmpty();
                 }),
                 1);
        QCOMPARE(t->customer()->memberLabels().size(), 3);
        QCOMPARE(t->customer()->memberNotice(), QString());
        if (alone) {
            QVERIFY(PendingWrites(*store).all().isEmpty());
            QCOMPARE(t->customer()->memberLabels().value(t->customer()->selectedMemberIndex()), QStringLiteral("Dewi Lestari (0811)"));
            QVERIFY(snackTexts(*snacks).contains("Pelanggan berhasil ditambahkan"));
        } else {
            QVERIFY(!t->customer()->selectedMember());
            QVERIFY2(snackTexts(*snacks).join('|').contains("belum pasti dari pendaftaran ini"),
                     qPrintable(snackTexts(*snacks).join('|')));
            sameDataOnlyLooksUntilPicked(t, *store, "Dewi Lestari (0811)", restart);
        }
    }

    void refusedRegistrations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("201 without status") << 0 << "Gagal menambahkan pelanggan";
        QTest::newRow("refused with message") << 1 << "Nomor sudah terdaftar";
        QTest::newRow("not JSON") << 2 << "Kesalahan jaringan saat menambahkan pelanggan";
    }
    void refusedRegistrations()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TestStore store;
        auto t = openTerminal(server, token, {.mode = 1});
        QTRY_COMPARE(t->customer()->memberLabels().size(), 2);
        t->customer()->selectMember(1);
        const FakeResponse answers[] = {FakeResponse::json(201, QJsonObject{{"data", QJsonObject{{"id", 1}}}}),
                                        FakeResponse::fail(422, "Nomor sudah terdaftar"), FakeResponse::html(200)};
        server.on("POST", "/contacts", answers[kind]);
        QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        QVERIFY(t->customer()->registerMember("Dewi", ""));
        QVERIFY(finished.wait(testwait::ms(5000)));
        QCOMPARE(snackTexts(snacks), QStringList{message});
        QCOMPARE(t->customer()->selectedMemberIndex(), 1);
        QCOMPARE(server.count("GET", "/contacts"), 2); // opening, right before the send
    }

    void pictureRetriedWithoutHeadersAndStored()
    {
        TestStore store;
        store->setString(SessionKeys::serverStaticBase, server.staticBase());
        withoutSitePictures();
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_VERIFY(!t->pictures()->sourceFor(t->catalog()->products()->products().at(3)).isEmpty());
        QTRY_VERIFY(!t->pictures()->sourceFor(t->catalog()->products()->products().at(0)).isEmpty());

        const auto asked = server.requests("GET", "static:/uploads/products/croissant.png");
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).header("authorization"), ("Bearer " + token).toUtf8());
        QVERIFY(asked.at(1).header("authorization").isEmpty());
        QVERIFY(asked.at(0).header("content-type").isEmpty());
        const QByteArray stored = QByteArray::fromBase64(store->getString("product_image_base64_4").value_or(QString()).toLatin1());
        QVERIFY(ProductPictures::isPicture(stored));

        // The next opening reads the store and asks nothing.
        t.reset();
        server.clearRequests();
        auto again = openTerminal(server, token);
        QVERIFY(waitLoaded(*again));
        QVERIFY(!again->pictures()->sourceFor(again->catalog()->products()->products().at(3)).isEmpty());
        QTRY_COMPARE(server.count("GET", "/contacts"), 1);
        QCOMPARE(server.count("GET", "static:/uploads/products/croissant.png"), 0);
        QCOMPARE(server.count("GET", "static:/uploads/products/kopi.png"), 0);
    }

    void htmlIsNoPicture()
    {
        TestStore store;
        store->setString(SessionKeys::serverStaticBase, server.staticBase());
        withoutSitePictures();
        server.onStatic("/uploads/products/kopi.png", FakeResponse::html(200, "<html>login</html>"));
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QSignalSpy finished(t->pictures(), &ProductPictures::downloadFinished);
        QTRY_VERIFY(std::any_of(finished.cbegin(), finished.cend(), [](const QList<QVariant> &a) { return a.at(0).toLongLong() == 1; }));
        QVERIFY(!store->contains("product_image_base64_1"));
    }

    void tokenStaysOnTheApiOrigin()
    {
        TestStore store;
        FakeBusinessServer foreign;
        QVERIFY(foreign.start());
        foreign.onStatic("/p/a.png", FakeResponse::bytes(200, FakeDemoPos::picturePng("#00897B"), "image/png"));
        server.on("GET", "/products", FakeResponse::ok(QJsonObject{{"products", QJsonArray{
            QJsonObject{{"id", 50}, {"name", "Teh"}, {"image", foreign.staticBase() + "/p/a.png"}}}}}));
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        QTRY_COMPARE(foreign.count("GET", "static:/p/a.png"), 1);
        QTRY_VERIFY(store->contains("product_image_base64_50"));
        for (const auto &r : foreign.requests())
            QVERIFY2(r.header("authorization").isEmpty(), qPrintable(r.path));
    }

    // Products showing one picture address wait on one download: one GET where the picture is,
    // and where it is not, no more GETs than one product alone makes; the outcome reaches each.
    void productsSharingAPictureAskOnce_data()
    {
        QTest::addColumn<bool>("there");
        QTest::newRow("the picture is there") << true;
        QTest::newRow("nowhere") << false;
    }
    void productsSharingAPictureAskOnce()
    {
        QFETCH(bool, there);
        TestStore store;
        store->setString(SessionKeys::serverStaticBase, server.staticBase());
        const QString image = QStringLiteral("uploads/products/shared.png");
        QJsonArray shared;
        QList<qint64> ids;
        for (int i = 0; i < 7; ++i) {
            ids.append(60 + i);
            shared.append(QJsonObject{{"id", 60 + i}, {"name", QStringLiteral("Varian %1").arg(i)}, {"image", image}});
        }
        server.on("GET", "/products", FakeResponse::ok(QJsonObject{{"products", shared}}));
        server.onSite("/uploads/products/shared.png", [](const RecordedRequest &) { return FakeResponse::empty(404); });
        server.onStatic("/uploads/products/shared.png",
                        there ? FakeResponse::bytes(200, FakeDemoPos::picturePng("#00897B"), "image/png") : FakeResponse::empty(404));
        auto t = newTerminal(server, token);
        QSignalSpy finished(t->pictures(), &ProductPictures::downloadFinished);
        t->open();
        QTRY_COMPARE(finished.size(), 7);
        QSet<qint64> reached;
        for (const auto &args : finished) {
            reached.insert(args.at(0).toLongLong());
            QCOMPARE(args.at(1).toBool(), there);
        }
        QCOMPARE(reached, QSet<qint64>(ids.cbegin(), ids.cend()));
        const QString staticUrl = server.staticBase() + QStringLiteral("/uploads/products/shared.png");
        // Asked with the token, then without, at each place the list names it.
        const int alone = there ? 1 : 2 * int(pos::imageCandidates(image, server.apiBase(), server.staticBase()).count(staticUrl));
        QCOMPARE(server.count("GET", "static:/uploads/products/shared.png"), alone);
        for (const qint64 id : ids)
            QCOMPARE(store->contains(pos::productImageKey(id)), there);
        if (there)
            QCOMPARE(store->getString(pos::productImageKey(60)), store->getString(pos::productImageKey(66)));
    }

    void atMostFourPicturesAtOnce()
    {
        TestStore store;
        store->setString(SessionKeys::serverStaticBase, server.staticBase());
        timing().productImage = 60000;
        QJsonArray many;
        for (int i = 1; i <= 30; ++i)
            many.append(QJsonObject{{"id", 100 + i}, {"name", QStringLiteral("P%1").arg(i)}, {"image", QStringLiteral("uploads/hang/%1.png").arg(i)}});
        server.on("GET", "/products", FakeResponse::ok(QJsonObject{{"products", many}}));
        for (int i = 1; i <= 30; ++i)
            server.onStatic(QStringLiteral("/uploads/hang/%1.png").arg(i), FakeResponse::hanging());
        auto t = openTerminal(server, token);
        QVERIFY(waitLoaded(*t));
        const auto pictureRequests = [&] {
            int n = 0;
            for (const auto &r : server.requests())
                n += r.path.startsWith("static:/uploads/hang/");
            return n;
        };
        QTRY_COMPARE(pictureRequests(), 4);
        QCOMPARE(t->pictures()->runningCount(), 4);

        // The sale's own calls still get through, and no fifth picture starts meanwhile.
        t->refresh();
        QVERIFY(t->catalog()->isLoading());
        QVERIFY(waitLoaded(*t));
        QCOMPARE(server.count("GET", "/products"), 2);
        QCOMPARE(pictureRequests(), 4);
        QCOMPARE(t->pictures()->runningCount(), 4);
    }

private:
    // A terminal whose registration of "Dewi Lestari" went out and was never worked on nor
    // answered, on a server that honours no key; none when it did not come to that.
    // A terminal with its two members listed, on a server that keeps no key, whose calls give up
    // sooner than the shipped deadline; none when the members did not load.
    std::unique_ptr<PosTerminalScreen> registrationTerminal(Timing &shortRequests)
    {
        shortRequests.request = 800;
        server.setKeyMemory(false);
        auto t = openTerminal(server, token);
        if (!QTest::qWaitFor([&] { return t->customer()->memberLabels().size() == 2; }, testwait::ms(5000)))
            return nullptr;
        return t;
    }
    std::unique_ptr<PosTerminalScreen> registrationUnseen(Timing &shortRequests)
    {
        server.hangBeforeWork("POST", "/contacts");
        auto t = registrationTerminal(shortRequests);
        if (!t)
            return nullptr;
        QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
        if (!t->customer()->registerMember("Dewi Lestari", "0811") || !finished.wait(testwait::ms(5000)))
            return nullptr;
        return t;
    }

    // A lost registration left to the cashier's pick (`label`'s members fit it) stays the same
    // attempt, on this terminal or one opened again: "Simpan" with the same data looks again and
    // sends nothing, even once the wait has passed; picking one of them settles it.
    void sameDataOnlyLooksUntilPicked(std::unique_ptr<PosTerminalScreen> &t, LocalStore &store, const QString &label,
                                      bool reopen = false)
    {
        const QList<PendingWrite> kept = PendingWrites(store).all(QStringLiteral("member_save"));
        QCOMPARE(kept.size(), 1);
        const int posts = server.count("POST", "/contacts");
        if (reopen) {
            t.reset();
            ResendGate::forgetRun();
            t = openTerminal(server, token);
            QTRY_VERIFY(!t->customer()->memberSaving());
            QVERIFY(waitClientIdle());
            QCOMPARE(t->customer()->memberPending().value("name").toString(), QStringLiteral("Dewi Lestari"));
        }
        const auto realClock = qScopeGuard([] { Clock::setFixed({}); });
        for (const bool waited : {false, true}) {
            if (waited)
                Clock::setFixed(kept.first().sentAt.toLocalTime().addMSecs(timing().resendAfter + 1000));
            QSignalSpy snacks(t.get(), &PosTerminalScreen::snackRequested);
            QSignalSpy finished(t->customer(), &TerminalCustomer::memberRegistrationFinished);
            QVERIFY(t->customer()->registerMember("Dewi Lestari", "0811"));
            QVERIFY(finished.wait(testwait::ms(5000)));
            QVERIFY(waitClientIdle());
            QCOMPARE(server.count("POST", "/contacts"), posts);
            QVERIFY2(snackTexts(snacks).join('|').contains("pilih member yang benar"), qPrintable(snackTexts(snacks).join('|')));
            QCOMPARE(PendingWrites(store).all(QStringLiteral("member_save")).size(), 1);
        }
        const qsizetype picked = t->customer()->memberLabels().indexOf(label);
        QVERIFY(picked >= 0);
        t->customer()->selectMember(int(picked));
        QCOMPARE(t->customer()->selectedMemberIndex(), int(picked));
        QVERIFY(!t->customer()->memberPickAwaited());
        QVERIFY(PendingWrites(store).all().isEmpty());
        QVERIFY(t->customer()->memberPending().isEmpty());
    }

    FakeBusinessServer server;
    QString token;
};

VELKO_TEST_MAIN(TestPosTerminal)
#include "tst_posterminal.moc"
