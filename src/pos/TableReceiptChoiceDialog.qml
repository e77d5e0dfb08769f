import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A lost table write found done whose stored sale is not certain: the stored sales that may hold
// it, each naming the other unsettled writes of the till it may as well be. The cashier picks the
// one that gives the receipt, or none (paid without a receipt); nothing is sent either way. It
// lies above the write's sheet, set before it opens.
AppDialog {
    id: dialog
    objectName: "tableReceiptChoiceDialog"
    property QtObject road: null // a TablePayment or SplitBill
    z: 2
    keepsKeyboard: true
    anchors.centerIn: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: road !== null && road.choosingReceipt // qmllint disable
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    title: "Pilih Struk Pembayaran"

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6
        Label {
            objectName: "tableReceiptChoiceAbout"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.road ? dialog.road.write.about : "" // qmllint disable
            font.bold: true
            wrapMode: Text.Wrap
            color: Theme.text
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppIcon { Layout.alignment: Qt.AlignTop; name: "warning"; size: 28; color: Theme.warning }
            Label {
                objectName: "tableReceiptChoiceText"
                Layout.fillWidth: true
                text: dialog.road ? dialog.road.receiptChoiceText : "" // qmllint disable
                wrapMode: Text.Wrap
                color: Theme.text
            }
        }
        Repeater {
            model: dialog.road && dialog.road.choosingReceipt ? dialog.road.receiptChoices : [] // qmllint disable
            // A row names its sale and the other writes it also fits: wrapped whole, never cut.
            delegate: Button {
                id: choice
                required property int index
                required property string modelData
                objectName: "tableReceiptChoice_" + index
                Layout.fillWidth: true
                text: modelData
                flat: true
                Material.foreground: Theme.accent
                contentItem: Label {
                    objectName: "tableReceiptChoiceText_" + choice.index
                    text: choice.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.accent
                    font: choice.font
                }
                onClicked: dialog.road.chooseReceipt(index) // qmllint disable
            }
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 8
        Button {
            objectName: "tableReceiptNone"
            text: dialog.road ? dialog.road.noneLabel : "" // qmllint disable
            flat: true
            onClicked: dialog.road.noReceipt() // qmllint disable
        }
    }
}
