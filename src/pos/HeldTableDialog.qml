import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A table held by another cashier's (or another shift's) write of uncertain outcome, refused a
// write here: says whose it is and when it was sent, reads the table for it ("Periksa"), lets the
// cashier say whether a record shown late is that write, and lets it go after a confirmation
// naming whose it is. It lies above the sheets, set before it opens.
AppDialog {
    id: dialog
    objectName: "heldTableDialog"
    property HeldTable hold: null
    property bool confirmingDrop: false
    readonly property bool checking: hold !== null && hold.checking
    readonly property bool confirming: hold !== null && hold.confirming
    z: 2
    keepsKeyboard: true
    anchors.centerIn: Overlay.overlay
    modal: true
    // Closed by its own buttons only: "Tutup" leaves the table held.
    closePolicy: Popup.NoAutoClose
    visible: hold !== null && hold.shown
    onVisibleChanged: confirmingDrop = false
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    title: "Meja Tertahan"

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            BusyIndicator { Layout.preferredWidth: 32; Layout.preferredHeight: 32; running: dialog.checking; visible: running }
            AppIcon { visible: !dialog.checking; name: "warning"; size: 28; color: Theme.warning }
            Label {
                objectName: "heldTableNotice"
                Layout.fillWidth: true
                text: !dialog.hold ? "" : dialog.confirmingDrop ? dialog.hold.letGoQuestion : dialog.hold.notice
                wrapMode: Text.Wrap
                color: Theme.text
            }
        }
        Rectangle {
            visible: dialog.confirming && !dialog.confirmingDrop
            Layout.fillWidth: true
            implicitHeight: recordLabel.implicitHeight + 20
            radius: 8
            color: Theme.mutedSurface
            Label {
                id: recordLabel
                objectName: "heldTableRecord"
                anchors.fill: parent
                anchors.margins: 10
                text: dialog.hold ? dialog.hold.shownRecord : ""
                wrapMode: Text.Wrap
                color: Theme.text
            }
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 8
        spacing: 4
        Button {
            objectName: "heldTableCheck"
            visible: !dialog.confirmingDrop && !dialog.confirming
            enabled: !dialog.checking
            text: "Periksa"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: dialog.hold.pressFirst()
        }
        Button {
            objectName: "heldTableOurs"
            visible: !dialog.confirmingDrop && dialog.confirming
            text: "Ya, Transaksi Ini"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: dialog.hold.pressFirst()
        }
        Button {
            objectName: "heldTableNotOurs"
            visible: !dialog.confirmingDrop && dialog.confirming
            text: "Bukan"
            flat: true
            onClicked: dialog.hold.notThisOne()
        }
        Button {
            objectName: "heldTableDrop"
            visible: !dialog.confirmingDrop
            enabled: !dialog.checking
            text: "Lepaskan"
            flat: true
            onClicked: dialog.confirmingDrop = true
        }
        Button {
            objectName: "heldTableClose"
            visible: !dialog.confirmingDrop
            enabled: !dialog.checking
            text: "Tutup"
            flat: true
            onClicked: dialog.hold.dismiss()
        }
        Button {
            objectName: "heldTableDropYes"
            visible: dialog.confirmingDrop
            text: "Ya, Lepaskan"
            flat: true
            Material.foreground: Theme.error
            onClicked: { dialog.confirmingDrop = false; dialog.hold.letGo() }
        }
        Button {
            objectName: "heldTableDropNo"
            visible: dialog.confirmingDrop
            text: "Tidak"
            flat: true
            onClicked: dialog.confirmingDrop = false
        }
    }
}
