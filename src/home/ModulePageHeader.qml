import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A white title bar with a back arrow, a title and a subtitle; no elevation, a hairline below.
ToolBar {
    id: bar
    property string title
    property string subtitle
    property string backTooltip: "Kembali"
    // Off while the page waits for an answer that must land on it.
    property bool backEnabled: true
    // Buttons at the right end of the bar.
    property alias actions: actionRow.data
    signal back()

    Material.background: Theme.surface
    Material.elevation: 0
    implicitHeight: 68
    background: Rectangle {
        color: Theme.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 16
        spacing: 8
        ToolButton {
            id: backButton
            objectName: "pageBack"
            enabled: bar.backEnabled
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Accessible.name: bar.backTooltip
            ToolTip.visible: hovered && visible // not from a page covered since
            ToolTip.text: bar.backTooltip
            ToolTip.delay: 500
            onClicked: bar.back()
            contentItem: Item {
                AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: backButton.enabled ? Theme.text : Theme.hintText }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: bar.title
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: bar.subtitle
                font.pixelSize: 12
                color: Theme.subtleText
                elide: Text.ElideRight
            }
        }
        RowLayout {
            id: actionRow
            spacing: 4
        }
    }
}
