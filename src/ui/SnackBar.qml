import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A message at the bottom of the window: a floating rounded box, or a bar along the bottom edge.
// show() replaces whatever is shown at once; queue() waits until the message on screen has had
// its time. It stays above `clearance`, the bottom part of the window that holds what the user
// needs next (a page's bottom bar, an open sheet).
Rectangle {
    id: bar
    objectName: "snackBar"
    property alias text: label.text
    property bool isError: true
    property string icon: ""
    property bool edge: false
    property real clearance: 0
    property var pending: []

    // colour: the background; icon: "check", "warning", "badge" or "" for none; edge: along the
    // bottom edge rather than floating.
    function show(message, colour, durationMs, icon, edge) {
        pending = []
        present(message, colour, durationMs, icon, edge)
    }
    function queue(message, colour, durationMs, icon, edge) {
        if (!bar.visible) {
            present(message, colour, durationMs, icon, edge)
            return
        }
        const next = pending.slice()
        next.push({ message: message, colour: colour, durationMs: durationMs, icon: icon, edge: edge })
        pending = next
    }
    function hide() {
        bar.visible = false
        hideTimer.stop()
        showNext()
    }
    function present(message, colour, durationMs, icon, edge) {
        label.text = message
        bar.edge = edge === true
        bar.color = colour
        bar.isError = Qt.colorEqual(colour, Theme.error)
        bar.icon = icon === undefined ? (bar.isError ? "warning" : "check") : icon
        bar.visible = true
        hideTimer.interval = durationMs > 0 ? durationMs : 4000
        hideTimer.restart()
    }
    function showNext() {
        if (pending.length === 0)
            return
        const next = pending[0]
        pending = pending.slice(1)
        present(next.message, next.colour, next.durationMs, next.icon, next.edge)
    }

    visible: false
    z: 1000
    radius: edge ? 0 : 10
    width: edge ? parent.width : Math.min(parent.width - 48, row.implicitWidth + 40)
    height: row.implicitHeight + 28
    x: edge ? 0 : (parent.width - width) / 2
    // Right above the clearance (24 px above the window's edge when floating free); never above
    // the window's top.
    y: Math.max(0, parent.height - clearance - height - (edge ? 0 : clearance > 0 ? 12 : 24))

    Row {
        id: row
        x: bar.edge ? 24 : (bar.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        AppIcon {
            objectName: "snackBarIcon"
            visible: bar.icon !== ""
            name: bar.icon
            color: Theme.onAccent
            size: 20
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: label
            objectName: "snackBarText"
            color: Theme.onAccent
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, bar.parent.width - 120)
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Timer { id: hideTimer; interval: 4000; onTriggered: bar.hide() }
    MouseArea { anchors.fill: parent; onClicked: bar.hide() }
}
