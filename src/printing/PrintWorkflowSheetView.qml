import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The print sheet as a bottom sheet. The caller sets `text` (and `logoBytes`, read when a job
// starts) and calls open(); the histories set `historyStyle`.
Popup {
    id: root
    objectName: "printWorkflowSheet"
    property string text
    property alias logoBytes: sheet.logoBytes
    property bool historyStyle: false
    readonly property alias sheet: sheet

    parent: Overlay.overlay
    width: Math.min(parent ? parent.width : 640, 640)
    height: 420
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true
    Material.accent: Theme.accent
    readonly property MessageClearance clearance: MessageClearance { popup: root }

    PrintWorkflowSheet {
        id: sheet
        text: root.text
        historyStyle: root.historyStyle
        onIpDialogRequested: ipDialog.open()
    }

    onAboutToShow: sheet.open()
    onOpened: sheet.loadPrinterAndScan()
    onClosed: sheet.close()

    enter: Transition {
        NumberAnimation { property: "y"; from: root.parent ? root.parent.height : 0; to: root.parent ? root.parent.height - root.height : 0; duration: 200 * Theme.motion; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: root.parent ? root.parent.height : 0; duration: 150 * Theme.motion; easing.type: Easing.InCubic }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: Theme.surface
        }
        // square bottom corners
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: Theme.surface
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            width: 40
            height: 4
            radius: 2
            color: Theme.border
        }
        Label {
            objectName: "printSheetTitle"
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: sheet.title
            font.pixelSize: 18
            font.weight: Font.Bold
            color: sheet.failed ? Theme.error : Theme.accent
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 12
            height: 1
            color: Theme.divider
        }

        // The body of the step; one page shown at a time.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // 0, searching
            ColumnLayout {
                anchors.fill: parent
                visible: sheet.step === PrintWorkflowSheet.Searching
                spacing: 16
                Item { Layout.fillHeight: true }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: sheet.step === PrintWorkflowSheet.Searching
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Memindai perangkat Bluetooth & Wi-Fi terdekat..."
                    color: Theme.subtleText
                }
                Item { Layout.fillHeight: true }
            }

            // 1, choosing
            ScrollView {
                id: listScroll
                anchors.fill: parent
                visible: sheet.step === PrintWorkflowSheet.Choosing
                clip: true
                contentWidth: availableWidth
                ColumnLayout {
                    width: listScroll.availableWidth
                    spacing: 10

                    Item { implicitHeight: 6 }
                    PrinterOptionCard {
                        objectName: "wifiPrinterCard"
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        title: sheet.wifiCardTitle
                        subtitle: sheet.wifiCardSubtitle
                        iconName: "wifi"
                        selected: sheet.wifiSelected
                        showSettings: true
                        onTapped: sheet.tapWifiCard()
                        onSettingsTapped: sheet.showIpDialog()
                    }
                    RowLayout {
                        visible: sheet.showBluetoothCaption
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.topMargin: 6
                        spacing: 10
                        Rectangle { Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 1; color: Theme.divider }
                        Label {
                            text: "PRINTER BLUETOOTH TERPAUT"
                            font.pixelSize: 11
                            font.weight: Font.Bold
                            font.letterSpacing: 0.8
                            color: Theme.hintText
                        }
                        Rectangle { Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 1; color: Theme.divider }
                    }
                    Repeater {
                        model: sheet.pairedPrinters
                        delegate: PrinterOptionCard {
                            id: pairedCard
                            required property string name
                            required property string address
                            required selected
                            required property int index
                            objectName: "bluetoothPrinterCard" + index
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            title: name
                            subtitle: address
                            subtitleSmall: true
                            iconName: "bluetooth"
                            showMark: true
                            onTapped: sheet.tapBluetoothPrinter(pairedCard.index) // qmllint disable unqualified
                        }
                    }
                    Rectangle {
                        objectName: "bluetoothEmptyCard"
                        visible: sheet.showBluetoothEmpty
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        implicitHeight: emptyRow.implicitHeight + 24
                        radius: 12
                        color: Theme.mutedSurface
                        RowLayout {
                            id: emptyRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 12
                            PrintIcon { name: "bluetoothOff"; color: Theme.hintText; size: 24 }
                            Label {
                                Layout.fillWidth: true
                                text: "Tidak ada printer Bluetooth terpaut. Pastikan Bluetooth aktif dan printer sudah dipasangkan (paired) di pengaturan HP Anda."
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: Theme.subtleText
                            }
                        }
                    }
                    Item { implicitHeight: 6 }
                }
            }

            // 2, printing
            ColumnLayout {
                anchors.fill: parent
                visible: sheet.step === PrintWorkflowSheet.Printing
                spacing: 16
                Item { Layout.fillHeight: true }
                PrintIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "printer"
                    color: Theme.accent
                    size: 56
                }
                ProgressBar {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 240
                    indeterminate: sheet.step === PrintWorkflowSheet.Printing
                }
                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: sheet.printingMessage
                    color: Theme.text
                }
                Item { Layout.fillHeight: true }
            }

            // 3, done
            ColumnLayout {
                anchors.fill: parent
                visible: sheet.step === PrintWorkflowSheet.Done
                spacing: 10
                Item { Layout.fillHeight: true }
                PrintIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "check"
                    color: Theme.success
                    size: 64
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Struk Berhasil Dicetak!"
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    color: Theme.text
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Silakan ambil struk pada printer Anda."
                    color: Theme.subtleText
                }
                Item { Layout.fillHeight: true }
            }

            // 4, failed
            ScrollView {
                id: failScroll
                anchors.fill: parent
                visible: sheet.step === PrintWorkflowSheet.Failed
                clip: true
                contentWidth: availableWidth
                ColumnLayout {
                    width: failScroll.availableWidth
                    spacing: 10
                    Item { implicitHeight: 12 }
                    PrintIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "error"
                        color: Theme.error
                        size: 56
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Koneksi Printer Gagal"
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: Theme.text
                    }
                    Label {
                        objectName: "printSheetError"
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: sheet.errorMessage
                        font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                }
            }
        }

        // buttons of the step
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            Layout.topMargin: 8
            spacing: 12
            visible: sheet.step === PrintWorkflowSheet.Choosing || sheet.step === PrintWorkflowSheet.Done
                     || sheet.step === PrintWorkflowSheet.Failed

            Button {
                objectName: "startPrintButton"
                visible: sheet.step === PrintWorkflowSheet.Choosing
                Layout.fillWidth: true
                text: "Mulai Cetak"
                enabled: sheet.canStart
                highlighted: true
                Material.background: Theme.accent
                onClicked: sheet.runPrint()
            }
            Button {
                objectName: "finishPrintButton"
                visible: sheet.step === PrintWorkflowSheet.Done
                Layout.fillWidth: true
                text: "Selesai"
                highlighted: true
                Material.background: Theme.accent
                onClicked: root.close()
            }
            Button {
                objectName: "changeIpButton"
                visible: sheet.step === PrintWorkflowSheet.Failed
                Layout.fillWidth: true
                text: "Ubah IP"
                flat: true
                Material.foreground: Theme.accent
                onClicked: sheet.showIpDialog()
                background: Rectangle {
                    implicitHeight: 40
                    radius: 4
                    color: Theme.transparent
                    border.width: 1
                    border.color: Theme.accent
                }
            }
            Button {
                objectName: "retryPrintButton"
                visible: sheet.step === PrintWorkflowSheet.Failed
                Layout.fillWidth: true
                text: "Coba Lagi"
                highlighted: true
                Material.background: Theme.accent
                onClicked: sheet.runPrint()
            }
        }
    }

    WifiIpDialogView {
        id: ipDialog
        initialText: sheet.dialogInitialText
        onSaveRequested: (typed) => sheet.saveIpDialog(typed)
    }
}
