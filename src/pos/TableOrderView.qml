import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A table's open order: what was ordered, its totals, the tickets for the kitchen and the bar,
// split, add more, pay, or cancel it all. While one of the table's writes is on its way or
// unsettled, back and the other writes wait.
Rectangle {
    id: view
    readonly property Flickable list: lines
    objectName: "tableOrderView"
    property PosTerminalScreen terminal
    readonly property var order: terminal ? terminal.tables.order : ({})
    readonly property bool held: terminal !== null && terminal.tableRoads.busy
    signal printerRequested()
    color: Theme.pageBackground

    // The page lies over the terminal's catalog: every click and wheel inside it stops here.
    MouseArea {
        objectName: "tableOrderClickTaker"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    // A ticket button: its icon before its text.
    component TicketButton: Button {
        id: ticketButton
        property string iconName
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppIcon { name: ticketButton.iconName; size: 18; color: Theme.accent }
            Label { text: ticketButton.text; color: Theme.accent; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
        }
    }

    component Row2: RowLayout {
        property string label
        property string value
        property color tone: Theme.text
        property color valueTone: tone
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: parent.label; color: parent.tone }
        Label { text: parent.value; color: parent.valueTone; font.weight: Font.Bold }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 60
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                ToolButton {
                    Accessible.name: "Kembali ke daftar meja"
                    objectName: "tableOrderBack"
                    enabled: !view.held
                    opacity: enabled ? 1 : 0.4
                    onClicked: view.terminal.restoBack()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.accent } }
                }
                Label { Layout.fillWidth: true; text: "Detail: " + (view.terminal.tables.selectedName || "Meja"); font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                ToolButton {
                    Accessible.name: "Pengaturan Printer"
                    onClicked: view.printerRequested()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: Theme.text } }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: view.terminal.catalog.isLoading; visible: running }
            // No order shown: an empty table only when a read said so; a read that failed (or
            // none yet) says the table is unknown, with a way to read it again.
            ColumnLayout {
                id: absent
                objectName: "tableOrderEmpty"
                readonly property string why: view.terminal.tables.orderState
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 460)
                spacing: 12
                visible: !view.terminal.catalog.isLoading && !view.terminal.tables.hasOrder
                Label {
                    objectName: "tableOrderEmptyText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: view.terminal.tables.orderAbsentText
                    color: absent.why === "none" ? Theme.subtleText : Theme.text
                    font.weight: absent.why === "none" ? Font.Normal : Font.DemiBold
                }
                Label {
                    objectName: "tableOrderReadError"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    visible: absent.why === "failed"
                    text: view.terminal.tables.orderReadError
                    color: Theme.error
                }
                Button {
                    objectName: "tableOrderReadAgain"
                    Layout.alignment: Qt.AlignHCenter
                    visible: absent.why !== "none"
                    enabled: !view.held
                    text: "Baca Ulang"
                    onClicked: view.terminal.readTableOrderAgain()
                }
            }
            // Wide: the order's lines fill the left column from top to bottom and the totals with
            // the buttons stand on the right, so every line shows; narrow: one column. Lines that
            // still do not fit scroll, with a bar, a fade and a count of those below.
            GridLayout {
                id: body
                objectName: "tableOrderBody"
                readonly property bool wide: width >= 820
                anchors.fill: parent
                anchors.margins: 16
                columns: wide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 10
                visible: !view.terminal.catalog.isLoading && view.terminal.tables.hasOrder
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 3
                    spacing: 10
                    ElevatedCard {
                        Layout.fillWidth: true
                        implicitHeight: infoCol.implicitHeight + 24
                        ColumnLayout {
                            id: infoCol
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 4
                            Label { objectName: "tableOrderInvoice"; text: "No. Invoice: " + (view.order.invoice || ""); font.weight: Font.Bold; color: Theme.text }
                            Label { visible: (view.order.customer || "") !== ""; text: "Pelanggan: " + view.order.customer; color: Theme.accent }
                            Label { text: "Catatan: " + (view.order.notes || "-"); color: Theme.subtleText }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label { text: "Daftar Pesanan"; font.weight: Font.Bold; font.pixelSize: 15; color: Theme.text }
                        Label { objectName: "tableOrderLineCount"; Layout.fillWidth: true; text: "(" + lines.count + " item)"; color: Theme.subtleText }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 118
                        ListView {
                            id: lines
                            objectName: "tableOrderLines"
                            readonly property real rowHeight: 56
                            anchors.fill: parent
                            clip: true
                            spacing: 6
                            boundsBehavior: Flickable.StopAtBounds
                            model: view.terminal.tables.orderLines
                            ScrollBar.vertical: ScrollBar {
                                objectName: "tableOrderLinesBar"
                                policy: lines.contentHeight > lines.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                            }
                            delegate: Rectangle {
                                id: lineCard
                                required property var modelData
                                required property int index
                                objectName: "tableOrderLine" + index
                                width: ListView.view.width - (lines.contentHeight > lines.height ? 14 : 0)
                                height: lines.rowHeight
                                radius: 10
                                color: Theme.surface
                                border.color: Theme.cardBorder
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Label { Layout.fillWidth: true; elide: Text.ElideRight; text: lineCard.modelData.name; font.weight: Font.Bold; color: Theme.text }
                                        Label { Layout.fillWidth: true; elide: Text.ElideRight; text: lineCard.modelData.qtyText; color: Theme.subtleText; font.pixelSize: 12 }
                                    }
                                    Label { objectName: "tableOrderLineAmount"; Layout.alignment: Qt.AlignRight | Qt.AlignVCenter; text: lineCard.modelData.amountText; font.weight: Font.Bold; color: Theme.text }
                                }
                            }
                        }
                        // More lines below: a fade over the last one and how many there are.
                        LinesBelow {
                            objectName: "tableOrderMoreBelow"
                            view: lines
                            rowHeight: lines.rowHeight
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.bottom: parent.bottom
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    Layout.alignment: Qt.AlignTop
                    spacing: 10
                    ElevatedCard {
                        Layout.fillWidth: true
                        implicitHeight: totalsCol.implicitHeight + 24
                        ColumnLayout {
                            id: totalsCol
                            anchors.fill: parent
                            anchors.margins: 12
                            Row2 { label: "Subtotal"; value: view.order.subtotalText || "" }
                            Row2 { label: "Pajak"; value: view.order.taxText || "" }
                            // Subtotal + Pajak − Diskon = Total, as the order is held.
                            Row2 { objectName: "tableOrderDiscount"; visible: view.order.hasDiscount === true; label: "Diskon"; value: view.order.discountText || ""; valueTone: Theme.error }
                            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                            Row2 { objectName: "tableOrderTotal"; label: "Total"; value: view.order.totalText || ""; tone: Theme.accent }
                            // The server's rest is not what the parts paid left: both figures.
                            Label {
                                objectName: "tableOrderRestNote"
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: view.terminal.tables.restNote
                                wrapMode: Text.Wrap
                                color: Theme.error
                                font.pixelSize: 12
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        TicketButton { objectName: "sendKitchen"; text: "Kirim Dapur"; iconName: "restaurant"; onClicked: view.terminal.sendToKitchen() }
                        TicketButton { objectName: "sendBarista"; text: "Kirim Barista"; iconName: "coffee"; onClicked: view.terminal.sendToBarista() }
                    }
                    Button { objectName: "openSplit"; Layout.fillWidth: true; enabled: !view.held; text: "Pecah Pembayaran (Split Bill)"; onClicked: view.terminal.showSplitBillSheet() }
                    RowLayout {
                        Layout.fillWidth: true
                        Button { objectName: "addMore"; Layout.fillWidth: true; enabled: !view.held; text: "Tambah Menu"; onClicked: view.terminal.addMoreToTable() }
                        Button {
                            objectName: "payTable"
                            Layout.fillWidth: true
                            enabled: !view.held
                            text: "Bayar / Selesai"
                            highlighted: true
                            Material.background: Theme.accent
                            Material.foreground: Theme.onAccent
                            Material.elevation: 0
                            onClicked: view.terminal.showTableCheckoutSheet()
                        }
                    }
                    Button {
                        objectName: "cancelTableOrder"
                        Layout.fillWidth: true
                        enabled: !view.held
                        text: "Batalkan Semua Pesanan"
                        flat: true
                        Material.foreground: Theme.error
                        onClicked: view.terminal.askCancelTableOrder()
                    }
                }
            }
        }
    }
}
