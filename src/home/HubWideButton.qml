import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A full-width button of the hub: an icon and a bold caption on a solid colour.
Button {
    id: button
    property string iconName
    property color tone: Theme.accent
    Layout.fillWidth: true
    Layout.preferredHeight: 56
    Material.background: tone
    Material.foreground: Theme.surface
    contentItem: Item {
        implicitHeight: 28
        Row {
            anchors.centerIn: parent
            spacing: 10
            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: button.iconName; size: 22; color: Theme.surface }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font.pixelSize: 15
                font.weight: Font.Bold
                color: Theme.surface
            }
        }
    }
}
