import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One printer choice in the print sheet: marked with the accent colour when chosen.
Rectangle {
    id: card
    property string title
    property string subtitle
    property string iconName: "printer"
    property bool selected: false
    property bool showSettings: false
    property bool showMark: false
    property bool subtitleSmall: false
    signal tapped()
    signal settingsTapped()

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: selected ? Theme.withAlpha(Theme.accent, 0.06) : Theme.surface
    border.width: selected ? 2 : 1
    border.color: selected ? Theme.accent : Theme.border

    CardTapArea {
        anchors.fill: parent
        accessibleName: card.title
        checkable: true
        checked: card.selected
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 12

        PrintIcon {
            name: card.iconName
            color: card.selected ? Theme.accent : Theme.hintText
            size: 26
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: card.selected ? Font.Bold : Font.Medium
                color: card.selected ? Theme.accent : Theme.text
            }
            Label {
                Layout.fillWidth: true
                text: card.subtitle
                visible: text.length > 0
                elide: Text.ElideRight
                font.pixelSize: card.subtitleSmall ? 11 : 12
                color: Theme.subtleText
            }
        }
        ToolButton {
            visible: card.showSettings
            objectName: card.objectName + "Settings"
            Accessible.name: "Atur IP Printer Wi-Fi"
            contentItem: PrintIcon { name: "settings"; color: Theme.subtleText; size: 20 }
            onClicked: card.settingsTapped()
        }
        PrintIcon {
            visible: card.showMark
            name: card.selected ? "check" : "circle"
            color: card.selected ? Theme.accent : Theme.border
            size: 22
            Layout.rightMargin: 6
        }
    }
}
