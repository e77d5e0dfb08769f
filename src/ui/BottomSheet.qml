import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A modal sheet rising from the bottom, rounded at the top with a grab handle; it closes on a tap
// outside, on Esc and when dragged down by its handle. `fixedHeight` > 0 fixes the height,
// otherwise it is as tall as its content up to 90 % of the window.
Popup {
    id: sheet
    property real fixedHeight: 0
    property real maxWidth: 720
    default property alias content: body.data
    readonly property real roomHeight: (parent ? parent.height : 600) * 0.9

    parent: Overlay.overlay
    width: Math.min(parent ? parent.width : maxWidth, maxWidth)
    height: fixedHeight > 0 ? fixedHeight : Math.min(roomHeight, body.childrenRect.height + handle.height + 16)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.accent: Theme.accent

    // The window's messages keep clear of an open sheet and its buttons.
    readonly property MessageClearance clearance: MessageClearance { popup: sheet }

    // A fade, not a slide: the sheet's height follows its content after it opens, and an
    // animation of y would break the binding that keeps it on the bottom edge.
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 * Theme.motion } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 * Theme.motion } }

    background: Item {
        Rectangle { anchors.fill: parent; radius: 20; color: Theme.surface }
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 20; color: Theme.surface }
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
            onActiveChanged: if (!active && centroid.scenePosition.y - centroid.scenePressPosition.y > 60) sheet.close()
        }
    }
    Item {
        id: body
        anchors.top: handle.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
