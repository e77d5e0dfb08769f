import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Transaksi Anda Diselesaikan Kasir Lain" on the hub: this cashier's unsettled writes that another
// cashier on this till let go (or settled by a look), each saying which write, who, when and what
// that look found. Each stays until its "Sudah Dibaca" is pressed.
ElevatedCard {
    id: card
    objectName: "letGoNoticesCard"
    property HomeScreen screen
    readonly property var notices: screen ? screen.letGoNotices : []
    visible: notices.length > 0
    Layout.fillWidth: true
    Layout.preferredHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon { name: "warning"; size: 24; color: Theme.warning }
            Label {
                Layout.fillWidth: true
                text: "Transaksi Anda Diselesaikan Kasir Lain"
                font.pixelSize: 16
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                color: Theme.text
            }
        }
        Repeater {
            model: card.notices
            ColumnLayout {
                id: row
                objectName: "letGoNotice" + index
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Label {
                    objectName: "letGoNoticeText" + row.index
                    Layout.fillWidth: true
                    text: row.modelData.text
                    wrapMode: Text.Wrap
                    color: Theme.text
                }
                RowLayout {
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "letGoSeen" + row.index
                        text: "Sudah Dibaca"
                        flat: true
                        Material.foreground: Theme.accent
                        Accessible.name: "Sudah Dibaca: " + row.modelData.text
                        onClicked: card.screen.acknowledgeLetGo(row.modelData.key)
                    }
                }
            }
        }
    }
}
