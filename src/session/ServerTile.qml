import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One of the two server choices of the login form; filled with the accent while selected.
Rectangle {
    id: tile
    property string label
    property string iconName
    property bool selected: false
    signal chosen()

    Layout.fillWidth: true
    Layout.preferredHeight: 52
    radius: 12
    color: selected ? Theme.accent : tileMouse.containsMouse ? Theme.tileHover : Theme.mutedSurface
    border.width: selected ? 0 : 1
    border.color: Theme.divider
    Behavior on color { ColorAnimation { duration: 150 * Theme.motion } }
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: selected

    Row {
        anchors.centerIn: parent
        spacing: 8
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: tile.iconName
            size: 20
            color: tile.selected ? Theme.onAccent : Theme.subtleText
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.label
            font.pixelSize: 14
            font.weight: tile.selected ? Font.Bold : Font.Medium
            color: tile.selected ? Theme.onAccent : Theme.subtleText
        }
    }
    MouseArea {
        id: tileMouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.chosen()
    }
}
