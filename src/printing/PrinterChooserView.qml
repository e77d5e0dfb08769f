import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The printer chooser: a floating white panel at the bottom of the screen for 20 s. Place one in
// a view and call open().
Item {
    id: root
    objectName: "printerChooser"
    anchors.fill: parent
    readonly property alias chooser: chooser

    function open() {
        confirm.visible = false
        chooser.reload()
        panel.open()
        lifeTimer.restart()
    }
    function close() {
        panel.close()
    }

    PrinterChooser { id: chooser }

    Timer {
        id: lifeTimer
        interval: chooser.lifetimeMs
        onTriggered: panel.close()
    }

    Popup {
        id: panel
        objectName: "printerChooserPopup"
        parent: Overlay.overlay
        width: Math.min(parent ? parent.width - 32 : 560, 560)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 16 : 0
        padding: 16
        closePolicy: Popup.CloseOnEscape
        // It takes the keyboard from the sheet it was opened over: Esc closes it first.
        focus: true
        Material.accent: Theme.accent
        readonly property MessageClearance clearance: MessageClearance { popup: panel }
        onClosed: lifeTimer.stop()

        background: Rectangle {
            radius: 16
            color: Theme.surface
            border.color: Theme.divider
        }

        contentItem: ColumnLayout {
            objectName: "printerChooserPanel"
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                PrintIcon { name: "printer"; color: Theme.accent; size: 22 }
                Label {
                    Layout.fillWidth: true
                    text: "Pilih Printer POS"
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: Theme.text
                }
                ToolButton {
                    objectName: "printerChooserClose"
                    Accessible.name: "Tutup"
                    contentItem: PrintIcon { name: "close"; color: Theme.subtleText; size: 18 }
                    onClicked: panel.close()
                }
            }

            Flickable {
                id: area
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(list.implicitHeight, root.height * 0.35)
                contentHeight: list.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: list
                    width: area.width
                    spacing: 8

                    Label {
                        text: "PRINTER WI-FI"
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.8
                        color: Theme.hintText
                    }
                    ItemDelegate {
                        objectName: "chooserWifiRow"
                        text: chooser.wifiLabel
                        visible: chooser.hasWifi
                        Layout.fillWidth: true
                        padding: 8
                        contentItem: RowLayout {
                            spacing: 12
                            PrintIcon {
                                name: "wifi"
                                color: chooser.wifiSelected ? Theme.accent : Theme.subtleText
                                size: 22
                            }
                            Label {
                                Layout.fillWidth: true
                                text: chooser.wifiLabel
                                elide: Text.ElideRight
                                font.weight: chooser.wifiSelected ? Font.Bold : Font.Normal
                                color: chooser.wifiSelected ? Theme.accent : Theme.text
                            }
                            PrintIcon {
                                name: chooser.wifiSelected ? "check" : "circle"
                                color: chooser.wifiSelected ? Theme.accent : Theme.border
                                size: 22
                            }
                        }
                        onClicked: {
                            const message = chooser.chooseWifi()
                            panel.close()
                            confirm.show(message, Theme.accent)
                        }
                    }
                    Label {
                        visible: !chooser.hasWifi
                        text: "Belum ada printer Wi-Fi yang diatur."
                        color: Theme.hintText
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                    Label {
                        text: "PRINTER BLUETOOTH TERPAUT"
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.8
                        color: Theme.hintText
                    }
                    Label {
                        text: "Tidak ada printer bluetooth terpaut"
                        color: Theme.hintText
                    }
                }
            }

            Button {
                objectName: "chooserSetIpButton"
                Layout.alignment: Qt.AlignRight
                text: "Atur IP Wi-Fi"
                flat: true
                Material.foreground: Theme.accent
                icon.width: 0
                leftPadding: 12
                contentItem: RowLayout {
                    spacing: 8
                    PrintIcon { name: "settings"; color: Theme.accent; size: 18 }
                    Label {
                        text: "Atur IP Wi-Fi"
                        font.weight: Font.Medium
                        color: Theme.accent
                    }
                }
                onClicked: {
                    panel.close()
                    dialog.open()
                }
            }
        }
    }

    WifiIpDialogView {
        id: dialog
        initialText: chooser.dialogInitialText
        onSaveRequested: (typed) => {
            if (chooser.saveIpDialog(typed))
                root.open()
        }
    }

    SnackBar {
        id: confirm
        objectName: "printerChooserMessage"
    }
}
