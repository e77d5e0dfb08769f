import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Pembayaran Meja": the whole order of a table paid at once. While the payment is on its way
// or its outcome unknown, the sheet stays open with the values as sent.
BottomSheet {
    id: sheet
    objectName: "tableCheckoutSheet"
    property PosTerminalScreen terminal
    readonly property TablePayment payment: terminal ? terminal.tableRoads.payment : null
    readonly property var pay: payment ? payment.view : ({})
    readonly property bool locked: pay.editable === false
    signal addMemberRequested()
    fixedHeight: (parent ? parent.height : 700) * 0.9
    held: locked
    onAboutToShow: flick.contentY = 0
    // A drag while the payment is held: the sheet comes back.
    onClosed: if (payment && pay.open && !payment.close()) open()

    // Settled while it was still opening: it does not stay open, empty.
    onOpened: if (payment && !pay.open) close()

    Connections {
        target: sheet.payment
        function onOpenRequested() { sheet.open() }
        function onChanged() {
            if (!sheet.pay.open && sheet.visible)
                sheet.close()
            if (amountField.text !== sheet.pay.amountText)
                amountField.text = sheet.pay.amountText
            if (emailField.text !== sheet.pay.email)
                emailField.text = sheet.pay.email
        }
    }

    // The form scrolls; the two buttons stay pinned below it, in reach on a short screen.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Flickable {
            id: flick
            objectName: "tablePayScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 16
            clip: true
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: content
                x: 24
                width: flick.width - 48
                spacing: 10
                readonly property bool editable: sheet.pay.editable !== false
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: "Pembayaran Meja"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
                    // Whose table it is: a write coming back may open it over any page.
                    Label {
                        objectName: "tablePayTable"
                        Layout.fillWidth: true
                        text: sheet.pay.tableName || ""
                        elide: Text.ElideRight
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        color: Theme.accent
                    }
                    ToolButton {
                        Accessible.name: "Tutup"
                        objectName: "tablePayClose"
                        enabled: !sheet.locked
                        onClicked: sheet.close()
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Rectangle {
                    objectName: "tablePayError"
                    visible: (sheet.pay.error || "") !== ""
                    Layout.fillWidth: true
                    implicitHeight: errLabel.implicitHeight + 20
                    radius: 8
                    color: Theme.withAlpha(Theme.error, 0.08)
                    border.color: Theme.error
                    Label { id: errLabel; anchors.fill: parent; anchors.margins: 10; text: sheet.pay.error || ""; color: Theme.error; wrapMode: Text.Wrap }
                }
                Label { text: "Informasi Pelanggan"; font.weight: Font.Bold; color: Theme.text }
                Row {
                    spacing: 8
                    enabled: content.editable
                    PosChip { objectName: "tableWalkin"; text: "Walk-in (Umum)"; selected: sheet.pay.customerType === "walkin"; onClicked: sheet.payment.chooseCustomer("walkin") }
                    PosChip { objectName: "tableMember"; text: "Member (Terdaftar)"; selected: sheet.pay.customerType === "member"; onClicked: sheet.payment.chooseCustomer("member") }
                }
                TextField {
                    Accessible.name: "Nama Pelanggan Walk-in"
                    visible: sheet.pay.customerType === "walkin"
                    enabled: content.editable
                    Layout.fillWidth: true
                    placeholderText: "Nama Pelanggan Walk-in (Opsional)"
                    text: sheet.terminal.customer.walkinName
                    onTextEdited: sheet.terminal.customer.walkinName = text
                }
                RowLayout {
                    visible: sheet.pay.customerType === "member"
                    enabled: content.editable
                    Layout.fillWidth: true
                    AppComboBox {
                        objectName: "tableMemberCombo"
                        label: "Member"
                        Layout.fillWidth: true
                        model: sheet.terminal.customer.memberLabels
                        currentIndex: sheet.pay.memberIndex !== undefined ? sheet.pay.memberIndex : -1
                        displayText: currentIndex < 0 ? "Pilih Member" : currentText
                        onActivated: (index) => sheet.payment.chooseMember(index)
                    }
                    RoundButton {
                        Accessible.name: "Tambah pelanggan baru"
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
                    objectName: "tableMemberPick"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: sheet.pay.memberPickText || ""
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: "Total Tagihan"; font.weight: Font.DemiBold; color: Theme.text }
                    Label { objectName: "tablePayTotal"; text: sheet.pay.totalText || ""; font.pixelSize: 20; font.weight: Font.Bold; color: Theme.accent }
                }
                Label { text: "Metode Pembayaran"; font.weight: Font.Bold; color: Theme.text }
                Row {
                    spacing: 8
                    enabled: content.editable
                    PosChip { objectName: "tableMethodCash"; text: "Tunai"; selected: sheet.pay.method === "cash"; onClicked: sheet.payment.chooseMethod("cash") }
                    PosChip { objectName: "tableMethodQris"; text: "QRIS"; selected: sheet.pay.method === "qris"; onClicked: sheet.payment.chooseMethod("qris") }
                    PosChip { objectName: "tableMethodKasbon"; visible: sheet.pay.kasbonAllowed === true; text: "Kasbon"; selected: sheet.pay.method === "kasbon"; onClicked: sheet.payment.chooseMethod("kasbon") }
                }
                Label { text: "Jumlah Dibayar"; font.weight: Font.Bold; color: Theme.text }
                AmountField {
                    id: amountField
                    objectName: "tablePayAmount"
                    Accessible.name: "Jumlah Dibayar"
                    Layout.fillWidth: true
                    enabled: content.editable
                    onTextEdited: sheet.payment.typeAmount(text)
                }
                Flow {
                    visible: sheet.pay.method === "cash"
                    enabled: content.editable
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: sheet.pay.suggestions || []
                        PosChip {
                            required property int index
                            required property string modelData
                            checkable: false
                            text: modelData
                            onClicked: sheet.payment.pickSuggestion(index)
                        }
                    }
                }
                RowLayout {
                    visible: sheet.pay.method === "cash"
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: "Kembalian"; color: Theme.text }
                    Label { objectName: "tablePayChange"; text: sheet.pay.changeText || ""; font.weight: Font.Bold; color: sheet.pay.changeShort ? Theme.error : Theme.success }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Label { text: "Catatan Transaksi"; font.weight: Font.Bold; color: Theme.text }
                TextField {
                    Accessible.name: "Catatan Transaksi"
                    Layout.fillWidth: true
                    placeholderText: "Catatan tambahan kasir..."
                    enabled: content.editable
                    text: sheet.pay.notes || ""
                    onTextEdited: sheet.payment.setNotes(text)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: mailCol.implicitHeight + 20
                    enabled: content.editable
                    radius: 10
                    color: Theme.mutedSurface
                    ColumnLayout {
                        id: mailCol
                        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                        anchors.margins: 10
                        RowLayout {
                            Layout.fillWidth: true
                            AppIcon { name: "mail"; size: 20; color: Theme.accent }
                            Label { Layout.fillWidth: true; text: "Kirim Struk ke Email"; color: Theme.text }
                            Switch { Accessible.name: "Kirim Struk ke Email"; checked: sheet.pay.sendEmail === true; onToggled: sheet.payment.setSendEmail(checked) }
                        }
                        TextField {
                            id: emailField
                            Accessible.name: "Email Pelanggan"
                            visible: sheet.pay.sendEmail === true
                            Layout.fillWidth: true
                            placeholderText: "contoh: pelanggan@email.com"
                            inputMethodHints: Qt.ImhEmailCharactersOnly
                            onTextEdited: sheet.payment.setEmail(text)
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            spacing: 10
            Button {
                objectName: "tablePayPreview"
                Layout.preferredWidth: (sheet.availableWidth - 48) * 0.4 - 5
                Layout.preferredHeight: 50
                text: "Pratinjau"
                // Pale while the payment is out or its outcome unknown, and once its answer is in
                // and the sheet gives way to the receipt.
                enabled: sheet.pay.editable !== false
                flat: true
                Material.foreground: Theme.accent
                onClicked: sheet.payment.preview()
            }
            WriteButton {
                objectName: "tablePayConfirm"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                enabled: sheet.pay.canPay === true
                highlighted: true
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                Material.elevation: 0
                text: sheet.pay.processing ? "" : "Bayar && Selesai"
                // The text doubles "&" for the button; tools read it once.
                Accessible.name: sheet.pay.processing ? "Memproses pembayaran" : "Bayar & Selesai"
                font.weight: Font.Bold
                onTaken: sheet.payment.pay()
                BusyIndicator { anchors.centerIn: parent; height: 32; width: 32; running: sheet.pay.processing === true; visible: running }
            }
        }
    }
}
