// How the program ends its QML side (AppShutdown::endQml, then the store closes): the pages go
// while the store is open, and so does what they let go on their way out, so every write made
// as the program ends is in the store for the next start, a picture still being read as it ends.
#include "AppShutdown.h"
#include "LocalStore.h"
#include "TestMain.h"
#include "TestStore.h"

#include <QAtomicInt>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>

namespace {

// Stores under "later/<name>" as it is deleted.
class StoresLater : public QObject
{
public:
    explicit StoresLater(const QString &name) { setObjectName(name); }
    ~StoresLater() override { LocalStore::instance().setString(QStringLiteral("later/") + objectName(), QStringLiteral("kept")); }
};

// A page's object: stores its write as it goes, as the screens store an unsettled write, and
// lets a helper go with deleteLater, which stores too.
class StoresOnItsWay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~StoresOnItsWay() override
    {
        LocalStore::instance().setString(QStringLiteral("left/") + objectName(), QStringLiteral("kept"));
        (new StoresLater(objectName()))->deleteLater();
    }
};

// A picture that never comes: it is still being read when the program ends.
QAtomicInt g_asked;
class NeverResponse : public QQuickImageResponse
{
public:
    QQuickTextureFactory *textureFactory() const override { return nullptr; }
};
class NeverProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse *requestImageResponse(const QString &, const QSize &) override
    {
        g_asked.ref();
        return new NeverResponse;
    }
};

} // namespace

class TestAppEnding : public QObject
{
    Q_OBJECT
private slots:
    void pagesStoreBeforeTheEngineGoes();
};

void TestAppEnding::pagesStoreBeforeTheEngineGoes()
{
    qmlRegisterType<StoresOnItsWay>("AppEndingTest", 1, 0, "StoresOnItsWay");
    TestStore store;
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImageProvider(QStringLiteral("never"), new NeverProvider);
    engine->loadData("import QtQuick\nimport AppEndingTest\n"
                     "Item { StoresOnItsWay { objectName: \"shift\" }\n"
                     "       Item { StoresOnItsWay { objectName: \"sale\" } }\n"
                     "       Image { asynchronous: true; source: \"image://never/avatar\" } }");
    QCOMPARE(engine->rootObjects().size(), 1);
    const QPointer<QObject> root = engine->rootObjects().first();
    QTRY_COMPARE(g_asked.loadRelaxed(), 1);

    AppShutdown::endQml(std::move(engine));
    QVERIFY(root.isNull());
    for (const QString &key : {QStringLiteral("left/shift"), QStringLiteral("left/sale"), QStringLiteral("later/shift"),
                               QStringLiteral("later/sale")})
        QVERIFY2(store->getString(key) == QStringLiteral("kept"), qPrintable(key));
}

VELKO_TEST_MAIN(TestAppEnding)
#include "tst_app_ending.moc"
