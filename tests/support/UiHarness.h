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
    // The first visible item (or any object) with this objectName, waiting up to `timeoutMs`;
    // an item a Loader still builds between frames is not visible yet.
    QQuickItem *find(const QString &objectName, int timeoutMs = 5000) const;
    QObject *findObject(const QString &objectName, int timeoutMs = 5000) const;
    // Whether an item or a popup (a Popup, Dialog, Drawer or sheet, which are no items) with that
    // name is visible now; a popup counts while it opens and closes too.
    bool isShown(const QString &objectName) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Lets posted work run, then asks `window` for a frame and waits until it is on screen
    // (polish, layout and bindings done); false when none came.
    static bool nextFrame(QQuickWindow *window);

    // Lets posted work run, the page stack end its move and every popup its transition, then
    // waits for a frame: items made or moved by an answer are where they are drawn.
    void settleLayout() const;

    // Why a press at `at` of `item` (its centre by default) would not reach it as a person's
    // would: empty when the item, or what it is part of, is the topmost item taking the mouse
    // there, else what lies on top (PressReach.h).
    QString coverAt(QQuickItem *item, QPointF at = QPointF(-1, -1)) const;
    // Why a person could not press `at` of `item` now: coverAt's reasons, or the item is not in
    // the window's scene, or a Loader still builds it between frames; empty when they could.
    QString notPressable(QQuickItem *item, QPointF at = QPointF(-1, -1)) const;
    // Clicks at `at` of the item (its centre by default) when a person could (notPressable),
    // else fails the test with what lies on top and clicks nothing; whether it clicked.
    bool click(QQuickItem *item, QPointF at = QPointF(-1, -1));
    // A person's double click on the item: the first click as click() (checked), then
    // `between` (what happens before the second press comes: a fast server's answer), then the
    // second click at the same place, whatever lies there by then, as a hand does within one
    // gesture; whether the first click was made.
    bool doubleClick(QQuickItem *item, const std::function<void()> &between = {});
    // Waits until the item (or a row made afresh under its name) is pressable at its centre
    // and stands where the last frame drew it, then clicks it as click does.
    bool clickOnceDrawn(QQuickItem *item);
    // The visible item of that name, clicked once the layout has settled and it is drawn and
    // pressable (clickOnceDrawn); false when there is none or something stays on top of it (the
    // test failed then).
    bool click(const QString &objectName);
    // Clicks at `scene` beside the popup (a sheet) named `popupName`, over its dimming, when that
    // popup is the topmost there, else fails the test with what takes the press instead.
    bool clickOutside(const QString &popupName, QPointF scene);
    // Rests the pointer at `at` of the item (its centre by default), as a person's hand does
    // before a press, when a press there would reach it (coverAt), else fails the test with what
    // lies on top and moves nothing; whether it moved.
    bool hover(QQuickItem *item, QPointF at = QPointF(-1, -1));
    // Presses at `from` of the item, moves by `by` in `steps` and releases there, when the press
    // reaches the item as click's would.
    bool drag(QQuickItem *item, QPointF from, QPointF by, int steps = 20);
    // Gives the item focus and types the text as key presses.
    void type(QQuickItem *item, const QString &text);
    void key(int key, int modifiers = 0);

    // The warnings of those kinds logged since the harness was made (or since the last take).
    static QStringList takeQmlWarnings();

    // Saves a PNG named `name` into $VELKO_SCREENSHOTS (or ./screenshots) after the next frame;
    // returns its path.
    QString screenshot(const QString &name) const;

private:
    // settleLayout without its frame: the page stack and every popup at rest.
    void waitStill() const;

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

// The texts of every visible Label/Text under the window, for assertions on what is shown.
QStringList visibleTexts(QQuickWindow *window);
