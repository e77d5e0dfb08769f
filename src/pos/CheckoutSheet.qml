import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Detail Pembayaran": customer, method, cash received with its suggestions and change, notes,
// the receipt e-mail, preview and pay. The terminal holds every value; while a payment is on
// its way the sheet cannot be dismissed.
BottomSheet {
    id: sheet
    objectName: "checkoutSheet"
    property PosTerminalScreen terminal
    signal addMemberRequested()
    fixedHeight: (parent ? parent.height : 700) * 0.9
    closePolicy: terminal && terminal.processing ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    // A drag or a tap outside while the payment is sent: the sheet comes back.
    onClosed: if (terminal && terminal.checkoutOpen && !terminal.closeCheckoutSheet()) open()

    Connections {
        target: sheet.terminal
        function onCheckoutChanged() {
            if (!sheet.terminal.checkoutOpen && sheet.opened)
                sheet.close()
            // Typing breaks a field's binding; the terminal's value wins when it changes.
            if (amountField.text !== sheet.terminal.amountText)
                amountField.text = sheet.terminal.amountText
            if (emailField.text !== sheet.terminal.checkoutEmail)
                emailField.text = sheet.terminal.checkoutEmail
            if (notesField.text !== sheet.terminal.checkoutNotes)
                notesField.text = sheet.terminal.checkoutNotes
        }
        function onWalkinNameChanged() {
            if (walkinField.text !== sheet.terminal.walkinName)
                walkinField.text = sheet.terminal.walkinName
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: content.implicitHeight + 24
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 20
            width: flick.width - 40
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: "Detail Pembayaran"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
                ToolButton {
                    Accessible.name: "Tutup"
                    objectName: "checkoutClose"
                    enabled: !sheet.terminal.processing
                    onClicked: if (sheet.terminal.closeCheckoutSheet()) sheet.close()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
                }
            }

            Rectangle {
                objectName: "checkoutErrorBox"
                visible: sheet.terminal.checkoutError !== ""
                Layout.fillWidth: true
                implicitHeight: errorRow.implicitHeight + 20
                radius: 8
                color: Theme.withAlpha(Theme.error, 0.08)
                border.color: Theme.error
                Row {
                    id: errorRow
                    anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 10
                    spacing: 8
                    AppIcon { name: "warning"; size: 18; color: Theme.error }
                    Label { objectName: "checkoutErrorText"; width: errorRow.width - 26; text: sheet.terminal.checkoutError; color: Theme.error; wrapMode: Text.Wrap }
                }
            }

            Label { text: "Informasi Pelanggan"; font.weight: Font.Bold; color: Theme.text }
            Row {
                spacing: 8
                PosChip { objectName: "checkoutWalkin"; text: "Walk-in (Umum)"; selected: sheet.terminal.customerType === "walkin"; onClicked: sheet.terminal.chooseCheckoutCustomer("walkin") }
                PosChip { objectName: "checkoutMember"; text: "Member (Terdaftar)"; selected: sheet.terminal.customerType === "member"; onClicked: sheet.terminal.chooseCheckoutCustomer("member") }
            }
            TextField {
                id: walkinField
                objectName: "checkoutWalkinName"
                visible: sheet.terminal.customerType === "walkin"
                Layout.fillWidth: true
                placeholderText: "Nama Pelanggan Walk-in (Opsional)"
                text: sheet.terminal.walkinName
                onTextEdited: sheet.terminal.walkinName = text
            }
            RowLayout {
                visible: sheet.terminal.customerType === "member"
                Layout.fillWidth: true
                ComboBox {
                    id: memberCombo
                    objectName: "checkoutMemberCombo"
                    Layout.fillWidth: true
                    model: sheet.terminal.memberLabels
                    currentIndex: sheet.terminal.selectedMemberIndex
                    displayText: currentIndex < 0 ? "Pilih Member" : currentText
                    onActivated: (index) => sheet.terminal.chooseCheckoutMember(index)
                }
                RoundButton {
                    Accessible.name: "Tambah pelanggan baru"
                    objectName: "checkoutAddMember"
                    Layout.preferredWidth: 40; Layout.preferredHeight: 40
                    highlighted: true
                    Material.background: Theme.accent
                    Material.elevation: 0
                    onClicked: sheet.addMemberRequested()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "plus"; size: 18; color: Theme.onAccent } }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 56
                radius: 10
                color: Theme.accentLight
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14; anchors.rightMargin: 14
                    Label { Layout.fillWidth: true; text: "Total Tagihan"; color: Theme.text; font.weight: Font.DemiBold }
                    Label { objectName: "checkoutTotal"; text: sheet.terminal.totalText; color: Theme.accent; font.pixelSize: 20; font.weight: Font.Bold }
                }
            }

            Label { text: "Metode Pembayaran"; font.weight: Font.Bold; color: Theme.text }
            Row {
                spacing: 8
                PosChip { objectName: "methodCash"; text: "Tunai"; selected: sheet.terminal.payMethod === "cash"; onClicked: sheet.terminal.choosePayMethod("cash") }
                PosChip { objectName: "methodQris"; text: "QRIS"; selected: sheet.terminal.payMethod === "qris"; onClicked: sheet.terminal.choosePayMethod("qris") }
                PosChip { objectName: "methodKasbon"; visible: sheet.terminal.kasbonAllowed; text: "Kasbon"; selected: sheet.terminal.payMethod === "kasbon"; onClicked: sheet.terminal.choosePayMethod("kasbon") }
            }

            ColumnLayout {
                visible: sheet.terminal.payMethod === "cash"
                Layout.fillWidth: true
                spacing: 8
                Label { text: "Jumlah Uang Diterima"; font.weight: Font.Bold; color: Theme.text }
                TextField {
                    id: amountField
                    objectName: "checkoutAmount"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    leftPadding: 36
                    text: sheet.terminal.amountText
                    onTextEdited: sheet.terminal.typeAmount(text)
                    Label { text: "Rp "; anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter; color: Theme.subtleText }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: sheet.terminal.cashSuggestions
                        PosChip {
                            required property int index
                            required property string modelData
                            objectName: "suggestion_" + index
                            text: modelData
                            onClicked: sheet.terminal.pickSuggestion(index)
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: "Kembalian"; color: Theme.text }
                    Label {
                        objectName: "checkoutChange"
                        text: sheet.terminal.changeText
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: sheet.terminal.changeShort ? Theme.error : Theme.success
                    }
                }
            }

            Label { text: "Catatan Transaksi"; font.weight: Font.Bold; color: Theme.text }
            TextField {
                id: notesField
                objectName: "checkoutNotes"
                Layout.fillWidth: true
                placeholderText: "Catatan tambahan kasir..."
                text: sheet.terminal.checkoutNotes
                onTextEdited: sheet.terminal.checkoutNotes = text
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: emailColumn.implicitHeight + 20
                radius: 10
                color: Theme.mutedSurface
                ColumnLayout {
                    id: emailColumn
                    anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                    anchors.margins: 10
                    RowLayout {
                        Layout.fillWidth: true
                        AppIcon { name: "mail"; size: 20; color: Theme.accent }
                        Label { Layout.fillWidth: true; text: "Kirim Struk ke Email"; color: Theme.text }
                        Switch {
                            objectName: "checkoutSendEmail"
                            checked: sheet.terminal.sendEmail
                            onToggled: sheet.terminal.sendEmail = checked
                        }
                    }
                    TextField {
                        id: emailField
                        objectName: "checkoutEmail"
                        visible: sheet.terminal.sendEmail
                        Layout.fillWidth: true
                        placeholderText: "contoh: pelanggan@email.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly
                        text: sheet.terminal.checkoutEmail
                        onTextEdited: sheet.terminal.checkoutEmail = text
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 10
                Button {
                    objectName: "checkoutPreview"
                    Layout.preferredHeight: 50
                    text: "Pratinjau"
                    flat: true
                    Material.foreground: Theme.accent
                    onClicked: sheet.terminal.previewReceipt()
                }
                Button {
                    objectName: "checkoutPay"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 50
                    enabled: sheet.terminal.canPay
                    highlighted: true
                    Material.background: Theme.accent
                    Material.foreground: Theme.onAccent
                    Material.elevation: 0
                    text: sheet.terminal.processing ? "" : "Bayar && Selesai"
                    font.weight: Font.Bold
                    onClicked: sheet.terminal.processPayment()
                    BusyIndicator {
                        objectName: "checkoutSpinner"
                        anchors.centerIn: parent
                        height: 32; width: 32
                        running: sheet.terminal.processing
                        visible: running
                    }
                }
            }
        }
    }
}
