import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Detail Pembayaran": customer, method, cash received with its suggestions and change, notes,
// the receipt e-mail, preview and pay. The terminal's checkout holds every value; while a sale
// is on its way or its outcome is unknown, the values stay as sent and the sheet stays open.
// Each opening starts at the top; the messages and buttons stay pinned below the scrolling part.
BottomSheet {
    id: sheet
    objectName: "checkoutSheet"
    property PosTerminalScreen terminal
    readonly property CartCheckout checkout: terminal ? terminal.checkout : null
    signal addMemberRequested()
    fixedHeight: (parent ? parent.height : 700) * 0.9
    held: !!checkout && checkout.locked
    onAboutToShow: flick.contentY = 0
    // A drag or a tap outside while the sale is unsettled: the sheet comes back.
    onClosed: if (checkout && checkout.isOpen && !checkout.close()) open()

    // Settled while it was still opening: it does not stay open, empty.
    onOpened: if (checkout && !checkout.isOpen) close()

    Connections {
        target: sheet.checkout
        function onShowRequested() { sheet.open() }
        function onChanged() {
            if (!sheet.checkout.isOpen && sheet.visible)
                sheet.close()
            // Typing breaks a field's binding; the checkout's value wins when it changes.
            if (amountField.text !== sheet.checkout.amountText)
                amountField.text = sheet.checkout.amountText
            if (emailField.text !== sheet.checkout.email)
                emailField.text = sheet.checkout.email
            if (notesField.text !== sheet.checkout.notes)
                notesField.text = sheet.checkout.notes
            if (walkinField.text !== sheet.checkout.walkinName)
                walkinField.text = sheet.checkout.walkinName
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Label { Layout.fillWidth: true; text: "Detail Pembayaran"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
            ToolButton {
                objectName: "checkoutClose"
                Accessible.name: "Tutup"
                enabled: !sheet.checkout.locked
                onClicked: if (sheet.checkout.close()) sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }

        // A sale come back to the sheet: why the cart beside it holds none of it.
        Rectangle {
            objectName: "checkoutRestoredNote"
            visible: sheet.checkout.restoredText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.bottomMargin: 8
            implicitHeight: restoredRow.implicitHeight + 16
            radius: 8
            color: Theme.mutedSurface
            RowLayout {
                id: restoredRow
                anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                spacing: 8
                AppIcon { Layout.alignment: Qt.AlignTop; name: "info"; size: 18; color: Theme.accent }
                Label {
                    objectName: "checkoutRestoredText"
                    Layout.fillWidth: true
                    text: sheet.checkout.restoredText
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
        }

        Flickable {
            id: flick
            objectName: "checkoutScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 16
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                x: 20
                y: 4
                width: flick.width - 40
                spacing: 10

                Label { text: "Informasi Pelanggan"; font.weight: Font.Bold; color: Theme.text }
                Row {
                    spacing: 8
                    PosChip { objectName: "checkoutWalkin"; text: "Walk-in (Umum)"; enabled: !sheet.checkout.locked; selected: sheet.checkout.customerType === "walkin"; onClicked: sheet.checkout.chooseCustomer("walkin") }
                    PosChip { objectName: "checkoutMember"; text: "Member (Terdaftar)"; enabled: !sheet.checkout.locked; selected: sheet.checkout.customerType === "member"; onClicked: sheet.checkout.chooseCustomer("member") }
                }
                TextField {
                    id: walkinField
                    objectName: "checkoutWalkinName"
                    Accessible.name: "Nama Pelanggan Walk-in"
                    visible: sheet.checkout.customerType === "walkin"
                    Layout.fillWidth: true
                    enabled: !sheet.checkout.locked
                    placeholderText: "Nama Pelanggan Walk-in (Opsional)"
                    text: sheet.checkout.walkinName
                    onTextEdited: sheet.checkout.setWalkinName(text)
                }
                RowLayout {
                    visible: sheet.checkout.customerType === "member"
                    Layout.fillWidth: true
                    AppComboBox {
                        id: memberCombo
                        objectName: "checkoutMemberCombo"
                        label: "Member"
                        Layout.fillWidth: true
                        enabled: !sheet.checkout.locked
                        model: sheet.terminal.customer.memberLabels
                        currentIndex: sheet.terminal.customer.selectedMemberIndex
                        displayText: currentIndex < 0 ? "Pilih Member" : currentText
                        onActivated: (index) => sheet.checkout.chooseMember(index)
                    }
                    RoundButton {
                        objectName: "checkoutAddMember"
                        Accessible.name: "Daftarkan Member Baru"
                        enabled: !sheet.checkout.locked
                        Layout.preferredWidth: 40; Layout.preferredHeight: 40
                        highlighted: true
                        Material.background: Theme.accent
                        Material.elevation: 0
                        onClicked: sheet.addMemberRequested()
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "plus"; size: 18; color: Theme.onAccent } }
                    }
                }
                // A lost registration's look-alikes: pay waits for the cashier's pick.
                Label {
                    objectName: "checkoutMemberPick"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: sheet.checkout.memberPickText
                    color: Theme.error
                    wrapMode: Text.Wrap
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
                        Label { objectName: "checkoutTotal"; text: sheet.checkout.totalText; color: Theme.accent; font.pixelSize: 20; font.weight: Font.Bold }
                    }
                }

                Label { text: "Metode Pembayaran"; font.weight: Font.Bold; color: Theme.text }
                Row {
                    spacing: 8
                    PosChip { objectName: "methodCash"; text: "Tunai"; enabled: !sheet.checkout.locked; selected: sheet.checkout.payMethod === "cash"; onClicked: sheet.checkout.choosePayMethod("cash") }
                    PosChip { objectName: "methodQris"; text: "QRIS"; enabled: !sheet.checkout.locked; selected: sheet.checkout.payMethod === "qris"; onClicked: sheet.checkout.choosePayMethod("qris") }
                    PosChip { objectName: "methodKasbon"; visible: sheet.checkout.kasbonAllowed; enabled: !sheet.checkout.locked; text: "Kasbon"; selected: sheet.checkout.payMethod === "kasbon"; onClicked: sheet.checkout.choosePayMethod("kasbon") }
                }

                ColumnLayout {
                    visible: sheet.checkout.payMethod === "cash"
                    Layout.fillWidth: true
                    spacing: 8
                    Label { text: "Jumlah Uang Diterima"; font.weight: Font.Bold; color: Theme.text }
                    AmountField {
                        id: amountField
                        objectName: "checkoutAmount"
                        Accessible.name: "Jumlah Uang Diterima"
                        Layout.fillWidth: true
                        enabled: !sheet.checkout.locked
                        text: sheet.checkout.amountText
                        onTextEdited: sheet.checkout.typeAmount(text)
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: sheet.checkout.cashSuggestions
                            PosChip {
                                required property int index
                                required property string modelData
                                objectName: "suggestion_" + index
                                checkable: false
                                text: modelData
                                enabled: !sheet.checkout.locked
                                onClicked: sheet.checkout.pickSuggestion(index)
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: "Kembalian"; color: Theme.text }
                        Label {
                            objectName: "checkoutChange"
                            text: sheet.checkout.changeText
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: sheet.checkout.changeShort ? Theme.error : Theme.success
                        }
                    }
                }

                Label { text: "Catatan Transaksi"; font.weight: Font.Bold; color: Theme.text }
                TextField {
                    id: notesField
                    objectName: "checkoutNotes"
                    Accessible.name: "Catatan Transaksi"
                    Layout.fillWidth: true
                    enabled: !sheet.checkout.locked
                    placeholderText: "Catatan tambahan kasir..."
                    text: sheet.checkout.notes
                    onTextEdited: sheet.checkout.notes = text
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

        // Pinned above the buttons: with "Tunai" the form above would push it out of sight.
        Rectangle {
            objectName: "checkoutEmailBox"
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 10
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
                        Accessible.name: "Kirim Struk ke Email"
                        enabled: !sheet.checkout.locked
                        checked: sheet.checkout.sendEmail
                        onToggled: sheet.checkout.sendEmail = checked
                    }
                }
                TextField {
                    id: emailField
                    objectName: "checkoutEmail"
                    Accessible.name: "Email Pelanggan"
                    visible: sheet.checkout.sendEmail
                    enabled: !sheet.checkout.locked
                    Layout.fillWidth: true
                    placeholderText: "contoh: pelanggan@email.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    text: sheet.checkout.email
                    onTextEdited: sheet.checkout.email = text
                }
            }
        }

        Rectangle {
            objectName: "checkoutErrorBox"
            visible: sheet.checkout.error !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 10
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
                Label { objectName: "checkoutErrorText"; width: errorRow.width - 26; text: sheet.checkout.error; color: Theme.error; wrapMode: Text.Wrap }
            }
        }

        // A sale whose answer is late or never came: what is known, and the way to settle it.
        Rectangle {
            objectName: "checkoutUnknownBox"
            visible: sheet.checkout.unknownText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 10
            implicitHeight: unknownColumn.implicitHeight + 20
            radius: 8
            color: Theme.withAlpha(Theme.warning, 0.1)
            border.color: Theme.warning
            ColumnLayout {
                id: unknownColumn
                anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppIcon { Layout.alignment: Qt.AlignTop; name: "warning"; size: 18; color: Theme.warning }
                    Label {
                        objectName: "checkoutUnknownText"
                        Layout.fillWidth: true
                        text: sheet.checkout.unknownText
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }
                // Several stored sales are exactly this one: the cashier says which, or none.
                Repeater {
                    model: sheet.checkout.choosing ? sheet.checkout.choices : []
                    delegate: Button {
                        required property int index
                        required property string modelData
                        objectName: "storedChoice_" + index
                        Layout.fillWidth: true
                        text: modelData
                        flat: true
                        Material.foreground: Theme.accent
                        onClicked: sheet.checkout.chooseStored(index)
                    }
                }
                Button {
                    objectName: "storedNoneOfThese"
                    visible: sheet.checkout.choosing
                    Layout.alignment: Qt.AlignRight
                    text: sheet.checkout.noneLabel
                    flat: true
                    onClicked: sheet.checkout.noneOfThese()
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 4
                    Button {
                        objectName: "checkoutSetAside"
                        visible: sheet.checkout.canSetAside
                        text: "Sisihkan"
                        flat: true
                        Material.foreground: Theme.accent
                        onClicked: sheet.checkout.setAside()
                    }
                    Button {
                        objectName: "checkoutDiscard"
                        visible: sheet.checkout.canDiscard
                        text: "Batalkan Transaksi"
                        flat: true
                        Material.foreground: Theme.error
                        onClicked: discardDialog.open()
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.leftMargin: 20; Layout.rightMargin: 20
            spacing: 10
            Button {
                objectName: "checkoutPreview"
                Layout.preferredHeight: 50
                text: "Pratinjau"
                // Pale while the payment is out or its outcome unknown: the draft would show
                // values that may already be a sale.
                enabled: !sheet.checkout.locked
                flat: true
                Material.foreground: Theme.accent
                onClicked: sheet.checkout.preview()
            }
            WriteButton {
                objectName: "checkoutPay"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                enabled: sheet.checkout.canPay
                highlighted: true
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                Material.elevation: 0
                text: sheet.checkout.processing ? "" : (sheet.checkout.payLabel !== "" ? sheet.checkout.payLabel : "Bayar && Selesai")
                // The text doubles "&" for the button; tools read it once.
                Accessible.name: sheet.checkout.processing ? "Memproses pembayaran" : text.replace("&&", "&")
                font.weight: Font.Bold
                onTaken: sheet.checkout.press()
                BusyIndicator {
                    objectName: "checkoutSpinner"
                    anchors.centerIn: parent
                    height: 32; width: 32
                    running: sheet.checkout.processing
                    visible: running
                }
            }
        }
    }

    AppDialog {
        id: discardDialog
        objectName: "discardSaleDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // From the overlay itself: a width that follows `parent` changes once the dialog is moved
        // there, and its wrapped question fed the dialog's height back (a binding loop).
        width: Math.min(420, (Overlay.overlay ? Overlay.overlay.width : 452) - 32)
        title: "Batalkan Transaksi"
        Label {
            width: parent.width
            text: sheet.checkout ? sheet.checkout.discardQuestion : ""
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            Button { objectName: "discardYes"; text: "Ya, Batalkan"; flat: true; Material.foreground: Theme.error; onClicked: discardDialog.accept() }
            Button { objectName: "discardNo"; text: "Tidak"; flat: true; onClicked: discardDialog.reject() }
        }
        onAccepted: sheet.checkout.discard()
    }
}
