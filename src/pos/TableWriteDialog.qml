import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A table write whose answer is late or never came: says so while the table's order is read
// back, counts down to the read that may let it go out again, and holds the window until the
// write is settled (found done, confirmed, sent again, or dropped). A write that may still be
// stored is dropped only after the cashier confirmed it. Each place in the footer keeps one kind
// of action (look or send or confirm; keep aside or not ours; drop), and a press goes through the
// write, which acts on the label shown long enough to be read.
AppDialog {
    id: dialog
    objectName: "tableWriteDialog"
    property TableWrite write: null
    readonly property bool checking: write !== null && write.checking
    // Dropping it may leave a stored write behind: asked first.
    readonly property bool dropAsks: write !== null && (write.canCheckAgain || write.waiting)
    property bool confirmingDrop: false
    onWriteChanged: confirmingDrop = false
    // Above the write's own sheet, which may open after it (a write taken back when due): set
    // before it opens, as the dimming is made from it.
    z: 2
    keepsKeyboard: true
    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: write !== null
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    title: "Status Belum Pasti"

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10
        // Which write this is: writes due together are answered one at a time, each named.
        Label {
            objectName: "tableWriteAbout"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.write ? dialog.write.about : ""
            font.bold: true
            wrapMode: Text.Wrap
            color: Theme.text
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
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
        // While confirming: what was sent beside the record the read shows.
        Rectangle {
            objectName: "tableWriteRecord"
            visible: dialog.write !== null && dialog.write.shownRecord !== "" && !dialog.confirmingDrop
            Layout.fillWidth: true
            implicitHeight: recordLabel.implicitHeight + 20
            radius: 8
            color: Theme.mutedSurface
            Label {
                id: recordLabel
                objectName: "tableWriteRecordText"
                anchors.fill: parent
                anchors.margins: 10
                text: dialog.write ? dialog.write.shownRecord : ""
                wrapMode: Text.Wrap
                color: Theme.text
            }
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 8
        spacing: 4
        // First place: look, send, or "it is this one".
        WriteButton {
            objectName: "tableWriteResend"
            visible: dialog.write !== null && dialog.write.canResend && !dialog.confirmingDrop
            text: "Kirim Ulang"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onTaken: dialog.write.pressFirst()
        }
        WriteButton {
            objectName: "tableWriteCheck"
            visible: dialog.write !== null && dialog.write.canCheckAgain && !dialog.confirmingDrop
            text: "Periksa Lagi"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onTaken: dialog.write.pressFirst()
        }
        WriteButton {
            objectName: "tableWriteOurs"
            visible: dialog.write !== null && dialog.write.confirming
            text: "Ya, Transaksi Ini"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onTaken: dialog.write.pressFirst()
        }
        // Second place: keep it aside, or "not this one".
        Button {
            objectName: "tableWriteSetAside"
            visible: dialog.write !== null && dialog.write.canSetAside && !dialog.confirmingDrop
            text: "Sisihkan"
            flat: true
            onClicked: dialog.write.pressSecond()
        }
        Button {
            objectName: "tableWriteNotOurs"
            visible: dialog.write !== null && dialog.write.confirming
            text: "Bukan"
            flat: true
            onClicked: dialog.write.pressSecond()
        }
        // Third place: drop it ("Lepaskan" asks first).
        Button {
            objectName: "tableWriteDrop"
            visible: dialog.dropAsks && !dialog.confirmingDrop
            text: "Lepaskan"
            flat: true
            onClicked: dialog.confirmingDrop = dialog.write.pressDrop()
        }
        Button {
            objectName: "tableWriteDiscard"
            visible: dialog.write !== null && dialog.write.canResend && !dialog.confirmingDrop
            text: "Tidak Jadi"
            flat: true
            onClicked: dialog.confirmingDrop = dialog.write.pressDrop()
        }
        Button {
            objectName: "tableWriteDropYes"
            visible: dialog.confirmingDrop && dialog.write !== null && (dialog.dropAsks || dialog.write.canResend)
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
    }
}
