import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A modal sheet rising from the bottom, rounded at the top with a grab handle; it closes on a tap
// outside, on Esc and when dragged down by its handle, unless `held` (a write sent from it has
// not been answered). `fixedHeight` > 0 fixes the height, otherwise it is as tall as its content
// up to 90 % of the window. Its scrolling part (`scrollTarget`, else the first one inside) follows
// the wheel anywhere over the sheet, PageUp/PageDown/Home/End, and the Tab focus into view.
Popup {
    id: sheet
    property real fixedHeight: 0
    property real maxWidth: 720
    property bool held: false
    property Flickable scrollTarget: null
    default property alias content: body.data
    readonly property real roomHeight: (parent ? parent.height : 600) * 0.9

    parent: Overlay.overlay
    width: Math.min(parent ? parent.width : maxWidth, maxWidth)
    height: fixedHeight > 0 ? fixedHeight : Math.min(roomHeight, body.childrenRect.height + handle.height + 16)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    modal: true
    // The keyboard comes to the sheet: Esc and the scroll keys reach it, not the page beneath.
    focus: true
    padding: 0
    closePolicy: held ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    Material.accent: Theme.accent
    // Between aboutToHide and the next aboutToShow: a sheet whose write has answered takes no
    // press while it fades out (as AppDialog).
    property bool closing: false
    onAboutToHide: closing = true
    onAboutToShow: closing = false
    enabled: !closing

    // The window's messages keep clear of an open sheet and its buttons.
    readonly property MessageClearance clearance: MessageClearance { popup: sheet }

    onOpened: if (!body.activeFocus) body.forceActiveFocus()

    // The part that scrolls (the one named, else the first tall Flickable inside) and its keys.
    readonly property ScrollKeys keys: ScrollKeys { root: body; target: sheet.scrollTarget }
    function scroller() { return keys.scroller() }
    function clampY(f, y) { return keys.clampY(f, y) }
    function scrollBy(dy) { return keys.scrollBy(dy) }
    // The innermost list under (x, y) of `from` that can still move by `dy`, other than the
    // sheet's own scrolling part.
    function flickableAt(from, x, y, dy) {
        let found = null
        let item = body
        let p = from.mapToItem(body, x, y)
        while (item) {
            const child = item.childAt(p.x, p.y)
            if (!child)
                break
            p = item.mapToItem(child, p.x, p.y)
            if (child.flickableDirection !== undefined && child.visible && clampY(child, child.contentY + dy) !== child.contentY)
                found = child
            item = child
        }
        return found === scroller() ? null : found
    }
    // A fade, not a slide: the sheet's height follows its content after it opens, and an
    // animation of y would break the binding that keeps it on the bottom edge.
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 * Theme.motion } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 * Theme.motion } }

    background: Item {
        Rectangle { anchors.fill: parent; radius: 20; color: Theme.surface }
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 20; color: Theme.surface }

    }

    Connections {
        target: sheet.opened ? body.Window.window : null
        function onActiveFocusItemChanged() { sheet.keys.reveal(body.Window.window.activeFocusItem) }
    }

    Item {
        id: handle
        width: parent.width
        height: 20
        Rectangle { anchors.centerIn: parent; width: 40; height: 4; radius: 2; color: Theme.divider }
        DragHandler {
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            onActiveChanged: if (!active && sheet.closePolicy !== Popup.NoAutoClose
                                 && centroid.scenePosition.y - centroid.scenePressPosition.y > 60) sheet.close()
        }
    }
    // The wheel anywhere over the sheet, its margins and header included, scrolls the list under
    // it or else the sheet's own scrolling part, a step per notch. Qt 6.4 lets a list's own wheel
    // handling stall in a sheet opened over another one.
    MouseArea {
        id: wheelArea
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            const dy = -wheel.angleDelta.y / 120 * 80
            const inner = sheet.flickableAt(wheelArea, wheel.x, wheel.y, dy)
            if (inner)
                inner.contentY = sheet.clampY(inner, inner.contentY + dy)
            else
                sheet.scrollBy(dy)
            wheel.accepted = true
        }
    }
    FocusScope {
        id: body
        anchors.top: handle.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        focus: true
        Keys.onPressed: (event) => sheet.keys.handle(event)
    }
}
