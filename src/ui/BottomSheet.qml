import QtQuick
import Velko
import QtQuick.Controls

// A white panel rising from the bottom with rounded top corners and a drag handle, as tall as
// its content needs (at most most of the window). It closes when dragged down, tapped outside
// or by Escape. Children go into the panel below the handle.
Popup {
    id: sheet
    parent: Overlay.overlay
    readonly property real handleSpace: 28
    width: parent ? Math.min(parent.width, 720) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: (parent ? parent.height : 0) - height + dragOffset
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    modal: true
    dim: true
    padding: 24
    topPadding: handleSpace + 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    property real dragOffset: 0

    onOpened: dragOffset = 0

    Overlay.modal: Rectangle { color: Theme.scrim }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Theme.surface
        }
        // Square bottom corners: the panel sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 24
            color: Theme.surface
        }
        Rectangle {
            objectName: "sheetHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            width: 40
            height: 5
            radius: 3
            color: Theme.border
        }
        // Dragging the top strip down closes the sheet past a third of its height.
        MouseArea {
            anchors.left: parent.left
            anchors.right: parent.right
            height: sheet.handleSpace + 8
            property real pressY: 0
            cursorShape: Qt.OpenHandCursor
            onPressed: function(mouse) { pressY = mouse.y }
            onPositionChanged: function(mouse) { sheet.dragOffset = Math.max(0, sheet.dragOffset + mouse.y - pressY) }
            onReleased: {
                if (sheet.dragOffset > sheet.height / 3)
                    sheet.close()
                else
                    sheet.dragOffset = 0
            }
        }
    }
}
