import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Pecah Pembayaran (Split Bill)": one guest's lines and pieces, paid alone.
BottomSheet {
    id: sheet
    objectName: "splitBillSheet"
    property PosTerminalScreen terminal
    readonly property SplitBill bill: terminal ? terminal.tableRoads.split : null
    readonly property var split: bill ? bill.view : ({})
    readonly property bool editable: split.editable !== false
    fixedHeight: (parent ? parent.height : 700) * 0.85
    held: !editable
    // A drag while the part is held: the sheet comes back.
    onClosed: if (bill && split.open && !bill.close()) open()

    // Settled while it was still opening: it does not stay open, empty.
    onOpened: if (bill && !split.open) close()

    Connections {
        target: sheet.bill
        function onOpenRequested() { sheet.open() }
        function onChanged() {
            if (!sheet.split.open && sheet.visible)
                sheet.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label { text: "Pecah Pembayaran (Split Bill)"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent }
            // Whose table it is: a part coming back may open it over any page.
            Label {
                objectName: "splitTable"
                Layout.fillWidth: true
                text: sheet.split.tableName || ""
                elide: Text.ElideRight
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.text
            }
            ToolButton {
                Accessible.name: "Tutup"
                objectName: "splitClose"
                enabled: sheet.editable
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }
        // The lines scroll; when some lie below, a bar and a sign over the last one say so.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 64
            ListView {
                id: lines
                objectName: "splitLines"
                readonly property real rowHeight: 64
                readonly property bool scrolls: contentHeight > height
                anchors.fill: parent
                clip: true
                spacing: 6
                boundsBehavior: Flickable.StopAtBounds
                model: sheet.split.lines || []
                ScrollBar.vertical: ScrollBar {
                    objectName: "splitLinesBar"
                    policy: lines.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                delegate: Rectangle {
                    id: card
                    required property int index
                    required property var modelData
                    objectName: "splitLine" + index
                    width: ListView.view.width - (lines.scrolls ? 14 : 0)
                    height: lines.rowHeight
                    radius: 10
                    color: Theme.surface
                    border.color: modelData.ticked ? Theme.accent : Theme.cardBorder
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 8
                        CheckBox {
                            objectName: "splitTick_" + card.index
                            Accessible.name: card.modelData.name
                            enabled: sheet.editable
                            checked: card.modelData.ticked
                            onToggled: sheet.bill.toggleLine(card.index, checked)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            // Filling the width keeps every row's name at one place, with or
                            // without the −/+ beside it.
                            Label { Layout.fillWidth: true; elide: Text.ElideRight; text: card.modelData.name; font.weight: Font.Bold; color: Theme.text }
                            Label { Layout.fillWidth: true; text: card.modelData.priceText; color: Theme.subtleText; font.pixelSize: 12 }
                        }
                        RowLayout {
                            visible: card.modelData.ticked
                            enabled: sheet.editable
                            ToolButton { objectName: "splitMinus_" + card.index; onClicked: sheet.bill.minus(card.index)
                                         Accessible.name: "Kurangi jumlah"
                                         contentItem: Item { AppIcon { anchors.centerIn: parent; name: "minus"; size: 18; color: Theme.text } } }
                            Label { text: card.modelData.chosenText; font.weight: Font.Bold; color: Theme.text }
                            ToolButton { objectName: "splitPlus_" + card.index; onClicked: sheet.bill.plus(card.index)
                                         Accessible.name: "Tambah jumlah"
                                         contentItem: Item { AppIcon { anchors.centerIn: parent; name: "plus"; size: 18; color: Theme.text } } }
                        }
                    }
                }
            }
            LinesBelow {
                objectName: "splitMoreBelow"
                view: lines
                rowHeight: lines.rowHeight
                background: Theme.surface
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.bottom: parent.bottom
            }
        }
        Label { objectName: "splitError"; visible: (sheet.split.error || "") !== ""; text: sheet.split.error || ""; color: Theme.error; wrapMode: Text.Wrap; Layout.fillWidth: true }
        RowLayout { Layout.fillWidth: true; Label { Layout.fillWidth: true; text: "Subtotal Split"; color: Theme.text } Label { text: sheet.split.subtotalText || ""; color: Theme.text } }
        RowLayout { Layout.fillWidth: true; Label { Layout.fillWidth: true; text: "Pajak Split"; color: Theme.text } Label { text: sheet.split.taxText || ""; color: Theme.text } }
        // The part's share of the table's discount: the parts add up to the table's total.
        RowLayout {
            objectName: "splitDiscountRow"
            visible: sheet.split.hasDiscount === true
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: "Diskon Split"; color: Theme.text }
            Label { objectName: "splitDiscount"; text: sheet.split.discountText || ""; color: Theme.error }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: "Total Pembayaran"; font.weight: Font.Bold; color: Theme.text }
            Label { objectName: "splitTotal"; text: sheet.split.totalText || ""; font.pixelSize: 20; font.weight: Font.Bold; color: Theme.accent }
        }
        Row {
            spacing: 8
            enabled: sheet.editable
            PosChip { objectName: "splitCash"; text: "Tunai"; selected: sheet.split.method === "cash"; onClicked: sheet.bill.chooseMethod("cash") }
            PosChip { objectName: "splitDebit"; text: "Debit"; selected: sheet.split.method === "debit"; onClicked: sheet.bill.chooseMethod("debit") }
            PosChip { objectName: "splitQris"; text: "QRIS"; selected: sheet.split.method === "qris"; onClicked: sheet.bill.chooseMethod("qris") }
        }
        TextField {
            Accessible.name: "Email untuk struk split"
            Layout.fillWidth: true
            placeholderText: "Kirim struk split ke email (opsional)..."
            enabled: sheet.editable
            inputMethodHints: Qt.ImhEmailCharactersOnly
            onTextEdited: sheet.bill.setEmail(text)
        }
        WriteButton {
            objectName: "splitPay"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Layout.bottomMargin: 12
            enabled: sheet.split.canSubmit === true
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            text: sheet.split.submitting ? "" : "Bayar Bagian Ini"
            font.weight: Font.Bold
            onTaken: sheet.bill.submit()
            BusyIndicator { anchors.centerIn: parent; height: 28; width: 28; running: sheet.split.submitting === true; visible: running }
        }
    }
}
