#pragma once
// Drives the real program window in tests: loads the root QML, finds items by objectName,
// clicks and types like a person, and writes screenshots into the build folder. While it lives it
// listens to the log: a warning of the kinds a clean run never gives (a binding loop, a picture
// the image provider failed, a script error, a network reply ended twice) fails the test when the
// harness goes, with the warnings listed.
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QUrl;
class QQuickItem;
class QQuickWindow;
class QObject;

class UiHarness
{
public:
    UiHarness();
    ~UiHarness();

    // Loads the program's root window; false when QML failed to load.
    bool loadMain();
    // Loads another root window (a test's own probe page).
    bool loadFile(const QUrl &url);
    QQuickWindow *window() const;
    QQmlApplicationEngine *engine() const;

    // Every `timeoutMs` here is what the wait may take on a quiet machine; it is scaled by
    // testwait::ms (TestWait.h) for a busy one.
    // The first visible item (or any object) with this objectName, waiting up to `timeoutMs`.
    QQuickItem *find(const QString &objectName, int timeoutMs = 5000) const;
    QObject *findObject(const QString &objectName, int timeoutMs = 5000) const;
    // Whether an item or a popup (a Popup, Dialog, Drawer or sheet, which are no items) with that
    // name is visible now; a popup counts while it opens and closes too.
    bool isShown(const QString &objectName) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Lets posted work run, then asks `window` for a frame and waits until it is on screen
    // (polish, layout and bindings done); false when none came.
    static bool nextFrame(QQuickWindow *window);

    void click(QQuickItem *item, QPointF at = QPointF(-1, -1));
    bool click(const QString &objectName);
    // Gives the item focus and types the text as key presses.
    void type(QQuickItem *item, const QString &text);
    void key(int key, int modifiers = 0);

    // The warnings of those kinds logged since the harness was made (or since the last take).
    static QStringList takeQmlWarnings();

    // Saves a PNG named `name` into $VELKO_SCREENSHOTS (or ./screenshots) after the next frame;
    // returns its path.
    QString screenshot(const QString &name) const;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

// The texts of every visible Label/Text under the window, for assertions on what is shown.
QStringList visibleTexts(QQuickWindow *window);
