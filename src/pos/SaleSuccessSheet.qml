import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes

// The end of every sale (or its draft preview): the receipt as on paper, and from here print it,
// save it as an image, send it by e-mail, and in Resto mode print the kitchen and barista tickets.
BottomSheet {
    id: sheet
    objectName: "saleSuccessSheet"
    property PosTerminalScreen terminal
    readonly property bool isDraft: terminal ? terminal.successIsDraft : false
    readonly property alias receiptView: receiptView
    fixedHeight: (parent ? parent.height : 700) * 0.9
    // Each sale's sheet shows its status card and invoice number above the receipt, and opens with
    // the receipt's total and payment rows in view: its head lies above them, a wheel away.
    onAboutToShow: {
        showingFoot = true
        showFoot()
        settle.restart()
    }
    // Until the cashier scrolls, the receipt stays at its foot while it is laid out (a logo that
    // comes late, the sheet's height).
    property bool showingFoot: false
    property bool placing: false
    function showFoot() {
        if (!showingFoot)
            return
        const foot = scrollColumn.y + ticket.y + receiptView.y + receiptView.paymentBottom + 12
        placing = true
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, foot - flick.height))
        placing = false
    }
    Connections {
        target: receiptView
        function onPaymentBottomChanged() { sheet.showFoot() }
    }
    // It opens where "Bayar & Selesai" was pressed: its buttons take a press only once they have
    // stood still, so the second press of a double click never closes the receipt unseen.
    readonly property bool settled: settle.settled
    PressSettle { id: settle }
    onClosed: {
        showingFoot = false
        if (terminal)
            terminal.closeSuccessDialog()
    }

    function printText(text) {
        printSheet.text = text
        printSheet.logoBytes = terminal.logoBytes
        printSheet.open()
    }
    function exportImage() {
        receiptView.grabToImage(function(result) { sheet.terminal.saveReceiptImage(result.image) },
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
                objectName: "successTitle"
                Layout.fillWidth: true
                text: sheet.isDraft ? "Pratinjau Draft Struk" : "Detail Pembayaran Selesai"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.text
            }
            ToolButton {
                objectName: "successCloseIcon"
                Accessible.name: "Tutup"
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

        Rectangle {
            id: statusCard
            objectName: "successStatusCard"
            readonly property color tone: sheet.isDraft ? Theme.warning : Theme.success
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            implicitHeight: statusRow.implicitHeight + 24
            radius: 12
            color: Theme.withAlpha(tone, 0.1)
            border.color: tone
            Row {
                id: statusRow
                anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 14
                spacing: 12
                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: sheet.isDraft ? "receipt" : "checkCircle"; size: 32; color: statusCard.tone }
                Column {
                    width: statusRow.width - 44
                    Label {
                        objectName: "successCardTitle"
                        text: sheet.isDraft ? "Pratinjau Struk (Draft)" : "Pembayaran Berhasil!"
                        font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text
                    }
                    Label {
                        objectName: "successCardLine"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: sheet.isDraft ? "Draft struk ini mencerminkan item belanja saat ini."
                                            : "No. Invoice: " + (receiptView.receipt.invoice || "-")
                        color: Theme.subtleText
                    }
                }
            }
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: scrollColumn.implicitHeight + 32
            onHeightChanged: sheet.showFoot()
            onContentHeightChanged: sheet.showFoot()
            // Scrolled by the cashier: it stays where it was put.
            onContentYChanged: if (!sheet.placing) sheet.showingFoot = false
            // A receipt longer than the sheet shows its bar: more of it lies above or below.
            ScrollBar.vertical: ScrollBar {
                objectName: "successScrollBar"
                policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            Column {
                id: scrollColumn
                x: 20
                y: 16
                width: flick.width - 40
                spacing: 16

                // The receipt on white, cut with torn edges; the export takes the view inside.
                Item {
                    id: ticket
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(400, parent.width)
                    height: receiptView.implicitHeight + 12
                    TicketClipper { id: clipper; width: ticket.width; height: ticket.height }
                    Rectangle { x: 2; y: 3; width: ticket.width; height: ticket.height; radius: 4; color: Theme.withAlpha(Theme.text, 0.06) }
                    Shape {
                        anchors.fill: parent
                        ShapePath {
                            fillColor: Theme.surface
                            strokeColor: Theme.border
                            strokeWidth: 1
                            PathPolyline { path: clipper.clip }
                        }
                    }
                    SaleReceiptView {
                        id: receiptView
                        x: 0
                        y: 6
                        width: ticket.width
                        height: implicitHeight
                        receipt: sheet.terminal ? sheet.terminal.receipt : ({})
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Button {
                    objectName: "successExport"
                    Layout.fillWidth: true
                    text: "Unduh Gambar"
                    icon.width: 0
                    Material.elevation: 0
                    onClicked: sheet.exportImage()
                }
                Button {
                    objectName: "successPrint"
                    Layout.fillWidth: true
                    text: "Cetak Struk"
                    highlighted: true
                    Material.background: Theme.accent
                    Material.foreground: Theme.onAccent
                    Material.elevation: 0
                    onClicked: sheet.printText(sheet.terminal.successStruk)
                }
            }
            RowLayout {
                visible: sheet.terminal ? sheet.terminal.currentRestoMode === 1 : false
                Layout.fillWidth: true
                spacing: 8
                Button {
                    objectName: "successKitchen"
                    Layout.fillWidth: true
                    text: "Cetak Kitchen"
                    Material.elevation: 0
                    onClicked: sheet.printText(sheet.terminal.kitchenTicketText())
                }
                Button {
                    objectName: "successBarista"
                    Layout.fillWidth: true
                    text: "Cetak Barista"
                    Material.elevation: 0
                    onClicked: sheet.printText(sheet.terminal.baristaTicketText())
                }
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: emailField
                    objectName: "successEmail"
                    Accessible.name: "Email untuk struk"
                    Layout.fillWidth: true
                    placeholderText: "Kirim struk ke email (opsional)..."
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: sheet.terminal ? sheet.terminal.receiptEmail : ""
                    onTextEdited: sheet.terminal.receiptEmail = text
                }
                // Round, as the field's send; a write button, as each mail sent is one.
                WriteButton {
                    id: sendEmail
                    objectName: "successSendEmail"
                    Accessible.name: "Kirim Struk ke Email"
                    Layout.preferredWidth: 44; Layout.preferredHeight: 44
                    padding: 0
                    background: Rectangle { radius: width / 2; color: sendEmail.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent }
                    onTaken: sheet.terminal.sendReceiptEmailTapped()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "send"; size: 18; color: Theme.onAccent } }
                }
            }
            Button {
                objectName: "successDone"
                Layout.fillWidth: true
                text: sheet.isDraft ? "Tutup Pratinjau" : "Kembali ke Kasir / Selesai"
                flat: true
                Material.foreground: Theme.accent
                onClicked: sheet.close()
            }
        }
    }

    // Takes every press until the sheet has settled; a press begun before stays with the button
    // it began on.
    MouseArea {
        objectName: "successSettling"
        anchors.fill: parent
        z: 1001
        visible: !sheet.settled
        acceptedButtons: Qt.AllButtons
    }

    Connections {
        target: sheet.terminal
        function onReceiptEmailChanged() {
            if (emailField.text !== sheet.terminal.receiptEmail)
                emailField.text = sheet.terminal.receiptEmail
        }
    }

    PrintWorkflowSheetView { id: printSheet }
}
