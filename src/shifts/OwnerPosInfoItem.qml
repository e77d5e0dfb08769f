import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One detail of the owner's open shift: an icon, a caption and a one-line value.
RowLayout {
    id: item
    property string icon
    property string label
    property string value
    property color valueColor: Theme.strongText
    Layout.fillWidth: true
    spacing: 10
    AppIcon { name: item.icon; size: 20; color: Theme.subtleText }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        Label { text: item.label; font.pixelSize: 11; color: Theme.subtleText }
        Label {
            Layout.fillWidth: true
            text: item.value
            font.bold: true
            color: item.valueColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
