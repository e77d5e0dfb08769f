import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Keluar Aplikasi": "Batal" or a tap outside closes it; "Keluar" closes it and confirms.
AppDialog {
    id: dialog
    objectName: "logoutDialog"
    signal confirmed()
    anchors.centerIn: Overlay.overlay
    modal: true
    padding: 24
    topPadding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 20; color: Theme.surface }

    contentItem: ColumnLayout {
        objectName: "logoutDialogContent"
        spacing: 14
        Rectangle {
            width: 52; height: 52; radius: 26
            color: Theme.withAlpha(Theme.danger, 0.10)
            AppIcon { anchors.centerIn: parent; name: "power"; size: 26; color: Theme.danger }
        }
        Label {
            text: "Keluar Aplikasi"
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.text
        }
        Label {
            Layout.fillWidth: true
            text: "Apakah Anda yakin ingin keluar dari aplikasi Velko Nuv?"
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.subtleText
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10
            Item { Layout.fillWidth: true }
            Button {
                id: cancelButton
                objectName: "logoutCancel"
                text: "Batal"
                flat: true
                font.capitalization: Font.MixedCase
                font.weight: Font.DemiBold
                Material.foreground: Theme.subtleText
                onClicked: dialog.close()
            }
            Button {
                id: confirmButton
                objectName: "logoutConfirm"
                text: "Keluar"
                leftPadding: 22
                rightPadding: 22
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
                contentItem: Label {
                    text: confirmButton.text
                    color: Theme.onAccent
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 10
                    color: confirmButton.down ? Qt.darker(Theme.accent, 1.1) : Theme.accent
                }
            }
        }
    }
}
