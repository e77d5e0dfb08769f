import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The employee launcher: greeting header, the module cards the user may open, and the logout.
Page {
    id: page
    readonly property Flickable scrollTarget: scroller
    objectName: "nuvHomeView"
    title: "Beranda"
    Accessible.name: title
    property SessionContext session

    NuvHomeScreen {
        id: screen
        session: page.session
        // The window is the page's: a plain object such as this one has no window of its own.
        onPageRequested: (target) => {
            const opened = page.ApplicationWindow.window.pushPage(target, { session: page.session })
            // The attendance page may settle a kept clocking.
            if (opened)
                opened.StackView.removed.connect(screen.reloadKeptClockings)
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ToolBar {
        implicitHeight: 68
        background: Rectangle {
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 12
            Item {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                Image {
                    id: barLogo
                    anchors.fill: parent
                    source: "qrc:/assets/images/logo.png"
                    sourceSize.width: 56
                    sourceSize.height: 56
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                AppIcon { anchors.centerIn: parent; visible: barLogo.status === Image.Error; name: "shop"; size: 24; color: Theme.accent }
            }
            ColumnLayout {
                spacing: 0
                Label { text: "Velko Nuv"; font.pixelSize: 17; font.weight: Font.ExtraBold; color: Theme.text }
                Label { text: "Menu Utama Pegawai"; font.pixelSize: 12; color: Theme.subtleText }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                id: badge
                objectName: "serverBadge"
                readonly property color tone: screen.isCloudMode ? Theme.cloudTone : Theme.localTone
                Layout.preferredHeight: 32
                Layout.preferredWidth: badgeRow.implicitWidth + 24
                radius: 16
                color: Theme.withAlpha(tone, 0.10)
                border.color: Theme.withAlpha(tone, 0.30)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: screen.isCloudMode ? "cloud" : "network"
                        size: 16
                        color: badge.tone
                    }
                    Label {
                        objectName: "serverBadgeText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.serverBadge
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: badge.tone
                    }
                }
            }
        }
    }

    footer: Rectangle {
        implicitHeight: 68
        color: Theme.surface
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 1
            spacing: 0
            LauncherNavEntry {
                objectName: "navHome"
                label: "Beranda"
                iconName: "home"
                selected: screen.selectedNavIndex === 0
            }
            LauncherNavEntry {
                objectName: "navExit"
                label: "Exit"
                iconName: "power"
                tone: Theme.danger
                alwaysTinted: true
                onActivated: logoutDialog.open()
            }
        }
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
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 0

            LauncherHeaderCard {
                Layout.fillWidth: true
                greetingLine: screen.greetingLine
                branchName: screen.branchName
                roleLabel: screen.roleLabel
                initial: screen.userInitial
                avatarUrl: screen.avatarUrl
                onAvatarClicked: {
                    const profile = page.ApplicationWindow.window.pushPage(Pages.Profile, { session: page.session })
                    if (profile)
                        profile.StackView.removed.connect(screen.reloadLocalUser)
                }
            }

            // Clockings of this user whose outcome is not known yet, kept on this till.
            ElevatedCard {
                id: keptCard
                objectName: "keptClockingsCard"
                visible: screen.keptClockings.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: keptColumn.implicitHeight + 32
                ColumnLayout {
                    id: keptColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        AppIcon { name: "warning"; size: 22; color: Theme.late }
                        Label {
                            Layout.fillWidth: true
                            text: "Absensi Anda Belum Pasti"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            wrapMode: Text.WordWrap
                            color: Theme.text
                        }
                        Button {
                            objectName: "keptClockingsOpen"
                            text: "Buka Absensi"
                            flat: true
                            Material.foreground: Theme.accent
                            onClicked: screen.navigateToAttendance()
                        }
                    }
                    Label {
                        objectName: "keptClockingsText"
                        Layout.fillWidth: true
                        text: "Jawaban server untuk absensi berikut belum diterima: " + screen.keptClockingsLine
                              + ". Buka halaman Absensi untuk memeriksanya sebelum absen lagi."
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Theme.subtleText
                    }
                }
            }

            RowLayout {
                Layout.topMargin: 28
                Layout.bottomMargin: 16
                spacing: 10
                Rectangle { width: 4; height: 20; radius: 2; color: Theme.accent }
                Label {
                    text: "Menu Utama Pegawai"
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    color: Theme.text
                }
            }

            Grid {
                id: grid
                objectName: "moduleGrid"
                readonly property bool wide: page.width >= 600
                readonly property real cellWidth: (width - columnSpacing * (columns - 1)) / columns
                readonly property real cellHeight: cellWidth / (wide ? 1.3 : 1.15)
                Layout.fillWidth: true
                columns: wide ? 3 : 2
                rowSpacing: 14
                columnSpacing: 14

                Repeater {
                    model: screen.cards
                    delegate: ModuleCardView {
                        id: moduleCard
                        required property var modelData
                        required property int index
                        objectName: "moduleCard_" + moduleCard.modelData.key
                        width: grid.cellWidth // qmllint disable unqualified
                        height: grid.cellHeight // qmllint disable unqualified
                        title: moduleCard.modelData.title
                        subtitle: moduleCard.modelData.subtitle
                        iconName: moduleCard.modelData.icon
                        entranceIndex: moduleCard.index
                        onTapped: screen.openModule(moduleCard.modelData.key) // qmllint disable unqualified
                    }
                }
            }
        }
    }

    LogoutDialog {
        id: logoutDialog
        width: Math.min(400, page.width - 48)
        onConfirmed: {
            screen.logout()
            page.ApplicationWindow.window.replaceAll(Pages.Login) // qmllint disable type
        }
    }
}
