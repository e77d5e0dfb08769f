#include "PressReach.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <algorithm>

namespace pressreach {
namespace {

// Children in the order drawn, the last on top: by z, then as declared (Qt's paint order).
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

// QObject keeps isSignalConnected to itself; a class that makes it public lends it.
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};

// A text takes a press only over a link it acts on; otherwise it hands the press on.
bool actsOnLinks(const QQuickItem *text)
{
    const int signal = text->metaObject()->indexOfSignal("linkActivated(QString)");
    return signal >= 0 && (text->*(&SignalPeek::isSignalConnected))(text->metaObject()->method(signal));
}

// Whether a left press on `item` is taken by it or by one of its tap or drag handlers. Hover and
// wheel handlers, and an area taking only other buttons, let it through; so does an item that
// takes the button but has no press handling of its own (a plain Item's ignores it: a Material
// check box's indicator), and a text away from links.
bool takesPress(const QQuickItem *item)
{
    static const char *const pressHandling[] = {"QQuickMouseArea", "QQuickControl", "QQuickTextInput",
                                                "QQuickTextEdit", "QQuickFlickable", "QQuickPathView",
                                                "QQuickMultiPointTouchArea", "QQuickPinchArea"};
    if (item->acceptedMouseButtons() & Qt::LeftButton) {
        if (item->inherits("QQuickText"))
            return actsOnLinks(item);
        if (std::any_of(std::begin(pressHandling), std::end(pressHandling),
                        [item](const char *type) { return item->inherits(type); }))
            return true;
    }
    const QObjectList children = item->children();
    return std::any_of(children.cbegin(), children.cend(), [](const QObject *o) {
        return (o->inherits("QQuickTapHandler") || o->inherits("QQuickDragHandler")) && o->property("enabled").toBool()
            && (o->property("acceptedButtons").toInt() & Qt::LeftButton);
    });
}

bool isPopupItem(const QQuickItem *item) { return item->inherits("QQuickPopupItem"); }
bool isOverlay(const QQuickItem *item) { return item->inherits("QQuickOverlay"); }

struct Walk
{
    QPointF scene;
    bool countDisabled = false; // a disabled target: what lies on top of it, as drawn

    QQuickItem *topmost(QQuickItem *item) const
    {
        const bool inside = item->contains(item->mapFromScene(scene));
        if (item->clip() && !inside)
            return nullptr;
        const QList<QQuickItem *> children = paintOrder(item);
        for (auto c = children.crbegin(); c != children.crend(); ++c) {
            if (!(*c)->isVisible() || (!countDisabled && !(*c)->isEnabled()))
                continue;
            if (QQuickItem *hit = topmost(*c))
                return hit;
        }
        // The overlay and a modal popup's dimming take presses only to let the popups decide;
        // that is weighed apart (popupBlocking).
        const bool dimming = item->parentItem() && isOverlay(item->parentItem()) && !isPopupItem(item);
        if (inside && !isOverlay(item) && !dimming && takesPress(item))
            return item;
        return nullptr;
    }
};

QString typeName(const QObject *o)
{
    static const QRegularExpression qmlSuffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    QString type = QString::fromLatin1(o->metaObject()->className()).remove(qmlSuffix);
    if (type.startsWith(QLatin1String("QQuick")))
        type.remove(0, 6);
    return type;
}

QString firstText(const QQuickItem *item)
{
    const QVariant t = item->property("text");
    if (t.typeId() == QMetaType::QString && !t.toString().isEmpty())
        return t.toString();
    const auto children = item->childItems();
    for (const QQuickItem *c : children) {
        if (!c->isVisible())
            continue;
        const QString inner = firstText(c);
        if (!inner.isEmpty())
            return inner;
    }
    return {};
}

struct OpenPopup
{
    QObject *popup;
    QQuickItem *item;
};

// The visible popups of the window, the topmost first.
QList<OpenPopup> popupsOnTop(QQuickWindow *window)
{
    QList<OpenPopup> open;
    const QList<QObject *> all = window->findChildren<QObject *>();
    for (QObject *o : all) {
        if (!o->inherits("QQuickPopup") || !o->property("visible").toBool())
            continue;
        QQuickItem *i = o->property("contentItem").value<QQuickItem *>();
        if (!i)
            i = o->property("background").value<QQuickItem *>();
        while (i && !isPopupItem(i))
            i = i->parentItem();
        if (i && i->parentItem())
            open.append({o, i});
    }
    const auto rank = [](const OpenPopup &p) {
        return paintOrder(p.item->parentItem()).indexOf(p.item) + p.item->parentItem()->z() * 1e6;
    };
    std::stable_sort(open.begin(), open.end(), [&](const OpenPopup &a, const OpenPopup &b) { return rank(a) > rank(b); });
    return open;
}

QString describePopup(const QObject *popup)
{
    QString out = typeName(popup);
    if (!popup->objectName().isEmpty())
        out += QStringLiteral(" '%1'").arg(popup->objectName());
    const QString title = popup->property("title").toString();
    if (!title.isEmpty())
        out += QStringLiteral(" \"%1\"").arg(title);
    return out;
}

// The popup the item lies in, if any.
const OpenPopup *popupOf(const QList<OpenPopup> &popups, const QQuickItem *item)
{
    for (const OpenPopup &p : popups)
        if (item && (p.item == item || p.item->isAncestorOf(item)))
            return &p;
    return nullptr;
}

// The topmost modal popup that a press landing on `taker` lies outside of, before any popup it
// lies in: Qt's overlay blocks that press (over the popup's dimming or, without one, anywhere).
const OpenPopup *popupBlocking(const QList<OpenPopup> &popups, const QQuickItem *taker)
{
    for (const OpenPopup &p : popups) {
        if (taker && (p.item == taker || p.item->isAncestorOf(taker)))
            return nullptr;
        if (p.popup->property("modal").toBool())
            return &p;
    }
    return nullptr;
}

// Whether an item from `from` up to `upTo` (both excluded) takes a press.
bool pressableBetween(const QQuickItem *from, const QQuickItem *upTo)
{
    for (const QQuickItem *i = from->parentItem(); i && i != upTo; i = i->parentItem())
        if (takesPress(i))
            return true;
    return false;
}

QString where(QPointF scene)
{
    return QStringLiteral("(%1, %2)").arg(qRound(scene.x())).arg(qRound(scene.y()));
}

} // namespace

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    QString out = typeName(item);
    if (!item->objectName().isEmpty())
        out += QStringLiteral(" '%1'").arg(item->objectName());
    const QString text = firstText(item);
    if (!text.isEmpty())
        out += QStringLiteral(" \"%1\"").arg(text.left(60));
    // The nearest named item around it, to tell where in the window it lies.
    for (const QQuickItem *p = item->parentItem(); p && item->objectName().isEmpty(); p = p->parentItem()) {
        if (!p->objectName().isEmpty()) {
            out += QStringLiteral(" in %1 '%2'").arg(typeName(p), p->objectName());
            break;
        }
    }
    return out;
}

QString coverAt(QQuickWindow *window, QQuickItem *target, QPointF scene, Gesture gesture)
{
    if (!window || !target || target->window() != window)
        return QStringLiteral("%1 is not in the window").arg(describe(target));
    if (!target->isVisible())
        return QStringLiteral("%1 is not shown").arg(describe(target));
    if (!QRectF(0, 0, window->width(), window->height()).contains(scene))
        return QStringLiteral("%1 at %2 lies outside the window").arg(describe(target), where(scene));
    if (!target->contains(target->mapFromScene(scene)))
        return QStringLiteral("the point %1 lies outside %2").arg(where(scene), describe(target));
    const Walk walk{scene, !target->isEnabled()};
    QQuickItem *taker = walk.topmost(window->contentItem());
    const QList<OpenPopup> popups = popupsOnTop(window);
    const QString meant = QStringLiteral("a press at %1 meant for %2").arg(where(scene), describe(target));
    if (const OpenPopup *blocking = popupBlocking(popups, taker))
        return QStringLiteral("%1 is blocked: it lies outside the modal %2 on top%3")
            .arg(meant, describePopup(blocking->popup),
                 blocking->popup->property("dim").toBool() ? QStringLiteral(", under its dimming") : QString());
    if (taker == target)
        return {};
    // A container whose tap area (a card's) or handler takes its presses; a list being dragged.
    if (taker && target->isAncestorOf(taker)
        && (!takesPress(target) || (gesture == Gesture::Drag && target->filtersChildMouseEvents())))
        return {};
    // A label or icon inside the control taking the press.
    if (taker && taker->isAncestorOf(target) && !takesPress(target) && !pressableBetween(target, taker))
        return {};
    if (!taker)
        return QStringLiteral("%1: nothing there takes a press").arg(meant);
    QString lands = describe(taker);
    if (const OpenPopup *in = popupOf(popups, taker); in && in != popupOf(popups, target))
        lands += QStringLiteral(" of %1").arg(describePopup(in->popup));
    return QStringLiteral("%1 lands on %2").arg(meant, lands);
}

QString outsideCoverAt(QQuickWindow *window, QObject *popup, QPointF scene)
{
    if (!window || !popup)
        return QStringLiteral("no popup to press beside");
    if (!QRectF(0, 0, window->width(), window->height()).contains(scene))
        return QStringLiteral("%1 lies outside the window").arg(where(scene));
    QQuickItem *taker = Walk{scene}.topmost(window->contentItem());
    const QString meant = QStringLiteral("a press at %1 meant beside %2").arg(where(scene), describePopup(popup));
    const QList<OpenPopup> popups = popupsOnTop(window);
    for (const OpenPopup &p : popups) {
        const bool inside = taker && (p.item == taker || p.item->isAncestorOf(taker));
        if (p.popup == popup)
            return inside ? QStringLiteral("%1 lands inside it, on %2").arg(meant, describe(taker)) : QString();
        if (inside)
            return QStringLiteral("%1 lands on %2 of %3").arg(meant, describe(taker), describePopup(p.popup));
        if (p.popup->property("modal").toBool())
            return QStringLiteral("%1 is blocked by the modal %2 above it").arg(meant, describePopup(p.popup));
    }
    return QStringLiteral("%1: it is not open").arg(meant);
}

} // namespace pressreach
