import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Struk Pembayaran": a stored sale's receipt with "Simpan PNG" and "Cetak Struk". Made afresh
// for each sale and gone when it closes; the print sheet opens over it.
BottomSheet {
    // A button's icon and text side by side, centred.
    component IconLabel: Item {
        id: iconLabel
        property string iconName
        property string text
        property color tint
        implicitWidth: iconRow.implicitWidth
        implicitHeight: iconRow.implicitHeight
        Row {
            id: iconRow
            anchors.centerIn: parent
            spacing: 8
            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: iconLabel.iconName; size: 18; color: iconLabel.tint }
            Label { anchors.verticalCenter: parent.verticalCenter; text: iconLabel.text; color: iconLabel.tint; font.pixelSize: 14; font.weight: Font.DemiBold }
        }
    }

    id: sheet
    objectName: "ownerInvoiceSheet"
    property OwnerReceiptFlow flow
    property var receipt: ({})
    // The sales report's orange, the dashboard's navy.
    property color tone: Theme.accent
    readonly property alias receiptView: receiptView
    // The image was written; the page shows its own snack bar.
    signal saved()
    fixedHeight: (parent ? parent.height : 700) * 0.85
    onClosed: sheet.destroy()

    function saveImage() {
        receiptView.grabToImage(function(result) {
            if (sheet.flow.saveImage(result.image, sheet.receipt.fileName) && sheet.visible)
                sheet.saved()
        }, Qt.size(receiptView.width * 3, receiptView.height * 3))
    }
    function printReceipt() {
        printComponent.createObject(sheet.parent, { text: sheet.receipt.text, logoBytes: sheet.flow.logoBytes }).open()
    }

    Component { id: printComponent; PrintSetupSheetView {} }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: "Struk Pembayaran"; color: sheet.tone; font.weight: Font.Bold; font.pixelSize: 17 }
            ToolButton {
                Accessible.name: "Tutup"
                objectName: "invoiceClose"
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: scroll.implicitHeight + 24
            // Shown whenever lines lie below the fold, not only while scrolling.
            ScrollBar.vertical: ScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            ColumnLayout {
                id: scroll
                width: parent.width
                spacing: 16
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    implicitHeight: receiptView.implicitHeight + 2
                    radius: 12
                    color: Theme.receiptPaper
                    border.color: Theme.divider
                    OwnerReceiptView {
                        id: receiptView
                        x: 1; y: 1
                        width: parent.width - 2
                        receipt: sheet.receipt
                        logoSource: sheet.flow ? sheet.flow.logoSource : ""
                    }
                }
            }
        }
        // Pinned under the receipt, so both are within reach whatever the receipt's length.
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 12
            Button {
                objectName: "invoiceSavePng"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                flat: true
                text: "Simpan PNG"
                Material.foreground: sheet.tone
                background: Rectangle { radius: 8; color: Theme.transparent; border.color: sheet.tone }
                contentItem: IconLabel { iconName: "download"; text: "Simpan PNG"; tint: sheet.tone }
                onClicked: sheet.saveImage()
            }
            Button {
                objectName: "invoicePrint"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Cetak Struk"
                highlighted: true
                Material.accent: sheet.tone
                contentItem: IconLabel { iconName: "printer"; text: "Cetak Struk"; tint: Theme.onAccent }
                onClicked: sheet.printReceipt()
            }
        }
    }
}
