/*
 * Drives the main window through UiHarness: an empty store must come to rest on the login page,
 * and a stored owner session must pass from the spinner to the owner page and return to login
 * after the exit is confirmed. Views and buttons are looked up by name, and screenshots are taken
 * along the way. Both tests share one fake server.
 */
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "Session.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"

#include <QQuickItem>

class TestStartupUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void spinnerThenLogin();
    void storedOwnerLandsOnTheConsoleAndLogsOut();

private:
    FakeBusinessServer server;
};

void TestStartupUi::spinnerThenLogin()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(!ui.isShown(QStringLiteral("startupSpinner")));
    ui.screenshot(QStringLiteral("startup-login"));
}

void TestStartupUi::storedOwnerLandsOnTheConsoleAndLogsOut()
{
    TestStore store;
    store->setString(SessionKeys::apiUrl, server.apiBase());
    store->setString(SessionKeys::token, QStringLiteral("t"));
    store->setString(SessionKeys::user, QStringLiteral(R"({"username":"Bu Sari"})"));
    store->setString(SessionKeys::assignments, QStringLiteral(R"([{"role":"owner"}])"));
    store->setString(SessionKeys::printerWifiIp, QStringLiteral("192.168.1.50"));
    server.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::hanging());
    // Long enough to catch and photograph the spinner. The profile request never gets an answer,
    // so the owner page comes only after this deadline and is awaited for twice as long.
    timing().startupCheck = 4000;

    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("startupSpinner"), 1000));
    ui.screenshot(QStringLiteral("startup-spinner"));
    QVERIFY(ui.find(QStringLiteral("ownerMainView"), 8000));
    QVERIFY2(visibleTexts(ui.window()).contains(QStringLiteral("Halo, Bu Sari \U0001F44B")),
             qPrintable(visibleTexts(ui.window()).join(u'|')));
    ui.screenshot(QStringLiteral("startup-owner"));

    QVERIFY(ui.click(QStringLiteral("ownerNavExit")));
    QVERIFY(ui.find(QStringLiteral("ownerExitConfirm")));
    ui.screenshot(QStringLiteral("owner-exit-dialog"));
    QVERIFY(ui.click(QStringLiteral("ownerExitConfirm")));
    QVERIFY(ui.find(QStringLiteral("loginView"), 5000));
    // Logging out drops the token, user and assignments but keeps the server and printer settings.
    QCOMPARE(store->keys(), (QStringList{"api_url", "printer_wifi_ip"}));
}

VELKO_TEST_MAIN(TestStartupUi)
#include "tst_startup_ui.moc"
