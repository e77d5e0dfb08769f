import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// An entry of the launcher's bottom navigation: an icon over its label.
Item {
    id: entry
    property string label
    property string iconName
    property bool selected: false
    // The entry's colour; shown while selected, or always when `alwaysTinted`.
    property color tone: Theme.accent
    property bool alwaysTinted: false
    signal activated()

    readonly property color shade: selected || alwaysTinted ? tone : Theme.subtleText
    Layout.fillWidth: true
    Layout.fillHeight: true
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checkable: !alwaysTinted
    Accessible.checked: selected

    Column {
        anchors.centerIn: parent
        spacing: 4
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 28
            radius: 14
            color: entry.selected ? Theme.withAlpha(entry.tone, 0.12)
                 : navMouse.containsMouse ? Theme.mutedSurface : Theme.transparent
            AppIcon { anchors.centerIn: parent; name: entry.iconName; size: 20; color: entry.shade }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: entry.label
            font.pixelSize: 12
            font.weight: entry.selected ? Font.Bold : Font.Medium
            color: entry.shade
        }
    }
    MouseArea {
        id: navMouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.activated()
    }
}
