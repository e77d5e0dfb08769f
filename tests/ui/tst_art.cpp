/*
 * Checks the vector art in three layers: SVG path strings turned into painter paths, icons and a
 * glow painted into images, and an icon shown by QML through an image provider. The path cases
 * come from a table, and the same parser then runs over the whole icon table, so an icon that
 * cannot be read is reported by its name. The painting checks sample single pixels whose place
 * follows from the 24-unit grid. The QML check ends by comparing the provider's image with one
 * painted directly, which ties the layers together.
 */
#include "Art.h"
#include "SvgPath.h"
#include "TestMain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML module into the test, so that "import Velko" resolves in the
// engines below.
Q_IMPORT_QML_PLUGIN(VelkoPlugin)

class TestArt : public QObject
{
    Q_OBJECT
private slots:
    void readsPathData_data();
    void readsPathData();
    void everyIconReadsWithinItsGrid();
    void paintsAnIconInItsColourAndSize();
    void glowFadesFromCentreToRim();
    void appIconShowsThroughTheProvider();
};

namespace {

// Where a path ends: the last element's point.
QPointF endPoint(const QPainterPath &path)
{
    // An empty path has no last element to ask for, so it ends at (0,0), which the rows without
    // any drawing expect.
    return path.elementCount() ? QPointF(path.elementAt(path.elementCount() - 1)) : QPointF();
}

// Arcs become Bézier curves and decimals are rounded, so points within 0.01 units count as equal.
bool near(QPointF a, QPointF b) { return QLineF(a, b).length() < 0.01; }
bool near(const QRectF &a, const QRectF &b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

int alphaAt(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); }

} // namespace

// Qt Test runs readsPathData once per row. The bounds are those of the drawn curve, not of its
// control points.
void TestArt::readsPathData_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("end");

    QTest::newRow("absolute lines") << "M7 18H17V20L7 20z" << true << QRectF(7, 18, 10, 2) << QPointF(7, 18);
    QTest::newRow("relative, implicit lines after m") << "m1 1 2 0 0 2" << true << QRectF(1, 1, 2, 2) << QPointF(3, 3);
    // A second dot or a minus sign starts a new number: h.01-.02 goes to 8.01 and back to 7.99,
    // then v-1.5 goes from 7 up to 5.5.
    QTest::newRow("numbers that touch") << "M8 7h.01-.02v-1.5" << true << QRectF(7.99, 5.5, 0.02, 1.5) << QPointF(7.99, 5.5);
    QTest::newRow("commas and exponents") << "M0,0 L1e1,2E0" << true << QRectF(0, 0, 10, 2) << QPointF(10, 2);
    QTest::newRow("circle of two arcs") << "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0" << true << QRectF(3, 3, 18, 18)
                                        << QPointF(3, 12);
    // The small arc turning right (sweep 1) from (0,0) to (10,0) bulges upwards (y down).
    QTest::newRow("half circle, sweep") << "M0 0A5 5 0 0 1 10 0" << true << QRectF(0, -5, 10, 5) << QPointF(10, 0);
    // A chord of 10 needs a radius of at least 5, so radius 1 is scaled up to 5 and the arc
    // becomes a half circle.
    QTest::newRow("radii too small grow to fit") << "M0 0A1 1 0 0 0 10 0" << true << QRectF(0, 0, 10, 5) << QPointF(10, 0);
    QTest::newRow("zero radius is a line") << "M0 0A0 4 0 0 0 6 8" << true << QRectF(0, 0, 6, 8) << QPointF(6, 8);
    // Control (4,4) mirrored about (4,0) gives (4,-4). Controls 4 units off the axis bulge the
    // curve by three quarters of that, so y runs from -3 to 3.
    QTest::newRow("smooth curve mirrors the last control") << "M0 0C0 4 4 4 4 0S8-4 8 0" << true
                                                           << QRectF(0, -3, 8, 6) << QPointF(8, 0);
    QTest::newRow("close returns to the start") << "M2 2h4v4zl1 1" << true << QRectF(2, 2, 4, 4) << QPointF(3, 3);
    QTest::newRow("unknown command keeps what came before") << "M0 0L5 5Q1 1 2 2" << false << QRectF(0, 0, 5, 5)
                                                            << QPointF(5, 5);
    // L6 has an x but no y, so that line is dropped and the path still ends at (5,5).
    QTest::newRow("missing number") << "M0 0L5 5L6" << false << QRectF(0, 0, 5, 5) << QPointF(5, 5);
    QTest::newRow("numbers before any command") << "3 4" << false << QRectF() << QPointF();
    QTest::newRow("empty") << "" << true << QRectF() << QPointF();
}

void TestArt::readsPathData()
{
    QFETCH(QString, data);
    QFETCH(bool, complete);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, end);

    // Starts as the opposite of the expected value, so a parser that never writes the flag fails
    // the row.
    bool read = !complete;
    const QPainterPath path = svgPath(data, &read);
    QCOMPARE(read, complete);
    QVERIFY2(near(path.boundingRect(), bounds),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(path.boundingRect().x()).arg(path.boundingRect().y())
                            .arg(path.boundingRect().width()).arg(path.boundingRect().height())));
    QVERIFY(near(endPoint(path), end));
}

void TestArt::everyIconReadsWithinItsGrid()
{
    // Without this, an empty icon table would pass the loop unchecked.
    QVERIFY(iconPaths().size() > 50);
    for (auto it = iconPaths().cbegin(); it != iconPaths().cend(); ++it) {
        bool complete = false;
        const QPainterPath path = svgPath(it.value(), &complete);
        QVERIFY2(complete && !path.isEmpty(), qPrintable(it.key()));
        const QRectF bounds = path.boundingRect(); // a line has no height: compare its edges
        QVERIFY2(bounds.left() >= 0 && bounds.top() >= 0 && bounds.right() <= 24 && bounds.bottom() <= 24,
                 qPrintable(it.key()));
    }
}

void TestArt::paintsAnIconInItsColourAndSize()
{
    // "minus" is one line across the middle: M5 12h14.
    const QImage icon = paintIcon(QStringLiteral("minus"), QColor(200, 0, 0), 2, QSize(48, 48));
    // 48 px over 24 units doubles everything: the line runs from x 10 to 38 at y 24, 4 px thick,
    // and its round cap reaches 2 px further.
    QCOMPARE(icon.size(), QSize(48, 48));
    QCOMPARE(icon.pixel(24, 24), qRgba(200, 0, 0, 255)); // on the stroke
    QCOMPARE(alphaAt(icon, 24, 10), 0);                  // above it
    QCOMPARE(alphaAt(icon, 4, 24), 0);                   // before its round cap (from 8 px)
    QVERIFY(alphaAt(icon, 9, 24) > 0);

    // An unknown name still gives an image of the requested size, fully transparent.
    const QImage unknown = paintIcon(QStringLiteral("no such icon"), Qt::red, 2, QSize(20, 20));
    QCOMPARE(unknown.size(), QSize(20, 20));
    for (int y = 0; y < unknown.height(); ++y)
        for (int x = 0; x < unknown.width(); ++x)
            QCOMPARE(alphaAt(unknown, x, y), 0);
}

void TestArt::glowFadesFromCentreToRim()
{
    QColor centre(255, 109, 0);
    centre.setAlphaF(0.5);
    const QImage glow = paintGlow(centre, QSize(100, 100));
    QCOMPARE(glow.size(), QSize(100, 100));
    // Half opacity is about 128 of 255; the margin allows for rounding and for sampling beside the
    // exact centre.
    QVERIFY(qAbs(alphaAt(glow, 50, 50) - 128) <= 4);
    // x 75 is halfway from the centre at 50 to the rim at 100, where an even fade leaves about 64.
    const int half = alphaAt(glow, 75, 50);
    QVERIFY2(half > 40 && half < 90, qPrintable(QString::number(half)));
    QVERIFY(alphaAt(glow, 99, 50) <= 3);
    QCOMPARE(alphaAt(glow, 2, 2), 0); // outside the disc
}

// AppIcon asks "image://art", which its singleton registers on whichever engine uses it.
void TestArt::appIconShowsThroughTheProvider()
{
    // Declared before the component and the object, so that it is destroyed after them.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velko\nAppIcon { name: 'minus'; size: 20; color: '#c80000' }",
                      QUrl(QStringLiteral("qrc:/Velko/ArtProbe.qml")));
    // create() hands the object to the caller, and gives null if the QML fails to load.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *icon = qobject_cast<QQuickItem *>(object.get());
    QCOMPARE(icon->implicitWidth(), 20.0);
    QCOMPARE(icon->childItems().size(), 1);
    QQuickItem *image = icon->childItems().constFirst();
    // The image may become ready only after events have run, so this polls instead of checking
    // once.
    QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    // The path holds the name, the colour with its alpha first, and the stroke width, which is 2
    // here although the QML sets none.
    QCOMPARE(image->property("source").toUrl(), QUrl(QStringLiteral("image://art/icon/minus/ffc80000/2")));

    auto *provider = dynamic_cast<QQuickImageProvider *>(engine.imageProvider(ArtImageProvider::kName));
    QVERIFY(provider);
    QSize size;
    const QImage shown = provider->requestImage(QStringLiteral("icon/minus/ffc80000/2"), &size, QSize(20, 20));
    QCOMPARE(size, QSize(20, 20));
    QCOMPARE(shown, paintIcon(QStringLiteral("minus"), QColor(200, 0, 0), 2, QSize(20, 20)));

    // A second engine gets its own provider.
    QQmlEngine other;
    // Registering just once per process would pass everything above and leave this engine without
    // a provider.
    QQmlComponent again(&other);
    again.setData("import QtQuick\nimport Velko\nAppIcon {}", QUrl(QStringLiteral("qrc:/Velko/ArtProbe.qml")));
    std::unique_ptr<QObject> second(again.create());
    QVERIFY2(second, qPrintable(again.errorString()));
    QVERIFY(other.imageProvider(ArtImageProvider::kName));
}

VELKO_TEST_MAIN(TestArt)
#include "tst_art.moc"
