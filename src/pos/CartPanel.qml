import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The cart: its lines with quantity buttons, the totals, the customer block in Resto mode and
// the main button. Beside the catalog on wide windows, inside the cart sheet otherwise.
Item {
    id: panel
    readonly property Flickable list: lines // what the page's scroll keys move beside the catalog
    property PosTerminalScreen terminal
    property bool isSidePanel: true
    // The sheet closes after "Kosongkan" and before the main button's action.
    signal closeRequested()
    signal addMemberRequested()
    signal discountRequested()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: "Keranjang Belanja"
                font.pixelSize: panel.isSidePanel ? 17 : 19
                font.weight: Font.Bold
                color: Theme.text
            }
            Button {
                objectName: "clearCartButton"
                visible: panel.terminal.cart.items.count > 0
                flat: true
                text: "Kosongkan"
                Material.foreground: Theme.error
                onClicked: {
                    panel.terminal.cart.clear()
                    panel.closeRequested()
                }
            }
        }

        ListView {
            id: lines
            objectName: "cartLines"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            visible: panel.terminal.cart.items.count > 0
            model: panel.terminal.cart.items
            delegate: Rectangle {
                id: card
                required property int index
                required property string name
                required property string variantText
                required property string addonsText
                required property string notesText
                required property string employeeName
                required property string priceLine
                required property int qty
                required property string picture
                objectName: "cartLine_" + index
                width: ListView.view.width
                height: cardRow.implicitHeight + 16
                radius: 10
                color: Theme.surface
                border.color: Theme.divider

                RowLayout {
                    id: cardRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    ProductPicture {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        Layout.alignment: Qt.AlignTop
                        source: card.picture
                        iconSize: 22
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Label { Layout.fillWidth: true; text: card.name; font.weight: Font.DemiBold; color: Theme.text; elide: Text.ElideRight }
                        Label { visible: text !== ""; Layout.fillWidth: true; text: card.variantText; font.pixelSize: 11; color: Theme.subtleText; elide: Text.ElideRight }
                        Label { visible: text !== ""; Layout.fillWidth: true; text: card.addonsText; font.pixelSize: 11; color: Theme.subtleText; wrapMode: Text.Wrap }
                        Label { visible: text !== ""; Layout.fillWidth: true; text: card.notesText; font.pixelSize: 11; font.italic: true; color: Theme.subtleText; wrapMode: Text.Wrap }
                        Rectangle {
                            visible: card.employeeName !== ""
                            objectName: "lineEmployee_" + card.index
                            radius: 6
                            color: Theme.withAlpha(Theme.employee, 0.1)
                            border.color: Theme.employee
                            implicitWidth: empRow.implicitWidth + 10
                            implicitHeight: empRow.implicitHeight + 4
                            Row {
                                id: empRow
                                anchors.centerIn: parent
                                spacing: 4
                                Label { text: "Pegawai: " + card.employeeName; font.pixelSize: 11; color: Theme.employee }
                                AppIcon { name: "edit"; size: 12; color: Theme.employee; anchors.verticalCenter: parent.verticalCenter }
                            }
                            CardTapArea { anchors.fill: parent; accessibleName: "Ubah Pegawai: " + card.employeeName; onClicked: panel.terminal.cart.editLineEmployee(card.index) }
                        }
                        Label { text: card.priceLine; font.pixelSize: 12; color: Theme.accent; font.weight: Font.DemiBold }
                    }
                    RoundButton {
                        Accessible.name: "Kurangi jumlah"
                        objectName: "minus_" + card.index
                        Layout.preferredWidth: 34; Layout.preferredHeight: 34
                        flat: true
                        onClicked: panel.terminal.cart.decrement(card.index)
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "minus"; size: 16; color: Theme.text } }
                    }
                    Label {
                        objectName: "qty_" + card.index
                        text: card.qty
                        font.weight: Font.Bold
                        horizontalAlignment: Text.AlignHCenter
                        Layout.preferredWidth: 24
                    }
                    RoundButton {
                        Accessible.name: "Tambah jumlah"
                        objectName: "plus_" + card.index
                        Layout.preferredWidth: 34; Layout.preferredHeight: 34
                        flat: true
                        onClicked: panel.terminal.cart.increment(card.index)
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "plus"; size: 16; color: Theme.accent } }
                    }
                }
            }
        }

        ColumnLayout {
            visible: panel.terminal.cart.items.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Item { Layout.fillHeight: true }
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cart"; size: 48; color: Theme.placeholderIcon }
            Label { Layout.alignment: Qt.AlignHCenter; text: "Keranjang masih kosong."; color: Theme.subtleText }
            Item { Layout.fillHeight: true }
        }

        Rectangle { visible: panel.terminal.cart.items.count > 0; Layout.fillWidth: true; height: 1; color: Theme.divider }

        GridLayout {
            visible: panel.terminal.cart.items.count > 0
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 2
            Label { Layout.fillWidth: true; text: "Subtotal"; color: Theme.subtleText }
            Label { objectName: "subtotalText"; Layout.alignment: Qt.AlignRight; text: panel.terminal.cart.subtotalText; color: Theme.text }
            // A button: Tab reaches it, Enter or Space opens the discount, a screen reader names it.
            AbstractButton {
                id: discountButton
                objectName: "discountButton"
                visible: panel.terminal.cart.discountApplies
                text: "Diskon"
                Accessible.name: "Ubah Diskon"
                focusPolicy: Qt.StrongFocus
                padding: 2
                leftPadding: 0
                onClicked: panel.discountRequested()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Row {
                    spacing: 4
                    Label { text: discountButton.text; color: Theme.accent; font.underline: discountButton.hovered }
                    AppIcon { objectName: "discountEditMark"; name: "edit"; size: 14; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                }
                background: Rectangle {
                    radius: 6
                    color: Theme.transparent
                    border.color: Theme.accent
                    border.width: discountButton.visualFocus ? 2 : 0
                }
            }
            Label {
                objectName: "discountText"
                visible: panel.terminal.cart.discountApplies
                Layout.alignment: Qt.AlignRight
                text: panel.terminal.cart.discountText
                color: panel.terminal.cart.hasDiscount ? Theme.error : Theme.text
            }
            Label { text: "Pajak (10%)"; color: Theme.subtleText }
            Label { objectName: "taxText"; Layout.alignment: Qt.AlignRight; text: panel.terminal.cart.taxText; color: Theme.text }
            Label { text: "Total Bayar"; font.weight: Font.Bold; font.pixelSize: 16; color: Theme.text }
            Label { objectName: "totalText"; Layout.alignment: Qt.AlignRight; text: panel.terminal.cart.totalText; font.weight: Font.Bold; font.pixelSize: 16; color: Theme.accent }
        }
        Label {
            objectName: "discountSkippedText"
            visible: panel.terminal.cart.items.count > 0 && panel.terminal.cart.discountSkipped
            Layout.fillWidth: true
            text: "Diskon tidak berlaku untuk tambahan pesanan"
            color: Theme.subtleText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            objectName: "customerBlock"
            visible: panel.terminal.currentRestoMode === 1 && !panel.terminal.tables.hasOrder
            Layout.fillWidth: true
            spacing: 4
            Label { text: "Informasi Pelanggan"; font.weight: Font.Bold; color: Theme.text }
            RowLayout {
                spacing: 6
                Repeater {
                    model: [{ key: "walkin", label: "Walk-in" }, { key: "member", label: "Member" }]
                    PosChip {
                        required property var modelData
                        objectName: "customer_" + modelData.key
                        text: modelData.label
                        selected: panel.terminal.customer.customerType === modelData.key
                        onClicked: panel.terminal.customer.customerType = modelData.key
                    }
                }
            }
            TextField {
                objectName: "walkinNameField"
                Accessible.name: "Nama Pelanggan Walk-in"
                visible: panel.terminal.customer.customerType === "walkin"
                Layout.fillWidth: true
                placeholderText: "Nama Pelanggan Walk-in (Opsional)"
                text: panel.terminal.customer.walkinName
                onTextEdited: panel.terminal.customer.walkinName = text
            }
            RowLayout {
                visible: panel.terminal.customer.customerType === "member"
                Layout.fillWidth: true
                AppComboBox {
                    id: memberCombo
                    objectName: "memberCombo"
                    label: "Member"
                    Layout.fillWidth: true
                    model: panel.terminal.customer.memberLabels
                    currentIndex: panel.terminal.customer.selectedMemberIndex
                    displayText: currentIndex < 0 ? "Pilih Member" : currentText
                    onActivated: (index) => panel.terminal.customer.selectMember(index)
                    delegate: ItemDelegate {
                        required property int index
                        required property string modelData
                        objectName: "memberOption_" + index
                        width: memberCombo.width
                        text: modelData
                        highlighted: memberCombo.highlightedIndex === index
                    }
                }
                RoundButton {
                    Accessible.name: "Tambah pelanggan baru"
                    objectName: "addMemberButton"
                    Layout.preferredWidth: 40; Layout.preferredHeight: 40
                    highlighted: true
                    Material.background: Theme.accent
                    Material.foreground: Theme.onAccent
                    Material.elevation: 0
                    onClicked: panel.addMemberRequested()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "userPlus"; size: 18; color: Theme.onAccent } }
                }
            }
        }

        // In Resto it sends the cart to its table (a new order, or more for the open one); else it
        // opens the checkout.
        WriteButton {
            objectName: "cartActionButton"
            writes: panel.terminal.currentRestoMode === 1
            visible: panel.terminal.cart.items.count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            highlighted: true
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            text: panel.terminal.actionLabel
            font.weight: Font.Bold
            onTaken: {
                panel.closeRequested()
                panel.terminal.requestCheckout()
            }
        }
    }
}
