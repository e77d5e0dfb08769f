// The launcher's avatar comes through the API client: the token goes to the API server, and a
// server that gives no picture leaves the initial in place.
#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "FakeBusinessServer.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"

#include <QImage>
#include <QMap>
#include <QQuickItem>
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
        // The demo's portrait is no blank disc: an initial shows on it, as without a picture.
        QQuickItem *avatar = ui.find(QStringLiteral("launcherAvatar"));
        QVERIFY(avatar);
        const QRectF at = avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()));
        const QImage shot = ui.window()->grabWindow();
        const qreal scale = shot.width() / qreal(ui.window()->width());
        const QPointF centre = at.center() * scale;
        const qreal inner = at.width() * scale * 0.35;
        QMap<int, int> tones; // lightness in steps of 32: pixels
        for (int y = int(centre.y() - inner); y < int(centre.y() + inner); ++y)
            for (int x = int(centre.x() - inner); x < int(centre.x() + inner); ++x)
                ++tones[shot.pixelColor(x, y).lightness() / 32];
        QVERIFY2(tones.size() >= 2, "one flat colour inside the avatar's circle");
        const QList<int> counts = tones.values();
        const int most = *std::max_element(counts.cbegin(), counts.cend());
        QVERIFY2(most < int(4 * inner * inner * 0.9), "one flat colour inside the avatar's circle");
    }
}

VELKO_TEST_MAIN(TestLauncherAvatarUi)
#include "tst_launcheravatar_ui.moc"
