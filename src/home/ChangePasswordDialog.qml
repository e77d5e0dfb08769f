import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Ubah Password": three hidden fields. While the request waits only a spinner and "Batal"
// show; "Batal" then abandons the request and the fields come back as typed.
AppDialog {
    id: dialog
    objectName: "passwordDialog"
    property bool busy: false
    signal save(string current, string next, string confirm)
    signal abandon()

    title: "Ubah Password"
    defaultButton: saveButton
    modal: true
    // Esc is "Batal" while nothing is sent; a click beside it never throws the typed fields away.
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)

    onAboutToShow: { current.clear(); next.clear(); confirm.clear() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        ColumnLayout {
            visible: !dialog.busy
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: current
                objectName: "currentPasswordField"
                Accessible.name: "Password Saat Ini"
                Layout.fillWidth: true
                placeholderText: "Password Saat Ini"
                echoMode: TextInput.Password
                passwordCharacter: "•"
            }
            TextField {
                id: next
                objectName: "newPasswordField"
                Accessible.name: "Password Baru"
                Layout.fillWidth: true
                placeholderText: "Password Baru"
                echoMode: TextInput.Password
                passwordCharacter: "•"
            }
            TextField {
                id: confirm
                objectName: "confirmPasswordField"
                Accessible.name: "Konfirmasi Password Baru"
                Layout.fillWidth: true
                placeholderText: "Konfirmasi Password Baru"
                echoMode: TextInput.Password
                passwordCharacter: "•"
            }
        }
        BusyIndicator {
            objectName: "passwordBusy"
            visible: dialog.busy
            running: dialog.busy
            Layout.alignment: Qt.AlignHCenter
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "passwordCancel"
            text: "Batal"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: dialog.busy ? dialog.abandon() : dialog.close()
        }
        WriteButton {
            id: saveButton
            objectName: "passwordSave"
            visible: !dialog.busy
            text: "Simpan"
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            Material.background: Theme.accent
            Material.foreground: Theme.surface
            onTaken: dialog.save(current.text, next.text, confirm.text)
        }
    }
}
