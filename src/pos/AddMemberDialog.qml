import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Daftarkan Member Baru": name and phone; the terminal registers and selects the new member.
// The dialog stays open and busy until the server answered; a lost answer is said here.
AppDialog {
    id: dialog
    objectName: "addMemberDialog"
    property PosTerminalScreen terminal
    readonly property bool saving: terminal !== null && terminal.customer.memberSaving
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    modal: true
    closePolicy: saving ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    title: "Daftarkan Member Baru"
    defaultButton: saveButton
    // A lost registration's fields stay as sent, so "Simpan" sends the same again; one kept from
    // an earlier terminal comes back as it was sent.
    onAboutToShow: {
        const pending = terminal.customer.memberPending
        if (pending.name !== undefined && terminal.customer.memberNotice === "") {
            nameField.text = pending.name
            phoneField.text = pending.phone
        } else if (terminal.customer.memberNotice === "") {
            nameField.text = ""
            phoneField.text = ""
        }
    }
    onClosed: if (saving) open(); else terminal.customer.memberDialogClosed()

    Connections {
        target: dialog.terminal ? dialog.terminal.customer : null
        function onMemberRegistrationFinished() {
            if (dialog.terminal.customer.memberNotice === "")
                dialog.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        TextField { id: nameField; objectName: "memberName"; Accessible.name: "Nama Lengkap"; Layout.fillWidth: true; enabled: !dialog.saving; placeholderText: "Nama Lengkap" }
        TextField {
            id: phoneField
            objectName: "memberPhone"
            Accessible.name: "Nomor Telepon"
            Layout.fillWidth: true
            enabled: !dialog.saving
            placeholderText: "Nomor Telepon (Opsional)"
            inputMethodHints: Qt.ImhDialableCharactersOnly
        }
        RowLayout {
            visible: dialog.saving
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator { Layout.preferredWidth: 28; Layout.preferredHeight: 28; running: dialog.saving }
            Label { Layout.fillWidth: true; text: "Menyimpan pelanggan..."; color: Theme.subtleText }
        }
        Label {
            objectName: "memberNotice"
            visible: text !== ""
            Layout.fillWidth: true
            text: dialog.terminal ? dialog.terminal.customer.memberNotice : ""
            wrapMode: Text.Wrap
            color: Theme.warning
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "memberCancel"
            text: "Batal"
            flat: true
            enabled: !dialog.saving
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        WriteButton {
            id: saveButton
            objectName: "memberSave"
            text: "Simpan"
            enabled: !dialog.saving
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onTaken: dialog.terminal.customer.registerMember(nameField.text, phoneField.text)
        }
        onRejected: if (!dialog.saving) dialog.close()
    }
}
