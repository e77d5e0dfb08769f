import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The title bar of an owner report page: back, the title and a refresh button that stays
// usable while a load runs.
ToolBar {
    id: bar
    property string title
    // Pages refreshed by pulling their list show no refresh button.
    property bool refreshable: true
    signal back()
    signal refresh()

    Material.background: Theme.surface
    Material.elevation: 0
    implicitHeight: 60
    background: Rectangle {
        color: Theme.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        ToolButton {
            objectName: "reportBack"
            Accessible.name: "Kembali"
            onClicked: bar.back()
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
        }
        Label {
            Layout.fillWidth: true
            text: bar.title
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.text
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "reportRefresh"
            visible: bar.refreshable
            Accessible.name: "Muat Ulang"
            ToolTip.visible: hovered && visible // not from a page covered since
            ToolTip.text: "Muat Ulang"
            ToolTip.delay: 500
            onClicked: bar.refresh()
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.accent } }
        }
    }
}
