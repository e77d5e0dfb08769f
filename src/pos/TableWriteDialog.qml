import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A table write whose answer is late or never came: says so while the table's order is read
// back, counts down to the read that may let it go out again, and holds the window until the
// write is settled (found done, confirmed, sent again, or dropped). A write that may still be
// stored is dropped only after the cashier confirmed it.
AppDialog {
    id: dialog
    objectName: "tableWriteDialog"
    property TableWrite write: null
    readonly property bool checking: write !== null && write.checking
    // Dropping it may leave a stored write behind: asked first.
    readonly property bool dropAsks: write !== null && (write.canCheckAgain || write.waiting)
    property bool confirmingDrop: false
    onWriteChanged: confirmingDrop = false
    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: write !== null
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    title: "Status Belum Pasti"

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        BusyIndicator {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            running: dialog.checking
            visible: running
        }
        AppIcon { visible: !dialog.checking; name: "warning"; size: 28; color: Theme.warning }
        Label {
            objectName: "tableWriteNotice"
            Layout.fillWidth: true
            text: !dialog.write ? ""
                  : dialog.confirmingDrop ? "Transaksi ini mungkin sudah tercatat di server. Jika dilepas, periksa pesanan meja dan riwayat transaksi sebelum mengirim lagi. Lepaskan?"
                  : dialog.write.notice
            wrapMode: Text.Wrap
            color: Theme.text
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 8
        spacing: 4
        Button {
            objectName: "tableWriteResend"
            visible: dialog.write !== null && dialog.write.canResend
            text: "Kirim Ulang"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: dialog.write.resend()
        }
        Button {
            objectName: "tableWriteCheck"
            visible: dialog.write !== null && dialog.write.canCheckAgain && !dialog.confirmingDrop
            text: "Periksa Lagi"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: dialog.write.checkAgain()
        }
        Button {
            objectName: "tableWriteDrop"
            visible: dialog.dropAsks && !dialog.confirmingDrop
            text: "Lepaskan"
            flat: true
            onClicked: dialog.confirmingDrop = true
        }
        Button {
            objectName: "tableWriteDropYes"
            visible: dialog.dropAsks && dialog.confirmingDrop
            text: "Ya, Lepaskan"
            flat: true
            Material.foreground: Theme.error
            onClicked: { dialog.confirmingDrop = false; dialog.write.discard() }
        }
        Button {
            objectName: "tableWriteDropNo"
            visible: dialog.confirmingDrop
            text: "Tidak"
            flat: true
            onClicked: dialog.confirmingDrop = false
        }
        Button {
            objectName: "tableWriteSetAside"
            visible: dialog.write !== null && dialog.write.canSetAside && !dialog.confirmingDrop
            text: "Sisihkan"
            flat: true
            onClicked: dialog.write.setAside()
        }
        Button {
            objectName: "tableWriteOurs"
            visible: dialog.write !== null && dialog.write.confirming
            text: "Ya, Transaksi Ini"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: dialog.write.confirmFound(true)
        }
        Button {
            objectName: "tableWriteNotOurs"
            visible: dialog.write !== null && dialog.write.confirming
            text: "Bukan"
            flat: true
            onClicked: dialog.write.confirmFound(false)
        }
        Button {
            objectName: "tableWriteDiscard"
            visible: dialog.write !== null && dialog.write.canResend
            text: "Tidak Jadi"
            flat: true
            onClicked: dialog.write.discard()
        }
    }
}
