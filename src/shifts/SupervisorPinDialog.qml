import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Otorisasi Supervisor": the one-time PIN a supervisor gives when the server asks for approval.
AppDialog {
    id: dialog
    objectName: "pinDialog"
    property bool submitting: false
    property string error
    signal submit(string pin)
    signal cancel()

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 400) - 48)

    onAboutToShow: pin.clear()
    onOpened: pin.forceActiveFocus()

    header: RowLayout {
        spacing: 10
        Item { Layout.preferredWidth: 14 }
        AppIcon { name: "lock"; size: 22; color: Theme.accent }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.bottomMargin: 4
            text: "Otorisasi Supervisor"
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.text
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: "Setiap pembukaan sesi kasir memerlukan PIN Otorisasi Supervisor."
            wrapMode: Text.WordWrap
            color: Theme.subtleText
        }
        TextField {
            id: pin
            objectName: "pinField"
            Layout.fillWidth: true
            // The style hides a placeholder while the field has the focus, which it has from the
            // start: the hint is drawn here instead, beside the caret rather than under it.
            Accessible.name: "PIN 6 DIGIT"
            echoMode: TextInput.Password
            passwordCharacter: "•"
            maximumLength: 6
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            font.pixelSize: 24
            font.letterSpacing: 8
            onAccepted: verifyButton.take()
            // A PIN typed again after a refusal is a new press, however quick.
            onTextEdited: verifyButton.settle.release()
            // Esc is "Batal", and as "Batal" does nothing while the PIN is being checked.
            Keys.onEscapePressed: if (!dialog.submitting) dialog.cancel()
            Label {
                objectName: "pinHint"
                anchors.left: parent.left
                anchors.leftMargin: pin.leftPadding + 12
                anchors.verticalCenter: parent.verticalCenter
                visible: pin.length === 0 && pin.preeditText.length === 0
                text: "PIN 6 DIGIT"
                font.pixelSize: 18
                font.letterSpacing: 4
                color: Theme.hintText
            }
        }
        Label {
            objectName: "pinError"
            Layout.fillWidth: true
            visible: dialog.error.length > 0
            text: dialog.error
            wrapMode: Text.WordWrap
            color: Theme.error
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "pinCancel"
            text: "Batal"
            flat: true
            enabled: !dialog.submitting
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: dialog.cancel()
        }
        WriteButton {
            id: verifyButton
            objectName: "pinVerify"
            text: dialog.submitting ? "" : "Verifikasi"
            enabled: !dialog.submitting
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            onTaken: dialog.submit(pin.text)
            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: dialog.submitting
                running: visible
            }
        }
    }
}
