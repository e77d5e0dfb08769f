import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The full-width save button of the kasbon forms: its icon and text centred as on every main
// button, a spinner in place of the icon while the form saves.
WriteButton {
    id: button
    required property bool saving
    required property string label
    required property string busyLabel
    text: saving ? busyLabel : label
    implicitHeight: 52
    highlighted: true
    enabled: !saving
    Material.accent: Theme.accent
    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            objectName: button.objectName + "Content"
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator { visible: button.saving; running: visible; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter }
            AppIcon { visible: !button.saving; name: "check"; size: 18; color: Theme.onAccent; anchors.verticalCenter: parent.verticalCenter }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: Theme.onAccent
                font.weight: Font.Bold
            }
        }
    }
}
