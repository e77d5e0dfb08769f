import QtQuick
import Velko
import QtQuick.Controls

// The customer receipt as it looks on paper, drawn from the terminal's `receipt` values.
Rectangle {
    id: view
    objectName: "saleReceiptView"
    property var receipt: ({})
    readonly property string fontFamily: "Courier"
    implicitHeight: column.implicitHeight + 40
    color: Theme.surface
    // Where its total and payment rows end, from its top: a sheet shows the receipt down to here.
    readonly property real paymentBottom: column.y + (changeRow.visible ? changeRow.y + changeRow.height : paidRow.y + paidRow.height)

    component ReceiptText: Label {
        font.family: view.fontFamily
        font.pixelSize: 13
        color: Theme.strongText
        width: column.width
        wrapMode: Text.Wrap
    }
    component Rule: ReceiptText {
        horizontalAlignment: Text.AlignHCenter
        topPadding: 6
        bottomPadding: 6
    }
    // One row: the label at the left edge, the value at the right edge.
    component ReceiptRow: Item {
        id: row
        property string label
        property string value
        property bool isBold: false
        width: column.width
        implicitHeight: Math.max(left.implicitHeight, right.implicitHeight)
        Label { id: left; text: row.label; font.family: view.fontFamily; font.pixelSize: 13; font.bold: row.isBold; color: Theme.strongText }
        Label { id: right; anchors.right: parent.right; text: row.value; font.family: view.fontFamily; font.pixelSize: 13; font.bold: row.isBold; color: Theme.strongText }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: view.width - 40
        spacing: 2

        Image {
            objectName: "receiptLogo"
            readonly property string logoSource: view.receipt.logoData ? view.receipt.logoData
                                                : (view.receipt.logoUrl ? Pictures.source(view.receipt.logoUrl) : "")
            visible: logoSource !== "" && status !== Image.Error // a logo that fails leaves no gap
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: visible ? 68 : 0
            sourceSize.width: 120
            fillMode: Image.PreserveAspectFit
            verticalAlignment: Image.AlignTop
            source: logoSource
        }
        ReceiptText { objectName: "receiptBusiness"; text: view.receipt.businessName || ""; font.bold: true; horizontalAlignment: Text.AlignHCenter }
        ReceiptText { objectName: "receiptBranch"; text: view.receipt.branchName || ""; horizontalAlignment: Text.AlignHCenter }
        ReceiptText { visible: text !== ""; text: view.receipt.branchAddress || ""; font.pixelSize: 11; color: Theme.subtleText; horizontalAlignment: Text.AlignHCenter }
        ReceiptText { visible: text !== ""; text: view.receipt.branchPhone || ""; font.pixelSize: 11; color: Theme.subtleText; horizontalAlignment: Text.AlignHCenter }
        Rule { text: "========================" }
        ReceiptText { objectName: "receiptInvoice"; text: "Inv  : " + (view.receipt.invoice || "") }
        ReceiptText { objectName: "receiptDate"; text: "Tgl  : " + (view.receipt.date || "") }
        ReceiptText { objectName: "receiptCashier"; text: "Kasir: " + (view.receipt.cashier || "") }
        ReceiptText { objectName: "receiptCustomer"; text: "Plgn : " + (view.receipt.customer || "") }
        ReceiptText { visible: !!view.receipt.table; text: "Meja : " + (view.receipt.table || "") }
        Rule { text: "========================" }
        Repeater {
            model: view.receipt.lines || []
            Column {
                id: line
                required property var modelData
                width: column.width
                bottomPadding: 4
                ReceiptText { text: line.modelData.name }
                Item {
                    width: column.width
                    implicitHeight: qtyLabel.implicitHeight
                    Label { id: qtyLabel; text: line.modelData.qtyText; font.family: view.fontFamily; font.pixelSize: 11; color: Theme.subtleText }
                    Label { anchors.right: parent.right; text: line.modelData.amountText; font.family: view.fontFamily; font.pixelSize: 13; color: Theme.strongText }
                }
                ReceiptText { visible: text !== ""; leftPadding: 8; text: line.modelData.addonsText; font.pixelSize: 11; color: Theme.subtleText }
            }
        }
        Rule { text: "------------------------" }
        ReceiptRow { objectName: "rowSubtotal"; label: "Subtotal"; value: view.receipt.subtotalText || "" }
        ReceiptRow { objectName: "rowDiscount"; visible: !!view.receipt.discountText; label: "Diskon  "; value: view.receipt.discountText || "" }
        ReceiptRow { objectName: "rowTax"; label: "Pajak   "; value: view.receipt.taxText || "" }
        ReceiptRow { objectName: "rowTotal"; label: "Total   "; value: view.receipt.totalText || ""; isBold: true }
        Rule { text: "------------------------" }
        ReceiptRow { objectName: "rowMethod"; label: "Metode  "; value: view.receipt.methodText || "" }
        ReceiptRow { id: paidRow; objectName: "rowPaid"; label: "Bayar   "; value: view.receipt.paidText || "" }
        ReceiptRow { id: changeRow; objectName: "rowChange"; visible: !!view.receipt.changeText; label: "Kembali "; value: view.receipt.changeText || "" }
        Rule { text: "========================" }
        ReceiptText { text: "Terima Kasih Belanja"; horizontalAlignment: Text.AlignHCenter }
        ReceiptText { text: "Selamat Datang Kembali"; horizontalAlignment: Text.AlignHCenter }
        Rule { text: "------------------------" }
        ReceiptText { text: "Generated by VELKO POS"; font.pixelSize: 10; font.bold: true; color: Theme.subtleText; horizontalAlignment: Text.AlignHCenter }
    }
}
