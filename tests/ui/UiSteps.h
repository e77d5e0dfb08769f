#pragma once
// Steps shared by the UI flows of this folder.
#include "ClientIdle.h"
#include "PressReach.h"
#include "TestWait.h"
#include "UiHarness.h"
#include "Witness.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>

namespace uisteps {

// Turns the mouse wheel one notch down (or up, `notches` > 0) with the pointer at `scene` of
// `window`, as a person would, and waits until no list still flicks from it.
inline void wheelIn(QQuickWindow *window, QPointF scene, int notches = -1)
{
    QWheelEvent e(scene, window->mapToGlobal(scene.toPoint()), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Each notch a later event, as from the device.
    static quint64 stamp = 0;
    e.setTimestamp(++stamp);
    QCoreApplication::sendEvent(window, &e);
    // The notch starts a flick at a later frame, which then runs for a moment: wait until no list
    // moves and two frames in a row leave every list where it was.
    // Every list drawn in the window (a page's items are not all its QObject children).
    const auto places = [window](bool *moving) {
        QList<qreal> ys;
        std::function<void(const QQuickItem *)> walk = [&](const QQuickItem *i) {
            if (i->inherits("QQuickFlickable")) {
                ys << i->property("contentY").toReal();
                *moving = *moving || i->property("moving").toBool();
            }
            for (const QQuickItem *child : i->childItems())
                walk(child);
        };
        walk(window->contentItem());
        return ys;
    };
    QList<qreal> before;
    QElapsedTimer clock;
    clock.start();
    for (bool first = true; clock.elapsed() < testwait::ms(3000); first = false) {
        UiHarness::nextFrame(window);
        bool moving = false;
        const QList<qreal> now = places(&moving);
        if (!first && !moving && now == before)
            break;
        before = now;
    }
    QCoreApplication::processEvents();
}

// Scrolls the Flickables around `item` until it stands in view where a press would reach it, as
// a person does before clicking it: the wheel turned notch by notch over the shown part of each
// list, nearest first, the pointer moved to another spot of the list when one (a chart) keeps
// the wheel; true when one scrolled.
inline bool scrollIntoView(QQuickItem *item)
{
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return false;
    bool scrolled = false;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        int last = 0;
        int spot = 0;
        bool waited = false;
        for (int notch = 0; notch < 80; ++notch) {
            const qreal top = item->mapToItem(p, QPointF(0, 0)).y();
            const qreal bottom = top + item->height();
            const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // Up while its top is above the list; down while its bottom is below and its top
            // shows; inside the list but under a bar laid over it, towards the list's middle.
            int way = top < 0 ? 1 : (bottom > p->height() && top > 0 ? -1 : 0);
            if (way == 0 && !pressreach::coverAt(window, item, middle).isEmpty())
                way = top + item->height() / 2 < p->height() / 2 ? 1 : -1;
            if (way == 0 || way == -last)
                break;
            const QRectF shown = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()))
                                 & QRectF(0, 0, window->width(), window->height());
            const QPointF spots[] = {shown.center(), QPointF(shown.left() + 4, shown.center().y()),
                                     QPointF(shown.center().x(), shown.top() + shown.height() / 4),
                                     QPointF(shown.left() + 4, shown.top() + shown.height() / 4),
                                     QPointF(shown.center().x(), shown.bottom() - shown.height() / 4)};
            const qreal before = p->property("contentY").toReal();
            wheelIn(window, spots[spot], way);
            if (p->property("contentY").toReal() == before) {
                // The list has not grown to its new content yet (a frame lays it out), something
                // under the pointer keeps the wheel, or the list goes no further.
                if (!waited) {
                    waited = true;
                    UiHarness::nextFrame(window);
                } else if (++spot == int(std::size(spots))) {
                    break;
                }
                continue;
            }
            waited = false;
            scrolled = true;
            last = way;
        }
    }
    return scrolled;
}

// The item of that name scrolled into view, as a person would, and clicked where it is drawn;
// false when there is none or something lies on top of it (the test failed then).
inline bool clickVisible(UiHarness &ui, const QString &objectName)
{
    if (!ui.find(objectName))
        return false;
    ui.settleLayout();
    QQuickItem *item = ui.find(objectName, 0);
    if (!item)
        return false;
    scrollIntoView(item);
    // A list moved into view lays out its delegates, and a row whose buttons have just appeared
    // places them (until then they lie on one another), at the next frame; a page whose bar or
    // destination just changed may take a few more on a busy machine: the press waits until the
    // item is pressable where a frame drew it, as a person's aim does.
    return ui.clickOnceDrawn(item);
}

// Goes back as a person does: the back arrow ("pageBack") of the page on top, pressed where it is
// drawn; true once that page has left the stack and the one beneath has settled.
inline bool pressBack(UiHarness &ui)
{
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    if (!stack || !UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 5000))
        return false;
    ui.settleLayout();
    auto *top = stack->property("currentItem").value<QQuickItem *>();
    const int depth = stack->property("depth").toInt();
    // The title bar's "pageBack"; the monitor's and the reports' own bars name theirs.
    QQuickItem *back = nullptr;
    for (const QString &name : {QStringLiteral("pageBack"), QStringLiteral("monitorBack"), QStringLiteral("reportBack")})
        for (QQuickItem *b : top && !back ? top->findChildren<QQuickItem *>(name) : QList<QQuickItem *>())
            if (b->isVisible())
                back = b;
    if (!back) {
        qWarning() << "no back arrow on" << top;
        return false;
    }
    // Pressed once nothing lies over it: the tooltip of the page just covered fades out there.
    if (!ui.clickOnceDrawn(back) || !UiHarness::waitFor([&] { return stack->property("depth").toInt() < depth; }, 3000))
        return false;
    ui.settleLayout();
    return true;
}

// Chooses `text` in the drop-down (a ComboBox) named `name` as a person does: a click opens its
// list, a click on the entry chooses it; true once the list has closed on that choice.
inline bool chooseInDropDown(UiHarness &ui, const QString &name, const QString &text)
{
    if (!clickVisible(ui, name))
        return false;
    QQuickItem *box = ui.find(name, 0);
    QObject *popup = box ? box->property("popup").value<QObject *>() : nullptr;
    if (!popup || !UiHarness::waitFor([&] { return popup->property("opened").toBool(); }, 5000))
        return false;
    ui.settleLayout();
    QQuickItem *entry = nullptr;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i || !i->isVisible() || entry)
            return;
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == text)
            entry = i;
        for (QQuickItem *child : i->childItems())
            walk(child);
    };
    walk(popup->property("contentItem").value<QQuickItem *>());
    if (!entry) {
        qWarning() << "no entry" << text << "in" << name;
        return false;
    }
    scrollIntoView(entry);
    UiHarness::nextFrame(ui.window());
    return ui.click(entry) && UiHarness::waitFor([&] { return !popup->property("visible").toBool(); }, 5000)
        && box->property("currentText").toString() == text;
}

// Waits until the snack bar has gone: it lies over the bottom of the window and a tap on it only
// dismisses it.
inline bool waitSnackGone(UiHarness &ui, int timeoutMs = 10000)
{
    return UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("snackBar")); }, timeoutMs);
}

// Shows `message` in the window's snack bar (green, or red along the bottom edge) and waits for
// it: the state a flow's own message leaves, without waiting on the flow's timing.
inline QQuickItem *showSnack(UiHarness &ui, const QString &message, bool edgeError = false)
{
    if (edgeError) {
        // reach: the window's message as a flow shows it; no control of its own brings one
        QMetaObject::invokeMethod(ui.window(), "showSnack", Q_ARG(QVariant, message), Q_ARG(QVariant, QStringLiteral("#C62828")),
                                  Q_ARG(QVariant, 4000), Q_ARG(QVariant, QString()), Q_ARG(QVariant, false),
                                  Q_ARG(QVariant, true));
    } else {
        // reach: the window's message as a flow shows it; no control brings one
        QMetaObject::invokeMethod(ui.window(), "showSuccess", Q_ARG(QVariant, message));
    }
    return ui.find(QStringLiteral("snackBar"));
}

// Shows `message` along the bottom edge in `colour`, without an icon, as a flow's own message
// (the shift opened, for one) is shown, but until hidden again: a look at where it lies may take
// a busy machine longer than the message's own few seconds.
inline QQuickItem *showEdgeSnack(UiHarness &ui, const QString &message, const QColor &colour)
{
    // reach: the window's message as a flow shows it, kept until hidden
    QMetaObject::invokeMethod(ui.window(), "showSnack", Q_ARG(QVariant, message), Q_ARG(QVariant, colour),
                              Q_ARG(QVariant, 24 * 3600 * 1000), Q_ARG(QVariant, QString()), Q_ARG(QVariant, false),
                              Q_ARG(QVariant, true));
    return ui.find(QStringLiteral("snackBar"));
}

// Sees the snack bar show `message` from now on, even when its few seconds are over by the time
// a busy machine looks.
inline std::unique_ptr<Witness> messageWitness(UiHarness &ui, const QString &message)
{
    auto *snack = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("snackBar")));
    return std::make_unique<Witness>(snack, QByteArrayList{"visible", "text"}, [snack, message] {
        return snack->isVisible() && snack->property("text").toString() == message;
    });
}

// Whether two items overlap on screen.
inline bool overlap(const QQuickItem *a, const QQuickItem *b)
{
    const QRectF ra = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    const QRectF rb = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
    return ra.intersects(rb);
}

// Whether the whole item lies inside the window and inside the visible part of every Flickable
// around it.
inline bool fullyOnScreen(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF window(0, 0, item->window()->width(), item->window()->height());
    if (!window.contains(r))
        return false;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable") && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(r))
            return false;
    return true;
}

// The two windows a counter laptop gives: what the program opens on a 1366x768 screen (its
// window bounded by the panel and the title bar) and the whole screen.
inline void addWindowSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// Turns the mouse wheel one notch down (or up, `notches` > 0) with the pointer at `scene`, as a
// person would.
inline void wheelAt(UiHarness &ui, QPointF scene, int notches = -1)
{
    wheelIn(ui.window(), scene, notches);
}
inline void wheel(UiHarness &ui, QQuickItem *item, QPointF at, int notches = -1)
{
    wheelAt(ui, item->mapToScene(at), notches);
}

// Turns the wheel with the pointer resting where `at` of `over` is now, until `target` is fully
// on screen, at most `notches` times; true once it is.
inline bool wheelUntilOnScreen(UiHarness &ui, QQuickItem *over, QPointF at, QQuickItem *target, int notches = 40)
{
    const QPointF scene = over->mapToScene(at);
    for (int i = 0; i < notches && !fullyOnScreen(target); ++i)
        wheelAt(ui, scene);
    return fullyOnScreen(target);
}

// Turns the wheel over the middle of `list` (a Flickable) until it has reached its end, at most
// `notches` times; true once it has.
inline bool wheelToEnd(UiHarness &ui, QQuickItem *list, int notches = 80)
{
    for (int i = 0; i < notches && !list->property("atYEnd").toBool(); ++i) {
        wheel(ui, list, QPointF(list->width() / 2, list->height() / 2));
        UiHarness::nextFrame(ui.window());
    }
    return list->property("atYEnd").toBool();
}

// Presses `key` until `target` is fully on screen, at most `presses` times.
inline bool keyUntilOnScreen(UiHarness &ui, int key, QQuickItem *target, int presses = 20)
{
    for (int i = 0; i < presses && !fullyOnScreen(target); ++i) {
        ui.key(key);
        QCoreApplication::processEvents();
    }
    return fullyOnScreen(target);
}

// Whether the popup named `name` is open (shown and not closing).
inline bool popupOpen(UiHarness &ui, const QString &name)
{
    QObject *p = ui.findObject(name, 0);
    return p && p->property("opened").toBool();
}

// Waits until the keyboard is inside the popup named `name`; says where it is when it is not.
inline bool keyboardIn(UiHarness &ui, const QString &name)
{
    QObject *p = ui.findObject(name, 0);
    auto *content = p ? p->property("contentItem").value<QQuickItem *>() : nullptr;
    QQuickItem *box = content ? content->parentItem() : nullptr;
    const auto inside = [&] {
        QQuickItem *focus = ui.window()->activeFocusItem();
        return box && focus && (focus == box || box->isAncestorOf(focus));
    };
    if (UiHarness::waitFor(inside, 3000))
        return true;
    qWarning() << "the keyboard is in" << ui.window()->activeFocusItem() << "not in" << name;
    return false;
}

// Pushes the wrapped test screen (KeyProbe.qml, packed beside the module's views) above the
// current page.
inline QQuickItem *pushKeyProbe(UiHarness &ui)
{
    // reach: the probe is no page of the program, so no button opens it
    QQmlExpression push(qmlContext(ui.window()), ui.window(), QStringLiteral("stack.push(Qt.resolvedUrl(\"KeyProbe.qml\"))"));
    push.evaluate();
    if (push.hasError())
        qWarning() << push.error();
    return ui.find(QStringLiteral("keyProbe"));
}

// Signs in on the login screen against a local server and waits for the first page (the
// launcher; the owner's menu for an owner).
inline bool logInOffline(UiHarness &ui, const QString &host, const QString &email, const QString &password,
                         const QString &landing = QStringLiteral("nuvHomeView"))
{
    if (!ui.find(QStringLiteral("loginView")) || !ui.click(QStringLiteral("tileOffline")))
        return false;
    ui.type(ui.find(QStringLiteral("hostField")), host);
    ui.type(ui.find(QStringLiteral("emailField")), email);
    ui.type(ui.find(QStringLiteral("passwordField")), password);
    if (!clickVisible(ui, QStringLiteral("loginButton")) || !ui.find(landing, 8000))
        return false;
    return UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("loginView")); }, 3000);
}

// Waits until the sheet (a popup) named `name` has opened, and settled where it has to before
// its buttons take a press (the success sheet).
inline bool sheetOpen(UiHarness &ui, const QString &name, int timeoutMs = 10000)
{
    return UiHarness::waitFor([&] {
        QObject *s = ui.findObject(name, 100);
        const QVariant settled = s ? s->property("settled") : QVariant();
        return s && s->property("opened").toBool() && (!settled.isValid() || settled.toBool());
    }, timeoutMs);
}

// One cash sale of the product tile `tile` in the terminal on screen, paid with the exact amount;
// true once the success sheet is closed again.
inline bool sellOneInCash(UiHarness &ui, QObject *terminal, const QString &tile)
{
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    if (!stack || !UiHarness::waitFor([&] { return !stack->property("busy").toBool(); }, 5000))
        return false;
    QObject *cart = qvariant_cast<QObject *>(terminal->property("cart"));
    if (!cart || !ui.click(tile) || !UiHarness::waitFor([&] { return cart->property("lineCount").toInt() == 1; }))
        return false;
    if (!clickVisible(ui, QStringLiteral("cartActionButton")))
        return false;
    if (!UiHarness::waitFor([&] {
            QObject *s = ui.findObject(QStringLiteral("checkoutSheet"), 100);
            return s && s->property("opened").toBool();
        }, 5000))
        return false;
    if (!ui.click(QStringLiteral("suggestion_0")) || !waitSnackGone(ui)) // "Uang Pas"
        return false;
    if (!clickVisible(ui, QStringLiteral("checkoutPay")) || !sheetOpen(ui, QStringLiteral("saleSuccessSheet")))
        return false;
    if (!clickVisible(ui, QStringLiteral("successDone")))
        return false;
    return UiHarness::waitFor([&] { return !terminal->property("successOpen").toBool(); }, 5000);
}

// On the hub: presses "BUKA TERMINAL KASIR", shown once the hub has read the open shift, and
// returns the terminal's page once it is shown. A run's first read waits for the server's cold
// start too, the slowest step of all on a busy machine; a step that does not come says which, and
// what the hub showed meanwhile.
inline QQuickItem *terminalFromHub(UiHarness &ui)
{
    QQuickItem *hub = ui.find(QStringLiteral("homeView"), 8000);
    if (!hub) {
        qWarning("the hub did not open");
        return nullptr;
    }
    if (!ui.find(QStringLiteral("openTerminalButton"), 15000)) {
        const QList<QObject *> children = hub->findChildren<QObject *>();
        const auto it = std::find_if(children.cbegin(), children.cend(), [](QObject *o) { return o->inherits("HomeScreen"); });
        const QObject *screen = it == children.cend() ? nullptr : *it;
        qWarning() << "the hub shows no open shift: loading" << (screen ? screen->property("isLoadingShift") : QVariant())
                   << "shift" << (screen ? screen->property("hasShift") : QVariant()) << "read note"
                   << (screen ? screen->property("shiftReadNote") : QVariant());
        return nullptr;
    }
    if (!clickVisible(ui, QStringLiteral("openTerminalButton"))) {
        qWarning("the terminal button took no press");
        return nullptr;
    }
    QQuickItem *view = ui.find(QStringLiteral("posTerminalView"), 10000);
    if (!view)
        qWarning("the terminal did not open");
    return view;
}

// From the launcher through the cashier's hub to the shift page's open form, its branches listed.
inline bool toShiftOpenForm(UiHarness &ui)
{
    if (!clickVisible(ui, QStringLiteral("moduleCard_pos")) || !ui.find(QStringLiteral("homeView"), 3000))
        return false;
    if (!UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000))
        return false;
    if (!clickVisible(ui, QStringLiteral("shiftButton")) || !ui.find(QStringLiteral("openCashField"), 5000))
        return false;
    return UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(QStringLiteral("Pilih Cabang Toko")); }, 5000);
}

// The second press of a double click on a pay button at `where` (scene), as the success sheet
// has come up over it, and one right on the sheet's close button: both before it settled. False
// when the sheet never came, or settled before both presses were in. Each press is the harness's
// checked click, meant for the sheet: it fails the test unless the sheet is what lies on top there.
inline bool pressesIntoSuccess(UiHarness &ui, QPoint where)
{
    if (!UiHarness::waitFor([&] { return popupOpen(ui, QStringLiteral("saleSuccessSheet")); }, 10000))
        return false;
    QObject *sheet = ui.findObject(QStringLiteral("saleSuccessSheet"));
    QQuickItem *done = ui.find(QStringLiteral("successDone"), 0);
    auto *body = sheet->property("contentItem").value<QQuickItem *>();
    if (!done || !body || sheet->property("settled").toBool())
        return false;
    const QPointF doneAt = done->mapToScene(QPointF(done->width() / 2, done->height() / 2));
    if (!ui.click(body, body->mapFromScene(QPointF(where))) || !ui.click(body, body->mapFromScene(doneAt)))
        return false;
    if (sheet->property("settled").toBool())
        qWarning() << "the sheet settled before the presses were in";
    return !sheet->property("settled").toBool();
}

// What of the open success sheet's status card and its receipt's total and payment rows is not
// wholly in view; empty when all of it is.
inline QStringList receiptFootHidden(UiHarness &ui)
{
    QStringList hidden;
    for (const char *name : {"successCardTitle", "successCardLine", "rowTotal", "rowMethod", "rowPaid", "rowChange"}) {
        QQuickItem *item = ui.find(QString::fromLatin1(name), 0);
        const bool optional = QByteArray(name) == "rowChange"; // only with change to give
        if (item ? !fullyOnScreen(item) : !optional)
            hidden << QString::fromLatin1(name);
    }
    return hidden;
}

// Waits until the sheet named `name` is no longer visible (closed, its exit done).
inline bool sheetClosed(UiHarness &ui, const QString &name, int timeoutMs = 10000)
{
    return UiHarness::waitFor([&] {
        QObject *s = ui.findObject(name, 100);
        return s && !s->property("visible").toBool();
    }, timeoutMs);
}

// Waits until the item named `name` is visible.
inline bool shown(UiHarness &ui, const QString &name, int timeoutMs = 10000)
{
    return UiHarness::waitFor([&] {
        QQuickItem *i = ui.find(name, 100);
        return i && i->isVisible();
    }, timeoutMs);
}

// Waits until `text` is on screen.
inline bool showsText(UiHarness &ui, const QString &text, int timeoutMs = 5000)
{
    return UiHarness::waitFor([&] { return visibleTexts(ui.window()).contains(text); }, timeoutMs);
}

// Lets posted work run and every window draw one more frame, before a screenshot or a look at
// the screen. Transitions take no time in tests (Theme.motion is 0), so nothing is waited for by
// the clock.
inline void settle()
{
    QCoreApplication::processEvents();
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        auto *window = qobject_cast<QQuickWindow *>(w);
        if (!window || !window->isExposed())
            continue;
        if (auto *stack = window->contentItem()->findChild<QQuickItem *>(QStringLiteral("pageStack")))
            (void)QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, testwait::ms(5000));
        // The style's own popup transitions still take time: none may be opening or closing.
        (void)QTest::qWaitFor([window] {
            const QList<QObject *> all = window->findChildren<QObject *>();
            return std::none_of(all.cbegin(), all.cend(), [](const QObject *o) {
                return o->inherits("QQuickPopup") && o->property("visible").toBool() != o->property("opened").toBool();
            });
        }, testwait::ms(5000));
        UiHarness::nextFrame(window);
    }
    QCoreApplication::processEvents();
}

// Lets every request of the page end and the window settle with their answers laid out: before
// a click on a page whose parts still move as its data comes in (a card growing above the one
// to click). False when a request still ran at the deadline.
inline bool settleLoaded()
{
    const bool idle = waitClientIdle();
    settle();
    return idle;
}

// Types `word` into a search field as a person does: a click on the field, then one key at a
// time to whatever holds the keyboard, the list filtering under it (its requests answered and
// laid out) between keys. True when the field kept the keyboard and holds the whole word.
// `filtered(typed)`, when given, is waited for after each key: a list that filters a moment
// after the last key (a search sent to the server) has done so.
inline bool typeWordSlowly(UiHarness &ui, QQuickItem *field, const QString &word,
                           const std::function<bool(const QString &typed)> &filtered = {})
{
    if (!field)
        return false;
    if (scrollIntoView(field))
        settle();
    ui.click(field);
    if (!UiHarness::waitFor([field] { return field->hasActiveFocus(); }))
        return false;
    for (const QChar c : word) {
        QTest::keyClick(ui.window(), c.toLatin1());
        const QString typed = field->property("text").toString();
        if (filtered && !UiHarness::waitFor([&] { return filtered(typed); })) {
            qWarning() << "the list did not filter to" << typed;
            return false;
        }
        settleLoaded();
        if (!field->hasActiveFocus()) {
            QQuickItem *holder = ui.window()->activeFocusItem();
            qWarning() << "after" << typed << "the keyboard went to" << holder;
            return false;
        }
    }
    if (field->property("text").toString() != word)
        qWarning() << "the field holds" << field->property("text").toString();
    return field->property("text").toString() == word;
}

// A fresh window of `size`, signed in as `email` against the local server at `host` and on its
// first page (the launcher, or `landing`), once the welcome message has gone.
inline bool startSignedIn(UiHarness &ui, QSize size, const QString &host, const QString &email, const QString &password,
                          const QString &landing = QStringLiteral("nuvHomeView"))
{
    if (!ui.loadMain())
        return false;
    ui.window()->resize(size);
    ui.window()->requestActivate();
    if (!QTest::qWaitForWindowActive(ui.window(), testwait::ms()))
        return false;
    if (!logInOffline(ui, host, email, password, landing))
        return false;
    settle();
    return waitSnackGone(ui);
}

// Where every visible item under `root` lies in the window, in tree order: two lists equal
// when nothing under it moved or changed size.
inline QList<QRectF> placesUnder(QQuickItem *root)
{
    QList<QRectF> places;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        places << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return places;
}

// Whether `item` is not on screen although visible to Qt: under a page of the window's stack
// other than the current one, or under an opaque sibling (a page laid over it) that covers it.
inline bool offScreenPart(QQuickItem *item)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const auto opaque = [](QQuickItem *i) {
        if (!i->isVisible() || i->opacity() < 1)
            return false;
        const QVariant colour = i->inherits("QQuickRectangle") ? i->property("color") : QVariant();
        if (colour.isValid())
            return colour.value<QColor>().alpha() == 255;
        auto *background = i->property("background").value<QQuickItem *>();
        return background && background->inherits("QQuickRectangle")
            && background->property("color").value<QColor>().alpha() == 255 && background->width() >= i->width()
            && background->height() >= i->height();
    };
    for (QQuickItem *a = item; a->parentItem(); a = a->parentItem()) {
        QQuickItem *p = a->parentItem();
        if (p->objectName() == QLatin1String("pageStack") && a != p->property("currentItem").value<QQuickItem *>())
            return true;
        const QList<QQuickItem *> siblings = p->childItems();
        const qsizetype at = siblings.indexOf(a);
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            QQuickItem *s = siblings.at(i);
            const bool above = s->z() > a->z() || (s->z() == a->z() && i > at);
            if (s != a && above && opaque(s) && s->mapRectToScene(QRectF(0, 0, s->width(), s->height())).contains(r))
                return true;
        }
    }
    return false;
}

// Whether a signal named `name` ("clicked", "tapped") of `o` has a receiver, a QML handler
// included. QObject keeps isSignalConnected to itself; a class that makes it public lends it.
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};
inline bool handlesSignal(const QObject *o, const char *name)
{
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == name && (o->*(&SignalPeek::isSignalConnected))(m))
            return true;
    }
    return false;
}

// Whether some of `item` shows in the window: inside it, inside every Flickable around it, and
// not under another page or an opaque item laid over it.
inline bool partlyOnScreen(QQuickItem *item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || !item->window())
        return false;
    QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    r &= QRectF(0, 0, item->window()->width(), item->window()->height());
    for (QQuickItem *p = item->parentItem(); p && !r.isEmpty(); p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    return !r.isEmpty() && !offScreenPart(item);
}

// The tap areas on screen that act as buttons (a MouseArea whose click, or a TapHandler whose
// tap, is handled) that a screen reader cannot name as one: neither the area nor the first
// accessible item around it is a button-like control with a name.
inline QStringList unnamedTapAreas(QQuickWindow *window)
{
    static const QList<QAccessible::Role> actionable{
        QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::PageTab,
        QAccessible::MenuItem, QAccessible::Link, QAccessible::ListItem, QAccessible::ComboBox,
        QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::Cell};
    QStringList faults;
    const auto check = [&](QQuickItem *item, const char *kind) {
        // A MouseArea's own `enabled` turns off its clicks alone.
        if (!item->isEnabled() || !item->property("enabled").toBool() || !partlyOnScreen(item))
            return;
        for (QQuickItem *i = item; i; i = i->parentItem()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
            if (!a || !a->isValid())
                continue;
            // A page is read as a tab (Qt's role for it) but names no tap area on it.
            if (i->inherits("QQuickPage"))
                break;
            const bool named = !a->text(QAccessible::Name).trimmed().isEmpty();
            // A button without a name is told once, as such (below).
            if ((actionable.contains(a->role()) && named) || a->role() == QAccessible::Button)
                return;
            break;
        }
        QQmlContext *context = qmlContext(item);
        faults << QStringLiteral("tap area without a name or role: %1 (%2) in %3")
                      .arg(QLatin1String(kind), item->objectName(),
                           context ? context->baseUrl().fileName() : QString());
    };
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickMouseArea") && handlesSignal(item, "clicked"))
            check(item, "MouseArea");
        for (QObject *child : item->children())
            if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && handlesSignal(child, "tapped"))
                check(item, "TapHandler");
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return faults;
}

// The name an item's QML gives it (Accessible.name); empty when none.
inline QString attachedName(const QQuickItem *item)
{
    QString name;
    for (const QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            name = child->property("name").toString();
    return name;
}

// The fields and check boxes on screen that a user can reach without a name a screen reader
// reads: an Accessible.name (a check box's own text too); a placeholder or a label beside one is
// none. Looked up on the items: a control joins the tree a screen reader walks only once one runs.
inline QStringList unnamedFields(QQuickWindow *window)
{
    static const QStringList fieldKinds{QStringLiteral("QQuickTextField"), QStringLiteral("QQuickTextArea")};
    static const QStringList checkKinds{QStringLiteral("QQuickCheckBox"), QStringLiteral("QQuickCheckDelegate"),
                                        QStringLiteral("QQuickSwitch"), QStringLiteral("QQuickSwitchDelegate")};
    const auto kind = [](const QQuickItem *item, const QStringList &kinds) {
        return std::any_of(kinds.cbegin(), kinds.cend(), [item](const QString &k) { return item->inherits(qPrintable(k)); });
    };
    QStringList faults;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        const bool field = kind(item, fieldKinds);
        const bool check = !field && kind(item, checkKinds);
        if ((field || check) && item->isEnabled() && partlyOnScreen(item)) {
            QString name = attachedName(item);
            if (check && name.trimmed().isEmpty())
                name = item->property("text").toString();
            if (name.trimmed().isEmpty()) {
                QQmlContext *context = qmlContext(item);
                faults << QStringLiteral("%1 without a name: %2 in %3")
                              .arg(field ? QStringLiteral("field") : QStringLiteral("check box"), item->objectName(),
                                   context ? context->baseUrl().fileName() : QString());
            }
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return faults;
}

// Whether the item says in a property of its own that it is the chosen one (a chip's `selected`).
inline bool holdsChoice(const QQuickItem *item)
{
    if (!item || item->inherits("QQuickLoader"))
        return false;
    for (const char *name : {"selected", "chosen", "active"}) {
        const int at = item->metaObject()->indexOfProperty(name);
        if (at >= 0 && item->metaObject()->property(at).metaType() == QMetaType::fromType<bool>())
            return true;
    }
    return false;
}

// What accessibility tools are told is showing that is not on screen, the showing buttons
// without a name, the fields and check boxes a user can reach without one, pages without a name
// (Qt reads a page as a tab), chips and tabs that do not say whether they are
// chosen, as "role name (objectName)" lines, and the tap areas acting as buttons that
// they cannot name (unnamedTapAreas); empty when the window reads out only what it shows and
// names every button. Needs QAccessible::setActive(true) before the window is made, as a screen
// reader would.
inline QStringList accessibleFaults(QQuickWindow *window)
{
    QStringList faults = unnamedTapAreas(window);
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *a) {
        if (!a || !a->isValid())
            return;
        auto *item = qobject_cast<QQuickItem *>(a->object());
        if (item && !a->state().invisible) {
            const QString what = QString::number(a->role(), 16) + u' ' + a->text(QAccessible::Name) + QStringLiteral(" (")
                + item->objectName() + u')';
            const bool unnamed = a->text(QAccessible::Name).trimmed().isEmpty();
            if (offScreenPart(item))
                faults << QStringLiteral("showing, not on screen: ") + what;
            else if (a->role() == QAccessible::Button && unnamed)
                faults << QStringLiteral("button without a name: ") + what;
            else if (item->inherits("QQuickPage") && unnamed)
                faults << QStringLiteral("page without a name: ") + what;
            // Named in its QML, yet read without it (as Qt 6.4 may read a password field).
            else if ((item->inherits("QQuickTextField") || item->inherits("QQuickTextArea")) && item->isEnabled() && unnamed
                     && !attachedName(item).trimmed().isEmpty())
                faults << QStringLiteral("field whose name a screen reader does not get: ") + what;
            else if (!a->state().checkable && (a->role() == QAccessible::Button || a->role() == QAccessible::PageTab)
                     && (holdsChoice(item) || holdsChoice(item->parentItem())))
                faults << QStringLiteral("a choice that does not say whether it is chosen: ") + what;
        }
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    faults += unnamedFields(window);
    return faults;
}

// Accessibility on for one test, as when a screen reader runs; off again at its end.
struct ScreenReaderOn
{
    ScreenReaderOn() { QAccessible::setActive(true); }
    ~ScreenReaderOn() { QAccessible::setActive(false); }
};

} // namespace uisteps
