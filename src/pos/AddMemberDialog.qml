import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Daftarkan Member Baru": name and phone; the terminal registers and selects the new member.
AppDialog {
    id: dialog
    objectName: "addMemberDialog"
    property PosTerminalScreen terminal
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    modal: true
    title: "Daftarkan Member Baru"
    onAboutToShow: { nameField.text = ""; phoneField.text = "" }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        TextField { id: nameField; objectName: "memberName"; Layout.fillWidth: true; placeholderText: "Nama Lengkap" }
        TextField {
            id: phoneField
            objectName: "memberPhone"
            Layout.fillWidth: true
            placeholderText: "Nomor Telepon (Opsional)"
            inputMethodHints: Qt.ImhDialableCharactersOnly
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "memberCancel"; text: "Batal"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
        Button {
            objectName: "memberSave"
            text: "Simpan"
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: if (dialog.terminal.registerMember(nameField.text, phoneField.text)) dialog.close()
        }
        onRejected: dialog.close()
    }
}
