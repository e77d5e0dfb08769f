// Product cards before their pictures are stored: the first candidate URL's picture (the site on
// port 8080 of the API's host) loads directly, without the token and without being kept, under
// the shimmer; a picture that fails leaves the placeholder. Tiles sharing a picture ask for it once.
#include "ApiClient.h"
#include "ApiImageProvider.h"
#include "ClickSound.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoPos.h"
#include "Json.h"
#include "LocalStore.h"
#include "Pages.h"
#include "PosModels.h"
#include "PosTerminalScreen.h"
#include "ProductPictures.h"
#include "SessionContext.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroTask>

namespace {
QQuickItem *visibleIn(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *c : children)
        if (QQuickItem *hit = visibleIn(c, name))
            return hit;
    return nullptr;
}
} // namespace

class TestPicturesUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClickSound::setMuted(true);
        // The site (port 8080 of the API's host, the first candidate) on the server's own loopback
        // address: other tests on this machine listen beside it.
        QVERIFY(shop.start());
        QVERIFY2(shop.hasSite(), "port 8080 of no loopback address was free");
        shop.loadDemoData();
        const QJsonObject body{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
        const ApiResult r2 = QCoro::waitFor(ApiClient::instance().postJson(shop.apiBase(), "/login", {}, body));
        token = json::text(json::at(r2.body, {"data", "token"}));
        QVERIFY(!token.isEmpty());
    }

    void cardsWhilePicturesAreMissing();
    void tilesSharingAPictureAskOnce();

private:
    SessionContext::Values cashier() const
    {
        return {token, QJsonObject{{"id", 2}, {"branch_id", 1}, {"name", "Sari"}}, {}, std::nullopt, shop.apiBase()};
    }
    // The terminal pushed in a window of 1366x768 for `session`.
    static bool openTerminal(UiHarness &ui, SessionContext &session)
    {
        if (!ui.loadMain())
            return false;
        ui.window()->resize(1366, 768);
        QVariant page;
        const QVariantMap props{{"session", QVariant::fromValue(&session)}, {"shiftId", 5}, {"mode", 0}};
        // reach: the terminal on the picture server's session; the hub's way in is walked in tst_checkout_ui
        return QMetaObject::invokeMethod(ui.window(), "pushPage", Q_RETURN_ARG(QVariant, page),
                                         Q_ARG(QVariant, QVariant::fromValue(int(Pages::PosTerminal))), Q_ARG(QVariant, props));
    }

    FakeBusinessServer shop;
    QString token;
};

void TestPicturesUi::cardsWhilePicturesAreMissing()
{
    TestStore store;
    timing().productImage = 8000;
    // Kopi's picture comes late; Croissant's is nowhere, so it is never stored either.
    shop.onSite(QStringLiteral("/uploads/products/kopi.png"), [](const RecordedRequest &) {
        return FakeResponse::bytes(200, FakeDemoPos::picturePng(QStringLiteral("#8D6E63")), "image/png").delayed(2500);
    });
    shop.onSite(QStringLiteral("/uploads/products/croissant.png"),
                [](const RecordedRequest &) { return FakeResponse::empty(404); });
    shop.onStatic(QStringLiteral("/uploads/products/croissant.png"), FakeResponse::empty(404));

    SessionContext session(cashier());
    QQmlEngine::setObjectOwnership(&session, QQmlEngine::CppOwnership);
    UiHarness ui;
    QVERIFY(openTerminal(ui, session));
    QQuickItem *view = ui.find(QStringLiteral("posTerminalView"));
    QVERIFY(view);
    auto *t = qvariant_cast<PosTerminalScreen *>(view->property("terminal"));
    QVERIFY(t);

    // While Kopi's picture loads: the shimmer on its card; Croissant's failed: the placeholder.
    QQuickItem *kopi = ui.find(QStringLiteral("tile_Kopi Susu Gula Aren"), 8000);
    QQuickItem *croissant = ui.find(QStringLiteral("tile_Croissant Butter"), 8000);
    QQuickItem *water = ui.find(QStringLiteral("tile_Air Mineral 600ml"), 8000);
    QVERIFY(kopi && croissant && water);
    QVERIFY(UiHarness::waitFor([&] { return visibleIn(kopi, QStringLiteral("shimmerProductImage")); }, 5000));
    QVERIFY(UiHarness::waitFor([&] { return visibleIn(croissant, QStringLiteral("productImagePlaceholder")); }, 5000));
    QVERIFY(visibleIn(kopi, QStringLiteral("productImagePlaceholder")) == nullptr);
    QVERIFY(visibleIn(water, QStringLiteral("productImagePlaceholder"))); // no picture at all
    QVERIFY(visibleIn(water, QStringLiteral("shimmerProductImage")) == nullptr);
    uisteps::settle();
    ui.screenshot(QStringLiteral("pos-pictures-loading"));

    // Kopi's picture arrives; Croissant's card keeps its placeholder.
    QVERIFY(UiHarness::waitFor([&] { return visibleIn(kopi, QStringLiteral("productImage")); }, 8000));
    QVERIFY(visibleIn(kopi, QStringLiteral("shimmerProductImage")) == nullptr);
    QVERIFY(UiHarness::waitFor([&] { return !t->pictures()->isDownloading(4); }, 10000));
    QVERIFY(visibleIn(croissant, QStringLiteral("productImagePlaceholder")));
    QVERIFY(visibleIn(croissant, QStringLiteral("shimmerProductImage")) == nullptr);
    uisteps::settle();
    ui.screenshot(QStringLiteral("pos-pictures-loaded-and-failed"));

    // The direct load went without the token and kept nothing of its own.
    const QString first = pos::firstImageUrl(QStringLiteral("uploads/products/kopi.png"), shop.apiBase());
    QCOMPARE(first, QStringLiteral("http://") + shop.siteHost() + QStringLiteral("/uploads/products/kopi.png"));
    const QList<RecordedRequest> asked = shop.requests("GET", QStringLiteral("/uploads/products/kopi.png"));
    QVERIFY(std::any_of(asked.cbegin(), asked.cend(), [](const RecordedRequest &r) { return r.header("authorization").isEmpty(); }));
    QVERIFY(!LocalStore::instance().contains(ApiImageProvider::cacheKey(first)));
    QVERIFY(!LocalStore::instance().contains(pos::productImageKey(4)));
}

// Seven products with one picture: their cards and the download wait on one request of the site's
// address; every card then shows the stored picture.
void TestPicturesUi::tilesSharingAPictureAskOnce()
{
    TestStore store;
    timing().productImage = 8000;
    QJsonArray shared;
    for (int i = 0; i < 7; ++i)
        shared.append(QJsonObject{{"id", 70 + i}, {"name", QStringLiteral("Kopi Varian %1").arg(i + 1)}, {"price", 18000},
                                  {"category_name", "Minuman"}, {"image", "uploads/products/varian.png"}});
    shop.on("GET", QStringLiteral("/products"), FakeResponse::ok(QJsonObject{{"products", shared}}));
    shop.clearRequests();
    // Late enough that every card has asked before it comes.
    shop.onSite(QStringLiteral("/uploads/products/varian.png"), [](const RecordedRequest &) {
        return FakeResponse::bytes(200, FakeDemoPos::picturePng(QStringLiteral("#6D4C41")), "image/png").delayed(2500);
    });

    SessionContext session(cashier());
    QQmlEngine::setObjectOwnership(&session, QQmlEngine::CppOwnership);
    UiHarness ui;
    QVERIFY(openTerminal(ui, session));
    QList<QQuickItem *> tiles;
    for (int i = 0; i < 7; ++i) {
        tiles.append(ui.find(QStringLiteral("tile_Kopi Varian %1").arg(i + 1), 8000));
        QVERIFY(tiles.last());
    }
    for (QQuickItem *tile : tiles)
        QVERIFY(UiHarness::waitFor([&] { return visibleIn(tile, QStringLiteral("productImage")); }, 8000));
    for (int i = 0; i < 7; ++i)
        QTRY_VERIFY(LocalStore::instance().contains(pos::productImageKey(70 + i)));
    QCOMPARE(shop.count("GET", QStringLiteral("/uploads/products/varian.png")), 1);
    uisteps::settle();
    ui.screenshot(QStringLiteral("pos-pictures-shared"));
}

VELKO_TEST_MAIN(TestPicturesUi)
#include "tst_pictures_ui.moc"
