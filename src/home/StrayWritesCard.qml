import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Transaksi Belum Pasti" on the hub: unsettled writes no terminal takes up any more (their shift
// is no longer open, or their record cannot be read), each with what is known of it. The
// cashier looks for it in the sales history, then may set it aside after a confirmation.
ElevatedCard {
    id: card
    objectName: "strayWritesCard"
    property HomeScreen screen
    readonly property var writes: screen ? screen.strayWrites : []
    visible: writes.length > 0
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
                text: "Transaksi Belum Pasti"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.text
            }
        }
        Label {
            Layout.fillWidth: true
            text: "Jawaban server untuk transaksi berikut tidak pernah diterima, dan transaksinya tidak lagi "
                  + "ditangani kasir. Transaksi ini mungkin sudah tersimpan: periksa di riwayat transaksi sebelum "
                  + "mencatatnya lagi."
            wrapMode: Text.Wrap
            color: Theme.subtleText
        }
        Repeater {
            model: card.writes
            ColumnLayout {
                id: row
                objectName: "strayWrite" + index
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.title
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    color: Theme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.detail
                    wrapMode: Text.WrapAnywhere
                    color: Theme.subtleText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "strayCheck" + row.index
                        text: "Periksa Riwayat"
                        flat: true
                        onClicked: card.screen.checkStrayWrite()
                    }
                    Button {
                        objectName: "straySetAside" + row.index
                        text: "Sisihkan"
                        flat: true
                        Material.foreground: Theme.error
                        onClicked: { setAsideDialog.storeKey = row.modelData.storeKey; setAsideDialog.open() }
                    }
                }
            }
        }
    }

    AppDialog {
        id: setAsideDialog
        objectName: "setAsideDialog"
        property string storeKey
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, (parent ? parent.width : 440) - 32)
        title: "Sisihkan Transaksi"
        Label {
            width: parent.width
            text: "Transaksi ini MUNGKIN SUDAH TERSIMPAN di server. Jika disisihkan, transaksi ini hilang dari "
                  + "daftar dan tidak akan diperiksa atau dikirim lagi. Pastikan sudah diperiksa di riwayat "
                  + "transaksi. Tetap sisihkan?"
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            Button {
                objectName: "setAsideYes"
                text: "Ya, Sisihkan"
                flat: true
                Material.foreground: Theme.error
                onClicked: setAsideDialog.accept()
            }
            Button { objectName: "setAsideNo"; text: "Batal"; flat: true; onClicked: setAsideDialog.reject() }
        }
        onAccepted: card.screen.setAsideStrayWrite(storeKey)
    }
}
