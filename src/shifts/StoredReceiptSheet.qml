import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Struk Pembayaran": a stored sale as its customer receipt, saved as an image or printed again.
BottomSheet {
    id: sheet
    objectName: "storedReceiptSheet"
    // The history screen that opened it (order or shift history).
    property var screen
    readonly property alias receiptView: receiptView
    fixedHeight: (parent ? parent.height : 700) * 0.85

    function exportImage() {
        receiptView.grabToImage(function(result) { sheet.screen.saveReceiptImage(result.image) },
                                Qt.size(receiptView.width * 3, receiptView.height * 3))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Label {
                Layout.fillWidth: true
                text: "Struk Pembayaran"
                font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent
            }
            ToolButton {
                objectName: "receiptSheetClose"
                Accessible.name: "Tutup"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Tutup"
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: column.implicitHeight + 32
            // Shown whenever lines lie below the fold, not only while scrolling.
            ScrollBar.vertical: ScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            Column {
                id: column
                x: 20; y: 16
                width: flick.width - 40
                spacing: 16
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(400, parent.width)
                    height: receiptView.implicitHeight + 16
                    radius: 8
                    color: Theme.accentLight
                    border.color: Theme.border
                    SaleReceiptView {
                        id: receiptView
                        x: 8; y: 8
                        width: parent.width - 16
                        height: implicitHeight
                        receipt: sheet.screen ? sheet.screen.receipt : ({})
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Button {
                        objectName: "receiptDownload"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Unduh Struk"
                        flat: true
                        Material.foreground: Theme.accent
                        onClicked: sheet.exportImage()
                        background: Rectangle { radius: 8; color: Theme.surface; border.color: Theme.accent }
                        contentItem: HistoryButtonContent { iconName: "download"; text: "Unduh Struk" }
                    }
                    Button {
                        objectName: "receiptPrint"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Cetak Struk"
                        highlighted: true
                        Material.background: Theme.accent
                        Material.foreground: Theme.onAccent
                        Material.elevation: 0
                        contentItem: HistoryButtonContent { iconName: "printer"; text: "Cetak Struk"; color: Theme.onAccent }
                        onClicked: {
                            printSheet.text = sheet.screen.receiptText()
                            printSheet.logoBytes = sheet.screen.logoBytes
                            printSheet.open()
                        }
                    }
                }
            }
        }
    }
    PrintWorkflowSheetView { id: printSheet; historyStyle: true }
}
