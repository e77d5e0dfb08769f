import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A floating message at the bottom of the window: red for errors, green for success.
Rectangle {
    id: bar
    objectName: "snackBar"
    property alias text: label.text
    property bool isError: true

    function show(message, colour) {
        label.text = message
        bar.color = colour
        bar.isError = colour === Theme.error
        bar.visible = true
        hideTimer.restart()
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
        Text {
            text: bar.isError ? "\u26A0" : "\u2713"
            color: Theme.onAccent
            font.pixelSize: 18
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

    Timer { id: hideTimer; interval: 4000; onTriggered: bar.visible = false }
    MouseArea { anchors.fill: parent; onClicked: bar.visible = false }
}
