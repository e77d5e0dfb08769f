import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One POS mode of the open form; the chosen one is framed and tinted in the accent colour.
AbstractButton {
    id: tile
    text: title
    property string title
    property string line
    property string iconName
    property bool chosen: false
    // Read as checked while chosen; a press leaves that to the choice it makes.
    checkable: true
    checked: chosen
    onToggled: checked = Qt.binding(() => tile.chosen)
    implicitHeight: 96

    background: Rectangle {
        radius: 12
        color: tile.chosen ? Theme.accentSoft : Theme.surface
        border.width: tile.chosen ? 2 : 1
        border.color: tile.chosen ? Theme.accent : Theme.border
    }
    contentItem: ColumnLayout {
        spacing: 4
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: tile.iconName
            size: 26
            color: tile.chosen ? Theme.accent : Theme.subtleText
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: tile.title
            font.weight: Font.Bold
            color: tile.chosen ? Theme.accent : Theme.text
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: tile.line
            font.pixelSize: 12
            color: Theme.subtleText
        }
    }
}
