#include "UiHarness.h"
#include "AccessibleState.h"
#include "ApiImageProvider.h"
#include "AppShutdown.h"
#include "AppSetup.h"
#include "PressReach.h"
#include "TestWait.h"
#include "Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMutex>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <utility>

// The QML module lives in a static library: pull its plugin into every UI test.
Q_IMPORT_QML_PLUGIN(VelkoPlugin)

namespace {

// A Loader's child other than its item is being built between frames (an asynchronous Loader
// puts its objects in the scene before their bindings and layouts have run) or let go: not there
// for a person yet, so not for a test either.
bool halfBuilt(const QQuickItem *parent, const QQuickItem *child)
{
    return parent->inherits("QQuickLoader") && parent->property("item").value<QQuickItem *>() != child;
}

QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    // Nothing under a hidden item shows (Qt's visibility is the effective one).
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (root->inherits("QQuickLoader")) // its item alone, once built
        return findVisible(root->property("item").value<QQuickItem *>(), name);
    const auto children = root->childItems();
    for (QQuickItem *c : children) {
        if (QQuickItem *hit = findVisible(c, name))
            return hit;
    }
    return nullptr;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void collectTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible())
        return;
    const QVariant t = item->property("text");
    if (t.isValid() && t.typeId() == QMetaType::QString && !t.toString().isEmpty()
        && item->inherits("QQuickText"))
        out << t.toString();
    const auto children = item->childItems();
    for (QQuickItem *c : children)
        collectTexts(c, out);
}

// Warnings that tell of a fault in the program, never of the test's own doing: a binding that
// feeds itself, a picture asked for that the provider could not give, a script that failed, a
// network reply ended twice. Qt 6.4 also says the last by itself when a picture whose address
// failed (refused, 404) is cancelled before its end (docs/qt-notes.md, "Ending"): the fake server
// answers on every address the program asks, its site port included, with the demo's pictures.
constexpr const char *kQmlFaults[] = {"Binding loop detected", "Failed to get image from provider", "TypeError",
                                      "ReferenceError", "this method must only be called once"};

QMutex g_logLock; // image providers log from their own threads
QStringList g_qmlWarnings;
QtMessageHandler g_previousHandler = nullptr;
int g_listeners = 0;

void recordQmlFault(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        for (const char *fault : kQmlFaults) {
            if (message.contains(QLatin1String(fault))) {
                QMutexLocker lock(&g_logLock);
                g_qmlWarnings.append(message);
                break;
            }
        }
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

UiHarness::UiHarness()
{
    Theme::setMotion(0); // transitions end at once; tests wait on states
    if (g_listeners++ == 0) {
        takeQmlWarnings();
        g_previousHandler = qInstallMessageHandler(recordQmlFault);
    }
}
UiHarness::~UiHarness()
{
    if (m_window)
        m_window->close();
    AppShutdown::endQml(std::move(m_engine)); // as the program ends
    if (--g_listeners > 0)
        return;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    const QStringList faults = takeQmlWarnings();
    if (faults.isEmpty())
        return;
    const QString list = QStringLiteral("QML warnings in this test:\n  ") + faults.join(QStringLiteral("\n  "));
    // A test that failed already keeps its first failure; the list still shows in its log.
    if (QTest::currentTestFailed())
        qWarning().noquote() << list;
    else
        QTest::qFail(qPrintable(list), __FILE__, __LINE__);
}

QStringList UiHarness::takeQmlWarnings()
{
    QMutexLocker lock(&g_logLock);
    return std::exchange(g_qmlWarnings, {});
}

bool UiHarness::loadMain()
{
    return loadFile(QUrl(QString::fromLatin1(AppSetup::mainQmlUrl())));
}

bool UiHarness::loadFile(const QUrl &url)
{
    installAccessibleState(); // before the first item makes its interface, as the program does
    m_engine = std::make_unique<QQmlApplicationEngine>();
    ApiImageProvider::install(*m_engine);
    m_engine->addImportPath(QStringLiteral("qrc:/")); // the Velko module, for pages loaded from files
    m_engine->load(url);
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (!m_window)
        return false;
    // Flows walk the common counter laptop's screen; VELKO_UI_SIZE=1280x800 walks them at another.
    const QStringList size = qEnvironmentVariable("VELKO_UI_SIZE", QStringLiteral("1366x768")).split(u'x');
    if (size.size() == 2 && size.at(0).toInt() > 0 && size.at(1).toInt() > 0)
        m_window->resize(size.at(0).toInt(), size.at(1).toInt());
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window, testwait::ms(10000));
}

QQuickWindow *UiHarness::window() const { return m_window; }
QQmlApplicationEngine *UiHarness::engine() const { return m_engine.get(); }

QQuickItem *UiHarness::find(const QString &objectName, int timeoutMs) const
{
    QQuickItem *hit = nullptr;
    waitFor([&] {
        // Popups live under the overlay, itself a child of the content item.
        hit = m_window ? findVisible(m_window->contentItem(), objectName) : nullptr;
        return hit != nullptr;
    }, timeoutMs);
    return hit;
}

QObject *UiHarness::findObject(const QString &objectName, int timeoutMs) const
{
    QObject *hit = nullptr;
    waitFor([&] {
        hit = m_window ? m_window->findChild<QObject *>(objectName) : nullptr;
        return hit != nullptr;
    }, timeoutMs);
    return hit;
}

bool UiHarness::isShown(const QString &objectName) const
{
    if (!m_window)
        return false;
    if (findVisible(m_window->contentItem(), objectName))
        return true;
    // A popup is no item: its own `visible` says whether it is on screen (its exit included).
    const QList<QObject *> named = m_window->findChildren<QObject *>(objectName);
    return std::any_of(named.cbegin(), named.cend(), [](const QObject *o) {
        return o->inherits("QQuickPopup") && o->property("visible").toBool();
    });
}

bool UiHarness::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, testwait::ms(timeoutMs));
}

bool UiHarness::nextFrame(QQuickWindow *window)
{
    QCoreApplication::processEvents();
    if (!window || !window->isExposed())
        return false;
    // frameSwapped comes on the render thread: a spy destroyed at once could be written to by
    // an emission still running there (its members go before QObject disconnects it). It is
    // disconnected first and deleted later, once that emission has long ended.
    auto *frame = new QSignalSpy(window, &QQuickWindow::frameSwapped);
    frame->setParent(window);
    window->update();
    const bool swapped = frame->wait(testwait::ms(2000));
    QObject::disconnect(window, nullptr, frame, nullptr);
    frame->deleteLater();
    return swapped;
}

void UiHarness::settleLayout() const
{
    if (!m_window)
        return;
    waitStill();
    // Items made as an answer comes in are placed by their layouts only at the next frame.
    nextFrame(m_window);
}

void UiHarness::waitStill() const
{
    QCoreApplication::processEvents();
    // A page still sliding in, or a sheet still rising, would move the item from under the press.
    if (QQuickItem *stack = findVisible(m_window->contentItem(), QStringLiteral("pageStack")))
        waitFor([&] { return !stack->property("busy").toBool(); }, 5000);
    waitFor([&] {
        const QList<QObject *> all = m_window->findChildren<QObject *>();
        return std::none_of(all.cbegin(), all.cend(), [](const QObject *o) {
            return o->inherits("QQuickPopup") && o->property("visible").toBool() != o->property("opened").toBool();
        });
    }, 5000);
}

namespace {
QPointF pressPoint(QQuickItem *item, QPointF at)
{
    return item->mapToScene(at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at);
}
} // namespace

QString UiHarness::coverAt(QQuickItem *item, QPointF at) const
{
    if (!item)
        return QStringLiteral("no item to press");
    return pressreach::coverAt(m_window, item, pressPoint(item, at));
}

QString UiHarness::notPressable(QQuickItem *item, QPointF at) const
{
    if (!item)
        return QStringLiteral("no item to press");
    const QQuickItem *a = item;
    for (; a->parentItem(); a = a->parentItem())
        if (halfBuilt(a->parentItem(), a))
            return QStringLiteral("%1 is still being built").arg(pressreach::describe(item));
    if (!m_window || a != m_window->contentItem())
        return QStringLiteral("%1 is outside the scene").arg(pressreach::describe(item));
    return coverAt(item, at);
}

bool UiHarness::clickOnceDrawn(QQuickItem *item)
{
    const QString name = item ? item->objectName() : QString();
    QPointer<QQuickItem> aimed = item;
    QRectF drawn = item ? sceneRect(item) : QRectF();
    // One frame at least: the item is pressed where a frame drew it, not where a layout that
    // has yet to run left it. A list may make its row afresh meanwhile: the row of that name.
    waitFor([&] {
        if ((!aimed || !aimed->isVisible()) && !name.isEmpty())
            aimed = find(name, 0);
        if (!aimed)
            return false;
        nextFrame(m_window);
        if (!aimed)
            return false;
        const QRectF now = sceneRect(aimed);
        const bool still = now == drawn;
        drawn = now;
        return still && notPressable(aimed).isEmpty();
    }, 5000);
    return click(aimed);
}

bool UiHarness::click(QQuickItem *item, QPointF at)
{
    const QString covered = notPressable(item, at);
    if (!covered.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Not clickable by a person: ") + covered), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, pressPoint(item, at).toPoint());
    return true;
}

bool UiHarness::doubleClick(QQuickItem *item, const std::function<void()> &between)
{
    const QPoint at = item ? pressPoint(item, QPointF(-1, -1)).toPoint() : QPoint();
    if (!click(item))
        return false;
    if (between)
        between();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool UiHarness::hover(QQuickItem *item, QPointF at)
{
    const QString covered = coverAt(item, at);
    if (!covered.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Not reachable by a person's pointer: ") + covered), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseMove(m_window, pressPoint(item, at).toPoint());
    return true;
}

bool UiHarness::click(const QString &objectName)
{
    if (!find(objectName))
        return false;
    // The frame that places it is clickOnceDrawn's.
    waitStill();
    QQuickItem *item = find(objectName, 0);
    return item && clickOnceDrawn(item);
}

bool UiHarness::clickOutside(const QString &popupName, QPointF scene)
{
    const QString covered = pressreach::outsideCoverAt(m_window, findObject(popupName), scene);
    if (!covered.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Not clickable by a person: ") + covered), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, scene.toPoint());
    return true;
}

bool UiHarness::drag(QQuickItem *item, QPointF from, QPointF by, int steps)
{
    const QString covered = item ? pressreach::coverAt(m_window, item, pressPoint(item, from), pressreach::Gesture::Drag)
                                 : QStringLiteral("no item to drag");
    if (!covered.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Not draggable by a person: ") + covered), __FILE__, __LINE__);
        return false;
    }
    const QPointF start = pressPoint(item, from);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start.toPoint());
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, (start + by * i / steps).toPoint(), 15);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, (start + by).toPoint(), 15);
    return true;
}

void UiHarness::type(QQuickItem *item, const QString &text)
{
    if (!item || !m_window)
        return;
    item->forceActiveFocus();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(m_window, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &press);
            QCoreApplication::sendEvent(m_window, &release);
        }
    }
}

void UiHarness::key(int key, int modifiers)
{
    QTest::keyClick(m_window, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
}

QString UiHarness::screenshot(const QString &name) const
{
    QString dir = qEnvironmentVariable("VELKO_SCREENSHOTS");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    nextFrame(m_window); // posted work and a frame at the new size before the grab
    m_window->grabWindow().save(path);
    return path;
}

QStringList visibleTexts(QQuickWindow *window)
{
    QStringList out;
    if (window)
        collectTexts(window->contentItem(), out);
    return out;
}
