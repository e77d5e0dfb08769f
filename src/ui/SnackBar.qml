import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A floating message at the bottom of the window. show() replaces whatever is shown at once;
// queue() waits until the message on screen has had its time.
Rectangle {
    id: bar
    objectName: "snackBar"
    property alias text: label.text
    property bool isError: true
    property string icon: ""
    property var pending: []

    // colour: the background; icon: "check", "warning", "badge" or "" for none.
    function show(message, colour, durationMs, icon) {
        pending = []
        present(message, colour, durationMs, icon)
    }
    function queue(message, colour, durationMs, icon) {
        if (!bar.visible) {
            present(message, colour, durationMs, icon)
            return
        }
        const next = pending.slice()
        next.push({ message: message, colour: colour, durationMs: durationMs, icon: icon })
        pending = next
    }
    function hide() {
        bar.visible = false
        hideTimer.stop()
        showNext()
    }
    function present(message, colour, durationMs, icon) {
        label.text = message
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
        present(next.message, next.colour, next.durationMs, next.icon)
    }

    visible: false
    z: 1000
    radius: 10
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 48, row.implicitWidth + 40)
    height: row.implicitHeight + 28

    Row {
        id: row
        anchors.centerIn: parent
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
