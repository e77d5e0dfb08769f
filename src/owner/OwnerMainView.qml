import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's home: app bar with the server badge, the greeting header, the menu tiles, and
// the bottom navigation with "Beranda" and "Exit".
Page {
    id: page
    readonly property Flickable scrollTarget: scroller
    objectName: "ownerMainView"
    title: "Beranda Owner"
    Accessible.name: title
    property SessionContext session

    OwnerMainScreen {
        id: screen
        session: page.session
    }

    // Each tile opens its page above the menu; a tile without a page of its own opens a notice.
    // The attendance report reads the current API base when it is made, at the tap.
    function openTile(key, title) {
        const win = page.ApplicationWindow.window
        if (key === "monitor")
            win.pushPage(Pages.OwnerMonitor, { session: page.session }) // qmllint disable type
        else if (key === "pos")
            win.pushPage(Pages.OwnerPosDashboard, { session: page.session }) // qmllint disable type
        else if (key === "pin")
            win.pushPage(Pages.OwnerPosPin, { session: page.session }) // qmllint disable type
        else if (key === "attendance")
            win.pushPage(Pages.OwnerAttendanceReport, { assignments: page.session.assignments }) // qmllint disable type
        else if (key === "payroll")
            win.pushPage(Pages.OwnerPayrollReport, { assignments: page.session.assignments }) // qmllint disable type
        else
            win.pushPage(Pages.OwnerPending, { title: title })
    }

    // The profile may store a new avatar: the stored user is read again when it closes.
    function openProfile() {
        const profile = page.ApplicationWindow.window.pushPage(Pages.Profile, { session: page.session, userData: screen.localUser }) // qmllint disable type
        if (profile)
            profile.StackView.removed.connect(screen.reloadLocalUser)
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
                Label { text: "Dashboard Owner"; font.pixelSize: 12; color: Theme.subtleText }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                id: badge
                objectName: "serverBadge"
                readonly property color tone: screen.isCloudMode ? Theme.info : Theme.rising
                Layout.preferredHeight: 32
                Layout.preferredWidth: badgeRow.implicitWidth + 24
                radius: 16
                color: Theme.withAlpha(tone, 0.10)
                border.color: Theme.withAlpha(tone, 0.30)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon { anchors.verticalCenter: parent.verticalCenter; name: screen.isCloudMode ? "cloud" : "network"; size: 16; color: badge.tone }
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
            LauncherNavEntry { objectName: "ownerNavHome"; label: "Beranda"; iconName: "home"; selected: true }
            LauncherNavEntry {
                objectName: "ownerNavExit"
                label: "Exit"
                iconName: "power"
                tone: Theme.falling
                alwaysTinted: true
                onActivated: exitDialog.open()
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
                id: headerCard
                objectName: "ownerHeader"
                Layout.fillWidth: true
                greetingLine: screen.greetingLine
                branchName: screen.businessName
                roleLabel: "Owner / Pemilik Bisnis"
                initial: screen.userInitial
                avatarUrl: screen.avatarUrl
                // The circle's own tap area: one "Profil Pengguna" for a screen reader.
                onAvatarClicked: page.openProfile()
            }

            RowLayout {
                id: caption
                Layout.topMargin: 28
                Layout.bottomMargin: 16
                spacing: 10
                Rectangle { width: 4; height: 20; radius: 2; color: Theme.accent }
                Label { text: "Menu Utama Owner"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text }
            }

            // Tiles 1.1 times as wide as high, in as many columns as make them largest while all
            // of them show whole in the page's width and height.
            Grid {
                id: grid
                objectName: "ownerTileGrid"
                // The page's height less its margins, the header and the caption with its margins.
                readonly property real room: scroller.height - 48 - headerCard.height - caption.height - 28 - 16
                readonly property var fit: screen.tileGrid(screen.tiles.length, body.width, room, 14)
                readonly property real cellWidth: fit.cellWidth
                readonly property real cellHeight: fit.cellHeight
                Layout.alignment: Qt.AlignHCenter
                columns: fit.columns
                rowSpacing: 14
                columnSpacing: 14
                Repeater {
                    model: screen.tiles
                    delegate: OwnerMenuTile {
                        required property var modelData
                        required property int index
                        objectName: "ownerTile_" + modelData.key
                        width: grid.cellWidth
                        height: grid.cellHeight
                        title: modelData.title
                        subtitle: modelData.subtitle
                        iconName: modelData.icon
                        accent: modelData.tone
                        entranceIndex: index
                        onTapped: page.openTile(modelData.key, modelData.title)
                    }
                }
            }
        }
    }

    AppDialog {
        id: exitDialog
        objectName: "ownerExitDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(400, page.width - 48)
        modal: true
        padding: 24
        title: "Konfirmasi Keluar"
        background: Rectangle { radius: 20; color: Theme.surface }
        Label { width: parent.width; text: "Apakah Anda yakin ingin keluar dari aplikasi?"; wrapMode: Text.Wrap; color: Theme.text }
        footer: DialogButtonBox {
            Button { text: "Batal"; flat: true; objectName: "ownerExitCancel"; onClicked: exitDialog.reject() }
            Button {
                text: "Keluar"
                objectName: "ownerExitConfirm"
                Material.background: Theme.falling
                Material.foreground: Theme.surface
                onClicked: {
                    exitDialog.close()
                    screen.handleLogout()
                    page.ApplicationWindow.window.replaceAll(Pages.Startup) // qmllint disable type
                }
            }
        }
    }
}
