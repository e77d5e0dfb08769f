import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The network printer's address dialog. The owner decides what "Simpan" stores.
AppDialog {
    id: dialog
    objectName: "wifiIpDialog"
    property string initialText: "192.168.1.100"
    signal saveRequested(string typed)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, parent ? parent.width - 48 : 380)
    modal: true
    title: "Atur IP Printer Wi-Fi"
    Material.accent: Theme.accent

    onAboutToShow: field.text = initialText
    onOpened: field.forceActiveFocus()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: "Masukkan IP address printer Wi-Fi Anda (port 9100):"
            wrapMode: Text.Wrap
            color: Theme.text
        }
        TextField {
            id: field
            objectName: "wifiIpField"
            Accessible.name: "IP address printer Wi-Fi"
            Layout.fillWidth: true
            placeholderText: "192.168.1.100"
            inputMethodHints: Qt.ImhPreferNumbers
            onAccepted: dialog.accept()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "wifiIpCancel"
            text: "Batal"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "wifiIpSave"
            text: "Simpan"
            flat: true
            Material.foreground: Theme.accent
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    onAccepted: saveRequested(field.text)
}
