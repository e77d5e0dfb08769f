import QtQuick
import Velko
import QtQuick.Controls

// A choice chip: accent fill and a white bold label when selected, outlined otherwise.
Rectangle {
    id: chip
    property string text
    property bool selected: false
    // Off for a chip that acts once (a suggested amount) rather than stays chosen.
    property bool checkable: true
    property color tone: Theme.accent
    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 34
    radius: 17
    color: selected ? tone : Theme.surface
    border.color: selected ? tone : Theme.divider
    opacity: enabled ? 1 : 0.6
    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        color: chip.selected ? Theme.onAccent : Theme.text
        font.weight: chip.selected ? Font.Bold : Font.Normal
    }
    CardTapArea {
        anchors.fill: parent
        accessibleName: chip.text
        checkable: chip.checkable
        checked: chip.selected
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
