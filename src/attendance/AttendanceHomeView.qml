import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia

// Clock-in and clock-out, opened from the launcher's "Absensi" card: live clock, geofence,
// shift, today's status and one action; the camera view while a selfie is taken.
Page {
    id: page
    readonly property Flickable scrollTarget: mainView
    objectName: "attendanceHomeView"
    title: "Absensi Kehadiran"
    Accessible.name: title

    property SessionContext session

    AttendanceHomeScreen {
        id: screen
        session: page.session
        onSnack: function(message, isError) {
            if (isError)
                page.ApplicationWindow.window.showError(message) // qmllint disable type
            else
                page.ApplicationWindow.window.showSuccess(message) // qmllint disable type
        }
    }

    Component.onCompleted: screen.start()
    Component.onDestruction: screen.close()

    // 0 → 1 → 0, repeating while the page is open.
    property real pulse // 0 at first; a value source and an initial value do not mix
    SequentialAnimation on pulse {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0; to: 1; duration: screen.pulsePeriod }
        NumberAnimation { from: 1; to: 0; duration: screen.pulsePeriod }
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Absensi Kehadiran"
        subtitle: "Scan Wajah & GPS"
        backTooltip: "Kembali ke Beranda"
        // A clocking or a face on its way: its answer must find this page.
        backEnabled: !screen.sending
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
        ToolButton {
            objectName: "attendanceRefresh"
            enabled: !screen.sending
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Muat ulang"
            onClicked: screen.refresh()
            contentItem: Item {
                AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: screen.sending ? Theme.hintText : Theme.text }
            }
        }
    }

    BackgroundOrnaments {}

    BusyIndicator {
        objectName: "attendanceLoading"
        anchors.centerIn: parent
        visible: screen.isLoading
        running: visible
        Material.accent: Theme.accent
    }

    // A held selfie, a capture or a sending: the photo, the action and what is sent come into
    // view, on a short window below the cards.
    readonly property bool actionShown: (screen.isProcessing || screen.holdsClockSelfie) && mainView.visible
    onActionShownChanged: if (actionShown) revealTimer.restart()
    readonly property bool sending: screen.sending
    onSendingChanged: if (sending) revealTimer.restart()
    // After the layout has placed what just appeared.
    Timer { id: revealTimer; interval: 0; onTriggered: page.reveal(sendingRow.visible ? sendingRow : actionButton) }
    function reveal(item: Item) {
        if (!item.visible || !mainView.visible)
            return
        const bottom = item.mapToItem(mainView.contentItem, 0, item.height).y + 24
        if (bottom > mainView.contentY + mainView.height)
            mainView.contentY = Math.min(bottom - mainView.height, Math.max(0, mainView.contentHeight - mainView.height))
    }

    // ---- main view ------------------------------------------------------------------------
    Flickable {
        id: mainView
        objectName: "attendanceMainView"
        anchors.fill: parent
        visible: !screen.isLoading && !screen.isCameraActive
        contentHeight: column.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - width) / 2)
            y: 24
            width: Math.min(page.width - 32, 520)
            spacing: 16

            Label {
                objectName: "attendanceClock"
                Layout.alignment: Qt.AlignHCenter
                text: screen.clockText
                font.pixelSize: 44
                font.weight: Font.Bold
                color: Theme.text
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: -12
                text: screen.dateText
                font.pixelSize: 13
                color: Theme.subtleText
            }

            // GPS card
            Rectangle {
                objectName: "gpsCard"
                Layout.fillWidth: true
                implicitHeight: gpsRow.implicitHeight + 28
                radius: Theme.cardRadius
                color: Theme.surface
                border.width: 1.5
                border.color: screen.isWithinRadius ? Theme.present : Theme.alert
                RowLayout {
                    id: gpsRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12
                    AppIcon {
                        name: screen.isWithinRadius ? "mapPin" : "mapPinOff"
                        color: screen.isWithinRadius ? Theme.present : Theme.alert
                        size: 28
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "gpsTitle"
                            text: screen.isWithinRadius ? "Dalam Radius Cabang" : "Di Luar Area Cabang"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: screen.isWithinRadius ? Theme.present : Theme.alert
                        }
                        Label {
                            visible: text.length > 0
                            text: screen.distanceText
                            font.pixelSize: 12
                            color: Theme.subtleText
                        }
                        Label {
                            visible: screen.locating
                            text: "Mendapatkan lokasi GPS..."
                            font.pixelSize: 12
                            color: Theme.subtleText
                        }
                    }
                    ToolButton {
                        objectName: "gpsRefresh"
                        Accessible.name: "Perbarui lokasi"
                        onClicked: screen.refreshGps()
                        contentItem: Item {
                            AppIcon { anchors.centerIn: parent; name: "refresh"; size: 20; color: Theme.subtleText }
                        }
                    }
                }
            }

            // Shift card
            ElevatedCard {
                objectName: "shiftCard"
                visible: screen.hasShift
                Layout.fillWidth: true
                implicitHeight: shiftRow.implicitHeight + 28
                RowLayout {
                    id: shiftRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12
                    AppIcon { name: "clock"; color: Theme.accent; size: 26 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: screen.shiftName; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.text }
                        Label { text: screen.shiftLine; font.pixelSize: 12; color: Theme.subtleText }
                    }
                }
            }

            // Status card
            AttendanceStatusCard { attendance: screen }

            // Held selfie
            Item {
                objectName: "selfiePreview"
                visible: screen.selfieUrl.toString().length > 0 // qmllint disable type
                Layout.fillWidth: true
                implicitHeight: 220
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: Theme.text
                    clip: true
                    Image {
                        anchors.fill: parent
                        anchors.margins: 2
                        source: screen.selfieUrl
                        fillMode: Image.PreserveAspectFit
                        cache: false
                        asynchronous: true
                    }
                }
                RoundButton {
                    objectName: "dropSelfie"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 8
                    width: 36
                    height: 36
                    Material.background: Theme.text
                    Accessible.name: "Hapus foto"
                    enabled: !screen.isProcessing
                    onClicked: screen.dropSelfie()
                    contentItem: Item {
                        AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: Theme.surface }
                    }
                }
                Label {
                    objectName: "selfieReady"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    text: "✅ Foto siap"
                    color: Theme.surface
                    font.weight: Font.DemiBold
                    background: Rectangle { color: Theme.present; radius: 8 }
                    padding: 6
                }
            }

            // Register-face card
            ElevatedCard {
                objectName: "registerFaceCard"
                visible: screen.actionArea === "register"
                Layout.fillWidth: true
                implicitHeight: registerColumn.implicitHeight + 40
                ColumnLayout {
                    id: registerColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "face"; color: Theme.accent; size: 44 }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Wajah Belum Terdaftar"
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: Theme.text
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Anda belum merekam wajah master untuk verifikasi absensi. Silakan rekam wajah Anda terlebih dahulu."
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: Theme.subtleText
                    }
                    Button {
                        id: registerFaceButton
                        objectName: "registerFaceButton"
                        text: "Rekam Wajah Baru"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        Material.background: Theme.accent
                        Material.foreground: Theme.surface
                        onClicked: screen.startRegistration()
                        contentItem: RowLayout {
                            spacing: 8
                            Item { Layout.fillWidth: true }
                            AppIcon { name: "video"; color: Theme.surface; size: 20 }
                            Label { text: registerFaceButton.text; color: Theme.surface; font.weight: Font.DemiBold }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }

            // Locked card
            ElevatedCard {
                objectName: "lockedCard"
                visible: screen.actionArea === "locked"
                Layout.fillWidth: true
                implicitHeight: lockedColumn.implicitHeight + 36
                ColumnLayout {
                    id: lockedColumn
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 8
                    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "lockClock"; color: Theme.alert; size: 40 }
                    Label {
                        objectName: "lockedTitle"
                        Layout.alignment: Qt.AlignHCenter
                        text: screen.lockedTitle
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.alert
                    }
                    Label {
                        objectName: "lockedReason"
                        Layout.fillWidth: true
                        text: screen.lockedReason
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: Theme.subtleText
                    }
                }
            }

            // Action button
            WriteButton {
                id: actionButton
                objectName: "clockActionButton"
                Accessible.name: screen.isProcessing ? "Memproses..." : screen.actionLabel
                visible: screen.actionArea === "button"
                enabled: screen.actionEnabled
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                scale: screen.isProcessing ? 1 : 1 + 0.02 * page.pulse
                Material.background: enabled ? (screen.clockedIn ? Theme.accent : Theme.present) : Theme.divider
                Material.elevation: enabled ? 2 : 0
                onTaken: screen.pressActionButton()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        visible: screen.isProcessing
                        running: visible
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        Material.accent: Theme.surface
                    }
                    AppIcon {
                        visible: !screen.isProcessing
                        name: screen.holdsClockSelfie ? "check" : "camera"
                        color: actionButton.enabled ? Theme.surface : Theme.subtleText
                        size: 20
                    }
                    Label {
                        text: screen.actionLabel
                        color: actionButton.enabled ? Theme.surface : Theme.subtleText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            // An earlier day's clocking that was let go: which day's, until read.
            AttendanceLetGoCard { attendance: screen }

            // A clocking whose outcome is unknown: what today's status shows of it, and the way on.
            AttendanceUnsettledCard { attendance: screen }

            // What is on its way while the page waits for the answer.
            RowLayout {
                id: sendingRow
                objectName: "attendanceSending"
                visible: screen.sending
                Layout.fillWidth: true
                spacing: 10
                BusyIndicator {
                    running: sendingRow.visible
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    Material.accent: Theme.accent
                }
                Label {
                    objectName: "attendanceSendingText"
                    Layout.fillWidth: true
                    text: screen.sendingText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Theme.subtleText
                }
            }
        }
    }

    // ---- camera view ----------------------------------------------------------------------
    // Made only while the camera is open: the video output and its media backend cost the
    // page's opening otherwise, and most openings never take a photo.
    Loader {
        anchors.fill: parent
        active: screen.isCameraActive
        sourceComponent: Component {
            AttendanceCameraView { attendance: screen; pulse: page.pulse }
        }
    }
}
