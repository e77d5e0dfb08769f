// The launcher's avatar comes through the API client: the token goes to the API server, and a
// server that gives no picture leaves the initial in place.
#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"

#include <QQuickWindow>
#include <QtTest>

class TestLauncherAvatarUi : public QObject
{
    Q_OBJECT
private slots:
    void avatarLoadsThroughTheClient_data();
    void avatarLoadsThroughTheClient();

private:
    FakeBusinessServer server;
};

void TestLauncherAvatarUi::avatarLoadsThroughTheClient_data()
{
    QTest::addColumn<bool>("served");
    QTest::newRow("picture served") << true;
    QTest::newRow("picture missing") << false;
}

void TestLauncherAvatarUi::avatarLoadsThroughTheClient()
{
    QFETCH(bool, served);
    if (!server.port())
        QVERIFY(server.start());
    server.reset();
    server.loadDemoData();
    if (!served)
        server.onStatic(QStringLiteral("/uploads/avatars/1.png"), FakeResponse::html(404));
    TestStore store;
    setCurrentApiBaseUrl(server.apiBase());
    ApiImageProvider::setTokenSource([] { return QStringLiteral("tok-avatar"); });

    UiHarness ui;
    QVERIFY(ui.loadFile(QUrl::fromLocalFile(QFINDTESTDATA("AvatarProbe.qml"))));
    QSignalSpy answered(&server, &FakeBusinessServer::requestServed);
    // A query of its own per row: QML's pixmap cache would answer a repeated source itself.
    ui.window()->setProperty("avatar", server.staticBase() + QStringLiteral("/uploads/avatars/1.png?served=")
                                           + QString::number(served));
    QVERIFY(answered.wait(testwait::ms(5000)));
    const RecordedRequest got = server.requests().value(0);
    QCOMPARE(got.path, QStringLiteral("static:/uploads/avatars/1.png"));
    QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-avatar"));
    // The initial gives way to the picture only when one arrived.
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("launcherInitial")) != served; }));
    if (served) {
        ui.window()->update();
        QVERIFY(QTest::qWaitForWindowExposed(ui.window(), testwait::ms()));
        ui.screenshot(QStringLiteral("launcher-avatar"));
    }
}

VELKO_TEST_MAIN(TestLauncherAvatarUi)
#include "tst_launcheravatar_ui.moc"
