#pragma once
// Where a person's press lands in a Qt Quick window: the topmost item at a point that takes the
// mouse, found as Qt delivers a press (children in paint order, the visible and enabled only,
// clipping, an item's own shape, its accepted buttons or a tap or drag handler), with the popups
// in the overlay standing in the way as Qt's overlay makes them (a modal one blocks every press
// outside itself, over its dimming or not).
#include <QPointF>
#include <QString>

class QObject;
class QQuickItem;
class QQuickWindow;

namespace pressreach {

// Why a press at `scene` meant for `target` would not reach it: empty when it would, else a
// sentence naming what lies on top (type, objectName, text, and the popup it belongs to).
// The press reaches `target` when the item taking it is the target, an item inside a target
// that takes no press itself (a card's tap area), or an item around a target that takes no
// press, with nothing pressable between (a label inside a button). A drag reaches a target that
// watches its children's presses (a list) from any item inside it too, as the list takes the
// gesture over once it moves.
enum class Gesture { Click, Drag };
QString coverAt(QQuickWindow *window, QQuickItem *target, QPointF scene, Gesture gesture = Gesture::Click);

// Why a press at `scene` would not land outside `popup` with that popup the first to weigh it
// (over its dimming, or beside it where it closes on a press outside): empty when it would, else
// what takes it (a popup above, or the popup itself).
QString outsideCoverAt(QQuickWindow *window, QObject *popup, QPointF scene);

// A short name of an item for a message: its type, objectName and text.
QString describe(const QQuickItem *item);

} // namespace pressreach
