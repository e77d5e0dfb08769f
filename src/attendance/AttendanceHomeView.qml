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
            ElevatedCard {
                id: statusCard
                objectName: "statusCard"
                Layout.fillWidth: true
                implicitHeight: statusColumn.implicitHeight + 32
                readonly property color tone: screen.statusKind === "late" ? Theme.late
                                              : screen.statusKind === "present" ? Theme.present : Theme.subtleText
                ColumnLayout {
                    id: statusColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 14
                    RowLayout {
                        spacing: 10
                        AppIcon {
                            name: screen.statusKind === "late" ? "warning"
                                  : screen.statusKind === "present" ? "checkCircle" : "circle"
                            color: statusCard.tone
                            size: 26
                        }
                        Label {
                            objectName: "statusTitle"
                            text: screen.statusTitle
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: statusCard.tone
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: [
                                { label: "Masuk", time: screen.clockInText, tone: Theme.present, name: "chipIn" },
                                { label: "Pulang", time: screen.clockOutText, tone: Theme.accent, name: "chipOut" }
                            ]
                            delegate: Rectangle {
                                objectName: modelData.name
                                Layout.fillWidth: true
                                implicitHeight: 64
                                radius: 12
                                color: Theme.withAlpha(modelData.tone, 0.08)
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 2
                                    Label {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: modelData.label
                                        font.pixelSize: 12
                                        color: Theme.subtleText
                                    }
                                    Label {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: modelData.time
                                        font.pixelSize: 20
                                        font.weight: Font.Bold
                                        color: modelData.tone
                                    }
                                }
                            }
                        }
                    }
                }
            }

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
            ElevatedCard {
                id: letGoCard
                objectName: "clockLetGoCard"
                visible: screen.letGoNotice !== ""
                Layout.fillWidth: true
                implicitHeight: letGoColumn.implicitHeight + 36
                ColumnLayout {
                    id: letGoColumn
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        AppIcon { name: "warning"; color: Theme.late; size: 24 }
                        Label {
                            Layout.fillWidth: true
                            text: "Absensi Hari Lain Tidak Dikirim"
                            wrapMode: Text.WordWrap
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: Theme.text
                        }
                    }
                    Label {
                        objectName: "clockLetGoText"
                        Layout.fillWidth: true
                        text: screen.letGoNotice
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Theme.subtleText
                    }
                    Button {
                        objectName: "clockLetGoDismiss"
                        Layout.alignment: Qt.AlignRight
                        text: "Mengerti"
                        flat: true
                        Material.foreground: Theme.accent
                        onClicked: screen.dismissLetGoNotice()
                    }
                }
            }

            // A clocking whose outcome is unknown: what today's status shows of it, and the way on.
            ElevatedCard {
                id: unsettledCard
                objectName: "clockUnsettledCard"
                visible: screen.actionArea === "unsettled"
                Layout.fillWidth: true
                implicitHeight: unsettledColumn.implicitHeight + 36
                ColumnLayout {
                    id: unsettledColumn
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        BusyIndicator {
                            visible: screen.unsettledPhase === "looking" || screen.unsettledPhase === "sending"
                            running: visible && unsettledCard.visible
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            Material.accent: Theme.accent
                        }
                        AppIcon {
                            visible: screen.unsettledPhase !== "looking" && screen.unsettledPhase !== "sending"
                            name: "warning"
                            color: screen.unsettledPhase === "notRecorded" ? Theme.alert : Theme.late
                            size: 24
                        }
                        Label {
                            objectName: "clockUnsettledTitle"
                            Layout.fillWidth: true
                            text: screen.unsettledTitle
                            wrapMode: Text.WordWrap
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: screen.unsettledPhase === "notRecorded" ? Theme.alert : Theme.text
                        }
                    }
                    Label {
                        objectName: "clockUnsettledText"
                        Layout.fillWidth: true
                        text: screen.unsettledText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Theme.subtleText
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Button {
                            objectName: "clockLookAgain"
                            visible: screen.unsettledPhase === "waiting" || screen.unsettledPhase === "lookFailed"
                            Layout.fillWidth: true
                            text: "Periksa Lagi"
                            flat: true
                            Material.foreground: Theme.accent
                            onClicked: screen.lookAgain()
                        }
                        Button {
                            objectName: "clockCancel"
                            visible: screen.unsettledPhase === "notRecorded"
                            Layout.fillWidth: true
                            text: "Batalkan"
                            flat: true
                            Material.foreground: Theme.subtleText
                            onClicked: screen.pressCancel()
                        }
                        WriteButton {
                            objectName: "clockResend"
                            visible: screen.unsettledPhase === "notRecorded"
                            enabled: screen.canResend
                            Layout.fillWidth: true
                            text: "Kirim Ulang"
                            Material.background: Theme.accent
                            Material.foreground: Theme.onAccent
                            Material.elevation: 0
                            onTaken: screen.pressResend()
                        }
                    }
                }
            }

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
            Rectangle {
                id: cameraView
                objectName: "cameraView"
                anchors.fill: parent
                visible: !screen.isLoading && screen.isCameraActive
                color: Theme.text

                VideoOutput {
                    id: videoOutput
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectCrop
                    visible: screen.livePreview
                    Component.onCompleted: screen.setPreview(videoOutput)
                }
                Image {
                    objectName: "cameraStill"
                    anchors.fill: parent
                    visible: !screen.livePreview
                    source: screen.previewImage
                    fillMode: Image.PreserveAspectCrop
                    cache: false
                }
                Rectangle { anchors.fill: parent; color: Theme.cameraVeil }

                Rectangle {
                    id: faceFrame
                    objectName: "faceFrame"
                    anchors.centerIn: parent
                    width: 220
                    height: 280
                    radius: 120
                    color: Theme.transparent
                    border.width: 3
                    border.color: screen.faceDetected ? Theme.faceOk
                                  : Theme.withAlpha(Theme.surface, 0.6 + 0.4 * page.pulse)
                    Label {
                        objectName: "faceFrameText"
                        anchors.centerIn: parent
                        width: parent.width - 24
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: screen.faceFrameText
                        color: screen.faceDetected ? Theme.faceOk : Theme.surface
                        font.weight: screen.faceDetected ? Font.Bold : Font.Normal
                        font.pixelSize: 15
                    }
                }
                OvalProgress {
                    anchors.centerIn: faceFrame
                    width: 236
                    height: 296
                    visible: screen.faceDetected
                    color: screen.blinkDetected ? Theme.faceOk : Theme.faceScan
                    value: page.pulse
                }

                Label {
                    objectName: "cameraStatusLine"
                    anchors.top: parent.top
                    anchors.topMargin: 24
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: screen.cameraStatusLine
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: screen.isProcessing ? Theme.faceBusy : screen.faceDetected ? Theme.faceOk : Theme.surface
                }

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 24
                    spacing: 8

                    Button {
                        id: captureButton
                        objectName: "captureButton"
                        Accessible.name: screen.isProcessing ? "Memproses..." : screen.isRegisteringFace ? "Rekam Wajah Master" : "Ambil Foto Selfie"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        enabled: !screen.isProcessing
                        Material.background: screen.isRegisteringFace ? Theme.faceRegister : Theme.faceOk
                        onClicked: screen.pressCapture()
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
                            AppIcon { visible: !screen.isProcessing; name: "camera"; color: Theme.surface; size: 20 }
                            Label {
                                text: screen.isProcessing ? "Memproses..."
                                      : screen.isRegisteringFace ? "Rekam Wajah Master" : "Ambil Foto Selfie"
                                color: Theme.surface
                                font.weight: Font.DemiBold
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                    Button {
                        objectName: "fallbackButton"
                        text: "Kamera sulit mendeteksi? Ambil foto langsung"
                        flat: true
                        visible: screen.showFallback && !screen.isProcessing
                        Layout.alignment: Qt.AlignHCenter
                        onClicked: screen.pressFallback()
                        contentItem: RowLayout {
                            spacing: 6
                            AppIcon { name: "zap"; color: Theme.faceBusy; size: 18 }
                            Label { text: "Kamera sulit mendeteksi? Ambil foto langsung"; color: Theme.surface }
                        }
                    }
                    Button {
                        objectName: "cancelCameraButton"
                        text: "Batal"
                        flat: true
                        Layout.alignment: Qt.AlignHCenter
                        onClicked: screen.cancelCamera()
                        contentItem: Label { text: "Batal"; color: Theme.surface; font.weight: Font.DemiBold }
                    }
                }
            }
        }
    }
}
