import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A message at the bottom of the window: a floating rounded box, or a bar along the bottom edge.
// show() replaces whatever is shown at once; queue() waits until the message on screen has had
// its time. It lies in `lane`, the strip along the window's bottom edge that pages end above,
// or above `clearance`, the bottom part of the window an open sheet takes. In the lane it keeps
// to the lane's height: a longer message is set smaller (three lines at most) rather than reaching over the page.
Rectangle {
    id: bar
    objectName: "snackBar"
    property alias text: label.text
    property bool isError: true
    property string icon: ""
    property bool edge: false
    property real clearance: 0
    property real lane: 0
    readonly property bool inLane: clearance <= 0 && lane > 0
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
    readonly property real naturalHeight: Math.max(20, label.implicitHeight) + 28
    height: inLane ? Math.min(naturalHeight, lane - (edge ? 0 : 8)) : naturalHeight
    x: edge ? 0 : (parent.width - width) / 2
    // Centred in the lane (along the edge when `edge`), or right above the clearance (24 px above
    // the window's edge with neither); never above the window's top.
    y: Math.max(0, inLane ? parent.height - (edge ? height : (lane + height) / 2)
                          : parent.height - clearance - height - (edge ? 0 : clearance > 0 ? 12 : 24))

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
            height: Math.min(implicitHeight, bar.height - 8)
            font.pixelSize: 14
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            maximumLineCount: 3
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Timer { id: hideTimer; interval: 4000; onTriggered: bar.hide() }
    // A tap dismisses it; a screen reader reads the message on the button that does.
    MouseArea {
        anchors.fill: parent
        onClicked: bar.hide()
        Accessible.role: Accessible.Button
        Accessible.name: "Tutup pesan: " + label.text
        Accessible.onPressAction: bar.hide()
    }
}
