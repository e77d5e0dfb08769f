import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Transaksi Anda Diselesaikan Kasir Lain", on the cashier hub and on the owner's POS dashboard:
// this user's unsettled writes that another cashier on this till let go (or settled by a look),
// each saying which write, who, when, what that look found and where its shift's sales are
// listed. Each stays until its "Sudah Dibaca" is pressed.
ElevatedCard {
    id: card
    objectName: "letGoNoticesCard"
    // [{key, text}]
    property var notices: []
    // "Sudah Dibaca" on the notice of `key`.
    signal seen(string key)
    // "Lihat Riwayat Shift": the shift history, where the write's shift lists its sales.
    signal historyRequested()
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
                        objectName: "letGoHistory" + row.index
                        text: "Lihat Riwayat Shift"
                        flat: true
                        Material.foreground: Theme.accent
                        Accessible.name: "Lihat Riwayat Shift: " + row.modelData.text
                        onClicked: card.historyRequested()
                    }
                    Button {
                        objectName: "letGoSeen" + row.index
                        text: "Sudah Dibaca"
                        flat: true
                        Material.foreground: Theme.accent
                        Accessible.name: "Sudah Dibaca: " + row.modelData.text
                        onClicked: card.seen(row.modelData.key)
                    }
                }
            }
        }
    }
}
