import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The close refused over writes of the shift whose answer never came: it stays until the cashier
// has read it, naming each write and whose it is. With `noticesOnly` the writes listed (kasbon
// writes that move no cash of the drawer) are only to be seen: "Lanjut Tutup Shift" goes on.
AppDialog {
    id: dialog
    objectName: "closeBlockedDialog"
    property var blockers: []
    property bool noticesOnly: false
    signal dismissed()
    signal continued()

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    onClosed: dialog.dismissed()

    header: RowLayout {
        spacing: 10
        Item { Layout.preferredWidth: 14 }
        AppIcon { Layout.topMargin: 16; name: "warning"; size: 22; color: Theme.warning }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 4
            text: dialog.noticesOnly ? "Periksa Dulu Sebelum Menutup Shift" : "Shift Belum Bisa Ditutup"
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.text
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Label {
            Layout.fillWidth: true
            text: dialog.noticesOnly
                  ? "Catatan kas bon Anda berikut belum pasti tersimpan di server. Catatan ini tidak mengubah uang "
                    + "di laci; pastikan nanti di halaman Kas Bon."
                  : "Masih ada transaksi yang belum pasti tersimpan di server. Selesaikan penjualan di Kasir dan "
                    + "pembayaran kas bon tunai di halaman Kas Bon sebelum menutup shift."
            wrapMode: Text.Wrap
            color: Theme.text
        }
        Repeater {
            model: dialog.blockers
            ColumnLayout {
                id: blocker
                objectName: "closeBlocker" + index
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 2
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Label {
                    Layout.fillWidth: true
                    text: blocker.modelData.title
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    color: Theme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: blocker.modelData.detail
                    wrapMode: Text.Wrap
                    color: Theme.subtleText
                }
            }
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 8
        WriteButton {
            objectName: "closeContinue"
            visible: dialog.noticesOnly
            text: "Lanjut Tutup Shift"
            flat: true
            Material.foreground: Theme.accent
            onTaken: {
                dialog.continued()
                dialog.close()
            }
        }
        Button {
            objectName: "closeBlockedOk"
            text: dialog.noticesOnly ? "Batal" : "Mengerti"
            flat: true
            onClicked: dialog.close()
        }
    }
}
