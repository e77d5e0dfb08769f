import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// The signed-in user's profile: header, business and branch, account details, the password
// dialog and the photo change.
Page {
    id: page
    readonly property Flickable scrollTarget: scroller
    objectName: "profileView"
    title: "Profil Pengguna"
    Accessible.name: title
    property SessionContext session
    // The opener's current user record, when it keeps one newer than the session's.
    property var userData: ({})

    ProfileScreen {
        id: screen
        session: page.session
        userData: page.userData
        onToastShown: (message, isSuccess) => {
            const w = page.ApplicationWindow.window
            if (isSuccess) w.showSuccess(message); else w.showError(message)
        }
        onPasswordChanged: passwordDialog.close()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Profil Pengguna"
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            x: Math.max(24, (scroller.width - 720) / 2)
            y: 24
            width: Math.min(720, scroller.width - 48)
            spacing: 14

            // 1. The header card.
            Rectangle {
                objectName: "profileHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 128
                radius: Theme.cardRadius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.secondary }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 20
                    Item {
                        Layout.preferredWidth: 72
                        Layout.preferredHeight: 72
                        Rectangle {
                            id: avatar
                            objectName: "profileAvatar"
                            anchors.fill: parent
                            radius: 36
                            color: Theme.surface
                            Label {
                                objectName: "profileInitials"
                                anchors.centerIn: parent
                                visible: screen.avatarUrl.length === 0
                                text: screen.initials
                                font.pixelSize: 26
                                font.weight: Font.ExtraBold
                                color: Theme.accent
                            }
                            Image {
                                id: photo
                                anchors.fill: parent
                                source: Pictures.source(screen.avatarUrl)
                                // Scaled once, smoothly, to its place.
                                sourceSize.width: width
                                sourceSize.height: height
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                visible: false
                            }
                            OpacityMask {
                                anchors.fill: photo
                                source: photo
                                visible: photo.status === Image.Ready
                                maskSource: Rectangle { width: photo.width; height: photo.height; radius: width / 2 }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 36
                                visible: screen.isUploading
                                color: Theme.withAlpha(Theme.cameraVeil, 0.45)
                                BusyIndicator {
                                    objectName: "avatarUploading"
                                    anchors.centerIn: parent
                                    width: 40
                                    height: 40
                                    running: screen.isUploading
                                    Material.accent: Theme.surface
                                }
                            }
                        }
                        RoundButton {
                            objectName: "avatarEdit"
                            width: 30
                            height: 30
                            padding: 0
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: -6
                            Material.background: Theme.surface
                            enabled: !screen.isUploading
                            Accessible.name: "Ubah foto profil"
                            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "camera"; size: 16; color: Theme.accent } }
                            onClicked: photoSheet.open()
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "profileName"
                            Layout.fillWidth: true
                            text: screen.displayName
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.pixelSize: 20
                            font.weight: Font.Bold
                            color: Theme.surface
                        }
                        Label { text: screen.email; font.pixelSize: 13; color: Theme.surface; opacity: 0.9 }
                        Rectangle {
                            Layout.topMargin: 4
                            implicitWidth: roleText.implicitWidth + 20
                            implicitHeight: 24
                            radius: 12
                            color: Theme.withAlpha(Theme.onAccent, 0.22)
                            Label {
                                id: roleText
                                anchors.centerIn: parent
                                text: screen.roleChip
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: Theme.surface
                            }
                        }
                    }
                }
            }

            // 2. Business and branch.
            Label { Layout.topMargin: 8; text: screen.businessHeading; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
            ElevatedCard {
                Layout.fillWidth: true
                Layout.preferredHeight: businessColumn.implicitHeight + 40
                ColumnLayout {
                    id: businessColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    ProfileRow { iconName: "business"; label: "Nama Bisnis"; value: screen.businessName }
                    ProfileRow { visible: screen.isOwner; iconName: "shop"; label: "Total Cabang"; value: screen.branchTotal }
                    Label {
                        visible: screen.isOwner
                        text: "Daftar Penugasan Cabang:"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.subtleText
                    }
                    Repeater {
                        model: screen.isOwner ? screen.assignedBranches : []
                        RowLayout {
                            spacing: 8
                            AppIcon { name: "check"; size: 16; color: Theme.positive }
                            Label { text: modelData; font.pixelSize: 14; color: Theme.text }
                        }
                    }
                    ProfileRow { visible: !screen.isOwner; iconName: "shop"; label: "Cabang Aktif"; value: screen.branchName }
                    ProfileRow { visible: !screen.isOwner; iconName: "location"; label: "Alamat Cabang"; value: screen.branchAddress }
                    ProfileRow { visible: !screen.isOwner; iconName: "phone"; label: "No. Telepon Cabang"; value: screen.branchPhone }
                }
            }

            // 3. The account.
            Label { Layout.topMargin: 8; text: "Detail Akun Pengguna"; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
            ElevatedCard {
                Layout.fillWidth: true
                Layout.preferredHeight: accountColumn.implicitHeight + 40
                ColumnLayout {
                    id: accountColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    ProfileRow { iconName: "user"; label: "Username"; value: screen.username }
                    ProfileRow { iconName: "phone"; label: "Nomor Telepon"; value: screen.userPhone }
                    ProfileRow { iconName: "location"; label: "Alamat Pengguna"; value: screen.userAddress }
                }
            }

            // 4. The password.
            HubWideButton {
                objectName: "changePasswordButton"
                Layout.topMargin: 8
                text: "Ubah Password Akun"
                iconName: "key"
                tone: Theme.accent
                onClicked: passwordDialog.open()
            }

            // 5. The version.
            ElevatedCard {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                ProfileRow {
                    anchors.fill: parent
                    anchors.margins: 20
                    iconName: "info"
                    label: "Versi Aplikasi"
                    value: screen.appVersion
                }
            }
        }
    }

    // The photo's source: the file dialog, and the camera when one is attached.
    Drawer {
        id: photoSheet
        objectName: "photoSheet"
        edge: Qt.BottomEdge
        width: page.width
        height: sheetColumn.implicitHeight + 32
        ColumnLayout {
            id: sheetColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            ItemDelegate {
                objectName: "pickFromGallery"
                Layout.fillWidth: true
                text: "Pilih dari Galeri"
                icon.source: ""
                onClicked: { photoSheet.close(); fileDialog.open() }
            }
            ItemDelegate {
                objectName: "pickFromCamera"
                Layout.fillWidth: true
                visible: screen.hasCamera
                text: "Ambil dari Kamera"
                onClicked: photoSheet.close()
            }
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "photoFileDialog"
        title: "Pilih Foto Profil"
        nameFilters: ["Gambar (*.jpg *.jpeg *.png *.webp *.bmp)"]
        onAccepted: screen.pickAndUploadImage(selectedFile)
    }

    ChangePasswordDialog {
        id: passwordDialog
        busy: screen.passwordBusy
        onSave: (current, next, confirm) => screen.changePassword(current, next, confirm)
        onAbandon: screen.cancelPasswordChange()
    }
}
