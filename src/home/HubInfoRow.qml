import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One row of the hub's cards: an icon, the label in grey, the value in bold at the right end.
RowLayout {
    id: row
    property string iconName
    property string label
    property string value
    property color valueColor: Theme.text
    Layout.fillWidth: true
    spacing: 10
    AppIcon { name: row.iconName; size: 18; color: Theme.subtleText }
    Label { text: row.label; font.pixelSize: 14; color: Theme.subtleText }
    Item { Layout.fillWidth: true }
    Label {
        objectName: "value_" + row.label
        text: row.value
        font.pixelSize: 14
        font.weight: Font.Bold
        color: row.valueColor
    }
}
