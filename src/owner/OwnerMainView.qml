import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's console: the home tab above a bottom navigation with "Beranda" and "Exit".
Page {
    id: page
    objectName: "ownerMainView"
    property SessionContext session

    OwnerMainScreen {
        id: screen
        session: page.session
    }

    background: Rectangle { color: Theme.pageBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        Label {
            objectName: "ownerGreeting"
            text: "Halo, " + screen.displayName
            font.pixelSize: 26
            font.weight: Font.ExtraBold
            color: Theme.text
        }
        Label {
            text: "Beranda Pemilik"
            color: Theme.subtleText
            font.pixelSize: 15
        }
        Item { Layout.fillHeight: true }
    }

    footer: TabBar {
        id: nav
        objectName: "ownerNav"
        currentIndex: 0
        TabButton { text: "Beranda"; objectName: "ownerNavHome" }
        TabButton {
            text: "Exit"
            objectName: "ownerNavExit"
            onClicked: { nav.currentIndex = 0; exitDialog.open() }
        }
    }

    Dialog {
        id: exitDialog
        objectName: "ownerExitDialog"
        anchors.centerIn: parent
        modal: true
        title: "Konfirmasi Keluar"
        Label { text: "Apakah Anda yakin ingin keluar dari aplikasi?"; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: "Batal"; flat: true; objectName: "ownerExitCancel"; onClicked: exitDialog.reject() }
            Button {
                text: "Keluar"
                objectName: "ownerExitConfirm"
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                onClicked: {
                    exitDialog.close()
                    screen.logout()
                    ApplicationWindow.window.replaceAll(Pages.Startup) // qmllint disable type
                }
            }
        }
    }
}
